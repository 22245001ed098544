// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ansi.h"

#include "TextLines.h"

#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <cstring>
#include <optional>

namespace {

// The texts of this file that people read, for translation.
struct TTextTexts {
    Q_DECLARE_TR_FUNCTIONS(TTextTexts)
};

// Code points of the bytes 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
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

qsizetype TextEnd(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes.size() : nul;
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

QByteArray StringToAnsi(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text)
        bytes.append(EncodeChar(c.unicode()).value_or('?'));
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
        const qsizetype width =
            (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
        const QString character = text.mid(i, width);
        if (!found.contains(character))
            found.append(character);
        i += width - 1;
    }
    return found;
}

QList<QByteArray> SplitLines(const QByteArray& bytes)
{
    QList<QByteArray> lines;
    const qsizetype end = TextEnd(bytes);
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < end) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.append(bytes.mid(start, i - start));
            i += (c == '\r' && i + 1 < end && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < end)
        lines.append(bytes.mid(start, end - start));
    return lines;
}

QByteArray ToCrLf(const QByteArray& bytes)
{
    const qsizetype end = TextEnd(bytes);
    QByteArray out;
    out.reserve(end + end / 16);
    for (qsizetype i = 0; i < end; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            out.append("\r\n");
            if (c == '\r' && i + 1 < end && bytes[i + 1] == '\n')
                ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

QString ToViewText(const QByteArray& bytes)
{
    // Line by line, from one CR to the next: a cheat of megabytes is a
    // hundred thousand lines, each found by memchr and widened at once.
    const qsizetype size = TextEnd(bytes);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    QString text(size, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    qsizetype kept = 0;
    for (qsizetype at = 0; at < size;) {
        const void* cr = std::memchr(in + at, '\r', size_t(size - at));
        const qsizetype end = cr ? static_cast<const unsigned char*>(cr) - in : size;
        AnsiToUnits(QByteArrayView(in + at, end - at), out + kept);
        kept += end - at;
        if (!cr)
            break;
        out[kept++] = u'\n';
        at = end + 1;
        if (at < size && in[at] == '\n')
            ++at;
    }
    text.truncate(kept);
    return text;
}

QString ViewTextToCrLf(const QString& viewText)
{
    QString text = viewText;
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString CrLfToViewText(const QString& text)
{
    QString view = text;
    view.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return view;
}

namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

// A text file seen as a run of code units after its byte order mark: bytes
// for ANSI and UTF-8, pairs of bytes for UTF-16.
struct TUnits {
    const QByteArray& Bytes;
    TTextEncoding Encoding;
    qsizetype Start = 0; // after the byte order mark
    int Width = 1;
    bool BigEndian = false;

    explicit TUnits(const QByteArray& bytes) : Bytes(bytes), Encoding(DetectEncoding(bytes))
    {
        switch (Encoding) {
        case TTextEncoding::Ansi: Start = 0, Width = 1, BigEndian = false; break;
        case TTextEncoding::Utf8: Start = 3, Width = 1, BigEndian = false; break;
        case TTextEncoding::Utf16LE: Start = 2, Width = 2, BigEndian = false; break;
        case TTextEncoding::Utf16BE: Start = 2, Width = 2, BigEndian = true; break;
        }
    }
    // The position after the last whole unit; an odd byte of UTF-16 is past it.
    qsizetype End() const { return Start + (Bytes.size() - Start) / Width * Width; }
    char16_t At(qsizetype i) const
    {
        const auto b = [&](qsizetype k) { return char16_t(static_cast<unsigned char>(Bytes[k])); };
        if (Width == 1)
            return b(i);
        return BigEndian ? char16_t(b(i) << 8 | b(i + 1)) : char16_t(b(i + 1) << 8 | b(i));
    }
    void Put(QByteArray& out, char16_t unit) const
    {
        if (Width == 1) {
            out.append(char(unit));
        } else if (BigEndian) {
            out.append(char(unit >> 8)).append(char(unit & 0xFF));
        } else {
            out.append(char(unit & 0xFF)).append(char(unit >> 8));
        }
    }
};

QString DecodeUnicode(const QByteArray& bytes)
{
    const TUnits units(bytes);
    if (units.Encoding == TTextEncoding::Utf8)
        return QString::fromUtf8(bytes.constData() + units.Start, bytes.size() - units.Start);
    QString text;
    text.reserve((units.End() - units.Start) / 2);
    for (qsizetype i = units.Start; i < units.End(); i += 2)
        text.append(QChar(units.At(i)));
    return text;
}

} // namespace

TTextEncoding DetectEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TTextEncoding::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return TTextEncoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return TTextEncoding::Utf16BE;
    return TTextEncoding::Ansi;
}

QString DecodeText(const QByteArray& bytes)
{
    if (DetectEncoding(bytes) == TTextEncoding::Ansi)
        return AnsiToString(QByteArrayView(bytes).first(TextEnd(bytes)));
    QString text = DecodeUnicode(bytes);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

QStringList SplitTextLines(const QByteArray& bytes)
{
    const TTextLines lines = TextLines(bytes);
    QStringList out;
    out.reserve(lines.Count());
    for (qsizetype i = 0; i < lines.Count(); ++i)
        out.append(lines.Line(i));
    return out;
}

QByteArray AppendTextLine(const QByteArray& bytes, const QString& line)
{
    const TUnits units(bytes);
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 16 + (line.size() + 2) * units.Width);
    out.append(bytes.constData(), units.Start);
    const qsizetype end = units.End();
    qsizetype run = units.Start; // the text since the last break, copied whole
    for (qsizetype i = units.Start; i < end; i += units.Width) {
        const char16_t unit = units.At(i);
        if (unit != kCr && unit != kLf)
            continue;
        const bool crLfAlready = unit == kCr && i + units.Width < end && units.At(i + units.Width) == kLf;
        out.append(bytes.constData() + run, i - run);
        units.Put(out, kCr);
        units.Put(out, kLf);
        if (crLfAlready)
            i += units.Width;
        run = i + units.Width;
    }
    out.append(bytes.constData() + run, bytes.size() - run);

    QByteArray encoded;
    switch (units.Encoding) {
    case TTextEncoding::Ansi: encoded = StringToAnsi(line); break;
    case TTextEncoding::Utf8: encoded = line.toUtf8(); break;
    default:
        for (QChar c : line)
            units.Put(encoded, c.unicode());
    }
    QByteArray crLf;
    units.Put(crLf, kCr);
    units.Put(crLf, kLf);

    const bool empty = out.size() == units.Start;
    // An ANSI list that would begin with the bytes of a byte order mark
    // ("\u00ff\u00fe...") would read back as another encoding; it is
    // written as UTF-8 with its mark instead, which reads back as it was.
    if (empty && units.Encoding == TTextEncoding::Ansi && DetectEncoding(encoded) != TTextEncoding::Ansi)
        return "\xEF\xBB\xBF" + line.toUtf8() + "\r\n";
    if (empty || (end == bytes.size() && out.endsWith(crLf)))
        return out.append(encoded).append(crLf);
    return out.append(crLf).append(encoded);
}

std::optional<QString> ListCannotBeExtended(const QByteArray& bytes)
{
    const TTextEncoding encoding = DetectEncoding(bytes);
    if (encoding == TTextEncoding::Utf16LE || encoding == TTextEncoding::Utf16BE) {
        if (bytes.size() % 2 != 0)
            return TTextTexts::tr("it is UTF-16 text with its last character cut off");
        return std::nullopt;
    }
    // Text of ASCII letters in UTF-16 has a NUL in every other byte.
    const qsizetype sample = qMin<qsizetype>(bytes.size(), 256) & ~qsizetype(1);
    qsizetype evenNuls = 0, oddNuls = 0;
    for (qsizetype i = 0; i < sample; i += 2) {
        evenNuls += bytes[i] == '\0';
        oddNuls += bytes[i + 1] == '\0';
    }
    if (sample >= 4 && qMax(evenNuls, oddNuls) * 4 >= sample / 2 * 3)
        return TTextTexts::tr("it is UTF-16 text without a byte order mark; save it with one");
    // A line added after a NUL would never be read.
    if (bytes.contains('\0'))
        return TTextTexts::tr("it holds a NUL byte, and nothing after it is read");
    return std::nullopt;
}
