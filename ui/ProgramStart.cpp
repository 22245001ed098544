// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgramStart.h"

#include "library/UserLibrary.h"
#include "runtime/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

namespace {

// The texts of the start that people read, for translation.
struct TStartTexts {
    Q_DECLARE_TR_FUNCTIONS(TStartTexts)
};

} // namespace

void Complain(const QString& message)
{
    std::fprintf(stderr, "vantrel: %s\n", qPrintable(message));
}

// The supplied lists are installed at a fixed place relative to the
// program, so an installation can be moved as a whole.
QString SuppliedListsFolder()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return QDir::cleanPath(QFileInfo(program).path() + QStringLiteral("/" VANTREL_SUPPLIED_LISTS));
}

bool EnterUserLibrary()
{
    const QString folder = UserLibraryFolder();
    if (folder.isEmpty()) {
        Complain(TStartTexts::tr("cannot find the user's library folder (neither XDG_DATA_HOME nor HOME is set)"));
        return false;
    }
    try {
        PrepareUserLibrary(folder, SuppliedListsFolder());
    } catch (const Exception& e) {
        Complain(e.Message());
        return false;
    }
    if (!QDir::setCurrent(folder)) {
        Complain(TStartTexts::tr("cannot work in folder %1").arg(folder));
        return false;
    }
    return true;
}

// The program's come from the package's data folder, or
// from the build beside the program when it runs where it was built.
std::unique_ptr<TTranslations> InstallTranslations()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return std::make_unique<TTranslations>(QLocale(),
                                           QStringList{SuppliedListsFolder() + QStringLiteral("/translations"),
                                                       QFileInfo(program).path() + QStringLiteral("/../translations")});
}
