#include "partview.h"

#include "data/codepage.h"
#include "screen/effectlabel.h"
#include "screen/wincolor.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int CornerGrip = 8; // pixels of the bottom-right corner that resize

QColor colourOf(qint32 value)
{
    return value == SceneNoColor ? QColor() : WinColor::toQColor(value);
}

Qt::Alignment alignmentOf(int alignment, int layout)
{
    Qt::Alignment a = alignment == 0 ? Qt::AlignLeft : alignment == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    a |= layout == 0 ? Qt::AlignTop : layout == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

} // namespace

TextEffect textEffectOf(const SceneEffect& e)
{
    const int values[TextEffect::FieldCount] = {
        e.alpha,           e.blur,          e.noise,          e.spray,
        e.angle,           e.outline,       e.horzMirror,     e.vertMirror,
        e.shadowEnabled,   e.shadowAlpha,   e.shadowBlur,     e.shadowColor,
        e.shadowOffsetX,   e.shadowOffsetY, e.gradualEnabled, e.gradualStartColor,
        e.gradualEndColor, e.gradualStyle,  e.textureEnabled, e.textureMode};
    TextEffect out;
    for (int i = 0; i < TextEffect::FieldCount; ++i)
        out.setValue(TextEffect::field(i), values[i]);
    return out;
}

SceneEffect sceneEffectOf(const TextEffect& t)
{
    SceneEffect e;
    int* ints[TextEffect::FieldCount] = {};
    bool* bools[TextEffect::FieldCount] = {};
    qint32* colours[TextEffect::FieldCount] = {};
    ints[0] = &e.alpha;
    ints[1] = &e.blur;
    ints[2] = &e.noise;
    ints[3] = &e.spray;
    ints[4] = &e.angle;
    bools[5] = &e.outline;
    bools[6] = &e.horzMirror;
    bools[7] = &e.vertMirror;
    bools[8] = &e.shadowEnabled;
    ints[9] = &e.shadowAlpha;
    ints[10] = &e.shadowBlur;
    colours[11] = &e.shadowColor;
    ints[12] = &e.shadowOffsetX;
    ints[13] = &e.shadowOffsetY;
    bools[14] = &e.gradualEnabled;
    colours[15] = &e.gradualStartColor;
    colours[16] = &e.gradualEndColor;
    ints[17] = &e.gradualStyle;
    bools[18] = &e.textureEnabled;
    ints[19] = &e.textureMode;
    for (int i = 0; i < TextEffect::FieldCount; ++i) {
        const int v = t.value(TextEffect::field(i));
        if (ints[i])
            *ints[i] = v;
        else if (bools[i])
            *bools[i] = v != 0;
        else
            *colours[i] = v;
    }
    return e;
}

QFont sceneFontOf(const ScenePart& p, int codePage, const QFont& base)
{
    QFont f = base;
    const QString family = CodePage::decode(p.fontName, codePage);
    if (!family.isEmpty())
        f.setFamily(family);
    if (p.fontSize > 0)
        f.setPointSize(p.fontSize);
    f.setBold(p.fontStyle & 1);
    f.setItalic(p.fontStyle & 2);
    f.setUnderline(p.fontStyle & 4);
    f.setStrikeOut(p.fontStyle & 8);
    return f;
}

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
    const QFont font = sceneFontOf(m_part, m_codePage, this->font());
    switch (info.type) {
    case 'L':
    case 'F': {
        if (!m_part.transparent && m_part.backColor != SceneNoColor)
            painter.fillRect(r, colourOf(m_part.backColor));
        if (m_part.border > 0 && m_part.borderColor != SceneNoColor)
            painter.setPen(QPen(colourOf(m_part.borderColor), m_part.border)),
                painter.drawRect(r.adjusted(0, 0, -1, -1));
        const QString text = info.type == 'L' ? CodePage::decode(m_part.caption, m_codePage)
                                              : m_lines.value(0);
        EffectLabel::paintText(painter, r, text, font, colourOf(m_part.fontColor),
                               alignmentOf(m_part.alignment, m_part.layout), textEffectOf(m_part.effect),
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
