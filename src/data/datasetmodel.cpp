/*
 * Adapts a Dataset to Qt's table model. Rows are the dataset's records; columns are a list of
 * field names, each resolved once to the dataset's field index. The constructor ties the dataset's
 * aboutToReset and reset signals to the model's begin and end reset, so views drop their rows
 * before the records change and see the new column list after. A changed record repaints its whole
 * row. Reads go through the cached field indexes, while an edit moves the dataset to the row, sets
 * the field by name and posts it.
 */
#include "datasetmodel.h"

#include "dataset.h"

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    // Runs before the signals are connected, so the first layout already holds the dataset's
    // visible fields; no explicit list has been set yet at this point.
    refreshColumns();
    connect(dataset, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    // The columns are recomputed before endResetModel, so views that ask for columnCount
    // afterwards see the fields as they are after the reset.
    connect(dataset, &Dataset::reset, this, [this] {
        refreshColumns();
        endResetModel();
    });
    // Rows outside the current record count are ignored (row 5 after a reset to 3 records, for
    // example), so no index past the end is emitted.
    connect(dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetModel::setColumns(const QStringList& fields)
{
    // Once set, the list is kept through every later dataset reset, and refreshColumns only maps
    // it to field indexes.
    beginResetModel();
    m_columns = fields;
    m_explicitColumns = true;
    refreshColumns();
    endResetModel();
}

void DatasetModel::refreshColumns()
{
    if (!m_dataset)
        return;
    // Only the default layout follows the dataset's visibility; an explicit list is kept as given,
    // including any hidden fields it names.
    if (!m_explicitColumns) {
        m_columns.clear();
        const QStringList fields = m_dataset->fieldNames();
        for (const QString& f : fields)
            if (m_dataset->isFieldVisible(f))
                m_columns << f;
    }
    // Cells read their field by index: the names are looked up once per layout, not per cell.
    m_fieldIndexes.resize(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        m_fieldIndexes[i] = m_dataset->fieldIndex(m_columns.at(i));
}

int DatasetModel::columnOf(const QString& field) const
{
    // The comparison ignores case, so "LT_NAME" finds the column "lt_name". The result is -1 when
    // the field is not shown.
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent has no children. Once the dataset is gone and the QPointer
    // is cleared, the grid has no rows.
    return parent.isValid() || !m_dataset ? 0 : m_dataset->recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_dataset)
        return {};
    // A column beyond the index list reads field -1, which is passed on to the dataset as it is.
    const int field = m_fieldIndexes.value(index.column(), -1);
    if (role == Qt::DisplayRole)
        return m_dataset->displayText(index.row(), field);
    if (role == Qt::EditRole)
        return m_dataset->valueAt(index.row(), field);
    return {};
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_dataset || m_readOnly)
        return false;
    // setValue acts on the dataset's current record, so the position has to move to the edited row
    // first. post then writes that record.
    m_dataset->setPosition(index.row());
    m_dataset->setValue(m_columns.value(index.column()), value);
    m_dataset->post();
    return true;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_dataset)
        return {};
    // Column headers show the dataset's display label for the field. Row headers are 1-based, so
    // row 0 shows 1.
    if (orientation == Qt::Horizontal)
        return m_dataset->displayLabel(m_columns.value(section));
    return section + 1;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // A cell is editable only when the model is not read-only and the dataset names a table to
    // update. A dataset whose update table is empty stays read-only in the grid.
    if (index.isValid() && !m_readOnly && m_dataset && !m_dataset->updateTable().isEmpty())
        f |= Qt::ItemIsEditable;
    return f;
}
