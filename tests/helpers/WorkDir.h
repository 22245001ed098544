// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary folder that is the process's working directory for as
// long as this object lives, as the program's files are all relative to it.
// The user's settings start empty too, in a folder of their own
// (XDG_CONFIG_HOME), so no test sees what another one saved.
class TWorkDir {
public:
    TWorkDir();
    ~TWorkDir();
    TWorkDir(const TWorkDir&) = delete;
    TWorkDir& operator=(const TWorkDir&) = delete;

    QString Path() const { return FDir.path(); }
    QString ConfigPath() const { return FConfig.path(); }
    // Writes raw bytes below the folder, creating folders on the way.
    void Write(const QString& relativePath, const QByteArray& bytes) const;
    QByteArray Read(const QString& relativePath) const;
    // The bytes of any file, or empty when it cannot be read.
    static QByteArray ReadPath(const QString& path);
    bool Exists(const QString& relativePath) const;
    void MakeDir(const QString& relativePath) const;
    // The folder's entries, sorted, for checking that nothing else appeared.
    QStringList Entries(const QString& relativePath = QStringLiteral(".")) const;

private:
    QString FPrevious;
    QByteArray FPreviousConfig;
    QTemporaryDir FDir;
    QTemporaryDir FConfig;
};
