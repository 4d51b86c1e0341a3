#include "shell/Config.h"

#include "shell/modMain.h"

#include <QFileInfo>
#include <QHash>
#include <QSettings>

namespace Config {

namespace {
QHash<QString, QString>& overrides()
{
    static QHash<QString, QString> m;
    return m;
}
} // namespace

QString FilePath() { return modMain::ProgramFolder() + "/velquen.conf"; }

QString Value(const QString& key, const QString& defaultValue)
{
    if (auto it = overrides().constFind(key); it != overrides().constEnd())
        return *it;
    QByteArray env = "VELQUEN_" + key.toUpper().replace('/', '_').toLatin1();
    if (qEnvironmentVariableIsSet(env.constData()))
        return qEnvironmentVariable(env.constData());
    const QString path = FilePath();
    if (QFileInfo::exists(path)) {
        QSettings s(path, QSettings::IniFormat);
        if (s.contains(key))
            return s.value(key).toString();
    }
    return defaultValue;
}

int IntValue(const QString& key, int defaultValue)
{
    bool ok = false;
    int v = Value(key).trimmed().toInt(&ok);
    return ok ? v : defaultValue;
}

void SetOverride(const QString& key, const QString& value) { overrides().insert(key, value); }

void ClearOverrides() { overrides().clear(); }

} // namespace Config
