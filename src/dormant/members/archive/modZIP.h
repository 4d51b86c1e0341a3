#pragma once
// The archive module: archiving and extraction on libzip behind the two calls the archive classes
// make, the callbacks they run while they work, and the message text both classes report.
// Results are the exit codes of Info-ZIP's zip and unzip.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace modZIP {

// One copy for the whole program; only one run at a time.
extern QString gArchiveMessage;
extern QString gUnzipPrintText;
extern short gPasswordDeclined;

// zip exit codes used here
constexpr int32_t kZipOk = 0;
constexpr int32_t kZipNothingToDo = 12;
constexpr int32_t kZipWriteError = 14;
constexpr int32_t kZipCreateError = 15;
constexpr int32_t kZipOpenError = 18;
// unzip exit codes used here
constexpr int32_t kUnzipOk = 0;
constexpr int32_t kUnzipWarning = 1;
constexpr int32_t kUnzipFormatError = 2;
constexpr int32_t kUnzipSevereError = 3;
constexpr int32_t kUnzipNotFound = 9;
constexpr int32_t kUnzipDiskFull = 50;
constexpr int32_t kUnzipAborted = 80;
constexpr int32_t kUnzipBadPassword = 82;

// Answers of the replace question.
constexpr int kReplaceYes = 102;
constexpr int kReplaceNo = 100;
constexpr int kReplaceCancel = 104;

// What one archive run was handed (read back by tests of the classes).
struct ZipCall {
    int32_t count = 0;
    QString zipFileName;
    QStringList names;
    int32_t one = 0;
    int32_t recurse = 0;
    int32_t updating = 0;
    QString rootDirectory;
};
extern ZipCall gLastZipCall;

// The option values of an extraction, in the order of the unzip option record.
struct UnzipOptions {
    int32_t extractOnlyNewer = 0;
    int32_t spaceToUnderScore = 0;
    int32_t promptOverwrite = 0;
    int32_t messageLevel = 2;
    int32_t writeToStdOut = 0;
    int32_t testZip = 0;
    int32_t extractList = 0;
    int32_t extractNewer = 0;
    int32_t displayComment = 0;
    int32_t honorDirectories = 1;
    int32_t overWriteFiles = 1;
    int32_t convertCRtoCRLF = 0;
    int32_t verbose = 0;
    int32_t caseSensitive = 1;
    int32_t privilege = 0;
};

// Writes the names into the archive (names that match no file are reported and skipped; folders are
// walked when recurse is 1). Never throws; the result is zip's exit code.
int32_t VBZip32(int32_t count, const QString& zipFileName, const QStringList& names, int32_t one,
    int32_t recurse, int32_t updating, const QString& rootDirectory);

// Extracts every entry of the archive into the folder, or only the entries whose stored names are in
// onlyNames when it is not empty. The whole archive is refused, before anything is written, when an
// entry name is absolute, holds "..", a drive or a backslash root, or is a link. Each entry streams to
// disk; one that inflates past its stored size or past kMaxEntryMegabytes (setting
// archive/max_entry_mb) stops the run with kUnzipSevereError and leaves no part of itself behind.
int32_t VBUnzip(const QString& zipFileName, const QString& extractDir, const UnzipOptions& options,
    const QStringList& onlyNames = {});
constexpr int kMaxEntryMegabytes = 4096;

// The stored names of the archive's entries ('/' between folders); false when it cannot be read.
bool EntryNames(const QString& zipFileName, QStringList& names);

// ---- callbacks ----
int OnZipPrint(const QByteArray& buffer);
int OnUnzipPrint(const QByteArray& buffer);
// Asks whether the existing file may be replaced: kReplaceYes, kReplaceNo or kReplaceCancel.
int OnUnzipReplace(const QByteArray& entryName);
// Fills the buffer (size bytes, zero-terminated) with the typed password: 0, or 1 when declined.
int OnUnzipPassword(char* buffer, int size, const QByteArray& prompt, const QByteArray& entryName);

// True when the stored entry name may be written below a folder.
bool IsSafeEntryName(const QString& name);

} // namespace modZIP
