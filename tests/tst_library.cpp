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

QTEST_GUILESS_MAIN(TestLibrary)
#include "tst_library.moc"
