// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Importer.h"

#include "import/GameNames.h"
#include "import/Prepare.h"
#include "import/Source.h"
#include "lists/AppendNames.h"

#include "Ansi.h"
#include "Cheats.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "Library.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <deque>

#include <cerrno>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The library in the working directory, as the import adds to it.
class TImporter {
public:
    explicit TImporter(TImportSummary& summary) : FSummary(summary)
    {
        for (const TPlatform& platform : Platforms()) {
            TListState& list = FLists[&platform];
            // A list that cannot be read takes no new entries; its games'
            // cheats are still written.
            QByteArray bytes;
            try {
                bytes = ReadFileBytes(platform.ListFile);
                list.Readable = true;
            } catch (const Exception&) {
                continue;
            }
            for (const QString& entry : SplitTextLines(bytes))
                list.Listed.insert(GameMatchKey(entry), entry);
        }
    }

    void Add(TPrepared prepared)
    {
        if (!prepared.Skip.isEmpty()) {
            Skip(prepared.Skip);
            return;
        }
        if (!prepared.Game)
            return;
        if (prepared.UnstorableCheats > 0)
            Skip(ImportSkip::Unstorable, prepared.Unstorable, prepared.UnstorableCheats);
        const TImportedGame& game = *prepared.Game;
        TListState& list = FLists[game.Platform];
        const QString key = GameMatchKey(game.Title);
        if (key.isEmpty()) {
            Skip(ImportSkip::NotACheatFile);
            return;
        }
        const QString name = list.Listed.value(key, game.Title);
        if (!IsSafeGameName(name)) {
            Skip(ImportSkip::UnsafeName);
            return;
        }
        const QStringList nameUnstorable = UnstorableCharacters(name);
        if (!nameUnstorable.isEmpty()) {
            Skip(ImportSkip::Unstorable, nameUnstorable, qMax(1, prepared.CheatCount));
            return;
        }
        if (prepared.CheatCount == 0)
            return;
        const QString path = LocalCheatPath(*game.Platform, name);
        const QString written = game.Platform->Caption + QLatin1Char('/') + key;
        QStringList& variants = FWritten[written]; // their headings, in file order
        const QString fileName = name + QLatin1String(".vnt");
        OpenFolder(list, *game.Platform);
        if (variants.isEmpty() && list.Files.contains(fileName.toCaseFolded())) {
            // The user's own or a downloaded cheat: kept as it is, counted once.
            if (!FKept.contains(written)) {
                FKept.insert(written);
                ++FSummary.AlreadyInLibrary;
                ListLater(list, key, name);
            }
            FWritten.remove(written);
            return;
        }
        const QString nativePath = list.Folder + QLatin1Char('/') + fileName;
        QByteArray bytes = StringToAnsi(name + kCrLf.repeated(5));
        if (!variants.isEmpty()) {
            // A second file of the same game joins what this import wrote,
            // read back from the file rather than kept in memory, in the
            // order of the headings whatever order the source gives them in.
            const qsizetype at = std::lower_bound(variants.begin(), variants.end(), game.Variant,
                                                  [](const QString& a, const QString& b) {
                                                      return a.compare(b, Qt::CaseInsensitive) < 0;
                                                  }) - variants.begin();
            bytes += StringToAnsi(MergedBody(ReadFileBytes(nativePath), name, variants, at, AnsiToString(prepared.BlockBytes)));
            variants.insert(at, game.Variant);
        } else {
            bytes += prepared.BlockBytes;
            variants.append(game.Variant);
        }
        bytes += "\r\n";
        if (!WriteCheatFile(nativePath, path, bytes, variants.size() > 1)) {
            // Another Vantrel wrote this game's cheat a moment ago: it stays.
            FWritten.remove(written);
            FKept.insert(written);
            ++FSummary.AlreadyInLibrary;
            ListLater(list, key, name);
            return;
        }
        FUnsynced = true;
        list.Files.insert(fileName.toCaseFolded());
        if (variants.size() == 1)
            ++FSummary.GamesWritten;
        FSummary.CheatsImported += prepared.CheatCount;
        ListLater(list, key, name);
    }

    void Skip(const QString& reason, const QStringList& characters = {}, qsizetype count = 1)
    {
        FSummary.Skipped[reason] += int(count);
        for (const QString& c : characters) {
            if (!FSummary.UnstorableCharacters.contains(c))
                FSummary.UnstorableCharacters.append(c);
        }
    }

    // Each list once, with every new entry: all of them or none.
    void WriteLists()
    {
        // The cheat files reach the disk before any list names them.
        if (FUnsynced) {
            SyncFileSystem(NativePath(QStringLiteral("Cheats")));
            FUnsynced = false;
        }
        for (const TPlatform& platform : Platforms()) {
            TListState& list = FLists[&platform];
            if (list.New.isEmpty() || !list.Readable)
                continue;
            // Another Vantrel may have added to the list since the import
            // began: the append reads it again under the lock and keeps that.
            TListAppend append;
            append.Names = list.New;
            append.Key = GameMatchKey;
            const TListAppended appended = AppendMissingNames(platform.ListFile, append);
            list.New.clear();
            if (appended.Missing.isEmpty())
                continue;
            if (appended.Refused) {
                // The cheats are there; once the list is mended, importing
                // again lists them.
                Skip(ImportSkip::NotListed(platform.ListFile, *appended.Refused, appended.Missing.size()), {},
                     appended.Missing.size());
                continue;
            }
            FSummary.GamesAdded += int(appended.Missing.size());
        }
    }

private:
    struct TListState {
        bool Readable = false;
        QString Folder;     // the machine type's folder on disk, once looked up
        QSet<QString> Files; // its file names, case-folded
        QHash<QString, QString> Listed; // match key -> spelling in the list
        QStringList New;
    };

    // The text of a cheat file this import wrote for `variants`, with
    // `block` put in as variant number `at`. Each variant's block starts
    // with its heading and is set off from the next by an empty line.
    static QString MergedBody(const QByteArray& file, const QString& name, const QStringList& variants, qsizetype at,
                              const QString& block)
    {
        QString body = AnsiToString(file).mid(name.size() + 5 * kCrLf.size());
        if (body.endsWith(kCrLf))
            body.chop(kCrLf.size());
        const QString gap = kCrLf + kCrLf;
        if (at >= variants.size())
            return body + gap + block;
        const QString& next = variants[at];
        const QString heading = next + kCrLf + QString(next.size(), QLatin1Char('=')) + kCrLf;
        const qsizetype where = at == 0 ? (body.startsWith(heading) ? 0 : -1) : body.indexOf(gap + heading);
        if (where < 0)
            return body + gap + block; // a plain text among them: no headings to go by
        return at == 0 ? block + gap + body : body.left(where) + gap + block + body.mid(where);
    }

    // Whole or not at all, without waiting for the disk each time; a new
    // file only where nothing has its name yet (false then), unless it is
    // one this import wrote and now extends.
    static bool WriteCheatFile(const QString& nativePath, const QString& path, const QByteArray& bytes, bool replace)
    {
        TAtomicFile file(nativePath);
        file.SetDurable(false);
        if (file.Open() && file.Write(bytes.constData(), bytes.size()) && (replace ? file.Commit() : file.CommitNew()))
            return true;
        if (file.Error() == EEXIST && !replace)
            return false;
        throw EFCreateError(path, file.ErrorText());
    }

    // The folder is listed once: looking each name up anew without regard
    // to case would read the whole folder for every game.
    static void OpenFolder(TListState& list, const TPlatform& platform)
    {
        if (!list.Folder.isEmpty())
            return;
        list.Folder = NativePath(platform.LibraryFolder);
        // A library that lost a machine type's folder gets it back.
        QDir().mkpath(list.Folder);
        const QStringList names = QDir(list.Folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& existing : names)
            list.Files.insert(existing.toCaseFolded());
    }

    void ListLater(TListState& list, const QString& key, const QString& name)
    {
        if (list.Listed.contains(key))
            return;
        list.Listed.insert(key, name);
        list.New.append(name);
    }

    TImportSummary& FSummary;
    QHash<const TPlatform*, TListState> FLists;
    QHash<QString, QStringList> FWritten; // this import's games and their variants
    QSet<QString> FKept;
    bool FUnsynced = false;
};


} // namespace

TImportSummary ImportCheats(const QString& source, const TImportProgress& progress)
{
    const std::unique_ptr<TSource> entries = OpenSource(source);
    TImportSummary summary;
    TImporter importer(summary);
    TEntry entry;
    QByteArray bytes;
    QString skip;
    int done = 0;
    // Entries are read in order and prepared on worker threads, then put
    // into the library in order here; only a few megabytes are in flight.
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
        wait(); // what was read after a stop is dropped
    } catch (...) {
        // A cheat file that cannot be written ends the import; the games
        // written before it are listed all the same.
        wait();
        importer.WriteLists();
        throw;
    }
    importer.WriteLists();
    return summary;
}
