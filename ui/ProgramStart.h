// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/Translations.h"

#include <QString>

#include <memory>

// What every start of the program shares, with a window or without.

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
