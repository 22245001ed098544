// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Adds to the list file every name of `serverList` (a list file as the
// cheat server has it) that the list lacks, without regard to case, in the
// server's order; never removes or reorders one, keeps the list's bytes and
// encoding, and replaces the list at once. Returns how many it added.
// Throws Exception with the reason, changing nothing, for a list that is
// not text (an HTML page, NULs), a list file that cannot take new lines, or
// a new name that `isGameName` refuses or the list cannot store.
int MergeServerList(const QString& listPath, const QByteArray& serverList,
                    const std::function<bool(const QString&)>& isGameName);
