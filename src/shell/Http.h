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
};

// What failed, in Korean, for a libcurl code (CURLcode) of a request that got no reply: the time-out,
// a refused connection, a name not found, TLS, nothing returned, ... Every user of libcurl shows this,
// never libcurl's own English text.
QString FailureText(int curlCode);

// followRedirects false keeps the request on the address given.
Reply Get(const QString& url, int timeoutSeconds = 0, bool followRedirects = true);
// A POST of the body bytes as they stand, with the one Content-Type header; no redirects followed.
Reply Post(const QString& url, const QByteArray& body, const QByteArray& contentType, int timeoutSeconds = 0);

} // namespace Http
