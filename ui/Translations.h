// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <memory>

// The program's texts and Qt's own in one language, installed into the
// application for as long as this lives.
class TTranslations {
public:
    // The program's translation for `locale` from the first of `folders`
    // that has one, and then Qt's own; none for English, the texts' own
    // language, or a language the program has no translation for.
    TTranslations(const QLocale& locale, const QStringList& folders);
    ~TTranslations();
    TTranslations(const TTranslations&) = delete;
    TTranslations& operator=(const TTranslations&) = delete;

    bool Installed() const { return FOwn != nullptr; }

private:
    std::unique_ptr<QTranslator> FOwn;
    std::unique_ptr<QTranslator> FQt;
};
