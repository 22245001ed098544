// SPDX-License-Identifier: GPL-3.0-or-later
// Importing emulators' cheat collections: the formats, the names, and the
// library afterwards, from real folders and real zip archives.
#include "FileSystem.h"
#include "import/ChtReader.h"
#include "import/CollectionText.h"
#include "import/GameNames.h"
#include "import/Importer.h"
#include "import/PnachReader.h"
#include "import/Source.h"
#include "import/TxtReader.h"
#include "Processes.h"
#include "server/ServerExport.h"
#include "Library.h"
#include "Throws.h"
#include "WorkDir.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <QTranslator>

#include <archive.h>
#include <archive_entry.h>

#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestMain.h"

namespace {

const QByteArray kN64 = "Nintendo - Nintendo 64/";

// A zip archive made with libarchive, entry by entry.
class TZipWriter {
public:
    // Stored entries have their sizes in their headers, as zip tools write them.
    explicit TZipWriter(const QString& file, bool stored = false) : FArchive(archive_write_new())
    {
        archive_write_set_format_zip(FArchive);
        if (stored)
            archive_write_set_format_option(FArchive, "zip", "compression", "store");
        archive_write_open_filename(FArchive, QFile::encodeName(file).constData());
    }
    ~TZipWriter() { Close(); }
    void Add(const QByteArray& path, const QByteArray& bytes)
    {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, path.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, bytes.size());
        archive_write_header(FArchive, entry);
        for (qsizetype at = 0; at < bytes.size(); at += 1 << 20)
            archive_write_data(FArchive, bytes.constData() + at, size_t(qMin<qsizetype>(1 << 20, bytes.size() - at)));
        archive_entry_free(entry);
    }
    void AddLink(const QByteArray& path, const QByteArray& target)
    {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, path.constData());
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_perm(entry, 0777);
        archive_entry_set_symlink(entry, target.constData());
        archive_write_header(FArchive, entry);
        archive_entry_free(entry);
    }
    void Close()
    {
        if (!FArchive)
            return;
        archive_write_close(FArchive);
        archive_write_free(FArchive);
        FArchive = nullptr;
    }

private:
    archive* FArchive;
};

QByteArray Cht(const QList<QPair<QByteArray, QByteArray>>& cheats)
{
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
    return {
        {kN64 + "Legend of Zelda, The - Ocarina of Time (USA) (GameShark).cht",
         Cht({{"Infinite Health", "811A5E9A 0140+813AD894 42C8"}})},
        {kN64 + "Legend of Zelda, The - Ocarina of Time (Europe) (Action Replay).cht",
         Cht({{"Have All Items", "D01C84B4 0000;801AC4AC 00??"}})},
        {kN64 + "Legend of Zelda, The - Ocarina of Time (Japan) (GameShark).cht", Cht({{"Moon Jump", "D01C84B4 0020"}})},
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

void WriteFolder(const TWorkDir& dir, const QString& folder, const QList<QPair<QByteArray, QByteArray>>& files)
{
    for (const auto& [path, bytes] : files)
        dir.Write(folder + "/" + QString::fromUtf8(path), bytes);
}

// Every file below the working directory with its bytes.
QMap<QString, QByteArray> Snapshot(const TWorkDir& dir)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(dir.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(dir.Path()).relativeFilePath(it.next());
        if (!path.startsWith("source"))
            files.insert(path, dir.Read(path));
    }
    return files;
}

// The library of a user who has used Vantrel for a while.
void MakeLibrary(const TWorkDir& dir)
{
    dir.Write("pclist.txt", "Doom\r\n");
    dir.Write("N64list.txt", "The Legend of Zelda: Ocarina of Time\r\nWave Race 64"); // no final break
    dir.Write("psx2list.txt", "");
    dir.Write("psxlist.txt", "Tekken\r\nSpyro the Dragon\r\n");
    dir.Write("DClist.txt", "DOOM\r\n");
    dir.Write("GBList.txt", "Tetris\r\n");
    for (const TPlatform& platform : Platforms())
        dir.MakeDir(QString(platform.LibraryFolder).replace('\\', '/'));
    dir.Write("Cheats/DC/doom.vnt", "the user's own Doom cheat\r\n");
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT

private slots:
    void gameTitlesFromFileNames_data();
    void gameTitlesFromFileNames();
    void listedSpellingMatchesDespitePunctuation();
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
    void faultOfTheWholeArchiveChangesNothing_data();
    void faultOfTheWholeArchiveChangesNothing();
    void faultyEntriesAreSkippedAndCounted();
    void stoppedImportKeepsWhatItImportedListsIncluded();
    void commandLineImportsAndSaysHowItWent();
    void killedImportLeavesWholeFilesAndWholeLists();
    void twoImportsAtOnceLoseNothing();
    void exportWritesTheTreeAsClientsAskForIt();
    void exportRefusesWhatIsNotAFolder();
    void serverListAddsOnlyWhatIsMissing_data();
    void serverListAddsOnlyWhatIsMissing();
    void cheatFileThatAppearsDuringTheImportIsKept();
    void importedCheatsAreOnTheDiskBeforeAListNamesThem();
    void pnachPatchesAreReadAsPeopleSpaceThem_data();
    void pnachPatchesAreReadAsPeopleSpaceThem();
    void zipEntryIsReadUpToItsBoundAndNotAByteMore_data();
    void zipEntryIsReadUpToItsBoundAndNotAByteMore();
};

void TestImport::gameTitlesFromFileNames_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::newRow("article and colon") << "Legend of Zelda, The - Ocarina of Time (USA)" << "The Legend of Zelda: Ocarina of Time";
    QTest::newRow("languages") << "Lion King, The (Europe) (En,Fr,De)" << "The Lion King";
    QTest::newRow("revision and device") << "Crash Bandicoot (USA) (Rev 1) (GameShark)" << "Crash Bandicoot";
    QTest::newRow("disc and serial") << "Final Fantasy VII (Disc 1) [SCUS-94163]" << "Final Fantasy VII";
    QTest::newRow("article without its comma") << "Legend of Zelda The - A Link to the Past (U)"
                                               << "The Legend of Zelda: A Link to the Past";
    QTest::newRow("short codes") << "Mario Kart 64 (E) (M4)" << "Mario Kart 64";
    QTest::newRow("version words") << "Quake Version 1.06" << "Quake";
    QTest::newRow("version letter") << "Doom II V1.9 (1994)" << "Doom II";
    QTest::newRow("a version that is a name") << "Pokemon - Red Version (USA)" << "Pokemon: Red Version";
    QTest::newRow("other words in parentheses") << "Super Robot Wars (Japanese) (GC Version)" << "Super Robot Wars";
    QTest::newRow("an article") << "Bug's Life, A (USA)" << "A Bug's Life";
}

void TestImport::gameTitlesFromFileNames()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QCOMPARE(GameTitleFromFileName(fileName), title);
}

void TestImport::listedSpellingMatchesDespitePunctuation()
{
    const QString listed = GameMatchKey("The Legend of Zelda: Ocarina of Time");
    QCOMPARE(GameMatchKey(GameTitleFromFileName("Legend of Zelda, The - Ocarina of Time (USA)")), listed);
    QCOMPARE(GameMatchKey("the legend of zelda - ocarina of time"), listed);
    QCOMPARE(GameMatchKey("The Legend of Zelda: Ocarina-of-Time!"), listed);
    QVERIFY(GameMatchKey("The Legend of Zelda: Majora's Mask") != listed);
    QVERIFY(GameMatchKey("Doom 2") != GameMatchKey("Doom"));
}

void TestImport::chtFilesGiveTheirCheats_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("cheats"); // "description|code|code"
    QTest::newRow("codes joined by + and ;")
        << QByteArray("cheats = 1\ncheat0_desc = \"Infinite Health\"\ncheat0_code = \"801AC4AC+0032;813AD894 42C8+D01C84B4+????\"\ncheat0_enable = false\n")
        << QStringList{"Infinite Health|801AC4AC 0032|813AD894 42C8|D01C84B4 ????"};
    QTest::newRow("CR LF, comments, trailing spaces, any order")
        << QByteArray("# made by hand\r\ncheat1_code = 80012345 0001   \r\ncheat0_code = \"8009C6E4+XXXX\"\r\ncheats = 2   \r\n"
                      "cheat1_desc = Walk through walls   \r\ncheat0_desc = \"Max Lives\"\r\n")
        << QStringList{"Max Lives|8009C6E4 XXXX", "Walk through walls|80012345 0001"};
    QTest::newRow("text to type, for PC games")
        << QByteArray("cheats = 1\ncheat0_desc = \"God mode\"\ncheat0_code = \"iddqd\"\n")
        << QStringList{"God mode|iddqd"};
    QTest::newRow("a memory cheat")
        << QByteArray("cheats = 1\ncheat0_address = \"1754284\"\ncheat0_big_endian = \"false\"\ncheat0_code = \"\"\n"
                      "cheat0_desc = \"Lives\"\ncheat0_memory_search_size = \"3\"\ncheat0_value = \"99\"\n")
        << QStringList{"Lives|Address 0x1AC4AC, value 99"};
    QTest::newRow("no count: not a cheat file") << QByteArray("cheat0_desc = \"x\"\n") << QStringList{"<none>"};
    QTest::newRow("random bytes") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16) << QStringList{"<none>"};
}

void TestImport::chtFilesGiveTheirCheats()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, cheats);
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
    QTest::newRow("older: comments and patches")
        << QByteArray("gametitle=Grand Theft Auto III [SLUS-20062] (U)\ncomment=Infinite health by Codemasters\n"
                      "patch=1,EE,2043F5B4,word,43C80000\npatch=1,EE,2043F5B8,word,00000001\n")
        << "Grand Theft Auto III" << QStringList{"Infinite health by Codemasters|2043F5B4 43C80000|2043F5B8 00000001"};
    QTest::newRow("newer: headings with descriptions")
        << QByteArray("gametitle=Okami [SLUS-21115] (U)\r\n\r\n[Infinite Ink]\r\ndescription=Never runs dry\r\n"
                      "patch=1,EE,20D2E6E4,extended,00000384\r\n\r\n[Max Yen]\r\npatch=1,EE,20B4A0B8,extended,05F5E0FF\r\n")
        << "Okami" << QStringList{"Infinite Ink Never runs dry|20D2E6E4 00000384", "Max Yen|20B4A0B8 05F5E0FF"};
    QTest::newRow("no game title") << QByteArray("patch=1,EE,2043F5B4,word,43C80000\n") << "" << QStringList{};
}

void TestImport::pnachFilesGiveTheirGameAndCheats()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, title);
    QFETCH(QStringList, cheats);
    const std::optional<TImportedGame> game = ParsePnach(DecodeCollectionText(file));
    QCOMPARE(game.has_value(), !title.isEmpty());
    if (!game)
        return;
    QCOMPARE(game->Title, title);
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
    QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xef\xbb\xbfPok\xc3\xa9mon") << QString::fromUtf8("Pok\xc3\xa9mon");
    QTest::newRow("UTF-8 encoded twice") << QByteArray("Pok\xc3\x83\xc2\xa9mon") << QString::fromUtf8("Pok\xc3\xa9mon");
    QTest::newRow("Windows-1252") << QByteArray("Pok\xe9mon \x80 \x93quoted\x94") << QString::fromUtf8("Pok\xc3\xa9mon \xe2\x82\xac \xe2\x80\x9cquoted\xe2\x80\x9d");
    QTest::newRow("Latin letters meant as such") << QByteArray("Caf\xc3\xa9 \xc3\xa0 la carte") << QString::fromUtf8("Caf\xc3\xa9 \xc3\xa0 la carte");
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
    QTest::newRow("LF lines") << QByteArray("Type on the console:\nMPKFA for god mode\n")
                              << "Type on the console:\r\nMPKFA for god mode\r\n";
    QTest::newRow("CR LF kept, no final break") << QByteArray("IDDQD\r\nIDKFA") << "IDDQD\r\nIDKFA";
    QTest::newRow("Windows-1252") << QByteArray("Pok\xe9mon\n") << QString::fromUtf8("Pok\xc3\xa9mon\r\n");
    QTest::newRow("a NUL byte: not text") << QByteArray("MZ\x90\x00\x03", 5) << "<none>";
}

void TestImport::txtFilesAreTakenAsTheyAre()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(ParseTxt(bytes).value_or("<none>"), text);
}

void TestImport::systemFoldersNameTheirMachineType_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("platform"); // its caption, or empty for none
    QTest::newRow("PlayStation") << "Sony - PlayStation" << "PSX";
    QTest::newRow("in other letter case") << "sony - playstation" << "PSX";
    QTest::newRow("PlayStation 2") << "Sony - PlayStation 2" << "PSX2";
    QTest::newRow("Nintendo 64") << "Nintendo - Nintendo 64" << "N64";
    QTest::newRow("Game Boy") << "Nintendo - Game Boy" << "GB";
    QTest::newRow("Game Boy Color, in capitals") << "NINTENDO - GAME BOY COLOR" << "GB";
    QTest::newRow("Dreamcast") << "Sega - Dreamcast" << "DC";
    QTest::newRow("DOS") << "DOS" << "PC";
    QTest::newRow("a system without a list") << "Nintendo - Super Nintendo Entertainment System" << "";
    QTest::newRow("a machine type is no system folder") << "PSX" << "";
    QTest::newRow("part of a name") << "Sony - PlayStation Portable" << "";
}

void TestImport::systemFoldersNameTheirMachineType()
{
    QFETCH(QString, folder);
    QFETCH(QString, platform);
    const TPlatform* found = PlatformOfSystemFolder(folder);
    QCOMPARE(found ? found->Caption : QString(), platform);
}

void TestImport::summarySaysEachCountInItsNumber_data()
{
    QTest::addColumn<QString>("count"); // what is counted: a reason, "imported" or "kept"
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("line");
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
        QTest::addRow("%s, 1", qPrintable(one)) << many << 1 << "en" << "  1 " + one;
        QTest::addRow("%s, 2", qPrintable(one)) << many << 2 << "en" << "  2 " + many;
    }
    for (const int n : {1, 2}) {
        const QString listed = ImportSkip::NotListed("N64list.txt", "it is not a text file", n);
        QTest::addRow("not listed, %d", n) << listed << n << "en"
                                           << QString("  %1 %2 not listed, as N64list.txt cannot take %3 (it is not a text file)")
                                                  .arg(n).arg(n == 1 ? "game" : "games", n == 1 ? "it" : "them");
    }
    QTest::newRow("imported, 0") << "imported" << 0 << "en" << "Imported 0 cheats for 0 games (0 new in the lists).";
    QTest::newRow("imported, 1") << "imported" << 1 << "en" << "Imported 1 cheat for 1 game (1 new in the lists).";
    QTest::newRow("imported, 2") << "imported" << 2 << "en" << "Imported 2 cheats for 2 games (2 new in the lists).";
    QTest::newRow("kept, 1") << "kept" << 1 << "en" << "1 game was already in the library, kept as it is.";
    QTest::newRow("kept, 2") << "kept" << 2 << "en" << "2 games were already in the library, kept as they are.";
    QTest::newRow("German, 1") << ImportSkip::Unreadable << 1 << "de" << "  1 Datei, die nicht gelesen werden konnte";
    QTest::newRow("German, 2") << ImportSkip::Unreadable << 2 << "de" << "  2 Dateien, die nicht gelesen werden konnten";
}

void TestImport::summarySaysEachCountInItsNumber()
{
    QFETCH(QString, count);
    QFETCH(int, n);
    QFETCH(QString, language);
    QFETCH(QString, line);
    QTranslator german;
    if (language == "de") {
        // The build's translation, beside the program it was made for.
        const QString folder = QFileInfo(VANTREL_BINARY).absolutePath() + "/../translations";
        QVERIFY2(german.load("vantrel_de", folder), qPrintable(folder));
        QVERIFY(QCoreApplication::installTranslator(&german));
    }
    TImportSummary summary;
    if (count == "imported")
        summary.CheatsImported = summary.GamesWritten = summary.GamesAdded = n;
    else if (count == "kept")
        summary.AlreadyInLibrary = n;
    else
        summary.Skipped[count] = n;
    const QStringList lines = summary.Text().split('\n');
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
    QString source = dir.Path() + "/source";
    if (zipped) {
        dir.MakeDir("source");
        source += "/cheats.zip";
        TZipWriter zip(source);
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
    QCOMPARE(summary.CheatsImported, 8);
    QCOMPARE(summary.GamesAdded, 4); // Zelda and Spyro were listed already
    QCOMPARE(summary.AlreadyInLibrary, 1);
    QCOMPARE(summary.Skipped.value(ImportSkip::UnknownSystem), 1);
    QCOMPARE(summary.Skipped.value(ImportSkip::NotACheatFile), 1);
    QCOMPARE(summary.Skipped.value(ImportSkip::Unstorable), 1);
    QCOMPARE(summary.UnstorableCharacters, (QStringList{"\u7121", "\u9650"}));

    QCOMPARE(dir.Read("Cheats/N64/The Legend of Zelda: Ocarina of Time.vnt"),
             QByteArray("The Legend of Zelda: Ocarina of Time\r\n\r\n\r\n\r\n\r\n"
                        "Legend of Zelda, The - Ocarina of Time (Europe) (Action Replay)\r\n"
                        "===============================================================\r\n"
                        "\r\nHave All Items\r\nD01C84B4 0000\r\n801AC4AC 00??\r\n"
                        "\r\n"
                        "Legend of Zelda, The - Ocarina of Time (Japan) (GameShark)\r\n"
                        "==========================================================\r\n"
                        "\r\nMoon Jump\r\nD01C84B4 0020\r\n"
                        "\r\n"
                        "Legend of Zelda, The - Ocarina of Time (USA) (GameShark)\r\n"
                        "========================================================\r\n"
                        "\r\nInfinite Health\r\n811A5E9A 0140\r\n813AD894 42C8\r\n"));
    QCOMPARE(dir.Read("Cheats/PSX/Dragon Quest.vnt"),
             QByteArray("Dragon Quest\r\n\r\n\r\n\r\n\r\nDragon Quest (Japan)\r\n====================\r\n"
                        "\r\nMax Gold\r\n80012346 FFFF\r\n"));
    QCOMPARE(dir.Read("Cheats/PC/Blood.vnt"), QByteArray("Blood\r\n\r\n\r\n\r\n\r\nType on the console:\r\nMPKFA for god mode\r\n"));
    QVERIFY(dir.Read("Cheats/PSX2/Tekken Tag Tournament.vnt").contains("\r\nInfinite Health Player one never loses\r\n203A4B5C 000000FF\r\n"));
    QCOMPARE(dir.Read("Cheats/DC/doom.vnt"), QByteArray("the user's own Doom cheat\r\n"));
    QCOMPARE(dir.Entries("Cheats/DC"), QStringList{"doom.vnt"});
    // New entries at the end, the lists' own bytes kept.
    QCOMPARE(dir.Read("N64list.txt"), QByteArray("The Legend of Zelda: Ocarina of Time\r\nWave Race 64"));
    QCOMPARE(dir.Read("psxlist.txt"), QByteArray("Tekken\r\nSpyro the Dragon\r\nCrash Bandicoot\r\nDragon Quest\r\n"));
    // Named as the list spells it.
    QCOMPARE(dir.Entries("Cheats/PSX"), (QStringList{"Crash Bandicoot.vnt", "Dragon Quest.vnt", "Spyro the Dragon.vnt"}));
    QCOMPARE(dir.Read("pclist.txt"), QByteArray("Doom\r\nBlood\r\n"));
    QCOMPARE(dir.Read("psx2list.txt"), QByteArray("Tekken Tag Tournament\r\n"));
    QCOMPARE(dir.Read("DClist.txt"), QByteArray("DOOM\r\n"));

    const QMap<QString, QByteArray> before = Snapshot(dir);
    const TImportSummary again = ImportCheats(source);
    QCOMPARE(Snapshot(dir), before);
    QCOMPARE(again.GamesWritten, 0);
    QCOMPARE(again.GamesAdded, 0);
    QCOMPARE(again.AlreadyInLibrary, 7);
}

void TestImport::faultOfTheWholeArchiveChangesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message"); // the start of it
    QTest::newRow("not an archive") << "noise" << "Cannot import %1: it is not a zip archive, or a damaged or incomplete one (";
    QTest::newRow("truncated") << "truncated" << "Cannot import %1: it is not a zip archive, or a damaged or incomplete one (";
    QTest::newRow("missing") << "missing" << "Cannot import %1: there is no such file or folder";
    QTest::newRow("over the bound of all files' sizes") << "oversized" << "Cannot import %1: its files come to more than 8 GiB";
}

void TestImport::faultOfTheWholeArchiveChangesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    TWorkDir dir;
    MakeLibrary(dir);
    dir.MakeDir("source");
    const QString file = dir.Path() + "/source/cheats.zip";
    if (fault != "missing") {
        TZipWriter zip(file, fault == "oversized");
        for (const auto& [path, bytes] : Collection())
            zip.Add(path, bytes);
        // A large entry first, so that a reader going front to back would
        // write the small ones before it found the end missing.
        zip.Add(kN64 + "Wave Race 64 (USA).cht", Cht({{"Big", QByteArray(3 << 20, 'A')}}));
    }
    if (fault == "truncated") {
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
        for (const QByteArray& header : {QByteArray("PK\x01\x02"), QByteArray("PK\x03\x04")}) {
            // The uncompressed size: 24 bytes into a central directory
            // entry, 22 into a local header.
            const int offset = header[2] == '\x01' ? 24 : 22;
            int count = 0;
            for (qsizetype at = bytes.indexOf(header); at >= 0 && count < 3; at = bytes.indexOf(header, at + 4), ++count)
                bytes.replace(at + offset, 4, QByteArray("\x00\x00\x00\xF0", 4));
            patched += count;
        }
        QCOMPARE(patched, 6);
        zip.seek(0);
        zip.write(bytes);
    }
    if (fault == "noise") {
        QFile noise(file);
        QVERIFY(noise.open(QIODevice::WriteOnly));
        for (int i = 0; i < 1000; ++i)
            noise.write(QByteArray::number(quint64(i) * 2654435761u, 16));
    }
    const QMap<QString, QByteArray> before = Snapshot(dir);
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
        zip.Add("../" + kN64 + "Climbs Out (USA).cht", Cht({{"x", "80000000 0001"}}));
        zip.Add("/" + kN64 + "Absolute (USA).cht", Cht({{"x", "80000000 0001"}}));
        zip.AddLink(kN64 + "Linked (USA).cht", "/etc/passwd");
        // Zeros compress to almost nothing: a bomb of 65 MiB in a few
        // hundred kilobytes, larger than every buffer on the way.
        zip.Add(kN64 + "Bomb (USA).cht", Cht({{"x", QByteArray(65 << 20, '0')}}));
        zip.Add("pcsx2/0A1B2C3D.pnach", "gametitle=Rock/Roll Racing [SLUS-00000]\npatch=1,EE,20000000,word,1\n");
        zip.Add("pcsx2/0A1B2C3E.pnach", "gametitle=Control\x01Racing [SLUS-00000]\npatch=1,EE,20000000,word,1\n");
        zip.Add(kN64 + "Good Game (USA).cht", Cht({{"Fine", "80000000 0001"}}));
    }
    QVERIFY(QFileInfo(file).size() < 4 << 20);
    const TImportSummary summary = ImportCheats(file);
    QCOMPARE(summary.Skipped.value(ImportSkip::OutsidePath), 2);
    QCOMPARE(summary.Skipped.value(ImportSkip::SymbolicLink), 1);
    QCOMPARE(summary.Skipped.value(ImportSkip::TooLarge), 1);
    QCOMPARE(summary.Skipped.value(ImportSkip::UnsafeName), 2);
    QCOMPARE(summary.GamesWritten, 1);
    QCOMPARE(dir.Entries("Cheats/N64"), QStringList{"Good Game.vnt"});
    QCOMPARE(dir.Entries(), (QStringList{".N64list.txt.lock", "Cheats", "DClist.txt", "GBList.txt", "N64list.txt", "pclist.txt",
                                         "psx2list.txt", "psxlist.txt", "source"}));
    QVERIFY(!QFile::exists(dir.Path() + "/../" + kN64 + "Climbs Out.vnt"));
}

void TestImport::stoppedImportKeepsWhatItImportedListsIncluded()
{
    TWorkDir dir;
    MakeLibrary(dir);
    QList<QPair<QByteArray, QByteArray>> files;
    for (int i = 0; i < 10; ++i)
        files.append({kN64 + "Game " + QByteArray::number(i) + " (USA).cht", Cht({{"x", "80000000 0001"}})});
    WriteFolder(dir, "source", files);
    const TImportSummary summary = ImportCheats(dir.Path() + "/source", [](int done, int total) {
        return !(done == 3 && total == 10);
    });
    QVERIFY(summary.Stopped);
    QCOMPARE(summary.GamesWritten, 3);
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
    const auto run = [](const QStringList& arguments, QString& errors) {
        const TRun vantrel = Run(VANTREL_BINARY, arguments, {}, QString(), 60000);
        errors = QString::fromLocal8Bit(vantrel.Err);
        return vantrel.ExitCode;
    };
    QString errors;
    QCOMPARE(run({"--import", dir.Path() + "/source"}, errors), 0);
    QVERIFY2(errors.contains("Imported 8 cheats for 6 games (4 new in the lists)."), qPrintable(errors));
    QVERIFY2(errors.contains("vantrel: 11 of 11 files"), qPrintable(errors));
    QVERIFY(dir.Exists("Cheats/PC/Blood.vnt"));
    // All there already: still a success.
    QCOMPARE(run({"--import", dir.Path() + "/source"}, errors), 0);
    QCOMPARE(run({"--import", dir.Path() + "/bad.zip"}, errors), 1);
    QVERIFY2(errors.startsWith("vantrel: Cannot import " + dir.Path() + "/bad.zip: it is not a zip archive"), qPrintable(errors));
    QCOMPARE(run({"--import"}, errors), 2);
    QVERIFY2(errors.startsWith("vantrel: option --import needs a folder or a zip archive"), qPrintable(errors));
}

void TestImport::killedImportLeavesWholeFilesAndWholeLists()
{
    TWorkDir dir;
    QList<QPair<QByteArray, QByteArray>> files;
    for (int i = 0; i < 400; ++i) {
        const QByteArray system = i % 2 ? "Sony - PlayStation/" : kN64;
        files.append({system + "Game " + QByteArray::number(i) + " (USA).cht",
                      Cht({{"Cheat", QByteArray::number(0x80000000u + i, 16) + " " + QByteArray(4, 'F')}})});
    }
    WriteFolder(dir, "source", files);
    const auto importInto = [&](const QString& library, int killAfterMs) {
        MakeLibrary(dir); // the lists and folders, then moved into place
        QDir().mkpath(library);
        for (const QString& name : QDir(dir.Path()).entryList(QDir::Files))
            QFile::rename(dir.Path() + "/" + name, library + "/" + name);
        QFile::rename(dir.Path() + "/Cheats", library + "/Cheats");
        QProcess vantrel;
        vantrel.setWorkingDirectory(library);
        vantrel.start(VANTREL_BINARY, {"--import", dir.Path() + "/source"});
        if (!vantrel.waitForStarted(10000))
            return false;
        if (killAfterMs >= 0) {
            QThread::msleep(ulong(killAfterMs));
            vantrel.kill();
        }
        return vantrel.waitForFinished(30000);
    };
    // The whole import, timed, gives what each file and list must be.
    const QString whole = dir.Path() + "/whole";
    QElapsedTimer clock;
    clock.start();
    QVERIFY(importInto(whole, -1));
    const int duration = int(clock.elapsed());
    const QStringList lists{"N64list.txt", "psxlist.txt"};
    QMap<QString, QByteArray> before, after;
    for (const QString& list : lists) {
        after[list] = TWorkDir::ReadPath(whole + "/" + list);
        MakeLibrary(dir);
        before[list] = dir.Read(list);
    }
    QVERIFY(after["N64list.txt"] != before["N64list.txt"]);
    for (int round = 0; round < 20; ++round) {
        const QString library = dir.Path() + "/killed" + QString::number(round);
        QVERIFY(importInto(library, int(QRandomGenerator::global()->bounded(qMax(1, duration)))));
        for (const QString& list : lists) {
            const QByteArray bytes = TWorkDir::ReadPath(library + "/" + list);
            QVERIFY2(bytes == before[list] || bytes == after[list], qPrintable(list + " in round " + QString::number(round)));
            QDir::setCurrent(library);
            // Every listed game has its file, and every file is whole.
            for (const QString& game : QString::fromLatin1(bytes).split("\r\n", Qt::SkipEmptyParts)) {
                const TPlatform& platform = Platforms()[list == "N64list.txt" ? 1 : 3];
                if (game == "The Legend of Zelda: Ocarina of Time" || game == "Wave Race 64" || game == "Tekken"
                    || game == "Spyro the Dragon")
                    continue;
                QVERIFY2(FileExists(LocalCheatPath(platform, game)), qPrintable(game));
            }
            QDir::setCurrent(dir.Path());
        }
        for (const QString& folder : QStringList{"N64", "PSX"}) {
            for (const QString& name : QDir(library + "/Cheats/" + folder).entryList(QDir::Files)) {
                const QString wholeFile = whole + "/Cheats/" + folder + "/" + name;
                QVERIFY2(TWorkDir::ReadPath(library + "/Cheats/" + folder + "/" + name) == TWorkDir::ReadPath(wholeFile),
                         qPrintable(name));
            }
        }
    }
}

namespace {

QByteArray ReadRaw(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "<missing>";
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return file.readAll();
}

timespec ModifiedAt(const QByteArray& path)
{
    struct stat info {};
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
        for (int i = 0; i < 300; ++i)
            files.append({kN64 + side + " game " + QByteArray::number(i) + " (USA).cht", Cht({{"x", "80000000 0001"}})});
        WriteFolder(dir, QString("source-") + side, files);
    }
    QProcess first, second;
    first.start(VANTREL_BINARY, {"--import", dir.Path() + "/source-first"});
    second.start(VANTREL_BINARY, {"--import", dir.Path() + "/source-second"});
    for (QProcess* child : {&first, &second}) {
        QVERIFY(child->waitForFinished(60000));
        QCOMPARE(child->exitCode(), 0);
    }
    const QStringList entries = QString::fromLatin1(dir.Read("N64list.txt")).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(entries.size(), 2 + 600);
    QCOMPARE(QSet<QString>(entries.begin(), entries.end()).size(), 602);
    QCOMPARE(dir.Entries("Cheats/N64").size(), 600);
}

void TestImport::exportWritesTheTreeAsClientsAskForIt()
{
    TWorkDir dir;
    MakeLibrary(dir);
    dir.Write("pclist.txt", "Doom\r\nPok\xe9mon\r\n"); // a Windows-1252 list
    dir.Write("Cheats/PC/Pok\u00e9mon.vnt", "Pok\xe9mon\r\n\r\n\r\n\r\n\r\nCatch \xe9m all\r\n");
    dir.Write("Cheats/PC/doom.vnt", QByteArray("IDDQD\r\n\0tail", 13));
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
    QVERIFY(ReadRaw(tree + "/vantrel-cheats.conf").contains("root " + tree + ";"));
    QCOMPARE(dir.Read("tree/README.md"), QByteArray("the user's own"));

    // Again: nothing rewritten; then only what changed.
    const timespec before = ModifiedAt(tree + "/Cheats/PC/Doom.vnt");
    QThread::msleep(20);
    const TExportSummary second = ExportServerTree(dir.Path() + "/tree");
    QCOMPARE(second.Written, 0);
    QCOMPARE(second.Unchanged, 3);
    QCOMPARE(second.ListsWritten, 0);
    const timespec after = ModifiedAt(tree + "/Cheats/PC/Doom.vnt");
    QVERIFY(before.tv_sec == after.tv_sec && before.tv_nsec == after.tv_nsec);
    dir.Write("Cheats/PC/doom.vnt", "IDKFA\r\n");
    QCOMPARE(ExportServerTree(dir.Path() + "/tree").Written, 1);
    QCOMPARE(ReadRaw(tree + "/Cheats/PC/Doom.vnt"), QByteArray("IDKFA\r\n"));
    QCOMPARE(dir.Entries("tree"), (QStringList{"Cheats", "DClist.txt", "GBList.txt", "N64list.txt", "README.md", "pclist.txt",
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
    QTest::newRow("in the server's order, case ignored")
        << QByteArray("Doom\r\nquake\r\n") << QByteArray("Quake\r\nBlood\r\nDoom\r\nAlpha\r\nblood\r\n")
        << QByteArray("Doom\r\nquake\r\nBlood\r\nAlpha\r\n") << "2";
    QTest::newRow("no final break, as Add Cheat keeps it") << QByteArray("Doom") << QByteArray("Blood\n")
                                                           << QByteArray("Doom\r\nBlood") << "1";
    QTest::newRow("a UTF-8 list stays UTF-8") << QByteArray("\xef\xbb\xbf" "Doom\r\n") << QByteArray("Pok\xe9mon\r\n")
                                              << QByteArray("\xef\xbb\xbf" "Doom\r\nPok\xc3\xa9mon\r\n") << "1";
    QTest::newRow("nothing new") << QByteArray("Doom\r\n") << QByteArray("DOOM\r\n") << QByteArray("Doom\r\n") << "0";
    QTest::newRow("a web page") << QByteArray("Doom\r\n") << QByteArray("  <!DOCTYPE html><html>Not here</html>")
                                << QByteArray("Doom\r\n") << "the server sent a web page, not a list";
    QTest::newRow("not text") << QByteArray("Doom\r\n") << QByteArray("Blood\r\n\0\x01\x02", 10) << QByteArray("Doom\r\n")
                              << "it is not a text file";
    QTest::newRow("characters an ANSI list cannot hold")
        << QByteArray("Doom\r\n") << QByteArray("\xef\xbb\xbf" "Blood\r\n\xe3\x83\x89\r\n") << QByteArray("Doom\r\n")
        << "it holds characters the list cannot store: \u30c9";
    QTest::newRow("a name that cannot be a game's") << QByteArray("Doom\r\n") << QByteArray("Blood\r\n../evil\r\n")
                                                     << QByteArray("Doom\r\n")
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
    QCOMPARE(ThrownMessage([&] { throw Exception(QString::number(MergeServerList(Platforms()[3], server))); }), outcome);
    QCOMPARE(dir.Read("psxlist.txt"), after);
}

void TestImport::cheatFileThatAppearsDuringTheImportIsKept()
{
    // Another Vantrel, or the user's Add Cheat, writes a game's cheat after
    // the import has listed the folder and before it reaches that game: the
    // import must neither replace it nor fold its own variants into it.
    TWorkDir dir;
    MakeLibrary(dir);
    WriteFolder(dir, "source", {
                                   {kN64 + "Alpha Game (USA).cht", Cht({{"Alpha", "80000000 0001"}})},
                                   {kN64 + "Beta Game (Europe).cht", Cht({{"Beta EU", "80000000 0002"}})},
                                   {kN64 + "Beta Game (USA).cht", Cht({{"Beta US", "80000000 0003"}})},
                               });
    const QByteArray own = "Beta Game\r\n\r\n\r\n\r\n\r\nthe user's own, written meanwhile\r\n";
    const TImportSummary summary = ImportCheats(dir.Path() + "/source", [&](int done, int) {
        if (done == 1)
            dir.Write("Cheats/N64/Beta Game.vnt", own);
        return true;
    });
    QCOMPARE(dir.Read("Cheats/N64/Beta Game.vnt"), own);
    QCOMPARE(dir.Entries("Cheats/N64"), (QStringList{"Alpha Game.vnt", "Beta Game.vnt"}));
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
    WriteFolder(dir, "source", {
                                   {kN64 + "Alpha Game (USA).cht", Cht({{"Alpha", "80000000 0001"}})},
                                   {"Sony - PlayStation/Beta Game (USA).cht", Cht({{"Beta", "80000000 0002"}})},
                               });
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
        const bool naming = calls[i].startsWith("link ") || calls[i].startsWith("rename ");
        if (naming && calls[i].contains(" Cheats/"))
            lastCheat = i;
        else if (naming && firstList < 0 && calls[i].endsWith("list.txt"))
            firstList = i;
        else if (calls[i].startsWith("syncfs ") && lastCheat >= 0 && firstList < 0)
            flush = i;
    }
    const QString log = calls.join('\n');
    QVERIFY2(lastCheat >= 0 && firstList > lastCheat, qPrintable(log));
    QVERIFY2(flush > lastCheat && flush < firstList, qPrintable("no flush of the library before its lists:\n" + log));
    QCOMPARE(dir.Read("psxlist.txt"), QByteArray("Tekken\r\nSpyro the Dragon\r\nBeta Game\r\n"));
#endif
}

void TestImport::pnachPatchesAreReadAsPeopleSpaceThem_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("as PCSX2 writes it") << QByteArray("patch=1,EE,2043F5B4,word,43C80000");
    QTest::newRow("spaces around the equals sign") << QByteArray("patch = 1,EE,2043F5B4,word,43C80000");
    QTest::newRow("a tab before it") << QByteArray("patch\t= 1,EE,2043F5B4,word,43C80000");
    QTest::newRow("a lower-case address") << QByteArray("PATCH=1,EE,2043f5b4,word,43c80000");
}

void TestImport::pnachPatchesAreReadAsPeopleSpaceThem()
{
    // Files edited by hand space their lines as they like; a patch left
    // out would import a cheat that does nothing.
    QFETCH(QByteArray, line);
    const std::optional<TImportedGame> game =
        ParsePnach(DecodeCollectionText("gametitle=Okami [SLUS-21115] (U)\n[Max Ink]\n" + line + "\n"));
    QVERIFY(game);
    QCOMPARE(game->Cheats.size(), 1);
    QCOMPARE(game->Cheats[0].Description, QString("Max Ink"));
    QCOMPARE(game->Cheats[0].Codes, QStringList{"2043F5B4 43C80000"});
}

void TestImport::zipEntryIsReadUpToItsBoundAndNotAByteMore_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("skip");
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
        zip.Add(kN64 + "Long (USA).cht", QByteArray(size, '#'));
    }
    const TImportSummary summary = ImportCheats(file);
    QCOMPARE(summary.Skipped, (QMap<QString, int>{{skip, 1}}));
    QCOMPARE(dir.Entries("Cheats/N64"), QStringList{});
}

VANTREL_TEST_MAIN(TestImport, QCoreApplication)
#include "tst_import.moc"
