// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/LibraryWriter.h"

#include "import/CollectionRecord.h"
#include "import/FileIdentity.h"
#include "import/GameNames.h"
#include "import/GatheredGames.h"
#include "lists/AppendNames.h"

#include "library/Cheats.h"
#include "library/Library.h"
#include "lists/ListFile.h"
#include "lists/ListLock.h"
#include "runtime/Ansi.h"
#include "runtime/AtomicFile.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"
#include "runtime/FileReads.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentMap>

#include <deque>
#include <exception>
#include <numeric>
#include <vector>

#include <cerrno>
#include <climits>
#include <optional>

class TImporter::TLibrary {
public:
    TLibrary(TImportSummary& summary, const QString& origin)
        : FSummary(summary), FOrigin(origin), FRecord(TCollectionRecord::Read()),
          FBlocks(NativePath(QStringLiteral("Cheats")))
    {
        for (const TPlatform& platform : Platforms()) {
            TListState& list = FLists[&platform];
            // A list that cannot be read takes no new entries; its games'
            // cheats are still written.
            QByteArray bytes;
            try {
                bytes = ReadFileBytes(platform.ListFile);
                list.Readable = true;
            } catch (const Exception& e) {
                list.Unreadable = e.Message();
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
        const QString written = game.Platform->Caption + QLatin1Char('/') + key;
        qsizetype at = FGameAt.value(written, -1);
        // Every variant takes the name its game's first one was given.
        const QString name = at >= 0 ? FGames[at].Name : LibraryGameName(list.Listed.value(key), game.Title);
        if (!IsSafeGameName(name)) {
            Skip(ImportSkip::UnsafeName);
            return;
        }
        // The entry's fault, not the import's: the file system would refuse
        // the file and end the import with a message as long as the name.
        if (QFile::encodeName(name + QLatin1String(".vnt")).size() > NAME_MAX) {
            Skip(ImportSkip::NameTooLong);
            return;
        }
        const QStringList nameUnstorable = UnstorableCharacters(name);
        if (!nameUnstorable.isEmpty()) {
            Skip(ImportSkip::Unstorable, nameUnstorable, qMax(1, prepared.CheatCount));
            return;
        }
        if (prepared.CheatCount == 0)
            return;
        if (at < 0) {
            OpenFolder(list, *game.Platform);
            at = qsizetype(FGames.size());
            FGameAt.insert(written, at);
            FGames.push_back(FirstSight(list, *game.Platform, key, name));
        }
        TGame& gathered = FGames[at];
        if (gathered.Fate == TFate::Kept)
            return;
        FBlocks.Add(gathered.Blocks, game.Variant, prepared.BlockBytes, LocalCheatPath(*game.Platform, name));
        gathered.CheatCount += prepared.CheatCount;
    }

    void WriteGames()
    {
        std::vector<TOutcome> outcomes(FGames.size());
        std::vector<size_t> games(FGames.size());
        std::iota(games.begin(), games.end(), size_t(0));
        QtConcurrent::blockingMap(games, [this, &outcomes](size_t k) { outcomes[k] = Settle(FGames[k]); });
        std::exception_ptr failure;
        for (size_t k = 0; k < FGames.size(); ++k) {
            const TGame& game = FGames[k];
            const TOutcome& outcome = outcomes[k];
            TListState& list = FLists[game.Platform];
            if (outcome.Failure) {
                if (!failure)
                    failure = outcome.Failure;
                continue;
            }
            if (outcome.Written) {
                FUnsynced = true;
                const QString fileName = game.Name + QLatin1String(".vnt");
                list.Files.insert(fileName.toCaseFolded());
                FRecord.SetFile(*game.Platform, fileName, outcome.Digest, FOrigin);
                ++FSummary.GamesWritten;
                FSummary.CheatsImported += game.CheatCount;
                if (game.Fate == TFate::Recorded)
                    ++FSummary.Replaced;
            } else {
                ++FSummary.AlreadyInLibrary;
                if (outcome.Current)
                    ++FSummary.Current;
                else if (game.Fate == TFate::Recorded)
                    ++FSummary.KeptChanged; // or by another window since the import looked
            }
            ListLater(list, game.Key, game.Name);
        }
        if (failure)
            std::rethrow_exception(failure);
    }

    void Finish(const QMap<QString, QString>& values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            FRecord.SetValue(it.key(), it.value());
        // The record names only files on the disk, and is there before any
        // list names them: a kill before the record leaves files that the
        // next import takes for the user's, never the other way round.
        if (FUnsynced) {
            SyncFileSystem(NativePath(QStringLiteral("Cheats")));
            FUnsynced = false;
        }
        try {
            FRecord.Save();
        } catch (...) {
            // The cheats are there all the same: they are listed.
            WriteLists();
            throw;
        }
        WriteLists();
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
            if (list.New.isEmpty())
                continue;
            if (!list.Readable) {
                // Said, not left to a count of none: a list gone, made a
                // folder or a link to nothing is the user's to mend.
                Skip(ImportSkip::NotListed(platform.ListFile, list.Unreadable, list.New.size()), {}, list.New.size());
                list.New.clear();
                continue;
            }
            // Another Vantrel may have added to the list since the import
            // began: the append reads it again under the lock and keeps that.
            TListAppend append;
            append.Names = list.New;
            // An entry that cannot be a file name is no game's entry.
            append.Key = [](const QString& entry) {
                return IsSafeGameName(entry) ? GameMatchKey(entry) : QLatin1Char('/') + entry;
            };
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
        QString Unreadable;             // why not, when not
        QString Folder;                 // the machine type's folder on disk, once looked up
        QSet<QString> Files;            // its file names, case-folded
        QHash<QString, QString> Listed; // match key -> spelling in the list
        QStringList New;
    };

    // What becomes of a game's file, as far as its name tells when its
    // first variant comes.
    enum class TFate {
        New,      // there is none: written
        Recorded, // an import wrote it: replaced with the collection's version if nobody changed it since
        Kept,     // the user's own, or from the cheat server: kept as it is
    };

    struct TGame {
        const TPlatform* Platform = nullptr;
        QString Key;
        QString Name;
        TFate Fate = TFate::New;
        QString File;      // on disk
        QByteArray Digest; // Recorded: the digest the record has for it
        int CheatCount = 0;
        TGatheredGame Blocks;
    };

    TGame FirstSight(const TListState& list, const TPlatform& platform, const QString& key, const QString& name) const
    {
        TGame game;
        game.Platform = &platform;
        game.Key = key;
        game.Name = name;
        const QString fileName = name + QLatin1String(".vnt");
        if (!list.Files.contains(fileName.toCaseFolded())) {
            game.File = list.Folder + QLatin1Char('/') + fileName;
            return game;
        }
        const TCollectionRecord::TFile* recorded = FRecord.Find(platform, fileName);
        if (!recorded) {
            game.Fate = TFate::Kept;
            return game;
        }
        // Whether anybody changed it is seen on a worker, where reading
        // thousands of files does not hold up the reading of the source.
        game.File = NativePath(LocalCheatPath(platform, name));
        game.Fate = TFate::Recorded;
        game.Digest = recorded->Digest;
        return game;
    }

    // What a worker made of a game's file.
    struct TOutcome {
        bool Written = false; // else kept as it was
        bool Current = false; // kept, as the collection's version is the same
        QByteArray Digest;    // of what was written
        std::exception_ptr Failure;
    };

    // On a worker thread: reads the gathered blocks and writes one file.
    TOutcome Settle(const TGame& game) const
    {
        TOutcome outcome;
        try {
            if (game.Fate == TFate::New) {
                outcome.Written = Write(game, nullptr, outcome.Digest);
            } else if (game.Fate == TFate::Recorded) {
                // A file the user changed since, or made unreadable, is kept.
                const auto looked = LookAt(game.File);
                if (looked && looked->second == game.Digest) {
                    outcome.Current = ComposedDigest(game) == game.Digest;
                    if (!outcome.Current)
                        outcome.Written = Write(game, &looked->first, outcome.Digest);
                }
            }
        } catch (...) {
            outcome.Failure = std::current_exception();
        }
        return outcome;
    }

    QByteArray ComposedDigest(const TGame& game) const
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        FBlocks.Compose(
            game.Blocks, StringToAnsi(game.Name),
            [&hash](QByteArrayView piece) {
                hash.addData(piece);
                return true;
            },
            LocalCheatPath(*game.Platform, game.Name));
        return hash.result().toHex();
    }

    // Whole or not at all, without waiting for the disk each time: a new
    // file only where nothing has its name yet, a replacement only of the
    // file the import looked at (false, and nothing written, otherwise). The
    // check and the rename are made under the list's lock, which Add Cheat
    // takes too.
    bool Write(const TGame& game, const TSeenFile* seen, QByteArray& digest) const
    {
        const bool replace = seen != nullptr;
        const QString path = LocalCheatPath(*game.Platform, game.Name);
        TAtomicFile file(game.File);
        file.SetDurable(false);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        bool done = file.Open()
            && FBlocks.Compose(
                game.Blocks, StringToAnsi(game.Name),
                [&](QByteArrayView piece) {
                    hash.addData(piece);
                    return file.Write(piece.data(), piece.size());
                },
                path);
        if (done && replace) {
            const TListLock lock(game.Platform->ListFile);
            if (SeeFile(game.File) != *seen)
                return false;
            done = file.Commit();
        } else if (done) {
            done = file.CommitNew();
        }
        if (!done) {
            if (file.Error() == EEXIST && !replace)
                return false; // another Vantrel wrote it a moment ago: that one stays
            throw EFCreateError(path, file.ErrorText());
        }
        digest = hash.result().toHex();
        return true;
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
        // A listed spelling that cannot be a file name leads nowhere: the
        // game is listed again under the spelling its file has.
        if (list.Listed.contains(key) && IsSafeGameName(list.Listed.value(key)))
            return;
        list.Listed.insert(key, name);
        list.New.append(name);
    }

    TImportSummary& FSummary;
    const QString FOrigin;
    TCollectionRecord FRecord;
    QHash<const TPlatform*, TListState> FLists;
    // This import's games, in the order they came, and where each is.
    std::deque<TGame> FGames;
    QHash<QString, qsizetype> FGameAt; // machine type/match key -> index
    TGatheredBlocks FBlocks;
    bool FUnsynced = false;
};

TImporter::TImporter(TImportSummary& summary, const QString& origin)
    : FLibrary(std::make_unique<TLibrary>(summary, origin))
{
}

TImporter::~TImporter() = default;

void TImporter::Add(TPrepared prepared)
{
    FLibrary->Add(std::move(prepared));
}

void TImporter::WriteGames()
{
    FLibrary->WriteGames();
}

void TImporter::Finish(const QMap<QString, QString>& values)
{
    FLibrary->Finish(values);
}
