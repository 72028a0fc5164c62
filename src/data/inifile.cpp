#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <SimpleIni.h>

#include <list>

// Case-insensitive sections and keys, like the Windows profile functions.
struct IniData
{
    CSimpleIniA ini{false, false, false};
};

namespace {

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// A section line without its closing bracket names no section: the keys after it stay in the
// section before. The parser skips such a line but keeps pointing at it as the current section,
// so the next key would land in a section named by the broken line and everything up to that
// key. Turning the line into a comment gives the reading meant, and a save keeps the line.
QByteArray withBrokenSectionLinesAsComments(const QByteArray& data)
{
    QByteArray out;
    bool changed = false;
    qsizetype copied = 0;
    qsizetype pos = data.startsWith("\xef\xbb\xbf") ? 3 : 0;
    while (pos < data.size()) {
        qsizetype end = pos;
        while (end < data.size() && !isLineEnd(data.at(end)))
            ++end;
        qsizetype first = pos;
        while (first < end && (data.at(first) == ' ' || data.at(first) == '\t'))
            ++first;
        if (first < end && data.at(first) == '[' && QByteArrayView(data).sliced(first, end - first).indexOf(']') < 0) {
            out.append(QByteArrayView(data).sliced(copied, first - copied)).append(';');
            copied = first;
            changed = true;
        }
        pos = end;
        while (pos < data.size() && isLineEnd(data.at(pos)))
            ++pos;
    }
    if (!changed)
        return data;
    return out.append(QByteArrayView(data).sliced(copied));
}

// A file of an older install in UTF-8. Its sections named after a language ("value_gb",
// "Font_big5") were written by that language's runs in that language's code page, the others in
// `codePage`.
QByteArray olderFileAsUtf8(const QByteArray& data, int codePage)
{
    QByteArray out;
    int sectionPage = codePage;
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = data.indexOf('\n', pos);
        end = end < 0 ? data.size() : end + 1;
        const QByteArray line = data.mid(pos, end - pos);
        const QByteArray head = line.trimmed();
        if (head.startsWith('[') && head.contains(']')) {
            const QByteArray name = head.mid(1, head.indexOf(']') - 1).trimmed().toLower();
            sectionPage = name.endsWith("_gb") ? CodePage::Gbk : name.endsWith("_big5") ? CodePage::Big5 : codePage;
        }
        out += CodePage::decode(line, sectionPage).toUtf8();
        pos = end;
    }
    return out;
}

} // namespace

IniFile::IniFile(const QString& path, int codePage, Storage storage)
    : m_path(path)
    , m_codePage(codePage)
    , m_storage(storage)
    , m_data(std::make_unique<IniData>())
{
    m_data->ini.SetSpaces(false);
    refresh();
}

IniFile::~IniFile() = default;

bool IniFile::exists() const
{
    return QFileInfo::exists(m_path);
}

void IniFile::refresh() const
{
    // Inside a batch the unsaved writes are the newest state.
    if (m_batchDepth > 0)
        return;
    const QFileInfo info(m_path);
    const QDateTime stamp = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    if (stamp == m_loadedStamp && size == m_loadedSize)
        return;
    m_data->ini.Reset();
    QFile file(m_path);
    bool rewrite = false;
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray data = file.readAll();
        if (m_storage == Storage::Utf8 && !CodePage::isUtf8(data)) {
            // A file of an older install, in the code page of its language.
            data = olderFileAsUtf8(data, m_codePage);
            rewrite = true;
        }
        data = withBrokenSectionLinesAsComments(data);
        m_data->ini.LoadData(data.constData(), static_cast<size_t>(data.size()));
    }
    m_loadedStamp = stamp;
    m_loadedSize = size;
    // Written back in UTF-8 at once; a file that cannot be written is read the same way next time.
    if (rewrite)
        const_cast<IniFile*>(this)->save();
}

bool IniFile::save()
{
    if (m_batchDepth > 0) {
        m_batchDirty = true;
        return true;
    }
    std::string data;
    if (m_data->ini.Save(data, false) < 0)
        return false;
    // Windows line ends, as the files are shared with the Windows tools of the operators.
    QByteArray out;
    out.reserve(static_cast<qsizetype>(data.size() + data.size() / 16));
    for (char c : data) {
        if (c == '\n' && (out.isEmpty() || out.back() != '\r'))
            out.append('\r');
        out.append(c);
    }
    // A file that starts with the UTF-8 byte-order mark loses it at the next reading. When the
    // first key (of the entries before any section) begins with those bytes, a mark in front
    // keeps them part of the key.
    if (out.startsWith("\xef\xbb\xbf"))
        out.prepend("\xef\xbb\xbf");
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return false;
    const QFileInfo info(m_path);
    m_loadedStamp = info.lastModified();
    m_loadedSize = info.size();
    return true;
}

QByteArray IniFile::bytes(const QString& text) const
{
    return CodePage::encode(text, textCodePage());
}

QByteArray IniFile::readRaw(const QString& section, const QString& key) const
{
    refresh();
    const char* value = m_data->ini.GetValue(bytes(section).constData(), bytes(key).constData(), nullptr);
    return value ? QByteArray(value) : QByteArray();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    refresh();
    const char* value = m_data->ini.GetValue(bytes(section).constData(), bytes(key).constData(), nullptr);
    if (!value)
        return defaultValue;
    return CodePage::decode(QByteArray(value), textCodePage());
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    const QString text = readString(section, key).trimmed();
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    int value = 0;
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    else if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value)
{
    refresh();
    // A value is one line: a line break would end it and start keys or sections of its own,
    // and a NUL would cut it short. Control characters are stored as spaces.
    QString line = value;
    for (QChar& c : line)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    m_data->ini.SetValue(bytes(section).constData(), bytes(key).constData(), bytes(line).constData());
    return save();
}

bool IniFile::writeInteger(const QString& section, const QString& key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString& section) const
{
    refresh();
    return m_data->ini.GetSection(bytes(section).constData()) != nullptr;
}

bool IniFile::valueExists(const QString& section, const QString& key) const
{
    refresh();
    return m_data->ini.GetValue(bytes(section).constData(), bytes(key).constData(), nullptr) != nullptr;
}

QStringList IniFile::sections() const
{
    refresh();
    CSimpleIniA::TNamesDepend names;
    m_data->ini.GetAllSections(names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto& n : names)
        out << CodePage::decode(QByteArray(n.pItem), textCodePage());
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    refresh();
    CSimpleIniA::TNamesDepend names;
    m_data->ini.GetAllKeys(bytes(section).constData(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto& n : names)
        out << CodePage::decode(QByteArray(n.pItem), textCodePage());
    return out;
}

bool IniFile::eraseSection(const QString& section)
{
    refresh();
    m_data->ini.Delete(bytes(section).constData(), nullptr);
    return save();
}

bool IniFile::deleteKey(const QString& section, const QString& key)
{
    refresh();
    m_data->ini.Delete(bytes(section).constData(), bytes(key).constData());
    return save();
}

void IniFile::beginBatch()
{
    if (m_batchDepth == 0) {
        refresh();
        m_batchDirty = false;
    }
    ++m_batchDepth;
}

bool IniFile::endBatch()
{
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return true;
    return m_batchDirty ? save() : true;
}
