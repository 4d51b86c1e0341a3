#include "shell/TlsCheck.h"

#include <QDir>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QtEndian>

namespace TlsCheck {

Cause CertificateCause(const QString& host, int port, const QString& rootFile, int timeoutMs)
{
    if (!QSslSocket::supportsSsl())
        return Cause::Unknown;
    const QString roots = rootFile.isEmpty() ? QDir::homePath() + QStringLiteral("/.postgresql/root.crt") : rootFile;
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    const QList<QSslCertificate> rootCerts = QSslCertificate::fromPath(roots, QSsl::Pem);
    conf.setCaCertificates(rootCerts);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QSslSocket socket;
    socket.setSslConfiguration(conf);
    socket.setPeerVerifyName(host);
    socket.connectToHost(host, quint16(port));
    if (!socket.waitForConnected(timeoutMs))
        return Cause::Unknown;
    // SSLRequest: its length and the request code, big-endian; the server answers 'S' to go on
    char request[8];
    qToBigEndian<quint32>(8, request);
    qToBigEndian<quint32>(80877103, request + 4);
    socket.write(request, sizeof request);
    if (!socket.waitForBytesWritten(timeoutMs) || (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs)))
        return Cause::Unknown;
    char answer = 0;
    if (socket.read(&answer, 1) != 1 || answer != 'S')
        return Cause::Unknown;
    socket.startClientEncryption();
    socket.waitForEncrypted(timeoutMs);
    bool expired = false, early = false, untrusted = false;
    for (const QSslError& e : socket.sslHandshakeErrors()) {
        switch (e.error()) {
        case QSslError::CertificateExpired: expired = true; break;
        case QSslError::CertificateNotYetValid: early = true; break;
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::CertificateUntrusted:
        case QSslError::CertificateSignatureFailed:
            // Qt leaves a root past its dates out of the check: the server's own certificate found
            // among the roots is trusted, and its dates are the cause
            untrusted = untrusted || !rootCerts.contains(e.certificate());
            break;
        default: break; // the host name is libpq's own word
        }
    }
    socket.abort();
    // a certificate of another root says the server is not the one asked for, whatever its dates
    if (untrusted)
        return Cause::UntrustedRoot;
    if (expired)
        return Cause::Expired;
    if (early)
        return Cause::NotYetValid;
    return Cause::Unknown;
}

} // namespace TlsCheck
