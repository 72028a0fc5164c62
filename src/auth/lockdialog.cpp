/*
 * One dialog class serves two modes. Lock hides the second edit and the No button and cannot be
 * dismissed until btnokClick verifies the password. SetPassword shows both edits and may be
 * cancelled. lockScreen first calls askForPassword, which checks for an empty password under
 * Guarded::run and, if needed, runs a SetPassword dialog; only a true answer leads to the modal
 * Lock dialog. reject, closeEvent and the event filter together decide which keys and frame
 * actions can end each mode.
 */
#include "auth/lockdialog.h"
#include "ui_lockdialog.h"

#include "auth/accounts.h"
#include "data/datamodule.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "prompt/prompter.h"
#include "ui/guardedslot.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

// Built by name through the window registry; gives no window while the data module or its prompter
// is not there.
BELMOR_REGISTER_WINDOW(Fstop, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFstop(*data, *data->prompter());
})

TFstop::TFstop(TFdata& data, Prompter& prompter, QWidget* parent, Mode mode)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFstop>())
    , m_data(data)
    , m_prompter(prompter)
    , m_mode(mode)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fstop"));
    FormTexts::localise(this, QStringLiteral("Fstop"));
    // Both modes share one layout; the setting-only widgets are shown only when setting a
    // password.
    const bool setting = m_mode == Mode::SetPassword;
    m_ui->Label2->setVisible(setting);
    m_ui->edtpw2->setVisible(setting);
    m_ui->btnno->setVisible(setting);
    if (setting) {
        setWindowTitle(m_data.CatalogueText(QStringLiteral("0342")));
        m_ui->lblcaption->setText(windowTitle());
        m_ui->Label1->setText(m_data.CatalogueFormat(QStringLiteral("0340"), {m_data.account.trimmed()}));
        m_ui->Label1->setWordWrap(true);
        m_ui->Label2->setText(m_data.CatalogueText(QStringLiteral("0341")));
        connect(m_ui->btnno, &QPushButton::clicked, this, &QDialog::reject);
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setWindowModality(Qt::ApplicationModal);
    } else {
        // A single border and a title, no buttons on it: the window cannot be closed by its
        // frame. It stays above every other window of the program, a full-screen draw board
        // included.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
        setWindowModality(Qt::ApplicationModal);
    }
    // At least 380 by 170, larger when the localised texts need more.
    setFixedSize(sizeHint().expandedTo(QSize(380, 170)));
    Guarded::connect(m_ui->btnok, &QPushButton::clicked, this, m_prompter, &TFstop::btnokClick);
    m_ui->edtpw->installEventFilter(this);
    m_ui->edtpw2->installEventFilter(this);
    m_ui->edtpw->setFocus();
}

TFstop::~TFstop() = default;

namespace {

void centreOnScreen(QWidget& window, QWidget* parent)
{
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(screen->geometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace

void TFstop::lockScreen(TFdata& data, Prompter& prompter, QWidget* parent)
{
    if (!askForPassword(data, prompter, parent))
        return;
    TFstop lock(data, prompter, parent);
    // Centred before exec, so the window appears in place.
    centreOnScreen(lock, parent);
    lock.exec();
}

bool TFstop::askForPassword(TFdata& data, Prompter& prompter, QWidget* parent)
{
    bool empty = true;
    // A database failure shows its error through the prompter and makes this return false, so
    // lockScreen then locks nothing.
    if (!Guarded::run(prompter, [&] { empty = Accounts::hasEmptyPassword(data, data.account.trimmed()); }))
        return false;
    if (!empty)
        return true;
    TFstop ask(data, prompter, parent, Mode::SetPassword);
    centreOnScreen(ask, parent);
    return ask.exec() == QDialog::Accepted;
}

void TFstop::btnokClick()
{
    if (m_mode == Mode::SetPassword) {
        const QString password = m_ui->edtpw->text();
        // Empty and mismatched entries get different messages; the focus returns to the first edit
        // with its text selected for retyping.
        if (password.isEmpty() || password != m_ui->edtpw2->text()) {
            m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"),
                               password.isEmpty() ? QStringLiteral("0343") : QStringLiteral("0344"));
            m_ui->edtpw->setFocus();
            m_ui->edtpw->selectAll();
            return;
        }
        // A DbError here leaves through the guarded slot, which shows it; m_unlocked stays false
        // and the dialog stays open.
        Accounts::setPassword(m_data, m_data.account.trimmed(), password);
        // closeEvent checks this flag, so from here on a close request is no longer ignored.
        m_unlocked = true;
        accept();
        return;
    }
    if (Accounts::verifyPassword(m_data, m_data.account.trimmed(), m_ui->edtpw->text())) {
        m_unlocked = true;
        accept();
        return;
    }
    m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0013"));
    m_ui->edtpw->setFocus();
    m_ui->edtpw->selectAll();
}

void TFstop::reject()
{
    // Escape does not unlock; asking for a password may be put off.
    if (m_mode == Mode::SetPassword)
        QDialog::reject();
}

void TFstop::closeEvent(QCloseEvent* event)
{
    // In Lock mode a close request is ignored until m_unlocked is set; SetPassword closes like any
    // dialog.
    if (m_unlocked || m_mode == Mode::SetPassword)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

bool TFstop::eventFilter(QObject* watched, QEvent* event)
{
    // Both edits are watched; in Lock mode edtpw2 is hidden, so only edtpw sends key presses.
    if ((watched == m_ui->edtpw || watched == m_ui->edtpw2) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the password answers; a new password goes on to its second edit first.
            if (m_mode == Mode::SetPassword && watched == m_ui->edtpw)
                m_ui->edtpw2->setFocus();
            else
                m_ui->btnok->click();
            // Returning true keeps the key from reaching the edit, so the Enter is handled once.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
