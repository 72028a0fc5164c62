// belmor-soak: drives the real draw engine and data module on a database in a folder, headless,
// so that a harness can kill it at any moment and check afterwards that nothing recorded was lost
// or half written (scripts/soak.sh).
//
//   belmor-soak <folder> --init [--participants N]   a new database with the soak project
//   belmor-soak <folder> [--stops N] [--seed S]      scripted draws until N stops (0: forever)
//                        [--draws-only]              only the space bar, no lists or extra prizes
//                        [--memory]                  resident memory after every recorded stop
//   belmor-soak <folder> --check                     the invariants; one line per violation
//
// BELMOR_SOAK_KILL=<phase>:<point> makes the driver kill itself with SIGKILL at a named point:
// phase record (a stop's recording), list (a participant-list save), restart, extra (a temporary
// or supplementary prize being added); point n (the n-th row the phase changes), commit (as
// the phase's transaction commits) or, for record, reveal (after the commit, before the winners
// file is written). These hooks live here, on the SQLite handle and the driver's board: the
// program itself has none.
#include "soak/invariants.h"

#include "auth/passwords.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/statements.h"
#include "engine/board.h"
#include "engine/drawcycle.h"
#include "engine/extraprizes.h"
#include "engine/randomsource.h"
#include "i18n/messagecatalogue.h"
#include "manage/participantlists.h"
#include "prompt/prompter.h"
#include "settings/soundplayer.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <random>

namespace {

// The only project the driver creates, draws and checks.
const QString kProject = QStringLiteral("2030001");

void say(const QString& line)
{
    // Flushed after every line, so that output a harness is reading is not lost in a buffer when
    // SIGKILL ends the process.
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

void complain(const QString& line)
{
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

// ---------------------------------------------------------------- kill points

enum class Phase { None, Record, List, Restart, Extra };

// Parsed once from BELMOR_SOAK_KILL. At most one of the three points is set.
struct KillPoint
{
    Phase phase = Phase::None;
    int nthChange = 0;   // > 0: at that row change of the phase
    bool commit = false; // as the phase's transaction commits
    bool reveal = false; // after a stop's commit, before its winners file
};

// Globals, because the SQLite hooks are installed with a null context and can reach the state only
// this way. g_kill is the chosen point, g_phase the running phase and g_changes the row changes
// since that phase began.
KillPoint g_kill;
Phase g_phase = Phase::None;
int g_changes = 0;

KillPoint killPointFromEnvironment()
{
    KillPoint k;
    const QString spec = qEnvironmentVariable("BELMOR_SOAK_KILL");
    const QStringList parts = spec.split(QLatin1Char(':'));
    // Anything but exactly one colon leaves phase None, and no hook then fires.
    if (parts.size() != 2)
        return k;
    static const QHash<QString, Phase> phases{{QStringLiteral("record"), Phase::Record},
                                              {QStringLiteral("list"), Phase::List},
                                              {QStringLiteral("restart"), Phase::Restart},
                                              {QStringLiteral("extra"), Phase::Extra}};
    // An unknown phase name gives None. A point that is not a number gives nthChange 0, which
    // never fires. Example: record:3 gives Record with nthChange 3.
    k.phase = phases.value(parts.at(0), Phase::None);
    if (parts.at(1) == QLatin1String("commit"))
        k.commit = true;
    else if (parts.at(1) == QLatin1String("reveal"))
        k.reveal = true;
    else
        k.nthChange = parts.at(1).toInt();
    return k;
}

[[noreturn]] void die()
{
    // SIGKILL cannot be caught, so no destructor, rollback or flush runs, as with a real kill.
    // abort only covers a raise that returns.
    std::raise(SIGKILL);
    std::abort();
}

// SQLite calls this for every row inserted, updated or deleted. Counting happens only while the
// chosen phase runs, and the pre-increment makes nthChange 1 fire at the first change, in the
// middle of the open transaction.
void onRowChange(void*, int, const char*, const char*, sqlite3_int64)
{
    if (g_phase != Phase::None && g_phase == g_kill.phase && g_kill.nthChange > 0 && ++g_changes == g_kill.nthChange)
        die();
}

int onCommit(void*)
{
    // Dies inside the hook, before SQLite completes the commit.
    if (g_phase != Phase::None && g_phase == g_kill.phase && g_kill.commit)
        die();
    // A non-zero return would turn the commit into a rollback.
    return 0; // the commit goes ahead
}

void installHooks(TFdata& data)
{
    const QVariant handle = data.database().driver()->handle();
    // The driver's handle is a QVariant named sqlite3*. With any other driver no hooks are
    // installed and no kill point can fire.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3* db = *static_cast<sqlite3* const*>(handle.constData());
    if (!db)
        return;
    sqlite3_update_hook(db, &onRowChange, nullptr);
    sqlite3_commit_hook(db, &onCommit, nullptr);
}

// The phase the driver is in; row changes are counted from its start.
class PhaseScope
{
public:
    // Resets the count, so nthChange counts from the start of this phase.
    explicit PhaseScope(Phase phase)
    {
        g_phase = phase;
        g_changes = 0;
    }
    // Clears the phase, so changes made after the scope, such as the engine's after-steps, are
    // never counted.
    ~PhaseScope() { g_phase = Phase::None; }
    PhaseScope(const PhaseScope&) = delete;
    PhaseScope& operator=(const PhaseScope&) = delete;
};

// ---------------------------------------------------------------- the program's surroundings

// Answers every question yes, gives the restart its confirmation code, and writes errors out.
class SoakPrompter final : public Prompter
{
public:
    int errors = 0;

    Answer message(BoxKind kind, const QString&, const QString& code, const QVariantList&) override
    {
        if (qEnvironmentVariableIsSet("BELMOR_SOAK_VERBOSE"))
            complain(QStringLiteral("box %1").arg(code));
        // Warnings and information boxes get Ok, and everything else gets Yes, so every
        // confirmation goes ahead.
        return kind == BoxKind::Warning || kind == BoxKind::Information ? Answer::Ok : Answer::Yes;
    }
    Answer plainMessage(BoxKind, const QString& caption, const QString& text) override
    {
        complain(caption + QStringLiteral(": ") + text);
        return Answer::Ok;
    }
    void error(const QString& text) override
    {
        // Counts the errors as well as printing them.
        ++errors;
        complain(QStringLiteral("error: ") + text);
    }
    std::optional<QString> input(const QString&, const QString& prompt, const QVariantList& args,
                                 const QString& initial) override
    {
        // The restart box passes the code to type as its first argument, and it is echoed back.
        // Every other input keeps its initial value.
        if (prompt == QLatin1String("0037")) // the restart's confirmation code
            return args.value(0).toString();
        return initial;
    }
    // The file, folder, font and colour choosers return nothing.
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&, QString*) override { return {}; }
    QString folder(const QString&, const QString&) override { return {}; }
    std::optional<QFont> font(const QFont&) override { return std::nullopt; }
    std::optional<QColor> colour(const QColor&) override { return std::nullopt; }
};

// A board nobody sees. The winners are revealed on it after their stop is committed and before
// the winners file is written: the reveal kill point.
class SoakBoard final : public Board
{
public:
    void setProjectTitles(const QString&, const QString&) override {}
    void setCaption(const QString&) override {}
    void setPrizeLevel(const QString&) override {}
    void setPrizeGoods(const QString&) override {}
    void setPrizeGuests(const QString&) override {}
    void setPrizePicture(const QString&) override {}
    void setStateText(const QString&) override {}
    void setProgressText(const QString&) override {}
    void setMessage(const QString&) override {}
    void setStartCaption(const QString&) override {}
    void setStartEnabled(bool) override {}
    // The open state is kept so that isBoardOpen reports it back to the engine.
    void showBoard(bool open) override { m_open = open; }
    bool isBoardOpen() const override { return m_open; }
    void layoutCells(const CellLayout&) override {}
    void preparePhotos(const QStringList&, const CellLayout&) override {}
    // Keeps only the flag of the last cell set.
    void setCell(int, const QString&, const QString&, bool winner) override { m_winners = winner; }
    void flushCells() override
    {
        // Dies only during a Record phase, with kill point record:reveal, once the last cell set
        // was a winner.
        if (m_winners && g_phase == Phase::Record && g_kill.phase == Phase::Record && g_kill.reveal)
            die();
    }
    // A cleared board shows no winners, so the next flush will not fire until a winner cell is set
    // again.
    void clearCells() override { m_winners = false; }
    void restoreWideParts() override {}
    // Kept so that winnersLine returns what the engine last set.
    void setWinnersLine(const QString& text) override { m_line = text; }
    QString winnersLine() const override { return m_line; }
    void setWinnersLineShown(bool) override {}
    void restartWinnersLine() override {}
    void scrollWinnersLine() override {}

private:
    bool m_open = false;
    bool m_winners = false;
    QString m_line;
};

class SilentSound final : public SoundPlayer
{
public:
    void playLooping(const QString&) override {}
    void stop() override {}
    // No file, so nothing is ever played.
    bool hasFile() const override { return false; }
    void playOnce(const QString&) override {}
};

// A figure of the kernel's account of this process's memory, in KiB: VmHWM (the peak resident
// size so far) or VmRSS (resident now).
qint64 memoryKiB(const QByteArray& field)
{
    // Linux only. The result is -1 when the file cannot be read or the field is absent.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
qint64 peakResidentKiB()
{
    return memoryKiB("VmHWM");
}

// ---------------------------------------------------------------- the project

// The soak project: five formal prizes drawn from the last down, two groups of participants.
void createProject(TFdata& data, int participants)
{
    // One transaction: the project is created whole or not at all. The deletes empty these tables
    // for every project.
    Transaction transaction(data);
    for (const char* table : {"win_rut", "cj_person", "cj_psnteam", "cj_jianpin", "cj_item"})
        data.exec(QStringLiteral("delete from ") + QLatin1String(table));
    // The counters start as the invariants expect for a project without draws: lt_sumpsn equal to
    // the participants, with lt_sumwin and lt_run_count 0.
    data.exec(QStringLiteral("insert into cj_item(lt_file,lt_name,lt_title,lt_mode,lt_sort,lt_sumpsn,lt_sumjx,lt_sumwin,"
                             "lt_createname,lt_createdate,lt_currflag,lt_run_lvidx,lt_run_count,lt_run_result,lt_remark,"
                             "lt_subtitle1,lt_subtitle2,lt_subtitle3,lt_subckb1,lt_subckb2,lt_subckb3) "
                             "values(?,'Soak','Kill harness','1','2',?,5,0,'soak','2030-01-01',1,'',0,'','','','','',1,1,1)"),
              {kProject, participants});
    struct Prize
    {
        const char* index;
        const char* level;
        const char* group;
        int qty, per;
    };
    // Group 01 is Staff and 02 is Guests, as inserted below. 00 matches no team row inserted here.
    const Prize prizes[] = {{"A01", "一等獎", "00", 1, 1},
                            {"A02", "二等獎", "02", 3, 3},
                            {"A03", "三等獎", "00", 10, 5},
                            {"A04", "四等獎", "01", 20, 8},
                            {"A05", "五等獎", "00", 30, 10}};
    for (const Prize& p : prizes) {
        // The draws a prize needs, rounded up. A04 has 20 per 8, giving 2 with remainder 4, so 3
        // draws with jx_mod 4; A05 has 30 per 10, giving 3 with jx_mod 0. Each prize starts with
        // jx_lvltm 1 and jx_lvlwin 0.
        const int count = p.qty / p.per + (p.qty % p.per ? 1 : 0);
        data.exec(QStringLiteral("insert into cj_jianpin(jx_file,jx_index,jx_level,jx_md,jx_caption,jx_jiabin,jx_qty,"
                                 "jx_per,jx_mod,jx_count,jx_lvltm,jx_lvlwin,jx_fontsize,jx_lock,jx_remark,"
                                 "jx_photoname,jx_photopath) values(?,?,?,?,'Goods','',?,?,?,?,1,0,0,'','','','')"),
                  {kProject, QLatin1String(p.index), QString::fromUtf8(p.level), QLatin1String(p.group), p.qty, p.per,
                   p.qty % p.per, count});
    }
    data.exec(QStringLiteral("insert into cj_psnteam(ct_file,ct_team,ct_index) values(?,'Staff','01')"), {kProject});
    data.exec(QStringLiteral("insert into cj_psnteam(ct_file,ct_team,ct_index) values(?,'Guests','02')"), {kProject});
    QSqlQuery insert(data.database());
    insert.prepare(QStringLiteral("insert into cj_person(pn_file,pn_team,pn_num,pn_verify,pn_tel,pn_lock,pn_remark,"
                                  "pn_photoname,pn_photopath) values(?,?,?,?,'','','','','')"));
    for (int i = 1; i <= participants; ++i) {
        // Every fifth participant is a guest: 5 gives G000005 in team 02, and 7 gives P000007 in
        // team 01. 300 participants make 60 guests.
        const bool guest = i % 5 == 0;
        insert.addBindValue(kProject);
        insert.addBindValue(guest ? QStringLiteral("02") : QStringLiteral("01"));
        insert.addBindValue(QStringLiteral("%1%2").arg(guest ? QLatin1Char('G') : QLatin1Char('P')).arg(i, 6, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("Participant %1").arg(i));
        if (!insert.exec())
            throw DbError(QStringLiteral("participant %1 cannot be inserted").arg(i));
    }
    data.exec(QStringLiteral("update cj_item set lt_currflag=0 where lt_file<>?"), {kProject});
    transaction.commit();
    // Winners files of an earlier run are removed, because checkFiles would report them as draws
    // that are not recorded.
    QDir(data.programFolder + kProject + QStringLiteral("/win")).removeRecursively();
}

// ---------------------------------------------------------------- the script

class Driver
{
public:
    // m_prompter is declared before m_data, so it exists when TFdata takes its address, and
    // m_cycle, declared last, is destroyed before the data module. The script's seed is changed
    // from the random source's seed, so the two do not start from the same value.
    Driver(const QString& folder, std::uint64_t seed)
        : m_data(std::make_unique<TFdata>(folder, &m_prompter, &Passwords::hash))
        , m_random(seed)
        , m_script(seed ^ 0x9e3779b97f4a7c15ULL)
    {
        // Thrown to main, which exits with 3.
        if (!m_data->isConnected())
            throw DbError(QStringLiteral("the database cannot be opened: ") + m_data->connectionError());
        LoadCatalogue(*m_data);
        m_data->account = QStringLiteral("ADMIN");
        m_data->drawRight = true;
        m_data->noticeRight = true;
        // Installed once on the connection; every phase later relies on them.
        installHooks(*m_data);
    }

    TFdata& data() { return *m_data; }

    void load()
    {
        m_data->currentProject = kProject;
        // Each load builds a new cycle over the same data module, board, sound and random source.
        m_cycle = std::make_unique<DrawCycle>(*m_data, m_prompter, m_board, m_sound, m_random);
        // The driver presses one step after another: time enough passes between them.
        m_cycle->sasGate().setClock([t = qint64(0)]() mutable { return t += 3600 * 1000; });
        m_cycle->LoadProject();
    }

    // Read from the audit log, so the count never drops when a restart deletes the winner records.
    int stops() { return SoakInvariants::recordedStops(*m_data); }

    // Only the space bar (and a restart once everything is drawn): the draws alone.
    bool drawsOnly = false;

    // One scripted action, chosen at random.
    void step()
    {
        // In draws-only mode the roll is 0, a space bar press, until more than 40 idle presses
        // make it 95, which picks restart. Otherwise of 100 rolls: 62 space bar, 8 abandoned draw,
        // 8 temporary prize, 6 supplementary prize, 10 list save, 3 restart, and for the last 3
        // nothing unless idle has passed 40.
        const int roll = drawsOnly ? (m_idle > 40 ? 95 : 0) : pick(100);
        if (roll < 62)
            spaceBar();
        else if (roll < 70)
            abandonedDraw();
        else if (roll < 78)
            temporaryPrize();
        else if (roll < 84)
            supplementaryPrize();
        else if (roll < 94)
            listSave();
        else if (roll < 97 || m_idle > 40)
            restart();
    }

private:
    // A uniform pick from 0 to bound - 1; bound must be positive.
    int pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_script); }

    // The space bar, as the operator presses it: start, the first tick fixes the winners, stop.
    void spaceBar()
    {
        // From Ready, the first press starts rolling, one timer tick fixes the winners, and the
        // second press records the stop. Only that second press runs in the Record phase, so its
        // kill points cover the recording alone.
        const int before = m_cycle->state().button;
        if (before == RunState::Ready) {
            m_cycle->at_sasExecute();
            if (!m_cycle->state().rolling) {
                ++m_idle; // nothing left to draw here
                return;
            }
            m_cycle->timelotteryTimer();
            PhaseScope phase(Phase::Record);
            m_cycle->at_sasExecute();
            m_idle = 0;
            return;
        }
        // In any other state one press is made, and it counts as idle when it leaves the button
        // state unchanged.
        m_cycle->at_sasExecute();
        if (m_cycle->state().button == before)
            ++m_idle;
    }

    // A draw started and abandoned unrecorded (the pause key).
    void abandonedDraw()
    {
        // A draw can only be started from Ready; otherwise this becomes a space bar press.
        if (m_cycle->state().button != RunState::Ready)
            return spaceBar();
        m_cycle->at_startExecute();
        if (m_cycle->state().rolling)
            m_cycle->timelotteryTimer();
        // Stopped outside any phase, so no kill point fires on this path.
        m_cycle->at_run_stopExecute();
    }

    void temporaryPrize()
    {
        // When the engine refuses an extra prize now, nothing is added.
        if (!m_cycle->beforeExtraPrize(true))
            return;
        ExtraPrizes::TemporaryPrize prize;
        prize.level = QStringLiteral("臨時獎");
        prize.caption = QStringLiteral("Surprise");
        prize.quantity = 1 + pick(4);
        prize.perDraw = 1 + pick(2);
        int number = 0;
        {
            // The Extra phase covers taking the number and inserting the prize, and not the
            // engine's after-step.
            PhaseScope phase(Phase::Extra);
            number = ExtraPrizes::nextNumber(*m_data, QLatin1Char('B'));
            ExtraPrizes::addTemporaryPrize(*m_data, number, prize);
        }
        m_cycle->afterTemporaryPrize(number);
    }

    void supplementaryPrize()
    {
        // A supplementary prize needs a finished formal prize, chosen at random from the ones
        // there are.
        const QList<ExtraPrizes::FinishedPrize> finished = ExtraPrizes::finishedFormalPrizes(*m_data);
        if (finished.isEmpty() || !m_cycle->beforeExtraPrize(false))
            return;
        const ExtraPrizes::FinishedPrize& prize = finished.at(pick(static_cast<int>(finished.size())));
        int number = 0;
        {
            PhaseScope phase(Phase::Extra);
            number = ExtraPrizes::addSupplementaryPrize(*m_data, prize.index, 1 + pick(2), QStringLiteral("00"), 0,
                                                        QStringLiteral("補"));
        }
        m_cycle->afterSupplementaryPrize(number);
    }

    // The participant list opened, a few participants added, saved, and the pool built again.
    void listSave()
    {
        if (!m_cycle->beforeListEdit())
            return;
        {
            // The dialog's scope ends before afterListEdit, so the edit is closed before the pool
            // is built again.
            TFmdmana dialog(*m_data, m_prompter);
            Dataset& persons = *m_data->qy_person;
            const int added = 1 + pick(5);
            for (int i = 0; i < added; ++i) {
                persons.append();
                // About a quarter of the added participants are guests.
                persons.setValue(QStringLiteral("pn_team"), pick(4) == 0 ? QStringLiteral("02") : QStringLiteral("01"));
                persons.setValue(QStringLiteral("pn_num"), QStringLiteral("N%1").arg(nextAddedNumber()));
                persons.setValue(QStringLiteral("pn_verify"), QStringLiteral("Added"));
                persons.post();
            }
            PhaseScope phase(Phase::List);
            // The List phase covers the save alone, not the appends before it.
            if (!dialog.Save())
                complain(QStringLiteral("a list save was refused"));
        }
        m_cycle->afterListEdit();
    }

    int nextAddedNumber()
    {
        // Taken from the database on first use, so numbers continue over earlier runs: with N1 to
        // N7 stored, the next is N8.
        if (m_added == 0)
            m_added = m_data->scalar(QStringLiteral("select count(*) from cj_person where pn_file=? and pn_num like 'N%'"),
                                     {kProject})
                          .toInt();
        return ++m_added;
    }

    void restart()
    {
        // Reset, so a draws-only run goes back to the space bar after the restart.
        m_idle = 0;
        PhaseScope phase(Phase::Restart);
        m_cycle->at_lty_restartExecute();
    }

    SoakPrompter m_prompter;
    std::unique_ptr<TFdata> m_data;
    SoakBoard m_board;
    SilentSound m_sound;
    SeededRandomSource m_random;
    std::mt19937_64 m_script;
    std::unique_ptr<DrawCycle> m_cycle;
    // Presses and steps that changed nothing since the last recorded stop or restart; more than 40
    // force a restart.
    int m_idle = 0;
    int m_added = 0;
};

int check(const QString& folder)
{
    // The seed does not matter here, since no scripted step runs. No phase is ever set, so the
    // kill hooks cannot fire during a check.
    Driver driver(folder, 1);
    TFdata& data = driver.data();
    // First the files as the crash left them, then as a load of the project puts them right.
    QStringList found = SoakInvariants::violations(data, kProject, SoakInvariants::Files::MayLag);
    // The Exact check runs only when the first check is clean, after a load of the project has
    // rewritten the files from the records.
    if (found.isEmpty()) {
        driver.load();
        found = SoakInvariants::violations(data, kProject, SoakInvariants::Files::Exact);
    }
    for (const QString& line : std::as_const(found))
        say(QStringLiteral("violation: ") + line);
    // Exit codes: 1 for violations, 0 when everything holds, 2 for usage and 3 for a failure.
    if (!found.isEmpty())
        return 1;
    say(QStringLiteral("ok: %1 stops recorded, %2 winner records now")
            .arg(SoakInvariants::recordedStops(data))
            .arg(data.scalar(QStringLiteral("select count(*) from win_rut where jw_file=?"), {kProject}).toInt()));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Drives the draw engine on the database in FOLDER, headless."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption initOption(QStringLiteral("init"), QStringLiteral("Creates the soak project."));
    const QCommandLineOption participantsOption(QStringLiteral("participants"),
                                                QStringLiteral("Participants of a new project (300)."), QStringLiteral("N"),
                                                QStringLiteral("300"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Checks the invariants; one line per violation."));
    const QCommandLineOption stopsOption(QStringLiteral("stops"), QStringLiteral("Stops to record (0: forever)."),
                                         QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("The seed of the scripted choices."),
                                        QStringLiteral("S"));
    const QCommandLineOption drawsOnlyOption(QStringLiteral("draws-only"),
                                             QStringLiteral("Only the space bar: no lists or extra prizes."));
    const QCommandLineOption memoryOption(QStringLiteral("memory"),
                                          QStringLiteral("Prints the resident memory after every recorded stop."));
    parser.addOptions({initOption, participantsOption, checkOption, stopsOption, seedOption, drawsOnlyOption,
                       memoryOption});
    parser.addPositionalArgument(QStringLiteral("FOLDER"), QStringLiteral("The program folder to soak in."));
    // parse, unlike process, returns here on bad arguments instead of ending the program, so the
    // usage error gets exit code 2.
    if (!parser.parse(QCoreApplication::arguments())) {
        complain(parser.errorText());
        return 2;
    }
    // Help is printed before anything touches a folder.
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    const bool init = parser.isSet(initOption);
    const bool checkOnly = parser.isSet(checkOption);
    const bool drawsOnly = parser.isSet(drawsOnlyOption);
    const bool memory = parser.isSet(memoryOption);
    const int participants = parser.value(participantsOption).toInt();
    const qint64 stopsWanted = parser.value(stopsOption).toLongLong();
    // Without --seed, the seed is mixed from random_device and the process id. The loaded line
    // prints it, so the same choices can be run again with --seed.
    const auto seed = static_cast<std::uint64_t>(
        parser.isSet(seedOption)
            ? parser.value(seedOption).toLongLong()
            : static_cast<qint64>(std::random_device()()) ^ QCoreApplication::applicationPid());
    if (args.size() != 1) {
        complain(parser.helpText());
        return 2;
    }
    // Ends with a slash, so names can be appended directly.
    QString folder = QDir(args.first()).absolutePath() + QLatin1Char('/');
    QDir().mkpath(folder);
    // Read before any Driver exists, so it applies from the first phase.
    g_kill = killPointFromEnvironment();

    // Anything derived from std::exception that is thrown here, such as a database that cannot be
    // opened, ends the run with code 3.
    try {
        if (checkOnly)
            return check(folder);
        Driver driver(folder, seed);
        if (init) {
            createProject(driver.data(), participants);
            say(QStringLiteral("created project %1 with %2 participants").arg(kProject).arg(participants));
            return 0;
        }
        driver.drawsOnly = drawsOnly;
        driver.load();
        // Stops are counted from the ones already recorded, so --stops N means N more. 0 runs
        // until the process is killed.
        const int first = driver.stops();
        say(QStringLiteral("loaded: %1 stops recorded, peak resident %2 KiB, seed %3")
                .arg(first)
                .arg(peakResidentKiB())
                .arg(seed));
        int seen = first;
        while (stopsWanted == 0 || seen - first < stopsWanted) {
            driver.step();
            const int now = driver.stops();
            // The memory line is printed only when a step recorded a stop.
            if (memory && now != seen)
                say(QStringLiteral("stop %1: resident %2 KiB, peak %3 KiB").arg(now).arg(memoryKiB("VmRSS")).arg(peakResidentKiB()));
            seen = now;
        }
        say(QStringLiteral("done: %1 stops recorded now, peak resident %2 KiB")
                .arg(driver.stops())
                .arg(peakResidentKiB()));
        return 0;
    } catch (const std::exception& e) {
        complain(QStringLiteral("failed: ") + QString::fromStdString(e.what()));
        return 3;
    }
}
