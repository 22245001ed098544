// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ProgramStart.h"

#include "library/UserLibrary.h"
#include "runtime/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <cstdio>

QString ProgramFolder()
{
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
}

void Complain(const QString& message)
{
    std::fprintf(stderr, "vantrel: %s\n", qPrintable(message));
}

// The supplied lists are installed at a fixed place relative to the
// program, so an installation can be moved as a whole.
QString SuppliedListsFolder()
{
    return QDir::cleanPath(ProgramFolder() + QStringLiteral("/" VANTREL_SUPPLIED_LISTS));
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
    return std::make_unique<TTranslations>(QLocale(),
                                           QStringList{SuppliedListsFolder() + QStringLiteral("/translations"),
                                                       ProgramFolder() + QStringLiteral("/../translations")});
}
