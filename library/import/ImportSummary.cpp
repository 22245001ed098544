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
    const QString* Reason;
    const char* One;
};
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
    return QCoreApplication::translate("TImportTexts", reason.toUtf8().constData());
}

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
    return (count == 1 ? TImportTexts::tr("game not listed, as %1 cannot take it (%2)")
                       : TImportTexts::tr("games not listed, as %1 cannot take them (%2)"))
        .arg(listFile, problem);
}

QString TImportSummary::ImportedText() const
{
    return TImportTexts::tr("%1 for %2", "12 cheats for 3 games")
        .arg(CheatsText(CheatsImported), GamesText(GamesWritten));
}

QString TImportSummary::Text() const
{
    const QLocale c = QLocale::c();
    QStringList lines;
    if (Stopped)
        lines.append(TImportTexts::tr("The import was stopped; what it had imported is kept."));
    lines.append(TImportTexts::tr("Imported %1 (%2 new in the lists).").arg(ImportedText(), c.toString(GamesAdded)));
    if (Failed.size() == 1)
        lines.append(TImportTexts::tr("1 file could not be written: %1").arg(PrintableItems(Failed)));
    else if (!Failed.isEmpty())
        lines.append(TImportTexts::tr("%1 files could not be written: %2")
                         .arg(c.toString(Failed.size()), PrintableItems(Failed)));
    if (Replaced > 0)
        lines.append(Replaced == 1
                         ? TImportTexts::tr("1 game imported before was updated.")
                         : TImportTexts::tr("%1 games imported before were updated.").arg(c.toString(Replaced)));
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
    if (own > 0)
        lines.append(
            own == 1
                ? TImportTexts::tr("1 game was already in the library, kept as it is.")
                : TImportTexts::tr("%1 games were already in the library, kept as they are.").arg(c.toString(own)));
    if (!Skipped.isEmpty()) {
        lines.append(TImportTexts::tr("Skipped:"));
        for (auto it = Skipped.cbegin(); it != Skipped.cend(); ++it) {
            // The reasons are counted in English and shown translated.
            QString line = QStringLiteral("  %1 %2").arg(c.toString(it.value()), ReasonText(it.key(), it.value()));
            if (it.key() == ImportSkip::Unstorable && !UnstorableCharacters.isEmpty())
                line += QStringLiteral(": ") + UnstorableCharacters.mid(0, 20).join(QLatin1Char(' '));
            lines.append(line);
        }
    }
    return lines.join(QLatin1Char('\n'));
}
