#pragma once

#include <QDialog>

#include <memory>

class Prompter;
class TFdata;

namespace Ui {
class TFstop;
}

// The screen lock: a window without a close button above everything, the draw screen included,
// that ends only when the logged-in operator types the password again. Escape, the window
// frame and closing the window do nothing.
class TFstop final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFstop)

public:
    TFstop(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFstop() override;

    // Locks the screen until the password is given; centred on the screen of `parent`.
    static void lockScreen(TFdata& data, Prompter& prompter, QWidget* parent);

    // Checks the typed password of the logged-in account: closes on a match, else warns and
    // puts the focus back on the password. A database failure shows its error and stays.
    void btnokClick();

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFstop> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    bool m_unlocked = false;
};
