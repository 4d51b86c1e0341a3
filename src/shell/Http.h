#pragma once
// Blocking HTTP over libcurl with a time-out (http/timeout in velquen.conf, default 30 seconds).
#include <QByteArray>
#include <QString>

namespace Http {

struct Reply {
    bool ok = false;    // a reply arrived (any status)
    long status = 0;    // HTTP status
    QByteArray body;
    int errorCode = 0;  // libcurl's code when !ok
    QString errorText;  // FailureText(errorCode)
    bool refused = false; // never sent: the window's writes are held back (the user was told)
};

// What failed, in Korean, for a libcurl code (CURLcode) of a request that got no reply: the time-out,
// a refused connection, a name not found, TLS, nothing returned, ... Every user of libcurl shows this,
// never libcurl's own English text.
QString FailureText(int curlCode);

// The one rule for a request that got no reply: true only when it failed before any byte of it could
// have left (no usable address, the name not resolved, the connection refused or not made). Every
// other failure (a time-out, a connection closed or reset, a short reply) may come after the peer
// took it: its outcome is unknown.
bool NotSent(const Reply& reply);

// followRedirects false keeps the request on the address given.
Reply Get(const QString& url, int timeoutSeconds = 0, bool followRedirects = true);
// A POST of the body bytes as they stand, with the one Content-Type header; no redirects followed.
// It passes the windows' guard (shell/WindowReads.h): inside a WindowReads::ServiceRead it reads
// for the window (a failure marks it), inside a WindowReads::Lookup it only looks up, and any other
// POST is a write, not sent while its window has a read unread (Reply::refused).
Reply Post(const QString& url, const QByteArray& body, const QByteArray& contentType, int timeoutSeconds = 0);

} // namespace Http
