// SPDX-License-Identifier: GPL-3.0-or-later
#include "Throws.h"
#include "WorkDir.h"
#include "import/GameNames.h"
#include "library/Cheats.h"
#include "library/Library.h"
#include "library/UserLibrary.h"
#include "lists/AppendNames.h"
#include "lists/ListFile.h"
#include "lists/ListIndex.h"
#include "lists/ListLock.h"
#include "lists/TextLines.h"
#include "runtime/Ansi.h"
#include "runtime/AtomicFile.h"
#include "runtime/CaselessPaths.h"
#include "runtime/Exceptions.h"
#include "runtime/FileReads.h"
#include "server/ServerAddress.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <atomic>
#include <sys/file.h>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>

#include "TestMain.h"

namespace {

// The list's entries as the main window reads them.
QStringList ReadList(const TPlatform& platform)
{
    const TTextLines lines = ReadListLines(platform);
    QStringList entries;
    for (qsizetype i = 0; i < lines.Count(); ++i)
        entries.append(lines.Line(i));
    return entries;
}

} // namespace

class TestLibrary : public QObject {
    Q_OBJECT

private slots:
    void platformTableNamesFoldersListsAndServerFolders();
    void prepareCreatesTheSixFoldersInAnEmptyDirectory();
    void prepareLeavesAnExistingLibraryAlone_data();
    void prepareLeavesAnExistingLibraryAlone();
    void prepareOverAFileNamedCheatsFailsWith183();
    void preparedByManyAtOnceItFailsNone();
    void strayFilesBesideTheListsAndInTheFoldersAreRemovedAtStart();
    void readListSplitsTheFileIntoEntries_data();
    void readListSplitsTheFileIntoEntries();
    void readListFindsAFileSpelledInAnotherCase();
    void readListOfMissingFileNamesTheListFile();
    void namesAreUsedUnchangedInPathAndAddress_data();
    void namesAreUsedUnchangedInPathAndAddress();
    void cheatFileIsFoundWhateverTheCaseOfItsName();
    void serverAddressesAreCheckedAndUsed_data();
    void serverAddressesAreCheckedAndUsed();

    void localCheatIsReadOnlyWhenPresent();
    void composedCheatFileHasNameFourEmptyLinesAndText_data();
    void composedCheatFileHasNameFourEmptyLinesAndText();
    void listGetsTheNameAsItsNewLastLine_data();
    void listGetsTheNameAsItsNewLastLine();
    void appendAddsOnlyTheNamesTheListLacksAndKeepsItsBytes_data();
    void appendAddsOnlyTheNamesTheListLacksAndKeepsItsBytes();
    void appendWaitsForTheLockFileBesideTheList();
    void caselessOrderIsQtsStableCaseInsensitiveSort_data();
    void caselessOrderIsQtsStableCaseInsensitiveSort();
    void listIndexFindsEveryEntryOfAKeyInOrder_data();
    void listIndexFindsEveryEntryOfAKeyInOrder();
    void addedLinesReadBackInEitherForm_data();
    void addedLinesReadBackInEitherForm();
    void addCheatWritesCheatThenList();
    void addCheatKeepsEveryByteOfTheListInItsEncoding_data();
    void addCheatKeepsEveryByteOfTheListInItsEncoding();
    void addCheatRefusesAListWhereTheEntryWouldNotShow_data();
    void addCheatRefusesAListWhereTheEntryWouldNotShow();
    void addCheatReplacesFilesInsteadOfRewritingThem();
    void killedAddCheatLeavesOldOrNewFilesAndNothingStray();
    void twoProcessesAddingToOneListLoseNothing();
    void addCheatFailureLeavesWhatWasWrittenBefore_data();
    void addCheatFailureLeavesWhatWasWrittenBefore();
    void userLibraryIsMadeWholeAtTheFirstStart();
    void userLibraryKeepsTheUsersListsAndRestoresMissingOnes();
    void userLibraryThatCannotBeMadeLeavesNothing_data();
    void userLibraryThatCannotBeMadeLeavesNothing();
    void userLibraryFolderFollowsXdgDataHome_data();
    void userLibraryFolderFollowsXdgDataHome();
};

void TestLibrary::platformTableNamesFoldersListsAndServerFolders()
{
    const QStringList captions{"PC", "N64", "PSX2", "PSX", "DC", "GB"};
    const QStringList lists{"pclist.txt", "N64list.txt", "psx2list.txt", "psxlist.txt", "DClist.txt", "GBList.txt"};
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
    QCOMPARE(ThrownMessage<EFCreateError>([] { WriteTextFile(LocalCheatPath(Platforms()[5], "Tetris"), "x"); }),
             QString("Cannot create file Cheats\\GB\\Tetris.vnt (No such file or directory)"));
}

// Two imports started together in a folder without a library: each makes
// the folders the other may have made a moment before.
void TestLibrary::preparedByManyAtOnceItFailsNone()
{
    TWorkDir dir;
    QStringList failures;
    for (int round = 0; round < 40 && failures.isEmpty(); ++round) {
        const QString folder = dir.Path() + "/round " + QString::number(round);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir::setCurrent(folder));
        std::atomic<int> waiting{8};
        QMutex lock;
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&] {
                --waiting;
                while (waiting.load() > 0) { }
                try {
                    PrepareLibrary();
                } catch (const Exception& e) {
                    const QMutexLocker locked(&lock);
                    failures.append(e.Message());
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(QDir(folder + "/Cheats").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 6);
    }
    QVERIFY(QDir::setCurrent(dir.Path()));
    QCOMPARE(failures, QStringList());
}

void TestLibrary::prepareOverAFileNamedCheatsFailsWith183()
{
    TWorkDir dir;
    dir.Write("Cheats", "");
    QCOMPARE(ThrownMessage<EInOutError>([] { PrepareLibrary(); }), QString("I/O error 183"));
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
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBFPok\xC3\xA9mon\r\n\xE2\x86\x92\n")
                                         << QStringList{"Pok\u00e9mon", "\u2192"};
    QTest::newRow("UTF-16 LE with its mark") << QByteArray("\xFF\xFEM\0y\0\r\0\n\0\0\0Q\0", 14) << QStringList{"My"};
    QTest::newRow("UTF-16 BE with its mark")
        << QByteArray("\xFE\xFF\0D\0\xE9\0\r\0Q\0\n", 12) << QStringList{"D\u00e9", "Q"};
    // More entries than a guess from the file's size has room for, and a
    // list big enough to be read in parts on several processors.
    QStringList few, many;
    for (int i = 0; i < 20000; ++i)
        few.append(QString::number(i % 100));
    for (int i = 0; i < 250000; ++i)
        many.append(QStringLiteral("Game of a long name, number %1").arg(i));
    QTest::newRow("many short entries") << StringToAnsi(few.join("\r\n")) << few;
    QTest::newRow("megabytes") << StringToAnsi(many.join("\r\n") + "\r\n") << many;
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
    QCOMPARE(ThrownMessage<EFOpenError>([] { ReadList(Platforms()[4]); }), QString("Cannot open file DClist.txt"));
}

void TestLibrary::namesAreUsedUnchangedInPathAndAddress_data()
{
    QTest::addColumn<int>("platform");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("addressPath");
    QTest::newRow("space") << 3 << "Space Race"
                           << "Cheats\\PSX\\Space Race.vnt"
                           << "/Cheats/PSX/Space%20Race.vnt";
    QTest::newRow("apostrophe") << 0 << "Baldur's Gate"
                                << "Cheats\\PC\\Baldur's Gate.vnt"
                                << "/Cheats/PC/Baldur's%20Gate.vnt";
    QTest::newRow("empty name") << 5 << ""
                                << "Cheats\\GB\\.vnt"
                                << "/Cheats/GB/.vnt";
    QTest::newRow("kept as typed") << 2 << " ico "
                                   << "Cheats\\PSX2\\ ico .vnt"
                                   << "/Cheats/PSX2/%20ico%20.vnt";
    // A "?" or "#" would end the path, and a "%" would start an escape.
    QTest::newRow("question mark") << 1 << "Who?"
                                   << "Cheats\\N64\\Who?.vnt"
                                   << "/Cheats/N64/Who%3F.vnt";
    QTest::newRow("per cent") << 4 << "100% Juice"
                              << "Cheats\\DC\\100% Juice.vnt"
                              << "/Cheats/DC/100%25%20Juice.vnt";
    QTest::newRow("hash") << 0 << "Hitman #2"
                          << "Cheats\\PC\\Hitman #2.vnt"
                          << "/Cheats/PC/Hitman%20%232.vnt";
    QTest::newRow("kept: sub-delimiters, colon, at") << 2 << "GTA: Vice City (!$&*+,;=@~)"
                                                     << "Cheats\\PSX2\\GTA: Vice City (!$&*+,;=@~).vnt"
                                                     << "/Cheats/PSX2/GTA:%20Vice%20City%20(!$&*+,;=@~).vnt";
    QTest::newRow("Windows-1252 bytes") << 1 << "Pok\u00e9mon \u20ac"
                                        << "Cheats\\N64\\Pok\u00e9mon \u20ac.vnt"
                                        << "/Cheats/N64/Pok%E9mon%20%80.vnt";
    QTest::newRow("quotes, brackets, plus sign") << 0 << "\"<[a+b]>\"^`{|}"
                                                 << "Cheats\\PC\\\"<[a+b]>\"^`{|}.vnt"
                                                 << "/Cheats/PC/%22%3C%5Ba+b%5D%3E%22%5E%60%7B%7C%7D.vnt";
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

void TestLibrary::serverAddressesAreCheckedAndUsed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address"); // empty: refused
    QTest::addColumn<QString>("problem");
    QTest::newRow("a host") << "http://cheats.example.org"
                            << "http://cheats.example.org"
                            << "";
    QTest::newRow("a final slash") << "http://cheats.example.org/"
                                   << "http://cheats.example.org"
                                   << "";
    QTest::newRow("https, port and folder") << " https://cdn.example.org:8443/vantrel/ "
                                            << "https://cdn.example.org:8443/vantrel"
                                            << "";
    QTest::newRow("capitals") << "HTTP://Cheats.Example.ORG/Mirror"
                              << "http://cheats.example.org/Mirror"
                              << "";
    QTest::newRow("another scheme") << "ftp://cheats.example.org"
                                    << ""
                                    << "The cheat server's address must start with http:// or https://.";
    QTest::newRow("no scheme") << "cheats.example.org"
                               << ""
                               << "The cheat server's address must start with http:// or https://.";
    QTest::newRow("no host") << "http:///Cheats"
                             << ""
                             << "The cheat server's address must name a host.";
    QTest::newRow("a password") << "http://me:secret@cheats.example.org"
                                << ""
                                << "The cheat server's address cannot hold a user name or password.";
    QTest::newRow("spaces") << "http://cheats example.org"
                            << ""
                            << "The cheat server's address cannot hold spaces.";
    QTest::newRow("a query") << "http://cheats.example.org/?a=1"
                             << ""
                             << "The cheat server's address cannot hold \"?\" or \"#\".";
    QTest::newRow("empty") << ""
                           << ""
                           << "The cheat server's address is empty.";
}

void TestLibrary::serverAddressesAreCheckedAndUsed()
{
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QFETCH(QString, problem);
    QString why;
    const std::optional<QString> canonical = CanonicalServerAddress(typed, &why);
    QCOMPARE(canonical.value_or(QString()), address);
    QCOMPARE(why, problem);
    if (!canonical)
        return;
    // Downloads go below the address as they went below the built-in host.
    SetServerAddress(*canonical);
    QCOMPARE(DownloadAddress(Platforms()[3], "Space Race"), address + "/Cheats/PSX/Space%20Race.vnt");
    SetServerAddress(QString());
    QCOMPARE(DownloadAddress(Platforms()[3], "Space Race"), "http://" + CheatHost() + "/Cheats/PSX/Space%20Race.vnt");
}

void TestLibrary::strayFilesBesideTheListsAndInTheFoldersAreRemovedAtStart()
{
    TWorkDir dir;
    dir.Write("pclist.txt", "Doom\r\n");
    dir.Write(".~pclist.txt.vantrel-AbC123", "half a list");
    dir.Write("Cheats/PC/Doom.vnt", "IDDQD");
    dir.Write("Cheats/PC/.~Doom.vnt.vantrel-XyZ789", "half a cheat");
    dir.Write("Cheats/GB/.~Tetris.vnt.vantrel-QqQ000", "half a cheat");
    dir.Write("Cheats/GB/notes.txt", "the user's");
    RemoveStrayFiles();
    QCOMPARE(dir.Entries(), (QStringList{"Cheats", "pclist.txt"}));
    QCOMPARE(dir.Entries("Cheats/PC"), QStringList{"Doom.vnt"});
    QCOMPARE(dir.Entries("Cheats/GB"), QStringList{"notes.txt"});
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
    // A name that would leave the folder, or whose control character would
    // split a list entry, is never looked up.
    dir.Write("Cheats/evil.vnt", "x");
    dir.Write("Cheats/PC/Doom\n.vnt", "x");
    dir.Write("Cheats/PC/Do\tom.vnt", "x");
    for (const QString& name : QStringList{"../evil", "..\\evil"}) {
        QCOMPARE(ThrownMessage<Exception>([&] { ReadLocalCheat(Platforms()[0], name); }),
                 QString("A game's name cannot hold \"%1\".").arg(name[2]));
    }
    for (const QString& name : QStringList{"Doom\n", "Do\tom", "Doom\r", QString::fromLatin1("Do\0om", 5)}) {
        QCOMPARE(ThrownMessage<Exception>([&] { ReadLocalCheat(Platforms()[0], name); }),
                 QString("A game's name cannot hold a line break, a tab or another control character."));
    }
}

void TestLibrary::composedCheatFileHasNameFourEmptyLinesAndText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("file");
    QTest::newRow("Space Race") << "Space Race"
                                << "Press A"
                                << "Space Race\r\n\r\n\r\n\r\n\r\nPress A\r\n";
    QTest::newRow("text ending with a break") << "G"
                                              << "a\r\nb\r\n"
                                              << "G\r\n\r\n\r\n\r\n\r\na\r\nb\r\n\r\n";
    QTest::newRow("empty text") << "G"
                                << ""
                                << "G" + QString("\r\n").repeated(6);
    QTest::newRow("empty name") << ""
                                << "x"
                                << "\r\n\r\n\r\n\r\n\r\nx\r\n";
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
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("extended");
    QTest::newRow("empty list") << QByteArray() << "Doom" << QByteArray("Doom\r\n");
    QTest::newRow("ends with a break") << QByteArray("Myst\r\n") << "Doom" << QByteArray("Myst\r\nDoom\r\n");
    QTest::newRow("ends without a break") << QByteArray("Myst") << "Doom" << QByteArray("Myst\r\nDoom");
    QTest::newRow("already listed") << QByteArray("Doom\r\n") << "Doom" << QByteArray("Doom\r\nDoom\r\n");
    QTest::newRow("empty name") << QByteArray("Myst\r\n") << "" << QByteArray("Myst\r\n\r\n");
    QTest::newRow("LF only, empty lines kept")
        << QByteArray("Myst\n\n\nQuake\n") << "Doom" << QByteArray("Myst\r\n\r\n\r\nQuake\r\nDoom\r\n");
    QTest::newRow("CR LF only, kept whole")
        << QByteArray("Myst\r\n\r\nQuake\r\n") << "Doom" << QByteArray("Myst\r\n\r\nQuake\r\nDoom\r\n");
    QTest::newRow("CR LF, and an LF first") << QByteArray("\nMyst\r\n") << "Doom" << QByteArray("\r\nMyst\r\nDoom\r\n");
    QTest::newRow("CR LF, and a CR before one")
        << QByteArray("Myst\r\r\n") << "Doom" << QByteArray("Myst\r\n\r\nDoom\r\n");
    QTest::newRow("CR LF, and a lone LF")
        << QByteArray("Myst\r\nQuake\n\r\n") << "Doom" << QByteArray("Myst\r\nQuake\r\n\r\nDoom\r\n");
    QTest::newRow("lone CR and CR LF mixed")
        << QByteArray("a\rb\r\n\rc") << "Doom" << QByteArray("a\r\nb\r\n\r\nc\r\nDoom");
    QTest::newRow("NUL keeps what follows it")
        << QByteArray("Doom\r\nQu\0ake\nMyst", 17) << "Zork" << QByteArray("Doom\r\nQu\0ake\r\nMyst\r\nZork", 24);
    QTest::newRow("ANSI name") << QByteArray("Myst\r\n") << "Pok\u00e9mon" << QByteArray("Myst\r\nPok\xe9mon\r\n");
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBFMyst\n") << "Pok\u00e9mon \u2192"
                                         << QByteArray("\xEF\xBB\xBFMyst\r\nPok\xC3\xA9mon \xE2\x86\x92\r\n");
    QTest::newRow("UTF-16 LE with its mark") << QByteArray("\xFF\xFEM\0y\0\n\0\0\0Q\0", 12) << "D\u00e9"
                                             << QByteArray("\xFF\xFEM\0y\0\r\0\n\0\0\0Q\0\r\0\n\0D\0\xE9\0", 22);
    // Found by fuzz_extend_list: as ANSI these would read back as UTF-16.
    QTest::newRow("empty list, name that looks like a mark")
        << QByteArray() << "\u00ff\u00fe!" << QByteArray("\xEF\xBB\xBF\xC3\xBF\xC3\xBE!\r\n");
    QTest::newRow("UTF-16 BE with its mark")
        << QByteArray("\xFE\xFF\0M\0\r\0\n", 8) << "D" << QByteArray("\xFE\xFF\0M\0\r\0\n\0D\0\r\0\n", 14);
}

void TestLibrary::listGetsTheNameAsItsNewLastLine()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, name);
    QFETCH(QByteArray, extended);
    QCOMPARE(AppendTextLine(list, name), extended);
    // A list kept whole, or made anew: the same bytes.
    const TAppendedText appended = AppendedText(list, name);
    QCOMPARE(list.first(appended.Kept) + appended.Tail, extended);
}

void TestLibrary::appendAddsOnlyTheNamesTheListLacksAndKeepsItsBytes_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<QStringList>("missing");
    QTest::newRow("ANSI, one listed in another case")
        << QByteArray("Doom\nPok\xe9mon\n") << QStringList{"POK\u00c9MON", "Myst", "doom"}
        << QByteArray("Doom\r\nPok\xe9mon\r\nMyst\r\n") << QStringList{"Myst"};
    QTest::newRow("twice among the names") << QByteArray("Doom") << QStringList{"Myst", "MYST", "Zork"}
                                           << QByteArray("Doom\r\nMyst\r\nZork") << QStringList{"Myst", "Zork"};
    QTest::newRow("all listed: the list is not written")
        << QByteArray("Doom\rMyst") << QStringList{"myst"} << QByteArray("Doom\rMyst") << QStringList{};
    QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF\xC3\x89t\xC3\xA9\n")
                                         << QStringList{"\u00e9T\u00c9", "\u2192"}
                                         << QByteArray("\xEF\xBB\xBF\xC3\x89t\xC3\xA9\r\n\xE2\x86\x92\r\n")
                                         << QStringList{"\u2192"};
    QTest::newRow("UTF-16 BE with its mark")
        << QByteArray("\xFE\xFF\0D\0\n\0\r\0Q", 10) << QStringList{"d", "\u0416"}
        << QByteArray("\xFE\xFF\0D\0\r\0\n\0\r\0\n\0Q\0\r\0\n\x04\x16", 20) << QStringList{"\u0416"};
}

void TestLibrary::appendAddsOnlyTheNamesTheListLacksAndKeepsItsBytes()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, names);
    QFETCH(QByteArray, appended);
    QFETCH(QStringList, missing);
    TWorkDir dir;
    dir.Write("pclist.txt", list);
    QStringList written;
    TListAppend append;
    append.Names = names;
    append.Key = [](const QString& name) { return name.toCaseFolded(); };
    append.BeforeWrite = [&](const QStringList& adding, TTextEncoding) { written = adding; };
    const TListAppended result = AppendMissingNames("PCLIST.TXT", append);
    QCOMPARE(result.Missing, missing);
    QVERIFY(!result.Refused);
    QCOMPARE(written, missing);
    QCOMPARE(dir.Read("pclist.txt"), appended);
    QCOMPARE(ReadList(Platforms()[0]), SplitTextLines(list) + missing);
}

void TestLibrary::appendWaitsForTheLockFileBesideTheList()
{
    TWorkDir dir;
    dir.Write("PCList.txt", "Doom\r\n");
    // The file an older Vantrel locks: hidden, beside the list as it is spelled on disk.
    QCOMPARE(ListLockPath("pclist.txt"), QString("./.PCList.txt.lock"));
    const int held = ::open(QFile::encodeName(dir.Path() + "/.PCList.txt.lock").constData(), O_RDWR | O_CREAT, 0666);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);
    std::atomic<bool> done{false};
    std::thread adding([&] {
        TListAppend append;
        append.Names = QStringList{"Myst"};
        AppendMissingNames("pclist.txt", append);
        done = true;
    });
    // However long it waits, it waits: nothing is read or written meanwhile.
    QThread::msleep(300);
    QVERIFY(!done);
    QCOMPARE(dir.Read("PCList.txt"), QByteArray("Doom\r\n"));
    ::close(held);
    adding.join();
    QCOMPARE(dir.Read("PCList.txt"), QByteArray("Doom\r\nMyst\r\n"));
}

namespace {

// A list of `count` names drawn from `alphabet`, 1 to 7 characters long, so
// that many share their first four characters or differ only in case.
QString RandomList(const QString& alphabet, int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QString text;
    for (int i = 0; i < count; ++i) {
        const int length = random.bounded(1, 8);
        for (int k = 0; k < length; ++k)
            text.append(alphabet[random.bounded(int(alphabet.size()))]);
        text.append(QStringLiteral("\r\n"));
    }
    return text;
}

} // namespace

void TestLibrary::caselessOrderIsQtsStableCaseInsensitiveSort_data()
{
    QTest::addColumn<QByteArray>("file");
    const QString ansiLetters = QString::fromUtf8("aAbBzZ eE\u00e9\u00c9\u00df\u00ff\u0178\u00b5'0\u2019\u0160\u0161");
    QTest::newRow("ANSI") << StringToAnsi(RandomList(ansiLetters, 4000, 1));
    // Long enough to be sorted on several processors at once.
    QTest::newRow("ANSI, long") << StringToAnsi(RandomList(ansiLetters, 60000, 4));
    QTest::newRow("long, with empty lines and repeats") << StringToAnsi(
        RandomList(ansiLetters, 30000, 5) + "\r\n\r\n\r\n\r\n\r\n" + RandomList(QStringLiteral("aA"), 30000, 6));
    // Beyond the code page: a capital sharp s, Greek sigmas and mu, which
    // fold onto other letters.
    const QString unicodeLetters = QString::fromUtf8("aA\u00df\u1e9e\u03c3\u03c2\u03a3\u00b5\u03bc\u039c\u0416\u0436 ");
    QTest::newRow("UTF-8") << "\xEF\xBB\xBF" + RandomList(unicodeLetters, 4000, 2).toUtf8();
    // Characters of two halves take Qt's own comparison.
    QTest::newRow("UTF-8 with pairs") << "\xEF\xBB\xBF"
            + RandomList(unicodeLetters + QString::fromUtf8("\U0001F3AE\U00010400\U00010428"), 3000, 3).toUtf8();
    QTest::newRow("a few") << QByteArray("Zebra\r\napple\r\nMango\r\ndoom\r\nDOOM\r\nDoom\r\n");
    QTest::newRow("empty") << QByteArray();
}

void TestLibrary::caselessOrderIsQtsStableCaseInsensitiveSort()
{
    QFETCH(QByteArray, file);
    QStringList expected = SplitTextLines(file);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const TTextLines lines = TextLines(file);
    QStringList sorted;
    for (const quint32 i : CaselessOrder(lines))
        sorted.append(lines.Line(i));
    QCOMPARE(sorted, expected);
}

namespace {

// Names of one match key that differ at their very first characters (in
// case, accents, punctuation, spaces, apostrophes, some of those past the
// first eight bytes), names beside them whose keys differ only later,
// entries of punctuation alone, whose key is empty, and very long ones:
// each twice, the second time after all the others.
QStringList SpelledApart()
{
    QStringList names
        = QString::fromUtf8("Doom 64|DOOM64|doom 64|'Doom 64|\u2019Doom 64|`Doom 64|\u00b4Doom 64| Doom 64|"
                            "...Doom 64|D-o-o-m 64|D\u00f3\u00f3m 64|D\u00d6\u00d6M 64|--------Doom 64|"
                            "\"' `  -- . Doom 64|Doom 65|Doo 64|Doom|Doom II|Dooms Day|D|Do|Doo|"
                            "The Legend of Zelda: Ocarina of Time|the legend of zelda - ocarina of time|"
                            "THE LEGEND OF ZELDA: OCARINA-OF-TIME!|Legend of Zelda, The|\u00c9toile|etoile|"
                            "ETOILE!|\u00e9TOILE|!!!|- - -||........................|'")
              .split('|');
    names << QString(300, 'a') << QString(150, 'A') + "-" + QString(150, 'a') << QString(299, 'a') + "b"
          << "..." + QString(5000, 'Z') + "..." << QString(5000, 'z');
    return names + names;
}

// About `bytes` of names of a few keys, each spelled several ways, all over
// the list, and now and then one of no key: long enough to be indexed in
// parts on several processors.
QString ManyOfFewKeys(qsizetype bytes, quint32 seed)
{
    const QStringList words
        = QString::fromUtf8("Doom|DOOM|d\u00f4\u00f4m|'doom'|Zelda|zelda!|ZELDA|-Zel-da-").split('|');
    QRandomGenerator random(seed);
    QString text;
    while (text.size() < bytes) {
        if (random.bounded(50) == 0) {
            text += "- - -\r\n";
            continue;
        }
        text += QString::number(random.bounded(10));
        for (int k = 0; k < 9; ++k)
            text += ' ' + words[random.bounded(int(words.size()))];
        text += "\r\n";
    }
    return text;
}

QByteArray Utf16LE(const QString& text)
{
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// Keys made a character at a time with parts longer than one unit: "\u00df"
// is "SS"; and with a part longer than a byte's table holds, "&" "and".
QString SpelledOut(const QString& name)
{
    QString key;
    for (const QChar c : name) {
        if (c.isLetterOrNumber())
            key += QString(c).toUpper();
    }
    return key;
}
QString WithAnd(const QString& name)
{
    QString key;
    for (const QChar c : name) {
        if (c == '&')
            key += "and";
        else if (c.isLetterOrNumber())
            key += c.toCaseFolded();
    }
    return key;
}

} // namespace

void TestLibrary::listIndexFindsEveryEntryOfAKeyInOrder_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    // Letters that fold onto others, the high block of the code page among
    // them (\u0160, \u0161, \u0178), and what a match key passes over.
    const QString letters = QString::fromUtf8("aAbB eE\u00e9\u00c9\u00df\u00ff\u0178'-:0\u0160\u0161\u00bd");
    QTest::newRow("ANSI") << StringToAnsi(RandomList(letters, 20000, 7)) << "match";
    QTest::newRow("ANSI, breaks of every kind")
        << StringToAnsi(RandomList(letters, 3000, 8).replace("\r\n\r\n", "\n").replace("a\r\n", "a\r")) << "match";
    QTest::newRow("UTF-8") << "\xEF\xBB\xBF" + RandomList(letters + QString::fromUtf8("\u0416\u0436"), 3000, 9).toUtf8()
                           << "match";
    QTest::newRow("a NUL ends it") << QByteArray("Doom\r\nDOOM\r\n\0Doom\r\n", 15) << "match";
    QTest::newRow("empty") << QByteArray() << "match";
    // An entry is grouped by the first units of its key, found in its
    // first bytes: entries of one key spelled apart there, in either code.
    const QString apart = SpelledApart().join("\r\n");
    QTest::newRow("spelled apart at the start, ANSI") << StringToAnsi(apart) << "match";
    QTest::newRow("spelled apart at the start, UTF-8") << "\xEF\xBB\xBF" + apart.toUtf8() << "match";
    QTest::newRow("spelled apart at the start, UTF-16") << Utf16LE(apart) << "match";
    QTest::newRow("spelled apart, lone breaks") << StringToAnsi(SpelledApart().join("\n") + "\r") << "match";
    QTest::newRow("in parts on several processors") << StringToAnsi(ManyOfFewKeys(5 << 20, 10)) << "match";
    QTest::newRow("in parts, UTF-8") << "\xEF\xBB\xBF" + ManyOfFewKeys(5 << 20, 11).toUtf8() << "match";
    const QString doubled = QString::fromUtf8("\u00dftra\u00dfe|SStrasse|sstrasse|Strasse|abc\u00dfx|ABCSSX|abcsx|abcs|"
                                              "\u00df\u00df\u00df\u00df|SSSSSSSS|ssss|- \u00df|.. ss|\u00dfs\u00dfs")
                                .split('|')
                                .join("\r\n");
    QTest::newRow("parts of two units, ANSI") << StringToAnsi(doubled) << "spelled out";
    QTest::newRow("parts of two units, UTF-8") << "\xEF\xBB\xBF" + doubled.toUtf8() << "spelled out";
    QTest::newRow("a part of three units")
        << QByteArray("Tom & Jerry\r\nTomANDJerry\r\ntom and jerry\r\n&&&&\r\nandandandand\r\nTom &\r\ntomand\r\n")
        << "and";
}

void TestLibrary::listIndexFindsEveryEntryOfAKeyInOrder()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    const TListIndex::TKey keyOf = key == "match" ? TListIndex::TKey(GameMatchKey)
        : key == "and"                            ? TListIndex::TKey(WithAnd)
                                                  : TListIndex::TKey(SpelledOut);
    QMap<QString, QStringList> expected;
    for (const QString& entry : SplitTextLines(file))
        expected[keyOf(entry)].append(entry);
    // Keyed byte by byte from a table, or entry by entry: the same entries.
    for (const bool byCharacter : {false, true}) {
        const TListIndex index(file, keyOf, byCharacter);
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(index.Find(it.key()), it.value());
        QCOMPARE(index.Find("notlisted"), QStringList{});
    }
}

void TestLibrary::addedLinesReadBackInEitherForm_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("added");
    // An ANSI list keeps its bytes; a name it cannot hold makes it decode
    // everything, and the lines before must read as they did.
    const QByteArray ansi = "\x8Aogun\r\nzelda\r\n\x80uro Racer\r\n\x9Aogun\r\n";
    QTest::newRow("ANSI, a name of the code page") << ansi << QString::fromUtf8("\u0160\u00e9ance \u20ac");
    QTest::newRow("ANSI, a name beyond it") << ansi << QString::fromUtf8("\u03a9mega \u0161");
    QTest::newRow("ANSI, ended by a NUL") << QByteArray("b\r\nA\0c\r\n", 9) << QStringLiteral("a");
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF\xC5\xA0ogun\r\nzelda\r\n") << QString::fromUtf8("\u03a9mega");
}

void TestLibrary::addedLinesReadBackInEitherForm()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, added);
    QStringList expected = SplitTextLines(file);
    TTextLines lines = TextLines(file);
    lines.Append(added);
    lines.Append(QStringLiteral("last"));
    expected << added << QStringLiteral("last");
    QStringList read, viewed;
    TTextLines::TBuffer buffer;
    for (qsizetype i = 0; i < lines.Count(); ++i) {
        read.append(lines.Line(i));
        viewed.append(lines.Line(i, buffer).toString());
        QCOMPARE(lines.Length(i), expected.value(int(i)).size());
    }
    QCOMPARE(read, expected);
    QCOMPARE(viewed, expected);
    QStringList sorted;
    for (const quint32 i : CaselessOrder(lines))
        sorted.append(lines.Line(i));
    std::stable_sort(expected.begin(), expected.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(sorted, expected);
}

void TestLibrary::addCheatWritesCheatThenList()
{
    TWorkDir dir;
    PrepareLibrary();
    dir.Write("PCLIST.TXT", "Myst\nDoom"); // lone LF breaks become CR LF
    AddCheat(Platforms()[0], "Space Race", "Press A");
    QCOMPARE(dir.Read("Cheats/PC/Space Race.vnt"), QByteArray("Space Race\r\n\r\n\r\n\r\n\r\nPress A\r\n"));
    QCOMPARE(dir.Read("PCLIST.TXT"), QByteArray("Myst\r\nDoom\r\nSpace Race"));
    // Beside the list, the lock other Vantrel processes wait on.
    QCOMPARE(dir.Entries(), (QStringList{".PCLIST.TXT.lock", "Cheats", "PCLIST.TXT"}));
    // Adding it again replaces the cheat and lists the name twice.
    AddCheat(Platforms()[0], "space race", "Press B");
    QCOMPARE(dir.Entries("Cheats/PC"), QStringList{"Space Race.vnt"});
    QCOMPARE(dir.Read("Cheats/PC/Space Race.vnt"), QByteArray("space race\r\n\r\n\r\n\r\n\r\nPress B\r\n"));
    QCOMPARE(dir.Read("PCLIST.TXT"), QByteArray("Myst\r\nDoom\r\nSpace Race\r\nspace race"));
}

void TestLibrary::addCheatKeepsEveryByteOfTheListInItsEncoding_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("extended");
    QTest::addColumn<QStringList>("entries"); // as the main window then shows them
    QTest::newRow("UTF-16 list") << QByteArray("\xFF\xFE"
                                               "D\0o\0o\0m\0\n\0",
                                               12)
                                 << QByteArray("\xFF\xFE"
                                               "D\0o\0o\0m\0\r\0\n\0P\0o\0k\0\xE9\0m\0o\0n\0\r\0\n\0",
                                               32)
                                 << QStringList{"Doom", "Pok\u00e9mon"};
    QTest::newRow("UTF-8 list") << QByteArray("\xEF\xBB\xBF"
                                              "Doom")
                                << QByteArray("\xEF\xBB\xBF"
                                              "Doom\r\nPok\xC3\xA9mon")
                                << QStringList{"Doom", "Pok\u00e9mon"};
}

void TestLibrary::addCheatKeepsEveryByteOfTheListInItsEncoding()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, extended);
    QFETCH(QStringList, entries);
    TWorkDir dir;
    dir.MakeDir("Cheats/PC");
    dir.Write("pclist.txt", list);
    AddCheat(Platforms()[0], "Pok\u00e9mon", "Press A");
    QCOMPARE(dir.Read("pclist.txt"), extended);
    QCOMPARE(ReadList(Platforms()[0]), entries);
    // The cheat file is ANSI whatever the list's encoding.
    QCOMPARE(dir.Read("Cheats/PC/Pok\u00e9mon.vnt"), QByteArray("Pok\xe9mon\r\n\r\n\r\n\r\n\r\nPress A\r\n"));
}

void TestLibrary::addCheatRefusesAListWhereTheEntryWouldNotShow_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a NUL in an ANSI list")
        << QByteArray("Doom\r\nQu\0ake\r\nMyst\r\n", 20) << "it holds a NUL byte, and nothing after it is read";
    QTest::newRow("UTF-16 without a byte order mark")
        << QByteArray("D\0o\0o\0m\0\r\0\n\0Q\0u\0a\0k\0e\0", 22)
        << "it is UTF-16 text without a byte order mark; save it with one";
    QTest::newRow("big-endian UTF-16 without a mark")
        << QByteArray("\0D\0o\0o\0m\0\r\0\n", 12) << "it is UTF-16 text without a byte order mark; save it with one";
    QTest::newRow("UTF-16 of an odd length") << QByteArray("\xFF\xFE"
                                                           "D\0o\0o\0m\0\n",
                                                           11)
                                             << "it is UTF-16 text with its last character cut off";
}

void TestLibrary::addCheatRefusesAListWhereTheEntryWouldNotShow()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, reason);
    TWorkDir dir;
    dir.MakeDir("Cheats/PC");
    dir.Write("pclist.txt", list);
    QCOMPARE(ThrownMessage([] { AddCheat(Platforms()[0], "Blood", "Press A"); }),
             "Cannot add \"Blood\" to pclist.txt (" + reason + ")");
    QCOMPARE(dir.Read("pclist.txt"), list);
    QCOMPARE(dir.Entries("Cheats/PC"), QStringList{});
}

void TestLibrary::addCheatReplacesFilesInsteadOfRewritingThem()
{
    TWorkDir dir;
    dir.MakeDir("Cheats/PC");
    dir.Write("pclist.txt", "Doom\r\n");
    dir.Write("Cheats/PC/Doom.vnt", "old cheat");
    // Readers that opened the old files keep reading the old content.
    const int list = ::open(QFile::encodeName(dir.Path() + "/pclist.txt").constData(), O_RDONLY);
    const int cheat = ::open(QFile::encodeName(dir.Path() + "/Cheats/PC/Doom.vnt").constData(), O_RDONLY);
    QVERIFY(list >= 0 && cheat >= 0);
    AddCheat(Platforms()[0], "Doom", "new cheat");
    char buffer[64] = {};
    QCOMPARE(QByteArray(buffer, int(::pread(list, buffer, sizeof buffer, 0))), QByteArray("Doom\r\n"));
    QCOMPARE(QByteArray(buffer, int(::pread(cheat, buffer, sizeof buffer, 0))), QByteArray("old cheat"));
    ::close(list);
    ::close(cheat);
    QCOMPARE(dir.Read("pclist.txt"), QByteArray("Doom\r\nDoom\r\n"));
    QCOMPARE(dir.Read("Cheats/PC/Doom.vnt"), QByteArray("Doom\r\n\r\n\r\n\r\n\r\nnew cheat\r\n"));
}

void TestLibrary::twoProcessesAddingToOneListLoseNothing()
{
    TWorkDir dir;
    dir.Write("pclist.txt", "Doom\r\n");
    dir.MakeDir("Cheats/PC");
    QProcess first, second;
    for (auto& [child, name] : {std::pair<QProcess*, const char*>{&first, "First"}, {&second, "Second"}}) {
        child->start(ADDCHEAT_CHILD, {"many", "300", name});
        QVERIFY(child->waitForStarted(10000));
    }
    for (QProcess* child : {&first, &second}) {
        QVERIFY(child->waitForFinished(60000));
        QCOMPARE(child->exitCode(), 0);
    }
    const QStringList entries = QString::fromLatin1(dir.Read("pclist.txt")).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(entries.size(), 601);
    QCOMPARE(QSet<QString>(entries.begin(), entries.end()).size(), 601);
    QCOMPARE(entries.first(), QString("Doom"));
    QCOMPARE(dir.Entries("Cheats/PC").size(), 600);
}

void TestLibrary::killedAddCheatLeavesOldOrNewFilesAndNothingStray()
{
    const QRegularExpression wholeList("^(Doom\\r\\n)+$");
    const auto wholeCheat = [](const QByteArray& cheat) {
        const QByteArray head = "Doom\r\n\r\n\r\n\r\n\r\nround ";
        const QByteArray tail = " " + QByteArray(65536, 'x') + "\r\n";
        if (!cheat.startsWith(head) || !cheat.endsWith(tail) || cheat.size() <= head.size() + tail.size())
            return false;
        bool number = false;
        cheat.mid(head.size(), cheat.size() - head.size() - tail.size()).toInt(&number);
        return number;
    };
    const QRegularExpression ours("^\\.~.*\\.vantrel-[0-9]+-[A-Za-z0-9]{6}$");
    QRandomGenerator delays(20261222);
    int strays = 0;
    int added = 0;
    for (int round = 0; round < 40; ++round) {
        TWorkDir dir;
        dir.MakeDir("Cheats/PC");
        dir.Write("pclist.txt", "Doom\r\n");
        dir.Write("Cheats/PC/Doom.vnt", "old");
        QProcess child;
        child.setWorkingDirectory(dir.Path());
        child.start(ADDCHEAT_CHILD, QStringList{});
        QVERIFY(child.waitForReadyRead(10000));
        QThread::usleep(delays.bounded(1000, 40000));
        child.kill();
        QVERIFY(child.waitForFinished(10000));

        const QByteArray list = dir.Read("pclist.txt");
        const QByteArray cheat = dir.Read("Cheats/PC/Doom.vnt");
        QVERIFY2(wholeList.match(QString::fromLatin1(list)).hasMatch(), list.left(40).constData());
        QVERIFY2(cheat == "old" || wholeCheat(cheat), cheat.left(40).constData());
        added += list.count("\r\n") - 1;
        // What else is there is a temporary of the program's, and the next
        // start removes it.
        QStringList extra = dir.Entries();
        extra.removeAll("pclist.txt");
        extra.removeAll(".pclist.txt.lock");
        extra.removeAll("Cheats");
        QStringList extraInFolder = dir.Entries("Cheats/PC");
        extraInFolder.removeAll("Doom.vnt");
        for (const QString& name : extra + extraInFolder)
            QVERIFY2(ours.match(name).hasMatch(), qPrintable(name));
        strays += int(extra.size() + extraInFolder.size());
        RemoveStrayFiles();
        // The first Add Cheat makes the lock file; a kill may come before it.
        QStringList expected{".pclist.txt.lock", "Cheats", "pclist.txt"};
        if (!dir.Entries().contains(expected.constFirst()))
            expected.removeFirst();
        QCOMPARE(dir.Entries(), expected);
        QCOMPARE(dir.Entries("Cheats/PC"), QStringList{"Doom.vnt"});
    }
    qInfo("%d cheats added in 40 runs, %d stray temporaries removed", added, strays);
    QVERIFY(added > 0);
}

void TestLibrary::addCheatFailureLeavesWhatWasWrittenBefore_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("listPresent");
    QTest::addColumn<bool>("listWritable");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cheatWritten");
    QTest::newRow("list missing") << "Tetris"
                                  << "x" << false << true << "Cannot open file GBList.txt" << false;
    QTest::newRow("folder missing") << "Tetris"
                                    << "x" << true << true
                                    << "Cannot create file Cheats\\GB\\Tetris.vnt (No such file or directory)" << false;
    QTest::newRow("name with a separator") << "a/b"
                                           << "x" << true << true << "A game's name cannot hold \"/\"." << false;
    // GB has a folder "Tetris" here, which the name would reach.
    QTest::newRow("separator into a folder that exists")
        << "Tetris/Tetris"
        << "x" << true << true << "A game's name cannot hold \"/\"." << false;
    QTest::newRow("backslash into a folder that exists")
        << "Tetris\\Tetris"
        << "x" << true << true << "A game's name cannot hold \"\\\"." << false;
    QTest::newRow("line break in the name")
        << "Tet\nris"
        << "x" << true << true << "A game's name cannot hold a line break, a tab or another control character."
        << false;
    QTest::newRow("name the files cannot hold") << "Tetris \u2192 \U0001F3AE \u2192"
                                                << "x" << true << true
                                                << "Cannot create file Cheats\\GB\\Tetris \u2192 \U0001F3AE \u2192.vnt "
                                                   "(it cannot hold the characters \u2192 \U0001F3AE)"
                                                << false;
    QTest::newRow("text the file cannot hold")
        << "Tetris"
        << "Press \u4E0A then \U0001F3AE" << true << true
        << "Cannot create file Cheats\\GB\\Tetris.vnt (it cannot hold the characters \u4E0A \U0001F3AE)" << false;
    QTest::newRow("list cannot be replaced")
        << "Tetris"
        << "x" << true << false << "Cannot create file GBList.txt (No such file or directory)" << true;
}

void TestLibrary::addCheatFailureLeavesWhatWasWrittenBefore()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, listPresent);
    QFETCH(bool, listWritable);
    QFETCH(QString, message);
    QFETCH(bool, cheatWritten);
    TWorkDir dir;
    dir.MakeDir("Cheats/PC");
    // Every case but the one about it has the GB folder, with a folder
    // "Tetris" in it that a name with a separator would reach.
    if (!QByteArray(QTest::currentDataTag()).startsWith("folder missing"))
        dir.MakeDir("Cheats/GB/Tetris");
    if (listPresent && listWritable)
        dir.Write("GBList.txt", "Tetris\r\n");
    // A list that reads but cannot be replaced, even by root: its folder is
    // one where no file can be created.
    if (!listWritable)
        QVERIFY(QFile::link("/proc/version", dir.Path() + "/GBList.txt"));
    const QByteArray listBefore = dir.Read("GBList.txt");
    QCOMPARE(ThrownMessage([&] { AddCheat(Platforms()[5], name, text); }), message);
    QCOMPARE(dir.Read("GBList.txt"), listBefore);
    QCOMPARE(dir.Exists("Cheats/GB/Tetris.vnt"), cheatWritten);
    QCOMPARE(dir.Entries("Cheats/PC"), QStringList{});
    if (dir.Exists("Cheats/GB/Tetris"))
        QCOMPARE(dir.Entries("Cheats/GB/Tetris"), QStringList{});
}

namespace {

// The supplied lists of a test: two small files with their own bytes.
struct TSupplied {
    TWorkDir Dir;
    QString Lists = Dir.Path() + "/supplied";
    QString Home = Dir.Path() + "/home";
    QString Folder = Home + "/.local/share/vantrel";
    TSupplied()
    {
        Dir.Write("supplied/pclist.txt", "Doom\r\nQuake\r\n");
        Dir.Write("supplied/GBList.txt", "Tetris\r\n");
        Dir.MakeDir("home");
    }
    QStringList Entries(const QString& relative) const { return Dir.Entries(relative); }
};

} // namespace

void TestLibrary::userLibraryIsMadeWholeAtTheFirstStart()
{
    TSupplied s;
    PrepareUserLibrary(s.Folder, s.Lists);
    QCOMPARE(s.Entries("home/.local/share/vantrel"), (QStringList{"GBList.txt", "pclist.txt"}));
    QCOMPARE(s.Dir.Read("home/.local/share/vantrel/pclist.txt"), QByteArray("Doom\r\nQuake\r\n"));
    QCOMPARE(s.Dir.Read("home/.local/share/vantrel/GBList.txt"), QByteArray("Tetris\r\n"));
    QCOMPARE(s.Entries("home/.local/share"), QStringList{"vantrel"}); // nothing hidden left beside it
    // Made with the permissions of any new folder and file of the user.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat folder { };
    struct stat list { };
    QCOMPARE(::stat(QFile::encodeName(s.Folder).constData(), &folder), 0);
    QCOMPARE(::stat(QFile::encodeName(s.Folder + "/pclist.txt").constData(), &list), 0);
    QCOMPARE(folder.st_mode & 0777, 0777 & ~mask);
    QCOMPARE(list.st_mode & 0777, 0666 & ~mask);
}

void TestLibrary::userLibraryKeepsTheUsersListsAndRestoresMissingOnes()
{
    TSupplied s;
    PrepareUserLibrary(s.Folder, s.Lists);
    s.Dir.Write("home/.local/share/vantrel/pclist.txt", "Doom\r\nQuake\r\nMy Own Game\r\n");
    QVERIFY(QFile::remove(s.Folder + "/GBList.txt"));
    s.Dir.Write("home/.local/share/vantrel/Cheats/PC/My Own Game.vnt", "mine");
    PrepareUserLibrary(s.Folder, s.Lists);
    QCOMPARE(s.Dir.Read("home/.local/share/vantrel/pclist.txt"), QByteArray("Doom\r\nQuake\r\nMy Own Game\r\n"));
    QCOMPARE(s.Dir.Read("home/.local/share/vantrel/GBList.txt"), QByteArray("Tetris\r\n"));
    QCOMPARE(s.Dir.Read("home/.local/share/vantrel/Cheats/PC/My Own Game.vnt"), QByteArray("mine"));
    // A list spelled in other letters is the program's list all the same.
    QVERIFY(QFile::rename(s.Folder + "/GBList.txt", s.Folder + "/gblist.TXT"));
    PrepareUserLibrary(s.Folder, s.Lists);
    QCOMPARE(s.Entries("home/.local/share/vantrel"), (QStringList{"Cheats", "gblist.TXT", "pclist.txt"}));
}

void TestLibrary::userLibraryThatCannotBeMadeLeavesNothing_data()
{
    QTest::addColumn<QString>("obstacle"); // what is in the way
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file where the folder goes") << "vantrel"
                                                  << "File exists";
    QTest::newRow("a file where its parent goes") << ".local"
                                                  << "Not a directory";
    QTest::newRow("a home that cannot be written") << "read-only"
                                                   << "Permission denied";
    QTest::newRow("no supplied lists") << "no lists"
                                       << "";
    // The parents are made before the last name fails: they go again.
    QTest::newRow("a last name too long, under missing parents") << "long name"
                                                                 << "File name too long";
}

void TestLibrary::userLibraryThatCannotBeMadeLeavesNothing()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    TSupplied s;
    if (obstacle == "vantrel")
        s.Dir.Write("home/.local/share/vantrel", "a file");
    if (obstacle == ".local")
        s.Dir.Write("home/.local", "a file");
    if (obstacle == "read-only") {
        if (::geteuid() == 0)
            QSKIP("root writes to any folder");
        QVERIFY(QFile::setPermissions(s.Home, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    if (obstacle == "no lists")
        QVERIFY(QDir(s.Lists).removeRecursively());
    if (obstacle == "long name")
        s.Folder = s.Home + "/.local/share/deeper/" + QString(300, 'v');
    const QStringList before = s.Entries("home");
    const QString message = ThrownMessage<Exception>([&] { PrepareUserLibrary(s.Folder, s.Lists); });
    QFile::setPermissions(s.Home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (obstacle == "no lists")
        QCOMPARE(message, "Cannot open folder " + s.Lists + " (the supplied game lists are missing)");
    else
        QCOMPARE(message, "Cannot create folder " + s.Folder + " (" + reason + ")");
    QCOMPARE(s.Entries("home"), before);
    if (obstacle == "vantrel")
        QCOMPARE(s.Entries("home/.local/share"), QStringList{"vantrel"});
}

void TestLibrary::userLibraryFolderFollowsXdgDataHome_data()
{
    QTest::addColumn<QByteArray>("dataHome"); // "-" for unset
    QTest::addColumn<QString>("folder");
    QTest::newRow("set") << QByteArray("/data/home") << "/data/home/vantrel";
    QTest::newRow("unset") << QByteArray("-") << "/users/ann/.local/share/vantrel";
    QTest::newRow("empty") << QByteArray("") << "/users/ann/.local/share/vantrel";
    QTest::newRow("relative, so ignored") << QByteArray("data") << "/users/ann/.local/share/vantrel";
}

void TestLibrary::userLibraryFolderFollowsXdgDataHome()
{
    QFETCH(QByteArray, dataHome);
    QFETCH(QString, folder);
    const QByteArray oldHome = qgetenv("HOME");
    const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", "/users/ann");
    if (dataHome == "-")
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
    const QString found = UserLibraryFolder();
    qputenv("HOME", oldHome);
    if (hadDataHome)
        qputenv("XDG_DATA_HOME", oldDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
    QCOMPARE(found, folder);
}

VANTREL_TEST_MAIN(TestLibrary, QCoreApplication)
#include "tst_library.moc"
