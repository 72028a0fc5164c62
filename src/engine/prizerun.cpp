// The prize side of the draw engine: loading a project, the prize order, the prize on the
// board and its status texts, the prize menu and the start-button state machine.
#include "drawcycle.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/paths.h"
#include "data/statements.h"
#include "engine/auditlog.h"
#include "engine/board.h"
#include "engine/eligiblepool.h"
#include "i18n/messagecatalogue.h"
#include "prompt/prompter.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString prizeIndex(QChar letter, int number)
{
    // The number is padded to at least two digits: 7 gives "A07" and 123 gives "A123".
    return letter + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------- project

void DrawCycle::LoadProject()
{
    const QString id = m_data.currentProject;
    // The project's folders: the prize pictures, the participant photos and the winners files.
    if (!id.isEmpty()) {
        // programFolder is joined to the id with no separator, so it has to end with one.
        const QString folder = m_data.programFolder + id;
        // The empty entry creates the project folder itself. A failed mkpath throws before any
        // dataset is opened.
        for (const QString& sub : {QString(), QStringLiteral("/jianpin"), QStringLiteral("/number"), QStringLiteral("/win")})
            if (!QDir().mkpath(folder + sub))
                throw DbError(QStringLiteral("Cannot create the folder %1").arg(folder + sub));
    }
    m_data.qy_cj_item->open(Statements::project, {id});
    m_data.qy_jianpin->open(Statements::prizes, {id});
    m_data.qy_psnteam->open(Statements::groups, {id});
    m_data.qy_person->open(Statements::persons, {id});
    m_data.qy_win_rut->open(Statements::winners, {id});
    // A draw recorded without its file (a crash between the two) gets it now.
    m_winnersFiles.restore();
    // The prize pictures the prize dialogs offer.
    m_data.prizePictureNames = QStringList{QString()};
    if (!id.isEmpty()) {
        const QFileInfoList files =
            QDir(m_data.programFolder + id + QStringLiteral("/jianpin")).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& f : files)
            m_data.prizePictureNames << f.fileName();
    }
    // A project opens quietly: no draw rolling, the line still, the background music on.
    timelottery.stop();
    timeauto.stop();
    timerunwth.stop();
    SwitchSound('1', true);
    // The run state is reset to its defaults, and the draw number is set to 1 until copyPrizeRow
    // reads the prize's own value.
    m_run = RunState();
    m_run.drawNumber = 1;
    m_board.clearCells();
    setStartEnabled(true);
    BuildSubtitleText();
    m_subtitlesShown = false;
    emit switchesChanged();
    BuildPrizeMenu();
    // The cells are created for the highest per-draw count that the maxPerDraw statement returns
    // for the project.
    CreateNumberCells(m_data.scalar(Statements::maxPerDraw, {id}).toInt());
    m_board.setProjectTitles(projectValue("lt_name"), projectValue("lt_title"));
    m_board.setCaption(m_data.CatalogueText(QStringLiteral("0001")) + QStringLiteral("--") + id);
    m_board.setWinnersLine(projectValue("lt_run_result"));
    // The board comes back to the prize drawn last, or to the first of the order.
    m_run.formalIndex = projectValue("lt_run_lvidx").trimmed();
    if (m_run.formalIndex.isEmpty())
        SelectNextPrize();
    ShowPrize(m_run.formalIndex);
    RefreshPrizeStatus();
    const bool line = m_settings.winLineVisible();
    m_board.setWinnersLineShown(line);
    if (line)
        timerunwth.start();
    at_lty_boardExecute();
    // A prize finished at the last session moves on at once.
    if (m_run.draws < m_run.drawNumber && SelectNextPrize()) {
        ShowPrize(m_run.formalIndex);
        RefreshPrizeStatus();
    }
}

QString DrawCycle::projectValue(const char* field) const
{
    return m_data.qy_cj_item->asString(QLatin1String(field));
}

bool DrawCycle::isPhotoDraw() const
{
    return projectValue("lt_mode") == QLatin1String("2");
}

QString DrawCycle::lastFormalIndex() const
{
    // lt_sumjx is used as the number of the last formal prize: 12 gives "A12".
    return prizeIndex(QLatin1Char('A'), m_data.qy_cj_item->asInt(QStringLiteral("lt_sumjx")));
}

// ---------------------------------------------------------------- helpers

bool DrawCycle::requireDrawRight()
{
    if (m_data.drawRight)
        return true;
    warn("0148");
    return false;
}

void DrawCycle::warn(const char* code, const QVariantList& args)
{
    m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QLatin1String(code), args);
}

QString DrawCycle::text(const char* code) const
{
    return m_data.CatalogueText(QLatin1String(code));
}

QString DrawCycle::noteButtonCaption() const
{
    // The caption falls back to this text when no caption callback is set.
    return noteCaption ? noteCaption() : QStringLiteral("中獎通告");
}

void DrawCycle::setButtonCaption(const QString& caption)
{
    m_board.setStartCaption(caption);
}

QString DrawCycle::levelTitle(int drawNumber) const
{
    // "%S" followed by the title suffix (such as "(%D/%D)") with the level, draw number and draws;
    // a prize drawn in one round needs no round number.
    if (m_run.draws <= 1)
        return m_run.level;
    return MessageCatalogue::formatPattern(QStringLiteral("%s") + m_settings.area.area_lvmode,
                                           {m_run.level, drawNumber, m_run.draws});
}

void DrawCycle::showProgress()
{
    m_board.setProgressText(m_settings.words.statisticsLine(m_run.level, m_run.quantity, m_run.drawn));
}

PrizeButton* DrawCycle::prizeButton(const QString& index)
{
    for (PrizeButton& b : m_prizeButtons)
        if (b.index == index)
            return &b;
    return nullptr;
}

void DrawCycle::setPrizeButton(const QString& index, bool checked, bool enabled)
{
    if (PrizeButton* b = prizeButton(index)) {
        b->checked = checked;
        b->enabled = enabled;
        emit prizeButtonChanged(index);
    }
}

void DrawCycle::setPrizeButtonChecked(const QString& index, bool checked)
{
    if (PrizeButton* b = prizeButton(index)) {
        b->checked = checked;
        emit prizeButtonChanged(index);
    }
}

// ---------------------------------------------------------------- prize menu and order

void DrawCycle::BuildPrizeMenu()
{
    m_prizeButtons.clear();
    Dataset& prizes = *m_data.qy_jianpin;
    // Only formal prizes, whose index starts with "A", get a menu button. The temporary and
    // supplementary prizes do not.
    prizes.setFilter(QStringLiteral("jx_index like 'A%'"));
    QList<int> rows;
    for (int i = 0; i < prizes.recordCount(); ++i)
        rows << i;
    // The menu keeps the row order when lt_sort is "1" and reverses it otherwise, the same switch
    // SelectNextPrize uses for its direction.
    if (projectValue("lt_sort") != QLatin1String("1"))
        std::reverse(rows.begin(), rows.end());
    for (int row : rows) {
        const QString index = prizes.valueAt(row, QStringLiteral("jx_index")).toString();
        const QString caption = prizes.valueAt(row, QStringLiteral("jx_level")).toString().trimmed() +
                                m_data.CatalogueFormat(QStringLiteral("0015"),
                                                       {prizes.valueAt(row, QStringLiteral("jx_count")).toString()});
        PrizeButton button;
        button.index = index;
        button.caption = caption;
        // A prize whose jx_lock holds anything but blanks gets a disabled button.
        button.enabled = prizes.valueAt(row, QStringLiteral("jx_lock")).toString().trimmed().isEmpty();
        button.checked = index == m_run.formalIndex;
        m_prizeButtons << button;
    }
    // The filter is cleared so that later locate calls see every prize again.
    prizes.clearFilter();
    emit prizeMenuChanged();
}

bool DrawCycle::SelectNextPrize()
{
    const bool upwards = projectValue("lt_sort") == QLatin1String("1");
    const QString last = lastFormalIndex();
    // The order ends on the last prize going upwards and on A01 going downwards. Here the finished
    // state is shown and formalIndex is left unchanged.
    if ((upwards && m_run.formalIndex == last) || (!upwards && m_run.formalIndex == QLatin1String("A01"))) {
        ShowPrizeFinished();
        return false;
    }
    if (!m_run.formalIndex.isEmpty()) {
        if (m_run.formalIndex.startsWith(QLatin1Char('A')))
            setPrizeButton(m_run.formalIndex, false, false);
        // The number after the letter steps by one: "A05" goes to "A06" upwards and to "A04"
        // downwards.
        const int number = m_run.formalIndex.mid(1).toInt();
        m_run.formalIndex = prizeIndex(QLatin1Char('A'), upwards ? number + 1 : number - 1);
    } else {
        m_run.formalIndex = upwards ? QStringLiteral("A01") : last;
    }
    Dataset& prizes = *m_data.qy_jianpin;
    prizes.clearFilter();
    // A missing prize clears formalIndex, so the ShowPrize that follows blanks the board.
    if (!prizes.locate(QStringLiteral("jx_index"), m_run.formalIndex)) {
        m_run.formalIndex.clear();
        return false;
    }
    if (prizes.asString(QStringLiteral("jx_lock")) == QLatin1String("Y")) {
        // A locked prize ends the sequence; later prizes stay reachable from the menu.
        ShowPrizeFinished();
        return false;
    }
    return true;
}

void DrawCycle::copyPrizeRow()
{
    const Dataset& p = *m_data.qy_jianpin;
    m_run.drawNumber = p.asInt(QStringLiteral("jx_lvltm"));
    m_run.drawn = p.asInt(QStringLiteral("jx_lvlwin"));
    m_run.level = p.asString(QStringLiteral("jx_level"));
    m_run.group = p.asString(QStringLiteral("jx_md"));
    try {
        m_run.presentOnly = isPresentOnly(m_data, p.asString(QStringLiteral("jx_index")));
    } catch (const DbError&) {
        // Unknown: drawn as present-only, whose pool then stays empty rather than take in the absent.
        m_run.presentOnly = true;
    }
    m_run.quantity = p.asInt(QStringLiteral("jx_qty"));
    m_run.perDraw = p.asInt(QStringLiteral("jx_per"));
    m_run.draws = p.asInt(QStringLiteral("jx_count"));
    m_run.remainder = p.asInt(QStringLiteral("jx_mod"));
    m_run.fontSize = p.asInt(QStringLiteral("jx_fontsize"));
    // On the last draw a non-zero jx_mod replaces the per-draw count. With 3 draws, 4 per draw and
    // jx_mod 2, the third draw takes 2.
    if (m_run.drawNumber == m_run.draws && m_run.remainder != 0)
        m_run.perDraw = m_run.remainder;
}

void DrawCycle::ShowPrize(const QString& index)
{
    Dataset& prizes = *m_data.qy_jianpin;
    prizes.clearFilter();
    // The filter is cleared first so that a menu filter cannot hide the row.
    if (index.isEmpty() || !prizes.locate(QStringLiteral("jx_index"), index)) {
        m_board.setPrizePicture(QString());
        m_board.setPrizeGoods(QString());
        m_board.setPrizeGuests(QString());
        m_board.setPrizeLevel(QString());
        // Every count goes to zero. A drawNumber of 0 later makes at_nextExecute look for the next
        // prize.
        m_run.quantity = m_run.perDraw = m_run.draws = m_run.remainder = m_run.drawNumber = m_run.drawn = 0;
        m_run.level.clear();
        // The pool of all participants, so that a start says "no prize" (and opens the prize
        // setup) rather than "no participant".
        m_run.group = QStringLiteral("00");
        m_run.presentOnly = false;
        BuildEligiblePool();
        return;
    }
    if (index.startsWith(QLatin1Char('A'))) {
        // Only an enabled button is checked, so a locked prize's button stays unchecked.
        if (const PrizeButton* b = prizeButton(index); b && b->enabled)
            setPrizeButtonChecked(index, true);
    }
    copyPrizeRow();
    m_board.setPrizeGoods(m_settings.words.value_edt_jiangpin + prizes.asString(QStringLiteral("jx_caption")));
    m_board.setPrizeGuests(m_settings.words.value_edt_jianbin + prizes.asString(QStringLiteral("jx_jiabin")));
    m_board.setPrizeLevel(levelTitle(m_run.drawNumber));

    // ExistingPath resolves the stored folder plus name, and findNoCase then looks up the file
    // name without regard to case. The picture is shown only when jx_photoname is set and a
    // regular file is found.
    const QString picture = m_data.ExistingPath(
        QLatin1Char('2'), prizes.asString(QStringLiteral("jx_photopath")) + prizes.asString(QStringLiteral("jx_photoname")));
    const QString file = Paths::findNoCase(QFileInfo(picture).path(), QFileInfo(picture).fileName());
    const bool hasPicture = !prizes.asString(QStringLiteral("jx_photoname")).isEmpty() && QFileInfo(file).isFile();
    m_board.setPrizePicture(hasPicture ? file : QString());
    // Every prize shown rebuilds the pool for its group and presence rule.
    BuildEligiblePool();
    emit prizeShown();
}

void DrawCycle::RefreshPrizeStatus()
{
    m_board.setStateText(text("0020"));
    m_run.winnersThisStop = 0;
    // This is repeated from copyPrizeRow because drawNumber may have moved on since that row was
    // copied.
    if (m_run.drawNumber == m_run.draws && m_run.remainder != 0)
        m_run.perDraw = m_run.remainder;
    m_board.setPrizeLevel(levelTitle(m_run.drawNumber));
    showProgress();
    setButtonCaption(text("0113"));
    m_board.setMessage(
        m_data.CatalogueFormat(QStringLiteral("0121"), {m_run.perDraw, m_settings.words.value_edt_notewin}));
}

void DrawCycle::ShowPrizeFinished()
{
    // The title shows the last draw made, one before the draw number that now points past the end.
    m_board.setPrizeLevel(levelTitle(m_run.drawNumber - 1));
    m_board.setStateText(text("0024"));
    m_board.setMessage(text("0052"));
    showProgress();
    m_run.button = RunState::NoticePending;
    m_run.notice = RunState::AllWinners;
    setButtonCaption(noteButtonCaption());
}

bool DrawCycle::readPrizeAgain()
{
    Dataset& prizes = *m_data.qy_jianpin;
    // The prizes are read again from the database only when nothing is waiting to be sent, so
    // edits not yet sent are kept.
    if (!prizes.hasPendingChanges())
        prizes.open(Statements::prizes, {m_data.currentProject});
    prizes.clearFilter();
    // A prize that can no longer be found returns true.
    if (!prizes.locate(QStringLiteral("jx_index"), m_run.drawnIndex()))
        return true;
    copyPrizeRow();
    // The prize can still be drawn when it is not locked, draws remain and fewer winners than the
    // quantity have been drawn.
    return prizes.asString(QStringLiteral("jx_lock")).trimmed() != QLatin1String("Y") && !m_run.finished() &&
           m_run.drawn < m_run.quantity;
}

void DrawCycle::prizeFinishedElsewhere()
{
    // Finished as far as this board goes, whatever draw the other station stopped at.
    if (!m_run.finished())
        m_run.drawNumber = m_run.draws + 1;
    const QString index = m_run.drawnIndex();
    if (index.startsWith(QLatin1Char('A')))
        setPrizeButton(index, false, false);
    // Setting extraFinished makes at_nextExecute bring back the formal prize.
    if (m_run.extraActive()) {
        m_run.temporaryActive = false;
        m_run.supplementaryActive = false;
        m_run.extraFinished = true;
    }
    m_board.setPrizeLevel(levelTitle(m_run.drawNumber - 1));
    m_board.setStateText(text("0024"));
    showProgress();
    m_run.button = RunState::Stopped;
    setButtonCaption(text("0117"));
    m_board.setMessage(m_data.CatalogueFormat(QStringLiteral("0120"), {m_run.level}));
    warn("0400", {m_run.level});
}

bool DrawCycle::refreshPool()
{
    try {
        refreshParticipants(m_data);
        return true;
    } catch (const DbError&) {
        warn("0250");
        return false;
    }
}

void DrawCycle::fillPool()
{
    QSet<QString> present;
    // Presence is read only for present-only prizes. Passing nullptr tells buildEligiblePool not
    // to consider presence.
    if (m_run.presentOnly) {
        try {
            present = presentNumbers(m_data);
        } catch (const DbError&) {
            // Nobody is known present: the start is refused for an empty pool.
            warn("0250");
        }
    }
    buildEligiblePool(m_data, m_run.group, m_run.pool, m_run.poolPhotos, m_run.poolRows,
                      m_run.presentOnly ? &present : nullptr);
}

void DrawCycle::BuildEligiblePool()
{
    // The participants are refreshed before the pool is filled and before photos are prepared. The
    // previous stop's winners are cleared only after that.
    refreshPool();
    fillPool();
    preparePhotos();
    m_run.winnersThisStop = 0;
    m_run.winners.clear();
    m_run.winnerPicks.clear();
    showPoolFingerprint();
}

void DrawCycle::SelectPrizeFromMenu(const QString& index)
{
    if (!requireDrawRight()) {
        // The button goes back to how it was: checked only if it is the current prize.
        setPrizeButton(index, index == m_run.formalIndex, true);
        return;
    }
    // While a temporary or supplementary prize is on the board, a menu choice is refused and its
    // button is unchecked.
    if (m_run.temporaryActive || m_run.supplementaryActive) {
        warn(m_run.temporaryActive ? "0050" : "0051");
        setPrizeButton(index, false, true);
        return;
    }
    if (index != m_run.formalIndex) {
        // A prize chosen out of the order is one way of steering the draws: it is logged.
        try {
            Dataset& prizes = *m_data.qy_jianpin;
            prizes.clearFilter();
            const QString level =
                prizes.locate(QStringLiteral("jx_index"), index) ? prizes.asString(QStringLiteral("jx_level")) : QString();
            AuditLog::appendChangeIfDrawn(m_data, AuditLog::Kind::PrizeOrder, index, level);
        } catch (const DbError& e) {
            // If writing the log fails, the current prize stays on the board.
            m_prompter.error(e.operatorText());
            setPrizeButton(index, false, true);
            return;
        }
    }
    m_run.extraIndex.clear();
    m_run.notice = RunState::NoNotice;
    setPrizeButtonChecked(m_run.formalIndex, false);
    m_run.formalIndex = index;
    setPrizeButtonChecked(index, true);
    // A rolling draw is cancelled before the pool is rebuilt for the new prize.
    if (m_run.rolling)
        CancelRolling();
    ShowPrize(m_run.formalIndex);
    RefreshPrizeStatus();
    if (!m_board.isBoardOpen())
        m_board.showBoard(true);
    m_run.button = RunState::Ready;
    // A prize chosen after all its draws are done opens stopped and is locked in the database. If
    // the lock fails, the pending change is cancelled and the board still shows the prize.
    if (m_run.finished()) {
        m_run.button = RunState::Stopped;
        setButtonCaption(text("0117"));
        try {
            Dataset& prizes = *m_data.qy_jianpin;
            if (prizes.locate(QStringLiteral("jx_index"), index)) {
                prizes.setValue(QStringLiteral("jx_lock"), QStringLiteral("Y"));
                prizes.post();
                prizes.applyUpdates();
            }
        } catch (const DbError& e) {
            m_data.qy_jianpin->cancelUpdates();
            m_prompter.error(e.operatorText());
        }
    }
}

// ---------------------------------------------------------------- start button and actions

void DrawCycle::at_sasExecute()
{
    if (!requireDrawRight())
        return;
    if (designerOpen && designerOpen())
        return;
    if (noticeIsOpen && noticeIsOpen()) {
        if (noticeClose)
            noticeClose();
        return;
    }
    // Each press moves the state machine on: Ready starts, Rolling stops, Stopped moves on, and
    // NoticePending opens the notice.
    switch (m_run.button) {
    case RunState::BoardHidden:
        at_lty_boardExecute();
        break;
    case RunState::Ready:
        at_startExecute();
        break;
    case RunState::Rolling:
        // A press right after the start does not stop the draw yet.
        if (m_sasGate.mayStop())
            at_stopExecute();
        break;
    case RunState::Stopped:
        // The winners stay on screen a moment whatever is pressed.
        if (m_sasGate.mayMoveOn())
            at_nextExecute();
        break;
    case RunState::NoticePending:
        if (m_sasGate.mayMoveOn())
            at_noteExecute();
        break;
    }
}

void DrawCycle::at_lty_boardExecute()
{
    // A rolling draw stays as it is: the space bar must still be able to stop it.
    if (m_run.rolling) {
        m_board.showBoard(true);
        return;
    }
    // The board opens clean, without the winners of an earlier stop.
    m_board.clearCells();
    m_board.showBoard(true);
    m_run.button = RunState::Ready;
    RefreshPrizeStatus();
}

void DrawCycle::at_noteExecute()
{
    // openNotice is an optional callback. Without it, the branch below only moves on.
    if (openNotice) {
        if (!m_data.noticeRight) {
            warn("0149");
            return;
        }
        if ((designerOpen && designerOpen()) || (noticeIsOpen && noticeIsOpen()))
            return;
        if (m_run.rolling)
            CancelRolling();
        // After the notice the key moves on; with every prize drawn it offers the notice again.
        if (m_run.notice == RunState::LastDraw) {
            setButtonCaption(text("0115"));
            m_board.setMessage(text("0119"));
        } else if (m_run.notice == RunState::FinishedPrize) {
            setButtonCaption(text("0117"));
            m_board.setMessage(m_data.CatalogueFormat(QStringLiteral("0120"), {m_run.level}));
        }
        // With every prize drawn the key keeps offering the notice. Otherwise the next press, now
        // in Stopped, moves on.
        m_run.button = m_run.notice == RunState::AllWinners ? RunState::NoticePending : RunState::Stopped;
        openNotice(m_run.notice);
        return;
    }
    // Without a notice window the key moves on, unless every prize is drawn.
    if (m_run.notice != RunState::AllWinners)
        at_nextExecute();
}

void DrawCycle::at_nextExecute()
{
    m_board.clearCells();
    m_run.button = RunState::Ready;
    // After a temporary or supplementary prize, the board goes back to the current formal prize.
    if (m_run.extraFinished) {
        ShowPrize(m_run.formalIndex);
        m_run.extraIndex.clear();
        m_run.extraFinished = false;
    }
    RefreshPrizeStatus();
    // The order moves on only when no extra prize is active and the formal prize is finished or
    // none is shown (drawNumber 0).
    if (!m_run.extraActive() && (m_run.finished() || m_run.drawNumber == 0)) {
        if (SelectNextPrize()) {
            ShowPrize(m_run.formalIndex);
            RefreshPrizeStatus();
        }
    }
    m_board.restoreWideParts();
    // The board waits for the next draw: the background music comes back.
    if (m_soundOn)
        SwitchSound('1', true);
}

void DrawCycle::at_lty_succcurrExecute()
{
    if (!requireDrawRight())
        return;
    // An active temporary or supplementary prize is the one completed; otherwise the formal prize
    // is.
    const QString index = m_run.extraActive() ? m_run.extraIndex : m_run.formalIndex;
    if (index.isEmpty()) {
        warn("0043");
        return;
    }
    Dataset& prizes = *m_data.qy_jianpin;
    prizes.clearFilter();
    if (!prizes.locate(QStringLiteral("jx_index"), index)) {
        warn("0043");
        return;
    }
    const QString level = prizes.asString(QStringLiteral("jx_level"));
    if (prizes.asString(QStringLiteral("jx_lock")) == QLatin1String("Y")) {
        m_prompter.message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0044"), {level});
        return;
    }
    // The question has No as the default. Any answer but Yes changes nothing.
    if (m_prompter.message(Prompter::BoxKind::WarningQuestionNoFirst, QStringLiteral("013"), QStringLiteral("0045"),
                           {level}) != Prompter::Answer::Yes)
        return;
    if (m_run.rolling)
        CancelRolling();
    try {
        prizes.locate(QStringLiteral("jx_index"), index);
        prizes.setValue(QStringLiteral("jx_lock"), QStringLiteral("Y"));
        prizes.post();
        prizes.applyUpdates();
    } catch (const DbError& e) {
        prizes.cancelUpdates();
        m_prompter.error(e.operatorText());
        return;
    }
    bool more = true;
    // Only a formal prize moves the order on. After an extra prize, more stays true and the formal
    // prize comes back.
    if (index.startsWith(QLatin1Char('A'))) {
        setPrizeButton(index, false, false);
        more = SelectNextPrize();
    }
    m_run.temporaryActive = false;
    m_run.supplementaryActive = false;
    m_run.extraIndex.clear();
    ShowPrize(m_run.formalIndex);
    RefreshPrizeStatus();
    // With no prize left the board says so, and the key offers the notice of all winners.
    if (!more)
        ShowPrizeFinished();
}

void DrawCycle::lblltycloseClick()
{
    if (m_run.rolling)
        CancelRolling();
    // A stopped board moves on first, so that it opens again ready for the next draw.
    if (m_run.button == RunState::Stopped)
        at_nextExecute();
    m_run.button = RunState::BoardHidden;
    m_board.showBoard(false);
}

// ---------------------------------------------------------------- dialogs

bool DrawCycle::beforePrizeSetup()
{
    if (!requireDrawRight())
        return false;
    // Setup is refused once any draw of the project has been recorded.
    if (m_data.qy_cj_item->asInt(QStringLiteral("lt_run_count")) > 0) {
        warn("0062");
        return false;
    }
    if (m_run.temporaryActive) {
        warn("0050");
        return false;
    }
    const bool upwards = projectValue("lt_sort") == QLatin1String("1");
    // This records whether the current prize is the first of the order, or none, for
    // afterPrizeSetup.
    m_setupAtStart = m_run.formalIndex.isEmpty() || m_run.formalIndex == (upwards ? QStringLiteral("A01") : lastFormalIndex());
    return true;
}

void DrawCycle::afterPrizeSetup(bool saved)
{
    // A cancelled setup throws away its pending changes.
    if (!saved) {
        m_data.qy_jianpin->cancelUpdates();
        m_data.qy_jianpin->clearFilter();
        return;
    }
    if (m_run.rolling)
        CancelRolling();
    m_data.qy_jianpin->clearFilter();
    BuildPrizeMenu();
    m_run.temporaryActive = false;
    m_run.supplementaryActive = false;
    m_run.extraIndex.clear();
    // The current prize stays while it exists. Before the first draw, a setup opened on the
    // first prize of the order starts the order again from its (new) first prize, so that
    // prizes added ahead of it are drawn too; a prize chosen from the menu stays chosen.
    const bool nothingDrawn = m_data.qy_cj_item->asInt(QStringLiteral("lt_run_count")) == 0;
    // A downward order standing on A05 with nothing drawn starts again at A07 once lt_sumjx
    // becomes 7. This also runs when the current prize no longer exists.
    if ((nothingDrawn && m_setupAtStart) || !m_data.qy_jianpin->locate(QStringLiteral("jx_index"), m_run.formalIndex)) {
        if (!m_run.formalIndex.isEmpty())
            setPrizeButtonChecked(m_run.formalIndex, false);
        m_run.formalIndex.clear();
        SelectNextPrize();
    }
    ShowPrize(m_run.formalIndex);
    RefreshPrizeStatus();
    // With the board hidden, the button state is left as it was.
    if (m_board.isBoardOpen())
        m_run.button = RunState::Ready;
}

bool DrawCycle::beforePrizeManage()
{
    if (!requireDrawRight())
        return false;
    if (m_run.temporaryActive || m_run.supplementaryActive) {
        warn(m_run.temporaryActive ? "0050" : "0051");
        return false;
    }
    if (m_run.rolling)
        CancelRolling();
    // A pending notice is skipped so that the management dialog works on a settled board.
    if (m_run.button == RunState::NoticePending)
        at_nextExecute();
    Dataset& prizes = *m_data.qy_jianpin;
    // The dialog receives the prizes filtered to the formal ones, on the first row.
    // afterPrizeManage clears that filter.
    prizes.setFilter(QStringLiteral("jx_index like 'A%'"));
    if (!prizes.isEmpty())
        prizes.first();
    return true;
}

void DrawCycle::afterPrizeManage()
{
    Dataset& prizes = *m_data.qy_jianpin;
    prizes.clearFilter();
    // The menu captions carry the draws, which an edit may have changed.
    BuildPrizeMenu();
    // The management dialog may have locked the current prize.
    const bool lockedNow = !m_run.formalIndex.isEmpty() && prizes.locate(QStringLiteral("jx_index"), m_run.formalIndex) &&
                           prizes.asString(QStringLiteral("jx_lock")).trimmed() == QLatin1String("Y");
    if (lockedNow) {
        // A locked prize is not drawn on: the order moves on as when it is completed early.
        const bool more = SelectNextPrize();
        ShowPrize(m_run.formalIndex);
        RefreshPrizeStatus();
        if (!more)
            ShowPrizeFinished();
        else if (m_board.isBoardOpen())
            m_run.button = RunState::Ready;
        return;
    }
    ShowPrize(m_run.formalIndex);
    RefreshPrizeStatus();
}

void DrawCycle::setPrizeEnabled(const QString& index, bool enabled)
{
    // Enabling checks the button only for the current prize, and disabling always unchecks it.
    setPrizeButton(index, enabled && index == m_run.formalIndex, enabled);
}

bool DrawCycle::beforeListEdit()
{
    if (!requireDrawRight())
        return false;
    if (m_run.rolling)
        CancelRolling();
    return true;
}

void DrawCycle::afterListEdit()
{
    BuildEligiblePool();
}

void DrawCycle::afterWinnersInvalidated()
{
    // The winners are read again from the database for the current project.
    m_data.qy_win_rut->open(Statements::winners, {m_data.currentProject});
}
