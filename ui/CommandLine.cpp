// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CommandLine.h"

#include "library/Library.h"
#include "library/Platform.h"
#include "library/PrintableText.h"
#include "server/ServerAddress.h"
#include "ui/Settings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstring>

namespace {

// The texts of this file that people read, for translation.
struct TCommandLineTexts {
    // Gives a plain struct a static tr(), so the free functions here can translate. The struct's
    // name is the translation context: renaming it cuts the texts off from translations made under
    // the old name.
    Q_DECLARE_TR_FUNCTIONS(TCommandLineTexts)
};

// Qt's options that take a value, as "-style fusion" or "-style=fusion".
const char* const kQtOptionsWithValue[] = {
    "-platform",    "-platformpluginpath", "-platformtheme", "-plugin",     "-qwindowgeometry",
    "-qwindowicon", "-qwindowtitle",       "-style",         "-stylesheet", "-session",
    "-display",     "-geometry",           "-title",         "-name",       "-visual",
    "-cmap",        "-qmljsdebugger",
};
const char* const kQtFlags[] = {"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// `valueAttached` is written only on a match, so the caller sets it to false beforehand.
bool IsQtOptionWithValue(const char* argument, bool& valueAttached)
{
    for (const char* option : kQtOptionsWithValue) {
        const size_t length = std::strlen(option);
        // A matching beginning is not enough: "-stylesheet" begins with "-style", but its
        // character at index 6 is 's', so the loop goes on to the longer name. In "-style=fusion"
        // that character is '=', and the value is attached.
        if (std::strncmp(argument, option, length) == 0 && (argument[length] == '\0' || argument[length] == '=')) {
            valueAttached = argument[length] == '=';
            return true;
        }
    }
    return false;
}

bool IsQtFlag(const char* argument)
{
    for (const char* flag : kQtFlags) {
        if (std::strcmp(argument, flag) == 0)
            return true;
    }
    return false;
}

QString UnexpectedArgument(const QString& given)
{
    return TCommandLineTexts::tr("unexpected argument %1").arg(given);
}

// The files the desktop offers to open with Vantrel, besides folders.
bool IsImportableFileName(const QString& name)
{
    // Judges the name alone, in any letter case, so "GAME.CHT" passes; the contents are not opened
    // here.
    return name.endsWith(QLatin1String(".cht"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".pnach"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

// Why `given` cannot be imported at the start, or nothing when it can. The
// check comes before the window does: a wrong name is a usage error, like
// an unknown option, not a box to click away.
QString ProblemOfFileToImport(const QString& given)
{
    // A folder passes whatever its name, a file only with a known ending. An existing "notes.txt"
    // gets the last message, a missing "x.zip" or "cheats/x" is reported as not there, and a
    // missing "Doom" as an unexpected argument.
    const QFileInfo info(given);
    if (info.isDir() || (info.isFile() && IsImportableFileName(given)))
        return {};
    if (!info.exists()) {
        // A word that names no file and does not look like one ("Doom") is
        // most likely not meant as a file at all.
        if (!given.contains(QLatin1Char('/')) && !IsImportableFileName(given))
            return UnexpectedArgument(given);
        return TCommandLineTexts::tr("cannot import %1: there is no such file or folder").arg(given);
    }
    return TCommandLineTexts::tr("cannot import %1: only .cht, .pnach and zip files and folders can be imported")
        .arg(given);
}

} // namespace

// Reads the arguments once, left to right, and stops at the first one it refuses, with Action and
// Problem set. An option with a separate value moves `i` past it, so the loop does not take the
// value for an argument of its own. argv is only read, which leaves Qt's options there for
// QApplication.
TCommandLine ParseCommandLine(int argc, char** argv)
{
    TCommandLine line;
    QString fileArgument; // as given, for a message
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        bool valueAttached = false;
        // Help and version end the parse at once, so what follows is not checked: "--help --bogus"
        // shows the help, while "--bogus --help" is refused.
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            line.Action = TCommandLine::ShowHelp;
            return line;
        }
        if (std::strcmp(argument, "--version") == 0) {
            line.Action = TCommandLine::ShowVersion;
            return line;
        }
        if (std::strcmp(argument, "--user-library") == 0) {
            line.UserLibrary = true;
        } else if (std::strcmp(argument, "--server") == 0 || std::strncmp(argument, "--server=", 9) == 0) {
            // "--server" is 8 characters long, so index 8 holds either '=' or the closing zero.
            // Without '=' the next line moves `i` on to the address, or refuses when no argument
            // is left.
            const bool attached = argument[8] == '=';
            if (!attached && ++i >= argc) {
                line.Action = TCommandLine::Refuse;
                line.Problem = TCommandLineTexts::tr("option --server needs an address");
                return line;
            }
            const QString given = QString::fromLocal8Bit(attached ? argument + 9 : argv[i]);
            QString problem;
            const std::optional<QString> address = CanonicalServerAddress(given, &problem);
            if (!address) {
                line.Action = TCommandLine::Refuse;
                // Both values go into one arg() call, so a "%2" in the typed address is not taken
                // for the place of `problem`.
                line.Problem = QStringLiteral("--server %1: %2").arg(PrintableText(given), problem);
                return line;
            }
            // Action stays as it was, so a server can be named for the window or beside a command.
            line.Server = *address;
        } else if (std::strcmp(argument, "--export-server") == 0
                   || std::strncmp(argument, "--export-server=", 16) == 0) {
            const bool attached = argument[15] == '=';
            // nullptr marks that no argument was left; the test below refuses it together with an
            // empty name, as in "--export-server=".
            const char* folder = attached ? argument + 16 : (++i < argc ? argv[i] : nullptr);
            if (folder == nullptr || folder[0] == '\0') {
                line.Action = TCommandLine::Refuse;
                line.Problem = TCommandLineTexts::tr("option --export-server needs a folder");
                return line;
            }
            line.Action = TCommandLine::ExportServer;
            line.ExportFolder = QString::fromLocal8Bit(folder);
        } else if (std::strcmp(argument, "--import") == 0 || std::strncmp(argument, "--import=", 9) == 0) {
            const bool attached = argument[8] == '=';
            // The order of the tests matters: the first moves `i` on and ends the condition when
            // the arguments have run out, so the last reads argv[i] only where there is one.
            if ((!attached && ++i >= argc) || (attached && argument[9] == '\0') || (!attached && argv[i][0] == '\0')) {
                line.Action = TCommandLine::Refuse;
                line.Problem = TCommandLineTexts::tr("option --import needs a folder or a zip archive");
                return line;
            }
            line.Action = TCommandLine::Import;
            line.ImportSource = QString::fromLocal8Bit(attached ? argument + 9 : argv[i]);
        } else if (std::strcmp(argument, "--update-collection") == 0
                   || std::strncmp(argument, "--update-collection=", 20) == 0) {
            // The address may be left out; what follows then is another option.
            const bool attached = argument[19] == '=';
            // Looks ahead without moving `i`: in "--update-collection --user-library" the second
            // word starts with '-' and is left for the next round. A word without '-' is taken as
            // the address, even if it names a file.
            const bool given = attached || (i + 1 < argc && argv[i + 1][0] != '-');
            line.Action = TCommandLine::UpdateCollection;
            if (!given)
                continue;
            const QString typed = QString::fromLocal8Bit(attached ? argument + 20 : argv[++i]);
            QString problem;
            const std::optional<QString> address = CanonicalCollectionAddress(typed, &problem);
            if (!address) {
                line.Action = TCommandLine::Refuse;
                line.Problem = QStringLiteral("--update-collection %1: %2").arg(PrintableText(typed), problem);
                return line;
            }
            line.Collection = *address;
        } else if (IsQtOptionWithValue(argument, valueAttached)) {
            // Steps over a separate value, so that "fusion" in "-style fusion" is not taken for a
            // file to import. `argument` still points at the option, which the message names.
            if (!valueAttached && ++i >= argc) {
                line.Action = TCommandLine::Refuse;
                line.Problem = TCommandLineTexts::tr("option %1 needs a value").arg(QString::fromLocal8Bit(argument));
                return line;
            }
            // DisplayAvailable needs this value before Qt reads it. The character at index 9 keeps
            // "-platformtheme" out; an attached value begins at index 10, after "-platform=".
            if (std::strncmp(argument, "-platform", 9) == 0 && (argument[9] == '\0' || argument[9] == '='))
                line.Platform = QString::fromLocal8Bit(valueAttached ? argument + 10 : argv[i]);
        } else if (!IsQtFlag(argument)) {
            const QString given = QString::fromLocal8Bit(argument);
            if (given.startsWith(QLatin1Char('-')))
                line.Problem = TCommandLineTexts::tr("unknown option %1").arg(given);
            else if (!line.FileToImport.isEmpty()) // one file at a time
                line.Problem = UnexpectedArgument(given);
            else
                line.Problem = ProblemOfFileToImport(given);
            if (!line.Problem.isEmpty()) {
                line.Action = TCommandLine::Refuse;
                return line;
            }
            // Named from where the command was given: the program may work
            // in the user's library folder by the time it imports.
            line.FileToImport = QFileInfo(given).absoluteFilePath();
            // FileToImport is absolute by now, and a refusal after the loop quotes what was typed.
            fileArgument = given;
        }
    }
    // A file is for the window; the commands without one take no other.
    if (!line.FileToImport.isEmpty() && line.Action != TCommandLine::Run) {
        // Checked after the loop so that order does not matter: with b.cht present, "--import
        // a.zip b.cht" and "b.cht --import a.zip" are both refused, naming b.cht.
        line.Action = TCommandLine::Refuse;
        line.Problem = UnexpectedArgument(fileArgument);
    }
    return line;
}

QString VersionText()
{
    // VANTREL_VERSION has to be a string literal, as it is joined to the name at compile time.
    return QStringLiteral("Vantrel " VANTREL_VERSION);
}

QString UsageText()
{
    // %1 takes the machine types from PlatformCaptionList. Another percent sign followed by a
    // digit in this text would count as a place marker too.
    return TCommandLineTexts::tr("Usage: vantrel [OPTION]...\n"
                                 "Browse, add and print cheats for %1 games.\n"
                                 "\n"
                                 "  --import PATH   import the cheat files of a folder or a zip archive\n"
                                 "                  (RetroArch's .cht, PCSX2's .pnach, .txt in a folder per\n"
                                 "                  machine type) into the library, without a window\n"
                                 "  --update-collection [ADDRESS]  download RetroArch's public cheat collection\n"
                                 "                  (or the zip archive at ADDRESS, http:// or https://) and\n"
                                 "                  import it into the library, without a window; nothing is\n"
                                 "                  downloaded when the library has it as it is\n"
                                 "  --export-server DIR  write the library as a cheat server's tree of\n"
                                 "                  static files into DIR, with an nginx site file\n"
                                 "  --server ADDRESS  get missing cheats from this cheat server for this run\n"
                                 "                  (http://host[:port][/folder] or https://...), without\n"
                                 "                  saving it; File > Cheat Server... saves one\n"
                                 "  --user-library  keep the game lists and the Cheats folder in\n"
                                 "                  $XDG_DATA_HOME/vantrel (~/.local/share/vantrel), made\n"
                                 "                  with the supplied lists at the first start; the vantrel\n"
                                 "                  command and the desktop's menu start Vantrel this way\n"
                                 "  -h, --help      show this help and exit\n"
                                 "  --version       show the version and exit\n"
                                 "\n"
                                 "A FILE given (a .cht or .pnach file, a zip archive or a folder) is imported\n"
                                 "into the library once the window has asked whether to; the desktop's\n"
                                 "\"Open With\" starts Vantrel this way.\n"
                                 "Without --user-library, Vantrel works in the folder it is started in.\n"
                                 "Qt's own options (-platform, -style, -reverse, ...) are understood too.\n")
        .arg(PlatformCaptionList(TCommandLineTexts::tr(" and ", "the last two machine types")));
}

bool DisplayAvailable(const TCommandLine& line)
{
    // The command line goes before the environment, as it does in Qt. With neither set, the
    // display variables below decide.
    const QByteArray platform = line.Platform.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : line.Platform.toLocal8Bit();
    // Only the two platforms of a desktop session need one of these.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
