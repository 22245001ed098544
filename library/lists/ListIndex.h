// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "lists/TextLines.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A list's entries found by a key (a name folded one way or another), in
// one pass over the list: a list of a million names is looked up without a
// string kept for each entry, only a number and a place. Looking a key up
// gives the entries that have it, in the list's order.
class TListIndex {
public:
    // Called on several threads at once.
    using TKey = std::function<QString(const QString& entry)>;

    // The entries of a list file's bytes, as SplitTextLines reads them.
    // `byCharacter` says that the key is made one character at a time, each
    // character adding the same whatever stands around it: a list in the
    // ANSI code page is then keyed a byte at a time, from a table.
    TListIndex(const QByteArray& bytes, TKey key, bool byCharacter = false);

    // The bytes the index was made of: a list still holding them needs no
    // index anew.
    const QByteArray& Bytes() const { return FBytes; }
    // The entries whose key is `key`, in the list's order.
    QStringList Find(const QString& key) const;

private:
    void HashLines(bool byCharacter);
    void Group();

    QByteArray FBytes;
    TTextLines FLines;
    TKey FKey;
    // The lines put in groups by the first bits of their keys' hashes, each
    // group in the list's order: a look-up reads one group of a few lines.
    int FShift = 32;
    std::vector<quint32> FHashes;     // each line's
    std::vector<quint32> FGroupStart; // into FOrder, one more than there are groups
    std::vector<quint32> FOrder;      // line numbers, group after group
};
