// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/AppendNames.h"

#include "lists/ListLock.h"
#include "runtime/AtomicFile.h"
#include "runtime/FileReads.h"

#include <QSet>

TListAppended AppendMissingNames(const QString& listPath, const TListAppend& append)
{
    // Read again under the lock: another Vantrel may have added to the list
    // meanwhile, and keeps what it added.
    const TListLock lock(listPath);
    const QByteArray current = ReadFileBytes(listPath);
    TListAppended result;
    if (append.Key) {
        QSet<QString> present;
        for (const QString& entry : SplitTextLines(current))
            present.insert(append.Key(entry));
        for (const QString& name : append.Names) {
            const QString key = append.Key(name);
            if (!present.contains(key)) {
                present.insert(key);
                result.Missing.append(name);
            }
        }
    } else {
        result.Missing = append.Names;
    }
    result.Refused = ListCannotBeExtended(current);
    if (result.Refused || result.Missing.isEmpty())
        return result;
    if (append.BeforeWrite)
        append.BeforeWrite(result.Missing, DetectEncoding(current));
    // All the new lines in one append, as one block of lines.
    WriteFileBytes(listPath, AppendTextLine(current, result.Missing.join(QStringLiteral("\r\n"))));
    return result;
}
