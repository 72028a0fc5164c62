// The shipped packs are harvested by the build from every registered window; a window that
// is registered but missing from them did not localise itself or the packs are stale.

#include "data/codepage.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "i18n/windowregistry.h"

#include <QFileInfo>
#include <QTest>

class TestPackCoverage : public QObject
{
    Q_OBJECT

private slots:
    void everyRegisteredWindowIsInThePack_data();
    void everyRegisteredWindowIsInThePack();
    void packsAreInTheirLanguage();
};

namespace {

// Pairs each shipped pack file with the code page it is read in. The rows of both pack tests come
// from kPacks.
struct Pack
{
    const char* file;
    int codePage;
};

const Pack kPacks[] = {{"cjpk_big5.ini", CodePage::Big5}, {"cjpk_gb.ini", CodePage::Gbk}};

// Matches the file name without regard to case inside the assets directory, so a pack shipped with
// different casing is still found.
QString shipped(const char* file)
{
    return Paths::findNoCase(QStringLiteral(BELMOR_ASSETS_DIR), QLatin1String(file));
}

} // namespace

void TestPackCoverage::everyRegisteredWindowIsInThePack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("window");

    const QStringList windows = WindowRegistry::names();
    // Requiring a known window guards against an empty registry, which would silently produce no
    // per-window rows.
    QVERIFY(windows.contains(QStringLiteral("Flanguage")));
    for (const Pack& pack : kPacks) {
        // Fdata gets its own row because it is checked even though it does not come from
        // WindowRegistry::names().
        QTest::addRow("%s Fdata", pack.file) << QString::fromLatin1(pack.file) << pack.codePage << QStringLiteral("Fdata");
        for (const QString& window : windows)
            QTest::addRow("%s %s", pack.file, qPrintable(window))
                << QString::fromLatin1(pack.file) << pack.codePage << window;
    }
}

void TestPackCoverage::everyRegisteredWindowIsInThePack()
{
    QFETCH(QString, file);
    QFETCH(int, codePage);
    QFETCH(QString, window);
    const IniFile pack(shipped(file.toLatin1().constData()), codePage, IniFile::Storage::Legacy);
    QVERIFY2(pack.exists(), qPrintable(pack.path()));
    // A window counts as present only when three things hold: Formname maps its name to itself,
    // Caption holds a key for it, and its own section has at least one key.
    QCOMPARE(pack.readString(QStringLiteral("Formname"), window), window);
    QVERIFY(pack.valueExists(QStringLiteral("Caption"), window));
    QVERIFY(!pack.keys(window).isEmpty());
}

void TestPackCoverage::packsAreInTheirLanguage()
{
    // Same keys in both; the Simplified one differs where the characters do and lost none.
    const IniFile big5(shipped("cjpk_big5.ini"), CodePage::Big5, IniFile::Storage::Legacy);
    const IniFile gb(shipped("cjpk_gb.ini"), CodePage::Gbk, IniFile::Storage::Legacy);
    QCOMPARE(gb.sections(), big5.sections());
    int differing = 0;
    for (const QString& section : big5.sections()) {
        QCOMPARE(gb.keys(section), big5.keys(section));
        for (const QString& key : big5.keys(section)) {
            const QString simplified = gb.readString(section, key);
            // A '?' in the gb text is allowed only where big5 has one too; any other '?' marks a
            // character the code page could not hold.
            QVERIFY2(!simplified.contains(QLatin1Char('?')) || big5.readString(section, key).contains(QLatin1Char('?')),
                     qPrintable(section + QLatin1Char('/') + key));
            if (simplified != big5.readString(section, key))
                ++differing;
        }
    }
    // Identical packs would pass every check above, so at least one value must differ.
    QVERIFY(differing > 0);
}

QTEST_GUILESS_MAIN(TestPackCoverage)
#include "test_packcoverage.moc"
