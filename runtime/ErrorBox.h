// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

// The caption Windows gives an application by default: the executable's file
// name up to its first full stop, every letter after the first in lower case.
QString ApplicationTitle(const QString& executablePath);

// The message as the error box shows it: a full stop is added when the last
// character sorts after "." (so "...error 183" gets one, "(...)" does not).
QString ErrorBoxText(const QString& message);

// Modal, with the error icon and the application's title as caption.
void ShowErrorBox(const QString& message);

// Runs one event handler. A failure that leaves it ends the handler there and
// is shown in the error box; the program then goes on with the next event.
// This is the one place where handlers' exceptions are caught.
void RunGuarded(const std::function<void()>& handler);

// Wraps a handler for connecting to a signal, so it runs under RunGuarded. A
// handler that takes no arguments ignores the signal's.
template<class F> auto Guarded(F handler)
{
    return [handler = std::move(handler)](auto&&... args) {
        RunGuarded([&] {
            if constexpr (std::is_invocable_v<const F&, decltype(args)...>)
                handler(std::forward<decltype(args)>(args)...);
            else
                handler();
        });
    };
}
