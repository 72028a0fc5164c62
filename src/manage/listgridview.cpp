/*
 * A table view for the list dialog's grids, working alongside two item delegates. Rows have a
 * fixed height, and text cells are edited in a line edit limited to the length the model gives
 * under MaxLengthRole. openEditor locates the open cell editor, which postEditor commits and
 * cancelEditor reverts. Columns marked with setButtonColumns are painted as push buttons, and a
 * left-click release on one emits buttonClicked. Pressing Down on the last row emits
 * appendRequested instead of moving the cursor.
 */
#include "listgridview.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

ListGridView::ListGridView(QWidget* parent)
    : QTableView(parent)
{
    // Fixed row heights keep a grid of a million rows cheap to reset and scroll.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // For example, a font height of 16 px gives rows of 26 px.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    verticalHeader()->hide();
    setAlternatingRowColors(true);
    setWordWrap(false);
    setItemDelegate(new LimitedTextDelegate(this));
}

QWidget* ListGridView::openEditor() const
{
    if (state() != EditingState)
        return nullptr;
    QWidget* focus = QApplication::focusWidget();
    // The focused widget inside the viewport is preferred; otherwise the index widget of the
    // current cell is used. This only runs while the view is in EditingState.
    return focus && viewport()->isAncestorOf(focus) ? focus : indexWidget(currentIndex());
}

bool ListGridView::postEditor()
{
    QWidget* editor = openEditor();
    if (!editor)
        return false;
    commitData(editor);
    // NoHint closes the editor without moving editing to a neighbouring cell.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void ListGridView::cancelEditor()
{
    if (QWidget* editor = openEditor())
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void ListGridView::setButtonColumns(const QList<int>& columns)
{
    // Columns dropped from the list fall back to the view's own LimitedTextDelegate.
    for (const int c : std::as_const(m_buttonColumns))
        setItemDelegateForColumn(c, nullptr);
    m_buttonColumns = columns;
    for (const int c : columns)
        setItemDelegateForColumn(c, new ButtonCellDelegate(this));
}

void ListGridView::keyPressEvent(QKeyEvent* event)
{
    // With 5 rows and row 4 current, or with no rows at all, the key is consumed and only
    // appendRequested is emitted.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && model() &&
        state() != EditingState && (model()->rowCount() == 0 || currentIndex().row() == model()->rowCount() - 1)) {
        emit appendRequested();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void ListGridView::mouseReleaseEvent(QMouseEvent* event)
{
    // The index is taken from the release point before the base handler runs.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid() && m_buttonColumns.contains(index.column()))
        emit buttonClicked(index.row(), index.column());
}

void ButtonCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // The cell background (alternating rows, selection) first, then the button inside it.
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QStyleOptionButton button;
    // The button is inset 3 px on the left and right and 2 px on the top and bottom.
    button.rect = option.rect.adjusted(3, 2, -3, -2);
    button.text = index.data(Qt::DisplayRole).toString();
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.palette = option.palette;
    button.fontMetrics = option.fontMetrics;
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

QSize ButtonCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    Q_UNUSED(index);
    // For example, a font height of 16 px gives a 30 by 24 px hint.
    return {option.fontMetrics.height() + 14, option.fontMetrics.height() + 8};
}

QWidget* LimitedTextDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // A missing role gives 0, which means no limit.
        if (const int max = index.data(ListGridView::MaxLengthRole).toInt(); max > 0)
            line->setMaxLength(max);
    }
    return editor;
}
