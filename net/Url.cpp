// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/Url.h"

#include <algorithm>
#include <cstring>

namespace {

bool NeedsEscape(unsigned char c)
{
    // '?', '&' and '=' pass unescaped, so a query that follows the path keeps its meaning.
    return c <= 0x20 || c >= 0x7F || std::strchr("\"#<>\\^`{|}", c) != nullptr;
}

} // namespace

TUrlParts SplitUrl(const QString& url)
{
    QString rest = url;
    TUrlParts parts;
    if (rest.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        parts.Secure = true;
        rest.remove(0, 8);
    } else if (rest.toLower().contains(QLatin1String("http://"))) {
        rest.remove(0, 7);
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    // Without a slash the whole rest becomes the path and Host stays empty; no port is split off,
    // so "host:80" gives Path "host:80" and Port 0.
    if (slash < 0) {
        parts.Path = rest;
        return parts;
    }
    parts.Host = rest.left(slash);
    parts.Path = rest.mid(slash);
    // "host:8080"; anything else after a colon stays part of the host and
    // makes it one that cannot be reached.
    const qsizetype colon = parts.Host.lastIndexOf(QLatin1Char(':'));
    bool number = false;
    const int port = colon > 0 ? parts.Host.mid(colon + 1).toInt(&number) : 0;
    // toInt also accepts a sign, so the digits are checked one by one: "+80" stays in the host, as
    // does "000080" with its six characters.
    if (number && port > 0 && port < 65536 && parts.Host.mid(colon + 1).size() <= 5
        && std::all_of(parts.Host.begin() + colon + 1, parts.Host.end(), [](QChar c) { return c.isDigit(); })) {
        parts.Port = port;
        parts.Host.truncate(colon);
    }
    return parts;
}

QByteArray EscapeUrlPath(const QByteArray& path)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(path.size());
    // Unsigned, so that byte 0xE9 gives the indexes 14 and 9, hence "%E9"; a negative char would
    // index outside the table.
    for (unsigned char c : path) {
        if (NeedsEscape(c)) {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0xF]);
        } else {
            out.append(char(c));
        }
    }
    return out;
}
