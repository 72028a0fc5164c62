#pragma once

#include "scene/scenepart.h"

#include <QByteArray>
#include <QList>
#include <QSize>

#include <array>

// A scene as plain data: what a scene file holds, part by part. Texts (captions, font names,
// couplet lines) are kept as the UTF-8 bytes the file stores, so a scene read and written again is
// byte for byte the same (the reader converts the texts of an older code-page file).
// Colours are Windows colour values: 0x00BBGGRR, 0xFF0000nn for system colour nn, SceneNoColor.

constexpr qint32 SceneNoColor = 536870911; // clNone

// The number cells of a scene that does not store their look (files of older versions): values
// in the middle of dark red plates with a gold border.
constexpr int DefaultCellAlignment = 2; // centre
constexpr int DefaultCellLayout = 1;    // centre
constexpr qint32 DefaultCellBorderColor = 0x5AD7FF;
constexpr qint32 DefaultCellBackColor = 0x00005A;

// The text effect of a label or fade text, one field per stored element.
struct SceneEffect
{
    int alpha = 0; // 0..100, opacity in percent
    int blur = 0;  // 0..100
    int noise = 0; // 0..255
    int spray = 0; // 0..100
    int angle = 0; // -360..360
    bool outline = false;
    bool horzMirror = false;
    bool vertMirror = false;
    bool shadowEnabled = false;
    int shadowAlpha = 0;
    int shadowBlur = 0;
    qint32 shadowColor = 0;
    int shadowOffsetX = 0; // -20..20
    int shadowOffsetY = 0;
    bool gradualEnabled = false;
    qint32 gradualStartColor = 0;
    qint32 gradualEndColor = 0;
    int gradualStyle = 0; // 0..5
    bool textureEnabled = false;
    int textureMode = 0; // 0..3

    bool operator==(const SceneEffect&) const = default;
};

// One part. Which of the kind's fields the file holds depends on the part's type letter in
// ScenePartTable; the others stay as they are.
struct ScenePart
{
    // As read from the file; the writer always writes the table's own values for these three.
    QByteArray type;
    QByteArray name; // empty: the file's element had no name (the editor then skips the part)
    int sortidx = 0;

    bool lock = false; // not draggable with the mouse in the editor
    int top = 0;       // relative to `panmb` for board parts (tag 2)
    int left = 0;
    int height = 0;
    int width = 0;
    int tag = 0;
    bool visible = false;
    bool enabled = false;

    QByteArray caption; // L, B

    int alignment = 0;   // L, F: left, right, centre
    int layout = 0;      // L, F: top, centre, bottom
    int quality = 0;     // L, F: high, normal, low, none
    int orientation = 0; // L, F: horizontal, vertical
    int border = 0;
    qint32 borderColor = 0;
    qint32 backColor = 0;
    bool transparent = false; // L, F: element `transparent`

    QByteArray fontName; // L, F, B
    int fontCharset = 0;
    int fontStyle = 0; // 1 bold, 2 italic, 4 underline, 8 strike-out
    qint32 fontColor = 0;
    int fontSize = 0;

    bool proportional = false;       // I
    bool stretch = false;            // I
    bool pictureTransparent = false; // I: element `Transparent`, kept apart from `transparent`

    SceneEffect effect; // L, F

    bool operator==(const ScenePart&) const = default;
};

// A picture as stored: its kind ("TBitmap", "TJPEGImage", "TPNGObject", ...) and its data. For
// bitmaps and JPEG pictures the data is the complete file; for PNG the PNG file; for any other
// kind the stored bytes as they are. An empty kind means no picture.
struct ScenePicture
{
    QByteArray kind;
    QByteArray data;

    bool isEmpty() const { return kind.isEmpty(); }
    bool operator==(const ScenePicture&) const = default;
};

struct SceneDocument
{
    SceneDocument();

    // The screen the scene was saved on; the reader keeps it as stored (16-bit).
    int screenWidth = 0;
    int screenHeight = 0;
    std::array<ScenePart, ScenePartCount> parts;
    QList<QByteArray> leftLines;  // couplet lines of `fttltyleft`
    QList<QByteArray> rightLines; // couplet lines of `fttltyright`
    QByteArray preview;           // JPEG file; empty when none
    ScenePicture logo;            // imglogo
    ScenePicture spare1;          // imgby1
    ScenePicture spare2;          // imgby2

    ScenePart& part(int index) { return parts.at(static_cast<size_t>(index)); }
    const ScenePart& part(int index) const { return parts.at(static_cast<size_t>(index)); }
    // The part named `name` (any case); nullptr for a name outside the table.
    ScenePart* part(QAnyStringView name);
    const ScenePart* part(QAnyStringView name) const;

    bool operator==(const SceneDocument&) const = default;
};

// Moves a part placed directly on the screen (tag 1) so that its centre keeps its relative place
// when the screen is larger than the one the scene was designed on; sizes stay. Board parts
// (tag 2), smaller or equal screens and a design size of 0 or less leave the part alone.
// Every reader goes through this (readScene does it when given the screen size).
void adaptToScreen(ScenePart& part, QSize design, QSize screen);

// Grows or shrinks one part by `factor`: place, size and font size (a font never below 1).
void scalePart(ScenePart& part, double factor);

// Fits a whole scene read without adaptation to a screen of another size, as the draw board
// shows it: every part's place, size and font grow or shrink by the same factor (the smaller of
// the two screen-to-design ratios), so that a scene designed at 1920 x 1080 fills a 3840 x 2160
// screen and still fits a 1280 x 800 one; the room the other direction leaves is shared out by
// moving the parts on the screen (tag 1) as adaptToScreen does, while the board's own parts
// keep their places inside it. A scene without a design size is left as stored.
void fitSceneToScreen(SceneDocument& scene, QSize screen);
