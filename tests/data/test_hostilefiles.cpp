// The kept inputs of the INI and data link fuzz targets, replayed against what those targets
// check. Their first byte picks the code page (even: Big5, odd: GBK).

#include "checks/datalinkchecks.h"
#include "checks/inifilechecks.h"
#include "common/keptinputs.h"

#include <QTemporaryDir>
#include <QTest>

class TestHostileFiles : public QObject
{
    Q_OBJECT

private:
    static int codePageOf(const QByteArray& bytes)
    {
        return !bytes.isEmpty() && (bytes.at(0) & 1) ? CodePage::Gbk : CodePage::Big5;
    }

    QTemporaryDir m_dir;

private slots:
    void iniFiles_data() { QVERIFY(addKeptInputRows(QStringLiteral(HOSTILE_INI_DIR))); }
    void iniFiles()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(m_dir.isValid());
        for (const auto storage : {IniFile::Storage::Utf8, IniFile::Storage::Legacy})
            QCOMPARE(HostileInput::checkIniFile(bytes.mid(1), m_dir.filePath(QStringLiteral("replay.ini")),
                                                codePageOf(bytes), storage),
                     QString());
    }

    void dataLinks_data() { QVERIFY(addKeptInputRows(QStringLiteral(HOSTILE_UDL_DIR))); }
    void dataLinks()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(m_dir.isValid());
        QCOMPARE(HostileInput::checkDataLink(bytes.mid(1), m_dir.path() + QLatin1Char('/'), codePageOf(bytes)), QString());
    }
};

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "test_hostilefiles.moc"
