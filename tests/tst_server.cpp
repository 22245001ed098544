// SPDX-License-Identifier: GPL-3.0-or-later
#include "Throws.h"
#include "WorkDir.h"
#include "library/PrintableText.h"
#include "runtime/Exceptions.h"
#include "server/ServerAddress.h"
#include "server/ServerExport.h"
#include "ui/Settings.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>

#include "TestMain.h"

// Checks how the program takes a cheat server's address and how it exports the library as a folder
// tree for a web server. A slot ending in _data fills a table, and QtTest runs the slot of the
// same name once for each row, which QFETCH reads. Export tests fill a TWorkDir with MakeLibrary,
// then either call ExportServerTree in this process and judge its summary or exception, or start
// the real program and judge its exit code and standard error. Tests that need failing reads, a
// full disk or a log of calls preload probes into that child, and are skipped under
// VANTREL_NO_PRELOAD.
class TestServer : public QObject {
    Q_OBJECT

private slots:
    void addressesSayWhatIsWrongWithThem_data();
    void addressesSayWhatIsWrongWithThem();
    void addressOnTheCommandLineIsEchoedOnOneLine();
    void savedAddressThatIsNoneGivesWayToTheBuiltIn_data();
    void savedAddressThatIsNoneGivesWayToTheBuiltIn();
    void namesFromOutsideAreShownEscaped_data();
    void namesFromOutsideAreShownEscaped();

    void cheatThatCannotBeReadWholeIsNotExported();
    void fullDiskHalfWayKeepsOnRecordWhatWasWritten();
    void linksPlantedInTheTreeAreNeverWrittenThrough();
    void servedFilesAreReplacedNeverRewritten();
    void filesTheExportDidNotWriteAreLeftAlone();
    void exportIntoTheLibraryItselfIsRefused_data();
    void exportIntoTheLibraryItselfIsRefused();
    void libraryFilesThatAreNotRegularAreNeverOpened();
    void siteFileQuotesItsRootOrRefusesIt_data();
    void siteFileQuotesItsRootOrRefusesIt();
    void nginxTakesTheSiteFileOfAFolderWithASpace();
    void exportFolderMayBeGivenWithAnEqualsSign();
    void summaryCountsInTheSingularAndThePlural_data();
    void summaryCountsInTheSingularAndThePlural();
    void everyServedFileIsOnTheDiskBeforeTheSummary();
    void exportThroughALinkIntoTheLibraryIsRefused_data();
    void exportThroughALinkIntoTheLibraryIsRefused();
};

namespace {

// The small library the export tests share. Blood is listed but has no cheat file, so a plain
// export finds one cheat and one list; a test that wants a second cheat writes Blood.vnt itself.
// Some tests compare the top folder with exactly "Cheats" and "pclist.txt", so another entry here
// would break them.
void MakeLibrary(const TWorkDir& dir)
{
    dir.Write("pclist.txt", "Doom\r\nBlood\r\n");
    // exportThroughALinkIntoTheLibraryIsRefused lists these six folders by name; a change here has
    // to be made there too.
    for (const char* folder : {"PC", "N64", "PSX2", "PSX", "DC", "GB"})
        dir.MakeDir(QString("Cheats/") + folder);
    dir.Write("Cheats/PC/Doom.vnt", "IDDQD\r\n");
}

// What a run of the program left behind. The -1 cannot be mistaken for a real exit code, which is
// 0 to 255 on Linux.
struct TRun {
    int ExitCode = -1; // -1: it did not end by itself
    QString Errors;
};

// The program as a user starts it, in the test's working directory; killed
// if it has not ended in half a minute.
TRun RunVantrel(const QStringList& arguments, const QProcessEnvironment& extra = {})
{
    QProcess child;
    // The child gets this process's environment with the extra variables laid over it; where both
    // have a name, the extra one wins. The child's working directory is not set, so it inherits
    // the test's.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    child.setProcessEnvironment(environment);
    child.start(VANTREL_BINARY, arguments);
    TRun run;
    // False also when the program could not be started at all, so that case ends as -1 with empty
    // Errors too. The second wait, after the kill, lets the child be collected before QProcess is
    // destroyed.
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        return run;
    }
    // Qt's exitCode() means something after a normal exit alone, so a crash is mapped to -1 here
    // rather than passed on as a number.
    run.ExitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.Errors = QString::fromUtf8(child.readAllStandardError());
    return run;
}

// Unused in the sanitizer builds, which run no preloaded probe.
[[maybe_unused]] QProcessEnvironment Probed(const TWorkDir& dir)
{
    // Holds just the variables to add, as RunVantrel merges them into the system's. The test
    // process itself stays without the probes; the loader reads LD_PRELOAD when the child starts.
    QProcessEnvironment environment;
    // LD_PRELOAD takes several libraries separated by colons. Both paths are string macros that
    // the build has to define.
    environment.insert("LD_PRELOAD", QStringLiteral(SYNC_PROBE) + ':' + EXPORT_PROBE);
    environment.insert("SYNC_PROBE_LOG", dir.Path() + "/calls.log");
    return environment;
}

} // namespace

// In each row either the address or the problem is empty: an accepted address has no problem, and
// a refused one has no address but the exact message.
void TestServer::addressesSayWhatIsWrongWithThem_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("address"); // empty: refused
    QTest::addColumn<QString>("problem");
    const QString port = "The cheat server's port must be a number from 1 to 65535.";
    // With the two rows below, this pins the range at its ends: 65535 passes, while 0 and 99999
    // get the same message.
    QTest::newRow("the highest port") << "http://h:65535"
                                      << "http://h:65535"
                                      << "";
    QTest::newRow("a port too high") << "http://h:99999"
                                     << "" << port;
    QTest::newRow("port 0") << "http://h:0/x"
                            << "" << port;
    QTest::newRow("a port that is no number") << "http://h:8o"
                                              << "" << port;
    // The colons inside the brackets belong to the host and are not taken for the start of a port.
    // The slash at the end is dropped in the canonical form.
    QTest::newRow("an IPv6 host and port") << "http://[::1]:8080/"
                                           << "http://[::1]:8080"
                                           << "";
    QTest::newRow("an escape") << "http://h/a%20b"
                               << "http://h/a%20b"
                               << "";
    QTest::newRow("a broken escape")
        << "http://h/%zz"
        << ""
        << "The cheat server's address holds a \"%\" that is not followed by two hexadecimal digits.";
    // This text holds a CR LF and a space, and the space is what gets reported. The next row has
    // the line break without a space and gets the message on control characters, so the two rows
    // together pin which check speaks first.
    QTest::newRow("a CR LF") << "http://h/a\r\nHost: evil"
                             << ""
                             << "The cheat server's address cannot hold spaces.";
    QTest::newRow("a CR LF alone") << "http://h/a\r\nb"
                                   << ""
                                   << "The cheat server's address cannot hold control characters.";
    // U+202E is a format character in Unicode, not a control one, yet it is refused with the same
    // message because it would reorder the text shown after it.
    QTest::newRow("a right-to-left override") << "http://h/\u202Eexe"
                                              << ""
                                              << "The cheat server's address cannot hold control characters.";
    QTest::newRow("no scheme") << "h:80"
                               << ""
                               << "The cheat server's address must start with http:// or https://.";
}

void TestServer::addressesSayWhatIsWrongWithThem()
{
    QFETCH(QString, typed);
    QFETCH(QString, address);
    QFETCH(QString, problem);
    QString why;
    // A refusal comes back as no value and is turned into an empty string to match the table. The
    // second comparison makes sure that an accepted address leaves the reason empty.
    QCOMPARE(CanonicalServerAddress(typed, &why).value_or(QString()), address);
    QCOMPARE(why, problem);
}

void TestServer::addressOnTheCommandLineIsEchoedOnOneLine()
{
    TWorkDir dir;
    // QProcess hands arguments over without a shell, so the CR, the LF and the override reach the
    // program unchanged. They must come back on standard error as visible escapes.
    const TRun refused = RunVantrel({"--server", "http://h/a\r\nb\u202E"});
    // 2 stands for a command line the program does not accept, as with the empty folder in
    // exportFolderMayBeGivenWithAnEqualsSign; an export that ran but was incomplete gives 1.
    QCOMPARE(refused.ExitCode, 2);
    QVERIFY2(refused.Errors.contains(
                 "--server http://h/a\\r\\nb\\u202E: The cheat server's address cannot hold control characters."),
             qPrintable(refused.Errors));
    QVERIFY(!refused.Errors.contains('\r'));
    QCOMPARE(refused.Errors.trimmed().count('\n'), refused.Errors.trimmed().split('\n').size() - 1);
}

// An empty "used" stands for the built-in address, which the test asks DefaultServerAddress() for
// instead of repeating it here.
void TestServer::savedAddressThatIsNoneGivesWayToTheBuiltIn_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QString>("used");
    QTest::newRow("an address") << "https://mirror.example.org/v/"
                                << "https://mirror.example.org/v";
    QTest::newRow("a port too high") << "http://mirror.example.org:99999"
                                     << "";
    QTest::newRow("not an address") << "mirror.example.org"
                                    << "";
    QTest::newRow("a line break") << "http://mirror.example.org/\nx"
                                  << "";
}

void TestServer::savedAddressThatIsNoneGivesWayToTheBuiltIn()
{
    QFETCH(QString, saved);
    QFETCH(QString, used);
    TWorkDir dir;
    UserSettings()->setValue("Server/Address", saved);
    // Puts another address in force first. Without it, a UseServerSetting that ignored a bad saved
    // address and changed nothing could still pass, because the built-in one might be in force
    // already.
    SetServerAddress("http://left.over.example");
    UseServerSetting();
    QCOMPARE(ServerAddress(), used.isEmpty() ? DefaultServerAddress() : used);
    // The address in force belongs to the whole process, so the row's own is taken back before the
    // next row or test runs.
    SetServerAddress(QString());
}

void TestServer::namesFromOutsideAreShownEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // Letters beyond ASCII are printable and must come through as they are; escaping everything
    // above 127 would fail this row.
    QTest::newRow("plain") << "Pok\u00e9mon \u30c9"
                           << "Pok\u00e9mon \u30c9";
    QTest::newRow("line breaks and tabs") << "a\r\nb\tc"
                                          << "a\\r\\nb\\tc";
    QTest::newRow("a right-to-left override") << "evil\u202Etxt.vnt"
                                              << "evil\\u202Etxt.vnt";
    QTest::newRow("isolates and marks") << "\u2066a\u2069\u200F"
                                        << "\\u2066a\\u2069\\u200F";
    QTest::newRow("zero-width") << "a\u200Bb\u200Dc\uFEFF"
                                << "a\\u200Bb\\u200Dc\\uFEFF";
    // Just the escape character is replaced. The "[2J" after it stays as plain text, which a
    // terminal no longer takes for a command to clear the screen.
    QTest::newRow("C1 control and escape") << "a\u0085b\u001B[2J"
                                           << "a\\u0085b\\u001B[2J";
    QTest::newRow("a line separator") << "a\u2028b"
                                      << "a\\u2028b";
}

void TestServer::namesFromOutsideAreShownEscaped()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(PrintableText(text), shown);
}

// A cheat whose reading fails must be missing from the tree rather than be served cut short, while
// the rest of the export goes on and the run ends with 1.
void TestServer::cheatThatCannotBeReadWholeIsNotExported()
{
#ifdef VANTREL_NO_PRELOAD
    QSKIP("a sanitizer's runtime must be the first library of a process");
#else
    TWorkDir dir;
    MakeLibrary(dir);
    dir.Write("Cheats/PC/Doom.vnt", QByteArray(200 * 1024, 'x')); // more than one read
    dir.Write("Cheats/PC/Blood.vnt", "blood\r\n");
    QProcessEnvironment environment = Probed(dir);
    // The probe is given one file name, so Blood.vnt and the list are read normally and show that
    // one failure does not stop the others.
    environment.insert("READ_PROBE_FAIL", "Doom.vnt");
    const TRun run = RunVantrel({"--export-server", dir.Path() + "/tree"}, environment);
    QCOMPARE(run.ExitCode, 1);
    QVERIFY2(run.Errors.contains(
                 "Exported 1 cheat (0 already there unchanged) and 1 list.\n"
                 "Failed to export 1 file, which could not be read whole: Cheats/PC/Doom.vnt (Input/output error)\n"),
             qPrintable(run.Errors));
    QVERIFY(!dir.Exists("tree/Cheats/PC/Doom.vnt"));
    QCOMPARE(dir.Read("tree/Cheats/PC/Blood.vnt"), QByteArray("blood\r\n"));
    // The list is copied byte for byte and still names Doom, although that cheat did not reach the
    // tree.
    QCOMPARE(dir.Read("tree/pclist.txt"), dir.Read("pclist.txt"));
#endif
}

void TestServer::fullDiskHalfWayKeepsOnRecordWhatWasWritten()
{
#ifdef VANTREL_NO_PRELOAD
    QSKIP("a sanitizer's runtime must be the first library of a process");
#else
    // The disk under the tree's PlayStation folder is full: the rest of the
    // tree is written, the summary says what was not, and the next export
    // knows the files this one wrote for its own.
    TWorkDir dir;
    MakeLibrary(dir);
    dir.Write("Cheats/PC/Blood.vnt", "blood\r\n");
    dir.Write("psxlist.txt", "Spyro\r\n");
    dir.Write("Cheats/PSX/Spyro.vnt", "gems\r\n");
    // Made before the run because canonicalFilePath() below returns an empty string for a path
    // that does not exist.
    dir.MakeDir("tree/Cheats/PSX");
    QProcessEnvironment environment = Probed(dir);
    environment.insert("WRITE_PROBE_FULL", QFileInfo(dir.Path() + "/tree/Cheats/PSX").canonicalFilePath());
    const TRun full = RunVantrel({"--export-server", dir.Path() + "/tree"}, environment);
    QCOMPARE(full.ExitCode, 1);
    // Two cheats are Doom and Blood, two lists are pclist.txt and psxlist.txt. Spyro.vnt is
    // counted as not written, under its own line and apart from files that could not be read.
    QVERIFY2(full.Errors.contains("Exported 2 cheats (0 already there unchanged) and 2 lists.\n"
                                  "Failed to write 1 file: Cannot create file "
                                  + dir.Path() + "/tree/Cheats/PSX/Spyro.vnt (No space left on device)\n"),
             qPrintable(full.Errors));
    QCOMPARE(dir.Entries("tree/Cheats/PSX"), QStringList{});
    QCOMPARE(dir.Read("tree/Cheats/PC/Doom.vnt"), QByteArray("IDDQD\r\n"));
    QCOMPARE(dir.Read("tree/psxlist.txt"), QByteArray("Spyro\r\n"));
    // The library's Doom.vnt has to differ for the next export to have something to replace. Were
    // the first run's record lost, the copy in the tree would count as somebody else's and keep
    // the old text.
    dir.Write("Cheats/PC/Doom.vnt", "IDKFA\r\n");
    // Runs without the probes, so the folder takes files again, and Spyro.vnt is made up for in
    // the same run.
    const TRun again = RunVantrel({"--export-server", dir.Path() + "/tree"});
    QVERIFY2(again.ExitCode == 0, qPrintable(again.Errors));
    QCOMPARE(dir.Read("tree/Cheats/PC/Doom.vnt"), QByteArray("IDKFA\r\n"));
    QCOMPARE(dir.Read("tree/Cheats/PSX/Spyro.vnt"), QByteArray("gems\r\n"));
#endif
}

// Links waiting in the tree under names a temporary file might have must not lead a write to the
// file they point at, and a folder that is itself a link stops the export.
void TestServer::linksPlantedInTheTreeAreNeverWrittenThrough()
{
    TWorkDir dir;
    MakeLibrary(dir);
    dir.Write("victim", "not the export's");
    dir.MakeDir("tree/Cheats/PC");
    const QByteArray victim = QFile::encodeName(dir.Path() + "/victim");
    // The names a writer of a fixed or a guessable temporary name would open.
    for (const char* name : {"tree/Cheats/PC/Doom.vnt.vantrel-export", "tree/pclist.txt.vantrel-export",
                             "tree/Cheats/PC/.~export.vantrel-AAAAAA", "tree/Cheats/PC/.~Doom.vnt.vantrel-AAAAAA"})
        QCOMPARE(::symlink(victim.constData(), QFile::encodeName(dir.Path() + '/' + name).constData()), 0);
    const TExportSummary first = ExportServerTree(dir.Path() + "/tree");
    dir.Write("Cheats/PC/Doom.vnt", "IDKFA\r\n");
    dir.Write("pclist.txt", "Doom\r\nBlood\r\nQuake\r\n");
    const TExportSummary second = ExportServerTree(dir.Path() + "/tree");
    // Each export writes Doom.vnt once, the second because its text changed: 1 + 1 = 2. The list
    // changed in between as well, hence one list in the second summary.
    QCOMPARE(first.Written + second.Written, 2);
    QCOMPARE(second.ListsWritten, 1);
    QCOMPARE(dir.Read("victim"), QByteArray("not the export's"));
    QCOMPARE(dir.Read("tree/Cheats/PC/Doom.vnt"), QByteArray("IDKFA\r\n"));
    QVERIFY(QFileInfo(dir.Path() + "/tree/Cheats/PC/Doom.vnt.vantrel-export").isSymLink());

    // A machine type's folder that is a link to another folder.
    dir.MakeDir("elsewhere");
    // rmdir takes an empty folder only. GB is one because the library has no cheats for it, which
    // also shows that the export makes the folder all the same.
    QCOMPARE(::rmdir(QFile::encodeName(dir.Path() + "/tree/Cheats/GB").constData()), 0);
    QCOMPARE(::symlink(QFile::encodeName(dir.Path() + "/elsewhere").constData(),
                       QFile::encodeName(dir.Path() + "/tree/Cheats/GB").constData()),
             0);
    QCOMPARE(ThrownMessage([&] { ExportServerTree(dir.Path() + "/tree"); }),
             "Cannot export to " + dir.Path() + "/tree/Cheats/GB (Not a directory)");
    QCOMPARE(dir.Entries("elsewhere"), QStringList());
}

// A new version must arrive as a new file put under the old name. Whoever has the old file open,
// or holds it by a hard link, then keeps the old content whole; writing in place would change it
// under them.
void TestServer::servedFilesAreReplacedNeverRewritten()
{
    TWorkDir dir;
    MakeLibrary(dir);
    ExportServerTree(dir.Path() + "/tree");
    // What a web server is sending at this moment: an open file, and the
    // same file under another name.
    QFile open(dir.Path() + "/tree/Cheats/PC/Doom.vnt");
    QVERIFY(open.open(QIODevice::ReadOnly));
    QCOMPARE(
        ::link(QFile::encodeName(open.fileName()).constData(), QFile::encodeName(dir.Path() + "/kept").constData()), 0);
    // Longer than the old text, so that a rewrite in place would show up both in the open file,
    // which is first read after the second export, and in "kept".
    dir.Write("Cheats/PC/Doom.vnt", "IDKFA, longer than before\r\n");
    QCOMPARE(ExportServerTree(dir.Path() + "/tree").Written, 1);
    QCOMPARE(open.readAll(), QByteArray("IDDQD\r\n"));
    QCOMPARE(dir.Read("kept"), QByteArray("IDDQD\r\n"));
    QCOMPARE(dir.Read("tree/Cheats/PC/Doom.vnt"), QByteArray("IDKFA, longer than before\r\n"));
}

void TestServer::filesTheExportDidNotWriteAreLeftAlone()
{
    TWorkDir dir;
    MakeLibrary(dir);
    // These three stand in the tree before any export has run there, so none can be the export's
    // own. Blood.vnt has no such counterpart and is the one cheat written.
    dir.Write("tree/pclist.txt", "the user's list\r\n");
    dir.Write("tree/vantrel-cheats.conf", "the user's site\n");
    dir.Write("tree/Cheats/PC/Doom.vnt", "the user's Doom\r\n");
    dir.Write("Cheats/PC/Blood.vnt", "blood\r\n");
    const TExportSummary first = ExportServerTree(dir.Path() + "/tree");
    QVERIFY(!first.Complete());
    QCOMPARE(first.Written, 1);
    const QString tree = dir.Path() + "/tree/";
    // The order counts in this comparison: the cheat first, then the list, then the site file.
    QCOMPARE(first.LeftAlone,
             (QStringList{tree + "Cheats/PC/Doom.vnt", tree + "pclist.txt", tree + "vantrel-cheats.conf"}));
    QVERIFY2(first.Text().contains("Left 3 files as they are, which the export did not write: " + tree
                                   + "Cheats/PC/Doom.vnt; "),
             qPrintable(first.Text()));
    QCOMPARE(dir.Read("tree/pclist.txt"), QByteArray("the user's list\r\n"));
    QCOMPARE(dir.Read("tree/vantrel-cheats.conf"), QByteArray("the user's site\n"));
    QCOMPARE(dir.Read("tree/Cheats/PC/Doom.vnt"), QByteArray("the user's Doom\r\n"));

    // What it wrote it replaces; once changed by hand it is the user's.
    dir.Write("Cheats/PC/Blood.vnt", "blood, again\r\n");
    QCOMPARE(ExportServerTree(dir.Path() + "/tree").Written, 1);
    QCOMPARE(dir.Read("tree/Cheats/PC/Blood.vnt"), QByteArray("blood, again\r\n"));
    dir.Write("tree/Cheats/PC/Blood.vnt", "edited on the server\r\n");
    // The library's copy changes too, so the export has a reason to write Blood.vnt. That it
    // writes nothing is then due to the edit in the tree and not to equal content.
    dir.Write("Cheats/PC/Blood.vnt", "blood, a third time\r\n");
    const TExportSummary third = ExportServerTree(dir.Path() + "/tree");
    QCOMPARE(third.Written, 0);
    QVERIFY(third.LeftAlone.contains(tree + "Cheats/PC/Blood.vnt"));
    QCOMPARE(dir.Read("tree/Cheats/PC/Blood.vnt"), QByteArray("edited on the server\r\n"));
}

// Folders are relative to the working directory, which is the library. "Cheats/.." is the same
// place as "." under another spelling, and "Cheats/PC/tree" does not exist yet, so comparing names
// or looking at existing folders alone would not catch them all.
void TestServer::exportIntoTheLibraryItselfIsRefused_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("the working directory") << ".";
    QTest::newRow("the working directory, spelled out") << "Cheats/..";
    QTest::newRow("the Cheats folder") << "Cheats";
    QTest::newRow("a machine type's folder") << "Cheats/PC";
    QTest::newRow("a new folder in it") << "Cheats/PC/tree";
}

void TestServer::exportIntoTheLibraryItselfIsRefused()
{
    QFETCH(QString, folder);
    TWorkDir dir;
    MakeLibrary(dir);
    const QStringList before = dir.Entries("Cheats/PC");
    // The message repeats the folder as it was given, not in a resolved form. The comparisons
    // below show that the refusal came before anything was created.
    QCOMPARE(ThrownMessage([&] { ExportServerTree(folder); }),
             "Cannot export to " + folder + " (it is the library itself)");
    QCOMPARE(dir.Entries("Cheats/PC"), before);
    QCOMPARE(dir.Entries(), (QStringList{"Cheats", "pclist.txt"}));
}

// Opening a named pipe for reading waits until somebody opens it for writing, so an export that
// opened one would hang. The program therefore runs as a child, where RunVantrel's time limit
// turns a hang into exit code -1.
void TestServer::libraryFilesThatAreNotRegularAreNeverOpened()
{
    TWorkDir dir;
    MakeLibrary(dir);
    dir.Write("outside.txt", "a file of the machine's");
    QCOMPARE(::mkfifo(QFile::encodeName(dir.Path() + "/Cheats/PC/pipe").constData(), 0644), 0);
    // The target is stored as given. A bare name such as "pipe" or "Doom.vnt" is thus looked up
    // from the link's own folder, Cheats/PC, and not from the working directory.
    const auto link = [&dir](const QString& target, const QString& name) {
        return ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dir.Path() + '/' + name).constData());
    };
    QCOMPARE(link("pipe", "Cheats/PC/Fifo.vnt"), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(dir.Path() + "/Cheats/PC/Pipe.vnt").constData(), 0644), 0);
    QCOMPARE(link(dir.Path() + "/outside.txt", "Cheats/PC/Outside.vnt"), 0);
    QCOMPARE(link("Doom.vnt", "Cheats/PC/Alias.vnt"), 0); // inside the library: followed
    // The file outside is not even opened, to be dropped once read: it
    // could be a disk image of gigabytes.
    const int opened = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(opened >= 0);
    // QVERIFY and QCOMPARE return from the test when they fail, so the descriptor is closed by a
    // guard and not at the end.
    const auto closeWatch = qScopeGuard([opened] { ::close(opened); });
    // Set after outside.txt was written, since the watch needs an existing file and reports opens
    // from now on. The test must not read that file itself before the check at the end, or it
    // would see its own open.
    QVERIFY(::inotify_add_watch(opened, QFile::encodeName(dir.Path() + "/outside.txt").constData(), IN_OPEN) >= 0);
    const TRun run = RunVantrel({"--export-server", dir.Path() + "/tree"});
    QCOMPARE(run.ExitCode, 1); // not a hang
    QVERIFY2(run.Errors.contains("Failed to export 3 files, which could not be read whole: "
                                 "Cheats/PC/Fifo.vnt (it is not a regular file); "
                                 "Cheats/PC/Outside.vnt (it is a link that leads to no file inside the library); "
                                 "Cheats/PC/Pipe.vnt (it is not a regular file)\n"),
             qPrintable(run.Errors));
    QCOMPARE(dir.Read("tree/Cheats/PC/Alias.vnt"), QByteArray("IDDQD\r\n"));
    QCOMPARE(dir.Entries("tree/Cheats/PC"), (QStringList{"Alias.vnt", "Doom.vnt"}));
    // The kernel fills the buffer with inotify_event records, hence the alignment.
    alignas(inotify_event) char events[4096];
    // The descriptor does not block, so an empty queue gives -1 with EAGAIN at once. A successful
    // read would mean that some process opened the file.
    QVERIFY2(::read(opened, events, sizeof events) < 0 && errno == EAGAIN, "the file outside the library was opened");
}

// "refused" holds the character as the message shows it, so the newline stands there as a
// backslash and an n.
void TestServer::siteFileQuotesItsRootOrRefusesIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("refused"); // the character named, or empty
    QTest::newRow("plain") << "tree"
                           << "";
    QTest::newRow("a space") << "my tree"
                             << "";
    // Without quotes nginx would end the path at the space and take the # for the start of a
    // comment; within quotes both are plain characters.
    QTest::newRow("a hash") << "tree #2"
                            << "";
    QTest::newRow("a newline") << "tree\nserver"
                               << "\\n";
    // The name closes the directive and the block and opens a server of its own. The message names
    // the semicolon, the first of the refused characters in it.
    QTest::newRow("a second server block") << "x; } server { listen 8080; root /"
                                           << ";";
    QTest::newRow("a quote") << "tree\""
                             << "\"";
    QTest::newRow("an apostrophe") << "tree's"
                                   << "'";
    QTest::newRow("a brace") << "tree{"
                             << "{";
    // Quotes do not help here: nginx replaces variables in the root directive inside quotes as
    // well.
    QTest::newRow("a variable") << "$document_root"
                                << "$";
    QTest::newRow("a backslash") << "tree\\"
                                 << "\\";
}

void TestServer::siteFileQuotesItsRootOrRefusesIt()
{
    QFETCH(QString, name);
    QFETCH(QString, refused);
    TWorkDir dir;
    MakeLibrary(dir);
    const QString folder = dir.Path() + '/' + name;
    if (!refused.isEmpty()) {
        // The folder is shown through PrintableText, or the row with the newline would break the
        // message in two.
        QCOMPARE(ThrownMessage([&] { ExportServerTree(folder); }),
                 "Cannot export to " + PrintableText(folder)
                     + " (an nginx site file cannot name a folder whose path holds " + refused + ")");
        QCOMPARE(dir.Entries(), (QStringList{"Cheats", "pclist.txt"}));
        return;
    }
    ExportServerTree(folder);
    // Of the accepted names just the plain one is written bare. The check below takes in the
    // indentation, the semicolon and both line ends, so nothing else can stand on the root line.
    const QString root = name == "tree" ? folder : '"' + folder + '"';
    QVERIFY(QString::fromUtf8(dir.Read(name + "/vantrel-cheats.conf")).contains("\n    root " + root + ";\n"));
}

void TestServer::nginxTakesTheSiteFileOfAFolderWithASpace()
{
    // Given these folders, findExecutable looks there instead of in PATH, which for an ordinary
    // user often lacks /usr/sbin.
    if (QStandardPaths::findExecutable("nginx", {"/usr/sbin", "/usr/bin"}).isEmpty())
        QSKIP("nginx is not installed");
    TWorkDir dir;
    MakeLibrary(dir);
    ExportServerTree(dir.Path() + "/my tree");
    // The site file is a fragment for nginx's http block, so it needs a main file around it, with
    // the events block nginx insists on. The log and the pid file go to the test's folder, where
    // an ordinary user may write.
    dir.Write("nginx.conf",
              "error_log " + QFile::encodeName(dir.Path())
                  + "/error.log;\n"
                    "pid "
                  + QFile::encodeName(dir.Path())
                  + "/nginx.pid;\n"
                    "events {}\nhttp { include \""
                  + QFile::encodeName(dir.Path()) + "/my tree/vantrel-cheats.conf\"; }\n");
    QProcess nginx;
    nginx.setProcessChannelMode(QProcess::MergedChannels);
    // -t checks the configuration and ends without serving; -e names the log nginx uses before it
    // has read the configuration, whose built-in place may not be writable.
    nginx.start(QStandardPaths::findExecutable("nginx", {"/usr/sbin", "/usr/bin"}),
                {"-t", "-q", "-e", dir.Path() + "/error.log", "-p", dir.Path(), "-c", dir.Path() + "/nginx.conf"});
    QVERIFY(nginx.waitForFinished(30000));
    QVERIFY2(nginx.exitCode() == 0, nginx.readAll().constData());
}

void TestServer::exportFolderMayBeGivenWithAnEqualsSign()
{
    TWorkDir dir;
    MakeLibrary(dir);
    const TRun run = RunVantrel({"--export-server=" + dir.Path() + "/tree"});
    QCOMPARE(run.ExitCode, 0);
    QCOMPARE(dir.Read("tree/Cheats/PC/Doom.vnt"), QByteArray("IDDQD\r\n"));
    // An equals sign with nothing after it is a wrong command line, not an export into the working
    // directory.
    QCOMPARE(RunVantrel({"--export-server="}).ExitCode, 2);
}

void TestServer::summaryCountsInTheSingularAndThePlural_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1
                       << "Exported 1 cheat (1 already there unchanged) and 1 list.\n"
                          "Left out 1 game whose name a server request cannot carry: \\u202E\n"
                          "Failed to export 1 file, which could not be read whole: a\n"
                          "Failed to write 1 file: c\n"
                          "Left 1 file as it is, which the export did not write: b\n"
                          "The nginx site file is s.";
    QTest::newRow("2") << 2
                       << "Exported 2 cheats (2 already there unchanged) and 2 lists.\n"
                          "Left out 2 games whose names a server request cannot carry: \\u202E\n"
                          "Failed to export 2 files, which could not be read whole: a; a\n"
                          "Failed to write 2 files: c; c\n"
                          "Left 2 files as they are, which the export did not write: b; b\n"
                          "The nginx site file is s.";
}

void TestServer::summaryCountsInTheSingularAndThePlural()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    TExportSummary summary;
    summary.Written = summary.Unchanged = summary.ListsWritten = summary.Unstorable = count;
    // The characters are a list of their own beside the count, so the text shows one of them for
    // two left-out games as well.
    summary.UnstorableCharacters = QStringList{"\u202E"};
    for (int i = 0; i < count; ++i) {
        summary.Failed.append("a");
        summary.NotWritten.append("c");
        summary.LeftAlone.append("b");
    }
    summary.SiteFile = "s";
    QCOMPARE(summary.Text(), text);
    // Gives the two counts opposite forms: with 1 cheat there are 2 lists, with 2 cheats 1 list. A
    // summary that chose singular or plural once for both passes the comparison above but fails
    // here.
    summary.ListsWritten = 3 - count; // the cheats' count and the lists' each their own
    QVERIFY(summary.Text().startsWith(QString("Exported %1 %2 (%1 already there unchanged) and %3 %4.")
                                          .arg(count)
                                          .arg(count == 1 ? "cheat" : "cheats")
                                          .arg(3 - count)
                                          .arg(count == 1 ? "lists" : "list")));
}

// Reads the probe's log to show that each file renamed into the tree is followed by a syncfs
// before the program first writes to standard error, so that a summary is not printed for files a
// power cut could still take away.
void TestServer::everyServedFileIsOnTheDiskBeforeTheSummary()
{
#ifdef VANTREL_NO_PRELOAD
    QSKIP("a sanitizer's runtime must be the first library of a process");
#else
    TWorkDir dir;
    MakeLibrary(dir);
    dir.Write("Cheats/PC/Blood.vnt", "blood\r\n");
    const TRun run = RunVantrel({"--export-server", dir.Path() + "/tree"}, Probed(dir));
    QCOMPARE(run.ExitCode, 0);
    const QStringList calls = QString::fromUtf8(dir.Read("calls.log")).split('\n', Qt::SkipEmptyParts);
    const QString tree = dir.Path() + "/tree/";
    // Looks for a log line that is exactly "stderr". The result is -1 if there is none and 0 if
    // nothing was logged before it, and both fail the check below.
    const qsizetype summary = calls.indexOf("stderr");
    QVERIFY2(summary > 0, qPrintable(calls.join('\n')));
    QStringList named;
    for (qsizetype i = 0; i < calls.size(); ++i) {
        if (!calls[i].startsWith("rename ") || !calls[i].contains(" " + tree))
            continue;
        // The last match is the rename's destination, as the source may lie in the tree too. The +
        // 1 steps over the space: a line ending in " " + tree + "pclist.txt" gives the full path,
        // and the next line cuts it down to "pclist.txt".
        const QString target = calls[i].mid(calls[i].lastIndexOf(" " + tree) + 1);
        named.append(target.mid(tree.size()));
        bool flushed = false;
        // One syncfs may cover many renames, so each rename searches anew from its own place in
        // the log, up to the summary.
        for (qsizetype j = i + 1; j < summary && !flushed; ++j)
            flushed = calls[j].startsWith("syncfs ");
        QVERIFY2(i < summary && flushed,
                 qPrintable(target + " is not flushed before the summary:\n" + calls.join('\n')));
    }
    // The order of the renames is not part of the rule, so the names are sorted. The full list
    // makes sure that no file got into its place by another way than a rename.
    named.sort();
    QCOMPARE(named,
             (QStringList{"Cheats/.vantrel-exported", "Cheats/PC/Blood.vnt", "Cheats/PC/Doom.vnt", "pclist.txt",
                          "vantrel-cheats.conf"}));
#endif
}

void TestServer::exportThroughALinkIntoTheLibraryIsRefused_data()
{
    QTest::addColumn<QString>("target"); // where the link points
    QTest::newRow("the working directory") << ".";
    QTest::newRow("the Cheats folder") << "Cheats";
    QTest::newRow("a machine type's folder") << "Cheats/PC";
}

void TestServer::exportThroughALinkIntoTheLibraryIsRefused()
{
    // A folder picked in the dialog may be a link whose name says nothing of
    // where it leads; an export there would write into the library.
    QFETCH(QString, target);
    TWorkDir dir;
    MakeLibrary(dir);
    QCOMPARE(::symlink(QFile::encodeName(dir.Path() + '/' + target).constData(),
                       QFile::encodeName(dir.Path() + "/served").constData()),
             0);
    const QStringList before = dir.Entries("Cheats/PC");
    // The message names the link as it was given and not the folder it leads to.
    QCOMPARE(ThrownMessage([&] { ExportServerTree("served"); }),
             QString("Cannot export to served (it is the library itself)"));
    QCOMPARE(dir.Entries("Cheats/PC"), before);
    // The link itself remains and nothing has joined it. With the next line this covers every
    // folder the rows point at.
    QCOMPARE(dir.Entries(), (QStringList{"Cheats", "pclist.txt", "served"}));
    QCOMPARE(dir.Entries("Cheats"), (QStringList{"DC", "GB", "N64", "PC", "PSX", "PSX2"}));
}

VANTREL_TEST_MAIN(TestServer, QCoreApplication)
#include "tst_server.moc"
