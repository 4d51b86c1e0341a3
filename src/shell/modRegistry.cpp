#include "shell/modRegistry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modRegistry {

namespace {

// "HKCU\Software\BRENMOOR\Sub\Value" -> "Sub/Value"; the organisation part decides the file.
QString keyOf(const QString& fullPath)
{
    QStringList parts = QString(fullPath).replace('/', '\\').split('\\', Qt::SkipEmptyParts);
    static const QStringList roots = {"HKCU", "HKEY_CURRENT_USER"};
    if (!parts.isEmpty() && roots.contains(parts.first(), Qt::CaseInsensitive))
        parts.removeFirst();
    if (!parts.isEmpty() && parts.first().compare("Software", Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (!parts.isEmpty() && parts.first().compare("BRENMOOR", Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    return parts.join('/');
}

// The store holds the remembered password's key: readable by its owner only. A new file is made so
// before anything is written (the settings writer keeps the permissions of an existing file).
bool makePrivate(const QString& path)
{
    const QByteArray p = QFile::encodeName(path);
    const int fd = ::open(p.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    ::close(fd);
    return ok;
}

} // namespace

QString StorePath()
{
    QString dir = qEnvironmentVariable("VELQUEN_REGISTRY_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return dir + "/BRENMOOR.ini";
}

QString RegistryRead(const QString& fullPath)
{
    const QString key = keyOf(fullPath);
    if (key.isEmpty() || !QFileInfo(StorePath()).isReadable())
        return {};
    QSettings s(StorePath(), QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return {};
    return s.value(key).toString();
}

bool RegistryWrite(const QString& fullPath, const QString& value)
{
    const QString key = keyOf(fullPath);
    if (key.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(StorePath()).absolutePath());
    if (!makePrivate(StorePath()))
        return false;
    QSettings s(StorePath(), QSettings::IniFormat);
    s.setValue(key, value);
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace modRegistry
