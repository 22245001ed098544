// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/ListFile.h"

#include "lists/TextLines.h"
#include "runtime/Ansi.h"
#include "runtime/LineBreaks.h"

#include <QCoreApplication>

namespace {

// The texts of this file that people read, for translation.
struct TTextTexts {
    Q_DECLARE_TR_FUNCTIONS(TTextTexts)
};

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';

// A list seen as a run of code units after its byte order mark: bytes for
// ANSI and UTF-8, pairs of bytes for UTF-16.
struct TUnits {
    const QByteArray& Bytes;
    TTextEncoding Encoding;
    qsizetype Start = 0; // after the byte order mark
    int Width = 1;
    bool BigEndian = false;

    explicit TUnits(const QByteArray& bytes) : Bytes(bytes), Encoding(DetectEncoding(bytes))
    {
        switch (Encoding) {
        case TTextEncoding::Ansi:
            Start = 0, Width = 1, BigEndian = false;
            break;
        case TTextEncoding::Utf8:
            Start = 3, Width = 1, BigEndian = false;
            break;
        case TTextEncoding::Utf16LE:
            Start = 2, Width = 2, BigEndian = false;
            break;
        case TTextEncoding::Utf16BE:
            Start = 2, Width = 2, BigEndian = true;
            break;
        }
    }
    // The position after the last whole unit; an odd byte of UTF-16 is past it.
    qsizetype End() const { return Start + (Bytes.size() - Start) / Width * Width; }
    // The number of whole units.
    qsizetype Count() const { return (End() - Start) / Width; }
    // The unit at byte position i.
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

// `units` with every break made CR LF; what follows the last whole unit
// (an odd byte of UTF-16) is kept as it is.
template<typename TUnitSource> void CopyWithCrLf(const TUnits& units, TUnitSource source, QByteArray& out)
{
    const char* bytes = units.Bytes.constData();
    const qsizetype count = units.Count();
    TLineBreaks breaks(source, count);
    qsizetype run = 0; // the units since the last break, copied whole
    for (;;) {
        const TLineBreak next = breaks.After(run);
        if (next.Length == 0)
            break;
        out.append(bytes + units.Start + run * units.Width, (next.At - run) * units.Width);
        units.Put(out, kCr);
        units.Put(out, kLf);
        run = next.End();
    }
    out.append(bytes + units.Start + run * units.Width, units.Bytes.size() - units.Start - run * units.Width);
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
    if (DetectEncoding(bytes) == TTextEncoding::Ansi) {
        const qsizetype nul = bytes.indexOf('\0');
        return AnsiToString(nul < 0 ? QByteArrayView(bytes) : QByteArrayView(bytes).first(nul));
    }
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

namespace {

// Whether every break of the bytes is CR LF and the last line is ended:
// how Vantrel writes a list, and the list then stays as it is.
bool EndedWithCrLfOnly(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n < 2 || !bytes.endsWith("\r\n") || bytes.front() == '\n')
        return false;
    // Without a branch, for the compiler to take many bytes at a time: a
    // list of a million names is scanned for each append.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    unsigned char lone = 0;
    for (qsizetype i = 1; i < n; ++i)
        lone |= static_cast<unsigned char>(p[i] == '\n') ^ static_cast<unsigned char>(p[i - 1] == '\r');
    return lone == 0;
}

} // namespace

TAppendedText AppendedText(const QByteArray& bytes, const QString& line)
{
    const TUnits units(bytes);
    if (units.Width == 1 && EndedWithCrLfOnly(QByteArrayView(bytes).sliced(units.Start))) {
        const QByteArray encoded = units.Encoding == TTextEncoding::Utf8 ? line.toUtf8() : StringToAnsi(line);
        return {bytes.size(), encoded + "\r\n"};
    }
    return {0, AppendTextLine(bytes, line)};
}

QByteArray AppendTextLine(const QByteArray& bytes, const QString& line)
{
    const TUnits units(bytes);
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 16 + (line.size() + 2) * units.Width);
    out.append(bytes.constData(), units.Start);
    if (units.Width == 1)
        CopyWithCrLf(units, bytes.constData() + units.Start, out);
    else
        CopyWithCrLf(
            units, [&units](qsizetype i) { return units.At(units.Start + i * 2); }, out);

    QByteArray encoded;
    switch (units.Encoding) {
    case TTextEncoding::Ansi:
        encoded = StringToAnsi(line);
        break;
    case TTextEncoding::Utf8:
        encoded = line.toUtf8();
        break;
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
    if (empty || (units.End() == bytes.size() && out.endsWith(crLf)))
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
