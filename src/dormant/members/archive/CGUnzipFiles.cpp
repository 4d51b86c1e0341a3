/*
 * Checks the number options, runs modZIP's unzip with the stored properties and passes its exit
 * code on. Errors leave under one source name, whichever step raised them.
 */
#include "dormant/members/archive/CGUnzipFiles.h"

#include "shell/VbError.h"

namespace {
// The number options travel as 16-bit values.
int32_t Narrow(int32_t v)
{
    // The limits themselves pass: 32767 is accepted, 32768 throws.
    if (v < -32768 || v > 32767)
        throw VbError(VbError::kOverflow, QStringLiteral("Overflow"), QStringLiteral("CGUnZipFiles::Unzip"));
    return int32_t(int16_t(v));
}
}

int32_t CGUnzipFiles::Unzip(const QString& sZipFileName, const QString& sExtractDir, const QStringList& onlyNames)
{
    // A name given here replaces the property for later calls too.
    if (!sZipFileName.isEmpty())
        zipFileName_ = sZipFileName;
    if (!sExtractDir.isEmpty())
        extractDir_ = sExtractDir;
    modZIP::UnzipOptions o = o_;
    o.messageLevel = Narrow(o.messageLevel);
    o.extractList = Narrow(o.extractList);
    o.privilege = Narrow(o.privilege);
    try {
        return modZIP::VBUnzip(zipFileName_, extractDir_, o, onlyNames);
    } catch (const VbError& e) {
        // Number and description are kept; only the source is replaced.
        throw VbError(e.number(), e.description(), QStringLiteral("CGUnZipFiles::Unzip"));
    }
}

QString CGUnzipFiles::GetLastMessage() const { return modZIP::gArchiveMessage; }
