// SPDX-License-Identifier: GPL-3.0-or-later
// Any address splits into a host without a slash and a path that starts
// with one; any game name becomes a path segment that decodes back to the
// name's bytes.
#include "FuzzInput.h"
#include "library/Library.h"
#include "library/Platform.h"
#include "net/Url.h"
#include "runtime/Ansi.h"
#include "server/ServerAddress.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const QString url = AnsiToString(bytes);
    const TUrlParts parts = SplitUrl(url);
    FUZZ_CHECK(!parts.Host.contains(QChar('/')));
    FUZZ_CHECK(parts.Host.isEmpty() || parts.Path.startsWith(QChar('/')));

    const QByteArray escaped = EscapeUrlPath(bytes);
    for (const char c : escaped)
        FUZZ_CHECK(static_cast<unsigned char>(c) > 0x20 && static_cast<unsigned char>(c) < 0x7F
                   && !std::strchr("\"#<>\\^`{|}", c));

    const TPlatform& platform = Platforms()[bytes.isEmpty() ? 0 : static_cast<unsigned char>(bytes[0]) % PlatformCount];
    const QString address = DownloadAddress(platform, url);
    const QString prefix = QStringLiteral("http://") + CheatHost() + QStringLiteral("/") + platform.ServerFolder;
    FUZZ_CHECK(address.startsWith(prefix) && address.endsWith(QStringLiteral(".vnt")));
    const QByteArray segment = address.mid(prefix.size(), address.size() - prefix.size() - 4).toLatin1();
    FUZZ_CHECK(!segment.contains('/') && !segment.contains('?') && !segment.contains('#'));
    FUZZ_CHECK(QByteArray::fromPercentEncoding(segment) == bytes);
    return 0;
}
