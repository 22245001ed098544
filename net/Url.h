// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

struct TUrlParts {
    QString Host;
    QString Path;
    int Port = 0;        // 0: the scheme's own (80, 443)
    bool Secure = false; // https
};

// Splits an address into host, port and object path. "http://" and
// "https://" are known as schemes (in any letter case); a port follows the
// host after ":"; there is no user part.
TUrlParts SplitUrl(const QString& url);

// Escapes what a URL path may not hold, byte by byte; '%' is left alone so
// that an address already escaped stays as it is.
QByteArray EscapeUrlPath(const QByteArray& path);
