// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Importer.h"

#include "import/CollectionRecord.h"
#include "import/LibraryWriter.h"
#include "import/Prepare.h"
#include "import/Source.h"
#include "import/UnchangedImport.h"

#include "runtime/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>
#include <vector>

namespace {

// Entries go to the workers a few at a time: a worker woken for each one
// would cost the reading thread more than the reading.
struct TBatch {
    std::vector<TEntry> Entries;
    std::vector<QByteArray> Bytes;
    std::vector<QString> Skips;
    qsizetype Size = 0; // of the bytes, read or to be read
};
constexpr size_t kBatchEntries = 16;
constexpr qsizetype kBatchBytes = 256 * 1024;

std::vector<TPrepared> PrepareBatch(const TBatch& batch)
{
    std::vector<TPrepared> prepared;
    prepared.reserve(batch.Entries.size());
    for (size_t i = 0; i < batch.Entries.size(); ++i)
        prepared.push_back(Prepare(batch.Entries[i], batch.Bytes[i], batch.Skips[i]));
    return prepared;
}

struct TInFlight {
    QFuture<std::vector<TPrepared>> Prepared;
    qsizetype Size = 0;
};

// The values of a whole import into the record, where the import itself
// wrote nothing.
void KeepValues(const QMap<QString, QString>& values, TImportSummary& summary)
{
    if (values.isEmpty())
        return;
    TCollectionRecord record = TCollectionRecord::Read();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        record.SetValue(it.key(), it.value());
    try {
        record.Save();
    } catch (const Exception& e) {
        summary.Failed.append(e.Message());
    }
}

} // namespace

TImportSummary ImportCheats(const QString& source, const TImportProgress& progress, const TImportOptions& options)
{
    const std::unique_ptr<TSource> entries = OpenSource(source);
    if (options.BeforeReading)
        options.BeforeReading();
    TImportSummary summary;
    const QByteArray archive = QFileInfo(source).isFile() ? ArchiveIdentity(source) : QByteArray();
    if (const std::optional<TUnchangedGames> games = GamesIfUnchanged(archive)) {
        summary.AlreadyInLibrary = games->Games;
        summary.Current = games->Current;
        summary.KeptChanged = games->KeptChanged;
        KeepValues(options.Values, summary);
        if (progress)
            progress(entries->Count(), entries->Count());
        return summary;
    }
    TImporter importer(summary,
                       options.Origin.isEmpty() ? QFileInfo(QDir::cleanPath(source)).fileName() : options.Origin);
    TEntry entry;
    QByteArray bytes;
    QString skip;
    int done = 0;
    // Entries are read in order and prepared on worker threads, then
    // gathered in order here; only some megabytes are in flight. The
    // batches behind a big file keep the other workers busy while it is
    // read: a few batches for each of them left them waiting for it, on two
    // cores a quarter of the time. The count only bounds the many batches
    // of tiny files.
    std::deque<TInFlight> inFlight;
    qsizetype inFlightBytes = 0;
    constexpr size_t kMaxInFlight = 128;
    constexpr qsizetype kMaxBytesInFlight = 16 * 1024 * 1024;
    TBatch batch;
    const auto send = [&] {
        if (batch.Entries.empty())
            return;
        inFlightBytes += batch.Size;
        const qsizetype size = batch.Size;
        inFlight.push_back({QtConcurrent::run(PrepareBatch, std::move(batch)), size});
        batch = TBatch();
    };
    const auto putFirstInPlace = [&] {
        TInFlight first = std::move(inFlight.front());
        inFlight.pop_front();
        inFlightBytes -= first.Size;
        for (TPrepared& prepared : first.Prepared.takeResult()) {
            if (summary.Stopped)
                break; // what was read after a stop is dropped
            importer.Add(std::move(prepared));
            ++done;
            if (progress && !progress(done, entries->Count()))
                summary.Stopped = true;
        }
    };
    const auto wait = [&inFlight] {
        for (TInFlight& sent : inFlight)
            sent.Prepared.waitForFinished();
        inFlight.clear();
    };
    try {
        while (!summary.Stopped && entries->Next(entry, bytes, skip)) {
            batch.Size += entry.File.isEmpty() ? bytes.size() : entry.Size;
            batch.Entries.push_back(entry);
            batch.Bytes.push_back(std::move(bytes));
            bytes = QByteArray(); // the worker's is the only one
            batch.Skips.push_back(skip);
            if (batch.Entries.size() >= kBatchEntries || batch.Size >= kBatchBytes)
                send();
            while (!summary.Stopped && !inFlight.empty()
                   && (inFlight.size() >= kMaxInFlight || inFlightBytes > kMaxBytesInFlight
                       || inFlight.front().Prepared.isFinished()))
                putFirstInPlace();
        }
        if (!summary.Stopped)
            send();
        while (!summary.Stopped && !inFlight.empty())
            putFirstInPlace();
        wait(); // what came before a stop is written
        importer.WriteGames();
    } catch (...) {
        // What was written before the fault is recorded and listed all the
        // same.
        wait();
        importer.Finish({});
        throw;
    }
    // Only a collection imported whole is the one these values describe.
    const bool whole = !summary.Stopped && summary.Failed.isEmpty();
    importer.Finish(whole ? options.Values : QMap<QString, QString>());
    // A record that could not be written leaves the next import a whole one.
    if (whole && summary.Failed.isEmpty())
        StampUnchanged(archive,
                       {summary.GamesWritten + summary.AlreadyInLibrary, summary.GamesWritten + summary.Current,
                        summary.KeptChanged},
                       importer.GameFiles());
    return summary;
}

QMap<QString, QString> CollectionValues()
{
    QMap<QString, QString> values = TCollectionRecord::Read().Values();
    values.remove(UnchangedStampKey());
    return values;
}
