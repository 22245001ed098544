// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/ListIndex.h"

#include "lists/ListFile.h"
#include "runtime/Ansi.h"
#include "runtime/LineBreaks.h"

#include <QHashFunctions>
#include <QThread>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace {

quint32 HashOf(QStringView key)
{
    const size_t h = qHash(key, 0);
    return quint32(h ^ (quint64(h) >> 32));
}

// The hash of a key's first units that picks its group, made alike from a
// whole key and from the units an entry gives one at a time.
struct TGroupUnits {
    quint64 Packed = 0;
    int Count = 0;
    // True once there are enough.
    bool Add(char16_t unit)
    {
        Packed |= quint64(unit) << (16 * Count);
        return ++Count == TListIndex::kGroupUnits;
    }
    quint32 Hash() const { return quint32((Packed * 0x9E3779B97F4A7C15ull) >> 32); }
};

quint32 GroupHashOf(QStringView key)
{
    TGroupUnits units;
    for (const QChar c : key) {
        if (units.Add(c.unicode()))
            break;
    }
    return units.Hash();
}

// Runs `work(t)` for t below `count`, on as many threads.
template<typename TWork> void OnThreads(size_t count, const TWork& work)
{
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < count; ++t)
        helpers.emplace_back(work, t);
    work(size_t(0));
    for (std::thread& helper : helpers)
        helper.join();
}

// Where a line starts after `from`: past the next LF. Parts of a text cut
// there have the lines of the whole text, as no break spans the cut.
template<typename TUnit> qsizetype AfterNextLf(const TUnit* text, qsizetype from, qsizetype end)
{
    if constexpr (sizeof(TUnit) == 1) {
        const void* lf = std::memchr(text + from, '\n', size_t(end - from));
        return lf ? static_cast<const TUnit*>(lf) - text + 1 : end;
    } else {
        for (qsizetype i = from; i < end; ++i) {
            if (text[i] == u'\n')
                return i + 1;
        }
        return end;
    }
}

} // namespace

// A part of the list, on a thread of its own.
struct TListIndex::TPart {
    qsizetype From = 0, To = 0;
    std::vector<quint32> Counts; // of its entries in each group, then where the next goes
    // Where the whole keys are made here, each entry's hashes.
    std::vector<quint32> GroupHashes, Hashes;
    std::vector<quint16> Groups; // else each entry's group, where it fits
};

std::optional<TListIndex::TByteParts> TListIndex::ByteParts(const TKey& key)
{
    TByteParts parts{};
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

TListIndex::TListIndex(const QByteArray& bytes, TKey key, bool byCharacter)
    : FBytes(bytes), FAnsi(DetectEncoding(bytes) == TTextEncoding::Ansi), FKey(std::move(key))
{
    if (FAnsi) {
        // The file's own bytes, up to a NUL.
        const qsizetype nul = FBytes.indexOf('\0');
        FEnd = nul < 0 ? FBytes.size() : nul;
        if (byCharacter)
            FParts = ByteParts(FKey);
    } else {
        FText = DecodeText(FBytes);
        FEnd = FText.size();
    }
    if (quint64(FEnd) > quint64(UINT32_MAX))
        throw std::length_error("text file too large");
    if (FAnsi)
        Index(reinterpret_cast<const unsigned char*>(FBytes.constData()));
    else
        Index(reinterpret_cast<const char16_t*>(FText.constData()));
}

TListIndex::~TListIndex() = default;

quint32 TListIndex::GroupHashOfBytes(const unsigned char* entry, qsizetype length) const
{
    // Only the first units of the key, straight from the bytes, and put
    // together as TGroupUnits does. Each byte's part is added whole and
    // counted as long as it is, so that no branch depends on the text.
    const TByteParts& parts = *FParts;
    quint64 packed = 0;
    unsigned count = 0;
    const auto add = [&](unsigned char byte) {
        const TBytePart& part = parts[byte];
        const quint64 units = quint64(part.Units[0]) | quint64(part.Units[1]) << 16;
        packed |= count < unsigned(kGroupUnits) ? units << (16 * count) : 0;
        count += part.Count;
    };
    constexpr qsizetype kFirst = 8; // bytes, enough for most names
    qsizetype at = 0;
    if (length >= kFirst) {
        for (; at < kFirst; ++at)
            add(entry[at]);
    }
    // A short name, or one that begins with what a key passes over.
    for (; at < length && count < unsigned(kGroupUnits); ++at)
        add(entry[at]);
    TGroupUnits first;
    first.Packed = packed;
    return first.Hash();
}

template<typename TUnit> void TListIndex::KeyPart(const TUnit* text, TPart& part) const
{
    // Every whole key, each entry as a string without a copy of it.
    QVarLengthArray<char16_t, 256> buffer;
    ForEachLine(text + part.From, part.To - part.From, [&](qsizetype start, qsizetype length) {
        const TUnit* entry = text + part.From + start;
        const char16_t* units = nullptr;
        if constexpr (sizeof(TUnit) == 1) {
            buffer.resize(length);
            AnsiToUnits(QByteArrayView(entry, length), buffer.data());
            units = buffer.constData();
        } else {
            units = entry;
        }
        const QString key = FKey(QString::fromRawData(reinterpret_cast<const QChar*>(units), length));
        part.GroupHashes.push_back(GroupHashOf(key));
        part.Hashes.push_back(HashOf(key));
    });
}

template<typename TUnit> void TListIndex::Index(const TUnit* text)
{
    // A long list on a few processors, each taking a part that ends after
    // a break.
    constexpr qsizetype kUnitsPerThread = 2 * 1024 * 1024;
    const size_t threads
        = size_t(std::clamp<qsizetype>(FEnd / kUnitsPerThread, 1, std::clamp(QThread::idealThreadCount(), 1, 4)));
    std::vector<TPart> parts(threads);
    for (size_t t = 0; t < threads; ++t) {
        parts[t].From = t == 0 ? 0 : parts[t - 1].To;
        parts[t].To = t + 1 == threads
            ? FEnd
            : AfterNextLf(text, std::max(parts[t].From, FEnd * qsizetype(t + 1) / qsizetype(threads)), FEnd);
    }
    // About sixteen entries a group for names of some twenty characters:
    // known before the entries are counted, so that each part counts its
    // own in one pass, and then, in a second, puts them in place, their
    // order kept. Nothing is kept of an entry in between but its group, or
    // its key's hashes where the whole key is made here: a million places
    // written and read once more cost more than finding them again.
    const int bits = std::clamp(int(std::bit_width(quint64(FEnd) / 384)), 1, 24);
    FShift = 32 - bits;
    const size_t groups = size_t(1) << bits;
    bool eager = true;
    if constexpr (sizeof(TUnit) == 1)
        eager = !FParts;
    OnThreads(threads, [&, shift = FShift](size_t t) {
        // Made apart and moved in once done: the parts side by side share
        // cache lines, and every entry added to one waited for the others.
        TPart part{parts[t].From, parts[t].To, std::vector<quint32>(groups, 0), {}, {}, {}};
        if (eager) {
            KeyPart(text, part);
            for (const quint32 hash : part.GroupHashes)
                ++part.Counts[hash >> shift];
        } else if constexpr (sizeof(TUnit) == 1) {
            const TUnit* units = text + part.From;
            // Each entry's group kept for the second pass where it fits
            // in 16 bits, as it does for any list of up to 25 MB.
            const bool keep = groups <= 0x10000;
            if (keep)
                part.Groups.reserve(size_t((part.To - part.From) / 16 + 16));
            ForEachLine(units, part.To - part.From, [&](qsizetype start, qsizetype length) {
                const quint32 group = GroupHashOfBytes(units + start, length) >> shift;
                ++part.Counts[group];
                if (keep)
                    part.Groups.push_back(quint16(group));
            });
        }
        parts[t] = std::move(part);
    });
    // Each part's entries together, its groups one after another, so that
    // no two threads write the same stretch of memory.
    FGroups = groups;
    FGroupStart.resize(threads * groups + 1);
    quint64 count = 0;
    for (size_t t = 0; t < threads; ++t) {
        for (size_t g = 0; g < groups; ++g) {
            FGroupStart[t * groups + g] = quint32(count);
            count += std::exchange(parts[t].Counts[g], quint32(count));
        }
    }
    if (count > UINT32_MAX)
        throw std::length_error("text file too large");
    FGroupStart.back() = quint32(count);
    // Left unwritten until the parts put their entries in place, and the
    // hashes until a group is looked at, for a list keyed a character at a
    // time: the rest of them is never touched.
    FOrder.reset(new quint32[std::max<quint64>(count, 1)]);
    FHashes.reset(new quint32[std::max<quint64>(count, 1)]);
    FHashed.assign(groups, quint8(eager));
    OnThreads(threads, [&, shift = FShift, order = FOrder.get(), all = FHashes.get()](size_t t) {
        TPart& part = parts[t];
        quint32* place = part.Counts.data();
        const TUnit* units = text + part.From;
        size_t i = 0;
        ForEachLine(units, part.To - part.From, [&](qsizetype start, qsizetype length) {
            if (eager) {
                const quint32 k = place[part.GroupHashes[i] >> shift]++;
                order[k] = quint32(part.From + start);
                all[k] = part.Hashes[i++];
            } else if constexpr (sizeof(TUnit) == 1) {
                const quint32 group
                    = part.Groups.empty() ? GroupHashOfBytes(units + start, length) >> shift : part.Groups[i++];
                order[place[group]++] = quint32(part.From + start);
            }
        });
    });
}

qsizetype TListIndex::EntryEnd(qsizetype start) const
{
    // An entry holds no CR and no LF: it ends at the first.
    qsizetype end = start;
    if (FAnsi) {
        const char* text = FBytes.constData();
        while (end < FEnd && text[end] != '\r' && text[end] != '\n')
            ++end;
    } else {
        const QChar* text = FText.constData();
        while (end < FEnd && text[end] != u'\r' && text[end] != u'\n')
            ++end;
    }
    return end;
}

QString TListIndex::Entry(qsizetype start) const
{
    const qsizetype length = EntryEnd(start) - start;
    if (FAnsi)
        return AnsiToString(QByteArrayView(FBytes).sliced(start, length));
    return FText.sliced(start, length);
}

void TListIndex::HashGroup(size_t group) const
{
    // Each byte's part written whole and counted as long as it is, so that
    // no branch depends on the text.
    const TByteParts& parts = *FParts;
    const auto* text = reinterpret_cast<const unsigned char*>(FBytes.constData());
    QVarLengthArray<char16_t, 256> buffer;
    for (size_t g = group; g + 1 < FGroupStart.size(); g += FGroups) {
        for (quint32 k = FGroupStart[g]; k < FGroupStart[g + 1]; ++k) {
            const qsizetype start = FOrder[k];
            const qsizetype end = EntryEnd(start);
            buffer.resize((end - start) * 2);
            char16_t* units = buffer.data();
            qsizetype length = 0;
            for (qsizetype i = start; i < end; ++i) {
                const TBytePart& part = parts[text[i]];
                units[length] = part.Units[0];
                units[length + 1] = part.Units[1];
                length += part.Count;
            }
            FHashes[k] = HashOf(QStringView(units, length));
        }
    }
}

QStringList TListIndex::Find(const QString& key) const
{
    QStringList found;
    const size_t group = GroupHashOf(key) >> FShift;
    const quint32 hash = HashOf(key);
    const std::lock_guard lock(FLookUp);
    if (!FHashed[group]) {
        HashGroup(group);
        FHashed[group] = 1;
    }
    // The group in each part, the parts in the list's order.
    for (size_t g = group; g + 1 < FGroupStart.size(); g += FGroups) {
        for (quint32 k = FGroupStart[g]; k < FGroupStart[g + 1]; ++k) {
            if (FHashes[k] != hash)
                continue;
            // Another key of the same hash is told apart by the key itself.
            QString entry = Entry(FOrder[k]);
            if (FKey(entry) == key)
                found.append(std::move(entry));
        }
    }
    return found;
}
