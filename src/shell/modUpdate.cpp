#include "shell/modUpdate.h"

#include "shell/Config.h"
#include "shell/Http.h"
#include "shell/modFTP.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

namespace modMain {

QString gServerVersion, gUpdaterFile, gUpdatePackageFile;

namespace {
const bool kReset = AtReset([] {
    gServerVersion.clear();
    gUpdaterFile.clear();
    gUpdatePackageFile.clear();
});
} // namespace

namespace {
QString updateFolderUrl() { return Config::Value("web/central") + "/autoup/E_VORNAX/"; }

QString fieldValue(const QString& field)
{
    const qsizetype eq = field.indexOf('=');
    return eq < 0 ? field : field.mid(eq + 1);
}
} // namespace

QString VersionText()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

bool IsNewerVersion(const QString& serverVersion, int major, int minor, int revision)
{
    const QStringList parts = serverVersion.split('.');
    if (parts.size() < 3)
        return false;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return false;
    }
    if (v[0] != major)
        return major < v[0];
    if (v[1] != minor)
        return minor < v[1];
    return revision < v[2];
}

bool ReadUpdateVersion()
{
    if (Config::Value("web/central").isEmpty())
        return false;
    const QStringList fields = modFTP::HttpGetText(updateFolderUrl() + "ver.asp").split('$');
    if (fields.size() < 3 || !fields[0].startsWith("version"))
        return false;
    gServerVersion = fieldValue(fields[0]).trimmed();
    gUpdaterFile = fieldValue(fields[1]).trimmed();
    gUpdatePackageFile = fieldValue(fields[2]).trimmed();
    return true;
}

bool CheckForUpdate()
{
    return ReadUpdateVersion() && IsNewerVersion(gServerVersion) && RunInstallSteps();
}

bool IsSafeUpdateFileName(const QString& name)
{
    static const QRegularExpression plain("^[A-Za-z0-9_][A-Za-z0-9._-]*$");
    return plain.match(name).hasMatch() && !name.contains("..");
}

bool RunInstallSteps()
{
    if (Config::Value("web/central").isEmpty() || !IsSafeUpdateFileName(gUpdaterFile)
        || !IsSafeUpdateFileName(gUpdatePackageFile))
        return false;
    Http::Reply r = Http::Get(updateFolderUrl() + gUpdaterFile, 0, false);
    if (!r.ok || r.status != 200 || r.body.isEmpty())
        return false;
    QTemporaryDir dir(QDir::tempPath() + "/velquen-update-XXXXXX");
    if (!dir.isValid())
        return false;
    dir.setAutoRemove(false); // the updater runs on after we end
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = dir.filePath(gUpdaterFile);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(r.body) != r.body.size())
        return false;
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    DoEvents();
    seams().Sleep(1000);
    DoEvents();
    const QString program = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                                         : QStringLiteral("velquen");
    if (!seams().StartProcess(path, {updateFolderUrl() + gUpdatePackageFile, program}))
        return false;
    EndProgram(0);
    return true;
}

} // namespace modMain

namespace terminateProcess {

void CloseWindowsByTitle(const QString& title)
{
    if (title.isEmpty() || !QApplication::instance())
        return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowTitle().contains(title))
            w->close();
}

} // namespace terminateProcess
