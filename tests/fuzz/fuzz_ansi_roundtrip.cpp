// SPDX-License-Identifier: GPL-3.0-or-later
// Every byte string survives a load and a save in the code page.
#include "FuzzInput.h"
#include "runtime/Ansi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const QString text = AnsiToString(bytes);
    FUZZ_CHECK(text.size() == bytes.size());
    FUZZ_CHECK(UnstorableCharacters(text).isEmpty());
    FUZZ_CHECK(StringToAnsi(text) == bytes);
    return 0;
}
