/*
 * A full-screen modal dialog for moving, resizing and styling the parts of a scene over the main
 * window's background, then saving it to its scene file. The constructor builds a dark room
 * holding the canvas, one PartView per part-table entry, a selection frame, the property and
 * couplet panels and a toolbar of named actions, then loads the scene. SceneEdit holds the scene
 * and the selection: its partChanged and selectionChanged signals redraw views through showPart
 * and PlaceSelectionFrame, while the views report presses and drags back through SelectPart and
 * mouseGeometry. Parts keep design pixels; m_scale converts them to screen pixels and is rebuilt
 * by placeCanvas on every resize. Esc, reject and closing all go through leave, which asks whether
 * to save before the dialog ends.
 */
#include "designedt.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/inifile.h"
#include "data/dberror.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "coupletpanel.h"
#include "propertypanel.h"
#include "partview.h"
#include "prompt/prompter.h"
#include "scene/defaultscene.h"
#include "scene/scenefile.h"
#include "sceneedit.h"
#include "screen/boardlook.h"
#include "screen/displaysettings.h"
#include "screen/scenelook.h"
#include "setup/effectdialog.h"
#include "ui/panelhost.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The frame around the selected part; it lets the mouse through to the part.
class SelectionFrame final : public QWidget
{
public:
    explicit SelectionFrame(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("selframe"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Starts hidden; PlaceSelectionFrame shows it only over a selected, visible part.
        hide();
    }
    // The view geometry the frame was last placed for. PlaceSelectionFrame skips re-placing while
    // it matches, so an empty rect forces the next placement.
    QRect remembered;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QPen(QColor(0, 120, 255), 2));
        // The 2-pixel pen is inset by one pixel so the whole stroke stays inside the widget; the
        // 6x6 square marks the bottom-right corner.
        p.drawRect(rect().adjusted(1, 1, -1, -1));
        p.fillRect(QRect(width() - 6, height() - 6, 6, 6), QColor(0, 120, 255));
    }
};

// Made without a scene file for the language packs: the built-in layout is enough to show every text.
BELMOR_REGISTER_WINDOW(Fdesignedt, []() -> QWidget* {
    // Without a data module or a prompter nothing is made. The empty file name means
    // LoadSceneIntoEditor finds no file and keeps the built-in layout.
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFdesignedt(*data, *data->prompter(), QString());
})

// The scene's screen as the editor shows it: the main window's background picture over the
// whole design screen, as the board shows it behind the parts.
class SceneCanvas final : public QWidget
{
public:
    explicit SceneCanvas(QWidget* parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("canvas"));
    }
    // Path of the background picture that paintEvent draws.
    QString file;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QSize screen = size();
        // The picture is rebuilt only on the first paint or after a size change; otherwise the
        // cached one is drawn.
        if (m_picture.isNull() || m_size != screen) {
            m_size = screen;
            m_picture = backgroundPicture(file, screen);
        }
        QPainter painter(this);
        // Stretched over the whole canvas, which placeCanvas sizes to the scene as shown.
        painter.drawPixmap(QRect(QPoint(0, 0), screen), m_picture);
    }

private:
    QPixmap m_picture;
    QSize m_size;
};

namespace {

// runAlign indexes this array with the integer value of a SceneEdit::Align, so the order here must
// follow that enum's order.
const char* const ActionNames[] = {"at_objtop", "at_objleft", "at_objright", "at_objsh", "at_objsw"};

// A bitmap as large as the display name in `font`, window-coloured, the name at its top left.
QImage placeholder(const QString& text, const QFont& font, const QColor& window)
{
    const QFontMetrics metrics(font);
    // Sized to the text's pixel extent; expandedTo keeps an empty name from giving a null image.
    QImage image(metrics.size(0, text).expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(window);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop, text);
    return image;
}

// Encodes the image as BMP bytes paired with the "TBitmap" tag, the same tag choosePicture stores
// for bitmap files.
ScenePicture bitmapOf(const QImage& image)
{
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return {QByteArrayLiteral("TBitmap"), bmp};
}

} // namespace

TFdesignedt::TFdesignedt(TFdata& data, Prompter& prompter, const QString& sceneFile, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
    , m_prompter(prompter)
    , m_file(sceneFile)
    , m_codePage(data.codePage())
    , m_edit(new SceneEdit(this))
{
    setObjectName(QStringLiteral("TFdesignedt"));
    setWindowTitle(QStringLiteral("場景編輯"));
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);
    // The dialog covers the whole screen of its parent, or the primary screen when there is no
    // parent.
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    setGeometry(screen->geometry());
    setStyleSheet(QString());

    // What the main window shows the scene with: its background picture, the fade delays of its
    // couplets and the font of its draw area.
    const DisplaySettings settings = DisplaySettings::load(*DisplaySettings::open(data), data.language);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Around a scene shown smaller than the screen, a dark margin.
    m_room = new QWidget;
    m_room->setObjectName(QStringLiteral("room"));
    m_room->setAutoFillBackground(true);
    QPalette dark = m_room->palette();
    dark.setColor(QPalette::Window, QColor(32, 32, 32));
    m_room->setPalette(dark);
    // The canvas is not in a layout: placeCanvas sets its geometry by hand inside the room.
    auto* canvas = new SceneCanvas(m_room);
    canvas->file = settings.backgroundFile(data.programFolder);
    m_background = canvas->file;
    m_canvas = canvas;
    layout->addWidget(m_room, 1);

    // Index i of a view matches row i of the part table. That same index is what every signal
    // carries back to this dialog.
    for (int i = 0; i < ScenePartCount; ++i) {
        const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(i));
        // Board parts live in the board frame and count their place from it.
        QWidget* parentWidget = info.tag == 2 ? static_cast<QWidget*>(m_views[3]) : m_canvas;
        auto* view = new PartView(i, parentWidget);
        // Fade delays and the draw font come from the main window's settings, so parts look as
        // they will on the board.
        view->setFadeDelays(settings.speed.fadeDelay(), settings.speed.lineDelay());
        view->setCellFont(settings.fonts.num.toQFont(), settings.fonts.num.qcolor());
        m_views[static_cast<size_t>(i)] = view;
        connect(view, &PartView::pressed, this, &TFdesignedt::SelectPart);
        connect(view, &PartView::doubleClicked, this, [this](int index) {
            SelectPart(index);
            openInspector();
        });
        connect(view, &PartView::moving, this, [this](int) { PlaceSelectionFrame(); });
        connect(view, &PartView::dragged, this, [this](int index, const QRect& g) {
            // The view moved in screen pixels; the part moves by as many design pixels.
            const ScenePart& p = m_edit->part(index);
            // The part's design rect, its shown rect and the view's new geometry go to
            // m_scale.dragged, which turns the screen move into design pixels. If SceneEdit
            // refuses the new geometry, showPart puts the view back where the scene says.
            const ScenePart shown = m_scale.toView(p);
            const QRect design = m_scale.dragged(QRect(p.left, p.top, p.width, p.height),
                                                 QRect(shown.left, shown.top, shown.width, shown.height), g);
            if (!m_edit->mouseGeometry(index, design))
                showPart(index);
        });
    }
    // Starts in the canvas; PlaceSelectionFrame re-parents it to the selected view's parent, so a
    // board part gets its frame inside the board frame.
    m_frame = new SelectionFrame(m_canvas);
    // Placeholders are used by pictureOf when a part has no stored picture, and written into the
    // scene on save. The draw area (12) shows its name in the draw font on the window colour;
    // picture parts 2, 18 and 19 show theirs in 13-pixel serif on light grey.
    m_placeholders[12] = placeholder(ScenePartTable[12].hint(), settings.fonts.num.toQFont(), palette().color(QPalette::Window));
    for (int i : {2, 18, 19})
        m_placeholders[static_cast<size_t>(i)] = placeholder(ScenePartTable.at(static_cast<size_t>(i)).hint(),
                                                             [] { QFont f(QStringLiteral("MS Serif")); f.setPixelSize(13); return f; }(),
                                                             QColor(240, 240, 240));

    // Both panels are built once, kept hidden and lent to a temporary host each time they are
    // opened.
    m_inspector = new PropertyPanel(*m_edit, prompter, data.CatalogueText(QStringLiteral("0133")), this);
    m_inspector->hide();
    connect(m_inspector, &PropertyPanel::effectRequested, this, &TFdesignedt::editEffect);
    connect(m_inspector, &PropertyPanel::pictureRequested, this, &TFdesignedt::choosePicture);
    m_couplets = new CoupletPanel(*m_edit, data, prompter, this);
    m_couplets->hide();

    // Must run before the toolbar is filled: action() finds actions by object name and returns
    // null for one not yet made.
    buildActions();
    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->setPalette(QApplication::palette());
    bar->setAutoFillBackground(true);
    bar->addAction(action(QStringLiteral("at_stp_cj")));
    bar->addSeparator();
    bar->addAction(action(QStringLiteral("at_stp_dl")));
    bar->addAction(action(QStringLiteral("at_stp_bu")));
    bar->addSeparator();
    auto* compareLabel = new QLabel(QStringLiteral("部件對比:"));
    compareLabel->setObjectName(QStringLiteral("lblobjlabel"));
    bar->addWidget(compareLabel);
    // Every part is listed as "[hint]" in table order, so the combo's index is the part index
    // passed to setReference.
    m_compare = new QComboBox;
    m_compare->setObjectName(QStringLiteral("cicbbumode"));
    for (const ScenePartInfo& info : ScenePartTable)
        m_compare->addItem(QLatin1Char('[') + info.hint() + QLatin1Char(']'));
    connect(m_compare, &QComboBox::currentIndexChanged, m_edit, &SceneEdit::setReference);
    bar->addWidget(m_compare);
    // A split button: its menu holds the five alignment commands, and clicking its face repeats
    // the last alignment SceneEdit ran.
    m_objmode = new QToolButton;
    m_objmode->setObjectName(QStringLiteral("at_objmode"));
    m_objmode->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(m_objmode);
    for (int i = 0; i < 3; ++i)
        menu->addAction(action(QLatin1String(ActionNames[i])));
    menu->addSeparator();
    menu->addAction(action(QLatin1String(ActionNames[3])));
    menu->addAction(action(QLatin1String(ActionNames[4])));
    m_objmode->setMenu(menu);
    m_objmode->setText(action(QStringLiteral("at_objleft"))->text());
    connect(m_objmode, &QToolButton::clicked, this, [this] { runAlign(int(m_edit->lastAlign())); });
    bar->addWidget(m_objmode);
    bar->addSeparator();
    for (const char* name : {"at_fullleft", "at_fullcenter", "at_fullright"})
        bar->addAction(action(QLatin1String(name)));
    bar->addSeparator();
    bar->addAction(action(QStringLiteral("at_save")));
    bar->addAction(action(QStringLiteral("at_exit")));
    layout->addWidget(bar);
    FormTexts::localise(this, QStringLiteral("Fdesignedt"));

    // A changed part is redrawn alone, its frame follows, and an open inspector shows the new
    // values.
    connect(m_edit, &SceneEdit::partChanged, this, [this](int index) {
        showPart(index);
        PlaceSelectionFrame();
        if (m_inspector->isVisible())
            m_inspector->refresh();
    });
    // Every view but the selected one and the unnamed ones gets an outline. With no selection the
    // frame is hidden and forgotten; PlaceSelectionFrame returns at once in that case.
    connect(m_edit, &SceneEdit::selectionChanged, this, [this](int index) {
        for (PartView* v : m_views)
            v->setOutlined(v->index() != index && !m_unnamed[static_cast<size_t>(v->index())]);
        if (index < 0) {
            m_frame->hide();
            m_frame->remembered = QRect();
        }
        PlaceSelectionFrame();
    });

    // Runs last, after the views, panels and handlers it relies on exist.
    LoadSceneIntoEditor();
}

TFdesignedt::~TFdesignedt() = default;

// Runs the editor modally and reports whether any save in the session succeeded; m_saved stays
// true even if the operator edits further afterwards.
bool TFdesignedt::editScene(TFdata& data, Prompter& prompter, const QString& sceneFile, QWidget* parent)
{
    TFdesignedt editor(data, prompter, sceneFile, parent);
    editor.exec();
    return editor.saved();
}

QWidget* TFdesignedt::selectionFrame() const
{
    return m_frame;
}

// Looks actions up by object name among the dialog's children; returns null when none has that
// name.
QAction* TFdesignedt::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

void TFdesignedt::buildActions()
{
    // Each action is added to the dialog itself, so its shortcut works anywhere in the window even
    // when it sits in no toolbar or menu. A shortcut is set only for a non-empty key.
    auto add = [this](const char* name, const QString& caption, const QKeySequence& key, auto slot) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        addAction(a);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("at_stp_cj", QStringLiteral("工具->>"), {}, [this] { showToolsMenu(); });
    add("at_stp_dl", QStringLiteral("對聯設置"), {}, [this] { openCouplets(); });
    add("at_stp_bu", QStringLiteral("部件設置"), {}, [this] { openInspector(); });
    add("at_objtop", QStringLiteral("上對齊"), {}, [this] { runAlign(int(SceneEdit::Align::Top)); });
    add("at_objleft", QStringLiteral("左對齊"), {}, [this] { runAlign(int(SceneEdit::Align::Left)); });
    add("at_objright", QStringLiteral("右對齊"), {}, [this] { runAlign(int(SceneEdit::Align::Right)); });
    add("at_objsh", QStringLiteral("同高度"), {}, [this] { runAlign(int(SceneEdit::Align::SameHeight)); });
    add("at_objsw", QStringLiteral("同寬度"), {}, [this] { runAlign(int(SceneEdit::Align::SameWidth)); });
    add("at_fullleft", QStringLiteral("左屏幕"), {}, [this] { m_edit->placeOnScreen(SceneEdit::ScreenPlace::Left); });
    add("at_fullcenter", QStringLiteral("置  中"), {}, [this] { m_edit->placeOnScreen(SceneEdit::ScreenPlace::Center); });
    add("at_fullright", QStringLiteral("右屏幕"), {}, [this] { m_edit->placeOnScreen(SceneEdit::ScreenPlace::Right); });
    add("at_save", QStringLiteral("儲存場景"), {}, [this] { at_saveExecute(); });
    add("at_exit", QStringLiteral("退出編輯"), QKeySequence(Qt::Key_Escape), [this] { leave(); });
    // The key-only commands have no caption; showToolsMenu names them by their keys.
    add("at_move_left", {}, QKeySequence(Qt::CTRL | Qt::Key_Left), [this] { m_edit->moveBy(-1, 0); });
    add("at_move_right", {}, QKeySequence(Qt::CTRL | Qt::Key_Right), [this] { m_edit->moveBy(1, 0); });
    add("at_move_up", {}, QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { m_edit->moveBy(0, -1); });
    add("at_move_down", {}, QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { m_edit->moveBy(0, 1); });
    add("at_size_left", {}, QKeySequence(Qt::SHIFT | Qt::Key_Left), [this] { m_edit->resizeBy(-1, 0); });
    add("at_size_right", {}, QKeySequence(Qt::SHIFT | Qt::Key_Right), [this] { m_edit->resizeBy(1, 0); });
    add("at_size_up", {}, QKeySequence(Qt::SHIFT | Qt::Key_Up), [this] { m_edit->resizeBy(0, -1); });
    add("at_size_down", {}, QKeySequence(Qt::SHIFT | Qt::Key_Down), [this] { m_edit->resizeBy(0, 1); });
    // Undo and redo go through SceneEdit's undo stack, which records the scene changes made
    // through SceneEdit.
    add("at_undo", {}, QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { m_edit->undoStack()->undo(); });
    add("at_redo", {}, QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { m_edit->undoStack()->redo(); });
}

void TFdesignedt::showToolsMenu()
{
    // Every command of the toolbar in one list, with its keys, at the caption's place.
    if (!m_tools) {
        m_tools = new QMenu(this);
        m_tools->setObjectName(QStringLiteral("toolsmenu"));
        // The menu is built on the first call only; each empty name becomes a separator.
        for (const char* name : {"at_stp_dl", "at_stp_bu", "", "at_objtop", "at_objleft", "at_objright", "at_objsh",
                                 "at_objsw", "", "at_fullleft", "at_fullcenter", "at_fullright", "", "at_move_left",
                                 "at_move_right", "at_move_up", "at_move_down", "at_size_left", "at_size_right",
                                 "at_size_up", "at_size_down", "", "at_save", "at_exit"}) {
            if (!*name) {
                m_tools->addSeparator();
                continue;
            }
            QAction* a = action(QLatin1String(name));
            // Captioned actions are shared with the toolbar. The rest get a proxy entry, labelled
            // with the native shortcut text, that triggers the real action.
            if (!a->text().isEmpty()) {
                m_tools->addAction(a);
                continue;
            }
            // The key commands have no caption: their keys name them.
            QAction* entry = m_tools->addAction(a->shortcut().toString(QKeySequence::NativeText));
            entry->setObjectName(a->objectName() + QStringLiteral("_menu"));
            entry->setProperty("localise", false);
            connect(entry, &QAction::triggered, a, &QAction::trigger);
        }
    }
    QWidget* caption = nullptr;
    if (auto* bar = findChild<QToolBar*>())
        caption = bar->widgetForAction(action(QStringLiteral("at_stp_cj")));
    // Opens with its bottom at the top of the tools button, so the menu rises above the toolbar;
    // without that button it opens at the cursor.
    m_tools->popup(caption ? caption->mapToGlobal(QPoint(0, 0)) - QPoint(0, m_tools->sizeHint().height())
                           : QCursor::pos());
}

void TFdesignedt::runAlign(int how)
{
    // When the alignment is not carried out, the button keeps its previous command.
    if (!m_edit->align(SceneEdit::Align(how)))
        return;
    // The drop-down button repeats the command just run.
    m_objmode->setText(action(QLatin1String(ActionNames[how]))->text());
}

QImage TFdesignedt::pictureOf(int index) const
{
    const SceneDocument& scene = m_edit->scene();
    // Parts 2, 18 and 19 take the scene's logo, spare1 and spare2. Empty or undecodable bytes fall
    // back to the placeholder kept for that index.
    const ScenePicture* stored = index == 2 ? &scene.logo : index == 18 ? &scene.spare1 : index == 19 ? &scene.spare2 : nullptr;
    if (stored && !stored->isEmpty()) {
        const QImage image = QImage::fromData(stored->data);
        if (!image.isNull())
            return image;
    }
    return m_placeholders.at(static_cast<size_t>(index));
}

void TFdesignedt::showPart(int index)
{
    const SceneDocument& scene = m_edit->scene();
    QStringList lines;
    // Only the two couplet columns, 13 and 14, get lines; other parts get an empty list.
    const QList<QByteArray>* stored = index == 13 ? &scene.leftLines : index == 14 ? &scene.rightLines : nullptr;
    if (stored)
        for (const QByteArray& line : *stored)
            lines << QString::fromUtf8(line);
    PartView* view = partView(index);
    QImage picture = pictureOf(index);
    // The draw area's placeholder is text of the board's size: it shrinks with the scene.
    if (index == 12 && m_scale.factor() < 1 && !picture.isNull())
        picture = picture.scaled(picture.size() * m_scale.factor(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // m_scale.toView turns the part's design geometry into screen pixels for the view.
    view->show(m_scale.toView(m_edit->part(index)), lines, picture);
    // Whether the view may be dragged is decided by SceneEdit for each part.
    view->setMovable(m_edit->isMouseEditable(index));
}

void TFdesignedt::LoadSceneIntoEditor()
{
    // A scene that does not exist yet starts from the built-in layout, editable all the same,
    // so that saving writes a complete file.
    const SceneDocument seed = festiveSeedScene(m_codePage);
    SceneDocument scene = seed;
    // Reset on every load, as only a part read without a name is unnamed.
    m_unnamed.fill(false);
    if (QFileInfo(m_file).isFile()) {
        // The file is read over the seed, so values the file lacks keep their built-in ones.
        const SceneReadResult read = readSceneFile(m_file, scene, QSize(), m_codePage);
        // A failed read is reported, but the editor still opens with whatever the scene then
        // holds; the unnamed rule below applies only after a good read.
        if (!read.ok())
            m_prompter.error(read.error);
        // A part stored without a name keeps its built-in place and look and gets no outline.
        for (int i = 0; i < ScenePartCount; ++i)
            if (read.ok() && !read.missingParts.contains(i) && scene.part(i).name.isEmpty()) {
                scene.part(i) = seed.part(i);
                m_unnamed[static_cast<size_t>(i)] = true;
            }
    }
    // The title parts show the current project's name and title.
    if (!m_data.currentProject.isEmpty()) {
        try {
            QSqlQuery row = m_data.exec(QStringLiteral("select lt_name, lt_title from cj_item where lt_file=?"),
                                        {m_data.currentProject});
            if (row.next()) {
                scene.part(0).caption = row.value(0).toString().toUtf8();
                scene.part(1).caption = row.value(1).toString().toUtf8();
            }
        } catch (const DbError& e) {
            m_prompter.error(e.operatorText()); // the scene opens with its stored titles
        }
    }
    // A scene is edited at the size of the screen it was designed for, as the board grows or
    // shrinks it as a whole for its screen: shown smaller on a smaller screen, at its own size
    // in the middle of a larger one. Only a scene that names no screen takes this one.
    if (scene.screenWidth <= 0 || scene.screenHeight <= 0) {
        scene.screenWidth = width();
        scene.screenHeight = height();
    }
    m_edit->load(scene);
    placeCanvas();
    for (PartView* v : m_views)
        v->setOutlined(!m_unnamed[static_cast<size_t>(v->index())]);
    // setCurrentIndex emits no signal when the index is already 0, so the reference is also set
    // directly.
    m_compare->setCurrentIndex(0);
    m_edit->setReference(0);
}

void TFdesignedt::placeCanvas()
{
    // resizeEvent can arrive before the constructor has made the frame and the last view.
    if (!m_frame || !m_views.back())
        return; // still being built
    const QSize design(m_edit->scene().screenWidth, m_edit->scene().screenHeight);
    m_edit->setScreenWidth(design.width());
    // A scene of the screen's size covers the whole window, the toolbar over its bottom edge as
    // on the board; one shown smaller fits above the toolbar, one smaller than the screen sits
    // in the middle of it.
    m_scale = ViewScale(design, size());
    // E.g. a 1920x1080 design on a 1366x768 screen has a factor below 1, so the scale is rebuilt
    // for the height left above the toolbar. A 1024x768 design on a 1920x1080 screen is shown at
    // its own size, centred in the room's height, which excludes the toolbar.
    int room = height();
    if (m_scale.factor() < 1) {
        auto* bar = findChild<QToolBar*>();
        room = std::max(1, height() - (bar ? bar->sizeHint().height() : 0));
        m_scale = ViewScale(design, QSize(width(), room));
    } else if (design.height() < height()) {
        room = std::max(1, m_room->height());
    }
    const QSize shown = m_scale.shownSize();
    // Centred horizontally in the window and vertically in the room, never at a negative offset:
    // (1920 - 1024) / 2 = 448 for the smaller design above.
    m_canvas->setGeometry(std::max(0, (width() - shown.width()) / 2), std::max(0, (room - shown.height()) / 2),
                          shown.width(), shown.height());
    // Every view is redrawn at the new scale, and the frame's memory is cleared so that it is
    // placed again.
    for (int i = 0; i < ScenePartCount; ++i)
        showPart(i);
    m_frame->remembered = QRect();
    PlaceSelectionFrame();
}

void TFdesignedt::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The scale depends on the window's size, so each resize recomputes it.
    placeCanvas();
}

void TFdesignedt::SelectPart(int index)
{
    m_edit->select(index);
}

void TFdesignedt::PlaceSelectionFrame()
{
    const int index = m_edit->selected();
    if (index < 0)
        return;
    PartView* view = partView(index);
    const QRect g = view->geometry();
    // Skipped when the view's geometry, its parent and its visibility are all unchanged since the
    // last placement.
    if (g == m_frame->remembered && m_frame->parentWidget() == view->parentWidget() && m_frame->isVisible() == view->isVisible())
        return;
    m_frame->remembered = g;
    m_frame->hide();
    // Board parts live in the board frame, so the frame moves into whichever parent holds the
    // selected view.
    m_frame->setParent(view->parentWidget());
    // Inset one pixel inside the view; it is shown only when the view is shown, and raised above
    // its siblings.
    m_frame->setGeometry(g.adjusted(1, 1, -1, -1));
    m_frame->setVisible(view->isVisible());
    m_frame->raise();
}

void TFdesignedt::openInspector()
{
    // The inspector always needs a selected part; part 0 is taken when none is selected.
    if (m_edit->selected() < 0)
        SelectPart(0);
    m_inspector->refresh();
    m_inspector->adjustSize();
    TFtemp host(this);
    host.hostPanel(m_inspector, action(QStringLiteral("at_stp_bu"))->text());
    // The host is sized to the panel plus a fixed margin for its own frame.
    host.resize(m_inspector->width() + 9, m_inspector->height() + 34);
    host.exec();
    // The panel is taken back from the host before the host goes out of scope, then hidden until
    // the next opening.
    host.releasePanel();
    m_inspector->hide();
    m_edit->inspectorClosed();
    // The panel may have moved or resized the part, so the frame is placed afresh.
    m_frame->remembered = QRect();
    PlaceSelectionFrame();
    // The keys go to the editor again.
    activateWindow();
}

void TFdesignedt::openCouplets()
{
    SelectPart(0);
    // The right column's outline shows exactly when the left one's does.
    partView(Couplets::RightColumn)->setOutlined(partView(Couplets::LeftColumn)->isOutlined());
    m_couplets->prepare();
    TFtemp host(this);
    host.hostPanel(m_couplets, action(QStringLiteral("at_stp_dl"))->text());
    host.resize(m_couplets->width() + 9, m_couplets->height() + 34);
    // The stock of texts is where the operator starts.
    m_couplets->texts()->setFocus();
    // The panel's finished signal closes the host, as well as the host's own close.
    connect(m_couplets, &CoupletPanel::finished, &host, &QDialog::accept);
    host.exec();
    host.releasePanel();
    m_couplets->hide();
    activateWindow();
}

void TFdesignedt::choosePicture(int index)
{
    const QString path = m_prompter.openFile(QStringLiteral("Picture"),
                                             QStringLiteral("Pictures (*.jpg *.jpeg *.bmp *.png)"));
    // An empty path means the operator cancelled.
    if (path.isEmpty())
        return;
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) {
        // When opening the file failed, its error text is shown; otherwise the bytes were read but
        // are no picture.
        m_prompter.error(file.errorString().isEmpty() || file.error() == QFile::NoError
                             ? QStringLiteral("%1: not a picture").arg(path)
                             : file.errorString());
        return;
    }
    // JPEG and bitmap files are kept as they are; other kinds become bitmaps.
    const QByteArray format = QImageReader::imageFormat(path);
    ScenePicture picture = format == "jpeg" ? ScenePicture{QByteArrayLiteral("TJPEGImage"), bytes}
                         : format == "bmp"  ? ScenePicture{QByteArrayLiteral("TBitmap"), bytes}
                                            : bitmapOf(image);
    SceneDocument scene = m_edit->scene();
    (index == 2 ? scene.logo : index == 18 ? scene.spare1 : scene.spare2) = picture;
    // The whole scene is replaced through SceneEdit under the "Picture" label, so the change goes
    // through SceneEdit like any other edit.
    m_edit->changeScene(scene, tr("Picture"));
}

void TFdesignedt::editEffect(int index)
{
    const ScenePart& part = m_edit->part(index);
    // The dialog starts from the part's current effect and font. Cancelling leaves the part
    // untouched.
    TFeffectfont dialog(textEffectOf(part.effect), fontSettingOf(part), m_prompter, this);
    dialog.offerFont();
    if (dialog.exec() != QDialog::Accepted)
        return;
    ScenePart changed = part;
    changed.effect = sceneEffectOf(dialog.effect());
    setFontOf(changed, dialog.font());
    m_edit->changePart(index, changed, tr("Effect"));
}

QByteArray TFdesignedt::CaptureScenePreview()
{
    // The design screen less the toolbar's 22 pixels at the bottom, as shown.
    const QPixmap shot = m_canvas->grab(QRect(0, 0, m_canvas->width(), qMax(1, m_canvas->height() - m_scale.toView(22))));
    // Stretched to 205x168 regardless of aspect and saved as JPEG at quality 95.
    const QImage small = shot.toImage().convertToFormat(QImage::Format_RGB888)
                             .scaled(205, 168, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    small.save(&buffer, "JPG", 95);
    return jpeg;
}

bool TFdesignedt::at_saveExecute()
{
    QAction* save = action(QStringLiteral("at_save"));
    // Disabled while writing and enabled again on both the failure and the success path.
    save->setEnabled(false);
    // Saved for the screen it was designed on: its places are design pixels.
    SceneDocument scene = m_edit->scene();
    // A picture part never given a picture keeps its placeholder.
    if (scene.logo.isEmpty())
        scene.logo = bitmapOf(m_placeholders[2]);
    if (scene.spare1.isEmpty())
        scene.spare1 = bitmapOf(m_placeholders[18]);
    if (scene.spare2.isEmpty())
        scene.spare2 = bitmapOf(m_placeholders[19]);

    // The preview shows the scene without the frames of the editor.
    for (PartView* v : m_views)
        v->setOutlined(false);
    const bool frameShown = m_frame->isVisible();
    m_frame->hide();
    scene.preview = CaptureScenePreview();
    for (PartView* v : m_views)
        v->setOutlined(v->index() != m_edit->selected() && !m_unnamed[static_cast<size_t>(v->index())]);
    m_frame->setVisible(frameShown);

    QString error;
    const bool ok = writeSceneFile(m_file, scene, &error);
    save->setEnabled(true);
    if (!ok) {
        m_prompter.error(error);
        return false;
    }
    // Read by editScene through saved() after the dialog closes.
    m_saved = true;
    return true;
}

void TFdesignedt::leave()
{
    // Esc during a drag puts the part back; the editor stays open.
    for (PartView* view : findChildren<PartView*>())
        if (view->cancelDrag())
            return;
    // Yes saves and leaves only when the write succeeds; No leaves without saving; any other
    // answer keeps the editor open.
    switch (m_prompter.message(Prompter::BoxKind::ThreeWay, QStringLiteral("013"), QStringLiteral("0112"))) {
    case Prompter::Answer::Yes:
        if (!at_saveExecute())
            return; // not written: the editor stays open
        break;
    case Prompter::Answer::No:
        break;
    default:
        return;
    }
    // Lets reject and closeEvent pass through once the operator has chosen to leave.
    m_leaving = true;
    accept();
}

void TFdesignedt::keyPressEvent(QKeyEvent* event)
{
    // Esc belongs to at_exit, not to the dialog's own rejection.
    QWidget::keyPressEvent(event);
}

void TFdesignedt::reject()
{
    // Until leave has decided, every rejection is turned into the save question.
    if (m_leaving)
        QDialog::reject();
    else
        leave();
}

void TFdesignedt::closeEvent(QCloseEvent* event)
{
    if (m_leaving) {
        event->accept();
        return;
    }
    // The window stays open unless leave accepts the dialog.
    event->ignore();
    leave();
}
