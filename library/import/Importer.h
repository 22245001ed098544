// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportSummary.h"

#include <QString>

#include <functional>

// Turning the cheat collections of emulators into the library: RetroArch's
// .cht files in folders named after systems, PCSX2's .pnach files, and .txt
// files in folders named after a machine type, from a folder or a zip
// archive, at any depth.

// Called after each file with the count done and the total; returns false
// to stop the import there.
using TImportProgress = std::function<bool(int done, int total)>;

// Imports every cheat file found in `source` (a folder or a .zip) into the
// library in the working directory. A fault of the whole source (missing,
// not an archive, damaged, over the bounds of one import) throws Exception
// before anything is written; a fault of one file skips it and is counted.
TImportSummary ImportCheats(const QString& source, const TImportProgress& progress = {});
