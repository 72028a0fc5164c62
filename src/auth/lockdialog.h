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
//
// The same window asks for a new password (typed twice) where the account has none: a lock
// that the empty password opens guards nothing.
class TFstop final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFstop)

public:
    enum class Mode
    {
        Lock,
        SetPassword,
    };

    TFstop(TFdata& data, Prompter& prompter, QWidget* parent = nullptr, Mode mode = Mode::Lock);
    ~TFstop() override;

    // Locks the screen until the password is given; centred on the screen of `parent`. An
    // account without a password is asked for one first; without one nothing is locked.
    static void lockScreen(TFdata& data, Prompter& prompter, QWidget* parent);

    // Asks the logged-in account for a password when it has none. True when it has one now.
    static bool askForPassword(TFdata& data, Prompter& prompter, QWidget* parent);

    // Lock: checks the typed password of the logged-in account: closes on a match, else warns
    // and puts the focus back on the password. Setting: stores the password when both edits
    // agree and it is not empty. A database failure shows its error and stays.
    void btnokClick();

    Mode mode() const { return m_mode; }
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TFstop> m_ui;
    TFdata& m_data;
    Prompter& m_prompter;
    Mode m_mode;
    bool m_unlocked = false;
};
