#pragma once

#include "scene/scenedocument.h"
#include "screen/scenelook.h"

#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>

// One part of the scene in the editor: painted as its kind looks (effect text, picture,
// board frame, draw area, couplet column, button) with its dotted outline frame. The left button
// selects it; an unlocked part follows the mouse, or changes its size when the press was on its
// bottom-right corner, in steps of one pixel.
class PartView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PartView)

public:
    PartView(int index, QWidget* parent);
    ~PartView() override;

    int index() const { return m_index; }
    void show(const ScenePart& part, int codePage, const QStringList& lines, const QImage& picture);
    void setMovable(bool movable) { m_movable = movable; }
    void setOutlined(bool outlined);

signals:
    void pressed(int index);
    void doubleClicked(int index);
    void moving(int index);
    // A drag or resize ended with the part at `geometry` (in its parent's coordinates).
    void dragged(int index, const QRect& geometry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_index;
    ScenePart m_part;
    int m_codePage = 950;
    QStringList m_lines;
    QImage m_picture;
    bool m_movable = false;
    bool m_outlined = true;
    bool m_hovered = false;
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPoint m_pressAt;
    QRect m_startGeometry;
};
