#pragma once
// The maker's mail server for the tests: a real FTP server (pyftpdlib, a process of its own) and a
// loopback HTTP server that records every GET of the mail pages and answers with scripted bodies.
// Both listen on 127.0.0.1 only.
#include "LoopbackHttp.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <deque>
#include <mutex>
#include <utility>
#include <vector>

// One FTP account on a real FTP server; port 0 takes a free one.
class PeerFtpServer {
public:
    PeerFtpServer(const QString& user, const QString& password, int port = 0);
    ~PeerFtpServer();
    PeerFtpServer(const PeerFtpServer&) = delete;
    PeerFtpServer& operator=(const PeerFtpServer&) = delete;

    bool started() const { return port_ > 0; }
    int port() const { return port_; }
    // The account's root folder on disk.
    QString root() const { return root_.path(); }
    // The stored bytes of a remote path ("/a/b.txt"); a null array when there is no such file.
    QByteArray Stored(const QString& remotePath) const;

private:
    QTemporaryDir root_;
    QProcess process_;
    int port_ = 0;
};

class FakeMailServer {
public:
    static constexpr const char* kUser = "Sxhr7879_zsbe_lltd";
    static constexpr const char* kMailPage = "/cs/send_mail_ruv.asp";
    static constexpr const char* kFaxMailPage = "/cs/send_mail_fax_decode2.asp";

    // The upload account's folder exists; the answer of the mail pages is "OK" until scripted.
    explicit FakeMailServer(const QString& ftpPassword);

    bool started() const { return ftp_.started() && http_.port() > 0; }
    PeerFtpServer& ftp() { return ftp_; }
    int webPort() const { return http_.port(); }
    // Sets the program's mail settings (mail/host, ports, password) to this server.
    void Configure() const;

    // Bodies of the next replies, in order; when none is queued the reply is the default body.
    void Script(std::deque<QByteArray> bodies);
    void SetDefaultReply(const QByteArray& body);
    // Requests seen, in order.
    std::vector<HttpRequest> requests() const { return http_.requests(); }
    // The query of a request split at '&' and the first '=' of each pair, values as sent.
    static std::vector<std::pair<QByteArray, QByteArray>> QueryItems(const HttpRequest& request);
    // The bytes stored for a file of the company user's folder ("<company>_<login>").
    QByteArray Stored(const QString& userFolder, const QString& name) const;

private:
    HttpResponse answer(const HttpRequest& request);
    QString password_;
    PeerFtpServer ftp_;
    mutable std::mutex lock_;
    std::deque<QByteArray> scripted_;
    QByteArray defaultReply_ = "OK";
    LoopbackHttpServer http_;
};

// A test suite over Base sharing one fake mail server (FTP password `kSuiteMailPassword`), made before
// its first test and gone after its last.
inline const char* const kSuiteMailPassword = "mailpw";
template <class Base> class WithMailServer : public Base {
protected:
    static void SetUpTestSuite() { server_ = new FakeMailServer(kSuiteMailPassword); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    static inline FakeMailServer* server_ = nullptr;
};
