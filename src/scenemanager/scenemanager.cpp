/*
 * Builds the scene manager window and wires its controls to SceneLibrary, which does the file
 * work, and to the board, which receives fonts, the background and the bottom gap on Apply. The
 * window keeps its own copies of the two board fonts and of the chosen background file; the two
 * combo boxes drive the two preview tabs and the scene in hand. Apply stores everything through
 * SceneLibrary::apply, reads the settings file back, hands the result to the board and then calls
 * the host's hooks; OK is Apply followed by accept. A separate panel of checkable parts, shown
 * through TFtemp::showPanel, writes which parts are hidden.
 */
#include "scenemanager/scenemanager.h"

#include "sceneeditor/sceneeditorwindow.h"

#include "data/datamodule.h"
#include "data/inifile.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "prompt/prompter.h"
#include "scene/scenepart.h"
#include "board/boardlook.h"
#include "settings/displaysettings.h"
#include "board/drawpanel.h"
#include "settings/hiddenparts.h"
#include "settings/wincolor.h"
#include "ui/guardedslot.h"
#include "ui/panelhost.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    // The object name is what findChild looks up later, as for the font buttons, btncjpiccust and
    // btncjhide.
    b->setObjectName(name);
    return b;
}

QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

// A button's caption, which the language pack may have replaced, as a window title.
QString plainCaption(const QPushButton* b)
{
    // A null button gives an empty title; the '&' marks of keyboard shortcuts are dropped.
    QString text = b ? b->text() : QString();
    return text.remove(QLatin1Char('&'));
}

void showColour(QPushButton* box, const QColor& colour)
{
    // The colour is shown as the button's background, and its #rrggbb name as the tooltip.
    box->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray;").arg(colour.name()));
    box->setToolTip(colour.name());
}

} // namespace

// Made over a board of its own for the language packs: the window only reads the board's fonts
// and texts at creation. The board goes with the window.
BELMOR_REGISTER_WINDOW(Fdesignmana, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    // Without the data module or its prompter no window is made and the registry receives null.
    if (!data || !data->prompter())
        return nullptr;
    auto* panmain = new QWidget;
    // The board's parent is sized 1024x768 before the board is created on it.
    panmain->resize(1024, 768);
    auto* board = new DrawPanel(panmain);
    // Empty hooks: applying from this window calls no main window.
    auto* window = new TFdesignmana(*data, *data->prompter(), *board, {});
    QObject::connect(window, &QObject::destroyed, [panmain] { delete panmain; });
    return window;
})

TFdesignmana::TFdesignmana(TFdata& data, Prompter& prompter, DrawPanel& board, Hooks hooks, QWidget* parent)
    : QDialog(parent)
    , m_data(data)
    , m_prompter(prompter)
    , m_board(board)
    , m_hooks(std::move(hooks))
    , m_library(data, prompter)
{
    setObjectName(QStringLiteral("Fdesignmana"));
    setWindowTitle(QStringLiteral("版面設置"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The widgets must exist before localise can reach them, and FormCreate, which fills the lists
    // and selects entries, runs last so that the change handlers it sets off find every widget
    // made.
    buildControls();
    buildHidePanel();
    FormTexts::localise(this, QStringLiteral("Fdesignmana"));
    FormCreate();
}

TFdesignmana::~TFdesignmana() = default;

// Runs modally on the stack and returns the gap box's value however the window was closed; the
// caller decides what to keep.
int TFdesignmana::run(TFdata& data, Prompter& prompter, DrawPanel& board, Hooks hooks, int bottomGap, QWidget* parent)
{
    TFdesignmana window(data, prompter, board, std::move(hooks), parent);
    window.setBottomGap(bottomGap);
    window.exec();
    return window.bottomGap();
}

int TFdesignmana::bottomGap() const
{
    return winbutton->value();
}

void TFdesignmana::setBottomGap(int gap)
{
    // The box's range is 1 to 300, so QSpinBox clamps a gap outside it.
    winbutton->setValue(gap);
}

void TFdesignmana::buildControls()
{
    auto* grid = new QGridLayout;
    int row = 0;

    ccbcjpic = new QComboBox(this);
    ccbcjpic->setObjectName(QStringLiteral("ccbcjpic"));
    ccbcjpic->setMaxVisibleItems(20);
    auto* btncjpiccust = button(QStringLiteral("btncjpiccust"), QStringLiteral("自定圖片"), this);
    auto* btncjhide = button(QStringLiteral("btncjhide"), QStringLiteral("隱藏部件"), this);
    grid->addWidget(label(QStringLiteral("lblcjpic"), QStringLiteral("背景圖片:"), this), row, 0);
    grid->addWidget(ccbcjpic, row, 1, 1, 2);
    grid->addWidget(btncjpiccust, row, 3);
    grid->addWidget(btncjhide, row, 4);
    ++row;

    // One font row: a size box limited to 3..180, a 40x22 colour button, a font button; row moves
    // on by one.
    const auto fontRow = [&](const QString& labelName, const QString& caption, const QString& size, const QString& colour, const QString& font,
                             QSpinBox*& sizeBox, QPushButton*& colourBox) {
        sizeBox = new QSpinBox(this);
        sizeBox->setObjectName(size);
        sizeBox->setRange(3, 180);
        colourBox = button(colour, QString(), this);
        colourBox->setFixedSize(40, 22);
        grid->addWidget(label(labelName, caption, this), row, 0);
        grid->addWidget(sizeBox, row, 1);
        grid->addWidget(colourBox, row, 2);
        grid->addWidget(button(font, QStringLiteral("字體"), this), row, 3);
        ++row;
    };
    fontRow(QStringLiteral("lblnumfont"), QStringLiteral("抽獎號碼:"), QStringLiteral("numfontsize"), QStringLiteral("numfontcolor"),
            QStringLiteral("btnfontnum"), numfontsize, numfontcolor);
    fontRow(QStringLiteral("lblwinfont"), QStringLiteral("中獎滾動:"), QStringLiteral("winfontsize"), QStringLiteral("winfontcolor"),
            QStringLiteral("btnfontwin"), winfontsize, winfontcolor);

    winbutton = new QSpinBox(this);
    winbutton->setObjectName(QStringLiteral("winbutton"));
    winbutton->setRange(1, 300);
    grid->addWidget(label(QStringLiteral("lblwinbutton"), QStringLiteral("中獎滾動部件底部距離:"), this), row, 0, 1, 2);
    grid->addWidget(winbutton, row, 2, 1, 2);
    ++row;

    ccbcjmodel = new QComboBox(this);
    ccbcjmodel->setObjectName(QStringLiteral("ccbcjmodel"));
    ccbcjmodel->setMaxVisibleItems(12);
    grid->addWidget(label(QStringLiteral("lblcjmodel"), QStringLiteral("埸景模板:"), this), row, 0);
    grid->addWidget(ccbcjmodel, row, 1, 1, 2);
    ++row;

    auto* btncjedt = button(QStringLiteral("btncjedt"), QStringLiteral("編輯場景(&E)"), this);
    auto* btncjins = button(QStringLiteral("btncjins"), QStringLiteral("新建場景(&N)"), this);
    auto* btncjdel = button(QStringLiteral("btncjdel"), QStringLiteral("刪除場景(&D)"), this);
    auto* btncjother = button(QStringLiteral("btncjother"), QStringLiteral("其他操作(&T)"), this);
    auto* sceneButtons = new QHBoxLayout;
    for (QPushButton* b : {btncjedt, btncjins, btncjdel, btncjother})
        sceneButtons->addWidget(b);
    auto* hint = label(QStringLiteral("lblcjtip"), QStringLiteral("系統內置靈活的場景編輯器,允許變更所有部件的各種屬性.Ctrl+方向鍵移動部件;Shift+方向改變大小."), this);
    hint->setWordWrap(true);

    auto* other = new QMenu(this);
    const auto menuAction = [&](const QString& name, const QString& text, void (TFdesignmana::*slot)()) {
        QAction* a = other->addAction(text);
        a->setObjectName(name);
        Guarded::connect(a, &QAction::triggered, this, m_prompter, slot);
        return a;
    };
    menuAction(QStringLiteral("at_newcopy"), QStringLiteral("複製新建"), &TFdesignmana::at_newcopyExecute);
    menuAction(QStringLiteral("at_mbrename"), QStringLiteral("重新命名"), &TFdesignmana::at_mbrenameExecute);
    other->addSeparator();
    menuAction(QStringLiteral("at_leadin"), QStringLiteral("導入模板"), &TFdesignmana::at_leadinExecute);
    menuAction(QStringLiteral("at_leadout"), QStringLiteral("導出模板"), &TFdesignmana::at_leadoutExecute);
    // The menu drops down from the button's lower left corner.
    connect(btncjother, &QPushButton::clicked, this,
            [btncjother, other] { other->popup(btncjother->mapToGlobal(QPoint(0, btncjother->height()))); });

    cpccj = new QTabWidget(this);
    cpccj->setObjectName(QStringLiteral("cpccj"));
    cpccj->setTabPosition(QTabWidget::South);
    // The preview labels get their parent when addTab takes them.
    imgbgshow = new QLabel;
    imgbgshow->setObjectName(QStringLiteral("imgbgshow"));
    imgcjshow = new QLabel;
    imgcjshow->setObjectName(QStringLiteral("imgcjshow"));
    for (QLabel* preview : {imgbgshow, imgcjshow}) {
        // Scaled contents stretch each picture to the tab, and the 1x1 minimum lets the layout
        // shrink a label below its picture's size.
        preview->setScaledContents(true);
        preview->setAlignment(Qt::AlignCenter);
        // Word wrap lets an error text shown in place of a picture fit the tab.
        preview->setWordWrap(true);
        preview->setMinimumSize(1, 1);
    }
    cpccj->addTab(imgbgshow, QStringLiteral("背景"));
    cpccj->addTab(imgcjshow, QStringLiteral("模板"));

    auto* btnapply = button(QStringLiteral("btnapply"), QStringLiteral("應用(&A)"), this);
    auto* btnok = button(QStringLiteral("btnok"), QStringLiteral("確定(&X)"), this);
    auto* btnno = button(QStringLiteral("btnno"), QStringLiteral("取消(&C)"), this);
    btnok->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton* b : {btnapply, btnok, btnno})
        bottom->addWidget(b);

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addLayout(sceneButtons);
    left->addWidget(hint);
    left->addWidget(cpccj, 1);
    left->addLayout(bottom);
    setLayout(left);
    cpccj->setMinimumHeight(220);
    resize(560, 560);

    // Index changes made in code also run these handlers, which is how FormCreate and selectScene
    // refresh the previews.
    connect(ccbcjpic, &QComboBox::currentIndexChanged, this, [this] { ccbcjpicChange(); });
    connect(ccbcjmodel, &QComboBox::currentIndexChanged, this, [this] { ccbcjmodelChange(); });
    Guarded::connect(btncjpiccust, &QPushButton::clicked, this, m_prompter, &TFdesignmana::btncjpiccustClick);
    Guarded::connect(btncjhide, &QPushButton::clicked, this, m_prompter, &TFdesignmana::btncjhideClick);
    Guarded::connect(findChild<QPushButton*>(QStringLiteral("btnfontnum")), &QPushButton::clicked, this, m_prompter,
                     &TFdesignmana::btnfontnumClick);
    Guarded::connect(findChild<QPushButton*>(QStringLiteral("btnfontwin")), &QPushButton::clicked, this, m_prompter,
                     &TFdesignmana::btnfontwinClick);
    connect(numfontcolor, &QPushButton::clicked, this, [this] { chooseColour(true); });
    connect(winfontcolor, &QPushButton::clicked, this, [this] { chooseColour(false); });
    // Sizes go into the window's font copies at once; colours and faces change only through their
    // choosers.
    connect(numfontsize, &QSpinBox::valueChanged, this, [this](int v) { m_numFont.size = v; });
    connect(winfontsize, &QSpinBox::valueChanged, this, [this](int v) { m_winFont.size = v; });
    Guarded::connect(btncjedt, &QPushButton::clicked, this, m_prompter, &TFdesignmana::btncjedtClick);
    Guarded::connect(btncjins, &QPushButton::clicked, this, m_prompter, &TFdesignmana::btncjinsClick);
    Guarded::connect(btncjdel, &QPushButton::clicked, this, m_prompter, &TFdesignmana::btncjdelClick);
    Guarded::connect(btnapply, &QPushButton::clicked, this, m_prompter, &TFdesignmana::btnapplyClick);
    Guarded::connect(btnok, &QPushButton::clicked, this, m_prompter, &TFdesignmana::btnokClick);
    // Cancel writes nothing; what an earlier Apply stored stays stored.
    connect(btnno, &QPushButton::clicked, this, &QDialog::reject);
}

void TFdesignmana::buildHidePanel()
{
    panbu = new QWidget(this);
    panbu->setObjectName(QStringLiteral("panbu"));
    // The panel is hidden here; btncjhideClick hands it to TFtemp::showPanel with the button's
    // caption as the title.
    panbu->setFixedSize(380, 330);
    cklbu = new QListWidget(panbu);
    cklbu->setObjectName(QStringLiteral("cklbu"));
    auto* ok = button(QStringLiteral("btnbuok"), QStringLiteral("確定(&X)"), panbu);
    auto* cancel = button(QStringLiteral("btnbuno"), QStringLiteral("取消(&C)"), panbu);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(label(QStringLiteral("lblbutip"), QStringLiteral("打勾部件最終隱藏."), panbu), 1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(panbu);
    layout->addWidget(cklbu, 1);
    layout->addLayout(buttons);
    panbu->hide();

    // OK saves the boxes in list order, one per hideable part up to HideablePartCount, then lets
    // the host window apply them.
    Guarded::connect(ok, &QPushButton::clicked, this, m_prompter, [this] {
        const auto ini = DisplaySettings::open(m_data);
        HiddenParts hidden;
        // A list shorter than HideablePartCount leaves the remaining entries of hidden as
        // HiddenParts made them.
        for (int i = 0; i < HideablePartCount && i < cklbu->count(); ++i)
            hidden.hidden[static_cast<size_t>(i)] = cklbu->item(i)->checkState() == Qt::Checked;
        // A failed save is reported, yet the hook still runs and the host still closes.
        if (!hidden.save(*ini))
            m_prompter.error(m_data.CatalogueFormat(QStringLiteral("0225"), {QDir::toNativeSeparators(ini->path())}));
        if (m_hooks.applyHiddenParts)
            m_hooks.applyHiddenParts();
        // The host is closed only when the panel's top window is a dialog other than this window.
        if (auto* host = qobject_cast<QDialog*>(panbu->window()); host && host != this)
            host->accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (auto* host = qobject_cast<QDialog*>(panbu->window()); host && host != this)
            host->reject();
    });
}

void TFdesignmana::FormCreate()
{
    cpccj->setCurrentIndex(0);
    // Fonts start from the board's current ones, so opening the window and pressing OK writes back
    // what the board shows.
    m_numFont = m_board.numberFont();
    m_winFont = m_board.winnersLineFont();
    showFont(true);
    showFont(false);

    // The background in use is always offered, also when the list does not hold it (the stored
    // "default" without a picture of that name, or a picture added since start-up): opening the
    // window and pressing OK must leave the board as it was. It is added to this window's list only.
    ccbcjpic->addItems(m_data.backgroundNames);
    ccbcjmodel->addItems(m_library.scenes());
    // MatchFixedString without MatchCaseSensitive matches the stored name ignoring case.
    int bg = ccbcjpic->findText(m_data.backgroundName, Qt::MatchFixedString);
    if (bg < 0 && !m_data.backgroundName.isEmpty()) {
        ccbcjpic->addItem(m_data.backgroundName);
        bg = ccbcjpic->count() - 1;
    }
    // The path of the background in use: showBackgroundPreview and btnapplyClick treat a missing
    // file at this path as the board's built-in background, not as an error.
    m_backgroundInUse = m_library.backgroundPath(bg >= 0 ? ccbcjpic->itemText(bg) : QString());
    // Reset to -1 first so the next call always fires a change and draws the preview, even when
    // the index was already there.
    ccbcjpic->setCurrentIndex(-1);
    ccbcjpic->setCurrentIndex(bg >= 0 ? bg : 0);
    const qsizetype scene = m_library.scenes().indexOf(m_data.sceneName);
    ccbcjmodel->setCurrentIndex(-1);
    // A stored scene not in the list falls back to the first one; with an empty list the index
    // stays -1 and ccbcjmodelChange returns early.
    ccbcjmodel->setCurrentIndex(scene >= 0 ? int(scene) : 0);

    // The file of the entry shown, so that the preview, the list and what Apply stores agree.
    m_backgroundFile = m_library.backgroundPath(ccbcjpic->currentIndex() >= 0 ? ccbcjpic->currentText()
                                                                             : m_data.backgroundName);
    // Drawn again after the assignment; when the background list is empty the handler never ran,
    // so this is the only preview.
    showBackgroundPreview();
    FillHideList();
}

void TFdesignmana::showFont(bool number)
{
    const FontSetting& font = number ? m_numFont : m_winFont;
    (number ? numfontsize : winfontsize)->setValue(font.size);
    showColour(number ? numfontcolor : winfontcolor, font.qcolor());
}

void TFdesignmana::chooseColour(bool number)
{
    FontSetting& font = number ? m_numFont : m_winFont;
    // Cancel keeps the colour; a chosen one is stored as a WinColor and shown.
    const auto chosen = m_prompter.colour(font.qcolor());
    if (!chosen)
        return;
    font.color = WinColor::fromQColor(*chosen);
    showFont(number);
}

void TFdesignmana::showBackgroundPreview()
{
    QImageReader reader(m_backgroundFile);
    const QImage image = reader.read();
    // Three cases: the background in use missing on disk shows the board's festive background at
    // the main panel's size, at least 16x16; any other unreadable picture shows the reader's
    // error; otherwise the picture.
    if (image.isNull() && m_backgroundFile == m_backgroundInUse && !QFileInfo(m_backgroundFile).exists()) {
        imgbgshow->setText({});
        imgbgshow->setPixmap(festiveBackground(m_board.panmain()->size().expandedTo(QSize(16, 16))));
    } else if (image.isNull()) {
        imgbgshow->setPixmap({});
        imgbgshow->setText(m_data.CatalogueFormat(QStringLiteral("0226"),
                                                  {QDir::toNativeSeparators(m_backgroundFile), reader.errorString()}));
    } else {
        imgbgshow->setText({});
        imgbgshow->setPixmap(QPixmap::fromImage(image));
    }
    // The background tab comes to the front on every background change.
    cpccj->setCurrentIndex(0);
}

void TFdesignmana::ccbcjpicChange()
{
    // -1 comes from the resets in FormCreate and selectScene and is ignored; the index set next
    // does the work.
    if (ccbcjpic->currentIndex() < 0)
        return;
    m_backgroundFile = m_library.backgroundPath(ccbcjpic->currentText());
    showBackgroundPreview();
}

void TFdesignmana::ccbcjmodelChange()
{
    if (ccbcjmodel->currentIndex() < 0)
        return;
    // Choosing a scene makes it the scene in hand at once; Apply decides later whether it reaches
    // the board.
    m_library.sceneInHand = ccbcjmodel->currentText();
    ShowScenePreview();
}

void TFdesignmana::ShowScenePreview()
{
    const SceneLibrary::Preview preview = m_library.preview(m_library.sceneInHand);
    // An unreadable file shows the reason; a file without a preview leaves the tab empty.
    if (!preview.error.isEmpty()) {
        imgcjshow->setPixmap({});
        imgcjshow->setText(m_data.CatalogueFormat(QStringLiteral("0227"), {m_library.sceneInHand, preview.error}));
    } else if (preview.image.isNull()) {
        imgcjshow->setText({});
        imgcjshow->setPixmap({});
    } else {
        imgcjshow->setText({});
        imgcjshow->setPixmap(QPixmap::fromImage(preview.image));
    }
    cpccj->setCurrentIndex(1);
}

QString TFdesignmana::selectedScene() const
{
    return ccbcjmodel->currentIndex() >= 0 ? ccbcjmodel->currentText() : QString();
}

void TFdesignmana::selectScene(const QString& name)
{
    // Exact match with case, so after "gold" is renamed "Gold" the new spelling is found; a name
    // not found gives -1 and no selection.
    const int at = ccbcjmodel->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    ccbcjmodel->setCurrentIndex(-1);
    ccbcjmodel->setCurrentIndex(at);
}

void TFdesignmana::btncjpiccustClick()
{
    // The chooser opens in imgbg, but any JPEG may be picked; Apply copies it into imgbg.
    const QString picked = m_prompter.openFile(plainCaption(findChild<QPushButton*>(QStringLiteral("btncjpiccust"))), QStringLiteral("JPEG Image File (*.jpg *.JPG)"),
                                               m_library.backgroundFolder());
    if (picked.isEmpty())
        return;
    m_backgroundFile = picked;
    showBackgroundPreview();
}

void TFdesignmana::btnfontnumClick()
{
    const auto chosen = m_prompter.font(m_numFont.toQFont());
    if (!chosen)
        return;
    // The new face and size keep the current colour and charset.
    m_numFont = FontSetting::fromQFont(*chosen, m_numFont.qcolor(), m_numFont.charset);
    showFont(true);
}

void TFdesignmana::btnfontwinClick()
{
    const auto chosen = m_prompter.font(m_winFont.toQFont());
    if (!chosen)
        return;
    m_winFont = FontSetting::fromQFont(*chosen, m_winFont.qcolor(), m_winFont.charset);
    showFont(false);
}

void TFdesignmana::btncjedtClick()
{
    // With nothing selected (an empty list after deleting) the protected scene is edited.
    QString selected = selectedScene();
    if (selected.isEmpty())
        selected = SceneLibrary::protectedScene();
    // A saved scene is shown in the preview and reaches the board on Apply or OK.
    if (TFdesignedt::editScene(m_data, m_prompter, m_library.filePath(selected), this)) {
        // The edited scene becomes the scene in hand and is marked changed, so Apply reapplies it
        // even when it was already in use.
        m_library.sceneInHand = selected;
        m_library.sceneChanged = true;
        ShowScenePreview();
    }
}

void TFdesignmana::btncjinsClick()
{
    const QString name = m_library.newScene();
    if (name.isEmpty())
        return;
    // Added at the end, as addScene appended it to the library's list, keeping both in the same
    // order.
    ccbcjmodel->addItem(name);
    selectScene(name);
}

void TFdesignmana::at_newcopyExecute()
{
    const QString selected = selectedScene();
    if (selected.isEmpty())
        return;
    const QString name = m_library.copyScene(selected);
    if (name.isEmpty())
        return;
    ccbcjmodel->addItem(name);
    selectScene(name);
}

void TFdesignmana::at_mbrenameExecute()
{
    const QString selected = selectedScene();
    const QString name = m_library.renameScene(selected);
    if (name.isEmpty())
        return;
    // The current entry is renamed in place; selectScene then reselects it so that the preview and
    // the scene in hand follow.
    ccbcjmodel->setItemText(ccbcjmodel->currentIndex(), name);
    selectScene(name);
}

void TFdesignmana::btncjdelClick()
{
    const QString selected = selectedScene();
    const int at = ccbcjmodel->currentIndex();
    const QString first = m_library.deleteScene(selected);
    // deleteScene returns empty both when nothing was deleted and when the last scene went; the
    // name still being listed tells the first case.
    if (first.isEmpty() && m_library.scenes().contains(selected))
        return;
    // The index was taken before deleting; the first remaining scene, or no entry, is selected
    // afterwards.
    ccbcjmodel->removeItem(at);
    selectScene(first);
}

void TFdesignmana::at_leadinExecute()
{
    const auto* action = findChild<QAction*>(QStringLiteral("at_leadin"));
    // The action's text, less its '&', becomes the chooser's title; failures are reported by the
    // library.
    m_library.importScene(selectedScene(), action->text().remove(QLatin1Char('&')));
}

void TFdesignmana::at_leadoutExecute()
{
    const auto* action = findChild<QAction*>(QStringLiteral("at_leadout"));
    m_library.exportScene(selectedScene(), action->text().remove(QLatin1Char('&')));
}

void TFdesignmana::FillHideList()
{
    // Rebuilt from the settings file each time, in HideablePartTable order, the same order the
    // panel's OK saves back.
    const auto ini = DisplaySettings::open(m_data);
    HiddenParts hidden;
    hidden.load(*ini);
    cklbu->clear();
    const QString word = m_data.CatalogueText(QStringLiteral("0125"));
    int i = 0;
    for (const HideablePartInfo& part : HideablePartTable) {
        const QString name = QString::fromLatin1(part.name);
        // Example: the fourth entry reads "[04]", the catalogue word, a space and the part's hint
        // in quotes.
        QString text = QStringLiteral("[%1]").arg(i + 1, 2, 10, QLatin1Char('0')) + word + QLatin1Char(' ')
                       + QLatin1Char('"') + part.hint() + QLatin1Char('"');
        // Effect labels also show what they say now.
        if (name.startsWith(QLatin1String("lbllty")))
            text += QStringLiteral(" (") + m_board.partText(name).left(12) + QLatin1Char(')');
        auto* item = new QListWidgetItem(text, cklbu);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A part beyond the loaded entries is never reached here, since hidden has one entry per
        // table row.
        item->setCheckState(hidden.hidden[static_cast<size_t>(i)] ? Qt::Checked : Qt::Unchecked);
        ++i;
    }
}

void TFdesignmana::btncjhideClick()
{
    TFtemp::showPanel(panbu, plainCaption(findChild<QPushButton*>(QStringLiteral("btncjhide"))), this);
    // Hidden again after showPanel returns, so the panel does not stay visible inside this window.
    panbu->hide();
}

void TFdesignmana::btnapplyClick()
{
    // The window's choices go to the library first, which stores them and copies the picture
    // before the board is touched.
    SceneLibrary::Choices choices;
    choices.backgroundFile = m_backgroundFile;
    choices.num = m_numFont;
    choices.win = m_winFont;
    choices.winbutton = winbutton->value();
    const SceneLibrary::Applied applied = m_library.apply(choices);
    if (!applied.error.isEmpty())
        m_prompter.error(applied.error);

    // The picture, the fonts and the gap reach the board from the file just written.
    const auto ini = DisplaySettings::open(m_data);
    // The settings start from the window's fonts; read then takes the values from the file written
    // just above.
    DisplaySettings settings;
    settings.fonts.num = m_numFont;
    settings.fonts.win = m_winFont;
    settings.read(*ini, m_data.language);
    // A missing picture in use is no news: the board shows its built-in background for it.
    QImageReader reader(m_backgroundFile);
    // The background in use that is missing on disk is the board's built-in one, so it gets no
    // error; any other missing or unreadable file does.
    const bool missingInUse = m_backgroundFile == m_backgroundInUse && !QFileInfo(m_backgroundFile).exists();
    if (!missingInUse && (!QFileInfo(m_backgroundFile).isFile() || !reader.canRead()))
        m_prompter.error(m_data.CatalogueFormat(QStringLiteral("0226"),
                                                {QDir::toNativeSeparators(m_backgroundFile), reader.errorString()}));
    // A picture that could not be copied into imgbg is not used: the board keeps the stored one.
    const QString stored = m_library.backgroundPath(applied.backgroundName);
    // Example: a chosen /x/Sky.jpg whose copy failed leaves the old name, say "Gold", in applied;
    // "Sky" differs, so the board gets imgbg/Gold.jpg, not the chosen file.
    const bool notCopied = !applied.backgroundCopied && QFileInfo(m_backgroundFile).completeBaseName() != applied.backgroundName;
    // An imgbg file of the stored name is used when there is one; otherwise the chosen path goes
    // to the board as it is.
    m_board.applySettings(settings, QFileInfo(stored).isFile() || notCopied ? stored : m_backgroundFile);

    if (applied.backgroundCopied && ccbcjpic->findText(applied.backgroundName) < 0) {
        // Blocked so that adding to an empty list does not fire ccbcjpicChange and reload the
        // preview.
        const QSignalBlocker block(ccbcjpic);
        ccbcjpic->addItem(applied.backgroundName);
    }
    // The hook runs last, after the settings and the background have reached the board.
    if (applied.applyScene && m_hooks.applyScene)
        m_hooks.applyScene();
}

void TFdesignmana::mousePressEvent(QMouseEvent* event)
{
    // The window moves with the mouse held on its background (and on the preview pictures).
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // The offset from the window's corner to the cursor is kept so the window follows the
        // mouse without jumping.
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void TFdesignmana::mouseMoveEvent(QMouseEvent* event)
{
    // Moves only while the left button is held; a press that a child control takes never reaches
    // mousePressEvent and starts no drag.
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void TFdesignmana::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void TFdesignmana::btnokClick()
{
    // OK applies everything first, so OK ends the same way as Apply followed by closing.
    btnapplyClick();
    accept();
}
