/*
 * Runs the participant window of the current project: a read-only group grid whose current row
 * filters a person grid, plus check-in marks, pastes from the clipboard, photo actions and saving.
 * Grid selection and dataset position are kept in step both ways, and the m_syncing flag stops
 * each side from echoing the other. Group changes are written to the database at once through
 * writeGroups. Person edits stay pending until Save, which checks every number of the project and
 * then writes inside one transaction. Each button handler runs through Guarded and undoOnFailure,
 * and closing passes through mayClose and then releaseDatasets.
 */
#include "manage/participantlistsinternal.h"
#include "checkin/checkinstore.h"

#include "engine/auditlog.h"
#include "ui/guardedslot.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSqlQuery>

// The window is built only when both the shared TFdata instance and its prompter exist; otherwise
// the factory yields nullptr.
BELMOR_REGISTER_WINDOW(Fmdmana, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFmdmana(*data, *data->prompter());
})

using namespace MdmanaInternal;

// Both models are parented to the dialog and read the two shared datasets directly.
TFmdmana::TFmdmana(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFmdmana>())
    , m_data(data)
    , m_prompter(prompter)
    , m_groupModel(new DatasetModel(data.qy_psnteam, this))
    , m_personModel(new PersonGridModel(data.qy_person, prompter, this))
{
    m_ui->setupUi(this);
    // The find box takes no more than a number can hold.
    m_ui->edtnum->setMaxLength(personColumnLength(kNum));
    setObjectName(QStringLiteral("Fmdmana"));
    FormTexts::localise(this, QStringLiteral("Fmdmana"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // setupGrids must come before connectControls: it creates ckbabsent, and it gives the grids
    // the models whose selection models connectControls connects to.
    setupGrids();
    connectControls();
    m_ui->pbbuild->setValue(0);
}

// The worker is released first. The person dataset then loses its open edit, its pending updates
// and its filter, as done also does on close.
TFmdmana::~TFmdmana()
{
    releaseWorker();
    releaseDatasets();
}

// Runs the dialog modally. The result is true if a group write or a list save succeeded at any
// time while it was open, even if the operator later cancelled.
bool TFmdmana::showList(TFdata& data, Prompter& prompter, QWidget* parent)
{
    TFmdmana dialog(data, prompter, parent);
    dialog.exec();
    return dialog.anythingSaved();
}

// On any exception, the open cell editor and the current record of both datasets are dropped
// before the exception is rethrown to the surrounding guard. Only cancel is called here, not
// cancelUpdates as in mayClose, so changes posted earlier stay pending for Save.
void TFmdmana::undoOnFailure(const std::function<void()>& action)
{
    try {
        action();
    } catch (...) {
        m_ui->cgpsn->cancelEditor();
        persons().cancel();
        groups().cancel();
        throw;
    }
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
    // The group grid shows only the group name column and cannot be edited or sorted; its current
    // row is the selected group.
    m_groupModel->setColumns({kGroupName});
    m_groupModel->setReadOnly(true);
    team->setModel(m_groupModel);
    team->setSelectionBehavior(QAbstractItemView::SelectRows);
    team->setSelectionMode(QAbstractItemView::SingleSelection);
    team->setEditTriggers(QAbstractItemView::NoEditTriggers);
    team->setSortingEnabled(false);
    team->verticalHeader()->hide();
    team->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font height plus 12 pixels of padding.
    team->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 12);
    team->horizontalHeader()->setStretchLastSection(true);
    team->horizontalHeader()->setSectionsClickable(false);
    team->setAlternatingRowColors(true);

    ListGridView* grid = m_ui->cgpsn;
    grid->setModel(m_personModel);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->setButtonColumns({PersonGridModel::ChangePhoto, PersonGridModel::RemovePhoto, PersonGridModel::Present});
    // The present column's texts come from catalogue entries.
    m_personModel->setPresentTexts(m_data.CatalogueText(QStringLiteral("0531")),
                                   m_data.CatalogueText(QStringLiteral("0532")),
                                   m_data.CatalogueText(QStringLiteral("0533")));
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Section -1 shows no sort arrow, the same state that clearSorting returns to.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(PersonGridModel::PhotoName, QHeaderView::Stretch);
    header->setSectionResizeMode(PersonGridModel::ChangePhoto, QHeaderView::Fixed);
    header->setSectionResizeMode(PersonGridModel::RemovePhoto, QHeaderView::Fixed);
    grid->setColumnWidth(PersonGridModel::Number, 170);
    grid->setColumnWidth(PersonGridModel::Verify, 170);
    grid->setColumnWidth(PersonGridModel::Telephone, 150);
    grid->setColumnWidth(PersonGridModel::ChangePhoto, 34);
    grid->setColumnWidth(PersonGridModel::RemovePhoto, 34);
    grid->setColumnWidth(PersonGridModel::Present, 80);

    // Under the grid beside the count: who has arrived, and the view of those who have not.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(8, 2, 8, 2);
    // Created here rather than in the form, so connectControls and applyAbsentFilter depend on
    // setupGrids having run.
    ckbabsent = new QCheckBox(m_data.CatalogueText(QStringLiteral("0534")), this);
    ckbabsent->setObjectName(QStringLiteral("ckbabsent"));
    ckbabsent->setProperty("localise", false);
    // Out of the Tab chain, which stays as operators know it (Shift+Tab from the find box).
    ckbabsent->setFocusPolicy(Qt::ClickFocus);
    lblpresent = new QLabel(this);
    lblpresent->setObjectName(QStringLiteral("lblpresent"));
    lblpresent->setProperty("localise", false);
    row->addWidget(ckbabsent);
    row->addStretch(1);
    row->addWidget(lblpresent);
    // The row goes directly after lblcount in that widget's box layout. If the layout is not a box
    // layout, the row is never inserted and the two widgets stay unplaced children of the dialog.
    if (auto* box = qobject_cast<QBoxLayout*>(m_ui->lblcount->parentWidget()->layout())) {
        const int at = box->indexOf(m_ui->lblcount);
        box->insertLayout(at + 1, row);
    }
}

void TFmdmana::connectControls()
{
    Ui::TFmdmana& ui = *m_ui;
    // Every action runs guarded, and a failing one leaves no half-made edit behind.
    const auto action = [this](auto* sender, auto signal, void (TFmdmana::*handler)()) {
        Guarded::connect(sender, signal, this, m_prompter,
                         [this, handler] { undoOnFailure([this, handler] { (this->*handler)(); }); });
    };
    action(ui.btnteamnew, &QPushButton::clicked, &TFmdmana::btnteamnewClick);
    action(ui.btnteamedt, &QPushButton::clicked, &TFmdmana::btnteamedtClick);
    action(ui.btnteamdel, &QPushButton::clicked, &TFmdmana::btnteamdelClick);
    action(ui.btnadd, &QPushButton::clicked, &TFmdmana::btnaddClick);
    action(ui.btndel, &QPushButton::clicked, &TFmdmana::btndelClick);
    action(ui.btnfind, &QPushButton::clicked, &TFmdmana::btnfindClick);
    action(ui.edtnum, &QLineEdit::returnPressed, &TFmdmana::btnfindClick);
    action(ui.btnpaster, &QPushButton::clicked, &TFmdmana::btnpasterClick);
    action(ui.btnpastername, &QPushButton::clicked, &TFmdmana::btnpasternameClick);
    action(ui.btnpastertel, &QPushButton::clicked, &TFmdmana::btnpastertelClick);
    action(ui.btnok, &QPushButton::clicked, &TFmdmana::btnokClick);
    // reject ends in done, so closing with this button still goes through mayClose.
    connect(ui.btnno, &QPushButton::clicked, this, &QDialog::reject);
    action(ui.btnclear, &QPushButton::clicked, &TFmdmana::btnclearClick);
    action(ui.btnexportexcel, &QPushButton::clicked, &TFmdmana::btnexportexcelClick);
    action(ui.btnexporttxt, &QPushButton::clicked, &TFmdmana::btnexporttxtClick);
    action(ui.btnimport, &QPushButton::clicked, &TFmdmana::btnimportClick);
    action(ui.btnpbshow, &QPushButton::clicked, &TFmdmana::btnpbshowClick);
    // BitBtn2 runs the same handler as the at_leaddirect action.
    action(ui.BitBtn2, &QPushButton::clicked, &TFmdmana::at_leaddirectExecute);
    action(ui.at_leadnum, &QAction::triggered, &TFmdmana::at_leadnumExecute);
    action(ui.at_leaddirect, &QAction::triggered, &TFmdmana::at_leaddirectExecute);
    action(ui.at_piccge, &QAction::triggered, &TFmdmana::at_piccgeExecute);
    action(ui.at_picdel, &QAction::triggered, &TFmdmana::at_picdelExecute);
    action(ui.at_picbatch, &QAction::triggered, &TFmdmana::at_picbatchExecute);
    action(ui.btnimgok, &QPushButton::clicked, &TFmdmana::btnimgokClick);
    connect(ui.btnimgno, &QPushButton::clicked, this, [this] { closeHostOf(m_ui->panimgbatch); });
    action(ui.btnbuild, &QPushButton::clicked, &TFmdmana::btnbuildClick);
    action(ui.btnstop, &QPushButton::clicked, &TFmdmana::btnstopClick);
    action(ui.BitBtn1, &QPushButton::clicked, &TFmdmana::BitBtn1Click);
    action(ckbabsent, &QCheckBox::toggled, &TFmdmana::ckbabsentClick);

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
        // textEdited fires only on the user's typing, so the setText below does not trigger this
        // slot again.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
            const QString upper = text.toUpper();
            // Text that is already upper case is left alone. This avoids setText, which would move
            // the cursor to the end.
            if (upper == text)
                return;
            // The cursor is put back where it was. For example, typing "b" inside "AC" after the A
            // leaves the cursor after the new "B", not at the end.
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        });
    }

    // Groups: the grid's focused row is the selected group.
    Guarded::connect(ui.cxGridteam->selectionModel(), &QItemSelectionModel::currentRowChanged, this, m_prompter,
                     [this](const QModelIndex& current) {
                         // Skipped while selectGroupRow or the dataset handler below moves the
                         // grid itself, so the change is not applied twice.
                         if (!m_syncing && current.isValid())
                             selectGroupRow(current.row());
                     });
    connect(m_data.qy_psnteam, &Dataset::currentChanged, this, [this](int row) {
        if (m_syncing)
            return;
        m_syncing = true;
        // A dataset position of -1 leaves the grid's current row as it is.
        if (row >= 0)
            m_ui->cxGridteam->setCurrentIndex(m_groupModel->index(row, 0));
        m_syncing = false;
    });

    // Persons: the grid's focused row is the dataset's current row.
    Guarded::connect(ui.cgpsn->selectionModel(), &QItemSelectionModel::currentRowChanged, this, m_prompter,
                     [this](const QModelIndex& current) {
                         if (m_syncing || !current.isValid())
                             return;
                         m_syncing = true;
                         // Grid rows are mapped to dataset rows through the model, because a
                         // sorted grid does not follow dataset order.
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
    // The count follows both a dataset reset and a model reset, since either can change how many
    // rows are shown.
    connect(m_data.qy_person, &Dataset::reset, this, &TFmdmana::updateCount);
    connect(m_personModel, &QAbstractItemModel::modelReset, this, &TFmdmana::updateCount);
    // A new view of the rows (another group, a sort, a save) hides again who has arrived.
    connect(m_personModel, &QAbstractItemModel::modelReset, this, &TFmdmana::applyAbsentFilter);
    connect(m_personModel, &QAbstractItemModel::rowsInserted, this, &TFmdmana::applyAbsentFilter);
    // A new sort moves the current dataset row to another grid row, so the selection is placed
    // again.
    connect(m_personModel, &PersonGridModel::sortingChanged, this, &TFmdmana::syncGridToDataset);
    Guarded::connect(ui.cgpsn->horizontalHeader(), &QHeaderView::sectionClicked, this, m_prompter, [this](int column) {
        // Only columns up to PhotoName in the model's order sort; clicks on later columns are
        // ignored.
        if (column > PersonGridModel::PhotoName)
            return;
        // Clicking the column already sorted ascending turns it to descending; any other click
        // sorts ascending. For example, Number ascending, then Number again gives descending, and
        // a third click gives ascending again.
        const Qt::SortOrder order =
            m_personModel->sortColumn() == column && m_personModel->sortOrder() == Qt::AscendingOrder
                ? Qt::DescendingOrder
                : Qt::AscendingOrder;
        // The open editor is posted first, so a half-typed value is stored before its row moves.
        m_ui->cgpsn->postEditor();
        m_personModel->sort(column, order);
        m_ui->cgpsn->horizontalHeader()->setSortIndicator(column, order);
    });
    action(ui.cgpsn, &ListGridView::appendRequested, &TFmdmana::btnaddClick);
    Guarded::connect(ui.cgpsn, &ListGridView::buttonClicked, this, m_prompter, [this](int row, int column) {
        undoOnFailure([this, row, column] { personButtonClicked(row, column); });
    });
}

void TFmdmana::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events sent by the window system are spontaneous; the set-up runs only on shows made by
    // the program, such as exec.
    if (!event->spontaneous())
        Guarded::run(m_prompter, [this] { FormShow(); });
}

// Selecting the first group filters the persons, so persons().first() then lands on that group's
// first person.
void TFmdmana::FormShow()
{
    if (groups().isOpen() && !groups().isEmpty())
        selectGroupRow(0);
    if (persons().isOpen())
        persons().first();
    syncGridToDataset();
    updateCount();
    m_ui->edtnum->setFocus();
    refreshPresent();
}

void TFmdmana::reportError(const QString& text)
{
    m_prompter.error(text);
}

// ---------------------------------------------------------------- groups

QString TFmdmana::selectedGroupCode() const
{
    return groups().isOpen() ? groups().asString(kGroupCode) : QString();
}

QString TFmdmana::groupName() const
{
    return groups().isOpen() ? groups().asString(kGroupName) : QString();
}

void TFmdmana::selectGroupRow(int row)
{
    // An out-of-range row or a closed group dataset is ignored without a message.
    if (!groups().isOpen() || row < 0 || row >= groups().recordCount())
        return;
    // m_syncing keeps both group handlers in connectControls from reacting to this move.
    m_syncing = true;
    groups().setPosition(row);
    m_ui->cxGridteam->setCurrentIndex(m_groupModel->index(row, 0));
    m_syncing = false;
    applyPersonFilter();
}

// Shows only the persons of the selected group whose kLock value equals the empty string. With no
// group selected, the code is empty and the filter matches team "".
void TFmdmana::applyPersonFilter()
{
    if (!persons().isOpen())
        return;
    // Built as terms, so no group code or name is ever pasted into a filter text.
    DatasetFilter filter = DatasetFilter::equal(kTeam, selectedGroupCode());
    filter.andTerm({kLock, DatasetFilter::Term::Op::Equal, QString(QLatin1String(""))});
    // An open cell editor is posted before its row may leave the view.
    m_ui->cgpsn->postEditor();
    persons().setFilter(filter);
}

// Exact, case-sensitive match on the name; -1 when no group has it.
int TFmdmana::groupRowOfName(const QString& name) const
{
    for (int i = 0; i < groups().recordCount(); ++i)
        if (groups().valueAt(i, kGroupName).toString() == name)
            return i;
    return -1;
}

QString TFmdmana::askGroupName(const QString& promptCode, const QVariantList& args)
{
    // Cancelling the box returns an empty name, which every caller treats as "do nothing"; a name
    // of blanks only ends the same way.
    const std::optional<QString> answer = m_prompter.input(kCaptionSafety, promptCode, args);
    if (!answer)
        return {};
    // Cut as the input box did, and to what the column holds.
    return Schema::firstCharacters(cutToBytes(answer->trimmed(), kGroupNameBytes, m_data.codePage()), kGroupNameChars)
        .trimmed();
}

bool TFmdmana::writeGroups()
{
    // A group that could not be written is not kept as a pending change either: groups are
    // written at once or not at all.
    try {
        groups().applyUpdates();
        m_saved = true;
        return true;
    } catch (const DbError& e) {
        // cancelUpdates after a failure drops every pending group change, the one just posted
        // included.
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
    if (groupRowOfName(name) >= 0) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0102"), {name});
        return;
    }
    // A code that is not a number counts as 0. For example, a database maximum of "07" and a row
    // in hand of "12" give highest 12 and the code "13". With no groups at all the code is "01".
    // Only padding to two digits is done, so 100 stays "100".
    int highest = m_data.scalar(Statements::maxGroupCode, {m_data.currentProject}).toString().toInt();
    // The text maximum stops at "99"; the codes in hand count on from there.
    for (int i = 0; i < groups().recordCount(); ++i)
        highest = std::max(highest, groups().valueAt(i, kGroupCode).toString().toInt());
    const QString code = QString::number(highest + 1).rightJustified(2, QLatin1Char('0'));

    // An open person editor is posted before the group dataset goes into insert.
    m_ui->cgpsn->postEditor();
    groups().append();
    groups().setValue(kGroupCode, code);
    groups().setValue(kGroupName, name);
    groups().post();
    if (!writeGroups())
        return;
    // The new group is found again by its code, because its position after the write need not be
    // the last row.
    if (groups().locate(kGroupCode, code))
        selectGroupRow(groups().position());
}

void TFmdmana::btnteamedtClick()
{
    if (!groups().isOpen() || groups().position() < 0)
        return;
    const QString current = groupName();
    const QString name = askGroupName(QStringLiteral("0103"), {current});
    if (name.isEmpty() || name == current)
        return;
    const int other = groupRowOfName(name);
    // Keeping the same name under another case, or the own row found by name, is not a clash; only
    // another row with that name is refused.
    if (other >= 0 && other != groups().position()) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0102"), {name});
        return;
    }
    const int row = groups().position();
    groups().setValue(kGroupName, name);
    groups().post();
    writeGroups();
    // The row is clamped to the last group in case the write changed how many there are.
    selectGroupRow(std::min(row, groups().recordCount() - 1));
}

void TFmdmana::btnteamdelClick()
{
    if (!groups().isOpen() || groups().position() < 0)
        return;
    const QString code = selectedGroupCode();
    // Checks in this order: persons still shown in the group, the code "01", persons of the group
    // in the database, prizes of the group, and finally the operator's confirmation. The first
    // check that fails stops the deletion with its own message.
    if (!persons().isEmpty()) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0104"));
        return;
    }
    if (code == QLatin1String("01")) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0106"));
        return;
    }
    if (m_data.scalar(Statements::personsOfGroup, {m_data.currentProject, code}).toInt() > 0) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0146"));
        return;
    }
    if (m_data.scalar(Statements::prizesOfGroup, {m_data.currentProject, code}).toInt() > 0) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0105"));
        return;
    }
    if (m_prompter.message(Kind::Question, kCaptionConfirm, QStringLiteral("0107"), {groupName()}) != Answer::Yes)
        return;
    groups().remove();
    writeGroups();
    // After removal the dataset's new position is selected; a position of -1 is ignored by
    // selectGroupRow.
    selectGroupRow(groups().position());
}

// ---------------------------------------------------------------- person grid

void TFmdmana::syncGridToDataset()
{
    if (m_syncing || !persons().isOpen())
        return;
    m_syncing = true;
    const int row = m_personModel->gridRow(persons().position());
    if (row >= 0) {
        const int column = std::max(0, m_ui->cgpsn->currentIndex().column());
        const QModelIndex cell = m_personModel->index(row, column);
        m_ui->cgpsn->selectionModel()->setCurrentIndex(
            cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_ui->cgpsn->scrollTo(cell);
    } else {
        m_ui->cgpsn->selectionModel()->clear();
    }
    m_syncing = false;
}

// The model goes back to dataset order and the header shows no sort arrow; the open editor is
// posted first so its value is not lost.
void TFmdmana::clearSorting()
{
    m_ui->cgpsn->postEditor();
    m_personModel->clearSorting();
    m_ui->cgpsn->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

// -1 when the dataset's current row has no grid row.
int TFmdmana::focusedGridRow() const
{
    return m_personModel->gridRow(persons().position());
}

void TFmdmana::focusNumberColumn()
{
    const int row = focusedGridRow();
    m_ui->cgpsn->setFocus();
    if (row >= 0)
        m_ui->cgpsn->setCurrentIndex(m_personModel->index(row, PersonGridModel::Number));
}

// The count reads 0 while the person dataset is closed.
void TFmdmana::updateCount()
{
    const int count = persons().isOpen() ? persons().recordCount() : 0;
    m_ui->lblcount->setText(m_data.CatalogueFormat(QStringLiteral("0351"), {count}));
}

void TFmdmana::personButtonClicked(int gridRow, int column)
{
    // The dataset is moved to the clicked row first, so the photo actions work on that person and
    // not on the previously focused one.
    persons().setPosition(m_personModel->datasetRow(gridRow));
    if (column == PersonGridModel::ChangePhoto)
        at_piccgeExecute();
    else if (column == PersonGridModel::RemovePhoto)
        at_picdelExecute();
    else if (column == PersonGridModel::Present)
        togglePresent(gridRow);
}

// ---------------------------------------------------------------- the desk's check-in

void TFmdmana::refreshPresent()
{
    // Present numbers, the present count and the list size are all read from the database each
    // time, so marks made at other stations show up here too.
    const QSqlDatabase db = m_data.database();
    m_personModel->setPresentNumbers(CheckinStore::presentNumbers(db, m_data.currentProject));
    // The English locale gives Western digits with comma grouping whatever the system locale is.
    // For example, 1234 shows as "1,234".
    const QLocale numbers(QLocale::English);
    lblpresent->setText(m_data.CatalogueFormat(
        QStringLiteral("0535"), {numbers.toString(CheckinStore::presentCount(db, m_data.currentProject)),
                                 numbers.toString(CheckinStore::listSize(db, m_data.currentProject))}));
    applyAbsentFilter();
}

void TFmdmana::togglePresent(int gridRow)
{
    // A grid row without a dataset row is ignored, as is a person without a number.
    const int row = m_personModel->datasetRow(gridRow);
    if (row < 0)
        return;
    const QString number = persons().valueAt(row, QStringLiteral("pn_num")).toString().trimmed();
    if (number.isEmpty())
        return;
    // Only a person the database knows can arrive: a row typed since the last save is saved first.
    QSqlQuery known = m_data.exec(QStringLiteral("select count(*) from cj_person where pn_file=? and pn_num=?"),
                                  {m_data.currentProject, number});
    if (!known.next() || known.value(0).toInt() == 0) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0536"), {number});
        return;
    }
    // Flips the state the grid shows, stamping it with the current local time in ISO form and the
    // source label "desk".
    const bool present = !m_personModel->isPresent(gridRow);
    CheckinStore::setPresent(m_data.database(), m_data.currentProject, number, present,
                             QDateTime::currentDateTime().toString(Qt::ISODate), QStringLiteral("desk"));
    refreshPresent();
}

void TFmdmana::ckbabsentClick()
{
    refreshPresent();
}

void TFmdmana::applyAbsentFilter()
{
    // Does nothing while the check box has not been made yet.
    if (!ckbabsent)
        return;
    const bool absentOnly = ckbabsent->isChecked();
    // Rows are hidden by grid index, so this must run again after every reset or insert; the
    // connections in connectControls do that. With the box unchecked, every row is shown again.
    for (int r = 0; r < m_personModel->rowCount(); ++r)
        m_ui->cgpsn->setRowHidden(r, absentOnly && m_personModel->isPresent(r));
}

void TFmdmana::btnaddClick()
{
    if (!persons().isOpen())
        return;
    m_ui->cgpsn->postEditor();
    m_ui->cgpsn->setFocus();
    // An empty row is appended and posted at once. The operator then types its number in the
    // Number cell, whose editor is opened here.
    persons().append();
    persons().post();
    focusNumberColumn();
    m_ui->cgpsn->edit(m_ui->cgpsn->currentIndex());
}

void TFmdmana::btndelClick()
{
    // The editor is posted before the position is read, so the prompt names the number as it was
    // just typed.
    m_ui->cgpsn->postEditor();
    if (!persons().isOpen() || persons().position() < 0)
        return;
    if (m_prompter.message(Kind::Question, kCaptionConfirm, QStringLiteral("0085"), {persons().asString(kNum)}) !=
        Answer::Yes)
        return;
    persons().remove();
}

void TFmdmana::btnfindClick()
{
    // Finds the text exactly as typed. The find box keeps focus with its text selected, so the
    // next number can be typed over it.
    if (persons().isOpen())
        persons().locate(kNum, m_ui->edtnum->text());
    m_ui->edtnum->setFocus();
    m_ui->edtnum->selectAll();
}

// ---------------------------------------------------------------- pastes

QString TFmdmana::clipboardText() const
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // The result is empty when the clipboard holds no text.
    return mime && mime->hasText() ? mime->text() : QString();
}

void TFmdmana::btnpasterClick()
{
    if (!persons().isOpen())
        return;
    if (m_prompter.message(Kind::Question, kCaptionConfirm, QStringLiteral("0082")) != Answer::Yes)
        return;
    // Sorting is cleared before appending, so the pasted rows follow the list in dataset order.
    // This happens even when the clipboard then turns out to be empty.
    clearSorting();
    persons().last();
    const QString text = clipboardText();
    if (text.isEmpty())
        return;
    pasteNumbers(text);
}

bool TFmdmana::pasteFits(const QStringList& tokens)
{
    // A clipboard of millions of cells is a mistake, not a list: refused whole, before any row
    // is made.
    constexpr int MostRows = 100000;
    // For example, 100000 tokens pass, while 100001 are refused with both counts in the message.
    if (tokens.size() <= MostRows)
        return true;
    m_prompter.message(Kind::Warning, QStringLiteral("010"), QStringLiteral("0293"),
                       {static_cast<int>(tokens.size()), MostRows});
    return false;
}

void TFmdmana::pasteNumbers(const QString& text)
{
    const QStringList tokens = PasteText::tokens(text);
    if (!pasteFits(tokens))
        return;
    BulkEdit bulk(*this);
    Dataset& set = persons();
    // The row count before the paste is where dropAppendedRows cuts back to if any append fails.
    const int before = set.recordCount();
    try {
        // Every token is a row, empty and repeated ones included: Save tells the operator.
        for (const QString& token : tokens) {
            set.append();
            set.setValue(kNum, PasteText::trimmed(token));
            set.post();
        }
    } catch (...) {
        // A paste comes in whole or not at all.
        dropAppendedRows(before);
        throw;
    }
}

// count is the number of rows to keep. An open insert is cancelled first, then the last rows are
// removed until that many remain.
void TFmdmana::dropAppendedRows(int count)
{
    // New rows are the last ones of the view, however the grid is sorted.
    Dataset& set = persons();
    set.cancel();
    while (set.recordCount() > count) {
        set.last();
        set.remove();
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
    if (!pasteFits(tokens))
        return;
    // Cut to what the column holds, as typing into the cell would be.
    const int length = personColumnLength(field);
    // Row after row in the grid's order, from the focused row; the last row takes what is left,
    // so it ends with the last token.
    const int last = m_personModel->rowCount() - 1;
    // Starts at the first grid row when the dataset's current row is not shown.
    int row = std::max(0, focusedGridRow());
    BulkEdit bulk(*this);
    Dataset& set = persons();
    for (const QString& token : tokens) {
        set.setPosition(m_personModel->datasetRow(row));
        const QString value = PasteText::trimmed(token);
        // A column length of zero or less means the value is not cut.
        set.setValue(field, length > 0 ? value.left(length) : value);
        set.post();
        // For example, with five grid rows, a focused row 3 and four tokens, rows 3 and 4 get the
        // first two tokens, and row 4 is then overwritten by the third and fourth, ending with the
        // fourth.
        row = std::min(row + 1, last);
    }
    // The dataset is left on the row after the last one written, but never past the last grid row.
    set.setPosition(m_personModel->datasetRow(row));
}

// ---------------------------------------------------------------- save and close

void TFmdmana::btnokClick()
{
    Save();
}

bool TFmdmana::Save()
{
    bool saved = false;
    // Returns false when the check refuses the list or when anything throws. In the second case
    // undoOnFailure drops the open edit and Guarded reports the error.
    Guarded::run(m_prompter, [&] { undoOnFailure([&] { saved = saveList(); }); });
    return saved;
}

bool TFmdmana::saveList()
{
    // A closed person dataset counts as saved, with nothing to do.
    if (!persons().isOpen())
        return true;
    Dataset& set = persons();
    m_ui->cgpsn->postEditor();
    set.post();
    clearSorting();
    // The position is taken in the filtered view after sorting is cleared, and restored after a
    // successful write.
    const int remembered = set.position();
    NumberCheck::Result result;
    QString failedGroup;
    int total = 0;
    {
        BulkEdit bulk(*this);
        // Every person of the project counts: all groups, drawn or not.
        set.clearFilter();
        total = set.recordCount();
        QStringList numbers;
        numbers.reserve(total);
        for (int i = 0; i < total; ++i)
            numbers.append(set.valueAt(i, kNum).toString());
        result = NumberCheck::check(numbers, m_data.codePage());
        if (result.row >= 0)
            failedGroup = set.valueAt(result.row, kTeam).toString();
        applyPersonFilter();
        set.first();
    }

    // Each refusal returns false without writing, and leaves the edits pending in the window.
    if (result.kind == NumberCheck::Result::Kind::Empty) {
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0078"));
        return false;
    }
    if (result.kind == NumberCheck::Result::Kind::TooLong) {
        // The operator sees the row before the box tells what is wrong with it.
        showPerson(failedGroup, result.value);
        // A pasted "number" may be megabytes long: the box shows its beginning.
        const QString shown = result.value.size() > 60 ? result.value.left(60) + QStringLiteral("…") : result.value;
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0156"), {shown, NumberCheck::MaxLength});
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

    writeList();
    m_saved = true;
    set.setPosition(remembered);
    return true;
}

void TFmdmana::showPerson(const QString& groupCode, const QString& number)
{
    // Switches groups only when the person is in another group and that group is found; otherwise
    // the current group stays.
    if (groupCode != selectedGroupCode() && groups().locate(kGroupCode, groupCode))
        selectGroupRow(groups().position());
    // A drawn person is not in the view; the group is all there is to show then.
    if (persons().locate(kNum, number))
        focusNumberColumn();
}

void TFmdmana::writeList()
{
    Dataset& set = persons();
    Dataset& item = *m_data.qy_cj_item;
    QStringList refused;
    {
        // The persons and the project's total go in together or not at all; should anything
        // fail, the changes stay in the window to be saved again. A person drawn meanwhile (at
        // the board, or at another station) is neither changed nor deleted, and the total is
        // counted in the database, where other desks' saves are too.
        Transaction transaction(m_data);
        // On a shared server desks save one after the other: each counts what the last left.
        if (m_data.isOnServer())
            m_data.exec(Statements::lockProjectRun, {m_data.currentProject});
        // Rows whose pn_lock is set in the database are not written; the numbers (kNum) of those
        // refused rows are returned.
        refused = set.sendUpdatesGuarded(QStringLiteral("trim(coalesce(pn_lock,''))=''"), kNum);
        // The total is counted in SQL after the writes, inside the same transaction.
        m_data.exec(Statements::countPersons, {m_data.currentProject, m_data.currentProject});
        AuditLog::appendChangeIfDrawn(m_data, AuditLog::Kind::ListChange);
        transaction.commit();
    }
    // Pending updates are marked as stored only after the commit, so a failure leaves them to be
    // saved again.
    set.markUpdatesStored();
    // The project row with the total just counted; the rows kept as the database has them.
    if (item.isOpen() && item.asString(QStringLiteral("lt_file")) == m_data.currentProject)
        item.open(Statements::project, {m_data.currentProject});
    if (!refused.isEmpty()) {
        // After a refusal the persons are reloaded from the database, so the refused rows show
        // their stored values; the group filter is then applied again.
        set.open(Statements::persons, {m_data.currentProject});
        applyPersonFilter();
        m_prompter.message(Kind::Warning, kCaptionTip, QStringLiteral("0402"), {refused.join(QLatin1Char(' '))});
    }
}

void TFmdmana::done(int result)
{
    // m_closing makes sure the question is asked and the datasets released only once. A call that
    // comes back during QDialog::done goes straight through.
    if (!m_closing) {
        bool close = false;
        // If mayClose throws, Guarded reports it, close stays false and the window stays open.
        Guarded::run(m_prompter, [&] { close = mayClose(); });
        if (!close)
            return;
        m_closing = true;
        releaseDatasets();
    }
    QDialog::done(result);
}

bool TFmdmana::mayClose()
{
    // A running build is stopped before anything else, whatever the answer to the question below.
    if (m_building)
        stopBuild();
    m_ui->cgpsn->postEditor();
    // Closing asks only when something is unsaved: an import, a group looked at or a save
    // leaves nothing to ask about.
    if (!persons().isOpen())
        return true;
    if (persons().state() == Dataset::State::Browse && !persons().hasPendingChanges())
        return true;
    // Yes closes only if the save succeeds. No drops the open edit and every pending update. Any
    // other answer keeps the window open.
    switch (m_prompter.message(Kind::ThreeWay, kCaptionConfirm, QStringLiteral("0080"))) {
    case Answer::Yes:
        return Save();
    case Answer::No:
        m_ui->cgpsn->cancelEditor();
        persons().cancel();
        persons().cancelUpdates();
        return true;
    default:
        return false;
    }
}

void TFmdmana::releaseDatasets()
{
    // The caller builds the eligible pool from every person; nothing unsaved may stay behind
    // for another batch to send.
    Dataset& set = persons();
    if (!set.isOpen())
        return;
    // The open edit is cancelled, pending updates are dropped and the filter is removed, leaving
    // the dataset with every stored person.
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
    // Four random digits, each from 0 to 8 because bounded(9) excludes 9, which the operator must
    // type back.
    for (int i = 0; i < 4; ++i)
        code += QChar(QLatin1Char('0').unicode() + QRandomGenerator::global()->bounded(9));
    const std::optional<QString> answer = m_prompter.input(kCaptionSafety, QStringLiteral("0037"), {code});
    if (!answer)
        return;
    // The answer is cut to kConfirmBytes in the project's code page. An empty answer ends
    // silently; a wrong one gets a warning.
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
    // The editor is dropped, not posted, before the shown rows (the selected group's unlocked
    // persons) are removed.
    m_ui->cgpsn->cancelEditor();
    {
        BulkEdit bulk(*this);
        persons().removeShown();
    }
    // The photo preview is cleared, since the person it showed is gone.
    m_ui->img_jp->clearPicture();
}
