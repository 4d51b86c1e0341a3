#include "shell/modRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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
    QSettings s(StorePath(), QSettings::IniFormat);
    s.setValue(key, value);
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace modRegistry
