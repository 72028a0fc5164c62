// The engine's part in applying a scene anew: the scene rewrote the board's texts with its own
// captions, so the prize in front of the audience is shown again.
#include "drawcycle.h"

#include "data/datamodule.h"

void DrawCycle::RefreshAfterScene()
{
    ShowPrize(m_run.formalIndex);
    RefreshPrizeStatus();
    m_run.button = RunState::Ready;
    // Subtitles, when on, keep the line for themselves.
    if (!m_subtitlesShown)
        m_board.setWinnersLine(projectValue("lt_run_result"));
    if (m_run.finished())
        ShowPrizeFinished();
}
