#pragma once

#include <QImage>
#include <QString>

class IniFile;

// The text effect of an effect label or fade text: opacity, blur, noise, spray, rotation, outline,
// mirrors, shadow, colour gradient and texture. Colours are Windows colour values (wincolor.h).
// The same twenty values are stored key by key in cjstp.ini and element by element in scene files.
struct TextEffect
{
    enum class GradualStyle
    {
        LeftToRight,
        RightToLeft,
        TopToBottom,
        BottomToTop,
        CenterToLeftRight,
        CenterToTopBottom
    };
    enum class TextureMode
    {
        Tiled,
        Stretched,
        Center,
        Normal
    };

    struct Shadow
    {
        bool enabled = false;
        int alpha = 70;
        int blur = 1;
        int color = 0x444444;
        int offsetX = 2;
        int offsetY = 2;
        bool operator==(const Shadow&) const = default;
    };
    struct Gradual
    {
        bool enabled = false;
        int startColor = 0xFFFFFF;
        int endColor = 0x000000;
        GradualStyle style = GradualStyle::LeftToRight;
        bool operator==(const Gradual&) const = default;
    };
    struct Texture
    {
        bool enabled = false;
        TextureMode mode = TextureMode::Tiled;
        // Set by the effects dialog only; neither the settings nor the scene files keep it.
        QImage picture;
        bool operator==(const Texture&) const = default;
    };

    int alpha = 100; // 0–100, opacity of the text in percent
    int blur = 0;    // 0–100
    int noise = 0;   // 0–255
    int spray = 0;   // 0–255
    int angle = 0;   // -360–360 degrees
    bool outline = false;
    bool horzMirror = false;
    bool vertMirror = false;
    Shadow shadow;
    Gradual gradual;
    Texture texture;

    // The stored values, in the order the files write them.
    enum class Field
    {
        Alpha,
        Blur,
        Noise,
        Spray,
        Angle,
        Outline,
        HorzMirror,
        VertMirror,
        ShadowEnabled,
        ShadowAlpha,
        ShadowBlur,
        ShadowColor,
        ShadowOffsetX,
        ShadowOffsetY,
        GradualEnabled,
        GradualStartColor,
        GradualEndColor,
        GradualStyle,
        TextureEnabled,
        TextureMode,
    };
    static constexpr int FieldCount = 20;
    enum class Kind
    {
        Integer,
        Boolean,
        Colour
    };

    static Field field(int index) { return static_cast<Field>(index); }
    static Kind kind(Field f);
    // The key in a cjstp.ini effect section ("ShadowAlpha").
    static QString iniKey(Field f);
    // The property path used by the scene files after their "eft_" prefix ("Shadow.Alpha").
    static QString propertyName(Field f);
    // The range setValue keeps a number in (colours: any value).
    static int lowest(Field f);
    static int highest(Field f);

    // Booleans as 0/1. setValue keeps numbers inside the effect's ranges; a gradient style or
    // texture mode outside its list becomes the first entry.
    int value(Field f) const;
    void setValue(Field f, int v);

    // A missing key, or one that is not a whole number, keeps the current value.
    void load(const IniFile& ini, const QString& section);
    bool save(IniFile& ini, const QString& section) const;

    bool operator==(const TextEffect&) const = default;
};
