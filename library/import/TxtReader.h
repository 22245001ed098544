// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A .txt cheat in a folder named after a machine type: text for people,
// taken as it is. Its game is the file's name.

// The text with its lines ended by CR LF, or nothing when the bytes are not
// text.
std::optional<QString> ParseTxt(const QByteArray& bytes);
