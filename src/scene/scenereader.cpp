/*
 * Parses a scene file's XML into a SceneDocument with pugixml and reports problems in a
 * SceneReadResult. readScene first checks the document and reads the design screen size. It then
 * fills each part listed in ScenePartTable through ElementReader, which finds child elements by
 * name in any case and turns their trimmed text into integers or booleans. Captions and font names
 * are decoded from the file's code page to UTF-8, placeCheckinParts is told which check-in parts
 * were absent, and the parts read are passed to adaptToScreen. Last, the base64 property streams
 * are decoded into lines and pictures, and a stream that is absent or broken keeps what the scene
 * already held.
 */
#include "scenefile.h"

#include "scene/checkinplacement.h"
#include "scene/propertystream.h"

#include <pugixml.hpp>

#include <functional>
#include <optional>

namespace {

// Returns the first element child whose name matches in any case, or a null node. On a null parent
// the loop never runs, so lookups can be chained as readStream does, and a missing element reads
// through pugixml as empty text.
pugi::xml_node childNoCase(const pugi::xml_node& parent, const char* name)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && qstricmp(child.name(), name) == 0)
            return child;
    return {};
}

// Values lose leading and trailing spaces and control characters (bytes below 33).
QByteArray trimmed(const char* text)
{
    QByteArrayView v(text);
    while (!v.isEmpty() && static_cast<unsigned char>(v.front()) < 33)
        v = v.sliced(1);
    while (!v.isEmpty() && static_cast<unsigned char>(v.back()) < 33)
        v.chop(1);
    return v.toByteArray();
}

// Gives the value of one hexadecimal digit in either case, or -1 for any other character, which
// parseInteger treats as not a number.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A decimal integer with an optional sign; "$1F" and "0x1F" are taken as hexadecimal, as the
// original reader did, wrapping above 0x7FFFFFFF (colours). Out of range or not a number: nothing.
std::optional<qint32> parseInteger(QByteArrayView s)
{
    // Only one sign is taken, and only before any hex prefix: "-$10" gives -16, while "$-10" fails
    // because '-' is not a digit.
    bool negative = false;
    if (!s.isEmpty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s = s.sliced(1);
    }
    bool hex = false;
    if (s.startsWith('$')) {
        hex = true;
        s = s.sliced(1);
    } else if (s.startsWith("0x") || s.startsWith("0X")) {
        hex = true;
        s = s.sliced(2);
    }
    if (s.isEmpty())
        return std::nullopt;
    // The magnitude is built in 64 bits and checked after each digit, so a long input stops before
    // it can overflow.
    qint64 value = 0;
    for (char c : s) {
        const int digit = hex ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + digit;
        // Decimal allows up to 0x80000000 so that "-2147483648" passes; an unsigned "2147483648"
        // also gets past this point and is refused by the range check below. Hex allows the whole
        // 32-bit range.
        if (value > (hex ? 0xFFFFFFFFLL : 0x80000000LL))
            return std::nullopt;
    }
    // Hex is reinterpreted as a signed 32-bit value before the sign applies, so "$FFFFFFFF"
    // becomes -1 and "-$FFFFFFFF" becomes 1.
    if (hex)
        value = static_cast<qint32>(static_cast<quint32>(value));
    if (negative)
        value = -value;
    if (value > 0x7FFFFFFFLL || value < -0x80000000LL)
        return std::nullopt;
    return static_cast<qint32>(value);
}

// Reads the named children of one element. On a null element every lookup finds nothing, so has
// gives false, text is empty, integer gives 0 and boolean gives false.
class ElementReader
{
public:
    explicit ElementReader(const pugi::xml_node& element)
        : m_element(element)
    {
    }

    bool has(const char* name) const { return bool(childNoCase(m_element, name)); }
    QByteArray text(const char* name) const { return trimmed(childNoCase(m_element, name).text().get()); }
    // Anything parseInteger refuses, an absent element included, reads as 0, so a broken value
    // cannot be told apart from a stored zero.
    int integer(const char* name) const { return parseInteger(text(name)).value_or(0); }
    // Accepts true and false in any case; otherwise any number that is not zero counts as true. So
    // "TRUE" and "1" give true, while "no" and an empty text give false.
    bool boolean(const char* name) const
    {
        const QByteArray value = text(name);
        if (qstricmp(value.constData(), "true") == 0)
            return true;
        if (qstricmp(value.constData(), "false") == 0)
            return false;
        return parseInteger(value).value_or(0) != 0;
    }

private:
    pugi::xml_node m_element;
};

// Sets every effect field from its eft_ element, using the same names writeEffect writes, so a
// missing element gives 0 or false rather than keeping the old value.
void readEffect(const ElementReader& in, SceneEffect& e)
{
    e.alpha = in.integer("eft_Alpha");
    e.blur = in.integer("eft_Blur");
    e.noise = in.integer("eft_Noise");
    e.spray = in.integer("eft_Spray");
    e.angle = in.integer("eft_Angle");
    e.outline = in.boolean("eft_Outline");
    e.horzMirror = in.boolean("eft_HorzMirror");
    e.vertMirror = in.boolean("eft_VertMirror");
    e.shadowEnabled = in.boolean("eft_Shadow.Enabled");
    e.shadowAlpha = in.integer("eft_Shadow.Alpha");
    e.shadowBlur = in.integer("eft_Shadow.Blur");
    e.shadowColor = in.integer("eft_Shadow.Color");
    e.shadowOffsetX = in.integer("eft_Shadow.OffsetX");
    e.shadowOffsetY = in.integer("eft_Shadow.OffsetY");
    e.gradualEnabled = in.boolean("eft_Gradual.Enabled");
    e.gradualStartColor = in.integer("eft_Gradual.StartColor");
    e.gradualEndColor = in.integer("eft_Gradual.EndColor");
    e.gradualStyle = in.integer("eft_Gradual.Style");
    e.textureEnabled = in.boolean("eft_Texture.Enabled");
    e.textureMode = in.integer("eft_Texture.Mode");
}

// Reads the fields common to all parts, then only the groups that the part's table entry says it
// has; the fields of other groups keep their current values. type, name and sortidx are read here,
// but writePart writes them from the table and the index instead.
void readPart(const ElementReader& in, const ScenePartInfo& info, ScenePart& p)
{
    p.type = in.text("type");
    p.name = in.text("name");
    p.sortidx = in.integer("sortidx");
    p.lock = in.boolean("Lock");
    p.top = in.integer("top");
    p.left = in.integer("left");
    p.height = in.integer("height");
    p.width = in.integer("width");
    p.tag = in.integer("tag");
    p.visible = in.boolean("visible");
    p.enabled = in.boolean("enabled");
    if (info.hasCaption())
        p.caption = in.text("caption");
    if (info.hasTextLook()) {
        p.alignment = in.integer("alignment");
        p.layout = in.integer("layout");
        p.quality = in.integer("quality");
        p.orientation = in.integer("orientation");
        p.border = in.integer("border");
        p.borderColor = in.integer("bordercolor");
        p.backColor = in.integer("backcolor");
        p.transparent = in.boolean("transparent");
    }
    if (info.hasCellLook()) {
        // Older files do not store the cells' look: they keep the look cells always had.
        p.alignment = in.has("alignment") ? in.integer("alignment") : DefaultCellAlignment;
        p.layout = in.has("layout") ? in.integer("layout") : DefaultCellLayout;
        p.borderColor = in.has("bordercolor") ? in.integer("bordercolor") : DefaultCellBorderColor;
        p.backColor = in.has("backcolor") ? in.integer("backcolor") : DefaultCellBackColor;
        p.transparent = in.boolean("transparent");
    }
    if (info.hasFont()) {
        p.fontName = in.text("font_name");
        p.fontCharset = in.integer("font_charset");
        p.fontStyle = in.integer("font_style");
        p.fontColor = in.integer("font_color");
        p.fontSize = in.integer("font_size");
    }
    if (info.isPicture()) {
        p.proportional = in.boolean("Proportional");
        p.stretch = in.boolean("Stretch");
        p.pictureTransparent = in.boolean("Transparent");
    }
    if (info.hasTextLook())
        readEffect(in, p.effect);
}

// A stream element: nothing happens without DefinedProperties; `apply` decodes and stores,
// returning false with a reason when the stream is of no use.
void readStream(const pugi::xml_node& root, const char* name, SceneReadResult& result,
                const std::function<bool(const QByteArray&, QString*)>& apply)
{
    // If the named element is absent, the first lookup is null and so is the second. An absent
    // element and an empty one, as the writer emits for an empty stream, both return without a
    // warning.
    const pugi::xml_node properties = childNoCase(childNoCase(root, name), "DefinedProperties");
    if (!properties)
        return;
    const std::optional<QByteArray> stream = PropertyStream::decodeBase64(properties.text().get());
    // The reason starts as broken base64 for the case where decoding fails; apply may replace it
    // with its own reason before it returns false.
    QString reason = QStringLiteral("broken base64");
    if (stream && apply(*stream, &reason))
        return;
    result.warnings.append(QStringLiteral("%1 left as it was: %2").arg(QLatin1String(name), reason));
}

} // namespace

// error is set in two cases only: the bytes are not well-formed XML, or the top element is not
// root in any case; both return at once. All other problems go to warnings. An invalid screen
// skips adaptation, and codePage is the caller's choice for files that are not UTF-8.
SceneReadResult readScene(const QByteArray& content, SceneDocument& scene, QSize screen, int codePage)
{
    SceneReadResult result;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(content.constData(), static_cast<size_t>(content.size()), pugi::parse_default,
                        pugi::encoding_utf8);
    if (!parsed) {
        result.error = QStringLiteral("Not a readable scene file (%1 at byte %2).")
                           .arg(QString::fromLatin1(parsed.description()))
                           .arg(parsed.offset);
        return result;
    }
    const pugi::xml_node root = doc.document_element();
    if (!root || qstricmp(root.name(), "root") != 0) {
        result.error = QStringLiteral("Not a scene file: the document element is not <root>.");
        return result;
    }

    // The design screen counts as 16-bit, as it always has.
    const pugi::xml_node screenElement = childNoCase(root, "screen");
    const ElementReader screenReader(screenElement);
    // The value is narrowed to 16 bits with no range check, so 70000 is stored as 4464. A missing
    // screen element gives 0 for both axes.
    scene.screenWidth = static_cast<qint16>(screenReader.integer("width"));
    scene.screenHeight = static_cast<qint16>(screenReader.integer("height"));
    const QSize design(scene.screenWidth, scene.screenHeight);
    // Both warnings only report. design is still passed to adaptToScreen with its zero or negative
    // axis.
    if (!screenElement)
        result.warnings.append(QStringLiteral("No <screen> element: the parts are not moved for this screen."));
    else if (design.width() <= 0 || design.height() <= 0)
        result.warnings.append(QStringLiteral("Design screen size %1 x %2: not moved for this screen on that axis.")
                                   .arg(design.width())
                                   .arg(design.height()));

    // The texts of an older file are in the code page of its language.
    const bool simplified = codePage == CodePage::Gbk;
    if (CodePage::isUtf8(content))
        codePage = CodePage::Utf8;
    // One flag per check-in part, indexed from CheckinCodePart: the part at CheckinCodePart sets
    // the first flag and the next part sets the second.
    bool checkinMissing[2] = {false, false};
    for (int i = 0; i < ScenePartCount; ++i) {
        const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(i));
        const pugi::xml_node element = childNoCase(root, info.name);
        if (!element) {
            // Files of older versions have no check-in parts: they get a place of their own below.
            if (i >= CheckinCodePart) {
                checkinMissing[i - CheckinCodePart] = true;
                continue;
            }
            // Missing parts outside the check-in range are listed so that screen adaptation skips
            // them. Check-in parts are never listed, so they are adapted after placement.
            result.missingParts.append(i);
            result.warnings.append(QStringLiteral("No <%1> element: the part is left as it was.").arg(info.partName()));
            continue;
        }
        ScenePart& part = scene.part(i);
        readPart(ElementReader(element), info, part);
        // Held as UTF-8 (a malformed sequence of a UTF-8 file as U+FFFD, as it reads).
        if (info.hasCaption())
            part.caption = CodePage::decode(part.caption, codePage).toUtf8();
        if (info.hasFont())
            part.fontName = CodePage::decode(part.fontName, codePage).toUtf8();
    }
    // Runs before adaptation so that newly placed check-in parts are adapted to the screen
    // together with the parts read from the file.
    placeCheckinParts(scene, checkinMissing[0], checkinMissing[1], simplified);
    if (screen.isValid())
        for (int i = 0; i < ScenePartCount; ++i)
            if (!result.missingParts.contains(i))
                adaptToScreen(scene.part(i), design, screen);

    // Both factories return a decoder that writes through a pointer to its target only when
    // decoding succeeds, so a failed stream leaves the scene's value as it was. codePage is
    // captured after the UTF-8 check, so lines decode the same way as captions.
    auto lines = [codePage](QList<QByteArray>& target) {
        return [into = &target, codePage](const QByteArray& stream, QString* reason) {
            auto decoded = PropertyStream::decodeLines(stream, codePage, reason);
            if (decoded)
                *into = std::move(*decoded);
            return decoded.has_value();
        };
    };
    auto picture = [](ScenePicture& target) {
        return [into = &target](const QByteArray& stream, QString* reason) {
            auto decoded = PropertyStream::decodePicture(stream, reason);
            if (decoded)
                *into = std::move(*decoded);
            return decoded.has_value();
        };
    };
    // Streams are read after the parts. Each stream that has DefinedProperties but fails to decode
    // adds one warning naming its element.
    readStream(root, "dlleft", result, lines(scene.leftLines));
    readStream(root, "dlright", result, lines(scene.rightLines));
    readStream(root, "fullimg", result, [&scene](const QByteArray& stream, QString* reason) {
        auto decoded = PropertyStream::decodePreview(stream, reason);
        if (decoded)
            scene.preview = std::move(*decoded);
        return decoded.has_value();
    });
    readStream(root, "piclogo", result, picture(scene.logo));
    readStream(root, "picby1", result, picture(scene.spare1));
    readStream(root, "picby2", result, picture(scene.spare2));
    return result;
}
