// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/TxtReader.h"

#include "import/CollectionText.h"

#include "runtime/Ansi.h"

// Tests the raw bytes first, so breaks are changed and text decoded only for text.
std::optional<QString> ParseTxt(const QByteArray& bytes)
{
    if (!LooksLikeText(bytes))
        return std::nullopt;
    return DecodeCollectionText(ToCrLf(bytes));
}
