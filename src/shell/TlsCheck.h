#pragma once
// Why a server's certificate was not accepted: libpq says only "certificate verify failed" for a
// certificate signed by another root and for one whose validity has ended. A handshake of our own
// against the same server and root file tells them apart; it sends PostgreSQL's request for
// encryption, then the TLS handshake, and nothing after it (no login, no password).
#include <QString>

namespace TlsCheck {

enum class Cause {
    Unknown,      // the handshake could not be made, or it found nothing the causes below name
    Expired,      // the server's certificate (or one of its chain) is past its end date
    NotYetValid,  // its validity has not begun
    UntrustedRoot // not signed by a root of the root file
};

// The handshake with the server at host:port, its certificate checked against the root
// certificates of `rootFile` (libpq's own default file when empty), each step within `timeoutMs`.
Cause CertificateCause(const QString& host, int port, const QString& rootFile, int timeoutMs);

} // namespace TlsCheck
