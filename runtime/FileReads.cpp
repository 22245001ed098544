// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/FileReads.h"

#include "runtime/Ansi.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// A big file is gone through in parts on a few processors at once: the
// copy out of the system's cache (and for a read the first touch of each
// page of memory) takes most of the time, and it shares out. One part for
// a file too small to be worth a thread.
qint64 PartCount(qint64 size)
{
    constexpr qint64 kPartFrom = 4 * 1024 * 1024;
    return std::clamp<qint64>(size / kPartFrom, 1, std::clamp(QThread::idealThreadCount(), 1, 4));
}

// Whether `part(from, to)` is true for each of `parts` parts of `size`
// bytes, called on as many threads.
template<typename TPart> bool EachPart(qint64 size, qint64 parts, const TPart& part)
{
    std::atomic<bool> each{true};
    const auto run = [&](qint64 k) {
        if (!part(size * k / parts, size * (k + 1) / parts))
            each = false;
    };
    std::vector<std::thread> helpers;
    for (qint64 k = 1; k < parts; ++k)
        helpers.emplace_back(run, k);
    run(0);
    for (std::thread& helper : helpers)
        helper.join();
    return each;
}

// Bytes `from` to `to` of the file into `out`; false when the file ends
// before, or cannot be read.
bool ReadAt(int fd, char* out, qint64 from, qint64 to)
{
    while (from < to) {
        const ssize_t got = ::pread(fd, out, size_t(to - from), from);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        from += got;
        out += got;
    }
    return true;
}

// Whether nothing follows byte `size`: a file that grew meanwhile has more
// to it than was read.
bool EndsAt(int fd, qint64 size)
{
    char more;
    return ::pread(fd, &more, 1, size) == 0;
}

// The whole file read in parts; nothing when it is too small for that, or
// not as big as it was said to be, to be read the usual way then.
std::optional<QByteArray> ReadInParts(int fd, qint64 size)
{
    const qint64 parts = PartCount(size);
    if (fd < 0 || parts < 2)
        return std::nullopt;
    QByteArray bytes(size, Qt::Uninitialized);
    char* data = bytes.data();
    if (!EachPart(size, parts, [&](qint64 from, qint64 to) { return ReadAt(fd, data + from, from, to); })
        || !EndsAt(fd, size))
        return std::nullopt;
    return bytes;
}

} // namespace

QByteArray ReadFileBytes(const QString& path)
{
    QFile file(NativePath(path));
    if (QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly))
        throw EFOpenError(path);
    if (std::optional<QByteArray> bytes = ReadInParts(file.handle(), file.size()))
        return *std::move(bytes);
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(path);
    return bytes;
}

bool FileHoldsBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(NativePath(path));
    if (QFileInfo(file).isDir() || !file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    constexpr qint64 kPiece = 1 << 20;
    const qint64 parts = PartCount(bytes.size());
    if (parts > 1 && file.handle() >= 0) {
        const int fd = file.handle();
        return EachPart(bytes.size(), parts,
                        [&](qint64 from, qint64 to) {
                            QByteArray piece(kPiece, Qt::Uninitialized);
                            for (qint64 at = from; at < to; at += kPiece) {
                                const qint64 end = std::min(to, at + kPiece);
                                if (!ReadAt(fd, piece.data(), at, end)
                                    || std::memcmp(piece.constData(), bytes.constData() + at, size_t(end - at)) != 0)
                                    return false;
                            }
                            return true;
                        })
            && EndsAt(fd, bytes.size());
    }
    QByteArray piece(qMin<qsizetype>(bytes.size(), kPiece), Qt::Uninitialized);
    qsizetype at = 0;
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0 || at + got > bytes.size())
            return false;
        if (got == 0)
            return at == bytes.size();
        if (std::memcmp(piece.constData(), bytes.constData() + at, size_t(got)) != 0)
            return false;
        at += got;
    }
}

QString ReadTextFile(const QString& path)
{
    return AnsiToString(ToCrLf(ReadFileBytes(path)));
}
