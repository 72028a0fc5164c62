/*
 * A dialog that shows the current project's participants and their draw state in a grouped grid.
 * It is built over the shared qy_md_qry dataset through a GroupedGridModel whose field list fixes
 * the column order. On its first show it opens the dataset with Statements::personStates; after
 * that, the two check boxes regroup the grid by list group and drawn state. A participant's number
 * can be searched for in the order the grid shows. The list can be exported either as an .xlsx of
 * the grid as shown or as plain text lines. The button handlers are connected through
 * Guarded::connect with the prompter, and errors from the exports are reported through the
 * prompter.
 */
#include "manage/listcheck.h"

#include "ui_listcheck.h"

#include "data/datamodule.h"
#include "data/statements.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "manage/groupedgrid.h"
#include "manage/tableexport.h"
#include "prompt/prompter.h"
#include "ui/guardedslot.h"

#include <QShowEvent>

// Registers the window factory under "Fmdcheck". It gives no window when there is no data instance
// or that instance has no prompter.
BELMOR_REGISTER_WINDOW(Fmdcheck, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFmdcheck(*data, *data->prompter());
})

namespace {

const QString kNum = QStringLiteral("pn_num");
const QString kLock = QStringLiteral("pn_lock");
const QString kGroup = QStringLiteral("pn_ti");
const QString kLevel = QStringLiteral("jw_level");
const QString kInvalid = QStringLiteral("jw_invalid");
const QString kFlagSet = QStringLiteral("Y");

} // namespace

// The fields are given in column order: the widths array and columnOf below both depend on this
// order.
TFmdcheck::TFmdcheck(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFmdcheck>())
    , m_data(data)
    , m_prompter(prompter)
    , m_model(new GroupedGridModel(data.qy_md_qry,
                                   {kNum, QStringLiteral("pn_verify"), kGroup, QStringLiteral("ct_team"),
                                    QStringLiteral("pn_tel"), kLock, kLevel, QStringLiteral("jw_idxtime"),
                                    QStringLiteral("jw_idxsort"), QStringLiteral("jw_createdate"), kInvalid},
                                   this))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fmdcheck"));
    FormTexts::localise(this, QStringLiteral("Fmdcheck"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    m_model->setObjectName(QStringLiteral("cgdtvcheck"));
    m_model->setCenteredFields({kLock, kInvalid});
    // Participants, drawn ones and invalid wins, in the footer and on every group.
    m_model->setCounts({{kNum, false, QStringLiteral("count:%1")}, {kLock, true}, {kInvalid, true}});
    setUpGroupedGrid(m_ui->cgwin, m_model);
    m_ui->layoutgrid->addWidget(new GroupedGridFooter(m_ui->cgwin, m_model, this));
    // One width per model field, in the same order as the field list, eleven in all.
    const int widths[] = {150, 120, 120, 120, 110, 60, 120, 60, 60, 150, 60};
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_ui->cgwin->setColumnWidth(c, widths[c]);
    // The group and telephone columns are hidden from view but stay in the model, so grouping by
    // pn_ti still works.
    m_ui->cgwin->setColumnHidden(m_model->columnOf(kGroup), true);
    m_ui->cgwin->setColumnHidden(m_model->columnOf(QStringLiteral("pn_tel")), true);

    connectControls();
}

TFmdcheck::~TFmdcheck() = default;

// Runs the dialog modally, and it lives only for the length of exec().
void TFmdcheck::showAll(TFdata& data, Prompter& prompter, QWidget* parent)
{
    TFmdcheck dialog(data, prompter, parent);
    dialog.exec();
}

// The same dataset the grid model reads, so a position set here and the rows the model shows refer
// to the same records.
Dataset& TFmdcheck::participants() const
{
    return *m_data.qy_md_qry;
}

void TFmdcheck::connectControls()
{
    Ui::TFmdcheck& ui = *m_ui;
    Guarded::connect(ui.ckb1, &QCheckBox::toggled, this, m_prompter, &TFmdcheck::ckb1Click);
    Guarded::connect(ui.ckb2, &QCheckBox::toggled, this, m_prompter, &TFmdcheck::ckb2Click);
    Guarded::connect(ui.btnfind, &QPushButton::clicked, this, m_prompter, &TFmdcheck::btnfindClick);
    Guarded::connect(ui.edtnum, &QLineEdit::returnPressed, this, m_prompter, &TFmdcheck::btnfindClick);
    Guarded::connect(ui.btnexport, &QPushButton::clicked, this, m_prompter, &TFmdcheck::btnexportClick);
    Guarded::connect(ui.btnexpext, &QPushButton::clicked, this, m_prompter, &TFmdcheck::btnexpextClick);
    // The close button rejects directly, without going through Guarded::connect.
    connect(ui.btnno, &QPushButton::clicked, this, &QDialog::reject);
}

void TFmdcheck::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore by the window system, are skipped, and m_shown keeps
    // the dataset from being opened again on a later show.
    if (!event->spontaneous() && !m_shown)
        Guarded::run(m_prompter, [this] { FormShow(); });
}

void TFmdcheck::FormShow()
{
    m_shown = true;
    // Opens the participants of m_data.currentProject; regroup then rebuilds the grid over the
    // newly opened rows.
    participants().open(Statements::personStates, {m_data.currentProject});
    regroup();
    m_ui->edtnum->setFocus();
}

void TFmdcheck::ckb1Click()
{
    regroup();
}

void TFmdcheck::ckb2Click()
{
    regroup();
}

// The list group is the outer level, the drawn state the inner one.
void TFmdcheck::regroup()
{
    QStringList levels;
    if (m_ui->ckb1->isChecked())
        levels << kGroup;
    if (m_ui->ckb2->isChecked())
        levels << kLock;
    m_model->setGroupFields(levels);
    // After each regrouping the first row is selected, if there is one, and the view goes back to
    // the top.
    const QModelIndex first = m_model->index(0, 0);
    if (first.isValid())
        m_ui->cgwin->setCurrentIndex(first);
    m_ui->cgwin->scrollToTop();
}

void TFmdcheck::btnfindClick()
{
    // When the dataset is not open, no search is made, but the number box is still focused.
    if (participants().isOpen()) {
        const int column = participants().fieldIndex(kNum);
        const QString wanted = m_ui->edtnum->text();
        // Rows are searched in the order the grid shows them, so the first match on screen is the
        // one found; the match is on the exact text of the number.
        for (const int row : m_model->rowsInViewOrder()) {
            if (participants().valueAt(row, column).toString() == wanted) {
                const QModelIndex index = m_model->indexOfDatasetRow(row);
                m_ui->cgwin->setCurrentIndex(index);
                m_ui->cgwin->scrollTo(index);
                // The dataset's position follows the grid's selection as well.
                participants().setPosition(row);
                break;
            }
        }
    }
    // The number is selected again, so the next number typed replaces it.
    m_ui->edtnum->setFocus();
    m_ui->edtnum->selectAll();
}

// The participant list with its draw state, as the grid shows it.
void TFmdcheck::btnexportClick()
{
    if (!participants().isOpen())
        return;
    const QString file =
        TableExport::askFile(m_prompter, m_ui->btnexport->text().remove(QLatin1Char('&')),
                             QStringLiteral("EXCEL File (*.xlsx)"), QStringLiteral("xlsx"), windowTitle());
    if (file.isEmpty())
        return;
    QString error;
    if (!TableExport::writeWorkbook(file, shownSheet(m_ui->cgwin, m_model), &error))
        m_prompter.error(error);
}

// One line per participant in list order: the number; for a drawn one two blanks and the prize
// level; for an invalid win two more blanks and the caption of the invalid column.
void TFmdcheck::btnexpextClick()
{
    if (!participants().isOpen())
        return;
    const Dataset& rows = participants();
    const int num = rows.fieldIndex(kNum);
    const int lock = rows.fieldIndex(kLock);
    const int level = rows.fieldIndex(kLevel);
    const int invalid = rows.fieldIndex(kInvalid);
    const QString invalidCaption = rows.displayLabel(kInvalid);
    QStringList lines;
    // Rows are taken in dataset record order, not in the grid's grouped order. For example, a
    // drawn participant 0012 at level 3 gives "0012  3", and one that was not drawn gives "0012"
    // alone.
    for (int r = 0; r < rows.recordCount(); ++r) {
        QString line = rows.valueAt(r, num).toString();
        if (rows.valueAt(r, lock).toString() == kFlagSet) {
            line += QStringLiteral("  ") + rows.valueAt(r, level).toString();
            // The invalid flag is looked at only for drawn participants.
            if (rows.valueAt(r, invalid).toString() == kFlagSet)
                line += QStringLiteral("  ") + invalidCaption;
        }
        lines << line;
    }
    // The lines are built before the file is asked for and are passed to the dialog, together with
    // the project's code page. The writing then uses the code page the dialog returns.
    const TableExport::TextTarget target =
        TableExport::askTextFile(m_prompter, m_ui->btnexpext->text().remove(QLatin1Char('&')),
                                 QStringLiteral("Text File (*.txt)"), QStringLiteral("txt"), QString(), lines,
                                 m_data.codePage());
    // An empty file name means the dialog was cancelled, and nothing is written.
    if (target.file.isEmpty())
        return;
    QString error;
    if (!TableExport::writeLines(target.file, lines, target.codePage, &error))
        m_prompter.error(error);
}
