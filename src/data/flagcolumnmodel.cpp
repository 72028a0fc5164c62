/*
 * Passes a dataset grid through unchanged, except in the named flag columns, which show "Y" for a
 * true value and nothing otherwise, centred.
 */
#include "flagcolumnmodel.h"

#include "data/datasetmodel.h"

FlagColumnModel::FlagColumnModel(DatasetModel* source, const QStringList& flagFields, QObject* parent)
    : QIdentityProxyModel(parent)
    , m_source(source)
    , m_flags(flagFields)
{
    setSourceModel(source);
}

QVariant FlagColumnModel::data(const QModelIndex& index, int role) const
{
    if (index.isValid() && m_flags.contains(m_source->fieldAt(index.column()))) {
        if (role == Qt::DisplayRole) {
            const QVariant raw = QIdentityProxyModel::data(index, Qt::EditRole);
            // Reads the edit value rather than the display text, so both a number 1 and the text
            // "true" count as true; 0, empty or "false" show as blank.
            return raw.toInt() != 0 || raw.toString() == QLatin1String("true") ? QStringLiteral("Y") : QString();
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
    }
    return QIdentityProxyModel::data(index, role);
}
