// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Ansi.h"

#include "runtime/LineBreaks.h"

#include <QStringList>

#include <array>
#include <cstring>
#include <optional>

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte that holds the character, or nothing outside the code page.
std::optional<char> EncodeChar(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return char(0x80 + i);
    }
    return std::nullopt;
}

} // namespace

void AnsiToUnits(QByteArrayView bytes, char16_t* __restrict out)
{
    // Latin-1 but for 32 bytes: a loop the compiler makes wide, sixteen
    // bytes or more at a time, and those 32 put right after, where there
    // are any.
    const auto* __restrict in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    unsigned high = 0;
    for (qsizetype i = 0; i < n; ++i) {
        out[i] = in[i];
        high |= static_cast<unsigned char>(in[i] - 0x80) < 0x20;
    }
    if (!high)
        return;
    for (qsizetype i = 0; i < n; ++i) {
        if (in[i] >= 0x80 && in[i] < 0xA0)
            out[i] = kHighControls[in[i] - 0x80];
    }
}

QString AnsiToString(QByteArrayView bytes)
{
    if (bytes.isNull())
        return QString(); // as Qt's own conversions give
    QString text(bytes.size(), Qt::Uninitialized);
    AnsiToUnits(bytes, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

char16_t AnsiToChar(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char16_t(byte);
}

std::optional<char> CharToAnsi(char16_t c)
{
    return EncodeChar(c);
}

char* AnsiInto(QStringView text, char* __restrict out)
{
    const qsizetype n = text.size();
    // Latin-1 but for 32 characters: a loop the compiler makes wide, and
    // the characters it cannot take as they are put right after, where
    // there are any.
    const char16_t* __restrict in = text.utf16();
    unsigned other = 0;
    for (qsizetype i = 0; i < n; ++i) {
        out[i] = char(in[i]);
        other |= in[i] > 0xFF || char16_t(in[i] - 0x80) < 0x20;
    }
    if (other) {
        for (qsizetype i = 0; i < n; ++i) {
            if (in[i] > 0xFF || char16_t(in[i] - 0x80) < 0x20)
                out[i] = EncodeChar(in[i]).value_or('?');
        }
    }
    return out + n;
}

void AppendAnsi(QByteArray& bytes, QStringView text)
{
    const qsizetype at = bytes.size();
    bytes.resize(at + text.size());
    AnsiInto(text, bytes.data() + at);
}

QByteArray StringToAnsi(const QString& text)
{
    QByteArray bytes;
    AppendAnsi(bytes, text);
    return bytes;
}

QStringList UnstorableCharacters(const QString& text)
{
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (EncodeChar(c))
            continue;
        // A character beyond the basic plane is one character of two halves.
        const qsizetype width
            = (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QString character = text.mid(i, width);
        if (!found.contains(character))
            found.append(character);
        i += width - 1;
    }
    return found;
}

QByteArray ToCrLf(const QByteArray& bytes)
{
    const qsizetype end = CutAtNul(bytes).size();
    QByteArray out;
    out.reserve(end + end / 16);
    const char* text = bytes.constData();
    TLineBreaks breaks(text, end);
    for (qsizetype at = 0; at < end;) {
        const TLineBreak next = breaks.After(at);
        out.append(text + at, next.At - at);
        if (next.Length > 0)
            out.append("\r\n", 2);
        at = next.End();
    }
    return out;
}

QString ToViewText(QByteArrayView bytes)
{
    const QByteArrayView text = CutAtNul(bytes);
    QString view(text.size(), Qt::Uninitialized);
    view.truncate(ToViewUnits(text, reinterpret_cast<char16_t*>(view.data())));
    return view;
}

QByteArrayView CutAtNul(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.first(nul);
}

qsizetype ToViewUnits(QByteArrayView bytes, char16_t* out)
{
    // From one CR to the next: a lone LF is already the view's break, so a
    // cheat of megabytes is widened in as many pieces as it has CRs.
    const qsizetype size = bytes.size();
    const char* in = bytes.constData();
    qsizetype kept = 0;
    TLineBreaks breaks(in, size);
    for (qsizetype at = 0; at < size;) {
        const TLineBreak next = breaks.AfterCr(at);
        AnsiToUnits(QByteArrayView(in + at, next.At - at), out + kept);
        kept += next.At - at;
        if (next.Length > 0)
            out[kept++] = u'\n';
        at = next.End();
    }
    return kept;
}

QString ViewTextToCrLf(const QString& viewText)
{
    QString text = viewText;
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}
