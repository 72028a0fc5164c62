/*
 * Tests how the data module reads the scrambled message catalogue cjmsg_<language>.ini and the
 * couplet file dl_<language>.ini, both named from cntcj.ini's Language setting. Each test writes
 * its files into a fresh TestFolder, with catalogue values encoded in a code page and passed
 * through Scramble with a key, then asks createData() for a data module that has already loaded
 * them. Lookups go through CatalogueText and CatalogueFormat, which fall back to the code itself.
 * The loaded rows are checked in qy_msg, qy_dl_direct and qy_dl_msg. MessageCatalogue's static
 * formatPattern and placeholders are tested without any files.
 */
#include "common/scriptedprompter.h"
#include "common/testfolder.h"
#include "auth/passwords.h"
#include "data/codepage.h"
#include "data/datamodule.h"
#include "i18n/messagecatalogue.h"
#include "i18n/unscramble.h"

#include <QTest>

using Entries = QList<QPair<QString, QByteArray>>; // section/code -> value as stored

// QTest runs each _data slot first to build the rows that its namesake reads back with QFETCH, so
// each pair must keep matching column names and types.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void withoutFileEveryTextIsItsCode();
    void lookupIsExactText_data();
    void lookupIsExactText();
    void fileIsFoundWithoutRegardToCase_data();
    void fileIsFoundWithoutRegardToCase();
    void brokenEntryIsSkipped_data();
    void brokenEntryIsSkipped();
    void reloadReplacesTheCatalogue();
    void dataModuleShowsCodesUntilTheCatalogueIsLoaded();
    void coupletsFollowGroupAndKeyOrder();
    void formatPattern_data();
    void formatPattern();
    void aWrongPasswordFallsBackToTheShippedKey_data();
    void aWrongPasswordFallsBackToTheShippedKey();
};

namespace {

// The key the catalogue files are scrambled with unless a row passes another; the password test
// treats it as the shipped key, the one tried when DBPassword does not fit.
const QByteArray kKey("plume4417");

// Encodes the text in the given code page, then scrambles those bytes with the key.
// brokenEntryIsSkipped treats the result as text that must have even length and hold only hex
// digits.
QByteArray scrambled(const QString& text, int codePage, const QByteArray& key = kKey)
{
    return *Scramble(CodePage::encode(text, codePage), key, 0x3C);
}

// A catalogue file from (section/code, stored value) pairs, in file order.
QByteArray catalogueFile(const Entries& entries)
{
    // A section header is written only when the section changes, so entries of one section must be
    // adjacent; going back to an earlier section writes its header again. Example: dialogue/010
    // then msg/0148 gives [dialogue], 010=..., [msg], 0148=..., with each line ending in CRLF.
    QByteArray out;
    QString section;
    for (const auto& [where, value] : entries) {
        // section(...,0,0) takes the part before the first slash and section(...,1) takes the
        // rest, so msg/0148 becomes section msg and key 0148.
        const QString s = where.section(QLatin1Char('/'), 0, 0);
        if (s != section) {
            out += "[" + s.toLatin1() + "]\r\n";
            section = s;
        }
        out += where.section(QLatin1Char('/'), 1).toLatin1() + "=" + value + "\r\n";
    }
    return out;
}

// Writes no DBPassword line, so the catalogue is read with the shipped key; Language alone decides
// which catalogue and couplet files are looked for.
void writeSettings(TestFolder& folder, const QString& language)
{
    folder.writeFile(QStringLiteral("cntcj.ini"),
                     "[Setup]\r\nLanguage=" + language.toLatin1() + "\r\nUDLCJ=lumo.udl\r\n");
}

// Reads one field from every row in row order, so comparing the result also checks the order the
// loader kept.
QStringList column(Dataset* set, const QString& field)
{
    QStringList out;
    for (int row = 0; row < set->recordCount(); ++row)
        out << set->valueAt(row, field).toString();
    return out;
}

} // namespace

void TestCatalogue::withoutFileEveryTextIsItsCode()
{
    TestFolder folder(false);
    writeSettings(folder, QStringLiteral("big5"));
    // No cjmsg_big5.ini or dl_big5.ini is written, so the catalogue is empty and every lookup
    // returns the code it was given.
    TFdata& data = folder.createData();
    // The login's empty-account warning then reads "0010" under the caption "010".
    QCOMPARE(data.CatalogueText(QStringLiteral("0010")), QStringLiteral("0010"));
    QCOMPARE(data.CatalogueText(QStringLiteral("010")), QStringLiteral("010"));
    // CatalogueFormat also returns the bare code here: with no pattern, the argument has nowhere
    // to go.
    QCOMPARE(data.CatalogueFormat(QStringLiteral("0065"), {QStringLiteral("2010001")}), QStringLiteral("0065"));
    QVERIFY(data.qy_msg->isEmpty());
    QVERIFY(data.qy_dl_direct->isEmpty());
    QVERIFY(data.qy_dl_msg->isEmpty());
}

void TestCatalogue::lookupIsExactText_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected");

    // Codes match as exact text. A dropped leading zero, a leading blank or the four-digit form of
    // a three-digit caption code each miss, and a miss returns the asked code unchanged.
    QTest::newRow("four digits as stored") << QStringLiteral("0148") << QStringLiteral("無抽獎權限");
    QTest::newRow("leading zero dropped is another code") << QStringLiteral("148") << QStringLiteral("148");
    QTest::newRow("three-digit caption") << QStringLiteral("010") << QStringLiteral("系統提示");
    QTest::newRow("caption code with four digits") << QStringLiteral("0010") << QStringLiteral("0010");
    QTest::newRow("surrounding blank") << QStringLiteral(" 0148") << QStringLiteral(" 0148");
    // msg/1000 is written to the file below, yet this row expects the code back, so an entry with
    // this code is not taken into the catalogue.
    QTest::newRow("code beyond the table") << QStringLiteral("1000") << QStringLiteral("1000");
}

void TestCatalogue::lookupIsExactText()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    TestFolder folder(false);
    writeSettings(folder, QStringLiteral("big5"));
    // The entries sit in two sections, yet lookups by code alone reach both, so the section name
    // is not part of the code.
    folder.writeFile(QStringLiteral("cjmsg_big5.ini"),
                     catalogueFile({{QStringLiteral("dialogue/010"), scrambled(QStringLiteral("系統提示"), 950)},
                                    {QStringLiteral("msg/0148"), scrambled(QStringLiteral("無抽獎權限"), 950)},
                                    {QStringLiteral("msg/1000"), scrambled(QStringLiteral("beyond"), 950)}}));
    TFdata& data = folder.createData();
    QCOMPARE(data.CatalogueText(code), expected);
}

// cntcj.ini's DBPassword is the catalogue's key. One that does not fit turns every text into
// noise: the shipped key is tried then, and the start is told; a catalogue of another key stays
// as it reads.
void TestCatalogue::aWrongPasswordFallsBackToTheShippedKey_data()
{
    QTest::addColumn<QByteArray>("password"); // empty: no DBPassword in the settings
    QTest::addColumn<QByteArray>("fileKey");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("fallback");
    // With no password the shipped key is the one in use, so reading with it is not counted as a
    // fallback.
    QTest::newRow("no password, shipped file") << QByteArray() << kKey << true << false;
    QTest::newRow("own password, file of that key") << QByteArray("Own-Key7") << QByteArray("Own-Key7") << true << false;
    // The password does not read the file, but the shipped key does, so the texts are readable and
    // keyFallback reports true.
    QTest::newRow("wrong password, shipped file") << QByteArray("wrong12") << kKey << true << true;
    // Neither key reads this file, so the texts do not match and no fallback is reported, since
    // the shipped key failed too.
    QTest::newRow("wrong password, file of another key") << QByteArray("wrong12") << QByteArray("other99") << false
                                                          << false;
}

void TestCatalogue::aWrongPasswordFallsBackToTheShippedKey()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, fileKey);
    QFETCH(bool, readable);
    QFETCH(bool, fallback);
    TestFolder folder(false);
    QByteArray settings = "[Setup]\r\nLanguage=big5\r\nUDLCJ=lumo.udl\r\n";
    // An empty password leaves the DBPassword line out entirely instead of writing it blank.
    if (!password.isEmpty())
        settings += "DBPassword=" + password + "\r\n";
    folder.writeFile(QStringLiteral("cntcj.ini"), settings);
    const QStringList texts{QStringLiteral("系統提示"), QStringLiteral("無抽獎權限，請以系統管理員登入。"),
                            QStringLiteral("項目 %s 已經抽完所有獎項。")};
    folder.writeFile(QStringLiteral("cjmsg_big5.ini"),
                     catalogueFile({{QStringLiteral("dialogue/010"), scrambled(texts.at(0), 950, fileKey)},
                                    {QStringLiteral("msg/0148"), scrambled(texts.at(1), 950, fileKey)},
                                    {QStringLiteral("msg/0200"), scrambled(texts.at(2), 950, fileKey)}}));
    TFdata& data = folder.createData();
    const QStringList read{data.CatalogueText(QStringLiteral("010")), data.CatalogueText(QStringLiteral("0148")),
                           data.CatalogueText(QStringLiteral("0200"))};
    // All three texts are compared together, so a single mismatch makes the row count as
    // unreadable.
    QCOMPARE(read == texts, readable);
    QCOMPARE(MessageCatalogue::of(data).keyFallback(), fallback);
}

void TestCatalogue::fileIsFoundWithoutRegardToCase_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");

    // Each value is scrambled from the row's code page, so the text comes back only if the loader
    // decodes with the code page that goes with the language.
    QTest::newRow("GB finds cjmsg_gb.ini, GBK") << QStringLiteral("GB") << QStringLiteral("cjmsg_gb.ini") << 936
                                               << QStringLiteral("简体中文");
    // A lower-case language with an upper-case file name, against the row above, shows that the
    // name is matched without regard to case in either direction.
    QTest::newRow("gb finds CJMSG_GB.INI") << QStringLiteral("gb") << QStringLiteral("CJMSG_GB.INI") << 936
                                          << QStringLiteral("简体中文");
    QTest::newRow("BIG5 finds cjmsg_big5.ini, Big5") << QStringLiteral("BIG5") << QStringLiteral("cjmsg_big5.ini")
                                                    << 950 << QStringLiteral("繁體中文");
}

void TestCatalogue::fileIsFoundWithoutRegardToCase()
{
    QFETCH(QString, language);
    QFETCH(QString, fileName);
    QFETCH(int, codePage);
    QFETCH(QString, text);
    TestFolder folder(false);
    writeSettings(folder, language);
    folder.writeFile(fileName, catalogueFile({{QStringLiteral("msg/0003"), scrambled(text, codePage)}}));
    TFdata& data = folder.createData();
    QCOMPARE(data.CatalogueText(QStringLiteral("0003")), text);
    // qy_msg holds each loaded entry, with the code in msg_index and the decoded text in
    // msg_destion.
    QCOMPARE(column(data.qy_msg, QStringLiteral("msg_index")), QStringList{QStringLiteral("0003")});
    QCOMPARE(column(data.qy_msg, QStringLiteral("msg_destion")), QStringList{text});
}

void TestCatalogue::brokenEntryIsSkipped_data()
{
    QTest::addColumn<QByteArray>("broken");

    // Every row damages the same good value: cutting one byte gives an odd length, and replacing
    // the third byte gives a non-hex character or an inner blank.
    const QByteArray good = scrambled(QStringLiteral("好"), 950);
    QTest::newRow("odd length") << good.left(good.size() - 1);
    QTest::newRow("two characters") << good.left(2);
    QTest::newRow("one character") << good.left(1);
    QTest::newRow("non-hex character") << QByteArray(good).replace(2, 1, "G");
    QTest::newRow("inner blank") << QByteArray(good).replace(2, 1, " ");
}

void TestCatalogue::brokenEntryIsSkipped()
{
    QFETCH(QByteArray, broken);
    TestFolder folder(false);
    writeSettings(folder, QStringLiteral("big5"));
    // The broken value is placed in both sections, between good entries, so the test shows that a
    // bad entry drops only itself and that loading goes on past it.
    folder.writeFile(QStringLiteral("cjmsg_big5.ini"),
                     catalogueFile({{QStringLiteral("dialogue/010"), scrambled(QStringLiteral("系統提示"), 950)},
                                    {QStringLiteral("dialogue/011"), broken},
                                    {QStringLiteral("msg/0007"), broken},
                                    {QStringLiteral("msg/0008"), scrambled(QStringLiteral("年度抽獎"), 950)}}));
    TFdata& data = folder.createData();
    QCOMPARE(data.CatalogueText(QStringLiteral("011")), QStringLiteral("011"));
    QCOMPARE(data.CatalogueText(QStringLiteral("0007")), QStringLiteral("0007"));
    QCOMPARE(data.CatalogueText(QStringLiteral("010")), QStringLiteral("系統提示"));
    QCOMPARE(data.CatalogueText(QStringLiteral("0008")), QStringLiteral("年度抽獎"));
    // Only the good entries reach qy_msg, in file order.
    QCOMPARE(column(data.qy_msg, QStringLiteral("msg_index")), (QStringList{QStringLiteral("010"), QStringLiteral("0008")}));
    // rejected() names each skipped entry as section/code, in file order.
    QCOMPARE(MessageCatalogue::of(data).rejected(), (QStringList{QStringLiteral("dialogue/011"), QStringLiteral("msg/0007")}));
}

void TestCatalogue::reloadReplacesTheCatalogue()
{
    TestFolder folder(false);
    writeSettings(folder, QStringLiteral("big5"));
    folder.writeFile(QStringLiteral("cjmsg_big5.ini"),
                     catalogueFile({{QStringLiteral("msg/0001"), scrambled(QStringLiteral("舊"), 950)},
                                    {QStringLiteral("msg/0002"), scrambled(QStringLiteral("留"), 950)}}));
    TFdata& data = folder.createData();
    // The file is rewritten after the first load, with 0001 changed and 0002 gone.
    folder.writeFile(QStringLiteral("cjmsg_big5.ini"),
                     catalogueFile({{QStringLiteral("msg/0001"), scrambled(QStringLiteral("新"), 950)}}));
    // LoadCatalogue replaces the old entries instead of merging with them, so 0002 falls back to
    // its code and qy_msg keeps a single row.
    LoadCatalogue(data);
    QCOMPARE(data.CatalogueText(QStringLiteral("0001")), QStringLiteral("新"));
    QCOMPARE(data.CatalogueText(QStringLiteral("0002")), QStringLiteral("0002"));
    QCOMPARE(data.qy_msg->recordCount(), 1);
}

void TestCatalogue::dataModuleShowsCodesUntilTheCatalogueIsLoaded()
{
    TestFolder folder(false);
    writeSettings(folder, QStringLiteral("big5"));
    folder.writeFile(QStringLiteral("cjmsg_big5.ini"),
                     catalogueFile({{QStringLiteral("msg/0065"), scrambled(QStringLiteral("項目 %s 已存在"), 950)}}));
    folder.writeFile(QStringLiteral("dl_big5.ini"), CodePage::encode(QStringLiteral("[direct]\r\n01=新春\r\n"), 950));
    ScriptedPrompter prompter;
    // Built directly rather than through createData(), so neither the catalogue nor the couplets
    // are loaded yet, even though both files exist.
    TFdata data(folder.path(), &prompter, &Passwords::hash);
    const QVariantList args{QStringLiteral("2010001")};
    QCOMPARE(data.CatalogueText(QStringLiteral("0065")), QStringLiteral("0065"));
    QCOMPARE(data.CatalogueFormat(QStringLiteral("0065"), args), QStringLiteral("0065"));
    QVERIFY(data.qy_msg->isEmpty());
    QVERIFY(data.qy_dl_direct->isEmpty());

    // LoadCatalogue returns the catalogue it loaded; the data module's catalogue() and
    // MessageCatalogue::of both return that same object.
    const MessageCatalogue& loaded = LoadCatalogue(data);
    QCOMPARE(data.catalogue(), &loaded);
    // After loading, the %s in the stored pattern is replaced by the first argument, 2010001.
    QCOMPARE(data.CatalogueFormat(QStringLiteral("0065"), args), QStringLiteral("項目 2010001 已存在"));
    QCOMPARE(column(data.qy_msg, QStringLiteral("msg_index")), QStringList{QStringLiteral("0065")});
    // Loading also fills the couplets from dl_big5.ini, which is plain code-page text and is not
    // scrambled.
    QCOMPARE(column(data.qy_dl_direct, QStringLiteral("dr_value")), QStringList{QStringLiteral("新春")});
    QCOMPARE(&MessageCatalogue::of(data), &loaded);
}

void TestCatalogue::coupletsFollowGroupAndKeyOrder()
{
    TestFolder folder(false);
    writeSettings(folder, QStringLiteral("big5"));
    // Ninety characters, more than the 80 that dm_msg keeps.
    const QString longText = QString(90, QChar(0x559C)); // 喜 x 90
    // Thirty-five characters, more than the 30 kept for a group name.
    const QString longName = QString(35, QChar(0x6625)); // 春 x 35
    // Groups are listed out of key order under [direct]: 05 is empty, 02 names a group with no
    // section and 07 names the long group. Sections list keys out of order, and the long group's
    // section holds keys 300 and 301.
    const QString text = QStringLiteral("[direct]\r\n03=婚禮\r\n01=新春\r\n02=無段落\r\n05=\r\n07=") + longName +
                         QStringLiteral("\r\n[新春]\r\n010=十 拾\r\n002=二 貳\r\n[婚禮]\r\n001=") + longText +
                         QStringLiteral("\r\n[") + longName + QStringLiteral("]\r\n300=末 尾\r\n301=超 出\r\n");
    folder.writeFile(QStringLiteral("dl_big5.ini"), CodePage::encode(text, 950));
    TFdata& data = folder.createData();

    // Groups come sorted by key and the empty 05 is dropped; 02 stays though its section is
    // missing, and 07's name is cut to 30 characters.
    QCOMPARE(column(data.qy_dl_direct, QStringLiteral("dr_index")),
             (QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("07")}));
    QCOMPARE(column(data.qy_dl_direct, QStringLiteral("dr_value")),
             (QStringList{QStringLiteral("新春"), QStringLiteral("無段落"), QStringLiteral("婚禮"), longName.left(30)}));
    // Couplets follow the groups' key order (01, 03, 07). 07's couplet is found even though its
    // section name has 35 characters while the kept group name has 30.
    QCOMPARE(column(data.qy_dl_msg, QStringLiteral("dm_direct")),
             (QStringList{QStringLiteral("新春"), QStringLiteral("新春"), QStringLiteral("婚禮"), longName.left(30)}));
    // Inside a group the couplet keys are sorted, so 002 comes before 010; key 301 is left out
    // while 300 is kept.
    QCOMPARE(column(data.qy_dl_msg, QStringLiteral("dm_index")),
             (QStringList{QStringLiteral("002"), QStringLiteral("010"), QStringLiteral("001"), QStringLiteral("300")}));
    // The 90-character couplet is cut to its first 80 characters.
    QCOMPARE(column(data.qy_dl_msg, QStringLiteral("dm_msg")),
             (QStringList{QStringLiteral("二 貳"), QStringLiteral("十 拾"), longText.left(80), QStringLiteral("末 尾")}));
}

void TestCatalogue::formatPattern_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("kinds");

    // %s takes text and %d takes numbers, in argument order; placeholders reports one lower-case
    // letter per placeholder.
    QTest::newRow("text and numbers in order")
        << QStringLiteral("%s：共%d次，已抽%d次") << QVariantList{QStringLiteral("一等獎"), 3, 1}
        << QStringLiteral("一等獎：共3次，已抽1次") << QStringLiteral("sdd");
    // Upper-case %S and %D act as %s and %d, and placeholders still reports them in lower case.
    QTest::newRow("upper case") << QStringLiteral("%S%S[%D%S]") << QVariantList{QStringLiteral("A"), QStringLiteral("B"), 5, QStringLiteral("名")}
                                << QStringLiteral("AB[5名]") << QStringLiteral("ssds");
    // %% yields one percent sign and is not a placeholder.
    QTest::newRow("percent sign") << QStringLiteral("%d%%") << QVariantList{50} << QStringLiteral("50%")
                                  << QStringLiteral("d");
    // Arguments beyond the placeholders are ignored, and a pattern without any yields no kinds.
    QTest::newRow("no placeholder") << QStringLiteral("開始") << QVariantList{1} << QStringLiteral("開始") << QString();
    // A percent sign before another letter, or at the end of the text, stays as written and is not
    // a placeholder.
    QTest::newRow("other letters stay") << QStringLiteral("%x 100%") << QVariantList{} << QStringLiteral("%x 100%")
                                        << QString();
}

void TestCatalogue::formatPattern()
{
    QFETCH(QString, pattern);
    QFETCH(QVariantList, args);
    QFETCH(QString, expected);
    QFETCH(QString, kinds);
    QCOMPARE(MessageCatalogue::formatPattern(pattern, args), expected);
    QCOMPARE(MessageCatalogue::placeholders(pattern), kinds);
}

QTEST_MAIN(TestCatalogue)
#include "test_catalogue.moc"
