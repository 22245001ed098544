// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Translations.h"

#include <QCoreApplication>
#include <QString>

#include <memory>

// What every start of the program shares, with a window or without.

// The texts of the start that people read, for translation.
struct TStartTexts {
    Q_DECLARE_TR_FUNCTIONS(TStartTexts)
};

// The folder the running program is in, links followed: the window's
// module, the supplied lists and the translations are found from it.
QString ProgramFolder();

// Prints "vantrel: " and `message` on stderr, in the user's language.
void Complain(const QString& message);

// The folder of the lists the program comes with.
QString SuppliedListsFolder();

// Makes the user's library the working directory, preparing it with the
// supplied lists at its first use; false, and said on stderr, when it
// cannot be.
bool EnterUserLibrary();

// The program's texts and Qt's own in the user's language, where there is
// a translation for it.
std::unique_ptr<TTranslations> InstallTranslations();
