/*
 * Checks the command-line parser and the built program. A table of argument lists is passed to
 * CommandLine::parse, and each result's action and values are compared; refusals must carry text,
 * and the help text must name three options. The real executable is then started with --help or
 * --version, with its home pointed at an empty temporary folder. It must exit with 0, print the
 * expected word and leave that folder empty.
 */
#include "app/commandline.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The program's command line: what each form asks for, and that --help and --version answer
// without a window and without touching the program folder.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void eachFormAsksForItsAction_data()
    {
        QTest::addColumn<QString>("arguments"); // after the program's name, split at blanks
        QTest::addColumn<int>("action");
        // The expected request.values, joined by blanks; an empty string stands for an empty list,
        // because split with SkipEmptyParts drops every empty part.
        QTest::addColumn<QString>("values");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << "" << int(A::Window) << "";
        // A Qt platform option on its own is expected to open the window rather than be refused as
        // unknown.
        QTest::newRow("Qt's own option") << "-platform offscreen" << int(A::Window) << "";
        QTest::newRow("--help") << "--help" << int(A::Help) << "";
        QTest::newRow("-h") << "-h" << int(A::Help) << "";
        QTest::newRow("--version") << "--version" << int(A::Version) << "";
        QTest::newRow("export") << "--export-audit 2026001 out.jsonl" << int(A::ExportAudit) << "2026001 out.jsonl";
        // An option that lacks one of its two values is refused, and its values list is expected
        // to be empty rather than partial.
        QTest::newRow("export without a file") << "--export-audit 2026001" << int(A::Refused) << "";
        QTest::newRow("copy") << "--copy-db lumo.mdb lumo.udl" << int(A::CopyDb) << "lumo.mdb lumo.udl";
        QTest::newRow("copy with one side") << "--copy-db lumo.mdb" << int(A::Refused) << "";
        QTest::newRow("a mistyped option") << "--hlep" << int(A::Refused) << "";
    }
    void eachFormAsksForItsAction()
    {
        QFETCH(QString, arguments);
        QFETCH(int, action);
        QFETCH(QString, values);
        // The program name goes first, as argv[0] would, so an empty arguments cell yields a list
        // holding only the name.
        const CommandLine::Request request = CommandLine::parse(
            QStringList{QStringLiteral("belmor-lottery")} + arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        QCOMPARE(int(request.action), action);
        QCOMPARE(request.values, values.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        // A refusal must explain itself, so its text may not be empty.
        if (request.action == CommandLine::Action::Refused)
            QVERIFY(!request.text.isEmpty());
        if (request.action == CommandLine::Action::Help)
            for (const char* option : {"--export-audit", "--copy-db", "--version"})
                QVERIFY2(request.text.contains(QLatin1String(option)), option);
    }

    // The real program: it prints and ends, and the program folder stays empty (no database, no
    // settings file, no folders).
    void helpAndVersionTouchNothing_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("printed");
        QTest::newRow("help") << "--help" << "--export-audit";
        QTest::newRow("version") << "--version" << "Belmor Lottery";
    }
    void helpAndVersionTouchNothing()
    {
        QFETCH(QString, option);
        QFETCH(QString, printed);
        QTemporaryDir folder;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Pointing BELMOR_HOME at the temporary folder means anything the program would create
        // lands there, where the last check finds it.
        environment.insert(QStringLiteral("BELMOR_HOME"), folder.path());
        // The offscreen platform lets the program start without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(BELMOR_ASSETS_DIR "/belmor-lottery"), {option});
        // Fails after 30 seconds, or at once if the program could not be started.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QString::fromLocal8Bit(program.readAllStandardOutput()).contains(printed));
        // An empty listing, with . and .. excluded, shows that no file or folder was created.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_commandline.moc"
