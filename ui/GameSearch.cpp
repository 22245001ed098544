// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/GameSearch.h"

#include "ui/SearchWords.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

// Below this many names indexing takes a few milliseconds: no thread.
constexpr qsizetype kIndexedInPlace = 20000;
// A text of more words than this is matched on its first ones only.
constexpr int kMaxWords = 32;
// Texts typed one after another whose answers are kept.
constexpr size_t kCachedTexts = 64;
// Where every this many names' numbers start is kept; a name between is
// found by passing the ends of the ones before it. Four bytes for each
// name would be a tenth of what a long list costs in all.
constexpr quint32 kStartEvery = 16;

struct TWordHash {
    using is_transparent = void;
    size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>()(s); }
};

void PutNumber(QByteArray& codes, quint32 value)
{
    // Seven bits a byte, low first, the last byte without its top bit; a
    // word's number is one more than its place, so no byte of it is 0 and
    // 0 can end a name.
    while (value >= 0x80) {
        codes.append(char(0x80 | (value & 0x7F)));
        value >>= 7;
    }
    codes.append(char(value));
}

} // namespace

struct TGameSearch::TIndex {
    std::vector<QString> Words;
    std::unordered_map<std::u16string, quint32, TWordHash, std::equal_to<>> Ids;
    QByteArray Codes;            // each name's word numbers, then a 0, in file order
    std::vector<quint32> Starts; // where every kStartEvery-th name's numbers start
    quint32 Count = 0;

    void Add(QStringView line, std::u16string& folded)
    {
        if (Count++ % kStartEvery == 0)
            Starts.push_back(quint32(Codes.size()));
        FoldWords(line, folded);
        size_t begin = 0;
        for (size_t end = folded.find(u' '); end != std::u16string::npos;
             begin = end + 1, end = folded.find(u' ', begin)) {
            const std::u16string_view word(folded.data() + begin, end - begin);
            auto it = Ids.find(word);
            if (it == Ids.end()) {
                it = Ids.emplace(std::u16string(word), quint32(Words.size())).first;
                Words.push_back(QString(reinterpret_cast<const QChar*>(word.data()), qsizetype(word.size())));
            }
            PutNumber(Codes, it->second + 1);
        }
        Codes.append('\0');
    }

    void AddLines(const TTextLines& lines, qsizetype from)
    {
        // About what names of a few words take: growing by doubling, or
        // trimming what is left over, would for a moment hold the block twice.
        if (from == 0) {
            Codes.reserve(lines.Count() * 5);
            Starts.reserve(size_t(lines.Count()) / kStartEvery + 1);
        }
        std::u16string folded;
        TTextLines::TBuffer buffer;
        for (qsizetype i = from; i < lines.Count(); ++i)
            Add(lines.Line(i, buffer), folded);
    }

    const unsigned char* Begin() const { return reinterpret_cast<const unsigned char*>(Codes.constData()); }

    const unsigned char* NumbersOf(quint32 line) const
    {
        const unsigned char* p = Begin() + Starts[line / kStartEvery];
        for (quint32 skip = line % kStartEvery; skip > 0; --skip)
            p = static_cast<const unsigned char*>(std::memchr(p, 0, size_t(Begin() + Codes.size() - p))) + 1;
        return p;
    }

    // Whether the name whose numbers start at `p` has a word of every mask
    // bit in `full`; `p` moves past its end.
    bool Holds(const unsigned char*& p, const std::vector<quint32>& masks, quint32 full) const
    {
        quint32 found = 0;
        while (*p) {
            quint32 value = 0;
            int shift = 0;
            while (*p & 0x80) {
                value |= quint32(*p++ & 0x7F) << shift;
                shift += 7;
            }
            value |= quint32(*p++) << shift;
            found |= masks[value - 1];
        }
        ++p;
        return found == full;
    }
};

// An index being made, or made.
struct TGameSearch::TJob {
    std::mutex Mutex;
    std::condition_variable Finished;
    bool Done = false;
    TIndex Index;
};

TGameSearch::TGameSearch()
{
    for (int i = 0; i < PlatformCount; ++i)
        SetList(i, TTextLines());
}

TGameSearch::~TGameSearch()
{
    for (auto& [worker, job] : FWorkers)
        worker.join();
}

void TGameSearch::SetList(int list, TTextLines lines, QList<quint32> order)
{
    TList& l = FLists[size_t(list)];
    l.Order = order.isEmpty() && lines.Count() > 0 ? CaselessOrder(lines) : std::move(order);
    l.Lines = std::move(lines);
    l.Job = std::make_shared<TJob>();
    Forget();
    if (l.Lines.Count() < kIndexedInPlace) {
        l.Job->Index.AddLines(l.Lines, 0);
        l.Job->Done = true;
        return;
    }
    // A finished worker still holds its thread until it is joined.
    std::erase_if(FWorkers, [](auto& worker) {
        bool done = false;
        {
            const std::lock_guard lock(worker.second->Mutex);
            done = worker.second->Done;
        }
        if (done)
            worker.first.join();
        return done;
    });
    // The worker reads its own share of the lines, which nobody changes:
    // a list that changes meanwhile is a new one with a job of its own.
    FWorkers.emplace_back(std::thread([job = l.Job, lines = l.Lines] {
                              TIndex index;
                              index.AddLines(lines, 0);
                              const std::lock_guard lock(job->Mutex);
                              job->Index = std::move(index);
                              job->Done = true;
                              job->Finished.notify_all();
                          }),
                          l.Job);
}

void TGameSearch::ListGrew(int list, TTextLines lines, QList<quint32> order)
{
    TList& l = FLists[size_t(list)];
    TIndex& index = const_cast<TIndex&>(Ready(list));
    const qsizetype known = qsizetype(index.Count);
    l.Lines = std::move(lines);
    l.Order = std::move(order);
    index.AddLines(l.Lines, known);
    Forget();
}

void TGameSearch::AddLine(int list, const QString& line)
{
    TList& l = FLists[size_t(list)];
    TIndex& index = const_cast<TIndex&>(Ready(list));
    const TTextLines& lines = l.Lines;
    const auto at = std::upper_bound(
        l.Order.begin(), l.Order.end(), QStringView(line),
        [&lines](QStringView name, quint32 other) { return name.compare(lines.Line(other), Qt::CaseInsensitive) < 0; });
    const qsizetype row = at - l.Order.begin();
    l.Lines.Append(line);
    l.Order.insert(row, quint32(l.Lines.Count() - 1));
    index.AddLines(l.Lines, l.Lines.Count() - 1);
    Forget();
}

const TGameSearch::TIndex& TGameSearch::Ready(int list)
{
    TJob& job = *FLists[size_t(list)].Job;
    std::unique_lock lock(job.Mutex);
    job.Finished.wait(lock, [&job] { return job.Done; });
    return job.Index;
}

void TGameSearch::Forget()
{
    FCache.clear();
}

TGameSearch::TAnswer TGameSearch::Find(const QString& typed)
{
    QStringList words = FoldedWords(typed);
    if (words.size() > kMaxWords)
        words.resize(kMaxWords);
    // The longest earlier text that this one narrows; the rest are of
    // another way the text went.
    const TCached* from = nullptr;
    while (!FCache.empty()) {
        if (FCache.back().Words == words)
            return FCache.back().Answer;
        if (NarrowsSearch(FCache.back().Words, words)) {
            from = &FCache.back();
            break;
        }
        FCache.pop_back();
    }
    TCached found{words, {}, {}};
    const quint32 full = words.size() >= 32 ? ~0u : (1u << words.size()) - 1;
    std::array<const TIndex*, PlatformCount> indices{};
    for (int list = 0; list < PlatformCount; ++list)
        indices[size_t(list)] = &Ready(list);
    // Read by every thread below: never through a call that may detach it.
    const QStringList& typedWords = found.Words;
    const auto findIn = [&](int list) {
        const TIndex& index = *indices[size_t(list)];
        const TList& l = FLists[size_t(list)];
        std::vector<quint32> masks(index.Words.size(), 0);
        for (size_t w = 0; w < index.Words.size(); ++w) {
            for (qsizetype t = 0; t < typedWords.size(); ++t) {
                if (WordMatches(typedWords[t], index.Words[w]))
                    masks[w] |= 1u << t;
            }
        }
        const qsizetype count = l.Lines.Count();
        std::vector<quint32>& lines = found.Lines[size_t(list)];
        const unsigned char* p = index.Begin();
        if (from) {
            // In file order, so that the block is read forward: a name soon
            // after the last one is reached by passing the ones between.
            qint64 at = 0; // the line `p` is at
            for (const quint32 line : from->Lines[size_t(list)]) {
                if (line - at >= kStartEvery) {
                    p = index.NumbersOf(line);
                } else {
                    for (; at < line; ++at)
                        p = static_cast<const unsigned char*>(
                                std::memchr(p, 0, size_t(index.Begin() + index.Codes.size() - p)))
                            + 1;
                }
                at = qint64(line) + 1;
                if (index.Holds(p, masks, full))
                    lines.push_back(line);
            }
        } else {
            for (qsizetype i = 0; i < count; ++i) {
                if (index.Holds(p, masks, full))
                    lines.push_back(quint32(i));
            }
        }
        // Then in shown order.
        std::vector<quint64> held(size_t(count + 63) / 64, 0);
        for (const quint32 line : lines)
            held[line / 64] |= quint64(1) << (line % 64);
        auto hits = std::make_shared<std::vector<quint32>>();
        hits->reserve(lines.size());
        for (qsizetype position = 0; position < count && hits->size() < lines.size(); ++position) {
            const quint32 line = l.Order[position];
            if (held[line / 64] >> (line % 64) & 1)
                hits->push_back(quint32(position));
        }
        found.Answer.Lists[size_t(list)] = std::move(hits);
    };
    // Long lists take a frame or more on one core; the lists are apart, so
    // each is looked through on its own.
    std::vector<std::thread> helpers;
    for (int list = 1; list < PlatformCount; ++list) {
        if (FLists[size_t(list)].Lines.Count() >= kIndexedInPlace)
            helpers.emplace_back(findIn, list);
        else
            findIn(list);
    }
    findIn(0);
    for (std::thread& helper : helpers)
        helper.join();
    if (FCache.size() >= kCachedTexts)
        FCache.erase(FCache.begin());
    FCache.push_back(std::move(found));
    return FCache.back().Answer;
}

qsizetype TGameSearch::Count(int list) const
{
    return FLists[size_t(list)].Lines.Count();
}

QString TGameSearch::Line(int list, quint32 position) const
{
    const TList& l = FLists[size_t(list)];
    return l.Lines.Line(l.Order[position]);
}

QList<std::pair<int, QString>> TGameSearch::ListsHolding(const QString& name) const
{
    QList<std::pair<int, QString>> found;
    for (int list = 0; list < PlatformCount; ++list) {
        const TList& l = FLists[size_t(list)];
        // The order is exactly this comparison's.
        const auto at
            = std::lower_bound(l.Order.begin(), l.Order.end(), QStringView(name), [&l](quint32 line, QStringView text) {
                  return QStringView(l.Lines.Line(line)).compare(text, Qt::CaseInsensitive) < 0;
              });
        if (at != l.Order.end() && l.Lines.Line(*at).compare(name, Qt::CaseInsensitive) == 0)
            found.append({list, l.Lines.Line(*at)});
    }
    return found;
}
