// SPDX-License-Identifier: GPL-3.0-or-later
// Importing emulators' cheat collections: the formats, the names, and the
// library afterwards, from real folders and real zip archives.
#include "Processes.h"
#include "Throws.h"
#include "WorkDir.h"
#include "import/ChtReader.h"
#include "import/CollectionText.h"
#include "import/GameNames.h"
#include "import/GatheredGames.h"
#include "import/Importer.h"
#include "import/PnachReader.h"
#include "import/Prepare.h"
#include "import/Source.h"
#include "import/TxtReader.h"
#include "import/VariantOrder.h"
#include "library/Cheats.h"
#include "library/Library.h"
#include "lists/ListFile.h"
#include "lists/ListLock.h"
#include "runtime/CaselessPaths.h"
#include "server/ServerExport.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QTranslator>

#include <QtTest>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestMain.h"
#include "ZipWriter.h"

namespace {

// The system folder of a collection, closing slash included, so that a file name can be joined to
// it directly: kN64 + "Alpha (USA).cht" is a complete path in the source. It is kept as bytes
// because zip entries are named by bytes; WriteFolder turns the path into a QString for the disk.
// Files below it end up in Cheats/N64 and N64list.txt.
const QByteArray kN64 = "Nintendo - Nintendo 64/";

// Builds the text of a RetroArch cheat file from pairs of description and code. Both are put
// between the quotes as given, without escaping, which lets a test pass in damaged text, entities,
// backslashes or an empty code. One pair {"Energy", "7E09C2 63"} gives "cheats = 1", then
// cheat0_desc, cheat0_code and cheat0_enable, the numbers counting from 0.
QByteArray Cht(const QList<QPair<QByteArray, QByteArray>>& cheats)
{
    // The count line is what makes the text a cheat file to the reader: the row "no count: not a
    // cheat file" expects a file without it to be refused. It is taken from the list, so the
    // number and the entries below cannot drift apart.
    QByteArray text = "cheats = " + QByteArray::number(cheats.size()) + "\n\n";
    for (int k = 0; k < cheats.size(); ++k) {
        const QByteArray n = QByteArray::number(k);
        text += "cheat" + n + "_desc = \"" + cheats[k].first + "\"\n";
        text += "cheat" + n + "_code = \"" + cheats[k].second + "\"\n";
        text += "cheat" + n + "_enable = false\n\n";
    }
    return text;
}

// A small collection as RetroArch and PCSX2 users have them, with the odd
// files real ones hold.
QList<QPair<QByteArray, QByteArray>> Collection()
{
    // Eleven files whose fate is counted in the tests that use them: three Zelda variants become
    // one game, five more games come from Crash, Spyro, Dragon Quest, Blood and Tekken, and Super
    // Metroid, Noise and Doom bring nothing. That makes 6 games and 8 cheats, as one of Dragon
    // Quest's two is dropped. An entry added or changed here changes the figures in the folder,
    // zip and command line tests.
    return {
        {kN64 + "Legend of Zelda, The - Ocarina of Time (USA) (GameShark).cht",
         Cht({{"Infinite Health", "811A5E9A 0140+813AD894 42C8"}})},
        {kN64 + "Legend of Zelda, The - Ocarina of Time (Europe) (Action Replay).cht",
         Cht({{"Have All Items", "D01C84B4 0000;801AC4AC 00??"}})},
        {kN64 + "Legend of Zelda, The - Ocarina of Time (Japan) (GameShark).cht",
         Cht({{"Moon Jump", "D01C84B4 0020"}})},
        {"Sony - PlayStation/Crash Bandicoot (USA).cht", Cht({{"Max Lives", "8009C6E4 0063"}})},
        {"Sony - PlayStation/Spyro The Dragon (USA).cht", Cht({{"Max Gems", "80075750 FFFF"}})},
        {"Sony - PlayStation/Dragon Quest (Japan).cht",
         Cht({{"\xe7\x84\xa1\xe9\x99\x90 HP", "80012345 FFFF"}, {"Max Gold", "80012346 FFFF"}})},
        {"Nintendo - Super Nintendo Entertainment System/Super Metroid (USA).cht", Cht({{"Energy", "7E09C2 63"}})},
        {"Sony - PlayStation/Noise.cht", QByteArray("\x89\xff\x00\x13garbage\xfe=\x01", 14)},
        {"PC/Blood.txt", "Type on the console:\nMPKFA for god mode\n"},
        {"pcsx2/cheats/A1B2C3D4.pnach",
         "gametitle=Tekken Tag Tournament [SLUS-20001] (U)\n"
         "[Infinite Health]\ndescription=Player one never loses\npatch=1,EE,203A4B5C,extended,000000FF\n"},
        {"Sega - Dreamcast/Doom (GameShark).cht", Cht({{"God", "idkfa"}})}, // its list holds the user's "Doom"
    };
}

// Puts a collection on the disk as a folder. The paths are UTF-8 bytes, the form zip entries use,
// so the same list can be given to WriteZip or to this and yield the same names.
void WriteFolder(const TWorkDir& dir, const QString& folder, const QList<QPair<QByteArray, QByteArray>>& files)
{
    for (const auto& [path, bytes] : files)
        dir.Write(folder + "/" + QString::fromUtf8(path), bytes);
}

// Every file below the working directory but the sources, with what `of`
// says of it.
template<typename T> QMap<QString, T> EachFile(const TWorkDir& dir, const std::function<T(const QString& path)>& of)
{
    // The map is ordered by path, so two walks over the same files compare equal whatever order
    // the file system lists them in. The key is relative to the working directory, which also lets
    // the results of two different working directories be compared, as the test of the repeated
    // archive does.
    QMap<QString, T> files;
    // Hidden files must be included: the import's record Cheats/.vantrel-collection and the lock
    // files of the lists begin with a dot, and a test that claims nothing changed has to see those
    // too. Folders themselves are not listed, so an empty folder that is added goes unseen.
    QDirIterator it(dir.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The path handed to the callback is relative as well, which is the form TWorkDir's Read
        // takes. The test below is for a prefix, so it leaves out not only the folder "source" but
        // also names such as "source.zip" or "source-first".
        const QString path = QDir(dir.Path()).relativeFilePath(it.next());
        if (!path.startsWith("source"))
            files.insert(path, of(path));
    }
    return files;
}

// Every file below the working directory with its bytes.
QMap<QString, QByteArray> Snapshot(const TWorkDir& dir)
{
    // The type has to be written out: a lambda is not a std::function, so the compiler cannot
    // deduce T from it. The same holds for Identities.
    return EachFile<QByteArray>(dir, [&dir](const QString& path) { return dir.Read(path); });
}

// Every file with its inode and the time of its last change: both stay as
// they are only where nothing wrote the file, not even its own bytes again.
QMap<QString, QString> Identities(const TWorkDir& dir)
{
    return EachFile<QString>(dir, [&dir](const QString& path) {
        // Cleared first, so that a file which vanished between the listing and the stat gives
        // zeros rather than whatever was on the stack.
        struct stat info { };
        ::stat(QFile::encodeName(dir.Path() + "/" + path).constData(), &info);
        // The two parts catch different ways of writing. A new file renamed over the old one
        // brings another inode even with equal bytes, and a write into the old file keeps the
        // inode but moves the time, which is taken to the nanosecond because an import can follow
        // the snapshot within the same second.
        return QStringLiteral("%1 %2.%3").arg(info.st_ino).arg(info.st_mtim.tv_sec).arg(info.st_mtim.tv_nsec);
    });
}

QByteArray Digest(const QByteArray& bytes)
{
    // Lower-case hex, 64 characters, because the tests compare it as text with the digest field of
    // the import's record. Another case or encoding here would make each such comparison fail
    // although the files are right.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

void WriteZip(const QString& file, const QList<QPair<QByteArray, QByteArray>>& files)
{
    // The writer lives only as long as this function, so it is gone by the time a caller imports
    // the archive. Writing to the same path again, as the update tests do, puts the next edition
    // where the last one was.
    TZipWriter zip(file);
    for (const auto& [path, bytes] : files)
        zip.Add(path, bytes);
}

// A collection as a download brings it, in two editions: the second
// changes a variant of Alpha and brings two games more.
QList<QPair<QByteArray, QByteArray>> Edition(int edition)
{
    // Edition 1 is four files for three games. The order matters: Alpha's two variants stand first
    // and third with Beta between them, so a test can act after the first file and know that Alpha
    // has been looked at and still has a variant to come. The code that differs has the same
    // length in both editions, which keeps a change visible only in its content.
    QList<QPair<QByteArray, QByteArray>> files{
        {kN64 + "Alpha (USA).cht", Cht({{"Lives", edition == 1 ? "80000001 0001" : "80000001 0002"}})},
        {kN64 + "Beta (USA).cht", Cht({{"Time", "80000003 0001"}})},
        {kN64 + "Alpha (Europe).cht", Cht({{"Lives", "80000002 0001"}})},
        {kN64 + "Gamma (USA).cht", Cht({{"Ammo", "80000004 0001"}})},
    };
    // The new games go after the others. From edition 1 to edition 2 an untouched library
    // therefore sees Alpha updated, Beta and Gamma already current, and Delta and Epsilon new:
    // three files written and two current, the figures the update test starts from.
    if (edition == 2) {
        files.append({kN64 + "Delta (USA).cht", Cht({{"Fuel", "80000005 0001"}})});
        files.append({kN64 + "Epsilon (USA).cht", Cht({{"Keys", "80000006 0001"}})});
    }
    return files;
}

// The record's lines for files, by file name: "type, digest, origin".
QMap<QString, QString> RecordedFiles(const TWorkDir& dir)
{
    // Keyed by the file name alone, without the machine type. Two recorded files of one name under
    // different types would fall together here, the later line winning, so tests that count
    // entries use names that differ between the types.
    QMap<QString, QString> files;
    for (const QString& line : QString::fromUtf8(dir.Read("Cheats/.vantrel-collection")).split('\n')) {
        const QStringList fields = line.split('\t');
        // Just the lines with exactly four fields describe files; others in the record, such as
        // the one that begins with "unchanged=", are passed over. A line of N64, a digest,
        // cheats.zip and Alpha.vnt, parted by tabs, becomes the key "Alpha.vnt" with the value
        // "N64, digest, cheats.zip".
        if (fields.size() == 4)
            files.insert(fields[3], fields.mid(0, 3).join(", "));
    }
    return files;
}

// The library of a user who has used Vantrel for a while.
void MakeLibrary(const TWorkDir& dir)
{
    // The lists differ in ways an import has to respect: some end with a line break, N64list.txt
    // does not, and psx2list.txt is empty. Tests compare the lists byte for byte afterwards, so
    // what is written here reappears, unchanged, at the head of their expected texts.
    dir.Write("pclist.txt", "Doom\r\n");
    dir.Write("N64list.txt", "The Legend of Zelda: Ocarina of Time\r\nWave Race 64"); // no final break
    // An empty list is not the same case as one without a final break: the first entry added here
    // gets a break after it ("Tekken Tag Tournament\r\n"), while an addition to N64list.txt leaves
    // the list without one.
    dir.Write("psx2list.txt", "");
    dir.Write("psxlist.txt", "Tekken\r\nSpyro the Dragon\r\n");
    dir.Write("DClist.txt", "DOOM\r\n");
    dir.Write("GBList.txt", "Tetris\r\n");
    // The platform table holds its folders with backslashes, the form shown in messages like
    // "Cheats\PSX\Beta Game.vnt", so they are turned round before a folder is made. With all
    // folders present, a test can tell "nothing imported" from "no folder" by listing an empty
    // one.
    for (const TPlatform& platform : Platforms())
        dir.MakeDir(QString(platform.LibraryFolder).replace('\\', '/'));
    // The file is in lower case while the list above says "DOOM" and the collection's file says
    // "Doom". An import that compared names letter by letter would write a second Doom.vnt beside
    // this one.
    dir.Write("Cheats/DC/doom.vnt", "the user's own Doom cheat\r\n");
}

// A new library of MakeLibrary's in the folder `library`.
void MakeLibraryIn(const TWorkDir& dir, const QString& library)
{
    // MakeLibrary writes at the top of the working directory, so this makes the library there and
    // moves it. Each call needs a folder name not used before, as QFile::rename does not replace a
    // file that exists; the tests that loop number theirs killed0, killed1 and so on.
    MakeLibrary(dir); // the lists and folders, then moved into place
    QDir().mkpath(library);
    // Each plain file at the top of the working directory goes along, not just the lists, so a
    // test must keep its sources in a folder of their own; many.zip stands in source/ for that
    // reason. Hidden files are not listed here and stay behind.
    for (const QString& name : QDir(dir.Path()).entryList(QDir::Files))
        QFile::rename(dir.Path() + "/" + name, library + "/" + name);
    // The whole tree is moved in one step, which also clears the way for the next call:
    // MakeLibrary then begins without cheats left by the library before.
    QFile::rename(dir.Path() + "/Cheats", library + "/Cheats");
}

// `vantrel --import source` into a new library of MakeLibrary's in the
// folder `library`, killed after `killAfterMs` unless that is negative.
bool ImportInto(const TWorkDir& dir, const QString& library, const QString& source, int killAfterMs)
{
    // True means that the program started and came to an end within the limit, whether by itself
    // or by the kill. The exit code is not looked at, so a caller that wants a complete import has
    // to check the library.
    MakeLibraryIn(dir, library);
    QProcess vantrel;
    // The program takes the folder it is started in as the library, which is how several libraries
    // can stand side by side in one working directory.
    vantrel.setWorkingDirectory(library);
    vantrel.start(VANTREL_BINARY, {"--import", source});
    if (!vantrel.waitForStarted(10000))
        return false;
    // The delay counts from the moment the process is known to run; without the wait above, part
    // of it would be spent starting. Zero is a valid delay and kills at once. On Unix
    // QProcess::kill sends SIGKILL, so the program gets no chance to clean up, which is the case
    // the tests are after.
    if (killAfterMs >= 0) {
        QThread::msleep(ulong(killAfterMs));
        vantrel.kill();
    }
    // Needed after a kill too: it collects the child, so that no writer is still at work when the
    // caller reads the library. A child that ended by itself before the kill counts as finished as
    // well.
    return vantrel.waitForFinished(30000);
}

} // namespace

// Qt Test calls the private slots in the order of their declaration, and one with a partner named
// _data once for each row, its QFETCH names and types matching the columns. ImportCheats is given
// a source and no library: it works on the current directory, so the cases must run one after
// another in this process. Where a test needs a kill, a second importer, a preloaded library or
// another locale, it runs the built program instead.
class TestImport : public QObject {
    Q_OBJECT

private slots:
    void gameTitlesFromFileNames_data();
    void gameTitlesFromFileNames();
    void listedSpellingMatchesDespitePunctuation();
    void retroArchNamesGiveTheirTitles_data();
    void retroArchNamesGiveTheirTitles();
    void spellingsOfOneGameMatch_data();
    void spellingsOfOneGameMatch();
    void betterSpellingNamesTheGame_data();
    void betterSpellingNamesTheGame();
    void titlesInCapitalsGetTheCaseOfTheirWords_data();
    void titlesInCapitalsGetTheCaseOfTheirWords();
    void unstorableListedSpellingHasAStorableOne_data();
    void unstorableListedSpellingHasAStorableOne();
    void gameIsNamedByTheListElseByItsBestSpelling_data();
    void gameIsNamedByTheListElseByItsBestSpelling();
    void variantsAreOrderedMostLikelyFirst_data();
    void variantsAreOrderedMostLikelyFirst();
    void gameFileListsItsVariantsMostLikelyFirst();
    void chtFilesGiveTheirCheats_data();
    void chtFilesGiveTheirCheats();
    void pnachFilesGiveTheirGameAndCheats_data();
    void pnachFilesGiveTheirGameAndCheats();
    void collectionTextIsDecoded_data();
    void collectionTextIsDecoded();
    void txtFilesAreTakenAsTheyAre_data();
    void txtFilesAreTakenAsTheyAre();
    void systemFoldersNameTheirMachineType_data();
    void systemFoldersNameTheirMachineType();
    void summarySaysEachCountInItsNumber_data();
    void summarySaysEachCountInItsNumber();
    void collectionIsImportedAndASecondImportChangesNothing_data();
    void collectionIsImportedAndASecondImportChangesNothing();
    void retroArchCollectionReadsAsItsPlayersMeantIt();
    void gameListedUnderASpellingNoFileCanHoldIsImportedUnderOneItCan();
    void gameIsNamedByItsBestSpellingWhicheverFileComesFirst_data();
    void gameIsNamedByItsBestSpellingWhicheverFileComesFirst();
    void faultOfTheWholeArchiveChangesNothing_data();
    void faultOfTheWholeArchiveChangesNothing();
    void faultyEntriesAreSkippedAndCounted();
    void hostileFilesInAFolderAreSkippedAndCounted();
    void skippedEntriesAreNamedWithTheirReason_data();
    void skippedEntriesAreNamedWithTheirReason();
    void listThatCannotBeReadIsNamedInTheSummary_data();
    void listThatCannotBeReadIsNamedInTheSummary();
    void stoppedImportKeepsWhatItImportedListsIncluded();
    void commandLineImportsAndSaysHowItWent();
    void killedImportLeavesWholeFilesAndWholeLists();
    void killedImportLeavesEachGameWithAllItsVariants();
    void killedImportsTemporariesGoAtTheNextImport();
    void collectionUpdateReplacesOnlyWhatItWrote_data();
    void collectionUpdateReplacesOnlyWhatItWrote();
    void sameArchiveAgainIsKnownWithoutUnpacking_data();
    void sameArchiveAgainIsKnownWithoutUnpacking();
    void fileRemovedWhileAnImportRunsIsBroughtBackNext();
    void recordKeepsWhatEachImportWroteAndIsReplacedWhole();
    void listsAndReplacedCheatsAreNewFilesNeverRewritten();
    void cheatWrittenByAnotherWindowDuringTheImportIsKept_data();
    void cheatWrittenByAnotherWindowDuringTheImportIsKept();
    void cheatSavedWhileTheImportWaitsToReplaceItIsKept();
    void twoImportsAtOnceLoseNothing();
    void exportWritesTheTreeAsClientsAskForIt();
    void exportRefusesWhatIsNotAFolder();
    void serverListAddsOnlyWhatIsMissing_data();
    void serverListAddsOnlyWhatIsMissing();
    void cheatFileThatAppearsDuringTheImportIsKept();
    void importedCheatsAreOnTheDiskBeforeAListNamesThem();
    void fullDiskHalfWayListsWhatWasWrittenAndSaysWhatFailed_data();
    void fullDiskHalfWayListsWhatWasWrittenAndSaysWhatFailed();
    void pnachPatchesAreReadAsPeopleSpaceThem_data();
    void pnachPatchesAreReadAsPeopleSpaceThem();
    void zipNamesAreUtf8ElseCp437_data();
    void zipNamesAreUtf8ElseCp437();
    void zipEntryIsReadUpToItsBoundAndNotAByteMore_data();
    void zipEntryIsReadUpToItsBoundAndNotAByteMore();
};

void TestImport::gameTitlesFromFileNames_data()
{
    // The input is a file's name without its extension, the output the title before the list or
    // other spellings have a say. Three things happen to it: tags go, a trailing article moves to
    // the front, and the first " - " becomes a colon.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    // Traced: "(USA)" is dropped, ", The" moves to the front of the part before the dash, and " -
    // " turns into ": ". The article has to be looked for before the subtitle, not at the end of
    // the whole name.
    QTest::newRow("article and colon") << "Legend of Zelda, The - Ocarina of Time (USA)"
                                       << "The Legend of Zelda: Ocarina of Time";
    QTest::newRow("languages") << "Lion King, The (Europe) (En,Fr,De)"
                               << "The Lion King";
    QTest::newRow("revision and device") << "Crash Bandicoot (USA) (Rev 1) (GameShark)"
                                         << "Crash Bandicoot";
    QTest::newRow("disc and serial") << "Final Fantasy VII (Disc 1) [SCUS-94163]"
                                     << "Final Fantasy VII";
    // Here the article is found by its place alone, right before the dash, with no comma to mark
    // it.
    QTest::newRow("article without its comma") << "Legend of Zelda The - A Link to the Past (U)"
                                               << "The Legend of Zelda: A Link to the Past";
    QTest::newRow("short codes") << "Mario Kart 64 (E) (M4)"
                                 << "Mario Kart 64";
    // "Version" goes because a number follows it. The Pokemon row below is the counterpart: there
    // the word follows "Red", has no number, and belongs to the title.
    QTest::newRow("version words") << "Quake Version 1.06"
                                   << "Quake";
    QTest::newRow("version letter") << "Doom II V1.9 (1994)"
                                    << "Doom II";
    QTest::newRow("a version that is a name") << "Pokemon - Red Version (USA)"
                                              << "Pokemon: Red Version";
    // Parentheses are dropped whatever words they hold; no list of known tags could foresee "GC
    // Version".
    QTest::newRow("other words in parentheses") << "Super Robot Wars (Japanese) (GC Version)"
                                                << "Super Robot Wars";
    // A single letter counts as an article too when it stands after a comma. The same title with
    // its apostrophe as an entity is among the RetroArch names below.
    QTest::newRow("an article") << "Bug's Life, A (USA)"
                                << "A Bug's Life";
}

void TestImport::gameTitlesFromFileNames()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QCOMPARE(GameTitleFromFileName(fileName), title);
}

void TestImport::listedSpellingMatchesDespitePunctuation()
{
    // The reference is the key of the list's own spelling. The titles compared with it differ in
    // dash, colon, case and exclamation mark, the kinds of difference found between a user's list
    // and a collection's file names.
    const QString listed = GameMatchKey("The Legend of Zelda: Ocarina of Time");
    QCOMPARE(GameMatchKey(GameTitleFromFileName("Legend of Zelda, The - Ocarina of Time (USA)")), listed);
    QCOMPARE(GameMatchKey("the legend of zelda - ocarina of time"), listed);
    QCOMPARE(GameMatchKey("The Legend of Zelda: Ocarina-of-Time!"), listed);
    // The other side of the rule: a key that dropped too much would put two games into one file. A
    // different subtitle and an added number must both give a different key.
    QVERIFY(GameMatchKey("The Legend of Zelda: Majora's Mask") != listed);
    QVERIFY(GameMatchKey("Doom 2") != GameMatchKey("Doom"));
}

void TestImport::retroArchNamesGiveTheirTitles_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    // Words that only look like tags.
    QTest::newRow("Revolution") << "Dance Dance Revolution (USA)"
                                << "Dance Dance Revolution";
    // "Revolution" begins like the tag "Rev". If it were cut, this game would come out as "Ridge
    // Racer", match that game's key, and be written into its file as one more variant.
    QTest::newRow("Revolution, not merged into its forerunner") << "Ridge Racer Revolution (USA)"
                                                                << "Ridge Racer Revolution";
    QTest::newRow("Revolution before a subtitle") << "Dance Dance Revolution - Disney Mix (USA)"
                                                  << "Dance Dance Revolution: Disney Mix";
    // With two dashes only the first becomes a colon; the second stays as " - ". The Master Quest
    // row below expects the same.
    QTest::newRow("Revelations") << "Shin Megami Tensei - Revelations - Persona (USA)"
                                 << "Shin Megami Tensei: Revelations - Persona";
    // A "V" with a whole number is part of the name, while "V1.1" or "V1.9" with a point is a
    // version and is dropped. Cutting both would make the sequel the same game as its forerunner.
    QTest::newRow("a sequel's V2") << "Custom Robo V2 (Japan)"
                                   << "Custom Robo V2";
    // The capital matters here: "F1" stays, while the lower-case "f1" and "f2" in rows below are
    // tags and go.
    QTest::newRow("F1 in capitals") << "Human Grand Prix F1 (Japan)"
                                    << "Human Grand Prix F1";
    // One "USA" goes, the one in parentheses. A loose "USA" is dropped only where the whole title
    // is in capitals, as in "GOLDENEYE 007 USA", since in a title of mixed case the capitals show
    // that it is a word of the name.
    QTest::newRow("USA in a title in mixed case") << "Rally Cross USA (USA) (GameShark)"
                                                  << "Rally Cross USA";
    // Whole tags.
    QTest::newRow("(Rev 1)") << "Legend of Zelda, The - Ocarina of Time (USA) (Rev 1)"
                             << "The Legend of Zelda: Ocarina of Time";
    QTest::newRow("(Rev A)") << "Super Mario 64 (Japan) (Rev A)"
                             << "Super Mario 64";
    QTest::newRow("Rev 1 outside parentheses") << "Star Fox 64 (USA) Rev 1"
                                               << "Star Fox 64";
    QTest::newRow("Rev A outside parentheses") << "F-Zero X Rev A"
                                               << "F-Zero X";
    QTest::newRow("(v1.1)") << "Tomb Raider (USA) (v1.1)"
                            << "Tomb Raider";
    QTest::newRow("V1.1") << "Quake II V1.1 (Europe) (En,Fr,De)"
                          << "Quake II";
    QTest::newRow("f1 and a standard") << "Legend of Zelda, The - Ocarina of Time - Master Quest (E) f1 (NTSC)"
                                       << "The Legend of Zelda: Ocarina of Time - Master Quest";
    QTest::newRow("f2") << "Mario Kart 64 (E) f2 [!]"
                        << "Mario Kart 64";
    QTest::newRow("[!]") << "Super Mario 64 (U) [!]"
                         << "Super Mario 64";
    QTest::newRow("PAL after capitals") << "DOOM 64 PAL"
                                        << "DOOM 64";
    QTest::newRow("NTSC after capitals") << "WAVE RACE 64 NTSC"
                                         << "WAVE RACE 64";
    QTest::newRow("USA after capitals") << "GOLDENEYE 007 USA"
                                        << "GOLDENEYE 007";
    // Four loose tags stand one behind the other and all have to go: f1, Rev 1, USA and NTSC. The
    // mixed case of "Rev" and "f1" must not keep the title from counting as one in capitals. The
    // result stays in capitals; giving the words their case is left to UnlistedSpelling.
    QTest::newRow("several loose tags") << "TUROK 2 - SEEDS OF EVIL NTSC USA Rev 1 f1"
                                        << "TUROK 2: SEEDS OF EVIL";
    // PAL is dropped after a title in mixed case as well, unlike USA, and parentheses that follow
    // it do not hide it.
    QTest::newRow("PAL after a title in mixed case") << "Resident Evil 2 PAL (Europe) (Disc 1)"
                                                     << "Resident Evil 2";
    // "_" for what a file name cannot hold.
    QTest::newRow("_ between words") << "Bill _ Ted's Excellent Game Boy Adventure (USA, Europe)"
                                     << "Bill & Ted's Excellent Game Boy Adventure";
    // What an underscore means is read from its surroundings. With a space on either side it is
    // "&", after a word and before a space it is ":", between two characters of one word it is
    // "-", and at the end of the title it is dropped.
    QTest::newRow("_ between titles") << "Asteroids _ Missile Command (USA)"
                                      << "Asteroids & Missile Command";
    QTest::newRow("_ after a word") << "Mission_ Impossible (USA) (GameShark)"
                                    << "Mission: Impossible";
    QTest::newRow("_ inside a word") << "Clay Fighter 63 1_3 (USA)"
                                     << "Clay Fighter 63 1-3";
    // The underscore stands before the tag in the file name, so it is at the end only once "(USA)"
    // has been taken off.
    QTest::newRow("_ at the end") << "Who Wants to Be a Millionaire_ (USA)"
                                  << "Who Wants to Be a Millionaire";
    // A name without a single space uses the underscore as its space. This has to be settled
    // first: read by the rule for the inside of a word, the title would come out as
    // "Super-Mario-64".
    QTest::newRow("_ for every space") << "Super_Mario_64_(USA)"
                                       << "Super Mario 64";
    // Entities and letters encoded twice.
    QTest::newRow("&eacute;") << "Pok&eacute;mon Snap (USA)"
                              << "Pok\u00e9mon Snap";
    QTest::newRow("&amp;") << "Tom &amp; Jerry in Fists of Furry (USA)"
                           << "Tom & Jerry in Fists of Furry";
    // The entity has to be decoded before the article is moved and the tags are cut, since its
    // characters stand in the middle of the title.
    QTest::newRow("&#39;") << "Bug&#39;s Life, A (Europe) (En,Fr,De)"
                           << "A Bug's Life";
    QTest::newRow("encoded twice") << "Pok\u00c3\u00a9mon Stadium (Europe) (Rev 1)"
                                   << "Pok\u00e9mon Stadium";
}

void TestImport::retroArchNamesGiveTheirTitles()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QCOMPARE(GameTitleFromFileName(fileName), title);
}

void TestImport::spellingsOfOneGameMatch_data()
{
    // Each row gives two spellings and whether they are one game. Spaces, punctuation, case and
    // Latin accents make no difference to the key; words, numbers and numerals do.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    QTest::newRow("an apostrophe") << "The Legend of Zelda: Majoras Mask"
                                   << "The Legend of Zelda: Majora's Mask" << true;
    QTest::newRow("a typographic apostrophe") << "Majora\u2019s Mask"
                                              << "Majora's Mask" << true;
    QTest::newRow("a space between letters and digits") << "Doom 64"
                                                        << "Doom64" << true;
    QTest::newRow("a space between words") << "Star Fox 64"
                                           << "StarFox64" << true;
    QTest::newRow("capitals") << "AEROGAUGE"
                              << "AeroGauge" << true;
    QTest::newRow("a hyphen") << "Pac-Man World"
                              << "Pac Man World" << true;
    QTest::newRow("an accent") << "Pok\u00e9mon Snap"
                               << "POKEMON SNAP" << true;
    QTest::newRow("a mark that makes another kana") << "\u30ac\u30f3\u30c0\u30e0"
                                                    << "\u30ab\u30f3\u30bf\u30e0" << false;
    QTest::newRow("a number") << "Doom 2"
                              << "Doom" << false;
    QTest::newRow("a word") << "Ridge Racer Revolution"
                            << "Ridge Racer" << false;
    QTest::newRow("a sequel's V2") << "Custom Robo V2"
                                   << "Custom Robo" << false;
    // The numerals differ by one letter at the end, so the key has to keep the whole of a title
    // and may not accept one that merely begins alike.
    QTest::newRow("another numeral") << "Final Fantasy VII"
                                     << "Final Fantasy VIII" << false;
}

void TestImport::spellingsOfOneGameMatch()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    // Just the equality of the keys is checked, not their text, so the key's form can change
    // without touching these rows. What may not change is which titles fall together.
    QCOMPARE(GameMatchKey(first) == GameMatchKey(second), same);
}

void TestImport::betterSpellingNamesTheGame_data()
{
    // Both arguments are spellings of one game; the function picks the one that will name it.
    // Several rows exist in both orders, as the better spelling must win whether it was met first
    // or second.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("better");
    QTest::newRow("mixed case over capitals") << "AEROGAUGE"
                                              << "AeroGauge"
                                              << "AeroGauge";
    QTest::newRow("mixed case over capitals, met first") << "AeroGauge"
                                                         << "AEROGAUGE"
                                                         << "AeroGauge";
    QTest::newRow("with the apostrophe") << "The Legend of Zelda: Majoras Mask"
                                         << "The Legend of Zelda: Majora's Mask"
                                         << "The Legend of Zelda: Majora's Mask";
    QTest::newRow("with the apostrophe, met first") << "Majora's Mask"
                                                    << "Majoras Mask"
                                                    << "Majora's Mask";
    // The two merits conflict here: one spelling has the apostrophe, the other the mixed case.
    // Case counts for more, so the title without its apostrophe wins.
    QTest::newRow("case before the apostrophe") << "MAJORA'S MASK"
                                                << "Majoras Mask"
                                                << "Majoras Mask";
    QTest::newRow("with the accent") << "Pokemon Snap"
                                     << "Pok\u00e9mon Snap"
                                     << "Pok\u00e9mon Snap";
    // "1/3" cannot stand in a file name, since the slash parts folders, so the other spelling is
    // the better one whatever else might be said for it.
    QTest::newRow("one that can be a file name") << "Clay Fighter 63 1/3"
                                                 << "Clay Fighter 63 1-3"
                                                 << "Clay Fighter 63 1-3";
    // Without a difference in merit the first argument stays. The result then depends on the
    // order, so a caller must pass the spelling it already holds first, as the fold in the test of
    // the game's name does.
    QTest::newRow("neither better: the first") << "Doom 64"
                                               << "Doom64"
                                               << "Doom 64";
    QTest::newRow("neither better, the other way") << "Doom64"
                                                   << "Doom 64"
                                                   << "Doom64";
}

void TestImport::betterSpellingNamesTheGame()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, better);
    QCOMPARE(BetterSpelling(first, second), better);
}

void TestImport::titlesInCapitalsGetTheCaseOfTheirWords_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("spelling");
    QTest::newRow("two words") << "DARK RIFT"
                               << "Dark Rift";
    QTest::newRow("a numeral") << "FINAL FANTASY VII"
                               << "Final Fantasy VII";
    QTest::newRow("numerals and numbers") << "MEGA MAN X4"
                                          << "Mega Man X4";
    // The same word is treated by its place: "THE" at the start keeps its capital, "OF" inside the
    // title becomes small.
    QTest::newRow("small words") << "THE LEGEND OF ZELDA: OCARINA OF TIME"
                                 << "The Legend of Zelda: Ocarina of Time";
    QTest::newRow("a small word after a dash") << "TUROK 2 - SEEDS OF EVIL"
                                               << "Turok 2 - Seeds of Evil";
    // After a colon a new title begins, so "THE" has its capital again although it stands in the
    // middle.
    QTest::newRow("a small word after a colon") << "STAR WARS: THE PHANTOM MENACE"
                                                << "Star Wars: The Phantom Menace";
    // "WWF" stays and "WAR" beside it becomes "War", so the length of a word alone does not make
    // it an abbreviation.
    QTest::newRow("an abbreviation") << "WWF WAR ZONE"
                                     << "WWF War Zone";
    QTest::newRow("vs.") << "MARVEL VS. CAPCOM"
                         << "Marvel vs. Capcom";
    // The two marks work differently: the letter after an apostrophe stays small ("Don't"), the
    // one after a hyphen starts a new word ("Spider-Man").
    QTest::newRow("an apostrophe and a hyphen") << "DON'T GO NEAR SPIDER-MAN"
                                                << "Don't Go Near Spider-Man";
    QTest::newRow("a title") << "DR. MARIO 64"
                             << "Dr. Mario 64";
    // The letters after the digit become small here, while the letter before the digit in "MEGA
    // MAN X4" keeps its capital.
    QTest::newRow("an ordinal") << "DANCE DANCE REVOLUTION 2ND MIX"
                                << "Dance Dance Revolution 2nd Mix";
    QTest::newRow("a letter and a number") << "F-ZERO X"
                                           << "F-Zero X";
    // A title with any small letter already carries someone's choice of case and is left alone.
    // "NFL Blitz 2000" below shows it for one that also has a word in capitals.
    QTest::newRow("mixed case: as it is") << "AeroGauge"
                                          << "AeroGauge";
    QTest::newRow("mixed case with capitals: as it is") << "NFL Blitz 2000"
                                                        << "NFL Blitz 2000";
}

void TestImport::titlesInCapitalsGetTheCaseOfTheirWords()
{
    QFETCH(QString, title);
    QFETCH(QString, spelling);
    QCOMPARE(UnlistedSpelling(title), spelling);
}

void TestImport::unstorableListedSpellingHasAStorableOne_data()
{
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("storable");
    // The slash becomes a hyphen, the same sign an underscore inside a word becomes when a file's
    // name is read. Both ways to the title "Clay Fighter 63 1-3" therefore meet in one spelling.
    QTest::newRow("a fraction") << "Clay Fighter 63 1/3"
                                << "Clay Fighter 63 1-3";
    QTest::newRow("a backslash") << "Worms\\Armageddon"
                                 << "Worms-Armageddon";
    // A control character becomes a space instead of a hyphen, so the words stay apart.
    QTest::newRow("a tab") << "Doom\t64"
                           << "Doom 64";
    // A colon is allowed in a stored name, and such a title must come back untouched; otherwise
    // each game with a subtitle would get a file that differs from its entry in the list.
    QTest::newRow("storable already") << "The Legend of Zelda: Majora's Mask"
                                      << "The Legend of Zelda: Majora's Mask";
}

void TestImport::unstorableListedSpellingHasAStorableOne()
{
    QFETCH(QString, listed);
    QFETCH(QString, storable);
    QCOMPARE(StorableSpelling(listed), storable);
    // Two conditions beyond the expected text: the result can really name a file, and it still has
    // the key of the listed spelling. Without the second, the next import would not recognise the
    // file's name as the listed game and would take it for a new one.
    QVERIFY(IsSafeGameName(StorableSpelling(listed)));
    QCOMPARE(GameMatchKey(StorableSpelling(listed)), GameMatchKey(listed));
}

void TestImport::gameIsNamedByTheListElseByItsBestSpelling_data()
{
    QTest::addColumn<QString>("listed");  // empty: not in the list
    QTest::addColumn<QStringList>("met"); // in the order the collection gives them
    QTest::addColumn<QString>("name");
    // The user's list decides even where BetterSpelling would choose otherwise, because the
    // program finds a cheat by the name in the list. A file under a nicer name would not be found
    // from the entry.
    QTest::newRow("the list's spelling, even in capitals") << "AEROGAUGE" << QStringList{"AeroGauge"} << "AEROGAUGE";
    QTest::newRow("the list's spelling, without its apostrophe")
        << "The Legend of Zelda: Majoras Mask" << QStringList{"The Legend of Zelda: Majora's Mask"}
        << "The Legend of Zelda: Majoras Mask";
    QTest::newRow("a listed spelling that cannot be a file name")
        << "Clay Fighter 63 1/3" << QStringList{"Clay Fighter 63 1-3"} << "Clay Fighter 63 1-3";
    // The spelling in capitals comes again after the better one; it must not win back the name by
    // being the last one seen.
    QTest::newRow("unlisted: mixed case over capitals")
        << "" << QStringList{"AEROGAUGE", "AeroGauge", "AEROGAUGE"} << "AeroGauge";
    QTest::newRow("unlisted: the apostrophe") << "" << QStringList{"Majoras Mask", "Majora's Mask"} << "Majora's Mask";
    // The case of the words is made up only when no file offers a better spelling, so this step
    // has to wait until all of a game's files have been seen.
    QTest::newRow("unlisted, in capitals only") << "" << QStringList{"DARK RIFT", "DARK RIFT"} << "Dark Rift";
    QTest::newRow("unlisted, neither better: the first met") << "" << QStringList{"Doom 64", "Doom64"} << "Doom 64";
}

void TestImport::gameIsNamedByTheListElseByItsBestSpelling()
{
    QFETCH(QString, listed);
    QFETCH(QStringList, met);
    QFETCH(QString, name);
    // The same fold an import makes over a game's files: the first spelling is the start, and each
    // later one is weighed against the best so far. The best goes in as the first argument, so on
    // a tie the spelling met earlier stays, as in "Doom 64" before "Doom64".
    QString best = met.first();
    for (const QString& spelling : met) {
        // Guards the rows themselves: two spellings with different keys would be two games, and
        // the name expected for them would mean nothing.
        QCOMPARE(GameMatchKey(spelling), GameMatchKey(best));
        best = BetterSpelling(best, spelling);
    }
    QCOMPARE(LibraryGameName(listed, best), name);
}

void TestImport::variantsAreOrderedMostLikelyFirst_data()
{
    QTest::addColumn<QStringList>("variants"); // in the order a player most likely has them
    // Each list is written in its expected order, so the rows need no second column. This one has
    // one release per region: USA, Europe, Japan, then the rest.
    QTest::newRow("regions") << QStringList{"Mario Kart 64 (USA)", "Mario Kart 64 (Europe) (En,Fr,De)",
                                            "Mario Kart 64 (Japan)", "Mario Kart 64 (Australia)"};
    // The region weighs more than the kind of release: even the USA's debug build stands before
    // Europe's plain release. Within a region the order is plain, revision, beta, demo, debug.
    QTest::newRow("releases within a region") << QStringList{
        "Crash Bandicoot (USA)",          "Crash Bandicoot (USA) (Rev 1)", "Crash Bandicoot (USA) (Beta)",
        "Crash Bandicoot (USA) (Demo)",   "Crash Bandicoot (USA) (Debug)", "Crash Bandicoot (Europe)",
        "Crash Bandicoot (Japan) (Rev 1)"};
    // The cheat device in the name does not outrank the region: the USA's revision for Action
    // Replay stands before the European file for the same device.
    QTest::newRow("devices after the region")
        << QStringList{"Legend of Zelda, The - Ocarina of Time (USA) (GameShark)",
                       "Legend of Zelda, The - Ocarina of Time (USA) (Rev 1) (Action Replay)",
                       "Legend of Zelda, The - Ocarina of Time (Europe) (Action Replay)",
                       "Legend of Zelda, The - Ocarina of Time (Japan) (GameShark)"};
    QTest::newRow("a revision after a plain release of any name") << QStringList{
        "F-Zero X (USA) (Xploder)", "F-Zero X (USA) (Rev A)", "F-Zero X (Europe) (Xploder)", "F-Zero X (Europe) Rev 1"};
    // A file naming several regions counts by its best one: "(Japan, USA)" comes first, while a
    // file for Japan alone comes after Germany's. "(En)" is a language and does not turn the
    // Japanese release into another region's.
    QTest::newRow("several regions and countries") << QStringList{
        "Tetris (Japan, USA)", "Tetris (World)", "Tetris (Germany)", "Tetris (Japan) (En)", "Tetris (Korea)"};
    // Regions are read from the one-letter codes too, and revisions from loose words: "Rev A"
    // outside parentheses puts the second file behind the plain one of the same region.
    QTest::newRow("short codes and loose tags")
        << QStringList{"Super Mario 64 (U) [!]", "Super Mario 64 (U) Rev A", "Super Mario 64 (E) (M3)",
                       "Super Mario 64 (E) f1 (NTSC)", "Super Mario 64 (J)"};
    QTest::newRow("versions and prototypes") << QStringList{
        "Quake (USA) (v1.1)", "Quake (USA) (Proto)", "Quake (Europe)", "Quake V1.1 (Europe)", "Quake (Japan) (Sample)"};
    // The last two names have no region in parentheses; the standard NTSC-J or the serial alone
    // has to supply it. The last one gives nothing but its serial.
    QTest::newRow("PlayStation 2 serials") << QStringList{"Okami [SLUS-21115] (U)", "Okami [SLES-54439] (E)",
                                                          "Okami NTSC-J SLPM-66374", "Okami SCKA-20087"};
    // A file without any region goes behind one that names a region, and among those without one
    // the plain release still comes before the beta.
    QTest::newRow("no region: after the rest") << QStringList{"Doom (Europe)", "Doom (GameShark)", "Doom (Beta)"};
}

void TestImport::variantsAreOrderedMostLikelyFirst()
{
    QFETCH(QStringList, variants);
    // Every order the source may give them in comes out the same.
    QStringList shuffled = variants;
    // std::next_permutation steps upward and stops after the greatest order, so the start has to
    // be the smallest one. From there it passes through all of them.
    std::sort(shuffled.begin(), shuffled.end());
    // Lists of up to six names are tried in all their orders, 720 for six. With a longer list the
    // size test ends the loop after its first pass, so the seven releases of one row are sorted
    // from one starting order.
    do {
        QStringList sorted = shuffled;
        std::sort(sorted.begin(), sorted.end(), VariantBefore);
        QCOMPARE(sorted, variants);
    } while (std::next_permutation(shuffled.begin(), shuffled.end()) && shuffled.size() <= 6);
    // std::sort needs a strict order: a name may not come before itself. A comparison that broke
    // this would make the sort undefined, which can show as a crash instead of a wrong order.
    for (const QString& variant : variants)
        QVERIFY(!VariantBefore(variant, variant));
}

void TestImport::gameFileListsItsVariantsMostLikelyFirst()
{
    // Runs one file through Prepare as the import would and keeps the two things the gathering
    // step needs: the variant's name and the text of its block. It reads prepared.Game without a
    // test, so it suits only input that is accepted as a cheat file.
    const auto prepare = [](const QByteArray& name, const QByteArray& cht) {
        const TPrepared prepared = Prepare(TEntry{QString::fromUtf8(kN64 + name), cht.size(), {}}, cht, QString());
        return std::pair{prepared.Game->Variant, prepared.BlockBytes};
    };
    // A game's file as the importer gathers and writes it, after its name
    // and the empty lines below that, without the final line break.
    const auto compose = [](const QList<std::pair<QString, QByteArray>>& variants) {
        // Each call has a folder and a store of its own, so the blocks of one comparison cannot
        // turn up in the next. The folder has to outlive the store that keeps its blocks there,
        // and being declared first, it is destroyed last.
        QTemporaryDir folder;
        TGatheredBlocks store(folder.path());
        TGatheredGame game;
        for (const auto& [variant, block] : variants)
            store.Add(game, variant, VariantRank(variant), block, "game.vnt");
        QByteArray file;
        // Compose hands the file over in pieces through a callback; the test joins them, where the
        // importer would write them out. Returning true tells it that the piece was taken.
        store.Compose(
            game, "Game",
            [&file](QByteArrayView piece) {
                file += piece;
                return true;
            },
            "game.vnt");
        // Cuts off what does not belong to the variants: 4 bytes for the name "Game", 10 for the
        // five line breaks after it, and 2 for the break at the end. The 4 is the length of the
        // name passed above, so another name there needs another number here.
        return file.sliced(4 + 10, file.size() - 4 - 10 - 2);
    };
    // Given with Japan first and Europe last, so that a file in the right order can only come from
    // the ranks. The cheats also cover an empty code, a menu group and an address split in two, to
    // show that each is written as the readers deliver it.
    const QList<std::pair<QString, QByteArray>> blocks{
        prepare("Legend of Zelda, The - Majora's Mask (Japan) (Rev 1).cht", Cht({{"Moon Jump", "D01C84B4 0020"}})),
        prepare("Legend of Zelda, The - Majora's Mask (USA) (GameShark).cht",
                Cht({{"Enable Code (Must Be On)", ""}, {"Infinite\\Rupees", "811EF6A4 03E7"}})),
        prepare("Legend of Zelda, The - Majora's Mask (Europe) (En,Fr,De).cht",
                Cht({{"Have All Masks", "D007+7FB0+????"}})),
    };
    // The list of variants and the blocks must come in the same order. Each heading is underlined
    // to its own length, a cheat without a code is marked "(no code)" so that it does not look
    // like a heading without a body, and "Infinite\Rupees" has become "Infinite: Rupees".
    QCOMPARE(compose(blocks),
             QByteArray("Variants:\r\n"
                        "  Legend of Zelda, The - Majora's Mask (USA) (GameShark)\r\n"
                        "  Legend of Zelda, The - Majora's Mask (Europe) (En,Fr,De)\r\n"
                        "  Legend of Zelda, The - Majora's Mask (Japan) (Rev 1)\r\n"
                        "\r\n"
                        "Legend of Zelda, The - Majora's Mask (USA) (GameShark)\r\n"
                        "======================================================\r\n"
                        "\r\nEnable Code (Must Be On)\r\n(no code)\r\n"
                        "\r\nInfinite: Rupees\r\n811EF6A4 03E7\r\n"
                        "\r\n"
                        "Legend of Zelda, The - Majora's Mask (Europe) (En,Fr,De)\r\n"
                        "========================================================\r\n"
                        "\r\nHave All Masks\r\nD0077FB0 ????\r\n"
                        "\r\n"
                        "Legend of Zelda, The - Majora's Mask (Japan) (Rev 1)\r\n"
                        "====================================================\r\n"
                        "\r\nMoon Jump\r\nD01C84B4 0020"));
    // One variant needs no list.
    QCOMPARE(compose(blocks.mid(0, 1)), blocks[0].second);
}

void TestImport::chtFilesGiveTheirCheats_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("cheats"); // "description|code|code"
    QTest::newRow("codes joined by + and ;")
        << QByteArray("cheats = 1\ncheat0_desc = \"Infinite Health\"\ncheat0_code = \"801AC4AC+0032;813AD894 "
                      "42C8+D01C84B4+????\"\ncheat0_enable = false\n")
        << QStringList{"Infinite Health|801AC4AC 0032|813AD894 42C8|D01C84B4 ????"};
    // The cheats are ordered by their numbers, not by where they stand in the file: cheat1's code
    // comes first here and cheat0 is still listed first. Values count without their quotes or
    // without having any, and blanks before the line's end are no part of them.
    QTest::newRow("CR LF, comments, trailing spaces, any order") << QByteArray(
        "# made by hand\r\ncheat1_code = 80012345 0001   \r\ncheat0_code = \"8009C6E4+XXXX\"\r\ncheats = 2   \r\n"
        "cheat1_desc = Walk through walls   \r\ncheat0_desc = \"Max Lives\"\r\n")
                                                                 << QStringList{"Max Lives|8009C6E4 XXXX",
                                                                                "Walk through walls|80012345 0001"};
    // What does not look like a code is kept as it is, since for a PC game it is text for the
    // player to type.
    QTest::newRow("text to type, for PC games")
        << QByteArray("cheats = 1\ncheat0_desc = \"God mode\"\ncheat0_code = \"iddqd\"\n")
        << QStringList{"God mode|iddqd"};
    // This cheat has no code but an address and a value for the emulator's own search. The address
    // is decimal in the file and is shown in hex: 1754284 is 0x1AC4AC.
    QTest::newRow("a memory cheat") << QByteArray(
        "cheats = 1\ncheat0_address = \"1754284\"\ncheat0_big_endian = \"false\"\ncheat0_code = \"\"\n"
        "cheat0_desc = \"Lives\"\ncheat0_memory_search_size = \"3\"\ncheat0_value = \"99\"\n")
                                    << QStringList{"Lives|Address 0x1AC4AC, value 99"};
    // Three groups of four: the first two are the halves of an address, D007 and 7FB0, and the
    // third is its value. A value made of placeholders is fine.
    QTest::newRow("addresses split in two, with placeholders")
        << QByteArray("cheats = 1\ncheat0_desc = \"Infinite Health\"\ncheat0_code = \"D007+7FB0+????\"\n")
        << QStringList{"Infinite Health|D0077FB0 ????"};
    // Six groups are read as two threes, 800A 8888 0001 and 800A 8880 00C7. Joining in pairs
    // instead would give addresses where values belong.
    QTest::newRow("addresses split in two, several")
        << QByteArray("cheats = 1\ncheat0_desc = \"Max Money\"\ncheat0_code = \"800A+8888+0001+800A+8880+00C7\"\n")
        << QStringList{"Max Money|800A8888 0001|800A8880 00C7"};
    // The whole address takes the next group as its value, and only then does the joining in
    // threes begin. Counting groups from the start of the line would shift everything after the
    // first code.
    QTest::newRow("addresses split in two after a whole one")
        << QByteArray("cheats = 1\ncheat0_desc = \"Max Lives\"\ncheat0_code = \"D0069948+????+800A+8888+0001\"\n")
        << QStringList{"Max Lives|D0069948 ????|800A8888 0001"};
    // Four groups do not divide into threes, so there is no telling which are addresses. Leaving
    // them apart shows the player what the file said instead of a code that was guessed.
    QTest::newRow("four groups of four: left as they are")
        << QByteArray("cheats = 1\ncheat0_desc = \"Odd\"\ncheat0_code = \"800A+8888+0001+0002\"\n")
        << QStringList{"Odd|800A|8888|0001|0002"};
    QTest::newRow("five groups of four: left as they are")
        << QByteArray("cheats = 1\ncheat0_desc = \"Odd\"\ncheat0_code = \"800A+8888+0001+800A+8880\"\n")
        << QStringList{"Odd|800A|8888|0001|800A|8880"};
    // Three groups, but the first holds placeholders. An address has to be all digits to be
    // joined, so this one stays in pieces.
    QTest::newRow("a placeholder in the address: left as it is")
        << QByteArray("cheats = 1\ncheat0_desc = \"Odd\"\ncheat0_code = \"80??+8888+0001\"\n")
        << QStringList{"Odd|80??|8888|0001"};
    QTest::newRow("groups of a menu") << QByteArray(
        "cheats = 2\ncheat0_desc = \"Infinite\\Rupees\"\ncheat0_code = \"811EF6A4 03E7\"\n"
        "cheat1_desc = \"Have\\All Items\\ Bombs\"\ncheat1_code = \"801EF6A5 0028\"\n")
                                      << QStringList{"Infinite: Rupees|811EF6A4 03E7",
                                                     "Have: All Items: Bombs|801EF6A5 0028"};
    // The backslashes of a DOS path must stay, or the instruction would be useless. The row above
    // and this one together mark the limit of the rule for menus.
    QTest::newRow("a path is not a group")
        << QByteArray("cheats = 1\ncheat0_desc = \"Copy SAVE.DAT to C:\\GAMES\\DOOM\"\ncheat0_code = \"iddqd\"\n")
        << QStringList{"Copy SAVE.DAT to C:\\GAMES\\DOOM|iddqd"};
    QTest::newRow("entities") << QByteArray(
        "cheats = 2\ncheat0_desc = \"Catch &quot;Pok&eacute;mon&quot; &amp; more\"\ncheat0_code = \"80012345 0001\"\n"
        "cheat1_desc = \"Ash&#39;s Pok&#233;dex, &#x2018;all&#x2019;\"\ncheat1_code = \"80012346 0001\"\n")
                              << QStringList{"Catch \"Pok\u00e9mon\" & more|80012345 0001",
                                             "Ash's Pok\u00e9dex, \u2018all\u2019|80012346 0001"};
    QTest::newRow("descriptions encoded twice")
        << QByteArray("cheats = 2\ncheat0_desc = \"Cheatmen\xc3\x83\xc2\xbc\"\ncheat0_code = \"80012345 0001\"\n"
                      "cheat1_desc = \"Hit \xc3\xa2\xe2\x82\xac\xc5\x93X\xc3\xa2\xe2\x82\xac Button\"\ncheat1_code = "
                      "\"80012346 0001\"\n")
        << QStringList{"Cheatmen\u00fc|80012345 0001", "Hit \u201cX\u201d Button|80012346 0001"};
    // A cheat without a code is kept, as it is often a heading or a note about the ones after it.
    // Its list of codes is empty, so the joined text has no bar.
    QTest::newRow("a name without a code")
        << QByteArray("cheats = 2\ncheat0_desc = \"Enable Code (Must Be On)\"\ncheat0_code = \"\"\n"
                      "cheat1_desc = \"Moon Jump\"\ncheat1_code = \"D01C84B4 0020\"\n")
        << QStringList{"Enable Code (Must Be On)", "Moon Jump|D01C84B4 0020"};
    QTest::newRow("no count: not a cheat file") << QByteArray("cheat0_desc = \"x\"\n") << QStringList{"<none>"};
    // The length is passed because the bytes contain NULs; without it the array would end at the
    // first one and the reader would see less than the test means it to.
    QTest::newRow("random bytes") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16) << QStringList{"<none>"};
}

void TestImport::chtFilesGiveTheirCheats()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, cheats);
    // Decoded first, as in an import: ParseCht takes text and not bytes, so encodings and entities
    // are settled before a line is looked at.
    const std::optional<QList<TImportedCheat>> parsed = ParseCht(DecodeCollectionText(file));
    QStringList got;
    if (!parsed)
        got.append("<none>");
    else
        for (const TImportedCheat& cheat : *parsed)
            got.append((QStringList{cheat.Description} + cheat.Codes).join('|'));
    QCOMPARE(got, cheats);
}

void TestImport::pnachFilesGiveTheirGameAndCheats_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("cheats");
    // Of a patch line only the address and the value are kept: "patch=1,EE,2043F5B4,word,43C80000"
    // becomes "2043F5B4 43C80000". Patches that follow one comment belong together as one cheat.
    QTest::newRow("older: comments and patches")
        << QByteArray("gametitle=Grand Theft Auto III [SLUS-20062] (U)\ncomment=Infinite health by Codemasters\n"
                      "patch=1,EE,2043F5B4,word,43C80000\npatch=1,EE,2043F5B8,word,00000001\n")
        << "Grand Theft Auto III" << QStringList{"Infinite health by Codemasters|2043F5B4 43C80000|2043F5B8 00000001"};
    // In the newer form the heading names the cheat and the description is added to the same line
    // after a space. The title loses its serial and region.
    QTest::newRow("newer: headings with descriptions")
        << QByteArray(
               "gametitle=Okami [SLUS-21115] (U)\r\n\r\n[Infinite Ink]\r\ndescription=Never runs dry\r\n"
               "patch=1,EE,20D2E6E4,extended,00000384\r\n\r\n[Max Yen]\r\npatch=1,EE,20B4A0B8,extended,05F5E0FF\r\n")
        << "Okami" << QStringList{"Infinite Ink Never runs dry|20D2E6E4 00000384", "Max Yen|20B4A0B8 05F5E0FF"};
    // Serial and checksum stand bare behind the title. They have to be known by their form,
    // because a colon and a number are part of the title itself.
    QTest::newRow("serial and checksum loose")
        << QByteArray("gametitle=Metal Gear Solid 3: Snake Eater SLES-82013 086273D2\n[Infinite Ammo]\n"
                      "patch=1,EE,20A1B2C4,extended,000003E7\n")
        << "Metal Gear Solid 3: Snake Eater" << QStringList{"Infinite Ammo|20A1B2C4 000003E7"};
    QTest::newRow("standard, serial and checksum set off with stars") << QByteArray(
        "gametitle=ICO * NTSC-U * SCUS-97113 * 6F8545DB\n[Walk Through Walls]\npatch=1,EE,2012ABCD,word,00000000\n")
                                                                      << "ICO"
                                                                      << QStringList{
                                                                             "Walk Through Walls|2012ABCD 00000000"};
    QTest::newRow("a standard and a serial in brackets")
        << QByteArray(
               "gametitle=Kingdom Hearts NTSC-U [SLUS-20370] (U)\n[Max Munny]\npatch=1,EE,2032BAE0,extended,0098967F\n")
        << "Kingdom Hearts" << QStringList{"Max Munny|2032BAE0 0098967F"};
    // Two forms that are easy to miss: a serial with an underscore and a dot, and a checksum of
    // eight digits that has no letter to show it is hex.
    QTest::newRow("a PAL serial with a dot, all digits in the checksum")
        << QByteArray("gametitle=Shadow of the Colossus PAL SCES_534.58 12345678\n[Infinite "
                      "Grip]\npatch=1,EE,20C7A3A0,extended,42C80000\n")
        << "Shadow of the Colossus" << QStringList{"Infinite Grip|20C7A3A0 42C80000"};
    QTest::newRow("entities in the title and the descriptions")
        << QByteArray("gametitle=Ratchet &amp; Clank [SCUS-97199] (U)\n[Max Bolts]\ndescription=Bolts &amp; more\n"
                      "patch=1,EE,2071A4C8,extended,05F5E0FF\n")
        << "Ratchet & Clank" << QStringList{"Max Bolts Bolts & more|2071A4C8 05F5E0FF"};
    // Patches without a heading above them get the name "Codes" rather than being dropped or added
    // to the first heading.
    QTest::newRow("codes before the first heading come first")
        << QByteArray("gametitle=Okami [SLUS-21115] (U)\npatch=1,EE,20000000,extended,00000001\n[Max Yen]\n"
                      "patch=1,EE,20B4A0B8,extended,05F5E0FF\n")
        << "Okami" << QStringList{"Codes|20000000 00000001", "Max Yen|20B4A0B8 05F5E0FF"};
    // A comment names the patches that follow it. The last one has none after it, so it is joined
    // to the cheat before: "Max money by Codemasters".
    QTest::newRow("older: codes before the first comment come first, each comment names its own")
        << QByteArray("gametitle=Grand Theft Auto III [SLUS-20062] (U)\npatch=1,EE,20000000,word,00000001\n"
                      "comment=Infinite health\npatch=1,EE,2043F5B4,word,43C80000\n"
                      "comment=Max money\npatch=1,EE,2043F5B8,word,000F423F\ncomment=by Codemasters\n")
        << "Grand Theft Auto III"
        << QStringList{"Codes|20000000 00000001", "Infinite health|2043F5B4 43C80000",
                       "Max money by Codemasters|2043F5B8 000F423F"};
    // Where a file has headings, they name the cheats, and a comment above the first one speaks of
    // the file. Taken as a name, it would produce a cheat without codes.
    QTest::newRow("the file's comment before headings names no cheat")
        << QByteArray("gametitle=Okami [SLUS-21115] (U)\ncomment=Cheats for Okami\n[Max Yen]\n"
                      "patch=1,EE,20B4A0B8,extended,05F5E0FF\n")
        << "Okami" << QStringList{"Max Yen|20B4A0B8 05F5E0FF"};
    // Without a title there is no telling which game the codes are for, since such a file is named
    // by a checksum. The empty title in this row stands for "refused".
    QTest::newRow("no game title") << QByteArray("patch=1,EE,2043F5B4,word,43C80000\n") << "" << QStringList{};
}

void TestImport::pnachFilesGiveTheirGameAndCheats()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, title);
    QFETCH(QStringList, cheats);
    const std::optional<TImportedGame> game = ParsePnach(DecodeCollectionText(file));
    // Ties the two notions together: a file is accepted exactly when the row gives a title. For a
    // refused one there is nothing more to compare.
    QCOMPARE(game.has_value(), !title.isEmpty());
    if (!game)
        return;
    QCOMPARE(game->Title, title);
    // Index 2 of the table is the PlayStation 2, the machine type of any file of this format,
    // whatever folder holds it. The pointers are compared, so the game must refer to the table's
    // own entry and not to a copy.
    QCOMPARE(game->Platform, &Platforms()[2]);
    QStringList got;
    for (const TImportedCheat& cheat : game->Cheats) {
        // A heading's description follows it on the same line.
        got.append((QStringList{cheat.Description} + cheat.Codes).join('|'));
    }
    QCOMPARE(got, cheats);
}

void TestImport::collectionTextIsDecoded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("UTF-8") << QByteArray("Pok\xc3\xa9mon") << QString::fromUtf8("Pok\xc3\xa9mon");
    // The mark must not stay in the text: it would stand before the first word and keep that word
    // from being recognised.
    QTest::newRow("UTF-8 with a byte order mark")
        << QByteArray("\xef\xbb\xbfPok\xc3\xa9mon") << QString::fromUtf8("Pok\xc3\xa9mon");
    // An editor added the mark to a file it did not encode: the mark is
    // dropped and the rest read as Windows-1252, its UTF-8 letters mended.
    QTest::newRow("a byte order mark before Windows-1252")
        << QByteArray("\xef\xbb\xbfPok\xe9mon \x93quoted\x94")
        << QString::fromUtf8("Pok\xc3\xa9mon \xe2\x80\x9cquoted\xe2\x80\x9d");
    // One file with both encodings: the first accented letter is UTF-8, the second a single
    // Windows-1252 byte. Each must be read by its own rule. The literal is split after the mark
    // because "C" is a hex digit, which the escape before it would take in.
    QTest::newRow("a byte order mark before UTF-8 with a Windows-1252 letter")
        << QByteArray("\xef\xbb\xbf"
                      "Caf\xc3\xa9 and Pok\xe9mon")
        << QString::fromUtf8("Caf\xc3\xa9 and Pok\xc3\xa9mon");
    QTest::newRow("UTF-8 encoded twice") << QByteArray("Pok\xc3\x83\xc2\xa9mon") << QString::fromUtf8("Pok\xc3\xa9mon");
    QTest::newRow("Windows-1252") << QByteArray("Pok\xe9mon \x80 \x93quoted\x94")
                                  << QString::fromUtf8("Pok\xc3\xa9mon \xe2\x82\xac \xe2\x80\x9cquoted\xe2\x80\x9d");
    QTest::newRow("encoded twice through Windows-1252")
        << QByteArray("Cheatmen\xc3\x83\xc2\xbc") << QString::fromUtf8("Cheatmen\xc3\xbc");
    // The closing quote's third byte, 9D, has no character in Windows-1252, so a program that
    // encoded the text twice could lose it. The two letters that are left have to be enough to
    // recognise the quote.
    QTest::newRow("quotes encoded twice, the closing one's last byte lost")
        << QByteArray("Hit \xc3\xa2\xe2\x82\xac\xc5\x93X\xc3\xa2\xe2\x82\xac Button")
        << QString::fromUtf8("Hit \xe2\x80\x9cX\xe2\x80\x9d Button");
    QTest::newRow("quotes encoded twice, the closing one's last byte kept")
        << QByteArray("Hit \xc3\xa2\xe2\x82\xac\xc5\x93X\xc3\xa2\xe2\x82\xac\xc2\x9d Button")
        << QString::fromUtf8("Hit \xe2\x80\x9cX\xe2\x80\x9d Button");
    // Only the damaged stretch is mended. Treating the whole text as encoded twice would ruin the
    // letters around it that were right, so the decision is made for each stretch.
    QTest::newRow("encoded twice among letters that were not")
        << QByteArray("Caf\xc3\xa9 \xe2\x80\x93 Cheatmen\xc3\x83\xc2\xbc \xe7\x84\xa1\xe9\x99\x90")
        << QString::fromUtf8("Caf\xc3\xa9 \xe2\x80\x93 Cheatmen\xc3\xbc \xe7\x84\xa1\xe9\x99\x90");
    QTest::newRow("encoded twice in a Windows-1252 file")
        << QByteArray("Pok\xe9mon, Cheatmen\xc3\xbc") << QString::fromUtf8("Pok\xc3\xa9mon, Cheatmen\xc3\xbc");
    // One round of mending leaves the text still encoded twice, so the step has to be repeated
    // until nothing more changes.
    QTest::newRow("encoded three times") << QByteArray("Pok\xc3\x83\xc6\x92\xc3\x82\xc2\xa9mon")
                                         << QString::fromUtf8("Pok\xc3\xa9mon");
    QTest::newRow("named entities") << QByteArray(
        "Pok&eacute;mon &amp; &quot;Friends&quot; &lt;3&gt; &Uuml;ber &hellip;")
                                    << QString::fromUtf8("Pok\xc3\xa9mon & \"Friends\" <3> \xc3\x9c"
                                                         "ber \xe2\x80\xa6");
    // Numbers from 128 to 159 are read as Windows-1252, as browsers do, which makes &#150; a dash
    // instead of a control character. The last one, 128512, lies beyond 16 bits and needs two
    // units in a QString.
    QTest::newRow("numbered entities")
        << QByteArray("Bug&#39;s Pok&#233;mon &#xE9;&#X2019; &#150; &#128512;")
        << QString::fromUtf8("Bug's Pok\xc3\xa9mon \xc3\xa9\xe2\x80\x99 \xe2\x80\x93 \xf0\x9f\x98\x80");
    // What does not name a printable character stays as it was typed: unknown names, missing
    // digits, a line break, a NUL, 129, which Windows-1252 leaves without a character, and a name
    // without its semicolon. Decoding &#10; would split a line of the file in two.
    QTest::newRow("what only looks like an entity")
        << QByteArray("R&D &foo; & ;&#; &#10; &#0; &#129; &amp") << QString("R&D &foo; & ;&#; &#10; &#0; &#129; &amp");
    // The text is passed over once. A second pass would turn "&amp;eacute;", which says that an
    // entity's text is meant, into the letter.
    QTest::newRow("an entity's result is not decoded again")
        << QByteArray("&amp;amp; Pok&amp;eacute;mon") << QString("&amp; Pok&eacute;mon");
    // Accented letters that follow each other in ordinary words are not to be taken for a text
    // encoded twice.
    QTest::newRow("Latin letters meant as such")
        << QByteArray("Caf\xc3\xa9 \xc3\xa0 la carte") << QString::fromUtf8("Caf\xc3\xa9 \xc3\xa0 la carte");
}

void TestImport::collectionTextIsDecoded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeCollectionText(bytes), text);
}

void TestImport::txtFilesAreTakenAsTheyAre_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text"); // "<none>": not a cheat file
    // Only the line ends are changed, to the CR LF the library's files use. A final break is
    // neither added nor removed, as the next row shows.
    QTest::newRow("LF lines") << QByteArray("Type on the console:\nMPKFA for god mode\n")
                              << "Type on the console:\r\nMPKFA for god mode\r\n";
    QTest::newRow("CR LF kept, no final break") << QByteArray("IDDQD\r\nIDKFA") << "IDDQD\r\nIDKFA";
    QTest::newRow("Windows-1252") << QByteArray("Pok\xe9mon\n") << QString::fromUtf8("Pok\xc3\xa9mon\r\n");
    QTest::newRow("Windows-1252 after a byte order mark")
        << QByteArray("\xef\xbb\xbfPok\xe9mon\n") << QString::fromUtf8("Pok\xc3\xa9mon\r\n");
    // A NUL shows that the bytes are no text. The length is passed explicitly because the literal
    // would otherwise end there.
    QTest::newRow("a NUL byte: not text") << QByteArray("MZ\x90\x00\x03", 5) << "<none>";
}

void TestImport::txtFilesAreTakenAsTheyAre()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The mark for a refused file replaces the missing value, so one comparison covers both
    // outcomes.
    QCOMPARE(ParseTxt(bytes).value_or("<none>"), text);
}

void TestImport::systemFoldersNameTheirMachineType_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("platform"); // its caption, or empty for none
    QTest::newRow("PlayStation") << "Sony - PlayStation"
                                 << "PSX";
    QTest::newRow("in other letter case") << "sony - playstation"
                                          << "PSX";
    // This name begins with the whole of the PlayStation's, so names have to be compared to their
    // end. "Sony - PlayStation Portable" further down is the same trap for a system that has no
    // list.
    QTest::newRow("PlayStation 2") << "Sony - PlayStation 2"
                                   << "PSX2";
    QTest::newRow("Nintendo 64") << "Nintendo - Nintendo 64"
                                 << "N64";
    QTest::newRow("Game Boy") << "Nintendo - Game Boy"
                              << "GB";
    // Two system folders lead to one machine type, so their games share a list and a folder in the
    // library.
    QTest::newRow("Game Boy Color, in capitals") << "NINTENDO - GAME BOY COLOR"
                                                 << "GB";
    QTest::newRow("Dreamcast") << "Sega - Dreamcast"
                               << "DC";
    QTest::newRow("DOS") << "DOS"
                         << "PC";
    QTest::newRow("a system without a list") << "Nintendo - Super Nintendo Entertainment System"
                                             << "";
    QTest::newRow("a machine type is no system folder") << "PSX"
                                                        << "";
    QTest::newRow("part of a name") << "Sony - PlayStation Portable"
                                    << "";
}

void TestImport::systemFoldersNameTheirMachineType()
{
    QFETCH(QString, folder);
    QFETCH(QString, platform);
    const TPlatform* found = PlatformOfSystemFolder(folder);
    // Null means that the system has no list here. An empty and a null QString compare equal, so
    // the empty cell of a row matches it.
    QCOMPARE(found ? found->Caption : QString(), platform);
}

void TestImport::summarySaysEachCountInItsNumber_data()
{
    QTest::addColumn<QString>("count"); // what is counted: a reason, "imported" or "kept"
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("line");
    // The constants are the plural texts, which also serve as the keys of Skipped; the singular is
    // made when the summary is written. Each pair gives the key first and the wording expected for
    // a count of one second.
    const QList<QPair<QString, QString>> reasons = {
        {ImportSkip::UnknownSystem, "file of a system without a list here"},
        {ImportSkip::NotACheatFile, "file that is not a cheat file"},
        {ImportSkip::Unreadable, "file that could not be read"},
        {ImportSkip::TooLarge, "file larger than any cheat (64 MiB)"},
        {ImportSkip::OutsidePath, "archive entry with a path outside the archive"},
        {ImportSkip::SymbolicLink, "symbolic link in the archive"},
        {ImportSkip::UnsafeName, "game whose name cannot be a file name"},
        {ImportSkip::Unstorable, "cheat holding characters the library cannot store"},
    };
    for (const auto& [many, one] : reasons) {
        QTest::addRow("%s, 1", qPrintable(one)) << many << 1 << "en"
                                                << "  1 " + one;
        QTest::addRow("%s, 2", qPrintable(one)) << many << 2 << "en"
                                                << "  2 " + many;
    }
    // The reason that a list cannot take a game is built at run time and contains its own count,
    // which has to agree with the number before it: "1 game not listed ... cannot take it", "2
    // games ... cannot take them".
    for (const int n : {1, 2}) {
        const QString listed = ImportSkip::NotListed("N64list.txt", "it is not a text file", n);
        QTest::addRow("not listed, %d", n)
            << listed << n << "en"
            << QString("  %1 %2 not listed, as N64list.txt cannot take %3 (it is not a text file)")
                   .arg(n)
                   .arg(n == 1 ? "game" : "games", n == 1 ? "it" : "them");
    }
    QTest::newRow("imported, 0") << "imported" << 0 << "en"
                                 << "Imported 0 cheats for 0 games (0 new in the lists).";
    QTest::newRow("imported, 1") << "imported" << 1 << "en"
                                 << "Imported 1 cheat for 1 game (1 new in the lists).";
    QTest::newRow("imported, 2") << "imported" << 2 << "en"
                                 << "Imported 2 cheats for 2 games (2 new in the lists).";
    QTest::newRow("kept, 1") << "kept" << 1 << "en"
                             << "1 game was already in the library, kept as it is.";
    QTest::newRow("kept, 2") << "kept" << 2 << "en"
                             << "2 games were already in the library, kept as they are.";
    QTest::newRow("updated, 1") << "updated" << 1 << "en"
                                << "1 game imported before was updated.";
    QTest::newRow("updated, 2") << "updated" << 2 << "en"
                                << "2 games imported before were updated.";
    QTest::newRow("current, 1") << "current" << 1 << "en"
                                << "1 game imported before was already current.";
    QTest::newRow("current, 2") << "current" << 2 << "en"
                                << "2 games imported before were already current.";
    // The same counters as in the row before but with no game written. Then one sentence replaces
    // the count, as there is nothing else to report.
    QTest::newRow("all current") << "all current" << 2 << "en"
                                 << "Everything was already current.";
    QTest::newRow("changed, 1") << "changed" << 1 << "en"
                                << "1 game you changed was kept as it is.";
    QTest::newRow("changed, 2") << "changed" << 2 << "en"
                                << "2 games you changed were kept as they are.";
    // A full disk fails every file after the first: a few are named.
    QTest::newRow("failed, 1") << "failed" << 1 << "en"
                               << "1 file could not be written: f1";
    QTest::newRow("failed, 2") << "failed" << 2 << "en"
                               << "2 files could not be written: f1; f2";
    // Five names are given and the rest counted: 7 less 5 leaves "and 2 more". Without the limit a
    // full disk would fill the summary with one line of text per file.
    QTest::newRow("failed, 7") << "failed" << 7 << "en"
                               << "7 files could not be written: f1; f2; f3; f4; f5; and 2 more";
    QTest::newRow("German, updated") << "updated" << 2 << "de"
                                     << "2 früher importierte Spiele wurden aktualisiert.";
    QTest::newRow("German, 1") << ImportSkip::Unreadable << 1 << "de"
                               << "  1 Datei, die nicht gelesen werden konnte";
    QTest::newRow("German, 2") << ImportSkip::Unreadable << 2 << "de"
                               << "  2 Dateien, die nicht gelesen werden konnten";
}

void TestImport::summarySaysEachCountInItsNumber()
{
    QFETCH(QString, count);
    QFETCH(int, n);
    QFETCH(QString, language);
    QFETCH(QString, line);
    QTranslator german;
    // Translations are found relative to the built program, not the test, so the texts checked are
    // the ones that ship beside it. The translator is declared outside the block because the
    // application keeps using it until it is removed.
    if (language == "de") {
        // The build's translation, beside the program it was made for.
        const QString folder = QFileInfo(VANTREL_BINARY).absolutePath() + "/../translations";
        QVERIFY2(german.load("vantrel_de", folder), qPrintable(folder));
        QVERIFY(QCoreApplication::installTranslator(&german));
    }
    TImportSummary summary;
    // The counters are set in the combinations an import produces: a replaced game is also a
    // written one, and a current or a changed one is also already in the library. Setting one
    // alone would test a summary that cannot occur.
    if (count == "imported")
        summary.CheatsImported = summary.GamesWritten = summary.GamesAdded = n;
    else if (count == "kept")
        summary.AlreadyInLibrary = n;
    else if (count == "updated")
        summary.Replaced = summary.GamesWritten = n;
    else if (count == "current" || count == "all current")
        summary.Current = summary.AlreadyInLibrary = n, summary.GamesWritten = count == "current";
    else if (count == "changed")
        summary.KeptChanged = summary.AlreadyInLibrary = n;
    else if (count == "failed")
        for (int i = 1; i <= n; ++i)
            summary.Failed.append(QString("f%1").arg(i));
    else
        summary.Skipped[count] = n;
    // Whole lines are compared, so "1 game ..." cannot pass by being found inside "11 games ...".
    const QStringList lines = summary.Text().split('\n');
    // Taken out before the check, because a failing check returns at once and the rows after it
    // are in English. Removing a translator that was not installed does nothing.
    QCoreApplication::removeTranslator(&german);
    QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
}

void TestImport::collectionIsImportedAndASecondImportChangesNothing_data()
{
    QTest::addColumn<bool>("zipped");
    QTest::newRow("a folder") << false;
    QTest::newRow("a zip archive") << true;
}

void TestImport::collectionIsImportedAndASecondImportChangesNothing()
{
    QFETCH(bool, zipped);
    TWorkDir dir;
    MakeLibrary(dir);
    // The name begins with "source", which EachFile leaves out, so the snapshots below hold the
    // library and not the collection.
    QString source = dir.Path() + "/source";
    if (zipped) {
        dir.MakeDir("source");
        source += "/cheats.zip";
        TZipWriter zip(source);
        // Both forms have the folder "cheats" above the system folders, so the import has to find
        // those at a depth it does not know beforehand.
        for (const auto& [path, bytes] : Collection())
            zip.Add("cheats/" + path, bytes);
    } else {
        WriteFolder(dir, "source/cheats", Collection());
    }
    const TImportSummary summary = ImportCheats(source);
    QVERIFY2(!summary.Stopped, qPrintable(summary.Text()));
    // Zelda (three variants, merged), Crash, Spyro, Dragon Quest (one of its
    // two cheats), Blood, Tekken Tag Tournament; Doom was the user's.
    QCOMPARE(summary.GamesWritten, 6);
    // Three Zelda variants with one cheat each, then one each for Crash, Spyro, Dragon Quest,
    // Blood and Tekken.
    QCOMPARE(summary.CheatsImported, 8);
    QCOMPARE(summary.GamesAdded, 4); // Zelda and Spyro were listed already
    QCOMPARE(summary.AlreadyInLibrary, 1);
    QCOMPARE(summary.Skipped.value(ImportSkip::UnknownSystem), 1);
    QCOMPARE(summary.Skipped.value(ImportSkip::NotACheatFile), 1);
    QCOMPARE(summary.Skipped.value(ImportSkip::Unstorable), 1);
    // Each character that could not be stored is named, in the order met, so that a user can see
    // why a cheat is missing. The cheat is dropped alone: its neighbour "Max Gold" from the same
    // file is in the library below.
    QCOMPARE(summary.UnstorableCharacters, (QStringList{"\u7121", "\u9650"}));

    QCOMPARE(dir.Read("Cheats/N64/The Legend of Zelda: Ocarina of Time.vnt"),
             QByteArray("The Legend of Zelda: Ocarina of Time\r\n\r\n\r\n\r\n\r\n"
                        "Variants:\r\n"
                        "  Legend of Zelda, The - Ocarina of Time (USA) (GameShark)\r\n"
                        "  Legend of Zelda, The - Ocarina of Time (Europe) (Action Replay)\r\n"
                        "  Legend of Zelda, The - Ocarina of Time (Japan) (GameShark)\r\n"
                        "\r\n"
                        "Legend of Zelda, The - Ocarina of Time (USA) (GameShark)\r\n"
                        "========================================================\r\n"
                        "\r\nInfinite Health\r\n811A5E9A 0140\r\n813AD894 42C8\r\n"
                        "\r\n"
                        "Legend of Zelda, The - Ocarina of Time (Europe) (Action Replay)\r\n"
                        "===============================================================\r\n"
                        "\r\nHave All Items\r\nD01C84B4 0000\r\n801AC4AC 00??\r\n"
                        "\r\n"
                        "Legend of Zelda, The - Ocarina of Time (Japan) (GameShark)\r\n"
                        "==========================================================\r\n"
                        "\r\nMoon Jump\r\nD01C84B4 0020\r\n"));
    QCOMPARE(dir.Read("Cheats/PSX/Dragon Quest.vnt"),
             QByteArray("Dragon Quest\r\n\r\n\r\n\r\n\r\nDragon Quest (Japan)\r\n====================\r\n"
                        "\r\nMax Gold\r\n80012346 FFFF\r\n"));
    QCOMPARE(dir.Read("Cheats/PC/Blood.vnt"),
             QByteArray("Blood\r\n\r\n\r\n\r\n\r\nType on the console:\r\nMPKFA for god mode\r\n"));
    QVERIFY(dir.Read("Cheats/PSX2/Tekken Tag Tournament.vnt")
                .contains("\r\nInfinite Health Player one never loses\r\n203A4B5C 000000FF\r\n"));
    QCOMPARE(dir.Read("Cheats/DC/doom.vnt"), QByteArray("the user's own Doom cheat\r\n"));
    // One file and no more: the import recognised doom.vnt as the file for the list's "DOOM" and
    // put no Doom.vnt beside it.
    QCOMPARE(dir.Entries("Cheats/DC"), QStringList{"doom.vnt"});
    // New entries at the end, the lists' own bytes kept.
    QCOMPARE(dir.Read("N64list.txt"), QByteArray("The Legend of Zelda: Ocarina of Time\r\nWave Race 64"));
    // Spyro was in the list and is not added again, though the collection spells it with a capital
    // "The". The file gets the list's spelling, as the listing of the folder shows.
    QCOMPARE(dir.Read("psxlist.txt"), QByteArray("Tekken\r\nSpyro the Dragon\r\nCrash Bandicoot\r\nDragon Quest\r\n"));
    // Named as the list spells it.
    QCOMPARE(dir.Entries("Cheats/PSX"),
             (QStringList{"Crash Bandicoot.vnt", "Dragon Quest.vnt", "Spyro the Dragon.vnt"}));
    QCOMPARE(dir.Read("pclist.txt"), QByteArray("Doom\r\nBlood\r\n"));
    QCOMPARE(dir.Read("psx2list.txt"), QByteArray("Tekken Tag Tournament\r\n"));
    QCOMPARE(dir.Read("DClist.txt"), QByteArray("DOOM\r\n"));

    // Taken after the first import, with its record and locks in it. The second import may
    // therefore not even write the record again with other content.
    const QMap<QString, QByteArray> before = Snapshot(dir);
    const TImportSummary again = ImportCheats(source);
    QCOMPARE(Snapshot(dir), before);
    QCOMPARE(again.GamesWritten, 0);
    QCOMPARE(again.GamesAdded, 0);
    // The six games just written and the user's Doom. Games the import wrote itself count as being
    // there, like any other.
    QCOMPARE(again.AlreadyInLibrary, 7);
}

void TestImport::gameListedUnderASpellingNoFileCanHoldIsImportedUnderOneItCan()
{
    TWorkDir dir;
    MakeLibrary(dir);
    // The listed spelling has a slash, the files' has none and lacks a space as well. All of them
    // share one key, so the two files are one game, and it is the list's spelling that has to be
    // made storable.
    dir.Write("N64list.txt", "Clay Fighter 63 1/3\r\n");
    WriteFolder(dir, "source",
                {{kN64 + "ClayFighter 63 1-3 (USA).cht", Cht({{"Infinite Health", "8109C8A6 0090"}})},
                 {kN64 + "ClayFighter 63 1-3 (Europe).cht", Cht({{"Max Power", "8109C8A8 0090"}})}});
    const TImportSummary summary = ImportCheats(dir.Path() + "/source");
    QCOMPARE(summary.GamesWritten, 1);
    QCOMPARE(dir.Entries("Cheats/N64"), QStringList{"Clay Fighter 63 1-3.vnt"});
    QVERIFY(dir.Read("Cheats/N64/Clay Fighter 63 1-3.vnt").contains("Max Power"));
    // Listed under the file's spelling, so that picking it finds the file.
    QCOMPARE(dir.Read("N64list.txt"), QByteArray("Clay Fighter 63 1/3\r\nClay Fighter 63 1-3\r\n"));
    // The second import meets a list with two entries for one game. It has to settle on the one
    // that names the file; otherwise it would add a third line or write a second file.
    const QMap<QString, QByteArray> before = Snapshot(dir);
    ImportCheats(dir.Path() + "/source");
    QCOMPARE(Snapshot(dir), before);
}

void TestImport::gameIsNamedByItsBestSpellingWhicheverFileComesFirst_data()
{
    QTest::addColumn<QByteArray>("listed"); // N64list.txt
    // In the order the archive holds them; "path\ntext", a cheat of its own where there is no text.
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<QString>("file");    // the game's, in the library
    QTest::addColumn<QByteArray>("list"); // N64list.txt afterwards
    // A null array serves two columns. As "listed" it makes N64list.txt empty, and as "list" it
    // means that the list is not checked, for the row that is about another machine type. The test
    // asks isNull for this, since an empty but non-null array would be compared.
    const QByteArray none;
    QTest::newRow("mixed case met after capitals")
        << none << QByteArrayList{kN64 + "AEROGAUGE (Japan).cht", kN64 + "AeroGauge (USA).cht"}
        << "Cheats/N64/AeroGauge.vnt" << QByteArray("AeroGauge\r\n");
    QTest::newRow("the apostrophe met after the spelling without it")
        << none
        << QByteArrayList{kN64 + "Legend of Zelda, The - Majoras Mask (USA).cht",
                          kN64 + "Legend of Zelda, The - Majora's Mask (Europe).cht",
                          kN64 + "Legend of Zelda, The - Majoras Mask (Japan).cht"}
        << "Cheats/N64/The Legend of Zelda: Majora's Mask.vnt" << QByteArray("The Legend of Zelda: Majora's Mask\r\n");
    QTest::newRow("the best spelling met first")
        << none << QByteArrayList{kN64 + "AeroGauge (USA).cht", kN64 + "AEROGAUGE (Japan).cht"}
        << "Cheats/N64/AeroGauge.vnt" << QByteArray("AeroGauge\r\n");
    QTest::newRow("capitals only: the case of its words")
        << none << QByteArrayList{kN64 + "DARK RIFT (USA).cht", kN64 + "DARK RIFT (Europe).cht"}
        << "Cheats/N64/Dark Rift.vnt" << QByteArray("Dark Rift\r\n");
    QTest::newRow("the list's spelling over a better one met")
        << QByteArray("AEROGAUGE\r\n") << QByteArrayList{kN64 + "AeroGauge (USA).cht", kN64 + "AEROGAUGE (Japan).cht"}
        << "Cheats/N64/AEROGAUGE.vnt" << QByteArray("AEROGAUGE\r\n");
    // A title that cannot name a file, met first, is not the game's end: it
    // goes under the spelling that can.
    QTest::newRow("a spelling no file can hold, then one it can")
        << none
        << QByteArrayList{"pcsx2/0A1B2C3D.pnach\ngametitle=Rock/Roll Racing [SLUS-00000]\n[Cash]\n"
                          "patch=1,EE,20000000,word,1\n",
                          "Sony - PlayStation 2/Rock_Roll Racing (USA).cht"}
        << "Cheats/PSX2/Rock-Roll Racing.vnt" << none;
}

void TestImport::gameIsNamedByItsBestSpellingWhicheverFileComesFirst()
{
    QFETCH(QByteArray, listed);
    QFETCH(QByteArrayList, files);
    QFETCH(QString, file);
    QFETCH(QByteArray, list);
    TWorkDir dir;
    MakeLibrary(dir);
    dir.Write("N64list.txt", listed);
    dir.MakeDir("source");
    QList<QByteArray> cheats;
    {
        TZipWriter zip(dir.Path() + "/source/cheats.zip");
        for (const QByteArray& entry : files) {
            // Only the first line break parts the path from the text, so the text may have lines
            // of its own. An entry without a break is just a path and gets a cheat made for it.
            const qsizetype text = entry.indexOf('\n');
            const QByteArray path = text < 0 ? entry : entry.left(text);
            // The cheat made up for a file carries the file's path in its name, so the merged
            // result can be searched for each variant separately. The pnach row brings its own
            // cheat, called "Cash".
            cheats.append(text < 0 ? "Cheat of " + path : QByteArray("Cash"));
            zip.Add(path, text < 0 ? Cht({{cheats.last(), "80000000 0001"}}) : entry.mid(text + 1));
        }
    }
    const TImportSummary summary = ImportCheats(dir.Path() + "/source/cheats.zip");
    // Nothing may be counted as skipped, not even the title with a slash: a spelling that cannot
    // name a file is no fault as long as another file of the same game offers one that can.
    QVERIFY2(summary.Skipped.isEmpty(), qPrintable(summary.Text()));
    QCOMPARE(summary.GamesWritten, 1);
    const QString folder = QFileInfo(file).path();
    QCOMPARE(dir.Entries(folder), QStringList{QFileInfo(file).fileName()});
    // One file with every variant in it.
    const QByteArray written = dir.Read(file);
    for (const QByteArray& cheat : std::as_const(cheats))
        QVERIFY2(written.contains(cheat), written.constData());
    if (!list.isNull())
        QCOMPARE(dir.Read("N64list.txt"), list);
    // A second import finds the game under the same name.
    const TImportSummary again = ImportCheats(dir.Path() + "/source/cheats.zip");
    QCOMPARE(again.GamesWritten, 0);
    QCOMPARE(dir.Entries(folder), QStringList{QFileInfo(file).fileName()});
}

void TestImport::retroArchCollectionReadsAsItsPlayersMeantIt()
{
    TWorkDir dir;
    MakeLibrary(dir);
    // Each file has one of the oddities tested singly above. Here they have to work together, from
    // the file's name to the bytes in the library and the list.
    WriteFolder(
        dir, "source",
        {
            {"Sony - PlayStation/Ridge Racer (USA).cht", Cht({{"Extra Cars", "800A+8888+0001+800A+8880+00C7"}})},
            {"Sony - PlayStation/Ridge Racer Revolution (USA).cht", Cht({{"All Tracks", "D007+7FB0+????"}})},
            {"Sony - PlayStation/Dance Dance Revolution (Japan) (Rev 1).cht", Cht({{"All Songs", "80012345 0001"}})},
            {"Nintendo - Game Boy/Bill _ Ted's Excellent Game Boy Adventure (USA, Europe).cht",
             Cht({{"Infinite Lives", "01FF37C1"}})},
            {kN64 + "Pok&eacute;mon Snap (USA).cht", Cht({{"Film &amp; more", "80012345 0001"}})},
            {kN64 + "Legend of Zelda, The - Majora's Mask (Germany) (GameShark).cht",
             Cht({{"Cheatmen\xc3\x83\xc2\xbc", ""},
                  {"Hit \xc3\xa2\xe2\x82\xac\xc5\x93X\xc3\xa2\xe2\x82\xac Button\\Infinite\\Rupees",
                   "811EF6A4 03E7"}})},
        });
    const TImportSummary summary = ImportCheats(dir.Path() + "/source");
    QCOMPARE(summary.GamesWritten, 6);
    QStringList psx = dir.Entries("Cheats/PSX");
    // Sorted by code, the longer name comes first: after "Ridge Racer" it goes on with a space,
    // which is smaller than the dot of ".vnt".
    psx.sort();
    QCOMPARE(psx, (QStringList{"Dance Dance Revolution.vnt", "Ridge Racer Revolution.vnt", "Ridge Racer.vnt"}));
    QVERIFY(dir.Read("Cheats/PSX/Ridge Racer.vnt").endsWith("\r\nExtra Cars\r\n800A8888 0001\r\n800A8880 00C7\r\n"));
    QVERIFY(dir.Read("Cheats/PSX/Ridge Racer Revolution.vnt").endsWith("\r\nAll Tracks\r\nD0077FB0 ????\r\n"));
    QCOMPARE(dir.Entries("Cheats/GB"), QStringList{"Bill & Ted's Excellent Game Boy Adventure.vnt"});
    QCOMPARE(dir.Read("Cheats/N64/Pok\u00e9mon Snap.vnt"),
             QByteArray("Pok\xe9mon Snap\r\n\r\n\r\n\r\n\r\nPok\xe9mon Snap (USA)\r\n==================\r\n"
                        "\r\nFilm & more\r\n80012345 0001\r\n"));
    // Mended, then stored in the code page: the quotes are its bytes 93 and 94.
    QCOMPARE(dir.Read("Cheats/N64/The Legend of Zelda: Majora's Mask.vnt"),
             QByteArray("The Legend of Zelda: Majora's Mask\r\n\r\n\r\n\r\n\r\n"
                        "Legend of Zelda, The - Majora's Mask (Germany) (GameShark)\r\n"
                        "==========================================================\r\n"
                        "\r\nCheatmen\xfc\r\n(no code)\r\n"
                        "\r\nHit \x93X\x94 Button: Infinite: Rupees\r\n811EF6A4 03E7\r\n"));
    // The additions stand in the order of their names, though the collection above was written to
    // the disk in another order. An archive's games are listed in the order of its entries
    // instead, as the test of zip names shows.
    QCOMPARE(dir.Read("psxlist.txt"),
             QByteArray(
                 "Tekken\r\nSpyro the Dragon\r\nDance Dance Revolution\r\nRidge Racer\r\nRidge Racer Revolution\r\n"));
    QCOMPARE(dir.Read("GBList.txt"), QByteArray("Tetris\r\nBill & Ted's Excellent Game Boy Adventure\r\n"));
}

void TestImport::faultOfTheWholeArchiveChangesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message"); // the start of it
    // Each message is matched from its start only, up to the point where the reason of the zip
    // library would follow. The %1 is filled in with the path of the file when the message is
    // compared.
    QTest::newRow("not an archive") << "noise"
                                    << "Cannot import %1: it is not a zip archive, or a damaged or incomplete one (";
    QTest::newRow("truncated") << "truncated"
                               << "Cannot import %1: it is not a zip archive, or a damaged or incomplete one (";
    QTest::newRow("missing") << "missing"
                             << "Cannot import %1: there is no such file or folder";
    QTest::newRow("a FIFO, which would never end") << "fifo"
                                                   << "Cannot import %1: it is neither a folder nor a file";
    QTest::newRow("over the bound of all files' sizes") << "oversized"
                                                        << "Cannot import %1: its files come to more than 8 GiB";
}

void TestImport::faultOfTheWholeArchiveChangesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    TWorkDir dir;
    MakeLibrary(dir);
    dir.MakeDir("source");
    const QString file = dir.Path() + "/source/cheats.zip";
    if (fault == "fifo")
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else if (fault != "missing") {
        TZipWriter zip(file, fault == "oversized");
        for (const auto& [path, bytes] : Collection())
            zip.Add(path, bytes);
        // A large entry first, so that a reader going front to back would
        // write the small ones before it found the end missing.
        zip.Add(kN64 + "Wave Race 64 (USA).cht", Cht({{"Big", QByteArray(3 << 20, 'A')}}));
    }
    if (fault == "truncated") {
        // The table of contents of a zip archive stands at its end, so losing 200 bytes makes the
        // archive unreadable as a whole although the entries at its front are intact. Nothing of
        // them may reach the library.
        QFile cut(file);
        QVERIFY(cut.resize(cut.size() - 200));
    }
    if (fault == "oversized") {
        // Three entries that say, in their headers, that they hold 3.75 GiB
        // each: a bomb that would fill the disk, refused unread.
        QFile zip(file);
        QVERIFY(zip.open(QIODevice::ReadWrite));
        QByteArray bytes = zip.readAll();
        int patched = 0;
        // An archive states each entry's size twice, in the central directory and before the
        // entry's data. Both are changed, so a reader is given the same figure whichever it
        // trusts.
        for (const QByteArray& header : {QByteArray("PK\x01\x02"), QByteArray("PK\x03\x04")}) {
            // The uncompressed size: 24 bytes into a central directory
            // entry, 22 into a local header.
            const int offset = header[2] == '\x01' ? 24 : 22;
            int count = 0;
            // The four bytes are F0000000 in hex, low byte first: 3.75 GiB. Three such entries
            // make 11.25 GiB, over the limit of 8, though each alone would be under it. The bytes
            // are replaced in place, so no offset in the archive moves.
            for (qsizetype at = bytes.indexOf(header); at >= 0 && count < 3;
                 at = bytes.indexOf(header, at + 4), ++count)
                bytes.replace(at + offset, 4, QByteArray("\x00\x00\x00\xF0", 4));
            patched += count;
        }
        // Three entries times two headers. A lower figure would mean that a signature was not
        // found, and the test would pass or fail for another reason than the one it names.
        QCOMPARE(patched, 6);
        zip.seek(0);
        zip.write(bytes);
    }
    if (fault == "noise") {
        QFile noise(file);
        QVERIFY(noise.open(QIODevice::WriteOnly));
        // Hex digits from a multiplication, the same on each run, so a failure can be repeated.
        // Nothing in them is a zip signature, as the digits are all lower-case letters and
        // numbers.
        for (int i = 0; i < 1000; ++i)
            noise.write(QByteArray::number(quint64(i) * 2654435761u, 16));
    }
    const QMap<QString, QByteArray> before = Snapshot(dir);
    // The import must throw instead of returning a summary, for then there is nothing to sum up.
    // The snapshot compared afterwards includes hidden files, so neither a lock, nor a record, nor
    // a temporary may be left behind.
    const QString thrown = ThrownMessage([&] { ImportCheats(file); });
    QVERIFY2(thrown.startsWith(message.arg(file)), qPrintable(thrown));
    QCOMPARE(Snapshot(dir), before);
}

void TestImport::faultyEntriesAreSkippedAndCounted()
{
    TWorkDir dir;
    MakeLibrary(dir);
    dir.MakeDir("source");
    const QString file = dir.Path() + "/source/cheats.zip";
    {
        TZipWriter zip(file);
        // The two paths that would lead out of the archive's own folder, one climbing and one
        // absolute. They are counted by their path and not by what they hold, which is an ordinary
        // cheat.
        zip.Add("../" + kN64 + "Climbs Out (USA).cht", Cht({{"x", "80000000 0001"}}));
        zip.Add("/" + kN64 + "Absolute (USA).cht", Cht({{"x", "80000000 0001"}}));
        zip.AddLink(kN64 + "Linked (USA).cht", "/etc/passwd");
        // Zeros compress to almost nothing: a bomb of 65 MiB in a few
        // hundred kilobytes, larger than every buffer on the way.
        zip.Add(kN64 + "Bomb (USA).cht", Cht({{"x", QByteArray(65 << 20, '0')}}));
        // Another system's file is left packed, whatever it holds.
        zip.Add("Nintendo - Super Nintendo Entertainment System/Bomb (USA).cht",
                Cht({{"x", QByteArray(65 << 20, '0')}}));
        // A name can also come from inside a file. These two titles hold a slash and a control
        // character, and no other file offers a better spelling, so unlike in the test of
        // spellings the game has to be skipped.
        zip.Add("pcsx2/0A1B2C3D.pnach", "gametitle=Rock/Roll Racing [SLUS-00000]\npatch=1,EE,20000000,word,1\n");
        zip.Add("pcsx2/0A1B2C3E.pnach", "gametitle=Control\x01Racing [SLUS-00000]\npatch=1,EE,20000000,word,1\n");
        zip.Add(kN64 + "Good Game (USA).cht", Cht({{"Fine", "80000000 0001"}}));
    }
    // The shift is worked out before the comparison, so the limit is 4 MiB. It makes sure that the
    // two entries of 65 MiB are really packed small, as the test needs a size that shows only on
    // unpacking.
    QVERIFY(QFileInfo(file).size() < 4 << 20);
    const TImportSummary summary = ImportCheats(file);
    QCOMPARE(summary.Skipped.value(ImportSkip::OutsidePath), 2);
    QCOMPARE(summary.Skipped.value(ImportSkip::SymbolicLink), 1);
    // One, though two entries are this large: the other is in the folder of a system without a
    // list, and is put aside by its path before its size matters.
    QCOMPARE(summary.Skipped.value(ImportSkip::TooLarge), 1);
    QCOMPARE(summary.Skipped.value(ImportSkip::UnknownSystem), 1);
    QCOMPARE(summary.Skipped.value(ImportSkip::UnsafeName), 2);
    QCOMPARE(summary.GamesWritten, 1);
    QCOMPARE(dir.Entries("Cheats/N64"), QStringList{"Good Game.vnt"});
    // The whole working directory: the lock of the one list that was written to is all that is new
    // at its top. A temporary file left behind would show here.
    QCOMPARE(dir.Entries(),
             (QStringList{".N64list.txt.lock", "Cheats", "DClist.txt", "GBList.txt", "N64list.txt", "pclist.txt",
                          "psx2list.txt", "psxlist.txt", "source"}));
    QVERIFY(!QFile::exists(dir.Path() + "/../" + kN64 + "Climbs Out.vnt"));
}

// What a folder may hold besides cheat files: none of it stops the import,
// holds it for ever or ends in the library.
void TestImport::hostileFilesInAFolderAreSkippedAndCounted()
{
    TWorkDir dir;
    MakeLibrary(dir);
    // The constant is bytes, and TWorkDir takes a QString, so it is converted once for the paths
    // below.
    const QString n64 = "source/" + QString::fromUtf8(kN64);
    dir.Write(n64 + "Good Game (USA).cht", Cht({{"Fine", "80000000 0001"}}));
    // A pipe named like a cheat, and a link to one.
    QCOMPARE(mkfifo(QFile::encodeName(dir.Path() + "/" + n64 + "Pipe (USA).cht").constData(), 0600), 0);
    // A listing that follows links sees this one as an entry to read, while a read of it leads to
    // the pipe. The import therefore has to look at what a path really is before it opens it.
    QVERIFY(QFile::link(dir.Path() + "/" + n64 + "Pipe (USA).cht", dir.Path() + "/" + n64 + "Linked Pipe (USA).cht"));
    // A cheat cut at a NUL would be counted whole and shown in part.
    dir.Write(n64 + "Nul Inside (USA).cht",
              Cht({{"Before", "80000000 0001"}}) + QByteArray("\0cheat1_desc = \"After\"\n", 23));
    // Bytes that are no text, under a machine type's folder.
    QByteArray noise;
    // A constant seed gives the same bytes on each run. The range starts at 1, so there is no NUL
    // among them: the file has to be refused for its other bytes, not by the check that already
    // catches a NUL.
    QRandomGenerator random(28);
    for (int i = 0; i < 4096; ++i)
        noise += char(random.bounded(1, 256));
    dir.Write("source/PC/Noise.txt", noise);
    // 130 letters of two bytes each: a name past any file system's 255,
    // which only a file's text can carry.
    dir.Write("source/pcsx2/0A1B2C3D.pnach",
              "gametitle=" + QString(130, QChar(0xE9)).toUtf8() + "\npatch=1,EE,20000000,word,1\n");
    // An import that opens the pipe waits for a writer: one comes after a
    // while, so that the test fails rather than hangs.
    std::atomic<bool> imported{false};
    // Both flags are shared by two threads, hence atomic. One tells the writer that the import is
    // over, the other tells the test that somebody had the pipe open.
    std::atomic<bool> unblocked{false};
    std::thread writer([&] {
        // Waits up to 10 seconds, in steps of a tenth, and stops early once the import is done. On
        // a passing run the thread therefore costs at most one step more.
        for (int i = 0; i < 100 && !imported; ++i)
            QThread::msleep(100);
        // Opened for writing without blocking, a pipe gives an error unless someone has it open
        // for reading. A valid descriptor thus proves that the import is sitting in it, and
        // opening and closing it lets that reader go on.
        const int fd = imported
            ? -1
            : ::open(QFile::encodeName(dir.Path() + "/" + n64 + "Pipe (USA).cht").constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            unblocked = true;
            ::close(fd);
        }
    });
    const TImportSummary summary = ImportCheats(dir.Path() + "/source");
    // Set before the join, or the thread would wait out its 10 seconds first.
    imported = true;
    writer.join();
    QVERIFY2(!unblocked, "the import opened a pipe and waited for it");
    QCOMPARE(summary.GamesWritten, 1);
    // The pipe itself is no file to a folder's listing; the link to it is.
    QCOMPARE(summary.Skipped.value(ImportSkip::NotACheatFile), 3);
    QCOMPARE(summary.Skipped.value(ImportSkip::NameTooLong), 1);
    QCOMPARE(dir.Entries("Cheats/N64"), QStringList{"Good Game.vnt"});
    QCOMPARE(dir.Entries("Cheats/PC"), QStringList{});
    // The name of 130 letters and the noise must not find their way into the summary at full
    // length, since it is shown to the user in one piece.
    QVERIFY2(summary.Text().size() < 1000, qPrintable(summary.Text()));
}

void TestImport::skippedEntriesAreNamedWithTheirReason_data()
{
    // "path|text" (a cheat of its own where there is no text; "->target"
    // a symbolic link, "<65 MiB>" a file over every cheat's size).
    QTest::addColumn<QByteArrayList>("files");
    QTest::addColumn<bool>("zipped");
    QTest::addColumn<QStringList>("details"); // what Details() says
    // Holds no NUL, so the literal's end marks its length. It is used for several names below,
    // because a file's ending alone must not make noise a cheat or a picture an error.
    const QByteArray noise("\x89\xff\x13garbage\xfe=\x01");
    QTest::newRow("8 files that are not cheat files") << QByteArrayList{"README.md|Read me",
                                                                        "covers/Crash.png|" + noise,
                                                                        "Sony - PlayStation/Notes.doc|notes",
                                                                        "Sony - PlayStation/Noise.cht|" + noise,
                                                                        "Nintendo - Nintendo 64/Empty.cht|",
                                                                        "PC/Binary.txt|" + QByteArray("a\0b", 3),
                                                                        ".DS_Store|" + noise,
                                                                        "pcsx2/broken.pnach|no title here"}
                                                      << false
                                                      << QStringList{"Skipped, by name:",
                                                                     "  8 files that are not cheat files:",
                                                                     "    .DS_Store",
                                                                     "    Nintendo - Nintendo 64/Empty.cht",
                                                                     "    PC/Binary.txt",
                                                                     "    README.md",
                                                                     "    Sony - PlayStation/Noise.cht",
                                                                     "    Sony - PlayStation/Notes.doc",
                                                                     "    covers/Crash.png",
                                                                     "    pcsx2/broken.pnach"};
    // The same reason with a count of one: the heading is in the singular here too, not only in
    // the short summary.
    QTest::newRow("1 file") << QByteArrayList{"README.md|Read me"} << false
                            << QStringList{"Skipped, by name:", "  1 file that is not a cheat file:", "    README.md"};
    // Whole systems are named by their folder with a count, since a collection can hold thousands
    // of such files. Three from one folder, one from another and one without a folder make the 5
    // of the heading; the one without a folder comes after the folders.
    QTest::newRow("files of other systems, by folder")
        << QByteArrayList{"Atari - 2600/Pong (USA).cht", "Atari - 2600/Adventure (USA).cht",
                          "Nintendo - Game Boy Advance/Golden Sun (USA).cht", "Atari - 2600/Combat (USA).cht",
                          "Loose (USA).cht"}
        << true
        << QStringList{"Skipped, by name:", "  5 files of a system without a list here:", "    Atari - 2600/ (3 files)",
                       "    Nintendo - Game Boy Advance/ (1 file)", "    Loose (USA).cht"};
    QTest::newRow("a path outside the archive")
        << QByteArrayList{"../" + kN64 + "Climbs Out (USA).cht"} << true
        << QStringList{"Skipped, by name:", "  1 archive entry with a path outside the archive:",
                       "    ../Nintendo - Nintendo 64/Climbs Out (USA).cht"};
    QTest::newRow("a symbolic link") << QByteArrayList{kN64 + "Linked (USA).cht|->/etc/passwd"} << true
                                     << QStringList{"Skipped, by name:", "  1 symbolic link in the archive:",
                                                    "    Nintendo - Nintendo 64/Linked (USA).cht"};
    // The mark in place of a text makes the test create a file of that size without filling it. It
    // works only for a folder; the branch for archives would store the mark itself as the entry's
    // text.
    QTest::newRow("too large") << QByteArrayList{kN64 + "Huge (USA).cht|<65 MiB>"} << false
                               << QStringList{"Skipped, by name:", "  1 file larger than any cheat (64 MiB):",
                                              "    Nintendo - Nintendo 64/Huge (USA).cht"};
    QTest::newRow("a name that cannot be a file name")
        << QByteArrayList{"pcsx2/0A1B2C3D.pnach|gametitle=Rock/Roll Racing\npatch=1,EE,20000000,word,1\n"} << true
        << QStringList{"Skipped, by name:", "  1 game whose name cannot be a file name:", "    pcsx2/0A1B2C3D.pnach"};
    QTest::newRow("a name too long")
        << QByteArrayList{"pcsx2/0A1B2C3E.pnach|gametitle=" + QString(130, QChar(0xE9)).toUtf8()
                          + "\npatch=1,EE,20000000,word,1\n"}
        << true
        << QStringList{
               "Skipped, by name:", "  1 game whose name is too long for a file name:", "    pcsx2/0A1B2C3E.pnach"};
    // Two cheats of one file are dropped, so the count is 2 and the file is named once. The third
    // cheat is stored and does not appear.
    QTest::newRow("cheats the code page cannot hold")
        << QByteArrayList{"Sony - PlayStation/Dragon Quest (Japan).cht|"
                          + Cht({{"\xe7\x84\xa1\xe9\x99\x90 HP", "80012345 FFFF"},
                                 {"\xe7\x84\xa1 MP", "80012347 FFFF"},
                                 {"Max Gold", "80012346 FFFF"}})}
        << true
        << QStringList{"Skipped, by name:", "  2 cheats holding characters the library cannot store:",
                       "    Sony - PlayStation/Dragon Quest (Japan).cht"};
    // Names from outside cannot break the lines or turn what follows round.
    QTest::newRow("names escaped") << QByteArrayList{"notes\nsecond line.doc|x", "evil\xe2\x80\xaegnp.exe|x"} << true
                                   << QStringList{"Skipped, by name:", "  2 files that are not cheat files:",
                                                  "    notes\\nsecond line.doc", "    evil\\u202Egnp.exe"};
    // 103 files for a limit of 100. The numbers are padded to three digits, so that the order by
    // name is the order of the loop and the last three are the ones left out.
    QByteArrayList many;
    QStringList named{"Skipped, by name:", "  103 files that are not cheat files:"};
    for (int i = 0; i < 103; ++i) {
        many.append(QString("file %1.bin|x").arg(i, 3, 10, QChar('0')).toUtf8());
        if (i < 100)
            named.append(QString("    file %1.bin").arg(i, 3, 10, QChar('0')));
    }
    named.append("    and 3 more");
    QTest::newRow("a hundred named, the rest counted") << many << true << named;
}

void TestImport::skippedEntriesAreNamedWithTheirReason()
{
    QFETCH(QByteArrayList, files);
    QFETCH(bool, zipped);
    QFETCH(QStringList, details);
    TWorkDir dir;
    MakeLibrary(dir);
    const QString source = dir.Path() + (zipped ? "/source.zip" : "/source");
    // Held by a pointer so that the archive can be ended before the import begins and so that a
    // folder row has no writer at all; the branches below ask whether it is null.
    std::unique_ptr<TZipWriter> zip(zipped ? new TZipWriter(source) : nullptr);
    for (const QByteArray& file : files) {
        // Split at the first bar. A bar with nothing after it is an empty file, as in Empty.cht,
        // while no bar at all asks for an ordinary cheat.
        const qsizetype text = file.indexOf('|');
        const QByteArray path = text < 0 ? file : file.left(text);
        const QByteArray bytes = text < 0 ? Cht({{"Lives", "80000001 0001"}}) : file.mid(text + 1);
        if (zip && bytes.startsWith("->")) {
            zip->AddLink(path, bytes.mid(2));
        } else if (zip) {
            zip->Add(path, bytes);
        } else {
            dir.Write("source/" + QString::fromUtf8(path), bytes == "<65 MiB>" ? QByteArray() : bytes);
            // Sparse: the size without the disk.
            if (bytes == "<65 MiB>")
                QVERIFY(QFile::resize(source + "/" + QString::fromUtf8(path), 65 << 20));
        }
    }
    // Destroys the writer, so the archive is finished before it is read. For a folder there is
    // none and this does nothing.
    zip.reset();
    const TImportSummary summary = ImportCheats(source);
    // The whole text is compared, with the order of the reasons and of the names under them, so a
    // line too many fails as well as one missing.
    QCOMPARE(summary.Details().split('\n'), details);
}

void TestImport::listThatCannotBeReadIsNamedInTheSummary_data()
{
    QTest::addColumn<QString>("list"); // what N64list.txt is
    QTest::newRow("a link to nothing") << "link";
    QTest::newRow("a folder") << "folder";
}

void TestImport::listThatCannotBeReadIsNamedInTheSummary()
{
    QFETCH(QString, list);
    TWorkDir dir;
    MakeLibrary(dir);
    // Removed first, since neither a link nor a folder can be made where a file stands.
    QVERIFY(QFile::remove(dir.Path() + "/N64list.txt"));
    if (list == "link")
        QVERIFY(QFile::link(dir.Path() + "/gone.txt", dir.Path() + "/N64list.txt"));
    else
        dir.MakeDir("N64list.txt");
    WriteFolder(dir, "source", {{kN64 + "Wave Race 64 (USA).cht", Cht({{"All Courses", "801C2A54 0001"}})}});
    const TImportSummary summary = ImportCheats(dir.Path() + "/source");
    // The cheat is there; the summary says why no list names it.
    QCOMPARE(dir.Entries("Cheats/N64"), QStringList{"Wave Race 64.vnt"});
    // The game is written but not counted as added to a list. The two figures are separate so that
    // the summary stays true when one of them fails.
    QCOMPARE(summary.GamesAdded, 0);
    // The reason is built by the same function the import uses, with the message raised on opening
    // the list. As it is also the key in Skipped, a difference in a single word would give a count
    // of 0 below.
    const QString reason = ImportSkip::NotListed("N64list.txt", "Cannot open file N64list.txt", 1);
    QCOMPARE(summary.Skipped.value(reason), 1);
    QVERIFY2(summary.Text().contains("N64list.txt"), qPrintable(summary.Text()));
    // Named by its game and not by a path in the collection, because the source file was fine and
    // it is the list that has to be put right.
    QCOMPARE(summary.Details(), "Skipped, by name:\n  1 " + reason + ":\n    Wave Race 64");
}

void TestImport::stoppedImportKeepsWhatItImportedListsIncluded()
{
    TWorkDir dir;
    MakeLibrary(dir);
    QList<QPair<QByteArray, QByteArray>> files;
    for (int i = 0; i < 10; ++i)
        files.append({kN64 + "Game " + QByteArray::number(i) + " (USA).cht", Cht({{"x", "80000000 0001"}})});
    WriteFolder(dir, "source", files);
    // The callback is asked after each file and goes on while it returns true. It answers false
    // once, at 3 of 10, so the import ends with three files read. It also checks the total: with
    // another figure than 10 it would never stop.
    const TImportSummary summary
        = ImportCheats(dir.Path() + "/source", [](int done, int total) { return !(done == 3 && total == 10); });
    QVERIFY(summary.Stopped);
    QCOMPARE(summary.GamesWritten, 3);
    // The files are read in the order of their names, so the three are games 0 to 2. Files not yet
    // read leave no trace, and what was gathered so far is still written and listed.
    QCOMPARE(dir.Entries("Cheats/N64"), (QStringList{"Game 0.vnt", "Game 1.vnt", "Game 2.vnt"}));
    // Every game written is listed, and only those; as with Add Cheat, a
    // list without a final break gets none.
    QCOMPARE(dir.Read("N64list.txt"),
             QByteArray("The Legend of Zelda: Ocarina of Time\r\nWave Race 64\r\nGame 0\r\nGame 1\r\nGame 2"));
}

void TestImport::commandLineImportsAndSaysHowItWent()
{
    TWorkDir dir;
    MakeLibrary(dir);
    WriteFolder(dir, "source", Collection());
    dir.Write("bad.zip", "not a zip at all");
    // Runs the built program in the test's own working directory, with a limit of 60 seconds. All
    // messages go to the error output, which is handed back through the reference, so each call
    // replaces the text of the one before.
    const auto run = [](const QStringList& arguments, QString& errors) {
        const TRun vantrel = Run(VANTREL_BINARY, arguments, {}, QString(), 60000);
        errors = QString::fromLocal8Bit(vantrel.Err);
        return vantrel.ExitCode;
    };
    QString errors;
    QCOMPARE(run({"--import", dir.Path() + "/source"}, errors), 0);
    QVERIFY2(errors.contains("Imported 8 cheats for 6 games (4 new in the lists)."), qPrintable(errors));
    // The last line of progress. It counts each file of the collection, those that are skipped
    // too.
    QVERIFY2(errors.contains("vantrel: 11 of 11 files"), qPrintable(errors));
    // What was skipped, by name, after the summary.
    QVERIFY2(errors.contains("Skipped, by name:\n"
                             "  1 cheat holding characters the library cannot store:\n"
                             "    Sony - PlayStation/Dragon Quest (Japan).cht\n"
                             "  1 file of a system without a list here:\n"
                             "    Nintendo - Super Nintendo Entertainment System/ (1 file)\n"
                             "  1 file that is not a cheat file:\n"
                             "    Sony - PlayStation/Noise.cht\n"),
             qPrintable(errors));
    QVERIFY(dir.Exists("Cheats/PC/Blood.vnt"));
    // All there already: still a success.
    QCOMPARE(run({"--import", dir.Path() + "/source"}, errors), 0);
    // The exit codes tell a caller what happened: 0 for an import, even one that found everything
    // there already, 1 for one that failed, and 2 for arguments that make no sense.
    QCOMPARE(run({"--import", dir.Path() + "/bad.zip"}, errors), 1);
    QVERIFY2(errors.startsWith("vantrel: Cannot import " + dir.Path() + "/bad.zip: it is not a zip archive"),
             qPrintable(errors));
    QCOMPARE(run({"--import"}, errors), 2);
    QVERIFY2(errors.startsWith("vantrel: option --import needs a folder or a zip archive"), qPrintable(errors));

    // In a folder that holds no library yet: one is made for a source that
    // can be read, and nothing at all for one that cannot.
    dir.MakeDir("empty");
    const TRun refused = Run(VANTREL_BINARY, {"--import", dir.Path() + "/bad.zip"}, {}, dir.Path() + "/empty", 60000);
    QCOMPARE(refused.ExitCode, 1);
    // Hidden files are listed as well: a lock or a record left in an empty folder would make it
    // look like the beginning of a library.
    QCOMPARE(QDir(dir.Path() + "/empty").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    const TRun made = Run(VANTREL_BINARY, {"--import", dir.Path() + "/source"}, {}, dir.Path() + "/empty", 60000);
    QCOMPARE(made.ExitCode, 0);
    QVERIFY(dir.Exists("empty/Cheats/PC/Blood.vnt"));
    // Every machine type's, not only those the import wrote into: a later
    // start finds a library there and makes none.
    QCOMPARE(QDir(dir.Path() + "/empty/Cheats").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{"DC", "GB", "N64", "PC", "PSX", "PSX2"}));
}

void TestImport::killedImportLeavesWholeFilesAndWholeLists()
{
    TWorkDir dir;
    QList<QPair<QByteArray, QByteArray>> files;
    // 400 games, shared evenly by two machine types, so that two lists and two folders are written
    // and a kill can fall between them. Each game has a code of its own, so a file with another
    // game's content would be noticed.
    for (int i = 0; i < 400; ++i) {
        const QByteArray system = i % 2 ? "Sony - PlayStation/" : kN64;
        files.append({system + "Game " + QByteArray::number(i) + " (USA).cht",
                      Cht({{"Cheat", QByteArray::number(0x80000000u + i, 16) + " " + QByteArray(4, 'F')}})});
    }
    WriteFolder(dir, "source", files);
    const auto importInto = [&dir](const QString& library, int killAfterMs) {
        return ImportInto(dir, library, dir.Path() + "/source", killAfterMs);
    };
    // The whole import, timed, gives what each file and list must be.
    const QString whole = dir.Path() + "/whole";
    // The length of a complete run sets the range from which the kills are drawn, so they fall
    // across the whole import on a fast and on a slow machine alike.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(importInto(whole, -1));
    const int duration = int(clock.elapsed());
    const QStringList lists{"N64list.txt", "psxlist.txt"};
    QMap<QString, QByteArray> before, after;
    // The two states a list may be in. "After" is read from the complete import; "before" comes
    // from a library freshly made in the working directory, since the one that was imported into
    // has been moved and changed.
    for (const QString& list : lists) {
        after[list] = TWorkDir::ReadPath(whole + "/" + list);
        MakeLibrary(dir);
        before[list] = dir.Read(list);
    }
    // Without a difference between the two states, the check in the loop would accept anything.
    QVERIFY(after["N64list.txt"] != before["N64list.txt"]);
    for (int round = 0; round < 20; ++round) {
        const QString library = dir.Path() + "/killed" + QString::number(round);
        // A new library for each round, killed after a random time from 0 to just under the full
        // run. The range has to be at least 1, as bounded needs a positive limit.
        QVERIFY(importInto(library, int(QRandomGenerator::global()->bounded(qMax(1, duration)))));
        for (const QString& list : lists) {
            const QByteArray bytes = TWorkDir::ReadPath(library + "/" + list);
            // Either all of the old list or all of the new one: a list cut short or with half of
            // its new entries matches neither.
            QVERIFY2(bytes == before[list] || bytes == after[list],
                     qPrintable(list + " in round " + QString::number(round)));
            // LocalCheatPath gives a path relative to the library, so the current directory has to
            // be the one that was killed. It is set back before the next round makes its library
            // in the working directory.
            QDir::setCurrent(library);
            // Every listed game has its file, and every file is whole.
            for (const QString& game : QString::fromLatin1(bytes).split("\r\n", Qt::SkipEmptyParts)) {
                const TPlatform& platform = Platforms()[list == "N64list.txt" ? 1 : 3];
                // These four come from MakeLibrary, which lists them without cheat files. The rest
                // of the list was added by the import, and for those a missing file would be an
                // error.
                if (game == "The Legend of Zelda: Ocarina of Time" || game == "Wave Race 64" || game == "Tekken"
                    || game == "Spyro the Dragon")
                    continue;
                QVERIFY2(FileExists(LocalCheatPath(platform, game)), qPrintable(game));
            }
            QDir::setCurrent(dir.Path());
        }
        for (const QString& folder : QStringList{"N64", "PSX"}) {
            // Now from the files' side: whatever is there under its final name equals the complete
            // import's file. Temporaries have hidden names, are not in this listing, and may be
            // incomplete.
            for (const QString& name : QDir(library + "/Cheats/" + folder).entryList(QDir::Files)) {
                const QString wholeFile = whole + "/Cheats/" + folder + "/" + name;
                QVERIFY2(TWorkDir::ReadPath(library + "/Cheats/" + folder + "/" + name)
                             == TWorkDir::ReadPath(wholeFile),
                         qPrintable(name));
            }
        }
    }
}

void TestImport::killedImportLeavesEachGameWithAllItsVariants()
{
    TWorkDir dir;
    // Games of a dozen variants each, in the order a collection lists
    // them, large enough that writing the files takes a while.
    QList<QPair<QByteArray, QByteArray>> files;
    // Both maps are filled while the collection is made, so the expected files follow from the
    // same data and not from the import's own output.
    QMap<QString, QStringList> headings;             // game -> its variants' headings
    QMap<QString, QMap<QString, QByteArray>> blocks; // game -> its variants and their text
    const QStringList regions{"USA",   "Europe", "Japan",  "Germany",   "France", "Spain",
                              "Italy", "Korea",  "Brazil", "Australia", "Asia",   "World"};
    for (int g = 0; g < 30; ++g) {
        const QString game = QString("Many %1").arg(g);
        for (const QString& region : regions) {
            const QString variant = QString("%1 (%2)").arg(game, region);
            // The keys of the maps are the games' names, and the files are looked up by them. If
            // the title were read differently from "Many 3 (USA)", all later lookups would come up
            // empty.
            QCOMPARE(GameTitleFromFileName(variant), game);
            const QString heading = variant + "\r\n" + QString(variant.size(), '=') + "\r\n";
            headings[game].append(heading);
            // The reference points at the entry in the map, so the cheats appended below go
            // straight into it.
            QByteArray& block = blocks[game][variant] = heading.toLatin1();
            QList<QPair<QByteArray, QByteArray>> cheats;
            for (int k = 0; k < 60; ++k) {
                // Game g and cheat k share one number, g * 100 + k. As k stays below 60, no two
                // games have a code in common. With 30 games, 12 variants and 60 cheats of 200
                // digits it comes to over 4 million bytes.
                cheats.append({"Cheat " + QByteArray::number(k),
                               QByteArray::number(0x80000000u + g * 100 + k, 16) + " " + QByteArray(200, 'F')});
                block += "\r\n" + cheats.last().first + "\r\n" + cheats.last().second + "\r\n";
            }
            // The last line break is taken off because a block is stored without it; the loop that
            // builds the expected file puts it back after each block.
            block.chop(2);
            files.append({kN64 + variant.toUtf8() + ".cht", Cht(cheats)});
        }
    }
    dir.MakeDir("source");
    WriteZip(dir.Path() + "/source/many.zip", files);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(ImportInto(dir, dir.Path() + "/whole", dir.Path() + "/source/many.zip", -1));
    const int duration = int(clock.elapsed());
    QCOMPARE(QDir(dir.Path() + "/whole/Cheats/N64").entryList(QDir::Files).size(), 30);
    // Megabytes of variants, kept out of memory until the files are
    // written, come back the most likely first, under a list of them.
    for (auto it = blocks.cbegin(); it != blocks.cend(); ++it) {
        // The map gives the names in alphabetical order, and a stable sort keeps that order for
        // variants that rank alike. The file must show the same, although the collection has the
        // regions in another order.
        QStringList variants = it.value().keys();
        std::stable_sort(variants.begin(), variants.end(), VariantBefore);
        QByteArray expected = it.key().toLatin1() + "\r\n\r\n\r\n\r\n\r\nVariants:\r\n";
        for (const QString& variant : variants)
            expected += "  " + variant.toLatin1() + "\r\n";
        for (const QString& variant : variants)
            expected += "\r\n" + it.value().value(variant) + "\r\n";
        QVERIFY2(TWorkDir::ReadPath(dir.Path() + "/whole/Cheats/N64/" + it.key() + ".vnt") == expected,
                 qPrintable(it.key()));
    }
    for (int round = 0; round < 12; ++round) {
        const QString library = dir.Path() + "/killed" + QString::number(round);
        QVERIFY(ImportInto(dir, library, dir.Path() + "/source/many.zip",
                           int(QRandomGenerator::global()->bounded(qMax(1, duration)))));
        for (const QString& name : QDir(library + "/Cheats/N64").entryList(QDir::Files)) {
            const QByteArray bytes = TWorkDir::ReadPath(library + "/Cheats/N64/" + name);
            // The name without ".vnt" is the game. This loop is a weaker test than the comparison
            // after it, but says which variant is missing and in which round; a file whose game
            // was cut off between two variants is what it would catch.
            for (const QString& heading : headings.value(name.chopped(4)))
                QVERIFY2(bytes.contains(heading.toLatin1()),
                         qPrintable(name + " lacks " + heading + " in round " + QString::number(round)));
            QVERIFY2(bytes == TWorkDir::ReadPath(dir.Path() + "/whole/Cheats/N64/" + name), qPrintable(name));
        }
    }
}

void TestImport::killedImportsTemporariesGoAtTheNextImport()
{
#ifdef VANTREL_NO_PRELOAD
    QSKIP("a sanitizer's runtime must be the first library of a process");
#else
    TWorkDir dir;
    QList<QPair<QByteArray, QByteArray>> files;
    // Large enough that the import is still writing games when the loop below, which looks every
    // tenth of a millisecond, sees the first temporary.
    for (int g = 0; g < 300; ++g) {
        QList<QPair<QByteArray, QByteArray>> cheats;
        for (int k = 0; k < 40; ++k)
            cheats.append({"Cheat " + QByteArray::number(k),
                           QByteArray::number(0x80000000u + g * 100 + k, 16) + " " + QByteArray(200, 'F')});
        files.append({kN64 + "Game " + QByteArray::number(g) + " (USA).cht", Cht(cheats)});
    }
    WriteFolder(dir, "source", files);
    WriteFolder(dir, "small", {{kN64 + "Small (USA).cht", Cht({{"Lives", "80000001 0001"}})}});
    // Ours, in the folders an import writes to: a cheat's, the record's, or
    // the variants the import gathers.
    const QRegularExpression temporary(
        "^\\.(~.*\\.vantrel-[0-9]+-[A-Za-z0-9]{6}|vantrel-import-[0-9]+-[A-Za-z0-9]{6})$");
    // Looks in the three folders an import writes to and returns paths that begin with a slash, so
    // they can be put right behind the library's own. Both tests on them rely on that: the filter
    // for "/Cheats/N64/" and the final comparison.
    const auto temporaries = [&](const QString& library) {
        QStringList found;
        for (const QString& folder : {QString(), QString("/Cheats"), QString("/Cheats/N64")}) {
            for (const QString& name : QDir(library + folder).entryList(QDir::Files | QDir::Hidden)) {
                if (temporary.match(name).hasMatch())
                    found.append(folder + "/" + name);
            }
        }
        return found;
    };
    // Where the file system makes no file without a name, every file of the
    // import has one while it is written; the import is killed as soon as
    // one is seen.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The probe is loaded into the program before its other libraries and takes the place of calls
    // it makes. With the second variable set, the program has to use named temporary files even on
    // a file system that could do without names.
    environment.insert("LD_PRELOAD", SYNC_PROBE);
    environment.insert("SYNC_PROBE_NO_TMPFILE", "1");
    QString library;
    QStringList left;
    // A kill can still come too late, when the file has just got its final name. Up to ten
    // libraries are tried until one is left with a cheat's temporary in it.
    for (int round = 0; round < 10 && left.filter("/Cheats/N64/").isEmpty(); ++round) {
        library = dir.Path() + "/killed" + QString::number(round);
        MakeLibraryIn(dir, library);
        QProcess vantrel;
        vantrel.setProcessEnvironment(environment);
        vantrel.setWorkingDirectory(library);
        vantrel.start(VANTREL_BINARY, {"--import", dir.Path() + "/source"});
        QVERIFY(vantrel.waitForStarted(10000));
        QElapsedTimer clock;
        clock.start();
        // A cheat's, once the games are being written (the gathered variants'
        // are there by then).
        // waitForFinished(0) sees the child's end, which state() learns
        // only from the event loop.
        while (temporaries(library).filter("/Cheats/N64/").isEmpty() && !vantrel.waitForFinished(0)
               && clock.elapsed() < 30000)
            QThread::usleep(100);
        vantrel.kill();
        QVERIFY(vantrel.waitForFinished(10000));
        left = temporaries(library);
    }
    QVERIFY2(!left.filter("/Cheats/N64/").isEmpty(), "no kill left a cheat's temporary");
    qInfo("the kill left %lld temporaries", qlonglong(left.size()));
    // Writers at work this moment: this process, with a file it has not
    // locked yet, and one whose lock holds its file, whatever the number in
    // its name says (here that of a process that is gone).
    const pid_t gone = ::fork();
    // _exit leaves the child at once, without running the clean-up that belongs to the test's
    // process. The parent then collects it, since a child that has ended but was not waited for
    // still occupies its number.
    if (gone == 0)
        ::_exit(0);
    QVERIFY(gone > 0 && ::waitpid(gone, nullptr, 0) == gone);
    // Two names as another import would give them. The first carries the number of this process,
    // which is alive, and has no lock; the second that of a process which is gone, and is locked
    // below. Each must be spared for one reason alone.
    const QStringList writing{"/Cheats/N64/.~Other.vnt.vantrel-" + QString::number(::getpid()) + "-AbCdEf",
                              "/.~N64list.txt.vantrel-" + QString::number(gone) + "-AbCdEf"};
    for (const QString& name : writing) {
        QFile file(library + name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("being written") > 0);
    }
    // A lock of this kind belongs to the open descriptor, so it holds until that is closed, which
    // happens only after the next import has run. Reading rights are enough to take it.
    const int held = ::open(QFile::encodeName(library + writing[1]).constData(), O_RDONLY);
    QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);
    // At once after the kill: the next import takes what the killed one left.
    const TRun next = Run(VANTREL_BINARY, {"--import", dir.Path() + "/small"}, {}, library, 60000);
    ::close(held);
    QCOMPARE(next.ExitCode, 0);
    // What may remain is exactly the two files in use; all that the killed import left has to be
    // gone, although it ended only a moment ago. Sorted, the list's file comes first, since a dot
    // is smaller than the "C" of Cheats.
    QStringList kept = temporaries(library);
    kept.sort();
    QCOMPARE(kept, (QStringList{writing[1], writing[0]}));
#endif
}

void TestImport::collectionUpdateReplacesOnlyWhatItWrote_data()
{
    QTest::addColumn<QString>("between"); // what happens between the two imports
    QTest::addColumn<int>("edition");     // of the second import
    QTest::addColumn<QStringList>("replaced");
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("changed");
    QTest::addColumn<int>("own"); // kept as the user's, or downloaded
    QTest::addColumn<QString>("line");
    // Edition 1 over itself: three games, all current, nothing written.
    QTest::newRow("the same collection again")
        << "" << 1 << QStringList{} << 0 << 3 << 0 << 0 << "Everything was already current.";
    // Alpha is replaced, Delta and Epsilon are new, which makes 3 written; Beta and Gamma are
    // current.
    QTest::newRow("a new edition") << "" << 2 << QStringList{"Alpha"} << 3 << 2 << 0 << 0
                                   << "1 game imported before was updated.";
    // Alpha's file no longer has the digest in the record, so it is the user's now. Written are
    // only Delta and Epsilon, and the edition's new code for Alpha stays out.
    QTest::newRow("a file the user edited")
        << "edit Alpha" << 2 << QStringList{} << 2 << 2 << 1 << 0 << "1 game you changed was kept as it is.";
    // Delta was there before the collection brought it and is not in the record, so it stays.
    // Alpha and Epsilon are the two written.
    QTest::newRow("a game added with Add Cheat") << "add Delta" << 2 << QStringList{"Alpha"} << 2 << 2 << 0 << 1
                                                 << "1 game was already in the library, kept as it is.";
    QTest::newRow("a downloaded cheat") << "download Epsilon" << 2 << QStringList{"Alpha"} << 2 << 2 << 0 << 1
                                        << "1 game was already in the library, kept as it is.";
    // Without a record the import cannot tell its own files from the user's, and treats all three
    // as the user's. Even Alpha, which it wrote and nobody changed, is left as it is.
    QTest::newRow("a library imported before there was a record")
        << "forget the record" << 2 << QStringList{} << 2 << 0 << 0 << 3
        << "3 games were already in the library, kept as they are.";
}

void TestImport::collectionUpdateReplacesOnlyWhatItWrote()
{
    QFETCH(QString, between);
    QFETCH(int, edition);
    QFETCH(QStringList, replaced);
    QFETCH(int, written);
    QFETCH(int, current);
    QFETCH(int, changed);
    QFETCH(int, own);
    QFETCH(QString, line);
    TWorkDir dir;
    MakeLibrary(dir);
    dir.MakeDir("source");
    WriteZip(dir.Path() + "/source/cheats.zip", Edition(1));
    const TImportSummary first = ImportCheats(dir.Path() + "/source/cheats.zip");
    QCOMPARE(first.GamesWritten, 3);
    QVERIFY(dir.Read("Cheats/N64/Alpha.vnt").contains("80000001 0001"));
    if (between == "edit Alpha")
        dir.Write("Cheats/N64/Alpha.vnt", dir.Read("Cheats/N64/Alpha.vnt") + "My own note\r\n");
    if (between == "add Delta")
        AddCheat(Platforms()[1], "Delta", "The user's Delta\r\n");
    // Written straight into the library, as a download would be, with no entry in the record. That
    // absence is all that sets it apart from an imported file.
    if (between == "download Epsilon")
        dir.Write("Cheats/N64/Epsilon.vnt", "Epsilon\r\n\r\n\r\n\r\n\r\nFrom the cheat server\r\n");
    if (between == "forget the record")
        QVERIFY(QFile::remove(dir.Path() + "/Cheats/.vantrel-collection"));
    // Taken after the change in between, so that the comparison shows what the second import did
    // and nothing else.
    const QMap<QString, QByteArray> before = Snapshot(dir);
    const QMap<QString, QString> identities = Identities(dir);
    WriteZip(dir.Path() + "/source/cheats.zip", Edition(edition));

    const TImportSummary second = ImportCheats(dir.Path() + "/source/cheats.zip");
    QCOMPARE(second.GamesWritten, written);
    QCOMPARE(second.Replaced, replaced.size());
    QCOMPARE(second.Current, current);
    QCOMPARE(second.KeptChanged, changed);
    // AlreadyInLibrary covers three groups: files that are current, files the user changed, and
    // the user's own. Taking the first two away leaves the last.
    QCOMPARE(second.AlreadyInLibrary - second.Current - second.KeptChanged, own);
    const QStringList lines = second.Text().split('\n');
    QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
    const QMap<QString, QByteArray> after = Snapshot(dir);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QString game = QFileInfo(it.key()).completeBaseName();
        if (!it.key().startsWith("Cheats/N64/"))
            continue;
        // A replaced game has the new code and still its European variant, since the file is
        // written anew from all variants and not patched. The record must then hold the digest of
        // the new bytes, or the next import would take the file for one the user changed.
        if (replaced.contains(game)) {
            QVERIFY2(after[it.key()].contains("80000001 0002"), qPrintable(it.key()));
            QVERIFY(after[it.key()].contains("Alpha (Europe)"));
            QCOMPARE(RecordedFiles(dir).value(game + ".vnt"), "N64, " + Digest(after[it.key()]) + ", cheats.zip");
        } else {
            QVERIFY2(after[it.key()] == it.value(), qPrintable(it.key())); // byte for byte
        }
    }
    // The two games of edition 2 exist afterwards whoever wrote them, the import or the user in
    // between. After edition 1 neither may exist.
    for (const QString game : {"Delta", "Epsilon"})
        QCOMPARE(dir.Exists("Cheats/N64/" + game + ".vnt"), edition == 2);
    // Equal bytes would not be enough here: the identities show that no file was replaced by a
    // copy of itself, which would wake programs that watch the folder.
    if (written == 0) {
        // Nothing written at all: no file, no list, not the record.
        QCOMPARE(after, before);
        QCOMPARE(Identities(dir), identities);
    }
}

void TestImport::sameArchiveAgainIsKnownWithoutUnpacking_data()
{
    // The last import may end early only if the archive, the library and the record are all as the
    // import before left them. Each row disturbs one of these, or none, and says whether the
    // entries have to be read again.
    QTest::addColumn<QString>("between"); // what happens between two imports of one archive
    QTest::addColumn<bool>("unpacked");   // whether the second reads the archive's entries
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("a collection file removed") << "remove Beta" << true;
    // The size stays the same, so a shortcut that compared sizes alone would miss the edit.
    QTest::newRow("a collection file edited in place, its size kept") << "edit Alpha" << true;
    // The import in between has seen the edited file and left it. The state it recorded includes
    // the edit, so the one after it has nothing new to find.
    QTest::newRow("a collection file edited, then imported again") << "edit Alpha, import" << false;
    QTest::newRow("a game taken out of its list") << "unlist Gamma" << true;
    QTest::newRow("a game added with Add Cheat") << "add Zeta" << true;
    QTest::newRow("a cheat of the user's own beside them") << "own file" << true;
    QTest::newRow("another collection imported") << "import another" << true;
    QTest::newRow("a new archive under the same name") << "new archive" << true;
    QTest::newRow("one code changed, the archive's size kept") << "one code" << true;
    QTest::newRow("the record lost") << "forget the record" << true;
}

// An import that ends at once because nothing changed must leave the
// library, and say, exactly what an import reading every entry would.
void TestImport::sameArchiveAgainIsKnownWithoutUnpacking()
{
    QFETCH(QString, between);
    QFETCH(bool, unpacked);
    struct TResult {
        TImportSummary Summary;
        QMap<QString, QByteArray> Files;
    };
    // Plays the whole case in a working directory of its own and returns what the last import said
    // and left. With the argument true the record's stamp is taken away before that import, which
    // then has to read all entries; the two results are compared at the end.
    const auto importTwice = [&between](bool readEveryEntry) {
        TWorkDir dir;
        MakeLibrary(dir);
        dir.MakeDir("source");
        // With a file of a system without a list, which only an import
        // that reads the entries counts.
        const auto collection = [](int edition) {
            // The extra file is the telltale: it is counted as skipped only when the archive's
            // entries are gone through, so its presence in the summary shows whether that
            // happened.
            QList<QPair<QByteArray, QByteArray>> files = Edition(edition);
            files.append({"Nintendo - Super Nintendo Entertainment System/Chrono Trigger (USA).cht",
                          Cht({{"Money", "7E2C53 FF"}})});
            return files;
        };
        const QString zip = dir.Path() + "/source/cheats.zip";
        // Stored: one code changed for another leaves the archive's size.
        const auto writeZip = [&zip](const QList<QPair<QByteArray, QByteArray>>& files) {
            TZipWriter writer(zip, true);
            for (const auto& [path, bytes] : files)
                writer.Add(path, bytes);
        };
        writeZip(collection(1));
        // QCOMPARE returns without a value when it fails, which does not compile in a lambda that
        // returns a result. Inside a small lambda of its own it does; the failure is then noticed
        // after importTwice has returned.
        [&] { QCOMPARE(ImportCheats(zip).GamesWritten, 3); }();
        if (between == "remove Beta")
            QFile::remove(dir.Path() + "/Cheats/N64/Beta.vnt");
        if (between.startsWith("edit Alpha")) {
            QFile alpha(dir.Path() + "/Cheats/N64/Alpha.vnt");
            [&] { QVERIFY(alpha.open(QIODevice::ReadWrite)); }();
            const QByteArray bytes = alpha.readAll();
            // Written over the old word, five letters for five, so the file keeps its length and
            // its inode. The file is closed at the end of this block and the change is on its way
            // to the disk before the next import looks.
            alpha.seek(bytes.indexOf("Lives"));
            alpha.write("LIVES");
        }
        if (between.endsWith(", import"))
            ImportCheats(zip);
        if (between == "unlist Gamma")
            dir.Write("N64list.txt", QByteArray(dir.Read("N64list.txt")).replace("Gamma\r\n", ""));
        if (between == "add Zeta")
            AddCheat(Platforms()[1], "Zeta", "The user's Zeta\r\n");
        if (between == "own file")
            dir.Write("Cheats/N64/Mine.vnt", "Mine\r\n");
        if (between == "import another") {
            WriteZip(dir.Path() + "/source/another.zip", Edition(2));
            ImportCheats(dir.Path() + "/source/another.zip");
        }
        if (between == "new archive")
            writeZip(collection(2));
        if (between == "one code") {
            QList<QPair<QByteArray, QByteArray>> files = collection(1);
            // One digit differs and the length is the same. As the entries are stored unpacked,
            // the archive has the same size as before, which the check below confirms; only its
            // content gives the change away.
            files[0].second.replace("80000001 0001", "80000001 0003");
            const qint64 size = QFileInfo(zip).size();
            writeZip(files);
            [&] { QCOMPARE(QFileInfo(zip).size(), size); }();
        }
        if (between == "forget the record")
            QFile::remove(dir.Path() + "/Cheats/.vantrel-collection");
        // Removes the line that begins with "unchanged=" from the record's text. The search finds
        // the line break before it; cutting from the next byte up to and including the line's own
        // break leaves the neighbours whole. With no such line the text comes back as it is.
        const auto withoutStamp = [&dir] {
            QByteArray record = dir.Read("Cheats/.vantrel-collection");
            const qsizetype stamp = record.indexOf("\nunchanged=");
            if (stamp >= 0)
                record.remove(stamp + 1, record.indexOf('\n', stamp + 1) - stamp);
            return record;
        };
        // Only where a record exists: the row that deletes it would otherwise get an empty one,
        // which is another case.
        if (readEveryEntry && dir.Exists("Cheats/.vantrel-collection"))
            dir.Write("Cheats/.vantrel-collection", withoutStamp());
        // In a list in braces the parts are worked out from left to right, so the snapshot is
        // taken after the import. As arguments of a function call their order would not be
        // settled.
        TResult result{ImportCheats(zip), Snapshot(dir)};
        // The stamp is left out of the comparison, because the two runs work in different
        // directories on different archives. All other lines of the record have to agree.
        result.Files["Cheats/.vantrel-collection"] = withoutStamp();
        return result;
    };
    const TResult result = importTwice(false);
    // A failed check inside importTwice does not end this function by itself, and the comparison
    // would only add confusing messages.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(result.Summary.Skipped.contains(ImportSkip::UnknownSystem), unpacked);
    const TResult whole = importTwice(true);
    // Proves that the second run really read the entries. If it had taken the shortcut too, the
    // comparison below would hold for the wrong reason.
    QVERIFY(whole.Summary.Skipped.contains(ImportSkip::UnknownSystem));
    QCOMPARE(result.Files, whole.Files);
    // The figures are compared one by one, and what was skipped is left out, since the short way
    // never looks at those files. Everything else a user is told has to be the same.
    for (const auto& [figure, expected] : {std::pair{result.Summary.GamesWritten, whole.Summary.GamesWritten},
                                           {result.Summary.Replaced, whole.Summary.Replaced},
                                           {result.Summary.GamesAdded, whole.Summary.GamesAdded},
                                           {result.Summary.AlreadyInLibrary, whole.Summary.AlreadyInLibrary},
                                           {result.Summary.Current, whole.Summary.Current},
                                           {result.Summary.KeptChanged, whole.Summary.KeptChanged}})
        QCOMPARE(figure, expected);
    QVERIFY(result.Summary.Failed.isEmpty());
}

// The import looks at Beta, and Beta is gone by the time it has finished:
// that library is not the one the import left, and the next import of the
// same archive is a whole one, which writes Beta again.
void TestImport::fileRemovedWhileAnImportRunsIsBroughtBackNext()
{
    TWorkDir dir;
    MakeLibrary(dir);
    dir.MakeDir("source");
    const QString zip = dir.Path() + "/source/cheats.zip";
    WriteZip(zip, Edition(1));
    QCOMPARE(ImportCheats(zip).GamesWritten, 3);
    // Again as a whole import: a record without its stamp.
    QByteArray record = dir.Read("Cheats/.vantrel-collection");
    const qsizetype stamp = record.indexOf("\nunchanged=");
    QVERIFY(stamp >= 0);
    record.remove(stamp + 1, record.indexOf('\n', stamp + 1) - stamp);
    dir.Write("Cheats/.vantrel-collection", record);
    // At the last file Beta, the second entry, has long been looked at and found current. The
    // removal thus falls between that look and the end of the import, where the state for the next
    // time is recorded.
    const TImportSummary during = ImportCheats(zip, [&dir](int done, int total) {
        if (done == total)
            QFile::remove(dir.Path() + "/Cheats/N64/Beta.vnt");
        return true;
    });
    // Nothing to write, as Beta was there when the import came to it.
    QCOMPARE(during.GamesWritten, 0);
    QVERIFY(!dir.Exists("Cheats/N64/Beta.vnt"));
    const TImportSummary next = ImportCheats(zip);
    // Only Beta is missing. A shortcut based on what the import before believed it left would
    // report everything as current and never bring the file back.
    QCOMPARE(next.GamesWritten, 1);
    QVERIFY(dir.Read("Cheats/N64/Beta.vnt").contains("80000003 0001"));
}

void TestImport::recordKeepsWhatEachImportWroteAndIsReplacedWhole()
{
    TWorkDir dir;
    MakeLibrary(dir);
    dir.MakeDir("source");
    WriteZip(dir.Path() + "/source/cheats-1.zip", Edition(1));
    QVERIFY(CollectionValues().isEmpty());
    ImportCheats(dir.Path() + "/source/cheats-1.zip");
    // Worked out from the files as they are on the disk, so the record is checked against the
    // library and not against the import's own figures. Three entries: Alpha has two variants but
    // one file.
    QMap<QString, QString> expected;
    for (const QString game : {"Alpha", "Beta", "Gamma"})
        expected.insert(game + ".vnt", "N64, " + Digest(dir.Read("Cheats/N64/" + game + ".vnt")) + ", cheats-1.zip");
    QCOMPARE(RecordedFiles(dir), expected);
    QVERIFY(!RecordedFiles(dir).contains("doom.vnt")); // the user's own Dreamcast Doom

    // Whole or not at all: the old record stays whole under another name.
    const QByteArray old = dir.Read("Cheats/.vantrel-collection");
    // A second name for the same file. An import that wrote into the record would change what is
    // read under this name too; one that puts a new file in its place leaves it alone.
    QCOMPARE(::link(QFile::encodeName(dir.Path() + "/Cheats/.vantrel-collection").constData(),
                    QFile::encodeName(dir.Path() + "/old record").constData()),
             0);
    WriteZip(dir.Path() + "/source/cheats-2.zip", Edition(2));
    const QString address = "http://127.0.0.1/cheats.zip";
    // The third argument says where the archive came from and which values to remember with it.
    // The origin recorded is then the address in place of the file's name, and only for the files
    // this import wrote: Beta and Gamma keep cheats-1.zip.
    ImportCheats(dir.Path() + "/source/cheats-2.zip", {},
                 {address, {{"ETag", "\"2\""}, {"Last-Modified", "Tue, 01 Dec 2026"}}});
    QCOMPARE(dir.Read("old record"), old);
    expected.insert("Alpha.vnt", "N64, " + Digest(dir.Read("Cheats/N64/Alpha.vnt")) + ", " + address);
    for (const QString game : {"Delta", "Epsilon"})
        expected.insert(game + ".vnt", "N64, " + Digest(dir.Read("Cheats/N64/" + game + ".vnt")) + ", " + address);
    QCOMPARE(RecordedFiles(dir), expected);
    QCOMPARE(CollectionValues(), (QMap<QString, QString>{{"ETag", "\"2\""}, {"Last-Modified", "Tue, 01 Dec 2026"}}));

    // A stopped import has not brought the whole collection: its values
    // are not stored, and a value set empty is removed.
    ImportCheats(dir.Path() + "/source/cheats-1.zip", [](int, int) { return false; }, {QString(), {{"ETag", "\"1\""}}});
    // Still the value from the import before. Were the new one stored, a later check against the
    // server would find the collection up to date although most of it was never imported.
    QCOMPARE(CollectionValues().value("ETag"), "\"2\"");
    // An empty value removes its entry, and one that is not mentioned stays: Last-Modified is
    // still there.
    ImportCheats(dir.Path() + "/source/cheats-2.zip", {}, {QString(), {{"ETag", QString()}}});
    QCOMPARE(CollectionValues(), (QMap<QString, QString>{{"Last-Modified", "Tue, 01 Dec 2026"}}));
}

// A reader holding the old file (an open descriptor, or the same file under
// another name) keeps its bytes: the import puts new files in place by name.
void TestImport::listsAndReplacedCheatsAreNewFilesNeverRewritten()
{
    TWorkDir dir;
    MakeLibrary(dir);
    dir.MakeDir("source");
    WriteZip(dir.Path() + "/source/cheats-1.zip", Edition(1));
    ImportCheats(dir.Path() + "/source/cheats-1.zip");
    const QStringList held{"N64list.txt", "Cheats/N64/Alpha.vnt"};
    QMap<QString, QByteArray> before;
    std::vector<std::unique_ptr<QFile>> open;
    for (const QString& file : held) {
        before.insert(file, dir.Read(file));
        // The first way to hold on to a file: another name for the same inode.
        QCOMPARE(::link(QFile::encodeName(dir.Path() + "/" + file).constData(),
                        QFile::encodeName(dir.Path() + "/held " + QFileInfo(file).fileName()).constData()),
                 0);
        // The second way: a descriptor opened before the import and read only after it. What it
        // reads comes from the file it was opened on, whatever has since taken over the name.
        open.push_back(std::make_unique<QFile>(dir.Path() + "/" + file));
        QVERIFY(open.back()->open(QIODevice::ReadOnly));
    }
    WriteZip(dir.Path() + "/source/cheats-2.zip", Edition(2));
    ImportCheats(dir.Path() + "/source/cheats-2.zip");
    for (size_t i = 0; i < size_t(held.size()); ++i) {
        const QString& file = held[qsizetype(i)];
        QVERIFY2(dir.Read(file) != before[file], qPrintable(file)); // Delta and Epsilon listed, Alpha's code changed
        QCOMPARE(dir.Read("held " + QFileInfo(file).fileName()), before[file]);
        QCOMPARE(open[i]->readAll(), before[file]);
    }
}

void TestImport::cheatWrittenByAnotherWindowDuringTheImportIsKept_data()
{
    QTest::addColumn<bool>("update");
    QTest::newRow("a new game") << false;
    QTest::newRow("an update of a game imported before") << true;
}

void TestImport::cheatWrittenByAnotherWindowDuringTheImportIsKept()
{
    QFETCH(bool, update);
    TWorkDir dir;
    MakeLibrary(dir);
    dir.MakeDir("source");
    WriteZip(dir.Path() + "/source/cheats-1.zip", Edition(1));
    WriteZip(dir.Path() + "/source/cheats-2.zip", Edition(2));
    // For the second row Alpha is already the import's own file and due to be replaced, so the
    // user's save falls on a game the import has a reason to write.
    if (update)
        ImportCheats(dir.Path() + "/source/cheats-1.zip");
    // Alpha's first variant is the first file: the import has looked at
    // Alpha when the other window saves it, and still has its second one to read.
    QByteArray users;
    const TImportSummary summary
        = ImportCheats(dir.Path() + (update ? "/source/cheats-2.zip" : "/source/cheats-1.zip"), [&](int done, int) {
              if (done == 1) {
                  AddCheat(Platforms()[1], "Alpha", "The user's Alpha\r\n");
                  // What the other window saved is read back and compared at the end, so that the
                  // test does not depend on the form Add Cheat gives a file.
                  users = dir.Read("Cheats/N64/Alpha.vnt");
                  // A game of the user's own, listed after the import read the list.
                  AddCheat(Platforms()[1], "Zeta", "The user's Zeta\r\n");
              }
              return true;
          });
    QVERIFY(users.contains("The user's Alpha"));
    QCOMPARE(dir.Read("Cheats/N64/Alpha.vnt"), users);
    QCOMPARE(summary.Replaced, 0);
    // The same file is counted in two ways. In an update the record knows Alpha with another
    // digest, so it counts as changed by the user; for a new game there is no entry, and it counts
    // as being there already.
    QCOMPARE(summary.KeptChanged, update ? 1 : 0);
    // The record may not claim the user's bytes as the import's. With that digest in it, the next
    // edition would replace the file.
    QVERIFY(!RecordedFiles(dir).value("Alpha.vnt").contains(Digest(users)));
    // The list gained an entry from the other window after the import had read it. Both that one
    // and the import's own have to be there once, so the import must add to the list as it is at
    // the moment of writing.
    const QStringList listed = SplitTextLines(dir.Read("N64list.txt"));
    QCOMPARE(listed.count("Zeta"), 1);
    QCOMPARE(listed.count("Gamma"), 1);
    if (!update) {
        QCOMPARE(summary.AlreadyInLibrary, 1);
        QCOMPARE(dir.Read("N64list.txt").count("Alpha"), 1);
    }
}

void TestImport::cheatSavedWhileTheImportWaitsToReplaceItIsKept()
{
    // Add Cheat in another window holds the list's lock and saves Alpha
    // after the import has read Alpha and composed its update, while the
    // import waits for that lock to put the update in place: the file is
    // no longer the one the import read, and stays the user's.
    TWorkDir dir;
    MakeLibrary(dir);
    dir.MakeDir("source");
    WriteZip(dir.Path() + "/source/cheats-1.zip", Edition(1));
    WriteZip(dir.Path() + "/source/cheats-2.zip", Edition(2));
    ImportCheats(dir.Path() + "/source/cheats-1.zip");
    // The entry from the first import, kept to show later that the second one did not touch it.
    const QString recorded = RecordedFiles(dir).value("Alpha.vnt");
    TImportSummary summary;
    bool imported = false, waited = false;
    {
        std::thread importer;
        // A thread that is still joinable when it is destroyed ends the whole program. The guard
        // joins it however the block is left, and it has to be declared after the thread, so that
        // it runs first.
        const auto joined = qScopeGuard([&] {
            if (importer.joinable())
                importer.join();
        });
        // The callback runs while Add Cheat holds the list's lock and before it saves. Starting
        // the import in there gives the order the test needs: the import reads the old Alpha, then
        // waits, then the save happens.
        AddCheat(Platforms()[1], "Alpha", "The user's Alpha\r\n", [&](const QString&) {
            importer = std::thread([&] {
                // An exception that left a thread's function would end the program. It is caught,
                // and the flag that stays false makes the test fail with a proper message.
                try {
                    summary = ImportCheats(dir.Path() + "/source/cheats-2.zip");
                    imported = true;
                } catch (const Exception&) {
                }
            });
            // Returns once somebody waits for the lock, so the save goes ahead only when the
            // import has come as far as it can. The result is checked outside, after the join.
            waited = WaitForLockWaiter(ListLockPath("N64list.txt"));
        });
    }
    // By now the thread has been joined, so the flags and the summary it wrote can be read without
    // a lock.
    QVERIFY2(waited, "the import never waited for the list's lock");
    QVERIFY(imported);
    const QByteArray users = dir.Read("Cheats/N64/Alpha.vnt");
    QVERIFY(users.contains("The user's Alpha"));
    QVERIFY(!users.contains("80000001 0002"));
    QCOMPARE(summary.Replaced, 0);
    QCOMPARE(summary.KeptChanged, 1);
    QCOMPARE(summary.GamesWritten, 2); // Delta and Epsilon
    // Still the digest of what the first import wrote. It no longer fits the file, and that is how
    // later imports know that the file is the user's.
    QCOMPARE(RecordedFiles(dir).value("Alpha.vnt"), recorded);
}

namespace {

// Reads a file by the bytes of its name. Names in the exported tree can hold a Windows-1252 byte
// such as E9 that is no valid UTF-8, and a QString could not carry it to the system. The QFile is
// only used for reading from the descriptor, which it closes at the end.
QByteArray ReadRaw(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "<missing>";
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return file.readAll();
}

// The time to the nanosecond, for comparing before and after. A file that is missing gives zeros.
timespec ModifiedAt(const QByteArray& path)
{
    struct stat info { };
    ::stat(path.constData(), &info);
    return info.st_mtim;
}

} // namespace

void TestImport::twoImportsAtOnceLoseNothing()
{
    TWorkDir dir;
    MakeLibrary(dir);
    for (const char* side : {"first", "second"}) {
        QList<QPair<QByteArray, QByteArray>> files;
        // The names differ between the two sources, so nothing may be lost or merged: each game of
        // either side has to appear in the end.
        for (int i = 0; i < 300; ++i)
            files.append(
                {kN64 + side + " game " + QByteArray::number(i) + " (USA).cht", Cht({{"x", "80000000 0001"}})});
        WriteFolder(dir, QString("source-") + side, files);
    }
    QProcess first, second;
    // Neither gets a working directory, so both start in the test's own and share one library.
    // They are started before either is waited for and run at the same time.
    first.start(VANTREL_BINARY, {"--import", dir.Path() + "/source-first"});
    second.start(VANTREL_BINARY, {"--import", dir.Path() + "/source-second"});
    for (QProcess* child : {&first, &second}) {
        QVERIFY(child->waitForFinished(60000));
        QCOMPARE(child->exitCode(), 0);
    }
    const QStringList entries = QString::fromLatin1(dir.Read("N64list.txt")).split("\r\n", Qt::SkipEmptyParts);
    // The 2 of MakeLibrary and 300 from each import. The set below has the same size, which means
    // that no name is in the list twice. An import that wrote back the list it had read earlier
    // would lose the other's additions.
    QCOMPARE(entries.size(), 2 + 600);
    QCOMPARE(QSet<QString>(entries.begin(), entries.end()).size(), 602);
    QCOMPARE(dir.Entries("Cheats/N64").size(), 600);
    // Each import put its files into the record as the other had left it.
    QCOMPARE(RecordedFiles(dir).size(), 600);
}

void TestImport::exportWritesTheTreeAsClientsAskForIt()
{
    TWorkDir dir;
    MakeLibrary(dir);
    dir.Write("pclist.txt", "Doom\r\nPok\xe9mon\r\n"); // a Windows-1252 list
    dir.Write("Cheats/PC/Pok\u00e9mon.vnt", "Pok\xe9mon\r\n\r\n\r\n\r\n\r\nCatch \xe9m all\r\n");
    // The length of 13 takes in the NUL in the middle and the one that ends the literal. The
    // export has to copy such a file whole and not stop at the first NUL.
    dir.Write("Cheats/PC/doom.vnt", QByteArray("IDDQD\r\n\0tail", 13));
    // The file's name holds characters the code page has no place for, so no client could ask for
    // it. It is counted as unstorable, with its characters, and not exported.
    dir.Write("Cheats/N64/\u30c9\u30e9\u30b4\u30f3.vnt", "unstorable name");
    dir.Write("tree/README.md", "the user's own");
    const QByteArray tree = QFile::encodeName(dir.Path() + "/tree");
    const TExportSummary first = ExportServerTree(dir.Path() + "/tree");
    QCOMPARE(first.Written, 3); // Pokémon, Doom and the DC Doom of MakeLibrary
    QCOMPARE(first.Unstorable, 1);
    QCOMPARE(first.UnstorableCharacters, (QStringList{"\u30c9", "\u30e9", "\u30b4", "\u30f3"}));
    // "Pokémon" is asked for as Pok%E9mon.vnt: the file is named by that byte.
    QCOMPARE(ReadRaw(tree + "/Cheats/PC/Pok\xe9mon.vnt"), dir.Read("Cheats/PC/Pok\u00e9mon.vnt"));
    // In the list's spelling, byte for byte.
    QCOMPARE(ReadRaw(tree + "/Cheats/PC/Doom.vnt"), QByteArray("IDDQD\r\n\0tail", 13));
    QCOMPARE(ReadRaw(tree + "/pclist.txt"), dir.Read("pclist.txt"));
    QCOMPARE(ReadRaw(tree + "/N64list.txt"), dir.Read("N64list.txt"));
    // The tree brings along a configuration for the web server, in which the root has to be this
    // tree's own path.
    QVERIFY(ReadRaw(tree + "/vantrel-cheats.conf").contains("root " + tree + ";"));
    QCOMPARE(dir.Read("tree/README.md"), QByteArray("the user's own"));

    // Again: nothing rewritten; then only what changed.
    const timespec before = ModifiedAt(tree + "/Cheats/PC/Doom.vnt");
    // Long enough for the clock of the file system to move on, so that a rewritten file would show
    // another time.
    QThread::msleep(20);
    const TExportSummary second = ExportServerTree(dir.Path() + "/tree");
    // All three files are found unchanged, and no list is written. A copying tool that goes by
    // times would otherwise send the whole tree again.
    QCOMPARE(second.Written, 0);
    QCOMPARE(second.Unchanged, 3);
    QCOMPARE(second.ListsWritten, 0);
    const timespec after = ModifiedAt(tree + "/Cheats/PC/Doom.vnt");
    QVERIFY(before.tv_sec == after.tv_sec && before.tv_nsec == after.tv_nsec);
    dir.Write("Cheats/PC/doom.vnt", "IDKFA\r\n");
    QCOMPARE(ExportServerTree(dir.Path() + "/tree").Written, 1);
    QCOMPARE(ReadRaw(tree + "/Cheats/PC/Doom.vnt"), QByteArray("IDKFA\r\n"));
    QCOMPARE(dir.Entries("tree"),
             (QStringList{"Cheats", "DClist.txt", "GBList.txt", "N64list.txt", "README.md", "pclist.txt",
                          "psx2list.txt", "psxlist.txt", "vantrel-cheats.conf"}));
    // Qt cannot name a file whose name is not valid UTF-8, so it cannot remove it.
    QProcess::execute("rm", {"-rf", dir.Path() + "/tree"});
}

void TestImport::exportRefusesWhatIsNotAFolder()
{
    TWorkDir dir;
    MakeLibrary(dir);
    dir.Write("a file", "kept");
    QCOMPARE(ThrownMessage([&] { ExportServerTree(dir.Path() + "/a file"); }),
             "Cannot export to " + dir.Path() + "/a file (it is a file, not a folder)");
    QCOMPARE(dir.Read("a file"), QByteArray("kept"));
    // The folder exists, but a file stands where the export needs its folder "Cheats". The message
    // names that path and gives the system's own reason.
    dir.MakeDir("blocked");
    dir.Write("blocked/Cheats", "a file where the folder goes");
    QCOMPARE(ThrownMessage([&] { ExportServerTree(dir.Path() + "/blocked"); }),
             "Cannot export to " + dir.Path() + "/blocked/Cheats (Not a directory)");
}

void TestImport::serverListAddsOnlyWhatIsMissing_data()
{
    QTest::addColumn<QByteArray>("own");
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("after"); // the user's list then
    QTest::addColumn<QString>("outcome");  // the count, or the reason
    // Quake and Doom are in the user's list in some case, and the second "blood" repeats one just
    // added. That leaves Blood and Alpha, in the server's order, and the count 2.
    QTest::newRow("in the server's order, case ignored")
        << QByteArray("Doom\r\nquake\r\n") << QByteArray("Quake\r\nBlood\r\nDoom\r\nAlpha\r\nblood\r\n")
        << QByteArray("Doom\r\nquake\r\nBlood\r\nAlpha\r\n") << "2";
    QTest::newRow("no final break, as Add Cheat keeps it")
        << QByteArray("Doom") << QByteArray("Blood\n") << QByteArray("Doom\r\nBlood") << "1";
    // The server's single byte E9 becomes two bytes in the user's list. The entry is converted to
    // the encoding of the list it goes into, and the mark at its start stays.
    QTest::newRow("a UTF-8 list stays UTF-8") << QByteArray("\xef\xbb\xbf"
                                                            "Doom\r\n")
                                              << QByteArray("Pok\xe9mon\r\n")
                                              << QByteArray("\xef\xbb\xbf"
                                                            "Doom\r\nPok\xc3\xa9mon\r\n")
                                              << "1";
    // The opposite direction: UTF-8 from the server has to be recognised without a mark and stored
    // as one byte.
    QTest::newRow("UTF-8 without a byte order mark, into an ANSI list")
        << QByteArray("Doom\r\n") << QByteArray("Pok\xc3\xa9mon Crystal\r\n")
        << QByteArray("Doom\r\nPok\xe9mon Crystal\r\n") << "1";
    QTest::newRow("nothing new") << QByteArray("Doom\r\n") << QByteArray("DOOM\r\n") << QByteArray("Doom\r\n") << "0";
    // A server may answer a request for a missing list with a page that reports the error. Blanks
    // before its first tag must not hide it, or the lines of the page would become games.
    QTest::newRow("a web page") << QByteArray("Doom\r\n") << QByteArray("  <!DOCTYPE html><html>Not here</html>")
                                << QByteArray("Doom\r\n") << "the server sent a web page, not a list";
    QTest::newRow("a web page after a byte order mark")
        << QByteArray("Doom\r\n") << QByteArray("\xef\xbb\xbf<html>\r\n<body>Not here</body>\r\n</html>\r\n")
        << QByteArray("Doom\r\n") << "the server sent a web page, not a list";
    QTest::newRow("not text") << QByteArray("Doom\r\n") << QByteArray("Blood\r\n\0\x01\x02", 10)
                              << QByteArray("Doom\r\n") << "it is not a text file";
    // The whole list is refused, Blood included, though that name alone could be stored. The
    // user's list is either brought up to date or left alone, and the message names the character.
    QTest::newRow("characters an ANSI list cannot hold")
        << QByteArray("Doom\r\n")
        << QByteArray("\xef\xbb\xbf"
                      "Blood\r\n\xe3\x83\x89\r\n")
        << QByteArray("Doom\r\n") << "it holds characters the list cannot store: \u30c9";
    // A name that leads out of the folder would become part of a file's path later. One such line
    // discredits the list as a whole, so the good name before it is not added either.
    QTest::newRow("a name that cannot be a game's")
        << QByteArray("Doom\r\n") << QByteArray("Blood\r\n../evil\r\n") << QByteArray("Doom\r\n")
        << "it holds the name \"../evil\", which cannot be a game's";
}

void TestImport::serverListAddsOnlyWhatIsMissing()
{
    QFETCH(QByteArray, own);
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, after);
    QFETCH(QString, outcome);
    TWorkDir dir;
    dir.Write("psxlist.txt", own);
    // MergeServerList returns a count or throws a reason. Throwing the count as well lets one
    // comparison cover both: a row's outcome is "2" or the message.
    QCOMPARE(ThrownMessage([&] { throw Exception(QString::number(MergeServerList(Platforms()[3], server))); }),
             outcome);
    QCOMPARE(dir.Read("psxlist.txt"), after);
}

void TestImport::cheatFileThatAppearsDuringTheImportIsKept()
{
    // Another Vantrel, or the user's Add Cheat, writes a game's cheat after
    // the import has listed the folder and before it reaches that game: the
    // import must neither replace it nor fold its own variants into it.
    TWorkDir dir;
    MakeLibrary(dir);
    WriteFolder(dir, "source",
                {
                    {kN64 + "Alpha Game (USA).cht", Cht({{"Alpha", "80000000 0001"}})},
                    {kN64 + "Beta Game (Europe).cht", Cht({{"Beta EU", "80000000 0002"}})},
                    {kN64 + "Beta Game (USA).cht", Cht({{"Beta US", "80000000 0003"}})},
                });
    const QByteArray own = "Beta Game\r\n\r\n\r\n\r\n\r\nthe user's own, written meanwhile\r\n";
    // After the first file only Alpha Game has been read. Beta's file appears before either of its
    // two variants is reached, so the import has to look at the disk again and cannot rely on an
    // earlier listing.
    const TImportSummary summary = ImportCheats(dir.Path() + "/source", [&](int done, int) {
        if (done == 1)
            dir.Write("Cheats/N64/Beta Game.vnt", own);
        return true;
    });
    QCOMPARE(dir.Read("Cheats/N64/Beta Game.vnt"), own);
    QCOMPARE(dir.Entries("Cheats/N64"), (QStringList{"Alpha Game.vnt", "Beta Game.vnt"}));
    // Alpha alone. Neither variant of Beta is counted, as both belong to a game that is the user's
    // by now.
    QCOMPARE(summary.GamesWritten, 1);
    QCOMPARE(summary.CheatsImported, 1);
    // Listed all the same: the game has its cheat.
    QCOMPARE(dir.Read("N64list.txt"),
             QByteArray("The Legend of Zelda: Ocarina of Time\r\nWave Race 64\r\nAlpha Game\r\nBeta Game"));
}

void TestImport::importedCheatsAreOnTheDiskBeforeAListNamesThem()
{
#ifdef VANTREL_NO_PRELOAD
    QSKIP("a sanitizer's runtime must be the first library of a process");
#else
    // The import writes its cheats without waiting for the disk each time,
    // so one flush of the whole file system must come between the last of
    // them and the first list that names them: after a crash a list never
    // names a cheat that is not there.
    TWorkDir dir;
    MakeLibrary(dir);
    WriteFolder(dir, "source",
                {
                    {kN64 + "Alpha Game (USA).cht", Cht({{"Alpha", "80000000 0001"}})},
                    {"Sony - PlayStation/Beta Game (USA).cht", Cht({{"Beta", "80000000 0002"}})},
                });
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Two probes are loaded, parted by a colon as the loader expects. The log they write is what
    // the test reads: the order of the calls cannot be seen from the files afterwards.
    environment.insert("LD_PRELOAD", QStringLiteral(SYNC_PROBE) + ':' + EXPORT_PROBE);
    environment.insert("SYNC_PROBE_LOG", dir.Path() + "/calls.log");
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(dir.Path());
    child.start(VANTREL_BINARY, {"--import", dir.Path() + "/source"});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const QStringList calls = QString::fromLocal8Bit(dir.Read("calls.log")).split('\n', Qt::SkipEmptyParts);
    qsizetype lastCheat = -1, firstList = -1, flush = -1;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        // A file gets its final name by a link or a rename, whichever the file system allows.
        // These calls mark the moment from which a cheat or a list can be seen under its name.
        const bool naming = calls[i].startsWith("link ") || calls[i].startsWith("rename ");
        // The last cheat and the first list are wanted, so the former is overwritten each time and
        // the latter set once. A flush counts only between a cheat and the first list; if another
        // cheat came after it, lastCheat would move past it and the check below would fail.
        if (naming && calls[i].contains(" Cheats/") && calls[i].endsWith(".vnt"))
            lastCheat = i;
        else if (naming && firstList < 0 && calls[i].endsWith("list.txt"))
            firstList = i;
        else if (calls[i].startsWith("syncfs ") && lastCheat >= 0 && firstList < 0)
            flush = i;
    }
    const QString log = calls.join('\n');
    // Checked on its own first, as an empty log would leave all positions at -1 and say nothing
    // about the flush.
    QVERIFY2(lastCheat >= 0 && firstList > lastCheat, qPrintable(log));
    QVERIFY2(flush > lastCheat && flush < firstList, qPrintable("no flush of the library before its lists:\n" + log));
    QCOMPARE(dir.Read("psxlist.txt"), QByteArray("Tekken\r\nSpyro the Dragon\r\nBeta Game\r\n"));
#endif
}

void TestImport::fullDiskHalfWayListsWhatWasWrittenAndSaysWhatFailed_data()
{
    QTest::addColumn<QString>("full"); // the folder whose disk is full
    QTest::addColumn<QStringList>("n64");
    QTest::addColumn<QStringList>("psx");
    QTest::addColumn<QByteArray>("n64List");
    QTest::addColumn<QString>("summary");
    // The list as MakeLibrary writes it, without a final break; the additions expected below
    // therefore begin with one.
    const QByteArray zelda = "The Legend of Zelda: Ocarina of Time\r\nWave Race 64";
    // The Nintendo 64's cheats are written and listed, the PlayStation's
    // neither.
    QTest::newRow("the PlayStation's cheats") << "Cheats/PSX" << QStringList{"Alpha Game.vnt", "Gamma Game.vnt"}
                                              << QStringList{} << zelda + "\r\nAlpha Game\r\nGamma Game"
                                              << "Imported 2 cheats for 2 games (2 new in the lists).\n"
                                                 "1 file could not be written: Cannot create file "
                                                 "Cheats\\PSX\\Beta Game.vnt (No space left on device)";
    // Every cheat is written, and no list can name them.
    QTest::newRow("the lists") << "." << QStringList{"Alpha Game.vnt", "Gamma Game.vnt"} << QStringList{"Beta Game.vnt"}
                               << zelda
                               << "Imported 3 cheats for 3 games (0 new in the lists).\n"
                                  "2 files could not be written: Cannot create file N64list.txt (No space left on "
                                  "device); Cannot create file psxlist.txt (No space left on device)";
}

void TestImport::fullDiskHalfWayListsWhatWasWrittenAndSaysWhatFailed()
{
#ifdef VANTREL_NO_PRELOAD
    QSKIP("a sanitizer's runtime must be the first library of a process");
#else
    // Nothing is listed without its file, what was written is listed where
    // the list can take it, and the summary says what could not be written.
    QFETCH(QString, full);
    QFETCH(QStringList, n64);
    QFETCH(QStringList, psx);
    QFETCH(QByteArray, n64List);
    QFETCH(QString, summary);
    TWorkDir dir;
    MakeLibrary(dir);
    WriteFolder(dir, "source",
                {
                    {kN64 + "Alpha Game (USA).cht", Cht({{"Alpha", "80000000 0001"}})},
                    {"Sony - PlayStation/Beta Game (USA).cht", Cht({{"Beta", "80000000 0002"}})},
                    {kN64 + "Gamma Game (USA).cht", Cht({{"Gamma", "80000000 0003"}})},
                });
    const QByteArray psxList = dir.Read("psxlist.txt");
    // The probe answers writes below the given folder as a full disk would. The path is made
    // canonical, since the program's own paths may lead through a link to the temporary folder;
    // "." stands for the library itself.
    const TRun vantrel = Run(VANTREL_BINARY, {"--import", dir.Path() + "/source"},
                             {"LD_PRELOAD=" + QStringLiteral(SYNC_PROBE) + ':' + EXPORT_PROBE,
                              "WRITE_PROBE_FULL=" + QFileInfo(dir.Path() + "/" + full).canonicalFilePath()},
                             dir.Path(), 60000);
    const QString errors = QString::fromUtf8(vantrel.Err);
    // A failure to write gives the exit code 1 even though part of the collection was imported.
    // The summary still reports that part.
    QCOMPARE(vantrel.ExitCode, 1);
    QVERIFY2(errors.contains(summary), qPrintable(errors));
    QCOMPARE(dir.Entries("Cheats/N64"), n64);
    QCOMPARE(dir.Entries("Cheats/PSX"), psx);
    QCOMPARE(dir.Read("N64list.txt"), n64List);
    // Unchanged in both rows, for different reasons: in one no PlayStation game could be written,
    // so there is none to list, and in the other the list itself could not be written.
    QCOMPARE(dir.Read("psxlist.txt"), psxList);
    // The record names just the files that are there, those that no list could take included, so a
    // later import knows them as its own. The map's keys come sorted, hence the sort.
    QStringList recorded = n64 + psx;
    recorded.sort();
    QCOMPARE(RecordedFiles(dir).keys(), recorded);
#endif
}

void TestImport::pnachPatchesAreReadAsPeopleSpaceThem_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("as PCSX2 writes it") << QByteArray("patch=1,EE,2043F5B4,word,43C80000");
    QTest::newRow("spaces around the equals sign") << QByteArray("patch = 1,EE,2043F5B4,word,43C80000");
    QTest::newRow("a tab before it") << QByteArray("patch\t= 1,EE,2043F5B4,word,43C80000");
    // The keyword counts in any case, and the code comes out in capitals, so one cheat looks the
    // same whoever typed it.
    QTest::newRow("a lower-case address") << QByteArray("PATCH=1,EE,2043f5b4,word,43c80000");
}

void TestImport::pnachPatchesAreReadAsPeopleSpaceThem()
{
    // Files edited by hand space their lines as they like; a patch left
    // out would import a cheat that does nothing.
    QFETCH(QByteArray, line);
    const std::optional<TImportedGame> game
        = ParsePnach(DecodeCollectionText("gametitle=Okami [SLUS-21115] (U)\n[Max Ink]\n" + line + "\n"));
    QVERIFY(game);
    QCOMPARE(game->Cheats.size(), 1);
    QCOMPARE(game->Cheats[0].Description, QString("Max Ink"));
    // All rows give the same code: the spacing belongs to the line and not to the cheat.
    QCOMPARE(game->Cheats[0].Codes, QStringList{"2043F5B4 43C80000"});
}

void TestImport::zipNamesAreUtf8ElseCp437_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("in a UTF-8 locale") << "C.UTF-8";
    // Where the system would convert no name beyond ASCII.
    QTest::newRow("in the C locale") << "C";
}

void TestImport::zipNamesAreUtf8ElseCp437()
{
    QFETCH(QString, locale);
    TWorkDir dir;
    MakeLibrary(dir);
    const QByteArray cht = Cht({{"Lives", "80000001 0001"}});
    // As zip tools write names: CP437 without the flag for UTF-8 ("\x82" is
    // "\u00e9", "\xe1" "\u00df"), UTF-8 with it, and UTF-8 without it.
    WriteRawZip(dir.Path() + "/names.zip",
                {{kN64
                      + "Pok\x82mon Stra\xe1"
                        "e (USA).cht",
                  cht, false},
                 {kN64 + "Na\xc3\xafve (USA).cht", cht, true},
                 {kN64 + "Caf\xc3\xa9 Racer (USA).cht", cht, false}});
    // Run as a program of its own, because the locale is taken from the environment when a process
    // starts. Names must come out the same under both, so they may not be converted by way of the
    // system's encoding.
    const TRun vantrel
        = Run(VANTREL_BINARY, {"--import", dir.Path() + "/names.zip"}, {"LC_ALL=" + locale}, dir.Path(), 60000);
    QCOMPARE(vantrel.ExitCode, 0);
    QVERIFY2(vantrel.Err.contains("Imported 3 cheats for 3 games (3 new in the lists)."), vantrel.Err.constData());
    const QStringList listed = SplitTextLines(dir.Read("N64list.txt"));
    // The first two entries are MakeLibrary's. The new ones stand in the order of the archive,
    // which is not that of the alphabet, as the listing of the folder below shows.
    QCOMPARE(listed.mid(2), (QStringList{"Pok\u00e9mon Stra\u00dfe", "Na\u00efve", "Caf\u00e9 Racer"}));
    QCOMPARE(dir.Entries("Cheats/N64"),
             (QStringList{"Caf\u00e9 Racer.vnt", "Na\u00efve.vnt", "Pok\u00e9mon Stra\u00dfe.vnt"}));
}

void TestImport::zipEntryIsReadUpToItsBoundAndNotAByteMore_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("skip");
    // Both entries are useless as cheats, and the reason tells how far the import got. At the
    // bound the entry is read and found to be no cheat file; one byte more and it is refused for
    // its size. A bound that was off by one would swap the reason in one of the rows.
    QTest::newRow("exactly the bound") << kImportMaxEntryBytes << QString(ImportSkip::NotACheatFile);
    QTest::newRow("one byte more") << kImportMaxEntryBytes + 1 << QString(ImportSkip::TooLarge);
}

void TestImport::zipEntryIsReadUpToItsBoundAndNotAByteMore()
{
    // A comment line as long as the entry: read whole, it is no cheat file.
    QFETCH(qint64, size);
    QFETCH(QString, skip);
    TWorkDir dir;
    MakeLibrary(dir);
    dir.MakeDir("source");
    const QString file = dir.Path() + "/source/cheats.zip";
    {
        TZipWriter zip(file);
        // One character repeated packs to very little, so the archive stays small and the size
        // shows only when the entry is unpacked.
        zip.Add(kN64 + "Long (USA).cht", QByteArray(size, '#'));
    }
    const TImportSummary summary = ImportCheats(file);
    // The whole map is compared: one entry, one reason, and nothing counted twice.
    QCOMPARE(summary.Skipped, (QMap<QString, int>{{skip, 1}}));
    QCOMPARE(dir.Entries("Cheats/N64"), QStringList{});
}

// The test needs no window, so the application object is the one without a user interface; the
// translators and processes above rely on it. As the class is declared in this source file and not
// in a header, its generated code has to be included after it.
VANTREL_TEST_MAIN(TestImport, QCoreApplication)
#include "tst_import.moc"
