// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/ListFile.h"
#include "lists/ListIndex.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct TListAppend {
    QStringList Names;
    // How names are told apart: a name whose key the list, or a name before
    // it here, already has is left out. Without one every name is added,
    // even one the list holds. Called on several threads at once.
    TListIndex::TKey Key;
    // The key is made a character at a time (see TListIndex).
    bool KeyByCharacter = false;
    // Which of the list's entries count, when not all do: a name is added
    // when the list has its key only in entries that do not.
    std::function<bool(const QString& entry)> Counts;
    // The list as the caller read it before, with Key: when the list still
    // holds those bytes, its entries are not looked at again.
    std::shared_ptr<const TListIndex> Known;
    // Called under the lock with the names to be added and the list's
    // encoding, once the list can take them, just before the list is
    // written: it throws to leave the list as it was, or writes what must
    // be on disk before the list names it.
    std::function<void(const QStringList& adding, TTextEncoding encoding)> BeforeWrite;
};

struct TListAppended {
    // The names the list lacked, in the order given: appended, unless
    // Refused says why not.
    QStringList Missing;
    // Why the list cannot take a new line (see ListCannotBeExtended);
    // nothing was written then.
    std::optional<QString> Refused;
};

// Adds to the list file the names it lacks, in one write, as its new last
// lines: locks the list (see TListLock), reads it again, drops the names
// already there, and appends the others in the list's encoding, its other
// bytes kept (see AppendTextLine). The names must be storable in that
// encoding. Throws EFOpenError when the list cannot be read, EFCreateError
// when it cannot be replaced, and what BeforeWrite throws; the list is as it
// was then.
TListAppended AppendMissingNames(const QString& listPath, const TListAppend& append);
