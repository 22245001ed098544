// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/Platform.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// What the imports wrote into the library, so that a later import of a
// collection replaces only the files a collection wrote and nobody changed
// since. One small hidden file of the library's own, "Cheats/.vantrel-collection",
// UTF-8 text with a line for each fact:
//
//   # a comment                                       (ignored)
//   <key>=<value>                                     a value the caller stored with an import
//   <type>\t<SHA-256, 64 hex digits>\t<origin>\t<file name>
//                                                     a cheat file an import wrote, its bytes' digest
//                                                     and where the collection came from
//
// The machine type is its caption ("N64"), the file name its name in that
// type's folder ("Wave Race 64.vnt"). Any other line, and a record that is
// missing or cannot be read, counts as nothing: the files it would name are
// then the user's.
class TCollectionRecord {
public:
    struct TFile {
        QString Type;      // the machine type's caption
        QByteArray Digest; // SHA-256, lower-case hex
        QString Origin;
        QString Name;
    };

    // The record in the working directory's library.
    static TCollectionRecord Read();

    // The entry of a cheat file of `platform`, its name matched without
    // regard to letter case, or null.
    const TFile* Find(const TPlatform& platform, const QString& fileName) const;
    void SetFile(const TPlatform& platform, const QString& fileName, const QByteArray& digest, const QString& origin);

    QMap<QString, QString> Values() const { return FValues; }
    // An empty value removes the key. A key holds no '=', tab or line break;
    // a value no line break or tab (they become spaces).
    void SetValue(const QString& key, const QString& value);

    // Puts what was set since Read into the record as it is on disk now,
    // under a lock of its own, so that two imports at once keep both their
    // files; written atomically, and only when that changes its bytes.
    // Throws EFCreateError.
    void Save();

private:
    static QString Key(const QString& type, const QString& fileName);
    void Parse(const QByteArray& bytes);
    QByteArray Bytes() const;

    QMap<QString, TFile> FFiles; // Key() -> entry
    QMap<QString, QString> FValues;
    // What was set since Read, to be put into the record read anew.
    QMap<QString, TFile> FSetFiles;
    QMap<QString, QString> FSetValues; // an empty value: removed
};
