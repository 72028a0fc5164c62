/*
 * A single scene part as the editor shows it, built from the part table's type letter: a label,
 * fading text, picture, button, number cells with a placeholder picture over them, or a check-in
 * code. The look widget ignores the mouse, so this view takes presses and drags itself, and an
 * outline frame lies over everything. show() receives the part already in screen pixels and
 * updates geometry, visibility and look, while resizeEvent keeps the look, outline, picture and
 * sample cells fitted. During a drag the view moves itself and emits moving; on release it emits
 * dragged with its final geometry and leaves it to the owner to accept or undo it.
 */
#include "partview.h"

#include <QApplication>

#include "sceneedit.h"

#include "data/codepage.h"
#include "board/boardlook.h"
#include "board/checkincode.h"
#include "board/drawpanel.h"
#include "board/effectlabel.h"
#include "board/fadetext.h"
#include "board/numbercells.h"
#include "settings/scenelook.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int CornerGrip = 8; // pixels of the bottom-right corner that resize

// The outline frame: a dotted yellow line one pixel inside the part, solid while hovered. It lies
// over the part's look and lets the mouse through.
class OutlineFrame final : public QWidget
{
public:
    explicit OutlineFrame(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Chooses between the solid line drawn while hovered and the dotted one.
    bool hovered = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(Qt::yellow, 1, hovered ? Qt::SolidLine : Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // With a 1-pixel pen a rect covers one pixel beyond its size, so the -2 keeps all four
        // sides one pixel inside: a 100x50 view gets lines at x = 1 and x = 98.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
};

} // namespace

PartView::PartView(int index, QWidget* parent)
    : QWidget(parent)
    , m_index(index)
    , m_type(ScenePartTable.at(static_cast<size_t>(index)).type)
{
    const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(index));
    setObjectName(info.partName());
    setToolTip(info.hint());
    setMouseTracking(true);
    switch (m_type) {
    case 'L':
        m_label = new EffectLabel(this);
        // Titles are drawn smaller rather than cut, as on the board.
        m_label->setShrinkToFit(QByteArrayView(info.name) == "lblltyname" || QByteArrayView(info.name) == "lbltitle"
                                || QByteArrayView(info.name) == "lblltylevel");
        m_look = m_label;
        break;
    case 'F':
        m_fade = new FadeText(this);
        m_label = m_fade;
        m_look = m_fade;
        break;
    case 'I':
    case 'P':
        m_image = new QLabel(this);
        m_image->setAttribute(Qt::WA_TranslucentBackground, true);
        // Only 'P' scales its pixmap to the label; 'I' is fitted beforehand by showPicture.
        m_image->setScaledContents(m_type == 'P');
        m_look = m_image;
        break;
    case 'B':
        m_button = new QPushButton(this);
        m_button->setFocusPolicy(Qt::NoFocus);
        m_look = m_button;
        break;
    case 'N':
        m_cells = new NumberCells(this);
        m_look = m_cells;
        // The placeholder picture lies over the sample cells.
        m_image = new QLabel(this);
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
    case 'Q': {
        // The check-in's code: a placeholder, the code itself is made when check-in opens.
        auto* code = new CheckinCodeView(this);
        code->setToolTip(info.hint());
        m_look = code;
        break;
    }
    default:
        break;
    }
    if (m_look) {
        // The start button's look is styled by its name, as on the board.
        m_look->setObjectName(m_button ? QStringLiteral("btnsas") : QStringLiteral("look"));
        m_look->setProperty("localise", false);
        // The look ignores the mouse so that presses and drags reach the PartView; it is lowered
        // under any picture and under the outline.
        m_look->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_look->lower();
    }
    m_outline = new OutlineFrame(this);
    m_outline->raise();
}

PartView::~PartView() = default;

void PartView::show(const ScenePart& part, const QStringList& lines, const QImage& picture)
{
    // Compared with the previous show, so visibility changes can be detected.
    const bool visibilityChanged = part.visible != m_shown;
    m_part = part;
    m_picture = picture;
    m_shown = part.visible;
    setGeometry(part.left, part.top, part.width, part.height);
    setVisible(part.visible);
    switch (m_type) {
    case 'L':
    case 'F':
        applyLabelLook(m_label, part, m_type == 'L');
        if (m_fade) {
            // Lines are reset only when they differ, and the fade restarts only when visibility or
            // lines changed, so repeated show calls during a drag do not restart it.
            const bool linesChanged = lines != m_fade->lines();
            if (linesChanged)
                m_fade->setLines(lines);
            // A shown column fades as on the board; new lines start from the first one.
            if (visibilityChanged || linesChanged)
                m_fade->setActive(part.visible);
        }
        break;
    case 'N':
        m_cells->setLook(cellLookOf(part));
        break;
    case 'B':
        m_button->setText(QString::fromUtf8(part.caption));
        m_button->setFont(sceneFont(part, m_button->font()));
        // Black is used when the part's colour gives no valid colour.
        setButtonTextColour(m_button, sceneColour(part.fontColor).isValid() ? sceneColour(part.fontColor)
                                                                            : QColor(Qt::black));
        break;
    default:
        break;
    }
    showPicture();
    update();
}

void PartView::showPicture()
{
    // 'I' fits the stored picture by the part's stretch and proportional settings; 'P' draws the
    // board picture at the view's size; 'N' shows the placeholder at its own size, cut to the
    // view, then raises it and the outline to keep their order.
    if (m_type == 'I') {
        m_image->setAlignment(pictureAlignment(m_part.stretch, m_part.proportional));
        m_image->setPixmap(pictureAsShown(m_picture, size(), m_part.stretch, m_part.proportional,
                                          m_part.pictureTransparent));
    } else if (m_type == 'P') {
        m_image->setPixmap(boardPicture(size()));
    } else if (m_type == 'N') {
        m_image->setPixmap(QPixmap::fromImage(m_picture));
        m_image->resize(m_picture.size().boundedTo(size()));
        m_image->raise();
        m_outline->raise();
    }
}

void PartView::setCellFont(const QFont& font, const QColor& colour)
{
    if (!m_cells)
        return;
    m_cells->setTemplate(font, colour, {});
    showSampleCells();
}

void PartView::showSampleCells()
{
    // Six values in two rows, as a draw of six shows them, in the cells' look.
    if (!m_cells || size().isEmpty())
        return;
    // E.g. a 300x100 view gets cells of 100x50 at x = 0, 100, 200 in two rows, each inset 2 pixels
    // to 96x46.
    constexpr int rows = 2, columns = 3;
    QVector<QRect> cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            cells << QRect(width() * c / columns, height() * r / rows, width() / columns, height() / rows)
                         .adjusted(2, 2, -2, -2);
    m_cells->layoutFittedCells(cells, 0, false, QStringLiteral("0000"));
    for (int i = 0; i < cells.size(); ++i)
        m_cells->setCellText(i, QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')));
    m_cells->flush();
}

void PartView::setOutlined(bool outlined)
{
    // Kept so that isOutlined can report it.
    m_outlined = outlined;
    m_outline->setVisible(outlined);
}

void PartView::setFadeDelays(int fadeMs, int lineMs)
{
    if (m_fade)
        m_fade->setDelays(fadeMs, lineMs);
}

void PartView::setFading(bool fading)
{
    if (m_fade)
        m_fade->setActive(fading);
}

bool PartView::isFading() const
{
    return m_fade && m_fade->isActive();
}

void PartView::resizeEvent(QResizeEvent*)
{
    if (m_look)
        m_look->setGeometry(rect());
    m_outline->setGeometry(rect());
    // 'P' is redrawn only at a non-empty size; 'I' is redrawn at any size.
    if (m_type == 'I' || (m_type == 'P' && !size().isEmpty()))
        showPicture();
    // Returns at once for views without cells.
    showSampleCells();
}

void PartView::paintEvent(QPaintEvent*)
{
    if (m_type != 'N')
        return;
    // The draw area shows where the numbers will roll.
    QPainter painter(this);
    // Only the draw area paints itself, as a translucent dark fill under its cells.
    painter.fillRect(rect(), QColor(0, 0, 0, 60));
}

void PartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Every left press selects the part, even one that cannot be moved.
    emit pressed(m_index);
    if (!m_movable)
        return;
    m_pressAt = event->globalPosition().toPoint();
    m_startGeometry = geometry();
    m_dragStarted = false;
    const QPoint p = event->position().toPoint();
    // A press within 8 pixels of both the right and bottom edges resizes: in a 100-pixel-wide
    // view, x from 92.
    m_drag = p.x() >= width() - CornerGrip && p.y() >= height() - CornerGrip ? Drag::Resize : Drag::Move;
}

void PartView::mouseMoveEvent(QMouseEvent* event)
{
    // With no drag, only the cursor changes to show what a press would do.
    if (m_drag == Drag::None) {
        const QPoint p = event->position().toPoint();
        const bool corner = m_movable && p.x() >= width() - CornerGrip && p.y() >= height() - CornerGrip;
        setCursor(corner ? Qt::SizeFDiagCursor : m_movable ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    // Measured in global coordinates, as the view itself moves under the cursor during the drag.
    const QPoint delta = event->globalPosition().toPoint() - m_pressAt;
    // A hand trembling on a click moves nothing: the drag starts beyond the system's distance.
    if (!m_dragStarted) {
        if (delta.manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragStarted = true;
    }
    QRect g = m_startGeometry;
    if (m_drag == Drag::Move)
        g.translate(delta);
    else
        g.setSize(QSize(qMax(qMin(SceneEdit::MinimumSize, m_startGeometry.width()), g.width() + delta.x()),
                        qMax(qMin(SceneEdit::MinimumSize, m_startGeometry.height()), g.height() + delta.y())));
    setGeometry(g);
    // Lets the owner keep the selection frame on the moving view.
    emit moving(m_index);
}

bool PartView::cancelDrag()
{
    // Returns true for any drag in progress, even one not moved yet, so that leave stops there.
    if (m_drag == Drag::None)
        return false;
    m_drag = Drag::None;
    if (geometry() != m_startGeometry) {
        setGeometry(m_startGeometry);
        // Emitted only when the view had moved, so the frame follows it back.
        emit moving(m_index);
    }
    return true;
}

void PartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    m_drag = Drag::None;
    // A click that moved nothing emits no dragged, so the scene is left as it was.
    if (geometry() != m_startGeometry)
        emit dragged(m_index, geometry());
}

void PartView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit doubleClicked(m_index);
}

void PartView::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    // m_outline is always the OutlineFrame made in the constructor.
    static_cast<OutlineFrame*>(m_outline)->hovered = true;
    m_outline->update();
    // Hovering starts a fading column and leaving stops it.
    if (m_fade)
        m_fade->setActive(true);
}

void PartView::leaveEvent(QEvent*)
{
    m_hovered = false;
    static_cast<OutlineFrame*>(m_outline)->hovered = false;
    m_outline->update();
    if (m_fade)
        m_fade->setActive(false);
}
