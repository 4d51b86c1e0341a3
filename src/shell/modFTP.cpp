#include "shell/modFTP.h"

#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/Http.h"

#include <curl/curl.h>

#include <mutex>

namespace Http {

namespace {
size_t collect(char* data, size_t size, size_t n, void* user)
{
    static_cast<QByteArray*>(user)->append(data, static_cast<qsizetype>(size * n));
    return size * n;
}
} // namespace

namespace {
// One request: a GET, or a POST of the body as it stands under the one Content-Type header.
Reply perform(const QString& url, int timeoutSeconds, bool followRedirects, const QByteArray* body,
              const QByteArray& contentType)
{
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Reply r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.errorCode = CURLE_FAILED_INIT;
        r.errorText = QStringLiteral("인터넷 연결을 열 수 없습니다.");
        return r;
    }
    const QByteArray u = url.toUtf8();
    const long timeout = timeoutSeconds > 0 ? timeoutSeconds : Config::IntValue("http/timeout", 30);
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Velquen");
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_TIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, followRedirects ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    curl_slist* headers = nullptr;
    const QByteArray header = "Content-Type: " + contentType;
    if (body) {
        headers = curl_slist_append(headers, header.constData());
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    }
    CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK) {
        r.ok = true;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    } else {
        r.errorCode = code;
        r.errorText = QString::fromUtf8(curl_easy_strerror(code));
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);
    return r;
}
} // namespace

Reply Get(const QString& url, int timeoutSeconds, bool followRedirects)
{
    return perform(url, timeoutSeconds, followRedirects, nullptr, {});
}

Reply Post(const QString& url, const QByteArray& body, const QByteArray& contentType, int timeoutSeconds)
{
    return perform(url, timeoutSeconds, false, &body, contentType);
}

} // namespace Http

namespace modFTP {

QString HttpGetText(const QString& url)
{
    Http::Reply r = Http::Get(url);
    return Cp949::Decode(r.body);
}

} // namespace modFTP
