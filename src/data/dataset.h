#pragma once

#include "datasetfilter.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <vector>

class TransactionStack;

// A statement loaded into a local record set. Changes (append/edit, post, delete) stay local
// until applyUpdates() sends every pending change in one batch; cancelUpdates() discards them.
// Navigation, filter and locate work on the local set only. Errors throw DbError.
class Dataset final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Dataset)

public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class RowStatus { Unchanged, Inserted, Modified, Deleted };

    explicit Dataset(const QString& name, const QString& connectionName = {}, QObject* parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }
    QString connectionName() const { return m_connection; }
    void setConnectionName(const QString& connection) { m_connection = connection; }
    // The transactions of the connection, which batch updates join (the data module's).
    void setTransactions(TransactionStack* transactions) { m_transactions = transactions; }

    // The table batch updates go to and the columns that identify a row there. Without a table
    // the dataset is read-only (views) or purely in memory.
    void setUpdateTable(const QString& table, const QStringList& keyFields);
    QString updateTable() const { return m_table; }

    // --- opening ---
    void open(const QString& sql, const QVariantList& binds = {});
    // An in-memory record set with the given columns and no rows (never sent anywhere).
    void openInMemory(const QStringList& fields);
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    QString sql() const { return m_sql; }
    State state() const { return m_state; }

    // --- fields ---
    QStringList fieldNames() const { return m_fields; }
    int fieldIndex(const QString& field) const; // -1 when unknown; case-insensitive
    bool hasField(const QString& field) const { return fieldIndex(field) >= 0; }
    QString displayLabel(const QString& field) const;
    void setDisplayLabel(const QString& field, const QString& label);
    QString displayFormat(const QString& field) const { return m_displayFormats.value(field.toLower()); }
    // A date-time format in Qt's notation for the grids ("yyyy/MM/dd HH:mm").
    void setDisplayFormat(const QString& field, const QString& format);
    bool isFieldVisible(const QString& field) const { return !m_hidden.contains(field.toLower()); }
    void setFieldVisible(const QString& field, bool visible);

    // --- navigation over the visible (unfiltered, not deleted) rows ---
    int recordCount() const { return static_cast<int>(m_view.size()); }
    bool isEmpty() const { return m_view.isEmpty(); }
    int position() const { return m_pos; } // -1 when empty
    void setPosition(int row);
    void first() { setPosition(0); }
    void last() { setPosition(recordCount() - 1); }
    bool next(); // false at the end (position stays on the last row)
    bool atEnd() const { return m_eof; }
    bool locate(const QString& field, const QVariant& value, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    // --- values of the current row (the edit buffer while editing) ---
    QVariant value(const QString& field) const;
    QString asString(const QString& field) const { return value(field).toString(); }
    int asInt(const QString& field) const { return value(field).toInt(); }
    bool asBool(const QString& field) const;
    // Values of any visible row, without moving. Loops over many rows look the column up once
    // with fieldIndex() and use the second form.
    QVariant valueAt(int row, const QString& field) const;
    QVariant valueAt(int row, int column) const;
    QString displayText(int row, const QString& field) const;
    QString displayText(int row, int column) const;
    // Sets a value; in browse state this starts editing the current row first.
    void setValue(const QString& field, const QVariant& value);

    // --- changes in the local set ---
    void append();
    void edit();
    void post();
    void cancel();
    void remove();
    // Deletes every row the view shows in one pass (clearing a filtered list of any size).
    void removeShown();
    RowStatus rowStatus(int row) const;

    // --- batch ---
    bool hasPendingChanges() const;
    // Sends every pending change as one level of the connection's transactions: its own
    // transaction, or a savepoint inside a caller's. On failure nothing of the batch is
    // written and the local changes stay pending. Texts longer than their column of the update
    // table declares are cut for free texts and refused for keys, codes and paths (see
    // Schema::OverLong); a refusal throws before anything is sent. Throws DbError.
    void applyUpdates();
    // Sends the pending changes like applyUpdates(), but leaves them pending: the caller's
    // transaction may still fail after them. Call markUpdatesStored() once it has committed;
    // until then a failure keeps every change in the window to be saved again. A changed or
    // deleted row is written only while `guard` (a condition on the update table's columns,
    // without bound values) holds for it in the database at that moment. Returns the original
    // values of `field` of the rows it did not hold for: they stay as the database has them, so
    // the caller reads the dataset again to show them. A row missing from the database still
    // throws. Throws DbError.
    QStringList sendUpdatesGuarded(const QString& guard, const QString& field);
    // The pending changes count as stored (after the transaction that sent them committed).
    void markUpdatesStored();
    void cancelUpdates();

    // --- filter ---
    // Throws DbError for a filter text that cannot be parsed.
    void setFilter(const QString& text);
    void setFilter(const DatasetFilter& filter);
    void clearFilter() { setFilter(DatasetFilter()); }
    bool isFiltered() const { return !m_filter.isEmpty(); }
    const DatasetFilter& filter() const { return m_filter; }

    // Event rules fired by the dataset itself.
    std::function<void(Dataset&)> afterInsert;
    std::function<void(Dataset&)> beforePost;

    // Grouped changes (pastes, builds) notify views once at the end.
    void beginBulk();
    void endBulk();

    // Converts a value into what is stored: QDate/QDateTime as ISO text, bool as 0/1.
    static QVariant storable(const QVariant& value);

signals:
    void aboutToReset();
    void reset();
    void rowChanged(int row);
    void currentChanged(int row);

private:
    struct Row
    {
        QVector<QVariant> values;
        QVector<QVariant> original;
        RowStatus status = RowStatus::Unchanged;
    };

    // False when there was nothing to send.
    bool sendUpdates(const QString& guard, int reportColumn, QStringList* refused);
    void fitToColumns();
    // Looks up, once, what rows are tested and shown with: the filter's columns and the
    // display format of each column. Called whenever the fields, the filter or a format change.
    void resolveColumns();
    void rebuildView(int keepRowIndex = -1);
    bool rowVisible(const Row& row) const;
    const QVector<QVariant>* currentValues() const;
    void notifyReset(const std::function<void()>& change);
    void requireOpen() const;
    QVariant rawValue(const QVector<QVariant>& values, int index) const;

    QString m_connection;
    TransactionStack* m_transactions = nullptr;
    QString m_table;
    QStringList m_keyFields;
    QString m_sql;
    QStringList m_fields;
    QHash<QString, int> m_fieldIndex;
    QHash<QString, QString> m_labels;
    QHash<QString, QString> m_displayFormats;
    QSet<QString> m_hidden;

    std::vector<Row> m_rows;
    QVector<int> m_view; // indexes into m_rows
    int m_pos = -1;
    bool m_eof = true;

    State m_state = State::Inactive;
    QVector<QVariant> m_buffer;
    DatasetFilter m_filter;
    DatasetFilter::Bound m_boundFilter;
    QVector<QString> m_columnFormats; // by field index
    int m_bulk = 0;
    bool m_bulkDirty = false;
};
