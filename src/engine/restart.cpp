// Restarting a project: the database part in one transaction, and the draw engine's side.
#include "restart.h"

#include "data/datamodule.h"
#include "engine/auditlog.h"
#include "data/dberror.h"
#include "data/statements.h"
#include "engine/drawcycle.h"
#include "engine/projectstore.h"
#include "engine/winnersfiles.h"
#include "prompt/prompter.h"

namespace ProjectRestart {

namespace {

void reload(TFdata& data)
{
    const QString id = data.currentProject;
    const DatasetFilter personFilter = data.qy_person->filter();
    for (Dataset* d : {data.qy_cj_item, data.qy_jianpin, data.qy_win_rut, data.qy_person})
        d->cancelUpdates();
    data.qy_cj_item->open(Statements::project, {id});
    data.qy_jianpin->open(Statements::prizes, {id});
    data.qy_win_rut->open(Statements::winners, {id});
    data.qy_person->open(Statements::persons, {id});
    data.qy_person->setFilter(personFilter);
}

} // namespace

void restartProject(TFdata& data)
{
    const QString id = data.currentProject;
    try {
        Transaction transaction(data);
        data.exec(Statements::resetProjectRun, {id});
        data.exec(Statements::deletePrizesOfClass, {id, QStringLiteral("B")});
        data.exec(Statements::deletePrizesOfClass, {id, QStringLiteral("C")});
        data.exec(Statements::resetFormalPrizes, {id});
        data.exec(Statements::deleteWinners, {id});
        data.exec(Statements::unlockPersons, {id});
        AuditLog::Entry entry;
        entry.kind = AuditLog::Kind::Restart;
        entry.project = id;
        AuditLog::append(data, entry);
        transaction.commit();
    } catch (const DbError&) {
        try {
            reload(data);
        } catch (const DbError&) {
        }
        throw;
    }
    reload(data);
}

} // namespace ProjectRestart

void DrawCycle::at_lty_restartExecute()
{
    if (m_data.account.trimmed() != QLatin1String("ADMIN")) {
        warn("0040");
        return;
    }
    const QString code = ProjectStore::confirmationCode();
    const std::optional<QString> typed = m_prompter.input(QStringLiteral("013"), QStringLiteral("0037"), {code});
    if (!typed || typed->isEmpty())
        return;
    if (*typed != code) {
        warn("0038");
        return;
    }
    if (m_prompter.message(Prompter::BoxKind::WarningQuestionNoFirst, QStringLiteral("013"), QStringLiteral("0049"),
                           {m_data.currentProject}) != Prompter::Answer::Yes)
        return;
    if (m_run.rolling)
        CancelRolling();
    timelottery.stop();
    timeauto.stop();
    setStartEnabled(true);
    // The earlier draws' files are kept, out of the way of the new ones. They move before the
    // records go: a crash in between leaves records whose files are missing, which the next
    // load writes again, and never files of draws the records no longer hold.
    const QString folder = m_data.programFolder + m_data.currentProject;
    QString archive;
    WinnersFiles::archiveBeforeRestart(folder, &archive);
    try {
        ProjectRestart::restartProject(m_data);
    } catch (const DbError& e) {
        // Nothing was changed: the board goes on with the project as it was, files included.
        WinnersFiles::bringBack(folder, archive);
        m_winnersFiles.restore();
        m_prompter.error(e.message());
        return;
    }
    restartRunState();
}

void DrawCycle::restartRunState()
{
    // As when a project is loaded: the background plays whatever the switch says.
    SwitchSound('1', true);
    m_run.pool.clear();
    m_run.poolPhotos.clear();
    m_run.poolRows.clear();
    m_run.winners.clear();
    m_run.winnerPicks.clear();
    m_run.winnersLine.clear();
    m_run.drawNumber = 1;
    m_run.drawn = 0;
    m_run.winnersThisStop = 0;
    m_run.temporaryActive = false;
    m_run.supplementaryActive = false;
    m_run.extraFinished = false;
    m_run.extraIndex.clear();
    m_run.rolling = false;
    m_run.winnersFixed = false;
    m_run.notice = RunState::NoNotice;
    m_board.setWinnersLine(QString());
    m_board.restartWinnersLine();
    m_board.clearCells();
    m_board.restoreWideParts();

    // Every formal prize is open again; the first of the order comes in front.
    m_run.formalIndex.clear();
    BuildPrizeMenu();
    SelectNextPrize();
    ShowPrize(m_run.formalIndex);
    m_board.showBoard(true);
    m_run.button = RunState::Ready;
    RefreshPrizeStatus();
}
