#pragma once
// Files the program keeps answers and requests in until they are settled, where it can always
// write: the program folder, else the user's data folder. Other programs of the user share them,
// so every change happens under the file's lock on what the file holds at that moment.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace KeptFile {

// The user's data folder ($XDG_DATA_HOME/velquen).
QString DataFolder();
// The folders kept files live in, in order: the program folder, then the user's data folder (once,
// where the program is installed there).
QStringList Folders();
// True when a file can really be made in the folder (tried, whatever its permissions say); the
// folder is made when missing.
bool CanWriteIn(const QString& folder);
// The first of Folders() a file can be made in, else the last.
QString WritableFolder();

// The lines of a kept file (UTF-8), blank ones left out; none when it is missing or unreadable.
QStringList ReadLines(const QString& path);

// Changes folder/name under its lock: `edit` gets what the file holds now (empty when there is no
// file) and returns false to leave it alone. The file is replaced whole, readable by its owner only,
// and removed when nothing is left. False when the folder, the lock or the file could not be used.
bool Change(const QString& folder, const QString& name, const std::function<bool(QByteArray&)>& edit);
// The same by lines: a line `edit` does not touch is written back as it stands.
bool ChangeLines(const QString& folder, const QString& name, const std::function<bool(QStringList&)>& edit);

// Adds a line to the file of that name in the first of `folders` that takes it, unless that file
// holds the line already (set-aside files: a line is never written there twice). The file's path,
// empty when no folder could take it.
QString AddLine(const QStringList& folders, const QString& name, const QString& line);

} // namespace KeptFile
