/*
 * One background thread accepts connections and serves them one after another: it reads a request,
 * records it, asks the handler for a response and writes that out whole, split or cut short, as
 * its fields say. The recorded requests and the handler are shared with the test's thread under
 * one lock. A slow handler or a delay also holds up the connections waiting behind it.
 */
#include "LoopbackHttp.h"

#include <QByteArrayList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

LoopbackHttpServer::LoopbackHttpServer(Handler handler)
    : handler_(std::move(handler))
{
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 has the kernel pick a free port; getsockname reads the choice back before the thread
    // starts.
    a.sin_port = 0;
    ::bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listenFd_, 16);
    socklen_t len = sizeof a;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The flag comes first so that the loop ends once its poll wakes. The socket is closed after
    // the join, since the thread uses the descriptor until then.
    stop_ = true;
    ::shutdown(listenFd_, SHUT_RDWR);
    thread_.join();
    ::close(listenFd_);
}

void LoopbackHttpServer::setHandler(Handler h)
{
    std::lock_guard g(lock_);
    handler_ = std::move(h);
}

std::vector<HttpRequest> LoopbackHttpServer::requests() const
{
    std::lock_guard g(lock_);
    return requests_;
}

void LoopbackHttpServer::serve()
{
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0)
            continue;
        handle(fd);
        ::close(fd);
    }
}

void LoopbackHttpServer::handle(int fd)
{
    QByteArray in;
    char buf[4096];
    qsizetype headerEnd = -1;
    // The limit is checked only when 100 ms pass without data. True can mean that nothing came, so
    // callers test their own condition again.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    auto readMore = [&] {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            return std::chrono::steady_clock::now() < deadline;
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        in.append(buf, n);
        return true;
    };
    while ((headerEnd = in.indexOf("\r\n\r\n")) < 0)
        if (!readMore())
            return;
    HttpRequest req;
    const QList<QByteArray> lines = in.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    req.method = first.value(0);
    req.target = first.value(1);
    // Splitting at the newline leaves a carriage return, which trimming removes. A repeated name
    // keeps its last value.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        qsizetype c = lines[i].indexOf(':');
        if (c > 0)
            req.headers[lines[i].left(c).trimmed().toLower()] = lines[i].mid(c + 1).trimmed();
    }
    const qsizetype length = req.headers.count("content-length") ? req.headers["content-length"].toLongLong() : 0;
    while (in.size() - headerEnd - 4 < length)
        if (!readMore())
            break;
    req.body = in.mid(headerEnd + 4, length);

    Handler h;
    {
        // The handler is copied and run outside the lock, so it may itself call requests or
        // setHandler without deadlock. The request is recorded first, so even a dropped one is
        // listed.
        std::lock_guard g(lock_);
        requests_.push_back(req);
        h = handler_;
    }
    HttpResponse r = h ? h(req) : HttpResponse{};
    if (r.delayMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
    if (r.drop)
        return;
    // Content-Length counts the whole body even when cutAt shortens what is sent; the mismatch
    // shows the client that the reply is short.
    QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + " X\r\nContent-Type: " + r.contentType +
                      (r.chunked ? QByteArray("\r\nTransfer-Encoding: chunked")
                                 : "\r\nContent-Length: " + QByteArray::number(r.body.size())) +
                      "\r\nConnection: close\r\n";
    for (const auto& [k, v] : r.headers)
        head += k + ": " + v + "\r\n";
    head += "\r\n";
    auto write = [fd](const QByteArray& bytes) {
        ::send(fd, bytes.constData(), static_cast<size_t>(bytes.size()), MSG_NOSIGNAL);
    };
    const QByteArray body = r.cutAt >= 0 ? r.body.left(r.cutAt) : r.body;
    std::vector<qsizetype> ends;
    // Offsets outside the body are ignored: with 10 bytes and pieces 4 and 12, the ends are 4 and
    // 10.
    for (qsizetype e : r.pieces)
        if (e > 0 && e < body.size())
            ends.push_back(e);
    ends.push_back(body.size());
    write(head);
    qsizetype from = 0;
    for (qsizetype end : ends) {
        if (from > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const QByteArray piece = body.mid(from, end - from);
        // An empty piece must not go out as a chunk, because a chunk of size zero ends the body.
        if (piece.isEmpty())
            continue;
        write(r.chunked ? QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n" : piece);
        from = end;
    }
    if (r.chunked && r.cutAt < 0)
        write("0\r\n\r\n");
}
