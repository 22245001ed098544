// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CollectionText.h"

#include "Ansi.h"

#include <QStringDecoder>

QString DecodeCollectionText(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (utf8.hasError())
        return AnsiToString(view);
    // Text that was encoded as UTF-8 twice reads as Latin-1 letters that
    // are themselves UTF-8; decoded once more it is what was meant.
    bool onlyLatin1 = true;
    bool anyHigh = false;
    for (const QChar c : text) {
        onlyLatin1 = onlyLatin1 && c.unicode() < 0x100;
        anyHigh = anyHigh || c.unicode() >= 0x80;
    }
    if (onlyLatin1 && anyHigh) {
        QStringDecoder again(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString once = again.decode(text.toLatin1());
        if (!again.hasError())
            return once;
    }
    return text;
}
