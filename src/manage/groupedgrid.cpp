/*
 * Presents dataset rows as a read-only tree model grouped by a list of fields, with counts per
 * group and overall, a footer widget that paints the overall counts, and helpers to set up a view
 * and export what it shows. The tree lives in a flat vector of nodes: node 0 is the root, and each
 * QModelIndex carries its node's position as internal id, so lookups need no pointers. Any change
 * of the dataset, counts or grouping rebuilds the whole vector inside a model reset and then emits
 * rebuilt, which the footer and the view set-up listen to.
 */
#include "manage/groupedgrid.h"

#include "data/dataset.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// A flag count matches only this exact, case-sensitive value.
const QString kFlagSet = QStringLiteral("Y");

} // namespace

GroupedGridModel::GroupedGridModel(Dataset* rows, const QStringList& columns, QObject* parent)
    : QAbstractItemModel(parent)
    , m_rows(rows)
    , m_columns(columns)
{
    // Starting the reset before the dataset changes lets views drop their indexes while the old
    // rows still exist; m_resetting keeps reset from calling beginResetModel a second time.
    connect(rows, &Dataset::aboutToReset, this, [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    // Also covers a reset that comes without aboutToReset, so begin and end reset always pair.
    connect(rows, &Dataset::reset, this, [this] {
        if (!m_resetting)
            beginResetModel();
        m_resetting = false;
        rebuild();
        endResetModel();
        emit rebuilt();
    });
    // A changed row can move to another group or change counts, so the whole tree is rebuilt
    // rather than one row updated.
    connect(rows, &Dataset::rowChanged, this, [this] {
        beginResetModel();
        rebuild();
        endResetModel();
        emit rebuilt();
    });
    rebuild();
}

Dataset* GroupedGridModel::dataset() const
{
    return m_rows.data();
}

int GroupedGridModel::columnOf(const QString& field) const
{
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns.at(c).compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

void GroupedGridModel::setCounts(const QList<GridCount>& counts)
{
    beginResetModel();
    m_counts = counts;
    rebuild();
    endResetModel();
    emit rebuilt();
}

void GroupedGridModel::setGroupFields(const QStringList& fields)
{
    beginResetModel();
    m_groupFields = fields;
    rebuild();
    endResetModel();
    emit rebuilt();
}

bool GroupedGridModel::counted(int datasetRow, const GridCount& count) const
{
    // Any non-flag count takes the row; a flag count needs a non-null value whose text is exactly
    // kFlagSet.
    if (!count.flagOnly)
        return true;
    const QVariant value = m_rows->valueAt(datasetRow, count.field);
    return !value.isNull() && value.toString() == kFlagSet;
}

void GroupedGridModel::rebuild()
{
    m_nodes.clear();
    m_nodeOfRow.clear();
    // The root is pushed first so it is node 0 even when the dataset is closed, which leaves an
    // empty grid with zero totals.
    m_nodes.push_back(Node{});
    m_totals = QVector<int>(m_counts.size(), 0);
    if (!m_rows || !m_rows->isOpen())
        return;
    const int n = m_rows->recordCount();
    QVector<int> rows;
    rows.reserve(n);
    // Totals cover every record of the dataset, whatever the grouping.
    for (int r = 0; r < n; ++r) {
        rows << r;
        for (int c = 0; c < m_counts.size(); ++c)
            if (counted(r, m_counts.at(c)))
                ++m_totals[c];
    }
    buildLevel(0, rows, 0);
}

void GroupedGridModel::buildLevel(int parentNode, const QVector<int>& rows, int level)
{
    // Past the last group field, or at a field the dataset lacks, the rows become data rows of
    // this node, so an unknown field ends the grouping at that level.
    if (level >= m_groupFields.size() || !m_rows->hasField(m_groupFields.at(level))) {
        for (const int r : rows) {
            Node leaf;
            leaf.parent = parentNode;
            // rowInParent is the child's position among its parent's children, which index(),
            // parent() and indexOfDatasetRow pass to createIndex.
            leaf.rowInParent = static_cast<int>(m_nodes[parentNode].children.size());
            leaf.datasetRow = r;
            const int id = static_cast<int>(m_nodes.size());
            m_nodes.push_back(leaf);
            // m_nodes is indexed again rather than held by reference, because push_back may have
            // moved the vector's storage.
            m_nodes[parentNode].children << id;
            m_nodeOfRow.insert(r, id);
        }
        return;
    }
    // Groups in ascending order of their value; rows keep the dataset's order inside a group.
    const QString field = m_groupFields.at(level);
    // std::map keys groups by shown text, so they sort by QString comparison with case: values B,
    // A, B give group A with one row, then B with two.
    std::map<QString, QVector<int>> groups;
    for (const int r : rows)
        groups[m_rows->displayText(r, field)] << r;
    for (const auto& [value, members] : groups) {
        Node group;
        group.parent = parentNode;
        group.rowInParent = static_cast<int>(m_nodes[parentNode].children.size());
        group.field = field;
        group.value = value;
        group.counts = QVector<int>(m_counts.size(), 0);
        for (const int r : members)
            for (int c = 0; c < m_counts.size(); ++c)
                if (counted(r, m_counts.at(c)))
                    ++group.counts[c];
        const int id = static_cast<int>(m_nodes.size());
        m_nodes.push_back(group);
        m_nodes[parentNode].children << id;
        // Recursing per group means a node's children are either all groups or all data rows,
        // which the column measuring in setUpGroupedGrid depends on.
        buildLevel(id, members, level + 1);
    }
}

Qt::Alignment GroupedGridModel::alignment(int column) const
{
    // Centered fields match by exact name, unlike columnOf, which ignores case.
    return (m_centered.contains(fieldAt(column)) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
}

QString GroupedGridModel::footerText(int column) const
{
    for (int c = 0; c < m_counts.size(); ++c)
        if (m_counts.at(c).inFooter && m_counts.at(c).field.compare(fieldAt(column), Qt::CaseInsensitive) == 0)
            return m_counts.at(c).footerFormat.arg(m_totals.value(c));
    return {};
}

int GroupedGridModel::total(int count) const
{
    return m_totals.value(count);
}

int GroupedGridModel::groupTotal(const QModelIndex& group, int count) const
{
    const int node = nodeOf(group);
    // Zero for the root, an unknown index or a data row.
    if (node <= 0 || m_nodes[node].datasetRow >= 0)
        return 0;
    return m_nodes[node].counts.value(count);
}

int GroupedGridModel::nodeOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return 0;
    const auto id = static_cast<int>(index.internalId());
    // An invalid index stands for the root; an id outside the vector gives -1, which callers treat
    // as no node.
    return id > 0 && id < static_cast<int>(m_nodes.size()) ? id : -1;
}

bool GroupedGridModel::isGroupRow(const QModelIndex& index) const
{
    const int node = nodeOf(index);
    return node > 0 && m_nodes[node].datasetRow < 0;
}

int GroupedGridModel::datasetRow(const QModelIndex& index) const
{
    const int node = nodeOf(index);
    return node > 0 ? m_nodes[node].datasetRow : -1;
}

QModelIndex GroupedGridModel::indexOfDatasetRow(int row, int column) const
{
    const auto it = m_nodeOfRow.constFind(row);
    // Empty for a dataset row that has no node.
    if (it == m_nodeOfRow.constEnd())
        return {};
    return createIndex(m_nodes[*it].rowInParent, column, quintptr(*it));
}

void GroupedGridModel::collectRows(int node, QVector<int>& rows) const
{
    // Depth-first, each group before its members, which is the order the view shows with every
    // group expanded.
    for (const int child : m_nodes[node].children) {
        if (m_nodes[child].datasetRow >= 0)
            rows << m_nodes[child].datasetRow;
        else
            collectRows(child, rows);
    }
}

QVector<int> GroupedGridModel::rowsInViewOrder() const
{
    QVector<int> rows;
    collectRows(0, rows);
    return rows;
}

void GroupedGridModel::collectLines(int node, QList<QStringList>& lines, QSet<int>* headings) const
{
    for (const int child : m_nodes[node].children) {
        const Node& n = m_nodes[child];
        QStringList cells;
        if (n.datasetRow >= 0) {
            for (const QString& field : m_columns)
                cells << m_rows->displayText(n.datasetRow, field);
            lines << cells;
            continue;
        }
        // Group cells come from data() so the export carries the same title and counts as the
        // screen.
        const QModelIndex group = createIndex(n.rowInParent, 0, quintptr(child));
        for (int c = 0; c < m_columns.size(); ++c)
            cells << data(group.siblingAtColumn(c)).toString();
        // The heading's position is the index this line is about to get.
        if (headings)
            headings->insert(static_cast<int>(lines.size()));
        lines << cells;
        collectLines(child, lines, headings);
    }
}

QList<QStringList> GroupedGridModel::shownLines(QSet<int>* headings) const
{
    QList<QStringList> lines;
    collectLines(0, lines, headings);
    return lines;
}

QString GroupedGridModel::groupTitle(const Node& node) const
{
    QString title = m_rows->displayLabel(node.field) + QStringLiteral(": ") + node.value;
    // Only counts on the first column's field join the title: with label Town, value North and
    // such a count of 4 the title is "Town: North (4)".
    for (int c = 0; c < m_counts.size(); ++c)
        if (m_counts.at(c).inGroups && columnOf(m_counts.at(c).field) == 0)
            title += QStringLiteral(" (%1)").arg(node.counts.value(c));
    return title;
}

QModelIndex GroupedGridModel::index(int row, int column, const QModelIndex& parent) const
{
    const int node = nodeOf(parent);
    // Children are found by row in the parent node's list; an out-of-range row or column, or an
    // unknown parent, gives an invalid index.
    if (node < 0 || column < 0 || column >= m_columns.size() || row < 0 || row >= m_nodes[node].children.size())
        return {};
    return createIndex(row, column, quintptr(m_nodes[node].children.at(row)));
}

QModelIndex GroupedGridModel::parent(const QModelIndex& child) const
{
    const int node = nodeOf(child);
    if (node <= 0)
        return {};
    const int up = m_nodes[node].parent;
    // Top-level rows have the root as parent, which a view knows as the invalid index.
    if (up <= 0)
        return {};
    return createIndex(m_nodes[up].rowInParent, 0, quintptr(up));
}

int GroupedGridModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 carries children, as tree views expect.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const int node = nodeOf(parent);
    return node < 0 ? 0 : static_cast<int>(m_nodes[node].children.size());
}

int GroupedGridModel::columnCount(const QModelIndex&) const
{
    return static_cast<int>(m_columns.size());
}

QVariant GroupedGridModel::data(const QModelIndex& index, int role) const
{
    const int node = nodeOf(index);
    if (node <= 0 || !m_rows)
        return {};
    const Node& n = m_nodes[node];
    const QString field = fieldAt(index.column());
    if (n.datasetRow < 0) {
        // Every cell of a group row is bold.
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        // Column 0 keeps the default alignment so the title starts at the left.
        if (role == Qt::TextAlignmentRole && index.column() > 0)
            return int(alignment(index.column()));
        if (role != Qt::DisplayRole)
            return {};
        if (index.column() == 0)
            return groupTitle(n);
        // The other columns of a group row show a count for that field that is marked inGroups,
        // otherwise nothing.
        for (int c = 0; c < m_counts.size(); ++c)
            if (m_counts.at(c).inGroups && m_counts.at(c).field.compare(field, Qt::CaseInsensitive) == 0)
                return QString::number(n.counts.value(c));
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // The tooltip repeats the text so a value cut off by a narrow column can still be read.
        return m_rows->displayText(n.datasetRow, field);
    case Qt::TextAlignmentRole:
        return int(alignment(index.column()));
    default:
        return {};
    }
}

QVariant GroupedGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_rows)
        return {};
    return m_rows->displayLabel(fieldAt(section));
}

Qt::ItemFlags GroupedGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---------------------------------------------------------------- footer

GroupedGridFooter::GroupedGridFooter(QTreeView* view, GroupedGridModel* model, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
    , m_model(model)
{
    setProperty("localise", false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The footer repaints whenever column widths, header geometry, horizontal scroll or the counts
    // may have changed.
    const auto repaint = [this] { update(); };
    connect(view->header(), &QHeaderView::sectionResized, this, repaint);
    connect(view->header(), &QHeaderView::geometriesChanged, this, repaint);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    connect(model, &GroupedGridModel::rebuilt, this, repaint);
}

QSize GroupedGridFooter::sizeHint() const
{
    // One line of text plus 10 pixels; the width comes from the layout.
    return {100, fontMetrics().height() + 10};
}

void GroupedGridFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect all = rect();
    painter.fillRect(all, QColor(0xe8, 0xee, 0xf5));
    painter.setPen(QColor(0xc5, 0xd0, 0xdc));
    painter.drawLine(all.topLeft(), all.topRight());

    const QHeaderView* header = m_view->header();
    // The viewport's left edge in footer coordinates, so cells line up with the columns even when
    // the footer is not flush with the view.
    const int offset = mapFromGlobal(m_view->viewport()->mapToGlobal(QPoint(0, 0))).x();
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(QColor(0x23, 0x3a, 0x55));
    for (int column = 0; column < header->count(); ++column) {
        const QString text = m_model->footerText(column);
        if (text.isEmpty() || header->isSectionHidden(column))
            continue;
        // sectionViewportPosition already includes horizontal scrolling, so footer cells move with
        // their columns.
        const QRect cell(offset + header->sectionViewportPosition(column), 0, header->sectionSize(column),
                         all.height());
        // Six pixels of padding on each side; longer text is cut with an ellipsis.
        const QRect inner = cell.adjusted(6, 0, -6, 0);
        painter.drawText(inner, m_model->alignment(column),
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, inner.width()));
    }
}

void setUpGroupedGrid(QTreeView* view, GroupedGridModel* model)
{
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSortingEnabled(false);
    view->setDragEnabled(false);
    view->setAcceptDrops(false);
    view->setUniformRowHeights(true);
    view->setAlternatingRowColors(true);
    // Expand arrows show only when there are groups to expand.
    view->setRootIsDecorated(model->isGrouped());
    view->setItemsExpandable(true);
    view->setExpandsOnDoubleClick(true);
    view->setAllColumnsShowFocus(true);
    view->header()->setSectionsMovable(false);
    view->header()->setSectionsClickable(false);
    view->header()->setStretchLastSection(true);
    // A model reset loses the view's expansion, so each rebuild expands every group again.
    QObject::connect(model, &GroupedGridModel::rebuilt, view, [view, model] {
        view->setRootIsDecorated(model->isGrouped());
        view->expandAll();
        // Group titles stand indented in the first column: it widens to show them whole.
        if (!model->isGrouped())
            return;
        QFont bold = view->font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        int wanted = 0;
        const std::function<void(const QModelIndex&, int)> measure = [&](const QModelIndex& parent, int depth) {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                const QModelIndex index = model->index(r, 0, parent);
                if (!model->isGroupRow(index))
                    return; // the rows of a group are all data rows
                // Bold title width plus one indentation per level and 16 pixels of room: a
                // 180-pixel title one level deep with indentation 20 needs 180 + 40 + 16 = 236.
                wanted = std::max(wanted, metrics.horizontalAdvance(index.data().toString()) +
                                              view->indentation() * (depth + 1) + 16);
                measure(index, depth + 1);
            }
        };
        measure({}, 0);
        // The column only grows, so a width already wider than needed is kept.
        if (wanted > view->columnWidth(0))
            view->setColumnWidth(0, wanted);
    });
    view->expandAll();
}

TableExport::Sheet shownSheet(const QTreeView* view, const GroupedGridModel* model)
{
    QList<int> shown;
    TableExport::Sheet sheet;
    // Each visible column becomes an export column; at 200 pixels with an average character width
    // of 8 it is 200 / 8 + 4 = 29 characters wide, and never less than 10.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        shown << c;
        sheet.headers << model->headerData(c, Qt::Horizontal).toString();
        // Screen pixels to Excel characters, with room for wide (CJK) characters.
        sheet.widths << std::max(10, view->columnWidth(c) / std::max(1, view->fontMetrics().averageCharWidth()) + 4);
    }
    QSet<int> headings;
    const QList<QStringList> lines = model->shownLines(&headings);
    for (int r = 0; r < lines.size(); ++r) {
        QStringList cells;
        if (headings.contains(r)) {
            // A group's title goes first, whichever column it stands in on screen.
            cells << lines.at(r).value(0);
            // The title takes the place of the first shown column's value, even when column 0 is
            // hidden, and the other shown columns follow as usual.
            for (int i = 1; i < shown.size(); ++i)
                cells << lines.at(r).value(shown.at(i));
            sheet.headingRows.insert(r);
        } else {
            for (const int c : std::as_const(shown))
                cells << lines.at(r).value(c);
        }
        sheet.rows << cells;
    }
    return sheet;
}
