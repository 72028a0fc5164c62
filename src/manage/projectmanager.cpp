/*
 * Shows every project in qy_itemmana as a read-only, single-row-selection table, with lt_currflag
 * drawn by a FlagColumnModel. Each button goes through Guarded::connect, so errors are reported.
 * Every action starts from selectedProject, which moves qy_itemmana to the view's current row; the
 * writes in setFlag then land on that row. Opening sets the current project and accepts the
 * dialog. Setting or clearing the flag writes a single field. Deleting needs a typed confirmation
 * code, refuses the current project and the last remaining one, and takes a backup first.
 */
#include "manage/projectmanager.h"
#include "ui_projectmanager.h"

#include "prompt/prompter.h"
#include "data/datamodule.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "data/datasetmodel.h"
#include "data/dberror.h"
#include "data/statements.h"
#include "data/flagcolumnmodel.h"
#include "engine/projectstore.h"
#include "maint/backup.h"
#include "ui/guardedslot.h"

#include <QHeaderView>

// Builds the dialog from the shared TFdata instance and its prompter when the window is opened by
// name.
BELMOR_REGISTER_WINDOW(Fitemmana, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    return new TFitemmana(*data, *data->prompter());
})

TFitemmana::TFitemmana(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFitemmana>())
    , m_data(data)
    , m_prompter(prompter)
    , m_model(new DatasetModel(data.qy_itemmana, this))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fitemmana"));
    FormTexts::localise(this, QStringLiteral("Fitemmana"));
    m_model->setReadOnly(true);
    // Columns in display order; the last one, lt_currflag, is the one FlagColumnModel shows as a
    // flag.
    m_model->setColumns({QStringLiteral("lt_file"), QStringLiteral("lt_name"), QStringLiteral("lt_title"),
                         QStringLiteral("lt_remark"), QStringLiteral("lt_currflag")});
    m_ui->cgdtvitem->setModel(new FlagColumnModel(m_model, {QStringLiteral("lt_currflag")}, this));
    m_ui->cgdtvitem->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ui->cgdtvitem->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nothing is edited in the grid; every change goes through the buttons.
    m_ui->cgdtvitem->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ui->cgdtvitem->horizontalHeader()->setStretchLastSection(true);
    m_ui->cgdtvitem->verticalHeader()->hide();
    Guarded::connect(m_ui->btnopen, &QPushButton::clicked, this, m_prompter, &TFitemmana::btnopenClick);
    Guarded::connect(m_ui->btnflagset, &QPushButton::clicked, this, m_prompter, &TFitemmana::btnflagsetClick);
    Guarded::connect(m_ui->btnflagclear, &QPushButton::clicked, this, m_prompter, &TFitemmana::btnflagclearClick);
    Guarded::connect(m_ui->btndelete, &QPushButton::clicked, this, m_prompter, &TFitemmana::btndeleteClick);
    connect(m_ui->btncancel, &QPushButton::clicked, this, &QDialog::reject);
    try {
        // If this open fails, the error is shown and the dialog still opens empty; selectRow(0)
        // then does nothing because there are no rows.
        m_data.qy_itemmana->open(Statements::allProjects);
    } catch (const DbError& e) {
        m_prompter.error(e.operatorText());
    }
    selectRow(0);
    m_ui->cgdtvitem->resizeColumnsToContents();
}

TFitemmana::~TFitemmana() = default;

void TFitemmana::selectRow(int row)
{
    // Out-of-range rows are ignored, for example row 0 of an empty list.
    if (row >= 0 && row < m_model->rowCount())
        m_ui->cgdtvitem->selectRow(row);
}

QString TFitemmana::selectedProject() const
{
    const QModelIndex current = m_ui->cgdtvitem->currentIndex();
    if (!current.isValid())
        return {};
    // Although the method is const, it moves the shared dataset, and setFlag relies on this to
    // write to the selected project.
    m_data.qy_itemmana->setPosition(current.row());
    return m_data.qy_itemmana->asString(QStringLiteral("lt_file"));
}

void TFitemmana::btnopenClick()
{
    const QString id = selectedProject();
    if (id.isEmpty())
        return;
    if (m_prompter.message(Prompter::BoxKind::Question, QStringLiteral("011"), QStringLiteral("0065"), {id}) !=
        Prompter::Answer::Yes)
        return;
    // m_opened is what openedProject returns. currentProject is set before accept so the caller's
    // loadProject already sees it.
    m_opened = id;
    m_data.currentProject = id;
    accept();
}

void TFitemmana::setFlag(bool on)
{
    const QString id = selectedProject();
    if (id.isEmpty())
        return;
    // The position is remembered before the write so the same row is selected again afterwards,
    // whether or not the write succeeded.
    const int row = m_data.qy_itemmana->position();
    try {
        m_data.qy_itemmana->setValue(QStringLiteral("lt_currflag"), on);
        m_data.qy_itemmana->post();
        m_data.qy_itemmana->applyUpdates();
    } catch (const DbError& e) {
        // On failure the unapplied change is dropped, so the dataset matches what is stored.
        m_data.qy_itemmana->cancelUpdates();
        m_prompter.error(e.operatorText());
    }
    selectRow(row);
}

void TFitemmana::btnflagsetClick()
{
    setFlag(true);
}

void TFitemmana::btnflagclearClick()
{
    setFlag(false);
}

void TFitemmana::btndeleteClick()
{
    // With one project or none the button does nothing, so the last project can never be deleted.
    if (m_data.qy_itemmana->recordCount() <= 1)
        return;
    const QString id = selectedProject();
    if (id.isEmpty())
        return;
    const QString code = ProjectStore::confirmationCode();
    const std::optional<QString> typed =
        m_prompter.input(QStringLiteral("013"), QStringLiteral("0037"), {code});
    // Cancelling or leaving the box empty ends quietly; only a wrong code gets a warning.
    if (!typed || typed->isEmpty())
        return;
    if (*typed != code) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0038"));
        return;
    }
    // The current project is refused only after the code has been typed correctly.
    if (id == m_data.currentProject) {
        m_prompter.message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0063"), {id});
        return;
    }
    if (m_prompter.message(Prompter::BoxKind::WarningQuestionNoFirst, QStringLiteral("010"), QStringLiteral("0064"),
                           {id}) != Prompter::Answer::Yes)
        return;
    // Nothing is lost to a wrong click: the database as it is goes to a backup first.
    const Backup::Result backup =
        Backup::takeBackup(m_data, Backup::defaultFolder(m_data.programFolder), QDateTime::currentDateTime(), {});
    if (!backup.ok) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0406"), {backup.error});
        return;
    }
    try {
        ProjectStore::deleteProject(m_data, id);
        m_data.qy_itemmana->open(Statements::allProjects);
    } catch (const DbError& e) {
        m_prompter.error(e.operatorText());
    }
    // The first row is selected again whether the delete worked or not.
    selectRow(0);
}
