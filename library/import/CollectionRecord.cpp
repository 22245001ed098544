// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CollectionRecord.h"

#include "lists/ListLock.h"
#include "runtime/AtomicFile.h"
#include "runtime/Exceptions.h"
#include "runtime/FileReads.h"

#include <QStringList>

namespace {

// Keeps the import record as two maps, one of cheat files and one of plain values, and turns them
// into lines of text and back. Each setter changes the map that lookups read and also notes the
// change in a second map. Save reads the file again under a lock, lays only the noted changes over
// it and writes the result, so entries another import added in between survive. Parse and Bytes
// must agree on the format, because Save compares their result with the bytes on disk.
const QString kRecord = QStringLiteral("Cheats\\.vantrel-collection");
// TListLock locks "<folder>/.<name>.lock": this name gives the record's
// lock the name ".vantrel-collection.lock" beside it.
const QString kRecordLockName = QStringLiteral("Cheats\\vantrel-collection");

// The heading begins with '#', so Parse skips it when the record is read back.
const QByteArray kHeading = "# The cheat files Vantrel's imports wrote: machine type, SHA-256 of the bytes, "
                            "origin, file name, a tab between them; the values stored with them as key=value.\n";

bool IsDigest(const QByteArray& text)
{
    // Only lower-case digits pass, so a digest in capitals makes Parse drop its line.
    if (text.size() != 64)
        return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// A field holds no tab or line break: those separate the fields and lines.
QString OneField(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

TCollectionRecord TCollectionRecord::Read()
{
    TCollectionRecord record;
    try {
        record.Parse(ReadFileBytes(kRecord));
    } catch (const Exception&) {
        // None yet, or unreadable: every file is the user's.
    }
    return record;
}

// Only the file name is case-folded: "N64" with "Wave Race 64.vnt" gives "N64/wave race 64.vnt",
// while the type must match exactly.
QString TCollectionRecord::Key(const QString& type, const QString& fileName)
{
    return type + QLatin1Char('/') + fileName.toCaseFolded();
}

// Adds to the maps without clearing them, so it is meant for a fresh record; when two lines share
// a key, the later one wins.
void TCollectionRecord::Parse(const QByteArray& bytes)
{
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        // Four fields mark a file line. If its type, digest or name fails the test it is dropped,
        // and never tried as a value.
        if (fields.size() == 4) {
            TFile file{QString::fromUtf8(fields[0]), fields[1], QString::fromUtf8(fields[2]),
                       QString::fromUtf8(fields[3])};
            if (!file.Type.isEmpty() && IsDigest(file.Digest) && !file.Name.isEmpty())
                FFiles.insert(Key(file.Type, file.Name), file);
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (fields.size() == 1 && equals > 0)
            FValues.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
}

// QMap iterates in key order, so equal contents always give equal bytes, which the comparison in
// Save relies on.
QByteArray TCollectionRecord::Bytes() const
{
    QByteArray bytes = kHeading;
    for (auto it = FValues.cbegin(); it != FValues.cend(); ++it)
        bytes += it.key().toUtf8() + '=' + it.value().toUtf8() + '\n';
    for (const TFile& file : FFiles)
        bytes
            += file.Type.toUtf8() + '\t' + file.Digest + '\t' + file.Origin.toUtf8() + '\t' + file.Name.toUtf8() + '\n';
    return bytes;
}

// The pointer leads into FFiles, which Save replaces, so it must not be kept across that call.
const TCollectionRecord::TFile* TCollectionRecord::Find(const TPlatform& platform, const QString& fileName) const
{
    const auto it = FFiles.constFind(Key(platform.Caption, fileName));
    return it == FFiles.cend() ? nullptr : &it.value();
}

// The digest is stored as given; it must be 64 lower-case hex digits, or the next Parse will
// ignore the entry.
void TCollectionRecord::SetFile(const TPlatform& platform, const QString& fileName, const QByteArray& digest,
                                const QString& origin)
{
    const QString key = Key(platform.Caption, fileName);
    const TFile file{platform.Caption, digest, OneField(origin), fileName};
    FFiles.insert(key, file);
    FSetFiles.insert(key, file);
}

void TCollectionRecord::SetValue(const QString& key, const QString& value)
{
    // A key that could not be read back as one field is ignored without an error.
    if (key.isEmpty() || key.contains(QLatin1Char('=')) || OneField(key) != key)
        return;
    const QString kept = OneField(value);
    if (kept.isEmpty())
        FValues.remove(key);
    else
        FValues.insert(key, kept);
    // An empty value is noted too, since Save must know to remove the key from the copy on disk.
    FSetValues.insert(key, kept);
}

void TCollectionRecord::Save()
{
    if (FSetFiles.isEmpty() && FSetValues.isEmpty())
        return;
    // The lock is taken before the file is read and held until the function returns, so no other
    // Save can write between this read and this write.
    const TListLock lock(kRecordLockName);
    // Another import may have written the record since this one read it.
    QByteArray onDisk;
    try {
        onDisk = ReadFileBytes(kRecord);
    } catch (const Exception&) {
    }
    TCollectionRecord current;
    current.Parse(onDisk);
    // Where both imports set the same file, this one's entry replaces the one on disk.
    for (auto it = FSetFiles.cbegin(); it != FSetFiles.cend(); ++it)
        current.FFiles.insert(it.key(), it.value());
    for (auto it = FSetValues.cbegin(); it != FSetValues.cend(); ++it) {
        if (it.value().isEmpty())
            current.FValues.remove(it.key());
        else
            current.FValues.insert(it.key(), it.value());
    }
    const QByteArray bytes = current.Bytes();
    // If writing throws, the assignment below is not reached and the noted changes remain for
    // another Save. After success it empties them and takes in the other imports' entries.
    if (bytes != onDisk)
        WriteFileBytes(kRecord, bytes);
    *this = current;
}
