// The kept inputs of the catalogue fuzz target, replayed against what it checks (their layout
// is in fuzz/checks/cataloguechecks.h).

#include "checks/cataloguechecks.h"
#include "common/keptinputs.h"

#include <QTemporaryDir>
#include <QTest>

class TestHostileCatalogue : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void keptInputs_data() { QVERIFY(addKeptInputRows(QStringLiteral(HOSTILE_CATALOGUE_DIR))); }
    void keptInputs()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(m_dir.isValid());
        QCOMPARE(HostileInput::checkCatalogue(bytes, m_dir.path() + QLatin1Char('/')), QString());
    }
};

QTEST_GUILESS_MAIN(TestHostileCatalogue)
#include "test_hostilecatalogue.moc"
