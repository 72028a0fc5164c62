/*
 * Adds a supplementary prize to a formal prize that is already finished. The prize chosen in
 * cbcbjx, the count in cse, and the group and font size in the two choice boxes go to
 * ExtraPrizes::addSupplementaryPrize. The number it returns is stored as the "tag" property of
 * cbcbjx, and newNumber reads it back after exec, so the static addSupplementaryPrize gives 0 when
 * the dialog is cancelled. Choosing a prize copies that prize's jx_md and jx_fontsize from
 * qy_jianpin into the two boxes. An event filter on the four fields gives keyboard movement
 * between them, and the background picture drags the dialog through the shared m_grip.
 */
#include "manage/supplementarydialog.h"
#include "ui_supplementarydialog.h"

#include "data/datamodule.h"
#include "data/dberror.h"
#include "engine/extraprizes.h"
#include "i18n/formtexts.h"
#include "i18n/messagecatalogue.h"
#include "i18n/windowregistry.h"
#include "manage/extradialoglook.h"
#include "prompt/prompter.h"
#include "ui/guardedslot.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLabel>

namespace {

// The prize list's items carry the prize's name beside its index.
constexpr int kLevelRole = Qt::UserRole + 1;

} // namespace

// Without a data module or prompter the factory returns nullptr rather than a dialog.
BELMOR_REGISTER_WINDOW(Fjxaddone, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFjxaddone(*data, *data->prompter());
})

TFjxaddone::TFjxaddone(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFjxaddone>())
    , m_data(data)
    , m_prompter(prompter)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Fjxaddone"));
    FormTexts::localise(this, QStringLiteral("Fjxaddone"));
    setStyleSheet(QLatin1String(ExtraDialogLook::styleSheet()));
    m_background = ExtraDialogLook::addBackground(this, "img");

    // The choice lists are kept as members so cbcbjxSelect can turn a stored value back into a box
    // index.
    m_groups = PrizeChoices::listGroups(m_data);
    for (const PrizeChoices::Choice& c : std::as_const(m_groups))
        m_ui->cicbmd->addItem(c.text, c.value);
    m_sizes = PrizeChoices::fontSizes(m_data);
    for (const PrizeChoices::Choice& c : std::as_const(m_sizes))
        m_ui->cicbfontsize->addItem(c.text, c.value);
    m_ui->cicbmd->setCurrentIndex(0);
    m_ui->cicbfontsize->setCurrentIndex(0);

    // The finished formal prizes: "<level>," and the draws made of the draws.
    const QString pattern = QStringLiteral("%s,") + m_data.CatalogueText(QStringLiteral("0023"));
    // A failure while listing is reported, and the dialog still opens with whatever items were
    // added before it.
    Guarded::run(m_prompter, [&] {
        for (const ExtraPrizes::FinishedPrize& p : ExtraPrizes::finishedFormalPrizes(m_data)) {
            // The item's data is the prize's jx_index, which is used for lookup and for the add.
            // kLevelRole holds the level name that the confirmation message shows.
            m_ui->cbcbjx->addItem(MessageCatalogue::formatPattern(pattern, {p.level, p.draws, p.done}), p.index);
            m_ui->cbcbjx->setItemData(m_ui->cbcbjx->count() - 1, p.level, kLevelRole);
        }
    });
    // The signal is connected only after filling, because adding the first item to an empty box
    // already emits currentIndexChanged.
    connect(m_ui->cbcbjx, &QComboBox::currentIndexChanged, this, &TFjxaddone::cbcbjxSelect);
    // The first finished prize comes with its own group and size.
    if (m_ui->cbcbjx->count() > 0) {
        m_ui->cbcbjx->setCurrentIndex(0);
        // setCurrentIndex(0) emits nothing when the index is already 0, so the first prize's group
        // and size are copied by this direct call.
        cbcbjxSelect(0);
    }

    Guarded::connect(m_ui->btnadd, &QPushButton::clicked, this, m_prompter, &TFjxaddone::btnaddClick);
    connect(m_ui->btnexit, &QPushButton::clicked, this, &QDialog::reject);
    // The filter is installed only on these four fields and the background; handleKey returns
    // false for any other widget.
    for (QWidget* field : {static_cast<QWidget*>(m_ui->cbcbjx), static_cast<QWidget*>(m_ui->cicbmd),
                           static_cast<QWidget*>(m_ui->cicbfontsize), static_cast<QWidget*>(m_ui->cse)})
        field->installEventFilter(this);
    m_background->installEventFilter(this);
    m_ui->cbcbjx->setFocus();
}

TFjxaddone::~TFjxaddone() = default;

int TFjxaddone::addSupplementaryPrize(TFdata& data, Prompter& prompter, QWidget* parent)
{
    TFjxaddone dialog(data, prompter, parent);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    return dialog.newNumber();
}

int TFjxaddone::newNumber() const
{
    // The property is unset until btnaddClick stores it, and toInt of an unset value gives 0.
    return m_ui->cbcbjx->property("tag").toInt();
}

void TFjxaddone::cbcbjxSelect(int index)
{
    const QString prize = m_ui->cbcbjx->itemData(index).toString();
    Dataset& prizes = *m_data.qy_jianpin;
    // An empty key or a closed dataset leaves both boxes as they are.
    if (prize.isEmpty() || !prizes.isOpen())
        return;
    // The filter is cleared so a filter set elsewhere cannot hide the prize. qy_jianpin is left
    // unfiltered and positioned on that prize.
    prizes.clearFilter();
    if (!prizes.locate(QStringLiteral("jx_index"), prize))
        return;
    // indexOf gives -1 for a value that is not in the list, and the box then keeps its choice.
    const int group = PrizeChoices::indexOf(m_groups, prizes.asString(QStringLiteral("jx_md")));
    if (group >= 0)
        m_ui->cicbmd->setCurrentIndex(group);
    const int size = PrizeChoices::indexOf(m_sizes, prizes.asString(QStringLiteral("jx_fontsize")));
    if (size >= 0)
        m_ui->cicbfontsize->setCurrentIndex(size);
}

void TFjxaddone::btnaddClick()
{
    if (m_ui->cbcbjx->count() == 0 || m_ui->cbcbjx->currentIndex() < 0) {
        m_prompter.message(Prompter::BoxKind::Information, QStringLiteral("010"), QStringLiteral("0066"));
        return;
    }
    // The index has room for three digits: a thousandth supplementary prize cannot be stored.
    if (ExtraPrizes::nextNumber(m_data, QLatin1Char('C')) > ExtraPrizes::highestNumber()) {
        m_prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0463"),
                           {ExtraPrizes::highestNumber()});
        return;
    }
    const int count = m_ui->cse->value();
    if (m_prompter.message(Prompter::BoxKind::QuestionNoFirst, QStringLiteral("011"), QStringLiteral("0127"),
                           {m_ui->cbcbjx->currentData(kLevelRole).toString(), QString::number(count),
                            m_ui->cicbmd->currentText()}) !=
        Prompter::Answer::Yes)
        return;
    // Passes the prize key, the count, the group value, the font-size value and a catalogue text.
    const int number = ExtraPrizes::addSupplementaryPrize(
        m_data, m_ui->cbcbjx->currentData().toString(), count, m_ui->cicbmd->currentData().toString(),
        m_ui->cicbfontsize->currentData().toInt(), m_data.CatalogueText(QStringLiteral("0135")));
    // The number is stored before accept so that newNumber can read it after exec returns.
    m_ui->cbcbjx->setProperty("tag", number);
    accept();
}

void TFjxaddone::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The background is refitted after the base resize, so it follows the dialog's new size.
    ExtraDialogLook::fitBackground(m_background);
}

void TFjxaddone::mousePressEvent(QMouseEvent* event)
{
    // drag returns true when it used the event; only otherwise does the base class get it.
    if (!ExtraDialogLook::drag(this, event, m_grip))
        QDialog::mousePressEvent(event);
}

void TFjxaddone::mouseMoveEvent(QMouseEvent* event)
{
    if (!ExtraDialogLook::drag(this, event, m_grip))
        QDialog::mouseMoveEvent(event);
}

// Returns true when the key was used. Enter in the spin box moves focus to the add button. In a
// closed combo box, PageDown opens its list, Enter or Down moves to the next field and Up to the
// one before. For example, Down on the prize box jumps straight to the count, skipping group and
// size.
bool TFjxaddone::handleKey(QWidget* field, int key)
{
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (field == m_ui->cse) {
        if (!enter)
            return false;
        m_ui->btnadd->setFocus();
        return true;
    }
    auto* combo = qobject_cast<QComboBox*>(field);
    if (!combo || combo->view()->isVisible())
        return false; // an open list keeps its keys
    if (key == Qt::Key_PageDown) {
        combo->showPopup();
        return true;
    }
    QWidget* up = nullptr;
    QWidget* down = nullptr;
    if (combo == m_ui->cbcbjx) {
        down = m_ui->cse;
    } else if (combo == m_ui->cicbmd) {
        up = m_ui->cbcbjx;
        down = m_ui->cicbfontsize;
    } else if (combo == m_ui->cicbfontsize) {
        up = m_ui->cicbmd;
        down = m_ui->cse;
    }
    if ((enter || key == Qt::Key_Down) && down) {
        down->setFocus();
        return true;
    }
    if (key == Qt::Key_Up && up) {
        up->setFocus();
        return true;
    }
    return false;
}

bool TFjxaddone::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        if (handleKey(qobject_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event)->key()))
            return true;
    } else if (watched == m_background &&
               (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
        // Presses and moves on the picture drag the dialog just as they do on its own surface,
        // sharing m_grip.
        if (ExtraDialogLook::drag(this, static_cast<QMouseEvent*>(event), m_grip))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
