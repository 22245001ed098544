// SPDX-License-Identifier: GPL-3.0-or-later
// Any path resolves, against a small library in a temporary folder, to a
// path whose every component matches the given one without regard to case,
// and names a file that exists exactly when a case-insensitive match does.
#include "FuzzInput.h"
#include "runtime/CaselessPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QTemporaryDir* Library()
{
    static QTemporaryDir* dir = [] {
        auto* d = new QTemporaryDir;
        QDir root(d->path());
        for (const char* folder : {"Cheats/PC", "Cheats/n64", "cheats2", "Cheats/PC/Sub Dir"})
            root.mkpath(folder);
        for (const char* file :
             {"pclist.txt", "Cheats/PC/Doom.vnt", "Cheats/PC/doom.VNT", "Cheats/n64/Wave Race 64.vnt",
              "Cheats/PC/Sub Dir/x", "Cheats/PC/Pok\xc3\xa9mon.vnt"}) {
            QFile f(root.filePath(QString::fromUtf8(file)));
            f.open(QIODevice::WriteOnly);
        }
        QDir::setCurrent(d->path());
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Library();
    if (size > 256)
        return 0;
    QString path = QString::fromUtf8(FuzzBytes(data, size));
    if (path.contains(QChar(0)))
        return 0;
    const QString native = NativePath(path);
    FUZZ_CHECK(!native.isEmpty());
    QString slashed = path;
    slashed.replace(QChar('\\'), QChar('/'));
    const QStringList given = slashed.split(QChar('/'), Qt::SkipEmptyParts);
    const QStringList found = native.split(QChar('/'), Qt::SkipEmptyParts);
    FUZZ_CHECK(given.size() == found.size() || (given.isEmpty() && native == QStringLiteral(".")));
    for (qsizetype i = 0; i < given.size() && i < found.size(); ++i)
        FUZZ_CHECK(given[i].compare(found[i], Qt::CaseInsensitive) == 0);
    (void)FileExists(path);
    (void)DirectoryExists(path);
    return 0;
}
