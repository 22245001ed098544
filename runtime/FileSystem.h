#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Paths are given the way the program spells them ("Cheats\PC\Doom.vnt"),
// relative to the working directory, with either separator. Names match
// without regard to letter case, as on Windows: each component is the exact
// name when it exists, else the one entry of its folder that differs only in
// case, else the name as given (for something about to be created).
QString NativePath(const QString& path);

// True for a regular file, not for a folder.
bool FileExists(const QString& path);
bool DirectoryExists(const QString& path);

// Throws EInOutError with the Windows code of the failure.
void CreateDir(const QString& path);

// The whole file; throws EFOpenError naming `path` as given.
QByteArray ReadFileBytes(const QString& path);

// Replaces the whole file atomically: a reader sees the old file or the new
// one, and a failed write leaves the old one whole. An existing file whose
// name differs only in case is the one replaced. Throws EFCreateError.
void WriteFileBytes(const QString& path, const QByteArray& bytes);

// The file's text for a text view: up to the first NUL, breaks made CR LF.
QString ReadTextFile(const QString& path);
// The file's lines (see SplitLines).
QStringList ReadLines(const QString& path);
// Writes `text` in the ANSI code page, exactly as given.
void WriteTextFile(const QString& path, const QString& text);
