#pragma once

#include "board/textrender.h"
#include "settings/texteffect.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

// A label that paints its text with the text effects of the draw screen (textrender.h), on a
// transparent or coloured background, with an optional border. The look is drawn once into a
// picture whenever something about it changes; repaints only copy that picture.
class EffectLabel : public QWidget
{
    Q_OBJECT

public:
    explicit EffectLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor textColor() const { return m_look.colour; }
    void setTextColor(const QColor& colour);
    // Horizontal and vertical placement of the text.
    Qt::Alignment alignment() const { return m_look.alignment; }
    void setAlignment(Qt::Alignment alignment);
    const TextEffect& effect() const { return m_effect; }
    void setEffect(const TextEffect& effect);
    TextQuality quality() const { return m_look.quality; }
    void setQuality(TextQuality quality);
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& colour);
    // A frame of `width` pixels inside the label's edge; an invalid colour draws none.
    int borderWidth() const { return m_borderWidth; }
    QColor borderColor() const { return m_borderColor; }
    void setBorder(int width, const QColor& colour);
    bool wordWrap() const { return m_look.wordWrap; }
    void setWordWrap(bool wrap);
    // Vertical text, one character under the other (couplet columns).
    bool isVertical() const { return m_look.vertical; }
    void setVertical(bool vertical);
    // A line of text wider than the label is drawn smaller until it fits (down to a third of
    // its size, then it is cut): for titles, which must be read whole.
    bool shrinksToFit() const { return m_shrinkToFit; }
    void setShrinkToFit(bool shrink);
    // The font the text is drawn with: the label's, smaller when the text is shrunk to fit.
    QFont drawnFont() const;

    QSize sizeHint() const override;
    // How many times the text was drawn with its effects (not counting copies of the result).
    int renderCount() const { return m_renders; }
    // The label's look as it is painted, without the widgets behind it.
    QImage renderedImage() { return rendered().toImage(); }

    // Paints text with an effect into a rectangle; shared with the cells and the notice.
    static void paintText(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
                          const QColor& colour, Qt::Alignment alignment, const TextEffect& effect,
                          bool wordWrap = false, bool vertical = false);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The label's look, drawn when it last changed.
    const QPixmap& rendered();

private:
    void changed();

    QPixmap m_cache;
    int m_renders = 0;
    QString m_text;
    TextLook m_look;
    QColor m_background = Qt::transparent;
    TextEffect m_effect;
    bool m_transparent = true;
    int m_borderWidth = 0;
    QColor m_borderColor;
    bool m_shrinkToFit = false;
};
