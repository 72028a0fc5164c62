#pragma once

#include <QByteArray>
#include <QString>

// Conversion between text and the code page of a file: UTF-8 (65001) for what the program writes
// for the operator, Big5 (950) or GBK (936) for the catalogues, the language packs, the files of
// older installs and the exports where the operator asks for a code page. Characters that a code
// page cannot hold become '?', as the Windows conversion does.
namespace CodePage {

constexpr int Big5 = 950;
constexpr int Gbk = 936;
constexpr int Utf8 = 65001;

// True when the bytes are well-formed UTF-8 (plain ASCII included).
bool isUtf8(QByteArrayView bytes);

// The bytes of a file the program writes in UTF-8 and reads in the language's code page when it
// is not UTF-8 (a file of an older install): the text they hold.
QString decodeFile(const QByteArray& bytes, int fallbackCodePage);

QString decode(const QByteArray& bytes, int codePage = Big5);
QByteArray encode(const QString& text, int codePage = Big5);

// The characters of `text` that the code page cannot hold (each once, in order); empty when
// the whole text survives encode() and decode() unchanged.
QString lostCharacters(const QString& text, int codePage = Big5);

// The code page a language code's catalogue is written in ("gb" -> GBK, anything else -> Big5).
int forLanguage(const QString& language);
// The other of the two languages the program ships: "gb" for "big5" and the other way round.
QString otherLanguage(const QString& language);

// The first `maxBytes` bytes of the text's code-page form, never splitting a double-byte character.
QByteArray leftBytes(const QString& text, int maxBytes, int codePage = Big5);

// The longest start of the text whose code-page form fits in `maxBytes`, never splitting a
// character. The text itself is kept: a character the code page lacks counts as the one byte of
// its '?' but stays as it is. Whole texts that fit come back unchanged.
QString leftText(const QString& text, int maxBytes, int codePage = Big5);

} // namespace CodePage
