// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ChtReader.h"

#include <QVarLengthArray>

#include <vector>

namespace {

// "801AC4AC+0032;813AD894 42C8" -> "801AC4AC 0032", "813AD894 42C8"
bool AllOf(QStringView token, qsizetype length, bool placeholders)
{
    if (token.size() != length)
        return false;
    for (const QChar c : token) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
        const bool placeholder = c == QLatin1Char('?') || c == QLatin1Char('x') || c == QLatin1Char('X');
        if (!hex && !(placeholders && placeholder))
            return false;
    }
    return true;
}

// A cheat's code split at '+' and ';', without spaces around the parts:
// a few dozen views on the stack, never a list on the heap.
using TTokens = QVarLengthArray<QStringView, 32>;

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

// "address value", the address in one part or two, made in one piece.
QString CodeLine(QStringView high, QStringView low, QStringView value)
{
    QString line;
    line.reserve(high.size() + low.size() + 1 + value.size());
    line.append(high).append(low).append(QLatin1Char(' ')).append(value);
    return line;
}

QStringList SplitCodes(QStringView codes)
{
    TTokens tokens;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= codes.size(); ++i) {
        if (i < codes.size() && codes[i] != QLatin1Char('+') && codes[i] != QLatin1Char(';'))
            continue;
        const QStringView token = codes.mid(start, i - start).trimmed();
        if (!token.isEmpty())
            tokens.append(token);
        start = i + 1;
    }
    QStringList result;
    result.reserve(tokens.size());
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (i + 1 < tokens.size() && AllOf(tokens[i], 8, false) && AllOf(tokens[i + 1], 4, true)) {
            result.append(CodeLine(tokens[i], {}, tokens[i + 1]));
            ++i;
        } else if (AllOf(tokens[i], 4, true)) {
            qsizetype end = i;
            while (end < tokens.size() && AllOf(tokens[end], 4, true))
                ++end;
            if (IsSplitAddressRun(tokens, i, end)) {
                for (; i < end; i += 3)
                    result.append(CodeLine(tokens[i], tokens[i + 1], tokens[i + 2]));
            } else {
                for (; i < end; ++i)
                    result.append(tokens[i].toString());
            }
            --i;
        } else {
            result.append(tokens[i].toString());
        }
    }
    return result;
}

// Project64's menus, which RetroArch's N64 cheats keep, put a cheat in a
// group with "\": "Infinite\Rupees" is "Infinite: Rupees". A path to a
// PC game's file ("C:\GAMES\DOOM") is not a group.
QString DescriptionText(QStringView desc)
{
    if (!desc.contains(QLatin1Char('\\')) || desc.contains(QLatin1String(":\\")))
        return desc.trimmed().toString();
    QStringList parts;
    for (const QStringView part : desc.split(QLatin1Char('\\'))) {
        if (!part.trimmed().isEmpty())
            parts.append(part.trimmed().toString());
    }
    return parts.join(QLatin1String(": "));
}

} // namespace

namespace {

// The fields of cheat k, as views into the file's text.
struct TChtFields {
    QStringView Desc, Code, Address, Value;
};

// The key `word` in any letter case; most keys differ from it in length.
bool IsWord(QStringView key, QLatin1String word)
{
    return key.size() == word.size() && key.compare(word, Qt::CaseInsensitive) == 0;
}

// "cheat12_desc" -> 12 and "desc"; false for any other key.
bool CheatKey(QStringView key, qsizetype& index, QStringView& field)
{
    if (!key.startsWith(QLatin1String("cheat"), Qt::CaseInsensitive))
        return false;
    qsizetype at = 5;
    index = 0;
    while (at < key.size() && key[at].isDigit() && at < 14)
        index = index * 10 + key[at++].digitValue();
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

bool ReadChtCheats(const QString& text, const std::function<void(const TImportedCheat&)>& take)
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
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        QStringView value = line.mid(equals + 1).trimmed();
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
    TImportedCheat cheat;
    for (qsizetype k = 0; k < *count && k < qsizetype(fields.size()); ++k) {
        const TChtFields& raw = fields[size_t(k)];
        cheat.Description = DescriptionText(raw.Desc);
        cheat.Codes = SplitCodes(raw.Code);
        if (cheat.Codes.isEmpty() && !raw.Address.isEmpty()) {
            // A memory cheat: RetroArch keeps the address and value in decimal.
            bool ok = false;
            const qulonglong at = raw.Address.toULongLong(&ok, 0);
            const QString shown
                = ok ? QStringLiteral("0x") + QString::number(at, 16).toUpper() : raw.Address.toString();
            cheat.Codes.append(QStringLiteral("Address %1, value %2")
                                   .arg(shown, raw.Value.isEmpty() ? QStringLiteral("0") : raw.Value.toString()));
        }
        if (cheat.Description.isEmpty() && cheat.Codes.isEmpty())
            continue;
        if (cheat.Description.isEmpty())
            cheat.Description = QStringLiteral("Cheat %1").arg(k + 1);
        take(cheat);
    }
    return true;
}

std::optional<QList<TImportedCheat>> ParseCht(const QString& text)
{
    QList<TImportedCheat> cheats;
    if (!ReadChtCheats(text, [&cheats](const TImportedCheat& cheat) { cheats.append(cheat); }))
        return std::nullopt;
    return cheats;
}
