// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/GatheredGames.h"

#include "import/VariantOrder.h"
#include "runtime/Ansi.h"
#include "runtime/AtomicFile.h"
#include "runtime/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Blocks go to the file in stretches of about this size; a block is read
// back in pieces of it.
constexpr qsizetype kStretch = 1024 * 1024;

const QByteArray kGap = "\r\n\r\n";

} // namespace

TGatheredBlocks::TGatheredBlocks(const QString& folder) : FFolder(folder) { }

void TGatheredBlocks::RemoveStray(const QString& folder)
{
    static const QRegularExpression name(QStringLiteral("^\\.vantrel-import-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    const QStringList entries
        = QDir(folder).entryList({QStringLiteral(".vantrel-import-*")}, QDir::Files | QDir::Hidden);
    for (const QString& entry : entries) {
        const QRegularExpressionMatch match = name.match(entry);
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + entry);
        struct stat st;
        // No writer holds these locked: only a gone process's is taken.
        if (match.hasMatch() && ProcessGone(match.captured(1).toLongLong()) && ::lstat(path.constData(), &st) == 0
            && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

TGatheredBlocks::~TGatheredBlocks() = default;

void TGatheredBlocks::Add(TGatheredGame& game, const QString& variant, TVariantRank rank, const QByteArray& block,
                          const QString& path)
{
    TGatheredGame::TBlock stored;
    stored.At = FStored + FPending.size();
    stored.Size = block.size();
    // The variants a player most likely has come first; a game's file reads
    // the same whatever order the collection lists its files in. After the
    // last one that goes before it, as std::upper_bound finds it.
    qsizetype at = 0;
    for (qsizetype end = game.FVariants.size(); at < end;) {
        const qsizetype middle = at + (end - at) / 2;
        if (RankedVariantBefore(variant, rank, game.FVariants[middle], game.FRanks[middle]))
            end = middle;
        else
            at = middle + 1;
    }
    game.FVariants.insert(at, variant);
    game.FRanks.insert(at, rank);
    game.FBlocks.insert(at, stored);
    FPending += block;
    if (FPending.size() >= kStretch)
        Store(path);
}

void TGatheredBlocks::Store(const QString& path)
{
    if (FPending.isEmpty())
        return;
    if (!FFile) {
        // Beside the cheats, on the disk that takes them anyway; where the
        // library's folder takes no file, the system's temporary folder.
        for (const QString& folder : {FFolder, QDir::tempPath()}) {
            FFile = std::make_unique<QTemporaryFile>(
                QStringLiteral("%1/.vantrel-import-%2-XXXXXX").arg(folder).arg(QCoreApplication::applicationPid()));
            if (FFile->open())
                break;
        }
        if (!FFile->isOpen())
            throw EFCreateError(path, FFile->errorString());
    }
    for (qsizetype done = 0; done < FPending.size();) {
        const ssize_t wrote
            = ::pwrite(FFile->handle(), FPending.constData() + done, size_t(FPending.size() - done), FStored + done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            throw EFCreateError(path, SystemErrorText(wrote < 0 ? errno : ENOSPC));
        done += wrote;
    }
    FStored += FPending.size();
    // The room of a big block is given back; that of the usual stretch kept.
    if (FPending.capacity() > 2 * kStretch)
        FPending = QByteArray();
    else
        FPending.resize(0);
}

bool TGatheredBlocks::Compose(const TGatheredGame& game, const QByteArray& name,
                              const std::function<bool(QByteArrayView)>& piece, const QString& path) const
{
    if (!piece(name) || !piece("\r\n\r\n\r\n\r\n\r\n"))
        return false;
    if (game.FVariants.size() > 1) {
        // A short contents list, so that a long file shows at once which
        // releases it covers.
        QByteArray contents = "Variants:\r\n";
        for (const QString& variant : game.FVariants)
            contents += "  " + StringToAnsi(variant) + "\r\n";
        if (!piece(contents + "\r\n"))
            return false;
    }
    QByteArray buffer;
    for (qsizetype k = 0; k < game.FBlocks.size(); ++k) {
        const TGatheredGame::TBlock& block = game.FBlocks[k];
        if (k > 0 && !piece(kGap))
            return false;
        if (block.At >= FStored) {
            if (!piece(QByteArrayView(FPending).sliced(block.At - FStored, block.Size)))
                return false;
            continue;
        }
        for (qint64 done = 0; done < block.Size;) {
            buffer.resize(qsizetype(qMin<qint64>(kStretch, block.Size - done)));
            const ssize_t got = ::pread(FFile->handle(), buffer.data(), size_t(buffer.size()), block.At + done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                throw EFCreateError(path, SystemErrorText(got < 0 ? errno : EIO));
            done += got;
            if (!piece(QByteArrayView(buffer.constData(), got)))
                return false;
        }
    }
    return piece("\r\n");
}
