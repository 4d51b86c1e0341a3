#include "shell/Config.h"

#include <QUrl>

#include "shell/modMain.h"

#include <QFile>
#include <QHash>

namespace Config {

namespace {
QHash<QString, QString>& overrides()
{
    static QHash<QString, QString> m;
    return m;
}

// "central/host" -> section "central", name "host"; a key without '/' is in [General] or before the
// first section.
bool sameName(QString a, QString b) { return a.replace('\\', '/') == b.replace('\\', '/'); }

// The value as written in the file: the text after the first '=', blanks around it removed and one
// pair of enclosing double quotes taken off. Commas, semicolons and backslashes belong to the value.
bool fileValue(const QString& path, const QString& key, QString& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const qsizetype slash = key.indexOf('/');
    const QString section = slash < 0 ? QStringLiteral("General") : key.left(slash);
    const QString name = slash < 0 ? key : key.mid(slash + 1);
    QString current = QStringLiteral("General");
    bool found = false;
    QByteArray all = f.readAll();
    if (all.startsWith("\xEF\xBB\xBF"))
        all.remove(0, 3);
    for (const QByteArray& raw : all.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq < 0 || current != section || !sameName(line.left(eq).trimmed(), name))
            continue;
        QString v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        out = v; // a later line wins
        found = true;
    }
    return found;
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
    QString v;
    if (fileValue(FilePath(), key, v))
        return v;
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

QString WebCentralBase()
{
    QString base = Value(QStringLiteral("web/central")).trimmed();
    while (base.endsWith('/'))
        base.chop(1);
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "http" && url.scheme() != "https"))
        return {};
    return base;
}

} // namespace Config
