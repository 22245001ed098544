// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

TTranslations::TTranslations(const QLocale& locale, const QStringList& folders)
{
    for (const QString& folder : folders) {
        auto own = std::make_unique<QTranslator>();
        if (own->load(locale, QStringLiteral("vantrel"), QStringLiteral("_"), folder)) {
            FOwn = std::move(own);
            QCoreApplication::installTranslator(FOwn.get());
            break;
        }
    }
    // Only where the program speaks the language too: a dialog half in the
    // user's language and half in English would be worse than one in English.
    if (!FOwn)
        return;
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        FQt = std::move(qt);
        QCoreApplication::installTranslator(FQt.get());
    }
}

TTranslations::~TTranslations()
{
    if (FQt)
        QCoreApplication::removeTranslator(FQt.get());
    if (FOwn)
        QCoreApplication::removeTranslator(FOwn.get());
}
