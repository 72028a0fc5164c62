#pragma once

#include <QIdentityProxyModel>
#include <QStringList>

class DatasetModel;

// Shows Yes/No columns of a dataset grid as "Y" or nothing.
class FlagColumnModel final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    FlagColumnModel(DatasetModel* source, const QStringList& flagFields, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    DatasetModel* m_source;
    QStringList m_flags;
};
