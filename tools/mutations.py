#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Applies small, realistic faults to the program one at a time, rebuilds,
runs the suite and says which faults it caught. Not part of CI: it takes
about half a minute per fault. Usage: tools/mutate.sh [BUILD_DIR [N ...]],
N the numbers (from 1) of the faults to try, all of them by default."""
import os
import subprocess
import sys
import time

# (file, the code as it is, the fault, harm): "high" for faults that lose
# or corrupt the user's data, store a wrong cheat, or hang.
MUTATIONS = [
    ("runtime/FileSystem.cpp", "    if (!Flush() || (FDurable && ::fdatasync(FFd) != 0))\n        return Fail();\n    // Unnamed", "    if (!Flush())\n        return Fail();\n    // Unnamed", "high"),
    ("runtime/FileSystem.cpp", "                FRefusedLink = QFile::encodeName(target);", "                (void)target;", "high"),
    ("runtime/FileSystem.cpp", "        while (::flock(FFd, LOCK_EX) != 0 && errno == EINTR) {", "        while (false) {", "high"),
    ("library/Cheats.cpp", "    const TListLock lock(platform.ListFile);", "", "high"),
    ("library/Cheats.cpp", "    if (const std::optional<QString> problem = ListCannotBeExtended(list))", "    if (const std::optional<QString> problem = std::optional<QString>())", "high"),
    ("library/Cheats.cpp", "    const QByteArray extended = ExtendList(list, gameName);\n    if (beforeWrite)\n        beforeWrite(NativePath(path));\n    WriteFileBytes(path, cheat);", "    const QByteArray extended = ExtendList(list, gameName);\n    WriteFileBytes(path, cheat);\n    if (beforeWrite)\n        beforeWrite(NativePath(path));", "high"),
    ("net/HTTPGet.cpp", "    if (status == 206)", "    if (false)", "high"),
    ("net/HTTPGet.cpp", "    if (encoding == \"gzip\" || encoding == \"x-gzip\" || encoding == \"deflate\")", "    if (false)", "high"),
    ("net/HTTPGet.cpp", "                if (FMaxFileSize > 0 && written + size > FMaxFileSize) {", "                if (false) {", "high"),
    ("net/HTTPGet.cpp", "    if (written == 0 && !FAcceptEmpty)", "    if (false)", "high"),
    ("net/Internet.cpp", "    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);", "    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 20L);", "normal"),
    ("net/HTTPGet.cpp", "        if (QFileInfo::exists(NativePath(FFileName)))\n            return Fail(appeared);", "", "high"),
    ("net/HTTPGet.cpp", "        if (FMaxFileSize > 0 && total + n > FMaxFileSize)", "        if (false)", "high"),
    ("net/Internet.cpp", "    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, scheme.constData());", "    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, \"http,https\");", "normal"),
    ("net/Internet.cpp", "    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(qMax(1, options.StallLimit)));", "    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);", "high"),
    ("ui/Unit1.cpp", "    FShownGame = game;\n    ui->Memo1->setVisible(true);", "    FShownGame = game;", "normal"),
    ("ui/Unit1.cpp", "!FLoadingList && !ui->ListBox1->Entering() &&", "!FLoadingList &&", "high"),
    ("ui/Unit1.cpp", "    return row >= 0 ? ui->ListBox1->Text(row) : name;", "    return name;", "normal"),
    ("ui/Unit1.cpp", "    if (ui->Edit1->text().isEmpty())\n        throw", "    if (false)\n        throw", "normal"),
    ("ui/Unit1.cpp", "    EncodeForFile(LocalCheatPath(platform, name), name);", "", "high"),
    ("ui/Unit1.cpp", "    if (status == 404 || status == 410)", "    if (status == 404)", "normal"),
    ("ui/Unit1.cpp", "    if (FListPlatform != &platform)\n        return;\n    // The list file gained", "    if (true)\n        return;\n    // The list file gained", "normal"),
    ("ui/Unit1.cpp", "    ui->Memo1->setGeometry(FDesignMemo1.adjusted(0, 0, dw, dh));", "", "normal"),
    ("ui/Unit1.cpp", "    settings->setValue(kWindowSize, normal.size());", "", "normal"),
    ("ui/Unit1.cpp", "void TForm1::RadioButton5Click()\n{\n    LoadList(Platforms()[4]);", "void TForm1::RadioButton5Click()\n{\n    LoadList(Platforms()[5]);", "normal"),
    ("ui/Unit1.cpp", "        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ui->ListBox1->CurrentRow() >= 0) {", "        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ui->ListBox1->CurrentRow() > 0) {", "normal"),
    ("ui/Unit1.cpp", "    if (nativePath.compare(FDownloadFile, Qt::CaseInsensitive) == 0)", "    if (nativePath == FDownloadFile)", "high"),
    ("ui/Unit3.cpp", "    if (name.isEmpty()) {", "    if (false) {", "high"),
    ("library/Import.cpp", "        variants.insert(at, game.Variant);", "        variants.append(game.Variant);", "normal"),
    ("library/Import.cpp", "        if (variants.isEmpty() && list.Files.contains(fileName.toCaseFolded())) {", "        if (false) {", "high"),
    ("library/Import.cpp", "|| entry.Path.split(QLatin1Char('/')).contains(QLatin1String(\"..\"))", "", "high"),
    ("library/Import.cpp", "            if (bytes.size() + got > kImportMaxEntryBytes) {", "            if (false) {", "high"),
    ("library/Import.cpp", "        if (archive_entry_filetype(header) == AE_IFLNK) {", "        if (false) {", "high"),
    ("library/Import.cpp", "            const TListLock lock(platform.ListFile);\n            const QByteArray current", "            const QByteArray current", "high"),
    ("library/Import.cpp", "        const QString name = list.Listed.value(key, game.Title);", "        const QString name = game.Title;", "normal"),
    ("library/ServerTree.cpp", "            if (WriteIfChanged(out + '/' + StringToAnsi(game) + \".vnt\", bytes))", "            if (WriteIfChanged(out + '/' + game.toUtf8() + \".vnt\", bytes))", "high"),
    ("library/ServerTree.cpp", "        if (name.isEmpty() || known.contains(name.toCaseFolded()))", "        if (name.isEmpty())", "normal"),
    ("library/Library.cpp", "    return ServerAddress() + QLatin1Char('/') + platform.ServerFolder", "    return DefaultServerAddress() + QLatin1Char('/') + platform.ServerFolder", "high"),
    ("runtime/Ansi.cpp", "    if (bytes.contains('\\0'))\n        return QStringLiteral(\"it holds a NUL byte", "    if (false)\n        return QStringLiteral(\"it holds a NUL byte", "high"),
]


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, shell=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    build = sys.argv[1] if len(sys.argv) > 1 else "build-mutate"
    chosen = {int(n) for n in sys.argv[2:]}
    jobs = os.cpu_count() or 2
    results = []
    for number, (path, original, fault, harm) in enumerate(MUTATIONS, 1):
        if chosen and number not in chosen:
            continue
        file = os.path.join(root, path)
        with open(file, encoding="utf-8") as f:
            text = f.read()
        if text.count(original) != 1:
            results.append((path, original, harm, "stale"))
            print(f"stale   {path}: {original.splitlines()[0].strip()[:70]}", flush=True)
            continue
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
        print(f"{outcome:7} {harm:6} {path}: {original.splitlines()[0].strip()[:70]} ({time.time() - started:.0f} s)", flush=True)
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
