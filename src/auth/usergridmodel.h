#pragma once

#include <QIdentityProxyModel>

class DatasetModel;
class Prompter;

// The user grid's view of the user dataset: rights and the disabled flag read "Y", passwords
// are masked and a typed password is stored hashed, accounts are upper case and "ADMIN" stays
// "ADMIN". Text is kept within its column (an account within 20 characters, the most the login
// keeps of it). An edit that fails (hashing, the dataset) shows the error box and leaves the row
// as it was.
class UserGridModel final : public QIdentityProxyModel
{
    Q_OBJECT

public:
    UserGridModel(DatasetModel* source, Prompter& prompter, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Flips a Yes/No cell (double click or space in the grid).
    void toggle(const QModelIndex& index);
    bool isFlagColumn(int column) const;
    bool isPasswordColumn(int column) const;
    QString fieldAt(int column) const;
    // The characters a text column holds; 0 for the flags and the password, which is stored hashed.
    int maxLength(int column) const;

private:
    bool store(const QModelIndex& index, const QVariant& value);

    DatasetModel* m_source;
    Prompter& m_prompter;
};
