#pragma once

#include "scene/scenedocument.h"

#include <QObject>
#include <QRect>
#include <QUndoStack>

// The editing side of the scene editor, without windows: the scene in hand, the selected part,
// the reference part of the alignment commands and every change as an undoable command.
// Keyboard moves and sizes, alignment and screen placement work on locked parts too; the lock
// only keeps the mouse away (mouseGeometry refuses locked parts).
class SceneEdit final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SceneEdit)

public:
    enum class Align
    {
        Top,
        Left,
        Right,
        SameHeight,
        SameWidth
    };
    enum class ScreenPlace
    {
        Left,
        Center,
        Right
    };

    explicit SceneEdit(QObject* parent = nullptr);
    ~SceneEdit() override;

    // Starts over with `scene`: nothing selected, the first reference part, no undo history.
    void load(const SceneDocument& scene);
    const SceneDocument& scene() const { return m_scene; }
    const ScenePart& part(int index) const { return m_scene.part(index); }
    // For what the undo stack does not cover (couplet lines, pictures, the preview).
    SceneDocument& sceneForWriting() { return m_scene; }

    // The editor's width, for the screen placement commands.
    void setScreenWidth(int width) { m_screenWidth = width; }
    int screenWidth() const { return m_screenWidth; }

    // -1 while nothing is selected.
    int selected() const { return m_selected; }
    void select(int index);
    void clearSelection() { select(-1); }

    // The comparison list's index: the reference part of the alignment commands.
    int reference() const { return m_reference; }
    void setReference(int index);
    Align lastAlign() const { return m_lastAlign; }

    // The smallest width and height the keyboard and the mouse shrink a part to.
    static constexpr int MinimumSize = 4;

    // Keyboard: 1 pixel moves and size changes of the selected part (locked or not).
    bool moveBy(int dx, int dy);
    bool resizeBy(int dw, int dh);
    bool align(Align how);
    bool placeOnScreen(ScreenPlace where);
    // (W - width) / 2 rounded to the nearest integer, halves to the even one.
    static int centredLeft(int screenWidth, int width);

    // The mouse: false (and nothing changes) for a locked part.
    bool mouseGeometry(int index, const QRect& geometry);
    bool isMouseEditable(int index) const { return !part(index).lock; }
    bool setLocked(int index, bool locked);

    // Any other change of one part (inspector values, effect, font): one undo step.
    bool changePart(int index, const ScenePart& changed, const QString& text);
    // A change of the scene as a whole (couplet lines, both couplet columns): one undo step.
    bool changeScene(const SceneDocument& changed, const QString& text);
    // The inspector closed: a part it left invisible loses the selection.
    void inspectorClosed();

    QUndoStack* undoStack() { return &m_undo; }

signals:
    void partChanged(int index);
    void selectionChanged(int index);

private:
    friend class PartChangeCommand;
    friend class SceneChangeCommand;
    void storeScene(const SceneDocument& value);
    void store(int index, const ScenePart& value);
    bool changeSelected(const ScenePart& changed, const QString& text);

    SceneDocument m_scene;
    QUndoStack m_undo;
    int m_selected = -1;
    int m_reference = 0;
    int m_screenWidth = 1024;
    Align m_lastAlign = Align::Left;
};
