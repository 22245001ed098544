// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/Exceptions.h"

#include <QString>

#include <exception>
#include <utility>

// The message of the failure of type E that `action` ends with, or a text
// that says what happened instead, so a comparison with the expected
// message shows it.
template<class E = Exception, class F> QString ThrownMessage(F&& action)
{
    try {
        std::forward<F>(action)();
    } catch (const E& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QStringLiteral("<another failure: %1>").arg(QString::fromUtf8(e.what()));
    }
    return QStringLiteral("<no failure>");
}
