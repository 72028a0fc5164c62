/*
 * Ties the guests' check-in server to the main window's board. The server is created as a child of
 * this object, and its presentChanged signal refreshes the board. Every refresh reads the check-in
 * setup from the display settings file again. The board shows a code for the guests' page and a
 * present/list count only while the server runs and the setup's board flag is on.
 */
#include "app/checkinactions.h"

#include "checkin/checkinserver.h"
#include "checkin/checkinsetup.h"
#include "checkin/checkinwindow.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "prompt/prompter.h"
#include "settings/displaysettings.h"
#include "board/checkincode.h"
#include "board/drawpanel.h"
#include "verify/qrcodelabel.h"

#include <QLocale>

#include <cstdio>

CheckinActions::CheckinActions(TFdata& data, Prompter& prompter, DrawPanel& board, QObject* parent)
    : QObject(parent), m_data(data), m_prompter(prompter), m_server(new CheckinServer(data, this)), m_board(board)
{
    connect(m_server, &CheckinServer::presentChanged, this, &CheckinActions::showOnBoard);
}

CheckinActions::~CheckinActions()
{
    // The server is stopped explicitly here, before Qt deletes it as a child of this object.
    m_server->stop();
}

PrivacyMask CheckinActions::noticeMask() const
{
    DisplaySettings settings;
    // The settings are read fresh on each call, so a changed notice mask applies at the next start
    // or the next opening of the window.
    settings.read(*DisplaySettings::open(m_data), m_data.language);
    return settings.number.notice();
}

void CheckinActions::startIfSet()
{
    const CheckinSetup setup = CheckinSetup::read(*DisplaySettings::open(m_data));
    if (!setup.autostart || m_server->isRunning())
        return;
    QString error;
    // A failed start shows a warning, but showOnBoard still runs. It then closes the board's
    // check-in area, because the server is not running.
    if (!m_server->start(setup.options(noticeMask()), &error))
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0517"), {error});
    showOnBoard();
}

void CheckinActions::showWindow(QWidget* parent)
{
    TFcheckin::showWindow(m_data, m_prompter, *m_server, noticeMask(), parent);
    showOnBoard();
}

void CheckinActions::showOnBoard()
{
    const CheckinSetup setup = CheckinSetup::read(*DisplaySettings::open(m_data));
    if (!m_server->isRunning() || !setup.board) {
        m_board.setCheckinOpen(false);
        return;
    }
    const QString url = m_server->pageUrl(TFcheckin::guestHost(setup.address)).toString();
    // The code is made again only when the address changes (a new token), not at every count.
    if (url != m_board.checkinCode().address()) {
        m_board.setCheckinCode(qrModules(url), url);
        // A measuring run (bench/checkin_board_load.py) reads the page's address here.
        if (qEnvironmentVariableIsSet("BELMOR_FRAME_LOG")) {
            std::fprintf(stderr, "belmor-checkin %s\n", qPrintable(url));
            std::fflush(stderr);
        }
    }
    // The English locale gives group separators, for example 1,234, whatever the system locale is.
    // Negative counts are shown as 0.
    const QLocale numbers(QLocale::English);
    m_board.setCheckinCount(m_data.CatalogueFormat(QStringLiteral("0514"), {numbers.toString(std::max(0, m_server->presentCount())),
                                                                            numbers.toString(std::max(0, m_server->listSize()))}));
    m_board.setCheckinOpen(true);
}
