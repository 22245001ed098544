// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/LateLibrary.h"

#include <archive.h>
#include <archive_entry.h>

// libarchive, loaded when a zip is first opened: with the XML, ACL and
// compression libraries it brings, linking it would delay every start for
// the few that import a collection.
#define VANTREL_ARCHIVE_FUNCTIONS(F)                                                                                   \
    F(archive_entry_filetype)                                                                                          \
    F(archive_entry_pathname)                                                                                          \
    F(archive_entry_pathname_utf8)                                                                                     \
    F(archive_entry_size)                                                                                              \
    F(archive_entry_size_is_set)                                                                                       \
    F(archive_error_string)                                                                                            \
    F(archive_read_data)                                                                                               \
    F(archive_read_free)                                                                                               \
    F(archive_read_new)                                                                                                \
    F(archive_read_next_header)                                                                                        \
    F(archive_read_open_filename)                                                                                      \
    F(archive_read_support_format_zip_seekable)
struct TArchiveFunctions {
    VANTREL_ARCHIVE_FUNCTIONS(VANTREL_LATE_FUNCTION)
    bool Loaded = false;
};

// libarchive's functions; Loaded is false where it cannot be loaded.
const TArchiveFunctions& Archives();
