// The kept inputs of the paste fuzz target, replayed against what it checks: the bytes as
// UTF-16 code units, and when their count is odd, as UTF-8 as well.

#include "checks/pastechecks.h"
#include "common/keptinputs.h"

#include <QTest>

class TestHostilePaste : public QObject
{
    Q_OBJECT

private slots:
    void keptInputs_data() { QVERIFY(addKeptInputRows(QStringLiteral(HOSTILE_PASTE_DIR))); }
    void keptInputs()
    {
        QFETCH(QByteArray, bytes);
        QString text(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
            text[i / 2] = QChar(static_cast<char16_t>(static_cast<quint8>(bytes.at(i)) |
                                                      (static_cast<quint8>(bytes.at(i + 1)) << 8)));
        QCOMPARE(HostileInput::checkPasteText(text), QString());
        if (bytes.size() % 2 == 1)
            QCOMPARE(HostileInput::checkPasteText(QString::fromUtf8(bytes)), QString());
    }
};

QTEST_GUILESS_MAIN(TestHostilePaste)
#include "test_hostilepaste.moc"
