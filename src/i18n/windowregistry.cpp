#include "windowregistry.h"

#include <QMap>

namespace WindowRegistry {

namespace {

// Built on first use: registrations run during static initialisation, in no fixed order.
QMap<QString, Factory>& factories()
{
    static QMap<QString, Factory> map;
    return map;
}

} // namespace

bool add(const QString& windowName, Factory factory)
{
    factories().insert(windowName, std::move(factory));
    return true;
}

QStringList names()
{
    return factories().keys();
}

QWidget* create(const QString& windowName)
{
    const auto it = factories().constFind(windowName);
    return it == factories().constEnd() ? nullptr : (*it)();
}

} // namespace WindowRegistry
