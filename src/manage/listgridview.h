#pragma once

#include <QStyledItemDelegate>
#include <QTableView>

// The grids of the list dialog: an open cell editor can be committed or dropped from outside
// (Save posts what is being typed, closing with "No" drops it), Down on the last row asks for
// a new row, and columns marked as button columns draw and act as small push buttons.
class ListGridView final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ListGridView)

public:
    // The most characters a cell's editor takes, as the model gives it for the cell (an int;
    // none or 0: no limit), so that typing stops at the length of the column behind the cell.
    static constexpr int MaxLengthRole = Qt::UserRole + 1;

    explicit ListGridView(QWidget* parent = nullptr);

    // Commits the cell editor, if one is open. Returns true when there was one.
    bool postEditor();
    void cancelEditor();
    void setButtonColumns(const QList<int>& columns);

signals:
    void appendRequested();
    void buttonClicked(int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* openEditor() const;
    QList<int> m_buttonColumns;
};

// Paints a cell as a flat push button carrying the cell's text.
class ButtonCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Edits text cells in a line edit that stops at the cell's ListGridView::MaxLengthRole.
class LimitedTextDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
