// The scrolling line at the bottom of the board: the project's winners or its subtitles.
#include "drawcycle.h"

#include "data/datamodule.h"
#include "engine/board.h"
#include "engine/subtitletext.h"

void DrawCycle::BuildSubtitleText()
{
    std::array<SubtitleText::Subtitle, 3> subtitles;
    const Dataset& row = *m_data.qy_cj_item;
    if (row.isOpen() && !row.isEmpty()) {
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            subtitles[static_cast<size_t>(i)] = {row.asString(QStringLiteral("lt_subtitle") + n),
                                                 row.asBool(QStringLiteral("lt_subckb") + n)};
        }
    }
    m_subtitleText = SubtitleText::build(subtitles);
}

void DrawCycle::at_subtitleopenExecute()
{
    if (designerOpen && designerOpen()) {
        emit switchesChanged();
        return;
    }
    m_board.restartWinnersLine();
    if (m_subtitlesShown) {
        // Back to the winners, shown and moving only as the settings want the line.
        m_subtitlesShown = false;
        m_board.setWinnersLine(projectValue("lt_run_result"));
        const bool shown = m_settings.winLineVisible();
        if (shown)
            timerunwth.start();
        else
            timerunwth.stop();
        m_board.setWinnersLineShown(shown);
    } else {
        // Subtitles show and move whatever the settings say of the winners line, even empty.
        m_subtitlesShown = true;
        m_board.setWinnersLine(m_subtitleText);
        m_board.setWinnersLineShown(true);
        timerunwth.start();
    }
    emit switchesChanged();
}

void DrawCycle::subtitlesSaved()
{
    BuildSubtitleText();
    if (m_subtitlesShown)
        m_board.setWinnersLine(m_subtitleText);
}
