/*
 * Keeps a list of file names without duplicates and passes it, with the option properties, to
 * modZIP in one call. The list holds a placeholder from construction on, which is why its size and
 * the reported count differ by one.
 */
#include "dormant/members/archive/CGZipFiles.h"

#include "dormant/members/archive/modZIP.h"
#include "shell/VbError.h"

namespace {
// Negative as a 32-bit int (-2147221504), so AddFile's error number comes out as -2147219503.
constexpr int kObjectError = int(0x80040000);
constexpr int kListSize = 100;
}

CGZipFiles::CGZipFiles() : files_{QStringLiteral("querty")} {}

int CGZipFiles::indexOf(const QString& name) const
{
    for (int i = 0; i < files_.size(); ++i)
        if (files_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// After three added names the list holds four entries and the result is 3; the empty test keeps it
// from reaching -1.
int32_t CGZipFiles::ZipFileCount() const { return files_.isEmpty() ? 0 : int32_t(files_.size() - 1); }

void CGZipFiles::AddFile(const QString& sFileName)
{
    if (indexOf(sFileName) >= 0)
        throw VbError(kObjectError + 2001, QStringLiteral("File is already in Zip List"), QStringLiteral("CGZip::AddFile"));
    files_ << sFileName;
}

void CGZipFiles::RemoveFile(const QString& sFileName)
{
    const int i = indexOf(sFileName);
    if (i < 0)
        throw VbError(kObjectError + 2002, QStringLiteral("File is not in Zip List"), QStringLiteral("CGZip::RemoveFile"));
    files_.removeAt(i);
}

int32_t CGZipFiles::MakeZipFile()
{
    // The placeholder counts towards the limit: 99 added names pass, 100 throw.
    if (files_.size() > kListSize)
        throw VbError(VbError::kSubscriptOutOfRange, QStringLiteral("Subscript out of range"),
            QStringLiteral("CGZipFiles::MakeZipFile"));
    return modZIP::VBZip32(int32_t(files_.size()), zipFileName_, files_, 1, recurse_, updating_, rootDirectory_.toUpper());
}

QString CGZipFiles::GetLastMessage() const { return modZIP::gArchiveMessage; }
