#pragma once

#include "scene/scenedocument.h"

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>

class EffectLabel;
class NumberCells;
class FadeText;
class QLabel;
class QPushButton;

// One part of the scene in the editor, painted by the same widgets and painting code as on the
// draw board (effect label, fading couplet column, picture, board plate, start button), with its
// dotted outline frame on top. The left button selects it; an unlocked part follows the mouse, or
// changes its size when the press was on its bottom-right corner, in steps of one pixel.
// A couplet column fades while the mouse is over it and stops when the mouse leaves.
class PartView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PartView)

public:
    PartView(int index, QWidget* parent);
    ~PartView() override;

    int index() const { return m_index; }
    void show(const ScenePart& part, const QStringList& lines, const QImage& picture);
    void setMovable(bool movable) { m_movable = movable; }
    // Puts a part being dragged back where the drag began; false when no drag is under way.
    bool cancelDrag();
    void setOutlined(bool outlined);
    bool isOutlined() const { return m_outlined; }
    // The couplet column's fade: how long a line fades and stays, and whether it runs.
    void setFadeDelays(int fadeMs, int lineMs);
    void setFading(bool fading);
    bool isFading() const;
    // The widget that shows the part as the board does (for the draw area: sample cells).
    QWidget* look() const { return m_look; }
    // The draw area's sample cells take the board's number font and colour.
    void setCellFont(const QFont& font, const QColor& colour);

signals:
    void pressed(int index);
    void doubleClicked(int index);
    void moving(int index);
    // A drag or resize ended with the part at `geometry` (in its parent's coordinates).
    void dragged(int index, const QRect& geometry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showPicture();
    void showSampleCells();

    int m_index;
    char m_type;
    ScenePart m_part;
    QImage m_picture;
    QWidget* m_look = nullptr;
    EffectLabel* m_label = nullptr; // labels and couplet columns
    FadeText* m_fade = nullptr;     // couplet columns
    QLabel* m_image = nullptr;      // pictures and the board plate
    QPushButton* m_button = nullptr;
    NumberCells* m_cells = nullptr; // the draw area
    QWidget* m_outline = nullptr;
    bool m_movable = false;
    bool m_outlined = true;
    bool m_hovered = false;
    bool m_shown = false; // visible as last shown
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    bool m_dragStarted = false; // the mouse went beyond the drag distance since the press
    QPoint m_pressAt;
    QRect m_startGeometry;
};
