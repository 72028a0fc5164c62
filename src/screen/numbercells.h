#pragma once

#include "screen/photocache.h"
#include "screen/scenelook.h"
#include "screen/texteffect.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRegion>
#include <QVarLengthArray>
#include <QVector>
#include <QWidget>

#include <unordered_map>

// The number cells of a draw, painted by one widget over the draw screen: a tick changes the
// texts and repaints only the cells. Photos come from a cache warmed ahead of the draw.
class NumberCells final : public QWidget
{
    Q_OBJECT

public:
    explicit NumberCells(QWidget* parent = nullptr);

    // The font, colour and effect every cell takes from the number template.
    void setTemplate(const QFont& font, const QColor& textColour, const TextEffect& effect);
    void setLook(const CellLook& look);
    const CellLook& look() const { return m_look; }
    QFont templateFont() const { return m_font; }
    QColor textColour() const { return m_textColour; }

    // Lays out `rects` cells (in this widget's coordinates) with the font size and mode of the draw.
    // The font shrinks until a cell holds `widest` (a value as wide as the draw's values usually
    // are); a wider value is drawn smaller in its own cell only.
    void layoutCells(const QVector<QRect>& rects, int pointSize, bool photoMode, const QString& widest = {});
    // The same, with the font as large as the cells allow for `widest` (margins kept), and no
    // larger than `maxPointSize` when that is above 0. In photo mode the name takes a strip at
    // the bottom of the cell and the photo the rest.
    void layoutFittedCells(const QVector<QRect>& rects, int maxPointSize, bool photoMode, const QString& widest);
    // Where a photo goes in a cell (above the name strip in a fitted photo layout).
    QRect photoRect(const QRect& cell) const;
    int cellCount() const { return static_cast<int>(m_rects.size()); }
    QRect cellRect(int i) const { return m_rects.value(i); }
    QString cellText(int i) const { return m_texts.value(i); }
    QFont cellFont() const { return m_cellFont; }
    // How much a cell's text is shrunk to fit its cell (1: not at all).
    qreal cellTextScale(int i) const;
    // The pixels cell i's value inks (empty when it has none).
    QRect textInk(int i) const;
    bool cellHasPhoto(int i) const { return i >= 0 && i < m_photos.size() && !m_photos[i].isNull(); }
    bool cellsVisible() const { return m_visible; }

    void setCellText(int i, const QString& text);
    // Decodes the photos of a draw ahead, scaled for cells of `cellSize`.
    void warmPhotos(const QStringList& files, const QSize& cellSize);
    // The photo of a file (empty path or missing file: none). During the roll only a photo
    // already decoded shows; `now` decodes it at once when needed (the winners of a stop).
    void setCellPhoto(int i, const QString& path, bool now = false);
    void clearCellPhoto(int i);
    // The winners settle into their cells one after another (a short glow and a scale that
    // comes to rest) instead of appearing at once. Only the painting changes: the texts are the
    // winners' from the first frame.
    void setReveal(bool on) { m_reveal = on; }
    bool revealEnabled() const { return m_reveal; }
    // Starts the settling of the cells shown now (when the reveal is on).
    void startReveal();
    bool isRevealing() const { return m_revealTimer.isActive(); }
    // How far cell i has settled, from 0 (not yet) to 1 (at rest); 1 when no reveal runs.
    qreal revealProgress(int i) const;
    // The settling of all cells takes this long at most.
    static constexpr int RevealMilliseconds = 650;

    // Clears texts and photos and hides the cells.
    void clearCells();
    void showCells();
    // Repaints the cells changed since the last call.
    void flush();
    // The region to repaint for these changed rectangles: each of them while they are few, one
    // band per grid row when many.
    static QRegion changedRegion(QVector<QRect> rects);

    // Paints the cells with a painter (the widget, or an offscreen buffer in benchmarks).
    void paintCells(QPainter& painter) const;
    void forgetPhotos() { m_photoCache.clear(); }
    PhotoCache& photoCache() { return m_photoCache; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A character drawn once in the cell font, shadow and colour, then reused: a tick of a big
    // draw only copies small pictures.
    struct Glyph
    {
        QImage image;   // cropped to the inked pixels
        QPoint offset;  // of the image from the pen position at the top of the line
        int advance = 0;
    };
    // A glyph of one or two characters (pairs halve the pictures to copy for numbers).
    // `text`: one or two characters as the reader sees them (a letter with its accents, an emoji).
    const Glyph& glyph(const QString& text) const;
    // Where a value goes in a cell: its pieces, the pen's start, the scale, and the pixels it inks.
    struct Placement
    {
        QVarLengthArray<const Glyph*, 16> glyphs;
        qreal left = 0;
        qreal top = 0;
        qreal scale = 1;
        bool transformed = false; // drawn scaled (a value wider than its cell)
        bool clipToCell = false;
        QRect ink;
    };
    Placement placeText(const QRect& r, const QString& text) const;
    // The inked pixels of every value again, after a change of font or alignment.
    void placeAll();
    void drawCellText(QPainter& painter, const QRect& r, const Placement& placed) const;
    static qreal scaleFor(int textWidth, int cellWidth);
    // Every cell's plate drawn once into one picture for the whole grid.
    const QImage& plates() const;

    QVector<QRect> m_rects;
    QVector<QString> m_texts;
    QVector<Placement> m_placed; // where each cell's value goes, made when it is set
    QVector<QImage> m_photos;
    PhotoCache m_photoCache;
    QVector<QRect> m_dirty; // pixels changed since the last flush
    QFont m_font;
    QFont m_cellFont;
    QColor m_textColour = QColor(255, 236, 150);
    TextEffect m_effect;
    CellLook m_look;
    QPoint m_margin{2, 0}; // free room between a cell's edge and its value
    bool m_photoMode = false;
    bool m_reveal = false;
    QElapsedTimer m_revealClock;
    QTimer m_revealTimer;
    int m_nameStrip = 0; // height of the name line under a fitted photo; 0: the name lies on the photo
    bool m_visible = false;
    // A node map: a placement keeps pointers to its glyphs while the cache grows.
    mutable std::unordered_map<QString, Glyph> m_glyphs;
    mutable QImage m_plates;
    mutable QRect m_platesRect;
    mutable int m_lineHeight = -1;
};
