#pragma once

#include "engine/verifiablemode.h"

#include <QDialog>

class Prompter;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QrCodeLabel;
class TFdata;

// The verifiable mode of the current project: switching it on, the commitment for the audience
// to photograph (text and QR code), revealing the seed once the draws are done (text and QR
// code). Every handler runs guarded: a database failure shows the error box and the window stays
// usable.
class TFverify final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFverify)

public:
    TFverify(TFdata& data, Prompter& prompter, QWidget* parent = nullptr);
    ~TFverify() override;

    // The menu's entry.
    static void showWindow(TFdata& data, Prompter& prompter, QWidget* parent);
    // The last entry of the current project's log, taken before a list or prize window opens.
    static int logPosition(TFdata& data);
    // After that window: when the mode is on and the list or the prizes changed meanwhile, the
    // new commitment is shown. Returns whether it was.
    static bool showIfChanged(TFdata& data, Prompter& prompter, QWidget* parent, int positionBefore);

    const VerifiableMode::Status& status() const { return m_status; }
    QString shownText() const;
    QrCodeLabel* qrCode() const { return m_qr; }
    // Marks the commitment as new after a change of the list or the prizes.
    void setChanged(bool changed);

    // Handlers, public so that tests press the buttons as the operator does. They never throw.
    void btnonClick();
    void btnrevealClick();

private:
    void refresh();
    void switchOn();
    void revealSeed();
    bool prizesLeft() const;

    TFdata& m_data;
    Prompter& m_prompter;
    VerifiableMode::Status m_status;
    bool m_changed = false;
    QLabel* m_state = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QrCodeLabel* m_qr = nullptr;
    QLabel* m_note = nullptr;
    QPushButton* m_on = nullptr;
    QPushButton* m_reveal = nullptr;
};
