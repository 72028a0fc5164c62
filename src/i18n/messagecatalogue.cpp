/*
 * Loads the active language's catalogue and couplet lists. Each catalogue value is a hex string
 * unscrambled with the given key and decoded in the language's code page. When more than half of
 * the values come out garbled, the shipped key is tried as well. The texts go into a hash for
 * lookup and, when given, into the messages record set. The couplet groups and their texts are
 * then copied into their record sets. of and LoadCatalogue install the catalogue in the data
 * module. formatPattern and placeholders both walk patterns through scanPattern, so they agree on
 * what counts as a placeholder.
 */
#include "messagecatalogue.h"

#include "data/codepage.h"
#include "data/datamodule.h"
#include "data/dataset.h"
#include "data/inifile.h"
#include "data/paths.h"
#include "i18n/unscramble.h"

#include <memory>

namespace {

// Bytes that the code page could not make sense of (a sequence it turned into '?') or that hold
// control characters: what a wrong key makes of nearly every entry.
bool looksGarbled(const QByteArray& bytes, const QString& text)
{
    // More '?' in the decoded text than in the bytes means that the code page replaced sequences:
    // bytes "ab" decoding to "a?b" count as garbled.
    if (text.count(QLatin1Char('?')) > bytes.count('?'))
        return true;
    // Any control character except tab, newline and carriage return also counts as garbled.
    for (const QChar c : text)
        if (c == QChar::ReplacementCharacter || (c.unicode() < 0x20 && c != QLatin1Char('\t') &&
                                                 c != QLatin1Char('\n') && c != QLatin1Char('\r')))
            return true;
    return false;
}

// Field sizes of the couplet record sets.
constexpr int kGroupNameLength = 30;
// Group names and couplets longer than these limits are cut with left() before they are stored.
constexpr int kCoupletLength = 80;

void appendRow(Dataset* set, const QStringList& fields, const QStringList& values)
{
    // Fields and values are paired by index, so `values` must hold at least as many entries as
    // `fields`.
    set->append();
    for (qsizetype i = 0; i < fields.size(); ++i)
        set->setValue(fields.at(i), values.at(i));
    set->post();
}

void reopenEmpty(Dataset* set)
{
    if (set)
        set->openInMemory(set->fieldNames());
}

// Runs `step` over every placeholder of the pattern; literal text goes to `literal`.
template<typename Literal, typename Placeholder>
void scanPattern(const QString& pattern, Literal literal, Placeholder step)
{
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A trailing '%' has no next character and is passed on as literal text.
        if (c == QLatin1Char('%') && i + 1 < pattern.size()) {
            const QChar kind = pattern.at(i + 1).toLower();
            // "%%" gives one literal '%' and consumes both characters.
            if (kind == QLatin1Char('%')) {
                literal(QLatin1Char('%'));
                ++i;
                continue;
            }
            // %s, %S, %d and %D are placeholders, always reported in lower case. Any other pair,
            // such as "%x", goes out literally, one character at a time.
            if (kind == QLatin1Char('s') || kind == QLatin1Char('d')) {
                step(kind);
                ++i;
                continue;
            }
        }
        literal(c);
    }
}

} // namespace

void MessageCatalogue::load(const QString& programFolder, const QString& language, const QByteArray& key,
                            Dataset* messages, Dataset* coupletGroups, Dataset* coupletTexts)
{
    // The language decides the code page, which is used for both files.
    const int codePage = CodePage::forLanguage(language);
    m_texts.clear();
    m_rejected.clear();
    // The messages record set is emptied before anything is read, so a missing file leaves it
    // empty.
    reopenEmpty(messages);

    // The catalogue: box captions 001-020, messages 0001-0999.
    const IniFile file(Paths::findNoCase(programFolder, QStringLiteral("cjmsg_%1.ini").arg(language)), codePage,
                       IniFile::Storage::Legacy);
    struct Read
    {
        QList<std::pair<QString, QString>> texts;
        QStringList rejected;
        int garbled = 0;
    };
    const auto readWith = [&](const QByteArray& withKey) {
        Read read;
        const auto readSection = [&](const QString& section, int count, int digits) {
            for (int n = 1; n <= count; ++n) {
                // The code is zero-padded to the section's width: n = 7 gives "007" in the
                // dialogue section and "0007" in msg.
                const QString code = QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
                const QByteArray raw = file.readRaw(section, code);
                // An absent or empty value is simply skipped and is not counted as rejected.
                if (raw.isEmpty())
                    continue;
                const std::optional<QByteArray> bytes = Unscramble(raw.trimmed(), withKey);
                if (!bytes) {
                    // A damaged entry must not stop the start-up; the code shows itself instead.
                    read.rejected << section + QLatin1Char('/') + code;
                    continue;
                }
                const QString text = CodePage::decode(*bytes, codePage);
                // A garbled text is still kept; it only counts toward the decision about which key
                // to use.
                if (looksGarbled(*bytes, text))
                    ++read.garbled;
                read.texts.append({code, text});
            }
        };
        readSection(QStringLiteral("dialogue"), 20, 3);
        readSection(QStringLiteral("msg"), 999, 4);
        return read;
    };
    Read read = readWith(key);
    // A key that is not the catalogue's turns every text into noise: the shipped key is tried
    // before such a catalogue is shown, and the start says so.
    m_keyFallback = false;
    // With 10 texts, 6 garbled gives 12 > 10 and the shipped key is tried; 5 garbled gives 10,
    // which does not exceed 10. A catalogue with no texts never triggers this. When the shipped
    // key does no better, the first reading stays.
    if (read.garbled * 2 > read.texts.size() && key != QByteArrayView(kShippedCatalogueKey)) {
        Read shipped = readWith(kShippedCatalogueKey);
        if (shipped.garbled * 2 <= shipped.texts.size()) {
            read = std::move(shipped);
            m_keyFallback = true;
        }
    }
    m_rejected = read.rejected;
    if (messages)
        messages->beginBulk();
    // Dialogue codes have 3 digits and msg codes have 4, so the two sections never overwrite each
    // other in the hash.
    for (const auto& [code, text] : std::as_const(read.texts)) {
        m_texts.insert(code, text);
        if (messages)
            appendRow(messages, {QStringLiteral("msg_index"), QStringLiteral("msg_destion")}, {code, text});
    }
    if (messages) {
        messages->endBulk();
        // Leaves the record set on its first row.
        messages->first();
    }

    // The couplet groups and their texts.
    reopenEmpty(coupletGroups);
    reopenEmpty(coupletTexts);
    const IniFile couplets(Paths::findNoCase(programFolder, QStringLiteral("dl_%1.ini").arg(language)), codePage,
                         IniFile::Storage::Legacy);
    QStringList groups;
    // Group indexes run from "01" to "30". Each group name is also the name of the section that
    // holds the group's couplets.
    for (int n = 1; n <= 30; ++n) {
        const QString index = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString name = couplets.readString(QStringLiteral("direct"), index);
        if (name.isEmpty())
            continue;
        // The full name is kept for reading its section; only the stored copy is cut to
        // kGroupNameLength.
        groups << name;
        if (coupletGroups)
            appendRow(coupletGroups, {QStringLiteral("dr_index"), QStringLiteral("dr_value")},
                      {index, name.left(kGroupNameLength)});
    }
    if (coupletGroups)
        coupletGroups->first();
    // Without a couplet-text record set, only the groups are loaded.
    if (!coupletTexts)
        return;
    coupletTexts->beginBulk();
    for (const QString& group : groups) {
        // Up to 300 couplets per group, with keys "001" to "300"; empty entries are skipped.
        for (int n = 1; n <= 300; ++n) {
            const QString index = QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
            const QString text = couplets.readString(group, index);
            if (text.isEmpty())
                continue;
            appendRow(coupletTexts, {QStringLiteral("dm_direct"), QStringLiteral("dm_index"), QStringLiteral("dm_msg")},
                      {group.left(kGroupNameLength), index, text.left(kCoupletLength)});
        }
    }
    coupletTexts->endBulk();
    coupletTexts->first();
}

MessageCatalogue& MessageCatalogue::of(TFdata& data)
{
    // A held catalogue of any other TextCatalogue type is also replaced by an empty
    // MessageCatalogue.
    if (auto* installed = dynamic_cast<MessageCatalogue*>(data.catalogue()))
        return *installed;
    auto empty = std::make_unique<MessageCatalogue>();
    MessageCatalogue& result = *empty;
    // The data module takes ownership; the returned reference stays valid as long as the data
    // module holds this catalogue.
    data.setCatalogue(std::move(empty));
    return result;
}

MessageCatalogue& LoadCatalogue(TFdata& data)
{
    auto catalogue = std::make_unique<MessageCatalogue>();
    // The new catalogue is filled completely before it replaces the one the data module holds.
    catalogue->load(data.programFolder, data.language, data.catalogueKey(), data.qy_msg, data.qy_dl_direct,
                    data.qy_dl_msg);
    MessageCatalogue& result = *catalogue;
    data.setCatalogue(std::move(catalogue));
    return result;
}

QString MessageCatalogue::text(const QString& code) const
{
    // A missing code returns the code itself, so a gap shows up as its code, such as "0123".
    return m_texts.value(code, code);
}

QString MessageCatalogue::format(const QString& code, const QVariantList& args) const
{
    return formatPattern(text(code), args);
}

QString MessageCatalogue::formatPattern(const QString& pattern, const QVariantList& args)
{
    QString out;
    qsizetype next = 0;
    scanPattern(
        pattern, [&](QChar c) { out += c; },
        [&](QChar) {
            // Placeholders with no matching argument produce nothing, and extra arguments are
            // ignored: "%s-%s" with one argument "a" gives "a-".
            if (next < args.size())
                out += args.at(next).toString();
            ++next;
        });
    return out;
}

QString MessageCatalogue::placeholders(const QString& pattern)
{
    QString kinds;
    // "%s of %D%%" gives "sd".
    scanPattern(pattern, [](QChar) {}, [&](QChar kind) { kinds += kind; });
    return kinds;
}
