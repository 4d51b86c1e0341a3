/*
 * Relays bytes between the program's connections and the PostgreSQL test server on one thread,
 * which alone owns the connection pairs. Public calls set atomic flags and, where the sleeping
 * loop must notice at once, write a byte to a pipe it polls. Client bytes pass straight through;
 * server bytes are cut into protocol messages and gathered until ReadyForQuery, where the loop
 * decides whether to forward, keep or swallow the reply. CutAll also waits until the loop has done
 * its work.
 */
#include "PgProxy.h"

#include "TestKit.h"

#include "shell/Config.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

namespace {

// One program connection and its connection to the server.
struct Pair {
    int client = -1, server = -1;
    bool started = false;  // the startup packet went through: both sides are framed from here on
    int unframedAnswers = 0; // SSL/GSS requests the server still answers with one byte
    // fromClient and fromServer hold bytes that do not yet make a whole packet or message; held
    // collects whole messages until their ReadyForQuery moves them to ready.
    QByteArray fromClient, fromServer, held;
    QByteArray ready; // whole replies kept while the proxy holds them
    bool wrote = false; // a write was reported since the last idle ReadyForQuery
    bool committed = false; // a COMMIT was reported since then
    bool begun = false; // a BEGIN was reported since the last ReadyForQuery

    void close()
    {
        for (int* fd : {&client, &server})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }
    bool open() const { return client >= 0 && server >= 0; }
};

quint32 be32(const char* p)
{
    // Unsigned bytes keep values above 127 from being sign-extended; 00 00 01 2C gives 300.
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

bool sendAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A stream socket of the family connected to the address, or -1.
int connectedSocket(int family, const sockaddr* addr, socklen_t size)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, addr, size) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

int connectToCluster()
{
    const QString host = TestCluster::Host();
    const int port = TestCluster::Port();
    // A host starting with a slash is a socket directory: /tmp with port 5432 becomes
    // /tmp/.s.PGSQL.5432.
    if (host.startsWith('/')) {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        const QByteArray path = (host + "/.s.PGSQL." + QString::number(port)).toLocal8Bit();
        if (size_t(path.size()) >= sizeof(addr.sun_path))
            return -1;
        memcpy(addr.sun_path, path.constData(), size_t(path.size()));
        return connectedSocket(AF_UNIX, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(quint16(port));
    inet_pton(AF_INET, host.isEmpty() ? "127.0.0.1" : host.toLatin1().constData(), &addr.sin_addr);
    return connectedSocket(AF_INET, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
}

// The program's bytes go through as they come; only the startup packets are read, to know when
// the server answers an SSL or GSS request with a single unframed byte.
bool fromClient(Pair& p, const char* data, ssize_t n)
{
    if (!p.started) {
        p.fromClient.append(data, n);
        // Length and code take 8 bytes, and the length counts itself. An 8-byte SSL request adds
        // one expected unframed answer and is removed; the loop then looks for the real startup
        // packet, in this buffer or on a later call.
        while (!p.started && p.fromClient.size() >= 8) {
            const quint32 length = be32(p.fromClient.constData());
            if (qsizetype(length) > p.fromClient.size())
                break;
            const quint32 code = be32(p.fromClient.constData() + 4);
            if (code == 80877103 || code == 80877104)
                ++p.unframedAnswers;
            else if (code != 80877102)
                p.started = true;
            p.fromClient.remove(0, length);
        }
        if (p.started)
            p.fromClient.clear();
    }
    return sendAll(p.server, QByteArray(data, int(n)));
}

} // namespace

PgProxy::PgProxy()
{
    // not inherited by processes the tests start (a server started again must not hold them open)
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0
        || ::pipe2(wake_, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "the proxy cannot listen on the loopback";
        return;
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
}

PgProxy::~PgProxy()
{
    // The loop polls without a timeout, so it needs the byte to see the flag. The descriptors are
    // closed after the join because the thread uses them until then.
    stop_ = true;
    if (wake_[1] >= 0)
        (void)::write(wake_[1], "x", 1);
    if (thread_.joinable())
        thread_.join();
    for (int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0)
            ::close(fd);
}

QString PgProxy::Server() const { return QStringLiteral("127.0.0.1,%1").arg(port_); }

void PgProxy::CutAll()
{
    // A call takes a number and waits until the loop has closed the pairs for a number at least as
    // high; one round may answer several calls. Do not call this from the OnDroppedReply callback:
    // it runs on the proxy's thread, which would then wait for itself.
    const int request = ++cutRequests_;
    (void)::write(wake_[1], "c", 1);
    while (cutsDone_ < request)
        std::this_thread::yield();
}

void PgProxy::Stall(bool stall)
{
    // The flag is set before the byte, so the woken loop builds its next poll set from the new
    // value.
    stalled_ = stall;
    (void)::write(wake_[1], "s", 1);
}

void PgProxy::HoldReplies(bool hold)
{
    // Ending a hold needs the wake-up: the loop sends the kept replies when it runs again, even if
    // no socket has news.
    holding_ = hold;
    (void)::write(wake_[1], "h", 1);
}

void PgProxy::run()
{
    std::vector<std::unique_ptr<Pair>> pairs;
    // The server's side: held until its ReadyForQuery, then passed on, or swallowed (see the header).
    auto fromServer = [&](Pair& p, const char* data, ssize_t n) {
        p.fromServer.append(data, n);
        for (;;) {
            // The answer to an SSL or GSS request is one byte without a length, so it must be
            // taken off before the framing below would misread it.
            if (p.unframedAnswers > 0 && !p.fromServer.isEmpty()) {
                --p.unframedAnswers;
                if (!sendAll(p.client, p.fromServer.left(1)))
                    return false;
                p.fromServer.remove(0, 1);
                continue;
            }
            if (p.fromServer.size() < 5)
                return true;
            // The length counts itself but not the type byte: ReadyForQuery has length 5, hence 6
            // bytes in all, with its status at index 5.
            const qsizetype size = 1 + qsizetype(be32(p.fromServer.constData() + 1));
            if (p.fromServer.size() < size)
                return true;
            const QByteArray message = p.fromServer.left(size);
            p.fromServer.remove(0, size);
            const char type = message[0];
            if (type == 'C') {
                const QByteArray tag = message.mid(5);
                for (const char* w : {"INSERT", "UPDATE", "DELETE", "MERGE"})
                    if (tag.startsWith(w))
                        p.wrote = true;
                if (tag.startsWith("COMMIT"))
                    p.committed = true;
                if (tag.startsWith("BEGIN"))
                    p.begun = true;
            }
            p.held += message;
            if (type != 'Z')
                continue;
            const bool idle = message.size() > 5 && message[5] == 'I';
            // The exchange runs only when the reply matches, so other replies leave the switch
            // armed and a match disarms it. A match on the first switch leaves armedCommit_ as it
            // was.
            if (idle && ((p.wrote && armed_.exchange(false)) || (p.committed && armedCommit_.exchange(false)))) {
                ++dropped_;
                if (onDropped_)
                    onDropped_();
                p.close(); // committed on the server; the program never hears of it
                return false;
            }
            if (idle && p.committed && holdCommit_.exchange(false))
                holding_ = true; // committed; the answer is held
            // Noted here but applied after the send, so that the answer to BEGIN itself still gets
            // through. Unlike wrote and committed, begun is cleared at every ReadyForQuery, idle
            // or not.
            const bool holdAfter = p.begun && holdBegin_.exchange(false);
            p.begun = false;
            if (idle)
                p.wrote = p.committed = false;
            p.ready += p.held;
            p.held.clear();
            if (holding_)
                continue;
            if (!sendAll(p.client, std::exchange(p.ready, {})))
                return false;
            if (holdAfter)
                holding_ = true;
        }
    };

    char buffer[65536];
    int cutsSeen = 0;
    while (!stop_) {
        // Read once per round so that the entries of the poll set agree. poll skips negative
        // descriptors, which keeps the indexes fixed while stalled.
        const bool stalled = stalled_;
        // stalled: only the wake-up pipe is watched (stop, cut, the stall's end)
        std::vector<pollfd> fds{{stalled ? -1 : listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        for (auto& p : pairs) {
            fds.push_back({stalled ? -1 : p->client, POLLIN, 0});
            fds.push_back({stalled ? -1 : p->server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents & POLLIN) {
            char c;
            (void)::read(wake_[0], &c, 1);
        }
        const int cuts = cutRequests_;
        if (cuts != cutsSeen) {
            for (auto& p : pairs)
                p->close();
            pairs.clear();
            cutsSeen = cuts;
            // Stored last, because CutAll returns on this value and promises that the connections
            // are closed by then.
            cutsDone_ = cuts;
            // The poll results now refer to closed descriptors, so the round starts over.
            continue;
        }
        // Kept replies go out before new server bytes are read, which preserves their order.
        if (!holding_)
            for (auto& p : pairs)
                if (p->open() && !p->ready.isEmpty() && !sendAll(p->client, std::exchange(p->ready, {})))
                    p->close();
        for (size_t i = 0; i < pairs.size(); ++i) {
            Pair& p = *pairs[i];
            for (int side = 0; side < 2 && p.open(); ++side) {
                // Entries 0 and 1 are the listener and the pipe, followed by two per pair: pair 1
                // has its client at 4 and its server at 5.
                const pollfd& f = fds[2 + 2 * i + side];
                if (!(f.revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::recv(f.fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    if (side == 1 && !(p.ready + p.held).isEmpty()) // what the server said before it went away
                        sendAll(p.client, p.ready + p.held + p.fromServer);
                    p.close();
                    continue;
                }
                if (!(side == 0 ? fromClient(p, buffer, n) : fromServer(p, buffer, n)))
                    p.close();
            }
        }
        // Pairs are removed only after the loop above, which relies on pairs and fds having the
        // same order. New ones are added below for the same reason: they have no entry in this
        // round's fds.
        std::erase_if(pairs, [](const std::unique_ptr<Pair>& p) {
            if (!p->open()) {
                p->close();
                return true;
            }
            return false;
        });
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            ++accepted_;
            if (narrow_) {
                const int small = 4096;
                ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            }
            const int server = refusing_ ? -1 : connectToCluster();
            if (server < 0) {
                ::close(client);
                continue;
            }
            auto p = std::make_unique<Pair>();
            p->client = client;
            p->server = server;
            pairs.push_back(std::move(p));
        }
    }
    for (auto& p : pairs)
        p->close();
}

void RouteThroughProxy(const PgProxy& proxy, const QString& centralDb)
{
    Config::SetOverride("central/host", "127.0.0.1");
    Config::SetOverride("central/port", QString::number(proxy.Port()));
    auto central = TestCluster::Connect(centralDb);
    // No condition limits the update: every row of 거래처 in that database is pointed at the proxy.
    central->Query("update 거래처 set 디비주소 = ?", {proxy.Server()}, nullptr);
}
