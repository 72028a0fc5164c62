/*
 * Holds the scene being edited, the selected part, a reference part for alignment and an undo
 * stack. Each editing call builds a changed copy and, when it differs, pushes a command whose redo
 * writes that copy through store or storeScene. Those two emit partChanged for each part that
 * needs redrawing, and undo writes the earlier copy back the same way.
 */
#include "sceneedit.h"

#include <QUndoCommand>

// One part from one state to another; undo puts the earlier state back.
class PartChangeCommand final : public QUndoCommand
{
public:
    PartChangeCommand(SceneEdit& edit, int index, const ScenePart& before, const ScenePart& after, const QString& text)
        : QUndoCommand(text)
        , m_edit(edit)
        , m_index(index)
        , m_before(before)
        , m_after(after)
    {
    }
    // QUndoStack::push calls redo at once, so pushing this command is what first writes the new
    // state into the scene.
    void redo() override { m_edit.store(m_index, m_after); }
    void undo() override { m_edit.store(m_index, m_before); }

private:
    SceneEdit& m_edit;
    int m_index;
    ScenePart m_before;
    ScenePart m_after;
};

// The whole scene from one state to another (changes of several parts and the couplet lines).
class SceneChangeCommand final : public QUndoCommand
{
public:
    SceneChangeCommand(SceneEdit& edit, const SceneDocument& before, const SceneDocument& after, const QString& text)
        : QUndoCommand(text)
        , m_edit(edit)
        , m_before(before)
        , m_after(after)
    {
    }
    void redo() override { m_edit.storeScene(m_after); }
    void undo() override { m_edit.storeScene(m_before); }

private:
    SceneEdit& m_edit;
    SceneDocument m_before;
    SceneDocument m_after;
};

SceneEdit::SceneEdit(QObject* parent)
    : QObject(parent)
{
}

SceneEdit::~SceneEdit() = default;

void SceneEdit::load(const SceneDocument& scene)
{
    // The stack is cleared first because its commands hold copies from the previous scene; undoing
    // one after the load would write them into the new one.
    m_undo.clear();
    m_scene = scene;
    m_selected = -1;
    m_reference = 0;
    m_lastAlign = Align::Left;
    for (int i = 0; i < ScenePartCount; ++i)
        emit partChanged(i);
    emit selectionChanged(-1);
}

void SceneEdit::select(int index)
{
    // -1 is accepted and clears the selection; passing the current index again raises no second
    // selectionChanged.
    if (index < -1 || index >= ScenePartCount || index == m_selected)
        return;
    m_selected = index;
    emit selectionChanged(index);
}

void SceneEdit::setReference(int index)
{
    if (index >= 0 && index < ScenePartCount)
        m_reference = index;
}

void SceneEdit::store(int index, const ScenePart& value)
{
    m_scene.part(index) = value;
    emit partChanged(index);
}

void SceneEdit::storeScene(const SceneDocument& value)
{
    // The old scene is kept so that only parts whose values differ are announced; 13 and 14 are
    // announced on every call, and 2, 18 and 19 also when logo, spare1 or spare2 changed, even if
    // their part values did not.
    const SceneDocument before = m_scene;
    m_scene = value;
    const bool pictures[ScenePartCount] = {false, false, before.logo != value.logo, false, false, false, false,
                                           false, false, false, false, false, false, false, false, false, false,
                                           false, before.spare1 != value.spare1, before.spare2 != value.spare2};
    for (int i = 0; i < ScenePartCount; ++i)
        if (!(before.part(i) == value.part(i)) || i == 13 || i == 14 || pictures[i])
            emit partChanged(i); // the couplet columns show their lines, the picture parts their pictures
}

bool SceneEdit::changeScene(const SceneDocument& changed, const QString& text)
{
    if (changed == m_scene)
        return false;
    m_undo.push(new SceneChangeCommand(*this, m_scene, changed, text));
    return true;
}

bool SceneEdit::changePart(int index, const ScenePart& changed, const QString& text)
{
    // An equal value pushes nothing and returns false, so repeated commits of an unchanged part
    // add no undo steps.
    if (index < 0 || index >= ScenePartCount || changed == part(index))
        return false;
    m_undo.push(new PartChangeCommand(*this, index, part(index), changed, text));
    return true;
}

bool SceneEdit::changeSelected(const ScenePart& changed, const QString& text)
{
    return m_selected >= 0 && changePart(m_selected, changed, text);
}

bool SceneEdit::moveBy(int dx, int dy)
{
    if (m_selected < 0)
        return false;
    ScenePart p = part(m_selected);
    p.left += dx;
    p.top += dy;
    return changeSelected(p, tr("Move"));
}

bool SceneEdit::resizeBy(int dw, int dh)
{
    if (m_selected < 0)
        return false;
    ScenePart p = part(m_selected);
    // Shrinking stops at the smallest size a part can still be found and grabbed at.
    if ((dw < 0 && p.width + dw < MinimumSize) || (dh < 0 && p.height + dh < MinimumSize))
        return false;
    p.width += dw;
    p.height += dh;
    return changeSelected(p, tr("Resize"));
}

bool SceneEdit::align(Align how)
{
    if (m_selected < 0)
        return false;
    m_lastAlign = how;
    // The numbers are copied as they are, also between a board part and a decoration.
    const ScenePart& ref = part(m_reference);
    ScenePart p = part(m_selected);
    switch (how) {
    case Align::Top:
        p.top = ref.top;
        break;
    case Align::Left:
        p.left = ref.left;
        break;
    case Align::Right:
        // Right lines up the right edges: with ref.left 100, ref.width 50 and p.width 20, p.left
        // becomes 130, so both parts end at 150.
        p.left = ref.left + ref.width - p.width;
        break;
    case Align::SameHeight:
        p.height = ref.height;
        break;
    case Align::SameWidth:
        p.width = ref.width;
        break;
    }
    // The result of changeSelected is not passed on, so true means only that a part was selected,
    // even when nothing changed and no step was pushed.
    changeSelected(p, tr("Align"));
    return true;
}

int SceneEdit::centredLeft(int screenWidth, int width)
{
    const int d = screenWidth - width;
    // Integer division rounds toward zero, so negative differences are rounded down by hand. For
    // an odd difference the exact half ends in .5, and the result goes to the even neighbour: d =
    // 699 gives 349, which becomes 350; d = 5 gives 2, which is kept; d = -1 gives -1, which
    // becomes 0.
    int q = d >= 0 ? d / 2 : -((-d + 1) / 2); // floor(d / 2)
    if ((d & 1) != 0 && (q & 1) != 0)
        ++q; // exactly half way: the even neighbour
    return q;
}

bool SceneEdit::placeOnScreen(ScreenPlace where)
{
    if (m_selected < 0)
        return false;
    ScenePart p = part(m_selected);
    switch (where) {
    case ScreenPlace::Left:
        p.left = 0;
        break;
    case ScreenPlace::Center:
        p.left = centredLeft(m_screenWidth, p.width);
        break;
    case ScreenPlace::Right:
        p.left = m_screenWidth - p.width;
        break;
    }
    changeSelected(p, tr("Place"));
    return true;
}

bool SceneEdit::mouseGeometry(int index, const QRect& geometry)
{
    if (index < 0 || index >= ScenePartCount || !isMouseEditable(index))
        return false;
    ScenePart p = part(index);
    p.left = geometry.x();
    p.top = geometry.y();
    p.width = geometry.width();
    p.height = geometry.height();
    // The geometry's four numbers replace left, top, width and height together as one Drag step.
    changePart(index, p, tr("Drag"));
    return true;
}

bool SceneEdit::setLocked(int index, bool locked)
{
    if (index < 0 || index >= ScenePartCount)
        return false;
    ScenePart p = part(index);
    p.lock = locked;
    return changePart(index, p, locked ? tr("Lock") : tr("Unlock"));
}

void SceneEdit::inspectorClosed()
{
    // The selection is dropped only when the selected part is hidden.
    if (m_selected >= 0 && !part(m_selected).visible)
        clearSelection();
}
