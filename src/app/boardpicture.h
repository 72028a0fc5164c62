#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class TFdata;

// A picture of the draw board as it shows a project's last recorded draw (its prize, its
// winners on the cells, the winners line), made without a window: to print, or to post in the
// company chat. From the tools menu, and from the command line:
//   belmor-lottery --board-picture PROJECT FILE.png [--size 1920x1080]
namespace BoardPicture {

// The board of `project`'s last recorded draw at `size` pixels, with the scene, background and
// display settings in use. A project without a draw shows its current prize, ready. Throws
// DbError.
QImage render(TFdata& data, const QString& project, QSize size);

// A size written as "1920x1080"; an invalid size for anything else or outside 320x200 to
// 7680x4320.
QSize parseSize(const QString& text);

// The command line's board picture: opens the program folder's database, renders and saves.
// Starts its own application on the offscreen platform. Returns the process's exit code.
int runFromCommandLine(int argc, char* argv[], const QString& project, const QString& file, const QString& size);

} // namespace BoardPicture
