/*
 * Lists the project's winner records in a grouped grid, with filters by prize or by draw, a search
 * by number, invalidation of a number's wins and two exports. The grid model reads the shared
 * dataset qy_win_qry, which opens only on the first non-spontaneous show. The chosen filter is
 * kept in m_filter so that openWinners puts it back whenever it reopens the records. Invalidation
 * writes the update and an audit entry in one transaction, then reopens the records and puts the
 * cursor back on the number; showWinners returns anyInvalidated() to its caller. The destructor
 * takes any filter off the shared dataset.
 */
#include "manage/winnerlist.h"

#include "ui_winnerlist.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/statements.h"
#include "engine/auditlog.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "manage/groupedgrid.h"
#include "manage/tableexport.h"
#include "prompt/prompter.h"
#include "ui/guardedslot.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>

BELMOR_REGISTER_WINDOW(Fmdwin, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFmdwin(*data, *data->prompter());
})

namespace {

const QString kNum = QStringLiteral("jw_num");
const QString kLevel = QStringLiteral("jw_level");
const QString kPrize = QStringLiteral("jw_lvidx");
const QString kDraw = QStringLiteral("jw_idxtime");
const QString kInvalid = QStringLiteral("jw_invalid");
const QString kAll = QStringLiteral("--");
// Holds the level text of a prize item; the item's own data is jx_index.
constexpr int kLevelRole = Qt::UserRole + 1;

} // namespace

TFmdwin::TFmdwin(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFmdwin>())
    , m_data(data)
    , m_prompter(prompter)
    , m_model(new GroupedGridModel(data.qy_win_qry,
                                   {kPrize, kLevel, kNum, QStringLiteral("pn_verify"), kDraw,
                                    QStringLiteral("jw_idxsort"), QStringLiteral("jw_createdate"), kInvalid},
                                   this))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fmdwin"));
    FormTexts::localise(this, QStringLiteral("Fmdwin"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    m_model->setObjectName(QStringLiteral("cgdtvwin"));
    m_model->setCenteredFields({kInvalid});
    // The footer counts the records and the invalid ones; each prize group its records and
    // its invalid ones.
    m_model->setCounts({{kLevel, false, QStringLiteral("count:%1"), true, false},
                        {kInvalid, true, QStringLiteral("%1"), true, true},
                        {kPrize, false, QStringLiteral("%1"), false, true}});
    setUpGroupedGrid(m_ui->cgwin, m_model);
    m_ui->layoutgrid->addWidget(new GroupedGridFooter(m_ui->cgwin, m_model, this));
    // One width per model field, in characters of pixels as setColumnWidth takes them; the loop
    // runs over std::size, so the count follows the array.
    const int widths[] = {110, 130, 130, 130, 70, 70, 150, 60};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_ui->cgwin->setColumnWidth(c, widths[c]);

    FormCreate();
    connectControls();
}

TFmdwin::~TFmdwin()
{
    // The winner view is shared with the notice: it is left unfiltered.
    if (winners().isOpen() && winners().isFiltered())
        winners().clearFilter();
}

bool TFmdwin::showWinners(TFdata& data, Prompter& prompter, QWidget* parent)
{
    TFmdwin dialog(data, prompter, parent);
    dialog.exec();
    return dialog.anyInvalidated();
}

Dataset& TFmdwin::winners() const
{
    return *m_data.qy_win_qry;
}

void TFmdwin::connectControls()
{
    Ui::TFmdwin& ui = *m_ui;
    Guarded::connect(ui.cbcblevel, &QComboBox::currentIndexChanged, this, m_prompter, &TFmdwin::cbcblevelChange);
    Guarded::connect(ui.cbcbtime, &QComboBox::currentIndexChanged, this, m_prompter, &TFmdwin::cbcbtimeChange);
    Guarded::connect(ui.ckb1, &QCheckBox::toggled, this, m_prompter, &TFmdwin::ckb1Click);
    Guarded::connect(ui.btnfind, &QPushButton::clicked, this, m_prompter, &TFmdwin::btnfindClick);
    Guarded::connect(ui.edtnum, &QLineEdit::returnPressed, this, m_prompter, &TFmdwin::btnfindClick);
    Guarded::connect(ui.btninvalid, &QPushButton::clicked, this, m_prompter, &TFmdwin::btninvalidClick);
    Guarded::connect(ui.btnexpexcel, &QPushButton::clicked, this, m_prompter, &TFmdwin::btnexpexcelClick);
    Guarded::connect(ui.btnexpext, &QPushButton::clicked, this, m_prompter, &TFmdwin::btnexpextClick);
    connect(ui.btnno, &QPushButton::clicked, this, &QDialog::reject);
}

// The draw list counts down from the project's last draw; the prize list follows the prizes.
void TFmdwin::FormCreate()
{
    // Signals are blocked while the lists are rebuilt, so no change handler runs on a half-filled
    // list.
    const QSignalBlocker levelBlock(m_ui->cbcblevel);
    const QSignalBlocker timeBlock(m_ui->cbcbtime);
    m_ui->cbcbtime->clear();
    m_ui->cbcbtime->addItem(kAll, kAll);
    const Dataset& project = *m_data.qy_cj_item;
    // With the project closed or empty the count is 0, and only "--" is listed. Example:
    // lt_run_count 3 gives "--", 3, 2, 1.
    const int draws = project.isOpen() && !project.isEmpty() ? project.valueAt(0, QStringLiteral("lt_run_count")).toInt() : 0;
    for (int n = draws; n >= 1; --n)
        m_ui->cbcbtime->addItem(QString::number(n), n);

    m_ui->cbcblevel->clear();
    m_ui->cbcblevel->addItem(kAll, kAll);
    const Dataset& prizes = *m_data.qy_jianpin;
    if (prizes.isOpen()) {
        for (int r = 0; r < prizes.recordCount(); ++r) {
            const QString level = prizes.valueAt(r, QStringLiteral("jx_level")).toString();
            m_ui->cbcblevel->addItem(level, prizes.valueAt(r, QStringLiteral("jx_index")));
            // The filter matches on this level text, not on jx_index.
            m_ui->cbcblevel->setItemData(m_ui->cbcblevel->count() - 1, level, kLevelRole);
        }
    }
    m_ui->cbcblevel->setCurrentIndex(0);
    m_ui->cbcbtime->setCurrentIndex(0);
}

void TFmdwin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show that the program itself caused opens the records; a spontaneous show,
    // one that comes from the window system, does not open them again.
    if (!event->spontaneous() && !m_shown)
        Guarded::run(m_prompter, [this] { FormShow(); });
}

void TFmdwin::FormShow()
{
    m_shown = true;
    openWinners();
    m_ui->edtnum->setFocus();
}

void TFmdwin::openWinners()
{
    winners().open(Statements::winnerViewByDraw, {m_data.currentProject});
    // A filter chosen earlier is put back on the reopened records.
    if (!m_filter.isEmpty())
        winners().setFilter(m_filter);
    focusFirstRow();
}

void TFmdwin::applyFilter(const DatasetFilter& filter)
{
    m_filter = filter;
    // Before the first show, or while the records are closed, the filter is only remembered for
    // openWinners.
    if (!m_shown || !winners().isOpen())
        return;
    winners().setFilter(filter);
    focusFirstRow();
}

void TFmdwin::cbcblevelChange(int item)
{
    if (!m_shown || item < 0)
        return;
    // The other list no longer filters: it shows so.
    {
        const QSignalBlocker block(m_ui->cbcbtime);
        m_ui->cbcbtime->setCurrentIndex(0);
    }
    if (item == 0)
        applyFilter({});
    else
        applyFilter(DatasetFilter::equal(kLevel, m_ui->cbcblevel->itemData(item, kLevelRole).toString()));
}

void TFmdwin::cbcbtimeChange(int item)
{
    if (!m_shown || item < 0)
        return;
    {
        const QSignalBlocker block(m_ui->cbcblevel);
        m_ui->cbcblevel->setCurrentIndex(0);
    }
    if (item == 0)
        applyFilter({});
    else
        applyFilter(DatasetFilter::equal(kDraw, qlonglong(m_ui->cbcbtime->itemData(item).toInt())));
}

void TFmdwin::ckb1Click()
{
    // Grouping changes the row order, so the cursor moves to the first row shown.
    m_model->setGroupFields(m_ui->ckb1->isChecked() ? QStringList{kPrize} : QStringList{});
    focusFirstRow();
}

void TFmdwin::focusFirstRow()
{
    // rowsInViewOrder lists dataset rows in grid order, so "first" follows the grouping.
    const QVector<int> rows = m_model->rowsInViewOrder();
    if (!rows.isEmpty())
        focusDatasetRow(rows.first());
}

void TFmdwin::focusDatasetRow(int row)
{
    const QModelIndex index = m_model->indexOfDatasetRow(row);
    if (index.isValid()) {
        m_ui->cgwin->setCurrentIndex(index);
        m_ui->cgwin->scrollTo(index);
    }
}

void TFmdwin::focusNumber(const QString& number)
{
    // Takes the first row in view order whose number equals the text exactly, and moves both the
    // grid and the dataset position there; with no match nothing moves.
    const int column = winners().fieldIndex(kNum);
    for (const int row : m_model->rowsInViewOrder()) {
        if (winners().valueAt(row, column).toString() == number) {
            focusDatasetRow(row);
            winners().setPosition(row);
            return;
        }
    }
}

void TFmdwin::btnfindClick()
{
    if (winners().isOpen())
        focusNumber(m_ui->edtnum->text());
    m_ui->edtnum->setFocus();
    // Selecting the text lets the next number typed replace it.
    m_ui->edtnum->selectAll();
}

QString TFmdwin::focusedNumber() const
{
    const int row = m_model->datasetRow(m_ui->cgwin->currentIndex());
    // A negative row, with no record under the cursor, gives an empty number, and btninvalidClick
    // then does nothing.
    return row < 0 ? QString() : winners().valueAt(row, kNum).toString();
}

// Every winner record of the number is marked at once; the participant stays drawn and the
// counters stay as they are. There is no way back.
void TFmdwin::btninvalidClick()
{
    // Only an operator with drawRight may invalidate.
    if (!m_data.drawRight) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0148"));
        return;
    }
    if (!winners().isOpen() || winners().isEmpty())
        return;
    const QString number = focusedNumber();
    if (number.isEmpty())
        return;
    if (m_prompter.message(Prompter::BoxKind::WarningQuestionNoFirst, QStringLiteral("011"), QStringLiteral("0109"),
                           {number}) != Prompter::Answer::Yes)
        return;
    {
        // The update and its audit entry are committed together.
        Transaction transaction(m_data);
        m_data.exec(Statements::invalidateWinner, {m_data.currentProject, number});
        AuditLog::Entry entry;
        entry.kind = AuditLog::Kind::Invalidation;
        entry.project = m_data.currentProject;
        entry.winners = {number};
        AuditLog::append(m_data, entry);
        transaction.commit();
    }
    m_invalidated = true;
    // The records are reopened so the grid shows the new mark, then the cursor returns to the
    // number.
    openWinners();
    focusNumber(number);
}

void TFmdwin::btnexpexcelClick()
{
    if (!winners().isOpen())
        return;
    // The button text without its '&' mnemonic marker is the chooser's title; the window title is
    // the proposed file name.
    const QString file =
        TableExport::askFile(m_prompter, m_ui->btnexpexcel->text().remove(QLatin1Char('&')),
                             QStringLiteral("EXCEL File (*.xlsx)"), QStringLiteral("xlsx"), windowTitle());
    if (file.isEmpty())
        return;
    QString error;
    // The sheet is built from what the grid shows, so the filter and the grouping apply here,
    // unlike in the text export.
    if (!TableExport::writeWorkbook(file, shownSheet(m_ui->cgwin, m_model), &error))
        m_prompter.error(error);
}

// Every winner record of the project, whatever the view shows: level, two blanks, number; a win
// declared invalid is marked with two more blanks and the caption of the invalid column, as in
// the list check's export, so the file never passes it off as a valid win.
void TFmdwin::btnexpextClick()
{
    // A separate query is used, so the grid's filter does not apply. Example: level "L", number
    // "0012", jw_invalid "Y" and caption "X" give "L  0012  X".
    QSqlQuery records = m_data.exec(Statements::winners, {m_data.currentProject});
    const int level = records.record().indexOf(kLevel);
    const int number = records.record().indexOf(kNum);
    const int invalid = records.record().indexOf(kInvalid);
    const QString invalidCaption = winners().displayLabel(kInvalid);
    QStringList lines;
    while (records.next()) {
        QString line = records.value(level).toString() + QStringLiteral("  ") + records.value(number).toString();
        if (records.value(invalid).toString() == QLatin1String("Y"))
            line += QStringLiteral("  ") + invalidCaption;
        lines << line;
    }
    const TableExport::TextTarget target =
        TableExport::askTextFile(m_prompter, m_ui->btnexpext->text().remove(QLatin1Char('&')),
                                 QStringLiteral("Text File (*.txt)"), QStringLiteral("txt"), QString(), lines,
                                 m_data.codePage());
    if (target.file.isEmpty())
        return;
    QString error;
    if (!TableExport::writeLines(target.file, lines, target.codePage, &error))
        m_prompter.error(error);
}
