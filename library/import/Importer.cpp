// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Importer.h"

#include "import/CollectionRecord.h"
#include "import/LibraryWriter.h"
#include "import/Prepare.h"
#include "import/Source.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <deque>

TImportSummary ImportCheats(const QString& source, const TImportProgress& progress, const TImportOptions& options)
{
    const std::unique_ptr<TSource> entries = OpenSource(source);
    TImportSummary summary;
    TImporter importer(summary,
                       options.Origin.isEmpty() ? QFileInfo(QDir::cleanPath(source)).fileName() : options.Origin);
    TEntry entry;
    QByteArray bytes;
    QString skip;
    int done = 0;
    // Entries are read in order and prepared on worker threads, then
    // gathered in order here; only a few megabytes are in flight.
    std::deque<QFuture<TPrepared>> inFlight;
    qsizetype inFlightBytes = 0;
    const size_t maxInFlight = size_t(4 * qMax(1, QThread::idealThreadCount()));
    constexpr qsizetype kMaxBytesInFlight = 8 * 1024 * 1024;
    const auto putFirstInPlace = [&] {
        TPrepared prepared = inFlight.front().takeResult();
        inFlight.pop_front();
        inFlightBytes -= prepared.InputSize;
        importer.Add(std::move(prepared));
        ++done;
        if (progress && !progress(done, entries->Count()))
            summary.Stopped = true;
    };
    const auto wait = [&inFlight] {
        for (QFuture<TPrepared>& future : inFlight)
            future.waitForFinished();
        inFlight.clear();
    };
    try {
        while (!summary.Stopped && entries->Next(entry, bytes, skip)) {
            inFlightBytes += bytes.size();
            inFlight.push_back(QtConcurrent::run(Prepare, entry, bytes, skip));
            bytes = QByteArray(); // the worker's copy is the only one
            while (!summary.Stopped && !inFlight.empty()
                   && (inFlight.size() >= maxInFlight || inFlightBytes > kMaxBytesInFlight
                       || inFlight.front().isFinished()))
                putFirstInPlace();
        }
        while (!summary.Stopped && !inFlight.empty())
            putFirstInPlace();
        wait(); // what was read after a stop is dropped; what came before is written
        importer.WriteGames();
    } catch (...) {
        // What was written before the fault is recorded and listed all the
        // same.
        wait();
        importer.Finish({});
        throw;
    }
    // Only a collection imported whole is the one these values describe.
    importer.Finish(summary.Stopped || !summary.Failed.isEmpty() ? QMap<QString, QString>() : options.Values);
    return summary;
}

QMap<QString, QString> CollectionValues()
{
    return TCollectionRecord::Read().Values();
}
