/*
 * Backup dialog for the data module. The folder box starts at the program's backup folder. The
 * backup and compaction buttons run their work synchronously on the window's thread, with the
 * buttons disabled meanwhile. Progress shows on the bar in thousandths. Compaction first refuses
 * server databases and asks for confirmation. After it, the catalogue and lists are reloaded, then
 * the current project when a callback was given.
 */
#include "maint/backupdialog.h"
#include "ui_backupdialog.h"

#include "prompt/prompter.h"
#include "data/datamodule.h"
#include "data/paths.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "maint/backup.h"
#include "ui/guardedslot.h"

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>

// The category that records failed compactions.
Q_LOGGING_CATEGORY(lcMaint, "belmor.maint")

BELMOR_REGISTER_WINDOW(Fdbbackup, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    // The registry's instance has an empty reloadProject, so a compaction started there reloads
    // only the data module's catalogue and lists.
    return new TFdbbackup(*data, *data->prompter(), {});
})

TFdbbackup::TFdbbackup(TFdata& data, Prompter& prompter, std::function<void()> reloadProject, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFdbbackup>())
    , m_data(data)
    , m_prompter(prompter)
    , m_reloadProject(std::move(reloadProject))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fdbbackup"));
    // Runs after setupUi, so the localised texts replace the designer's texts under the object
    // name "Fdbbackup".
    FormTexts::localise(this, QStringLiteral("Fdbbackup"));
    Guarded::connect(m_ui->btnbrowse, &QToolButton::clicked, this, m_prompter, &TFdbbackup::btebackupButtonClick);
    Guarded::connect(m_ui->btnbackup, &QPushButton::clicked, this, m_prompter, &TFdbbackup::btnbackupClick);
    Guarded::connect(m_ui->btnprior, &QPushButton::clicked, this, m_prompter, &TFdbbackup::btnpriorClick);
    // Cancel uses a plain connection. The other three buttons go through Guarded::connect with the
    // prompter.
    connect(m_ui->btncancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

TFdbbackup::~TFdbbackup() = default;

void TFdbbackup::showBackup(TFdata& data, Prompter& prompter, std::function<void()> reloadProject, QWidget* parent)
{
    // Lives on the stack: exec returns when the operator closes the dialog, and the dialog is
    // destroyed at the end of this call.
    TFdbbackup dialog(data, prompter, std::move(reloadProject), parent);
    dialog.exec();
}

void TFdbbackup::FormCreate()
{
    m_ui->btebackup->setText(Backup::defaultFolder(m_data.programFolder));
    // Focus starts on Cancel, so pressing Enter by mistake does not start a backup.
    m_ui->btncancel->setFocus();
}

QString TFdbbackup::backupFolder() const
{
    return Paths::withTrailingSlash(m_ui->btebackup->text());
}

void TFdbbackup::btebackupButtonClick()
{
    // An empty answer means the chooser was cancelled, and the folder box stays as it was.
    const QString chosen = m_prompter.folder(m_ui->lbldir->text(), m_data.programFolder + QStringLiteral("backup"));
    if (chosen.isEmpty())
        return;
    // Stored with forward slashes and a trailing slash, which is the form backupFolder returns.
    m_ui->btebackup->setText(Paths::withTrailingSlash(QDir::fromNativeSeparators(chosen)));
}

void TFdbbackup::setBusy(bool busy)
{
    // Cancel and Browse are disabled as well, so the operator cannot close the dialog or change
    // the folder while the work runs.
    for (QWidget* w : {static_cast<QWidget*>(m_ui->btnbackup), static_cast<QWidget*>(m_ui->btnprior),
                       static_cast<QWidget*>(m_ui->btncancel), static_cast<QWidget*>(m_ui->btnbrowse)})
        w->setEnabled(!busy);
}

void TFdbbackup::btnbackupClick()
{
    setBusy(true);
    m_ui->backpb->setValue(0);
    const auto progress = [this](qint64 done, qint64 total) {
        // Thousandths of the total, computed in 64 bits. For example 204800 of 409600 bytes gives
        // 500. An empty source, with a total of zero, shows the bar full at 1000.
        m_ui->backpb->setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
        // The copy runs here, on the window's thread: the bar is painted after every block.
        m_ui->backpb->repaint();
    };
    const Backup::Result result =
        Backup::takeBackup(m_data, backupFolder(), QDateTime::currentDateTime(), progress);
    // The buttons come back before any message, whether the backup succeeded or failed.
    setBusy(false);
    if (!result.ok) {
        m_prompter.error(result.error);
        return;
    }
    m_prompter.message(Prompter::BoxKind::Information, QStringLiteral("011"), QStringLiteral("0153"));
}

void TFdbbackup::btnpriorClick()
{
    // A database on a server is compacted by the server itself (VACUUM runs there).
    if (m_data.isOnServer()) {
        m_prompter.message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0465"));
        return;
    }
    // Only a Yes answer goes on to the compaction.
    if (m_prompter.message(Prompter::BoxKind::Question, QStringLiteral("011"), QStringLiteral("0145")) !=
        Prompter::Answer::Yes)
        return;
    setBusy(true);
    const Backup::Result result = Backup::compact(m_data, [this] {
        // Runs after the reconnect, and again during recovery if the compaction has to be undone.
        // The project callback may be empty.
        Backup::reloadAfterReconnect(m_data);
        if (m_reloadProject)
            m_reloadProject();
    });
    setBusy(false);
    if (!result.ok) {
        // The warning below shows result.error to the operator as an argument of the catalogue
        // message.
        qCWarning(lcMaint) << "compaction failed:" << result.error;
        // What stopped it, so that the operator can mend it (a leftover copy, a full disk).
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0144"), {result.error});
        return;
    }
    m_prompter.message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0143"));
}
