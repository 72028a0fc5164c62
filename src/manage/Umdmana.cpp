/*
 * Manages the current project's groups (qy_psnteam) and persons (qy_person) through two grid
 * models. It pastes numbers and columns from the clipboard, imports and resizes photos, exports to
 * xlsx or text, and builds number ranges on a Tbuildnum worker thread. The group grid's current
 * row sets the person filter. m_syncing stops the grid-to-dataset and dataset-to-grid handlers
 * from triggering each other. Bulk work runs inside BulkEdit, so the grid and preview catch up
 * once at the end. Person changes stay pending in the dataset until Save checks every number of
 * the project and applies them; closing asks whether to save or discard.
 */
#include "Umdmana.h"
#include "ui_Umdmana.h"

#include "app/Utemp.h"
#include "app/prompter.h"
#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/datasetfilter.h"
#include "data/datasetmodel.h"
#include "data/dberror.h"
#include "data/paths.h"
#include "data/statements.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "manage/buildnum.h"
#include "manage/numbercheck.h"
#include "manage/pastetext.h"
#include "manage/persongridmodel.h"
#include "manage/pictureresize.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QShowEvent>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <limits>

// Returns nullptr when there is no data module or prompter, and WindowRegistry::create passes that
// result on to its caller.
BELMOR_REGISTER_WINDOW(Fmdmana, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFmdmana(*data, *data->prompter());
})

namespace {

// Column names of the person and group tables.
const QString kNum = QStringLiteral("pn_num");
const QString kVerify = QStringLiteral("pn_verify");
const QString kTel = QStringLiteral("pn_tel");
const QString kLock = QStringLiteral("pn_lock");
const QString kTeam = QStringLiteral("pn_team");
const QString kPhotoName = QStringLiteral("pn_photoname");
const QString kPhotoPath = QStringLiteral("pn_photopath");
const QString kGroupName = QStringLiteral("ct_team");
const QString kGroupCode = QStringLiteral("ct_index");

// Caption codes passed to the prompter's messages.
const QString kCaptionTip = QStringLiteral("010");
const QString kCaptionConfirm = QStringLiteral("011");
const QString kCaptionSafety = QStringLiteral("013");

constexpr int kGroupNameBytes = 30;  // what the input box keeps
constexpr int kGroupNameChars = 20;  // what ct_team holds
// The clear confirmation compares at most this many bytes of what was typed.
constexpr int kConfirmBytes = 18;

using Kind = Prompter::BoxKind;
using Answer = Prompter::Answer;

// The first `maxBytes` bytes of the text in the code page, cut between characters; the
// characters themselves are kept as typed (the database holds Unicode).
QString cutToBytes(const QString& text, int maxBytes, int codePage)
{
    // Walks one character at a time and encodes a surrogate pair as one character, so a pair is
    // never split. Example: with a 30-byte limit and a double-byte code page, sixteen such
    // characters keep fifteen, because the sixteenth would make 32 bytes.
    int used = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype step = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const int bytes = static_cast<int>(CodePage::encode(text.mid(i, step), codePage).size());
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        i += step;
    }
    return text.left(i);
}

QString withExtension(const QString& file, const QString& extension)
{
    // Replaces the last suffix only. For example, "list.txt" gives "list.xlsx", "list" gives
    // "list.xlsx" and "a.b.c" gives "a.b.xlsx".
    const QFileInfo info(file);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return info.dir().filePath(base + extension);
}

} // namespace

// Suspends the grid's repainting and groups the persons' change notices into one, for as long
// as it lives; every way out of a bulk operation resumes both.
class TFmdmana::BulkEdit final
{
public:
    // The currentChanged handler for qy_person reads m_bulkDepth and skips the grid and preview
    // sync while it is above zero.
    explicit BulkEdit(TFmdmana& dialog)
        : m_dialog(dialog)
    {
        m_dialog.m_ui->cgpsn->setUpdatesEnabled(false);
        ++m_dialog.m_bulkDepth;
        m_dialog.persons().beginBulk();
    }
    // Runs on every way out of the scope, exceptions included. endBulk comes before updates are
    // re-enabled, so the grid repaints once with the combined change.
    ~BulkEdit()
    {
        --m_dialog.m_bulkDepth;
        m_dialog.persons().endBulk();
        m_dialog.m_ui->cgpsn->setUpdatesEnabled(true);
    }
    BulkEdit(const BulkEdit&) = delete;
    BulkEdit& operator=(const BulkEdit&) = delete;

private:
    TFmdmana& m_dialog;
};

// Both models are children of the dialog and wrap the data module's datasets directly, so the
// grids show the pending, unsaved state.
TFmdmana::TFmdmana(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFmdmana>())
    , m_data(data)
    , m_prompter(prompter)
    , m_groupModel(new DatasetModel(data.qy_psnteam, this))
    , m_personModel(new PersonGridModel(data.qy_person, this))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fmdmana"));
    FormTexts::localise(this, QStringLiteral("Fmdmana"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setupGrids();
    connectControls();
    m_ui->pbbuild->setValue(0);
}

TFmdmana::~TFmdmana()
{
    // A running build is stopped and its thread waited for before the datasets are released, so
    // the worker does not outlive the dialog.
    if (m_worker) {
        m_worker->requestStop();
        m_worker->wait();
    }
    // Also runs after done has already released them. The second run finds nothing pending and no
    // filter, so it changes nothing.
    releaseDatasets();
}

bool TFmdmana::showList(TFdata& data, Prompter& prompter, QWidget* parent)
{
    // The return value tells the caller whether a group or person save reached the database while
    // the dialog was open.
    TFmdmana dialog(data, prompter, parent);
    dialog.exec();
    return dialog.anythingSaved();
}

Dataset& TFmdmana::persons() const
{
    return *m_data.qy_person;
}

Dataset& TFmdmana::groups() const
{
    return *m_data.qy_psnteam;
}

// ---------------------------------------------------------------- set-up

void TFmdmana::setupGrids()
{
    QTableView* team = m_ui->cxGridteam;
    m_groupModel->setColumns({kGroupName});
    m_groupModel->setReadOnly(true);
    team->setModel(m_groupModel);
    team->setSelectionBehavior(QAbstractItemView::SelectRows);
    team->setSelectionMode(QAbstractItemView::SingleSelection);
    team->setEditTriggers(QAbstractItemView::NoEditTriggers);
    team->setSortingEnabled(false);
    team->verticalHeader()->hide();
    team->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font's height plus 12 pixels.
    team->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 12);
    team->horizontalHeader()->setStretchLastSection(true);
    team->horizontalHeader()->setSectionsClickable(false);
    team->setAlternatingRowColors(true);

    ListGridView* grid = m_ui->cgpsn;
    grid->setModel(m_personModel);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any key typed on a selected cell starts editing, so the operator can type straight into the
    // grid.
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // These two columns draw as buttons, and their clicks arrive as buttonClicked.
    grid->setButtonColumns({PersonGridModel::ChangePhoto, PersonGridModel::RemovePhoto});
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Column -1 shows no sort indicator, which matches the model's unsorted start.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The photo name takes the spare width. The two button columns stay 34 pixels wide.
    header->setSectionResizeMode(PersonGridModel::PhotoName, QHeaderView::Stretch);
    header->setSectionResizeMode(PersonGridModel::ChangePhoto, QHeaderView::Fixed);
    header->setSectionResizeMode(PersonGridModel::RemovePhoto, QHeaderView::Fixed);
    grid->setColumnWidth(PersonGridModel::Number, 170);
    grid->setColumnWidth(PersonGridModel::Verify, 170);
    grid->setColumnWidth(PersonGridModel::Telephone, 150);
    grid->setColumnWidth(PersonGridModel::ChangePhoto, 34);
    grid->setColumnWidth(PersonGridModel::RemovePhoto, 34);
}

void TFmdmana::connectControls()
{
    Ui::TFmdmana& ui = *m_ui;
    connect(ui.btnteamnew, &QPushButton::clicked, this, &TFmdmana::btnteamnewClick);
    connect(ui.btnteamedt, &QPushButton::clicked, this, &TFmdmana::btnteamedtClick);
    connect(ui.btnteamdel, &QPushButton::clicked, this, &TFmdmana::btnteamdelClick);
    connect(ui.btnadd, &QPushButton::clicked, this, &TFmdmana::btnaddClick);
    connect(ui.btndel, &QPushButton::clicked, this, &TFmdmana::btndelClick);
    connect(ui.btnfind, &QPushButton::clicked, this, &TFmdmana::btnfindClick);
    connect(ui.edtnum, &QLineEdit::returnPressed, this, &TFmdmana::btnfindClick);
    connect(ui.btnpaster, &QPushButton::clicked, this, &TFmdmana::btnpasterClick);
    connect(ui.btnpastername, &QPushButton::clicked, this, &TFmdmana::btnpasternameClick);
    connect(ui.btnpastertel, &QPushButton::clicked, this, &TFmdmana::btnpastertelClick);
    connect(ui.btnok, &QPushButton::clicked, this, &TFmdmana::btnokClick);
    connect(ui.btnno, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui.btnclear, &QPushButton::clicked, this, &TFmdmana::btnclearClick);
    connect(ui.btnexportexcel, &QPushButton::clicked, this, &TFmdmana::btnexportexcelClick);
    connect(ui.btnexporttxt, &QPushButton::clicked, this, &TFmdmana::btnexporttxtClick);
    connect(ui.btnpbshow, &QPushButton::clicked, this, &TFmdmana::btnpbshowClick);
    // BitBtn2 runs the same folder import as the menu action.
    connect(ui.BitBtn2, &QPushButton::clicked, this, &TFmdmana::at_leaddirectExecute);
    connect(ui.at_leadnum, &QAction::triggered, this, &TFmdmana::at_leadnumExecute);
    connect(ui.at_leaddirect, &QAction::triggered, this, &TFmdmana::at_leaddirectExecute);
    connect(ui.at_piccge, &QAction::triggered, this, &TFmdmana::at_piccgeExecute);
    connect(ui.at_picdel, &QAction::triggered, this, &TFmdmana::at_picdelExecute);
    connect(ui.at_picbatch, &QAction::triggered, this, &TFmdmana::at_picbatchExecute);
    connect(ui.btnimgok, &QPushButton::clicked, this, &TFmdmana::btnimgokClick);
    // Closes the dialog that hosts the batch panel, not this dialog.
    connect(ui.btnimgno, &QPushButton::clicked, this, [this] { closeHostOf(m_ui->panimgbatch); });
    connect(ui.btnbuild, &QPushButton::clicked, this, &TFmdmana::btnbuildClick);
    connect(ui.btnstop, &QPushButton::clicked, this, &TFmdmana::btnstopClick);
    connect(ui.BitBtn1, &QPushButton::clicked, this, &TFmdmana::BitBtn1Click);

    // The photo menu opens just below its button.
    auto* menu = new QMenu(this);
    menu->addAction(ui.at_leadnum);
    menu->addAction(ui.at_leaddirect);
    menu->addSeparator();
    menu->addAction(ui.at_piccge);
    menu->addAction(ui.at_picdel);
    menu->addSeparator();
    menu->addAction(ui.at_picbatch);
    connect(ui.btnaddpic, &QPushButton::clicked, this,
            [this, menu] { menu->exec(m_ui->btnaddpic->mapToGlobal(QPoint(0, m_ui->btnaddpic->height()))); });

    // Prefix and suffix are upper case as they are typed.
    for (QLineEdit* edit : {ui.edtqz, ui.edthz}) {
        // textEdited fires only for the operator's typing, not for setText, so this correction
        // does not trigger itself again.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            const QString upper = text.toUpper();
            if (upper == text)
                return;
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        });
    }

    // Groups: the grid's focused row is the selected group.
    connect(ui.cxGridteam->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Ignored while code is moving the selection itself, which keeps a programmatic
                // move from refiltering twice.
                if (!m_syncing && current.isValid())
                    selectGroupRow(current.row());
            });
    // Dataset to grid: when code moves the group dataset, the grid follows without re-entering
    // selectGroupRow.
    connect(m_data.qy_psnteam, &Dataset::currentChanged, this, [this](int row) {
        if (m_syncing)
            return;
        m_syncing = true;
        if (row >= 0)
            m_ui->cxGridteam->setCurrentIndex(m_groupModel->index(row, 0));
        m_syncing = false;
    });

    // Persons: the grid's focused row is the dataset's current row.
    connect(ui.cgpsn->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_syncing || !current.isValid())
                    return;
                m_syncing = true;
                // The grid may be sorted, so the grid row is mapped back to its dataset row before
                // moving.
                persons().setPosition(m_personModel->datasetRow(current.row()));
                m_syncing = false;
            });
    connect(m_data.qy_person, &Dataset::currentChanged, this, [this] {
        // Bulk work moves row by row; the grid and the preview follow once at its end.
        if (m_bulkDepth > 0)
            return;
        syncGridToDataset();
        refreshPreview();
    });
    // The count follows both a dataset reset, such as a new filter, and a model reset.
    connect(m_data.qy_person, &Dataset::reset, this, &TFmdmana::updateCount);
    connect(m_personModel, &QAbstractItemModel::modelReset, this, &TFmdmana::updateCount);
    // After a re-sort, the dataset's current row is selected again at its new grid position.
    connect(m_personModel, &PersonGridModel::sortingChanged, this, &TFmdmana::syncGridToDataset);
    connect(ui.cgpsn->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // Columns after PhotoName are the button columns, which do not sort.
        if (column > PersonGridModel::PhotoName)
            return;
        // Clicking the column already sorted ascending sorts it descending. Any other click,
        // including a second click on a descending column, sorts ascending.
        const Qt::SortOrder order =
            m_personModel->sortColumn() == column && m_personModel->sortOrder() == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
        // Commits an open cell edit before its row moves.
        m_ui->cgpsn->postEditor();
        m_personModel->sort(column, order);
        m_ui->cgpsn->horizontalHeader()->setSortIndicator(column, order);
    });
    connect(ui.cgpsn, &ListGridView::appendRequested, this, &TFmdmana::btnaddClick);
    connect(ui.cgpsn, &ListGridView::buttonClicked, this, &TFmdmana::personButtonClicked);
}

void TFmdmana::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs only for shows the program starts, not for spontaneous shows from the window system
    // such as a restore.
    if (!event->spontaneous())
        FormShow();
}

void TFmdmana::FormShow()
{
    // Selecting the first group also filters the persons to it.
    if (groups().isOpen() && !groups().isEmpty())
        selectGroupRow(0);
    if (persons().isOpen())
        persons().first();
    syncGridToDataset();
    updateCount();
    m_ui->edtnum->setFocus();
}

void TFmdmana::reportError(const QString& text)
{
    m_prompter.error(text);
}

// ---------------------------------------------------------------- groups

QString TFmdmana::selectedGroupCode() const
{
    // Empty text when the group dataset is closed. That empty code then filters for persons with
    // an empty pn_team.
    return groups().isOpen() ? groups().asString(kGroupCode) : QString();
}

QString TFmdmana::groupName() const
{
    return groups().isOpen() ? groups().asString(kGroupName) : QString();
}

void TFmdmana::selectGroupRow(int row)
{
    if (!groups().isOpen() || row < 0 || row >= groups().recordCount())
        return;
    // Both moves happen under m_syncing, so neither selection handler acts on the other's change
    // before the filter is set.
    m_syncing = true;
    groups().setPosition(row);
    m_ui->cxGridteam->setCurrentIndex(m_groupModel->index(row, 0));
    m_syncing = false;
    try {
        applyPersonFilter();
    } catch (const DbError& e) {
        reportError(e.message());
    }
}

void TFmdmana::applyPersonFilter()
{
    if (!persons().isOpen())
        return;
    // Built as terms, so no group code or name is ever pasted into a filter text.
    DatasetFilter filter = DatasetFilter::equal(kTeam, selectedGroupCode());
    // Persons whose pn_lock holds any text are left out of the list.
    filter.andTerm({kLock, DatasetFilter::Term::Op::Equal, QString(QLatin1String(""))});
    // Commits a pending cell edit before the filter changes which rows exist.
    m_ui->cgpsn->postEditor();
    persons().setFilter(filter);
}

int TFmdmana::groupRowOfName(const QString& name) const
{
    // Exact, case-sensitive comparison over every group row. Returns -1 when no row matches.
    for (int i = 0; i < groups().recordCount(); ++i)
        if (groups().valueAt(i, kGroupName).toString() == name)
            return i;
    return -1;
}

QString TFmdmana::askGroupName(const QString& promptCode, const QVariantList& args)
{
    const std::optional<QString> answer = m_prompter.input(kCaptionSafety, promptCode, args);
    // A cancelled input returns empty text, which every caller treats as "do nothing".
    if (!answer)
        return {};
    // Cut as the input box did, and to what the column holds.
    return cutToBytes(answer->trimmed(), kGroupNameBytes, m_data.codePage()).left(kGroupNameChars).trimmed();
}

bool TFmdmana::writeGroups()
{
    try {
        // On failure every pending group change is cancelled, so the group list returns to what is
        // stored.
        groups().applyUpdates();
        m_saved = true;
        return true;
    } catch (const DbError& e) {
        groups().cancelUpdates();
        reportError(e.message());
        return false;
    }
}

void TFmdmana::btnteamnewClick()
{
    if (!groups().isOpen())
        return;
    const QString name = askGroupName(QStringLiteral("0101"), {});
    if (name.isEmpty())
        return;
    // Group names are unique within the list.
    if (groupRowOfName(name) >= 0) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0102"), {name});
        return;
    }
    int highest = 0;
    try {
        // Non-numeric or null results convert to 0. Example: the query returns "99" while the list
        // holds "100", so highest becomes 100 and the new code is "101". A highest value of 7
        // gives "08".
        highest = m_data.scalar(Statements::maxGroupCode, {m_data.currentProject}).toString().toInt();
    } catch (const DbError& e) {
        reportError(e.message());
        return;
    }
    // The text maximum stops at "99"; the codes in hand count on from there.
    for (int i = 0; i < groups().recordCount(); ++i)
        highest = std::max(highest, groups().valueAt(i, kGroupCode).toString().toInt());
    const QString code = QString::number(highest + 1).rightJustified(2, QLatin1Char('0'));

    // Commits a pending person edit before the group dataset changes.
    m_ui->cgpsn->postEditor();
    groups().append();
    groups().setValue(kGroupCode, code);
    groups().setValue(kGroupName, name);
    groups().post();
    if (!writeGroups())
        return;
    // Selecting the new group filters the persons to it, which shows an empty list.
    if (groups().locate(kGroupCode, code))
        selectGroupRow(groups().position());
}

void TFmdmana::btnteamedtClick()
{
    if (!groups().isOpen() || groups().position() < 0)
        return;
    const QString current = groupName();
    const QString name = askGroupName(QStringLiteral("0103"), {current});
    // An unchanged or empty name ends the edit without writing.
    if (name.isEmpty() || name == current)
        return;
    const int other = groupRowOfName(name);
    // Finding the name on the group's own row is not a conflict.
    if (other >= 0 && other != groups().position()) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0102"), {name});
        return;
    }
    const int row = groups().position();
    groups().setValue(kGroupName, name);
    groups().post();
    writeGroups();
    // Clamped so the selection stays inside the list.
    selectGroupRow(std::min(row, groups().recordCount() - 1));
}

void TFmdmana::btnteamdelClick()
{
    if (!groups().isOpen() || groups().position() < 0)
        return;
    const QString code = selectedGroupCode();
    // The filtered list is shown for this group, so any person still shown blocks the deletion.
    if (!persons().isEmpty()) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0104"));
        return;
    }
    // Group "01" can never be deleted.
    if (code == QLatin1String("01")) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0106"));
        return;
    }
    try {
        // Counts what is stored in the database, which can differ from the filtered list, for
        // example persons left out by the pn_lock term.
        if (m_data.scalar(Statements::personsOfGroup, {m_data.currentProject, code}).toInt() > 0) {
            m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0146"));
            return;
        }
        if (m_data.scalar(Statements::prizesOfGroup, {m_data.currentProject, code}).toInt() > 0) {
            m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0105"));
            return;
        }
    } catch (const DbError& e) {
        reportError(e.message());
        return;
    }
    if (m_prompter.message(Kind::Question, kCaptionConfirm, QStringLiteral("0107"), {groupName()}) != Answer::Yes)
        return;
    // The deletion is written at once, then whichever group is now current is selected.
    groups().remove();
    writeGroups();
    selectGroupRow(groups().position());
}

// ---------------------------------------------------------------- person grid

void TFmdmana::syncGridToDataset()
{
    if (m_syncing || !persons().isOpen())
        return;
    m_syncing = true;
    // -1 when the current dataset row is not shown in the grid.
    const int row = m_personModel->gridRow(persons().position());
    if (row >= 0) {
        // Keeps the column the operator was in, or column 0 when there is none.
        const int column = std::max(0, m_ui->cgpsn->currentIndex().column());
        const QModelIndex cell = m_personModel->index(row, column);
        m_ui->cgpsn->selectionModel()->setCurrentIndex(
            cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_ui->cgpsn->scrollTo(cell);
    } else {
        // No current dataset row in the grid means nothing is selected.
        m_ui->cgpsn->selectionModel()->clear();
    }
    m_syncing = false;
}

void TFmdmana::clearSorting()
{
    m_ui->cgpsn->postEditor();
    m_personModel->clearSorting();
    m_ui->cgpsn->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

int TFmdmana::focusedGridRow() const
{
    // Grid row of the dataset's current row, or -1 when it is not shown.
    return m_personModel->gridRow(persons().position());
}

void TFmdmana::focusNumberColumn()
{
    const int row = focusedGridRow();
    m_ui->cgpsn->setFocus();
    if (row >= 0)
        m_ui->cgpsn->setCurrentIndex(m_personModel->index(row, PersonGridModel::Number));
}

void TFmdmana::updateCount()
{
    const int count = persons().isOpen() ? persons().recordCount() : 0;
    m_ui->lblcount->setText(QStringLiteral("Count:%1").arg(count));
}

void TFmdmana::personButtonClicked(int gridRow, int column)
{
    // Moves the dataset first, so the photo actions work on the clicked row and not the previously
    // current one.
    persons().setPosition(m_personModel->datasetRow(gridRow));
    if (column == PersonGridModel::ChangePhoto)
        at_piccgeExecute();
    else if (column == PersonGridModel::RemovePhoto)
        at_picdelExecute();
}

void TFmdmana::btnaddClick()
{
    if (!persons().isOpen())
        return;
    m_ui->cgpsn->postEditor();
    m_ui->cgpsn->setFocus();
    // An empty row is posted at once. It reaches the database only when Save applies the updates.
    persons().append();
    persons().post();
    focusNumberColumn();
    // Opens the editor on the new row's Number cell.
    m_ui->cgpsn->edit(m_ui->cgpsn->currentIndex());
}

void TFmdmana::btndelClick()
{
    m_ui->cgpsn->postEditor();
    if (!persons().isOpen() || persons().position() < 0)
        return;
    // The question shows the number of the person about to be removed.
    if (m_prompter.message(Kind::Question, kCaptionConfirm, QStringLiteral("0085"), {persons().asString(kNum)}) !=
        Answer::Yes)
        return;
    persons().remove();
}

void TFmdmana::btnfindClick()
{
    if (persons().isOpen())
        persons().locate(kNum, m_ui->edtnum->text());
    m_ui->edtnum->setFocus();
    m_ui->edtnum->selectAll();
}

// ---------------------------------------------------------------- pastes

QString TFmdmana::clipboardText() const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // Empty when the clipboard holds no text.
    return mime && mime->hasText() ? mime->text() : QString();
}

void TFmdmana::btnpasterClick()
{
    if (!persons().isOpen())
        return;
    if (m_prompter.message(Kind::Question, kCaptionConfirm, QStringLiteral("0082")) != Answer::Yes)
        return;
    // Unsorted, so the pasted rows show at the end of the list.
    clearSorting();
    persons().last();
    const QString text = clipboardText();
    // An empty clipboard ends the paste after the question, with nothing added.
    if (text.isEmpty())
        return;
    pasteNumbers(text);
}

void TFmdmana::pasteNumbers(const QString& text)
{
    const QStringList tokens = PasteText::tokens(text);
    BulkEdit bulk(*this);
    Dataset& set = persons();
    // Every token is a row, empty and repeated ones included: Save tells the operator.
    for (const QString& token : tokens) {
        set.append();
        set.setValue(kNum, PasteText::trimmed(token));
        set.post();
    }
}

void TFmdmana::btnpasternameClick()
{
    pasteColumn(kVerify, QStringLiteral("0086"));
}

void TFmdmana::btnpastertelClick()
{
    pasteColumn(kTel, QStringLiteral("0083"));
}

void TFmdmana::pasteColumn(const QString& field, const QString& questionCode)
{
    m_ui->cgpsn->postEditor();
    if (!persons().isOpen() || persons().isEmpty() || persons().position() < 0)
        return;
    if (m_prompter.message(Kind::Question, kCaptionConfirm, questionCode, {persons().asString(kNum)}) != Answer::Yes)
        return;
    const QString text = clipboardText();
    if (text.isEmpty())
        return;
    const QStringList tokens = PasteText::tokens(text);
    // Row after row in the grid's order, from the focused row; the last row takes what is left,
    // so it ends with the last token.
    const int last = m_personModel->rowCount() - 1;
    int row = std::max(0, focusedGridRow());
    BulkEdit bulk(*this);
    Dataset& set = persons();
    for (const QString& token : tokens) {
        set.setPosition(m_personModel->datasetRow(row));
        set.setValue(field, PasteText::trimmed(token));
        set.post();
        row = std::min(row + 1, last);
    }
    // Leaves the dataset on the last row written.
    set.setPosition(m_personModel->datasetRow(row));
}

// ---------------------------------------------------------------- save and close

void TFmdmana::btnokClick()
{
    Save();
}

bool TFmdmana::Save()
{
    if (!persons().isOpen())
        return true;
    Dataset& set = persons();
    m_ui->cgpsn->postEditor();
    NumberCheck::Result result;
    int total = 0;
    int remembered = -1;
    try {
        // The current row is posted before sorting and filters change, so its edit is part of what
        // gets checked.
        set.post();
        clearSorting();
        remembered = set.position();
        // The bulk scope ends with the try block, so the grid has caught up before any message
        // appears.
        BulkEdit bulk(*this);
        // Every person of the project counts: all groups, drawn or not.
        set.clearFilter();
        total = set.recordCount();
        QStringList numbers;
        numbers.reserve(total);
        for (int i = 0; i < total; ++i)
            numbers.append(set.valueAt(i, kNum).toString());
        result = NumberCheck::check(numbers, m_data.codePage());
        // The group filter is restored even when the check has found a problem.
        applyPersonFilter();
        set.first();
    } catch (const DbError& e) {
        reportError(e.message());
        return false;
    }

    if (result.kind == NumberCheck::Result::Kind::Empty) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0078"));
        return false;
    }
    if (result.kind == NumberCheck::Result::Kind::Duplicate) {
        // In the find box, so that Enter goes to it.
        m_ui->edtnum->setText(result.value);
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0029"), {result.value});
        m_ui->edtnum->setFocus();
        m_ui->edtnum->selectAll();
        return false;
    }

    try {
        set.applyUpdates();
    } catch (const DbError& e) {
        // Nothing reached the database; the changes stay in the list to be corrected.
        reportError(e.message());
        return false;
    }
    // Set before the count is stored, so a failure there does not hide that the persons were
    // saved.
    m_saved = true;
    try {
        // A failed count is reported, but Save still returns true because the persons are stored.
        storePersonCount(total);
    } catch (const DbError& e) {
        reportError(e.message());
    }
    set.setPosition(remembered);
    return true;
}

void TFmdmana::storePersonCount(int total)
{
    // The project's total, which copying a project carries over.
    Dataset& item = *m_data.qy_cj_item;
    // When the item dataset's current row is this project, the count goes through that dataset so
    // its row matches the database. Otherwise a direct statement writes it.
    if (item.isOpen() && item.position() >= 0 && item.asString(QStringLiteral("lt_file")) == m_data.currentProject) {
        item.setValue(QStringLiteral("lt_sumpsn"), total);
        item.post();
        item.applyUpdates();
    } else {
        m_data.exec(Statements::setPersonCount, {total, m_data.currentProject});
    }
}

void TFmdmana::done(int result)
{
    // After a confirmed close, later calls pass straight through without asking again.
    if (m_closing) {
        QDialog::done(result);
        return;
    }
    // The build stops first, so no new rows arrive while the question is open.
    if (m_building)
        stopBuild();
    m_ui->cgpsn->postEditor();
    // Every way of closing asks, as the operator expects of this dialog.
    if (persons().isOpen()) {
        // Yes closes only when the save succeeds. No discards the cell edit, the current row and
        // all pending updates. Any other answer keeps the dialog open.
        switch (m_prompter.message(Kind::ThreeWay, kCaptionConfirm, QStringLiteral("0080"))) {
        case Answer::Yes:
            if (!Save())
                return;
            break;
        case Answer::No:
            m_ui->cgpsn->cancelEditor();
            persons().cancel();
            persons().cancelUpdates();
            break;
        default:
            return;
        }
    }
    m_closing = true;
    releaseDatasets();
    QDialog::done(result);
}

void TFmdmana::releaseDatasets()
{
    // The caller builds the eligible pool from every person; nothing unsaved may stay behind
    // for another batch to send.
    Dataset& set = persons();
    if (!set.isOpen())
        return;
    // Cancels the row being edited first, then drops the pending updates, then removes the filter
    // so the caller sees the whole list.
    set.cancel();
    if (set.hasPendingChanges())
        set.cancelUpdates();
    if (set.isFiltered())
        set.clearFilter();
}

// ---------------------------------------------------------------- clear

void TFmdmana::btnclearClick()
{
    if (!persons().isOpen())
        return;
    QString code;
    // Four random digits that the operator must type back before anything is cleared.
    for (int i = 0; i < 4; ++i)
        code += QChar(QLatin1Char('0').unicode() + QRandomGenerator::global()->bounded(9));
    const std::optional<QString> answer = m_prompter.input(kCaptionSafety, QStringLiteral("0037"), {code});
    if (!answer)
        return;
    // Cut to at most 18 bytes in the code page before comparing. An empty entry ends without a
    // message.
    const QString typed = cutToBytes(*answer, kConfirmBytes, m_data.codePage());
    if (typed.isEmpty())
        return;
    if (typed != code) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0038"));
        return;
    }
    if (m_prompter.message(Kind::WarningQuestionNoFirst, kCaptionConfirm, QStringLiteral("0108"), {groupName()}) !=
        Answer::Yes)
        return;
    // The open cell edit is dropped rather than posted onto a row that is about to be removed.
    m_ui->cgpsn->cancelEditor();
    {
        BulkEdit bulk(*this);
        // Removes only the rows the filter shows, which are the current group's persons. The
        // removal is pending until Save.
        persons().removeShown();
    }
    m_ui->img_jp->clearPicture();
}

// ---------------------------------------------------------------- exports

QString TFmdmana::askExportFile(const QString& title, const QString& filter, const QString& suffix,
                                const QString& proposed)
{
    QString file = m_prompter.saveFile(title, filter, suffix, proposed);
    if (file.isEmpty())
        return {};
    // The comparison ignores case, so "LIST.XLSX" is kept as typed, while "list.txt" becomes
    // "list.xlsx".
    if (QFileInfo(file).suffix().compare(suffix, Qt::CaseInsensitive) != 0)
        file = withExtension(file, QLatin1Char('.') + suffix);
    // An existing file is replaced only after the operator says Yes.
    if (QFileInfo::exists(file) &&
        m_prompter.message(Kind::QuestionNoFirst, kCaptionTip, QStringLiteral("0026"), {QFileInfo(file).fileName()}) !=
            Answer::Yes)
        return {};
    return file;
}

QStringList TFmdmana::shownColumnValues(const QString& field) const
{
    QStringList values;
    const int rows = m_personModel->rowCount();
    values.reserve(rows);
    // Follows the grid's order, so exports keep the operator's current sort and filter.
    for (int r = 0; r < rows; ++r)
        values.append(persons().valueAt(m_personModel->datasetRow(r), field).toString());
    return values;
}

void TFmdmana::btnexportexcelClick()
{
    if (!persons().isOpen())
        return;
    m_ui->cgpsn->postEditor();
    // The button's text without its '&' mnemonic becomes the dialog title, and the window title is
    // the proposed file name.
    const QString file = askExportFile(m_ui->btnexportexcel->text().remove(QLatin1Char('&')),
                                       QStringLiteral("EXCEL File (*.xlsx)"), QStringLiteral("xlsx"), windowTitle());
    if (file.isEmpty())
        return;
    QString error;
    if (!writeExcel(file, &error))
        reportError(error);
}

bool TFmdmana::writeExcel(const QString& file, QString* error) const
{
    // The workbook is written next to the target and renamed over it when complete.
    QTemporaryFile scratch(QFileInfo(file).dir().filePath(QStringLiteral("XXXXXX.xlsx.part")));
    // The temporary file only reserves a unique name in the target's folder. It is closed so that
    // libxlsxwriter can open the path itself.
    if (!scratch.open()) {
        *error = scratch.errorString();
        return false;
    }
    const QByteArray scratchName = QFile::encodeName(scratch.fileName());
    scratch.close();

    lxw_workbook* book = workbook_new(scratchName.constData());
    if (!book) {
        *error = QStringLiteral("%1: cannot create the workbook").arg(file);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* head = workbook_add_format(book);
    format_set_bold(head);
    format_set_bottom(head, LXW_BORDER_THIN);
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@"); // numbers such as "0012" stay text

    const QStringList fields = {kNum, kVerify, kTel, kPhotoName};
    QList<QStringList> columns;
    for (int c = 0; c < fields.size(); ++c) {
        // Column 3, the photo name, is 28 wide and the others 20. Every cell uses the text format.
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), c == 3 ? 28 : 20, text);
        // Row 0 holds the dataset's display labels, and data starts at row 1.
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                               persons().displayLabel(fields.at(c)).toUtf8().constData(), head);
        // Each list holds exactly rowCount entries, which matches the loop below.
        columns.append(shownColumnValues(fields.at(c)));
    }
    const int rows = m_personModel->rowCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < fields.size(); ++c) {
            const QByteArray value = columns.at(c).at(r).toUtf8();
            worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), value.constData(),
                                   text);
        }
    // Freezes the header row.
    worksheet_freeze_panes(sheet, 1, 0);
    // Writes the file and frees the workbook. On error the message comes from lxw_strerror.
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        QFile::remove(scratch.fileName());
        *error = QStringLiteral("%1: %2").arg(file, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    // QFile::rename does not replace an existing file, so the old target is removed first.
    QFile::remove(file);
    if (!QFile::rename(scratch.fileName(), file)) {
        QFile::remove(scratch.fileName());
        *error = QStringLiteral("%1: cannot be written").arg(file);
        return false;
    }
    scratch.setAutoRemove(false);
    return true;
}

void TFmdmana::btnexporttxtClick()
{
    if (!persons().isOpen())
        return;
    m_ui->cgpsn->postEditor();
    const QString file = askExportFile(m_ui->btnexporttxt->text().remove(QLatin1Char('&')),
                                       QStringLiteral("Text File (*.txt)"), QStringLiteral("txt"), QString());
    if (file.isEmpty())
        return;
    QByteArray content;
    // Example: numbers "A1" and "A2" are written as "A1\r\nA2\r\n" in the project's code page,
    // with a line end after the last number too.
    for (const QString& number : shownColumnValues(kNum)) {
        content += CodePage::encode(number, m_data.codePage());
        content += "\r\n";
    }
    QSaveFile out(file);
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        reportError(QStringLiteral("%1: %2").arg(file, out.errorString()));
        return;
    }
    persons().first();
}

// ---------------------------------------------------------------- photos

QString TFmdmana::defaultPhotoFolder() const
{
    // The project's "number" folder, matched without regard to case.
    return Paths::findNoCase(m_data.projectFolder(), QStringLiteral("number"));
}

QString TFmdmana::photoFileOfRow(int datasetRow) const
{
    const QString name = persons().valueAt(datasetRow, kPhotoName).toString();
    if (name.isEmpty())
        return {};
    const QString folder = persons().valueAt(datasetRow, kPhotoPath).toString();
    // AbsolutePath with '2' undoes the RelativePath('2', ...) that setPhotoOnRow stored.
    const QString file = m_data.AbsolutePath(QLatin1Char('2'), folder + name);
    if (QFileInfo(file).isFile())
        return file;
    // Lists made on Windows do not always spell the file as it is on disk.
    const QFileInfo info(file);
    const QString found = Paths::findNoCase(info.path(), info.fileName());
    // Empty when the file exists under neither spelling.
    return QFileInfo(found).isFile() ? found : QString();
}

void TFmdmana::showPicture(const QString& file)
{
    if (file.isEmpty()) {
        m_ui->img_jp->clearPicture();
        return;
    }
    QImageReader reader(file);
    // The image is rotated as its orientation tag says.
    reader.setAutoTransform(true);
    // Decoding at the preview's size keeps scrolling through big photos quick.
    const QSize full = reader.size();
    const QSize room = m_ui->img_jp->contentsRect().size();
    // Only larger images are scaled down. For example, 4000×3000 into a 400×400 room decodes at
    // 400×300. Smaller ones keep their size.
    if (full.isValid() && room.isValid() && (full.width() > room.width() || full.height() > room.height()))
        reader.setScaledSize(full.scaled(room, Qt::KeepAspectRatio));
    m_ui->img_jp->setPicture(reader.read());
}

void TFmdmana::refreshPreview()
{
    // The preview is left alone while the build panel is open.
    if (m_buildPanelOpen || !persons().isOpen())
        return;
    const int row = persons().position();
    showPicture(row >= 0 ? photoFileOfRow(row) : QString());
}

void TFmdmana::setPhotoOnRow(const QString& file, bool alsoNumber)
{
    const QFileInfo info(file);
    Dataset& set = persons();
    showPicture(file);
    if (set.position() < 0)
        set.append(); // an empty list: the picture starts a row
    // The file's base name becomes the number, so "A0012.jpg" gives "A0012" and "A0012.v2.jpg"
    // gives "A0012.v2".
    if (alsoNumber)
        set.setValue(kNum, info.completeBaseName());
    set.setValue(kPhotoName, info.fileName());
    // Stored relative, with a trailing slash, so that folder plus name in photoFileOfRow join
    // without a separator.
    set.setValue(kPhotoPath, m_data.RelativePath(QLatin1Char('2'), Paths::withTrailingSlash(info.path())));
    set.post();
}

namespace {

const QString kPictureFilter = QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp);;All files (*)");

} // namespace

void TFmdmana::at_piccgeExecute()
{
    m_ui->cgpsn->postEditor();
    if (!persons().isOpen() || persons().position() < 0)
        return;
    QString folder = persons().asString(kPhotoPath);
    // Starts in the row's own photo folder, or in the project's "number" folder when the row has
    // none.
    folder = folder.isEmpty() ? defaultPhotoFolder() : m_data.AbsolutePath(QLatin1Char('2'), folder);
    const QString file = m_prompter.openFile(m_ui->at_piccge->text(), kPictureFilter, folder);
    if (file.isEmpty())
        return;
    setPhotoOnRow(file, false);
}

void TFmdmana::at_picdelExecute()
{
    m_ui->cgpsn->postEditor();
    if (!persons().isOpen() || persons().position() < 0)
        return;
    if (m_prompter.message(Kind::QuestionNoFirst, kCaptionConfirm, QStringLiteral("0084")) != Answer::Yes)
        return;
    // Both fields are emptied, so photoFileOfRow finds no file for the row.
    persons().setValue(kPhotoName, QString(QLatin1String("")));
    persons().setValue(kPhotoPath, QString(QLatin1String("")));
    persons().post();
    m_ui->img_jp->clearPicture();
}

void TFmdmana::at_leadnumExecute()
{
    m_ui->cgpsn->postEditor();
    if (!persons().isOpen())
        return;
    const QString file = m_prompter.openFile(m_ui->at_leadnum->text(), kPictureFilter, defaultPhotoFolder());
    if (file.isEmpty())
        return;
    // With a current row, the file's base name overwrites that row's number. With an empty list a
    // new row is appended.
    setPhotoOnRow(file, true);
}

void TFmdmana::at_leaddirectExecute()
{
    m_ui->cgpsn->postEditor();
    if (!persons().isOpen())
        return;
    const QString initial = defaultPhotoFolder();
    QString folder =
        m_prompter.folder(m_data.CatalogueText(QStringLiteral("0039")), QFileInfo(initial).isDir() ? initial : QString());
    if (folder.isEmpty())
        return;
    folder = Paths::withTrailingSlash(folder);
    if (m_prompter.message(Kind::Question, kCaptionConfirm, QStringLiteral("0081")) != Answer::Yes)
        return;

    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    const QString storedFolder = m_data.RelativePath(QLatin1Char('2'), folder);
    Dataset& set = persons();
    try {
        BulkEdit bulk(*this);
        set.clearFilter();
        // Every number of the project, drawn or not, so no photo becomes a second person.
        QSet<QString> known;
        known.reserve(set.recordCount() + static_cast<int>(entries.size()));
        for (int i = 0; i < set.recordCount(); ++i)
            known.insert(set.valueAt(i, kNum).toString());
        for (const QFileInfo& entry : entries) {
            const QString number = entry.completeBaseName();
            // Example: with "12.jpg", "12.png" and "13.jpg" in the folder and number 13 already
            // known, only 12 is added, with 12.jpg. 12.png is then skipped because 12 has just
            // been added to known. Files with no base name are skipped too.
            if (number.isEmpty() || known.contains(number))
                continue;
            set.append();
            set.setValue(kNum, number);
            set.setValue(kPhotoName, entry.fileName());
            set.setValue(kPhotoPath, storedFolder);
            set.post();
            known.insert(number);
        }
        // Restores the group view that clearFilter removed.
        applyPersonFilter();
        set.first();
    } catch (const DbError& e) {
        reportError(e.message());
    }
}

void TFmdmana::at_picbatchExecute()
{
    m_ui->cgpsn->postEditor();
    // The preview is refreshed when showPanel returns.
    TFtemp::showPanel(m_ui->panimgbatch, m_ui->at_picbatch->text(), this);
    refreshPreview();
}

void TFmdmana::btnimgokClick()
{
    if (!persons().isOpen())
        return;
    PictureResize resize;
    // imgcrb2 selects scaling by percent. Otherwise the fixed width and height are used.
    resize.mode = m_ui->imgcrb2->isChecked() ? PictureResize::Mode::Scale : PictureResize::Mode::Fixed;
    resize.width = m_ui->pic_wth->value();
    resize.height = m_ui->pic_hgh->value();
    resize.percent = m_ui->pic_scale->value();
    QString error;
    bool failed = false;
    if (m_ui->imgsrb2->isChecked()) {
        Dataset& set = persons();
        const int rows = set.recordCount();
        // The maximum is at least 1, so an empty list does not turn the bar into a busy indicator.
        m_ui->pbimg->setMaximum(std::max(1, rows));
        m_ui->pbimg->setValue(0);
        {
            BulkEdit bulk(*this);
            for (int i = 0; i < rows && !failed; ++i) {
                // Stops at the first Failed outcome. Any other outcome moves on to the next row.
                failed = resize.resizeFile(photoFileOfRow(i), &error) == PictureResize::Outcome::Failed;
                m_ui->pbimg->setValue(i + 1);
                m_ui->pbimg->repaint();
            }
        }
        set.first();
    } else if (persons().position() >= 0) {
        failed = resize.resizeFile(photoFileOfRow(persons().position()), &error) == PictureResize::Outcome::Failed;
    }
    if (failed) {
        reportError(error);
    } else {
        m_prompter.message(Kind::Information, kCaptionTip, QStringLiteral("0147"));
    }
    refreshPreview();
}

void TFmdmana::closeHostOf(QWidget* panel)
{
    // Acts only when the panel sits in a dialog other than this one, so closing a panel never
    // closes the person list itself.
    if (auto* host = qobject_cast<QDialog*>(panel->window()); host && host != this)
        host->reject();
}

// ---------------------------------------------------------------- number builder

void TFmdmana::btnpbshowClick()
{
    m_ui->cgpsn->postEditor();
    m_ui->pbbuild->setValue(0);
    // Suppresses preview refreshes for as long as the panel is shown.
    m_buildPanelOpen = true;
    TFtemp::showPanel(m_ui->panbuild, m_ui->btnpbshow->text(), this);
    // However the frame was closed, no build goes on behind it.
    if (m_building)
        stopBuild();
    m_buildPanelOpen = false;
    refreshPreview();
}

void TFmdmana::btnbuildClick()
{
    Ui::TFmdmana& ui = *m_ui;
    if (!persons().isOpen() || m_building)
        return;
    const QString startText = ui.edtbegin->text().trimmed();
    const QString endText = ui.edtend->text().trimmed();
    const auto refuse = [this](const char* code, QLineEdit* box) {
        m_prompter.message(Kind::Warning, kCaptionTip, QString::fromLatin1(code));
        box->setFocus();
    };
    // Not a whole number in the 32-bit range counts as not given.
    const std::optional<int> start = BuildSpec::toInt(startText);
    if (!start) {
        refuse("0075", ui.edtbegin);
        return;
    }
    const std::optional<int> end = BuildSpec::toInt(endText);
    if (!end) {
        refuse("0076", ui.edtend);
        return;
    }
    if (*start > *end) {
        refuse("0077", ui.edtend);
        return;
    }

    BuildSpec spec;
    spec.prefix = ui.edtqz->text().trimmed();
    spec.suffix = ui.edthz->text().trimmed();
    spec.startText = startText;
    spec.endText = endText;
    spec.zeroFill = ui.ckbauto->isChecked();
    const QCheckBox* boxes[10] = {ui.ckb0, ui.ckb1, ui.ckb2, ui.ckb3, ui.ckb4,
                                  ui.ckb5, ui.ckb6, ui.ckb7, ui.ckb8, ui.ckb9};
    for (size_t d = 0; d < 10; ++d)
        spec.digits[d] = boxes[d]->isChecked();

    m_buildStart = *start;
    // Computed in 64 bits. For example, 1 to 500 gives 500. The full int range gives 4294967296,
    // which is divided by 3 so the bar's maximum, 1431655765, fits an int.
    m_buildSpan = qint64(*end) - *start + 1;
    m_progressDivisor = static_cast<int>(m_buildSpan / std::numeric_limits<int>::max() + 1);
    ui.pbbuild->setMaximum(static_cast<int>(m_buildSpan / m_progressDivisor));
    ui.pbbuild->setValue(0);

    // New rows go to the end of the list as it is shown, not into a sorted view.
    clearSorting();
    // Holds the list's current numbers, so built numbers that are already there are skipped.
    m_shownNumbers.clear();
    m_shownNumbers.reserve(persons().recordCount());
    for (int i = 0; i < persons().recordCount(); ++i)
        m_shownNumbers.insert(persons().valueAt(i, kNum).toString());

    // Each build gets a new number. The lambdas capture it, so signals from an older worker fail
    // the comparison in AddBuiltNumber and buildEnded.
    const int generation = ++m_buildGeneration;
    auto* worker = new Tbuildnum(spec, this);
    connect(worker, &Tbuildnum::numbersBuilt, this,
            [this, generation](const QStringList& numbers, qint64 last) { AddBuiltNumber(generation, numbers, last); });
    connect(worker, &QThread::finished, this, [this, generation] { buildEnded(generation); });
    // The worker deletes itself once its thread has finished.
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_worker = worker;
    m_building = true;
    ui.btnbuild->setEnabled(false);
    ui.btnstop->setEnabled(true);
    worker->start();
}

void TFmdmana::AddBuiltNumber(int generation, const QStringList& numbers, qint64 lastValue)
{
    // Also skips any batch that was queued before a stop or before a newer build began.
    if (generation != m_buildGeneration || !m_building)
        return; // from a build that was stopped: nothing after Stop
    {
        BulkEdit bulk(*this);
        Dataset& set = persons();
        for (const QString& number : numbers) {
            // Repeats within the same build are skipped too, because each added number is
            // recorded.
            if (m_shownNumbers.contains(number))
                continue;
            set.append();
            set.setValue(kNum, number);
            set.post();
            m_shownNumbers.insert(number);
        }
    }
    // Example: a build starting at 100 whose batch ends at 149 has done 50 values.
    setProgress(lastValue - m_buildStart + 1);
    if (m_worker)
        m_worker->batchTaken();
}

void TFmdmana::setProgress(qint64 done)
{
    // Divided by the same divisor as the maximum, so the bar ends exactly at its maximum.
    m_ui->pbbuild->setValue(static_cast<int>(done / m_progressDivisor));
}

void TFmdmana::buildEnded(int generation)
{
    // A worker that was stopped has an old generation, so its finish does not end a newer build or
    // emit twice.
    if (generation != m_buildGeneration || !m_building)
        return;
    m_building = false;
    m_shownNumbers.clear();
    m_ui->btnstop->setEnabled(false);
    m_ui->btnbuild->setEnabled(true);
    emit buildFinished();
}

void TFmdmana::stopBuild()
{
    const bool wasBuilding = m_building;
    if (m_worker) {
        m_worker->requestStop();
        // Blocks until the thread has stopped, so no new batch is sent after this point.
        m_worker->wait();
    }
    ++m_buildGeneration; // whatever the stopped worker still sent is dropped
    m_building = false;
    m_shownNumbers.clear();
    m_ui->btnstop->setEnabled(false);
    m_ui->btnbuild->setEnabled(true);
    // buildFinished is emitted only when a build was actually running.
    if (wasBuilding)
        emit buildFinished();
}

void TFmdmana::btnstopClick()
{
    stopBuild();
}

void TFmdmana::BitBtn1Click()
{
    // Stops the build before the panel's host dialog closes.
    if (m_building)
        stopBuild();
    closeHostOf(m_ui->panbuild);
}
