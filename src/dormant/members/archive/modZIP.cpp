/*
 * Adds files to a zip archive and extracts entries from one through libzip, keeping a text log of
 * the run. VBZip32 first collects the files with their stored names and then adds them; libzip
 * writes the archive when it is closed. VBUnzip checks the entries in a first pass and streams
 * them out one by one in a second. Both report through the print callbacks into gArchiveMessage,
 * and since each run clears that shared state at its start, two runs must not overlap.
 */
#include "dormant/members/archive/modZIP.h"

#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/modMain.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <zip.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <vector>

namespace modZIP {

QString gArchiveMessage;
// Log of the current extraction. OnUnzipPrint copies it whole over gArchiveMessage, so text added
// to gArchiveMessage alone during a run would be lost at the next line.
QString gUnzipPrintText;
// 1 once the user has declined a password; later encrypted entries of that run are then skipped
// without a question.
short gPasswordDeclined = 0;
ZipCall gLastZipCall;

namespace {

// Initializing this constant hands modMain the function that puts the module's globals back to
// their starting values.
const bool kReset = modMain::AtReset([] {
    gArchiveMessage.clear();
    gUnzipPrintText.clear();
    gPasswordDeclined = 0;
    gLastZipCall = {};
});

// Drops an open archive together with its pending changes, so an early return from VBZip32 leaves
// the archive on disk as it was.
struct ZipCloser {
    void operator()(zip_t* z) const
    {
        if (z)
            zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

void Print(const QString& line) { OnUnzipPrint((line + "\n").toLocal8Bit()); }

// An entry's name as it was written: UTF-8 (flagged or not), else code page 949, which zip tools on
// Korean Windows write without the UTF-8 flag. Hangul in code page 949 is never valid UTF-8.
QString EntryName(zip_t* z, zip_uint64_t index)
{
    // The raw bytes are needed because libzip would otherwise guess the encoding and convert the
    // name itself, which garbles Korean names.
    const char* raw = zip_get_name(z, index, ZIP_FL_ENC_RAW);
    if (!raw)
        return {};
    const QByteArray bytes(raw);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The result must be a QString and not auto: decode() returns a proxy that decodes on
    // conversion, and hasError() means something only after that. For example 한 is C7 D1 in code
    // page 949; D1 cannot continue the UTF-8 sequence that C7 opens, so the error is set and the
    // bytes go to Cp949.
    const QString name = utf8.decode(bytes);
    return utf8.hasError() ? Cp949::Decode(bytes) : name;
}

// Stored name (zip names use '/'), the absolute path of a file, relative to the upper-cased root.
QString StoredName(const QString& path, const QString& root)
{
    // With root "/HOME/KIM" the prefix becomes "/HOME/KIM/", and "/home/kim/sub/a.db" is stored as
    // "sub/a.db" because the comparison ignores case. The added slash keeps "/home/kim2/a.db" from
    // matching.
    QString r = root;
    r.replace('\\', '/');
    if (r.isEmpty() || r == "/")
        r = QStringLiteral("/");
    else if (!r.endsWith('/'))
        r += '/';
    QString p = QFileInfo(path).absoluteFilePath();
    if (r != "/" && p.startsWith(r, Qt::CaseInsensitive))
        return p.mid(r.size());
    // A file outside the root keeps its full path without the leading slash, "/tmp/a.db" as
    // "tmp/a.db", because IsSafeEntryName refuses absolute names on extraction.
    while (p.startsWith('/'))
        p.remove(0, 1);
    return p;
}

// Info-ZIP's -a for one piece of an entry: every line feed gets a carriage return before it unless
// it has one already. lastWasCR carries the last byte of the previous piece.
QByteArray ToCrLf(const QByteArray& piece, bool& lastWasCR)
{
    // "a\nb\r\n" becomes "a\r\nb\r\n". When one piece ends in "\r" and the next starts with "\n",
    // lastWasCR prevents a second carriage return, so the caller must keep one flag per entry and
    // start it at false.
    QByteArray out;
    out.reserve(piece.size() + piece.size() / 16);
    for (const char c : piece) {
        if (c == '\n' && !lastWasCR)
            out += '\r';
        out += c;
        lastWasCR = c == '\r';
    }
    return out;
}

bool IsLink(zip_t* z, zip_uint64_t i)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(z, i, 0, &opsys, &attr) != 0)
        return false;
    // Entries made on Unix hold the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF, whose
    // type bits 0xA000 mean a symbolic link.
    return opsys == ZIP_OPSYS_UNIX && S_ISLNK((attr >> 16) & 0xFFFF);
}

} // namespace

// Tests the name as stored, before VBUnzip turns backslashes into slashes, so both separators
// count here. An empty name is refused too.
bool IsSafeEntryName(const QString& name)
{
    if (name.isEmpty() || name.startsWith('/') || name.startsWith('\\'))
        return false;
    if (name.size() >= 2 && name[1] == ':')
        return false;
    QString n = name;
    n.replace('\\', '/');
    // Whole path parts are compared: "a/../b" and "a\..\b" are refused, while "a..b/c" passes.
    for (const QString& part : n.split('/'))
        if (part == "..")
            return false;
    return true;
}

// Appends at most 4097 bytes to the message and then lets pending events run, so user interface
// code can execute in the middle of VBZip32.
int OnZipPrint(const QByteArray& buffer)
{
    gArchiveMessage += QString::fromLatin1(buffer.left(4097).constData());
    modMain::DoEvents();
    return 0;
}

int OnUnzipPrint(const QByteArray& buffer)
{
    // Reads up to the first zero byte or the end of the buffer, whichever comes first.
    QString text = QString::fromLatin1(buffer.constData(), qstrnlen(buffer.constData(), buffer.size()));
    if (text.startsWith('\n'))
        text = QStringLiteral("\r\n");
    gUnzipPrintText += text;
    gArchiveMessage = gUnzipPrintText;
    return 0;
}

// Closing the box counts as Cancel through the default case. Cancel ends the whole extraction,
// while No skips just this file.
int OnUnzipReplace(const QByteArray& entryName)
{
    const QString name = QString::fromLatin1(entryName.left(256).constData());
    switch (seams().MessageBox(QStringLiteral("Overwrite ") + name + "?", MsgIcon::Exclamation, MsgButtons::YesNoCancel,
        QStringLiteral("VBUnZip32 - File Already Exists!"))) {
    case MsgResult::Yes:
        return kReplaceYes;
    case MsgResult::No:
        return kReplaceNo;
    default:
        return kReplaceCancel;
    }
}

// Asked again for each encrypted entry, since an accepted password is not remembered, but a
// refusal is. An empty answer counts as a refusal.
int OnUnzipPassword(char* buffer, int size, const QByteArray&, const QByteArray&)
{
    if (gPasswordDeclined == 1)
        return 1;
    bool ok = false;
    const QString answer = seams().PasswordInput(QStringLiteral("Please Enter The Password!"), kMessageTitle, &ok);
    if (!ok || answer.isEmpty()) {
        gPasswordDeclined = 1;
        return 1;
    }
    std::memset(buffer, 0, size);
    const QByteArray bytes = answer.toLatin1();
    // Copies at most size - 1 bytes, 80 for VBUnzip's 81-byte buffer, so the last byte stays the
    // zero written by memset.
    std::memcpy(buffer, bytes.constData(), std::min<qsizetype>(bytes.size(), size - 1));
    return 0;
}

int32_t VBZip32(int32_t count, const QString& zipFileName, const QStringList& names, int32_t one, int32_t recurse,
    int32_t updating, const QString& rootDirectory)
{
    gArchiveMessage.clear();
    // Recorded before the first check, so a call with an empty archive name can be read back too.
    gLastZipCall = {count, zipFileName, names.mid(0, count), one, recurse, updating, rootDirectory};
    if (zipFileName.isEmpty())
        return kZipNothingToDo;
    int err = 0;
    // ZIP_CREATE starts a new archive when the file is missing; an existing one is opened and
    // added to.
    ZipPtr z(zip_open(QFile::encodeName(zipFileName).constData(), ZIP_CREATE, &err));
    if (!z) {
        OnZipPrint(QStringLiteral("zip error: could not open %1\n").arg(zipFileName).toLocal8Bit());
        return kZipCreateError;
    }
    // every file to add, by stored name
    QList<QPair<QString, QString>> files;
    for (int i = 0; i < count && i < names.size(); ++i) {
        const QFileInfo fi(names[i]);
        if (fi.isFile()) {
            files.append({fi.absoluteFilePath(), StoredName(fi.absoluteFilePath(), rootDirectory)});
        } else if (fi.isDir() && recurse == 1) {
            // Walks the subfolders as well and takes hidden files. Folders get no entries of their
            // own, so an empty one leaves no trace in the archive.
            QDirIterator it(fi.absoluteFilePath(), QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden,
                QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString p = it.next();
                files.append({p, StoredName(p, rootDirectory)});
            }
        } else {
            OnZipPrint(QStringLiteral("  zip warning: name not matched: %1\n").arg(names[i]).toLocal8Bit());
        }
    }
    int added = 0;
    for (const auto& [path, stored] : files) {
        const QByteArray storedBytes = stored.toUtf8();
        const zip_int64_t existing = zip_name_locate(z.get(), storedBytes.constData(), 0);
        // When updating is 1, a file is skipped unless it is newer than its entry: entry time 1000
        // skips a file of time 1000 and replaces the entry for 1001.
        if (existing >= 0 && updating == 1) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(z.get(), existing, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME)
                && QFileInfo(path).lastModified().toSecsSinceEpoch() <= qint64(st.mtime))
                continue;
        }
        zip_source_t* src = zip_source_file(z.get(), QFile::encodeName(path).constData(), 0, -1);
        if (!src) {
            OnZipPrint(QStringLiteral("  zip warning: could not open for reading: %1\n").arg(path).toLocal8Bit());
            continue;
        }
        // An entry with the same stored name is replaced. On success libzip owns src; on failure
        // it still belongs to this function and must be freed here.
        if (zip_file_add(z.get(), storedBytes.constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(src);
            return kZipWriteError;
        }
        OnZipPrint(QStringLiteral("  adding: %1\n").arg(stored).toLocal8Bit());
        ++added;
    }
    // An archive that would end up empty is not closed but discarded. With older entries present
    // and nothing added, the code goes on, closes normally and still returns kZipNothingToDo.
    if (added == 0 && zip_get_num_entries(z.get(), 0) == 0) {
        OnZipPrint(QByteArrayLiteral("zip error: Nothing to do!\n"));
        return kZipNothingToDo;
    }
    // The added files are read and compressed here, so a disk or read error may show up only now.
    if (zip_close(z.get()) != 0) {
        OnZipPrint(QStringLiteral("zip error: %1\n").arg(zip_strerror(z.get())).toLocal8Bit());
        return kZipWriteError;
    }
    // A successful zip_close has already freed the handle, so the pointer must let go of it. After
    // a failed close the handle is still valid and ZipPtr discards it.
    z.release();
    if (added == 0)
        return kZipNothingToDo;
    return kZipOk;
}

// The list is usable only when the result is true; an unreadable name stops the loop with the
// earlier names already in it. Names in this form can be passed to VBUnzip as onlyNames.
bool EntryNames(const QString& zipFileName, QStringList& names)
{
    names.clear();
    int err = 0;
    ZipPtr z(zip_open(QFile::encodeName(zipFileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!z)
        return false;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = EntryName(z.get(), i);
        if (name.isEmpty())
            return false;
        names << QString(name).replace('\\', '/');
    }
    return true;
}

int32_t VBUnzip(const QString& zipFileName, const QString& extractDir, const UnzipOptions& o,
    const QStringList& onlyNames)
{
    gArchiveMessage.clear();
    gUnzipPrintText.clear();
    gPasswordDeclined = 0;

    int err = 0;
    ZipPtr z(zip_open(QFile::encodeName(zipFileName).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &err));
    if (!z) {
        Print(QStringLiteral("unzip:  cannot find or open %1.").arg(zipFileName));
        // A missing, unopenable or non-zip file gives kUnzipNotFound; other failures, such as the
        // inconsistencies ZIP_CHECKCONS looks for, give kUnzipSevereError.
        return err == ZIP_ER_NOENT || err == ZIP_ER_OPEN || err == ZIP_ER_NOZIP ? kUnzipNotFound : kUnzipSevereError;
    }
    // Megabytes to bytes: 4096 << 20 is 4294967296, which needs the qint64 conversion before the
    // shift.
    const qint64 limit = qint64(Config::IntValue(QStringLiteral("archive/max_entry_mb"), kMaxEntryMegabytes)) << 20;
    const auto wanted = [&](const QString& stored) { return onlyNames.isEmpty() || onlyNames.contains(stored); };
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    // the whole archive is checked before anything is written
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString name = EntryName(z.get(), i);
        if (!IsSafeEntryName(name) || IsLink(z.get(), i)) {
            Print(QStringLiteral("error:  unsafe entry refused: %1").arg(name));
            return kUnzipSevereError;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // The size limit applies to wanted entries alone, but the name and link checks above cover
        // the whole archive.
        if (wanted(QString(name).replace('\\', '/')) && zip_stat_index(z.get(), i, 0, &st) == 0
            && (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(limit)) {
            Print(QStringLiteral("error:  entry larger than the limit refused: %1").arg(name));
            return kUnzipSevereError;
        }
    }
    if (o.displayComment == 1) {
        int len = 0;
        if (const char* c = zip_get_archive_comment(z.get(), &len, 0))
            Print(QString::fromUtf8(c, len));
    }
    const QDir dir(extractDir.isEmpty() ? QDir::currentPath() : extractDir);
    const bool writes = o.testZip == 0 && o.extractList == 0;
    int done = 0, skippedPassword = 0, errors = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), i, 0, &st) != 0) {
            ++errors;
            continue;
        }
        QString name = EntryName(z.get(), i);
        name.replace('\\', '/');
        // The comparison must come before the renaming below, as onlyNames holds stored names.
        if (!wanted(name))
            continue;
        if (o.spaceToUnderScore == 1)
            name.replace(' ', '_');
        // Taken before the folders are cut off, because "sub/" then becomes an empty name and
        // could no longer be recognized as a folder.
        const bool isDir = name.endsWith('/');
        if (o.honorDirectories == 0)
            name = name.section('/', -1);
        if (o.extractList != 0) {
            Print(QStringLiteral("%1  %2").arg(qint64(st.size), 9).arg(name));
            continue;
        }
        if (isDir) {
            if (writes && o.honorDirectories == 1)
                dir.mkpath(name);
            continue;
        }
        const QString target = dir.filePath(name);
        const QFileInfo existing(target);
        if (writes && o.writeToStdOut == 0) {
            const bool newer = !existing.exists() || qint64(st.mtime) > existing.lastModified().toSecsSinceEpoch();
            // extractOnlyNewer refreshes files that already exist, whereas extractNewer also
            // creates missing ones. Equal times do not count as newer in either case.
            if (o.extractOnlyNewer == 1 && (!existing.exists() || !newer))
                continue;
            if (o.extractNewer == 1 && !newer)
                continue;
            if (existing.exists()) {
                // The question takes precedence over overWriteFiles. Without either option an
                // existing file is kept and skipped silently.
                if (o.promptOverwrite == 1) {
                    const int answer = OnUnzipReplace(name.toLocal8Bit());
                    // Files extracted before the cancel stay in place.
                    if (answer == kReplaceCancel)
                        return kUnzipAborted;
                    if (answer == kReplaceNo)
                        continue;
                } else if (o.overWriteFiles == 0) {
                    continue;
                }
            }
        }
        zip_file_t* f = nullptr;
        if (st.valid & ZIP_STAT_ENCRYPTION_METHOD && st.encryption_method != ZIP_EM_NONE) {
            char buffer[81];
            if (OnUnzipPassword(buffer, sizeof buffer, QByteArray(), name.toLocal8Bit()) != 0) {
                ++skippedPassword;
                Print(QStringLiteral("   skipping: %1  incorrect password").arg(name));
                continue;
            }
            f = zip_fopen_index_encrypted(z.get(), i, 0, buffer);
            // Wipes the password from the stack as soon as libzip has used it.
            std::memset(buffer, 0, sizeof buffer);
            if (!f) {
                ++skippedPassword;
                Print(QStringLiteral("   skipping: %1  incorrect password").arg(name));
                continue;
            }
        } else {
            f = zip_fopen_index(z.get(), i, 0);
        }
        if (!f) {
            ++errors;
            continue;
        }
        // the entry streams to its file (to the print text, or nowhere when testing), never past its
        // stored size or the limit; a file is only in place once it is whole
        const bool toFile = o.testZip == 0 && o.writeToStdOut == 0;
        // QSaveFile writes to a temporary file and replaces the target in commit(), so an existing
        // file survives a failed extraction. Nothing is created until open().
        QSaveFile out(target);
        if (toFile) {
            dir.mkpath(QFileInfo(name).path());
            if (!out.open(QIODevice::WriteOnly)) {
                zip_fclose(f);
                Print(QStringLiteral("error:  cannot create %1").arg(target));
                return kUnzipDiskFull;
            }
        }
        QByteArray printed;
        std::vector<char> chunk(64 * 1024);
        qint64 total = 0;
        bool lastWasCR = false, readError = false, tooLarge = false, writeError = false;
        for (;;) {
            const zip_int64_t got = zip_fread(f, chunk.data(), chunk.size());
            if (got <= 0) {
                readError = got < 0; // reading to the end checks the CRC
                break;
            }
            // Counts bytes before the line end conversion, so the comparison with the stored size
            // holds even when more is written. The check precedes the write: no chunk beyond the
            // limit reaches the disk.
            total += got;
            if (total > qint64(st.size) || total > limit) {
                tooLarge = true;
                break;
            }
            QByteArray piece(chunk.data(), qsizetype(got));
            if (o.convertCRtoCRLF == 1)
                piece = ToCrLf(piece, lastWasCR);
            if (!toFile) {
                if (o.writeToStdOut == 1)
                    printed += piece;
            } else if (out.write(piece) != piece.size()) {
                writeError = true;
                break;
            }
        }
        zip_fclose(f);
        if (tooLarge) {
            out.cancelWriting();
            Print(QStringLiteral("error:  %1 inflates past its size or the limit").arg(name));
            return kUnzipSevereError;
        }
        if (writeError) {
            out.cancelWriting();
            Print(QStringLiteral("error:  cannot create %1").arg(target));
            return kUnzipDiskFull;
        }
        // A damaged entry does not end the run; the next ones are still extracted and the result
        // becomes kUnzipFormatError.
        if (readError || total != qint64(st.size)) {
            out.cancelWriting();
            ++errors;
            Print(QStringLiteral("  error:  invalid compressed data: %1").arg(name));
            continue;
        }
        if (o.testZip == 1) {
            Print(QStringLiteral("    testing: %1   OK").arg(name));
            ++done;
            continue;
        }
        if (o.writeToStdOut == 1) {
            OnUnzipPrint(printed);
            ++done;
            continue;
        }
        if (!out.commit()) {
            Print(QStringLiteral("error:  cannot create %1").arg(target));
            return kUnzipDiskFull;
        }
        if (o.messageLevel > 0)
            Print(QStringLiteral("  inflating: %1").arg(name));
        ++done;
    }
    // Damaged entries outrank skipped passwords. If passwords were the only trouble, done decides
    // between a warning and kUnzipBadPassword.
    if (errors > 0)
        return kUnzipFormatError;
    if (skippedPassword > 0)
        return done > 0 ? kUnzipWarning : kUnzipBadPassword;
    return kUnzipOk;
}

} // namespace modZIP
