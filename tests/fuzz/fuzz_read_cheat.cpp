// SPDX-License-Identifier: GPL-3.0-or-later
// A cheat file of any bytes is shown as text up to its first NUL, every
// break CR LF, and nothing else changed.
#include "FuzzInput.h"
#include "runtime/Ansi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const QByteArray shown = ToCrLf(bytes);
    FUZZ_CHECK(!shown.contains('\0'));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] == '\r')
            FUZZ_CHECK(i + 1 < shown.size() && shown[i + 1] == '\n');
        if (shown[i] == '\n')
            FUZZ_CHECK(i > 0 && shown[i - 1] == '\r');
    }
    // Without its breaks the text is the file's text up to the NUL.
    QByteArray plain = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    FUZZ_CHECK(QByteArray(shown).replace("\r\n", "") == plain.replace("\r\n", "").replace('\r', "").replace('\n', ""));
    FUZZ_CHECK(StringToAnsi(AnsiToString(shown)) == shown);
    return 0;
}
