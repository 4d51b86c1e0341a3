/*
 * Compares the version published by the central server with the program's own and, when it is
 * newer, downloads, verifies and starts an updater, then ends the program. ReadUpdateVersion fills
 * three shared globals, and RunInstallSteps takes the file names from them, so the version page
 * has to be read first. The updater is held in memory until its hash matches, and only then
 * written to disk and started. A separate helper closes the program's windows by title.
 */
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

#include <sodium.h>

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

// The text after the first '=': "version=1.0.33" gives "1.0.33". A field without '=' is returned
// whole.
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
    // The first part that differs decides, compared as a number: against 1.0.32, both 1.1.0 and
    // 1.0.100 are newer, while 0.9.99 is not.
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
    // Fields count by position, and only the first is checked by name. The globals are assigned
    // after this test, so an unusable reply leaves their earlier values.
    if (fields.size() < 3 || !fields[0].startsWith("version"))
        return false;
    gServerVersion = fieldValue(fields[0]).trimmed();
    gUpdaterFile = fieldValue(fields[1]).trimmed();
    gUpdatePackageFile = fieldValue(fields[2]).trimmed();
    return true;
}

bool CheckForUpdate()
{
    // The order matters: each step runs only if the one before it succeeded, and the later ones
    // use the globals set by the first.
    return ReadUpdateVersion() && IsNewerVersion(gServerVersion) && RunInstallSteps();
}

bool IsSafeUpdateFileName(const QString& name)
{
    // The first character cannot be a dot or hyphen, so neither a hidden file nor something
    // resembling an option passes. Slashes, '%' and '?' fail too, which keeps the name a single
    // piece of both the URL and the local path.
    static const QRegularExpression plain("^[A-Za-z0-9_][A-Za-z0-9._-]*$");
    return plain.match(name).hasMatch() && !name.contains("..");
}

QByteArray PublishedSha256(const QString& fileName)
{
    const Http::Reply r = Http::Get(updateFolderUrl() + fileName + ".sha256", 0, false);
    if (!r.ok || r.status != 200)
        return {};
    // simplified() drops the trailing newline and reduces the two separators of sha256sum to one
    // blank, so the name is words[1]. An empty body leaves one empty word, which the digit test
    // rejects.
    const QList<QByteArray> words = r.body.simplified().split(' ');
    static const QRegularExpression hex64("^[0-9A-Fa-f]{64}$");
    const QByteArray digits = words.value(0);
    if (!hex64.match(QString::fromLatin1(digits)).hasMatch())
        return {};
    // sha256sum adds the name ('*' before it in binary mode): it must be this file's
    if (words.size() > 1) {
        QByteArray name = words[1];
        if (name.startsWith('*'))
            name.remove(0, 1);
        if (words.size() > 2 || QString::fromUtf8(name) != fileName)
            return {};
    }
    return QByteArray::fromHex(digits);
}

namespace {
bool sameSha256(const QByteArray& body, const QByteArray& expected)
{
    // The length is checked first because the comparison below reads 32 bytes from expected.
    // sodium_init() returns 1 when already initialised, so only a negative result is a failure.
    if (expected.size() != crypto_hash_sha256_BYTES || sodium_init() < 0)
        return false;
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(body.constData()),
                       static_cast<unsigned long long>(body.size()));
    return sodium_memcmp(digest, expected.constData(), crypto_hash_sha256_BYTES) == 0;
}

// Removes the temporary folder unless told that the updater runs from it.
struct FolderGuard {
    QString path;
    bool keep = false;
    ~FolderGuard()
    {
        if (!keep && !path.isEmpty())
            QDir(path).removeRecursively();
    }
};
} // namespace

bool RunInstallSteps(bool* refused)
{
    if (refused)
        *refused = false;
    // The names are tested here as well as read from the server, since this function can be called
    // without CheckForUpdate.
    if (Config::Value("web/central").isEmpty() || !IsSafeUpdateFileName(gUpdaterFile)
        || !IsSafeUpdateFileName(gUpdatePackageFile))
        return false;
    Http::Reply r = Http::Get(updateFolderUrl() + gUpdaterFile, 0, false);
    if (!r.ok || r.status != 200 || r.body.isEmpty())
        return false;
    const QByteArray expected = PublishedSha256(gUpdaterFile);
    // An empty hash and a different one both refuse the file; they differ only in the message
    // shown. Other failures return false with refused still false, so the caller can tell them
    // apart.
    if (expected.isEmpty() || !sameSha256(r.body, expected)) {
        MsgBox(expected.isEmpty()
                   ? QStringLiteral("업데이트 파일의 확인값(SHA-256)을 서버에서 받지 못했습니다.\n"
                                    "확인할 수 없는 업데이트 파일은 실행하지 않습니다.")
                   : QStringLiteral("받은 업데이트 파일이 서버에 게시된 확인값(SHA-256)과 다릅니다.\n"
                                    "변조되었거나 손상된 파일일 수 있어 실행하지 않습니다."),
               MsgIcon::Exclamation);
        if (refused)
            *refused = true;
        return false;
    }

    QTemporaryDir dir(QDir::tempPath() + "/velquen-update-XXXXXX");
    if (!dir.isValid())
        return false;
    // QTemporaryDir would delete the folder on every return, even with the updater running from
    // it. The guard takes over removal and can be told to keep it.
    dir.setAutoRemove(false);
    FolderGuard guard{dir.path()};
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString path = dir.filePath(gUpdaterFile);
    QFile f(path);
    // A short write counts as failure, so a truncated updater is not started.
    if (!f.open(QIODevice::WriteOnly) || f.write(r.body) != r.body.size())
        return false;
    // Closing flushes the buffered bytes and releases the write handle; Linux refuses to execute a
    // file still open for writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    DoEvents();
    seams().Sleep(1000);
    DoEvents();
    const QString program = QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                                         : QStringLiteral("velquen");
    // The updater receives the package's URL and this program's file name as arguments; the
    // package itself is not downloaded or checked here.
    if (!seams().StartProcess(path, {updateFolderUrl() + gUpdatePackageFile, program}))
        return false;
    guard.keep = true; // the updater runs on from there after we end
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
