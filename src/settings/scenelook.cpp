/*
 * Turns a scene part's stored fields into the types used for drawing: Qt alignment, QColor (where
 * SceneNoColor gives an invalid colour), QFont, FontSetting and TextEffect. textEffectOf and
 * sceneEffectOf both walk the fields by the index order of TextEffect::field(i). Their value array
 * and pointer tables must therefore list the SceneEffect members in exactly that order.
 */
#include "scenelook.h"

#include "data/codepage.h"
#include "settings/wincolor.h"

Qt::Alignment sceneAlignment(int alignment, int layout)
{
    // Any alignment code other than 0 or 1 centres the value horizontally. Any layout other than 0
    // or 2 centres it vertically. For example, (1, 2) gives right | bottom.
    Qt::Alignment a = alignment == 0 ? Qt::AlignLeft : alignment == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    a |= layout == 0 ? Qt::AlignTop : layout == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
    return a;
}

CellLook cellLookOf(const ScenePart& part)
{
    CellLook look;
    look.alignment = sceneAlignment(part.alignment, part.layout);
    look.border = sceneColour(part.borderColor);
    look.background = sceneColour(part.backColor);
    look.transparent = part.transparent;
    return look;
}

QColor sceneColour(qint32 value)
{
    return value == SceneNoColor ? QColor() : WinColor::toQColor(value);
}

TextEffect textEffectOf(const SceneEffect& e)
{
    // Each value goes through setValue, so a stored number outside its field's range comes back
    // clamped. An enumeration outside its range comes back as 0.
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
    // Exactly one of the three tables is set at each index, and that table chooses the conversion.
    // Every index from 0 to 19 is filled, so the final else always finds a colour pointer.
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

QFont sceneFont(const ScenePart& p, const QFont& base)
{
    QFont f = base;
    const QString family = QString::fromUtf8(p.fontName);
    if (!family.isEmpty())
        f.setFamily(family);
    // Unlike FontSetting::applyTo, a size of 0 or less keeps the base font's size rather than
    // switching to the default size.
    if (p.fontSize > 0)
        f.setPointSize(p.fontSize);
    f.setBold(p.fontStyle & 1);
    f.setItalic(p.fontStyle & 2);
    f.setUnderline(p.fontStyle & 4);
    f.setStrikeOut(p.fontStyle & 8);
    return f;
}

FontSetting fontSettingOf(const ScenePart& p)
{
    FontSetting font;
    font.name = QString::fromUtf8(p.fontName);
    font.charset = p.fontCharset;
    font.style = p.fontStyle;
    font.color = p.fontColor;
    // The size is copied unchanged; toQFont later draws a size of 0 or less at the default size.
    font.size = p.fontSize;
    return font;
}

void setFontOf(ScenePart& p, const FontSetting& font)
{
    // The face name is stored back as UTF-8 bytes, the same encoding fontSettingOf reads.
    p.fontName = font.name.toUtf8();
    p.fontCharset = font.charset;
    p.fontStyle = font.style;
    p.fontColor = font.color;
    p.fontSize = font.size;
}
