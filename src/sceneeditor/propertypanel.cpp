/*
 * Builds a property form for one scene part at a time and keeps it in step with SceneEdit. refresh
 * copies the selected part into the editors while m_refreshing is set, so the signals those
 * editors raise on programmatic updates never reach commit. commit reads the editors the part's
 * kind uses back into a copy of the stored part and hands it to SceneEdit::changePart as one named
 * step. The kind flags in ScenePartTable decide which editors are enabled and which fields commit
 * writes. The helper constructors give each editor an object name equal to its property, which the
 * public finders look up with findChild.
 */
#include "propertypanel.h"

#include "data/codepage.h"
#include "prompt/prompter.h"
#include "sceneedit.h"
#include "settings/scenelook.h"
#include "setup/colourlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Keyboard tracking is off, so valueChanged, and with it commit, fires when typing is finished or
// an arrow step is taken, not once per typed digit; otherwise each keystroke would push its own
// undo step. Size boxes pass a lowest value of 0 so they cannot go negative.
QSpinBox* numberBox(const char* name, int lowest = -10000, int highest = 10000)
{
    auto* box = new QSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(lowest, highest);
    box->setKeyboardTracking(false);
    return box;
}

QCheckBox* newFlagBox(const char* name, const QString& text = {})
{
    auto* box = new QCheckBox(text);
    box->setObjectName(QLatin1String(name));
    return box;
}

// Each item's data is its position in the list, which agrees with refresh and commit, since both
// go by currentIndex.
QComboBox* listOf(const char* name, const QStringList& items)
{
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    for (int i = 0; i < items.size(); ++i)
        box->addItem(items.at(i), i); // the stored number
    return box;
}

// The chooser lambda holds a reference to the prompter, so the prompter has to outlive the list.
ColourList* colourList(const char* name, Prompter& prompter)
{
    auto* box = new ColourList;
    box->setObjectName(QLatin1String(name));
    box->setChooser([&prompter](const QColor& initial) { return prompter.colour(initial); });
    return box;
}

// The character sets a font can name, by their usual names.
struct Charset
{
    int value;
    const char* name;
};
constexpr Charset kCharsets[] = {
    {0, "ANSI_CHARSET"},         {1, "DEFAULT_CHARSET"},     {2, "SYMBOL_CHARSET"},    {77, "MAC_CHARSET"},
    {128, "SHIFTJIS_CHARSET"},   {129, "HANGEUL_CHARSET"},   {130, "JOHAB_CHARSET"},   {134, "GB2312_CHARSET"},
    {136, "CHINESEBIG5_CHARSET"}, {161, "GREEK_CHARSET"},    {162, "TURKISH_CHARSET"}, {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},     {178, "ARABIC_CHARSET"},    {186, "BALTIC_CHARSET"},  {204, "RUSSIAN_CHARSET"},
    {222, "THAI_CHARSET"},       {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"},
};

// Shows `value` in the list, adding it by number when it has no name.
void showCharset(QComboBox* box, int value)
{
    // The value is looked up by item data, not by text. A value with no entry, say 200, is added
    // once at the end as an item shown as "200" with data 200; later calls find that item, so no
    // duplicates build up.
    int index = box->findData(value);
    if (index < 0) {
        box->addItem(QString::number(value), value);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

} // namespace

// The panel keeps references to edit and prompter, so both must outlive it; the closing refresh
// fills the editors from whatever is selected at construction.
PropertyPanel::PropertyPanel(SceneEdit& edit, Prompter& prompter, const QString& itemPrefix, QWidget* parent)
    : QWidget(parent)
    , m_edit(edit)
    , m_prompter(prompter)
{
    setObjectName(QStringLiteral("pandesign"));
    setAutoFillBackground(true);

    // The list is filled in ScenePartTable order, so a row number equals the part index that
    // SceneEdit::select and ScenePartTable.at take.
    m_parts = new QComboBox;
    m_parts->setObjectName(QStringLiteral("cicbbuedt"));
    m_parts->setMaxVisibleItems(20);
    for (const ScenePartInfo& info : ScenePartTable)
        m_parts->addItem(itemPrefix + info.hint(), QString(info.partName()));

    m_top = numberBox("Top");
    m_left = numberBox("Left");
    m_height = numberBox("Height", 0);
    m_width = numberBox("Width", 0);
    m_border = numberBox("Border", 0, 100);
    m_size = numberBox("Size", 0, 500);
    m_visible = newFlagBox("Visible");
    m_transparent = newFlagBox("Transparent");
    m_stretch = newFlagBox("Stretch");
    m_proportional = newFlagBox("Proportional");
    m_caption = new QLineEdit;
    m_caption->setObjectName(QStringLiteral("Caption"));
    m_alignment = listOf("Alignment", {QStringLiteral("taLeftJustify"), QStringLiteral("taRightJustify"),
                                       QStringLiteral("taCenter")});
    m_layout = listOf("Layout", {QStringLiteral("tlTop"), QStringLiteral("tlCenter"), QStringLiteral("tlBottom")});
    m_quality = listOf("Quality", {QStringLiteral("aqHigh"), QStringLiteral("aqNormal"), QStringLiteral("aqLow"),
                                   QStringLiteral("aqNone")});
    m_orientation = listOf("Orientation", {QStringLiteral("foHorizontal"), QStringLiteral("foVertical")});
    m_borderColor = colourList("BorderColor", prompter);
    m_backColor = colourList("BackColor", prompter);
    // A label without a background colour (clNone) shows what lies behind it; without a border
    // colour, no border is drawn.
    m_backColor->insertItem(0, QStringLiteral("clNone"), SceneNoColor);
    m_borderColor->insertItem(0, QStringLiteral("clNone"), SceneNoColor);
    m_fontColor = colourList("Color", prompter);
    m_charset = new QComboBox;
    m_charset->setObjectName(QStringLiteral("Charset"));
    for (const Charset& c : kCharsets)
        m_charset->addItem(QLatin1String(c.name), c.value);
    m_font = new QPushButton;
    m_font->setObjectName(QStringLiteral("Font"));
    m_font->setAutoDefault(false);
    m_font->setProperty("localise", false); // it shows the face name
    m_bold = newFlagBox("fsBold", QStringLiteral("fsBold"));
    m_italic = newFlagBox("fsItalic", QStringLiteral("fsItalic"));
    m_underline = newFlagBox("fsUnderline", QStringLiteral("fsUnderline"));
    m_strikeOut = newFlagBox("fsStrikeOut", QStringLiteral("fsStrikeOut"));
    auto* style = new QHBoxLayout;
    for (QCheckBox* box : {m_bold, m_italic, m_underline, m_strikeOut})
        style->addWidget(box);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Top"), m_top);
    form->addRow(QStringLiteral("Left"), m_left);
    form->addRow(QStringLiteral("Height"), m_height);
    form->addRow(QStringLiteral("Width"), m_width);
    form->addRow(QStringLiteral("Visible"), m_visible);
    form->addRow(QStringLiteral("Caption"), m_caption);
    form->addRow(QStringLiteral("Alignment"), m_alignment);
    form->addRow(QStringLiteral("Layout"), m_layout);
    form->addRow(QStringLiteral("Quality"), m_quality);
    form->addRow(QStringLiteral("Orientation"), m_orientation);
    form->addRow(QStringLiteral("Border"), m_border);
    form->addRow(QStringLiteral("BorderColor"), m_borderColor);
    form->addRow(QStringLiteral("BackColor"), m_backColor);
    form->addRow(QStringLiteral("Transparent"), m_transparent);
    form->addRow(QStringLiteral("Font"), m_font);
    form->addRow(QStringLiteral("Charset"), m_charset);
    form->addRow(QStringLiteral("Color"), m_fontColor);
    form->addRow(QStringLiteral("Size"), m_size);
    form->addRow(QStringLiteral("Style"), style);
    form->addRow(QStringLiteral("Stretch"), m_stretch);
    form->addRow(QStringLiteral("Proportional"), m_proportional);
    m_picture = new QPushButton(QStringLiteral("..."));
    m_picture->setObjectName(QStringLiteral("Picture"));
    m_picture->setAutoDefault(false);
    form->addRow(QStringLiteral("Picture"), m_picture);

    m_lock = new QPushButton(QStringLiteral("鎖定"));
    m_lock->setObjectName(QStringLiteral("btnlock"));
    m_unlock = new QPushButton(QStringLiteral("解鎖"));
    m_unlock->setObjectName(QStringLiteral("btnunlock"));
    m_effect = new QPushButton(QStringLiteral("特效文字"));
    m_effect->setObjectName(QStringLiteral("btneffect"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_lock);
    buttons->addWidget(m_unlock);
    buttons->addWidget(m_effect);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_parts);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // activated is raised only by a user choice, not by the setCurrentIndex in refresh, so showing
    // a selection never loops back into select.
    connect(m_parts, &QComboBox::activated, this, [this](int row) {
        m_edit.select(row);
        refresh();
    });
    // Spin boxes and check boxes also signal when refresh sets them, which is what the
    // m_refreshing guard in commit is for; the combo boxes use activated, which only user choices
    // raise.
    for (QSpinBox* box : {m_top, m_left, m_height, m_width, m_border, m_size})
        connect(box, &QSpinBox::valueChanged, this, &PropertyPanel::commit);
    for (QCheckBox* box : {m_visible, m_transparent, m_stretch, m_proportional, m_bold, m_italic, m_underline, m_strikeOut})
        connect(box, &QCheckBox::toggled, this, &PropertyPanel::commit);
    for (QComboBox* box : {m_alignment, m_layout, m_quality, m_orientation, m_charset})
        connect(box, &QComboBox::activated, this, &PropertyPanel::commit);
    for (ColourList* box : {m_borderColor, m_backColor, m_fontColor})
        connect(box, &ColourList::colourChosen, this, &PropertyPanel::commit);
    connect(m_font, &QPushButton::clicked, this, &PropertyPanel::chooseFont);
    // The caption is committed on editingFinished, so one step covers a whole edit of the text
    // rather than each typed character.
    connect(m_caption, &QLineEdit::editingFinished, this, &PropertyPanel::commit);
    // With nothing selected, setLocked gets -1 and refuses; the refresh afterwards brings 鎖定 and
    // 解鎖 in line with the new lock state.
    connect(m_lock, &QPushButton::clicked, this, [this] {
        m_edit.setLocked(m_edit.selected(), true);
        refresh();
    });
    connect(m_unlock, &QPushButton::clicked, this, [this] {
        m_edit.setLocked(m_edit.selected(), false);
        refresh();
    });
    connect(m_picture, &QPushButton::clicked, this, [this] {
        if (m_edit.selected() >= 0)
            emit pictureRequested(m_edit.selected());
    });
    connect(m_effect, &QPushButton::clicked, this, [this] {
        if (m_edit.selected() >= 0)
            emit effectRequested(m_edit.selected());
        refresh();
    });
    refresh();
}

PropertyPanel::~PropertyPanel() = default;

QSpinBox* PropertyPanel::valueBox(const char* property) const
{
    return findChild<QSpinBox*>(QLatin1String(property));
}

QComboBox* PropertyPanel::listBox(const char* property) const
{
    return findChild<QComboBox*>(QLatin1String(property));
}

ColourList* PropertyPanel::colourBox(const char* property) const
{
    return findChild<ColourList*>(QLatin1String(property));
}

QCheckBox* PropertyPanel::flagBox(const char* property) const
{
    return findChild<QCheckBox*>(QLatin1String(property));
}

void PropertyPanel::refresh()
{
    // m_refreshing is raised before any setter runs: setValue and setChecked emit the signals
    // wired to commit, and without the flag the first setter would commit a part mixing the new
    // value with the editors still showing the previous part.
    const int index = m_edit.selected();
    m_refreshing = true;
    const bool any = index >= 0;
    // With no selection the editors show a default-constructed ScenePart, and every property
    // editor and button below is disabled while the part list stays usable.
    const ScenePart p = any ? m_edit.part(index) : ScenePart();
    const ScenePartInfo* info = any ? &ScenePartTable.at(static_cast<size_t>(index)) : nullptr;
    if (any)
        m_parts->setCurrentIndex(index);
    m_top->setValue(p.top);
    m_left->setValue(p.left);
    m_height->setValue(p.height);
    m_width->setValue(p.width);
    m_visible->setChecked(p.visible);
    m_caption->setText(QString::fromUtf8(p.caption));
    // qBound keeps an out-of-range stored value from making an invalid index: an alignment of 5
    // shows taCenter at index 2, and a negative one shows taLeftJustify.
    m_alignment->setCurrentIndex(qBound(0, p.alignment, 2));
    m_layout->setCurrentIndex(qBound(0, p.layout, 2));
    m_quality->setCurrentIndex(qBound(0, p.quality, 3));
    m_orientation->setCurrentIndex(qBound(0, p.orientation, 1));
    m_border->setValue(p.border);
    m_borderColor->setColour(p.borderColor);
    m_backColor->setColour(p.backColor);
    // Pictures keep their own transparency (the colour of their corner is left out).
    m_transparent->setChecked(info && info->isPicture() ? p.pictureTransparent : p.transparent);
    const QString face = QString::fromUtf8(p.fontName);
    m_font->setText(face.isEmpty() ? QStringLiteral("...") : face);
    showCharset(m_charset, p.fontCharset);
    m_fontColor->setColour(p.fontColor);
    m_size->setValue(p.fontSize);
    // The style is a bit set (1 bold, 2 italic, 4 underline, 8 strike-out), so a style of 5 ticks
    // fsBold and fsUnderline; commit and chooseFont pack it back the same way.
    m_bold->setChecked(p.fontStyle & 1);
    m_italic->setChecked(p.fontStyle & 2);
    m_underline->setChecked(p.fontStyle & 4);
    m_strikeOut->setChecked(p.fontStyle & 8);
    m_stretch->setChecked(p.stretch);
    m_proportional->setChecked(p.proportional);
    // Only what the part's kind has is offered.
    for (QWidget* w : {static_cast<QWidget*>(m_top), static_cast<QWidget*>(m_left),
                       static_cast<QWidget*>(m_height), static_cast<QWidget*>(m_width),
                       static_cast<QWidget*>(m_visible)})
        w->setEnabled(any);
    m_caption->setEnabled(info && info->hasCaption());
    for (QWidget* w : std::initializer_list<QWidget*>{m_quality, m_orientation, m_border})
        w->setEnabled(info && info->hasTextLook());
    // The draw area places its values and colours its cells.
    for (QWidget* w : std::initializer_list<QWidget*>{m_alignment, m_layout, m_borderColor, m_backColor})
        w->setEnabled(info && (info->hasTextLook() || info->hasCellLook()));
    // One Transparent box serves two fields: pictureTransparent for pictures and transparent for
    // text and cell looks, matching the choice made when the box was filled above.
    m_transparent->setEnabled(info && (info->hasTextLook() || info->hasCellLook() || info->isPicture()));
    for (QWidget* w : std::initializer_list<QWidget*>{m_font, m_charset, m_fontColor, m_size, m_bold, m_italic,
                                                      m_underline, m_strikeOut})
        w->setEnabled(info && info->hasFont());
    m_stretch->setEnabled(info && info->isPicture());
    m_proportional->setEnabled(info && info->isPicture());
    // Only the pictures a scene keeps can be chosen.
    m_picture->setEnabled(index == 2 || index == 18 || index == 19);
    // For a selected part exactly one of 鎖定 and 解鎖 is enabled, depending on isMouseEditable; with
    // nothing selected both are off.
    m_lock->setEnabled(any && m_edit.isMouseEditable(index));
    m_unlock->setEnabled(any && !m_edit.isMouseEditable(index));
    // The effect fonts are for the effect labels; the couplets have theirs in the couplet panel.
    m_effect->setEnabled(any && QChar::fromLatin1(info->name[0]).toLower() == QLatin1Char('l'));
    m_refreshing = false;
}

void PropertyPanel::commit()
{
    const int index = m_edit.selected();
    // Returns while refresh is filling the editors and when nothing is selected, so a signal
    // raised in either state writes nothing.
    if (m_refreshing || index < 0)
        return;
    const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(index));
    // Starts from the stored part, so fields that this kind does not offer keep their values; for
    // example, a kind without a caption keeps whatever caption the scene holds.
    ScenePart p = m_edit.part(index);
    p.top = m_top->value();
    p.left = m_left->value();
    p.height = m_height->value();
    p.width = m_width->value();
    p.visible = m_visible->isChecked();
    if (info.hasCaption())
        p.caption = m_caption->text().toUtf8();
    // A kind with both text and cell looks writes alignment, layout, colours and transparent in
    // both blocks from the same editors, so the order of the blocks does not matter.
    if (info.hasTextLook()) {
        p.alignment = m_alignment->currentIndex();
        p.layout = m_layout->currentIndex();
        p.quality = m_quality->currentIndex();
        p.orientation = m_orientation->currentIndex();
        p.border = m_border->value();
        p.borderColor = m_borderColor->colour();
        p.backColor = m_backColor->colour();
        p.transparent = m_transparent->isChecked();
    }
    if (info.hasCellLook()) {
        p.alignment = m_alignment->currentIndex();
        p.layout = m_layout->currentIndex();
        p.borderColor = m_borderColor->colour();
        p.backColor = m_backColor->colour();
        p.transparent = m_transparent->isChecked();
    }
    if (info.hasFont()) {
        p.fontCharset = m_charset->currentData().toInt();
        p.fontColor = m_fontColor->colour();
        p.fontSize = m_size->value();
        p.fontStyle = (m_bold->isChecked() ? 1 : 0) | (m_italic->isChecked() ? 2 : 0) |
                      (m_underline->isChecked() ? 4 : 0) | (m_strikeOut->isChecked() ? 8 : 0);
    }
    if (info.isPicture()) {
        p.stretch = m_stretch->isChecked();
        p.proportional = m_proportional->isChecked();
        p.pictureTransparent = m_transparent->isChecked();
    }
    // changePart pushes nothing when the built part equals the stored one, so a signal that
    // changed nothing leaves no undo step.
    m_edit.changePart(index, p, tr("Property"));
}

void PropertyPanel::chooseFont()
{
    const int index = m_edit.selected();
    if (index < 0 || !ScenePartTable.at(static_cast<size_t>(index)).hasFont())
        return;
    ScenePart p = m_edit.part(index);
    const std::optional<QFont> chosen = m_prompter.font(sceneFont(p, font()));
    // When no font is returned, the part is left as it was.
    if (!chosen)
        return;
    // The face, size and style come from the chooser; the character set and colour stay.
    p.fontName = chosen->family().toUtf8();
    // QFont::pointSize returns -1 for a font sized in pixels, and this check keeps the stored size
    // instead of writing that.
    if (chosen->pointSize() > 0)
        p.fontSize = chosen->pointSize();
    // The chosen flags are packed into the same bits that refresh and commit use: bold with
    // strike-out gives 1 | 8 = 9.
    p.fontStyle = (chosen->bold() ? 1 : 0) | (chosen->italic() ? 2 : 0) | (chosen->underline() ? 4 : 0) |
                  (chosen->strikeOut() ? 8 : 0);
    m_edit.changePart(index, p, tr("Font"));
    // The refresh puts the new face name on the Font button and the new size and style into their
    // editors.
    refresh();
}
