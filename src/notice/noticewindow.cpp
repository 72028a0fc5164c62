/*
 * Builds and runs a frameless notice window that covers one screen: a title band with a painted
 * gold backdrop, an optional logo and a styled title sits over an area in which a sheet of heading
 * and number cells moves upward. The constructor creates the child widgets and localises them,
 * then buildSheet reads the display settings, asks NoticeLayout for the sheet and creates one
 * NoticeCell per heading and per cell inside panshow. placeParts lays out the band, the area and
 * the horizontally centred sheet from the window's current size, and runs again after a logo
 * change, on show and on resize. Showing the window starts m_scroll and the timer. Each timeout
 * moves the sheet to the scroll's new top; in once mode the first wrap stops the timer and emits
 * passFinished.
 */
#include "notice/noticewindow.h"

#include "data/datamodule.h"
#include "data/inifile.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "notice/noticecell.h"
#include "notice/noticequery.h"
#include "settings/displaysettings.h"
#include "board/effectlabel.h"
#include "settings/wincolor.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>

#include <cmath>

// Factory registered under "Fnotice": it yields null when there is no TFdata instance, and
// otherwise a notice with an empty heading override on the primary screen.
BELMOR_REGISTER_WINDOW(Fnotice, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data)
        return nullptr;
    return new TFnotice(*data, {});
})

namespace {

// The band behind the title: gold, lighter in the middle, between two dark red lines.
QPixmap bandPicture()
{
    // The label that shows this picture scales its contents, so 960 x 64 only fixes the
    // proportions; each red line is 3 pixels high, rows 0–2 and 61–63.
    QPixmap picture(960, 64);
    QPainter p(&picture);
    QLinearGradient gold(0, 0, 960, 0);
    gold.setColorAt(0.0, QColor(226, 168, 58));
    gold.setColorAt(0.5, QColor(255, 226, 140));
    gold.setColorAt(1.0, QColor(226, 168, 58));
    p.fillRect(picture.rect(), gold);
    p.fillRect(QRect(0, 0, 960, 3), QColor(120, 0, 10));
    p.fillRect(QRect(0, 61, 960, 3), QColor(120, 0, 10));
    return picture;
}

// The area behind the sheet: warm cream with a soft golden glow in the middle, so that the
// notice's black default text reads well.
QPixmap areaPicture()
{
    QPixmap picture(960, 540);
    QPainter p(&picture);
    p.fillRect(picture.rect(), QColor(253, 244, 222));
    // The glow is centred on the picture's middle (480, 270), and its radius of 520 reaches past
    // the short edges, so it fades out to the plain cream at the corners.
    QRadialGradient glow(480, 270, 520);
    glow.setColorAt(0.0, QColor(255, 236, 170, 200));
    glow.setColorAt(1.0, QColor(253, 244, 222, 0));
    p.fillRect(picture.rect(), glow);
    QPen border(QColor(200, 150, 60), 6);
    p.setPen(border);
    // A 6-pixel pen is drawn centred on the rectangle's edge, so moving the edge 3 pixels inward
    // keeps the whole border inside the picture.
    p.drawRect(picture.rect().adjusted(3, 3, -3, -3));
    return picture;
}

} // namespace

TFnotice::TFnotice(TFdata& data, const QString& headingOverride, QWidget* parent, const QRect& screen)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_screen(screen)
{
    setObjectName(QStringLiteral("Fnotice"));
    setWindowTitle(QStringLiteral("中獎通告"));
    setAttribute(Qt::WA_DeleteOnClose, true);
    // An empty rectangle means the caller gave none; without a primary screen the window falls
    // back to 1024 x 768.
    if (m_screen.isEmpty()) {
        const QScreen* primary = QGuiApplication::primaryScreen();
        m_screen = primary ? primary->geometry() : QRect(0, 0, 1024, 768);
    }

    pantop = new QWidget(this);
    pantop->setObjectName(QStringLiteral("pantop"));
    imgtop = new QLabel(pantop);
    imgtop->setObjectName(QStringLiteral("imgtop"));
    imgtop->setScaledContents(true);
    imgtop->setPixmap(bandPicture());
    notetitle = new EffectLabel(pantop);
    notetitle->setObjectName(QStringLiteral("notetitle"));
    notetitle->setAlignment(Qt::AlignCenter);
    notetitle->setText(QStringLiteral("中 獎 通 告"));
    imglogo = new QLabel(pantop);
    imglogo->setObjectName(QStringLiteral("imglogo"));
    imglogo->setScaledContents(true);
    // Stays hidden until setLogo supplies a non-null picture and asks for it to be shown.
    imglogo->hide();

    pannotice = new QWidget(this);
    pannotice->setObjectName(QStringLiteral("pannotice"));
    imgnote = new QLabel(pannotice);
    imgnote->setObjectName(QStringLiteral("imgnote"));
    imgnote->setScaledContents(true);
    imgnote->setPixmap(areaPicture());
    panshow = new QWidget(pannotice);
    panshow->setObjectName(QStringLiteral("panshow"));
    // The sheet only moves: it takes no input, and switching that on and off at every tick would
    // touch each of its cells.
    panshow->setEnabled(false);

    timenotice.setObjectName(QStringLiteral("timenotice"));
    connect(&timenotice, &QTimer::timeout, this, &TFnotice::timenoticeTimer);

    // Localising runs before buildSheet, so the title text that buildSheet reads from the settings
    // replaces whatever localising set.
    FormTexts::localise(this, QStringLiteral("Fnotice"));
    // The timer runs only from showEvent onward, so building the window moves nothing.
    timenotice.stop();
    buildSheet(data, headingOverride);
    setGeometry(m_screen);
    // Lays out the parts now, so that the sizes are right before the first show or resize event.
    placeParts();
}

TFnotice::~TFnotice() = default;

void TFnotice::buildSheet(TFdata& data, const QString& headingOverride)
{
    DisplaySettings settings;
    settings.read(*DisplaySettings::open(data), data.language);
    const DisplaySettings::Notice& win = settings.win;
    // Any mode other than Once keeps the sheet cycling without end.
    m_once = win.time == DisplaySettings::ScrollMode::Once;
    // The band height is taken as given here; placeParts clamps it into the window.
    m_bandHeight = win.height_note;
    timenotice.setInterval(settings.speed.noticeInterval());

    notetitle->setText(settings.noticeFonts.note_title);
    notetitle->setFont(settings.noticeFonts.note.toQFont());
    notetitle->setTextColor(settings.noticeFonts.note.qcolor());
    notetitle->setEffect(settings.noticeEffects.note);

    // The photo flag chooses which winners are queried and, below, how the cells are drawn.
    const bool photos = NoticeQuery::isPhotoProject(data);
    const NoticeLayout::Params params =
        NoticeQuery::params(settings, photos, m_screen.width(), headingOverride);
    m_sheet = NoticeLayout::build(NoticeQuery::winners(data, photos), NoticeQuery::prizes(data), params);

    // Nothing is painted while the sheet is filled.
    panshow->setUpdatesEnabled(false);
    const QFont levelFont = settings.noticeFonts.level.toQFont();
    const QColor levelColour = settings.noticeFonts.level.qcolor();
    // Each rectangle from the layout goes unchanged to a child of panshow, so every position in
    // the sheet is in panshow's coordinates.
    m_headings.reserve(m_sheet.headings.size());
    for (const NoticeLayout::Heading& h : m_sheet.headings) {
        auto* label = new NoticeCell(panshow);
        label->setFont(levelFont);
        label->setTextColor(levelColour);
        label->setEffect(settings.noticeEffects.level);
        label->setTransparent(win.bg_trant);
        label->setBackgroundColor(WinColor::toQColor(win.bg_level));
        label->setText(h.text);
        label->setGeometry(h.rect);
        m_headings.append(label);
    }

    const QFont numberFont = settings.noticeFonts.num.toQFont();
    const QColor numberColour = settings.noticeFonts.num.qcolor();
    const QColor even = WinColor::toQColor(win.bg_nums);
    const QColor odd = WinColor::toQColor(win.bg_numd);
    m_cells.reserve(m_sheet.cells.size());
    for (const NoticeLayout::Cell& c : m_sheet.cells) {
        auto* cell = new NoticeCell(panshow);
        cell->setFont(numberFont);
        cell->setTextColor(numberColour);
        cell->setEffect(settings.noticeEffects.num);
        // A photo needs its cell opaque, with the number under the picture's middle.
        cell->setTransparent(photos ? false : win.bg_trant);
        cell->setAlignment(photos ? (Qt::AlignHCenter | Qt::AlignBottom) : Qt::AlignCenter);
        // The layout marks alternate cells as odd, and these take bg_numd while the rest take
        // bg_nums, which gives striped rows.
        cell->setBackgroundColor(c.odd ? odd : even);
        cell->setText(c.text);
        cell->setPhotoFile(c.photo);
        cell->setGeometry(c.rect);
        m_cells.append(cell);
    }
    // The sheet is as wide as the screen, so placeParts centres it at x 0 for as long as the
    // window keeps the screen's width.
    panshow->resize(m_screen.width(), m_sheet.height);
    panshow->setUpdatesEnabled(true);
}

void TFnotice::setLogo(const QPixmap& picture, bool visible)
{
    imglogo->setPixmap(picture);
    imglogo->setVisible(visible && !picture.isNull());
    placeParts();
}

void TFnotice::placeParts()
{
    const int w = width();
    // The band fits within the window: a configured 65 on a window 40 high gives 40, and a
    // negative value gives 0.
    const int band = std::max(0, std::min(m_bandHeight, height()));
    pantop->setGeometry(0, 0, w, band);
    imgtop->setGeometry(pantop->rect());
    notetitle->setGeometry(pantop->rect());
    // The logo keeps its proportions within the band, 20 pixels from the left.
    const QPixmap logo = imglogo->pixmap();
    // The logo keeps 4 pixels above and below it. In a band of 65 it is 57 high and its top is at
    // (65 − 57) / 2 = 4; a 200 x 100 picture becomes 200 × 57 / 100 = 114 wide. A null or
    // zero-height picture gets a square.
    int logoHeight = std::max(0, band - 8);
    int logoWidth = logoHeight;
    if (!logo.isNull() && logo.height() > 0)
        logoWidth = logo.width() * logoHeight / logo.height();
    imglogo->setGeometry(20, (band - logoHeight) / 2, logoWidth, logoHeight);
    // The scroll area takes all the height that the band leaves.
    pannotice->setGeometry(0, band, w, height() - band);
    imgnote->setGeometry(pannotice->rect());
    // Only x is recomputed, rounded to the nearest pixel, and y is kept, so a relayout does not
    // disturb the sheet's current scroll position.
    const int left = static_cast<int>(std::lround((w - panshow->width()) / 2.0));
    panshow->move(left, panshow->y());
}

void TFnotice::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    placeParts();
    // start is given the visible height and the sheet's height and sets m_scroll.top, and the
    // sheet is moved there before the first tick.
    m_scroll.start(pannotice->height(), panshow->height());
    panshow->move(panshow->x(), m_scroll.top);
    timenotice.start();
}

void TFnotice::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeParts();
    // Only the area height changes here; the scroll is not restarted, so a resize while shown
    // keeps the current position.
    m_scroll.areaHeight = pannotice->height();
}

void TFnotice::timenoticeTimer()
{
    // tick advances m_scroll.top and reports whether the sheet wrapped; in once mode that first
    // wrap ends the run and passFinished is emitted once.
    const bool wrapped = m_scroll.tick();
    panshow->move(panshow->x(), m_scroll.top);
    if (m_once && wrapped) {
        timenotice.stop();
        emit passFinished();
    }
}
