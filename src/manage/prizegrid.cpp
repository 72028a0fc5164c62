/*
 * Shows the rows of a prize dataset in a table view and edits them in place. The model reads each
 * cell from the dataset by row and field and writes an edit either through a setter registered for
 * its field or by positioning, setting and posting the row, all inside a guarded run that cancels
 * the row when it fails. The delegate picks the editor from the column's kind, remembers the one
 * open so a dialog can commit it, and draws and clicks the cells of button columns. GridFooter
 * paints texts under the view's columns, following their widths and the horizontal scroll.
 * keepCurrentCellAcrossResets puts the current cell back after each model reset, flagging the view
 * while it does so.
 */
#include "prizegrid.h"

#include "data/dataset.h"
#include "data/schema.h"
#include "ui/guardedslot.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>

#include <memory>

using PrizeChoices::Choice;

namespace {

// Name of the dynamic property set on the view while the current cell is put back.
const char* const kRestoringCurrent = "restoringCurrentCell";

} // namespace

// ---------------------------------------------------------------- model

PrizeGridModel::PrizeGridModel(Dataset* prizes, const QList<PrizeColumn>& columns, Prompter& prompter,
                               QObject* parent)
    : QAbstractTableModel(parent)
    , m_prizes(prizes)
    , m_columns(columns)
    , m_prompter(prompter)
{
    // Dataset resets are bracketed by the model's own, so the view drops its indexes before the
    // rows change under it.
    connect(prizes, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(prizes, &Dataset::reset, this, [this] { endResetModel(); });
    // A changed row outside the model's rows is ignored; a row in range is repainted across all
    // its columns.
    connect(prizes, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int PrizeGridModel::columnOf(const QString& field) const
{
    // Fields match in any letter case; an empty field never matches, so a button column is never
    // found and -1 comes back.
    for (int i = 0; i < m_columns.size(); ++i)
        if (!field.isEmpty() && m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int PrizeGridModel::maxLength(int column) const
{
    // The size comes from the cj_jianpin table's schema; a non-text column or an unknown field
    // gives 0, which the editor takes as no limit.
    const Schema::Column* c = Schema::column(QStringLiteral("cj_jianpin"), m_columns.value(column).field);
    return c && c->type == Schema::ColumnType::Text ? c->size : 0;
}

void PrizeGridModel::setChoices(int column, const QList<Choice>& choices)
{
    // Only the model's copy of the column changes; the whole column is repainted so its display
    // texts follow the new list.
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].choices = choices;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

int PrizeGridModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: indexes with a parent have no rows, and a model without a dataset shows none.
    return parent.isValid() || !m_prizes ? 0 : m_prizes->recordCount();
}

int PrizeGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant PrizeGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_prizes)
        return {};
    const PrizeColumn& col = m_columns.at(index.column());
    using Kind = PrizeColumn::Kind;
    // Button cells never read the dataset; they only show their button text.
    if (col.kind == Kind::Button)
        return role == Qt::DisplayRole ? QVariant(col.buttonText) : QVariant();
    const QVariant value = m_prizes->valueAt(index.row(), col.field);
    switch (role) {
    case Qt::DisplayRole:
        // A stored value with no matching choice is shown as itself.
        if (col.kind == Kind::Choice)
            return PrizeChoices::textOf(col.choices, value);
        return value.isNull() ? QVariant() : QVariant(value.toString());
    case Qt::EditRole:
        return value;
    case Qt::TextAlignmentRole:
        // Number columns always align right; a read-only column does so only for a non-null value
        // that is not text and converts to int, so 5 goes right but "5" stays left.
        if (col.kind == Kind::Number || (col.kind == Kind::ReadOnly && value.typeId() != QMetaType::QString &&
                                         value.canConvert<int>() && !value.isNull()))
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Cells that cannot be edited are set off from the ones that can.
        if (col.kind == Kind::ReadOnly)
            return QColor(0xf1, 0xf4, 0xf8);
        return {};
    case Qt::ForegroundRole:
        if (col.kind == Kind::ReadOnly)
            return QColor(0x4a, 0x55, 0x68);
        return {};
    default:
        return {};
    }
}

bool PrizeGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Refused when the cell is not editable, which includes every cell of a frozen grid, so an
    // editor still open when a dialog closes stores nothing.
    if (!index.isValid() || role != Qt::EditRole || !m_prizes || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString field = m_columns.at(index.column()).field;
    // The setter is looked up by the field's exact text; a field written in another letter case
    // takes the default path.
    const auto setter = m_setters.constFind(field);
    // The view calls in from its editor: nothing may be thrown back into it.
    bool stored = false;
    // A setter decides on its own whether to post; the default path posts the row at once.
    const bool ran = Guarded::run(m_prompter, [&] {
        if (setter != m_setters.constEnd()) {
            stored = (*setter)(index.row(), field, value);
            return;
        }
        m_prizes->setPosition(index.row());
        m_prizes->setValue(field, value);
        m_prizes->post();
        stored = true;
    });
    // After a failed run the row's pending change is cancelled, so the row stays as it was.
    if (!ran)
        m_prizes->cancel();
    return ran && stored;
}

QVariant PrizeGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_prizes)
        return {};
    // Row headers count from 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    const PrizeColumn& col = m_columns.value(section);
    // Button columns have no field and so no header text.
    return col.field.isEmpty() ? QString() : m_prizes->displayLabel(col.field);
}

Qt::ItemFlags PrizeGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Freezing only drops the editable flag, so cells stay selectable and the grid can still be
    // moved through.
    switch (m_columns.at(index.column()).kind) {
    case PrizeColumn::Kind::Text:
    case PrizeColumn::Kind::Number:
    case PrizeColumn::Kind::Choice:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (m_frozen ? Qt::NoItemFlags : Qt::ItemIsEditable);
    // Selectable but never editable: clicks reach editorEvent instead of opening an editor.
    case PrizeColumn::Kind::Button:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case PrizeColumn::Kind::ReadOnly:
        // Shown only: Tab and the arrow keys pass over it.
        return Qt::NoItemFlags;
    }
    return Qt::NoItemFlags;
}

// ---------------------------------------------------------------- delegate

namespace {

// Null when the index belongs to another model; every delegate method then falls back to the
// default behaviour.
const PrizeGridModel* gridModel(const QModelIndex& index)
{
    return qobject_cast<const PrizeGridModel*>(index.model());
}

} // namespace

void PrizeGridDelegate::commitPending()
{
    // The pointer is copied first because closing the editor leads to destroyEditor, which clears
    // m_editor.
    QWidget* editor = m_editor;
    if (!editor)
        return;
    // Committing before closing stores the value while the editor still exists.
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QWidget* PrizeGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const PrizeGridModel* model = gridModel(index);
    if (!model)
        return QStyledItemDelegate::createEditor(parent, option, index);
    const PrizeColumn& col = model->column(index.column());
    QWidget* editor = nullptr;
    switch (col.kind) {
    case PrizeColumn::Kind::Text: {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        // A size of 0 leaves the line edit without a limit.
        if (const int max = model->maxLength(index.column()); max > 0)
            line->setMaxLength(max);
        editor = line;
        break;
    }
    case PrizeColumn::Kind::Number: {
        // Wider than the 16-bit column, so that an oversized quantity reaches the check that
        // explains it instead of being swallowed by the editor.
        auto* spin = new QSpinBox(parent);
        spin->setFrame(false);
        spin->setRange(-999999, 999999);
        spin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Without buttons the spin box only takes typed numbers.
        spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
        editor = spin;
        break;
    }
    case PrizeColumn::Kind::Choice: {
        auto* combo = new QComboBox(parent);
        for (const Choice& c : col.choices)
            combo->addItem(c.text, c.value);
        if (col.visibleItems > 0)
            combo->setMaxVisibleItems(col.visibleItems);
        // A choice is stored the moment it is made.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            // createEditor is const, so the signal has to be emitted through a non-const pointer.
            emit const_cast<PrizeGridDelegate*>(this)->commitData(combo);
        });
        editor = combo;
        break;
    }
    case PrizeColumn::Kind::ReadOnly:
    case PrizeColumn::Kind::Button:
        // No editor is created, so the view opens none for these cells.
        return nullptr;
    }
    // Remembered so commitPending and isEditing can find the open editor.
    m_editor = editor;
    return editor;
}

void PrizeGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const PrizeGridModel* model = gridModel(index);
        // A stored value that matches no choice leaves the list with nothing selected (index -1).
        const int i = model ? PrizeChoices::indexOf(model->column(index.column()).choices, value) : -1;
        combo->setCurrentIndex(i);
        return;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // A null cell shows 0; selecting all lets typing replace the shown number.
        spin->setValue(value.toInt());
        spin->selectAll();
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(value.toString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void PrizeGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A list with nothing chosen stores nothing.
        if (combo->currentIndex() < 0)
            return;
        // Storing the same choice again would only mark the row changed.
        if (combo->currentData().toString() != index.data(Qt::EditRole).toString())
            model->setData(index, combo->currentData());
        return;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // Text typed but not yet parsed is taken first, so the value compared is what the operator
        // sees.
        spin->interpretText();
        // Also written when the cell is null: with a null cell the editor shows 0, toInt gives 0
        // too, and only the null check lets that 0 be stored.
        if (spin->value() != index.data(Qt::EditRole).toInt() || index.data(Qt::EditRole).isNull())
            model->setData(index, spin->value());
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (line->text() != index.data(Qt::EditRole).toString())
            model->setData(index, line->text());
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void PrizeGridDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const
{
    // Only the remembered editor clears the pointer, so destroying an older editor after a newer
    // one opened keeps the newer.
    if (m_editor == editor)
        m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void PrizeGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const PrizeGridModel* model = gridModel(index);
    if (!model || model->column(index.column()).kind != PrizeColumn::Kind::Button) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionButton button;
    // The button is drawn 4 pixels in from each side and 3 from top and bottom, so neighbouring
    // buttons do not touch.
    button.rect = option.rect.adjusted(4, 3, -4, -3);
    button.text = index.data(Qt::DisplayRole).toString();
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.palette = option.palette;
    button.fontMetrics = option.fontMetrics;
    const QWidget* widget = option.widget;
    // Falls back to the application style when the view gives no widget.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}

QSize PrizeGridDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows are at least the font height plus 12 pixels, the same height the manager gives its grid
    // rows.
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + 12));
    return size;
}

bool PrizeGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const PrizeGridModel* grid = gridModel(index);
    if (grid && grid->column(index.column()).kind == PrizeColumn::Kind::Button &&
        event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release outside the cell, after dragging off it, is not a click.
        if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint())) {
            emit buttonClicked(index);
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// ---------------------------------------------------------------- footer

GridFooter::GridFooter(QTableView* view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
{
    setObjectName(QStringLiteral("gridfooter"));
    // Set off under the name "gridfooter" so its texts can be looked up; the "localise" property
    // is set to false on it.
    setProperty("localise", false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Any change of the column widths, the header geometry or the horizontal scroll moves the
    // columns, so the footer is repainted.
    const auto relayout = [this] { update(); };
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, relayout);
    connect(view->horizontalHeader(), &QHeaderView::geometriesChanged, this, relayout);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, relayout);
}

void GridFooter::setText(int column, const QString& text)
{
    // The same text again does not repaint; an empty text for a column with none is not even
    // stored.
    if (m_texts.value(column) == text)
        return;
    m_texts.insert(column, text);
    update();
}

QSize GridFooter::sizeHint() const
{
    // Only the height counts: the fixed vertical policy keeps the footer one line of text plus 10
    // pixels high.
    return {100, fontMetrics().height() + 10};
}

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, QColor(0xe8, 0xee, 0xf5));
    painter.setPen(QColor(0xc5, 0xd0, 0xdc));
    painter.drawLine(all.topLeft(), all.topRight());

    const QHeaderView* header = m_view->horizontalHeader();
    // The header's sections start after the frame and the row numbers.
    const int offset = mapFromGlobal(m_view->viewport()->mapToGlobal(QPoint(0, 0))).x();
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(QColor(0x23, 0x3a, 0x55));
    for (auto it = m_texts.constBegin(); it != m_texts.constEnd(); ++it) {
        const int column = it.key();
        // Texts for columns the header does not have, or has hidden, are kept but not drawn.
        if (column < 0 || column >= header->count() || header->isSectionHidden(column))
            continue;
        const QRect cell(offset + header->sectionViewportPosition(column), 0, header->sectionSize(column),
                         all.height());
        // The text is kept 6 pixels in from each side and cut off with an ellipsis on the right
        // when too long.
        const QRect text = cell.adjusted(6, 0, -6, 0);
        const auto* model = qobject_cast<const PrizeGridModel*>(m_view->model());
        // Number columns align their totals right, like their cells.
        const bool numeric = model && model->column(column).kind == PrizeColumn::Kind::Number;
        painter.drawText(text, (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(it.value(), Qt::ElideRight, text.width()));
    }
}

// ---------------------------------------------------------------- current cell

bool isRestoringCurrentCell(const QTableView* view)
{
    // False for a view on which the property was never set.
    return view->property(kRestoringCurrent).toBool();
}

void keepCurrentCellAcrossResets(QTableView* view)
{
    // The model is taken as it is now: keepCurrentCellAcrossResets must be called after setModel,
    // and a model set later is not followed.
    QAbstractItemModel* model = view->model();
    // Shared by both lambdas, so the cell saved before a reset is the one put back after it.
    auto saved = std::make_shared<QPair<int, int>>(-1, -1);
    QObject::connect(model, &QAbstractItemModel::modelAboutToBeReset, view, [view, saved] {
        const QModelIndex current = view->currentIndex();
        *saved = {current.row(), current.column()};
    });
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [view, saved] {
        if (saved->first < 0)
            return;
        QAbstractItemModel* m = view->model();
        // The row is held to the last row left: current row 7 with 5 rows after the reset goes
        // back to row 4; the column is kept as it was.
        const int row = std::min(saved->first, m->rowCount() - 1);
        // No current cell before the reset, or no rows after it, puts nothing back.
        if (row < 0)
            return;
        // While the flag is set, currentRowChanged handlers can tell that the row did not really
        // change.
        view->setProperty(kRestoringCurrent, true);
        view->selectionModel()->setCurrentIndex(m->index(row, saved->second), QItemSelectionModel::ClearAndSelect);
        view->setProperty(kRestoringCurrent, false);
    });
}
