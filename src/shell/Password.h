#pragma once
// Login passwords: stored as salted hashes (libsodium argon2id); rows that still hold a plain
// password are accepted and rehashed by the caller. Remembered passwords in Setting.ini are kept
// encrypted with a per-user key (in the user's own registry store), and a plain value written
// earlier is still read as it stands. Secrets shared by every installation (a company database
// password in the central company table) are encrypted with a key from the installation's settings.
#include <QString>

namespace Password {

// Hash of the password with its leading and trailing blanks removed.
QString Hash(const QString& password);
bool IsHash(const QString& stored);
// Does the typed text (as typed) match what is stored (a hash, or a plain password compared
// with the stored text trimmed)?
bool Matches(const QString& typed, const QString& stored);
// The same for codes compared exactly as typed (no blanks removed, on either side).
QString HashExact(const QString& code);
bool MatchesExact(const QString& typed, const QString& stored);

// A note that `typed` matched the hash `stored` for `subject` (a company id), made with this user's
// key (see ProtectForUser): a later check of the same three can take it instead of the slow hash.
// Empty when `stored` is not a hash or there is no key.
QString MatchNote(const QString& subject, const QString& typed, const QString& stored);
// Does `note` vouch, for this user, that `typed` matches `stored` for `subject`?
bool NotedMatch(const QString& note, const QString& subject, const QString& typed, const QString& stored);

// Remembered password for Setting.ini: "enc1:" + base64; empty stays empty.
QString ProtectForUser(const QString& password);
// The password again; a value not in protected form is returned as it stands; a protected value
// of another user (or damaged) gives empty text.
QString UnprotectForUser(const QString& stored);

// A secret encrypted with a key made from keyText (any text; empty gives empty, nothing is kept in
// the clear): "enc1:" + base64.
QString ProtectWithKey(const QString& secret, const QString& keyText);
// The secret again; a value not in protected form is returned as it stands; a protected value that
// the key does not open (or an empty key) gives empty text.
QString UnprotectWithKey(const QString& stored, const QString& keyText);
bool IsProtected(const QString& stored);

} // namespace Password
