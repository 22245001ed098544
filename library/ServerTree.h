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
    QString SiteFile; // the nginx site file's path

    QString Text() const;
};

// Writes every cheat of the library in the working directory to
// `folder`/Cheats/<machine type>/<name>.vnt, the name as the Windows-1252
// bytes a client's request decodes to and the content byte for byte, the
// six list files beside Cheats, and an nginx site file. Only what changed
// is written; nothing else in the folder is touched. Throws Exception when
// the folder cannot be made or written.
TExportSummary ExportServerTree(const QString& folder);

// The nginx site file for a tree in `root` (an absolute path).
QString NginxSiteFile(const QString& root);
