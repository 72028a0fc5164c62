#include "partview.h"

#include "data/codepage.h"
#include "screen/effectlabel.h"
#include "screen/scenelook.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int CornerGrip = 8; // pixels of the bottom-right corner that resize

} // namespace

PartView::PartView(int index, QWidget* parent)
    : QWidget(parent)
    , m_index(index)
{
    const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(index));
    setObjectName(info.partName());
    setToolTip(info.hint());
    setMouseTracking(true);
}

PartView::~PartView() = default;

void PartView::show(const ScenePart& part, int codePage, const QStringList& lines, const QImage& picture)
{
    m_part = part;
    m_codePage = codePage;
    m_lines = lines;
    m_picture = picture;
    setGeometry(part.left, part.top, part.width, part.height);
    setVisible(part.visible);
    update();
}

void PartView::setOutlined(bool outlined)
{
    if (m_outlined == outlined)
        return;
    m_outlined = outlined;
    update();
}

void PartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(m_index));
    const QRect r = rect();
    const QFont font = sceneFont(m_part, this->font(), m_codePage);
    switch (info.type) {
    case 'L':
    case 'F': {
        if (!m_part.transparent && m_part.backColor != SceneNoColor)
            painter.fillRect(r, sceneColour(m_part.backColor));
        if (m_part.border > 0 && m_part.borderColor != SceneNoColor)
            painter.setPen(QPen(sceneColour(m_part.borderColor), m_part.border)),
                painter.drawRect(r.adjusted(0, 0, -1, -1));
        const QString text = info.type == 'L' ? CodePage::decode(m_part.caption, m_codePage)
                                              : m_lines.value(0);
        EffectLabel::paintText(painter, r, text, font, sceneColour(m_part.fontColor),
                               sceneAlignment(m_part.alignment, m_part.layout), textEffectOf(m_part.effect),
                               true, m_part.orientation == 1 || info.type == 'F');
        break;
    }
    case 'I':
        if (!m_picture.isNull()) {
            const Qt::AspectRatioMode mode = m_part.stretch && !m_part.proportional ? Qt::IgnoreAspectRatio
                                                                                    : Qt::KeepAspectRatio;
            const QImage shown = m_part.stretch || m_part.proportional ? m_picture.scaled(r.size(), mode) : m_picture;
            painter.drawImage(0, 0, shown);
        }
        break;
    case 'P':
        painter.fillRect(r, QColor(255, 255, 255, 40));
        break;
    case 'N':
        painter.fillRect(r, QColor(0, 0, 0, 60));
        painter.setPen(Qt::white);
        painter.drawText(r, Qt::AlignCenter, info.hint());
        break;
    case 'B':
        painter.fillRect(r, palette().button());
        painter.setPen(palette().buttonText().color());
        painter.setFont(font);
        painter.drawText(r, Qt::AlignCenter, CodePage::decode(m_part.caption, m_codePage));
        break;
    default:
        break;
    }
    if (m_outlined) {
        // The outline frame: dotted, solid while the mouse is over it.
        painter.setPen(QPen(Qt::red, 1, m_hovered ? Qt::SolidLine : Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void PartView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    emit pressed(m_index);
    if (!m_movable)
        return;
    m_pressAt = event->globalPosition().toPoint();
    m_startGeometry = geometry();
    const QPoint p = event->position().toPoint();
    m_drag = p.x() >= width() - CornerGrip && p.y() >= height() - CornerGrip ? Drag::Resize : Drag::Move;
}

void PartView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag == Drag::None) {
        const QPoint p = event->position().toPoint();
        const bool corner = m_movable && p.x() >= width() - CornerGrip && p.y() >= height() - CornerGrip;
        setCursor(corner ? Qt::SizeFDiagCursor : m_movable ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    const QPoint delta = event->globalPosition().toPoint() - m_pressAt;
    QRect g = m_startGeometry;
    if (m_drag == Drag::Move)
        g.translate(delta);
    else
        g.setSize(QSize(qMax(1, g.width() + delta.x()), qMax(1, g.height() + delta.y())));
    setGeometry(g);
    emit moving(m_index);
}

void PartView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_drag == Drag::None)
        return;
    m_drag = Drag::None;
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
    update();
}

void PartView::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}
