/*
 * Shows the current project's verifiable mode: a state line, the commitment or reveal text in
 * fixed type, the same text as a QR code, and a fixed note. refresh reads the status from the
 * database and sets the text, the code and the buttons; switching on and revealing each ask first,
 * change the mode through VerifiableMode and refresh. logPosition and showIfChanged let a caller
 * note the audit log's end before an edit, then afterwards show the window marked as changed when
 * list or prize entries were added while the mode is on.
 */
#include "verify/verifywindow.h"

#include "data/datamodule.h"
#include "engine/auditlog.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "prompt/prompter.h"
#include "ui/guardedslot.h"
#include "verify/qrcodelabel.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

BELMOR_REGISTER_WINDOW(Fverify, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    // Without the data module or its prompter the factory gives nullptr instead of a window.
    if (!data || !data->prompter())
        return nullptr;
    return new TFverify(*data, *data->prompter());
})

namespace {

using Box = Prompter::BoxKind;
const QString kCaptionBox = QStringLiteral("010");
const QString kCaptionQuestion = QStringLiteral("011");

} // namespace

TFverify::TFverify(TFdata& data, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("Fverify"));
    setWindowTitle(QStringLiteral("可驗證模式"));
    auto* layout = new QVBoxLayout(this);

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("lblstate"));
    QFont big = m_state->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_state->setFont(big);
    m_state->setWordWrap(true);
    layout->addWidget(m_state);

    // The text in type large enough to photograph, the code below it as large as the window allows.
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("memtext"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(std::max(14.0, mono.pointSizeF()));
    m_text->setFont(mono);
    const QFontMetrics metrics(mono);
    // Wide enough for 84 fixed-width characters and five lines high, plus the frame on both sides
    // and 12 pixels, so the text fits with the scroll bar off.
    m_text->setMinimumWidth(metrics.horizontalAdvance(QString(84, QLatin1Char('0'))));
    m_text->setFixedHeight(metrics.lineSpacing() * 5 + 2 * m_text->frameWidth() + 12);
    layout->addWidget(m_text);
    m_qr = new QrCodeLabel(this);
    m_qr->setObjectName(QStringLiteral("imgqr"));
    m_qr->setMinimumSize(360, 360);
    // Stretch 1 gives the code all the height the other rows leave.
    layout->addWidget(m_qr, 1);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lblnote"));
    m_note->setWordWrap(true);
    m_note->setText(QStringLiteral("承諾值是種子的SHA-256：它證明種子在名單定案及抽獎之前已經固定，每次抽獎的得獎者"
                                   "由種子和該次抽獎的資料算出，而非人手挑選。它不能證明操作員不知道種子；"
                                   "承諾之後名單或獎項的每次變更都記在稽核記錄中，並顯示新的承諾。"));
    layout->addWidget(m_note);

    auto* buttons = new QHBoxLayout;
    m_on = new QPushButton(QStringLiteral("開啟可驗證模式"), this);
    m_on->setObjectName(QStringLiteral("btnon"));
    m_reveal = new QPushButton(QStringLiteral("公開種子"), this);
    m_reveal->setObjectName(QStringLiteral("btnreveal"));
    auto* close = new QPushButton(QStringLiteral("關閉"), this);
    close->setObjectName(QStringLiteral("btnno"));
    buttons->addStretch(1);
    buttons->addWidget(m_on);
    buttons->addWidget(m_reveal);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    resize(1100, 900);
    FormTexts::localise(this, QStringLiteral("Fverify"));
    connect(m_on, &QPushButton::clicked, this, &TFverify::btnonClick);
    connect(m_reveal, &QPushButton::clicked, this, &TFverify::btnrevealClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Guarded, so a failure while reading the status shows an error and construction still
    // completes.
    Guarded::run(m_prompter, [this] { refresh(); });
}

TFverify::~TFverify() = default;

void TFverify::showWindow(TFdata& data, Prompter& prompter, QWidget* parent)
{
    // Returns without showing anything when no project is open.
    if (data.currentProject.isEmpty())
        return;
    TFverify window(data, prompter, parent);
    window.exec();
}

int TFverify::logPosition(TFdata& data)
{
    // The highest sequence number in the project's chain, or 0 when the log holds none; pass it to
    // showIfChanged after the edit.
    return data.scalar(QStringLiteral("select coalesce(max(au_seq), 0) from audit_log where au_file=?"),
                       {AuditLog::chainOf(data.transactions().database(), data.currentProject)})
        .toInt();
}

bool TFverify::showIfChanged(TFdata& data, Prompter& prompter, QWidget* parent, int positionBefore)
{
    if (data.currentProject.isEmpty() || !VerifiableMode::isOn(data.transactions().database(), data.currentProject))
        return false;
    // Counts only 'list' and 'prizes' entries after positionBefore; other kinds never mark the
    // window as changed.
    const int changes = data.scalar(QStringLiteral("select count(*) from audit_log where au_file=? and au_seq>? "
                                                   "and au_kind in ('list','prizes')"),
                                    {AuditLog::chainOf(data.transactions().database(), data.currentProject),
                                     positionBefore})
                            .toInt();
    if (changes == 0)
        return false;
    TFverify window(data, prompter, parent);
    window.setChanged(true);
    window.exec();
    return true;
}

QString TFverify::shownText() const
{
    return m_text->toPlainText();
}

void TFverify::setChanged(bool changed)
{
    // The flag only picks the state text while the mode is on; refresh runs again to show it.
    m_changed = changed;
    Guarded::run(m_prompter, [this] { refresh(); });
}

void TFverify::refresh()
{
    m_status = VerifiableMode::status(m_data.transactions().database(), m_data.currentProject);
    QString text;
    QString state;
    switch (m_status.state) {
    case VerifiableMode::State::Off:
        state = m_data.CatalogueText(QStringLiteral("0238"));
        break;
    case VerifiableMode::State::On:
        // Only On has a changed variant; Off sets no text, so the code is empty too.
        state = m_data.CatalogueText(m_changed ? QStringLiteral("0240") : QStringLiteral("0239"));
        text = VerifiableMode::commitmentText(m_status);
        break;
    case VerifiableMode::State::Revealed:
        state = m_data.CatalogueText(QStringLiteral("0241"));
        text = VerifiableMode::revealText(m_status);
        break;
    }
    m_state->setText(state);
    m_text->setPlainText(text);
    m_qr->setText(text);
    // Switching on is offered while off or after a reveal, revealing only while on.
    m_on->setEnabled(m_status.state != VerifiableMode::State::On);
    m_reveal->setEnabled(m_status.state == VerifiableMode::State::On);
}

void TFverify::btnonClick()
{
    Guarded::run(m_prompter, [this] { switchOn(); });
}

void TFverify::switchOn()
{
    // Checked against the database rather than the shown status.
    if (VerifiableMode::isOn(m_data.transactions().database(), m_data.currentProject)) {
        m_prompter.message(Box::Warning, kCaptionBox, QStringLiteral("0236"));
        return;
    }
    if (m_prompter.message(Box::Question, kCaptionQuestion, QStringLiteral("0233")) != Prompter::Answer::Yes)
        return;
    // A new commitment starts unchanged.
    m_changed = false;
    VerifiableMode::switchOn(m_data);
    refresh();
}

void TFverify::btnrevealClick()
{
    Guarded::run(m_prompter, [this] { revealSeed(); });
}

bool TFverify::prizesLeft() const
{
    // Counts the project's prize rows whose index starts with A and that are not locked with Y;
    // any such row makes the reveal early.
    return m_data.scalar(QStringLiteral("select count(*) from cj_jianpin where jx_file=? and jx_index like 'A%' "
                                        "and coalesce(jx_lock, '') <> 'Y'"),
                         {m_data.currentProject})
               .toInt() > 0;
}

void TFverify::revealSeed()
{
    if (!VerifiableMode::isOn(m_data.transactions().database(), m_data.currentProject)) {
        m_prompter.message(Box::Warning, kCaptionBox, QStringLiteral("0237"));
        return;
    }
    // Before the last draw the reveal asks more carefully: the seed ends the mode.
    const bool early = prizesLeft();
    // An early reveal asks a warning question with No as the default, a late one a plain question
    // with Yes as the default.
    if (m_prompter.message(early ? Box::WarningQuestionNoFirst : Box::Question, kCaptionQuestion,
                           early ? QStringLiteral("0234") : QStringLiteral("0235")) != Prompter::Answer::Yes)
        return;
    m_changed = false;
    VerifiableMode::reveal(m_data);
    refresh();
}
