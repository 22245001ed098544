// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ImportSummary.h"

#include "import/ImportTexts.h"

#include "library/PrintableText.h"

#include <QLocale>

namespace {

// English texts for one of a reason, chosen in code rather than through
// Qt's plural forms: English runs without a translation file, so a "%n
// file(s)" source text would be shown as it is.
struct TOneOfAReason {
    // Held by address, so the table copies no strings; ReasonText compares the text it points to.
    const QString* Reason;
    // Only marked for translation here; ReasonText looks the translation up each time the text is
    // shown.
    const char* One;
};
// A reason without an entry here is shown in its plural text even for a count of one. Texts from
// NotListed need no entry, as that function picks the singular itself.
const TOneOfAReason kOneOf[] = {
    {&ImportSkip::UnknownSystem, QT_TRANSLATE_NOOP("TImportTexts", "file of a system without a list here")},
    {&ImportSkip::NotACheatFile, QT_TRANSLATE_NOOP("TImportTexts", "file that is not a cheat file")},
    {&ImportSkip::Unreadable, QT_TRANSLATE_NOOP("TImportTexts", "file that could not be read")},
    {&ImportSkip::TooLarge, QT_TRANSLATE_NOOP("TImportTexts", "file larger than any cheat (64 MiB)")},
    {&ImportSkip::OutsidePath, QT_TRANSLATE_NOOP("TImportTexts", "archive entry with a path outside the archive")},
    {&ImportSkip::SymbolicLink, QT_TRANSLATE_NOOP("TImportTexts", "symbolic link in the archive")},
    {&ImportSkip::UnsafeName, QT_TRANSLATE_NOOP("TImportTexts", "game whose name cannot be a file name")},
    {&ImportSkip::NameTooLong, QT_TRANSLATE_NOOP("TImportTexts", "game whose name is too long for a file name")},
    {&ImportSkip::Unstorable, QT_TRANSLATE_NOOP("TImportTexts", "cheat holding characters the library cannot store")},
};

// The reason as shown after its count.
QString ReasonText(const QString& reason, int count)
{
    if (count == 1) {
        for (const TOneOfAReason& one : kOneOf) {
            if (*one.Reason == reason)
                return QCoreApplication::translate("TImportTexts", one.One);
        }
    }
    // A text from NotListed is translated already: translate() finds nothing for it and returns it
    // unchanged.
    return QCoreApplication::translate("TImportTexts", reason.toUtf8().constData());
}

// "  2 files that are not cheat files", as Text() and Details() begin it.
QString SkipLine(const QString& reason, int count)
{
    // Both values go into one arg() call, so a "%1" inside the reason, as a list's path might
    // hold, is not taken for a placeholder.
    return QStringLiteral("  %1 %2").arg(QLocale::c().toString(count), ReasonText(reason, count));
}

// A name of Details(): a folder with the count of its files.
QString NamedLine(const QString& name, int count)
{
    const QString shown = PrintableText(name);
    // Tested on the raw name, not the escaped one. Skip raises the count of a folder only, so any
    // other name is shown without one.
    if (!name.endsWith(QLatin1Char('/')))
        return QStringLiteral("    ") + shown;
    return QStringLiteral("    ")
        + (count == 1 ? TImportTexts::tr("%1 (1 file)").arg(shown)
                      : TImportTexts::tr("%1 (%2 files)").arg(shown, QLocale::c().toString(count)));
}

// Only 1 takes the singular; none reads "0 cheats".
QString CheatsText(int count)
{
    return count == 1 ? TImportTexts::tr("1 cheat") : TImportTexts::tr("%1 cheats").arg(QLocale::c().toString(count));
}

QString GamesText(int count)
{
    return count == 1 ? TImportTexts::tr("1 game") : TImportTexts::tr("%1 games").arg(QLocale::c().toString(count));
}

} // namespace

QString ImportSkip::NotListed(const QString& listFile, const QString& problem, qsizetype count)
{
    // The count only chooses the wording and is not in the text, since SkipLine puts the number in
    // front. The result serves as a key of Skipped, so a different list or problem gets a line of
    // its own.
    return (count == 1 ? TImportTexts::tr("game not listed, as %1 cannot take it (%2)")
                       : TImportTexts::tr("games not listed, as %1 cannot take them (%2)"))
        .arg(listFile, problem);
}

QString TImportSummary::ImportedText() const
{
    // The second text is tr's disambiguation: an example for translators, but also part of what a
    // translation is looked up by, so changing it loses the existing ones.
    return TImportTexts::tr("%1 for %2", "12 cheats for 3 games")
        .arg(CheatsText(CheatsImported), GamesText(GamesWritten));
}

QString TImportSummary::Text() const
{
    const QLocale c = QLocale::c();
    QStringList lines;
    if (Stopped)
        lines.append(TImportTexts::tr("The import was stopped; what it had imported is kept."));
    // Added whatever the counts are, so the text is never empty.
    lines.append(TImportTexts::tr("Imported %1 (%2 new in the lists).").arg(ImportedText(), c.toString(GamesAdded)));
    if (Failed.size() == 1)
        lines.append(TImportTexts::tr("1 file could not be written: %1").arg(PrintableItems(Failed)));
    else if (!Failed.isEmpty())
        lines.append(TImportTexts::tr("%1 files could not be written: %2")
                         .arg(c.toString(Failed.size()), PrintableItems(Failed)));
    // These games are among GamesWritten too, so the line above has already counted them.
    if (Replaced > 0)
        lines.append(Replaced == 1
                         ? TImportTexts::tr("1 game imported before was updated.")
                         : TImportTexts::tr("%1 games imported before were updated.").arg(c.toString(Replaced)));
    // Said only when nothing was written or newly listed and the import ran to its end; otherwise
    // the current games are given as a number.
    if (Current > 0 && GamesWritten == 0 && GamesAdded == 0 && !Stopped)
        lines.append(TImportTexts::tr("Everything was already current."));
    else if (Current > 0)
        lines.append(Current == 1
                         ? TImportTexts::tr("1 game imported before was already current.")
                         : TImportTexts::tr("%1 games imported before were already current.").arg(c.toString(Current)));
    if (KeptChanged > 0)
        lines.append(
            KeptChanged == 1
                ? TImportTexts::tr("1 game you changed was kept as it is.")
                : TImportTexts::tr("%1 games you changed were kept as they are.").arg(c.toString(KeptChanged)));
    // The user's own, or downloaded from the cheat server.
    const int own = AlreadyInLibrary - Current - KeptChanged;
    // Relies on Current and KeptChanged being counted in AlreadyInLibrary as well: 10 there, with
    // 6 current and 1 changed, leaves 3.
    if (own > 0)
        lines.append(
            own == 1
                ? TImportTexts::tr("1 game was already in the library, kept as it is.")
                : TImportTexts::tr("%1 games were already in the library, kept as they are.").arg(c.toString(own)));
    if (!Skipped.isEmpty()) {
        lines.append(TImportTexts::tr("Skipped:"));
        for (auto it = Skipped.cbegin(); it != Skipped.cend(); ++it) {
            // The reasons are counted in English and shown translated.
            QString line = SkipLine(it.key(), it.value());
            // The characters come from all files together, without repeats and in the order met;
            // at most the first 20 are shown.
            if (it.key() == ImportSkip::Unstorable && !UnstorableCharacters.isEmpty())
                line += QStringLiteral(": ") + UnstorableCharacters.mid(0, 20).join(QLatin1Char(' '));
            lines.append(line);
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Keeps two tallies: Skipped grows by `count`, while SkippedNames takes one mention per call. A
// file with 3 unstorable cheats adds 3 to the first and a single name to the second.
void TImportSummary::Skip(const QString& reason, const QString& name, int count, const QStringList& characters)
{
    Skipped[reason] += count;
    for (const QString& c : characters) {
        if (!UnstorableCharacters.contains(c))
            UnstorableCharacters.append(c);
    }
    TSkippedNames& names = SkippedNames[reason];
    QString shown = name;
    if (reason == ImportSkip::UnknownSystem)
        shown.truncate(name.lastIndexOf(QLatin1Char('/')) + 1); // its folder, where it has one
    // Without a slash, lastIndexOf gives -1 and the text is cut to nothing, so the file's own name
    // is used. "Set/Sys/a.cht" has its last slash at 7, is cut to 8 characters and becomes
    // "Set/Sys/".
    if (shown.isEmpty())
        shown = name;
    if (shown.endsWith(QLatin1Char('/'))) {
        // A folder's files mostly come one after another: the last is looked at first.
        for (auto it = names.Named.rbegin(); it != names.Named.rend(); ++it) {
            // Looked for before the limit is checked, so a folder already named goes on counting
            // its files once Named is full.
            if (it->first == shown) {
                ++it->second;
                return;
            }
        }
    }
    // A folder first met after the limit has each of its files counted in Unnamed, and so has an
    // empty name.
    if (names.Named.size() < TSkippedNames::kNamedSkips && !shown.isEmpty())
        names.Named.append({shown, 1});
    else
        ++names.Unnamed;
}

QString TImportSummary::Details() const
{
    QStringList lines;
    for (auto it = SkippedNames.cbegin(); it != SkippedNames.cend(); ++it) {
        const TSkippedNames& names = it.value();
        if (names.Named.isEmpty() && names.Unnamed == 0)
            continue;
        // The number is that of Skipped, so it can exceed the names below it: two files with 5
        // unstorable cheats between them show 5.
        lines.append(SkipLine(it.key(), Skipped.value(it.key())) + QLatin1Char(':'));
        for (const auto& [name, count] : names.Named)
            lines.append(NamedLine(name, count));
        if (names.Unnamed > 0)
            lines.append(QStringLiteral("    ")
                         + (names.Unnamed == 1
                                ? TImportTexts::tr("and 1 more")
                                : TImportTexts::tr("and %1 more").arg(QLocale::c().toString(names.Unnamed))));
    }
    // Checked before the heading is put in front, so that nothing skipped gives an empty text and
    // not a lone heading.
    if (lines.isEmpty())
        return {};
    lines.prepend(TImportTexts::tr("Skipped, by name:"));
    return lines.join(QLatin1Char('\n'));
}
