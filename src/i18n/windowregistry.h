#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Every localised window registers a factory under its window name, so that the build can
// create each one and harvest its texts into the language packs. Registration is one line in
// the window's .cpp file:
//
//     BELMOR_REGISTER_WINDOW(Flanguage, [] { return new TFlanguage; });
//
// The factory creates the window without a parent (the caller owns it); a data module exists
// when it is called. Programs that walk the registry link belmor_gui as a whole archive, since
// nothing else refers to a window's registration.
namespace WindowRegistry {

using Factory = std::function<QWidget*()>;

// Returns true so that it can initialise a static; a second factory for a name replaces the first.
bool add(const QString& windowName, Factory factory);
// Registered window names, sorted.
QStringList names();
// A new window, or nullptr for an unknown name.
QWidget* create(const QString& windowName);

} // namespace WindowRegistry

#define BELMOR_REGISTER_WINDOW(name, factory)                                                                  \
    namespace {                                                                                                \
    [[maybe_unused]] const bool registered_##name = WindowRegistry::add(QStringLiteral(#name), factory);       \
    }
