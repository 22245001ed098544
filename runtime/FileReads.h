// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The whole file; throws EFOpenError naming `path` as given.
QByteArray ReadFileBytes(const QString& path);

// The file's text for a text view: up to the first NUL, breaks made CR LF.
QString ReadTextFile(const QString& path);
