/*
 * Builds the fixed-size help dialog: the summary lines laid straight onto the window, the
 * reference lines in a transparent scroll area below them, and a check box with a close button at
 * the bottom. The window paints its own paper background and follows the mouse while the left
 * button is held after a press that reaches it. at_help_useExecute shows it modally, seeded with
 * the caller's hint flag, and writes the flag back and saves it only when the operator changed the
 * box.
 */
#include "help/helpwindow.h"

#include "data/datamodule.h"
#include "data/inifile.h"
#include "help/helptexts.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "prompt/prompter.h"
#include "settings/displaysettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

BELMOR_REGISTER_WINDOW(Fcjhelp, [] { return new TFcjhelp; })

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 750;
// Left margin of continuation lines, so they start under the text of the line above rather than
// under its number.
constexpr int kIndent = 26;

// One group of help lines into `layout`, small text on the window's own background.
void addLines(QWidget* owner, QVBoxLayout* layout, const QList<HelpTexts::Line>& lines, bool wrap)
{
    for (const HelpTexts::Line& line : lines) {
        auto* label = new QLabel(line.text, owner);
        label->setObjectName(QLatin1String(line.name));
        // Translucent, so the painted paper shows through each label.
        label->setAttribute(Qt::WA_TranslucentBackground, true);
        label->setWordWrap(wrap);
        QFont font = label->font();
        font.setPointSize(line.heading ? 10 : 9);
        font.setBold(line.heading);
        label->setFont(font);
        if (line.indented)
            label->setContentsMargins(kIndent, 0, 0, 0);
        // Heading margins replace any set just before, so a line marked both indented and heading
        // gets no indent.
        if (line.heading)
            label->setContentsMargins(0, 6, 0, 2);
        layout->addWidget(label);
    }
}

} // namespace

TFcjhelp::TFcjhelp(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Fcjhelp"));
    setWindowTitle(QString::fromUtf8("抽獎幫助"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(74, 20, 8));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 20, 28, 14);
    layout->setSpacing(1);
    // Unwrapped: the summary lines are split by hand, and each label stays on one line.
    addLines(this, layout, HelpTexts::summary(), false);

    // What every menu does, and restoring a backup, below the summary.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrhelp"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector reaches the content widget inside the viewport, so the paper shows
    // through both the area and its content.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* reference = new QWidget(scroll);
    reference->setObjectName(QStringLiteral("panreference"));
    auto* referenceLayout = new QVBoxLayout(reference);
    referenceLayout->setContentsMargins(0, 0, 8, 0);
    referenceLayout->setSpacing(3);
    addLines(reference, referenceLayout, HelpTexts::reference(), true);
    // Keeps the lines at the top when they are shorter than the scroll area.
    referenceLayout->addStretch(1);
    scroll->setWidget(reference);
    layout->addSpacing(6);
    // Stretch 1 gives the scroll area whatever height the fixed 750 px window leaves after the
    // summary and the bottom row.
    layout->addWidget(scroll, 1);

    auto* bottom = new QHBoxLayout;
    m_ckbhint = new QCheckBox(QString::fromUtf8("新建顯示"), this);
    m_ckbhint->setObjectName(QStringLiteral("ckbhint"));
    m_btnno = new QPushButton(QString::fromUtf8("退出(&C)"), this);
    m_btnno->setObjectName(QStringLiteral("btnno"));
    m_btnno->setDefault(true);
    bottom->addWidget(m_ckbhint);
    bottom->addStretch(1);
    bottom->addWidget(m_btnno);
    layout->addSpacing(6);
    layout->addLayout(bottom);
    connect(m_btnno, &QPushButton::clicked, this, &QDialog::reject);

    FormTexts::localise(this, QStringLiteral("Fcjhelp"));
}

TFcjhelp::~TFcjhelp() = default;

void TFcjhelp::at_help_useExecute(TFdata& data, Prompter& prompter, bool& hintHelpAdd, QWidget* parent)
{
    TFcjhelp window(parent);
    // The box is set before exec() and read after it returns, while the stack object still exists.
    window.m_ckbhint->setChecked(hintHelpAdd);
    window.exec();
    const bool wanted = window.m_ckbhint->isChecked();
    // Unchanged: nothing is written, so closing without touching the box never writes the
    // settings.
    if (wanted == hintHelpAdd)
        return;
    // The caller's flag follows the operator's choice even when the save below fails and the error
    // box is shown.
    hintHelpAdd = wanted;
    DisplaySettings settings;
    // Only hint_help_add is set on a fresh settings object before saveHint.
    settings.hint_help_add = wanted;
    if (!settings.saveHint(*DisplaySettings::open(data)))
        prompter.error(data.CatalogueFormat(QStringLiteral("0348"),
                                            {QDir::toNativeSeparators(DisplaySettings::filePath(data.programFolder))}));
}

void TFcjhelp::paintEvent(QPaintEvent* event)
{
    // The background: warm paper with a red band at the top and a thin gold frame.
    QPainter p(this);
    // Vertical paper gradient; the red band fills the top 8 px, and the 2 px gold frame starts at
    // y 12, below the band, inset 4 px on the left and 5 px on the right and bottom.
    QLinearGradient paper(0, 0, 0, height());
    paper.setColorAt(0.0, QColor(255, 248, 228));
    paper.setColorAt(1.0, QColor(246, 226, 186));
    p.fillRect(rect(), paper);
    QLinearGradient band(0, 0, width(), 0);
    band.setColorAt(0.0, QColor(150, 16, 12));
    band.setColorAt(1.0, QColor(206, 60, 24));
    p.fillRect(QRect(0, 0, width(), 8), band);
    p.setPen(QPen(QColor(200, 150, 60), 2));
    p.drawRect(rect().adjusted(4, 12, -5, -5));
    // The base paint runs after the background, on top of it.
    QDialog::paintEvent(event);
}

void TFcjhelp::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // The offset is taken from the frame's top-left so move() keeps the grab point under the
        // cursor: press at (500,300) with the frame at (400,250) gives (100,50), and the cursor at
        // (520,310) puts the frame at (420,260).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void TFcjhelp::mouseMoveEvent(QMouseEvent* event)
{
    // Checking the held buttons as well stops a drag when the release was never delivered to this
    // window.
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TFcjhelp::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a left release ends the drag; other buttons leave it as it is.
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
