#pragma once

#include <QString>
#include <QStringList>

// What the draw screen shows, as the draw engine drives it: the project's titles, the prize and
// its state texts, the start button, the number cells and the scrolling winners line. The draw
// panel implements it; the engine's tests use a small fake that records what it was told.
class Board
{
public:
    virtual ~Board() = default;

    // The project.
    virtual void setProjectTitles(const QString& name, const QString& title) = 0;
    virtual void setCaption(const QString& caption) = 0;

    // The prize in front of the audience.
    virtual void setPrizeLevel(const QString& text) = 0;
    virtual void setPrizeGoods(const QString& text) = 0;
    virtual void setPrizeGuests(const QString& text) = 0;
    // The prize's picture file; an empty path, a missing file or a broken picture shows none.
    virtual void setPrizePicture(const QString& file) = 0;
    virtual void setStateText(const QString& text) = 0;
    virtual void setProgressText(const QString& text) = 0;
    virtual void setMessage(const QString& text) = 0;

    // The start/stop button.
    virtual void setStartCaption(const QString& caption) = 0;
    virtual void setStartEnabled(bool enabled) = 0;

    // The board opens and closes as a whole; closing it also hides the cells.
    virtual void showBoard(bool open) = 0;
    virtual bool isBoardOpen() const = 0;

    // The cells of one draw.
    struct CellLayout
    {
        int count = 0;
        int fontSize = 0;     // points; 0 keeps the number template's size
        bool photos = false;  // cells show participant photos
        bool wide = false;    // use the wide area across the board
        // Parts the wide area covers and that step aside for it.
        bool hideGoods = false;
        bool hidePicture = false;
        bool hideGuests = false;
        QString widest;       // the longest value that may be shown
    };
    virtual void layoutCells(const CellLayout& layout) = 0;
    // Gets the photos of a photo draw ready ahead of the roll, for cells of that layout.
    virtual void preparePhotos(const QStringList& files, const CellLayout& layout) = 0;
    // A cell's text and photo file (empty: no photo). Shown at the next flush. While rolling a
    // photo not ready yet is left out; a winner's photo is always shown.
    virtual void setCell(int index, const QString& text, const QString& photo, bool winner) = 0;
    virtual void flushCells() = 0;
    virtual void clearCells() = 0;
    // Shows again the parts a wide draw moved aside.
    virtual void restoreWideParts() = 0;

    // The scrolling winners line.
    virtual void setWinnersLine(const QString& text) = 0;
    virtual QString winnersLine() const = 0;
    virtual void setWinnersLineShown(bool shown) = 0;
    // Starts the line again at its left margin.
    virtual void restartWinnersLine() = 0;
    // Moves the line one step to the left, coming back in from the right.
    virtual void scrollWinnersLine() = 0;

    // The SHA-256 fingerprint of the current draw's pool and its size, in small type; an empty
    // fingerprint hides it. A board that cannot show it ignores it.
    virtual void setPoolFingerprint(const QString& sha256, int size)
    {
        Q_UNUSED(sha256);
        Q_UNUSED(size);
    }
    // The audit log's head after the last recorded stop ("12:3fa09c1b5e2d"), in small type, for
    // the audience's photographs to keep; empty hides it.
    virtual void setChainHead(const QString& head) { Q_UNUSED(head); }
};
