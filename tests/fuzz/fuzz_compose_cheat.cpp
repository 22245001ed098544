// SPDX-License-Identifier: GPL-3.0-or-later
// A cheat file composed of any name and text is stored exactly, or refused
// with a message and nothing to store.
#include "FuzzInput.h"
#include "library/Cheats.h"
#include "runtime/Ansi.h"
#include "runtime/AtomicFile.h"
#include "runtime/Exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto [nameBytes, textBytes] = FuzzSplit(FuzzBytes(data, size));
    const QString name = QString::fromUtf8(nameBytes);
    const QString text = QString::fromUtf8(textBytes);
    const QString composed = ComposeCheatFile(name, text);
    FUZZ_CHECK(composed.startsWith(name) && composed.endsWith(QStringLiteral("\r\n")));
    FUZZ_CHECK(composed.size() == name.size() + 12 + text.size());
    try {
        const QByteArray stored = EncodeForFile(QStringLiteral("x.vnt"), composed);
        FUZZ_CHECK(AnsiToString(stored) == composed);
    } catch (const Exception& e) {
        FUZZ_CHECK(e.Message().startsWith(QStringLiteral("Cannot create file x.vnt (it cannot hold the characters ")));
        FUZZ_CHECK(!UnstorableCharacters(composed).isEmpty());
    }
    return 0;
}
