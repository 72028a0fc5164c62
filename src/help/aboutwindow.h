#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about window: the program, its makers and the version.
class TFsysabout final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFsysabout)

public:
    explicit TFsysabout(QWidget* parent = nullptr);
    ~TFsysabout() override;

    // What at_help_about runs: the window, modally.
    static void at_help_aboutExecute(QWidget* parent);

private:
    QPushButton* m_btnCancel = nullptr;
};
