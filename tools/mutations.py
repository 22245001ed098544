#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Applies small, realistic faults to the program one at a time, rebuilds,
runs the suite and says which faults it caught. Not part of CI: it takes
about half a minute per fault. Usage: tools/mutate.sh [BUILD_DIR [N ...]],
N the numbers (from 1) of the faults to try, all of them by default.
tools/mutations.py --check only checks that every fault still fits the
code: each one's original text found exactly once in its file."""
import os
import subprocess
import sys
import time

# (file, the code as it is, the fault, harm): "high" for faults that lose
# or corrupt the user's data, store a wrong cheat, or hang.
MUTATIONS = [
    # The atomic writer, the list's lock and the Add Cheat that uses both.
    ("runtime/AtomicFile.cpp", "    if (!Flush() || !FinishBackgroundSync() || (FDurable && ::fdatasync(FFd) != 0))\n        return Fail();\n    // Unnamed", "    if (!Flush() || !FinishBackgroundSync())\n        return Fail();\n    // Unnamed", "high"),
    ("runtime/AtomicFile.cpp", "                FRefusedLink = QFile::encodeName(target);", "                (void)target;", "high"),
    ("runtime/FileLock.cpp", "        while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {", "        while (false) {", "high"),
    ("library/lists/AppendNames.cpp", "    const TListLock lock(listPath);\n", "", "high"),
    ("library/lists/AppendNames.cpp", "    result.Refused = ListCannotBeExtended(current);", "    result.Refused = std::nullopt;", "high"),
    ("library/Cheats.cpp", "        if (beforeWrite)\n            beforeWrite(NativePath(path));\n        WriteFileBytes(path, cheat);", "        WriteFileBytes(path, cheat);\n        if (beforeWrite)\n            beforeWrite(NativePath(path));", "high"),
    # The fetcher.
    ("net/HTTPGetThread.cpp", "    if (status == 206)", "    if (false)", "high"),
    ("net/ContentDecoder.cpp", "    if (encoding == \"gzip\" || encoding == \"x-gzip\" || encoding == \"deflate\")", "    if (false)", "high"),
    ("net/HTTPGetThread.cpp", "            if (FMaxFileSize > 0 && written + size > FMaxFileSize) {", "            if (false) {", "high"),
    ("net/HTTPGetThread.cpp", "    if (written == 0 && !FAcceptEmpty)", "    if (false)", "high"),
    ("net/Internet.cpp", "    VANTREL_SET(CURLOPT_MAXREDIRS, 10L);", "    VANTREL_SET(CURLOPT_MAXREDIRS, 20L);", "normal"),
    ("net/HTTPGetThread.cpp", "        if (QFileInfo::exists(NativePath(FFileName)))\n            return Fail(appeared);", "", "high"),
    ("net/HTTPGetThread.cpp", "        if (FMaxFileSize > 0 && total + n > FMaxFileSize)", "        if (false)", "high"),
    ("net/Internet.cpp", "    VANTREL_SET(CURLOPT_REDIR_PROTOCOLS_STR, connection.Scheme.constData());", "    VANTREL_SET(CURLOPT_REDIR_PROTOCOLS_STR, \"http,https\");", "normal"),
    ("net/Internet.cpp", "    VANTREL_SET(CURLOPT_LOW_SPEED_TIME, long(qMax(1, options.StallLimit)));", "    VANTREL_SET(CURLOPT_LOW_SPEED_TIME, 60L);", "high"),
    # https: a server the trust store does not vouch for, or one showing
    # another host's certificate, would hand over cheats nobody checked.
    ("net/Internet.cpp", "        VANTREL_SET(CURLOPT_SSL_VERIFYPEER, 1L);", "        VANTREL_SET(CURLOPT_SSL_VERIFYPEER, 0L);", "high"),
    ("net/Internet.cpp", "        VANTREL_SET(CURLOPT_SSL_VERIFYHOST, 2L);", "        VANTREL_SET(CURLOPT_SSL_VERIFYHOST, 0L);", "high"),
    ("net/Internet.cpp", "            VANTREL_SET(CURLOPT_CAINFO, authorities.constData());", "            (void)authorities;", "normal"),
    # The windows.
    ("ui/Unit1.cpp", "    ui->Memo1->setVisible(true);\n    FCheatView->Show(file);", "    FCheatView->Show(file);", "normal"),
    ("ui/Unit1.cpp", "!(FList && FList->Loading()) && !ui->ListBox1->Entering() &&", "!(FList && FList->Loading()) &&", "high"),
    ("ui/ShownList.cpp", "    return row >= 0 ? FList->Text(row) : name;", "    return name;", "normal"),
    ("ui/Unit1.cpp", "    if (ui->Edit1->text().isEmpty())\n        throw", "    if (false)\n        throw", "normal"),
    ("ui/Unit1.cpp", "    EncodeForFile(LocalCheatPath(platform, name), name);", "", "high"),
    ("ui/CheatDownload.cpp", "    if (status == 404 || status == 410)", "    if (status == 404)", "normal"),
    ("ui/ShownList.cpp", "    if (FPlatform != &platform)\n        return name;", "    if (true)\n        return name;", "normal"),
    ("ui/EdgeLayout.cpp", "    FCorner->setGeometry(FDesignCorner.adjusted(0, 0, dw, dh));\n", "", "normal"),
    ("ui/WindowPlace.cpp", "    settings->setValue(kWindowSize, normal.size());", "", "normal"),
    ("ui/Unit1.cpp", "void TForm1::RadioButton5Click()\n{\n    SwitchList(Platforms()[4]);", "void TForm1::RadioButton5Click()\n{\n    SwitchList(Platforms()[5]);", "normal"),
    ("ui/WindowKeys.cpp", "    if (watched == FList && IsEnter(event) && FList->currentIndex().isValid()) {", "    if (watched == FList && IsEnter(event) && FList->currentIndex().row() > 0) {", "normal"),
    ("ui/CheatDownload.cpp", "    if (nativePath.compare(FFile, Qt::CaseInsensitive) == 0)", "    if (nativePath == FFile)", "high"),
    ("ui/Unit3.cpp", "    if (name.isEmpty()) {", "    if (false) {", "high"),
    # The import and its sources.
    ("library/import/GatheredGames.cpp", "    game.FVariants.insert(at, variant);\n    game.FRanks.insert(at, rank);\n    game.FBlocks.insert(at, stored);", "    game.FVariants.append(variant);\n    game.FRanks.append(rank);\n    game.FBlocks.append(stored);", "normal"),
    ("library/import/GameFileFate.cpp", "    if (!recorded) {\n        seen.Fate = TFate::Kept;", "    if (false) {\n        seen.Fate = TFate::Kept;", "high"),
    ("library/import/ZipSource.cpp", " || entry.Path.split(QLatin1Char('/')).contains(QLatin1String(\"..\"))", "", "high"),
    ("library/import/ZipSource.cpp", "            if (bytes.size() + got > kImportMaxEntryBytes) {", "            if (false) {", "high"),
    ("library/import/ZipSource.cpp", "        if (Archives().archive_entry_filetype(header) == AE_IFLNK) {", "        if (false) {", "high"),
    # The import's list append reads the list again under the lock, so an
    # entry another Vantrel added meanwhile is kept.
    ("library/lists/AppendNames.cpp", "    const TListLock lock(listPath);\n    // The list as the caller read it, when it still is: read once more, a\n    // piece at a time, not copied whole again.\n    const bool known = append.Known && FileHoldsBytes(listPath, append.Known->Bytes());\n    const QByteArray current = known ? append.Known->Bytes() : ReadFileBytes(listPath);\n", "    const bool known = append.Known && FileHoldsBytes(listPath, append.Known->Bytes());\n    const QByteArray current = known ? append.Known->Bytes() : ReadFileBytes(listPath);\n    const TListLock lock(listPath);\n", "high"),
    ("library/import/SpellingsMet.cpp", "    return FBest.isEmpty() ? QString() : LibraryGameName(listed, FBest);", "    return FBest;", "normal"),
    # The server tree and the server address.
    ("library/server/ServerExport.cpp", "            const QByteArray path = out + '/' + StringToAnsi(game) + \".vnt\";", "            const QByteArray path = out + '/' + game.toUtf8() + \".vnt\";", "high"),
    ("library/lists/ServerList.cpp", "    append.Key = [](const QString& name) { return name.toCaseFolded(); };\n", "", "normal"),
    # A write that fails half-way (a full disk): the others go on, what was
    # written is listed and on record, the failed one is neither.
    ("library/import/LibraryWriter.cpp", "                FSummary.Failed.append(outcome.Failure);\n                continue;", "                FSummary.Failed.append(outcome.Failure);", "high"),
    ("library/server/ServerExport.cpp", "            summary.NotWritten.append(e.Message());\n            return TOutcome::LeftAlone;", "            throw;", "high"),
    ("library/import/ImportLists.cpp", "        } catch (const Exception& e) {\n            write.Failure = e.Message();", "        } catch (const Exception& e) {\n            write.Fault = std::current_exception();", "normal"),
    # Edges of the collections' text.
    ("library/import/PnachReader.cpp", "    cheats = loose + cheats;", "    cheats = cheats + loose;", "normal"),
    ("library/import/CollectionText.cpp", "    if (utf8.hasError())\n        text = AnsiToString(view);", "    if (utf8.hasError() && !bytes.startsWith(\"\\xEF\\xBB\\xBF\"))\n        text = AnsiToString(view);", "high"),
    # A new file named by a link, its folder not flushed after.
    ("runtime/AtomicFile.cpp", "        FTemporary.clear();\n    }\n    if (FDurable)\n        SyncFolder(QFile::decodeName(FFolder));\n    return true;", "        FTemporary.clear();\n    }\n    return true;", "high"),
    # A stop asked between the last byte and the commit.
    ("net/HTTPGetThread.cpp", "    std::lock_guard lock(FDecision);\n    if (const auto reason = EndReason())\n        return Fail(*reason);\n", "    std::lock_guard lock(FDecision);\n", "high"),
    ("library/Library.cpp", "    return ServerAddress() + QLatin1Char('/') + platform.ServerFolder", "    return DefaultServerAddress() + QLatin1Char('/') + platform.ServerFolder", "high"),
    ("library/lists/ListFile.cpp", "    if (bytes.contains('\\0'))\n        return TTextTexts::tr(\"it holds a NUL byte", "    if (false)\n        return TTextTexts::tr(\"it holds a NUL byte", "high"),

    # What a reviewer slips past: the import's commit of a cheat file.
    ("library/import/LibraryWriter.cpp", "            done = file.CommitNew();", "            done = file.Commit();", "high"),
    ("library/import/LibraryWriter.cpp", "            if (SeeFile(game.File) != seen.Seen)\n                return false;", "", "high"),
    ("library/import/LibraryWriter.cpp", "never the other way round.\n        if (FUnsynced) {\n            SyncFileSystem(NativePath(QStringLiteral(\"Cheats\")));\n", "never the other way round.\n        if (FUnsynced) {\n", "high"),
    ("library/import/SpellingsMet.cpp", "    if (!IsSafeGameName(name))\n        return ImportSkip::UnsafeName;", "    if (name.isEmpty())\n        return ImportSkip::UnsafeName;", "high"),
    # The list append.
    ("library/lists/AppendNames.cpp", "            const QString key = append.Key(name);", "            const QString key = name;", "normal"),
    ("library/lists/AppendNames.cpp", "result.Missing.join(QStringLiteral(\"\\r\\n\"))", "result.Missing.join(QLatin1Char('\\n'))", "normal"),
    ("library/lists/AppendNames.cpp", "    if (result.Refused || result.Missing.isEmpty())", "    if (result.Missing.isEmpty())", "high"),
    # Update Game Lists' merge.
    ("library/lists/ServerList.cpp", "append.Names.constFirst().startsWith(QLatin1Char('<'))", "serverList.startsWith('<')", "high"),
    ("library/lists/ServerList.cpp", "    append.Key = [](const QString& name) { return name.toCaseFolded(); };", "    append.Key = [](const QString& name) { return name; };", "normal"),
    ("ui/ListUpdate.cpp", "    FFetcher->FileName = FListsFolder->filePath(platform.ListFile);", "    FFetcher->FileName = platform.ListFile;", "high"),
    # The export.
    ("library/server/ServerExport.cpp", "        if (record.value(key) != Fingerprint(there.Bytes))\n            return TOutcome::LeftAlone;\n", "", "high"),
    ("library/server/ServerExport.cpp", "    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);", "    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);", "normal"),
    ("library/server/ServerExport.cpp", "    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);", "    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);", "high"),
    ("library/server/ServerExport.cpp", "    refuseLibrary(QFileInfo(absolute).canonicalFilePath()); // through a link\n", "", "high"),
    ("library/server/ServerExport.cpp", "    return clean == home || clean == cheats ||", "    return clean == cheats ||", "high"),
    ("library/server/ServerExport.cpp", "QStringLiteral(\"/._-+~@%,:=\")", "QStringLiteral(\"/._-+~@%,:= \")", "normal"),
    # The atomic writer.
    ("runtime/AtomicFile.cpp", "    if (replacing)\n        ::fchmod(FFd, old.st_mode & 07777); // the replacement keeps the file's permissions\n", "", "normal"),
    ("runtime/AtomicFile.cpp", "::link(FTemporary.constData(), FTarget.constData()) != 0)", "::rename(FTemporary.constData(), FTarget.constData()) != 0)", "high"),
    ("runtime/AtomicFile.cpp", "    FTemporary.clear();\n    if (FDurable)\n        SyncFolder(QFile::decodeName(FFolder));\n", "    FTemporary.clear();\n", "high"),
    ("runtime/AtomicFile.cpp", "O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC", "O_CREAT | O_WRONLY | O_CLOEXEC", "high"),
    # The fetcher: a stop at the last moment, a cheat that appeared, the lock.
    ("net/HTTPGetThread.cpp", "    std::lock_guard lock(FDecision);\n    if (const auto reason = EndReason())\n        return Fail(*reason);\n", "    std::lock_guard lock(FDecision);\n", "normal"),
    ("net/HTTPGetThread.cpp", "    if (FKeepExisting) {", "    if (false) {", "high"),
    ("net/HTTPGetThread.cpp", "        if (!FLockFile.isEmpty())\n            lock.emplace(FLockFile);\n", "", "high"),
    ("net/HTTPGetThread.cpp", "        if (!file.CommitNew())", "        if (!file.Commit())", "high"),
    # The readers.
    ("library/import/ChtReader.cpp", "raw.Address.toULongLong(&ok, 0)", "raw.Address.toULongLong(&ok, 16)", "high"),
    ("library/import/ChtReader.cpp", "value.mid(1, end - 1)", "value.mid(1, end)", "high"),
    ("library/import/PnachReader.cpp", "\"^patch\\\\s*=\\\\s*[^,]*", "\"^patch=[^,]*", "high"),
    ("library/import/TxtReader.cpp", "    if (!LooksLikeText(bytes))\n        return std::nullopt;\n", "", "high"),
    ("library/import/ZipSource.cpp", "            if (bytes.size() + got > kImportMaxEntryBytes) {", "            if (bytes.size() > kImportMaxEntryBytes) {", "normal"),
    # An import that ends at once because nothing changed: any change it
    # overlooks leaves the library without what a whole import would bring.
    ("library/import/UnchangedImport.cpp", "            if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)", "            if (false)", "high"),
    ("library/import/UnchangedImport.cpp", "        AddList(hash, platform.ListFile);\n", "", "high"),
    ("library/import/UnchangedImport.cpp", "    hash.addData(directory);\n", "", "high"),
    ("library/import/UnchangedImport.cpp", "        if (!FileExists(file))\n            return;\n", "", "high"),
    ("library/import/Importer.cpp", "    if (options.BeforeReading)\n        options.BeforeReading();\n", "", "normal"),
    ("library/Library.cpp", "        if (!DirectoryExists(path))\n            throw;\n", "        throw;\n", "normal"),
]


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode


def stale(root):
    """The faults whose original text is not in their file exactly once, as
    (number, path, first line, how often it was found): code that moved
    or changed, so the fault would no longer be tried."""
    found = []
    for number, (path, original, fault, harm) in enumerate(MUTATIONS, 1):
        try:
            with open(os.path.join(root, path), encoding="utf-8") as f:
                count = f.read().count(original)
        except FileNotFoundError:
            count = "no such file"
        if count != 1 or original == fault or harm not in ("high", "normal"):
            found.append((number, path, original.splitlines()[0].strip()[:70], count))
    return found


def check(root):
    found = stale(root)
    for number, path, first, count in found:
        print(f"stale {number:3} {path}: {first} (found: {count})", file=sys.stderr)
    if found:
        print(f"{len(found)} of {len(MUTATIONS)} faults no longer fit the code; bring them up to date "
              "in tools/mutations.py", file=sys.stderr)
    return not found


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    if sys.argv[1:2] == ["--check"]:
        return 0 if check(root) else 1
    # Refused before anything is built: a fault that no longer applies
    # would count as neither caught nor missed and hide a gap.
    if not check(root):
        return 1
    build = sys.argv[1] if len(sys.argv) > 1 else "build-mutate"
    chosen = {int(n) for n in sys.argv[2:]}
    # The cores this process may use (taskset limits them), not the machine's.
    jobs = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else (os.cpu_count() or 2)
    results = []
    for number, (path, original, fault, harm) in enumerate(MUTATIONS, 1):
        if chosen and number not in chosen:
            continue
        file = os.path.join(root, path)
        with open(file, encoding="utf-8") as f:
            text = f.read()
        started = time.time()
        try:
            with open(file, "w", encoding="utf-8") as f:
                f.write(text.replace(original, fault))
            if run(f"cmake --build {build} -j{jobs}", root) != 0:
                outcome = "no build"
            else:
                failed = run(f"ctest --test-dir {build} -j{jobs} -E tst_packaging --timeout 180", root)
                outcome = "caught" if failed else "MISSED"
        finally:
            with open(file, "w", encoding="utf-8") as f:
                f.write(text)
        results.append((path, original, harm, outcome))
        print(f"{outcome:7} {number:3} {harm:6} {path}: {original.splitlines()[0].strip()[:70]} "
              f"({time.time() - started:.0f} s)", flush=True)
    run(f"cmake --build {build} -j{jobs}", root)
    judged = [r for r in results if r[3] in ("caught", "MISSED")]
    high = [r for r in judged if r[2] == "high"]
    caught = sum(r[3] == "caught" for r in judged)
    high_caught = sum(r[3] == "caught" for r in high)
    print(f"caught {caught} of {len(judged)} ({100 * caught / max(1, len(judged)):.0f} %); "
          f"high-harm {high_caught} of {len(high)} ({100 * high_caught / max(1, len(high)):.0f} %)")
    return 0 if caught == len(judged) else 1


if __name__ == "__main__":
    sys.exit(main())
