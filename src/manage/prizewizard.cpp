/*
 * Runs a four-step dialog over the formal rows (index starting with 'A') of the prize dataset
 * qy_jianpin: step 1 adds, removes and names prizes with their list group, step 2 sets captions
 * and pictures, step 3 guests, and step 4 quantity, per-draw count and font size. Each step has
 * its own grid model over the same dataset, and the focused grid row is kept as the dataset's
 * current row. Every button goes through act, which runs it guarded and drops the row edit it had
 * begun on failure; Next and Prior first commit open editors and post. Edits stay in the dataset's
 * cache until Finish on step 4 checks the counts, asks for confirmation and writes the prizes, the
 * project's prize count and the present-only choices in one transaction; any other close cancels
 * them.
 */
#include "manage/prizewizard.h"
#include "checkin/checkinstore.h"
#include "ui_prizewizard.h"

#include "prompt/prompter.h"
#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/dberror.h"
#include "data/paths.h"
#include "data/statements.h"
#include "engine/numbergrid.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "manage/prizegrid.h"
#include "manage/prizepicture.h"
#include "engine/auditlog.h"
#include "ui/guardedslot.h"

#include <algorithm>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

// Registers the factory for this window under Fjxaddok; it gives nullptr instead of a dialog when
// there is no TFdata instance or it has no prompter.
BELMOR_REGISTER_WINDOW(Fjxaddok, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFjxaddok(*data, *data->prompter());
})

using PrizeChoices::Choice;
using Kind = PrizeColumn::Kind;

static_assert(PrizeChoices::MaxPerDraw == NumberGrid::MaxCells,
              "the wizard must refuse every per-draw count the draw board cannot show");

namespace {

const QString kIndex = QStringLiteral("jx_index");
const QString kLevel = QStringLiteral("jx_level");
const QString kGroup = QStringLiteral("jx_md");
const QString kCaption = QStringLiteral("jx_caption");
const QString kPhotoName = QStringLiteral("jx_photoname");
const QString kPhotoPath = QStringLiteral("jx_photopath");
const QString kGuest = QStringLiteral("jx_jiabin");
const QString kQty = QStringLiteral("jx_qty");
const QString kPer = QStringLiteral("jx_per");
const QString kMod = QStringLiteral("jx_mod");
const QString kFontSize = QStringLiteral("jx_fontsize");
const QString kCaptionBox = QStringLiteral("010");
const QString kCaptionQuestion = QStringLiteral("011");
// Checked against formalCount in addPrize; with the two-digit padding of the index, the ordinary
// numbers run from A01 to A99.
constexpr int kMaxFormalPrizes = 99;
constexpr int kPictureNameSize = 50; // jx_photoname

// The number of a prize index ("A07" -> 7); 0 when it has none.
int indexNumber(const QString& index)
{
    // Skips the first character and reads the rest as an integer, so a text that is not a number
    // after it also gives 0 (for example "A" or "Ax").
    return index.mid(1).toInt();
}

// The steps the wizard has done and has still to do, as numbered circles.
class StepBar final : public QWidget
{
public:
    explicit StepBar(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("stepbar"));
        setProperty("localise", false);
        // Four circles of 26 px with three gaps of 28 px: the circles start at x = 1, 55, 109 and
        // 163, so the last one ends at 189, inside the 190 px width.
        setFixedSize(4 * 28 + 3 * 26, 30);
    }

    void setStep(int step)
    {
        m_step = step;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor active(0x2c, 0x6e, 0xb5);
        const QColor done(0x8f, 0xb4, 0xdc);
        const QColor todo(0xc3, 0xcb, 0xd6);
        constexpr int d = 26;
        constexpr int gap = 28;
        // Centres the circles vertically in the 30 px height: (30 - 26) / 2 = 2.
        const int y = (height() - d) / 2;
        for (int i = 0; i < 4; ++i) {
            const int x = 1 + i * (d + gap);
            if (i > 0) {
                // The line drawn left of circle n = i + 1 uses the done colour when i < m_step,
                // that is when n <= m_step, so the line leading into the current step is already
                // coloured.
                p.setPen(QPen(i < m_step ? done : todo, 2));
                p.drawLine(x - gap + 3, y + d / 2, x - 3, y + d / 2);
            }
            const int n = i + 1;
            const QRectF circle(x, y, d, d);
            if (n == m_step) {
                p.setPen(Qt::NoPen);
                p.setBrush(active);
            } else if (n < m_step) {
                p.setPen(Qt::NoPen);
                p.setBrush(done);
            } else {
                p.setPen(QPen(todo, 1.5));
                p.setBrush(Qt::white);
            }
            p.drawEllipse(circle);
            QFont f = font();
            f.setBold(true);
            p.setFont(f);
            // Filled circles (current and done) get white digits; circles still to do get grey
            // digits on white.
            p.setPen(n <= m_step ? Qt::white : QColor(0x8a, 0x96, 0xa6));
            p.drawText(circle, Qt::AlignCenter, QString::number(n));
        }
    }

private:
    // Starts at 1 to match the first page; showStep sets it on every page change.
    int m_step = 1;
};

// The selectors name the object names of the form's step panels, labels, picture frame, bottom bar
// and buttons, so the look applies only to those widgets and to the tables.
const char* const kStyle = R"(
QFrame#panstp1, QFrame#panstp2, QFrame#panstp3, QFrame#panstp4 {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2d5f93, stop:1 #1b3a5e);
}
QLabel#lblstp1, QLabel#lblstp2, QLabel#lblstp3, QLabel#lblstp4 {
    color: #ffffff; font-size: 22px; font-weight: bold;
}
QLabel#lblrmk1, QLabel#lblrmk2, QLabel#lblrmk3, QLabel#lblrmk4 {
    color: #dce8f5; font-size: 13px;
}
QLabel#img_jp {
    background: rgba(255, 255, 255, 30); border: 1px solid rgba(255, 255, 255, 90); border-radius: 4px;
}
QLabel#lblhdr2, QLabel#lblhdr3, QLabel#lblhdr4 {
    color: #233a55; font-weight: bold; padding: 2px 0px 10px 0px;
}
QFrame#panbottom { background: #f3f5f8; border-top: 1px solid #d5dbe3; }
QTableView {
    border: 1px solid #c5d0dc; gridline-color: #dde3ea; selection-background-color: #cfe1f5;
    selection-color: #10243a; alternate-background-color: #f8fafc;
}
QHeaderView::section {
    background: #e8eef5; color: #233a55; border: none; border-right: 1px solid #d0d9e3;
    border-bottom: 1px solid #c5d0dc; padding: 5px 6px; font-weight: bold;
}
QPushButton#btnprior, QPushButton#btnnext, QPushButton#btncancel, QPushButton#btnnew, QPushButton#btndel {
    min-width: 92px; min-height: 26px;
}
)";

} // namespace

// ---------------------------------------------------------------- creation

TFjxaddok::TFjxaddok(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFjxaddok>())
    , m_data(data)
    , m_prompter(prompter)
{
    // setupUi must come first: localising, the connections and the checkbox insertion all reach
    // widgets that it creates.
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fjxaddok"));
    FormTexts::localise(this, QStringLiteral("Fjxaddok"));
    connect(m_ui->btnnew, &QPushButton::clicked, this, &TFjxaddok::btnnewClick);
    connect(m_ui->btndel, &QPushButton::clicked, this, &TFjxaddok::btndelClick);
    connect(m_ui->btnnext, &QPushButton::clicked, this, &TFjxaddok::btnnextClick);
    connect(m_ui->btnprior, &QPushButton::clicked, this, &TFjxaddok::btnpriorClick);
    // Cancel rejects, which passes through the done override and discards the pending prize
    // changes.
    connect(m_ui->btncancel, &QPushButton::clicked, this, &QDialog::reject);
    // The project's choice: its formal prizes drawn among the guests checked in only.
    m_present = new QCheckBox(m_data.CatalogueText(QStringLiteral("0530")), this);
    m_present->setObjectName(QStringLiteral("ckbpresent"));
    m_ui->layoutbtn1->insertWidget(2, m_present);
    // When the read fails, the box stays unchecked and m_presentBefore stays false, so
    // savePresentOnly treats the choice as having been off.
    Guarded::run(m_prompter, [this] {
        m_presentBefore = CheckinStore::projectPresentOnly(m_data.database(), m_data.currentProject);
        m_present->setChecked(m_presentBefore);
    });
    // Comes last because setupGrids reads the group, picture and size lists that FormCreate fills
    // first.
    FormCreate();
}

TFjxaddok::~TFjxaddok() = default;

void TFjxaddok::FormCreate()
{
    m_initials = m_data.CatalogueText(QStringLiteral("0006"));
    m_groups = PrizeChoices::listGroups(m_data);
    m_sizes = PrizeChoices::fontSizes(m_data);
    QStringList names = m_data.prizePictureNames;
    if (names.isEmpty() && !m_data.currentProject.isEmpty()) {
        // Not collected yet (the project was opened by someone else): read the folder now.
        names << QString();
        const QDir folder(pictureFolder());
        names += folder.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        // Stored back into the shared data, so a later opening of the wizard reuses the list
        // instead of reading the folder again.
        m_data.prizePictureNames = names;
    }
    // Without a project, or with a cached list that is empty, the choice list still holds the
    // empty entry.
    if (names.isEmpty())
        names << QString();
    for (const QString& name : std::as_const(names))
        m_pictures.append({name, name});

    setupGrids();
    setupLook();
    showStep(1);
}

void TFjxaddok::setupGrids()
{
    Dataset* prizes = m_data.qy_jianpin;
    // One column list per step, all over the same dataset; on step 2 the "+" and "-" buttons sit
    // in columns 3 and 4, the numbers the delegate handler and the event filter test.
    const QList<QList<PrizeColumn>> columns = {
        {{kLevel, Kind::Text, {}, {}, 0}, {kGroup, Kind::Choice, m_groups, {}, 20}},
        {{kLevel, Kind::ReadOnly, {}, {}, 0},
         {kCaption, Kind::Text, {}, {}, 0},
         {kPhotoName, Kind::Choice, m_pictures, {}, 20},
         {{}, Kind::Button, {}, QStringLiteral("+"), 0},
         {{}, Kind::Button, {}, QStringLiteral("-"), 0}},
        {{kLevel, Kind::ReadOnly, {}, {}, 0}, {kGuest, Kind::Text, {}, {}, 0}},
        {{kLevel, Kind::ReadOnly, {}, {}, 0},
         {kQty, Kind::Number, {}, {}, 0},
         {kPer, Kind::Number, {}, {}, 0},
         {kMod, Kind::ReadOnly, {}, {}, 0},
         {kFontSize, Kind::Choice, m_sizes, {}, 20}},
    };

    for (int i = 0; i < 4; ++i) {
        const int step = i + 1;
        QTableView* view = grid(step);
        auto* model = new PrizeGridModel(prizes, columns.at(i), m_prompter, this);
        auto* delegate = new PrizeGridDelegate(view);
        m_models[static_cast<size_t>(i)] = model;
        m_delegates[static_cast<size_t>(i)] = delegate;
        view->setModel(model);
        view->setItemDelegate(delegate);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectItems);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        view->setSortingEnabled(false);
        view->setAlternatingRowColors(true);
        view->setTabKeyNavigation(true);
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 14);
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
        view->horizontalHeader()->setHighlightSections(false);
        view->horizontalHeader()->setSectionsMovable(false);
        view->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // A model reset (for example after an append or a remove) would otherwise lose the focused
        // cell; while it is being restored, the row handler below ignores the moves.
        keepCurrentCellAcrossResets(view);
        // The focused row is the dataset's current row (the picture preview follows it).
        Guarded::connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, m_prompter,
                         [this, step, view](const QModelIndex& current) {
                             // Ignored while closing, so cancelled rows are not moved onto, and
                             // during the cell restore after a reset, so the dataset position is
                             // not driven by it.
                             if (!current.isValid() || m_closing || isRestoringCurrentCell(view))
                                 return;
                             if (m_data.qy_jianpin->position() != current.row())
                                 m_data.qy_jianpin->setPosition(current.row());
                             if (step == 2 && this->step() == 2)
                                 ShowPrizePicture(current.row());
                         });
        // Both signals refresh the footers; updateFooters returns early here, because the footers
        // are only created further down.
        connect(model, &QAbstractItemModel::modelReset, this, &TFjxaddok::updateFooters);
        connect(model, &QAbstractItemModel::dataChanged, this, &TFjxaddok::updateFooters);
    }

    QHeaderView* h1 = grid(1)->horizontalHeader();
    h1->setSectionResizeMode(0, QHeaderView::Stretch);
    h1->resizeSection(1, 220);

    QHeaderView* h2 = grid(2)->horizontalHeader();
    h2->resizeSection(0, 120);
    h2->setSectionResizeMode(1, QHeaderView::Stretch);
    h2->resizeSection(2, 170);
    for (const int c : {3, 4}) {
        h2->setSectionResizeMode(c, QHeaderView::Fixed);
        h2->resizeSection(c, 38);
    }

    QHeaderView* h3 = grid(3)->horizontalHeader();
    h3->resizeSection(0, 140);
    h3->setSectionResizeMode(1, QHeaderView::Stretch);

    QHeaderView* h4 = grid(4)->horizontalHeader();
    h4->setSectionResizeMode(0, QHeaderView::Stretch);
    for (const int c : {1, 2, 3})
        h4->resizeSection(c, 92);
    h4->resizeSection(4, 110);

    // Picture choices are routed through storePicture, so choosing a name also sets the stored
    // path and refreshes the preview.
    m_models[1]->setSetter(kPhotoName, [this](int row, const QString&, const QVariant& value) {
        return storePicture(row, value);
    });
    // Quantity and per-draw edits are routed through storeQuantity, which recomputes the draw
    // count and can refuse the value.
    for (const QString& field : {kQty, kPer})
        m_models[3]->setSetter(field, [this](int row, const QString& f, const QVariant& value) {
            return storeQuantity(row, f, value);
        });

    connect(m_delegates[1], &PrizeGridDelegate::buttonClicked, this, [this](const QModelIndex& index) {
        if (index.column() == 3)
            btnaddpicClick(index.row());
        else if (index.column() == 4)
            btndelpicClick(index.row());
    });
    // The picture buttons answer the space bar as well as the mouse.
    grid(2)->installEventFilter(this);

    m_footer1 = new GridFooter(grid(1), m_ui->P1);
    m_ui->layoutgrid1->addWidget(m_footer1);
    m_footer4 = new GridFooter(grid(4), m_ui->p4);
    m_ui->layoutgrid4->addWidget(m_footer4);
    // Fills both footers for the rows already loaded, since no reset or change signal has fired
    // since the connections above.
    updateFooters();
}

void TFjxaddok::setupLook()
{
    setStyleSheet(QString::fromUtf8(kStyle));
    auto* bar = new StepBar(m_ui->panbottom);
    m_ui->layoutbottom->insertWidget(0, bar);
    m_stepBar = bar;
    // The picture is scaled by showPictureFile to keep its aspect ratio, not stretched by the
    // label.
    m_ui->img_jp->setScaledContents(false);
}

QTableView* TFjxaddok::grid(int step) const
{
    switch (step) {
    case 1:
        return m_ui->cgstp1;
    case 2:
        return m_ui->cgstp2;
    case 3:
        return m_ui->cgstp3;
    case 4:
        return m_ui->cgstp4;
    default:
        // Any step outside 1 to 4 gives nullptr; callers such as showStep and focusCell use the
        // result without checking it.
        return nullptr;
    }
}

int TFjxaddok::step() const
{
    // Pages are zero-based and steps one-based: page 0 is step 1.
    return m_ui->pgcstp->currentIndex() + 1;
}

QString TFjxaddok::footerText(int step, int column) const
{
    if (step == 1)
        return m_footer1->text(column);
    if (step == 4)
        return m_footer4->text(column);
    // Only steps 1 and 4 have footers; any other step gives an empty text.
    return {};
}

bool TFjxaddok::showWizard(TFdata& data, Prompter& prompter, QWidget* parent)
{
    Dataset& prizes = *data.qy_jianpin;
    // A closed dataset gives false without showing the dialog.
    if (!prizes.isOpen())
        return false;
    if (!Guarded::run(prompter, [&] {
            // Only the formal prizes, whose index starts with 'A', are shown while the wizard
            // runs.
            prizes.setFilter(QStringLiteral("jx_index like 'A%'"));
            prizes.first();
        }))
        return false;
    bool saved = false;
    {
        // The wizard is destroyed at the end of this block, before the dataset is cancelled or its
        // filter lifted.
        TFjxaddok wizard(data, prompter, parent);
        saved = wizard.exec() == QDialog::Accepted;
    }
    if (!saved) {
        // cancel drops the edit of the current row and cancelUpdates drops the edits already
        // posted into the cache; both are done again here even though done has already cancelled
        // on a reject.
        prizes.cancel();
        prizes.cancelUpdates();
    }
    prizes.clearFilter();
    return saved;
}

QString TFjxaddok::DefaultLevelName(const QString& initials, const QString& suffix, int k, int codePage)
{
    const QByteArray bytes = CodePage::encode(initials, codePage);
    QByteArray name;
    // Takes the two bytes at offset 2k for k up to 8: k = 0 gives bytes 0 to 1, and k = 3 gives
    // bytes 6 to 7, the fourth two-byte character.
    if (k <= 8 && bytes.size() >= k + 1)
        name = bytes.mid(2 * k, 2);
    // The suffix is always appended, and it is the whole name once k reaches 9.
    name += CodePage::encode(suffix, codePage);
    const QString text = CodePage::decode(name, codePage);
    // Cut to 10 bytes of the code page and decoded again.
    return CodePage::decode(CodePage::leftBytes(text, 10, codePage), codePage);
}

// ---------------------------------------------------------------- steps

void TFjxaddok::showStep(int step)
{
    m_ui->pgcstp->setCurrentIndex(step - 1);
    m_ui->btnprior->setEnabled(step > 1);
    static_cast<StepBar*>(m_stepBar)->setStep(step);
    QTableView* view = grid(step);
    // Focus goes into the grid of the new page, so keyboard editing can start at once.
    view->setFocus();
    // Only a grid with no current cell gets one: the first enabled cell of the dataset's current
    // row, or of row 0 when the position is -1.
    if (!view->currentIndex().isValid() && m_data.qy_jianpin->recordCount() > 0) {
        const int row = std::max(0, m_data.qy_jianpin->position());
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const QModelIndex cell = view->model()->index(row, c);
            if (cell.flags() & Qt::ItemIsEnabled) {
                view->setCurrentIndex(cell);
                break;
            }
        }
    }
}

// Returns whether the handler ran without failing, so that callers can tell.
bool TFjxaddok::act(const std::function<void()>& handler)
{
    if (Guarded::run(m_prompter, handler))
        return true;
    // Whatever the failed handler had begun on the current row is dropped.
    m_data.qy_jianpin->cancel();
    return false;
}

void TFjxaddok::commitPendingEdits()
{
    for (PrizeGridDelegate* delegate : m_delegates)
        delegate->commitPending();
    // The post moves the current row's edit into the cache, so the checks that read valueAt see
    // what was just typed.
    m_data.qy_jianpin->post();
}

void TFjxaddok::btnnextClick()
{
    // All of the step logic runs inside act, so an error raised by a check or by savePrizes is
    // shown and the wizard stays on its step.
    act([this] { nextStep(); });
}

void TFjxaddok::nextStep()
{
    m_ui->btnnext->setFocus();
    commitPendingEdits();
    Dataset& prizes = *m_data.qy_jianpin;
    switch (step()) {
    case 1:
        // An empty list cannot go on: a warning is shown and focus goes back to the step-1 grid.
        if (prizes.recordCount() == 0) {
            m_prompter.message(Prompter::BoxKind::Warning, kCaptionBox, QStringLiteral("0099"));
            grid(1)->setFocus();
            return;
        }
        if (!CheckPrizeTexts(kLevel, QStringLiteral("0095"), 1))
            return;
        prizes.first();
        showStep(2);
        // Shows the picture of the row focused on step 2 (row 0 when none), since the row handler
        // only previews on changes.
        ShowPrizePicture(std::max(0, grid(2)->currentIndex().row()));
        return;
    case 2:
        if (!CheckPrizeTexts(kCaption, QStringLiteral("0096"), 2))
            return;
        showStep(3);
        return;
    case 3:
        // Guests may stay empty.
        showStep(4);
        return;
    case 4:
        // accept gives Accepted, which the done override lets through without cancelling anything.
        if (Finish())
            accept();
        return;
    default:
        return;
    }
}

void TFjxaddok::btnpriorClick()
{
    act([this] {
        m_ui->btnprior->setFocus();
        commitPendingEdits();
        // On step 1 the edits are still committed, but the page stays.
        if (step() > 1)
            showStep(step() - 1);
    });
}

bool TFjxaddok::CheckPrizeTexts(const QString& field, const QString& code, int step)
{
    const Dataset& prizes = *m_data.qy_jianpin;
    for (int row = 0; row < prizes.recordCount(); ++row) {
        // Only the first empty value is reported: a level of "   " in the third row is trimmed to
        // empty and reported with row 3.
        if (prizes.valueAt(row, field).toString().trimmed().isEmpty()) {
            m_prompter.message(Prompter::BoxKind::Warning, kCaptionBox, code, {row + 1});
            // Straight to the row the message names.
            focusCell(step, row, field);
            return false;
        }
    }
    // After every row passes, the dataset goes back to its first row.
    m_data.qy_jianpin->first();
    return true;
}

bool TFjxaddok::CheckPrizeCounts()
{
    const Dataset& prizes = *m_data.qy_jianpin;
    bool shortLastDraw = false;
    for (int row = 0; row < prizes.recordCount(); ++row) {
        const int qty = prizes.valueAt(row, kQty).toInt();
        const int per = prizes.valueAt(row, kPer).toInt();
        // A quantity below the per-draw count is refused: qty 5 with per 7 stops here, and focus
        // goes to that row's quantity.
        if (qty < per) {
            m_prompter.message(Prompter::BoxKind::Warning, kCaptionBox, QStringLiteral("0093"), {row + 1});
            focusCell(4, row, kQty);
            return false;
        }
        // The per > 0 test keeps the modulo from dividing by zero. qty 10 with per 3 leaves 1, a
        // short last draw, which only asks the question below; qty 0 with per 0 passes without
        // one.
        if (per > 0 && qty % per != 0)
            shortLastDraw = true;
    }
    m_data.qy_jianpin->first();
    if (shortLastDraw &&
        m_prompter.message(Prompter::BoxKind::WarningQuestionNoFirst, kCaptionQuestion, QStringLiteral("0094")) !=
            Prompter::Answer::Yes)
        return false;
    return true;
}

bool TFjxaddok::Finish()
{
    // The order is checks, then confirmation, then the save; true means savePrizes returned
    // without throwing.
    if (!CheckPrizeCounts())
        return false;
    if (m_prompter.message(Prompter::BoxKind::InformationQuestion, kCaptionBox, QStringLiteral("0098")) !=
        Prompter::Answer::Yes)
        return false;
    savePrizes();
    return true;
}

void TFjxaddok::savePresentOnly()
{
    const bool present = m_present->isChecked();
    const QSqlDatabase db = m_data.database();
    const QString& project = m_data.currentProject;
    // The project-wide flag is written first, inside the transaction that savePrizes opened.
    CheckinStore::setProjectPresentOnly(db, project, present);
    const Dataset& prizes = *m_data.qy_jianpin;
    const int index = prizes.fieldIndex(QStringLiteral("jx_index"));
    QStringList formal;
    for (int row = 0; row < prizes.recordCount(); ++row) {
        const QString prize = prizes.valueAt(row, index).toString();
        // Only formal indices are collected; rows of other kinds keep their own present-only
        // entries.
        if (prize.startsWith(QLatin1Char('A')))
            formal << prize;
    }
    // A prize removed here takes its choice with it: a later prize under its index starts free.
    for (const QString& prize : CheckinStore::presentOnlyPrizes(db, project))
        if (prize.startsWith(QLatin1Char('A')) && !formal.contains(prize))
            CheckinStore::setPresentOnly(db, project, prize, false);
    // Switched, or on: every formal prize follows the project's choice. Left off, the choices
    // made prize by prize in the prize management stay.
    if (!present && present == m_presentBefore)
        return;
    for (const QString& prize : std::as_const(formal))
        CheckinStore::setPresentOnly(db, project, prize, present);
}

void TFjxaddok::savePrizes()
{
    Dataset& prizes = *m_data.qy_jianpin;
    Dataset& project = *m_data.qy_cj_item;
    bool prizesSent = false;
    try {
        // The current row's edit is posted before the transaction begins, so applyUpdates below
        // sends it as well.
        prizes.post();
        // The project row and the prizes go in together or not at all. The project row goes
        // first: should the prizes fail, rereading it puts its cache right again, while the
        // prize edits stay pending to be corrected.
        Transaction transaction(m_data);
        // First, from the rows as edited: should it fail, nothing has been sent yet.
        savePresentOnly();
        // The prize count is written only when the project row is found; otherwise only the prizes
        // and choices are saved.
        if (project.isOpen() && project.locate(QStringLiteral("lt_file"), m_data.currentProject)) {
            project.setValue(QStringLiteral("lt_sumjx"), formalCount());
            project.post();
            project.applyUpdates();
        }
        prizes.applyUpdates();
        // Marks that the prizes' cache now counts as stored, which decides below whether that
        // cache must be read again.
        prizesSent = true;
        AuditLog::appendChangeIfDrawn(m_data, AuditLog::Kind::PrizeChange);
        // Nothing is committed unless the audit append and every write before it succeeded.
        transaction.commit();
    } catch (...) {
        try {
            if (project.isOpen())
                project.open(Statements::project, {m_data.currentProject});
            // The prizes' cache counts as stored, but the transaction never ended.
            if (prizesSent)
                prizes.open(Statements::prizes, {m_data.currentProject});
        } catch (const DbError&) {
            // The first error is the one worth telling.
        }
        // The original error goes on to the caller and, through Finish and nextStep, reaches act.
        throw;
    }
}

void TFjxaddok::done(int result)
{
    // Only a non-accepted close cancels, and only once: m_closing also makes the row handler
    // ignore the moves that the cancelling causes.
    if (result != Accepted && !m_closing) {
        m_closing = true;
        // Whatever an open editor still holds must not be stored on the way out.
        for (PrizeGridModel* model : m_models)
            model->setFrozen(true);
        for (PrizeGridDelegate* delegate : m_delegates)
            delegate->commitPending();
        m_data.qy_jianpin->cancel();
        m_data.qy_jianpin->cancelUpdates();
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------- step 1: adding and removing

int TFjxaddok::formalCount() const
{
    const Dataset& prizes = *m_data.qy_jianpin;
    int count = 0;
    // The 'A' test counts formal rows even when the dataset filter lets others through.
    for (int row = 0; row < prizes.recordCount(); ++row)
        if (prizes.valueAt(row, kIndex).toString().startsWith(QLatin1Char('A')))
            ++count;
    return count;
}

void TFjxaddok::btnnewClick()
{
    act([this] { addPrize(); });
}

void TFjxaddok::addPrize()
{
    commitPendingEdits();
    Dataset& prizes = *m_data.qy_jianpin;
    const int k = formalCount();
    // At 99 formal prizes a warning is shown and no row is added.
    if (k >= kMaxFormalPrizes) {
        m_prompter.message(Prompter::BoxKind::Warning, kCaptionBox, QStringLiteral("0097"));
        return;
    }
    // Formal prizes are numbered without gaps; should the stored ones have one anyway, the
    // next free number keeps the new index unique.
    int number = k + 1;
    int highest = 0;
    bool taken = false;
    for (int row = 0; row < prizes.recordCount(); ++row) {
        const QString index = prizes.valueAt(row, kIndex).toString();
        if (!index.startsWith(QLatin1Char('A')))
            continue;
        highest = std::max(highest, indexNumber(index));
        taken = taken || indexNumber(index) == number;
    }
    if (taken)
        number = highest + 1;
    prizes.append();
    // Two digits padded with '0': 3 becomes "A03".
    prizes.setValue(kIndex, QStringLiteral("A%1").arg(number, 2, 10, QLatin1Char('0')));
    prizes.setValue(kMod, 0); // one prize in one draw: no short last draw
    prizes.setValue(kLevel,
                    DefaultLevelName(m_initials, m_data.CatalogueText(QStringLiteral("0005")), k, m_data.codePage()));
    prizes.post();
    // A new row is the last one shown.
    focusCell(1, prizes.recordCount() - 1, kLevel);
}

void TFjxaddok::btndelClick()
{
    act([this] { removeLastPrize(); });
}

void TFjxaddok::removeLastPrize()
{
    commitPendingEdits();
    Dataset& prizes = *m_data.qy_jianpin;
    // The last remaining formal prize is never removed, so at least one stays.
    if (formalCount() <= 1)
        return;
    // Only the last prize goes, whichever row has the focus, so the numbering keeps no gaps.
    int last = -1;
    int highest = -1;
    // The formal row with the highest index number is found, whatever order the rows are in.
    for (int row = 0; row < prizes.recordCount(); ++row) {
        const QString index = prizes.valueAt(row, kIndex).toString();
        if (index.startsWith(QLatin1Char('A')) && indexNumber(index) > highest) {
            highest = indexNumber(index);
            last = row;
        }
    }
    if (last < 0)
        return;
    prizes.setPosition(last);
    prizes.remove();
    // Focus stays on the same row number, or moves up when the removed row was the last: removing
    // row 2 of 3 focuses row 1.
    focusCell(1, std::min(last, prizes.recordCount() - 1), kLevel);
}

void TFjxaddok::focusCell(int step, int row, const QString& field)
{
    QTableView* view = grid(step);
    const auto* model = static_cast<PrizeGridModel*>(view->model());
    // A field the step's grid lacks falls back to column 0.
    const int column = std::max(0, model->columnOf(field));
    // A row outside the model leaves the focus where it was.
    if (row < 0 || row >= model->rowCount())
        return;
    view->setCurrentIndex(model->index(row, column));
    view->scrollTo(model->index(row, column));
    view->setFocus();
}

void TFjxaddok::updateFooters()
{
    if (!m_footer1 || !m_footer4)
        return;
    const Dataset& prizes = *m_data.qy_jianpin;
    // The footer texts are rebuilt from the dataset on each change, not kept in step.
    const QString count = QStringLiteral("count:%1").arg(prizes.recordCount());
    qint64 sum = 0;
    for (int row = 0; row < prizes.recordCount(); ++row)
        sum += prizes.valueAt(row, kQty).toInt();
    m_footer1->setText(0, count);
    m_footer4->setText(0, count);
    m_footer4->setText(1, QString::number(sum));
}

// ---------------------------------------------------------------- step 2: pictures

QString TFjxaddok::pictureFolder() const
{
    // The folder named jianpin is looked up without regard to case in the project folder, so a
    // differently cased folder on disk is still found.
    return Paths::findNoCase(m_data.projectFolder(), QStringLiteral("jianpin")) + QLatin1Char('/');
}

void TFjxaddok::clearPicture()
{
    m_ui->img_jp->clear();
}

void TFjxaddok::showPictureFile(const QString& path)
{
    clearPicture();
    // A missing path or a file that cannot be read leaves the frame empty, because the picture was
    // cleared first.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    QImageReader reader(path);
    // Honours the orientation stored in the image file, so photos are shown upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return;
    // Shown whole and undistorted inside the frame.
    const QSize box = m_ui->img_jp->contentsRect().size() - QSize(8, 8);
    // Pictures that fit the box keep their own size; larger ones are scaled down, so 1600x1200 in
    // a 392x292 box becomes 389x292, limited by height.
    const QImage scaled = image.size().boundedTo(box) == image.size()
                              ? image
                              : image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_ui->img_jp->setPixmap(QPixmap::fromImage(scaled));
}

void TFjxaddok::ShowPrizePicture(int row)
{
    clearPicture();
    const Dataset& prizes = *m_data.qy_jianpin;
    if (row < 0 || row >= prizes.recordCount())
        return;
    // A row without a picture name leaves the preview empty.
    const QString name = prizes.valueAt(row, kPhotoName).toString();
    if (name.isEmpty())
        return;
    const QString stored = prizes.valueAt(row, kPhotoPath).toString() + name;
    // The stored path plus name is resolved through ExistingPath, and the file name is then
    // matched without regard to case in the folder that comes back.
    const QFileInfo file(m_data.ExistingPath(QLatin1Char('2'), stored));
    showPictureFile(Paths::findNoCase(file.path(), file.fileName()));
}

bool TFjxaddok::storePicture(int row, const QVariant& value)
{
    // Called by the grid model, which runs it guarded.
    Dataset& prizes = *m_data.qy_jianpin;
    const QString name = value.toString();
    prizes.setPosition(row);
    prizes.setValue(kPhotoName, name);
    // Names chosen from the list are in the picture folder, stored as "\jianpin\" with
    // backslashes; clearing the name clears the path too.
    prizes.setValue(kPhotoPath, name.isEmpty() ? QString() : QStringLiteral("\\jianpin\\"));
    prizes.post();
    if (name.isEmpty())
        clearPicture();
    else
        showPictureFile(Paths::findNoCase(pictureFolder(), name));
    // Always reports stored; a failure in the dataset calls throws to the guarded model instead.
    return true;
}

void TFjxaddok::btnaddpicClick(int row)
{
    act([this, row] { addPicture(row); });
}

void TFjxaddok::addPicture(int row)
{
    Dataset& prizes = *m_data.qy_jianpin;
    if (row < 0 || row >= prizes.recordCount())
        return;
    // Open editors are committed before the file chooser opens, so a value still being typed is
    // stored first.
    commitPendingEdits();
    const QString chosen = m_prompter.openFile(
        windowTitle(), QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp);;All files (*)"), pictureFolder());
    // Cancelling the chooser changes nothing.
    if (chosen.isEmpty())
        return;
    // A picture from outside the project is copied into it first; one inside stays where it is
    // and is stored relative to the project.
    const PrizePicture::Stored stored = PrizePicture::bringIn(m_data, chosen);
    // When bringing the picture in fails, its error is shown and the row is left unchanged.
    if (!stored.error.isEmpty()) {
        m_prompter.error(stored.error);
        return;
    }
    const QFileInfo picture(stored.file);
    const QString name = stored.name;
    const QString folder = picture.absolutePath() + QLatin1Char('/');
    const bool inPictureFolder =
        QFileInfo(folder).canonicalFilePath() == QFileInfo(pictureFolder()).canonicalFilePath();
    const bool listed = std::any_of(m_pictures.cbegin(), m_pictures.cend(),
                                    [&name](const PrizeChoices::Choice& c) { return c.text == name; });
    // A new file in the picture folder is added to the step-2 choice list, so the row's combo can
    // show and offer it.
    if (inPictureFolder && !listed) {
        m_pictures.append({name, name});
        m_models[1]->setChoices(m_models[1]->columnOf(kPhotoName), m_pictures);
    }
    prizes.setPosition(row);
    prizes.setValue(kPhotoName, name);
    prizes.setValue(kPhotoPath,
                    inPictureFolder ? QStringLiteral("\\jianpin\\") : m_data.RelativePath(QLatin1Char('2'), folder));
    prizes.post();
    focusCell(2, row, kPhotoName);
    // The preview is reread through the stored fields, the same way as when the row is focused
    // later.
    ShowPrizePicture(row);
}

void TFjxaddok::btndelpicClick(int row)
{
    act([this, row] { removePicture(row); });
}

void TFjxaddok::removePicture(int row)
{
    Dataset& prizes = *m_data.qy_jianpin;
    if (row < 0 || row >= prizes.recordCount())
        return;
    commitPendingEdits();
    // The question defaults to No; any answer but Yes keeps the picture.
    if (m_prompter.message(Prompter::BoxKind::QuestionNoFirst, kCaptionQuestion, QStringLiteral("0056")) !=
        Prompter::Answer::Yes)
        return;
    prizes.setPosition(row);
    // The name and path are both set to empty.
    prizes.setValue(kPhotoName, QString(QLatin1String("")));
    prizes.setValue(kPhotoPath, QString(QLatin1String("")));
    prizes.post();
    focusCell(2, row, kPhotoName);
    clearPicture();
}

bool TFjxaddok::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid(2) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = grid(2)->currentIndex();
        if (key->key() == Qt::Key_Space && current.isValid() &&
            m_models[1]->column(current.column()).kind == Kind::Button) {
            if (current.column() == 3)
                btnaddpicClick(current.row());
            else
                btndelpicClick(current.row());
            // Consumed, so the key does not also open an editor.
            return true;
        }
    }
    // Every other event and watched object goes on to QDialog.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- step 4: quantities

bool TFjxaddok::storeQuantity(int row, const QString& field, const QVariant& value)
{
    // Refuses a second store while the first is still running, for example when its warning box is
    // open and the cell commits again.
    if (m_storing)
        return false;
    bool ok = false;
    const int number = value.toInt(&ok);
    // Text that is not an integer is refused without a message.
    if (!ok)
        return false;
    Dataset& prizes = *m_data.qy_jianpin;
    // Called by the grid model, which runs it guarded.
    m_storing = true;
    bool stored = false;
    try {
        prizes.setPosition(row);
        // Recomputes the draw count from the changed field for the current row, and reports
        // whether the value fits.
        const auto result = PrizeChoices::RecomputeDrawCount(prizes, field, number, true);
        if (result == PrizeChoices::CountResult::Stored) {
            prizes.post();
            stored = true;
        } else if (result == PrizeChoices::CountResult::PerDrawTooLarge) {
            // A refused value cancels the row edit before the warning, so the cell shows the old
            // value again.
            prizes.cancel();
            m_prompter.message(Prompter::BoxKind::Warning, kCaptionBox, QStringLiteral("0155"),
                               {PrizeChoices::MaxPerDraw});
        } else {
            prizes.cancel();
            m_prompter.message(Prompter::BoxKind::Warning, kCaptionBox, QStringLiteral("0154"),
                               {PrizeChoices::MaxQuantity});
        }
    } catch (...) {
        // Reset before rethrowing, so a failure does not block every later store.
        m_storing = false;
        throw;
    }
    m_storing = false;
    return stored;
}
