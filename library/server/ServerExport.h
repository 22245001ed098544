// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// A library as a cheat server's tree of static files: what any web server
// serves to Vantrel clients, with an nginx site file beside it.

struct TExportSummary {
    int Written = 0;   // cheat files new or changed
    int Unchanged = 0; // already there with the same bytes
    int ListsWritten = 0;
    int Unstorable = 0; // games whose name Windows-1252 cannot hold
    QStringList UnstorableCharacters;
    // Files of the library that could not be read whole, each with why:
    // not exported, so that a client never gets a part of one.
    QStringList Failed;
    // Files in the folder that the export did not write (or that were
    // changed since), left as they are.
    QStringList LeftAlone;
    // Files of the tree that could not be written (a full disk), each as
    // its message: the tree keeps what it had in their place.
    QStringList NotWritten;
    QString SiteFile; // the nginx site file's path

    // Whether the tree now serves the whole library.
    bool Complete() const { return Failed.isEmpty() && LeftAlone.isEmpty() && NotWritten.isEmpty(); }
    QString Text() const;
};

// Writes every cheat of the library in the working directory to
// `folder`/Cheats/<machine type>/<name>.vnt, the name as the Windows-1252
// bytes a client's request decodes to and the content byte for byte, the
// six list files beside Cheats, and an nginx site file, each replaced
// whole. Only what changed is written, and only over files an earlier
// export wrote (a record of them is kept in Cheats/.vantrel-exported);
// nothing else in the folder is touched. A cheat in the library that is a
// symbolic link is followed only to a regular file inside the library.
// A file that cannot be written is named in NotWritten and the others go
// on, and what was written is on record all the same. All is on the disk
// when it returns. Throws Exception, before writing anything, when the
// folder or one of its machine types' folders cannot be made, is the
// library's own, or has a path that the nginx site file cannot hold.
TExportSummary ExportServerTree(const QString& folder);

// The nginx site file for a tree in `root` (an absolute path that
// NginxCannotServe passes).
QString NginxSiteFile(const QString& root);
// The first character of `root` that an nginx site file cannot hold in a
// quoted path, or an empty text when there is none.
QString NginxCannotServe(const QString& root);
