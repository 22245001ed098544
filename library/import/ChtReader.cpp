// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ChtReader.h"

#include <QVarLengthArray>

#include <vector>

namespace {

// Without the spaces at either end, as QStringView::trimmed, but without a
// call for each of the file's lines.
QStringView Trimmed(QStringView text)
{
    const QChar* begin = text.begin();
    const QChar* end = text.end();
    while (begin < end && begin->isSpace())
        ++begin;
    while (begin < end && end[-1].isSpace())
        --end;
    return QStringView(begin, end);
}

// What a code's part is made of, known from one look at its characters.
// Made where it is kept: a copy of its flags, written a byte at a time and
// read as a word, would stall the processor for each part.
struct TToken {
    TToken() = default;
    explicit TToken(QStringView text) : Text(text)
    {
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            const bool hex = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
            Hex = Hex && hex;
            Placeholders = Placeholders && (hex || u == u'?' || u == u'x' || u == u'X');
        }
    }

    QStringView Text;
    bool Hex = true;          // hex digits only
    bool Placeholders = true; // hex digits and the placeholders "?", "x", "X" only
};

// "801AC4AC+0032;813AD894 42C8" -> "801AC4AC 0032", "813AD894 42C8"
bool AllOf(const TToken& token, qsizetype length, bool placeholders)
{
    return token.Text.size() == length && (placeholders ? token.Placeholders : token.Hex);
}

// A cheat's code split at '+' and ';', without spaces around the parts:
// a few dozen on the stack, never a list on the heap.
using TTokens = QVarLengthArray<TToken, 32>;

// Three groups of four are an address split in two and its value
// ("D007+7FB0+????"), when a whole run of groups of four divides into such
// triples; any other run of them is left as it is.
bool IsSplitAddressRun(const TTokens& tokens, qsizetype at, qsizetype end)
{
    if (end - at < 3 || (end - at) % 3 != 0)
        return false;
    for (qsizetype i = at; i < end; i += 3) {
        if (!AllOf(tokens[i], 4, false) || !AllOf(tokens[i + 1], 4, false))
            return false;
    }
    return true;
}

// "address value", the address in one part or two, as a line of `lines`.
void AddCodeLine(TCheatLines& lines, QStringView high, QStringView low, QStringView value)
{
    lines.Append(high);
    lines.Append(low);
    lines.Append(u" ");
    lines.Append(value);
    lines.EndLine();
}

void AddToken(TCheatLines& lines, QStringView token)
{
    lines.Append(token);
    lines.EndLine();
}

// The code lines of `codes`, added to `lines`.
void SplitCodes(QStringView codes, TCheatLines& lines)
{
    TTokens tokens;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= codes.size(); ++i) {
        if (i < codes.size() && codes[i] != QLatin1Char('+') && codes[i] != QLatin1Char(';'))
            continue;
        const QStringView token = Trimmed(codes.sliced(start, i - start));
        if (!token.isEmpty())
            tokens.emplace_back(token);
        start = i + 1;
    }
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (i + 1 < tokens.size() && AllOf(tokens[i], 8, false) && AllOf(tokens[i + 1], 4, true)) {
            AddCodeLine(lines, tokens[i].Text, {}, tokens[i + 1].Text);
            ++i;
        } else if (AllOf(tokens[i], 4, true)) {
            qsizetype end = i;
            while (end < tokens.size() && AllOf(tokens[end], 4, true))
                ++end;
            if (IsSplitAddressRun(tokens, i, end)) {
                for (; i < end; i += 3)
                    AddCodeLine(lines, tokens[i].Text, tokens[i + 1].Text, tokens[i + 2].Text);
            } else {
                for (; i < end; ++i)
                    AddToken(lines, tokens[i].Text);
            }
            --i;
        } else {
            AddToken(lines, tokens[i].Text);
        }
    }
}

// Project64's menus, which RetroArch's N64 cheats keep, put a cheat in a
// group with "\": "Infinite\Rupees" is "Infinite: Rupees". A path to a
// PC game's file ("C:\GAMES\DOOM") is not a group.
void AddDescription(QStringView desc, TCheatLines& lines)
{
    if (!desc.contains(QLatin1Char('\\')) || desc.contains(QLatin1String(":\\"))) {
        lines.Append(Trimmed(desc));
        return;
    }
    bool first = true;
    for (qsizetype at = 0; at <= desc.size();) {
        qsizetype end = desc.indexOf(QLatin1Char('\\'), at);
        if (end < 0)
            end = desc.size();
        const QStringView part = Trimmed(desc.sliced(at, end - at));
        at = end + 1;
        if (part.isEmpty())
            continue;
        if (!first)
            lines.Append(u": ");
        lines.Append(part);
        first = false;
    }
}

} // namespace

namespace {

// The fields of cheat k, as views into the file's text.
struct TChtFields {
    // The views own no text and hold only while ParseCht's argument lives; a field the file lacks
    // stays an empty view.
    QStringView Desc, Code, Address, Value;
};

// The key `word` (small ASCII letters) in any letter case; most keys
// differ from it in length. A key of ASCII letters is compared here, the
// rare other one as Qt folds its case ("\u017F" is an "s").
bool IsWord(QStringView key, QLatin1String word)
{
    if (key.size() != word.size())
        return false;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c >= 0x80)
            return key.compare(word, Qt::CaseInsensitive) == 0;
        if ((c | 0x20) != char16_t(word[i].unicode()))
            return false;
    }
    return true;
}

// "cheat12_desc" -> 12 and "desc"; false for any other key.
bool CheatKey(QStringView key, qsizetype& index, QStringView& field)
{
    if (key.size() < 5 || !IsWord(key.first(5), QLatin1String("cheat")))
        return false;
    qsizetype at = 5;
    index = 0;
    while (at < key.size() && key[at].isDigit() && at < 14) {
        const char16_t c = key[at++].unicode();
        index = index * 10 + (c < 0x80 ? c - u'0' : QChar(c).digitValue());
    }
    if (at == 5 || at >= key.size() || key[at] != QLatin1Char('_'))
        return false;
    field = key.mid(at + 1);
    return true;
}

// Where the cheat keeps `field`'s value, or nowhere: RetroArch writes a
// dozen other fields for each cheat.
QStringView* Field(TChtFields& cheat, QStringView field)
{
    if (IsWord(field, QLatin1String("desc")))
        return &cheat.Desc;
    if (IsWord(field, QLatin1String("code")))
        return &cheat.Code;
    if (IsWord(field, QLatin1String("address")))
        return &cheat.Address;
    if (IsWord(field, QLatin1String("value")))
        return &cheat.Value;
    return nullptr;
}

} // namespace

bool ReadChtCheats(const QString& text, const std::function<void(const TCheatLines&)>& take)
{
    // One pass over the lines; nothing is copied until a cheat is made.
    std::optional<qsizetype> count;
    std::vector<TChtFields> fields;
    qsizetype lines = 0;
    for (qsizetype at = 0; at <= text.size();) {
        qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), at);
        if (lineEnd < 0)
            lineEnd = text.size();
        QStringView line = QStringView(text).sliced(at, lineEnd - at);
        at = lineEnd + 1;
        ++lines;
        line = Trimmed(line);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QStringView key = Trimmed(line.first(equals));
        QStringView value = Trimmed(line.sliced(equals + 1));
        if (value.startsWith(QLatin1Char('"'))) {
            const qsizetype end = value.lastIndexOf(QLatin1Char('"'));
            value = end > 0 ? value.mid(1, end - 1) : value.mid(1);
        }
        if (IsWord(key, QLatin1String("cheats"))) {
            bool ok = false;
            const qsizetype n = value.toLongLong(&ok);
            if (ok && n >= 0)
                count = n;
            continue;
        }
        qsizetype index = 0;
        QStringView field;
        if (!CheatKey(key, index, field) || index > lines) // no more cheats than lines
            continue;
        if (qsizetype(fields.size()) <= index)
            fields.resize(size_t(index + 1));
        TChtFields& cheat = fields[size_t(index)];
        if (QStringView* kept = Field(cheat, field))
            *kept = value;
    }
    if (!count || *count > lines)
        return false;
    TCheatLines cheat;
    for (qsizetype k = 0; k < *count && k < qsizetype(fields.size()); ++k) {
        const TChtFields& raw = fields[size_t(k)];
        cheat.Clear();
        AddDescription(raw.Desc, cheat);
        // Named now, as a code may come; without one the cheat is dropped.
        const bool named = cheat.OpenSize() > 0;
        if (!named) {
            cheat.Append(u"Cheat ");
            cheat.Append(QString::number(k + 1));
        }
        cheat.EndLine();
        SplitCodes(raw.Code, cheat);
        if (cheat.Count() == 1 && !raw.Address.isEmpty()) {
            // A memory cheat: RetroArch keeps the address and value in decimal.
            bool ok = false;
            const qulonglong at = raw.Address.toULongLong(&ok, 0);
            cheat.Append(u"Address ");
            if (ok) {
                cheat.Append(u"0x");
                cheat.Append(QString::number(at, 16).toUpper());
            } else {
                cheat.Append(raw.Address);
            }
            cheat.Append(u", value ");
            cheat.Append(raw.Value.isEmpty() ? QStringView(u"0") : raw.Value);
            cheat.EndLine();
        }
        if (!named && cheat.Count() == 1)
            continue;
        take(cheat);
    }
    return true;
}

std::optional<QList<TImportedCheat>> ParseCht(const QString& text)
{
    QList<TImportedCheat> cheats;
    if (!ReadChtCheats(text, [&cheats](const TCheatLines& cheat) { cheats.append(cheat.Cheat()); }))
        return std::nullopt;
    return cheats;
}
