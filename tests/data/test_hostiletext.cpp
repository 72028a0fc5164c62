#include "common/testfolder.h"
#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/datasetfilter.h"
#include "data/inifile.h"
#include "data/statements.h"

#include <QtTest>

// Texts an operator may type or paste, through the places the data module keeps them: the
// database (as values, never as SQL), filters and searches, and the INI files.
class TestHostileText : public QObject
{
    Q_OBJECT

    static void hostileTexts()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lost"); // what the Big5 files cannot hold
        QTest::newRow("single quote") << "O'Brien" << "";
        QTest::newRow("double quote") << "say \"hi\"" << "";
        QTest::newRow("SQL") << "x');drop table t;--" << "";
        QTest::newRow("percent") << "100%" << "";
        QTest::newRow("underscore") << "a_b" << "";
        QTest::newRow("backslashes") << "C:\\a\\_%" << "";
        QTest::newRow("tab") << "a\tb" << "";
        QTest::newRow("line breaks") << "a\r\n[Setup]\r\nLang=gb" << "";
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << "";
        QTest::newRow("escape") << "\x1b[31mred" << "";
        QTest::newRow("Big5") << "三等獎" << "";
        QTest::newRow("simplified only") << "们这" << "们这";
        QTest::newRow("outside the BMP") << "x😀y𠮷" << "😀𠮷";
        QTest::newRow("question mark itself") << "why?" << "";
    }

private slots:
    void storedAndFoundAsTyped_data() { hostileTexts(); }
    void storedAndFoundAsTyped()
    {
        QFETCH(QString, text);
        TestFolder folder(false);
        TFdata& data = folder.createData();
        const QString project = QStringLiteral("2030001");
        Dataset& groups = *data.qy_psnteam;
        groups.open(Statements::groups, {project});
        for (const QString& name : {text, QStringLiteral("plain")}) {
            groups.append();
            groups.setValue(QStringLiteral("ct_file"), project);
            groups.setValue(QStringLiteral("ct_index"), name == text ? QStringLiteral("01") : QStringLiteral("02"));
            groups.setValue(QStringLiteral("ct_team"), name);
            groups.post();
        }
        groups.applyUpdates();
        // Read back from the database, the text is what was typed, character for character.
        QCOMPARE(data.scalar(QStringLiteral("select ct_team from cj_psnteam where ct_file=? and ct_index='01'"), {project})
                     .toString(), text);
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from cj_psnteam where ct_file=?"), {project}).toInt(), 2);
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from sqlite_master where name='cj_item'")).toInt(), 1);
        // Found by value, by filter and by an escaped like pattern: itself only.
        groups.open(Statements::groups, {project});
        QVERIFY(groups.locate(QStringLiteral("ct_team"), text));
        QCOMPARE(groups.asString(QStringLiteral("ct_index")), QStringLiteral("01"));
        groups.setFilter(DatasetFilter::equal(QStringLiteral("ct_team"), text));
        QCOMPARE(groups.recordCount(), 1);
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from cj_psnteam where ct_file=? and ct_team like ? escape '\\'"),
                             {project, Statements::likeEscaped(text)})
                     .toInt(),
                 1);
    }

    void keptInTheSettingsFile_data() { hostileTexts(); }
    void keptInTheSettingsFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, lost);
        QCOMPARE(CodePage::lostCharacters(text, CodePage::Big5), lost);
        TestFolder folder(false);
        const QString path = folder.file(QStringLiteral("hostile.ini"));
        {
            IniFile ini(path);
            QVERIFY(ini.writeString(QStringLiteral("Login"), QStringLiteral("Before"), QStringLiteral("kept")));
            QVERIFY(ini.writeString(QStringLiteral("Login"), QStringLiteral("User"), text));
            QVERIFY(ini.writeString(QStringLiteral("Login"), QStringLiteral("After"), QStringLiteral("kept")));
        }
        IniFile ini(path);
        // The value stays one value: no key or section of its own, its neighbours untouched.
        QCOMPARE(ini.sections(), QStringList{QStringLiteral("Login")});
        QCOMPARE(ini.keys(QStringLiteral("Login")),
                 (QStringList{QStringLiteral("Before"), QStringLiteral("User"), QStringLiteral("After")}));
        QCOMPARE(ini.readString(QStringLiteral("Login"), QStringLiteral("Before")), QStringLiteral("kept"));
        QCOMPARE(ini.readString(QStringLiteral("Login"), QStringLiteral("After")), QStringLiteral("kept"));
        // Control characters come back as spaces; every other character as it was, the code page
        // of the language notwithstanding (the file is UTF-8).
        QString expected = text;
        for (QChar& c : expected)
            if (c.unicode() < 0x20)
                c = QLatin1Char(' ');
        QCOMPARE(ini.readString(QStringLiteral("Login"), QStringLiteral("User")), expected.trimmed());
    }

    // A pasted text of 10 MB goes in and comes out whole: the database takes it as a value.
    void aHugeTextIsAValueLikeAnyOther()
    {
        TestFolder folder(false);
        TFdata& data = folder.createData();
        QString huge;
        huge.reserve(10 * 1024 * 1024);
        while (huge.size() < 10 * 1024 * 1024)
            huge += QStringLiteral("0001'\r\n%_\\");
        data.exec(QStringLiteral("insert into sys_msg(msg_index, msg_destion) values('hostile', ?)"), {huge});
        QCOMPARE(data.scalar(QStringLiteral("select length(msg_destion) from sys_msg where msg_index='hostile'")).toInt(),
                 huge.size());
        QCOMPARE(data.scalar(QStringLiteral("select count(*) from sys_msg where msg_destion=?"), {huge}).toInt(), 1);
    }
};

QTEST_MAIN(TestHostileText)
#include "test_hostiletext.moc"
