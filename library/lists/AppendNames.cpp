// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/AppendNames.h"

#include "lists/ListLock.h"
#include "runtime/AtomicFile.h"
#include "runtime/FileReads.h"

#include <QSet>

#include <algorithm>

TListAppended AppendMissingNames(const QString& listPath, const TListAppend& append)
{
    // Read again under the lock: another Vantrel may have added to the list
    // meanwhile, and keeps what it added.
    const TListLock lock(listPath);
    // The list as the caller read it, when it still is: read once more, a
    // piece at a time, not copied whole again.
    const bool known = append.Known && FileHoldsBytes(listPath, append.Known->Bytes());
    const QByteArray current = known ? append.Known->Bytes() : ReadFileBytes(listPath);
    TListAppended result;
    if (append.Key) {
        // One pass over a list of a million names, and none when it is
        // still the list the caller looked at.
        const std::shared_ptr<const TListIndex> index
            = known ? append.Known : std::make_shared<const TListIndex>(current, append.Key, append.KeyByCharacter);
        QSet<QString> adding;
        for (const QString& name : append.Names) {
            const QString key = append.Key(name);
            if (adding.contains(key))
                continue;
            const QStringList there = index->Find(key);
            if (append.Counts ? std::any_of(there.cbegin(), there.cend(), append.Counts) : !there.isEmpty())
                continue;
            adding.insert(key);
            result.Missing.append(name);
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
    const TAppendedText appended = AppendedText(current, result.Missing.join(QStringLiteral("\r\n")));
    WriteFileBytes(listPath, {QByteArrayView(current).first(appended.Kept), QByteArrayView(appended.Tail)});
    return result;
}
