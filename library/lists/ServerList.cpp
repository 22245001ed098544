// SPDX-License-Identifier: GPL-3.0-or-later
#include "lists/ServerList.h"

#include "lists/AppendNames.h"
#include "lists/ListFile.h"
#include "runtime/Ansi.h"
#include "runtime/Exceptions.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace {

// ASCII reads the same either way, so only the letters beyond it decide.
bool IsUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // Decoded only when made a string.
    [[maybe_unused]] const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

// The texts of this file that people read, for translation; the context
// is the one Update Game Lists' texts have always had.
struct TServerTreeTexts {
    Q_DECLARE_TR_FUNCTIONS(TServerTreeTexts)
};

} // namespace

int MergeServerList(const QString& listPath, const QByteArray& serverList,
                    const std::function<bool(const QString&)>& isGameName)
{
    if (serverList.contains('\0'))
        throw Exception(TServerTreeTexts::tr("it is not a text file"));
    // A server's list is the server's text: one without a byte order mark
    // that is UTF-8 (as web servers' files mostly are) is read as UTF-8, not
    // taken apart byte by byte as a list of the user's own would be.
    const bool utf8 = DetectEncoding(serverList) == TTextEncoding::Ansi && IsUtf8(serverList);
    TListAppend append;
    for (const QString& line : SplitTextLines(utf8 ? "\xEF\xBB\xBF" + serverList : serverList)) {
        const QString name = line.trimmed();
        if (!name.isEmpty())
            append.Names.append(name);
    }
    // Looked at after its byte order mark, which an error page may have too.
    if (!append.Names.isEmpty() && append.Names.constFirst().startsWith(QLatin1Char('<')))
        throw Exception(TServerTreeTexts::tr("the server sent a web page, not a list"));
    append.Key = [](const QString& name) { return name.toCaseFolded(); };
    append.BeforeWrite = [&isGameName](const QStringList& adding, TTextEncoding encoding) {
        for (const QString& name : adding) {
            if (!isGameName(name))
                throw Exception(TServerTreeTexts::tr("it holds the name \"%1\", which cannot be a game's")
                                    .arg(QString(name).replace(QLatin1Char('\t'), QLatin1Char(' '))));
        }
        // Stored in the list's own encoding; an ANSI list cannot hold every name.
        if (encoding == TTextEncoding::Ansi) {
            const QStringList unstorable = UnstorableCharacters(adding.join(QLatin1Char(' ')));
            if (!unstorable.isEmpty())
                throw Exception(TServerTreeTexts::tr("it holds characters the list cannot store: %1")
                                    .arg(unstorable.join(QLatin1Char(' '))));
        }
    };
    const TListAppended appended = AppendMissingNames(listPath, append);
    if (appended.Refused)
        throw Exception(
            TServerTreeTexts::tr("the list file %1 cannot take new games: %2").arg(listPath, *appended.Refused));
    return int(appended.Missing.size());
}
