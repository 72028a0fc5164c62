// The draw engine's side of the prizes added during the draws (temporary and supplementary
// prizes) and the pause key.
#include "drawcycle.h"

#include "data/datamodule.h"
#include "data/statements.h"
#include "engine/board.h"
#include "engine/extraprizes.h"
#include "prompt/prompter.h"

bool DrawCycle::beforeExtraPrize(bool temporary)
{
    if (!requireDrawRight())
        return false;
    // One extra prize at a time: the pending one is drawn to its end first.
    if (m_run.temporaryActive) {
        warn("0050");
        return false;
    }
    if (m_run.supplementaryActive) {
        warn("0051");
        return false;
    }
    if (temporary && m_data.scalar(Statements::prizeCount, {m_data.currentProject}).toInt() == 0) {
        warn("0042");
        return false;
    }
    if (m_run.rolling)
        CancelRolling();
    if (m_run.button == RunState::NoticePending)
        at_nextExecute();
    return true;
}

void DrawCycle::afterTemporaryPrize(int number)
{
    showExtraPrize(QLatin1Char('B'), number);
}

void DrawCycle::afterSupplementaryPrize(int number)
{
    showExtraPrize(QLatin1Char('C'), number);
}

void DrawCycle::showExtraPrize(QChar prizeClass, int number)
{
    if (!m_board.isBoardOpen())
        m_board.showBoard(true);
    m_board.clearCells();
    const bool temporary = prizeClass == QLatin1Char('B');
    m_run.temporaryActive = temporary;
    m_run.supplementaryActive = !temporary;
    m_run.extraFinished = false;
    m_run.extraIndex = ExtraPrizes::prizeIndex(prizeClass, number);
    ShowPrize(m_run.extraIndex);
    // A supplementary draw has nobody presenting it.
    if (!temporary)
        m_board.setPrizeGuests(QString());
    RefreshPrizeStatus();
    m_run.button = RunState::Ready;
    m_board.restoreWideParts();
    if (m_run.pool.size() < m_run.perDraw)
        warn("0060");
}

void DrawCycle::at_run_stopExecute()
{
    if (!requireDrawRight())
        return;
    if (m_prompter.message(Prompter::BoxKind::QuestionNoFirst, QStringLiteral("013"), QStringLiteral("0110")) !=
        Prompter::Answer::Yes)
        return;
    // The draw is abandoned unrecorded; the same prize is ready again.
    if (m_run.rolling)
        CancelRolling();
}
