// The prize side of the draw engine: loading a project, the prize order, the prize on the
// board and its status texts, the prize menu and the start-button state machine.
#include "drawcycle.h"

#include "prompt/prompter.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/paths.h"
#include "data/statements.h"
#include "engine/eligiblepool.h"
#include "screen/drawpanel.h"
#include "screen/effectlabel.h"
#include "screen/numbercells.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

QString prizeIndex(QChar letter, int number)
{
    return letter + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

} // namespace

// ---------------------------------------------------------------- project

void DrawCycle::LoadProject()
{
    const QString id = m_data.currentProject;
    // 1. The project's folders.
    if (!id.isEmpty()) {
        const QString folder = m_data.programFolder + id;
        for (const QString& sub : {QString(), QStringLiteral("/jianpin"), QStringLiteral("/number"), QStringLiteral("/win")})
            if (!QDir().mkpath(folder + sub))
                throw DbError(QStringLiteral("Cannot create the folder %1").arg(folder + sub));
    }
    // 2. The project's datasets.
    m_data.qy_cj_item->open(Statements::project, {id});
    m_data.qy_jianpin->open(Statements::prizes, {id});
    m_data.qy_psnteam->open(Statements::groups, {id});
    m_data.qy_person->open(Statements::persons, {id});
    m_data.qy_win_rut->open(Statements::winners, {id});
    // 3. The prize pictures of the project.
    m_data.prizePictureNames = QStringList{QString()};
    if (!id.isEmpty()) {
        const QFileInfoList files =
            QDir(m_data.programFolder + id + QStringLiteral("/jianpin")).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& f : files)
            m_data.prizePictureNames << f.fileName();
    }
    // 4. Timers off, background music on.
    timelottery.stop();
    timeauto.stop();
    timerunwth.stop();
    SwitchSound('1', true);
    // 5. A fresh run state.
    m_run = RunState();
    m_run.drawNumber = 1;
    m_panel.cells->clearCells();
    if (m_sas)
        m_sas->setEnabled(true);
    // 6. Subtitles off.
    m_subtitlesShown = false;
    // 7.-8. The prize menu and the cells.
    BuildPrizeMenu();
    CreateNumberCells(m_data.scalar(Statements::maxPerDraw, {id}).toInt());
    // 9. Titles and caption.
    m_panel.lblltyname->setText(projectValue("lt_name"));
    m_panel.lbltitle->setText(projectValue("lt_title"));
    if (QWidget* window = m_panel.panmain()->window())
        window->setWindowTitle(m_data.CatalogueText(QStringLiteral("0001")) + QStringLiteral("--") + id);
    // 10. The winners line.
    showWinnersLine(projectValue("lt_run_result"));
    // 11. The prize drawn last, or the first one.
    m_run.formalIndex = projectValue("lt_run_lvidx").trimmed();
    if (m_run.formalIndex.isEmpty())
        SelectNextPrize();
    ShowPrize(m_run.formalIndex);
    RefreshPrizeStatus();
    // 12. The scrolling line as the settings say.
    const bool line = m_settings.winLineVisible();
    m_panel.lblwinhint->setVisible(line);
    if (line)
        timerunwth.start();
    // 13. The board.
    at_lty_boardExecute();
    // 14. A finished prize moves on at once.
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
    return noteCaption ? noteCaption() : QStringLiteral("中獎通告");
}

void DrawCycle::setButtonCaption(const QString& caption)
{
    m_panel.btnsas->setText(caption);
}

QString DrawCycle::levelTitle(int drawNumber) const
{
    // "%S" followed by the title suffix (such as "(%D/%D)") with the level, draw number and draws.
    return MessageCatalogue::formatPattern(QStringLiteral("%s") + m_settings.area.area_lvmode,
                                           {m_run.level, drawNumber, m_run.draws});
}

void DrawCycle::showProgress()
{
    m_panel.lblltyqinkuan->setText(m_settings.words.statisticsLine(m_run.level, m_run.quantity, m_run.drawn));
}

void DrawCycle::setPrizeButton(const QString& index, bool checked, bool enabled)
{
    if (QAction* a = m_prizeButtons.value(index)) {
        a->setChecked(checked);
        a->setEnabled(enabled);
    }
}

// ---------------------------------------------------------------- prize menu and order

void DrawCycle::BuildPrizeMenu()
{
    for (QAction* a : std::as_const(m_prizeButtons))
        delete a;
    m_prizeButtons.clear();
    Dataset& prizes = *m_data.qy_jianpin;
    prizes.setFilter(QStringLiteral("jx_index like 'A%'"));
    QList<int> rows;
    for (int i = 0; i < prizes.recordCount(); ++i)
        rows << i;
    if (projectValue("lt_sort") != QLatin1String("1"))
        std::reverse(rows.begin(), rows.end());
    for (int row : rows) {
        const QString index = prizes.valueAt(row, QStringLiteral("jx_index")).toString();
        const QString caption = prizes.valueAt(row, QStringLiteral("jx_level")).toString().trimmed() +
                                m_data.CatalogueFormat(QStringLiteral("0015"),
                                                       {prizes.valueAt(row, QStringLiteral("jx_count")).toString()});
        auto* a = new QAction(caption, m_prizeMenu);
        a->setObjectName(QStringLiteral("menu_lty") + index);
        a->setCheckable(true);
        a->setEnabled(prizes.valueAt(row, QStringLiteral("jx_lock")).toString().trimmed().isEmpty());
        a->setChecked(index == m_run.formalIndex);
        connect(a, &QAction::triggered, this, [this, index] { SelectPrizeFromMenu(index); });
        if (m_prizeMenu)
            m_prizeMenu->addAction(a);
        m_prizeButtons.insert(index, a);
    }
    prizes.clearFilter();
}

bool DrawCycle::SelectNextPrize()
{
    const bool upwards = projectValue("lt_sort") == QLatin1String("1");
    const QString last = lastFormalIndex();
    if ((upwards && m_run.formalIndex == last) || (!upwards && m_run.formalIndex == QLatin1String("A01"))) {
        ShowPrizeFinished();
        return false;
    }
    if (!m_run.formalIndex.isEmpty()) {
        if (m_run.formalIndex.startsWith(QLatin1Char('A')))
            setPrizeButton(m_run.formalIndex, false, false);
        const int number = m_run.formalIndex.mid(1).toInt();
        m_run.formalIndex = prizeIndex(QLatin1Char('A'), upwards ? number + 1 : number - 1);
    } else {
        m_run.formalIndex = upwards ? QStringLiteral("A01") : last;
    }
    Dataset& prizes = *m_data.qy_jianpin;
    prizes.clearFilter();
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
    m_run.quantity = p.asInt(QStringLiteral("jx_qty"));
    m_run.perDraw = p.asInt(QStringLiteral("jx_per"));
    m_run.draws = p.asInt(QStringLiteral("jx_count"));
    m_run.remainder = p.asInt(QStringLiteral("jx_mod"));
    m_run.fontSize = p.asInt(QStringLiteral("jx_fontsize"));
    if (m_run.drawNumber == m_run.draws && m_run.remainder != 0)
        m_run.perDraw = m_run.remainder;
}

void DrawCycle::ShowPrize(const QString& index)
{
    m_panel.imgltypic->hide();
    Dataset& prizes = *m_data.qy_jianpin;
    prizes.clearFilter();
    if (index.isEmpty() || !prizes.locate(QStringLiteral("jx_index"), index)) {
        m_panel.lblltyjangpin->setText(QString());
        m_panel.lblltyjianbin->setText(QString());
        m_panel.lblltylevel->setText(QString());
        m_run.quantity = m_run.perDraw = m_run.draws = m_run.remainder = m_run.drawNumber = m_run.drawn = 0;
        m_run.level.clear();
        // The pool of all participants, so that a start says "no prize" (and opens the prize
        // setup) rather than "no participant".
        m_run.group = QStringLiteral("00");
        BuildEligiblePool();
        return;
    }
    if (index.startsWith(QLatin1Char('A'))) {
        if (QAction* a = m_prizeButtons.value(index); a && a->isEnabled())
            a->setChecked(true);
    }
    copyPrizeRow();
    m_panel.lblltyjangpin->setText(m_settings.words.value_edt_jiangpin + prizes.asString(QStringLiteral("jx_caption")));
    m_panel.lblltyjianbin->setText(m_settings.words.value_edt_jianbin + prizes.asString(QStringLiteral("jx_jiabin")));
    m_panel.lblltylevel->setText(levelTitle(m_run.drawNumber));

    m_panel.imgltypic->clear();
    const QString picture = m_data.AbsolutePath(
        QLatin1Char('2'), prizes.asString(QStringLiteral("jx_photopath")) + prizes.asString(QStringLiteral("jx_photoname")));
    const QString file = Paths::findNoCase(QFileInfo(picture).path(), QFileInfo(picture).fileName());
    if (!prizes.asString(QStringLiteral("jx_photoname")).isEmpty() && QFileInfo(file).isFile()) {
        const QPixmap pixmap(file);
        if (!pixmap.isNull()) {
            m_panel.imgltypic->setPixmap(
                pixmap.scaled(m_panel.imgltypic->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            m_panel.imgltypic->setVisible(m_panel.isBoardOpen() && m_panel.isPartShown(m_panel.imgltypic));
        }
    }
    BuildEligiblePool();
    emit prizeShown();
}

void DrawCycle::RefreshPrizeStatus()
{
    m_panel.lblltystate->setText(text("0020"));
    m_run.winnersThisStop = 0;
    if (m_run.drawNumber == m_run.draws && m_run.remainder != 0)
        m_run.perDraw = m_run.remainder;
    m_panel.lblltylevel->setText(levelTitle(m_run.drawNumber));
    showProgress();
    setButtonCaption(text("0113"));
    m_panel.lblltymsg->setText(
        m_data.CatalogueFormat(QStringLiteral("0121"), {m_run.perDraw, m_settings.words.value_edt_notewin}));
}

void DrawCycle::ShowPrizeFinished()
{
    m_panel.lblltylevel->setText(levelTitle(m_run.drawNumber - 1));
    m_panel.lblltystate->setText(text("0024"));
    m_panel.lblltymsg->setText(text("0052"));
    showProgress();
    m_run.button = RunState::NoticePending;
    m_run.notice = RunState::AllWinners;
    setButtonCaption(noteButtonCaption());
}

void DrawCycle::BuildEligiblePool()
{
    buildEligiblePool(m_data, m_run.group, m_run.pool, m_run.poolPhotos);
    m_run.winnersThisStop = 0;
    m_run.winners.clear();
}

void DrawCycle::SelectPrizeFromMenu(const QString& index)
{
    if (!requireDrawRight()) {
        setPrizeButton(index, index == m_run.formalIndex, true);
        return;
    }
    if (m_run.temporaryActive || m_run.supplementaryActive) {
        warn(m_run.temporaryActive ? "0050" : "0051");
        setPrizeButton(index, false, true);
        return;
    }
    m_run.extraIndex.clear();
    m_run.notice = RunState::NoNotice;
    if (QAction* current = m_prizeButtons.value(m_run.formalIndex))
        current->setChecked(false);
    m_run.formalIndex = index;
    if (QAction* chosen = m_prizeButtons.value(index))
        chosen->setChecked(true);
    if (m_run.rolling)
        CancelRolling();
    ShowPrize(m_run.formalIndex);
    RefreshPrizeStatus();
    if (!m_panel.isBoardOpen())
        m_panel.ShowBoard(true);
    m_run.button = RunState::Ready;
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
            m_prompter.error(e.message());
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
    switch (m_run.button) {
    case RunState::BoardHidden:
        at_lty_boardExecute();
        break;
    case RunState::Ready:
        at_startExecute();
        break;
    case RunState::Rolling:
        at_stopExecute();
        break;
    case RunState::Stopped:
        at_nextExecute();
        break;
    case RunState::NoticePending:
        at_noteExecute();
        break;
    }
}

void DrawCycle::at_lty_boardExecute()
{
    m_panel.ShowBoard(true);
    m_run.button = RunState::Ready;
    RefreshPrizeStatus();
}

void DrawCycle::at_noteExecute()
{
    if (openNotice) {
        openNotice(m_run.notice);
        return;
    }
    // Without a notice window the key moves on, unless every prize is drawn.
    if (m_run.notice != RunState::AllWinners)
        at_nextExecute();
}

void DrawCycle::restoreWideParts()
{
    if (!m_panel.isBoardOpen())
        return;
    m_panel.lblltyjianbin->setVisible(m_panel.isPartShown(m_panel.lblltyjianbin));
    m_panel.lblltyjangpin->setVisible(m_panel.isPartShown(m_panel.lblltyjangpin));
    if (m_panel.imgltypic->pixmap().isNull())
        m_panel.imgltypic->hide();
    else
        m_panel.imgltypic->setVisible(m_panel.isPartShown(m_panel.imgltypic));
}

void DrawCycle::at_nextExecute()
{
    m_panel.cells->clearCells();
    m_run.button = RunState::Ready;
    if (m_run.extraFinished) {
        ShowPrize(m_run.formalIndex);
        m_run.extraIndex.clear();
        m_run.extraFinished = false;
    }
    RefreshPrizeStatus();
    if (!m_run.extraActive() && (m_run.finished() || m_run.drawNumber == 0)) {
        if (SelectNextPrize()) {
            ShowPrize(m_run.formalIndex);
            RefreshPrizeStatus();
        }
    }
    restoreWideParts();
}

void DrawCycle::at_lty_succcurrExecute()
{
    if (!requireDrawRight())
        return;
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
        m_prompter.error(e.message());
        return;
    }
    if (index.startsWith(QLatin1Char('A'))) {
        setPrizeButton(index, false, false);
        SelectNextPrize();
    }
    m_run.temporaryActive = false;
    m_run.supplementaryActive = false;
    m_run.extraIndex.clear();
    ShowPrize(m_run.formalIndex);
    RefreshPrizeStatus();
}

void DrawCycle::lblltycloseClick()
{
    if (m_run.rolling)
        CancelRolling();
    if (m_run.button == RunState::Stopped)
        at_nextExecute();
    m_run.button = RunState::BoardHidden;
    m_panel.ShowBoard(false);
}

// ---------------------------------------------------------------- dialogs

bool DrawCycle::beforePrizeSetup()
{
    if (!requireDrawRight())
        return false;
    if (m_data.qy_cj_item->asInt(QStringLiteral("lt_run_count")) > 0) {
        warn("0062");
        return false;
    }
    if (m_run.temporaryActive) {
        warn("0050");
        return false;
    }
    return true;
}

void DrawCycle::afterPrizeSetup(bool saved)
{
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
    if (!m_data.qy_jianpin->locate(QStringLiteral("jx_index"), m_run.formalIndex)) {
        m_run.formalIndex.clear();
        SelectNextPrize();
    }
    ShowPrize(m_run.formalIndex);
    RefreshPrizeStatus();
    if (m_panel.isBoardOpen())
        m_run.button = RunState::Ready;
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
