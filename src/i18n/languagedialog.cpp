/*
 * Builds the language dialog and registers it as "Flanguage". The constructor fills the combo box
 * once. Each programmatic show selects the language saved in the settings. OK writes the choice
 * back and closes the dialog only when the write succeeded.
 */
#include "i18n/languagedialog.h"
#include "ui_languagedialog.h"

#include "prompt/prompter.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "ui/guardedslot.h"

#include <QDir>
#include <QShowEvent>

#include <stdexcept>

// Registers a factory for the dialog under this name with the window registry.
BELMOR_REGISTER_WINDOW(Flanguage, [] { return new TFlanguage; })

namespace {

const QString kSetup = QStringLiteral("Setup");
const QString kLanguage = QStringLiteral("Language");

} // namespace

TFlanguage::TFlanguage(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFlanguage>())
    , m_data(TFdata::instance())
{
    m_ui->setupUi(this);
    // Runs right after setupUi, so a harvest records the texts as setupUi left them.
    FormTexts::localise(this, QStringLiteral("Flanguage"));
    connect(m_ui->btnOk, &QPushButton::clicked, this, [this] {
        // With a prompter, Guarded::run handles what btnOkClick throws. Without one, the exception
        // is swallowed here; accept() is never reached, so the dialog stays open.
        if (Prompter* prompter = m_data ? m_data->prompter() : nullptr) {
            Guarded::run(*prompter, [this] { btnOkClick(); });
            return;
        }
        try {
            btnOkClick();
        } catch (...) {
            // No prompter to tell it with; the dialog stays open.
        }
    });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TFlanguage::~TFlanguage() = default;

void TFlanguage::execute(QWidget* parent)
{
    TFlanguage dialog(parent);
    dialog.exec();
}

void TFlanguage::FormCreate()
{
    // Item texts are catalogue codes resolved through the data module, or the bare code when there
    // is none. The item data holds the stored value, whatever the display text is.
    const auto text = [this](const QString& code) { return m_data ? m_data->CatalogueText(code) : code; };
    m_ui->cicbtype->addItem(text(QStringLiteral("0003")), QStringLiteral("gb"));
    m_ui->cicbtype->addItem(text(QStringLiteral("0004")), QStringLiteral("big5"));
    m_ui->cicbtype->setCurrentIndex(0);
}

void TFlanguage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as the window system restoring the window, are skipped so they do
    // not reset a choice the operator has not confirmed yet.
    if (!event->spontaneous())
        FormShow();
}

void TFlanguage::FormShow()
{
    if (!m_data)
        return;
    // Exact comparison: "GB" as written by hand leaves the selection where it is.
    const QString language = m_data->settings().readString(kSetup, kLanguage, QStringLiteral("gb"));
    // A missing setting falls back to "gb" and selects entry 0. Any other value keeps the current
    // index: entry 0 from FormCreate on the first show.
    if (language == QLatin1String("gb"))
        m_ui->cicbtype->setCurrentIndex(0);
    else if (language == QLatin1String("big5"))
        m_ui->cicbtype->setCurrentIndex(1);
}

QString TFlanguage::selectedLanguage() const
{
    return m_ui->cicbtype->currentData().toString();
}

void TFlanguage::btnOkClick()
{
    if (m_data) {
        // Telling the operator that the language changes with the next start would be wrong
        // when the setting never reached the file; the dialog stays open instead.
        IniFile& settings = m_data->settings();
        // Throwing here skips both the message and accept().
        if (!settings.writeString(kSetup, kLanguage, selectedLanguage()))
            throw std::runtime_error(QStringLiteral("%1 could not be written.")
                                         .arg(QDir::toNativeSeparators(settings.path()))
                                         .toStdString());
        if (Prompter* prompter = m_data->prompter())
            prompter->message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0002"));
    }
    // Without a data module, the dialog accepts without writing anything.
    accept();
}
