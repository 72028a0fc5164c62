#pragma once

#include <QIdentityProxyModel>

class DatasetModel;

// The user grid's view of the user dataset: rights and the disabled flag read "Y", passwords
// are masked and a typed password is stored hashed, accounts are upper case and "ADMIN" stays
// "ADMIN".
class UserGridModel final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit UserGridModel(DatasetModel* source, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Flips a Yes/No cell (double click or space in the grid).
    void toggle(const QModelIndex& index);
    bool isFlagColumn(int column) const;
    QString fieldAt(int column) const;

private:
    DatasetModel* m_source;
};
