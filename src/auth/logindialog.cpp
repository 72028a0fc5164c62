/*
 * The login fills its account and project boxes from the database on first show and restores the
 * last choices from the settings file. OK first checks for a chosen language switch. It then looks
 * the account up and checks the stop flag and password. Only after that does it write the account,
 * rights and project into the data module and the choices back to the settings. Cancel, Escape,
 * the frame and an accepted switch all end with Quit.
 */
#include "auth/logindialog.h"
#include "ui_logindialog.h"

#include "prompt/prompter.h"
#include "auth/accounts.h"
#include "data/datamodule.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "data/dberror.h"
#include "data/inifile.h"
#include "data/schema.h"
#include "data/statements.h"
#include "ui/guardedslot.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

// The registry passes language id 0, so a login built this way never offers the language switch.
BELMOR_REGISTER_WINDOW(Flogin, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    return new TFlogin(*data, *data->prompter(), 0);
})

namespace {

// Settings section for the remembered account text and project position.
const QString kLogin = QStringLiteral("Login");

} // namespace

TFlogin::TFlogin(TFdata& data, Prompter& prompter, int windowsLanguageId, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFlogin>())
    , m_data(data)
    , m_prompter(prompter)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Flogin"));
    FormTexts::localise(this, QStringLiteral("Flogin"));
    Guarded::connect(m_ui->btnok, &QPushButton::clicked, this, m_prompter, &TFlogin::btnokClick);
    connect(m_ui->BtnCancel, &QPushButton::clicked, this, &TFlogin::BtnCancelClick);
    // The account box forces upper case.
    connect(m_ui->ckbuser->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = m_ui->ckbuser->lineEdit()->cursorPosition();
            m_ui->ckbuser->lineEdit()->setText(upper);
            m_ui->ckbuser->lineEdit()->setCursorPosition(cursor);
        }
    });
    m_ui->ckbuser->installEventFilter(this);
    m_ui->ckbuser->lineEdit()->installEventFilter(this);
    m_ui->ctepw->installEventFilter(this);
    FormCreate(windowsLanguageId);
}

TFlogin::~TFlogin() = default;

// Chinese in Taiwan or in traditional script gives 1028 and Chinese in China gives 2052. Anything
// else gives 0, Chinese in Hong Kong with simplified script included.
int TFlogin::systemLanguageId()
{
    const QLocale system = QLocale::system();
    if (system.language() != QLocale::Chinese)
        return 0;
    if (system.territory() == QLocale::Taiwan || system.script() == QLocale::TraditionalChineseScript)
        return 1028;
    if (system.territory() == QLocale::China)
        return 2052;
    return 0;
}

void TFlogin::FormCreate(int windowsLanguageId)
{
    // Both buttons start hidden; rbl1 is checked for gb and rbl2 for any other configured
    // language, matching switchLanguage.
    m_ui->rbl1->hide();
    m_ui->rbl2->hide();
    const bool gb = m_data.language == QLatin1String("gb");
    m_ui->rbl2->setChecked(!gb);
    m_ui->rbl1->setChecked(gb);
    // Offer the switch only when the system and the configured language disagree; the
    // comparisons are exact, so the first-start "GB" offers nothing.
    if ((windowsLanguageId == 1028 && gb) || (windowsLanguageId == 2052 && m_data.language == QLatin1String("big5"))) {
        m_ui->rbl1->show();
        m_ui->rbl2->show();
    }
}

bool TFlogin::languageSwitchOffered() const
{
    return !m_ui->rbl1->isHidden();
}

void TFlogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // FormShow runs only on the first show, so showing the dialog again neither reloads the lists
    // nor overwrites what was typed.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFlogin::FormShow()
{
    m_ui->ckbuser->clear();
    m_ui->cbcbzt->clear();
    try {
        Dataset& users = *m_data.qy_user;
        users.open(Statements::users);
        for (int i = 0; i < users.recordCount(); ++i)
            m_ui->ckbuser->addItem(users.valueAt(i, QStringLiteral("ur_no")).toString() + QStringLiteral("--") +
                                   users.valueAt(i, QStringLiteral("ur_name")).toString());
        // Entries read "no--name", which accountFromBoxText cuts back to the account.
        m_ui->ckbuser->setEditText(QString());
        if (users.recordCount() == 1)
            m_ui->ckbuser->setCurrentIndex(0);

        Dataset& projects = *m_data.qy_itemmana;
        projects.open(Statements::allProjects);
        for (int i = 0; i < projects.recordCount(); ++i) {
            const QString id = projects.valueAt(i, QStringLiteral("lt_file")).toString();
            const bool current = projects.valueAt(i, QStringLiteral("lt_currflag")).toBool();
            // The item text is the id, then '+' for the current project or '-' otherwise, then
            // name and remark; the id alone is kept as item data.
            m_ui->cbcbzt->addItem(id + (current ? QStringLiteral("+") : QStringLiteral("-")) +
                                      projects.valueAt(i, QStringLiteral("lt_name")).toString() +
                                      projects.valueAt(i, QStringLiteral("lt_remark")).toString(),
                                  id);
        }
    } catch (const DbError&) {
        // Without a database the lists stay empty; every login attempt then reports it.
    }
    m_ui->ckbuser->setEditText(
        m_data.settings().readString(kLogin, QStringLiteral("User"), QStringLiteral("ADMIN")).toUpper());
    // The stored position is one-based, and 0 or a value beyond the list falls back to the first
    // project: with a stored 3 and five projects, index 2 is chosen.
    const int position = m_data.settings().readInteger(kLogin, QStringLiteral("Account"), 1);
    if (m_ui->cbcbzt->count() > 0)
        m_ui->cbcbzt->setCurrentIndex(position >= 1 && position <= m_ui->cbcbzt->count() ? position - 1 : 0);
    m_ui->ctepw->setFocus();
    if (m_ui->ckbuser->currentText().isEmpty())
        m_ui->ckbuser->setFocus();
}

bool TFlogin::switchLanguage()
{
    QString target;
    // A switch is wanted only when the checked button differs from the configured language; a
    // language other than gb or big5 never switches.
    if (m_data.language == QLatin1String("gb") && m_ui->rbl2->isChecked())
        target = QStringLiteral("big5");
    else if (m_data.language == QLatin1String("big5") && m_ui->rbl1->isChecked())
        target = QStringLiteral("gb");
    if (target.isEmpty())
        return false;
    if (m_prompter.plainMessage(Prompter::BoxKind::Question, QStringLiteral("information"),
                                QStringLiteral("Different language versions, whether to login again?")) !=
        Prompter::Answer::Yes)
        return false;
    // Only the settings value changes here; btnokClick then ends the dialog with Quit.
    m_data.settings().writeString(QStringLiteral("Setup"), QStringLiteral("Language"), target);
    return true;
}

void TFlogin::btnokClick()
{
    if (switchLanguage()) {
        done(Quit);
        return;
    }
    const QString account = Accounts::accountFromBoxText(m_ui->ckbuser->currentText());
    // Shows the warning for the given code and moves the focus to the box to correct; `return
    // refuse(...)` ends btnokClick.
    auto refuse = [this](const char* code, QWidget* focus) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QLatin1String(code));
        focus->setFocus();
    };
    if (account.isEmpty())
        return refuse("0010", m_ui->ckbuser);
    // A database failure on the way shows the error box (the button runs guarded) and leaves
    // nobody logged in: the state is set only once every check has passed.
    QSqlQuery user = m_data.exec(Statements::userForLogin, {account});
    if (!user.next())
        return refuse("0011", m_ui->ckbuser);
    const QString no = user.value(QStringLiteral("ur_no")).toString();
    // A stopped account is refused unless it is ADMIN, so the stop flag never bars that account.
    if (user.value(QStringLiteral("ur_stop")).toBool() && no != Accounts::Admin)
        return refuse("0012", m_ui->ctepw);
    if (!Accounts::verifyPassword(m_data, no, m_ui->ctepw->text()))
        return refuse("0013", m_ui->ctepw);

    m_data.account = Schema::firstCharacters(no, 20);
    m_data.setUserName(user.value(QStringLiteral("ur_name")).toString());
    m_data.drawRight = user.value(QStringLiteral("ur_flaglty")).toBool();
    m_data.noticeRight = user.value(QStringLiteral("ur_flagnote")).toBool();
    const int selected = m_ui->cbcbzt->currentIndex();
    // With no selection (index -1, as with an empty project list) there is no current project.
    m_data.currentProject = selected >= 0 ? m_ui->cbcbzt->itemData(selected).toString().left(20) : QString();
    if (!m_data.currentProject.isEmpty())
        m_data.qy_itemmana->locate(QStringLiteral("lt_file"), m_data.currentProject);

    m_data.settings().writeString(kLogin, QStringLiteral("User"), m_ui->ckbuser->currentText());
    // Saved one-based, so no selection writes 0 and FormShow picks the first project next time.
    m_data.settings().writeInteger(kLogin, QStringLiteral("Account"), selected + 1);

    // Position 7 holds the '+'/'-' mark added in FormShow when the id is seven characters long. A
    // '-' there, a project not flagged current, brings an information box before the login
    // completes.
    if (selected >= 0 && m_ui->cbcbzt->itemText(selected).mid(7, 1) == QLatin1String("-"))
        m_prompter.message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0014"));
    accept();
}

void TFlogin::BtnCancelClick()
{
    done(Quit);
}

void TFlogin::reject()
{
    // Esc and the window frame end the program, as Cancel does.
    done(Quit);
}

bool TFlogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == m_ui->ckbuser || watched == m_ui->ckbuser->lineEdit()) {
        // While the drop-down list is open, keys go to the list untouched.
        if (m_ui->ckbuser->view()->isVisible())
            return false;
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_ui->ctepw->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_PageDown) {
            m_ui->ckbuser->showPopup();
            return true;
        }
    } else if (watched == m_ui->ctepw && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Run guarded, as the OK button is, so a database failure shows its box instead of leaving
        // the event filter as an exception.
        Guarded::run(m_prompter, [this] { btnokClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
