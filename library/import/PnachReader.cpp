// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/PnachReader.h"

#include "import/GameNames.h"

#include <QRegularExpression>

namespace {

// PCSX2's game titles carry the disc's serial, its checksum and its
// standard, in brackets or loose and set off with "*" ("ICO * NTSC-U *
// SCUS-97113 * 6F8545DB", "Metal Gear Solid 3: Snake Eater SLES-82013
// 086273D2"): the title is what is left.
QString PnachTitle(const QString& gameTitle)
{
    // Compiled once for each worker thread that gets here. The lookarounds keep a tag from
    // matching inside a longer word, and eight hex characters need at least one digit, so that a
    // word of eight letters from A to F stays in the title.
    thread_local const QRegularExpression tags(
        QStringLiteral("(?<![\\w-])(?:[A-Z]{4}[-_]\\d{3}\\.?\\d{2}|(?=[0-9A-Fa-f]*\\d)[0-9A-Fa-f]{8}"
                       "|NTSC(?:-[A-Z])?|PAL(?:-[A-Z0-9]+)?)(?![\\w-])"));
    // The space after the star is only looked at, not consumed, so it can still lead the next
    // match: in "ICO *  *  *" each star goes and "ICO" is left.
    thread_local const QRegularExpression stars(QStringLiteral("(?:^|\\s)\\*+(?=\\s|$)"));
    thread_local const QRegularExpression ends(QStringLiteral("^[\\s:-]+|[\\s:-]+$"));
    QString title = gameTitle;
    title.remove(tags).replace(stars, QStringLiteral(" "));
    title = title.simplified().remove(ends);
    // A title made of nothing but tags is kept whole rather than lost.
    return title.isEmpty() ? gameTitle : title;
}

} // namespace

std::optional<TImportedGame> ParsePnach(const QString& text)
{
    thread_local const QRegularExpression patch(
        QStringLiteral("^patch\\s*=\\s*[^,]*,[^,]*,([0-9A-Fa-f]+),[^,]*,([0-9A-Fa-f]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto addWords
        = [](QString& to, const QString& words) { to += (to.isEmpty() ? QString() : QStringLiteral(" ")) + words; };
    TImportedGame game;
    game.Platform = PlatformByCaption(QStringLiteral("PSX2")); // PCSX2 patches are for the PlayStation 2
    TImportedCheat* current = nullptr;
    QList<TImportedCheat> cheats;
    // Before any heading: older files name each cheat by a comment before
    // its codes, and codes before any comment are a cheat of their own.
    QList<TImportedCheat> loose;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//")))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            cheats.append(TImportedCheat{line.mid(1, line.size() - 2).trimmed().toString(), {}});
            current = &cheats.last();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = equals > 0 ? line.left(equals).trimmed().toString().toLower() : QString();
        const QString value = equals > 0 ? line.mid(equals + 1).trimmed().toString() : QString();
        if (key == QLatin1String("gametitle")) {
            game.Variant = value;
        } else if (key == QLatin1String("comment") || key == QLatin1String("description")) {
            if (current)
                addWords(current->Description, value);
            else if (loose.isEmpty() || !loose.last().Codes.isEmpty())
                loose.append(TImportedCheat{value, {}});
            else
                addWords(loose.last().Description, value);
        } else if (const QRegularExpressionMatch match = patch.match(line); match.hasMatch()) {
            if (!current && loose.isEmpty())
                loose.append(TImportedCheat{});
            (current ? *current : loose.last())
                .Codes.append(match.captured(1).toUpper() + QLatin1Char(' ') + match.captured(2).toUpper());
        }
    }
    // A comment after the last loose codes still speaks of them; one before
    // any code is the file's own.
    if (!loose.isEmpty() && loose.last().Codes.isEmpty()) {
        const TImportedCheat last = loose.takeLast();
        if (!loose.isEmpty())
            addWords(loose.last().Description, last.Description);
    }
    for (TImportedCheat& cheat : loose) {
        if (cheat.Description.isEmpty())
            cheat.Description = QStringLiteral("Codes");
    }
    cheats = loose + cheats;
    if (game.Variant.isEmpty() || cheats.isEmpty())
        return std::nullopt;
    game.Title = GameTitleFromFileName(PnachTitle(game.Variant));
    game.Cheats = cheats;
    return game;
}
