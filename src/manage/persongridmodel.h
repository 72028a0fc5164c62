#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

class Dataset;
class Prompter;

// The person grid of the list dialog: number, verification, telephone and photo name of the
// shown persons, then the two photo button columns "+" and "-". The operator may sort by a
// column (header click); the order is kept over changes until the sorting is cleared, and rows
// map to the dataset's rows through it. A cell edit that fails shows the error box and leaves
// the row as it was.
class PersonGridModel final : public QAbstractTableModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PersonGridModel)

public:
    // Present: whether the person has checked in (at any station); a click toggles it.
    enum Column { Number, Verify, Telephone, PhotoName, ChangePhoto, RemovePhoto, Present, ColumnCount };

    PersonGridModel(Dataset* persons, Prompter& prompter, QObject* parent = nullptr);

    static QString fieldOf(int column);
    // The characters the column's field holds; 0 for the button columns.
    static int maxLength(int column);

    // Grid row <-> dataset row (the dataset's position numbering).
    int datasetRow(int gridRow) const;
    int gridRow(int datasetRow) const;

    // The numbers checked in, and the texts the present column shows for a person in and out.
    void setPresentNumbers(const QSet<QString>& numbers);
    void setPresentTexts(const QString& header, const QString& in, const QString& out);
    bool isPresent(int gridRow) const;

    bool isSorted() const { return m_sortColumn >= 0; }
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void clearSorting();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void sortingChanged();

private:
    void rebuildOrder();

    QPointer<Dataset> m_persons;
    QSet<QString> m_present;
    QString m_presentHeader, m_presentIn, m_presentOut;
    Prompter& m_prompter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QVector<int> m_order;   // grid row -> dataset row, only while sorted
    QVector<int> m_inverse; // dataset row -> grid row, only while sorted
};
