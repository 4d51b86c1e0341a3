#pragma once
// Login passwords: stored as salted hashes (libsodium argon2id); rows that still hold a plain
// password are accepted and rehashed by the caller. Remembered passwords in Setting.ini are kept
// encrypted with a per-user key (in the user's own registry store), and a plain value written
// earlier is still read as it stands.
#include <QString>

namespace Password {

// Hash of the password with its leading and trailing blanks removed.
QString Hash(const QString& password);
bool IsHash(const QString& stored);
// Does the typed text (as typed) match what is stored (a hash, or a plain password compared
// with the stored text trimmed)?
bool Matches(const QString& typed, const QString& stored);

// Remembered password for Setting.ini: "enc1:" + base64; empty stays empty.
QString ProtectForUser(const QString& password);
// The password again; a value not in protected form is returned as it stands; a protected value
// of another user (or damaged) gives empty text.
QString UnprotectForUser(const QString& stored);

} // namespace Password
