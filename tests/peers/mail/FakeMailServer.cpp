/*
 * Runs an FTP server as a child process and an HTTP handler in this one, and points the mail
 * settings at both. The HTTP handler takes its bodies from a queue that Script replaces, then from
 * the default reply, with lock_ guarding both. http_ is declared last in the class, so the state
 * its handler uses is built before it and outlives it.
 */
#include "FakeMailServer.h"

#include "shell/Config.h"

#include <QDir>
#include <QFile>

PeerFtpServer::PeerFtpServer(const QString& user, const QString& password, int port)
{
    process_.setProgram(QStringLiteral(PEER_FTP_PYTHON));
    process_.setArguments({QStringLiteral(PEER_FTP_SERVER_SCRIPT), root_.path(), user, password, QString::number(port)});
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start();
    if (!process_.waitForStarted(5000))
        return;
    // The script prints its port as its first line; this waits about ten seconds at most. Without
    // a line, toInt gives 0 and started() stays false.
    for (int i = 0; i < 100 && !process_.canReadLine(); ++i)
        process_.waitForReadyRead(100);
    port_ = process_.readLine().trimmed().toInt();
}

PeerFtpServer::~PeerFtpServer()
{
    process_.kill();
    process_.waitForFinished(3000);
}

QByteArray PeerFtpServer::Stored(const QString& remotePath) const
{
    QFile f(root_.path() + remotePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = f.readAll();
    // An empty file must differ from a missing one, which returns a null array, so it becomes
    // empty but not null.
    if (data.isNull())
        data = QByteArray("");
    return data;
}

FakeMailServer::FakeMailServer(const QString& ftpPassword)
    : password_(ftpPassword), ftp_(QString::fromLatin1(kUser), ftpPassword),
      http_([this](const HttpRequest& r) { return answer(r); })
{
    QDir(ftp_.root()).mkpath(QString::fromLatin1(kUser));
}

void FakeMailServer::Configure() const
{
    Config::SetOverride("mail/host", "127.0.0.1");
    Config::SetOverride("mail/ftp_port", QString::number(ftp_.port()));
    Config::SetOverride("mail/web_port", QString::number(http_.port()));
    Config::SetOverride("mail/ftp_password", password_);
}

void FakeMailServer::Script(std::deque<QByteArray> bodies)
{
    std::lock_guard<std::mutex> g(lock_);
    scripted_ = std::move(bodies);
}

void FakeMailServer::SetDefaultReply(const QByteArray& body)
{
    std::lock_guard<std::mutex> g(lock_);
    defaultReply_ = body;
}

HttpResponse FakeMailServer::answer(const HttpRequest&)
{
    std::lock_guard<std::mutex> g(lock_);
    HttpResponse r;
    if (scripted_.empty()) {
        r.body = defaultReply_;
    } else {
        // Each request uses up one scripted body, whatever its path or query.
        r.body = scripted_.front();
        scripted_.pop_front();
    }
    return r;
}

std::vector<std::pair<QByteArray, QByteArray>> FakeMailServer::QueryItems(const HttpRequest& request)
{
    std::vector<std::pair<QByteArray, QByteArray>> items;
    const QByteArray query = request.query();
    if (query.isEmpty())
        return items;
    for (const QByteArray& pair : query.split('&')) {
        // "a=1&b&c=x=y" gives (a, 1), (b, null) and (c, x=y); nothing is percent-decoded.
        const int eq = pair.indexOf('=');
        items.emplace_back(eq < 0 ? pair : pair.left(eq), eq < 0 ? QByteArray() : pair.mid(eq + 1));
    }
    return items;
}

QByteArray FakeMailServer::Stored(const QString& userFolder, const QString& name) const
{
    // The three-argument arg() replaces all places in one pass, so a "%1" inside a name is left as
    // it is.
    return ftp_.Stored(QStringLiteral("/%1/%2/%3").arg(QString::fromLatin1(kUser), userFolder, name));
}
