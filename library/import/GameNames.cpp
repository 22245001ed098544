// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/GameNames.h"

#include <QRegularExpression>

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

} // namespace

QString GameTitleFromFileName(const QString& baseName)
{
    thread_local const QRegularExpression groups(QStringLiteral("\\s*(\\([^()]*\\)|\\[[^\\[\\]]*\\])"));
    thread_local const QRegularExpression version(
        QStringLiteral("\\s+(Version\\s*\\d[\\w.]*|V\\d+(\\.\\d+)*[a-z]?|Rev\\s*[\\w.]+)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    QString title = baseName;
    title.replace(QLatin1Char('_'), QLatin1Char(' ')).remove(groups);
    title = title.simplified().remove(version).simplified();
    // The first " - " is where the title had its colon; the article moved
    // to the end of the part before it.
    const qsizetype dash = title.indexOf(QLatin1String(" - "));
    if (dash < 0)
        return ArticleInFront(title);
    const QString rest = title.mid(dash + 3).trimmed();
    const QString main = ArticleInFront(title.left(dash).trimmed());
    return rest.isEmpty() ? main : main + QLatin1String(": ") + rest;
}

QString GameMatchKey(const QString& title)
{
    QString key;
    key.reserve(title.size());
    for (const QChar c : title) {
        if (c.isLetterOrNumber())
            key.append(c.toCaseFolded());
        else if (!key.isEmpty() && key.back() != QLatin1Char(' '))
            key.append(QLatin1Char(' '));
    }
    return key.trimmed();
}
