// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A collection file's text: UTF-8 (repaired when it was encoded twice) or,
// when it is not valid UTF-8, Windows-1252.
QString DecodeCollectionText(const QByteArray& bytes);
