// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Prepare.h"

#include "import/ChtReader.h"
#include "import/CollectionText.h"
#include "import/GameNames.h"
#include "import/ImportSummary.h"
#include "import/PnachReader.h"
#include "import/TxtReader.h"

#include "runtime/Ansi.h"

#include <algorithm>

namespace {

const QString kNoCode = QStringLiteral("(no code)");

void AppendLine(QByteArray& bytes, QStringView line)
{
    AppendAnsi(bytes, line);
    bytes += "\r\n";
}

// One variant's part of a cheat file in the code page: its heading and its
// cheats, or the plain text of a .txt cheat, without a line break at its
// end. Made in one piece, as a big file's text would otherwise be copied
// again and again as it grows.
QByteArray VariantBytes(const TImportedGame& variant)
{
    QByteArray bytes;
    if (!variant.PlainText.isNull()) {
        AppendAnsi(bytes, variant.PlainText);
    } else {
        qsizetype size = 2 * variant.Variant.size() + 4;
        for (const TImportedCheat& cheat : variant.Cheats) {
            size += cheat.Description.size() + 4 + (cheat.Codes.isEmpty() ? kNoCode.size() + 2 : 0);
            for (const QString& code : cheat.Codes)
                size += code.size() + 2;
        }
        bytes.reserve(size);
        // A heading names the variant: its region, its device.
        AppendLine(bytes, variant.Variant);
        AppendLine(bytes, QString(variant.Variant.size(), QLatin1Char('=')));
        for (const TImportedCheat& cheat : variant.Cheats) {
            bytes += "\r\n";
            AppendLine(bytes, cheat.Description);
            // A description alone would read as a heading of what follows.
            if (cheat.Codes.isEmpty())
                AppendLine(bytes, kNoCode);
            for (const QString& code : cheat.Codes)
                AppendLine(bytes, code);
        }
    }
    if (bytes.endsWith("\r\n"))
        bytes.chop(2); // the cheat file adds the last one
    return bytes;
}

QString BaseName(const QString& path)
{
    const QString file = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? file.left(dot) : file;
}

// The folders above the entry, nearest first.
QStringList Folders(const QString& path)
{
    QStringList folders = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    folders.removeLast();
    std::reverse(folders.begin(), folders.end());
    return folders;
}

// The game the entry holds, or why it was left out.
std::optional<TImportedGame> ReadEntry(const TEntry& entry, const QByteArray& bytes, QString& skip)
{
    const QString lower = entry.Path.toLower();
    // The view shows a cheat up to its first NUL only: a file holding one
    // would be counted whole and shown cut.
    if (bytes.contains('\0')) {
        skip = ImportSkip::NotACheatFile;
        return std::nullopt;
    }
    if (lower.endsWith(QLatin1String(".pnach"))) {
        std::optional<TImportedGame> game = ParsePnach(DecodeCollectionText(bytes));
        if (!game)
            skip = ImportSkip::NotACheatFile;
        return game;
    }
    if (lower.endsWith(QLatin1String(".txt"))) {
        const QStringList folders = Folders(entry.Path);
        const TPlatform* platform = folders.isEmpty() ? nullptr : PlatformOfTypeFolder(folders.first());
        std::optional<QString> text = platform ? ParseTxt(bytes) : std::nullopt;
        if (!text) {
            skip = ImportSkip::NotACheatFile;
            return std::nullopt;
        }
        TImportedGame game;
        game.Platform = platform;
        game.Title = BaseName(entry.Path).trimmed();
        game.Variant = game.Title;
        game.PlainText = std::move(*text);
        return game;
    }
    if (!lower.endsWith(QLatin1String(".cht"))) {
        skip = ImportSkip::NotACheatFile;
        return std::nullopt;
    }
    // The sources pass a file of any other system on unread.
    const TPlatform* platform = PlatformOfSystemPath(entry.Path);
    if (!platform) {
        skip = ImportSkip::UnknownSystem;
        return std::nullopt;
    }
    std::optional<QList<TImportedCheat>> cheats = ParseCht(DecodeCollectionText(bytes));
    if (!cheats || cheats->isEmpty()) {
        skip = ImportSkip::NotACheatFile;
        return std::nullopt;
    }
    TImportedGame game;
    game.Platform = platform;
    const QString baseName = BaseName(entry.Path);
    game.Variant = RepairCollectionText(baseName).trimmed();
    game.Title = GameTitleFromFileName(baseName);
    game.Cheats = *cheats;
    return game;
}

// Below U+0100 every character but a few C1 places is in the code page;
// nearly every cheat is, and needs no closer look.
bool StorableFast(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && (c.unicode() < 0xA0 || c.unicode() > 0xFF))
            return false;
    }
    return true;
}

// Leaves out the cheats the code page cannot hold, noting them.
void LeaveOutUnstorable(TImportedGame& game, TPrepared& prepared)
{
    const auto note = [&prepared](const QStringList& characters) {
        ++prepared.UnstorableCheats;
        for (const QString& c : characters) {
            if (!prepared.Unstorable.contains(c))
                prepared.Unstorable.append(c);
        }
    };
    if (!game.PlainText.isNull()) {
        const QStringList characters = UnstorableCharacters(game.PlainText);
        if (!characters.isEmpty()) {
            note(characters);
            game.PlainText = QString();
        }
        return;
    }
    bool allStorable = StorableFast(game.Variant);
    for (const TImportedCheat& cheat : std::as_const(game.Cheats)) {
        allStorable = allStorable && StorableFast(cheat.Description);
        for (const QString& code : cheat.Codes)
            allStorable = allStorable && StorableFast(code);
    }
    if (allStorable)
        return;
    QList<TImportedCheat> kept;
    for (const TImportedCheat& cheat : std::as_const(game.Cheats)) {
        const QStringList characters = UnstorableCharacters(cheat.Description + cheat.Codes.join(QLatin1Char('\n')));
        if (characters.isEmpty())
            kept.append(cheat);
        else
            note(characters);
    }
    game.Cheats = kept;
    if (!UnstorableCharacters(game.Variant).isEmpty())
        game.Variant = game.Title; // the heading only; the cheats are fine
}

} // namespace

TPrepared Prepare(const TEntry& entry, const QByteArray& given, const QString& givenSkip)
{
    QByteArray read;
    QString skip = givenSkip;
    if (!entry.File.isEmpty() && skip.isEmpty())
        ReadEntryFile(entry.File, read, skip);
    const QByteArray& bytes = entry.File.isEmpty() ? given : read;
    TPrepared prepared;
    prepared.Skip = skip;
    if (!skip.isEmpty())
        return prepared;
    prepared.Game = ReadEntry(entry, bytes, prepared.Skip);
    if (!prepared.Game)
        return prepared;
    TImportedGame& game = *prepared.Game;
    LeaveOutUnstorable(game, prepared);
    prepared.CheatCount = game.PlainText.isNull() ? int(game.Cheats.size()) : 1;
    if (game.Cheats.isEmpty() && game.PlainText.isNull())
        prepared.CheatCount = 0;
    if (prepared.CheatCount > 0)
        prepared.BlockBytes = VariantBytes(game);
    game.Cheats.clear();
    game.PlainText = QString();
    return prepared;
}
