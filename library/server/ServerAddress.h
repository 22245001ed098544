// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

// The built-in cheat server's host name, fixed when the program is built.
QString CheatHost();

// The cheat server in use, "http://host[:port][/prefix]" without a final
// "/": the built-in "http://<CheatHost()>" until another is set.
QString ServerAddress();
QString DefaultServerAddress();
// Sets the server for this run; an empty address brings back the built-in one.
void SetServerAddress(const QString& address);

// The address in the form ServerAddress() uses, or nothing with the reason
// in `problem`: http or https, a host, a port from 1 to 65535 if any, no
// user name or password, no spaces or control characters, every "%" an
// escape of two hexadecimal digits, no query or fragment.
std::optional<QString> CanonicalServerAddress(const QString& text, QString* problem = nullptr);
