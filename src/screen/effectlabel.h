#pragma once

#include "screen/texteffect.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

// A label that paints its text with the text effects of the draw screen: opacity, outline,
// shadow, colour gradient, rotation and mirrors. Transparent unless given a background colour.
class EffectLabel : public QWidget
{
    Q_OBJECT

public:
    explicit EffectLabel(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor textColor() const { return m_color; }
    void setTextColor(const QColor& colour);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    const TextEffect& effect() const { return m_effect; }
    void setEffect(const TextEffect& effect);
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& colour);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    // Vertical text, one character under the other (couplet columns).
    void setVertical(bool vertical);

    QSize sizeHint() const override;
    // How many times the text was drawn with its effects (not counting copies of the result).
    int renderCount() const { return m_renders; }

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
    QColor m_color = Qt::white;
    QColor m_background = Qt::transparent;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    TextEffect m_effect;
    bool m_transparent = true;
    bool m_wordWrap = false;
    bool m_vertical = false;
};
