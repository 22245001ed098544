// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The server tree export, for the callers that know it from here.
#include "server/ServerExport.h"

#include "Platform.h"

#include <QByteArray>

// Adds to the machine type's list every game of `serverList` (a list file
// as the cheat server has it) that the list lacks, without regard to case,
// in the server's order; never removes or reorders one, keeps the list's
// bytes and encoding, and replaces the list at once. Returns how many it
// added. Throws Exception with the reason, changing nothing, for a list
// that is not text (an HTML page, NULs) or holds a name the library cannot
// store.
int MergeServerList(const TPlatform& platform, const QByteArray& serverList);
