#pragma once

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class TFdbbackup;
}

class Prompter;
class TFdata;

// The backup dialog: a dated copy of the database into the backup folder (or one the operator
// chooses), and the compaction of the database in place.
class TFdbbackup final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFdbbackup)

public:
    // `reloadProject` brings the current project back onto the board after a compaction.
    TFdbbackup(TFdata& data, Prompter& prompter, std::function<void()> reloadProject, QWidget* parent = nullptr);
    ~TFdbbackup() override;

    // What the main window's at_help_backup (Ctrl+B) runs: shows the dialog modally.
    static void showBackup(TFdata& data, Prompter& prompter, std::function<void()> reloadProject, QWidget* parent);

    // The folder the next backup goes to, always ending with '/'.
    QString backupFolder() const;

public slots:
    void btebackupButtonClick();
    void btnbackupClick();
    void btnpriorClick();

private:
    void FormCreate();
    void setBusy(bool busy);

    const std::unique_ptr<Ui::TFdbbackup> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    std::function<void()> m_reloadProject;
};
