// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

// The importer's texts that people read, for translation: one context for
// all of its files, as the translations know them.
struct TImportTexts {
    Q_DECLARE_TR_FUNCTIONS(TImportTexts)
};
