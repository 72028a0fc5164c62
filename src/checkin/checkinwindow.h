#pragma once

#include "checkin/checkinsetup.h"

#include <QDialog>

class CheckinServer;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QrCodeLabel;
class TFdata;

// The guests' check-in (工具 → 來賓簽到): where the server listens, what the guests give beside
// their number, HTTPS files; opening and closing check-in; the address as text and QR code; the
// count of guests present; and the desk's hand: a guest checked in or out by number, and the
// list of those who have not come.
class TFcheckin final : public QDialog
{
    Q_OBJECT

public:
    // `mask` is how the audience's page shows winners' numbers (the notice's mask).
    TFcheckin(TFdata& data, Prompter& prompter, CheckinServer& server, const PrivacyMask& mask,
              QWidget* parent = nullptr);

    static void showWindow(TFdata& data, Prompter& prompter, CheckinServer& server, const PrivacyMask& mask,
                           QWidget* parent);
    // The address guests reach the server at: the chosen one, or the machine's first outward one.
    static QString guestHost(const QString& chosen);

private slots:
    void btnstartClick();
    void btncheckinClick();
    void btncheckoutClick();

private:
    void startServer();
    void setPresent(bool present);
    void refresh();
    CheckinSetup setupFromControls() const;

    TFdata& m_data;
    Prompter& m_prompter;
    CheckinServer& m_server;
    PrivacyMask m_mask;
    QComboBox* m_address = nullptr;
    QSpinBox* m_port = nullptr;
    QComboBox* m_second = nullptr;
    QLineEdit* m_certificate = nullptr;
    QLineEdit* m_key = nullptr;
    QPushButton* m_start = nullptr;
    QLabel* m_url = nullptr;
    QrCodeLabel* m_qr = nullptr;
    QLabel* m_count = nullptr;
    QLineEdit* m_number = nullptr;
    QListWidget* m_absent = nullptr;
};
