/*
 * Maps a cntcj.ini language code to a Chinese locale, makes that locale the default, and loads
 * Qt's "qtbase" translation for it from Qt's translations folder. The translator is installed only
 * when it loads.
 */
#include "i18n/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtTranslations {

QLocale localeOf(const QString& language)
{
    // Trimmed and compared without regard to case, so " GB " also selects Simplified Chinese. Any
    // other value, including an empty one, gives Traditional Chinese.
    if (language.trimmed().compare(QLatin1String("gb"), Qt::CaseInsensitive) == 0)
        return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
}

bool install(const QString& language)
{
    const QLocale locale = localeOf(language);
    // The default locale is set before the load, so it stays changed even when the translation is
    // missing.
    QLocale::setDefault(locale);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translator that failed to load is deleted at once. One that loads has the application
        // as its parent and lives as long as the application.
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace QtTranslations
