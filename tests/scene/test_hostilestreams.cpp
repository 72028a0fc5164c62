// The kept inputs of the property stream fuzz target, replayed against what it checks.

#include "checks/propertystreamchecks.h"
#include "common/keptinputs.h"

#include <QTest>

class TestHostileStreams : public QObject
{
    Q_OBJECT

private slots:
    void keptInputs_data() { QVERIFY(addKeptInputRows(QStringLiteral(HOSTILE_STREAMS_DIR))); }
    void keptInputs()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(HostileInput::checkPropertyStreams(bytes), QString());
    }
};

QTEST_GUILESS_MAIN(TestHostileStreams)
#include "test_hostilestreams.moc"
