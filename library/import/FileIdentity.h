// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

#include <sys/stat.h>

// A file as the import looked at it. A replacement goes in only while the
// file is still that one: every writer of the program's replaces a file by
// a rename, which gives it a new inode.
struct TSeenFile {
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    timespec Modified{};

    static TSeenFile Of(const struct stat& info) { return {info.st_dev, info.st_ino, info.st_size, info.st_mtim}; }
    bool operator==(const TSeenFile& other) const
    {
        return Device == other.Device && Inode == other.Inode && Size == other.Size
            && Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec;
    }
};

// The file at `nativePath` as it is now, or nothing when there is none.
std::optional<TSeenFile> SeeFile(const QString& nativePath);

// The digest of the file's bytes and the file they were read from, or
// nothing when it cannot be read.
std::optional<std::pair<TSeenFile, QByteArray>> LookAt(const QString& nativePath);
