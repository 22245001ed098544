// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ArchiveLibrary.h"

// Fills one table of libarchive's functions on the first call; later calls share it, even one
// whose loading failed.
const TArchiveFunctions& Archives()
{
    static const TArchiveFunctions functions
        = LoadLate<TArchiveFunctions>("libarchive.so.13", [](auto& functions, auto& library) {
              VANTREL_ARCHIVE_FUNCTIONS(VANTREL_TAKE_LATE_FUNCTION)
          });
    return functions;
}
