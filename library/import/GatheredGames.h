// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/VariantOrder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryFile;

// A game's cheat file as an import gathers it, one variant (one collection
// file) at a time, so that the file is written once with all of them.
class TGatheredGame {
    friend class TGatheredBlocks;
    struct TBlock {
        qint64 At = 0; // in the store
        qint64 Size = 0;
    };
    QStringList FVariants;      // the most likely first (VariantBefore)
    QList<TVariantRank> FRanks; // in the same order
    QList<TBlock> FBlocks;
};

// The cheat text of an import's games until their files are written. All
// but the last megabyte or so is kept in an unnamed file beside the
// library's cheats (the system holds it in memory while it has room, and
// drops it at any end, a kill included), so that a collection of any size
// takes little of the program's memory and no game's file has to be written
// before all its variants are known.
class TGatheredBlocks {
public:
    // Removes from `folder` the files of blocks that imports killed on the
    // way left, where the system keeps files only with a name: those of
    // this user's whose import's process is gone.
    static void RemoveStray(const QString& folder);

    explicit TGatheredBlocks(const QString& folder);
    ~TGatheredBlocks();
    TGatheredBlocks(const TGatheredBlocks&) = delete;
    TGatheredBlocks& operator=(const TGatheredBlocks&) = delete;

    // Adds a variant's block (its CheatText in the code page) to `game`,
    // in its place by its rank.
    // Throws EFCreateError naming `path`, the game's cheat, when it cannot
    // be kept.
    void Add(TGatheredGame& game, const QString& variant, TVariantRank rank, const QByteArray& block,
             const QString& path);

    // The game's cheat file, in pieces: the name, four empty lines, a list
    // of the variants when there are several, the variants' blocks an empty
    // line apart, a final CR LF. False as soon as
    // `piece` returns false. Throws EFCreateError naming `path`.
    // Safe on any thread once the last Add is done.
    bool Compose(const TGatheredGame& game, const QByteArray& name, const std::function<bool(QByteArrayView)>& piece,
                 const QString& path) const;

private:
    void Store(const QString& path);

    QString FFolder;
    std::unique_ptr<QTemporaryFile> FFile;
    qint64 FStored = 0; // in the file; the rest is in FPending
    QByteArray FPending;
};
