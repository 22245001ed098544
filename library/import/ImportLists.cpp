// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ImportLists.h"

#include "import/GameNames.h"

#include "library/Cheats.h"
#include "lists/AppendNames.h"
#include "lists/ListIndex.h"
#include "runtime/Exceptions.h"
#include "runtime/FileReads.h"

#include <QFuture>
#include <QHash>
#include <QStringList>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>
#include <vector>

namespace {

// A list as read at the import's start.
struct TOpened {
    std::shared_ptr<const TListIndex> Index; // none when it cannot be read,
    QString Unreadable;                      // and why
    std::exception_ptr Failure;              // anything else, for the import's own thread
};

TOpened Open(const QString& listFile)
{
    TOpened opened;
    try {
        opened.Index = std::make_shared<const TListIndex>(ReadFileBytes(listFile), GameMatchKey, true);
    } catch (const Exception& e) {
        // A list that cannot be read takes no new entries; its games' cheats
        // are still written.
        opened.Unreadable = e.Message();
    } catch (...) {
        opened.Failure = std::current_exception();
    }
    return opened;
}

// Games a list could not take, by name.
void SkipUnlisted(TImportSummary& summary, const QString& reason, const QStringList& names)
{
    for (const QString& name : names)
        summary.Skip(reason, name);
}

} // namespace

struct TImportLists::TList {
    QFuture<TOpened> Opening;
    bool Taken = false;
    TOpened List;
    // Match key -> the spelling in the list, or none; as looked up, and as
    // this import lists its games.
    QHash<QString, std::optional<QString>> Listed;
    QStringList New;
};

TImportLists::TImportLists() : FLists(std::make_unique<TList[]>(PlatformCount))
{
    for (size_t k = 0; k < PlatformCount; ++k)
        FLists[k].Opening = QtConcurrent::run(Open, Platforms()[k].ListFile);
}

TImportLists::~TImportLists()
{
    // An import that ends early leaves no reading behind.
    for (size_t k = 0; k < PlatformCount; ++k)
        FLists[k].Opening.waitForFinished();
}

TImportLists::TList& TImportLists::Opened(const TPlatform& platform)
{
    TList& list = FLists[size_t(&platform - Platforms().data())];
    if (!list.Taken) {
        list.List = list.Opening.result();
        list.Taken = true;
    }
    if (list.List.Failure)
        std::rethrow_exception(list.List.Failure);
    return list;
}

std::optional<QString> TImportLists::Listed(const TPlatform& platform, const QString& key)
{
    TList& list = Opened(platform);
    const auto known = list.Listed.constFind(key);
    if (known != list.Listed.cend())
        return *known;
    std::optional<QString> spelling;
    if (list.List.Index) {
        const QStringList there = list.List.Index->Find(key);
        if (!there.isEmpty())
            spelling = there.constLast();
    }
    list.Listed.insert(key, spelling);
    return spelling;
}

void TImportLists::ListLater(const TPlatform& platform, const QString& key, const QString& name)
{
    // A listed spelling that cannot be a file name leads nowhere: the game
    // is listed again under the spelling its file has.
    const std::optional<QString> listed = Listed(platform, key);
    if (listed && IsSafeGameName(*listed))
        return;
    TList& list = Opened(platform);
    list.Listed.insert(key, name);
    list.New.append(name);
}

void TImportLists::Write(TImportSummary& summary)
{
    struct TWrite {
        const TPlatform* Platform;
        TListAppend Append;
        TListAppended Appended;
        QString Failure;          // why the list could not be written
        std::exception_ptr Fault; // anything else that went wrong
    };
    std::vector<TWrite> writes;
    for (const TPlatform& platform : Platforms()) {
        TList& list = Opened(platform);
        const QStringList names = std::exchange(list.New, {});
        if (names.isEmpty())
            continue;
        if (!list.List.Index) {
            // Said, not left to a count of none: a list gone, made a folder
            // or a link to nothing is the user's to mend.
            SkipUnlisted(summary, ImportSkip::NotListed(platform.ListFile, list.List.Unreadable, names.size()), names);
            continue;
        }
        // Another Vantrel may have added to the list since the import began:
        // the append reads it again under the lock and keeps that.
        TWrite write{&platform, {}, {}, {}, {}};
        write.Append.Names = names;
        write.Append.Key = GameMatchKey;
        write.Append.KeyByCharacter = true;
        // An entry that cannot be a file name is no game's entry.
        write.Append.Counts = IsSafeGameName;
        write.Append.Known = list.List.Index;
        writes.push_back(std::move(write));
    }
    // Each list waits for its own disk flush; six of them side by side.
    QtConcurrent::blockingMap(writes, [](TWrite& write) {
        try {
            write.Appended = AppendMissingNames(write.Platform->ListFile, write.Append);
        } catch (const Exception& e) {
            write.Failure = e.Message();
        } catch (...) {
            write.Fault = std::current_exception();
        }
    });
    std::exception_ptr fault;
    for (const TWrite& write : writes) {
        const qsizetype count = write.Appended.Missing.size();
        if (write.Fault) {
            if (!fault)
                fault = write.Fault;
        } else if (!write.Failure.isEmpty()) {
            // As below: the cheats are there, and importing again lists
            // them once the list can be written.
            summary.Failed.append(write.Failure);
        } else if (write.Appended.Refused && count > 0) {
            // The cheats are there; once the list is mended, importing
            // again lists them.
            SkipUnlisted(summary, ImportSkip::NotListed(write.Platform->ListFile, *write.Appended.Refused, count),
                         write.Appended.Missing);
        } else {
            summary.GamesAdded += int(count);
        }
    }
    if (fault)
        std::rethrow_exception(fault);
}
