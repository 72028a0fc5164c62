#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TFuser;
}
class DatasetModel;
class Prompter;
class TFdata;
class UserGridModel;

// User management: the operator accounts in a grid. Save refuses a row without an account
// name (0010, the row focused) and otherwise sends the batch; any other close discards the
// pending changes. The buttons run guarded: a failure shows the error box and the
// dialog stays open with its changes. Called directly, the handlers throw DbError.
class TFuser final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFuser)

public:
    TFuser(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFuser() override;

    // The main window's action: ADMIN only.
    static void at_file_userExecute(TFdata& data, Prompter& prompter, QWidget* parent);

public slots:
    void btnaddClick();
    void btndelClick();
    void btnokClick();

protected:
    void done(int result) override;

private:
    // False, with the box shown and the row focused, when a row has no account name.
    bool checkAccounts();

    const std::unique_ptr<Ui::TFuser> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    DatasetModel* m_model;
    UserGridModel* m_grid;
};
