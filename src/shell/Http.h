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
    QString errorText;
};

// followRedirects false keeps the request on the address given.
Reply Get(const QString& url, int timeoutSeconds = 0, bool followRedirects = true);
// A POST of the body bytes as they stand, with the one Content-Type header; no redirects followed.
Reply Post(const QString& url, const QByteArray& body, const QByteArray& contentType, int timeoutSeconds = 0);

} // namespace Http
