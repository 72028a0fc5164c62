/*
 * Adapts a Dataset to the person grid. Columns map to fields through fieldOf, and while a sort is
 * set, m_order and m_inverse translate between grid rows and dataset rows. The dataset's
 * aboutToReset and reset signals become a model reset that rebuilds the order. A single rowChanged
 * only repaints that grid row and does not re-sort. The present column reads a set of numbers
 * handed in by the dialog. Cell edits are written to the dataset inside Guarded::run, so a failure
 * shows the error box instead of reaching the view.
 */
#include "persongridmodel.h"

#include "data/dataset.h"
#include "data/schema.h"
#include "manage/listgridview.h"
#include "ui/guardedslot.h"

#include <QCollator>
#include <QColor>

#include <algorithm>
#include <numeric>

PersonGridModel::PersonGridModel(Dataset* persons, Prompter& prompter, QObject* parent)
    : QAbstractTableModel(parent)
    , m_persons(persons)
    , m_prompter(prompter)
{
    // Paired with the reset handler below, so views drop their indexes before the dataset's rows
    // change and the order is rebuilt before they read again.
    connect(persons, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(persons, &Dataset::reset, this, [this] {
        rebuildOrder();
        endResetModel();
    });
    connect(persons, &Dataset::rowChanged, this, [this](int row) {
        const int r = gridRow(row);
        // gridRow gives -1 for a row outside the dataset or not yet in m_inverse, so such notices
        // are ignored.
        if (r >= 0 && r < rowCount())
            emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
    });
}

QString PersonGridModel::fieldOf(int column)
{
    switch (column) {
    case Number:
        return QStringLiteral("pn_num");
    case Verify:
        return QStringLiteral("pn_verify");
    case Telephone:
        return QStringLiteral("pn_tel");
    case PhotoName:
        return QStringLiteral("pn_photoname");
    default:
        return {};
    }
}

// Only text columns report a size; the button columns, the present column and any non-text field
// give 0. The grid reads this through ListGridView::MaxLengthRole.
int PersonGridModel::maxLength(int column)
{
    const QString field = fieldOf(column);
    const Schema::Column* c = field.isEmpty() ? nullptr : Schema::column(QStringLiteral("cj_person"), field);
    return c && c->type == Schema::ColumnType::Text ? c->size : 0;
}

void PersonGridModel::setPresentNumbers(const QSet<QString>& numbers)
{
    // An unchanged set emits nothing, so a refresh that finds the same check-ins does not repaint
    // the whole column.
    if (numbers == m_present)
        return;
    m_present = numbers;
    if (rowCount() > 0)
        emit dataChanged(index(0, Present), index(rowCount() - 1, Present));
}

void PersonGridModel::setPresentTexts(const QString& header, const QString& in, const QString& out)
{
    m_presentHeader = header;
    m_presentIn = in;
    m_presentOut = out;
    emit headerDataChanged(Qt::Horizontal, Present, Present);
}

bool PersonGridModel::isPresent(int gridRow) const
{
    const int row = datasetRow(gridRow);
    // The stored number is trimmed before the lookup, so " 12 " in the dataset matches a check-in
    // of "12".
    return row >= 0 && m_present.contains(m_persons->valueAt(row, fieldOf(Number)).toString().trimmed());
}

int PersonGridModel::datasetRow(int gridRow) const
{
    if (gridRow < 0 || gridRow >= rowCount())
        return -1;
    // Unsorted, grid and dataset rows are the same numbers; sorted, m_order holds the mapping,
    // built for every dataset row at the last rebuild.
    return isSorted() ? m_order.at(gridRow) : gridRow;
}

int PersonGridModel::gridRow(int datasetRow) const
{
    if (!m_persons || datasetRow < 0 || datasetRow >= m_persons->recordCount())
        return -1;
    // QVector::value returns -1 for a dataset row beyond m_inverse, for instance one appended
    // after the last rebuild.
    return isSorted() ? m_inverse.value(datasetRow, -1) : datasetRow;
}

void PersonGridModel::clearSorting()
{
    if (!isSorted())
        return;
    // A reset rather than row moves, because every row can change its place when the order goes
    // back to dataset order.
    beginResetModel();
    m_sortColumn = -1;
    rebuildOrder();
    endResetModel();
    emit sortingChanged();
}

int PersonGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_persons ? 0 : m_persons->recordCount();
}

int PersonGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PersonGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_persons)
        return {};
    const int column = index.column();
    if (column == ChangePhoto || column == RemovePhoto) {
        if (role == Qt::DisplayRole)
            return column == ChangePhoto ? QStringLiteral("+") : QStringLiteral("-");
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return {};
    }
    if (column == Present) {
        if (role == Qt::DisplayRole)
            return isPresent(index.row()) ? m_presentIn : m_presentOut;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role == Qt::ForegroundRole && isPresent(index.row()))
            return QColor(0x1e, 0x84, 0x49);
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_persons->valueAt(datasetRow(index.row()), fieldOf(column)).toString();
    if (role == ListGridView::MaxLengthRole)
        return maxLength(column);
    return {};
}

bool PersonGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Only Number, Verify and Telephone carry the editable flag (columns 0 to 2), so the photo
    // name and the button columns refuse edits here too.
    if (!index.isValid() || role != Qt::EditRole || !m_persons || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int row = datasetRow(index.row());
    if (row < 0)
        return false;
    // An unchanged value returns true without posting, so leaving an editor untouched writes
    // nothing.
    if (m_persons->valueAt(row, fieldOf(index.column())).toString() == value.toString())
        return true;
    // The view calls in from its editor: nothing may be thrown back into it.
    const bool stored = Guarded::run(m_prompter, [&] {
        // The dataset's current position is moved to the edited row, because setValue and post
        // work on the current row.
        m_persons->setPosition(row);
        m_persons->setValue(fieldOf(index.column()), value.toString());
        m_persons->post();
    });
    // On failure the half-made edit is cancelled, leaving the row as it was before the editor
    // opened.
    if (!stored)
        m_persons->cancel();
    return stored;
}

QVariant PersonGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section == ChangePhoto)
        return QStringLiteral("+");
    if (section == RemovePhoto)
        return QStringLiteral("-");
    if (section == Present)
        return m_presentHeader;
    return m_persons ? m_persons->displayLabel(fieldOf(section)) : fieldOf(section);
}

Qt::ItemFlags PersonGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() <= Telephone)
        f |= Qt::ItemIsEditable;
    return f;
}

void PersonGridModel::sort(int column, Qt::SortOrder order)
{
    // A header click on a button or present column clears the sort instead of sorting by it.
    if (column < Number || column > PhotoName) {
        clearSorting();
        return;
    }
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    rebuildOrder();
    endResetModel();
    emit sortingChanged();
}

void PersonGridModel::rebuildOrder()
{
    m_order.clear();
    m_inverse.clear();
    if (!isSorted() || !m_persons)
        return;
    const int n = m_persons->recordCount();
    const QString field = fieldOf(m_sortColumn);
    QVector<QString> keys(n);
    for (int i = 0; i < n; ++i)
        keys[i] = m_persons->valueAt(i, field).toString();
    // Numbers such as "2" and "10" sort as people expect them to.
    QCollator collator;
    collator.setNumericMode(true);
    m_order.resize(n);
    std::iota(m_order.begin(), m_order.end(), 0);
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    // stable_sort with the comparison flipped for descending keeps ties in dataset order both
    // ways; with numeric collation "1", "10", "2" ascend as 1, 2, 10.
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int c = collator.compare(keys.at(a), keys.at(b));
        return ascending ? c < 0 : c > 0;
    });
    // The inverse is filled from m_order: if grid row 0 shows dataset row 5, then m_inverse[5] is
    // 0.
    m_inverse.resize(n);
    for (int r = 0; r < n; ++r)
        m_inverse[m_order.at(r)] = r;
}
