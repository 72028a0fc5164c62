// The draw panel's side of scenes: applying a scene file part by part, combining what the scene
// left present with the hidden-parts list, and the pictures of the picture parts.
#include "drawpanel.h"

#include "data/codepage.h"
#include "scene/scenefile.h"
#include "board/boardlook.h"
#include "board/checkincode.h"
#include "board/effectlabel.h"
#include "board/fadetext.h"
#include "settings/hiddenparts.h"
#include "board/numbercells.h"
#include "settings/scenelook.h"

#include <QBitmap>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// Painting stays frozen while the parts move, whatever way the work ends.
class PaintFreeze
{
public:
    explicit PaintFreeze(QWidget* window)
        : m_window(window)
        , m_wasEnabled(window->updatesEnabled())
    {
        m_window->setUpdatesEnabled(false);
    }
    ~PaintFreeze()
    {
        m_window->setUpdatesEnabled(m_wasEnabled);
        if (m_wasEnabled)
            m_window->update();
    }
    Q_DISABLE_COPY_MOVE(PaintFreeze)

private:
    QWidget* m_window;
    bool m_wasEnabled;
};

// Stands in for a stream element the file did not have, so that its lines or picture stay.
const QByteArray KeepMarker = QByteArrayLiteral("\x01keep");

QImage imageOf(const ScenePicture& picture)
{
    return QImage::fromData(picture.data);
}

QStringList linesOf(const QList<QByteArray>& lines)
{
    QStringList out;
    for (const QByteArray& line : lines)
        out << QString::fromUtf8(line);
    return out;
}

} // namespace

QWidget* DrawPanel::part(const QString& name) const
{
    // Scene files match part names without regard to case ("numshow").
    for (QWidget* w : m_panmain->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    return nullptr;
}

bool DrawPanel::ApplyScene(const QString& file, QSize screen, int codePage, bool captions)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    SceneDocument scene;
    // Couplet lines and pictures the file does not hold stay as they are.
    scene.leftLines = {KeepMarker};
    scene.rightLines = {KeepMarker};
    scene.logo.kind = scene.spare1.kind = scene.spare2.kind = KeepMarker;
    const SceneReadResult read = readSceneFile(file, scene, QSize(), codePage);
    if (!read.ok())
        return false;
    fitSceneToScreen(scene, screen);
    applyScene(scene, read.missingParts, captions);
    m_sceneFile = file;
    m_sceneScreen = screen;
    m_sceneCodePage = codePage;
    m_pendingScreen = QSize();
    return true;
}

void DrawPanel::applyScene(const SceneDocument& scene, const QList<int>& missingParts, bool captions)
{
    const PaintFreeze freeze(m_panmain->window());

    for (int i = 0; i < ScenePartCount; ++i) {
        if (missingParts.contains(i))
            continue;
        const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(i));
        if (QWidget* w = part(info.partName()))
            applyPart(w, scene.part(i), captions);
    }

    if (scene.leftLines != QList<QByteArray>{KeepMarker})
        fttltyleft->setLines(linesOf(scene.leftLines));
    if (scene.rightLines != QList<QByteArray>{KeepMarker})
        fttltyright->setLines(linesOf(scene.rightLines));
    const std::pair<QLabel*, const ScenePicture*> pictures[] = {
        {imglogo, &scene.logo}, {imgby1, &scene.spare1}, {imgby2, &scene.spare2}};
    for (const auto& [label, stored] : pictures) {
        if (stored->kind != KeepMarker && !stored->isEmpty()) {
            // A picture that does not decode leaves the one the part had.
            const QImage image = imageOf(*stored);
            if (!image.isNull())
                setPicture(label, image);
        } else {
            showPicture(label);
        }
    }

    restartCouplets();

    // The check-in's parts: where the scene shows them, and only while check-in is open; the
    // count shows the count, never the scene's sample caption.
    for (QWidget* w : {static_cast<QWidget*>(qrcheckin), static_cast<QWidget*>(lblcheckin)})
        m_checkinPresence.insert(w, !w->isHidden());
    lblcheckin->setText(m_checkinCount);
    showCheckinParts();

    // Only the template's bounds matter: the board picture takes them.
    panmb->hide();
    Numshow->hide();
    imgmb->setGeometry(panmb->geometry());
    paintDefaultBoard();
    m_cells->setTemplate(Numshow->font(), Numshow->textColor(), Numshow->effect());

    // What the scene shows counts as present, and as shown until the hidden list says more.
    // No scene places the board picture: it is always present.
    m_presence.insert(imgmb, true);
    m_shown.insert(imgmb, true);
    for (QWidget* w : boardParts()) {
        if (w == imgmb)
            continue;
        m_presence.insert(w, !w->isHidden());
        m_shown.insert(w, !w->isHidden());
    }
    for (QWidget* w : {static_cast<QWidget*>(fttltyleft), static_cast<QWidget*>(fttltyright)}) {
        m_presence.insert(w, !w->isHidden());
        m_shown.insert(w, !w->isHidden());
    }
    // A closed board stays closed: its parts wait for the board to open.
    for (QWidget* w : boardParts())
        w->setVisible(m_boardOpen && m_shown.value(w, true));
    if (imgltypic->pixmap().isNull())
        imgltypic->hide();
    m_cells->raise();
    m_sceneApplied = true;
    updatePrizeCard();
}

void DrawPanel::applyPart(QWidget* w, const ScenePart& p, bool captions)
{
    const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(scenePartIndex(w->objectName())));
    QRect geometry(p.left, p.top, std::max(0, p.width), std::max(0, p.height));
    // Board parts are placed inside the template, as this scene has just placed it.
    if (p.tag == 2)
        geometry.translate(panmb->pos());
    w->setGeometry(geometry);
    w->setProperty("tag", p.tag);
    w->setVisible(p.visible);
    w->setEnabled(p.enabled);

    if (auto* label = qobject_cast<EffectLabel*>(w); label && info.hasTextLook()) {
        applyLabelLook(label, p, info.hasCaption() && captions);
    } else if (auto* button = qobject_cast<QPushButton*>(w); button && info.type == 'B') {
        if (captions)
            button->setText(QString::fromUtf8(p.caption));
        button->setFont(sceneFont(p, button->font()));
        setButtonTextColour(button, sceneColour(p.fontColor).isValid() ? sceneColour(p.fontColor) : QColor(Qt::black));
    } else if (info.hasCellLook()) {
        m_cells->setLook(cellLookOf(p));
    } else if (auto* picture = qobject_cast<QLabel*>(w); picture && info.isPicture()) {
        PictureLook& look = m_pictures[picture];
        look.proportional = p.proportional;
        look.stretch = p.stretch;
        look.transparent = p.pictureTransparent;
    }
}

void DrawPanel::setPicture(QLabel* picture, const QImage& image)
{
    m_pictures[picture].image = image;
    showPicture(picture);
}

void DrawPanel::showPicture(QLabel* picture)
{
    const PictureLook look = m_pictures.value(picture);
    if (look.image.isNull() || picture->size().isEmpty()) {
        picture->clear();
        return;
    }
    picture->setAlignment(pictureAlignment(look.stretch, look.proportional));
    picture->setScaledContents(false);
    picture->setPixmap(pictureAsShown(look.image, picture->size(), look.stretch, look.proportional, look.transparent));
}

void DrawPanel::restartCouplets()
{
    for (FadeText* couplet : {fttltyleft, fttltyright})
        couplet->setActive(false);
    for (FadeText* couplet : {fttltyleft, fttltyright})
        if (!couplet->isHidden())
            couplet->setActive(true);
}

void DrawPanel::fitSceneTo(QSize screen, bool now)
{
    if (!m_sceneApplied || screen == m_sceneScreen)
        return;
    m_pendingScreen = screen;
    if (now)
        fitPendingScene();
}

void DrawPanel::fitPendingScene()
{
    if (!m_pendingScreen.isValid())
        return;
    const QSize screen = m_pendingScreen;
    m_pendingScreen = QSize();
    if (!ApplyScene(m_sceneFile, screen, m_sceneCodePage, false))
        return;
    if (m_hidden)
        ApplyHiddenParts(HiddenParts(*m_hidden), m_lineOpen);
}

void DrawPanel::ApplyHiddenParts(const HiddenParts& hidden, bool lineOpen)
{
    m_hidden = std::make_unique<HiddenParts>(hidden);
    m_lineOpen = lineOpen;
    m_presence.insert(lblwinhint, lineOpen);
    for (const HideablePartInfo& info : HideablePartTable) {
        QWidget* w = part(info.partName());
        if (!w)
            continue;
        m_shown.insert(w, !hidden.isHidden(QString(info.partName())) && m_presence.value(w, true));
    }
    for (FadeText* couplet : {fttltyleft, fttltyright}) {
        couplet->setActive(false);
        couplet->setVisible(m_shown.value(couplet, true));
        if (m_shown.value(couplet, true))
            couplet->setActive(true);
    }
    if (m_boardOpen) {
        for (QWidget* w : boardParts())
            w->setVisible(m_shown.value(w, true));
        if (imgltypic->pixmap().isNull())
            imgltypic->hide();
    }
    lblwinhint->setVisible(m_shown.value(lblwinhint, true));
    updatePrizeCard();
}

bool DrawPanel::isPartPresent(const QString& name) const
{
    QWidget* w = part(name);
    return w && m_presence.value(w, true);
}

bool DrawPanel::isPartShownFlag(const QString& name) const
{
    QWidget* w = part(name);
    return w && m_shown.value(w, true);
}

void DrawPanel::fitToPanel()
{
    // The pool's fingerprint stays in the top right corner.
    lblpoolsha->move(m_panmain->width() - lblpoolsha->width() - 6, 2);
    lblchainhead->raise();
    if (!m_sceneApplied) {
        applyDefaultLayout();
        return;
    }
    // A scene's places are kept; the background, the cells' layer and the line follow the panel.
    const QSize panel = m_panmain->size();
    imgmain->setGeometry(QRect(QPoint(0, 0), panel));
    setBackground(m_background);
    m_cells->setGeometry(QRect(QPoint(0, 0), panel));
    applyWinnersLineFont();
    PlaceWinnersLine();
}
