// SPDX-License-Identifier: GPL-3.0-or-later
#include "server/ServerAddress.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The texts of this file that people read, for translation.
struct TLibraryTexts {
    Q_DECLARE_TR_FUNCTIONS(TLibraryTexts)
};

// The one string that SetServerAddress writes and ServerAddress reads, made on first use; empty
// stands for the built-in address.
QString& ChosenServer()
{
    static QString chosen;
    return chosen;
}

// Why QUrl refused an address that has the right scheme, in the words of
// what is wrong with it; empty when it is none of these.
QString WhatIsWrong(const QString& address)
{
    // The lookahead also fails at the end of the text, so "%zz" and a final "%4" match while "%2F"
    // does not.
    static const QRegularExpression badEscape(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    if (address.contains(badEscape))
        return TLibraryTexts::tr(
            "The cheat server's address holds a \"%\" that is not followed by two hexadecimal digits.");
    const qsizetype hostStart = address.indexOf(QLatin1String("://")) + 3;
    qsizetype hostEnd = address.indexOf(QLatin1Char('/'), hostStart);
    if (hostEnd < 0)
        hostEnd = address.size();
    const QString authority = address.mid(hostStart, hostEnd - hostStart);
    const qsizetype colon = authority.lastIndexOf(QLatin1Char(':'));
    // A last colon with a "]" after it belongs to an IPv6 host: "[::1]" has no port to check,
    // "[::1]:99999" does.
    if (colon >= 0 && !authority.mid(colon).contains(QLatin1Char(']'))) {
        bool number = false;
        const uint port = authority.mid(colon + 1).toUInt(&number);
        if (!number || port < 1 || port > 65535)
            return TLibraryTexts::tr("The cheat server's port must be a number from 1 to 65535.");
    }
    return {};
}

} // namespace

QString CheatHost()
{
    return QStringLiteral(VANTREL_CHEAT_HOST);
}

QString DefaultServerAddress()
{
    return QStringLiteral("http://") + CheatHost();
}

QString ServerAddress()
{
    return ChosenServer().isEmpty() ? DefaultServerAddress() : ChosenServer();
}

// Stores the text unchecked, so pass it a result of CanonicalServerAddress or an empty string.
void SetServerAddress(const QString& address)
{
    ChosenServer() = address;
}

// The first check that fails decides the reason; on success `problem` is left untouched.
std::optional<QString> CanonicalServerAddress(const QString& text, QString* problem)
{
    const auto refuse = [problem](const QString& why) -> std::optional<QString> {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char(' ')) || trimmed.contains(QLatin1Char('\t')))
        return refuse(trimmed.isEmpty() ? TLibraryTexts::tr("The cheat server's address is empty.")
                                        : TLibraryTexts::tr("The cheat server's address cannot hold spaces."));
    for (const QChar c : trimmed) {
        // Format characters such as the zero width space U+200B cannot be seen in an address, so
        // they are refused too.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Format)
            return refuse(TLibraryTexts::tr("The cheat server's address cannot hold control characters."));
    }
    // Without a "://" section() returns the whole text, so a bare "http" would pass for a scheme
    // if the next line did not look for the separator.
    const QString scheme = trimmed.section(QLatin1String("://"), 0, 0).toLower();
    const bool web = trimmed.contains(QLatin1String("://"))
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!web)
        return refuse(TLibraryTexts::tr("The cheat server's address must start with http:// or https://."));
    // Comes after the scheme check because WhatIsWrong relies on the "://".
    if (!url.isValid()) {
        const QString why = WhatIsWrong(trimmed);
        return refuse(!why.isEmpty() ? why : TLibraryTexts::tr("The cheat server's address is not a valid address."));
    }
    if (url.host().isEmpty())
        return refuse(TLibraryTexts::tr("The cheat server's address must name a host."));
    // port() is -1 when none is given, so only a written ":0" stops here.
    if (url.port() == 0)
        return refuse(TLibraryTexts::tr("The cheat server's port must be a number from 1 to 65535."));
    if (!url.userInfo().isEmpty())
        return refuse(TLibraryTexts::tr("The cheat server's address cannot hold a user name or password."));
    if (url.hasQuery() || url.hasFragment())
        return refuse(TLibraryTexts::tr("The cheat server's address cannot hold \"?\" or \"#\"."));
    // Letters beyond ASCII come out encoded, so the result is plain ASCII.
    QString address = url.toString(QUrl::FullyEncoded);
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}
