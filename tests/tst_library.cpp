#include "Cheats.h"
#include "Exceptions.h"
#include "FileSystem.h"
#include "Library.h"
#include "WorkDir.h"

#include <QtTest>

class TestLibrary : public QObject {
    Q_OBJECT

private slots:
    void platformTableNamesFoldersListsAndServerFolders();
    void prepareCreatesTheSixFoldersInAnEmptyDirectory();
    void prepareLeavesAnExistingLibraryAlone_data();
    void prepareLeavesAnExistingLibraryAlone();
    void prepareOverAFileNamedCheatsFailsWith183();
    void readListSplitsTheFileIntoEntries_data();
    void readListSplitsTheFileIntoEntries();
    void readListFindsAFileSpelledInAnotherCase();
    void readListOfMissingFileNamesTheListFile();
    void namesAreUsedUnchangedInPathAndAddress_data();
    void namesAreUsedUnchangedInPathAndAddress();
    void cheatFileIsFoundWhateverTheCaseOfItsName();

    void localCheatIsReadOnlyWhenPresent();
    void composedCheatFileHasNameFourEmptyLinesAndText_data();
    void composedCheatFileHasNameFourEmptyLinesAndText();
    void listGetsTheNameAsItsNewLastLine_data();
    void listGetsTheNameAsItsNewLastLine();
    void addCheatWritesCheatThenList();
    void addCheatFailureLeavesWhatWasWrittenBefore_data();
    void addCheatFailureLeavesWhatWasWrittenBefore();
};

void TestLibrary::platformTableNamesFoldersListsAndServerFolders()
{
    const QStringList captions{"PC", "N64", "PSX2", "PSX", "DC", "GB"};
    const QStringList lists{"pclist.txt",  "N64list.txt", "psx2list.txt",
                            "psxlist.txt", "DClist.txt",  "GBList.txt"};
    for (int i = 0; i < PlatformCount; ++i) {
        const TPlatform& p = Platforms()[i];
        QCOMPARE(p.Caption, captions[i]);
        QCOMPARE(p.LibraryFolder, "Cheats\\" + captions[i]);
        QCOMPARE(p.ListFile, lists[i]);
        QCOMPARE(p.ServerFolder, "Cheats/" + captions[i] + "/");
    }
}

void TestLibrary::prepareCreatesTheSixFoldersInAnEmptyDirectory()
{
    TWorkDir dir;
    PrepareLibrary();
    QCOMPARE(dir.Entries(), QStringList{"Cheats"});
    QCOMPARE(dir.Entries("Cheats"), (QStringList{"DC", "GB", "N64", "PC", "PSX", "PSX2"}));
}

void TestLibrary::prepareLeavesAnExistingLibraryAlone_data()
{
    QTest::addColumn<QString>("root");
    QTest::newRow("Cheats without GB") << "Cheats";
    QTest::newRow("root in lower case") << "cheats";
}

void TestLibrary::prepareLeavesAnExistingLibraryAlone()
{
    QFETCH(QString, root);
    TWorkDir dir;
    dir.MakeDir(root + "/PC");
    PrepareLibrary();
    QCOMPARE(dir.Entries(), QStringList{root});
    QCOMPARE(dir.Entries(root), QStringList{"PC"});
    // The missing folder stays missing: a write into it fails.
    try {
        WriteTextFile(LocalCheatPath(Platforms()[5], "Tetris"), "x");
        QFAIL("no failure");
    } catch (const EFCreateError& e) {
        QCOMPARE(e.Message(), QString("Cannot create file Cheats\\GB\\Tetris.vnt"));
    }
}

void TestLibrary::prepareOverAFileNamedCheatsFailsWith183()
{
    TWorkDir dir;
    dir.Write("Cheats", "");
    try {
        PrepareLibrary();
        QFAIL("no failure");
    } catch (const EInOutError& e) {
        QCOMPARE(e.Message(), QString("I/O error 183"));
    }
    QCOMPARE(dir.Entries(), QStringList{"Cheats"});
}

void TestLibrary::readListSplitsTheFileIntoEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("CR LF with final break") << QByteArray("Doom\r\nQuake\r\n") << QStringList{"Doom", "Quake"};
    QTest::newRow("LF reads the same") << QByteArray("Doom\nQuake\n") << QStringList{"Doom", "Quake"};
    QTest::newRow("lone CR") << QByteArray("Doom\rQuake") << QStringList{"Doom", "Quake"};
    QTest::newRow("empty line in the middle") << QByteArray("Doom\r\n\r\nQuake") << QStringList{"Doom", "", "Quake"};
    QTest::newRow("NUL ends the list") << QByteArray("Doom\r\nQu\0ake\r\nMyst", 18) << QStringList{"Doom", "Qu"};
    QTest::newRow("ANSI text") << QByteArray("Pok\xe9mon Snap\r\n") << QStringList{"Pok\u00e9mon Snap"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
}

void TestLibrary::readListSplitsTheFileIntoEntries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    TWorkDir dir;
    dir.Write("N64list.txt", bytes);
    QCOMPARE(ReadList(Platforms()[1]), entries);
}

void TestLibrary::readListFindsAFileSpelledInAnotherCase()
{
    TWorkDir dir;
    dir.Write("pclist.TXT", "Doom\r\n");
    dir.Write("gblist.txt", "Tetris\r\n");
    QCOMPARE(ReadList(Platforms()[0]), QStringList{"Doom"});
    QCOMPARE(ReadList(Platforms()[5]), QStringList{"Tetris"});
}

void TestLibrary::readListOfMissingFileNamesTheListFile()
{
    TWorkDir dir;
    try {
        ReadList(Platforms()[4]);
        QFAIL("no failure");
    } catch (const EFOpenError& e) {
        QCOMPARE(e.Message(), QString("Cannot open file DClist.txt"));
    }
}

void TestLibrary::namesAreUsedUnchangedInPathAndAddress_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("addressPath");
    QTest::newRow("space") << 3 << "Space Race" << "Cheats\\PSX\\Space Race.vnt" << "/Cheats/PSX/Space Race.vnt";
    QTest::newRow("apostrophe") << 0 << "Baldur's Gate" << "Cheats\\PC\\Baldur's Gate.vnt" << "/Cheats/PC/Baldur's Gate.vnt";
    QTest::newRow("empty name") << 5 << "" << "Cheats\\GB\\.vnt" << "/Cheats/GB/.vnt";
    QTest::newRow("kept as typed") << 2 << " ico " << "Cheats\\PSX2\\ ico .vnt" << "/Cheats/PSX2/ ico .vnt";
}

void TestLibrary::namesAreUsedUnchangedInPathAndAddress()
{
    QFETCH(int, platform);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, addressPath);
    QCOMPARE(LocalCheatPath(Platforms()[platform], name), path);
    QCOMPARE(DownloadAddress(Platforms()[platform], name), "http://" + CheatHost() + addressPath);
}

void TestLibrary::cheatFileIsFoundWhateverTheCaseOfItsName()
{
    TWorkDir dir;
    dir.Write("cheats/psx/space race.vnt", QByteArray("Line one\nLine two\rEnd\0junk", 26));
    const QString path = LocalCheatPath(Platforms()[3], "Space Race");
    QVERIFY(FileExists(path));
    QCOMPARE(ReadTextFile(path), QString("Line one\r\nLine two\r\nEnd"));
}

void TestLibrary::localCheatIsReadOnlyWhenPresent()
{
    TWorkDir dir;
    dir.Write("Cheats/PC/Doom.vnt", "IDDQD\n");
    QCOMPARE(ReadLocalCheat(Platforms()[0], "doom"), std::optional<QString>("IDDQD\r\n"));
    QCOMPARE(ReadLocalCheat(Platforms()[0], "Quake"), std::nullopt);
    // A name that would leave the folder is never looked up.
    dir.Write("Cheats/evil.vnt", "x");
    for (const QString name : {"../evil", "..\\evil"}) {
        try {
            ReadLocalCheat(Platforms()[0], name);
            QFAIL("no failure");
        } catch (const EFOpenError& e) {
            QCOMPARE(e.Message(), "Cannot open file Cheats\\PC\\" + name + ".vnt");
        }
    }
}

void TestLibrary::composedCheatFileHasNameFourEmptyLinesAndText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file");
    QTest::newRow("Space Race") << "Space Race" << "Press A" << "Space Race\r\n\r\n\r\n\r\n\r\nPress A\r\n";
    QTest::newRow("text ending with a break") << "G" << "a\r\nb\r\n" << "G\r\n\r\n\r\n\r\n\r\na\r\nb\r\n\r\n";
    QTest::newRow("empty text") << "G" << "" << "G" + QString("\r\n").repeated(6);
    QTest::newRow("empty name") << "" << "x" << "\r\n\r\n\r\n\r\n\r\nx\r\n";
}

void TestLibrary::composedCheatFileHasNameFourEmptyLinesAndText()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, file);
    QCOMPARE(ComposeCheatFile(name, text), file);
}

void TestLibrary::listGetsTheNameAsItsNewLastLine_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extended");
    QTest::newRow("empty list") << "" << "Doom" << "Doom\r\n";
    QTest::newRow("ends with a break") << "Myst\r\n" << "Doom" << "Myst\r\nDoom\r\n";
    QTest::newRow("ends without a break") << "Myst" << "Doom" << "Myst\r\nDoom";
    QTest::newRow("already listed") << "Doom\r\n" << "Doom" << "Doom\r\nDoom\r\n";
    QTest::newRow("empty name") << "Myst\r\n" << "" << "Myst\r\n\r\n";
}

void TestLibrary::listGetsTheNameAsItsNewLastLine()
{
    QFETCH(QString, list);
    QFETCH(QString, name);
    QFETCH(QString, extended);
    QCOMPARE(ExtendList(list, name), extended);
}

void TestLibrary::addCheatWritesCheatThenList()
{
    TWorkDir dir;
    PrepareLibrary();
    dir.Write("PCLIST.TXT", "Myst\nDoom"); // lone LF breaks become CR LF
    AddCheat(Platforms()[0], "Space Race", "Press A");
    QCOMPARE(dir.Read("Cheats/PC/Space Race.vnt"), QByteArray("Space Race\r\n\r\n\r\n\r\n\r\nPress A\r\n"));
    QCOMPARE(dir.Read("PCLIST.TXT"), QByteArray("Myst\r\nDoom\r\nSpace Race"));
    QCOMPARE(dir.Entries(), (QStringList{"Cheats", "PCLIST.TXT"}));
    // Adding it again replaces the cheat and lists the name twice.
    AddCheat(Platforms()[0], "space race", "Press B");
    QCOMPARE(dir.Entries("Cheats/PC"), QStringList{"Space Race.vnt"});
    QCOMPARE(dir.Read("Cheats/PC/Space Race.vnt"), QByteArray("space race\r\n\r\n\r\n\r\n\r\nPress B\r\n"));
    QCOMPARE(dir.Read("PCLIST.TXT"), QByteArray("Myst\r\nDoom\r\nSpace Race\r\nspace race"));
}

void TestLibrary::addCheatFailureLeavesWhatWasWrittenBefore_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listPresent");
    QTest::addColumn<bool>("listWritable");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cheatWritten");
    QTest::newRow("list missing") << "Tetris" << false << true << "Cannot open file GBList.txt" << false;
    QTest::newRow("folder missing") << "Tetris" << true << true << "Cannot create file Cheats\\GB\\Tetris.vnt" << false;
    QTest::newRow("name with a separator") << "a/b" << true << true << "Cannot create file Cheats\\GB\\a/b.vnt" << false;
    QTest::newRow("list cannot be replaced") << "Tetris" << true << false << "Cannot create file GBList.txt" << true;
}

void TestLibrary::addCheatFailureLeavesWhatWasWrittenBefore()
{
    QFETCH(QString, name);
    QFETCH(bool, listPresent);
    QFETCH(bool, listWritable);
    QFETCH(QString, message);
    QFETCH(bool, cheatWritten);
    TWorkDir dir;
    dir.MakeDir("Cheats/PC");
    if (cheatWritten)
        dir.MakeDir("Cheats/GB");
    if (listPresent && listWritable)
        dir.Write("GBList.txt", "Tetris\r\n");
    // A list that reads but cannot be replaced, even by root: its folder is
    // one where no file can be created.
    if (!listWritable)
        QVERIFY(QFile::link("/proc/version", dir.Path() + "/GBList.txt"));
    const QByteArray listBefore = dir.Read("GBList.txt");
    try {
        AddCheat(Platforms()[5], name, "x");
        QFAIL("no failure");
    } catch (const Exception& e) {
        QCOMPARE(e.Message(), message);
    }
    QCOMPARE(dir.Read("GBList.txt"), listBefore);
    QCOMPARE(dir.Exists("Cheats/GB/Tetris.vnt"), cheatWritten);
    QCOMPARE(dir.Entries("Cheats/PC"), QStringList{});
}

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
