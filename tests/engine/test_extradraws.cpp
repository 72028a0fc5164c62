/*
 * Drives the draw engine through EngineFixture against the sample project to check restarts, the
 * pause key, and temporary (B-numbered) and supplementary (C-numbered) prizes. Each slot builds
 * its own fixture, loads the project, draws with drawOnce and calls the cycle's handlers in the
 * order the screen would. The fixture's prompter is told beforehand which message codes to expect
 * and how to answer them. The helpers compare stored rows before and after, make a chosen
 * statement fail through a temporary trigger, read the winners files, and expose the count of
 * those files to SQL so a trigger can check whether files move before records.
 */
#include "enginefixture.h"

#include "data/dberror.h"
#include "data/statements.h"
#include "engine/extraprizes.h"
#include "engine/restart.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QtTest>

#include <sqlite3.h>

using Answer = Prompter::Answer;

namespace {

// Every stored row of the sample project, as text: what "the project as it was" means.
QStringList snapshot(TFdata& data)
{
    QStringList rows;
    // Each pair is a table and the column its rows are sorted by; the fixed order makes two
    // snapshots of unchanged data equal line for line.
    const char* tables[][2] = {{"cj_item", "lt_file"},     {"cj_jianpin", "jx_index"}, {"cj_person", "pn_num"},
                               {"win_rut", "jw_idxsort"}, {"cj_psnteam", "ct_index"}};
    for (const auto& t : tables) {
        QSqlQuery q = data.exec(QStringLiteral("select * from %1 order by %2")
                                    .arg(QLatin1String(t[0]), QLatin1String(t[1])));
        while (q.next()) {
            // The table name leads each row, so equal values in different tables never stand in
            // for each other.
            QStringList values{QLatin1String(t[0])};
            // Every column is turned to text, whatever the column count, so a change in any field
            // shows up in the comparison.
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// The next statement of `event` on `table` fails, as a broken or locked database refuses it.
void injectFailure(TFdata& data, const QString& event, const QString& table)
{
    // The trigger aborts the matching statement with the message 'injected failure', which tests
    // match with expectError; it stays in force until dropped, so callers drop it by name before
    // they retry.
    data.exec(QStringLiteral("create temp trigger injected_failure before %1 on %2 "
                             "begin select raise(abort, 'injected failure'); end")
                  .arg(event, table));
}

// Builds the temporary prize used throughout, with fixed level, caption and guest texts; only the
// quantity, the winners per draw and the group vary, and the group defaults to "00".
ExtraPrizes::TemporaryPrize temporary(int quantity, int perDraw, const QString& group = QStringLiteral("00"))
{
    ExtraPrizes::TemporaryPrize p;
    p.level = QStringLiteral("臨時獎");
    p.caption = QStringLiteral("紅包");
    p.guest = QStringLiteral("董事長");
    p.quantity = quantity;
    p.perDraw = perDraw;
    p.group = group;
    return p;
}

// Answers the confirmation code with the code the box shows.
void typeTheCode(EngineFixture& f)
{
    // Each input box is answered with its first argument, the code it displays, so the restart's
    // code check passes; the handler stays installed for later boxes of the same fixture.
    f.prompter().inputHandler = [](const QVariantList& args) { return std::optional<QString>(args.value(0).toString()); };
}

// The winners files in the project's win/ folder, by name, with what each holds.
QMap<QString, QByteArray> winFiles(EngineFixture& f)
{
    QMap<QString, QByteArray> files;
    // Only *.txt files lying directly in win/ are read, so a subfolder such as a restart archive
    // is not counted; a file that cannot be opened is left out of the map.
    const QDir win(f.data->programFolder + f.data->currentProject + QStringLiteral("/win"));
    for (const QString& name : win.entryList({QStringLiteral("*.txt")}, QDir::Files)) {
        QFile file(win.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            files.insert(name, file.readAll());
    }
    return files;
}

// win_files(): how many winners files the project's win/ folder holds, as an SQL function, so a
// trigger can see the files at the moment the database changes.
void countWinFilesFromSql(TFdata& data)
{
    // A capture-less lambda is needed to pass as a plain C callback, so the folder lives in a
    // function-static string; each call overwrites it, and the SQL function reads the folder of
    // the latest call.
    static QString folder;
    folder = data.programFolder + data.currentProject + QStringLiteral("/win");
    const QVariant handle = data.database().driver()->handle();
    // The raw sqlite3 API below needs the driver's handle to be a sqlite3 pointer; on failure
    // QVERIFY returns from this helper and nothing is registered.
    QVERIFY(qstrcmp(handle.typeName(), "sqlite3*") == 0);
    // The QVariant holds a sqlite3*, and constData points at that pointer, hence the double
    // indirection.
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    const auto count = [](sqlite3_context* context, int, sqlite3_value**) {
        // The folder is listed at call time, so a trigger sees it as it is at the moment of its
        // statement.
        sqlite3_result_int(context, static_cast<int>(QDir(folder).entryList({QStringLiteral("*.txt")}, QDir::Files).size()));
    };
    // Registered as win_files() with no arguments and UTF-8 text, on this connection only.
    QCOMPARE(sqlite3_create_function(db, "win_files", 0, SQLITE_UTF8, nullptr, count, nullptr, nullptr), SQLITE_OK);
}

} // namespace

// Restart, temporary and supplementary prizes and the pause key, against the sample project
// (A03 ten in two draws of five first, then A02 three, then A01 one; 150 staff, 50 guests).
class TestExtraDraws : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ restart

    void restartIsForAdminOnly()
    {
        EngineFixture f;
        f.load();
        // An account other than the administrator's; the only box the strict prompter allows is
        // 0040.
        f.data->account = QStringLiteral("CLERK");
        f.prompter().expect(QStringLiteral("0040"));
        f.cycle().at_lty_restartExecute();
        // Refused before any code is shown: the strict prompter would fail on an input box.
        QCOMPARE(f.prompter().codes(), QStringList{QStringLiteral("0040")});
    }

    // Each row stops the restart at a different confirmation: typed is what the code box returns,
    // boxes lists the further messages expected, and answer is how they are answered.
    void restartStopsAtEveryConfirmation_data()
    {
        QTest::addColumn<QString>("typed"); // "code" types the code shown
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("answer");
        // A null string becomes std::nullopt below, that is, the code box is cancelled, and no
        // further box may appear.
        QTest::newRow("cancelled code") << QString() << QStringList{} << 0;
        // An empty but non-null string is typed as an empty answer, distinct from cancelling, and
        // is also refused without a further box.
        QTest::newRow("empty code") << QStringLiteral("") << QStringList{} << 0;
        // The shown code uses only the digits 0 to 8, so 9999 can never match it and the 0038 box
        // is always reached.
        QTest::newRow("wrong code") << QStringLiteral("9999") << QStringList{QStringLiteral("0038")} << 0;
        // The right code passes, and a No to the 0049 question still leaves the project untouched.
        QTest::newRow("no to the question") << QStringLiteral("code") << QStringList{QStringLiteral("0049")}
                                            << int(Answer::No);
    }
    void restartStopsAtEveryConfirmation()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, boxes);
        QFETCH(int, answer);
        EngineFixture f;
        f.load();
        // One draw of A03 gives a restart something to undo; afterwards drawNumber reads 2, which
        // must survive each refusal.
        f.drawOnce();
        const QStringList before = snapshot(*f.data);
        if (typed == QLatin1String("code"))
            typeTheCode(f);
        else
            f.prompter().answerInput(typed.isNull() ? std::nullopt : std::optional<QString>(typed));
        for (const QString& box : boxes)
            f.prompter().expect(box, Answer(answer));
        f.cycle().at_lty_restartExecute();
        QCOMPARE(snapshot(*f.data), before);
        QCOMPARE(f.cycle().state().drawNumber, 2);
        // The code shown is four digits of 0 to 8.
        const auto* shown = &f.prompter().records.first();
        QCOMPARE(shown->text, QStringLiteral("0037"));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-8]{4}$")).match(shown->args.value(0).toString()).hasMatch());
    }

    void restartStartsTheProjectAgain()
    {
        EngineFixture f;
        f.load();
        // The defining columns of the formal (A) prizes; a restart resets their progress columns
        // but must leave these alone.
        const QString formalColumns = QStringLiteral(
            "select jx_index,jx_level,jx_md,jx_caption,jx_qty,jx_per,jx_mod,jx_count from cj_jianpin where "
            "jx_index like 'A%' order by jx_index");
        auto formalDefinitions = [&] {
            QStringList rows;
            QSqlQuery q = f.data->exec(formalColumns);
            while (q.next())
                rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                    q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                                    q.value(6).toString(), q.value(7).toString()}
                            .join(QLatin1Char('|'));
            return rows;
        };
        const QStringList definitions = formalDefinitions();
        // A03 finished, a temporary and a supplementary prize drawn, A02 under way.
        f.drawOnce();
        f.cycle().at_nextExecute();
        f.drawOnce();
        // beforeExtraPrize(true) asks for a temporary prize, which must be allowed after the first
        // A03 draw.
        QVERIFY(f.cycle().beforeExtraPrize(true));
        // The next free B number, which is 1 on this fresh project.
        ExtraPrizes::addTemporaryPrize(*f.data, ExtraPrizes::nextNumber(*f.data, QLatin1Char('B')), temporary(2, 2));
        f.cycle().afterTemporaryPrize(1);
        f.drawOnce();
        f.cycle().at_nextExecute();
        QVERIFY(f.cycle().beforeExtraPrize(false));
        // A supplementary draw of one winner from the finished A03; the number it returns is
        // handed to afterSupplementaryPrize.
        const int c = ExtraPrizes::addSupplementaryPrize(*f.data, QStringLiteral("A03"), 1, QStringLiteral("00"), 0,
                                                         QStringLiteral("補抽"));
        f.cycle().afterSupplementaryPrize(c);
        f.drawOnce();
        f.cycle().at_nextExecute();
        // 13 winners: A03's two draws of five, the temporary prize's two and the supplementary
        // one.
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 13);
        const QDir win(f.data->programFolder + f.data->currentProject + QStringLiteral("/win"));
        const QStringList filesBefore = win.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
        QVERIFY(!filesBefore.isEmpty());
        // The first file's bytes, kept to show that the archived copy is unchanged.
        const QByteArray firstBefore = [&] {
            QFile file(win.filePath(filesBefore.first()));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();

        // The code is typed correctly and the final question answered Yes, so the restart goes
        // through.
        typeTheCode(f);
        f.prompter().expect(QStringLiteral("0049"), Answer::Yes);
        f.cycle().at_lty_restartExecute();

        // Every winner, every participant lock and every extra prize must be gone, and each formal
        // prize's lock, draw counter and winner count back to empty, 1 and 0.
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_person where pn_lock<>''")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_jianpin where jx_index not like 'A%'")), 0);
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_jianpin where jx_lock<>'' or jx_lvltm<>1 or "
                                        "jx_lvlwin<>0")),
                 0);
        QCOMPARE(formalDefinitions(), definitions);
        // The project row's run columns are cleared and its winner sum zeroed; the '/' separators
        // make empty and zero values visible in one string.
        QCOMPARE(f.text(QStringLiteral("select lt_run_lvidx||'/'||lt_run_result||'/'||lt_run_count||'/'||lt_sumwin "
                                       "from cj_item")),
                 QStringLiteral("//0/0"));
        // The datasets say the same as the database.
        QCOMPARE(f.data->qy_win_rut->recordCount(), 0);
        // Three rows, A01, A02 and A03, since every extra prize row was deleted.
        QCOMPARE(f.data->qy_jianpin->recordCount(), 3);

        // The board: the first prize of the order, everybody in the pool, nothing pending.
        const RunState& s = f.cycle().state();
        QCOMPARE(s.formalIndex, QStringLiteral("A03"));
        QVERIFY(s.extraIndex.isEmpty() && !s.extraActive());
        QCOMPARE(s.drawNumber, 1);
        QCOMPARE(s.drawn, 0);
        // 200 is the 150 staff plus the 50 guests: nobody is held out of the pool.
        QCOMPARE(s.pool.size(), 200);
        QCOMPARE(s.button, int(RunState::Ready));
        QCOMPARE(s.notice, int(RunState::NoNotice));
        QVERIFY(f.board.open);
        QVERIFY(f.board.line.isEmpty());
        QVERIFY(f.board.cellTexts.isEmpty());
        // Every prize button is enabled again and only A03 is checked.
        for (const PrizeButton& b : f.cycle().prizeButtons()) {
            QVERIFY2(b.enabled, qPrintable(b.index));
            QCOMPARE(b.checked, b.index == QLatin1String("A03"));
        }
        // Temporary and supplementary prizes are numbered from 01 again.
        QCOMPARE(ExtraPrizes::nextNumber(*f.data, QLatin1Char('B')), 1);
        QCOMPARE(ExtraPrizes::nextNumber(*f.data, QLatin1Char('C')), 1);
        // The earlier draws' files are kept, unchanged, out of the way of the new draws.
        const QStringList archives = win.entryList({QStringLiteral("before-restart-*")}, QDir::Dirs);
        QCOMPARE(archives.size(), 1);
        const QDir archive(win.filePath(archives.first()));
        QCOMPARE(archive.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name), filesBefore);
        QFile kept(archive.filePath(filesBefore.first()));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), firstBefore);
        // win/ itself holds no winners file until the next draw writes one.
        QVERIFY(win.entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty());
        // And the project draws again from the start, writing its files afresh without a word.
        QCOMPARE(f.drawOnce().size(), 5);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 5);
        // The only file is the new draw's 001-A03-1.txt, and no box was expected, so none was
        // shown about the archived files.
        QCOMPARE(win.entryList({QStringLiteral("*.txt")}, QDir::Files), QStringList{QStringLiteral("001-A03-1.txt")});
    }

    // A restart plays the background as a project load does, whatever the sound switch says.
    void restartPlaysTheBackgroundWhateverTheSwitch_data()
    {
        QTest::addColumn<bool>("soundOn");
        QTest::newRow("sound on") << true;
        QTest::newRow("sound off") << false;
    }
    void restartPlaysTheBackgroundWhateverTheSwitch()
    {
        QFETCH(bool, soundOn);
        EngineFixture f;
        // An ini file naming a background sound with a backslash path; readSettings must run
        // before load for it to take effect.
        f.folder.writeFile(QStringLiteral("cjstp.ini"), "[sound]\r\nsound_bg=Sound\\bg.mp3\r\n");
        f.readSettings();
        f.load();
        f.drawOnce();
        if (!soundOn)
            f.cycle().at_soundcloseExecute();
        // The player's calls are counted beforehand, so only calls made by the restart are
        // checked.
        const qsizetype before = f.sound.calls.size();
        typeTheCode(f);
        f.prompter().expect(QStringLiteral("0049"), Answer::Yes);
        f.cycle().at_lty_restartExecute();
        QVERIFY(f.sound.calls.size() > before);
        QVERIFY(f.sound.hasFile());
        // The ini's backslash comes back as a forward slash, so the path's end is compared with
        // '/'.
        QVERIFY2(f.sound.calls.last().endsWith(QStringLiteral("Sound/bg.mp3")), qPrintable(f.sound.calls.last()));
    }

    void aFailedRestartLeavesTheProjectAsBefore_data()
    {
        // Each row names the statement kind and the table the injected trigger aborts during the
        // restart.
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::newRow("the project row") << "update" << "cj_item";
        QTest::newRow("the extra prizes") << "delete" << "cj_jianpin";
        QTest::newRow("the formal prizes") << "update" << "cj_jianpin";
        QTest::newRow("the winners") << "delete" << "win_rut";
        QTest::newRow("the participants, last") << "update" << "cj_person";
    }
    void aFailedRestartLeavesTheProjectAsBefore()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        EngineFixture f;
        f.load();
        // Winners of A03 and of a pending temporary prize B01, so several tables hold state that a
        // restart would change.
        f.drawOnce();
        f.cycle().at_nextExecute();
        QVERIFY(f.cycle().beforeExtraPrize(true));
        // Number 1 is passed directly, as this is the first B prize of the project.
        ExtraPrizes::addTemporaryPrize(*f.data, 1, temporary(1, 1));
        f.cycle().afterTemporaryPrize(1);
        f.drawOnce();
        const QStringList before = snapshot(*f.data);
        const RunState was = f.cycle().state();

        const QMap<QString, QByteArray> filesBefore = winFiles(f);
        QVERIFY(!filesBefore.isEmpty());
        injectFailure(*f.data, event, table);
        typeTheCode(f);
        f.prompter().expect(QStringLiteral("0049"), Answer::Yes);
        // The failure must surface as an error box carrying the trigger's message.
        f.prompter().expectError(QStringLiteral("injected failure"));
        f.cycle().at_lty_restartExecute();
        // Dropped so that the checks and the retry below run without it.
        f.data->exec(QStringLiteral("drop trigger injected_failure"));

        QCOMPARE(snapshot(*f.data), before);
        // The winners files are where they were, and no archive of a restart that did not happen.
        QCOMPARE(winFiles(f), filesBefore);
        const QDir win(f.data->programFolder + f.data->currentProject + QStringLiteral("/win"));
        QCOMPARE(win.entryList({QStringLiteral("before-restart-*")}, QDir::Dirs), QStringList());
        // Six records, five A03 winners and one of the temporary prize: the dataset must match the
        // database as it was before.
        QCOMPARE(f.data->qy_win_rut->recordCount(), 6);
        QCOMPARE(f.cycle().state().extraIndex, was.extraIndex);
        QCOMPARE(f.cycle().state().drawNumber, was.drawNumber);
        QCOMPARE(f.cycle().state().pool, was.pool);
        // The failed restart must not leave a transaction open.
        QVERIFY(!f.data->inTransaction());
        // Once the cause is gone the restart goes through.
        f.prompter().expect(QStringLiteral("0049"), Answer::Yes);
        f.cycle().at_lty_restartExecute();
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
    }

    // A crash during a restart must not leave files of draws whose records are gone: the files
    // are out of win/ before the first record is deleted.
    void aRestartMovesTheFilesAwayBeforeTheRecordsGo()
    {
        EngineFixture f;
        f.load();
        f.drawOnce();
        f.cycle().at_nextExecute();
        f.drawOnce();
        QVERIFY(!winFiles(f).isEmpty());
        // The trigger aborts any delete from win_rut while win/ still holds a .txt file; the
        // restart can succeed only if it moves the files out first.
        countWinFilesFromSql(*f.data);
        f.data->exec(QStringLiteral("create temp trigger files_before_records before delete on win_rut "
                                    "when win_files() > 0 begin select raise(abort, 'files still in win'); end"));
        typeTheCode(f);
        f.prompter().expect(QStringLiteral("0049"), Answer::Yes);
        f.cycle().at_lty_restartExecute();
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut")), 0);
        QVERIFY(winFiles(f).isEmpty());
    }

    // ------------------------------------------------------------ pause

    void pauseAbandonsTheRollingDraw_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("stillRolling");
        QTest::newRow("yes") << int(Answer::Yes) << false;
        QTest::newRow("no") << int(Answer::No) << true;
    }
    void pauseAbandonsTheRollingDraw()
    {
        QFETCH(int, answer);
        QFETCH(bool, stillRolling);
        EngineFixture f;
        f.load();
        f.drawOnce();
        f.cycle().at_nextExecute();
        const RunState before = f.cycle().state();
        const QStringList stored = snapshot(*f.data);
        // Start and then one timer tick: the tick fixes the winners while the draw is still
        // rolling.
        f.cycle().at_startExecute();
        f.cycle().timelotteryTimer();
        QVERIFY(f.cycle().state().winnersFixed);

        // No keeps the draw rolling, and that row ends right there.
        f.prompter().expect(QStringLiteral("0110"), Answer(answer));
        f.cycle().at_run_stopExecute();
        const RunState& s = f.cycle().state();
        QCOMPARE(s.rolling, stillRolling);
        if (stillRolling)
            return;
        // Yes restores the state from before the start: same pool, draw number and drawn count, no
        // winners, and nothing stored.
        QCOMPARE(s.pool, before.pool);
        QCOMPARE(s.drawNumber, before.drawNumber);
        QCOMPARE(s.drawn, before.drawn);
        QCOMPARE(s.formalIndex, before.formalIndex);
        QVERIFY(s.winners.isEmpty());
        QCOMPARE(s.button, int(RunState::Ready));
        QVERIFY(f.board.startEnabled);
        QVERIFY(f.cycle().timelottery.isActive() == false);
        QCOMPARE(snapshot(*f.data), stored);
        // The same prize draws again.
        QCOMPARE(f.drawOnce().size(), 5);
        // The counter starts at 1 and each finished A03 draw adds one, so 3 shows the abandoned
        // draw was not counted.
        QCOMPARE(f.count(QStringLiteral("select jx_lvltm from cj_jianpin where jx_index='A03'")), 3);
    }

    void pauseNeedsTheDrawRight()
    {
        EngineFixture f;
        f.load();
        // Without the draw right the pause key may show only the 0148 box.
        f.data->drawRight = false;
        f.prompter().expect(QStringLiteral("0148"));
        f.cycle().at_run_stopExecute();
    }

    // ------------------------------------------------------------ extra prizes

    void extraPrizesAreRefusedWhileOneIsPending_data()
    {
        // pending is the extra prize left unfinished before asking, temporary picks which kind is
        // asked for, and refusal is the only box expected.
        QTest::addColumn<QString>("pending"); // "", "B" or "C"
        QTest::addColumn<bool>("temporary");
        QTest::addColumn<bool>("drawRight");
        QTest::addColumn<QString>("refusal");
        // Without the right the refusal comes first, even with nothing pending.
        QTest::newRow("no right") << "" << true << false << "0148";
        QTest::newRow("temporary after temporary") << "B" << true << true << "0050";
        QTest::newRow("supplementary after temporary") << "B" << false << true << "0050";
        QTest::newRow("temporary after supplementary") << "C" << true << true << "0051";
        QTest::newRow("supplementary after supplementary") << "C" << false << true << "0051";
    }
    void extraPrizesAreRefusedWhileOneIsPending()
    {
        QFETCH(QString, pending);
        // This local bool shadows the helper of the same name, hence ::temporary below.
        QFETCH(bool, temporary);
        QFETCH(bool, drawRight);
        QFETCH(QString, refusal);
        EngineFixture f;
        f.load();
        if (pending == QLatin1String("B")) {
            // Two winners at one per draw take two draws, so after one the prize is still pending.
            ExtraPrizes::addTemporaryPrize(*f.data, 1, ::temporary(2, 1));
            f.cycle().afterTemporaryPrize(1);
            f.drawOnce(); // one of two draws: still pending
        } else if (pending == QLatin1String("C")) {
            // A03 is drawn to its end before a supplementary draw of it is set up.
            f.drawOnce();
            f.cycle().at_nextExecute();
            f.drawOnce();
            ExtraPrizes::addSupplementaryPrize(*f.data, QStringLiteral("A03"), 1, QStringLiteral("00"), 0,
                                               QStringLiteral("補抽"));
            f.cycle().afterSupplementaryPrize(1);
        }
        f.data->drawRight = drawRight;
        f.prompter().expect(refusal);
        QVERIFY(!f.cycle().beforeExtraPrize(temporary));
    }

    void aTemporaryPrizeNeedsAPrizeInTheProject()
    {
        EngineFixture f;
        // With no prize rows loaded, a temporary prize is refused with 0042.
        f.data->exec(QStringLiteral("delete from cj_jianpin"));
        f.load();
        f.prompter().expect(QStringLiteral("0042"));
        QVERIFY(!f.cycle().beforeExtraPrize(true));
        // A supplementary draw is not refused here: its dialog says there is nothing to draw.
        QVERIFY(f.cycle().beforeExtraPrize(false));
    }

    void temporaryPrizesAreNumberedInTheDatabase()
    {
        EngineFixture f;
        f.load();
        // The first two numbers on the fresh project are 1 and 2.
        for (int expected : {1, 2}) {
            const int n = ExtraPrizes::nextNumber(*f.data, QLatin1Char('B'));
            QCOMPARE(n, expected);
            ExtraPrizes::addTemporaryPrize(*f.data, n, temporary(1, 1));
        }
        QCOMPARE(f.count(QStringLiteral("select count(*) from cj_jianpin where jx_index in ('B01','B02')")), 2);
        // A gap left by a deleted prize does not make the next number collide.
        f.data->exec(QStringLiteral("delete from cj_jianpin where jx_index='B01'"));
        // With B01 deleted one B row is left; a count would give 2 and collide with B02, so 3
        // shows the number does not come from the row count.
        QCOMPARE(ExtraPrizes::nextNumber(*f.data, QLatin1Char('B')), 3);
        // The number is not cut to two digits: 123 gives C123.
        QCOMPARE(ExtraPrizes::prizeIndex(QLatin1Char('C'), 123), QStringLiteral("C123"));
    }

    void temporaryPrizeDrawCounts_data()
    {
        // draws is the quantity divided by the winners per draw, rounded up, and remainder the
        // quantity modulo it: 5 by 2 gives draws of 2, 2 and 1.
        QTest::addColumn<int>("quantity");
        QTest::addColumn<int>("perDraw");
        QTest::addColumn<int>("draws");
        QTest::addColumn<int>("remainder");
        QTest::newRow("5 by 2") << 5 << 2 << 3 << 1;
        QTest::newRow("4 by 4") << 4 << 4 << 1 << 0;
        QTest::newRow("9 by 3") << 9 << 3 << 3 << 0;
    }
    void temporaryPrizeDrawCounts()
    {
        QFETCH(int, quantity);
        QFETCH(int, perDraw);
        QFETCH(int, draws);
        QFETCH(int, remainder);
        EngineFixture f;
        f.load();
        // Group 02 is stored in jx_md; the new prize starts unlocked, with counter 1 and no
        // winners.
        ExtraPrizes::addTemporaryPrize(*f.data, 1, temporary(quantity, perDraw, QStringLiteral("02")));
        QSqlQuery q = f.data->exec(QStringLiteral("select jx_count,jx_mod,jx_qty,jx_per,jx_lvltm,jx_lvlwin,jx_md,"
                                                  "jx_lock,jx_level,jx_caption,jx_jiabin from cj_jianpin where "
                                                  "jx_index='B01'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), draws);
        QCOMPARE(q.value(1).toInt(), remainder);
        QCOMPARE(q.value(2).toInt(), quantity);
        QCOMPARE(q.value(3).toInt(), perDraw);
        QCOMPARE(q.value(4).toInt(), 1);
        QCOMPARE(q.value(5).toInt(), 0);
        QCOMPARE(q.value(6).toString(), QStringLiteral("02"));
        QCOMPARE(q.value(7).toString(), QString());
        QCOMPARE(q.value(8).toString(), QStringLiteral("臨時獎"));
        // Drawn to its end: the last draw takes the remainder.
        f.cycle().afterTemporaryPrize(1);
        QList<int> sizes;
        // Each draw is followed by next, so the following draw of the same prize can start.
        for (int i = 0; i < draws; ++i) {
            sizes << int(f.drawOnce().size());
            f.cycle().at_nextExecute();
        }
        // The draw sizes add up to the quantity, for example 2+2+1=5.
        QCOMPARE(std::accumulate(sizes.begin(), sizes.end(), 0), quantity);
        // Every winner drawn from group 02 has a number starting with G.
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut where jw_lvidx='B01' and jw_num like 'G%'")),
                 quantity);
    }

    void aTemporaryPrizeIsDrawnBetweenTwoFormalDraws()
    {
        EngineFixture f;
        f.load();
        f.drawOnce(); // A03, first of two draws
        // After the first A03 draw the button is Stopped, and a temporary prize is allowed from
        // there.
        QCOMPARE(f.cycle().state().button, int(RunState::Stopped));
        QVERIFY(f.cycle().beforeExtraPrize(true));
        ExtraPrizes::addTemporaryPrize(*f.data, 1, temporary(2, 2));
        f.cycle().afterTemporaryPrize(1);
        const RunState& s = f.cycle().state();
        QVERIFY(s.temporaryActive);
        QCOMPARE(s.extraIndex, QStringLiteral("B01"));
        QCOMPARE(s.button, int(RunState::Ready));
        QCOMPARE(s.perDraw, 2);
        // 195 is the pool of 200 minus A03's five winners, who stay out of the temporary draw.
        QCOMPARE(s.pool.size(), 195);
        // The guest text given to the temporary prize ends the board's guests line.
        QVERIFY(f.board.guests.endsWith(QStringLiteral("董事長")));
        QVERIFY(f.board.cellTexts.isEmpty());
        // Selecting a formal prize is refused while it is pending.
        f.prompter().expect(QStringLiteral("0050"));
        f.cycle().SelectPrizeFromMenu(QStringLiteral("A01"));

        // One draw finishes it, since two are drawn per draw; it is then locked with Y.
        f.drawOnce();
        QVERIFY(!s.temporaryActive);
        QVERIFY(s.extraFinished);
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut where jw_lvidx='B01'")), 2);
        QCOMPARE(f.text(QStringLiteral("select jx_lock from cj_jianpin where jx_index='B01'")), QStringLiteral("Y"));
        // The project's prize drawn last stays the formal one.
        QCOMPARE(f.text(QStringLiteral("select lt_run_lvidx from cj_item")), QStringLiteral("A03"));

        // next returns to A03 at draw 2, and its second five bring its winners to 10.
        f.cycle().at_nextExecute();
        QCOMPARE(s.formalIndex, QStringLiteral("A03"));
        QVERIFY(s.extraIndex.isEmpty());
        QCOMPARE(s.drawNumber, 2);
        QCOMPARE(f.drawOnce().size(), 5);
        QCOMPARE(f.count(QStringLiteral("select jx_lvlwin from cj_jianpin where jx_index='A03'")), 10);
    }

    void aSmallPoolIsWarnedAboutButTheDrawStaysReady()
    {
        EngineFixture f;
        f.load();
        ExtraPrizes::addTemporaryPrize(*f.data, 1, temporary(60, 60, QStringLiteral("02")));
        // The 0060 box is only a warning: the prize stays selected and Ready.
        f.prompter().expect(QStringLiteral("0060"));
        f.cycle().afterTemporaryPrize(1);
        QCOMPARE(f.cycle().state().extraIndex, QStringLiteral("B01"));
        QCOMPARE(f.cycle().state().button, int(RunState::Ready));
    }

    void aSupplementaryDrawIsOneDrawOfAFinishedPrize()
    {
        EngineFixture f;
        // Changed before load, so the notice mode holds for the whole run and finishing A03 leaves
        // its notice pending.
        DisplaySettings settings = f.cycle().settings();
        settings.win.notemode = DisplaySettings::NoticeTrigger::PrizeFinished;
        f.cycle().setSettings(settings);
        f.load();
        f.drawOnce();
        f.cycle().at_nextExecute();
        f.drawOnce(); // A03 finished, its notice pending
        QCOMPARE(f.cycle().state().button, int(RunState::NoticePending));
        const QString formalBefore =
            f.text(QStringLiteral("select jx_level||jx_qty||jx_lvltm||jx_lvlwin||jx_lock from cj_jianpin where "
                                  "jx_index='A03'"));
        // Only A03 is finished, after its 2 draws.
        QCOMPARE(ExtraPrizes::finishedFormalPrizes(*f.data).size(), 1);
        QCOMPARE(ExtraPrizes::finishedFormalPrizes(*f.data).first().done, 2);

        // The pending notice gives way to the next prize first.
        QVERIFY(f.cycle().beforeExtraPrize(false));
        QCOMPARE(f.cycle().state().formalIndex, QStringLiteral("A02"));
        // Two rounds of the same supplementary draw, each of 2 winners from group 01 at font size
        // 48; each round's number is the next C number.
        for (int round = 1; round <= 2; ++round) {
            const int n = ExtraPrizes::addSupplementaryPrize(*f.data, QStringLiteral("A03"), 2, QStringLiteral("01"),
                                                             48, QStringLiteral("補抽"));
            QCOMPARE(n, round);
            f.cycle().afterSupplementaryPrize(n);
            const RunState& s = f.cycle().state();
            QVERIFY(s.supplementaryActive);
            QCOMPARE(s.perDraw, 2);
            // The level is A03's level, then the caption passed in, then the round number.
            QCOMPARE(s.level, QStringLiteral("三等獎補抽%1").arg(round));
            // A supplementary prize puts no guest line on the board.
            QVERIFY(f.board.guests.isEmpty());
            f.drawOnce();
            QVERIFY(!s.supplementaryActive);
            QVERIFY(s.extraFinished);
            f.cycle().at_nextExecute();
            QCOMPARE(s.formalIndex, QStringLiteral("A02"));
            QVERIFY(s.extraIndex.isEmpty());
        }
        QSqlQuery q = f.data->exec(QStringLiteral("select jx_index,jx_level,jx_qty,jx_per,jx_count,jx_md,jx_fontsize,"
                                                  "jx_lock,jx_caption from cj_jianpin where jx_index like 'C%' order "
                                                  "by jx_index"));
        QStringList rows;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < 9; ++i)
                values << q.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        // Both rows copy A03's caption, take quantity and per-draw from the arguments, need one
        // draw and are locked after it.
        QCOMPARE(rows, (QStringList{QStringLiteral("C01|三等獎補抽1|2|2|1|01|48|Y|Goods"),
                                    QStringLiteral("C02|三等獎補抽2|2|2|1|01|48|Y|Goods")}));
        // Group 01 yields no winner whose number starts with G.
        QCOMPARE(f.count(QStringLiteral("select count(*) from win_rut where jw_lvidx like 'C%' and jw_num like 'G%'")),
                 0);
        // The formal prize it copies is left as it was.
        QCOMPARE(f.text(QStringLiteral("select jx_level||jx_qty||jx_lvltm||jx_lvlwin||jx_lock from cj_jianpin "
                                       "where jx_index='A03'")),
                 formalBefore);
    }

    void supplementaryNumbersAndRunningNumbers()
    {
        EngineFixture f;
        // Every formal prize is locked, so each can be given a supplementary draw.
        f.data->exec(QStringLiteral("update cj_jianpin set jx_lock='Y'"));
        f.load();
        // Indexes count every supplementary prize; the running number counts those of the level.
        QCOMPARE(ExtraPrizes::addSupplementaryPrize(*f.data, QStringLiteral("A01"), 1, QStringLiteral("00"), 0,
                                                    QStringLiteral("+")),
                 1);
        QCOMPARE(ExtraPrizes::addSupplementaryPrize(*f.data, QStringLiteral("A02"), 1, QStringLiteral("00"), 0,
                                                    QStringLiteral("+")),
                 2);
        QCOMPARE(ExtraPrizes::addSupplementaryPrize(*f.data, QStringLiteral("A01"), 1, QStringLiteral("00"), 0,
                                                    QStringLiteral("+")),
                 3);
        // A01 twice gives +1 then +2, with C02 for A02 in between.
        QCOMPARE(f.text(QStringLiteral("select group_concat(jx_index||'='||jx_level,',') from (select * from "
                                       "cj_jianpin where jx_index like 'C%' order by jx_index)")),
                 QStringLiteral("C01=一等獎+1,C02=二等獎+1,C03=一等獎+2"));
        // Only locked formal prizes are offered.
        f.data->exec(QStringLiteral("update cj_jianpin set jx_lock='' where jx_index='A02'"));
        QStringList offered;
        for (const auto& p : ExtraPrizes::finishedFormalPrizes(*f.data))
            offered << p.index;
        // A02, now unlocked, is left out; the rest come in index order.
        QCOMPARE(offered, (QStringList{QStringLiteral("A01"), QStringLiteral("A03")}));
    }

    void levelNamesMatchLiterally_data()
    {
        QTest::addColumn<QString>("level");
        // Each other level would also match a LIKE pattern or a case-blind comparison built from
        // level; only in the quote row does other begin with level.
        QTest::addColumn<QString>("other"); // a level an unescaped pattern would also match
        QTest::newRow("underscore") << QStringLiteral("A_B") << QStringLiteral("AXB");
        QTest::newRow("percent") << QStringLiteral("50%") << QStringLiteral("500");
        QTest::newRow("quote") << QStringLiteral("O'Neil") << QStringLiteral("O'Neil's");
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QStringLiteral("ab");
        QTest::newRow("letter case") << QStringLiteral("vip") << QStringLiteral("VIP");
    }
    void levelNamesMatchLiterally()
    {
        QFETCH(QString, level);
        QFETCH(QString, other);
        EngineFixture f;
        // Bound parameters keep the quote and the backslash intact in the stored level.
        f.data->exec(QStringLiteral("update cj_jianpin set jx_lock='Y', jx_level=? where jx_index='A01'"), {level});
        f.data->exec(QStringLiteral("update cj_jianpin set jx_lock='Y', jx_level=? where jx_index='A02'"), {other});
        f.load();
        ExtraPrizes::addSupplementaryPrize(*f.data, QStringLiteral("A02"), 1, QStringLiteral("00"), 0,
                                           QStringLiteral("+"));
        QCOMPARE(ExtraPrizes::supplementaryCountOfLevel(*f.data, other), 1);
        // The count for level is 1 only when other begins with it: O'Neil's begins with O'Neil, so
        // A01's next draw is numbered 2; for the other rows the count is 0 and the number is 1.
        const bool prefix = other.startsWith(level);
        QCOMPARE(ExtraPrizes::supplementaryCountOfLevel(*f.data, level), prefix ? 1 : 0);
        ExtraPrizes::addSupplementaryPrize(*f.data, QStringLiteral("A01"), 1, QStringLiteral("00"), 0,
                                           QStringLiteral("+"));
        // C02's level is A01's level, the caption '+' and the running number.
        QCOMPARE(f.text(QStringLiteral("select jx_level from cj_jianpin where jx_index='C02'")),
                 level + QStringLiteral("+") + QString::number(prefix ? 2 : 1));
    }

    // A level as long as the column keeps the word and the running number: the level is cut
    // first, each supplementary draw of it gets a name of its own, and the count of the level's
    // supplementary draws goes on.
    void aLongLevelKeepsTheRunningNumber_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("stem");
        QTest::newRow("fits") << QStringLiteral("一等獎") << QStringLiteral("一等獎");
        // Twenty characters are cut to sixteen before the caption and the number are added.
        QTest::newRow("20 characters") << QStringLiteral("特別大獎特別大獎特別大獎特別大獎特別大獎")
                                       << QStringLiteral("特別大獎特別大獎特別大獎特別大獎");
        // Characters outside the basic plane take two 16-bit units each in a QString; the stem is
        // still sixteen of them, so the cut counts characters, not units.
        QTest::newRow("outside the plane") << QStringLiteral("𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋")
                                           << QStringLiteral("𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋𠀋");
    }
    void aLongLevelKeepsTheRunningNumber()
    {
        QFETCH(QString, level);
        QFETCH(QString, stem);
        EngineFixture f;
        f.data->exec(QStringLiteral("update cj_jianpin set jx_lock='Y', jx_level=? where jx_index='A01'"), {level});
        f.load();
        // Three draws of the same level, so the running number must reach 3 without being cut off.
        for (int i = 0; i < 3; ++i)
            ExtraPrizes::addSupplementaryPrize(*f.data, QStringLiteral("A01"), 1, QStringLiteral("00"), 0,
                                               QStringLiteral("補抽"));
        QCOMPARE(f.text(QStringLiteral("select group_concat(jx_level,',') from (select * from cj_jianpin where "
                                       "jx_index like 'C%' order by jx_index)")),
                 QStringList({stem + QStringLiteral("補抽1"), stem + QStringLiteral("補抽2"), stem + QStringLiteral("補抽3")})
                     .join(QLatin1Char(',')));
    }

    void aFailedWriteLeavesNoPendingRow()
    {
        EngineFixture f;
        f.load();
        injectFailure(*f.data, QStringLiteral("insert"), QStringLiteral("cj_jianpin"));
        // The insert is aborted, and addTemporaryPrize throws DbError instead of returning.
        QVERIFY_THROWS_EXCEPTION(DbError, ExtraPrizes::addTemporaryPrize(*f.data, 1, temporary(1, 1)));
        f.data->exec(QStringLiteral("drop trigger injected_failure"));
        // The dataset keeps no half-added row and still holds 3.
        QVERIFY(!f.data->qy_jianpin->hasPendingChanges());
        QCOMPARE(f.data->qy_jianpin->recordCount(), 3);
        // Number 1 is still free, and the retry adds the fourth row.
        ExtraPrizes::addTemporaryPrize(*f.data, 1, temporary(1, 1));
        QCOMPARE(f.data->qy_jianpin->recordCount(), 4);
    }
};

// Creates the Qt application and runs every private slot, each data row included.
QTEST_MAIN(TestExtraDraws)
#include "test_extradraws.moc"
