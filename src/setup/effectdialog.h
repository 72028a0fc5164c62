#pragma once

#include "settings/fontsetting.h"
#include "settings/texteffect.h"

#include <QDialog>

#include <array>

class ColourList;
class EffectLabel;
class Prompter;
class QPushButton;
class QWidget;

// The effects font dialog: every value of a text effect (opacity, blur, noise, spray, angle,
// outline, mirrors, shadow, gradient, texture) with a preview of a sample text in the font it
// belongs to. The caller copies effect() back only when the operator confirms. Where the caller
// lets the font change too (offerFont), the dialog also picks the face, size, style and colour,
// and the caller takes font() as well.
class TFeffectfont final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFeffectfont)

public:
    TFeffectfont(const TextEffect& effect, const FontSetting& font, Prompter& prompter, QWidget* parent = nullptr);
    ~TFeffectfont() override;

    TextEffect effect() const { return m_effect; }
    // Shows the font row: the font button and the text colour.
    void offerFont();
    FontSetting font() const { return m_font; }
    // The font chooser (button eft_font), as the button runs it.
    void chooseFont();
    // The control that edits one value (a spin box, check box, list or colour list).
    QWidget* editor(TextEffect::Field field) const { return m_editors.at(static_cast<std::size_t>(field)); }

private:
    QWidget* createEditor(TextEffect::Field field, Prompter& prompter);
    void setValue(TextEffect::Field field, int value);
    void showFont();

    Prompter& m_prompter;
    TextEffect m_effect;
    FontSetting m_font;
    QWidget* m_fontRow = nullptr;
    QPushButton* m_fontButton = nullptr;
    ColourList* m_fontColour = nullptr;
    std::array<QWidget*, TextEffect::FieldCount> m_editors{};
    EffectLabel* m_preview = nullptr;
};
