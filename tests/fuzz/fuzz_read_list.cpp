// SPDX-License-Identifier: GPL-3.0-or-later
// A list file of any bytes reads into entries without breaks or NULs, and
// an ANSI list reads as its lines split at every kind of break.
#include "FuzzInput.h"
#include "lists/ListFile.h"
#include "runtime/Ansi.h"
#include "runtime/LineBreaks.h"

#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const QStringList entries = SplitTextLines(bytes);
    for (const QString& entry : entries)
        FUZZ_CHECK(!entry.contains(QChar('\r')) && !entry.contains(QChar('\n')) && !entry.contains(QChar(0)));
    if (DetectEncoding(bytes) == TTextEncoding::Ansi) {
        const qsizetype nul = bytes.indexOf('\0');
        const QByteArray text = nul < 0 ? bytes : bytes.first(nul);
        QList<QByteArray> lines;
        ForEachLine(text.constData(), text.size(),
                    [&](qsizetype start, qsizetype length) { lines.append(text.mid(start, length)); });
        FUZZ_CHECK(lines.size() == entries.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            FUZZ_CHECK(StringToAnsi(entries[i]) == lines[i]);
    }
    return 0;
}
