// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// The whole file; throws EFOpenError naming `path` as given.
QByteArray ReadFileBytes(const QString& path);
// Whether the file holds exactly `bytes`, read a piece at a time, so that a
// list of a million names is compared without a second copy of it; false
// when it cannot be read.
bool FileHoldsBytes(const QString& path, const QByteArray& bytes);

// The file's text for a text view: up to the first NUL, breaks made CR LF.
QString ReadTextFile(const QString& path);
