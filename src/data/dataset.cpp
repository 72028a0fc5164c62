/*
 * Keeps a query's rows in memory and lets windows browse, edit and filter them before the changes
 * are written back in one batch. Each stored row carries its current values, the values it was
 * read with and a status (unchanged, modified, inserted, deleted). A view of row indices holds the
 * rows that pass the filter and are not deleted, and the cursor indexes that view. Edits and
 * inserts go through a buffer until post() moves them into a row. Structural changes pass through
 * notifyReset so views hear aboutToReset and reset around them, or only once at the end of a bulk
 * run. sendUpdates turns the statuses into delete, update and insert statements inside one
 * transaction level.
 */
#include "dataset.h"

#include "dberror.h"
#include "schema.h"
#include "statement.h"
#include "transactions.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

// An empty connection name means Qt's default connection.
Dataset::Dataset(const QString& name, const QString& connectionName, QObject* parent)
    : QObject(parent)
    , m_connection(connectionName.isEmpty() ? QString::fromLatin1(QSqlDatabase::defaultConnection) : connectionName)
{
    setObjectName(name);
}

Dataset::~Dataset() = default;

// sendUpdates writes to this table and finds each row by these key fields; with no table set it
// throws.
void Dataset::setUpdateTable(const QString& table, const QStringList& keyFields)
{
    m_table = table;
    m_keyFields = keyFields;
}

// ---------------------------------------------------------------- opening

void Dataset::notifyReset(const std::function<void()>& change)
{
    // Inside a bulk run the change is made without signals; endBulk emits the reset once for the
    // whole run.
    if (m_bulk > 0) {
        change();
        m_bulkDirty = true;
        return;
    }
    // aboutToReset comes before the change so views can let go of row positions that are about to
    // become invalid.
    emit aboutToReset();
    change();
    emit reset();
    emit currentChanged(m_pos);
}

void Dataset::open(const QString& sql, const QVariantList& binds)
{
    // Every row is read before any member changes, so a query that throws leaves the previous
    // contents as they were.
    QSqlQuery query =
        Statement::exec(QSqlDatabase::database(m_connection, false), sql, binds, Statement::Rows::ForwardOnly);

    const QSqlRecord record = query.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);

    std::vector<Row> rows;
    const int n = record.count();
    while (query.next()) {
        Row row;
        row.values.resize(n);
        for (int i = 0; i < n; ++i)
            row.values[i] = query.value(i);
        // The values as read are kept: they find the row again in the database and show which
        // fields changed.
        row.original = row.values;
        rows.push_back(std::move(row));
    }

    notifyReset([&] {
        m_sql = sql;
        m_fields = fields;
        m_fieldIndex.clear();
        // Field names are indexed in lower case, so fieldIndex ignores case.
        for (int i = 0; i < m_fields.size(); ++i)
            m_fieldIndex.insert(m_fields.at(i).toLower(), i);
        m_rows = std::move(rows);
        m_state = State::Browse;
        m_buffer.clear();
        m_filter = DatasetFilter(); // a reopened set shows every row until filtered again
        rebuildView();
        // rebuildView may keep an older position, so the cursor is set to the first row
        // afterwards.
        m_pos = m_view.isEmpty() ? -1 : 0;
        m_eof = m_view.isEmpty();
    });
}

// Opens an empty set with the given fields and no SQL; its rows come only from append and post.
// rebuildView is not called, so the column formats are resolved directly.
void Dataset::openInMemory(const QStringList& fields)
{
    notifyReset([&] {
        m_sql.clear();
        m_fields = fields;
        m_fieldIndex.clear();
        for (int i = 0; i < m_fields.size(); ++i)
            m_fieldIndex.insert(m_fields.at(i).toLower(), i);
        m_rows.clear();
        m_view.clear();
        m_state = State::Browse;
        m_buffer.clear();
        m_pos = -1;
        m_eof = true;
        resolveColumns();
    });
}

// Fields, labels and SQL are kept; the Inactive state makes requireOpen throw until the set is
// opened again.
void Dataset::close()
{
    notifyReset([&] {
        m_rows.clear();
        m_view.clear();
        m_buffer.clear();
        m_state = State::Inactive;
        m_pos = -1;
        m_eof = true;
    });
}

void Dataset::requireOpen() const
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("Dataset %1 is not open").arg(objectName()));
}

// ---------------------------------------------------------------- fields

int Dataset::fieldIndex(const QString& field) const
{
    // Returns -1 for an unknown field; rawValue turns that into an invalid variant.
    return m_fieldIndex.value(field.toLower(), -1);
}

QString Dataset::displayLabel(const QString& field) const
{
    const QString label = m_labels.value(field.toLower());
    // A field with no label, or an empty one, shows its own name as given.
    return label.isEmpty() ? field : label;
}

void Dataset::setDisplayLabel(const QString& field, const QString& label)
{
    m_labels.insert(field.toLower(), label);
}

void Dataset::setDisplayFormat(const QString& field, const QString& format)
{
    m_displayFormats.insert(field.toLower(), format);
    // Rebuilds the per-column format cache that displayText reads.
    resolveColumns();
}

void Dataset::resolveColumns()
{
    // The filter is bound to column indices, so this must be redone whenever the fields or the
    // filter change.
    m_boundFilter = m_filter.bind([this](const QString& field) { return fieldIndex(field); });
    m_columnFormats.resize(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        m_columnFormats[i] = m_displayFormats.value(m_fields.at(i).toLower());
}

void Dataset::setFieldVisible(const QString& field, bool visible)
{
    if (visible)
        m_hidden.remove(field.toLower());
    else
        m_hidden.insert(field.toLower());
}

// ---------------------------------------------------------------- navigation

void Dataset::setPosition(int row)
{
    // A pending edit or insert is posted first, so moving the cursor never drops it.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    const int count = recordCount();
    // The row is clamped to the view: with 5 rows, 9 becomes 4 and -3 becomes 0; an empty view
    // gives -1.
    const int pos = count == 0 ? -1 : std::clamp(row, 0, count - 1);
    m_eof = count == 0;
    // currentChanged is emitted only when the position actually moves.
    if (pos != m_pos) {
        m_pos = pos;
        emit currentChanged(m_pos);
    }
}

bool Dataset::next()
{
    // On the last row the cursor stays where it is and only the end flag is set: at position 4 of
    // 5 rows, next() returns false.
    if (m_pos + 1 >= recordCount()) {
        m_eof = true;
        return false;
    }
    setPosition(m_pos + 1);
    return true;
}

bool Dataset::locate(const QString& field, const QVariant& value, Qt::CaseSensitivity cs)
{
    const int idx = fieldIndex(field);
    if (idx < 0)
        return false;
    // Values are compared as text and nulls never match; the first matching row in view order
    // becomes current.
    const QString wanted = value.toString();
    for (int i = 0; i < m_view.size(); ++i) {
        const QVariant& v = m_rows[static_cast<size_t>(m_view[i])].values[idx];
        if (!v.isNull() && v.toString().compare(wanted, cs) == 0) {
            setPosition(i);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- values

const QVector<QVariant>* Dataset::currentValues() const
{
    // While editing or inserting, the current values are the buffer's, not the stored row's.
    if (m_state == State::Edit || m_state == State::Insert)
        return &m_buffer;
    if (m_pos < 0 || m_pos >= m_view.size())
        return nullptr;
    return &m_rows[static_cast<size_t>(m_view[m_pos])].values;
}

QVariant Dataset::rawValue(const QVector<QVariant>& values, int index) const
{
    // An index out of range, including -1 for an unknown field, gives an invalid variant.
    return index >= 0 && index < values.size() ? values[index] : QVariant();
}

QVariant Dataset::value(const QString& field) const
{
    const QVector<QVariant>* values = currentValues();
    return values ? rawValue(*values, fieldIndex(field)) : QVariant();
}

bool Dataset::asBool(const QString& field) const
{
    const QVariant v = value(field);
    // Text is true only as "1", "true" or "-1"; any other value counts by its integer value, so 2
    // is true and a null is false.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("-1");
    }
    return v.toLongLong() != 0;
}

QVariant Dataset::valueAt(int row, const QString& field) const
{
    return valueAt(row, fieldIndex(field));
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_view.size())
        return {};
    // Only Edit shows the buffer at the cursor; an inserted row is not in the view until it is
    // posted.
    if (row == m_pos && (m_state == State::Edit))
        return rawValue(m_buffer, column);
    return rawValue(m_rows[static_cast<size_t>(m_view[row])].values, column);
}

QString Dataset::displayText(int row, const QString& field) const
{
    return displayText(row, fieldIndex(field));
}

QString Dataset::displayText(int row, int column) const
{
    const QVariant v = valueAt(row, column);
    // value() returns an empty format for a column out of range, such as -1.
    const QString format = m_columnFormats.value(column);
    // A format applies only to values that read as a date-time, directly or from ISO text;
    // anything else shows as plain text.
    if (!format.isEmpty() && !v.isNull()) {
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            dt = QDateTime::fromString(v.toString(), Qt::ISODate);
        if (dt.isValid())
            return dt.toString(format);
    }
    return v.toString();
}

void Dataset::setValue(const QString& field, const QVariant& value)
{
    requireOpen();
    const int idx = fieldIndex(field);
    if (idx < 0)
        throw DbError(QStringLiteral("Unknown field %1 in %2").arg(field, objectName()));
    // Setting a value on a browsed row starts an edit; edit throws when there is no current row.
    if (m_state == State::Browse)
        edit();
    m_buffer[idx] = value;
}

// ---------------------------------------------------------------- local changes

void Dataset::append()
{
    requireOpen();
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // The buffer starts all null, and null fields are left out of the insert so the column
    // defaults apply.
    m_buffer = QVector<QVariant>(m_fields.size());
    m_state = State::Insert;
    // afterInsert runs in the Insert state, so values it sets go into the new buffer.
    if (afterInsert)
        afterInsert(*this);
}

void Dataset::edit()
{
    requireOpen();
    if (m_state != State::Browse)
        return;
    if (m_pos < 0)
        throw DbError(QStringLiteral("No current record in %1").arg(objectName()));
    // The buffer is a copy of the row, so cancel only has to drop it.
    m_buffer = m_rows[static_cast<size_t>(m_view[m_pos])].values;
    m_state = State::Edit;
}

void Dataset::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    // beforePost still sees the Edit or Insert state and can change the buffer; if it throws,
    // nothing is stored.
    if (beforePost)
        beforePost(*this);
    // A new row goes at the end of the stored rows and joins the view only if it passes the
    // filter; otherwise the cursor stays where it was.
    if (m_state == State::Insert) {
        Row row;
        row.values = m_buffer;
        row.status = RowStatus::Inserted;
        m_rows.push_back(std::move(row));
        m_state = State::Browse;
        m_buffer.clear();
        // Appending must stay cheap: a paste posts a hundred thousand rows in a row.
        notifyReset([&] {
            if (rowVisible(m_rows.back())) {
                m_view.append(static_cast<int>(m_rows.size()) - 1);
                m_pos = static_cast<int>(m_view.size()) - 1;
                m_eof = false;
            }
        });
        return;
    }
    // A row that is still Inserted keeps that status when edited, so it is still sent as an
    // insert.
    Row& row = m_rows[static_cast<size_t>(m_view[m_pos])];
    row.values = m_buffer;
    if (row.status == RowStatus::Unchanged)
        row.status = RowStatus::Modified;
    m_state = State::Browse;
    m_buffer.clear();
    // A row that still passes the filter keeps its place; only one that leaves the view costs
    // a rebuild (pastes edit row after row of a filtered set).
    if (isFiltered() && !rowVisible(row)) {
        // The row has left the view, so rebuildView cannot keep it and falls back to the same view
        // position, which is now the next row.
        const int rowIndex = m_view[m_pos];
        notifyReset([&] { rebuildView(rowIndex); });
    } else if (m_bulk > 0) {
        m_bulkDirty = true;
    } else {
        // Only one row changed, so a rowChanged signal replaces the full reset.
        emit rowChanged(m_pos);
    }
}

void Dataset::cancel()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        m_state = State::Browse;
        m_buffer.clear();
        // rowChanged lets views stop showing the dropped buffer; with no current row there is
        // nothing to redraw.
        if (m_pos >= 0 && m_bulk == 0)
            emit rowChanged(m_pos);
    }
}

void Dataset::remove()
{
    requireOpen();
    // An insert that was never posted is simply dropped.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (m_pos < 0)
        return;
    const int rowIndex = m_view[m_pos];
    const int keepPos = m_pos;
    notifyReset([&] {
        Row& row = m_rows[static_cast<size_t>(rowIndex)];
        // A row never sent is removed outright; a stored row is marked Deleted so the batch
        // deletes it by its original key.
        if (row.status == RowStatus::Inserted)
            m_rows.erase(m_rows.begin() + rowIndex);
        else
            row.status = RowStatus::Deleted;
        rebuildView();
        // The cursor keeps its view position when it can: deleting row 4 of 5 leaves it on the new
        // last row, 3.
        m_pos = m_view.isEmpty() ? -1 : std::min(keepPos, static_cast<int>(m_view.size()) - 1);
        m_eof = m_view.isEmpty();
    });
}

void Dataset::removeShown()
{
    requireOpen();
    cancel();
    if (m_view.isEmpty())
        return;
    notifyReset([&] {
        // Rows hidden by the filter are kept untouched; only the rows shown are removed.
        std::vector<char> shown(m_rows.size(), 0);
        for (const int i : m_view)
            shown[static_cast<size_t>(i)] = 1;
        std::vector<Row> rows;
        rows.reserve(m_rows.size());
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (shown[i]) {
                if (m_rows[i].status == RowStatus::Inserted)
                    continue;
                m_rows[i].status = RowStatus::Deleted;
            }
            rows.push_back(std::move(m_rows[i]));
        }
        m_rows = std::move(rows);
        // With no position to keep, rebuildView moves the cursor to the first remaining row.
        m_pos = -1;
        rebuildView();
    });
}

Dataset::RowStatus Dataset::rowStatus(int row) const
{
    // A row out of range reports Unchanged.
    if (row < 0 || row >= m_view.size())
        return RowStatus::Unchanged;
    return m_rows[static_cast<size_t>(m_view[row])].status;
}

// ---------------------------------------------------------------- batch

bool Dataset::hasPendingChanges() const
{
    // A buffer that has not been posted counts as a pending change.
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    for (const Row& row : m_rows)
        if (row.status != RowStatus::Unchanged)
            return true;
    return false;
}

QVariant Dataset::storable(const QVariant& value)
{
    // Dates and date-times become text in year-month-day form, booleans become 1 or 0, and every
    // other value is returned unchanged.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

namespace {

// Characters as a database counts them: code points, not UTF-16 units.
qsizetype characterCount(const QString& text)
{
    // A surrogate pair counts as one character, so "a" followed by one emoji (3 UTF-16 units)
    // counts 2.
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return count;
}

bool longerThan(const QString& text, int characters)
{
    // A text of no more units than the limit cannot have more characters.
    return text.size() > characters && characterCount(text) > characters;
}

} // namespace

void Dataset::fitToColumns()
{
    // The declared text lengths of the update table's columns, by field.
    struct Limit
    {
        int field;
        int size;
        bool cut;
    };
    QVector<Limit> limits;
    for (int i = 0; i < m_fields.size(); ++i) {
        // Only text columns with a positive declared size get a limit.
        const Schema::Column* c = Schema::column(m_table, m_fields.at(i));
        if (c && c->type == Schema::ColumnType::Text && c->size > 0)
            limits.append({i, c->size, c->overLong == Schema::OverLong::Cut});
    }
    if (limits.isEmpty())
        return;

    // What a row sends: every value of a new row, the changed values of an edited one.
    auto sent = [](const Row& row, int field) {
        const QVariant& v = row.values.at(field);
        // A null has no length to check.
        if (v.isNull())
            return false;
        // An edited row sends a field unless it equals its original non-null value.
        return row.status == RowStatus::Inserted ||
               (row.status == RowStatus::Modified && !(v == row.original.at(field) && !row.original.at(field).isNull()));
    };
    // Refusals first, so that a refused batch changes nothing locally either.
    for (const Row& row : m_rows) {
        if (row.status != RowStatus::Inserted && row.status != RowStatus::Modified)
            continue;
        for (const Limit& limit : limits) {
            // Columns whose overlong texts are cut are skipped in this pass; here an overlong text
            // refuses the whole batch.
            if (limit.cut || !sent(row, limit.field))
                continue;
            const QString text = row.values.at(limit.field).toString();
            if (longerThan(text, limit.size))
                throw DbError(QStringLiteral("%1 holds at most %2 characters; \"%3\" has %4.")
                                  .arg(m_fields.at(limit.field))
                                  .arg(limit.size)
                                  .arg(text.left(60))
                                  .arg(characterCount(text)));
        }
    }
    // The second pass cuts the overlong texts in place, so the local rows hold exactly what is
    // stored.
    for (Row& row : m_rows) {
        if (row.status != RowStatus::Inserted && row.status != RowStatus::Modified)
            continue;
        for (const Limit& limit : limits) {
            if (!limit.cut || !sent(row, limit.field))
                continue;
            const QString text = row.values.at(limit.field).toString();
            if (longerThan(text, limit.size))
                row.values[limit.field] = Schema::firstCharacters(text, limit.size);
        }
    }
}

void Dataset::applyUpdates()
{
    // The rows are marked clean only after a send that wrote something; sendUpdates returns false
    // when nothing was pending.
    if (sendUpdates(QString(), -1, nullptr))
        markUpdatesStored();
}

QStringList Dataset::sendUpdatesGuarded(const QString& guard, const QString& field)
{
    // A guarded send never marks the rows stored, and refused rows do not stop the batch; each is
    // reported by its value in `field`.
    QStringList refused;
    sendUpdates(guard, fieldIndex(field), &refused);
    return refused;
}

bool Dataset::sendUpdates(const QString& guard, int reportColumn, QStringList* refused)
{
    requireOpen();
    // An open edit is posted first so it joins the batch.
    post();
    if (!hasPendingChanges())
        return false;
    if (m_table.isEmpty())
        throw DbError(QStringLiteral("Dataset %1 cannot be updated").arg(objectName()));
    if (!m_transactions)
        throw DbError(QStringLiteral("Dataset %1 has no transactions to write in").arg(objectName()));
    // SQLite keeps texts of any length: the declared lengths are kept here, alike on every engine.
    fitToColumns();

    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QVector<int> keyIdx;
    // An unknown key field gives index -1, whose value is invalid and so becomes an "is null"
    // condition.
    for (const QString& key : m_keyFields)
        keyIdx << fieldIndex(key);

    auto keyWhere = [&](QString& sql, QVariantList& binds, const QVector<QVariant>& original) {
        QStringList parts;
        for (int i = 0; i < m_keyFields.size(); ++i) {
            const QVariant v = rawValue(original, keyIdx[i]);
            // A null key needs "is null", because "=?" never matches a null.
            if (v.isNull()) {
                parts << m_keyFields[i] + QStringLiteral(" is null");
            } else {
                parts << m_keyFields[i] + QStringLiteral("=?");
                binds << v;
            }
        }
        sql += QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
    };
    // A guarded row the guard turned away, told apart from a row that is gone.
    auto stillThere = [&](const QVector<QVariant>& original) {
        // The count uses the key without the guard: a row that is there was turned away by the
        // guard.
        QString sql = QStringLiteral("select count(*) from ") + m_table;
        QVariantList binds;
        keyWhere(sql, binds, original);
        QSqlQuery q = Statement::exec(db, sql, binds);
        return q.next() && q.value(0).toInt() > 0;
    };

    {
        // Every statement runs inside one level; if any of them throws, the level rolls back and
        // the batch writes nothing.
        TransactionStack::Level level(*m_transactions);
        // Consecutive rows usually share their statement (a paste inserts thousands alike).
        std::optional<Statement> statement;
        // Deletions first, then changes, then new rows: a key freed by a deleted or renamed row
        // may be taken by another row of the same batch.
        std::vector<const Row*> ordered;
        for (const RowStatus status : {RowStatus::Deleted, RowStatus::Modified, RowStatus::Inserted})
            for (const Row& row : m_rows)
                if (row.status == status)
                    ordered.push_back(&row);
        for (const Row* rowPtr : ordered) {
            const Row& row = *rowPtr;
            QString sql;
            QVariantList binds;
            switch (row.status) {
            case RowStatus::Unchanged:
                continue;
            case RowStatus::Deleted:
                sql = QStringLiteral("delete from ") + m_table;
                keyWhere(sql, binds, row.original);
                if (!guard.isEmpty())
                    sql += QStringLiteral(" and (") + guard + QLatin1Char(')');
                break;
            case RowStatus::Inserted: {
                QStringList cols, marks;
                for (int i = 0; i < m_fields.size(); ++i) {
                    if (row.values[i].isNull())
                        continue; // let the column default apply
                    cols << m_fields[i];
                    marks << QStringLiteral("?");
                    binds << row.values[i];
                }
                // A new row whose values are all null is inserted with every column default.
                if (cols.isEmpty())
                    sql = QStringLiteral("insert into %1 default values").arg(m_table);
                else
                    sql = QStringLiteral("insert into %1(%2) values(%3)")
                              .arg(m_table, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
                break;
            }
            case RowStatus::Modified: {
                QStringList sets;
                for (int i = 0; i < m_fields.size(); ++i) {
                    // Both value and nullness are compared, so a change between null and an empty
                    // or zero value is still sent; with no changed field no statement runs.
                    if (row.values[i] == row.original[i] && row.values[i].isNull() == row.original[i].isNull())
                        continue;
                    sets << m_fields[i] + QStringLiteral("=?");
                    binds << row.values[i];
                }
                if (sets.isEmpty())
                    continue;
                sql = QStringLiteral("update %1 set %2").arg(m_table, sets.join(QLatin1Char(',')));
                keyWhere(sql, binds, row.original);
                // The guard is an extra condition, so a row that fails it affects no rows.
                if (!guard.isEmpty())
                    sql += QStringLiteral(" and (") + guard + QLatin1Char(')');
                break;
            }
            }
            // A prepared statement is reused while the SQL text stays the same; only the bound
            // values change.
            if (!statement || statement->sql() != sql)
                statement.emplace(db, sql);
            const QSqlQuery& query = statement->run(binds);
            // With a refused list, a row that affected nothing but still exists is recorded as
            // refused and skipped.
            if (row.status != RowStatus::Inserted && query.numRowsAffected() == 0 && refused &&
                stillThere(row.original)) {
                refused->append(rawValue(row.original, reportColumn).toString());
                continue;
            }
            // Any other update or delete that affects no row throws, which rolls back the level.
            if (row.status != RowStatus::Inserted && query.numRowsAffected() == 0)
                throw DbError(QStringLiteral("Row cannot be located for updating in %1").arg(m_table));
            // Two rows answering one key (values swapped inside the batch): nothing is written.
            if (row.status != RowStatus::Inserted && query.numRowsAffected() > 1)
                throw DbError(QStringLiteral("More than one row of %1 answers the same key").arg(m_table));
        }
        // Committed only after every row has been written or refused.
        level.commit();
    }
    // True even when some rows were refused.
    return true;
}

void Dataset::markUpdatesStored()
{
    // Nothing is done for a closed set or one with no pending changes.
    if (m_state == State::Inactive || !hasPendingChanges())
        return;
    // Everything reached the database: the local set is clean again.
    const int current = m_pos >= 0 ? m_view[m_pos] : -1;
    int kept = -1;
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        if (row.status == RowStatus::Deleted)
            continue;
        if (static_cast<int>(i) == current)
            kept = static_cast<int>(rows.size());
        row.status = RowStatus::Unchanged;
        // The originals are reset to the stored values, so later edits are compared with what the
        // database now holds.
        row.original = row.values;
        rows.push_back(std::move(row));
    }
    notifyReset([&] {
        m_rows = std::move(rows);
        // kept is -1 when the cursor had no row; rebuildView then falls back to the old view
        // position.
        rebuildView(kept);
    });
}

void Dataset::cancelUpdates()
{
    if (m_state == State::Inactive)
        return;
    // An unposted buffer is dropped first.
    cancel();
    notifyReset([&] {
        std::vector<Row> rows;
        rows.reserve(m_rows.size());
        for (Row& row : m_rows) {
            // New rows are dropped, and changed or deleted rows get their original values and
            // status back.
            if (row.status == RowStatus::Inserted)
                continue;
            if (row.status != RowStatus::Unchanged) {
                row.values = row.original;
                row.status = RowStatus::Unchanged;
            }
            rows.push_back(std::move(row));
        }
        m_rows = std::move(rows);
        rebuildView();
        // The cursor goes back to the first row.
        m_pos = m_view.isEmpty() ? -1 : 0;
    });
}

// ---------------------------------------------------------------- filter and view

void Dataset::setFilter(const QString& text)
{
    const auto parsed = DatasetFilter::parse(text);
    // Text that cannot be parsed throws and leaves the current filter in place.
    if (!parsed)
        throw DbError(QStringLiteral("Filter cannot be parsed: %1").arg(text));
    setFilter(*parsed);
}

void Dataset::setFilter(const DatasetFilter& filter)
{
    // A pending edit is posted while the old filter is still in force.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    notifyReset([&] {
        m_filter = filter;
        rebuildView();
        m_pos = m_view.isEmpty() ? -1 : 0;
        m_eof = m_view.isEmpty();
    });
}

bool Dataset::rowVisible(const Row& row) const
{
    // A deleted row is never shown, whatever the filter.
    if (row.status == RowStatus::Deleted)
        return false;
    if (m_filter.isEmpty())
        return true;
    return m_boundFilter.matches(row.values);
}

void Dataset::rebuildView(int keepRowIndex)
{
    resolveColumns();
    // The stored row under the cursor; a row index passed by the caller takes its place.
    const int previous = (m_pos >= 0 && m_pos < m_view.size()) ? m_view[m_pos] : -1;
    const int wanted = keepRowIndex >= 0 ? keepRowIndex : previous;
    m_view.clear();
    m_view.reserve(static_cast<qsizetype>(m_rows.size()));
    int newPos = -1;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (!rowVisible(m_rows[i]))
            continue;
        if (static_cast<int>(i) == wanted)
            newPos = static_cast<int>(m_view.size());
        m_view.append(static_cast<int>(i));
    }
    // When the wanted row is gone, the old view position is clamped: position 7 with 5 visible
    // rows becomes 4.
    if (newPos < 0 && !m_view.isEmpty())
        newPos = std::clamp(m_pos, 0, static_cast<int>(m_view.size()) - 1);
    m_pos = m_view.isEmpty() ? -1 : newPos;
    m_eof = m_view.isEmpty();
}

// ---------------------------------------------------------------- bulk

void Dataset::beginBulk()
{
    // Bulk runs nest; only the outermost begin emits aboutToReset.
    if (m_bulk++ == 0) {
        m_bulkDirty = false;
        emit aboutToReset();
    }
}

void Dataset::endBulk()
{
    // An endBulk with no run open is ignored; only the outermost end emits reset and
    // currentChanged, once for every change in between.
    if (m_bulk == 0 || --m_bulk > 0)
        return;
    emit reset();
    emit currentChanged(m_pos);
}
