#pragma once

#include "prompt/prompter.h"

#include <QObject>

#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

// Window actions and dialog slots run through here, so that no exception ever leaves a slot:
// a database failure or any other error is shown in the error box and the window stays usable.
namespace Guarded {

// Runs `handler`; a DbError shows its text for the operator (never the statement), any other
// exception its what(). On a shared server the connection is checked first and made again when
// the server dropped it. Returns false when the handler failed.
bool run(Prompter& prompter, const std::function<void()>& handler);

namespace Detail {

template <typename Handler, typename Receiver, typename Tuple, std::size_t... I>
constexpr bool invocableWith(std::index_sequence<I...>)
{
    if constexpr (std::is_member_function_pointer_v<Handler>)
        return std::is_invocable_v<Handler&, Receiver*, std::tuple_element_t<I, Tuple>...>;
    else
        return std::is_invocable_v<Handler&, std::tuple_element_t<I, Tuple>...>;
}

// Calls the slot with the first N of the signal's arguments, fewer when it takes fewer, as Qt's
// own connect does (clicked(bool) reaches a slot without parameters).
template <std::size_t N, typename Handler, typename Receiver, typename Tuple>
void callFirst(Handler& handler, Receiver* receiver, Tuple& args)
{
    if constexpr (invocableWith<Handler, Receiver, Tuple>(std::make_index_sequence<N>{})) {
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            if constexpr (std::is_member_function_pointer_v<Handler>)
                std::invoke(handler, receiver, std::get<I>(args)...);
            else
                std::invoke(handler, std::get<I>(args)...);
        }(std::make_index_sequence<N>{});
    } else if constexpr (N > 0) {
        callFirst<N - 1>(handler, receiver, args);
    } else {
        static_assert(N > 0, "the slot takes arguments the signal does not give");
    }
}

template <typename Handler, typename Receiver, typename... Args>
void call(Handler& handler, Receiver* receiver, Args&&... args)
{
    auto all = std::forward_as_tuple(std::forward<Args>(args)...);
    callFirst<sizeof...(Args)>(handler, receiver, all);
}

} // namespace Detail

// connect() whose slot runs guarded. `handler` is a member function of `receiver` or any
// callable; it takes the signal's arguments or none. The connection ends with `receiver`;
// `prompter` must outlive it.
template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection connect(Sender* sender, Signal signal, Receiver* receiver, Prompter& prompter, Handler handler)
{
    return QObject::connect(sender, signal, receiver,
                            [receiver, &prompter, handler = std::move(handler)](auto&&... args) mutable -> void {
                                run(prompter, [&] {
                                    Detail::call(handler, receiver, std::forward<decltype(args)>(args)...);
                                });
                            });
}

} // namespace Guarded
