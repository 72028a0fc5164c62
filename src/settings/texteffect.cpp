/*
 * Describes the text effect fields through one table. For each field the table gives the ini key,
 * the property name, the kind (integer, boolean or colour) and a range. The table row is found by
 * the Field's numeric value. value and setValue map each Field to its member. setValue first
 * normalises the number: booleans become 0 or 1, colours pass through unchanged, integers are
 * clamped, and the two enumerations reset to 0 when out of range. load and save loop over every
 * field by index, so a field added to the enumeration needs a table row, a case in both switches,
 * and its place in the field order.
 */
#include "texteffect.h"

#include "data/inifile.h"
#include "inibatch.h"

#include <algorithm>
#include <array>
#include <limits>

namespace {

// For colours, low and high are 0 and are never used; lowest and highest report the full int range
// for them instead.
struct FieldInfo
{
    const char* iniKey;
    const char* property;
    TextEffect::Kind kind;
    int low;
    int high;
};

using K = TextEffect::Kind;
// The rows must follow the numeric order of Field, because info indexes this table by the
// enumerator's value.
constexpr std::array<FieldInfo, TextEffect::FieldCount> fieldTable = {{
    {"Alpha", "Alpha", K::Integer, 0, 100},
    {"Blur", "Blur", K::Integer, 0, 100},
    {"Noise", "Noise", K::Integer, 0, 255},
    {"Spray", "Spray", K::Integer, 0, 255},
    {"Angle", "Angle", K::Integer, -360, 360},
    {"Outline", "Outline", K::Boolean, 0, 1},
    {"HorzMirror", "HorzMirror", K::Boolean, 0, 1},
    {"VertMirror", "VertMirror", K::Boolean, 0, 1},
    {"Shadow", "Shadow.Enabled", K::Boolean, 0, 1},
    {"ShadowAlpha", "Shadow.Alpha", K::Integer, 0, 100},
    {"ShadowBlur", "Shadow.Blur", K::Integer, 0, 100},
    {"ShadowColor", "Shadow.Color", K::Colour, 0, 0},
    {"ShadowOffsetX", "Shadow.OffsetX", K::Integer, -20, 20},
    {"ShadowOffsetY", "Shadow.OffsetY", K::Integer, -20, 20},
    {"Gradual", "Gradual.Enabled", K::Boolean, 0, 1},
    {"GradualStartColor", "Gradual.StartColor", K::Colour, 0, 0},
    {"GradualEndColor", "Gradual.EndColor", K::Colour, 0, 0},
    {"GradualStyle", "Gradual.Style", K::Integer, 0, 5},
    {"Texture", "Texture.Enabled", K::Boolean, 0, 1},
    {"TextureMode", "Texture.Mode", K::Integer, 0, 3},
}};

const FieldInfo& info(TextEffect::Field f)
{
    return fieldTable[static_cast<std::size_t>(f)];
}

} // namespace

TextEffect::Kind TextEffect::kind(Field f)
{
    return info(f).kind;
}

QString TextEffect::iniKey(Field f)
{
    return QLatin1String(info(f).iniKey);
}

QString TextEffect::propertyName(Field f)
{
    return QLatin1String(info(f).property);
}

int TextEffect::lowest(Field f)
{
    // Colours are never clamped, so the reported range covers every int, and any stored colour
    // counts as in range.
    return info(f).kind == Kind::Colour ? std::numeric_limits<int>::min() : info(f).low;
}

int TextEffect::highest(Field f)
{
    return info(f).kind == Kind::Colour ? std::numeric_limits<int>::max() : info(f).high;
}

int TextEffect::value(Field f) const
{
    switch (f) {
    case Field::Alpha:
        return alpha;
    case Field::Blur:
        return blur;
    case Field::Noise:
        return noise;
    case Field::Spray:
        return spray;
    case Field::Angle:
        return angle;
    case Field::Outline:
        return outline;
    case Field::HorzMirror:
        return horzMirror;
    case Field::VertMirror:
        return vertMirror;
    case Field::ShadowEnabled:
        return shadow.enabled;
    case Field::ShadowAlpha:
        return shadow.alpha;
    case Field::ShadowBlur:
        return shadow.blur;
    case Field::ShadowColor:
        return shadow.color;
    case Field::ShadowOffsetX:
        return shadow.offsetX;
    case Field::ShadowOffsetY:
        return shadow.offsetY;
    case Field::GradualEnabled:
        return gradual.enabled;
    case Field::GradualStartColor:
        return gradual.startColor;
    case Field::GradualEndColor:
        return gradual.endColor;
    case Field::GradualStyle:
        return static_cast<int>(gradual.style);
    case Field::TextureEnabled:
        return texture.enabled;
    case Field::TextureMode:
        return static_cast<int>(texture.mode);
    }
    // This is reached only for a value outside the listed enumerators, and gives 0.
    return 0;
}

void TextEffect::setValue(Field f, int v)
{
    const FieldInfo& i = info(f);
    switch (i.kind) {
    case Kind::Boolean:
        // For example, 7 becomes 1 and 0 stays 0.
        v = v != 0;
        break;
    case Kind::Colour:
        break;
    case Kind::Integer:
        // An unknown enumeration value is the first entry; numbers are held inside their range.
        if (f == Field::GradualStyle || f == Field::TextureMode)
            v = (v < i.low || v > i.high) ? 0 : v;
        else
            v = std::clamp(v, i.low, i.high);
        break;
    }
    // v has already been normalised above, so the casts to GradualStyle and TextureMode only ever
    // see numbers inside the table's range.
    switch (f) {
    case Field::Alpha:
        alpha = v;
        break;
    case Field::Blur:
        blur = v;
        break;
    case Field::Noise:
        noise = v;
        break;
    case Field::Spray:
        spray = v;
        break;
    case Field::Angle:
        angle = v;
        break;
    case Field::Outline:
        outline = v;
        break;
    case Field::HorzMirror:
        horzMirror = v;
        break;
    case Field::VertMirror:
        vertMirror = v;
        break;
    case Field::ShadowEnabled:
        shadow.enabled = v;
        break;
    case Field::ShadowAlpha:
        shadow.alpha = v;
        break;
    case Field::ShadowBlur:
        shadow.blur = v;
        break;
    case Field::ShadowColor:
        shadow.color = v;
        break;
    case Field::ShadowOffsetX:
        shadow.offsetX = v;
        break;
    case Field::ShadowOffsetY:
        shadow.offsetY = v;
        break;
    case Field::GradualEnabled:
        gradual.enabled = v;
        break;
    case Field::GradualStartColor:
        gradual.startColor = v;
        break;
    case Field::GradualEndColor:
        gradual.endColor = v;
        break;
    case Field::GradualStyle:
        gradual.style = static_cast<GradualStyle>(v);
        break;
    case Field::TextureEnabled:
        texture.enabled = v;
        break;
    case Field::TextureMode:
        texture.mode = static_cast<TextureMode>(v);
        break;
    }
}

void TextEffect::load(const IniFile& ini, const QString& section)
{
    for (int i = 0; i < FieldCount; ++i) {
        const Field f = field(i);
        // The current value is the fallback, so an absent or non-numeric key keeps that value.
        // Every value that is read passes through setValue, so stored numbers outside their range
        // are normalised on load.
        setValue(f, ini.readInteger(section, iniKey(f), value(f)));
    }
}

bool TextEffect::save(IniFile& ini, const QString& section) const
{
    return writeBatch(ini, [&] {
        bool ok = true;
        for (int i = 0; i < FieldCount; ++i) {
            const Field f = field(i);
            // Booleans are written with writeBool and the other kinds as integers. The write comes
            // before `&& ok`, so all keys are attempted even after a failure.
            ok = (kind(f) == Kind::Boolean ? ini.writeBool(section, iniKey(f), value(f) != 0)
                                           : ini.writeInteger(section, iniKey(f), value(f))) &&
                 ok;
        }
        return ok;
    });
}
