#pragma once

#include <QByteArray>
#include <QString>

// Conversion between text and the 8-bit code page the files on disk are written in
// (Big5 = 950 by default, GBK = 936 for the Simplified catalogue). Characters that the
// code page cannot hold become '?', as the Windows conversion does.
namespace CodePage {

constexpr int Big5 = 950;
constexpr int Gbk = 936;

QString decode(const QByteArray& bytes, int codePage = Big5);
QByteArray encode(const QString& text, int codePage = Big5);

// The characters of `text` that the code page cannot hold (each once, in order); empty when
// the whole text survives encode() and decode() unchanged.
QString lostCharacters(const QString& text, int codePage = Big5);

// The code page a language code's catalogue is written in ("gb" -> GBK, anything else -> Big5).
int forLanguage(const QString& language);

// The first `maxBytes` bytes of the text's code-page form, never splitting a double-byte character.
QByteArray leftBytes(const QString& text, int maxBytes, int codePage = Big5);

} // namespace CodePage
