#include "common/testfolder.h"
#include "data/codepage.h"
#include "data/datamodule.h"
#include "i18n/messagecatalogue.h"

#include <QTest>

#include <memory>

namespace {

// Every code the program uses, with the kinds of its format arguments in the order the
// callers pass them ("s" text, "d" number; empty for plain texts).
struct CodeUse
{
    const char* code;
    const char* kinds;
};

const CodeUse kCodes[] = {
    // box captions
    {"010", ""}, {"011", ""}, {"013", ""},
    // messages and labels
    {"0001", ""}, {"0002", ""}, {"0003", ""}, {"0004", ""}, {"0005", ""}, {"0006", ""}, {"0007", ""},
    {"0008", ""}, {"0009", ""}, {"0010", ""}, {"0011", ""}, {"0012", ""}, {"0013", ""}, {"0014", ""},
    {"0015", "s"}, // the number of draws, as text
    {"0016", ""}, {"0017", ""}, {"0019", ""}, {"0020", ""},
    // draws and draws made; the level goes into the "%S," the supplementary dialog puts before it
    {"0023", "dd"},
    {"0024", ""}, {"0025", ""},
    {"0026", "s"}, // file name
    {"0029", "s"}, // the duplicate value
    {"0030", ""}, {"0031", ""}, {"0032", ""}, {"0033", ""},
    {"0036", "sdds"}, // level, quantity, per-draw count, group
    {"0037", "s"},    // confirmation code, four digits that may start with 0
    {"0038", ""}, {"0039", ""}, {"0040", ""}, {"0042", ""}, {"0043", ""},
    {"0044", "s"}, {"0045", "s"}, // level
    {"0046", ""}, {"0047", ""},
    {"0049", "s"}, // project id
    {"0050", ""}, {"0051", ""}, {"0052", ""}, {"0053", ""}, {"0056", ""}, {"0058", ""}, {"0059", ""},
    {"0060", ""}, {"0062", ""},
    {"0063", "s"}, {"0064", "s"}, {"0065", "s"}, // project id
    {"0066", ""},
    {"0068", "s"}, // level
    {"0070", ""},
    {"0071", "s"}, // level
    {"0072", ""},
    {"0073", "s"}, // level
    {"0074", ""}, {"0075", ""}, {"0076", ""}, {"0077", ""}, {"0078", ""}, {"0080", ""}, {"0081", ""},
    {"0082", ""},
    {"0083", "s"}, // participant number
    {"0084", ""},
    {"0085", "s"}, {"0086", "s"}, // participant number
    {"0087", ""},
    {"0088", "s"}, // account
    {"0093", "d"}, // row number
    {"0094", ""},
    {"0095", "d"}, {"0096", "d"}, // row number
    {"0097", ""}, {"0098", ""}, {"0099", ""}, {"0101", ""},
    {"0102", "s"}, {"0103", "s"}, // group name
    {"0104", ""}, {"0105", ""}, {"0106", ""}, {"0146", ""},
    {"0107", "s"}, {"0108", "s"}, // group name
    {"0109", "s"}, // winner's number
    {"0110", ""}, {"0112", ""}, {"0113", ""}, {"0114", ""}, {"0115", ""}, {"0116", ""}, {"0117", ""},
    {"0118", "dss"}, // winners per draw, word for winning, word for drawing
    {"0119", ""},
    {"0120", "s"},  // level
    {"0121", "ds"}, // winners per draw, word for winning
    {"0122", ""},
    {"0123", "d"}, // row number
    {"0124", ""}, {"0125", ""}, {"0126", ""},
    {"0127", "sss"}, // prize entry, count, group
    {"0128", ""},
    {"0129", "s"}, // scene name
    {"0130", ""}, {"0131", ""}, {"0132", ""}, {"0133", ""}, {"0135", ""},
    // title suffixes the setup dialog offers; the board fills in the round and the rounds
    {"0136", "dd"}, {"0137", "dd"},
    {"0138", ""}, {"0139", ""}, {"0140", ""}, {"0141", ""}, {"0142", ""}, {"0143", ""}, {"0144", "s"},
    {"0145", ""}, {"0147", ""}, {"0148", ""}, {"0149", ""}, {"0150", ""}, {"0151", ""}, {"0152", ""},
    {"0153", ""},
    {"0154", "d"},
    {"0155", "d"}, // the most one draw may take
    {"0156", "sd"}, // the refused number, the longest a number may be
    // the database file and the winners files
    {"0181", "s"},    // database file
    {"0182", "sss"},  // database file, what is wrong, newest backup
    {"0183", "ss"},   // database file, what is wrong
    {"0184", "ssds"}, // database file, program, process id, computer
    {"0185", "ss"},   // winners file, the name it was given
    {"0186", ""}, {"0187", "s"}, {"0188", "s"}, // what is wrong; the database's own words
    {"0160", ""},
    {"0161", "d"}, // winners already drawn
    // participant import
    {"0200", ""},
    {"0201", "s"},        // column letters
    {"0202", "dddddddd"}, // rows, accepted, empty, longest number, too long, outside the code page, twice, in project
    {"0203", ""},
    {"0204", "dd"}, // refused, accepted
    {"0205", ""},
    {"0206", "d"},  // imported
    {"0207", "ds"}, // row in the file, its number
    {"0225", "s"},  // settings file
    {"0226", "ss"}, // background picture, reason
    {"0227", "ss"}, // scene, reason
    {"0228", "s"},  // scene file
    {"0229", "s"},  // scene
    {"0230", "ds"}, // audit entries written, the file
    {"0231", "ss"}, // the file, why it could not be written
    {"0232", "s"},  // the project asked for
    {"0233", ""},
    {"0234", ""},
    {"0235", ""},
    {"0236", ""},
    {"0237", ""},
    {"0238", ""},
    {"0239", ""},
    {"0240", ""},
    {"0241", ""},
    {"0250", ""},
    {"0290", ""}, {"0291", ""}, // a draw not recorded: full disk, read-only database
    {"0292", "ss"},               // a typed text, its characters the code page cannot hold
    {"0293", "dd"},               // rows on the clipboard, rows a paste takes
    {"0294", "s"},                // an account the login box cannot take
    // a password for the screen lock: the account; the second edit, the title, empty, differing
    {"0340", "s"}, {"0341", ""}, {"0342", ""}, {"0343", ""}, {"0344", ""},
    // files that could not be written: the winners file, the winners files, cjstp.ini twice
    {"0345", "s"}, {"0346", "s"}, {"0347", "s"}, {"0348", "s"},
    {"0349", ""},  // an error nobody foresaw
    {"0350", "d"}, // lines of a subtitle
    {"0351", "d"}, // participants shown
    {"0352", ""},  // the font size of the layout
    {"0353", "s"}, // the database's own words
    {"0460", "sss"},              // a file, where it was to be copied, why not
    {"0461", "sss"},              // a scene file, the new name, why not
    {"0462", "sss"},              // a picture, where it was to be copied, why not
    {"0463", "d"},                // the highest number of a temporary or supplementary prize
    {"0464", "ss"},               // a number, the same number masked
    {"0465", ""},                 // compaction of a database on a server
    {"0466", "sss"},              // a prize picture, the project's picture folder, why not
};

const char* const kLanguages[] = {"big5", "gb"};

} // namespace

class TestShippedTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void everyCodeHasItsText_data();
    void everyCodeHasItsText();
    void simplifiedDiffersFromTraditional();
    void levelNameRunIsNineDoubleByteCharacters_data();
    void levelNameRunIsNineDoubleByteCharacters();
    void coupletStock_data();
    void coupletStock();

private:
    TFdata& data(const QString& language) { return m_folders.value(language)->data(); }
    QHash<QString, std::shared_ptr<TestFolder>> m_folders;
};

void TestShippedTexts::initTestCase()
{
    for (const char* language : kLanguages) {
        auto folder = std::make_shared<TestFolder>();
        folder->writeFile(QStringLiteral("cntcj.ini"), QByteArray("[Setup]\r\nLanguage=") + language + "\r\n");
        folder->createData();
        QVERIFY(MessageCatalogue::of(folder->data()).rejected().isEmpty());
        m_folders.insert(QLatin1String(language), folder);
    }
}

void TestShippedTexts::cleanupTestCase()
{
    m_folders.clear();
}

void TestShippedTexts::everyCodeHasItsText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("kinds");
    for (const char* language : kLanguages)
        for (const CodeUse& use : kCodes)
            QTest::addRow("%s %s", language, use.code)
                << QString::fromLatin1(language) << QString::fromLatin1(use.code) << QString::fromLatin1(use.kinds);
}

void TestShippedTexts::everyCodeHasItsText()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    QFETCH(QString, kinds);
    const QString text = data(language).CatalogueText(code);
    QVERIFY2(text != code && !text.trimmed().isEmpty(), qPrintable(code));
    QVERIFY2(!text.contains(QLatin1Char('?')), qPrintable(text)); // a character the code page lacks
    QCOMPARE(MessageCatalogue::placeholders(text), kinds);
}

void TestShippedTexts::simplifiedDiffersFromTraditional()
{
    int differing = 0;
    for (const CodeUse& use : kCodes) {
        const QString code = QString::fromLatin1(use.code);
        if (data(QStringLiteral("gb")).CatalogueText(code) != data(QStringLiteral("big5")).CatalogueText(code))
            ++differing;
    }
    // Most texts hold a character that Simplified Chinese writes differently.
    QVERIFY2(differing > int(std::size(kCodes)) / 2, qPrintable(QString::number(differing)));
}

void TestShippedTexts::levelNameRunIsNineDoubleByteCharacters_data()
{
    QTest::addColumn<QString>("language");
    for (const char* language : kLanguages)
        QTest::newRow(language) << QString::fromLatin1(language);
}

void TestShippedTexts::levelNameRunIsNineDoubleByteCharacters()
{
    // The prize wizard takes two bytes per level name from "0006" and appends "0005", cut to 10 bytes.
    QFETCH(QString, language);
    const int codePage = CodePage::forLanguage(language);
    const QString run = data(language).CatalogueText(QStringLiteral("0006"));
    QCOMPARE(run.size(), 9);
    QCOMPARE(CodePage::encode(run, codePage).size(), 18);
    const QByteArray suffix = CodePage::encode(data(language).CatalogueText(QStringLiteral("0005")), codePage);
    QVERIFY(suffix.size() <= 8);
}

void TestShippedTexts::coupletStock_data()
{
    QTest::addColumn<QString>("language");
    for (const char* language : kLanguages)
        QTest::newRow(language) << QString::fromLatin1(language);
}

void TestShippedTexts::coupletStock()
{
    QFETCH(QString, language);
    TFdata& d = data(language);
    const int codePage = CodePage::forLanguage(language);
    Dataset* groups = d.qy_dl_direct;
    Dataset* texts = d.qy_dl_msg;
    QVERIFY(groups->recordCount() >= 5);
    for (int g = 0; g < groups->recordCount(); ++g) {
        const QString name = groups->valueAt(g, QStringLiteral("dr_value")).toString();
        QVERIFY(!name.isEmpty() && name.size() <= 30);
        texts->setFilter(QStringLiteral("dm_direct='%1'").arg(name));
        QVERIFY2(texts->recordCount() >= 10, qPrintable(name));
        for (int row = 0; row < texts->recordCount(); ++row) {
            const QString text = texts->valueAt(row, QStringLiteral("dm_msg")).toString();
            const QStringList halves = text.split(QLatin1Char(' '));
            QVERIFY2(halves.size() == 2 && !halves.at(0).isEmpty() && !halves.at(1).isEmpty(), qPrintable(text));
            QVERIFY(CodePage::encode(text, codePage).size() <= 80);
            QVERIFY2(!text.contains(QLatin1Char('?')), qPrintable(text));
        }
    }
    texts->clearFilter();
}

QTEST_MAIN(TestShippedTexts)
#include "test_shippedtexts.moc"
