#pragma once

#include <QLocale>
#include <QString>

// Qt's own texts in the program's language: the buttons of every box (OK, Yes, No, Cancel), the
// file, font and colour dialogs, the context menus of edits. Debian ships them (package
// qt6-translations-l10n) in Qt's translations folder.
namespace QtTranslations {

// The locale of a language code of cntcj.ini: "gb" is Simplified Chinese (China), everything
// else Traditional Chinese (Taiwan).
QLocale localeOf(const QString& language);

// Makes the language's locale the default one (dates, numbers) and installs Qt's translation of
// it into the running application. False when the translation file is missing: Qt's texts then
// stay English.
bool install(const QString& language);

} // namespace QtTranslations
