#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

#include "data/dataset.h"


// Shows a dataset in a grid: one column per visible field, headed by the field's display label.
// Edits made in the grid post to the dataset's local record set.
class DatasetModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return m_dataset; }
    // The fields shown, in order; by default every visible field of the dataset.
    void setColumns(const QStringList& fields);
    QStringList columns() const { return m_columns; }
    QString fieldAt(int column) const { return m_columns.value(column); }
    int columnOf(const QString& field) const;
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void refreshColumns();

    QPointer<Dataset> m_dataset;
    QStringList m_columns;
    QVector<int> m_fieldIndexes; // the dataset's index of each column's field
    bool m_explicitColumns = false;
    bool m_readOnly = false;
};
