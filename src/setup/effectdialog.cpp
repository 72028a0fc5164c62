/*
 * Builds the effects dialog: a preview label, a font row that starts hidden, and four groups with
 * one editor per TextEffect field, laid out from the FieldLook tables. Each editor sends its
 * changes through setValue into m_effect, and every change redraws the preview with the whole
 * effect. The font button and colour list change m_font and refresh the preview through showFont.
 * The dialog also registers a window factory that opens it on a default effect and font.
 */
#include "effectdialog.h"

#include "colourlist.h"
#include "i18n/formtexts.h"
#include "i18n/windowregistry.h"
#include "prompt/prompter.h"
#include "data/datamodule.h"
#include "board/effectlabel.h"
#include "settings/wincolor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// The factory returns nullptr when there is no data module or it has no prompter.
BELMOR_REGISTER_WINDOW(Feffectfont, []() -> QWidget* {
    TFdata* data = TFdata::instance();
    if (!data || !data->prompter())
        return nullptr;
    return new TFeffectfont(TextEffect(), FontSetting(), *data->prompter());
})

namespace {

using F = TextEffect::Field;

// The caption's label, where there is one, is named "lbl" followed by the editor's name.
struct FieldLook
{
    F field;
    const char* name;  // object name of the editor
    const char* label; // its caption
};

// The values in four groups, as the dialog shows them.
const FieldLook kBasic[] = {
    {F::Alpha, "eft_alpha", "透明度(%)"}, {F::Blur, "eft_blur", "模糊"},           {F::Noise, "eft_noise", "雜點"},
    {F::Spray, "eft_spray", "噴濺"},      {F::Angle, "eft_angle", "旋轉角度"},     {F::Outline, "eft_outline", "空心描邊"},
    {F::HorzMirror, "eft_horzmirror", "水平鏡像"}, {F::VertMirror, "eft_vertmirror", "垂直鏡像"},
};
// The four tables hold 8, 6, 4 and 2 fields, so together they cover all twenty fields once each,
// and every slot of m_editors gets filled.
const FieldLook kShadow[] = {
    {F::ShadowEnabled, "eft_shadow", "顯示陰影"},     {F::ShadowAlpha, "eft_shadowalpha", "陰影透明度(%)"},
    {F::ShadowBlur, "eft_shadowblur", "陰影模糊"},    {F::ShadowColor, "eft_shadowcolor", "陰影顏色"},
    {F::ShadowOffsetX, "eft_shadowx", "水平偏移"},    {F::ShadowOffsetY, "eft_shadowy", "垂直偏移"},
};
const FieldLook kGradual[] = {
    {F::GradualEnabled, "eft_gradual", "漸變顏色"},
    {F::GradualStartColor, "eft_gradualstart", "起始顏色"},
    {F::GradualEndColor, "eft_gradualend", "結束顏色"},
    {F::GradualStyle, "eft_gradualstyle", "漸變方向"},
};
const FieldLook kTexture[] = {
    {F::TextureEnabled, "eft_texture", "紋理"},
    {F::TextureMode, "eft_texturemode", "紋理方式"},
};

// The position in this list is the stored value. The six entries follow the order of
// TextEffect::GradualStyle, and the four modes below follow TextEffect::TextureMode.
const char* const kGradualStyles[] = {"從左到右", "從右到左", "從上到下", "從下到上", "從中間到左右", "從中間到上下"};
const char* const kTextureModes[] = {"平鋪", "拉伸", "居中", "原樣"};

} // namespace

TFeffectfont::TFeffectfont(const TextEffect& effect, const FontSetting& font, Prompter& prompter, QWidget* parent)
    : QDialog(parent)
    , m_prompter(prompter)
    , m_effect(effect)
    , m_font(font)
{
    setObjectName(QStringLiteral("Feffectfont"));
    setWindowTitle(QStringLiteral("特效字體"));

    auto* layout = new QVBoxLayout(this);
    m_preview = new EffectLabel(this);
    m_preview->setObjectName(QStringLiteral("eft_preview"));
    m_preview->setText(QStringLiteral("中獎通告 AaBb 123"));
    m_preview->setFont(font.toQFont());
    m_preview->setTextColor(font.qcolor());
    m_preview->setTransparent(false);
    m_preview->setBackgroundColor(QColor(128, 128, 128));
    // The preview is at least 80 pixels tall, or three times the point size when that is larger: a
    // 36-point font gives 108.
    m_preview->setMinimumHeight(qMax(80, font.toQFont().pointSize() * 3));
    m_preview->setEffect(m_effect);
    layout->addWidget(m_preview);

    // The font row, shown only where the caller takes the font back.
    m_fontRow = new QWidget(this);
    m_fontRow->setObjectName(QStringLiteral("eft_fontrow"));
    auto* fontLayout = new QHBoxLayout(m_fontRow);
    fontLayout->setContentsMargins(0, 0, 0, 0);
    auto* fontLabel = new QLabel(QStringLiteral("字體"), m_fontRow);
    fontLabel->setObjectName(QStringLiteral("lbleft_font"));
    m_fontButton = new QPushButton(m_fontRow);
    m_fontButton->setObjectName(QStringLiteral("eft_font"));
    m_fontButton->setAutoDefault(false);
    m_fontButton->setProperty("localise", false); // it shows the face and size
    auto* colourLabel = new QLabel(QStringLiteral("字體顏色"), m_fontRow);
    colourLabel->setObjectName(QStringLiteral("lbleft_fontcolor"));
    m_fontColour = new ColourList(m_fontRow);
    m_fontColour->setObjectName(QStringLiteral("eft_fontcolor"));
    // The chooser holds the prompter by reference, just as m_prompter does.
    m_fontColour->setChooser([&prompter](const QColor& initial) { return prompter.colour(initial); });
    m_fontColour->setColour(m_font.color);
    fontLayout->addWidget(fontLabel);
    fontLayout->addWidget(m_fontButton, 1);
    fontLayout->addWidget(colourLabel);
    fontLayout->addWidget(m_fontColour);
    connect(m_fontButton, &QPushButton::clicked, this, &TFeffectfont::chooseFont);
    // A colour picked here changes only the font, not the effect.
    connect(m_fontColour, &ColourList::colourChosen, this, [this](int colour) {
        m_font.color = colour;
        showFont();
    });
    // The row stays hidden until offerFont is called.
    m_fontRow->hide();
    layout->addWidget(m_fontRow);
    // This fills in the font button's text for the first time.
    showFont();

    auto* groups = new QGridLayout;
    // Check boxes carry their own caption and take a whole row. Any other editor gets a separate
    // label beside it. Each editor is stored at its field's index.
    const auto addGroup = [&](const char* name, const char* title, auto&& looks, int row, int column) {
        auto* box = new QGroupBox(QString::fromUtf8(title), this);
        box->setObjectName(QLatin1String(name));
        auto* form = new QFormLayout(box);
        for (const FieldLook& look : looks) {
            QWidget* editor = createEditor(look.field, prompter);
            editor->setObjectName(QLatin1String(look.name));
            if (auto* check = qobject_cast<QCheckBox*>(editor)) {
                check->setText(QString::fromUtf8(look.label));
                form->addRow(check);
            } else {
                auto* label = new QLabel(QString::fromUtf8(look.label), box);
                label->setObjectName(QStringLiteral("lbl") + QLatin1String(look.name));
                form->addRow(label, editor);
            }
            m_editors.at(static_cast<std::size_t>(look.field)) = editor;
        }
        groups->addWidget(box, row, column);
    };
    addGroup("eft_basic", "文字", kBasic, 0, 0);
    addGroup("eft_shadowbox", "陰影", kShadow, 0, 1);
    addGroup("eft_gradualbox", "漸變", kGradual, 1, 0);
    addGroup("eft_texturebox", "紋理", kTexture, 1, 1);
    layout->addLayout(groups);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("確定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnok"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btncancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Runs once every widget exists and has its object name.
    FormTexts::localise(this, QStringLiteral("Feffectfont"));
}

TFeffectfont::~TFeffectfont() = default;

// Picks the control from the field's kind: a check box for booleans, a ColourList for colours, a
// list for the two enumerated integers, and a spin box for the other integers. Every control gets
// its starting value before it is connected, so building the dialog never calls setValue.
QWidget* TFeffectfont::createEditor(TextEffect::Field field, Prompter& prompter)
{
    const int value = m_effect.value(field);
    switch (TextEffect::kind(field)) {
    case TextEffect::Kind::Boolean: {
        auto* check = new QCheckBox(this);
        check->setChecked(value != 0);
        connect(check, &QCheckBox::toggled, this, [this, field](bool on) { setValue(field, on ? 1 : 0); });
        return check;
    }
    case TextEffect::Kind::Colour: {
        auto* list = new ColourList(this);
        list->setChooser([&prompter](const QColor& initial) { return prompter.colour(initial); });
        list->setColour(value);
        connect(list, &ColourList::colourChosen, this, [this, field](int colour) { setValue(field, colour); });
        return list;
    }
    case TextEffect::Kind::Integer:
        break;
    }
    if (field == F::GradualStyle || field == F::TextureMode) {
        auto* list = new QComboBox(this);
        if (field == F::GradualStyle)
            for (const char* name : kGradualStyles)
                list->addItem(QString::fromUtf8(name));
        else
            for (const char* name : kTextureModes)
                list->addItem(QString::fromUtf8(name));
        // The stored value is the list position, as in the name tables above.
        list->setCurrentIndex(value);
        connect(list, &QComboBox::currentIndexChanged, this, [this, field](int index) { setValue(field, index); });
        return list;
    }
    auto* spin = new QSpinBox(this);
    // The spin box uses the same range that TextEffect::setValue keeps, so what the box shows and
    // what the effect stores stay equal.
    spin->setRange(TextEffect::lowest(field), TextEffect::highest(field));
    spin->setValue(value);
    connect(spin, &QSpinBox::valueChanged, this, [this, field](int v) { setValue(field, v); });
    return spin;
}

// This has to be called before the dialog is shown for the operator to see the font controls.
void TFeffectfont::offerFont()
{
    m_fontRow->show();
}

void TFeffectfont::chooseFont()
{
    // A cancelled font chooser leaves the font as it was.
    const std::optional<QFont> chosen = m_prompter.font(m_font.toQFont());
    if (!chosen)
        return;
    // The character set and colour stay; the chooser gives face, size and style.
    m_font = FontSetting::fromQFont(*chosen, m_font.qcolor(), m_font.charset);
    // The text colour is taken back from the list, which holds the Windows colour value, instead
    // of the one rebuilt from the QColor passed to fromQFont.
    m_font.color = m_fontColour->colour();
    showFont();
}

void TFeffectfont::showFont()
{
    // For example, a 12-point Arial reads "Arial, 12".
    m_fontButton->setText(QStringLiteral("%1, %2").arg(m_font.name).arg(m_font.size));
    m_preview->setFont(m_font.toQFont());
    m_preview->setTextColor(m_font.qcolor());
}

void TFeffectfont::setValue(TextEffect::Field field, int value)
{
    // TextEffect clamps the value. The preview is then given the whole effect, not just the field
    // that changed.
    m_effect.setValue(field, value);
    m_preview->setEffect(m_effect);
}
