// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/LibraryWriter.h"

#include "import/CollectionRecord.h"
#include "import/FileIdentity.h"
#include "import/GameFileFate.h"
#include "import/GameNames.h"
#include "import/GatheredGames.h"
#include "import/ImportLists.h"
#include "import/SpellingsMet.h"

#include "library/Cheats.h"
#include "library/Library.h"
#include "lists/ListLock.h"
#include "runtime/Ansi.h"
#include "runtime/AtomicFile.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"
#include "runtime/FileReads.h"
#include "runtime/Sha256.h"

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
#include <optional>

class TImporter::TLibrary {
public:
    TLibrary(TImportSummary& summary, const QString& origin)
        : FSummary(summary), FOrigin(origin), FRecord(TCollectionRecord::Read()),
          FBlocks(NativePath(QStringLiteral("Cheats")))
    {
    }

    void Add(TPrepared prepared)
    {
        if (!prepared.Skip.isEmpty()) {
            FSummary.Skip(prepared.Skip, prepared.Path);
            return;
        }
        if (!prepared.Game)
            return;
        if (prepared.UnstorableCheats > 0)
            FSummary.Skip(ImportSkip::Unstorable, prepared.Path, prepared.UnstorableCheats, prepared.Unstorable);
        const TImportedGame& game = *prepared.Game;
        TFolder& folder = FFolders[game.Platform];
        const QString key = GameMatchKey(game.Title);
        if (key.isEmpty()) {
            FSummary.Skip(ImportSkip::NotACheatFile, prepared.Path);
            return;
        }
        if (prepared.CheatCount == 0)
            return; // every cheat of it was counted as unstorable
        const QString written = game.Platform->Caption + QLatin1Char('/') + key;
        qsizetype at = FGameAt.value(written, -1);
        if (at < 0) {
            at = qsizetype(FGames.size());
            FGameAt.insert(written, at);
            FGames.push_back({});
            FGames.back().Platform = game.Platform;
            FGames.back().Key = key;
        }
        TGame& gathered = FGames[at];
        const QString listed = Listed(gathered);
        if (gathered.Spellings.Meet(listed, game.Title, prepared.Path, prepared.CheatCount)) {
            // The folder is listed, and the game's file looked at, as soon
            // as the game has a name: a file that another Vantrel makes
            // after this is kept, not replaced.
            gathered.Name = gathered.Spellings.Name(listed);
            OpenFolder(folder, *game.Platform);
            Sight(gathered, folder);
        }
        // A listed game's name, and so what becomes of its file, is known
        // from its first sight; an unlisted one's may follow a better
        // spelling met later, and NameGames looks again.
        if (!listed.isEmpty() && !gathered.Name.isEmpty() && gathered.Fate != TFate::New
            && gathered.Fate != TFate::Recorded)
            return;
        FBlocks.Add(gathered.Blocks, game.Variant, prepared.Rank, prepared.BlockBytes,
                    LocalCheatPath(*game.Platform, LibraryGameName(listed, game.Title)));
        gathered.CheatCount += prepared.CheatCount;
    }

    void WriteGames()
    {
        NameGames();
        std::vector<TOutcome> outcomes(FGames.size());
        std::vector<size_t> games(FGames.size());
        std::iota(games.begin(), games.end(), size_t(0));
        QtConcurrent::blockingMap(games, [this, &outcomes](size_t k) { outcomes[k] = Settle(FGames[k]); });
        std::exception_ptr fault;
        for (size_t k = 0; k < FGames.size(); ++k) {
            const TGame& game = FGames[k];
            const TOutcome& outcome = outcomes[k];
            if (game.Fate == TFate::Unnamed)
                continue;
            if (outcome.Fault) {
                if (!fault)
                    fault = outcome.Fault;
                continue;
            }
            // The file's fault, not the import's (a full disk, a folder that
            // takes no more): the game keeps what it had and is not listed
            // for it, and the others go on.
            if (!outcome.Failure.isEmpty()) {
                FSummary.Failed.append(outcome.Failure);
                continue;
            }
            if (outcome.Written) {
                FUnsynced = true;
                const QString fileName = game.Name + QLatin1String(".vnt");
                FFolders[game.Platform].Files.insert(fileName.toCaseFolded());
                FRecord.SetFile(*game.Platform, fileName, outcome.Digest, FOrigin);
                ++FSummary.GamesWritten;
                FSummary.CheatsImported += game.CheatCount;
                if (outcome.Fate == TFate::Replace)
                    ++FSummary.Replaced;
            } else {
                ++FSummary.AlreadyInLibrary;
                if (outcome.Current)
                    ++FSummary.Current;
                else if (outcome.Fate == TFate::Replace || outcome.Fate == TFate::KeptChanged)
                    ++FSummary.KeptChanged; // by another window since the import looked, for a Replace
            }
            FLists.ListLater(*game.Platform, game.Key, game.Name);
            FGameFiles.append(LocalCheatPath(*game.Platform, game.Name));
        }
        if (fault)
            std::rethrow_exception(fault);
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
        } catch (const Exception& e) {
            // The cheats are there all the same: they are listed, and the
            // next import takes them for the user's.
            FSummary.Failed.append(e.Message());
        }
        WriteLists();
    }

    const QStringList& GameFiles() const { return FGameFiles; }

    // Each list once, with every new entry: all of them or none.
    void WriteLists()
    {
        // The cheat files reach the disk before any list names them.
        if (FUnsynced) {
            SyncFileSystem(NativePath(QStringLiteral("Cheats")));
            FUnsynced = false;
        }
        FLists.Write(FSummary);
    }

private:
    // A machine type's folder on disk, once looked up.
    struct TFolder {
        QString Path;
        QSet<QString> Files; // its file names, case-folded
    };

    // A game's file, as the import last looked at it by the game's name.
    struct TGame : TGameFileFate {
        const TPlatform* Platform = nullptr;
        QString Key;
        TSpellingsMet Spellings;
        QString Name; // as last looked at; empty while no spelling met can name the game
        int CheatCount = 0;
        TGatheredGame Blocks;
    };

    // Once every variant is in: each game under the best spelling met
    // (the listed one wherever the list has it), whatever order its files
    // came in, and looked at anew where that is not the one it was first
    // seen by.
    void NameGames()
    {
        for (TGame& game : FGames) {
            const QString name = game.Spellings.Name(Listed(game));
            if (name.isEmpty()) {
                for (const TSpellingsMet::TRefused& refused : game.Spellings.Refused())
                    FSummary.Skip(refused.Reason, refused.Path, refused.CheatCount, refused.Characters);
                game.Fate = TFate::Unnamed;
                continue;
            }
            if (name == game.Name)
                continue;
            game.Name = name;
            Sight(game, FFolders[game.Platform]);
        }
    }

    // What becomes of the game's file, by its name as it is now.
    void Sight(TGame& game, const TFolder& folder) const
    {
        static_cast<TGameFileFate&>(game) = SeeGameFile(*game.Platform, game.Name, folder.Path, folder.Files, FRecord);
    }

    // The game's spelling in its list; empty where the list has none.
    QString Listed(const TGame& game) { return FLists.Listed(*game.Platform, game.Key).value_or(QString()); }

    // What a worker made of a game's file.
    struct TOutcome {
        TFate Fate = TFate::New;  // the game's, once its file was looked at again
        bool Written = false;     // else kept as it was
        bool Current = false;     // kept, as the collection's version is the same
        QByteArray Digest;        // of what was written
        QString Failure;          // why it could not be written
        std::exception_ptr Fault; // anything else that went wrong
    };

    // On a worker thread: reads the gathered blocks and writes one file.
    TOutcome Settle(const TGame& game) const
    {
        TOutcome outcome;
        try {
            // Whether a recorded file was changed is read here, on a worker,
            // where reading thousands of files does not hold up the source.
            const TGameFileFate seen = LookAgain(game);
            outcome.Fate = seen.Fate;
            if (seen.Fate == TFate::Replace && ComposedDigest(game) == seen.Digest)
                outcome.Current = true;
            else if (seen.Fate == TFate::New || seen.Fate == TFate::Replace)
                outcome.Written = Write(game, seen, outcome.Digest);
        } catch (const Exception& e) {
            outcome.Failure = e.Message();
        } catch (...) {
            outcome.Fault = std::current_exception();
        }
        return outcome;
    }

    QByteArray ComposedDigest(const TGame& game) const
    {
        TSha256 hash;
        FBlocks.Compose(
            game.Blocks, StringToAnsi(game.Name),
            [&hash](QByteArrayView piece) {
                hash.Add(piece);
                return true;
            },
            LocalCheatPath(*game.Platform, game.Name));
        return hash.Hex();
    }

    // Whole or not at all, without waiting for the disk each time: a new
    // file only where nothing has its name yet, a replacement only of the
    // file the import looked at (false, and nothing written, otherwise). The
    // check and the rename are made under the list's lock, which Add Cheat
    // takes too.
    bool Write(const TGame& game, const TGameFileFate& seen, QByteArray& digest) const
    {
        const bool replace = seen.Fate == TFate::Replace;
        const QString path = LocalCheatPath(*game.Platform, game.Name);
        TAtomicFile file(game.File);
        file.SetDurable(false);
        TSha256 hash;
        bool done = file.Open()
            && FBlocks.Compose(
                game.Blocks, StringToAnsi(game.Name),
                [&](QByteArrayView piece) {
                    hash.Add(piece);
                    return file.Write(piece.data(), piece.size());
                },
                path);
        if (done && replace) {
            const TListLock lock(game.Platform->ListFile);
            if (SeeFile(game.File) != seen.Seen)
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
        digest = hash.Hex(); // empty, the record does not take the file: it is then the user's
        return true;
    }

    // The folder is listed once: looking each name up anew without regard
    // to case would read the whole folder for every game.
    static void OpenFolder(TFolder& folder, const TPlatform& platform)
    {
        if (!folder.Path.isEmpty())
            return;
        folder.Path = NativePath(platform.LibraryFolder);
        // A library that lost a machine type's folder gets it back.
        QDir().mkpath(folder.Path);
        const QStringList names = QDir(folder.Path).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString& existing : names)
            folder.Files.insert(existing.toCaseFolded());
    }

    TImportSummary& FSummary;
    const QString FOrigin;
    TCollectionRecord FRecord;
    TImportLists FLists;
    QHash<const TPlatform*, TFolder> FFolders;
    // This import's games, in the order they came, and where each is.
    std::deque<TGame> FGames;
    QHash<QString, qsizetype> FGameAt; // machine type/match key -> index
    TGatheredBlocks FBlocks;
    bool FUnsynced = false;
    QStringList FGameFiles; // of the games written or kept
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

QStringList TImporter::GameFiles() const
{
    return FLibrary->GameFiles();
}

void TImporter::Finish(const QMap<QString, QString>& values)
{
    FLibrary->Finish(values);
}
