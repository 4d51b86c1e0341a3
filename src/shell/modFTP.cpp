/*
 * Sends HTTP requests through libcurl and turns each outcome into one Reply: an answer with its
 * status, a curl code with a text for the user, or a refusal. Get and Post both end in perform,
 * which blocks its thread until the transfer ends. Post first looks for a ServiceRead on its
 * thread: without one the request counts as a write and may be refused, with one its outcome marks
 * the window. Get does neither, and HttpGetText only adds the decoding.
 */
#include "shell/modFTP.h"

#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/Http.h"
#include "shell/Db.h"
#include "shell/WindowReads.h"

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

QString FailureText(int curlCode)
{
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
        return {};
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("서버 주소가 올바르지 않습니다.");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("프록시 서버의 주소를 찾을 수 없습니다.");
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("서버 주소를 찾을 수 없습니다. 주소와 인터넷 연결을 확인하세요.");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("서버에 연결할 수 없습니다. 서버가 연결을 거부했거나 꺼져 있습니다.");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("서버가 제한 시간 안에 응답하지 않았습니다.");
    case CURLE_GOT_NOTHING:
        return QStringLiteral("서버가 아무 응답도 보내지 않고 연결을 끊었습니다.");
    case CURLE_SEND_ERROR:
        return QStringLiteral("서버로 요청을 보내는 중에 연결이 끊어졌습니다.");
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("서버의 응답을 받는 중에 연결이 끊어졌습니다.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return QStringLiteral("서버와 보안 연결(TLS)을 맺지 못했습니다.");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QStringLiteral("서버의 보안 인증서를 확인할 수 없습니다.");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral("서버의 응답 형식이 올바르지 않습니다.");
    case CURLE_TOO_MANY_REDIRECTS:
        return QStringLiteral("서버가 요청을 다른 주소로 너무 여러 번 넘겼습니다.");
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("서버가 접속을 거부했습니다.");
    case CURLE_WRITE_ERROR:
        return QStringLiteral("받은 응답을 저장하지 못했습니다.");
    case CURLE_READ_ERROR:
        return QStringLiteral("보낼 내용을 읽지 못했습니다.");
    case CURLE_OUT_OF_MEMORY:
        return QStringLiteral("메모리가 부족하여 통신하지 못했습니다.");
    case CURLE_FAILED_INIT:
        return QStringLiteral("인터넷 연결을 열 수 없습니다.");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("통신이 중단되었습니다.");
    default:
        return QStringLiteral("서버와 통신하지 못했습니다. (오류 코드 %1)").arg(curlCode);
    }
}

namespace {
// One request: a GET, or a POST of the body as it stands under the one Content-Type header.
Reply perform(const QString& url, int timeoutSeconds, bool followRedirects, const QByteArray* body,
              const QByteArray& contentType)
{
    static std::once_flag init;
    // curl's global set-up must be done before the first handle is made and not by two threads at
    // once.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Reply r;
    CURL* c = curl_easy_init();
    if (!c) {
        r.errorCode = CURLE_FAILED_INIT;
        r.errorText = FailureText(r.errorCode);
        return r;
    }
    const QByteArray u = url.toUtf8();
    // Zero or less means the http/timeout setting, 30 seconds when that is not set. The limit
    // covers the whole transfer, from connecting to the last byte.
    const long timeout = timeoutSeconds > 0 ? timeoutSeconds : Config::IntValue("http/timeout", 30);
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Velquen");
    // The star matches every host, so a proxy named in the environment is not used either.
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
        // An empty Expect header stops curl from waiting for a 100 answer before it sends a larger
        // body.
        headers = curl_slist_append(headers, "Expect:");
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        // curl keeps this pointer and does not copy the body, so the body must live until the
        // transfer has ended. The size is given because the body may hold zero bytes.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body->constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, static_cast<long>(body->size()));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    }
    CURLcode code = curl_easy_perform(c);
    // Here ok means only that an HTTP answer came: a 404 gives ok with status 404 and no error
    // text.
    if (code == CURLE_OK) {
        r.ok = true;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
    } else {
        r.errorCode = code;
        r.errorText = FailureText(code);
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
    const WindowReads::ServiceRead* read = WindowReads::ServiceRead::Current();
    // The guard runs before anything is sent. A refusal sets no curl code, so callers know it by
    // the refused flag.
    if (!read && WindowReads::Counting() && Runner::WriteRefused()) {
        Reply refused;
        refused.refused = true;
        refused.errorText = WindowReads::RefusedText(false);
        return refused;
    }
    if (!read)
        return perform(url, timeoutSeconds, false, &body, contentType);
    // the read belongs to the window of the action that sent it
    const QPointer<QWidget> window = WindowReads::ActionWindow();
    Reply r = perform(url, timeoutSeconds, false, &body, contentType);
    // The prefix keeps service names apart from table names, which are keys of the same marks.
    const QStringList key{QStringLiteral("service:") + read->Name()};
    // A status of 400 or more is a failed read without a lost connection: 500 gives lost false and
    // the text HTTP 500, while a time-out gives lost true and its FailureText.
    if (r.ok && r.status < 400)
        WindowReads::ReadSucceeded(window, key);
    else
        WindowReads::ReadFailed(window, key, {!r.ok, r.ok ? QStringLiteral("HTTP %1").arg(r.status) : r.errorText});
    return r;
}

bool NotSent(const Reply& reply)
{
    if (reply.refused)
        return true;
    if (reply.ok)
        return false;
    // Codes 1 to 7 end before a request goes out, while after a time-out (28) the server may
    // already have acted. This holds for a single address: where redirects are followed, a later
    // host can fail with 6 after the first server got its request.
    switch (reply.errorCode) {
    case 1:  // unsupported protocol
    case 2:  // failed init
    case 3:  // malformed URL
    case 4:  // not built in
    case 5:  // proxy not resolved
    case 6:  // host not resolved
    case 7:  // could not connect
        return true;
    default:
        return false;
    }
}

} // namespace Http

namespace modFTP {

QString HttpGetText(const QString& url)
{
    Http::Reply r = Http::Get(url);
    return Cp949::Decode(r.body);
}

} // namespace modFTP
