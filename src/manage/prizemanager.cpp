/*
 * Manages the prizes of the current project in a dialog: a grid that only shows the prize dataset,
 * filtered by class through the first letter of jx_index, and buttons that act on the grid's
 * current prize. Editing hosts the hidden edit panel in a modal frame; its editors write into the
 * dataset's current row as they change, counts are recomputed as they are entered, and saving
 * posts the row and applies it together with the audit entry in one transaction, while cancelling
 * drops both the row edit and the cached updates. Locking, pictures and the two exports go through
 * the same dataset. Every button handler runs through act, which shows a failure and cancels the
 * current row; m_loading keeps editors being filled from the row from writing back into it.
 */
#include "manage/prizemanager.h"
#include "checkin/checkinstore.h"
#include "ui_prizemanager.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "data/paths.h"
#include "data/schema.h"
#include "data/statements.h"
#include "engine/auditlog.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "manage/tableexport.h"
#include "manage/prizegrid.h"
#include "manage/prizepicture.h"
#include "prompt/prompter.h"
#include "ui/guardedslot.h"
#include "ui/panelhost.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSaveFile>
#include <QTimer>

#include <limits>

// The factory returns null, and no window is made, when there is no data module or no prompter.
BELMOR_REGISTER_WINDOW(Fjxmana, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFjxmana(*data, *data->prompter());
})

namespace {

const QString kIndex = QStringLiteral("jx_index");
const QString kLevel = QStringLiteral("jx_level");
const QString kCaption = QStringLiteral("jx_caption");
const QString kQty = QStringLiteral("jx_qty");
const QString kPer = QStringLiteral("jx_per");
const QString kMod = QStringLiteral("jx_mod");
const QString kCount = QStringLiteral("jx_count");
const QString kDrawn = QStringLiteral("jx_lvlwin");
const QString kDrawNumber = QStringLiteral("jx_lvltm");
const QString kGroup = QStringLiteral("jx_md");
const QString kFontSize = QStringLiteral("jx_fontsize");
const QString kLock = QStringLiteral("jx_lock");
const QString kGuest = QStringLiteral("jx_jiabin");
const QString kPhotoName = QStringLiteral("jx_photoname");
const QString kPhotoPath = QStringLiteral("jx_photopath");
// Catalogue codes of the message box titles: one for warnings, one for questions.
const QString kCaptionBox = QStringLiteral("010");
const QString kCaptionQuestion = QStringLiteral("011");
// Formal prizes are those whose index starts with A; showClass compares a filter with this exact
// text to check the formal button.
const QString kFormalFilter = QStringLiteral("jx_index like 'A%'");

// Grid columns whose footer shows a count or a sum.
constexpr int kLevelColumn = 1;
constexpr int kQtyColumn = 3;
constexpr int kDrawnColumn = 6;

using Kind = PrizeColumn::Kind;
using Box = Prompter::BoxKind;

int columnLength(const QString& field)
{
    // The same schema lookup as the grid model's maxLength; 0 for an unknown or non-text field.
    const Schema::Column* c = Schema::column(QStringLiteral("cj_jianpin"), field);
    return c && c->type == Schema::ColumnType::Text ? c->size : 0;
}

void fillChoices(QComboBox* box, const QList<PrizeChoices::Choice>& choices)
{
    // Cleared first, so filling again does not double the items; each value is kept as item data,
    // which setField reads back.
    box->clear();
    for (const PrizeChoices::Choice& c : choices)
        box->addItem(c.text, c.value);
}

// QPushButton:checked marks the class button that showClass checks.
const char* const kStyle = R"(
QTableView {
    border: 1px solid #c5d0dc; gridline-color: #dde3ea; selection-background-color: #cfe1f5;
    selection-color: #10243a; alternate-background-color: #f8fafc;
}
QHeaderView::section {
    background: #e8eef5; color: #233a55; border: none; border-right: 1px solid #d0d9e3;
    border-bottom: 1px solid #c5d0dc; padding: 5px 6px; font-weight: bold;
}
QPushButton { min-width: 84px; min-height: 26px; }
QPushButton:checked { background: #2c6eb5; color: white; border: 1px solid #1b4f86; border-radius: 3px; }
QLabel#lblnote { color: #5a6678; padding-left: 10px; }
QWidget#panedt QLabel#img_jp { background: #f3f5f8; }
)";

} // namespace

// ---------------------------------------------------------------- creation

TFjxmana::TFjxmana(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFjxmana>())
    , m_data(data)
    , m_prompter(prompter)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fjxmana"));
    FormTexts::localise(this, QStringLiteral("Fjxmana"));
    setStyleSheet(QString::fromUtf8(kStyle));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    // Both lists are built before setupGrid and setupPanel, which copy them.
    m_groups = PrizeChoices::listGroups(m_data);
    m_sizes = PrizeChoices::fontSizes(m_data);
    setupGrid();
    setupPanel();
    connectControls();
}

TFjxmana::~TFjxmana() = default;

void TFjxmana::showManager(TFdata& data, Prompter& prompter, QWidget* parent,
                           std::function<void(const QString&, bool)> lockChanged)
{
    TFjxmana dialog(data, prompter, parent);
    // Set before exec, so lock changes made while the dialog is open are reported.
    dialog.prizeLockChanged = std::move(lockChanged);
    dialog.exec();
}

Dataset& TFjxmana::prizes() const
{
    // The data module's prize dataset; each handler works on its current row.
    return *m_data.qy_jianpin;
}

void TFjxmana::setupGrid()
{
    // Ten columns whose order the widths below, the footer column constants and the caption
    // column's index in the exports all rely on.
    const QList<PrizeColumn> columns = {
        {kIndex, Kind::Text, {}, {}, 0},         {kLevel, Kind::Text, {}, {}, 0},
        {kCaption, Kind::Text, {}, {}, 0},       {kQty, Kind::Number, {}, {}, 0},
        {kPer, Kind::Number, {}, {}, 0},         {kMod, Kind::Number, {}, {}, 0},
        {kDrawn, Kind::Number, {}, {}, 0},       {kGroup, Kind::Choice, m_groups, {}, 0},
        {kFontSize, Kind::Choice, m_sizes, {}, 0}, {kLock, Kind::Text, {}, {}, 0},
    };
    QTableView* view = m_ui->cgjp;
    m_model = new PrizeGridModel(&prizes(), columns, m_prompter, this);
    view->setModel(m_model);
    // Shown only: every change goes through the buttons.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSortingEnabled(false);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 12);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsMovable(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // 0 leaves the caption column's width alone; it is stretched to fill the grid instead.
    const int widths[] = {60, 110, 0, 70, 70, 70, 80, 110, 80, 60};
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (widths[c] > 0)
            header->resizeSection(c, widths[c]);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    // Set up before the slots below, so the current cell is put back before they see the reset.
    keepCurrentCellAcrossResets(view);
    Guarded::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, m_prompter,
                     [this, view](const QModelIndex& current) {
                         // The dataset follows the grid's current row, except while the cell is
                         // only being put back after a reset or when it is already on that row.
                         if (current.isValid() && !isRestoringCurrentCell(view) &&
                             prizes().position() != current.row())
                             prizes().setPosition(current.row());
                     });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this, view] {
        updateFooter();
        // When no cell was put back, the dataset's row (or the first row when it has no position)
        // becomes current.
        if (!view->currentIndex().isValid() && m_model->rowCount() > 0)
            view->setCurrentIndex(m_model->index(std::max(0, prizes().position()), 0));
    });
    connect(m_model, &QAbstractItemModel::dataChanged, this, &TFjxmana::updateFooter);

    m_footer = new GridFooter(view, this);
    m_ui->layoutgrid->addWidget(m_footer);
    // The current prize drawn among the guests checked in only; written at once.
    m_present = new QCheckBox(m_data.CatalogueText(QStringLiteral("0529")), this);
    m_present->setObjectName(QStringLiteral("ckbpresent"));
    m_ui->layoutgrid->addWidget(m_present);
    // clicked comes only from the operator, not from setChecked in showPresentOnly, so showing a
    // prize's setting never writes it.
    Guarded::connect(m_present, &QCheckBox::clicked, this, m_prompter, [this](bool on) {
        const QString index = prizes().asString(QStringLiteral("jx_index"));
        // A row with no prize index has nothing to store the setting under.
        if (index.isEmpty())
            return;
        Transaction transaction(m_data);
        CheckinStore::setPresentOnly(m_data.database(), m_data.currentProject, index, on);
        // Committed only after the store returned; a store that throws never reaches the commit.
        transaction.commit();
    });
    // Connected after the slot that moves the dataset, so the check box reads the new row's index.
    Guarded::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, m_prompter,
                     [this] { showPresentOnly(); });
    updateFooter();
    if (m_model->rowCount() > 0)
        view->setCurrentIndex(m_model->index(std::max(0, prizes().position()), 0));
}

void TFjxmana::setupPanel()
{
    Ui::TFjxmana& ui = *m_ui;
    // Hidden until editPrize hosts it.
    ui.panedt->hide();
    fillChoices(ui.cicbmd, m_groups);
    fillChoices(ui.cicbfontsize, m_sizes);
    // The editors are held to the column sizes, and to at least one character when the size is
    // unknown.
    ui.ctejp->setMaxLength(std::max(1, columnLength(kCaption)));
    ui.ctejb->setMaxLength(std::max(1, columnLength(kGuest)));
    // No lower limit: a count below 1 reaches the check and is refused with a message.
    for (QSpinBox* box : {ui.cceqty, ui.cceper})
        box->setRange(-999999, 999999);
    ui.img_jp->setMinimumSize(170, 170);
    for (QComboBox* box : {ui.cicbmd, ui.cicbfontsize})
        box->installEventFilter(this);
}

void TFjxmana::connectControls()
{
    Ui::TFjxmana& ui = *m_ui;
    connect(ui.btnjxok, &QPushButton::clicked, this, &TFjxmana::btnjxokClick);
    connect(ui.btnjxtmp, &QPushButton::clicked, this, &TFjxmana::btnjxtmpClick);
    connect(ui.btnjxone, &QPushButton::clicked, this, &TFjxmana::btnjxoneClick);
    connect(ui.btnjxall, &QPushButton::clicked, this, &TFjxmana::btnjxallClick);
    connect(ui.btnjxedt, &QPushButton::clicked, this, &TFjxmana::btnjxedtClick);
    connect(ui.btnlockok, &QPushButton::clicked, this, &TFjxmana::btnlockokClick);
    connect(ui.btnlockno, &QPushButton::clicked, this, &TFjxmana::btnlocknoClick);
    connect(ui.btnexpexcel, &QPushButton::clicked, this, &TFjxmana::btnexpexcelClick);
    connect(ui.btnexpext, &QPushButton::clicked, this, &TFjxmana::btnexpextClick);
    connect(ui.btnno, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui.btnedtok, &QPushButton::clicked, this, &TFjxmana::btnedtokClick);
    connect(ui.btnedtno, &QPushButton::clicked, this, &TFjxmana::btnedtnoClick);
    connect(ui.btnphotoadd, &QToolButton::clicked, this, &TFjxmana::btnphotoaddClick);
    connect(ui.btnphotodel, &QToolButton::clicked, this, &TFjxmana::btnphotodelClick);

    // The panel's editors write into the current prize row as they change.
    connect(ui.ctejp, &QLineEdit::textEdited, this, [this](const QString& text) { setField(kCaption, text); });
    connect(ui.ctejb, &QLineEdit::textEdited, this, [this](const QString& text) { setField(kGuest, text); });
    // Every way of choosing counts: the list, the arrow keys, typing the first letters.
    connect(ui.cicbmd, &QComboBox::currentIndexChanged, this, [this](int i) {
        // Index -1, a list left with nothing chosen, writes nothing.
        if (i >= 0)
            setField(kGroup, m_ui->cicbmd->itemData(i));
    });
    connect(ui.cicbfontsize, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0)
            setField(kFontSize, m_ui->cicbfontsize->itemData(i));
    });
    connect(ui.cceqty, &QSpinBox::valueChanged, this, [this](int value) { enterCount(kQty, value); });
    connect(ui.cceper, &QSpinBox::valueChanged, this, [this](int value) { enterCount(kPer, value); });
}

QTableView* TFjxmana::grid() const
{
    return m_ui->cgjp;
}

QWidget* TFjxmana::editPanel() const
{
    return m_ui->panedt;
}

QString TFjxmana::footerText(int column) const
{
    return m_footer ? m_footer->text(column) : QString();
}

void TFjxmana::updateFooter()
{
    if (!m_footer)
        return;
    const Dataset& p = prizes();
    qint64 quantity = 0;
    qint64 drawn = 0;
    // A closed dataset counts as empty, so the footer then shows count:0 and two sums of 0.
    const int rows = p.isOpen() ? p.recordCount() : 0;
    // Sums over the rows the dataset holds under its filter, which are the rows the grid shows;
    // qint64 so many 16-bit quantities cannot overflow.
    for (int row = 0; row < rows; ++row) {
        quantity += p.valueAt(row, kQty).toInt();
        drawn += p.valueAt(row, kDrawn).toInt();
    }
    m_footer->setText(kLevelColumn, QStringLiteral("count:%1").arg(rows));
    m_footer->setText(kQtyColumn, QString::number(quantity));
    m_footer->setText(kDrawnColumn, QString::number(drawn));
}

bool TFjxmana::act(const std::function<void()>& handler)
{
    // The handler's own errors are shown by the guarded run; act only reports whether it went
    // through.
    if (Guarded::run(m_prompter, handler))
        return true;
    // Whatever the failed handler had begun on the current row is dropped.
    prizes().cancel();
    return false;
}

// ---------------------------------------------------------------- class filters

void TFjxmana::showPresentOnly()
{
    const QString index = prizes().asString(QStringLiteral("jx_index"));
    // With no prize index the box is disabled and shown unchecked.
    m_present->setEnabled(!index.isEmpty());
    m_present->setChecked(!index.isEmpty() &&
                          CheckinStore::isPresentOnly(m_data.database(), m_data.currentProject, index));
}

void TFjxmana::btnjxokClick()
{
    act([this] { showClass(kFormalFilter); });
}

void TFjxmana::btnjxtmpClick()
{
    act([this] { showClass(QStringLiteral("jx_index like 'B%'")); });
}

void TFjxmana::btnjxoneClick()
{
    act([this] { showClass(QStringLiteral("jx_index like 'C%'")); });
}

void TFjxmana::btnjxallClick()
{
    act([this] { showClass(QString()); });
}

void TFjxmana::showClass(const QString& filter)
{
    // A closed dataset is left alone and no button is checked.
    if (!prizes().isOpen())
        return;
    if (filter.isEmpty())
        prizes().clearFilter();
    else
        prizes().setFilter(filter);
    // The class button to check is found from the filter text; an empty or unknown filter checks
    // the all button.
    QPushButton* pressed = filter == kFormalFilter                   ? m_ui->btnjxok
                           : filter.contains(QLatin1String("'B%'")) ? m_ui->btnjxtmp
                           : filter.contains(QLatin1String("'C%'")) ? m_ui->btnjxone
                                                                    : m_ui->btnjxall;
    pressed->setChecked(true);
    // After a new filter the first prize is both the dataset's row and the grid's current row.
    if (m_model->rowCount() > 0) {
        prizes().first();
        m_ui->cgjp->setCurrentIndex(m_model->index(0, 0));
    }
    // The footer is recomputed from the rows the new filter shows.
    updateFooter();
}

bool TFjxmana::focusPrize()
{
    Dataset& p = prizes();
    if (!p.isOpen() || p.isEmpty())
        return false;
    const int row = m_ui->cgjp->currentIndex().row();
    // The grid's current row wins; without one the dataset keeps its row, moved to the first when
    // it has none.
    p.setPosition(row >= 0 && row < p.recordCount() ? row : std::max(0, p.position()));
    return true;
}

bool TFjxmana::refuseNotFormal()
{
    // Only a prize whose index starts with A is formal; any other is refused with message 0131,
    // and true means refused.
    if (prizes().asString(kIndex).startsWith(QLatin1Char('A')))
        return false;
    m_prompter.message(Box::Warning, kCaptionBox, QStringLiteral("0131"));
    return true;
}

// ---------------------------------------------------------------- edit

void TFjxmana::btnjxedtClick()
{
    act([this] { editPrize(); });
}

void TFjxmana::editPrize()
{
    if (!focusPrize() || refuseNotFormal())
        return;
    // A lock is the text Y, spaces ignored.
    if (prizes().asString(kLock).trimmed() == QLatin1String("Y")) {
        m_prompter.message(Box::Warning, kCaptionBox, QStringLiteral("0132"));
        return;
    }
    loadEditors();
    showPrizePicture();
    // Remembered before the frame opens, so the same prize is current again after it closes.
    const int row = prizes().position();
    TFtemp host(this);
    // Lets the panel's save and cancel buttons close the frame.
    m_host = &host;
    // The frame's title is the edit button's text without its & mnemonic marker.
    host.hostPanel(m_ui->panedt, m_ui->btnjxedt->text().remove(QLatin1Char('&')));
    m_ui->ctejp->setFocus();
    const int result = host.exec();
    // The panel is taken back before the frame goes out of scope.
    host.releasePanel();
    m_host = nullptr;
    // Only "儲存" keeps the edit; "取消" and the frame's close button both drop it.
    if (result != QDialog::Accepted)
        discardEdit();
    if (row >= 0 && row < m_model->rowCount())
        m_ui->cgjp->setCurrentIndex(m_model->index(row, 0));
    updateFooter();
}

void TFjxmana::loadEditors()
{
    const Dataset& p = prizes();
    Ui::TFjxmana& ui = *m_ui;
    // While set, the changes below do not write back into the row.
    m_loading = true;
    ui.ctelevel->setText(p.asString(kLevel));
    ui.ctejp->setText(p.asString(kCaption));
    ui.cceqty->setValue(p.asInt(kQty));
    ui.cceper->setValue(p.asInt(kPer));
    const int group = PrizeChoices::indexOf(m_groups, p.value(kGroup));
    // A stored group that is not in the list leaves nothing chosen; its stored text is put in the
    // list's edit text.
    ui.cicbmd->setCurrentIndex(group);
    if (group < 0)
        ui.cicbmd->setEditText(p.asString(kGroup));
    // A font size not in the list leaves nothing chosen.
    ui.cicbfontsize->setCurrentIndex(PrizeChoices::indexOf(m_sizes, p.value(kFontSize)));
    ui.cdephoto->setText(p.asString(kPhotoName));
    ui.ctejb->setText(p.asString(kGuest));
    m_loading = false;
}

void TFjxmana::setField(const QString& field, const QVariant& value)
{
    if (m_loading)
        return;
    // The value is only set, not posted; a failed set cancels the row through act.
    act([&] { prizes().setValue(field, value); });
}

void TFjxmana::enterCount(const QString& field, int value)
{
    if (m_loading)
        return;
    act([&] {
        using PrizeChoices::CountResult;
        // Values below 1 are refused here rather than replaced: the operator sees what was wrong.
        const CountResult result = PrizeChoices::RecomputeDrawCount(prizes(), field, value, false);
        // Values below 1 are passed on unchanged with replacement off, so RecomputeDrawCount
        // refuses them and the message below explains.
        if (result == CountResult::Stored) {
            countFromDrawsMade();
            return;
        }
        // The box to return to is picked before restoreCounts changes the values.
        QSpinBox* box = field == kQty ? m_ui->cceqty : m_ui->cceper;
        // The editors show the row's values again, under m_loading, so restoring them does not
        // re-enter this method.
        restoreCounts();
        if (result == CountResult::BelowOne)
            m_prompter.message(Box::Warning, kCaptionBox, field == kQty ? QStringLiteral("0033") : QStringLiteral("0160"));
        else if (result == CountResult::PerDrawTooLarge)
            m_prompter.message(Box::Warning, kCaptionBox, QStringLiteral("0155"), {PrizeChoices::MaxPerDraw});
        else
            m_prompter.message(Box::Warning, kCaptionBox, QStringLiteral("0154"), {PrizeChoices::MaxQuantity});
        // Back to the refused box with its value selected, once the message box has let go of
        // the keyboard (its closing gives the focus back and would drop the selection).
        box->setFocus();
        // Tied to the box, so the call is dropped if the box is gone by then.
        QTimer::singleShot(0, box, [box] {
            box->setFocus();
            box->selectAll();
        });
    });
}

void TFjxmana::countFromDrawsMade()
{
    // A prize already partly drawn keeps its draws made and counts the ones left for what
    // remains: counting all draws again from the whole quantity would draw more winners than
    // the quantity once the per-draw count changes (10 at 5, one draw made, then 2 a draw
    // would make 5 + 4 x 2 = 13 winners).
    Dataset& p = prizes();
    // Draws made is one less than jx_lvltm and never below 0.
    const int drawsMade = std::max(0, p.asInt(kDrawNumber) - 1);
    const int drawn = p.asInt(kDrawn);
    const int per = p.asInt(kPer);
    // An untouched prize keeps what RecomputeDrawCount counted; a per-draw count below 1 is left
    // to saveEdit.
    if ((drawsMade == 0 && drawn == 0) || per < 1)
        return;
    // Worked case: qty 10, per 2, jx_lvltm 2, 5 drawn: 1 draw made, 5 left, drawCount(5, 2) gives
    // 3 and 1, so jx_count becomes 4 and jx_mod 1.
    const int left = std::max(0, p.asInt(kQty) - drawn);
    const PrizeChoices::DrawCount rest =
        left > 0 ? PrizeChoices::drawCount(left, per) : PrizeChoices::DrawCount{0, 0};
    p.setValue(kCount, drawsMade + rest.count);
    p.setValue(kMod, rest.mod);
}

void TFjxmana::restoreCounts()
{
    // The editors show what the row holds again.
    m_loading = true;
    // The spin boxes would signal these changes; m_loading keeps them from writing back.
    m_ui->cceqty->setValue(prizes().asInt(kQty));
    m_ui->cceper->setValue(prizes().asInt(kPer));
    m_loading = false;
}

void TFjxmana::btnedtokClick()
{
    bool saved = false;
    // saved stays false when saveEdit throws, so the frame stays open after a failed write.
    act([this, &saved] { saved = saveEdit(); });
    if (saved && m_host)
        m_host->accept();
}

bool TFjxmana::saveEdit()
{
    // A number still being typed is entered first, as leaving its box would.
    m_ui->cceqty->interpretText();
    m_ui->cceper->interpretText();
    Dataset& p = prizes();
    // Posted before the checks, so they read the row as it will be stored; a refused check leaves
    // the post in the cache until it is saved or cancelled.
    p.post();
    const int qty = p.asInt(kQty);
    const int per = p.asInt(kPer);
    // Only a row stored by other means can hold a per-draw count below 1; it cannot be drawn.
    if (per < 1) {
        m_prompter.message(Box::Warning, kCaptionBox, QStringLiteral("0160"));
        m_ui->cceper->setFocus();
        return false;
    }
    // Fewer winners than a single draw takes, such as quantity 3 at 5 a draw, is refused with 0068
    // and the level.
    if (qty < per) {
        m_prompter.message(Box::Warning, kCaptionBox, QStringLiteral("0068"), {p.asString(kLevel)});
        m_ui->cceqty->setFocus();
        return false;
    }
    // Winners already drawn stay drawn: the quantity cannot go below them.
    if (qty < p.asInt(kDrawn)) {
        m_prompter.message(Box::Warning, kCaptionBox, QStringLiteral("0161"), {p.asInt(kDrawn)});
        m_ui->cceqty->setFocus();
        return false;
    }
    // The last draw takes fewer than the others.
    if (p.asInt(kMod) != 0 &&
        m_prompter.message(Box::WarningQuestionNoFirst, kCaptionQuestion, QStringLiteral("0094")) != Prompter::Answer::Yes)
        return false;
    // A failed write leaves the edit pending and the panel open, to be saved again or cancelled.
    applyLogged();
    return true;
}

void TFjxmana::applyLogged()
{
    // The change and the audit entry a drawn project keeps of it go in together or not at all.
    Dataset& p = prizes();
    // Set once applyUpdates returned, so a failure can tell whether the rows had already gone to
    // the database.
    bool sent = false;
    try {
        Transaction transaction(m_data);
        p.applyUpdates();
        sent = true;
        AuditLog::appendChangeIfDrawn(m_data, AuditLog::Kind::PrizeChange);
        transaction.commit();
    } catch (...) {
        // The cache counts the rows as stored, but the transaction never ended: the prizes are
        // read again as the database holds them, on the same class and prize.
        if (sent) {
            try {
                const QString index = p.asString(kIndex);
                const DatasetFilter filter = p.filter();
                // The class filter and the prize are read before the reopen and restored after it.
                p.open(Statements::prizes, {m_data.currentProject});
                p.setFilter(filter);
                p.locate(kIndex, index);
            } catch (const DbError&) {
                // The first error is the one worth telling.
            }
        }
        // The original error goes on to the caller, whose act shows it.
        throw;
    }
}

void TFjxmana::btnedtnoClick()
{
    act([this] { discardEdit(); });
    // The frame is closed even when discarding failed.
    if (m_host)
        m_host->reject();
}

void TFjxmana::discardEdit()
{
    // The open edit of the current row goes first, then the posted updates not yet sent.
    prizes().cancel();
    prizes().cancelUpdates();
}

// ---------------------------------------------------------------- pictures

QString TFjxmana::pictureFolder() const
{
    // Prize pictures live in the project's jianpin folder, where the other prize dialogs look too.
    return Paths::findNoCase(m_data.projectFolder(), QStringLiteral("jianpin")) + QLatin1Char('/');
}

void TFjxmana::showPrizePicture()
{
    QLabel* preview = m_ui->img_jp;
    preview->clear();
    const QString name = prizes().asString(kPhotoName);
    if (name.isEmpty())
        return;
    // The stored path is relative; the folder and name are joined before it is resolved.
    const QFileInfo stored(m_data.ExistingPath(QLatin1Char('2'), prizes().asString(kPhotoPath) + name));
    // The file name is matched in any letter case in its folder.
    const QString file = Paths::findNoCase(stored.path(), stored.fileName());
    if (!QFileInfo(file).isFile())
        return;
    QImageReader reader(file);
    // Orientation kept in the picture file is applied, so a rotated photo shows upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    // The picture fits the label's size, at least its 170 by 170 minimum, less 6 pixels: a 400 by
    // 200 picture in a 170 by 170 label is drawn at 164 by 82.
    const QSize box = preview->contentsRect().size().expandedTo(preview->minimumSize()) - QSize(6, 6);
    preview->setPixmap(QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFjxmana::btnphotoaddClick()
{
    act([this] { addPicture(); });
}

void TFjxmana::addPicture()
{
    const QString chosen = m_prompter.openFile(m_ui->lblphoto->text(),
                                               QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp);;All files (*)"),
                                               pictureFolder());
    // A cancelled file dialog changes nothing.
    if (chosen.isEmpty())
        return;
    // A picture from outside the project is copied into it first; it is stored relative to it.
    const PrizePicture::Stored stored = PrizePicture::bringIn(m_data, chosen);
    // When the picture cannot be brought in, the error is shown and the row is not touched.
    if (!stored.error.isEmpty()) {
        m_prompter.error(stored.error);
        return;
    }
    const QFileInfo picture(stored.file);
    Dataset& p = prizes();
    p.setValue(kPhotoName, picture.fileName());
    // The folder is stored relative, with a trailing slash, and the name separately.
    p.setValue(kPhotoPath, m_data.RelativePath(QLatin1Char('2'), picture.absolutePath() + QLatin1Char('/')));
    // Posted into the dataset's cache only: applyLogged sends it, and discardEdit drops it with
    // cancelUpdates.
    p.post();
    m_ui->cdephoto->setText(picture.fileName());
    showPrizePicture();
}

void TFjxmana::btnphotodelClick()
{
    act([this] { removePicture(); });
}

void TFjxmana::removePicture()
{
    // The question defaults to No; anything but Yes keeps the picture.
    if (m_prompter.message(Box::QuestionNoFirst, kCaptionQuestion, QStringLiteral("0056")) != Prompter::Answer::Yes)
        return;
    Dataset& p = prizes();
    // Both fields become empty text rather than null.
    p.setValue(kPhotoName, QString(QLatin1String("")));
    p.setValue(kPhotoPath, QString(QLatin1String("")));
    p.post();
    m_ui->cdephoto->clear();
    m_ui->img_jp->clear();
}

// ---------------------------------------------------------------- lock and unlock

void TFjxmana::btnlockokClick()
{
    act([this] { lockPrize(); });
}

void TFjxmana::lockPrize()
{
    if (!focusPrize() || refuseNotFormal())
        return;
    const Dataset& p = prizes();
    // Locking a locked prize is refused with 0070 instead of being written again.
    if (p.asString(kLock).trimmed() == QLatin1String("Y")) {
        m_prompter.message(Box::Warning, kCaptionBox, QStringLiteral("0070"));
        return;
    }
    if (m_prompter.message(Box::QuestionNoFirst, kCaptionQuestion, QStringLiteral("0071"), {p.asString(kLevel)}) !=
        Prompter::Answer::Yes)
        return;
    writeLock(QStringLiteral("Y"));
}

void TFjxmana::btnlocknoClick()
{
    act([this] { unlockPrize(); });
}

void TFjxmana::unlockPrize()
{
    if (!focusPrize() || refuseNotFormal())
        return;
    const Dataset& p = prizes();
    // A blank lock means unlocked, and there is nothing to unlock.
    if (p.asString(kLock).trimmed().isEmpty()) {
        m_prompter.message(Box::Warning, kCaptionBox, QStringLiteral("0072"));
        return;
    }
    // Two catalogue texts make the question: the level's, then what unlocking means.
    const QString question = m_data.CatalogueFormat(QStringLiteral("0073"), {p.asString(kLevel)}) + QLatin1Char('\n') +
                             m_data.CatalogueText(QStringLiteral("0074"));
    // The title is looked up by hand here because plainMessage takes texts rather than catalogue
    // codes.
    if (m_prompter.plainMessage(Box::QuestionNoFirst, m_data.CatalogueText(kCaptionQuestion), question) !=
        Prompter::Answer::Yes)
        return;
    writeLock(QString(QLatin1String("")));
}

void TFjxmana::writeLock(const QString& value)
{
    Dataset& p = prizes();
    // The index and row are taken before writing, since a failed write can reopen the dataset.
    const QString index = p.asString(kIndex);
    const int row = p.position();
    try {
        p.setValue(kLock, value);
        p.post();
        applyLogged();
    } catch (...) {
        // Nothing of a refused lock stays behind to be sent with a later write.
        p.cancel();
        p.cancelUpdates();
        throw;
    }
    // Writing resets the model, so the prize's row is made current again.
    if (row >= 0 && row < m_model->rowCount())
        m_ui->cgjp->setCurrentIndex(m_model->index(row, 0));
    if (prizeLockChanged)
        prizeLockChanged(index, !value.isEmpty());
}

// ---------------------------------------------------------------- exports

void TFjxmana::btnexpexcelClick()
{
    act([this] { exportExcel(); });
}

void TFjxmana::exportExcel()
{
    if (!prizes().isOpen())
        return;
    const QString file = TableExport::askFile(m_prompter, m_ui->btnexpexcel->text().remove(QLatin1Char('&')),
                                              QStringLiteral("EXCEL File (*.xlsx)"), QStringLiteral("xlsx"),
                                              windowTitle());
    if (file.isEmpty())
        return;
    // The grid as shown: its columns, headers and texts, the rows of the class shown.
    TableExport::Sheet sheet;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        sheet.headers << m_model->headerData(c, Qt::Horizontal).toString();
        // The caption column is wider than the others.
        sheet.widths << (c == 2 ? 30 : 14);
        if (m_model->column(c).kind == Kind::Number)
            sheet.numericColumns.insert(c);
    }
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m_model->columnCount(); ++c)
            row.append(m_model->data(m_model->index(r, c)).toString());
        sheet.rows.append(row);
    }
    QString error;
    if (!TableExport::writeWorkbook(file, sheet, &error))
        m_prompter.error(error);
}

QStringList TFjxmana::exportLines() const
{
    const Dataset& p = prizes();
    QStringList lines;
    if (!p.isOpen())
        return lines;
    // Five fields per line, looked up once: level, caption, quantity, per-draw count and draw
    // count.
    const int fields[] = {p.fieldIndex(kLevel), p.fieldIndex(kCaption), p.fieldIndex(kQty), p.fieldIndex(kPer),
                          p.fieldIndex(kCount)};
    for (int row = 0; row < p.recordCount(); ++row) {
        QStringList values;
        for (const int field : fields)
            values.append(p.valueAt(row, field).toString());
        // A prize of 10 at 5 a draw in 2 draws gives a line ending ";10;5;2".
        lines << values.join(QLatin1Char(';'));
    }
    return lines;
}

void TFjxmana::btnexpextClick()
{
    act([this] { exportTextFile(); });
}

void TFjxmana::exportTextFile()
{
    if (!prizes().isOpen())
        return;
    // The lines are built before the file is asked for, because askTextFile is given them together
    // with the project's code page.
    const QStringList lines = exportLines();
    const TableExport::TextTarget target =
        TableExport::askTextFile(m_prompter, m_ui->btnexpext->text().remove(QLatin1Char('&')),
                                 QStringLiteral("Text File (*.TXT)"), QStringLiteral("TXT"), QString(), lines,
                                 m_data.codePage());
    if (target.file.isEmpty())
        return;
    QString error;
    if (!TableExport::writeLines(target.file, lines, target.codePage, &error)) {
        m_prompter.error(error);
        return;
    }
    // After a written file the first prize becomes current again.
    if (m_model->rowCount() > 0) {
        prizes().first();
        m_ui->cgjp->setCurrentIndex(m_model->index(0, 0));
    }
}

// ---------------------------------------------------------------- keyboard and mouse

bool TFjxmana::eventFilter(QObject* watched, QEvent* event)
{
    // PageDown opens a closed list of the edit panel.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_PageDown) {
        // Only watched lists open; other objects and keys go on as usual.
        if (auto* box = qobject_cast<QComboBox*>(watched)) {
            box->showPopup();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFjxmana::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QDialog::mousePressEvent(event);
}

void TFjxmana::mouseMoveEvent(QMouseEvent* event)
{
    // The dialog follows the mouse dragged over its background.
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}
