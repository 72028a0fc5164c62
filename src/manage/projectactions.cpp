/*
 * Runs the main window's project commands (new project, properties and open) through one
 * ProjectPanel. The panel is built once and reused. showPanel puts the panel in a modal TFtemp
 * host and keeps m_host pointing at that host only while exec runs, so the panel's OK and Cancel
 * handlers can accept or reject it. A new project or a properties change is validated and stored
 * by applyPanel, which the OK button reaches through btnokClick. The main window supplies the
 * std::function hooks, and each hook is tested before it is called, so an unset hook is simply
 * skipped.
 */
#include "manage/projectactions.h"

#include "ui/panelhost.h"
#include "prompt/prompter.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/inifile.h"
#include "data/statements.h"
#include "manage/projectpanel.h"
#include "manage/projectmanager.h"
#include "engine/projectstore.h"
#include "ui/guardedslot.h"

// The panel is parented to the main window and created once. showPanel only lends it to each host
// window.
ProjectActions::ProjectActions(TFdata& data, Prompter& prompter, QWidget* window, QObject* parent)
    : QObject(parent)
    , m_data(data)
    , m_prompter(prompter)
    , m_window(window)
    , m_panel(new ProjectPanel(window))
{
    // btnokClick wraps applyPanel in Guarded::run, so the lambda needs no guard of its own.
    connect(m_panel, &ProjectPanel::okClicked, this, [this] { btnokClick(); }); // guards itself
    connect(m_panel, &ProjectPanel::cancelClicked, this, [this] {
        // m_host is null outside showPanel, and qobject_cast of a null pointer gives null, so a
        // Cancel with no open host does nothing.
        if (auto* host = qobject_cast<TFtemp*>(m_host))
            host->reject();
    });
}

ProjectActions::~ProjectActions() = default;

bool ProjectActions::requireDrawRight()
{
    // Callers return at once on false, so a missing right ends the command after this one warning.
    if (m_data.drawRight)
        return true;
    m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0148"));
    return false;
}

int ProjectActions::showPanel(const QString& caption)
{
    // The host lives on this stack frame. m_host is cleared after exec so that later clicks never
    // reach a destroyed window.
    TFtemp host(m_window);
    m_host = &host;
    host.hostPanel(m_panel, caption);
    m_panel->focusName();
    const int result = host.exec();
    // The panel is handed back before the host goes out of scope at the end of this method.
    host.releasePanel();
    m_host = nullptr;
    return result;
}

void ProjectActions::at_file_itemnewExecute(const QString& caption)
{
    Guarded::run(m_prompter, [&] {
        if (!requireDrawRight())
            return;
        // Only an explicit Yes continues; any other answer ends the command with nothing changed.
        if (m_prompter.message(Prompter::BoxKind::QuestionNoFirst, QStringLiteral("011"), QStringLiteral("0030")) !=
            Prompter::Answer::Yes)
            return;
        if (cancelRolling)
            cancelRolling();
        // The id is fixed before the panel opens. The panel shows it read-only, and applyPanel
        // reads it back with projectId.
        const QString id = ProjectStore::nextProjectId(m_data);
        m_panel->prepareNew(id, m_data.CatalogueText(QStringLiteral("0008")),
                            m_data.CatalogueText(QStringLiteral("0009")));
        // The exec result is not used: creation and closing happen in applyPanel while the host is
        // still open.
        showPanel(caption);
    });
}

void ProjectActions::at_file_itemprosExecute()
{
    Guarded::run(m_prompter, [this] { showProperties(); });
}

void ProjectActions::showProperties()
{
    if (!requireDrawRight())
        return;
    if (cancelRolling)
        cancelRolling();
    // Reads the current row of qy_cj_item; the panel gets a copy of these values, not the row.
    const Dataset& row = *m_data.qy_cj_item;
    ProjectStore::ProjectFields fields;
    fields.name = row.asString(QStringLiteral("lt_name"));
    fields.title = row.asString(QStringLiteral("lt_title"));
    fields.remark = row.asString(QStringLiteral("lt_remark"));
    fields.mode = row.asString(QStringLiteral("lt_mode"));
    fields.sort = row.asString(QStringLiteral("lt_sort"));
    m_panel->prepareProperties(m_data.currentProject, fields);
    showPanel(QStringLiteral("項目屬性"));
}

bool ProjectActions::btnokClick()
{
    bool applied = false;
    // Anything applyPanel throws is caught and reported by Guarded::run, and applied then stays
    // false, so the host stays open.
    Guarded::run(m_prompter, [&] { applied = applyPanel(); });
    return applied;
}

bool ProjectActions::applyPanel()
{
    const ProjectStore::ProjectFields fields = m_panel->fields();
    // The fields are already trimmed and cut to whole characters by the panel, so a name made only
    // of spaces counts as empty here.
    if (fields.name.isEmpty()) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0046"));
        m_panel->focusName();
        return false;
    }
    if (fields.title.isEmpty()) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0047"));
        m_panel->focusTitle();
        return false;
    }
    if (m_panel->tag() == ProjectPanel::NewProject) {
        const QString id = m_panel->projectId();
        try {
            // A DbError gets its own warning here and the panel stays open. Any other exception
            // goes on to the Guarded::run in btnokClick.
            ProjectStore::createProject(m_data, id, fields, m_panel->copyPrizes(), m_panel->copyLists());
        } catch (const DbError&) {
            m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0019"));
            return false;
        }
        if (auto* host = qobject_cast<TFtemp*>(m_host))
            host->accept();
        // Set only after a successful create and after the host has been accepted, so a failed
        // create leaves the current project as it was.
        m_data.currentProject = id;
        // The next login selects it: its place in the login's list, newest first.
        Guarded::run(m_prompter, [&] {
            // Counts the projects whose lt_file sorts above the new id; adding one gives a 1-based
            // position. If the new id is the highest, the count is 0 and 1 is written. This runs
            // in its own Guarded::run, so a failure here is reported without skipping loadProject.
            const int newer =
                m_data.scalar(QStringLiteral("select count(*) from cj_item where lt_file>?"), {id}).toInt();
            m_data.settings().writeInteger(QStringLiteral("Login"), QStringLiteral("Account"), newer + 1);
        });
        if (loadProject)
            loadProject();
        // Help opens only when both hooks are set and helpAfterNewProject returns true.
        if (openHelp && helpAfterNewProject && helpAfterNewProject())
            openHelp();
        return true;
    }
    // Properties: the current row only; prizes, lists and the run state are untouched.
    try {
        Dataset& row = *m_data.qy_cj_item;
        // The row is moved to the first record of qy_cj_item before it is written.
        row.first();
        row.setValue(QStringLiteral("lt_name"), fields.name);
        row.setValue(QStringLiteral("lt_title"), fields.title);
        row.setValue(QStringLiteral("lt_remark"), fields.remark);
        row.setValue(QStringLiteral("lt_mode"), fields.mode);
        row.setValue(QStringLiteral("lt_sort"), fields.sort);
        // post ends the edit and applyUpdates stores it. qy_itemmana is then reopened so the
        // project list shows the new texts.
        row.post();
        row.applyUpdates();
        m_data.qy_itemmana->open(Statements::allProjects);
    } catch (...) {
        // The row goes back to what is stored; the panel stays open to try again.
        m_data.qy_cj_item->cancel();
        m_data.qy_cj_item->cancelUpdates();
        // The rethrow reaches the Guarded::run in btnokClick, which reports the error and leaves
        // applied false.
        throw;
    }
    // The window titles change only after the store has succeeded.
    if (setTitles)
        setTitles(fields.name, fields.title);
    if (auto* host = qobject_cast<TFtemp*>(m_host))
        host->accept();
    return true;
}

void ProjectActions::at_file_itemopenExecute()
{
    Guarded::run(m_prompter, [this] {
        if (!requireDrawRight())
            return;
        TFitemmana dialog(m_data, m_prompter, m_window);
        // TFitemmana accepts only from btnopenClick, which has already set currentProject, so
        // loadProject below loads the chosen project.
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (cancelRolling)
            cancelRolling();
        if (loadProject)
            loadProject();
    });
}
