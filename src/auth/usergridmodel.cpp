/*
 * Presents the user dataset to the user grid as a proxy that changes what is shown and what is
 * stored, without changing the rows. Reads map the raw edit value to "Y", a mask or centred text.
 * Writes go through setData, which runs store under Guarded::run with the prompter and cancels the
 * dataset's pending change when that run reports failure. Flag columns refuse the editor in flags,
 * so toggle, which calls setData, is the only way to change them.
 */
#include "usergridmodel.h"

#include "auth/accounts.h"
#include "auth/passwords.h"
#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/schema.h"
#include "prompt/prompter.h"
#include "ui/guardedslot.h"

UserGridModel::UserGridModel(DatasetModel* source, Prompter& prompter, QObject* parent)
    : QIdentityProxyModel(parent)
    , m_source(source)
    , m_prompter(prompter)
{
    // Needed before any index is mapped; m_source is also kept to reach field names and the
    // dataset behind the model.
    setSourceModel(source);
}

QString UserGridModel::fieldAt(int column) const
{
    return m_source->fieldAt(column);
}

bool UserGridModel::isFlagColumn(int column) const
{
    const QString f = fieldAt(column);
    // Two rights flags and the disabled flag; they share the "Y" display, the centred text, the
    // 1/0 storage and the toggle.
    return f == QLatin1String("ur_flaglty") || f == QLatin1String("ur_flagnote") || f == QLatin1String("ur_stop");
}

bool UserGridModel::isPasswordColumn(int column) const
{
    return fieldAt(column) == QLatin1String("ur_pw");
}

int UserGridModel::maxLength(int column) const
{
    // The stored value is a hash, so the column's schema size does not limit what is typed.
    if (isPasswordColumn(column))
        return 0;
    const Schema::Column* c = Schema::column(QStringLiteral("sys_user"), fieldAt(column));
    // 0 also for a field the schema lacks or a non-text column, and every caller reads 0 as no
    // limit.
    return c && c->type == Schema::ColumnType::Text ? c->size : 0;
}

QVariant UserGridModel::data(const QModelIndex& index, int role) const
{
    const QString field = fieldAt(index.column());
    if (role == Qt::DisplayRole) {
        // Reads the edit value so that a flag stored as 1 or "true" is judged on its raw value: 1
        // gives "Y", 0 gives an empty cell.
        const QVariant raw = QIdentityProxyModel::data(index, Qt::EditRole);
        if (isFlagColumn(index.column()))
            return raw.toInt() != 0 || raw.toString() == QLatin1String("true") ? QStringLiteral("Y") : QString();
        if (field == QLatin1String("ur_pw"))
            return QStringLiteral("******");
    }
    if (role == Qt::EditRole && field == QLatin1String("ur_pw"))
        return QString(); // a new password is typed from scratch
    if (role == Qt::TextAlignmentRole && isFlagColumn(index.column()))
        return int(Qt::AlignCenter);
    return QIdentityProxyModel::data(index, role);
}

bool UserGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole)
        return false;
    // The view calls in from its editor: nothing may be thrown back into it.
    bool stored = false;
    // Guarded::run returning false means store threw; cancelling the dataset drops the half-made
    // change to the row.
    if (!Guarded::run(m_prompter, [&] { stored = store(index, value); })) {
        m_source->dataset()->cancel();
        return false;
    }
    return stored;
}

bool UserGridModel::store(const QModelIndex& index, const QVariant& value)
{
    const QString field = fieldAt(index.column());
    if (field == QLatin1String("ur_no")) {
        const Dataset* users = m_source->dataset();
        // The account as stored before this edit, so a typed new name cannot rename the
        // administrator's row.
        const QString old = users->valueAt(index.row(), QStringLiteral("ur_no")).toString();
        if (old == Accounts::Admin)
            return false; // the administrator keeps its account name
        // Cut after the upper case, which can lengthen a name ("ß" becomes "SS").
        QString account = value.toString().trimmed().toUpper();
        if (const int max = maxLength(index.column()); max > 0)
            account = Schema::firstCharacters(account, max).trimmed();
        return QIdentityProxyModel::setData(index, account, Qt::EditRole);
    }
    if (field == QLatin1String("ur_pw")) {
        // Kept to what the login's password box takes back (a line box holds 32767 UTF-16
        // units and cuts a paste there): a longer password could never be typed again.
        constexpr int kPasswordBoxLength = 32767;
        return QIdentityProxyModel::setData(index, Passwords::hash(value.toString().left(kPasswordBoxLength)),
                                            Qt::EditRole);
    }
    if (isFlagColumn(index.column()))
        return QIdentityProxyModel::setData(index, value.toBool() ? 1 : 0, Qt::EditRole);
    // Only strings are cut; numbers and other types pass through unchanged.
    if (const int max = maxLength(index.column()); max > 0 && value.typeId() == QMetaType::QString)
        return QIdentityProxyModel::setData(index, Schema::firstCharacters(value.toString(), max), Qt::EditRole);
    return QIdentityProxyModel::setData(index, value, Qt::EditRole);
}

Qt::ItemFlags UserGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (index.isValid() && isFlagColumn(index.column()))
        f &= ~Qt::ItemIsEditable;
    return f;
}

void UserGridModel::toggle(const QModelIndex& index)
{
    if (!isFlagColumn(index.column()))
        return;
    const QString field = fieldAt(index.column());
    Dataset* users = m_source->dataset();
    const bool admin = users->valueAt(index.row(), QStringLiteral("ur_no")).toString() == Accounts::Admin;
    // Reads the stored flag, not the shown "Y", so 1 counts as set.
    const bool now = users->valueAt(index.row(), field).toInt() != 0;
    // The administrator cannot be disabled.
    if (admin && field == QLatin1String("ur_stop") && !now)
        return;
    // Goes through setData, so the flip is guarded and stored as 1 or 0 like a typed edit.
    setData(index, !now, Qt::EditRole);
}
