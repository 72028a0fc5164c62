#pragma once

#include "manage/tableexport.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <vector>

class Dataset;
class QHeaderView;
class QTreeView;

// A count shown under a column of a grouped grid, in the footer and on each group's row. A flag
// count takes only the rows whose value is exactly "Y"; any other count takes every row.
struct GridCount
{
    QString field;
    bool flagOnly = false;
    QString footerFormat = QStringLiteral("%1"); // "%1" stands for the number
    bool inFooter = true;
    bool inGroups = true;
};

// The shown rows of a dataset as a read-only grid that can be grouped by one or more fields,
// outermost first. Group rows come in ascending order of their value and hold their rows in
// dataset order; a group row reads "<caption>: <value>" in the first column and its counts
// under their columns (a count of the first column follows the title in brackets). The model
// follows the dataset: a new query, a filter or a changed row rebuild it.
class GroupedGridModel final : public QAbstractItemModel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GroupedGridModel)

public:
    GroupedGridModel(Dataset* rows, const QStringList& columns, QObject* parent = nullptr);

    Dataset* dataset() const;
    QString fieldAt(int column) const { return m_columns.value(column); }
    int columnOf(const QString& field) const;
    void setCenteredFields(const QStringList& fields) { m_centered = QSet<QString>(fields.begin(), fields.end()); }
    Qt::Alignment alignment(int column) const;
    void setCounts(const QList<GridCount>& counts);
    const QList<GridCount>& counts() const { return m_counts; }

    void setGroupFields(const QStringList& fields);
    QStringList groupFields() const { return m_groupFields; }
    bool isGrouped() const { return !m_groupFields.isEmpty(); }

    // The footer's text under a column; empty where no count stands.
    QString footerText(int column) const;
    // A count (by its place in counts()) over every shown row, or over the rows of one group row.
    int total(int count) const;
    int groupTotal(const QModelIndex& group, int count) const;

    bool isGroupRow(const QModelIndex& index) const;
    // The dataset row of a data row; -1 for a group row or an invalid index.
    int datasetRow(const QModelIndex& index) const;
    QModelIndex indexOfDatasetRow(int row, int column = 0) const;
    // The dataset rows in the order the grid shows them, groups expanded.
    QVector<int> rowsInViewOrder() const;
    // The grid as the export writes it: one line of cells per shown row, group rows included
    // (their title in the first cell), with the rows of `headings` that are group rows.
    QList<QStringList> shownLines(QSet<int>* headings = nullptr) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The model was built anew (counts changed with it).
    void rebuilt();

private:
    struct Node
    {
        int parent = -1;
        int rowInParent = 0;
        int datasetRow = -1; // -1 for the root and group rows
        QString field;       // group rows: the field grouped by
        QString value;       // group rows: its shown value
        QVector<int> children;
        QVector<int> counts; // group rows: one per count
    };

    void rebuild();
    void buildLevel(int parentNode, const QVector<int>& rows, int level);
    bool counted(int datasetRow, const GridCount& count) const;
    QString groupTitle(const Node& node) const;
    int nodeOf(const QModelIndex& index) const;
    void collectLines(int node, QList<QStringList>& lines, QSet<int>* headings) const;
    void collectRows(int node, QVector<int>& rows) const;

    QPointer<Dataset> m_rows;
    QStringList m_columns;
    QSet<QString> m_centered;
    QList<GridCount> m_counts;
    QStringList m_groupFields;
    std::vector<Node> m_nodes; // node 0 is the root
    QHash<int, int> m_nodeOfRow; // dataset row -> node
    QVector<int> m_totals;
    bool m_resetting = false;
};

// The footer line under a grouped grid: the model's footer texts under their columns,
// following the columns' widths and the horizontal scrolling.
class GroupedGridFooter final : public QWidget
{
    Q_OBJECT

public:
    GroupedGridFooter(QTreeView* view, GroupedGridModel* model, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTreeView* m_view;
    GroupedGridModel* m_model;
};

// The grid as it is shown, for the Excel export: the visible columns under their captions, every
// row with the groups expanded, group rows in bold.
TableExport::Sheet shownSheet(const QTreeView* view, const GroupedGridModel* model);

// Sets a tree view up as a read-only grid for the model: whole rows selected, no editing,
// sorting, dragging or moving columns; groups open whenever the model is rebuilt.
void setUpGroupedGrid(QTreeView* view, GroupedGridModel* model);
