#pragma once
// Automatic update: the version page of the central server's update folder, the version comparison
// and the installation steps. The update folder is web/central + "/autoup/E_VORNAX/"; with no address
// configured the check is skipped.
//
// The downloaded updater is run only in its safe form: its file name must be a plain name (letters,
// digits, '.', '_', '-'; no folder part), it is fetched from the configured address without following
// redirects, and checked against the SHA-256 published beside it on the same server ("<file>.sha256":
// 64 hexadecimal digits, optionally followed by the file name as sha256sum writes it). A missing or
// different hash refuses the update with a message. Only a checked file is written, into a private
// temporary folder (mode 0700), and started from there; the folder is removed again unless the
// updater was started (it runs on from there after the program has ended).
#include <QString>

namespace modMain {

extern QString gServerVersion, gUpdaterFile, gUpdatePackageFile;

// The program's own version.
constexpr int kVersionMajor = 1, kVersionMinor = 0, kVersionRevision = 32;
QString VersionText(); // "1.0.32"

// True when "a.b.c" is newer than the program's version; false also when it cannot be read.
bool IsNewerVersion(const QString& serverVersion, int major = kVersionMajor, int minor = kVersionMinor,
                    int revision = kVersionRevision);
// Reads the version page into the three globals; false when the reply is not usable.
bool ReadUpdateVersion();
// Normal start: check and, when the server is newer, install. True when the updater was started
// and the program has ended.
bool CheckForUpdate();
// Downloads, checks and starts the updater, then ends the program; false (and nothing started) on
// failure. refused is set when the file was refused for its hash and the user was told so.
bool RunInstallSteps(bool* refused = nullptr);
// The SHA-256 published for a file of the update folder (32 bytes); empty when missing or unreadable.
QByteArray PublishedSha256(const QString& fileName);
// A plain file name that cannot leave the update folder.
bool IsSafeUpdateFileName(const QString& name);

} // namespace modMain

namespace terminateProcess {
// Closes every top-level window of the program whose title contains the text (empty text: none).
void CloseWindowsByTitle(const QString& title);
} // namespace terminateProcess
