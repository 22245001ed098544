// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// A list's entries found by a key (a name folded one way or another): a
// list of a million names is looked up without a string kept for each
// entry, only its place. Looking a key up gives the entries that have it,
// in the list's order.
//
// The entries are put in groups by the first few units of their keys, on a
// few processors; an entry's whole key is made only when its group is
// first looked at. An import of a few games into a list of a million names
// so makes the keys of the few groups it looks at, not of every entry.
class TListIndex {
public:
    // Called on several threads at once.
    using TKey = std::function<QString(const QString& entry)>;
    // The units of a key that put its entries in a group.
    static constexpr int kGroupUnits = 4;

    // The entries of a list file's bytes, as SplitTextLines reads them.
    // `byCharacter` says that the key is made one character at a time, each
    // character adding the same whatever stands around it: a list in the
    // ANSI code page is then keyed a byte at a time, from a table, and the
    // whole keys wait for a look-up. Any other list has every key made here.
    TListIndex(const QByteArray& bytes, TKey key, bool byCharacter = false);
    ~TListIndex();
    TListIndex(const TListIndex&) = delete;
    TListIndex& operator=(const TListIndex&) = delete;

    // The bytes the index was made of: a list still holding them needs no
    // index anew.
    const QByteArray& Bytes() const { return FBytes; }
    // The entries whose key is `key`, in the list's order. May be called on
    // several threads at once.
    QStringList Find(const QString& key) const;

private:
    // What each byte of the code page adds to a key made a character at a
    // time: at most two units.
    struct TBytePart {
        char16_t Units[2] = {};
        quint8 Count = 0;
    };
    using TByteParts = std::array<TBytePart, 256>;
    // Nothing when a byte adds more than a part holds.
    static std::optional<TByteParts> ByteParts(const TKey& key);
    struct TPart;
    template<typename TUnit> void Index(const TUnit* text);
    template<typename TUnit> void KeyPart(const TUnit* text, TPart& part) const;
    quint32 GroupHashOfBytes(const unsigned char* entry, qsizetype length) const;
    void HashGroup(size_t group) const;
    // Where the entry that starts at `start` ends.
    qsizetype EntryEnd(qsizetype start) const;
    QString Entry(qsizetype start) const;

    QByteArray FBytes;
    bool FAnsi = true; // the text is FBytes, one byte a character; else FText
    QString FText;
    qsizetype FEnd = 0; // of the text, in units: before a NUL
    TKey FKey;
    std::optional<TByteParts> FParts; // when the whole keys wait
    // The entries by the first bits of their groups' hashes, each group in
    // the list's order: the groups of the first part of the list, then
    // those of the next.
    int FShift = 32;
    size_t FGroups = 1;
    std::vector<quint32> FGroupStart;  // into FOrder, for each part and group, and the end
    std::unique_ptr<quint32[]> FOrder; // where each entry starts, group after group
    // The whole keys' hashes, in FOrder's order, of the groups looked at.
    mutable std::mutex FLookUp;
    mutable std::vector<quint8> FHashed; // for each group
    mutable std::unique_ptr<quint32[]> FHashes;
};
