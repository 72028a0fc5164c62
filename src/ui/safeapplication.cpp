/*
 * Catches exceptions that escape event delivery, logs each one, and passes its text to reportError
 * unless an error is already being reported.
 */
#include "safeapplication.h"

#include "data/dberror.h"

#include <QtDebug>

#include <exception>

SafeApplication::SafeApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool SafeApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        report(e.message());
    } catch (const std::exception& e) {
        // Our own exceptions carry UTF-8 (QString::toStdString).
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QStringLiteral("?"));
    }
    // The event counts as not handled after an exception.
    return false;
}

void SafeApplication::report(const QString& what)
{
    qWarning().noquote() << "Unexpected error:" << what;
    if (m_reporting || !reportError)
        return;
    m_reporting = true;
    // A failing reportError is caught here, so notify itself never throws.
    try {
        reportError(what);
    } catch (...) {
        qWarning() << "The error could not be shown";
    }
    m_reporting = false;
}
