/*
 * Checks for and deletes regular files, turning a failed unlink into a VbError that carries the
 * system's reason.
 */
#include "util/modFileCommon.h"

#include "shell/VbError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace modFileCommon {

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    QFileInfo info(path);
    // A symbolic link is judged by its target, so a link to a folder is false.
    return info.exists() && info.isFile();
}

void DeleteFile(const QString& path)
{
    if (!FileExists(path))
        return;
    // Clear a read-only mark first so that such a file goes too.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    const QByteArray local = QFile::encodeName(path);
    if (::unlink(local.constData()) == 0)
        return;
    // Copied at once, since the calls that build the text may overwrite errno.
    const int e = errno;
    const QString why = QString::fromLocal8Bit(std::strerror(e));
    if (e == EACCES || e == EPERM || e == EROFS || e == EBUSY)
        throw VbError(VbError::kPermissionDenied, QStringLiteral("Permission denied: ") + why, QStringLiteral("DeleteFile"));
    // A file that vanishes after the check above ends here with ENOENT.
    throw VbError(VbError::kPathFileAccess, QStringLiteral("Path/File access error: ") + why, QStringLiteral("DeleteFile"));
}

} // namespace modFileCommon
