// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/VariantOrder.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <tuple>

namespace {

// Sorts the variants of one game by the tags in their names. TagsOf cuts a name into tags,
// RegionOf and ReleaseOf each read one tag on its own, and VariantRank folds the results into the
// smallest region and the largest release. The comparisons look at that rank first and at the
// names only when the ranks are equal. The enumerators' values are the sort order, so moving one
// changes the order of the variants.
enum TRegion { USA, Europe, Japan, Elsewhere };
enum TRelease { Plain, Revision, Beta, Demo, Debug };

// A region as No-Intro, Redump and GoodTools write it, and a PlayStation
// serial's third letter (SLUS, SLES, SLPM).
TRegion RegionOf(const QString& tag)
{
    static const QStringList usa{"USA", "U", "US", "America", "North America", "World", "NTSC-U"};
    static const QStringList europe{
        "Europe",      "E",           "EU",     "EUR",         "PAL",     "UK",     "Germany", "France",   "Spain",
        "Italy",       "Netherlands", "Sweden", "Scandinavia", "Denmark", "Norway", "Finland", "Portugal", "Austria",
        "Switzerland", "Belgium",     "Greece", "G",           "F",       "S",      "I"};
    static const QStringList japan{"Japan", "J", "JP", "JPN", "NTSC-J"};
    // The whole tag must be a serial: "SLES-50001" and "SLES_500.01" both capture E, which gives
    // Europe.
    thread_local const QRegularExpression serial(QStringLiteral("^[A-Z]{2}([A-Z])[A-Z][-_ ]?\\d{3}\\.?\\d{2}$"));
    if (const QRegularExpressionMatch match = serial.match(tag); match.hasMatch()) {
        const QChar letter = match.captured(1)[0];
        return letter == QLatin1Char('U') ? USA
            : letter == QLatin1Char('E')  ? Europe
            : letter == QLatin1Char('P')  ? Japan
                                          : Elsewhere;
    }
    // The whole tag has to equal a name, so "USA Demo" gives no region here.
    const auto in = [&tag](const QStringList& names) {
        return std::any_of(names.begin(), names.end(), [&tag](const QString& name) {
            // One letter is a code only in capitals: "(E)", not "(e)".
            return tag.compare(name, name.size() == 1 ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
        });
    };
    if (in(usa))
        return USA;
    if (in(europe))
        return Europe;
    if (in(japan))
        return Japan;
    // GoodTools joins its codes: "(JU)", "(UE)".
    thread_local const QRegularExpression joined(QStringLiteral("^[UEJ]{2,3}$"));
    // The best region in the code wins, as in VariantRank: "JU" is USA, "JE" is Europe, and only a
    // run of J is left for Japan.
    if (joined.match(tag).hasMatch())
        return tag.contains(QLatin1Char('U')) ? USA : tag.contains(QLatin1Char('E')) ? Europe : Japan;
    return Elsewhere;
}

TRelease ReleaseOf(const QString& tag)
{
    // A letter after "rev" must end the tag: "Rev A" is a revision, "Rev Limiter" is not.
    thread_local const QRegularExpression revision(QStringLiteral("^(?:(?i:rev)(?:\\s*\\d|\\s+[A-Za-z]$)|[Vv]\\d)"));
    thread_local const QRegularExpression beta(QStringLiteral("\\b(?:beta|proto|prototype|alpha)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    thread_local const QRegularExpression demo(QStringLiteral("\\b(?:demo|sample|kiosk|trial|preview)\\b"),
                                               QRegularExpression::CaseInsensitiveOption);
    thread_local const QRegularExpression debug(QStringLiteral("\\bdebug\\b"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Tested from the last rank to the first, so a tag that fits several takes the latest: "Beta
    // Demo" is a Demo.
    if (debug.match(tag).hasMatch())
        return Debug;
    if (demo.match(tag).hasMatch())
        return Demo;
    if (beta.match(tag).hasMatch())
        return Beta;
    if (revision.match(tag).hasMatch())
        return Revision;
    return Plain;
}

// The tags of a variant: what its parentheses and brackets hold, one per
// comma, a revision or version after its title ("... Rev 1", "... V1.1"),
// and the loose serials and standards of PCSX2's titles ("NTSC-J
// SLPM-66374").
QStringList TagsOf(const QString& variant)
{
    thread_local const QRegularExpression groups(QStringLiteral("\\(([^()]*)\\)|\\[([^\\[\\]]*)\\]"));
    // A version needs a dot here, so a title ending in "V2" keeps it as part of its name, while
    // "V1.1" becomes a tag.
    thread_local const QRegularExpression trailing(
        QStringLiteral("\\s((?i:rev)(?:\\s*\\d+(?:\\.\\d+)*|\\s+[A-Za-z])|[Vv]\\d+(?:\\.\\d+)+[a-z]?)\\s*$"));
    thread_local const QRegularExpression loose(
        QStringLiteral("(?<![\\w-])(?:[A-Z]{4}[-_]\\d{3}\\.?\\d{2}|NTSC-[UJ]|PAL)(?![\\w-])"));
    QStringList tags;
    for (QRegularExpressionMatchIterator it = groups.globalMatch(variant); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The first capture is null when the brackets were square; the text is then in the second.
        const QString inside = match.captured(1).isNull() ? match.captured(2) : match.captured(1);
        for (const QString& tag : inside.split(QLatin1Char(',')))
            tags.append(tag.trimmed());
    }
    // With the groups gone, a revision that stood before them ends the text: "Title Rev 1 (USA)"
    // becomes "Title Rev 1". A serial inside brackets is not collected a second time either.
    const QString outside = QString(variant).remove(groups).simplified();
    if (const QRegularExpressionMatch match = trailing.match(outside); match.hasMatch())
        tags.append(match.captured(1));
    for (QRegularExpressionMatchIterator it = loose.globalMatch(outside); it.hasNext();)
        tags.append(it.next().captured());
    return tags;
}

} // namespace

TVariantRank VariantRank(const QString& variant)
{
    // The worst region and the best release, which a name without known tags keeps. "(Europe)
    // (En,Fr,De) (Rev 1)" ends as region 1, release 1, since the language tags change neither.
    TRegion region = Elsewhere;
    TRelease release = Plain;
    for (const QString& tag : TagsOf(variant)) {
        region = std::min(region, RegionOf(tag));
        release = std::max(release, ReleaseOf(tag));
    }
    return {int(region), int(release)};
}

bool RankedVariantBefore(const QString& first, TVariantRank firstRank, const QString& second, TVariantRank secondRank)
{
    if (firstRank != secondRank)
        return std::tie(firstRank.Region, firstRank.Release) < std::tie(secondRank.Region, secondRank.Release);
    // Names that differ only in case are still told apart by the exact comparison, and equal names
    // give false both ways, as a sort requires.
    const int byName = first.compare(second, Qt::CaseInsensitive);
    return byName != 0 ? byName < 0 : first < second;
}

bool VariantBefore(const QString& first, const QString& second)
{
    return RankedVariantBefore(first, VariantRank(first), second, VariantRank(second));
}
