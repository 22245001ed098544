// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SearchWords.h"

#include "ui/TextFolding.h"

namespace {

// Matches typed text against names in two stages: FoldWords turns text into folded words, then
// WordMatches tries one typed word against one name word, by its start or by its numeric value.
// NameMatches joins the two and wants an answer for each typed word. NarrowsSearch takes words
// that are already folded and mirrors the rules of WordMatches, so a change to one needs a look at
// the other.
bool IsApostrophe(char16_t c)
{
    return c == u'\'' || c == 0x2019 || c == 0x2018 || c == u'`' || c == 0x00B4;
}

bool IsDigits(QStringView word)
{
    if (word.isEmpty())
        return false;
    for (const QChar c : word) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Plain decimal, leading zeros passed over; -1 for what is no number or
// too large to be a Roman one.
int NumberValue(QStringView digits)
{
    int value = 0;
    for (const QChar c : digits) {
        // Callers pass ASCII digits only. Leaving past 3999 also keeps the sum within an int,
        // however long the word: it peaks at 39999.
        value = value * 10 + (c.unicode() - u'0');
        if (value > 3999)
            return -1;
    }
    return value;
}

QString RomanForm(int value)
{
    static const std::pair<int, const char*> steps[]
        = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
           {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString out;
    // Largest step first, with the subtractive pairs in their places: 1994 gives "m", "cm", "xc",
    // "iv".
    for (const auto& [step, letters] : steps) {
        for (; value >= step; value -= step)
            out += QLatin1String(letters);
    }
    return out;
}

// The value of a Roman numeral in its one usual form ("iv", never "iiii"),
// else -1.
int RomanValue(QStringView word)
{
    // The longest numeral up to 3999 is that of 3888, "mmmdccclxxxviii", with 15 letters.
    if (word.isEmpty() || word.size() > 15)
        return -1;
    int value = 0;
    for (qsizetype i = 0; i < word.size(); ++i) {
        static const QLatin1String letters("ivxlcdm");
        static const int values[] = {1, 5, 10, 50, 100, 500, 1000};
        const auto at = [&](qsizetype k) {
            const qsizetype found = letters.indexOf(word[k]);
            return found < 0 ? -1 : values[found];
        };
        const int here = at(i);
        if (here < 0)
            return -1;
        const int next = i + 1 < word.size() ? at(i + 1) : 0;
        // A letter before a larger one counts against it: "xiv" is 10 - 1 + 5 = 14.
        value += next > here ? -here : here;
    }
    // The sum alone would take "iiii" for 4 and "ic" for 99; writing the value back and comparing
    // refuses both.
    return value > 0 && value <= 3999 && RomanForm(value) == word ? value : -1;
}

} // namespace

void FoldWords(QStringView text, std::u16string& folded)
{
    folded.clear();
    bool inWord = false;
    for (const QChar qc : text) {
        const TFoldedChar f = FoldCharForSearch(qc.unicode());
        if (f.Size == 0) {
            // An apostrophe inside a word keeps it whole.
            if (IsApostrophe(qc.unicode()))
                continue;
            // Only the first separator after a word writes a space, so a run of them, or one at
            // the start, adds nothing.
            if (inWord)
                folded.push_back(u' ');
            inWord = false;
            continue;
        }
        folded.append(f.Units, size_t(f.Size));
        inWord = true;
    }
    if (inWord)
        folded.push_back(u' ');
}

QStringList FoldedWords(QStringView text)
{
    std::u16string folded;
    FoldWords(text, folded);
    return QStringView(folded.data(), qsizetype(folded.size())).toString().split(u' ', Qt::SkipEmptyParts);
}

bool WordMatches(QStringView typed, QStringView word)
{
    if (IsDigits(typed)) {
        if (IsDigits(word))
            return NumberValue(typed) >= 0 ? NumberValue(typed) == NumberValue(word) : typed == word;
        const int value = NumberValue(typed);
        // NumberValue and RomanValue both use -1 for a failure; without the test for a positive
        // value, a typed 5000 would match every word that is no numeral.
        return value > 0 && RomanValue(word) == value;
    }
    if (word.startsWith(typed))
        return true;
    const int roman = RomanValue(typed);
    return roman > 0 && IsDigits(word) && NumberValue(word) == roman;
}

bool NameMatches(QStringView typed, QStringView name)
{
    const QStringList words = FoldedWords(name);
    for (const QString& t : FoldedWords(typed)) {
        if (std::none_of(words.begin(), words.end(), [&t](const QString& w) { return WordMatches(t, w); }))
            return false;
    }
    return true;
}

bool NarrowsSearch(const QStringList& before, const QStringList& typed)
{
    if (before.size() > typed.size())
        return false;
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (before[i] == typed[i])
            continue;
        // A longer start answers fewer words, but a number answers only
        // itself, and a numeral its number as well.
        const bool last = i + 1 == before.size();
        // "1" grown to "12" gains XII, and "x" grown to "xi" gains 11, so neither may reuse the
        // earlier answers; "ma" grown to "mar" may.
        if (!last || !typed[i].startsWith(before[i]) || IsDigits(before[i]) || IsDigits(typed[i])
            || RomanValue(typed[i]) > 0)
            return false;
    }
    return true;
}
