#pragma once

#include "prompt/prompter.h"

#include <QObject>

#include <functional>
#include <utility>

// Window actions and dialog slots run through here, so that no exception ever leaves a slot:
// a database failure or any other error is shown in the error box and the window stays usable.
namespace Guarded {

// Runs `handler`; a DbError shows its text, any other exception its what(). Returns false when
// the handler failed.
bool run(Prompter& prompter, const std::function<void()>& handler);

// connect() whose slot runs guarded. `handler` takes the signal's arguments (or none).
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection connect(Sender* sender, Signal signal, QObject* context, Prompter& prompter,
                                Handler handler)
{
    return QObject::connect(sender, signal, context,
                            [&prompter, handler = std::move(handler)](auto&&... args) {
                                run(prompter, [&] { handler(std::forward<decltype(args)>(args)...); });
                            });
}

} // namespace Guarded
