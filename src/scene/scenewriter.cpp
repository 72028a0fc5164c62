/*
 * Serializes a SceneDocument back into the scene file format that the reader parses. XmlOut
 * collects the bytes and tracks the nesting depth used for tab indentation. writeScene opens root,
 * writes the screen size and a component count, writes every part in table order through
 * writePart, then writes the six property streams encoded by PropertyStream, and closes root. Each
 * open must be paired with a close, because close lowers the depth that open raised and the
 * indentation of every later line depends on it.
 */
#include "scenefile.h"

#include "scene/propertystream.h"

namespace {

// Writes the exact layout of scene files: one tab per level, CR LF after every line, texts as
// the bytes they are with the five XML entities.
class XmlOut
{
public:
    // The declaration is written at construction, so each XmlOut yields exactly one document.
    XmlOut() { m_out.append("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"); }

    // Writes the tag at the current depth and only then goes one level deeper, so children are
    // indented one tab more than their parent.
    void open(const char* name)
    {
        indent();
        m_out.append('<').append(name).append(">\r\n");
        ++m_depth;
    }
    void close(const char* name)
    {
        // Depth is lowered before indenting so that the closing tag lines up with its opening tag.
        --m_depth;
        indent();
        m_out.append("</").append(name).append(">\r\n");
    }
    void empty(const char* name)
    {
        indent();
        m_out.append('<').append(name).append("/>\r\n");
    }
    void text(const char* name, const QByteArray& value)
    {
        // An empty value is written as a self-closing element, which the reader reads back as
        // empty text.
        if (value.isEmpty()) {
            empty(name);
            return;
        }
        indent();
        m_out.append('<').append(name).append('>');
        escape(value);
        m_out.append("</").append(name).append(">\r\n");
    }
    // Numbers are written in decimal, so a colour the reader took from "$FFFFFFFF" as -1 is
    // written back as -1.
    void integer(const char* name, qint64 value) { text(name, QByteArray::number(value)); }
    // Writes the words true and false, both of which ElementReader::boolean accepts.
    void boolean(const char* name, bool value) { text(name, value ? QByteArrayLiteral("true") : QByteArrayLiteral("false")); }

    // A stream element: empty when there is nothing to store, else base64 lines inside
    // DefinedProperties, laid out at that element's indentation.
    void stream(const char* name, const QByteArray& bytes)
    {
        // An empty encoding becomes an empty element with no DefinedProperties, which readStream
        // skips without a warning, leaving its target unchanged.
        if (bytes.isEmpty()) {
            empty(name);
            return;
        }
        open(name);
        indent();
        m_out.append("<DefinedProperties>");
        // base64Lines gets the indentation of the DefinedProperties line, which is the depth
        // inside the stream element; for a stream directly under root that is two tabs.
        m_out.append(PropertyStream::base64Lines(bytes, QByteArray(m_depth, '\t')));
        m_out.append("</DefinedProperties>\r\n");
        close(name);
    }

    QByteArray result() const { return m_out; }

private:
    void indent() { m_out.append(QByteArray(m_depth, '\t')); }
    void escape(const QByteArray& value)
    {
        // Only these five characters are replaced. Every other byte, control bytes and multi-byte
        // UTF-8 included, is copied as it is.
        for (char c : value) {
            switch (c) {
            case '"':
                m_out.append("&quot;");
                break;
            case '&':
                m_out.append("&amp;");
                break;
            case '\'':
                m_out.append("&apos;");
                break;
            case '<':
                m_out.append("&lt;");
                break;
            case '>':
                m_out.append("&gt;");
                break;
            default:
                m_out.append(c);
            }
        }
    }

    QByteArray m_out;
    int m_depth = 0;
};

void writeEffect(XmlOut& out, const SceneEffect& e)
{
    out.integer("eft_Alpha", e.alpha);
    out.integer("eft_Blur", e.blur);
    out.integer("eft_Noise", e.noise);
    out.integer("eft_Spray", e.spray);
    out.integer("eft_Angle", e.angle);
    out.boolean("eft_Outline", e.outline);
    out.boolean("eft_HorzMirror", e.horzMirror);
    out.boolean("eft_VertMirror", e.vertMirror);
    out.boolean("eft_Shadow.Enabled", e.shadowEnabled);
    out.integer("eft_Shadow.Alpha", e.shadowAlpha);
    out.integer("eft_Shadow.Blur", e.shadowBlur);
    out.integer("eft_Shadow.Color", e.shadowColor);
    out.integer("eft_Shadow.OffsetX", e.shadowOffsetX);
    out.integer("eft_Shadow.OffsetY", e.shadowOffsetY);
    out.boolean("eft_Gradual.Enabled", e.gradualEnabled);
    out.integer("eft_Gradual.StartColor", e.gradualStartColor);
    out.integer("eft_Gradual.EndColor", e.gradualEndColor);
    out.integer("eft_Gradual.Style", e.gradualStyle);
    out.boolean("eft_Texture.Enabled", e.textureEnabled);
    out.integer("eft_Texture.Mode", e.textureMode);
}

void writePart(XmlOut& out, int index, const ScenePart& p)
{
    // type, name and sortidx come from the table entry and the index, not from the part; index 0
    // writes sortidx 1. The values of those fields read from a file are therefore not kept.
    const ScenePartInfo& info = ScenePartTable.at(static_cast<size_t>(index));
    out.open(info.name);
    out.text("type", QByteArray(1, info.type));
    out.text("name", QByteArray(info.name));
    out.integer("sortidx", index + 1);
    out.boolean("Lock", p.lock);
    out.integer("top", p.top);
    out.integer("left", p.left);
    out.integer("height", p.height);
    out.integer("width", p.width);
    out.integer("tag", p.tag);
    out.boolean("visible", p.visible);
    out.boolean("enabled", p.enabled);
    if (info.hasCaption())
        out.text("caption", p.caption);
    if (info.hasTextLook()) {
        out.integer("alignment", p.alignment);
        out.integer("layout", p.layout);
        out.integer("quality", p.quality);
        out.integer("orientation", p.orientation);
        out.integer("border", p.border);
        out.integer("bordercolor", p.borderColor);
        out.integer("backcolor", p.backColor);
        out.boolean("transparent", p.transparent);
    }
    // Cell-look parts write the same element names as text-look parts, but without quality,
    // orientation, border and the effect.
    if (info.hasCellLook()) {
        out.integer("alignment", p.alignment);
        out.integer("layout", p.layout);
        out.integer("bordercolor", p.borderColor);
        out.integer("backcolor", p.backColor);
        out.boolean("transparent", p.transparent);
    }
    if (info.hasFont()) {
        out.text("font_name", p.fontName);
        out.integer("font_charset", p.fontCharset);
        out.integer("font_style", p.fontStyle);
        out.integer("font_color", p.fontColor);
        out.integer("font_size", p.fontSize);
    }
    if (info.isPicture()) {
        out.boolean("Proportional", p.proportional);
        out.boolean("Stretch", p.stretch);
        out.boolean("Transparent", p.pictureTransparent);
    }
    if (info.hasTextLook())
        writeEffect(out, p.effect);
    out.close(info.name);
}

} // namespace

QByteArray writeScene(const SceneDocument& scene)
{
    XmlOut out;
    out.open("root");
    out.open("screen");
    out.integer("width", scene.screenWidth);
    out.integer("height", scene.screenHeight);
    out.close("screen");
    out.open("component");
    // Declares ScenePartCount built-in parts and no custom ones. The reader does not read this
    // element.
    out.integer("system", ScenePartCount);
    out.integer("custom", 0);
    out.close("component");
    // Every part is written in its current state, including parts the reader reported as missing.
    for (int i = 0; i < ScenePartCount; ++i)
        writePart(out, i, scene.part(i));
    out.stream("dlleft", PropertyStream::encodeLines(scene.leftLines));
    out.stream("dlright", PropertyStream::encodeLines(scene.rightLines));
    out.stream("fullimg", PropertyStream::encodePreview(scene.preview));
    out.stream("piclogo", PropertyStream::encodePicture(scene.logo));
    out.stream("picby1", PropertyStream::encodePicture(scene.spare1));
    out.stream("picby2", PropertyStream::encodePicture(scene.spare2));
    out.close("root");
    return out.result();
}
