// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/ImportSummary.h"

#include "library/Platform.h"

#include <QString>

#include <memory>
#include <optional>

// The six lists as an import sees them: each read and looked at once, at
// the import's start and all at the same time on other threads, so that a
// list of a million names costs one pass; the spelling a game has in its
// list; and at the end the import's new names, every list appended at once.
class TImportLists {
public:
    TImportLists();
    ~TImportLists();
    TImportLists(const TImportLists&) = delete;
    TImportLists& operator=(const TImportLists&) = delete;

    // The spelling the game of match key `key` has in the list, the last
    // where it has several, as the list began or as this import listed it;
    // none when it is not listed or the list cannot be read.
    std::optional<QString> Listed(const TPlatform& platform, const QString& key);
    // Lists the game as `name` when the list has no spelling of it that can
    // be a file name; done by Write.
    void ListLater(const TPlatform& platform, const QString& key, const QString& name);
    // Adds to each list the names it lacks, in one write each (see
    // AppendMissingNames), and counts them in `summary`, or names the games
    // a list could not take and why. The lists are written at once; a list
    // that cannot be replaced is in `summary.Failed` and the others still
    // get theirs; anything else that goes wrong is thrown once all are done.
    void Write(TImportSummary& summary);

private:
    struct TList;
    TList& Opened(const TPlatform& platform);
    std::unique_ptr<TList[]> FLists;
};
