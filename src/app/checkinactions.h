#pragma once

#include <QObject>

class CheckinServer;
class DrawPanel;
class Prompter;
class QWidget;
class TFdata;
struct PrivacyMask;

// The guests' check-in in the main window: the server, which lives as long as the window (and
// stops with it), its window from the tools menu, the unattended start from cjstp.ini, and what
// the board shows of it while it is open.
class CheckinActions final : public QObject
{
    Q_OBJECT

public:
    CheckinActions(TFdata& data, Prompter& prompter, DrawPanel& board, QObject* parent);
    ~CheckinActions() override;

    // Opens check-in when cjstp.ini [checkin] autostart=1; a failure is named once, the draw goes on.
    void startIfSet();
    void showWindow(QWidget* parent);
    CheckinServer& server() const { return *m_server; }

private:
    PrivacyMask noticeMask() const;
    void showOnBoard();

    TFdata& m_data;
    Prompter& m_prompter;
    CheckinServer* m_server;
    DrawPanel& m_board;
};
