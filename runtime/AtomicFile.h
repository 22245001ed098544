// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <thread>

// Replaces the whole file atomically: a reader sees the old file or the new
// one, and a failed write leaves the old one whole. An existing file whose
// name differs only in case is the one replaced. Throws EFCreateError.
void WriteFileBytes(const QString& path, const QByteArray& bytes);
// The same, of pieces one after another.
void WriteFileBytes(const QString& path, std::initializer_list<QByteArrayView> pieces);

// Writes `text` in the ANSI code page, exactly as given. A text holding
// characters the code page cannot store is refused (EFCreateError naming
// them) and nothing is written.
void WriteTextFile(const QString& path, const QString& text);
// The text in the ANSI code page, or EFCreateError for `path` naming the
// characters it cannot hold.
QByteArray EncodeForFile(const QString& path, const QString& text);

// A new content for a file, written beside it and put in its place only by
// Commit, after it has reached the disk: a reader, or a crash at any moment,
// finds the old file or the new one, never a part. Until then the data has
// no name where the file system allows it; elsewhere it has a hidden
// temporary name that RemoveStrayTemporaries knows. A symbolic link is
// followed, so the file it points to is the one replaced. Any file of the
// program's that is not committed is removed when the object goes.
class TAtomicFile {
public:
    explicit TAtomicFile(const QString& nativePath);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    bool Open();
    bool Write(const char* data, qint64 size);
    // Puts the new content in place, replacing the target. False on failure,
    // with the target as it was.
    bool Commit();
    // The same, but only where nothing has the target's name yet: false
    // with EEXIST, and what is there left alone, when something has.
    bool CommitNew();
    // The system error (errno) of the last failure.
    int Error() const { return FError; }
    // Why it failed, in words (the system's, or of a link it refused).
    QString ErrorText() const;
    // Without waiting for the disk at each commit, for a batch of many
    // files that is made durable at once afterwards (SyncFileSystem): the
    // content is still whole or absent for any other program, and after a
    // crash of this one.
    void SetDurable(bool durable) { FDurable = durable; }

private:
    static constexpr qint64 kWriteBuffer = 256 * 1024;
    static constexpr qint64 kWritebackStretch = 2 * 1024 * 1024;
    static constexpr qint64 kBackgroundSyncStretch = 4 * 1024 * 1024;
    static constexpr qint64 kFreedLater = 1024 * 1024; // a file replaced, from this size on

    bool Fail();
    bool Flush();
    bool Written(qint64 size);
    // Tries fresh temporary names with `take` until one is free; false,
    // with the error, when none could be taken.
    bool ClaimTemporaryName(const std::function<bool(const QByteArray&)>& take);
    bool LinkAs(const QByteArray& name);
    void StartBackgroundSync();
    // Waits for the flush started on the way; false, with its error, when
    // it failed: the system reports a write error to one flush only.
    bool FinishBackgroundSync();

    QByteArray FTarget;
    QByteArray FFolder;
    QByteArray FTemporary; // the hidden name, while there is one
    int FFd = -1;
    bool FUnnamed = false;
    bool FDurable = true;
    QByteArray FRefusedLink; // a link to nothing outside its folder
    int FError = 0;
    QByteArray FBuffer;
    qint64 FWritten = 0;     // handed to the system so far
    qint64 FStarted = 0;     // of that, the part whose writing to disk has begun
    qint64 FSyncStarted = 0; // of that, the part a flush on the way covers
    std::thread FSyncer;
    std::atomic<bool> FSyncRunning{false};
    std::atomic<int> FSyncError{0};
};

// Flushes a folder's entries to disk, so that a file made or renamed in it
// stays after a crash.
void SyncFolder(const QString& folder);
// Flushes everything written to the file system that holds `folder`: one
// wait for a batch of files written without waiting each time.
void SyncFileSystem(const QString& folder);

// Removes what an interrupted TAtomicFile left in `folder`: files of its
// temporary names that belong to this user and that no writer holds, and of
// those only what a process that is gone wrote (a temporary name holds its
// writer's process number) or, when `changedBefore` is given (seconds since
// the epoch), what was last changed before it; a file being made at this
// moment, by a writer that has not locked it yet, is never taken.
void RemoveStrayTemporaries(const QString& folder, qint64 changedBefore = -1);
// Whether the process of number `pid` is gone: not this one, and none of
// that number runs (a number the system gave again counts as running).
bool ProcessGone(qint64 pid);
