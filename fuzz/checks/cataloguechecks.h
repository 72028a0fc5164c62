#pragma once

// What must hold for any catalogue and couplet file and any key: loading keeps to the codes
// and lengths the record sets have room for, scrambling undoes unscrambling, and a pattern
// takes exactly as many arguments as it has placeholders. Shared by the fuzz target and the
// test that replays its kept inputs. Returns what went wrong, empty when nothing did.

#include "data/codepage.h"
#include "data/dataset.h"
#include "i18n/messagecatalogue.h"
#include "i18n/unscramble.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVariantList>

namespace HostileInput {

// The layout of `input`: one byte choosing the language (even: gb, odd: big5), one byte giving
// the key length (up to 15), the key, then the file, written as both the catalogue and the
// couplet file of the language into `folder` (ending with '/').
inline QString checkCatalogue(const QByteArray& input, const QString& folder)
{
    if (input.size() < 2)
        return {};
    const QString language = (static_cast<unsigned char>(input.at(0)) & 1) ? QStringLiteral("big5") : QStringLiteral("gb");
    const qsizetype keyLength = std::min<qsizetype>(input.at(1) & 0x0F, input.size() - 2);
    const QByteArray key = input.mid(2, keyLength);
    const QByteArray file = input.mid(2 + keyLength);

    for (const QString& name : {QStringLiteral("cjmsg_%1.ini"), QStringLiteral("dl_%1.ini")}) {
        QFile out(folder + name.arg(language));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
            return QStringLiteral("cannot write the scratch file");
    }
    Dataset messages(QStringLiteral("messages"));
    messages.openInMemory({QStringLiteral("msg_index"), QStringLiteral("msg_destion")});
    Dataset groups(QStringLiteral("groups"));
    groups.openInMemory({QStringLiteral("dr_index"), QStringLiteral("dr_value")});
    Dataset couplets(QStringLiteral("couplets"));
    couplets.openInMemory({QStringLiteral("dm_direct"), QStringLiteral("dm_index"), QStringLiteral("dm_msg")});
    MessageCatalogue catalogue;
    catalogue.load(folder, language, key, &messages, &groups, &couplets);
    if (catalogue.size() != messages.recordCount() || catalogue.size() > 320)
        return QStringLiteral("%1 texts loaded, %2 rows").arg(catalogue.size()).arg(messages.recordCount());
    if (groups.recordCount() > 30 || couplets.recordCount() > 30 * 300)
        return QStringLiteral("more couplet rows than there are places for");
    for (couplets.first(); !couplets.atEnd(); couplets.next())
        if (couplets.asString(QStringLiteral("dm_msg")).size() > 80 ||
            couplets.asString(QStringLiteral("dm_direct")).size() > 30)
            return QStringLiteral("a couplet longer than its field");

    // The file's bytes as one scrambled value.
    if (const auto plain = Unscramble(file, key)) {
        if (plain->size() != file.size() / 2 - 1)
            return QStringLiteral("unscrambled length %1 from %2 digits").arg(plain->size()).arg(file.size());
        if (!plain->contains('\0')) {
            const auto scrambled = Scramble(*plain, key, static_cast<quint8>(input.at(0)));
            if (!scrambled || Unscramble(*scrambled, key) != plain)
                return QStringLiteral("scrambling does not undo unscrambling");
        }
    }

    // The decoded file as a message pattern.
    const QString pattern = CodePage::decode(file, CodePage::forLanguage(language));
    if (!pattern.contains(QChar(2))) {
        const QString kinds = MessageCatalogue::placeholders(pattern);
        const qsizetype given = std::min<qsizetype>(kinds.size(), 3);
        const QVariantList args(given, QString(QChar(2)));
        if (MessageCatalogue::formatPattern(pattern, args).count(QChar(2)) != given)
            return QStringLiteral("a pattern with %1 placeholders did not take %2 arguments").arg(kinds.size()).arg(given);
    }
    return {};
}

} // namespace HostileInput
