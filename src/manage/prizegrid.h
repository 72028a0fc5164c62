#pragma once

#include "manage/prizechoices.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class Dataset;
class Prompter;
class QTableView;

// One column of a prize grid.
struct PrizeColumn
{
    enum class Kind {
        Text,     // edited in a line edit cut to the column's size
        ReadOnly, // shown only
        Number,   // edited in a spin box
        Choice,   // edited through a drop-down list; shows the choice's text
        Button,   // a push button drawn in the cell; no field
    };

    QString field;
    Kind kind = Kind::Text;
    QList<PrizeChoices::Choice> choices;
    QString buttonText;
    int visibleItems = 0; // rows of an opened list; 0 for the style's default
};

// The rows of a prize dataset in dataset order, with the columns a dialog step shows. Cells are
// edited in place and each edit posts its row; sorting, inserting and deleting are not offered.
// An edit that fails shows the error box and leaves the row as it was.
class PrizeGridModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    PrizeGridModel(Dataset* prizes, const QList<PrizeColumn>& columns, Prompter& prompter, QObject* parent = nullptr);

    Dataset* dataset() const { return m_prizes; }
    const PrizeColumn& column(int column) const { return m_columns.at(column); }
    int columnOf(const QString& field) const;
    // Characters a text column holds (0 when unknown).
    int maxLength(int column) const;
    void setChoices(int column, const QList<PrizeChoices::Choice>& choices);
    // A frozen grid takes no more edits (a closing dialog must not store what an editor held).
    void setFrozen(bool frozen) { m_frozen = frozen; }

    // Replaces storing for the fields it is set for: gets the row, the field and the edited
    // value, stores what it accepts and returns whether the edit was taken. It runs guarded and
    // may throw.
    using Setter = std::function<bool(int row, const QString& field, const QVariant& value)>;
    void setSetter(const QString& field, Setter setter) { m_setters.insert(field, std::move(setter)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    Dataset* m_prizes;
    QList<PrizeColumn> m_columns;
    Prompter& m_prompter;
    QHash<QString, Setter> m_setters;
    bool m_frozen = false;
};

// Editors for the prize grid's kinds of columns, and the push buttons of button columns.
class PrizeGridDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Stores and closes the editor still open, as leaving the cell would.
    void commitPending();
    bool isEditing() const { return !m_editor.isNull(); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void buttonClicked(const QModelIndex& index);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    mutable QPointer<QWidget> m_editor;
};

// A summary row under a grid: texts placed under the grid's columns, following their widths.
class GridFooter final : public QWidget
{
    Q_OBJECT

public:
    explicit GridFooter(QTableView* view, QWidget* parent = nullptr);

    void setText(int column, const QString& text);
    QString text(int column) const { return m_texts.value(column); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView* m_view;
    QHash<int, QString> m_texts;
};

// Keeps a grid's current cell where it was when its model is reset (every post of a filtered
// dataset resets it), so that editing and moving with Tab go on where they were.
void keepCurrentCellAcrossResets(QTableView* view);
// True while the current cell is being put back after a reset: the row did not really change.
bool isRestoringCurrentCell(const QTableView* view);
