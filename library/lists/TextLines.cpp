// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/TextLines.h"

#include "lists/ListFile.h"
#include "runtime/Ansi.h"
#include "runtime/LineBreaks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sched.h>

namespace {

// Simple case folding of every code unit of the basic plane, as
// QString::compare applies it one character at a time.
const std::array<char16_t, 0x10000>& FoldTable()
{
    static const auto table = [] {
        auto t = std::make_unique<std::array<char16_t, 0x10000>>();
        for (char32_t c = 0; c < 0x10000; ++c)
            (*t)[c] = QChar::toCaseFolded(char16_t(c));
        return t;
    }();
    return *table;
}

// Each byte of the code page, decoded and folded.
const std::array<char16_t, 256>& AnsiFoldTable()
{
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = QChar::toCaseFolded(AnsiToChar(static_cast<unsigned char>(b)));
        return t;
    }();
    return table;
}

// Where a line lies in the text: twelve bytes a line, a million of them
// being sorted at the start.
struct TSortEntry {
    quint32 Start;
    quint32 Length;
    quint32 Line;
};

// The folded unit at a place of the text, in either of its forms.
struct TWideUnits {
    const char16_t* Text;
    const std::array<char16_t, 0x10000>& Fold;
    char16_t operator()(quint32 at) const { return Fold[Text[at]]; }
};
struct TAnsiUnits {
    const unsigned char* Text;
    const std::array<char16_t, 256>& Fold;
    char16_t operator()(quint32 at) const { return Fold[Text[at]]; }
};

// A three-way radix quicksort (Bentley and Sedgewick) on folded code units:
// lines that share a long beginning are compared on it only once, which a
// comparison sort of names like "Star Wars: ..." cannot do. Lines equal but
// for letter case end up side by side and are put in file order, which
// makes the result that of a stable sort.
template<typename TUnits> struct TCaselessSort {
    TUnits Units;

    // The unit at `depth`, folded; 0 past the end, which no line holds, so
    // a line sorts before its own continuations.
    quint32 At(const TSortEntry& e, quint32 depth) const { return depth < e.Length ? Units(e.Start + depth) : 0; }

    bool Less(const TSortEntry& a, const TSortEntry& b, quint32 depth) const
    {
        const quint32 common = std::min(a.Length, b.Length);
        for (quint32 k = depth; k < common; ++k) {
            const char16_t x = Units(a.Start + k), y = Units(b.Start + k);
            if (x != y)
                return x < y;
        }
        if (a.Length != b.Length)
            return a.Length < b.Length;
        return a.Line < b.Line;
    }

    void Sort(TSortEntry* a, size_t n, quint32 depth) const
    {
        while (n > 1) {
            if (n < 24) {
                for (size_t i = 1; i < n; ++i) {
                    for (size_t j = i; j > 0 && Less(a[j], a[j - 1], depth); --j)
                        std::swap(a[j], a[j - 1]);
                }
                return;
            }
            // The median of three units as the pivot.
            const quint32 x = At(a[0], depth), y = At(a[n / 2], depth), z = At(a[n - 1], depth);
            const quint32 pivot = std::max(std::min(x, y), std::min(std::max(x, y), z));
            // [0, lt) below the pivot, [lt, gt) equal to it, [gt, n) above.
            size_t lt = 0, i = 0, gt = n;
            while (i < gt) {
                const quint32 u = At(a[i], depth);
                if (u < pivot)
                    std::swap(a[lt++], a[i++]);
                else if (u > pivot)
                    std::swap(a[i], a[--gt]);
                else
                    ++i;
            }
            // The two smaller parts by recursion and the largest in this
            // loop, so that the stack stays as deep as log2 of the lines.
            const size_t below = lt, equal = gt - lt, above = n - gt;
            const auto sortEqual = [&](TSortEntry* part, size_t count) {
                if (pivot == 0) // whole lines equal without regard to case
                    std::sort(part, part + count,
                              [](const TSortEntry& p, const TSortEntry& q) { return p.Line < q.Line; });
                else
                    Sort(part, count, depth + 1);
            };
            if (equal >= below && equal >= above) {
                Sort(a, below, depth);
                Sort(a + gt, above, depth);
                if (pivot == 0) {
                    sortEqual(a + lt, equal);
                    return;
                }
                a += lt;
                n = equal;
                ++depth;
            } else if (below >= above) {
                sortEqual(a + lt, equal);
                Sort(a + gt, above, depth);
                n = below;
            } else {
                Sort(a, below, depth);
                sortEqual(a + lt, equal);
                a += gt;
                n = above;
            }
        }
    }
};

// The processors this process may run on.
unsigned UsableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return unsigned(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

// A long list is first put in groups by its first folded unit, and the
// groups, which then share their first unit, are sorted on the processors
// at once: the list of a start is its biggest single piece of work.
template<typename TUnits> void SortInParallel(std::vector<TSortEntry>& entries, const TUnits& units)
{
    constexpr size_t kParallelFrom = 20000;
    const unsigned threads = std::min(8u, UsableProcessors());
    const TCaselessSort<TUnits> sort{units};
    if (entries.size() < kParallelFrom || threads < 2) {
        sort.Sort(entries.data(), entries.size(), 0);
        return;
    }
    // Group 0 holds the empty lines, which all sort alike, in file order.
    std::vector<size_t> starts(0x10001 + 1, 0);
    for (const TSortEntry& e : entries)
        ++starts[size_t(sort.At(e, 0)) + 1];
    for (size_t k = 1; k < starts.size(); ++k)
        starts[k] += starts[k - 1];
    // In place (an American flag sort), as a second array would add to
    // the start's peak memory: each entry is swapped straight to its group.
    // That does not keep file order, but the sort puts lines equal without
    // regard to case in file order itself, and the empty lines are put so
    // below.
    std::vector<TSortEntry>& grouped = entries;
    {
        std::vector<size_t> next(starts.begin(), starts.end() - 1);
        for (size_t k = 0; k < 0x10001; ++k) {
            while (next[k] < starts[k + 1]) {
                TSortEntry e = grouped[next[k]];
                for (size_t home = sort.At(e, 0); home != k; home = sort.At(e, 0))
                    std::swap(e, grouped[next[home]++]);
                grouped[next[k]++] = e;
            }
        }
    }
    std::sort(grouped.begin(), grouped.begin() + starts[1],
              [](const TSortEntry& p, const TSortEntry& q) { return p.Line < q.Line; });
    // The biggest groups first, so that no processor is left with one at
    // the end.
    std::vector<std::pair<size_t, size_t>> groups; // begin, size
    for (size_t k = 1; k < 0x10001; ++k) {
        if (starts[k + 1] - starts[k] > 1)
            groups.emplace_back(starts[k], starts[k + 1] - starts[k]);
    }
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::atomic<size_t> taken{0};
    const auto work = [&] {
        for (size_t g; (g = taken.fetch_add(1)) < groups.size();)
            sort.Sort(grouped.data() + groups[g].first, groups[g].second, 1);
    };
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t)
        helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers)
        helper.join();
}

bool HasSurrogates(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); });
}

template<typename TUnit>
void FindLines(const TUnit* units, qsizetype size, QList<quint32>& starts, QList<quint32>& lengths)
{
    if (quint64(size) > quint64(UINT32_MAX))
        throw std::length_error("text file too large");
    // Written through plain pointers, grown seldom: appending a million
    // times to the lists themselves took longer than finding the breaks.
    qsizetype capacity = size / 20 + 16, count = 0;
    starts.resize(capacity);
    lengths.resize(capacity);
    quint32* startAt = starts.data();
    quint32* lengthAt = lengths.data();
    ForEachLine(units, size, [&](qsizetype start, qsizetype length) {
        if (count == capacity) [[unlikely]] {
            capacity *= 2;
            starts.resize(capacity);
            lengths.resize(capacity);
            startAt = starts.data();
            lengthAt = lengths.data();
        }
        startAt[count] = quint32(start);
        lengthAt[count] = quint32(length);
        ++count;
    });
    starts.resize(count);
    lengths.resize(count);
}

} // namespace

TTextLines TextLines(const QByteArray& bytes)
{
    TTextLines lines;
    if (DetectEncoding(bytes) == TTextEncoding::Ansi) {
        // The file's own bytes, shared rather than copied, up to a NUL.
        lines.FAnsi = true;
        const qsizetype nul = bytes.indexOf('\0');
        lines.FBytes = nul < 0 ? bytes : bytes.first(nul);
        FindLines(lines.FBytes.constData(), lines.FBytes.size(), lines.FStarts, lines.FLengths);
    } else {
        lines.FText = DecodeText(bytes);
        FindLines(reinterpret_cast<const char16_t*>(lines.FText.constData()), lines.FText.size(), lines.FStarts,
                  lines.FLengths);
    }
    return lines;
}

QString TTextLines::Line(qsizetype i) const
{
    if (FAnsi)
        return AnsiToString(QByteArrayView(FBytes).sliced(FStarts[i], FLengths[i]));
    return FText.sliced(FStarts[i], FLengths[i]);
}

QStringView TTextLines::Line(qsizetype i, TBuffer& buffer) const
{
    if (!FAnsi)
        return QStringView(FText).sliced(FStarts[i], FLengths[i]);
    const qsizetype length = FLengths[i];
    buffer.resize(length);
    AnsiToUnits(QByteArrayView(FBytes).sliced(FStarts[i], length), buffer.data());
    return QStringView(buffer.constData(), length);
}

void TTextLines::Append(QStringView line)
{
    if (FAnsi) {
        QByteArray encoded;
        encoded.reserve(line.size());
        for (const QChar c : line) {
            const std::optional<char> byte = CharToAnsi(c.unicode());
            if (!byte)
                break;
            encoded.append(*byte);
        }
        if (encoded.size() == line.size()) {
            FStarts.append(quint32(FBytes.size()));
            FLengths.append(quint32(line.size()));
            FBytes.append(encoded);
            return;
        }
        FText = AnsiToString(FBytes);
        FBytes = QByteArray();
        FAnsi = false;
    }
    FStarts.append(quint32(FText.size()));
    FLengths.append(quint32(line.size()));
    FText.append(line);
}

QList<quint32> CaselessOrder(const TTextLines& lines)
{
    const qsizetype count = lines.Count();
    QList<quint32> order(count);
    for (qsizetype i = 0; i < count; ++i)
        order[i] = quint32(i);
    if (!lines.FAnsi && HasSurrogates(lines.FText)) {
        // Pairs fold as whole characters; leave those to Qt.
        TTextLines::TBuffer first, second;
        std::stable_sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
            return lines.Line(a, first).compare(lines.Line(b, second), Qt::CaseInsensitive) < 0;
        });
        return order;
    }
    std::vector<TSortEntry> entries(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i)
        entries[size_t(i)] = {lines.FStarts[i], lines.FLengths[i], quint32(i)};
    if (lines.FAnsi)
        SortInParallel(entries,
                       TAnsiUnits{reinterpret_cast<const unsigned char*>(lines.FBytes.constData()), AnsiFoldTable()});
    else
        SortInParallel(entries, TWideUnits{reinterpret_cast<const char16_t*>(lines.FText.constData()), FoldTable()});
    for (qsizetype i = 0; i < count; ++i)
        order[i] = entries[size_t(i)].Line;
    return order;
}
