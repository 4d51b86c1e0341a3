/*
 * Finds a folder that takes files and changes small text files there, each under its own lock.
 * Change is the core: it locks, reads, hands the bytes to a callback, then replaces or removes the
 * file. ChangeLines wraps it with a split into lines, and AddLine tries that folder by folder
 * until one succeeds. ReadLines takes no lock: since a commit swaps the file whole, it meets
 * either the old content or the new.
 */
#include "shell/KeptFile.h"

#include "shell/modMain.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace KeptFile {

namespace {

QStringList linesOf(const QByteArray& bytes)
{
    QStringList lines;
    for (QByteArray l : bytes.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        if (!l.trimmed().isEmpty())
            lines << QString::fromUtf8(l);
    }
    return lines;
}

} // namespace

QString DataFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QStringLiteral("/velquen"));
}

QStringList Folders()
{
    QStringList folders{QDir::cleanPath(modMain::ProgramFolder())};
    if (const QString data = DataFolder(); !folders.contains(data))
        folders << data;
    return folders;
}

bool CanWriteIn(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    QTemporaryFile probe(folder + QStringLiteral("/.kept-probe-XXXXXX"));
    return probe.open();
}

QString WritableFolder()
{
    const QStringList folders = Folders();
    for (const QString& folder : folders)
        if (CanWriteIn(folder))
            return folder;
    return folders.last();
}

QStringList ReadLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return linesOf(f.readAll());
}

bool Change(const QString& folder, const QString& name, const std::function<bool(QByteArray&)>& edit)
{
    if (!QDir().mkpath(folder))
        return false;
    const QString path = QDir(folder).filePath(name);
    // The lock is a separate file because the commit puts a new file at path.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(5000))
        return false;
    QByteArray content;
    QFile in(path);
    if (in.open(QIODevice::ReadOnly))
        content = in.readAll();
    else if (in.exists())
        return false; // not to be replaced by what little this program knows
    in.close();
    // Declining counts as success, which is how AddLine still returns the path when the line was
    // already there.
    if (!edit(content))
        return true;
    if (content.trimmed().isEmpty())
        return !QFile::exists(path) || QFile::remove(path);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The result needs no check here: QSaveFile remembers a failed write, and commit then returns
    // false and leaves the old file standing.
    out.write(content);
    return out.commit();
}

bool ChangeLines(const QString& folder, const QString& name, const std::function<bool(QStringList&)>& edit)
{
    return Change(folder, name, [&](QByteArray& content) {
        // The file is rebuilt from the parsed lines, so "A\r\n\r\nB" comes back as "A\nB\n" after
        // an accepted edit.
        QStringList lines = linesOf(content);
        if (!edit(lines))
            return false;
        content.clear();
        for (const QString& l : lines)
            content += l.toUtf8() + '\n';
        return true;
    });
}

QString AddLine(const QStringList& folders, const QString& name, const QString& line)
{
    for (const QString& folder : folders)
        if (ChangeLines(folder, name, [&](QStringList& lines) {
                if (lines.contains(line))
                    return false;
                lines << line;
                return true;
            }))
            return QDir(folder).filePath(name);
    return {};
}

} // namespace KeptFile
