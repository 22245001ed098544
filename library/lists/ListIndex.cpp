// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/ListIndex.h"

#include "runtime/Ansi.h"

#include <QHashFunctions>
#include <QThread>

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <thread>

namespace {

quint32 HashOf(QStringView key)
{
    const size_t h = qHash(key, 0);
    return quint32(h ^ (quint64(h) >> 32));
}

// What each byte of the code page adds to a key made a character at a
// time; nothing when a byte adds more than the table holds.
struct TBytePart {
    char16_t Units[2] = {};
    quint8 Count = 0;
};
std::optional<std::array<TBytePart, 256>> ByteParts(const TListIndex::TKey& key)
{
    std::array<TBytePart, 256> parts{};
    for (int b = 0; b < 256; ++b) {
        const QString part = key(QString(QChar(AnsiToChar(static_cast<unsigned char>(b)))));
        if (part.size() > 2)
            return std::nullopt;
        parts[size_t(b)].Count = quint8(part.size());
        for (qsizetype k = 0; k < part.size(); ++k)
            parts[size_t(b)].Units[k] = part[k].unicode();
    }
    return parts;
}

} // namespace

TListIndex::TListIndex(const QByteArray& bytes, TKey key, bool byCharacter)
    : FBytes(bytes), FLines(TextLines(bytes)), FKey(std::move(key))
{
    HashLines(byCharacter);
    Group();
}

void TListIndex::HashLines(bool byCharacter)
{
    const qsizetype count = FLines.Count();
    FHashes.resize(size_t(count));
    const auto parts = byCharacter && FLines.Ansi() ? ByteParts(FKey) : std::nullopt;
    // The threads get pointers of their own, not references into this
    // frame: it shares its cache lines with what the caller writes all the
    // time, and every read of them waited.
    const auto hashLines = [lines = &FLines, key = &FKey, parts = parts ? &*parts : nullptr,
                            out = FHashes.data()](qsizetype from, qsizetype to) {
        TTextLines::TBuffer buffer;
        if (!parts) {
            for (qsizetype i = from; i < to; ++i) {
                const QStringView line = lines->Line(i, buffer);
                // The entry as a string without a copy of it.
                out[i] = HashOf((*key)(QString::fromRawData(line.data(), line.size())));
            }
            return;
        }
        // Each byte's part written whole and counted as long as it is, so
        // that no branch depends on the text.
        for (qsizetype i = from; i < to; ++i) {
            const QByteArrayView line = lines->AnsiLine(i);
            buffer.resize(line.size() * 2);
            char16_t* units = buffer.data();
            qsizetype length = 0;
            for (const char byte : line) {
                const TBytePart& part = (*parts)[static_cast<unsigned char>(byte)];
                units[length] = part.Units[0];
                units[length + 1] = part.Units[1];
                length += part.Count;
            }
            out[i] = HashOf(QStringView(units, length));
        }
    };
    // A long list's keys on a few processors.
    constexpr qsizetype kLinesPerThread = 100000;
    const qsizetype threads
        = std::clamp<qsizetype>(count / kLinesPerThread, 1, std::clamp(QThread::idealThreadCount(), 1, 4));
    const auto part = [&](qsizetype t) { return count * t / threads; };
    std::vector<std::thread> helpers;
    for (qsizetype t = 1; t < threads; ++t)
        helpers.emplace_back(hashLines, part(t), part(t + 1));
    hashLines(0, part(1));
    for (std::thread& helper : helpers)
        helper.join();
}

void TListIndex::Group()
{
    // About sixteen lines a group, by a counting sort that keeps their order.
    const quint32 count = quint32(FHashes.size());
    const int bits = std::clamp(int(std::bit_width(count / 16)), 1, 24);
    FShift = 32 - bits;
    FGroupStart.assign((size_t(1) << bits) + 1, 0);
    for (const quint32 hash : FHashes)
        ++FGroupStart[(hash >> FShift) + 1];
    for (size_t g = 1; g < FGroupStart.size(); ++g)
        FGroupStart[g] += FGroupStart[g - 1];
    FOrder.resize(count);
    std::vector<quint32> next(FGroupStart.begin(), FGroupStart.end() - 1);
    for (quint32 i = 0; i < count; ++i)
        FOrder[next[FHashes[i] >> FShift]++] = i;
}

QStringList TListIndex::Find(const QString& key) const
{
    QStringList found;
    const quint32 hash = HashOf(key);
    const size_t group = hash >> FShift;
    for (quint32 k = FGroupStart[group]; k < FGroupStart[group + 1]; ++k) {
        const quint32 line = FOrder[k];
        if (FHashes[line] != hash)
            continue;
        // Another key of the same hash is told apart by the key itself.
        QString entry = FLines.Line(line);
        if (FKey(entry) == key)
            found.append(std::move(entry));
    }
    return found;
}
