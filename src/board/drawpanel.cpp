/*
 * Builds and drives the draw screen's parts as direct children of the panel widget it is given.
 * The constructor creates every label, picture, button and overlay, gives them the built-in fonts
 * and effects, hides them, and lays them out from a 1024x768 design scaled to the panel. Board
 * parts show only while the board is open, and only as the scene allows; the number cells and the
 * prize card share Numshow's area, and updatePrizeCard moves the goods, picture and progress aside
 * while the card is up. The winners line sits above the bottom edge and is moved by the caller's
 * calls to the scroll and restart methods.
 */
#include "drawpanel.h"

#include "board/boardlook.h"
#include "board/checkincode.h"
#include "engine/numbergrid.h"
#include "settings/displaysettings.h"
#include "board/effectlabel.h"
#include "board/fadetext.h"
#include "settings/hiddenparts.h"
#include "board/numbercells.h"
#include "board/prizecard.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>

namespace {

// The built-in layout is designed on this screen and scaled to the panel.
constexpr int DesignWidth = 1024;
// Design coordinates in applyDefaultLayout are in this space; scaled maps them to the panel.
constexpr int DesignHeight = 768;

const QColor Gold(255, 215, 90);
const QColor LightGold(255, 240, 190);

// A drop shadow and a top-to-bottom gold gradient; the outline flag is passed through to the
// effect.
TextEffect goldEffect(bool outline = false)
{
    TextEffect e;
    e.shadow.enabled = true;
    e.shadow.alpha = 70;
    e.shadow.blur = 3;
    e.shadow.color = 0x000000;
    e.shadow.offsetX = 3;
    e.shadow.offsetY = 3;
    e.gradual.enabled = true;
    e.gradual.startColor = 0x9EF0FF; // light gold (BGR)
    e.gradual.endColor = 0x14A5F0;   // deep gold
    e.gradual.style = TextEffect::GradualStyle::TopToBottom;
    e.outline = outline;
    return e;
}

TextEffect softShadow()
{
    TextEffect e;
    e.shadow.enabled = true;
    e.shadow.alpha = 60;
    e.shadow.blur = 2;
    e.shadow.color = 0x000000;
    e.shadow.offsetX = 2;
    e.shadow.offsetY = 2;
    return e;
}

// x and width scale by the width ratio, y and height by the height ratio, each rounded: (112, 22,
// 800, 72) on 1920x1080 gives (210, 31, 1500, 101).
QRect scaled(const QRect& design, const QSize& panel)
{
    const qreal sx = qreal(panel.width()) / DesignWidth;
    const qreal sy = qreal(panel.height()) / DesignHeight;
    return QRect(qRound(design.x() * sx), qRound(design.y() * sy), qRound(design.width() * sx),
                 qRound(design.height() * sy));
}

} // namespace

// The start button keeps its golden look; its text takes the scene's font colour.
void setButtonTextColour(QPushButton* button, const QColor& colour)
{
    // Only the text colour changes with the scene; the border, gradient, pressed and disabled
    // looks stay fixed.
    button->setStyleSheet(
        QStringLiteral("QPushButton#btnsas { color: %1; border: 2px solid #fff3c4; border-radius: 14px;"
                       " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffe88a, stop:1 #e8a317); }"
                       "QPushButton#btnsas:pressed { background: #e8a317; }"
                       "QPushButton#btnsas:disabled { color: #a0522d; background: #d9c27a; }")
            .arg(colour.name()));
}

namespace {

QFont font(int points, bool bold)
{
    QFont f(QStringLiteral("Noto Sans CJK TC"));
    f.setPointSize(points);
    f.setBold(bold);
    return f;
}

} // namespace

DrawPanel::DrawPanel(QWidget* panmain)
    : QObject(panmain)
    , m_panmain(panmain)
{
    // A panel that already has a child named imgmain keeps it; otherwise one is made, scaled to
    // fill its rectangle.
    imgmain = panmain->findChild<QLabel*>(QStringLiteral("imgmain"));
    if (!imgmain) {
        imgmain = makePicture(QStringLiteral("imgmain"), QString());
        imgmain->setScaledContents(true);
    }
    // The board template: laid out with the board but never shown here.
    panmb = new QWidget(panmain);
    panmb->setObjectName(QStringLiteral("panmb"));
    panmb->setToolTip(QStringLiteral("抽獎模板"));
    panmb->hide();
    imgmb = makePicture(QStringLiteral("imgmb"), QStringLiteral("抽獎面板"));
    imgmb->setScaledContents(true);
    // Kept hidden: its font, colour and effect are the template for the number cells, and its
    // geometry is the area the cells and the prize card use.
    Numshow = makeLabel(QStringLiteral("Numshow"), QString());
    Numshow->hide();
    lblltyname = makeLabel(QStringLiteral("lblltyname"), QStringLiteral("項目主題"));
    lbltitle = makeLabel(QStringLiteral("lbltitle"), QStringLiteral("項目副題"));
    imglogo = makePicture(QStringLiteral("imglogo"), QStringLiteral("公司LOGO"));
    lblby1 = makeLabel(QStringLiteral("lblby1"), QStringLiteral("備用文字1"));
    lblby2 = makeLabel(QStringLiteral("lblby2"), QStringLiteral("備用文字2"));
    imgby1 = makePicture(QStringLiteral("imgby1"), QStringLiteral("備用圖片1"));
    imgby2 = makePicture(QStringLiteral("imgby2"), QStringLiteral("備用圖片2"));
    fttltyleft = new FadeText(panmain);
    fttltyleft->setObjectName(QStringLiteral("fttltyleft"));
    fttltyleft->setToolTip(QStringLiteral("對聯左副"));
    fttltyright = new FadeText(panmain);
    fttltyright->setObjectName(QStringLiteral("fttltyright"));
    fttltyright->setToolTip(QStringLiteral("對聯右副"));
    lblltylevel = makeLabel(QStringLiteral("lblltylevel"), QStringLiteral("獎項標題"));
    lblltystate = makeLabel(QStringLiteral("lblltystate"), QStringLiteral("獎項狀態"));
    lblltyjangpin = makeLabel(QStringLiteral("lblltyjangpin"), QStringLiteral("獎品名稱"));
    imgltypic = makePicture(QStringLiteral("imgltypic"), QStringLiteral("獎品圖片"));
    imgltypic->setAlignment(Qt::AlignCenter);
    lblltyjianbin = makeLabel(QStringLiteral("lblltyjianbin"), QStringLiteral("抽獎嘉賓"));
    lblltymsg = makeLabel(QStringLiteral("lblltymsg"), QStringLiteral("提示信息"));
    lblltyqinkuan = makeLabel(QStringLiteral("lblltyqinkuan"), QStringLiteral("獎項情況"));
    btnsas = new QPushButton(panmain);
    btnsas->setObjectName(QStringLiteral("btnsas"));
    btnsas->setToolTip(QStringLiteral("抽獎按鈕"));
    // Without focus the button never takes the space key, which would otherwise press it.
    btnsas->setFocusPolicy(Qt::NoFocus); // the space bar belongs to the start/stop action
    btnsas->setCursor(Qt::PointingHandCursor);
    setButtonTextColour(btnsas, QColor(0x7a, 0, 0));
    lblltyclose = makeLabel(QStringLiteral("lblltyclose"), QStringLiteral("關閉面板"));
    lblltyclose->setText(QStringLiteral("X"));
    lblltyclose->setCursor(Qt::PointingHandCursor);
    connect(lblltyclose, &EffectLabel::clicked, this, &DrawPanel::closeClicked);
    connect(btnsas, &QPushButton::clicked, this, &DrawPanel::startClicked);
    lblwinhint = new QLabel(panmain);
    lblwinhint->setObjectName(QStringLiteral("lblwinhint"));
    lblwinhint->setToolTip(QStringLiteral("滾動中獎"));
    lblwinhint->setAttribute(Qt::WA_TranslucentBackground, true);
    // Applies the default line colour's style sheet before any settings arrive.
    setWinnersLineColour(m_lineColour);
    lblpoolsha = new QLabel(panmain);
    lblpoolsha->setObjectName(QStringLiteral("lblpoolsha"));
    lblpoolsha->setAttribute(Qt::WA_TranslucentBackground, true);
    lblpoolsha->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 170); background: transparent;"));
    lblpoolsha->setFont(QFont(QStringLiteral("monospace"), 9));
    lblpoolsha->hide();
    lblchainhead = new QLabel(panmain);
    lblchainhead->setObjectName(QStringLiteral("lblchainhead"));
    lblchainhead->setAttribute(Qt::WA_TranslucentBackground, true);
    lblchainhead->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 170); background: transparent;"));
    lblchainhead->setFont(QFont(QStringLiteral("monospace"), 9));
    lblchainhead->hide();
    qrcheckin = new CheckinCodeView(panmain);
    qrcheckin->setObjectName(QStringLiteral("qrcheckin"));
    qrcheckin->setToolTip(QStringLiteral("簽到QR碼"));
    lblcheckin = makeLabel(QStringLiteral("lblcheckin"), QStringLiteral("簽到人數"));
    m_cells = new NumberCells(panmain);
    m_card = new PrizeCard(panmain);
    m_card->hide();

    // Fonts and colours of the built-in look.
    lblltyname->setFont(font(34, true));
    lblltyname->setEffect(goldEffect());
    lblltyname->setTextColor(Gold);
    lbltitle->setFont(font(18, false));
    lbltitle->setTextColor(LightGold);
    lbltitle->setEffect(softShadow());
    for (EffectLabel* l : {lblltyjangpin, lblltyjianbin, lblltyqinkuan, lblltymsg}) {
        l->setFont(font(15, false));
        l->setTextColor(LightGold);
        l->setEffect(softShadow());
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    lblltymsg->setTextColor(Qt::white);
    // Titles are read whole: a long one is drawn smaller rather than cut.
    for (EffectLabel* title : {lblltyname, lbltitle, lblltylevel})
        title->setShrinkToFit(true);
    lblltylevel->setFont(font(26, true));
    lblltylevel->setTextColor(Gold);
    lblltylevel->setEffect(goldEffect(false));
    lblltystate->setFont(font(14, true));
    lblltystate->setTextColor(QColor(255, 250, 230));
    lblltystate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblltystate->setEffect(softShadow());
    lblltyclose->setFont(font(12, true));
    lblcheckin->setFont(font(22, true));
    lblcheckin->setTextColor(Gold);
    lblcheckin->setEffect(softShadow());
    lblltyclose->setTextColor(LightGold);
    for (FadeText* f : {fttltyleft, fttltyright}) {
        f->setFont(font(24, true));
        f->setTextColor(Gold);
        f->setEffect(goldEffect(false));
    }
    Numshow->setFont(font(40, true));
    Numshow->setTextColor(QColor(255, 240, 170));
    // Must follow Numshow's font and colour above, since the cells copy them at this call.
    m_cells->setTemplate(Numshow->font(), Numshow->textColor(), Numshow->effect());
    btnsas->setFont(font(18, true));
    m_lineFont = font(16, true);
    lblwinhint->setFont(m_lineFont);

    // Runs over every part made above; a direct child added to the panel later gets no filter, so
    // its paints go uncounted and its tooltips show.
    for (QWidget* part : panmain->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        part->installEventFilter(this);
    // The board parts show only when showBoard opens the board; the spare texts and pictures, the
    // logo and the check-in parts start hidden as well.
    for (QWidget* part : boardParts())
        part->hide();
    lblby1->hide();
    lblby2->hide();
    imgby1->hide();
    imgby2->hide();
    imglogo->hide();
    qrcheckin->hide();
    lblcheckin->hide();
    // Last, once every part exists, since the layout places and paints all of them.
    applyDefaultLayout();

    // BELMOR_FRAME_LOG=1: the number cells' paints of every second on the error output
    // ("belmor-frames 58"), for measuring the roll under load. Off, it costs one test per event.
    if (qEnvironmentVariableIsSet("BELMOR_FRAME_LOG")) {
        m_frameLog = new QTimer(this);
        m_frameLog->setInterval(1000);
        connect(m_frameLog, &QTimer::timeout, this, [this] {
            std::fprintf(stderr, "belmor-frames %d\n", m_framesPainted);
            std::fflush(stderr);
            m_framesPainted = 0;
        });
        m_frameLog->start();
    }
}

DrawPanel::~DrawPanel() = default;

EffectLabel* DrawPanel::makeLabel(const QString& name, const QString& hint)
{
    auto* l = new EffectLabel(m_panmain);
    l->setObjectName(name);
    l->setToolTip(hint);
    return l;
}

QLabel* DrawPanel::makePicture(const QString& name, const QString& hint)
{
    auto* l = new QLabel(m_panmain);
    l->setObjectName(name);
    l->setToolTip(hint);
    l->setAttribute(Qt::WA_TranslucentBackground, true);
    return l;
}

QList<QWidget*> DrawPanel::boardParts() const
{
    return {imgmb,         lblltystate,   lblltylevel,   lblltyclose, lblltyjangpin,
            lblltyjianbin, lblltyqinkuan, lblltymsg,     imgltypic,   btnsas};
}

void DrawPanel::applyDefaultLayout()
{
    const QSize panel = m_panmain->size();
    // The background covers the whole panel.
    imgmain->setGeometry(QRect(QPoint(0, 0), panel));
    setBackground(m_background);

    // Decorations (designed on 1024x768).
    lblltyname->setGeometry(scaled(QRect(112, 22, 800, 72), panel));
    lbltitle->setGeometry(scaled(QRect(162, 92, 700, 40), panel));
    imglogo->setGeometry(scaled(QRect(24, 20, 110, 110), panel));
    fttltyleft->setGeometry(scaled(QRect(22, 170, 76, 500), panel));
    fttltyright->setGeometry(scaled(QRect(926, 170, 76, 500), panel));
    lblby1->setGeometry(scaled(QRect(24, 700, 300, 30), panel));
    lblby2->setGeometry(scaled(QRect(700, 700, 300, 30), panel));
    imgby1->setGeometry(scaled(QRect(24, 140, 100, 100), panel));
    imgby2->setGeometry(scaled(QRect(900, 140, 100, 100), panel));
    // The check-in's code above the right couplet, its count under the board.
    qrcheckin->setGeometry(scaled(QRect(916, 8, 100, 150), panel));
    lblcheckin->setGeometry(scaled(QRect(560, 692, 440, 36), panel));

    // The board and its parts, relative to the board template.
    const QRect board = scaled(QRect(112, 150, 800, 540), panel);
    panmb->setGeometry(board);
    imgmb->setGeometry(board);
    auto inBoard = [&](const QRect& design) {
        const QRect r = scaled(design, panel);
        return r.translated(board.topLeft());
    };
    lblltylevel->setGeometry(inBoard(QRect(30, 16, 520, 50)));
    lblltystate->setGeometry(inBoard(QRect(540, 22, 200, 34)));
    lblltyclose->setGeometry(inBoard(QRect(760, 10, 26, 26)));
    lblltyjangpin->setGeometry(inBoard(QRect(34, 70, 500, 32)));
    lblltyjianbin->setGeometry(inBoard(QRect(34, 104, 500, 30)));
    imgltypic->setGeometry(inBoard(QRect(600, 62, 160, 100)));
    Numshow->setGeometry(inBoard(QRect(34, 170, 732, 250)));
    lblltyqinkuan->setGeometry(inBoard(QRect(34, 432, 520, 30)));
    lblltymsg->setGeometry(inBoard(QRect(34, 466, 520, 40)));
    btnsas->setGeometry(inBoard(QRect(590, 440, 170, 62)));
    // The cells layer spans the whole panel and is raised over every other part.
    m_cells->setGeometry(QRect(QPoint(0, 0), panel));
    m_cells->raise();
    // After imgmb's geometry is set, since the board picture is painted at imgmb's size.
    paintDefaultBoard();
    // Font first: PlaceWinnersLine measures the label with the font this sets.
    applyWinnersLineFont();
    PlaceWinnersLine();
    updatePrizeCard();
}

void DrawPanel::paintDefaultBoard()
{
    imgmb->setPixmap(boardPicture(imgmb->size()));
}

void DrawPanel::setBackground(const QString& path)
{
    m_background = path;
    QPixmap picture;
    if (!path.isEmpty() && QFileInfo(path).isFile())
        picture.load(path);
    if (picture.isNull())
        picture = festiveBackground(m_panmain->size().expandedTo(QSize(16, 16)));
    imgmain->setPixmap(picture);
    imgmain->lower();
}

void DrawPanel::applyWinnersLineFont()
{
    // The line is read from the back of the hall: never smaller than about 3 % of the screen.
    QFont font = m_lineFont;
    // 32 thousandths of the panel height: 34 pixels on a 1080-line panel.
    const int least = m_panmain->height() * 32 / 1000;
    if (QFontInfo(font).pixelSize() < least)
        font.setPixelSize(least);
    lblwinhint->setFont(font);
}

void DrawPanel::PlaceWinnersLine()
{
    // An empty line is measured with a stand-in text, so that it sits at its height.
    const bool empty = lblwinhint->text().isEmpty();
    if (empty)
        lblwinhint->setText(QStringLiteral("Test"));
    lblwinhint->adjustSize();
    // Only the height is set here; x stays where the scroll left it.
    lblwinhint->move(lblwinhint->x(), m_panmain->height() - lblwinhint->height() - m_lineGap);
    if (empty)
        lblwinhint->clear();
}

void DrawPanel::setPointerHidden(bool hidden)
{
    m_pointerHidden = hidden;
    if (hidden)
        m_panmain->setCursor(Qt::BlankCursor);
    else
        m_panmain->unsetCursor();
    // The parts with a hand pointer of their own follow the panel.
    for (QWidget* w : {static_cast<QWidget*>(btnsas), static_cast<QWidget*>(lblltyclose)})
        w->setCursor(hidden ? Qt::BlankCursor : Qt::PointingHandCursor);
}

void DrawPanel::setLineGap(int gap)
{
    m_lineGap = gap;
    // Same bottom offset as PlaceWinnersLine, without measuring the text again.
    lblwinhint->move(lblwinhint->x(), m_panmain->height() - lblwinhint->height() - m_lineGap);
}

int DrawPanel::winnersLineHeight() const
{
    return lblwinhint->height();
}

void DrawPanel::restartWinnersLineFromRight()
{
    // Starts just past the right edge of the panel, so the line enters from there.
    m_lineX = m_panmain->width();
    lblwinhint->move(m_lineX, lblwinhint->y());
}

bool DrawPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Only while frame logging is on; only paint events of the cells are counted.
    if (m_frameLog && watched == m_cells && event->type() == QEvent::Paint)
        ++m_framesPainted;
    // Tooltips carry each part's hint name but are swallowed here, so none shows on the draw
    // screen.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- display settings

FontSetting DrawPanel::numberFont() const
{
    return FontSetting::fromQFont(Numshow->font(), Numshow->textColor());
}

FontSetting DrawPanel::winnersLineFont() const
{
    return FontSetting::fromQFont(lblwinhint->font(), m_lineColour);
}

void DrawPanel::setWinnersLineColour(const QColor& colour)
{
    m_lineColour = colour;
    // HexArgb keeps the alpha, so a half-transparent colour stays half-transparent on the label.
    lblwinhint->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colour.name(QColor::HexArgb)));
}

void DrawPanel::applySettings(const DisplaySettings& settings, const QString& backgroundFile)
{
    // Numshow first, then the cells' template, as in the constructor, so the cells copy the new
    // font and colour.
    Numshow->setFont(settings.fonts.num.toQFont());
    Numshow->setTextColor(settings.fonts.num.qcolor());
    m_cells->setTemplate(Numshow->font(), Numshow->textColor(), Numshow->effect());
    m_lineFont = settings.fonts.win.toQFont();
    applyWinnersLineFont();
    setWinnersLineColour(settings.fonts.win.qcolor());
    for (FadeText* couplet : {fttltyleft, fttltyright})
        couplet->setDelays(settings.speed.fadeDelay(), settings.speed.lineDelay());
    setBackground(backgroundFile);
    m_fitCells = settings.area.area_fit;
    // The prize card follows the number font's colour and family.
    m_card->setTextColour(Numshow->textColor());
    m_card->setFontFamily(Numshow->font().family());
    setPrizeCardShown(settings.area.area_card);
    m_cells->setReveal(settings.area.area_reveal != 0);
    // Set before PlaceWinnersLine, which reads it for the line's offset from the bottom.
    m_lineGap = settings.winbutton;
    PlaceWinnersLine();
}

// ---------------------------------------------------------------- parts by name

QString DrawPanel::partText(const QString& name) const
{
    // Direct children only; an unknown name or another widget type gives an empty string.
    QObject* part = m_panmain->findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    if (auto* effect = qobject_cast<EffectLabel*>(part))
        return effect->text();
    if (auto* label = qobject_cast<QLabel*>(part))
        return label->text();
    if (auto* button = qobject_cast<QPushButton*>(part))
        return button->text();
    return {};
}

bool DrawPanel::isPartVisible(const QString& name) const
{
    auto* part = m_panmain->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    // isHidden tells an explicit hide, not whether the panel itself is on screen.
    return part && !part->isHidden();
}

void DrawPanel::setPartShown(const QString& name, bool shown)
{
    // Only records the scene's wish for the part; its visibility changes on the next call that
    // consults the scene, such as showBoard.
    if (auto* part = m_panmain->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly))
        m_shown.insert(part, shown);
}

// ---------------------------------------------------------------- the board

void DrawPanel::setProjectTitles(const QString& name, const QString& title)
{
    lblltyname->setText(name);
    lbltitle->setText(title);
}

void DrawPanel::setCaption(const QString& caption)
{
    if (QWidget* window = m_panmain->window())
        window->setWindowTitle(caption);
}

void DrawPanel::setPrizeLevel(const QString& text)
{
    lblltylevel->setText(text);
    m_card->setTitle(text);
}

void DrawPanel::setPrizeGoods(const QString& text)
{
    lblltyjangpin->setText(text);
    m_card->setGoods(text);
}

void DrawPanel::setPrizeGuests(const QString& text)
{
    lblltyjianbin->setText(text);
}

void DrawPanel::setPrizePicture(const QString& file)
{
    // Hidden first, so a failed load or an empty file name leaves no old picture on screen.
    imgltypic->hide();
    const QImage image = file.isEmpty() ? QImage() : QImage(file);
    setPicture(imgltypic, image);
    // The card gets the picture only when the scene shows the prize picture.
    m_card->setPicture(isShownByScene(imgltypic) ? image : QImage());
    if (imgltypic->pixmap().isNull())
        return;
    // Shown only while the board is open, the scene shows it and the prize card is down.
    imgltypic->setVisible(m_boardOpen && isShownByScene(imgltypic) && m_card->isHidden());
}

void DrawPanel::setStateText(const QString& text)
{
    lblltystate->setText(text);
}

void DrawPanel::setProgressText(const QString& text)
{
    lblltyqinkuan->setText(text);
    m_card->setProgress(text);
}

void DrawPanel::setMessage(const QString& text)
{
    lblltymsg->setText(text);
}

void DrawPanel::setStartCaption(const QString& caption)
{
    btnsas->setText(caption);
}

void DrawPanel::setStartEnabled(bool enabled)
{
    btnsas->setEnabled(enabled);
    // Emitted on every call, even when the state is unchanged.
    emit startEnabledChanged(enabled);
}

void DrawPanel::showBoard(bool open)
{
    m_boardOpen = open;
    for (QWidget* part : boardParts())
        part->setVisible(open && isShownByScene(part));
    // A board part without a picture stays hidden even with the board open.
    if (imgltypic->pixmap().isNull())
        imgltypic->hide();
    if (!open)
        m_cells->clearCells();
    updatePrizeCard();
}

void DrawPanel::setPrizeCardShown(bool on)
{
    m_cardOn = on;
    updatePrizeCard();
}

void DrawPanel::updatePrizeCard()
{
    // The card takes Numshow's area only when it is switched on, the board is open and no number
    // cells are shown there.
    const bool show = m_cardOn && m_boardOpen && !m_cells->cellsVisible();
    m_card->setGeometry(Numshow->geometry());
    const bool wasShown = !m_card->isHidden();
    m_card->setVisible(show);
    // When the card neither shows nor just hid, the parts are left as they are, so the hiding done
    // by a wide layout stands.
    if (!show && !wasShown)
        return;
    // The card shows the goods, their picture and the count large: their own parts step aside
    // while it is there, and come back as the scene has them when the numbers take the area.
    for (QWidget* part : {static_cast<QWidget*>(lblltyjangpin), static_cast<QWidget*>(lblltyqinkuan)})
        part->setVisible(!show && m_boardOpen && isShownByScene(part));
    imgltypic->setVisible(!show && m_boardOpen && !imgltypic->pixmap().isNull() && isShownByScene(imgltypic));
    if (show)
        m_card->raise();
}

QRect DrawPanel::cellArea(const CellLayout& layout) const
{
    // A wide layout takes an area worked out from the board and Numshow's rectangle; otherwise
    // Numshow's rectangle alone.
    return layout.wide ? NumberGrid::wideArea(imgmb->geometry(), Numshow->geometry()) : Numshow->geometry();
}

QVector<QRect> DrawPanel::cellRects(const CellLayout& layout) const
{
    const QRect area = cellArea(layout);
    // At least one cell, so a count of 0 still lays out a single cell.
    const int count = std::max(1, layout.count);
    if (!m_fitCells)
        return NumberGrid::cellRects(area, count);
    return NumberGrid::cellRects(area, NumberGrid::fittedGrid(area.size(), count, textAspect(layout)), count);
}

qreal DrawPanel::textAspect(const CellLayout& layout) const
{
    // A photo cell holds a portrait photo with the name under it.
    if (layout.photos)
        return 0.62;
    const QFontMetricsF fm(Numshow->font());
    const QString widest = layout.widest.isEmpty() ? QStringLiteral("0000") : layout.widest;
    // Width over height of the widest text: 80 pixels wide and 40 high gives 2.0; the height is
    // held at least 1 against a division by zero.
    return fm.horizontalAdvance(widest) / std::max<qreal>(1, fm.height());
}

void DrawPanel::preparePhotos(const QStringList& files, const CellLayout& layout)
{
    // The first cell's size; an empty list gives an empty size.
    m_cells->warmPhotos(files, cellRects(layout).value(0).size());
}

void DrawPanel::layoutCells(const CellLayout& layout)
{
    fitPendingScene();
    const QRect area = cellArea(layout);
    // Shown before updatePrizeCard, so the card sees the cells and steps out of their area.
    m_cells->showCells();
    updatePrizeCard();
    // Only a wide layout hides these parts; restoreWideParts brings them back.
    if (layout.wide) {
        if (layout.hideGoods)
            lblltyjangpin->hide();
        if (layout.hidePicture)
            imgltypic->hide();
        if (layout.hideGuests)
            lblltyjianbin->hide();
    }
    if (m_fitCells) {
        // As large as the cells allow; a font size set on the prize is the most it may take.
        m_cells->layoutFittedCells(cellRects(layout), layout.fontSize, layout.photos, layout.widest);
    } else {
        // A font size of 0 on the prize means Numshow's point size.
        const int size = layout.fontSize != 0 ? layout.fontSize : Numshow->font().pointSize();
        m_cells->layoutCells(NumberGrid::cellRects(area, layout.count), size, layout.photos, layout.widest);
    }
    // Raised again, since updatePrizeCard may have raised the card above the cells.
    m_cells->raise();
}

void DrawPanel::setCell(int index, const QString& text, const QString& photo, bool winner)
{
    m_cells->setCellPhoto(index, photo, winner);
    m_cells->setCellText(index, text);
    // Stays set until flushCells, so one winner among many cells starts the reveal.
    m_winnersSet = m_winnersSet || winner;
}

void DrawPanel::flushCells()
{
    m_cells->flush();
    // The reveal starts only when a winner was set since the last flush; the flag is cleared
    // either way.
    if (m_winnersSet)
        m_cells->startReveal();
    m_winnersSet = false;
}

void DrawPanel::clearCells()
{
    m_cells->clearCells();
    fitPendingScene();
    // With the cells gone the prize card may take the area again.
    updatePrizeCard();
}

void DrawPanel::restoreWideParts()
{
    // A closed board keeps all its parts hidden.
    if (!m_boardOpen)
        return;
    lblltyjianbin->setVisible(isShownByScene(lblltyjianbin));
    const bool card = !m_card->isHidden();
    // The goods and their picture stay aside while the prize card is up.
    lblltyjangpin->setVisible(!card && isShownByScene(lblltyjangpin));
    imgltypic->setVisible(!card && !imgltypic->pixmap().isNull() && isShownByScene(imgltypic));
}

void DrawPanel::setWinnersLine(const QString& text)
{
    lblwinhint->setText(text);
    PlaceWinnersLine();
}

QString DrawPanel::winnersLine() const
{
    return lblwinhint->text();
}

void DrawPanel::setWinnersLineShown(bool shown)
{
    lblwinhint->setVisible(shown);
}

void DrawPanel::restartWinnersLine()
{
    m_lineX = 20;
    lblwinhint->move(m_lineX, lblwinhint->y());
}

void DrawPanel::scrollWinnersLine()
{
    m_lineX -= 10;
    // Moves 10 pixels left per call; once the line has fully left the left edge, x at or below
    // minus its width, it starts again at the window's right edge.
    if (m_lineX <= -lblwinhint->width())
        m_lineX = m_panmain->window()->width();
    lblwinhint->move(m_lineX, lblwinhint->y());
}

void DrawPanel::setChainHead(const QString& head)
{
    // An empty head hides the label and clears its text.
    if (head.isEmpty()) {
        lblchainhead->clear();
        lblchainhead->hide();
        return;
    }
    lblchainhead->setText(QStringLiteral("audit %1").arg(head));
    lblchainhead->adjustSize();
    // Top-left corner, 6 pixels in; the pool fingerprint takes the top-right.
    lblchainhead->move(6, 2);
    lblchainhead->show();
    lblchainhead->raise();
}

void DrawPanel::setPoolFingerprint(const QString& sha256, int size)
{
    // An empty hash hides the label and clears its text.
    if (sha256.isEmpty()) {
        lblpoolsha->clear();
        lblpoolsha->hide();
        return;
    }
    lblpoolsha->setText(QStringLiteral("pool %1  sha256 %2").arg(size).arg(sha256));
    lblpoolsha->adjustSize();
    // Right-aligned 6 pixels from the panel's edge, after adjustSize has measured the new text.
    lblpoolsha->move(m_panmain->width() - lblpoolsha->width() - 6, 2);
    lblpoolsha->show();
    lblpoolsha->raise();
}

// ---------------------------------------------------------------- the check-in

void DrawPanel::setCheckinCode(const QImage& modules, const QString& address)
{
    qrcheckin->setCode(modules, address);
}

void DrawPanel::setCheckinCount(const QString& text)
{
    m_checkinCount = text;
    lblcheckin->setText(text);
}

void DrawPanel::setCheckinOpen(bool open)
{
    m_checkinOpen = open;
    showCheckinParts();
}

void DrawPanel::showCheckinParts()
{
    for (QWidget* w : {static_cast<QWidget*>(qrcheckin), static_cast<QWidget*>(lblcheckin)}) {
        // A part with no entry in m_checkinPresence counts as present, so both show whenever the
        // check-in is open.
        w->setVisible(m_checkinOpen && m_checkinPresence.value(w, true));
        if (!w->isHidden())
            w->raise();
    }
}
