// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/GameNames.h"

#include "import/CollectionText.h"

#include "library/Cheats.h"

#include <QRegularExpression>

#include <array>
#include <tuple>

const TPlatform* PlatformOfSystemFolder(const QString& folderName)
{
    for (const TPlatform& platform : Platforms()) {
        for (const QString& folder : platform.CollectionFolders) {
            if (folderName.compare(folder, Qt::CaseInsensitive) == 0)
                return &platform;
        }
    }
    return nullptr;
}

const TPlatform* PlatformOfSystemPath(const QString& path)
{
    QStringList folders = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    folders.removeLast();
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        if (const TPlatform* platform = PlatformOfSystemFolder(folders[i]))
            return platform;
    }
    return nullptr;
}

const TPlatform* PlatformOfTypeFolder(const QString& folderName)
{
    for (const TPlatform& platform : Platforms()) {
        if (folderName.compare(platform.Caption, Qt::CaseInsensitive) == 0)
            return &platform;
    }
    return nullptr;
}

namespace {

// "Lion King, The" and "Legend of Zelda The": the article back in front.
QString ArticleInFront(const QString& title)
{
    thread_local const QRegularExpression withComma(QStringLiteral("^(.*\\S),\\s*(The|A|An)$"),
                                                    QRegularExpression::CaseInsensitiveOption);
    thread_local const QRegularExpression withoutComma(QStringLiteral("^(.*\\S)\\s+(The)$"),
                                                       QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpression* pattern : {&withComma, &withoutComma}) {
        const QRegularExpressionMatch match = pattern->match(title);
        if (match.hasMatch())
            return match.captured(2) + QLatin1Char(' ') + match.captured(1);
    }
    return title;
}

bool AnyLowerCase(const QString& text)
{
    for (const QChar c : text) {
        if (c.isLower())
            return true;
    }
    return false;
}

// File names cannot hold & : / ? and the like, and collections write "_"
// for them. Between words it was "&" ("Bill _ Ted's"), after a word a
// colon, inside a word most often "/" ("1_3"), which a library name cannot
// hold either. A name without any space used "_" for its spaces.
QString UnderscoresRead(const QString& title)
{
    if (!title.contains(QLatin1Char('_')))
        return title;
    QString text = title.trimmed();
    if (!text.contains(QLatin1Char(' ')))
        return text.replace(QLatin1Char('_'), QLatin1Char(' '));
    thread_local const QRegularExpression between(QStringLiteral("\\s+_+\\s+"));
    thread_local const QRegularExpression after(QStringLiteral("(?<=\\S)_+\\s+"));
    thread_local const QRegularExpression inside(QStringLiteral("(?<=\\S)_+(?=\\S)"));
    text.replace(between, QStringLiteral(" & "))
        .replace(after, QStringLiteral(": "))
        .replace(inside, QStringLiteral("-"))
        .replace(QLatin1Char('_'), QLatin1Char(' '));
    return text;
}

// The tags a name may carry after its title, outside any parentheses: a
// revision or version ("Rev 1", "Rev A", "V1.1", "v2"), a file variant
// ("f1"), a television standard. "Revolution", "V2" and "F1" are words of
// titles ("Custom Robo V2"); so is "USA", except after a title in capitals
// ("DOOM 64 USA"), where nothing else tells the tag from the title.
QString WithoutTrailingTags(QString title)
{
    thread_local const QRegularExpression tag(
        QStringLiteral("\\s+(?:(?i:version)\\s*\\d[\\w.]*|[Vv]\\d+(?:\\.\\d+)+[a-z]?"
                       "|v\\d+[a-z]?|(?i:rev)(?:\\s*\\d+(?:\\.\\d+)*|\\s+[A-Za-z])"
                       "|f\\d|NTSC(?:-[UJ])?|PAL)$"));
    thread_local const QRegularExpression region(QStringLiteral("\\s+USA$"));
    for (;;) {
        const qsizetype before = title.size();
        title.remove(tag);
        if (!AnyLowerCase(title))
            title.remove(region);
        if (title.size() == before)
            return title;
    }
}

} // namespace

QString GameTitleFromFileName(const QString& baseName)
{
    thread_local const QRegularExpression groups(QStringLiteral("\\s*(\\([^()]*\\)|\\[[^\\[\\]]*\\])"));
    QString title = RepairCollectionText(baseName).remove(groups);
    title = WithoutTrailingTags(UnderscoresRead(title).simplified());
    // The first " - " is where the title had its colon; the article moved
    // to the end of the part before it.
    const qsizetype dash = title.indexOf(QLatin1String(" - "));
    if (dash < 0)
        return ArticleInFront(title);
    const QString rest = title.mid(dash + 3).trimmed();
    const QString main = ArticleInFront(title.left(dash).trimmed());
    return rest.isEmpty() ? main : main + QLatin1String(": ") + rest;
}

namespace {

bool IsApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019) || c == QLatin1Char('`') || c == QChar(0xB4);
}

} // namespace

namespace {

// What a character below U+0250 (ASCII and the Latin letters with accents)
// adds to a match key: an import into a list of a million names keys every
// one of them, and looking each character up in Qt's tables for that takes
// most of the import's time.
struct TKeyPart {
    char16_t Units[3] = {};
    int Count = 0;
};
constexpr char16_t kLatinEnd = 0x250;

const std::array<TKeyPart, kLatinEnd>& LatinKeyParts()
{
    static const std::array<TKeyPart, kLatinEnd> table = [] {
        std::array<TKeyPart, kLatinEnd> parts{};
        for (char16_t u = 0; u < kLatinEnd; ++u) {
            const QChar c(u);
            if (!c.isLetterOrNumber())
                continue;
            TKeyPart& part = parts[u];
            // Accents of Latin letters only: in other scripts a mark can
            // make another letter (the kana "ga" is "ka" with one).
            if (u < 0x80 || c.decompositionTag() != QChar::Canonical) {
                part.Units[part.Count++] = c.toCaseFolded().unicode();
                continue;
            }
            for (const QChar piece : c.decomposition()) {
                if (piece.category() != QChar::Mark_NonSpacing && part.Count < 3)
                    part.Units[part.Count++] = piece.toCaseFolded().unicode();
            }
        }
        return parts;
    }();
    return table;
}

} // namespace

QString GameMatchKey(const QString& title)
{
    // Nothing between the letters counts: "Doom 64" is "Doom64", "Majoras"
    // "Majora's", "Pac-Man" "Pac Man".
    const std::array<TKeyPart, kLatinEnd>& latin = LatinKeyParts();
    // At most three units for each of the title's.
    QString key(title.size() * 3, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    qsizetype length = 0;
    for (const QChar c : title) {
        const char16_t u = c.unicode();
        if (u < kLatinEnd) {
            const TKeyPart& part = latin[u];
            for (int k = 0; k < part.Count; ++k)
                out[length++] = part.Units[k];
        } else if (c.isLetterOrNumber()) {
            out[length++] = c.toCaseFolded().unicode();
        }
    }
    key.truncate(length);
    return key;
}

namespace {

// How well a spelling names its game, best highest.
auto SpellingRank(const QString& spelling)
{
    bool upper = false, lower = false, apostrophe = false;
    int accented = 0;
    for (const QChar c : spelling) {
        upper = upper || c.isUpper();
        lower = lower || c.isLower();
        apostrophe = apostrophe || IsApostrophe(c);
        accented += c.isLetter() && c.unicode() >= 0x80;
    }
    return std::tuple{IsSafeGameName(spelling), upper && lower, apostrophe, accented};
}

} // namespace

QString BetterSpelling(const QString& first, const QString& second)
{
    return SpellingRank(second) > SpellingRank(first) ? second : first;
}

namespace {

// A word of a title in capitals in the case it has in a title: small words
// in lower case, numerals, abbreviations without vowels ("WCW") and
// numbers as they are.
QString WordInCase(const QString& word, bool first)
{
    thread_local const QRegularExpression roman(QStringLiteral("^(?=[IVX])X{0,3}(IX|IV|V?I{0,3})$"));
    thread_local const QRegularExpression ordinal(QStringLiteral("^\\d+(ST|ND|RD|TH)$"));
    static const QStringList small{"A",    "AN",  "AND", "AS", "AT", "BUT", "BY", "FOR", "FROM", "IN",
                                   "INTO", "NOR", "OF",  "ON", "OR", "THE", "TO", "VS",  "WITH"};
    static const QStringList titles{"DR", "MR", "MRS", "MS", "SR", "JR", "ST"};
    if (ordinal.match(word).hasMatch())
        return word.toLower();
    bool digit = false, vowel = false;
    for (const QChar c : word) {
        digit = digit || c.isDigit();
        vowel = vowel || QStringLiteral("AEIOUY").contains(c.toUpper());
    }
    if (!first && small.contains(word))
        return word.toLower();
    if (digit || roman.match(word).hasMatch() || (!vowel && !titles.contains(word)))
        return word;
    return word.left(1) + word.mid(1).toLower();
}

} // namespace

QString UnlistedSpelling(const QString& title)
{
    if (AnyLowerCase(title))
        return title;
    // Words are letters, digits and apostrophes ("DON'T"); a title's first
    // word and the first after a colon or a dash keep their capital.
    QString result;
    QString word;
    bool first = true;
    const auto endWord = [&] {
        if (word.isEmpty())
            return;
        result += WordInCase(word, first);
        word.clear();
        first = false;
    };
    for (const QChar c : title) {
        if (c.isLetterOrNumber() || (IsApostrophe(c) && !word.isEmpty())) {
            word += c;
            continue;
        }
        endWord();
        if (c == QLatin1Char(':') || c == QLatin1Char('(')
            || (c == QLatin1Char(' ') && result.endsWith(QLatin1String(" -"))))
            first = true;
        result += c;
    }
    endWord();
    return result;
}

QString StorableSpelling(const QString& name)
{
    QString storable = name;
    for (QChar& c : storable) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            c = QLatin1Char('-');
        else if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return storable.simplified();
}

QString LibraryGameName(const QString& listed, const QString& bestMet)
{
    if (listed.isEmpty())
        return UnlistedSpelling(bestMet);
    return IsSafeGameName(listed) ? listed : StorableSpelling(listed);
}
