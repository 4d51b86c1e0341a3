/*
 * Seals and hashes secrets with libsodium, in two forms told apart by their prefix. Hashes go one
 * way: they are made by hashBytes and checked by verify. Sealed texts can be opened again: seal
 * and unseal share one layout, and the key comes either from the registry (userKey) or from a
 * settings text (keyFromText). Match notes are keyed digests under that same registry key, so a
 * note or sealed password outlives the key that made it only as unusable text. Failures come back
 * as empty text or false, not as exceptions.
 */
#include "shell/Password.h"

#include "shell/modRegistry.h"

#include <sodium.h>

namespace Password {

namespace {
const char* const kPrefix = "enc1:";
const char* const kKeyPath = "HKCU\\Software\\BRENMOOR\\Velquen\\LoginKey";

// sodium_init gives 0 the first time, 1 when the library is already set up and -1 on failure, so
// this may be called before every use.
bool ready() { return sodium_init() >= 0; }

// The user's key: made once, kept in the user's own store.
QByteArray userKey(bool create)
{
    // A missing or damaged value decodes to some other length than a key has, so the size test
    // below covers both. With `create` such a value is replaced by a new key; without it the
    // result is empty and the store is left as it was.
    QByteArray key = QByteArray::fromBase64(modRegistry::RegistryRead(kKeyPath).toLatin1());
    if (key.size() == crypto_secretbox_KEYBYTES || !create)
        return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
    key.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    // A key that could not be stored is not handed out: whatever was sealed with it could not be
    // opened in a later run.
    if (!modRegistry::RegistryWrite(kKeyPath, QString::fromLatin1(key.toBase64())))
        return {};
    return key;
}

// A secretbox key from a settings text.
QByteArray keyFromText(const QString& keyText)
{
    if (keyText.isEmpty() || !ready())
        return {};
    static const char context[] = "velquen shared secret key v1";
    const QByteArray text = keyText.toUtf8();
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    // The digest depends on the text and the context alone, so every installation with the same
    // setting gets the same key. Changing the context string would make all values sealed earlier
    // unreadable.
    crypto_generichash(reinterpret_cast<unsigned char*>(key.data()), static_cast<size_t>(key.size()),
                       reinterpret_cast<const unsigned char*>(text.constData()),
                       static_cast<unsigned long long>(text.size()), reinterpret_cast<const unsigned char*>(context),
                       sizeof context - 1);
    return key;
}

QString seal(const QString& secret, const QByteArray& key)
{
    const QByteArray plain = secret.toUtf8();
    // The layout is nonce (24 bytes), then authentication tag (16), then ciphertext as long as the
    // UTF-8 text. A 10-byte secret makes a 50-byte box before base64.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A new nonce for each call: secretbox must not see the same nonce twice under one key. It
    // also makes the same secret seal to a different text every time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return kPrefix + QString::fromLatin1(box.toBase64());
}

QString unseal(const QString& stored, const QByteArray& key)
{
    // 5 is the length of kPrefix; the two must change together.
    const QByteArray box = QByteArray::fromBase64(stored.mid(5).toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Keeps the size of `plain` from going negative, and stops an empty key here, so callers may
    // pass on what userKey or keyFromText returned unchecked. A box of exactly 40 bytes is a
    // sealed empty text.
    if (key.size() != crypto_secretbox_KEYBYTES || box.size() < overhead)
        return {};
    QByteArray plain(box.size() - overhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    // The tag is checked before anything is decrypted; a wrong key or an altered byte ends here.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return {};
    return QString::fromUtf8(plain);
}

QString hashBytes(const QByteArray& p)
{
    if (!ready())
        return {};
    char out[crypto_pwhash_STRBYTES];
    // The result is a zero-terminated string that carries its own salt and cost limits, so verify
    // needs nothing but that string, and hashes made under other limits still check.
    if (crypto_pwhash_str(out, p.constData(), static_cast<unsigned long long>(p.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool verify(const QString& typed, const QString& hash)
{
    if (!ready())
        return false;
    const QByteArray h = hash.toLatin1();
    const QByteArray p = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}

const char* const kNotePrefix = "m1:";

// The keyed digest of a match: its three texts, each with its length, under the user's key.
QByteArray matchDigest(const QByteArray& key, const QString& subject, const QString& typed, const QString& stored)
{
    QByteArray message("velquen match note v1");
    for (const QString& part : {subject, typed, stored}) {
        const QByteArray bytes = part.toUtf8();
        // The length keeps the borders between the texts: "ab" and "c" give 2:ab1:c, while "a" and
        // "bc" give 1:a2:bc. Without it both would digest alike.
        message += QByteArray::number(bytes.size()) + ':' + bytes;
    }
    QByteArray out(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), static_cast<size_t>(out.size()),
                       reinterpret_cast<const unsigned char*>(message.constData()),
                       static_cast<unsigned long long>(message.size()),
                       reinterpret_cast<const unsigned char*>(key.constData()), static_cast<size_t>(key.size()));
    return out;
}

} // namespace

QString MatchNote(const QString& subject, const QString& typed, const QString& stored)
{
    if (!IsHash(stored) || !ready())
        return {};
    const QByteArray key = userKey(true);
    if (key.isEmpty())
        return {};
    return QString::fromLatin1(kNotePrefix) + QString::fromLatin1(matchDigest(key, subject, typed, stored).toBase64());
}

bool NotedMatch(const QString& note, const QString& subject, const QString& typed, const QString& stored)
{
    if (!note.startsWith(QLatin1String(kNotePrefix)) || !IsHash(stored) || !ready())
        return false;
    // Checking does not create a key, since a new one could not have made the note.
    const QByteArray key = userKey(false);
    const QByteArray given = QByteArray::fromBase64(note.mid(int(qstrlen(kNotePrefix))).toLatin1());
    if (key.isEmpty() || given.size() != crypto_generichash_BYTES)
        return false;
    const QByteArray expected = matchDigest(key, subject, typed, stored);
    // Compares in constant time; both sides are known to be crypto_generichash_BYTES long by now.
    return sodium_memcmp(given.constData(), expected.constData(), static_cast<size_t>(expected.size())) == 0;
}

QString Hash(const QString& password) { return hashBytes(password.trimmed().toUtf8()); }

bool IsHash(const QString& stored) { return stored.startsWith("$argon2"); }

bool Matches(const QString& typed, const QString& stored)
{
    // Here the stored side is trimmed and the typed side is not: "abc" matches a stored " abc ",
    // but " abc" does not.
    if (!IsHash(stored))
        return typed == stored.trimmed();
    return verify(typed, stored);
}

QString HashExact(const QString& code) { return hashBytes(code.toUtf8()); }

bool MatchesExact(const QString& typed, const QString& stored)
{
    if (!IsHash(stored))
        return typed == stored;
    return verify(typed, stored);
}

QString ProtectForUser(const QString& password)
{
    if (password.isEmpty() || !ready())
        return {};
    const QByteArray key = userKey(true);
    if (key.isEmpty())
        return {}; // nothing is remembered rather than the password in the clear
    return seal(password, key);
}

QString UnprotectForUser(const QString& stored)
{
    // Plain values return before libsodium or the key is needed.
    if (!IsProtected(stored))
        return stored;
    if (!ready())
        return {};
    return unseal(stored, userKey(false));
}

QString ProtectWithKey(const QString& secret, const QString& keyText)
{
    // keyFromText calls ready() itself, so an empty key also stands for a library that did not
    // start.
    const QByteArray key = keyFromText(keyText);
    if (secret.isEmpty() || key.isEmpty())
        return {};
    return seal(secret, key);
}

QString UnprotectWithKey(const QString& stored, const QString& keyText)
{
    if (!IsProtected(stored))
        return stored;
    return unseal(stored, keyFromText(keyText));
}

bool IsProtected(const QString& stored) { return stored.startsWith(kPrefix); }

} // namespace Password
