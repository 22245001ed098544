// SPDX-License-Identifier: GPL-3.0-or-later
// Vantrel as installed: `cmake --install` into a temporary prefix, the
// launcher started there as a user would start it, and the .deb.
#include "Processes.h"
#include "WorkDir.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <csignal>
#include <unistd.h>

#include "TestMain.h"

namespace {

// Both folders are fixed when the test is compiled, so the test checks the trees it was configured
// with. QStringLiteral needs the macros to expand to string literals.
const QString kBuild = QStringLiteral(VANTREL_BINARY_DIR);
const QString kSource = QStringLiteral(VANTREL_SOURCE_DIR);
// Stem of the desktop file, the MIME package and the metainfo file. A new id has to reach the
// names of all three installed files, or the exact comparison with InstalledFiles() fails.
const QString kAppId = QStringLiteral("example.vantrel.Vantrel");

// Every file below `root`, as paths relative to it, sorted.
QStringList FilesBelow(const QString& root)
{
    QStringList files;
    // Hidden and System keep dot files and special files in the listing, so a stray one shows up
    // in an exact comparison. Folders are not listed, so an empty one goes unnoticed here.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // QDirIterator promises no order, and the callers compare whole lists.
    files.sort();
    return files;
}

// Read from the source tree at run time, so a new .txt file in data is at once expected in the
// installation, in the .deb and in the user's library without a change here. The names carry no
// folder.
QStringList SuppliedLists()
{
    return QDir(kSource + "/data").entryList({"*.txt"}, QDir::Files, QDir::Name);
}

// The exact set of files, relative to the prefix and sorted like FilesBelow(). It serves both the
// temporary installation and the .deb, whose paths are cut after ./usr/ to match. A file too many
// fails the comparison just as one too few does.
QStringList InstalledFiles()
{
    QStringList files{"games/vantrel",
                      "libexec/vantrel/vantrel",
                      "libexec/vantrel/vantrel-window.so",
                      "share/doc/vantrel/changelog.gz",
                      "share/doc/vantrel/copyright",
                      "share/applications/" + kAppId + ".desktop",
                      "share/mime/packages/" + kAppId + ".xml",
                      "share/metainfo/" + kAppId + ".metainfo.xml",
                      "share/man/man6/vantrel.6.gz"};
    // Both %1 in the pattern take the same argument, so 16 gives
    // share/icons/hicolor/16x16/apps/vantrel.png.
    for (const int size : {16, 32, 48, 64, 128, 256})
        files.append(QStringLiteral("share/icons/hicolor/%1x%1/apps/vantrel.png").arg(size));
    for (const QString& list : SuppliedLists())
        files.append("share/vantrel/" + list);
    files.append("share/vantrel/translations/vantrel_de.qm");
    files.sort();
    return files;
}

// A file that cannot be opened gives the marker <missing> instead of an empty array, so it differs
// from an empty file and shows up plainly in a failure message.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The cheat formats the package teaches the shared MIME database, and
// their file name patterns.
const QMap<QString, QString> kCheatTypes{{"application/x-retroarch-cheat", "*.cht"},
                                         {"application/x-pcsx2-pnach", "*.pnach"}};

QString MimePackage(const QString& prefix)
{
    return prefix + "/share/mime/packages/" + kAppId + ".xml";
}

// One installation for the whole run: installing takes a while.
class TInstallation {
public:
    static const TInstallation& Get()
    {
        // Made on the first call, so whichever test runs first pays for the installation and a
        // single test can also be run alone. The folder is removed when statics are destroyed at
        // the program's end.
        static TInstallation installation;
        return installation;
    }
    QString Prefix() const { return FPrefix.path(); }
    QString Launcher() const { return Prefix() + "/games/vantrel"; }
    // The outcome is only stored. Each test that uses the installation checks the exit code first,
    // so a failed install is reported there and not as a puzzling later error.
    const TRun& Result() const { return FResult; }

private:
    // The work is done in the body because Prefix() needs FPrefix, and members are constructed
    // before the body runs.
    TInstallation() { FResult = Run(QStringLiteral(CMAKE_COMMAND), {"--install", kBuild, "--prefix", Prefix()}); }
    QTemporaryDir FPrefix;
    TRun FResult;
};

// Environment of a user with no display and a home of their own.
QStringList NoDisplay(const QString& home)
{
    // QT_QPA_PLATFORM is listed because a platform such as offscreen, inherited from the test's
    // own environment, would let the program start without a display. XDG_DATA_HOME is listed
    // because it could lead the program's files away from `home`, where the caller looks for them.
    return {"-DISPLAY", "-WAYLAND_DISPLAY", "-QT_QPA_PLATFORM", "-XDG_DATA_HOME", "HOME=" + home};
}

// Starts the launcher on the offscreen platform and waits until the program
// has prepared its library in `folder`, then ends it.
bool StartOnce(const QString& home, const QString& folder, const QStringList& extra = {})
{
    // A QProcess of its own, since the program goes on running until it is ended here.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed before `extra` is applied, so that the default location under `home` holds unless
    // the caller names another, as launcherFollowsXdgDataHome() does.
    env.remove("XDG_DATA_HOME");
    env.insert("HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The name is what stands before the first '=', the value everything after it, so a value may
    // contain '=' itself: A=b=c sets A to b=c.
    for (const QString& change : extra)
        env.insert(change.section('=', 0, 0), change.section('=', 1));
    process.setProcessEnvironment(env);
    // A program that wrongly put its files in the working folder would leave them in `home`, where
    // the callers' comparison of the entries finds them.
    process.setWorkingDirectory(home);
    process.start(TInstallation::Get().Launcher(), {});
    // The window's creation makes the machine types' folders.
    const bool started = process.waitForStarted(10000)
        && QTest::qWaitFor([&] { return QFileInfo(folder + "/Cheats/PC").isDir(); }, 30000);
    // Taken before terminate(), after which it would tell nothing. A program that made the folders
    // and then crashed counts as a failure.
    const bool stillRunning = process.state() == QProcess::Running;
    process.terminate();
    // Ten seconds to end by itself, then it is killed, so that no program is left running into the
    // next start or the removal of its folders.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    // The caller learns only true or false, so the program's own words are printed here when
    // something went wrong.
    if (!started || !stillRunning)
        qWarning("%s", process.readAllStandardError().constData());
    return started && stillRunning;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name without it. The tests share nothing but
// TInstallation, so each can run by itself.
class TestPackaging : public QObject {
    Q_OBJECT

private slots:
    void installHoldsEveryFileAndTheDesktopFilesAreValid();
    void menuEntryOpensCheatFilesAndZipArchives();
    void mimeDatabaseKnowsTheCheatFormats_data();
    void mimeDatabaseKnowsTheCheatFormats();
    void commandLineNeedsNoDisplayAndMakesNothing_data();
    void commandLineNeedsNoDisplayAndMakesNothing();
    void launcherMakesTheUsersLibraryAndKeepsItsLists();
    void launcherFollowsXdgDataHome();
    void launcherFailureIsOneLineAndLeavesNothing_data();
    void launcherFailureIsOneLineAndLeavesNothing();
    void debPackageNamesItsDependenciesAndHoldsEveryFile();
    void programLinksNoLibraryItLoadsLate_data();
    void programLinksNoLibraryItLoadsLate();
    void runScriptStopsWhatItStarted_data();
    void runScriptStopsWhatItStarted();
    void everySourceFileNamesItsLicence();
    void germanTranslationIsCompleteAndCurrent();
};

void TestPackaging::installHoldsEveryFileAndTheDesktopFilesAreValid()
{
    const TInstallation& installation = TInstallation::Get();
    QVERIFY2(installation.Result().ExitCode == 0, installation.Result().Err.constData());
    // Compares the complete listing, so a file installed by mistake fails the test too.
    QCOMPARE(FilesBelow(installation.Prefix()), InstalledFiles());
    for (const QString& list : SuppliedLists())
        QCOMPARE(ReadAll(installation.Prefix() + "/share/vantrel/" + list), ReadAll(kSource + "/data/" + list));
    QVERIFY(QFileInfo(installation.Launcher()).isExecutable());

    const QString desktop = installation.Prefix() + "/share/applications/" + kAppId + ".desktop";
    // The validator can print warnings and still exit with 0, so empty output is demanded as well.
    const TRun desktopCheck = Run("desktop-file-validate", {desktop});
    QVERIFY2(desktopCheck.ExitCode == 0 && desktopCheck.Out.isEmpty(), desktopCheck.Out + desktopCheck.Err);
    const QByteArray entry = ReadAll(desktop);
    // The line end belongs to each text, so a longer value does not pass:
    // Categories=Game;Emulator; would not match.
    for (const char* line : {"Name=Vantrel\n", "Exec=vantrel %f\n", "Icon=vantrel\n", "Categories=Game;\n"})
        QVERIFY2(entry.contains(line), line);
    QVERIFY(entry.contains("\nComment=") && entry.contains("\nKeywords="));

    const QString metainfo = installation.Prefix() + "/share/metainfo/" + kAppId + ".metainfo.xml";
    // With --no-net the check does not depend on the network, for instance to fetch a screenshot.
    const TRun metainfoCheck = Run("appstreamcli", {"validate", "--no-net", metainfo});
    QVERIFY2(metainfoCheck.ExitCode == 0, metainfoCheck.Out + metainfoCheck.Err);
    const QByteArray component = ReadAll(metainfo);
    for (const char* part : {"<description>", "<screenshot type=\"default\">", "<release version=\"1.0\""})
        QVERIFY2(component.contains(part), part);

    // With -l, man formats the given file and needs no manual path, and cat in place of a pager
    // lets the output be captured. Fixed width and locale keep the text the same on every machine.
    const TRun manual = Run("man", {"-l", "-P", "cat", installation.Prefix() + "/share/man/man6/vantrel.6.gz"},
                            {"MANWIDTH=80", "LC_ALL=C.UTF-8"});
    QVERIFY2(manual.ExitCode == 0 && manual.Out.contains("--user-library"), manual.Err.constData());
}

// The menu entry is offered for the cheat formats and zip archives, and
// hands the chosen file on; the MIME package that names the formats is a
// shared-mime-info file.
void TestPackaging::menuEntryOpensCheatFilesAndZipArchives()
{
    const TInstallation& installation = TInstallation::Get();
    QVERIFY(installation.Result().ExitCode == 0);
    const QByteArray entry = ReadAll(installation.Prefix() + "/share/applications/" + kAppId + ".desktop");
    const qsizetype at = entry.indexOf("\nMimeType=");
    QVERIFY2(at >= 0, entry.constData());
    // The searched text is 10 characters long, line break included, so at + 10 is the start of the
    // value. The list ends in a semicolon, whose empty last part is skipped.
    QStringList offered = QString::fromUtf8(entry.mid(at + 10).split('\n').first()).split(';', Qt::SkipEmptyParts);
    offered.sort();
    // Taken from kCheatTypes, so a format added there must appear in the menu entry as well as in
    // the MIME package.
    QStringList expected = QStringList(kCheatTypes.keys()) << "application/zip";
    expected.sort();
    QCOMPARE(offered, expected);
    // The file's path, as a file manager passes it.
    QVERIFY(entry.contains("\nExec=vantrel %f\n"));

    QFile package(MimePackage(installation.Prefix()));
    QVERIFY(package.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&package);
    QMap<QString, QString> declared; // type -> its patterns
    QString type;
    // A glob stands inside its mime-type, so `type` holds the type opened last. Patterns are
    // appended, so a second glob for one type would give a joined text such as *.cht*.foo and fail
    // the comparison. A type without a glob never enters the map and is then absent from it.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("mime-info"))
            QCOMPARE(xml.namespaceUri(), QLatin1String("http://www.freedesktop.org/standards/shared-mime-info"));
        else if (xml.name() == QLatin1String("mime-type"))
            type = xml.attributes().value("type").toString();
        else if (xml.name() == QLatin1String("glob"))
            declared[type] += xml.attributes().value("pattern").toString();
    }
    // The loop also ends at a parse error, since atEnd() is true then, so a broken file is told
    // from a finished one only here.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(declared, kCheatTypes);
}

void TestPackaging::mimeDatabaseKnowsTheCheatFormats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::newRow(".cht") << "x.cht"
                          << "application/x-retroarch-cheat";
    QTest::newRow(".pnach") << "x.pnach"
                            << "application/x-pcsx2-pnach";
    // Patterns are written in small letters but must also match a name in capitals. The spaces and
    // brackets show that the name reaches the tools unharmed.
    QTest::newRow("in capitals") << "Crash Bandicoot (USA).CHT"
                                 << "application/x-retroarch-cheat";
}

// A MIME database of its own made from the installed package, as Debian's
// trigger makes the system's, names the file's type; the system's database
// is not touched.
void TestPackaging::mimeDatabaseKnowsTheCheatFormats()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    const TInstallation& installation = TInstallation::Get();
    QVERIFY(installation.Result().ExitCode == 0);
    if (QStandardPaths::findExecutable("update-mime-database").isEmpty())
        QSKIP("update-mime-database (shared-mime-info) is not installed");
    // Plays the part of a system data folder such as /usr/share: the packages lie in
    // mime/packages, and the tool writes its database into mime.
    QTemporaryDir data;
    QVERIFY(QDir().mkpath(data.path() + "/mime/packages"));
    QVERIFY(QFile::copy(MimePackage(installation.Prefix()), data.path() + "/mime/packages/" + kAppId + ".xml"));
    // Both variables are set, so that gio looks up neither the system's database nor the user's,
    // either of which might already know the formats and hide a fault in this package.
    const QStringList environment{"XDG_DATA_DIRS=" + data.path(), "XDG_DATA_HOME=" + data.path() + "/home"};
    // It checks the package against its schema and says what it rejects.
    const TRun update = Run("update-mime-database", {data.path() + "/mime"}, environment);
    QVERIFY2(update.ExitCode == 0 && update.Err.isEmpty(), update.Err.constData());

    QString found;
    // The lookup by gio is the closer one to a user's desktop. Without it the generated pattern
    // list is matched by hand, so the test still has something to check.
    if (!QStandardPaths::findExecutable("gio").isEmpty()) {
        // GLib reads the database's mime.cache, as file managers do.
        // An empty file is text/plain whatever its name.
        QFile file(data.path() + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("cheats = 0\n") > 0);
        // Closing writes the buffered text to disk. Before that gio could still see an empty file.
        file.close();
        const TRun info = Run("gio", {"info", "-a", "standard::content-type", data.path() + "/" + name}, environment);
        QVERIFY2(info.ExitCode == 0, info.Err.constData());
        static const QRegularExpression contentType(QStringLiteral("standard::content-type: (\\S+)"));
        // Without a match captured() gives an empty string, which the comparison at the end
        // rejects.
        found = contentType.match(QString::fromUtf8(info.Out)).captured(1);
    } else {
        // The database's own list of patterns, "weight:type:pattern".
        for (const QByteArray& line : ReadAll(data.path() + "/mime/globs2").split('\n')) {
            // A line such as 50:application/x-retroarch-cheat:*.cht gives three fields, and *.cht
            // matches x.cht, so the second field is the type. Comment lines and lines with a
            // further field for flags have another count and are passed over. Matching ignores
            // case for the sake of the row in capitals.
            const QList<QByteArray> fields = line.split(':');
            if (fields.size() == 3
                && QRegularExpression::fromWildcard(QString::fromUtf8(fields[2]), Qt::CaseInsensitive)
                       .match(name)
                       .hasMatch())
                found = QString::fromUtf8(fields[1]);
        }
    }
    QCOMPARE(found, type);
}

// The exit codes expected are 0 for a request that was met, 2 for arguments that cannot be
// accepted, and 1 where the arguments are fine but there is no display. Any text begins with an
// empty `err`, so it is the 0 in errLines that demands a quiet stderr.
void TestPackaging::commandLineNeedsNoDisplayAndMakesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out"); // what stdout starts with
    QTest::addColumn<QByteArray>("err"); // what stderr starts with
    QTest::addColumn<int>("errLines");   // -1: any number
    QTest::addColumn<QString>("locale"); // the user's, LC_ALL
    QTest::newRow("--version") << QStringList{"--version"} << 0 << QByteArray("Vantrel 1.0\n") << QByteArray() << 0
                               << "C.UTF-8";
    QTest::newRow("--help") << QStringList{"--help"} << 0 << QByteArray("Usage: vantrel") << QByteArray() << 0
                            << "C.UTF-8";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << QByteArray("Usage: vantrel") << QByteArray() << 0 << "C.UTF-8";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << 2 << QByteArray()
                                    << QByteArray("vantrel: unknown option --frobnicate\nUsage: vantrel") << -1
                                    << "C.UTF-8";
    // An argument without dashes is taken as something to import, so what matters for this row and
    // the ones below is whether the name can be imported.
    QTest::newRow("stray argument") << QStringList{"Doom"} << 2 << QByteArray()
                                    << QByteArray("vantrel: unexpected argument Doom\nUsage: vantrel") << -1
                                    << "C.UTF-8";
    QTest::newRow("no display") << QStringList{} << 1 << QByteArray() << QByteArray("vantrel: no display") << 1
                                << "C.UTF-8";
    // A file to import is checked before the window opens.
    QTest::newRow("missing cheat file") << QStringList{"Crash.cht"} << 2 << QByteArray()
                                        << QByteArray("vantrel: cannot import Crash.cht: there is no such file or "
                                                      "folder\nUsage: vantrel")
                                        << -1 << "C.UTF-8";
    QTest::newRow("file of another kind") << QStringList{kSource + "/README.md"} << 2 << QByteArray()
                                          << "vantrel: cannot import " + kSource.toUtf8()
            + "/README.md: only .cht, .pnach and zip files and folders can be imported\nUsage: vantrel"
                                          << -1 << "C.UTF-8";
    // The first folder is acceptable, so the message must name the second one.
    QTest::newRow("two files") << QStringList{kSource + "/data", kSource} << 2 << QByteArray()
                               << "vantrel: unexpected argument " + kSource.toUtf8() + "\nUsage: vantrel" << -1
                               << "C.UTF-8";
    QTest::newRow("a file and --import") << QStringList{kSource + "/data", "--import", kSource + "/data"} << 2
                                         << QByteArray()
                                         << "vantrel: unexpected argument " + kSource.toUtf8() + "/data\nUsage: vantrel"
                                         << -1 << "C.UTF-8";
    // A folder that can be imported passes the argument check and fails only at the display. That
    // gives code 1 and a single line, without the usage text the rows with code 2 show.
    QTest::newRow("a folder to import, no display")
        << QStringList{kSource + "/data"} << 1 << QByteArray() << QByteArray("vantrel: no display") << 1 << "C.UTF-8";
    // The translation from the installed data folder, and English where
    // there is none.
    QTest::newRow("--help in German") << QStringList{"--help"} << 0
                                      << QByteArray(
                                             "Aufruf: vantrel [OPTION]...\n"
                                             "Cheats f\xc3\xbcr Spiele auf PC, N64, PSX2, PSX, DC und GB ansehen")
                                      << QByteArray() << 0 << "de_DE.UTF-8";
    // Austrian German: only vantrel_de.qm is installed, so the translation has to be found by its
    // language without the country.
    QTest::newRow("unknown option in German")
        << QStringList{"--frobnicate"} << 2 << QByteArray()
        << QByteArray("vantrel: unbekannte Option --frobnicate\nAufruf: vantrel") << -1 << "de_AT.UTF-8";
    QTest::newRow("no display in German")
        << QStringList{} << 1 << QByteArray() << QByteArray("vantrel: keine Anzeige") << 1 << "de_DE.UTF-8";
    // No French translation is installed, and the command must still succeed, in English.
    QTest::newRow("--help in French") << QStringList{"--help"} << 0
                                      << QByteArray("Usage: vantrel [OPTION]...\nBrowse, add and print cheats for PC")
                                      << QByteArray() << 0 << "fr_FR.UTF-8";
    QTest::newRow("--help in British English")
        << QStringList{"--help"} << 0 << QByteArray("Usage: vantrel") << QByteArray() << 0 << "en_GB.UTF-8";
}

void TestPackaging::commandLineNeedsNoDisplayAndMakesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, errLines);
    QFETCH(QString, locale);
    const TInstallation& installation = TInstallation::Get();
    QVERIFY(installation.Result().ExitCode == 0);
    // The same empty folder is the user's home and the working folder, so a file made in either
    // place shows up in the last check.
    TWorkDir home;
    const TRun run
        = Run(installation.Launcher(), arguments, NoDisplay(home.Path()) << "LC_ALL=" + locale, home.Path(), 20000);
    QVERIFY2(run.ExitCode == exitCode, run.Err.constData());
    QVERIFY2(run.Out.startsWith(out), run.Out.constData());
    // startsWith() is true for an empty text whatever was printed, so an empty expectation needs
    // this check of its own.
    if (out.isEmpty())
        QCOMPARE(run.Out, QByteArray());
    QVERIFY2(run.Err.startsWith(err), run.Err.constData());
    // Messages followed by the usage text have -1 here, so that the usage text can grow without a
    // change to the rows.
    if (errLines >= 0)
        QCOMPARE(run.Err.count('\n'), errLines);
    QCOMPARE(home.Entries(), QStringList{}); // neither a library nor a Cheats folder
}

void TestPackaging::launcherMakesTheUsersLibraryAndKeepsItsLists()
{
    QVERIFY(TInstallation::Get().Result().ExitCode == 0);
    TWorkDir home;
    // Where XDG_DATA_HOME is not set, the standard puts a user's data in .local/share.
    const QString folder = home.Path() + "/.local/share/vantrel";
    QVERIFY(StartOnce(home.Path(), folder));
    // The library must hold the supplied lists and the Cheats folder and nothing else. Sorting
    // again puts Cheats in its place among the lists.
    QStringList expected = SuppliedLists() << "Cheats";
    expected.sort();
    QCOMPARE(home.Entries(".local/share/vantrel"), expected);
    for (const QString& list : SuppliedLists())
        QCOMPARE(ReadAll(folder + "/" + list), ReadAll(kSource + "/data/" + list));
    QCOMPARE(home.Entries(), QStringList{".local"}); // started in the home folder, but works in its own

    // The user extends a list and loses another; the next start keeps the
    // one and restores the other.
    const QByteArray extended = ReadAll(folder + "/pclist.txt") + "My Own Game\r\n";
    home.Write(".local/share/vantrel/pclist.txt", extended);
    QVERIFY(QFile::remove(folder + "/GBList.txt"));
    // Its empty machine-type folders go too, so that their return shows the
    // program got as far as its window again.
    QVERIFY(QDir(folder + "/Cheats").removeRecursively());
    // StartOnce() waits for Cheats/PC to appear, so without the removal above it would be content
    // at once, before the lists had been looked at.
    QVERIFY(StartOnce(home.Path(), folder));
    // Had the start copied every list afresh, the added game would be gone.
    QCOMPARE(ReadAll(folder + "/pclist.txt"), extended);
    QCOMPARE(ReadAll(folder + "/GBList.txt"), ReadAll(kSource + "/data/GBList.txt"));
}

void TestPackaging::launcherFollowsXdgDataHome()
{
    QVERIFY(TInstallation::Get().Result().ExitCode == 0);
    TWorkDir home;
    const QString dataHome = home.Path() + "/data";
    QVERIFY(StartOnce(home.Path(), dataHome + "/vantrel", {"XDG_DATA_HOME=" + dataHome}));
    // The folder data did not exist before, so the program has to make it. As the only entry it
    // also shows that no .local folder was made beside it.
    QCOMPARE(home.Entries(), QStringList{"data"});
    QVERIFY(QFileInfo(dataHome + "/vantrel/pclist.txt").isFile());
}

// `obstacle` is the path of a file placed in the way, or empty for a home without write
// permission. `reason` is the system's text for the error that follows: the target exists as a
// file, a parent is no folder, or access is denied.
void TestPackaging::launcherFailureIsOneLineAndLeavesNothing_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file where the folder goes") << ".local/share/vantrel"
                                                  << "File exists";
    QTest::newRow("a file where a parent goes") << ".local"
                                                << "Not a directory";
    QTest::newRow("a home that cannot be written") << ""
                                                   << "Permission denied";
}

void TestPackaging::launcherFailureIsOneLineAndLeavesNothing()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    QVERIFY(TInstallation::Get().Result().ExitCode == 0);
    TWorkDir home;
    if (obstacle.isEmpty()) {
        // Permission bits do not hold root back, so the launcher would succeed and the row would
        // prove nothing.
        if (::geteuid() == 0)
            QSKIP("root writes to any folder");
        // The owner may still list and enter the folder, so only the making of something new
        // fails.
        QVERIFY(QFile::setPermissions(home.Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        home.Write(obstacle, "in the way");
    }
    const QStringList before = FilesBelow(home.Path());
    const TRun run = Run(TInstallation::Get().Launcher(), {},
                         {"-XDG_DATA_HOME", "HOME=" + home.Path(), "QT_QPA_PLATFORM=offscreen"}, home.Path(), 20000);
    // Done before the checks, because a failing QCOMPARE leaves the function at once and the home
    // would stay unwritable. For the other rows it changes nothing that matters.
    QFile::setPermissions(home.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(run.ExitCode, 1);
    // Compared as a whole, so a second line or a changed path fails. The message names the library
    // folder even when the obstacle is a parent of it.
    QCOMPARE(run.Err,
             "vantrel: Cannot create folder " + home.Path().toUtf8() + "/.local/share/vantrel (" + reason.toUtf8()
                 + ")\n");
    QCOMPARE(FilesBelow(home.Path()), before);
    // FilesBelow() lists no folders, so a newly made empty folder is caught here instead.
    QCOMPARE(home.Entries(), obstacle.isEmpty() ? QStringList{} : QStringList{".local"});
}

void TestPackaging::debPackageNamesItsDependenciesAndHoldsEveryFile()
{
    QTemporaryDir output;
    // Packs the existing build, and -B sends the result to the temporary folder so that the build
    // tree gets no package. Packing can take long, hence the limit of four minutes.
    const TRun pack = Run(QStringLiteral(CPACK_COMMAND),
                          {"--config", kBuild + "/CPackConfig.cmake", "-B", output.path()}, {}, kBuild, 240000);
    QVERIFY2(pack.ExitCode == 0, pack.Out + pack.Err);
    const QStringList debs = QDir(output.path()).entryList({"vantrel_1.0*.deb"}, QDir::Files);
    // Must come before first(), which may not be called on an empty list.
    QCOMPARE(debs.size(), 1);
    const QString deb = output.path() + "/" + debs.first();

    const TRun info = Run("dpkg-deb", {"--field", deb, "Package", "Version", "Depends", "Section"});
    QVERIFY2(info.ExitCode == 0, info.Err.constData());
    QVERIFY2(info.Out.contains("Package: vantrel\n") && info.Out.contains("Version: 1.0\n"), info.Out.constData());
    QVERIFY(info.Out.contains("Section: games\n"));
    // Only the line of the Depends field is searched, so a name in another field does not count.
    const QByteArray depends = info.Out.mid(info.Out.indexOf("Depends:")).split('\n').first();
    // Looked for as parts of the text, so a package name with a suffix also passes: libcurl4 is
    // found in libcurl4t64.
    for (const char* package :
         {"libqt6widgets6", "libqt6printsupport6", "libqt6gui6", "libqt6core6", "libcurl4", "libarchive13", "libcups2",
          "fonts-liberation2", "qt6-wayland", "qt6-translations-l10n"})
        QVERIFY2(depends.contains(package), qPrintable(QString("%1 missing from %2").arg(package, depends)));

    const TRun contents = Run("dpkg-deb", {"--contents", deb});
    QVERIFY2(contents.ExitCode == 0, contents.Err.constData());
    QStringList packed;
    for (const QByteArray& line : contents.Out.split('\n')) {
        // The listing looks like that of ls -l, where a leading '-' marks a regular file; folders
        // and links are passed over. "./usr/" is 6 characters long, so + 6 leaves the path as
        // InstalledFiles() gives it. For a file outside ./usr/ indexOf() is -1, the cut falls at
        // 5, and the odd remainder fails the comparison.
        if (line.startsWith('-')) // regular files
            packed.append(QString::fromUtf8(line.mid(line.indexOf("./usr/") + 6)));
    }
    packed.sort();
    QCOMPARE(packed, InstalledFiles());
}

void TestPackaging::programLinksNoLibraryItLoadsLate_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("library");
    // The program and the window's library are both held to these four. Qt's own libraries are
    // forbidden below for the program alone, as the window's library may link them.
    for (const QString file : {"vantrel", "vantrel-window.so"}) {
        QTest::addRow("%s, libcurl", qPrintable(file)) << file << "libcurl.so";
        QTest::addRow("%s, libcups", qPrintable(file)) << file << "libcups.so";
        QTest::addRow("%s, libarchive", qPrintable(file)) << file << "libarchive.so";
        QTest::addRow("%s, libcrypto", qPrintable(file)) << file << "libcrypto.so";
    }
    // A command without a window never loads the window's libraries.
    QTest::newRow("vantrel, Qt's widgets") << "vantrel"
                                           << "libQt6Widgets.so";
    QTest::newRow("vantrel, Qt's drawing") << "vantrel"
                                           << "libQt6Gui.so";
    QTest::newRow("vantrel, Qt's printing") << "vantrel"
                                            << "libQt6PrintSupport.so";
}

// Each of these brings a chain of libraries of its own that would be
// loaded before the window could be drawn, or the result of a command
// without one printed.
void TestPackaging::programLinksNoLibraryItLoadsLate()
{
    QFETCH(QString, file);
    QFETCH(QString, library);
    // Lists what the file itself asks for, not what those libraries need in turn. The files come
    // from the build tree.
    const TRun dynamic = Run("readelf", {"--dynamic", kBuild + "/ui/" + file});
    QVERIFY2(dynamic.ExitCode == 0, dynamic.Err.constData());
    // Shows that there was a list to search; without it, output with no entries would pass the
    // next check.
    QVERIFY(dynamic.Out.contains("(NEEDED)"));
    // The name ends in .so without a version, so libcurl.so also finds libcurl.so.4.
    QVERIFY2(!dynamic.Out.contains(library.toUtf8()), dynamic.Out.constData());
}

namespace {

// The processes whose command line mentions `text`, or whose working folder
// is `text`.
QStringList ProcessesOf(const QString& text)
{
    QStringList found;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        bool number = false;
        pid.toInt(&number);
        // /proc also holds folders such as self and sys, which are no processes. The test leaves
        // itself out, or TLeftoverKiller could end the test.
        if (!number || pid.toInt() == getpid())
            continue;
        // A process may end between the listing and this read. ReadAll() then gives its marker,
        // which contains no searched folder.
        QByteArray command = ReadAll("/proc/" + pid + "/cmdline");
        // The kernel separates the arguments with null bytes; with spaces the command line can be
        // searched and printed as one text.
        command.replace('\0', ' ');
        // The link can be read only for processes this user may inspect. For the rest it is empty,
        // and only the command line counts.
        const QString folder = QFileInfo("/proc/" + pid + "/cwd").symLinkTarget();
        if (command.contains(text.toUtf8()) || folder == text)
            found.append(pid + ": " + QString::fromUtf8(command));
    }
    return found;
}

// Kills, when the test ends however it ends, what a failed stop left.
struct TLeftoverKiller {
    // Texts for ProcessesOf(); here the folders that only this test's processes can mention.
    QStringList Marks;
    // Takes the number before the first colon of an entry such as "1234: bash run.sh". SIGKILL
    // cannot be ignored, which suits processes that have already outlived a polite stop.
    ~TLeftoverKiller()
    {
        for (const QString& mark : Marks)
            for (const QString& process : ProcessesOf(mark))
                kill(pid_t(process.section(':', 0, 0).toInt()), SIGKILL);
    }
};

} // namespace

void TestPackaging::runScriptStopsWhatItStarted_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl+C") << int(SIGINT);
    QTest::newRow("kill") << int(SIGTERM);
    QTest::newRow("closed terminal") << int(SIGHUP);
}

// run.sh starts the cheat server, an X server (no display here) and the
// program; however it is stopped, none of them may outlive it, and its
// temporary folder goes too.
void TestPackaging::runScriptStopsWhatItStarted()
{
    QFETCH(int, signal);
    QTemporaryDir temp;
    QTemporaryDir runtime;
    // Two separate folders, so that ProcessesOf() can tell the program, which works in `work`,
    // from the helpers, which mention `tmp`.
    const QString work = temp.path() + "/work";
    const QString tmp = temp.path() + "/tmp";
    // Only `tmp` is made here, as TMPDIR must exist before the script uses it; `work` is left to
    // the script.
    QVERIFY(QDir().mkpath(tmp));
    // The order of declaration matters. At the end `script` goes first, which kills a script still
    // running, then this sweeps up its children, and only then does `temp` remove the folders by
    // which they are found.
    const TLeftoverKiller killer{{work, tmp}};
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("TMPDIR", tmp);
    // An empty folder of its own, because a Wayland client without WAYLAND_DISPLAY still tries the
    // socket wayland-0 in the runtime folder and could reach the developer's session.
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("XDG_CONFIG_HOME", temp.path() + "/config");
    environment.insert("VANTREL_WORKDIR", work);
    script.setProcessEnvironment(environment);
    // Joined so that readAll() gives the whole story, errors included, when a check below fails.
    script.setProcessChannelMode(QProcess::MergedChannels);
    // Started as bash itself, so processId() is the script's own number, the one the signal goes
    // to.
    script.start("bash", {kSource + "/run.sh"});
    QVERIFY(script.waitForStarted());
    // Up when the program runs in its folder; the build is already there.
    // The program itself, not the commands that fill its folder first and
    // are gone a moment later.
    const auto programRuns = [&work] {
        const QStringList processes = ProcessesOf(work);
        return std::any_of(processes.begin(), processes.end(),
                           [](const QString& process) { return process.contains("/ui/vantrel"); });
    };
    QDeadlineTimer deadline(180000);
    // Waiting for the end serves as a pause of 200 ms that also keeps state() up to date. The loop
    // stops early if the script dies, and after three minutes at the latest.
    while (!programRuns() && script.state() == QProcess::Running && !deadline.hasExpired())
        script.waitForFinished(200);
    // Checked first, so that a script that gave up is told from one that merely never got the
    // program running.
    QVERIFY2(script.state() == QProcess::Running, script.readAll().constData());
    QVERIFY2(programRuns(), script.readAll().constData());
    QVERIFY(!ProcessesOf(tmp).isEmpty()); // the cheat server and the X server

    // Ctrl+C at a terminal reaches the whole foreground group, but here the script alone gets the
    // signal, so it must stop its children itself.
    kill(pid_t(script.processId()), signal);
    QVERIFY2(script.waitForFinished(20000), "run.sh went on after the signal");
    // Asked repeatedly for up to ten seconds, since a process told to stop can stay in /proc for a
    // moment after the script has ended.
    QTRY_VERIFY_WITH_TIMEOUT(ProcessesOf(work).isEmpty() && ProcessesOf(tmp).isEmpty(), 10000);
    QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// Each file the project wrote says under which licence it is given.
void TestPackaging::everySourceFileNamesItsLicence()
{
    QStringList unmarked;
    QDirIterator it(kSource, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    // Matched against the full path, so the last two names need the slash before them.
    // tests/tst_packaging.cpp is checked, README.md is not; the 6 is the ending of the manual
    // page.
    static const QRegularExpression source(R"(\.(cpp|h|sh|py|ui|in|6|supp)$|/CMakeLists\.txt$|/\.ci/run$)");
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(kSource).relativeFilePath(path);
        // Judged by the relative path, so it does not matter where the source tree lies. Every
        // top-level name that starts with build is skipped, build-debug as well.
        if (relative.startsWith("build") || relative.startsWith(".git/") || relative.startsWith("workdir/")
            || !source.match(path).hasMatch())
            continue;
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The notice has to stand near the top; 200 bytes leave room for a line such as #! before
        // it.
        const QByteArray head = file.read(200);
        if (!head.contains("SPDX-License-Identifier: GPL-3.0-or-later")
            && !(relative.contains("metainfo") && head.contains("SPDX-License-Identifier: CC0-1.0")))
            unmarked.append(relative);
    }
    // Reported together at the end, so one run names all the files to be marked.
    QVERIFY2(unmarked.isEmpty(), qPrintable(unmarked.join(", ")));
}

// The German translation, brought up to date with the sources by lupdate as
// a developer would: nothing is left to translate, and each translation
// keeps its source's placeholders and its one mnemonic.
void TestPackaging::germanTranslationIsCompleteAndCurrent()
{
    QTemporaryDir temp;
    // lupdate rewrites the file it is given, so it works on a copy and the source tree stays as it
    // is.
    const QString ts = temp.path() + "/vantrel_de.ts";
    QVERIFY(QFile::copy(kSource + "/translations/vantrel_de.ts", ts));
    // The include folders the build uses, so that lupdate finds the class
    // behind a text's context in the header that declares it.
    const TRun update = Run(QStringLiteral(LUPDATE),
                            {"-locations", "none", "-no-obsolete", "-I", kSource, "-I", kSource + "/library", "runtime",
                             "library", "net", "ui", "-ts", ts},
                            {}, kSource);
    // Texts new in the sources enter the copy as unfinished, which the loop below reports. With
    // -no-obsolete, texts that have left the sources are dropped and count neither as messages nor
    // as faults.
    QVERIFY2(update.ExitCode == 0, update.Err.constData());
    QFile file(ts);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString source;
    QStringList faults;
    int messages = 0;
    static const QRegularExpression placeholder(QStringLiteral("%\\d"));
    // A doubled && stands for a plain ampersand and "& " is ordinary text, so "Save && &Quit"
    // holds one mnemonic, &Q.
    static const QRegularExpression mnemonic(QStringLiteral("&[^& ]"));
    const auto marks = [](const QString& text, const QRegularExpression& pattern) {
        QStringList found;
        for (auto it = pattern.globalMatch(text); it.hasNext();)
            found.append(it.next().captured());
        // Sorted because a translation may change the order: "%1 of %2" and "%2: %1" hold the same
        // placeholders.
        found.sort();
        return found;
    };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            // In a .ts file the source comes before its translation, so this still holds the
            // matching text when the translation is read.
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // Read before readElementText(), which moves the reader on and with it the attributes.
            const QString type = xml.attributes().value("type").toString();
            // A translation with child elements, as plural forms have, is an error for this call
            // and is then reported by hasError() below.
            const QString translation = xml.readElementText();
            ++messages;
            // A finished translation carries no type; unfinished is one of the values that mark
            // the others. Each message gets at most one fault, the first that applies. Mnemonics
            // are compared by number only, since the letter may differ between the languages.
            if (!type.isEmpty() || translation.isEmpty())
                faults.append("not translated: " + source);
            else if (translation == source && source != "Version........: 1.0")
                faults.append("left in English: " + source);
            else if (marks(source, placeholder) != marks(translation, placeholder))
                faults.append("placeholders differ: " + translation);
            else if (marks(source, mnemonic).size() != marks(translation, mnemonic).size())
                faults.append("mnemonic differs: " + translation);
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // Had lupdate found no texts, there would be no faults either, and the test would pass without
    // having checked anything.
    QVERIFY(messages > 150);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
}

// QCoreApplication is enough, because the windows belong to the processes started and not to the
// test. The .moc file is included since the class with Q_OBJECT is declared in this .cpp file.
VANTREL_TEST_MAIN(TestPackaging, QCoreApplication)
#include "tst_packaging.moc"
