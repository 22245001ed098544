// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/PrintableText.h"

#include <QCoreApplication>
#include <QList>
#include <QLocale>

namespace {

// The texts of this file that people read, for translation.
struct TPrintableTexts {
    Q_DECLARE_TR_FUNCTIONS(TPrintableTexts)
};

bool Hidden(char32_t c)
{
    // The second range is DEL and the C1 controls, 0x7F to 0x9F; the no-break space at 0xA0 is
    // left as it is.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return true;
    // Format characters (Cf) are the bidirectional and zero-width ones;
    // U+2028 and U+2029 break lines.
    return QChar::category(c) == QChar::Other_Format || c == 0x2028 || c == 0x2029;
}

} // namespace

QString PrintableText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Goes by code points, not UTF-16 units, so a character above U+FFFF is tested and escaped as
    // one instead of as two surrogates.
    for (const char32_t c : text.toUcs4()) {
        if (!Hidden(c)) {
            out.append(QString::fromUcs4(&c, 1));
        } else if (c == '\r') {
            out.append(QLatin1String("\\r"));
        } else if (c == '\n') {
            out.append(QLatin1String("\\n"));
        } else if (c == '\t') {
            out.append(QLatin1String("\\t"));
        } else {
            out.append(QLatin1String("\\u")
                       + QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        }
    }
    return out;
}

QString PrintableItems(const QStringList& items, qsizetype shown)
{
    QStringList out;
    for (const QString& item : items.mid(0, shown))
        out.append(PrintableText(item));
    // The count joins the list as a last item: seven items with `shown` 5 end in "; and 2 more".
    if (items.size() > shown)
        out.append(TPrintableTexts::tr("and %1 more").arg(QLocale::c().toString(items.size() - shown)));
    return out.join(QStringLiteral("; "));
}
