/*
 * Builds the modal about dialog: a painted round seal beside a column of title, maker, version and
 * description labels, and one close button below them. Each label gets an object name so
 * FormTexts::localise can find it after the layout is built, and the dialog is fixed to its size
 * hint only after that call.
 */
#include "help/aboutwindow.h"

#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

// Registers a factory under the name Fsysabout; the lambda creates the dialog with no parent.
BELMOR_REGISTER_WINDOW(Fsysabout, [] { return new TFsysabout; })

namespace {

QString u(const char* text)
{
    // The literals in this file are UTF-8 source text; reading them with fromUtf8 keeps the
    // Chinese characters intact.
    return QString::fromUtf8(text);
}

// The makers' mark: a red seal with a gold ring and a gold "B".
QPixmap logo(int size)
{
    QPixmap pixmap(size, size);
    // Transparent fill, so the corners outside the circle show the dialog's own background.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The gradient's centre sits above and left of the middle, so the seal lightens toward its top
    // left.
    QRadialGradient red(size * 0.4, size * 0.35, size * 0.7);
    red.setColorAt(0.0, QColor(226, 52, 30));
    red.setColorAt(1.0, QColor(130, 10, 8));
    p.setBrush(red);
    // The ring pen is one sixteenth of the side, 6 px at 96; the ellipse is inset by 6% of the
    // side so the stroke is not clipped at the pixmap edge.
    p.setPen(QPen(QColor(232, 184, 72), size / 16.0));
    p.drawEllipse(QRectF(size * 0.06, size * 0.06, size * 0.88, size * 0.88));
    QFont font(QStringLiteral("Serif"));
    font.setPixelSize(size / 2);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(250, 214, 110));
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("B"));
    return pixmap;
}

QLabel* line(QWidget* owner, const char* name, const QString& text, int pointSize = 9, bool bold = false)
{
    auto* label = new QLabel(text, owner);
    // The object name is what localisation matches; the font is a modified copy of the label's
    // own, so its family is kept.
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

TFsysabout::TFsysabout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Fsysabout"));
    setWindowTitle(u("關於軟件"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* imglogo = new QLabel(this);
    imglogo->setObjectName(QStringLiteral("imglogo"));
    imglogo->setPixmap(logo(96));
    // A 96 px seal in a 104 px label leaves 4 px on every side.
    imglogo->setFixedSize(104, 104);
    imglogo->setAlignment(Qt::AlignCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(line(this, "lbltitle", u("百盟抽獎系統 Belmor Lottery"), 14, true));
    texts->addWidget(line(this, "lblmaker", u("百盟軟件工作室 出品"), 10));
    texts->addWidget(line(this, "lblversion", u("版本 ") + QStringLiteral(BELMOR_VERSION), 9));
    texts->addSpacing(10);
    texts->addWidget(line(this, "lbldesc", u("公司年會及慶典的抽獎軟件:號碼或照片抽獎,場景設計,中獎通告."), 9));
    // No contact lines: the program has no address of its own to give, and a made-up one on
    // a reserved domain only sends people nowhere. The help window (F1) is where to turn.
    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    top->addWidget(imglogo, 0, Qt::AlignTop);
    top->addLayout(texts, 1);

    m_btnCancel = new QPushButton(u("退出(&C)"), this);
    m_btnCancel->setObjectName(QStringLiteral("BtnCancel"));
    m_btnCancel->setDefault(true);
    // reject closes the dialog, which ends exec() in at_help_aboutExecute.
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 14);
    layout->addLayout(top);
    layout->addSpacing(14);
    layout->addLayout(buttons);

    FormTexts::localise(this, QStringLiteral("Fsysabout"));
    // Sized after localise so texts of another length still fit.
    setFixedSize(sizeHint());
}

TFsysabout::~TFsysabout() = default;

void TFsysabout::at_help_aboutExecute(QWidget* parent)
{
    // Lives on the stack and is destroyed when exec() returns; nothing is read back from it.
    TFsysabout window(parent);
    window.exec();
}
