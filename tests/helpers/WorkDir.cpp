// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Moves the process into a fresh folder and points XDG_CONFIG_HOME at a second one until the
// object is destroyed, with its file methods taking paths relative to the first. The initializer
// list saves the old values before the body replaces them. The destructor's body puts them back
// before the QTemporaryDir members go, so the process has left the folder by the time it is
// removed.
TWorkDir::TWorkDir() : FPrevious(QDir::currentPath()), FPreviousConfig(qgetenv("XDG_CONFIG_HOME"))
{
    QDir::setCurrent(FDir.path());
    qputenv("XDG_CONFIG_HOME", FConfig.path().toLocal8Bit());
}

TWorkDir::~TWorkDir()
{
    QDir::setCurrent(FPrevious);
    qputenv("XDG_CONFIG_HOME", FPreviousConfig);
}

void TWorkDir::Write(const QString& relativePath, const QByteArray& bytes) const
{
    const QString path = FDir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray TWorkDir::Read(const QString& relativePath) const
{
    QFile file(FDir.filePath(relativePath));
    // The marker tells a file that is not there from one that is empty.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

bool TWorkDir::Exists(const QString& relativePath) const
{
    return QFileInfo::exists(FDir.filePath(relativePath));
}

void TWorkDir::MakeDir(const QString& relativePath) const
{
    QDir().mkpath(FDir.filePath(relativePath));
}

QStringList TWorkDir::Entries(const QString& relativePath) const
{
    return QDir(FDir.filePath(relativePath))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray TWorkDir::ReadPath(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
