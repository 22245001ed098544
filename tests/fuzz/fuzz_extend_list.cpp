// SPDX-License-Identifier: GPL-3.0-or-later
// Extending a list of any bytes keeps all of them apart from its breaks,
// and the name reads back as the last entry.
#include "FuzzInput.h"
#include "lists/ListFile.h"
#include "runtime/Ansi.h"

#include <QStringList>

#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [nameBytes, list] = FuzzSplit(FuzzBytes(data, size));
    const QString name = AnsiToString(nameBytes);
    const QByteArray extended = AppendTextLine(list, name);
    FUZZ_CHECK(extended.size() >= list.size());
    // An empty list that the name would make look like another encoding is
    // begun in UTF-8 with its mark.
    const TTextEncoding encoding = DetectEncoding(extended);
    FUZZ_CHECK(encoding == DetectEncoding(list) || (list.isEmpty() && encoding == TTextEncoding::Utf8));
    const auto withoutBreaks = [](QByteArray bytes) { return bytes.replace('\r', "").replace('\n', ""); };
    if (encoding == TTextEncoding::Ansi || encoding == TTextEncoding::Utf8) {
        // Every byte but the breaks is kept, in order, before the name.
        const QByteArray nameInFile = encoding == TTextEncoding::Ansi ? StringToAnsi(name) : name.toUtf8();
        const QByteArray mark = encoding == DetectEncoding(list) ? QByteArray() : QByteArray("\xEF\xBB\xBF");
        FUZZ_CHECK(withoutBreaks(extended) == mark + withoutBreaks(list) + withoutBreaks(nameInFile));
    }
    // The name is the last entry, where the list holds no NUL to end it and
    // no odd byte to shift what follows.
    const bool utf16 = encoding == TTextEncoding::Utf16LE || encoding == TTextEncoding::Utf16BE;
    bool nul = !utf16 && list.contains('\0');
    for (qsizetype i = 2; utf16 && i + 1 < list.size(); i += 2)
        nul = nul || (list[i] == '\0' && list[i + 1] == '\0');
    const bool plainName = !name.isEmpty() && !name.contains(QChar('\r')) && !name.contains(QChar('\n'));
    if (plainName && !nul && (!utf16 || list.size() % 2 == 0))
        FUZZ_CHECK(SplitTextLines(extended).value(SplitTextLines(extended).size() - 1) == name);
    return 0;
}
