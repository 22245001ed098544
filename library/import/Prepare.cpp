// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Prepare.h"

#include "import/ChtReader.h"
#include "import/CollectionText.h"
#include "import/GameNames.h"
#include "import/ImportSummary.h"
#include "import/PnachReader.h"
#include "import/TxtReader.h"

#include "runtime/Ansi.h"

namespace {

const QString kNoCode = QStringLiteral("(no code)");

void AppendLine(QByteArray& bytes, QStringView line)
{
    AppendAnsi(bytes, line);
    bytes += "\r\n";
}

char* EndLine(char* out)
{
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Below U+0100 every character but a few C1 places is in the code page;
// nearly every cheat is, and needs no closer look.
bool StorableFast(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && (c.unicode() < 0xA0 || c.unicode() > 0xFF))
            return false;
    }
    return true;
}

// One variant's part of a cheat file in the code page, made as its cheats
// come, so that a big file's cheats are never all held at once: a heading
// that names the variant (its region, its device), then each cheat the
// code page can hold. Those it cannot are left out and noted.
class TBlock {
public:
    TBlock(TImportedGame& game, TPrepared& prepared, qsizetype expected) : FPrepared(prepared)
    {
        // A heading the code page cannot hold is the title; the cheats may
        // be fine.
        if (!StorableFast(game.Variant) && !UnstorableCharacters(game.Variant).isEmpty())
            game.Variant = game.Title;
        FBytes.reserve(expected);
        AppendLine(FBytes, game.Variant);
        AppendLine(FBytes, QString(game.Variant.size(), QLatin1Char('=')));
    }

    void Add(const TCheatLines& cheat)
    {
        if (!StorableFast(cheat.Text())) {
            // The characters in the order they come, the codes a line apart.
            QString text = cheat.Line(0).toString();
            for (qsizetype k = 1; k < cheat.Count(); ++k) {
                if (k > 1)
                    text += QLatin1Char('\n');
                text += cheat.Line(k);
            }
            const QStringList characters = UnstorableCharacters(text);
            if (!characters.isEmpty()) {
                Note(FPrepared, characters);
                return;
            }
        }
        // An empty line, then the cheat's lines, the room for all of them
        // taken at once. A description alone would read as a heading of
        // what follows: it gets a line that says so.
        const bool codeless = cheat.Count() == 1;
        const qsizetype at = FBytes.size();
        FBytes.resize(at + 2 + cheat.Text().size() + 2 * cheat.Count() + (codeless ? kNoCode.size() + 2 : 0));
        char* out = EndLine(FBytes.data() + at);
        out = EndLine(AnsiInto(cheat.Line(0), out));
        if (codeless)
            out = EndLine(AnsiInto(kNoCode, out));
        for (qsizetype k = 1; k < cheat.Count(); ++k)
            out = EndLine(AnsiInto(cheat.Line(k), out));
        ++FPrepared.CheatCount;
    }

    // Into `prepared`, when it holds a cheat.
    void Finish()
    {
        if (FPrepared.CheatCount > 0)
            FPrepared.BlockBytes = Done(std::move(FBytes));
    }

    // The block without a line break at its end: the cheat file adds the last one.
    static QByteArray Done(QByteArray bytes)
    {
        if (bytes.endsWith("\r\n"))
            bytes.chop(2);
        return bytes;
    }

    static void Note(TPrepared& prepared, const QStringList& characters)
    {
        ++prepared.UnstorableCheats;
        for (const QString& c : characters) {
            if (!prepared.Unstorable.contains(c))
                prepared.Unstorable.append(c);
        }
    }

private:
    TPrepared& FPrepared;
    QByteArray FBytes;
};

QString BaseName(const QString& path)
{
    const QString file = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? file.left(dot) : file;
}

// A PCSX2 game: its cheats come in a list.
void PreparePnach(const QByteArray& bytes, TPrepared& prepared)
{
    prepared.Game = ParsePnach(DecodeCollectionText(bytes));
    if (!prepared.Game) {
        prepared.Skip = ImportSkip::NotACheatFile;
        return;
    }
    TBlock block(*prepared.Game, prepared, bytes.size());
    for (const TImportedCheat& cheat : std::as_const(prepared.Game->Cheats))
        block.Add(TCheatLines(cheat));
    prepared.Game->Cheats.clear();
    block.Finish();
}

// A .txt cheat under a folder named after its machine type, taken as it is.
void PrepareTxt(const TEntry& entry, const QByteArray& bytes, TPrepared& prepared)
{
    QStringList folders = entry.Path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    folders.removeLast();
    const TPlatform* platform = folders.isEmpty() ? nullptr : PlatformOfTypeFolder(folders.last());
    const std::optional<QString> text = platform ? ParseTxt(bytes) : std::nullopt;
    if (!text) {
        prepared.Skip = ImportSkip::NotACheatFile;
        return;
    }
    TImportedGame& game = prepared.Game.emplace();
    game.Platform = platform;
    game.Title = BaseName(entry.Path).trimmed();
    game.Variant = game.Title;
    const QStringList characters = UnstorableCharacters(*text);
    if (!characters.isEmpty()) {
        TBlock::Note(prepared, characters);
        return;
    }
    prepared.CheatCount = 1;
    prepared.BlockBytes = TBlock::Done(StringToAnsi(*text));
}

// A RetroArch file: its cheats are made one at a time into the block.
void PrepareCht(const TEntry& entry, const QByteArray& bytes, TPrepared& prepared)
{
    // The sources pass a file of any other system on unread.
    const TPlatform* platform = PlatformOfSystemPath(entry.Path);
    if (!platform) {
        prepared.Skip = ImportSkip::UnknownSystem;
        return;
    }
    TImportedGame game;
    game.Platform = platform;
    const QString baseName = BaseName(entry.Path);
    game.Variant = RepairCollectionText(baseName).trimmed();
    game.Title = GameTitleFromFileName(baseName);
    TBlock block(game, prepared, bytes.size() / 2);
    int read = 0;
    const bool cht = ReadChtCheats(DecodeCollectionText(bytes), [&](const TCheatLines& cheat) {
        ++read;
        block.Add(cheat);
    });
    if (!cht || read == 0) {
        prepared.Skip = ImportSkip::NotACheatFile;
        return;
    }
    block.Finish();
    prepared.Game = std::move(game);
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
    prepared.Path = entry.Path;
    prepared.Skip = skip;
    if (!skip.isEmpty())
        return prepared;
    const QString lower = entry.Path.toLower();
    // The view shows a cheat up to its first NUL only: a file holding one
    // would be counted whole and shown cut.
    if (bytes.contains('\0'))
        prepared.Skip = ImportSkip::NotACheatFile;
    else if (lower.endsWith(QLatin1String(".pnach")))
        PreparePnach(bytes, prepared);
    else if (lower.endsWith(QLatin1String(".txt")))
        PrepareTxt(entry, bytes, prepared);
    else if (lower.endsWith(QLatin1String(".cht")))
        PrepareCht(entry, bytes, prepared);
    else
        prepared.Skip = ImportSkip::NotACheatFile;
    // Here, on a worker, rather than for each comparison as the game's
    // variants are put in order.
    if (prepared.Game)
        prepared.Rank = VariantRank(prepared.Game->Variant);
    return prepared;
}
