// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CollectionText.h"

#include "runtime/Ansi.h"

#include <QHash>
#include <QStringDecoder>

#include <cstring>
#include <optional>

namespace {

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The letters of one run of code-page bytes, when the run is UTF-8 from end
// to end. Its one common damage is forgiven: a closing quote (E2 80 9D)
// whose last byte the code page leaves undefined, so that the tool that
// encoded it again dropped it ("â€" before a space).
std::optional<QString> Utf8OfRun(const QByteArray& run)
{
    QString text;
    qsizetype i = 0;
    while (i < run.size()) {
        const unsigned char lead = uchar(run[i]);
        const int length = lead >= 0xC2 && lead <= 0xDF ? 2
            : lead >= 0xE0 && lead <= 0xEF              ? 3
            : lead >= 0xF0 && lead <= 0xF4              ? 4
                                                        : 0;
        if (length == 0)
            return std::nullopt;
        if (i + length > run.size()) {
            if (run.mid(i) == QByteArrayLiteral("\xE2\x80")) {
                text += QChar(0x201D);
                break;
            }
            return std::nullopt;
        }
        for (int k = 1; k < length; ++k) {
            if (!IsContinuation(uchar(run[i + k])))
                return std::nullopt;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString letter = utf8.decode(QByteArrayView(run).sliced(i, length));
        if (utf8.hasError())
            return std::nullopt; // too long a form, or half of a pair
        text += letter;
        i += length;
    }
    return text;
}

// Where the first character above ASCII is at `from` or after, or the end:
// sixteen at a time, in a loop the compiler makes wide, as nearly all of a
// collection's text is ASCII.
qsizetype AboveAscii(QStringView text, qsizetype from)
{
    const char16_t* units = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = from;
    for (; i + 16 <= n; i += 16) {
        char16_t any = 0;
        for (int k = 0; k < 16; ++k)
            any |= units[i + k];
        if (any >= 0x80)
            break;
    }
    while (i < n && units[i] < 0x80)
        ++i;
    return i;
}

// A text rewritten in place from front to back, each piece replaced by one
// no longer than it, so that what is written never overtakes what is still
// to be read: no second string, and the text detached only at its first
// change.
class TInPlace {
public:
    explicit TInPlace(QString& text) : FText(text) { }

    // The text before `to` kept as it is.
    void Keep(qsizetype to)
    {
        if (FData && FWrite != FRead)
            std::memmove(FData + FWrite, FData + FRead, size_t(to - FRead) * sizeof(QChar));
        FWrite += to - FRead;
        FRead = to;
    }
    // The text from where Keep left it to `to` replaced by `with`.
    void Replace(qsizetype to, QStringView with)
    {
        Q_ASSERT(with.size() <= to - FRead);
        if (!FData)
            FData = FText.data();
        std::memcpy(FData + FWrite, with.data(), size_t(with.size()) * sizeof(QChar));
        FWrite += with.size();
        FRead = to;
    }
    // Whether anything was replaced.
    bool Finish()
    {
        if (!FData)
            return false;
        Keep(FText.size());
        FText.truncate(FWrite);
        return true;
    }

private:
    QString& FText;
    QChar* FData = nullptr; // once written to
    qsizetype FRead = 0, FWrite = 0;
};

// Letters encoded twice read as runs of code-page letters whose bytes are
// UTF-8; a run is mended only when all of it is, so that a text meant as
// Windows-1252 ("Café", "“quoted”") stays as it is. A run's letters are
// never more than its bytes, and so than its characters. False when no run
// changed.
bool DecodedOnceMore(QString& text)
{
    TInPlace mended(text);
    QByteArray run;
    for (qsizetype i = AboveAscii(text, 0); i < text.size(); i = AboveAscii(text, i)) {
        run.resize(0);
        qsizetype end = i;
        for (; end < text.size() && text.at(end).unicode() >= 0x80; ++end) {
            const std::optional<char> byte = CharToAnsi(text.at(end).unicode());
            if (!byte)
                break;
            run += *byte;
        }
        if (end == i) {
            ++i;
            continue;
        }
        const std::optional<QString> letters = Utf8OfRun(run);
        if (letters && letters->size() <= end - i && *letters != QStringView(text).sliced(i, end - i)) {
            mended.Keep(i);
            mended.Replace(end, *letters);
        }
        i = end;
    }
    return mended.Finish();
}

// HTML's names for the letters of U+00A0 to U+00FF, in their order.
const char* const kLatin1Names[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
};
static_assert(std::size(kLatin1Names) == 0x100 - 0xA0);

// The other names a cheat's text may hold: markup's own and the
// punctuation of the code page.
const QPair<const char*, char16_t> kOtherNames[] = {
    {"amp", u'&'},         {"lt", u'<'},          {"gt", u'>'},          {"quot", u'"'},        {"apos", u'\''},
    {"euro", u'\u20AC'},   {"sbquo", u'\u201A'},  {"fnof", u'\u0192'},   {"bdquo", u'\u201E'},  {"hellip", u'\u2026'},
    {"dagger", u'\u2020'}, {"Dagger", u'\u2021'}, {"circ", u'\u02C6'},   {"permil", u'\u2030'}, {"Scaron", u'\u0160'},
    {"lsaquo", u'\u2039'}, {"OElig", u'\u0152'},  {"lsquo", u'\u2018'},  {"rsquo", u'\u2019'},  {"ldquo", u'\u201C'},
    {"rdquo", u'\u201D'},  {"bull", u'\u2022'},   {"ndash", u'\u2013'},  {"mdash", u'\u2014'},  {"tilde", u'\u02DC'},
    {"trade", u'\u2122'},  {"scaron", u'\u0161'}, {"rsaquo", u'\u203A'}, {"oelig", u'\u0153'},  {"Yuml", u'\u0178'},
};

const QHash<QString, char16_t>& EntityNames()
{
    static const QHash<QString, char16_t> names = [] {
        QHash<QString, char16_t> table;
        for (qsizetype i = 0; i < qsizetype(std::size(kLatin1Names)); ++i)
            table.insert(QLatin1String(kLatin1Names[i]), char16_t(0xA0 + i));
        for (const auto& [name, c] : kOtherNames)
            table.insert(QLatin1String(name), c);
        return table;
    }();
    return names;
}

// The character an entity's name or number stands for, if it is one a
// line of text may hold.
std::optional<QString> EntityText(QStringView name)
{
    if (name.startsWith(QLatin1Char('#'))) {
        const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
        bool ok = false;
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code < 0x20 || code == 0x7F || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        // Pages written for Windows number its punctuation by its bytes.
        if (code >= 0x80 && code < 0xA0) {
            const char16_t c = AnsiToChar(uchar(code));
            return c == char16_t(code) ? std::nullopt : std::optional<QString>(QString(QChar(c)));
        }
        const char32_t wide = code;
        return QString::fromUcs4(&wide, 1);
    }
    const auto found = EntityNames().constFind(name.toString());
    if (found == EntityNames().cend())
        return std::nullopt;
    return QString(QChar(*found));
}

// In place: a character is never longer than its entity.
void DecodeEntities(QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return;
    TInPlace decoded(text);
    for (qsizetype amp = text.indexOf(QLatin1Char('&')); amp >= 0;) {
        // The longest name is eight letters: a ';' farther away ends none.
        const qsizetype semicolon
            = QStringView(text).first(qMin(text.size(), amp + 11)).indexOf(QLatin1Char(';'), amp + 1);
        const std::optional<QString> character
            = semicolon > amp + 1 ? EntityText(QStringView(text).sliced(amp + 1, semicolon - amp - 1)) : std::nullopt;
        if (character && character->size() <= semicolon + 1 - amp) {
            decoded.Keep(amp);
            decoded.Replace(semicolon + 1, *character);
            amp = text.indexOf(QLatin1Char('&'), semicolon + 1);
        } else {
            amp = text.indexOf(QLatin1Char('&'), amp + 1);
        }
    }
    decoded.Finish();
}

void Repair(QString& text)
{
    // A text encoded three times is mended in two rounds.
    for (int round = 0; round < 3; ++round) {
        if (!DecodedOnceMore(text))
            break;
    }
    DecodeEntities(text);
}

} // namespace

QString RepairCollectionText(const QString& text)
{
    QString mended = text;
    Repair(mended);
    return mended;
}

QString DecodeCollectionText(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (utf8.hasError())
        text = AnsiToString(view);
    Repair(text);
    return text;
}

bool LooksLikeText(const QByteArray& bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != '\f' && byte != 0x1A)
            return false;
        if (byte == 0x7F)
            return false;
    }
    return true;
}
