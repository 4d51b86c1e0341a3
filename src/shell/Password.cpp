#include "shell/Password.h"

#include "shell/modRegistry.h"

#include <sodium.h>

namespace Password {

namespace {
const char* const kPrefix = "enc1:";
const char* const kKeyPath = "HKCU\\Software\\BRENMOOR\\Velquen\\LoginKey";

bool ready() { return sodium_init() >= 0; }

// The user's key: made once, kept in the user's own store.
QByteArray userKey(bool create)
{
    QByteArray key = QByteArray::fromBase64(modRegistry::RegistryRead(kKeyPath).toLatin1());
    if (key.size() == crypto_secretbox_KEYBYTES || !create)
        return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
    key.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    if (!modRegistry::RegistryWrite(kKeyPath, QString::fromLatin1(key.toBase64())))
        return {};
    return key;
}
} // namespace

QString Hash(const QString& password)
{
    if (!ready())
        return {};
    const QByteArray p = password.trimmed().toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, p.constData(), static_cast<unsigned long long>(p.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool IsHash(const QString& stored) { return stored.startsWith("$argon2"); }

bool Matches(const QString& typed, const QString& stored)
{
    if (!IsHash(stored))
        return typed == stored.trimmed();
    if (!ready())
        return false;
    const QByteArray h = stored.toLatin1();
    const QByteArray p = typed.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), p.constData(), static_cast<unsigned long long>(p.size())) == 0;
}

QString ProtectForUser(const QString& password)
{
    if (password.isEmpty() || !ready())
        return {};
    const QByteArray key = userKey(true);
    if (key.isEmpty())
        return {}; // nothing is remembered rather than the password in the clear
    const QByteArray plain = password.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    return kPrefix + QString::fromLatin1(box.toBase64());
}

QString UnprotectForUser(const QString& stored)
{
    if (!stored.startsWith(kPrefix))
        return stored;
    if (!ready())
        return {};
    const QByteArray key = userKey(false);
    const QByteArray box = QByteArray::fromBase64(stored.mid(5).toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (key.isEmpty() || box.size() < overhead)
        return {};
    QByteArray plain(box.size() - overhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return {};
    return QString::fromUtf8(plain);
}

} // namespace Password
