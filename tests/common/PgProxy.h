#pragma once
// A loopback TCP proxy between the program and the test cluster, for real connection failures: a
// reply lost after the server committed, every connection cut, connections refused for a while.
//
//   PgProxy proxy;
//   RouteThroughProxy(proxy, centralDb);      // before OpenAll: the program connects through it
//   proxy.DropNextCommittedReply();           // the next committed write loses its reply
//   ... press 저장 ...
//   EXPECT_EQ(proxy.DroppedReplies(), 1);
//
// The proxy reads the server's side of the protocol: a reply is held until its ReadyForQuery; one
// that ends a transaction (idle again) after an INSERT, UPDATE, DELETE or MERGE is, while armed,
// swallowed and both sides of that connection are closed, so the server has committed and the
// program never hears of it.
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class PgProxy {
public:
    PgProxy();
    ~PgProxy();
    PgProxy(const PgProxy&) = delete;
    PgProxy& operator=(const PgProxy&) = delete;

    int Port() const { return port_; }
    // "127.0.0.1,<port>", as 거래처.디비주소 holds a server.
    QString Server() const;

    // The next reply that ends a committed write is swallowed and its connection cut (once).
    void DropNextCommittedReply() { armed_ = true; }
    // The same for any committed transaction, also one whose writes ran inside functions called by
    // a select (its COMMIT reply is swallowed).
    void DropNextCommit() { armedCommit_ = true; }
    int DroppedReplies() const { return dropped_; }
    // A server that holds its replies without closing: while holding, every connection (new ones
    // too) gets no reply, whole replies are kept in order and passed on once the hold ends.
    void HoldReplies(bool hold);
    // The hold begins at the reply that ends the next committed transaction (it is committed on the
    // server; the program waits for the answer).
    void HoldFromNextCommit() { holdCommit_ = true; }
    // The hold begins after the answer to the next BEGIN (passed on): the transaction's statements
    // wait, nothing is committed.
    void HoldAfterNextBegin() { holdBegin_ = true; }
    bool Holding() const { return holding_; }
    // Closes every open connection now (both sides); returns once they are closed.
    void CutAll();
    // While refusing, a new connection is closed as soon as it is accepted.
    void Refuse(bool refuse) { refusing_ = refuse; }
    // The server out of reach as a stopped server is seen from the program (every connection cut,
    // new ones refused), or back (new ones accepted).
    void Down()
    {
        Refuse(true);
        CutAll();
    }
    void Up() { Refuse(false); }
    // Connections accepted so far (refused ones included).
    int Connections() const { return accepted_; }
    // A dead path: while stalled the proxy reads, forwards and accepts nothing and closes nothing;
    // new connections wait in the listen queue.
    void Stall(bool stall);
    // Connections accepted from now on take little of the program's data ahead of the proxy's
    // reading (a small receive buffer), so that, stalled, what the program sends is soon left
    // unacknowledged, as on a dead path.
    void NarrowWindows() { narrow_ = true; }
    // Runs on the proxy's thread after a reply was swallowed, before the program's side is closed
    // (a server restart between the commit and the program hearing of the lost connection).
    void OnDroppedReply(std::function<void()> then) { onDropped_ = std::move(then); }

private:
    struct Loop;
    void run();
    int port_ = 0;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<bool> armed_{false}, armedCommit_{false}, refusing_{false}, stop_{false}, stalled_{false}, narrow_{false},
        holding_{false}, holdCommit_{false}, holdBegin_{false};
    std::function<void()> onDropped_;
    std::atomic<int> dropped_{0}, accepted_{0}, cutRequests_{0}, cutsDone_{0};
    std::thread thread_;
};

// Points the program's central, VACS and company connections (the configuration and the company's
// 거래처 row in `centralDb`) at the proxy; call before the databases are opened.
void RouteThroughProxy(const PgProxy& proxy, const QString& centralDb);
