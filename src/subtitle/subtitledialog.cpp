/*
 * Edits the current project row's three subtitle texts and their check boxes, one page of a tab
 * widget each. FormShow loads every memo and box from the row's numbered fields, and btnokClick
 * writes all three back in one edit. Both buttons run through Guarded::connect, so an exception
 * thrown while saving reaches the prompter's error box instead of leaving the slot. The count
 * label follows the memo on the shown tab, refreshed on tab changes and on edits to that memo.
 */
#include "subtitle/subtitledialog.h"
#include "ui_subtitledialog.h"

#include "data/datamodule.h"
#include "engine/subtitletext.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "prompt/prompter.h"
#include "ui/guardedslot.h"

BELMOR_REGISTER_WINDOW(Fsubtitle, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    return new TFsubtitle(*data, *data->prompter());
})

namespace {

// Builds a numbered field name: field("lt_subckb", 3) gives "lt_subckb3".
QString field(const char* name, int i)
{
    return QLatin1String(name) + QString::number(i);
}

} // namespace

TFsubtitle::TFsubtitle(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TFsubtitle>())
    , m_data(data)
    , m_prompter(prompter)
{
    m_ui->setupUi(this);
    FormTexts::localise(this, QStringLiteral("Fsubtitle"));
    Guarded::connect(m_ui->btnok, &QPushButton::clicked, this, m_prompter, &TFsubtitle::btnokClick);
    Guarded::connect(m_ui->btnno, &QPushButton::clicked, this, m_prompter, &TFsubtitle::btnnoClick);
    connect(m_ui->cpctitle, &QTabWidget::currentChanged, this, &TFsubtitle::refreshCount);
    // Every memo reports its edits, but only the one on the shown tab changes the count.
    for (int i = 1; i <= 3; ++i) {
        QPlainTextEdit* mm = memo(i);
        connect(mm, &QPlainTextEdit::textChanged, this, [this, mm] {
            if (mm == shownMemo())
                refreshCount();
        });
    }
    FormShow();
}

TFsubtitle::~TFsubtitle() = default;

bool TFsubtitle::at_file_subtitleExecute(TFdata& data, Prompter& prompter, QWidget* parent)
{
    // Without the draw right the dialog never opens and the caller gets false, as it does when the
    // dialog is cancelled.
    if (!data.drawRight) {
        prompter.message(Prompter::BoxKind::Warning, QStringLiteral("010"), QStringLiteral("0148"));
        return false;
    }
    TFsubtitle dialog(data, prompter, parent);
    return dialog.exec() == QDialog::Accepted;
}

// Pages are numbered from 1; any other number, such as 0 from a tab widget with no current page,
// gives nullptr, which refreshCount counts as 0 lines.
QPlainTextEdit* TFsubtitle::memo(int page) const
{
    switch (page) {
    case 1:
        return m_ui->mm1;
    case 2:
        return m_ui->mm2;
    case 3:
        return m_ui->mm3;
    default:
        return nullptr;
    }
}

QPlainTextEdit* TFsubtitle::shownMemo() const
{
    return memo(m_ui->cpctitle->currentIndex() + 1);
}

void TFsubtitle::FormShow()
{
    const Dataset& row = *m_data.qy_cj_item;
    // An unopened or empty dataset shows three empty memos and unchecked boxes.
    const bool hasRow = row.isOpen() && !row.isEmpty();
    QCheckBox* const boxes[] = {m_ui->ckbs1, m_ui->ckbs2, m_ui->ckbs3};
    for (int i = 1; i <= 3; ++i) {
        memo(i)->setPlainText(hasRow ? SubtitleText::fromStored(row.asString(field("lt_subtitle", i))) : QString());
        boxes[i - 1]->setChecked(hasRow && row.asBool(field("lt_subckb", i)));
    }
    // Without a project there is nothing to save the texts to.
    m_ui->btnok->setEnabled(hasRow);
    m_ui->cpctitle->setCurrentIndex(0);
    // The operator types at once into the first subtitle.
    m_ui->mm1->setFocus();
    refreshCount();
}

void TFsubtitle::refreshCount()
{
    const QPlainTextEdit* mm = shownMemo();
    m_ui->lblcount->setText(
        m_data.CatalogueFormat(QStringLiteral("0350"), {mm ? SubtitleText::lineCount(mm->toPlainText()) : 0}));
}

void TFsubtitle::btnokClick()
{
    Dataset& row = *m_data.qy_cj_item;
    // Returns without accepting, so the dialog stays open when there is no row.
    if (!row.isOpen() || row.isEmpty())
        return;
    const QCheckBox* const boxes[] = {m_ui->ckbs1, m_ui->ckbs2, m_ui->ckbs3};
    try {
        // All three pages go into one edit of the first row, posted and applied together; on any
        // failure the edit and its pending updates are cancelled and the exception is passed on,
        // so accept() is never reached.
        row.first();
        row.edit();
        for (int i = 1; i <= 3; ++i) {
            row.setValue(field("lt_subtitle", i), SubtitleText::toStored(memo(i)->toPlainText()));
            row.setValue(field("lt_subckb", i), boxes[i - 1]->isChecked());
        }
        row.post();
        row.applyUpdates();
    } catch (...) {
        row.cancel();
        row.cancelUpdates();
        throw;
    }
    accept();
}

void TFsubtitle::btnnoClick()
{
    // Only a Yes closes the dialog; No, or closing the box, keeps it open.
    if (m_prompter.message(Prompter::BoxKind::Question, QStringLiteral("011"), QStringLiteral("0150")) ==
        Prompter::Answer::Yes)
        reject();
}
