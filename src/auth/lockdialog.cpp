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

BELMOR_REGISTER_WINDOW(Fstop, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFstop(*data, *data->prompter());
})

TFstop::TFstop(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFstop>())
    , m_data(data)
    , m_prompter(prompter)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fstop"));
    FormTexts::localise(this, QStringLiteral("Fstop"));
    // A single border and a title, no buttons on it: the window cannot be closed by its frame.
    // It stays above every other window of the program, a full-screen draw board included.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    setFixedSize(sizeHint().expandedTo(QSize(380, 170)));
    Guarded::connect(m_ui->btnok, &QPushButton::clicked, this, m_prompter, &TFstop::btnokClick);
    m_ui->edtpw->installEventFilter(this);
    m_ui->edtpw->setFocus();
}

TFstop::~TFstop() = default;

void TFstop::lockScreen(TFdata& data, Prompter& prompter, QWidget* parent)
{
    TFstop lock(data, prompter, parent);
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = lock.frameGeometry();
        frame.moveCenter(screen->geometry().center());
        lock.move(frame.topLeft());
    }
    lock.exec();
}

void TFstop::btnokClick()
{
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
    // Escape does not unlock.
}

void TFstop::closeEvent(QCloseEvent* event)
{
    if (m_unlocked)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

bool TFstop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->edtpw && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_ui->btnok->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
