#pragma once

#include <QString>

#include <array>

// The subtitle texts of a project as the scrolling line and the subtitle dialog see them.
namespace SubtitleText {

struct Subtitle
{
    QString text;       // lt_subtitle1..3, lines ending in CR LF as stored
    bool shown = false; // lt_subckb1..3
};

// The line of the ticked subtitles, in order, each after one space; every line break inside
// them becomes one space, so that a memo of several lines scrolls as one line.
QString build(const std::array<Subtitle, 3>& subtitles);

// The lines a memo shows: an empty text has none, and a closing line break starts no new line.
int lineCount(const QString& memoText);

// Memo texts are stored with CR LF line breaks (as the memos of older data hold them) and edited
// with LF ones.
QString toStored(const QString& memoText);
QString fromStored(const QString& stored);

} // namespace SubtitleText
