#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) for fake outside services. It records every
// request and answers through a handler; each connection serves one request and closes.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

struct HttpRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    std::map<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
    QByteArray query() const { return target.indexOf('?') < 0 ? QByteArray() : target.mid(target.indexOf('?') + 1); }
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType = "text/plain; charset=euc-kr";
    QByteArray body;
    bool drop = false;      // close without answering
    int delayMs = 0;        // wait before answering
    // A reply split on the wire: the body goes out in pieces ending at these offsets, each its own
    // write with a short pause between; with `chunked`, as chunks of Transfer-Encoding: chunked.
    std::vector<qsizetype> pieces;
    bool chunked = false;
    // A short reply: the connection closes after this many bytes of the body (-1: the whole body).
    qsizetype cutAt = -1;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    // A page: status 200, UTF-8 HTML.
    static HttpResponse Html(const QByteArray& body)
    {
        HttpResponse r;
        r.contentType = "text/html; charset=utf-8";
        r.body = body;
        return r;
    }
};

class LoopbackHttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    explicit LoopbackHttpServer(Handler handler = {});
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    int port() const { return port_; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    void setHandler(Handler h);
    std::vector<HttpRequest> requests() const;

private:
    void serve();
    void handle(int fd);
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    Handler handler_;
    std::vector<HttpRequest> requests_;
    std::thread thread_;
};
