#include "util/cFTP.h"

#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/Http.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

constexpr const char* kAgentName = "Velquen FTP";

CURL* newSession()
{
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    return curl_easy_init();
}

CURL* curlOf(void* h) { return static_cast<CURL*>(h); }

// A name fit to go into an FTP command line: no line breaks or other control bytes.
bool plainName(const QByteArray& name)
{
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

// Absolute remote path to the path part of an ftp:// address (every byte but '/' escaped as
// needed); a leading %2F makes libcurl take it from the root.
QByteArray urlPath(const QByteArray& absolute)
{
    QByteArray rest = absolute.startsWith('/') ? absolute.mid(1) : absolute;
    return "/%2F" + QUrl::toPercentEncoding(QString::fromLatin1(rest), "/");
}

// Where the data of an upload comes from and how far it got.
struct Upload {
    QFile* file = nullptr;
    qint64 size = 0;
    bool chunked = true;       // events and the cancel check after every chunk
    qint64 fullChunks = 0;
    qint64 chunkIndex = 0;
    qint64 sent = 0;
    std::vector<char> buffer = std::vector<char>(cFTP::kChunkSize);
    qint64 length = 0;         // bytes of the chunk in the buffer
    qint64 handed = 0;         // of those, bytes given to libcurl
    bool pending = false;      // a chunk is in the buffer
    bool last = false;         // the chunk in the buffer is the remainder
    bool finished = false;     // the remainder went out and its event ran
    bool cancelled = false;
    bool readFailed = false;
    cFTP* owner = nullptr;
    std::function<void(int32_t&, int32_t&)>* progress = nullptr;
};

size_t uploadRead(char* out, size_t size, size_t n, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const size_t room = size * n;
    if (!u->chunked) {
        qint64 got = u->file->read(out, static_cast<qint64>(room));
        if (got < 0) {
            u->readFailed = true;
            return CURL_READFUNC_ABORT;
        }
        return static_cast<size_t>(got);
    }
    for (;;) {
        if (u->pending && u->handed < u->length) {
            size_t take = std::min<size_t>(room, static_cast<size_t>(u->length - u->handed));
            std::memcpy(out, u->buffer.data() + u->handed, take);
            u->handed += static_cast<qint64>(take);
            return take;
        }
        if (u->pending) {
            // libcurl asks again only once the whole chunk has gone to the connection.
            u->pending = false;
            u->sent += u->length;
            if (modMain::gFtpTransferState != 0) {
                // Ended like a finished file: libcurl closes the data connection and waits for
                // the server's reply, so what was sent is stored. An abort would drop the control
                // connection at once, and a server that sees that first discards unread data.
                u->cancelled = true;
                return 0;
            }
            int32_t current = static_cast<int32_t>(u->sent);
            int32_t total = static_cast<int32_t>(u->last ? u->sent : u->size);
            if (u->progress && *u->progress)
                (*u->progress)(current, total);
            if (u->last) {
                u->finished = true;
                return 0;
            }
        }
        if (u->finished || u->cancelled || u->readFailed)
            return 0;
        u->last = u->chunkIndex >= u->fullChunks;
        u->length = u->last ? u->size % cFTP::kChunkSize : cFTP::kChunkSize;
        ++u->chunkIndex;
        if (u->length > 0 && u->file->read(u->buffer.data(), u->length) != u->length) {
            u->readFailed = true;
            return 0; // what was sent stays on the server, as after a cancel
        }
        u->handed = 0;
        u->pending = true;
    }
}

// Where a download goes: the local file is made when the transfer has started.
struct Download {
    QString path;
    QFile file;
    bool failed = false;
    bool open()
    {
        if (file.isOpen())
            return true;
        file.setFileName(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            failed = true;
            return false;
        }
        return true;
    }
};

size_t downloadWrite(char* data, size_t size, size_t n, void* user)
{
    auto* d = static_cast<Download*>(user);
    const size_t bytes = size * n;
    if (!d->open())
        return 0;
    if (d->file.write(data, static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)) {
        d->failed = true;
        return 0;
    }
    modMain::DoEvents();
    return bytes;
}

} // namespace

cFTP::cFTP()
{
    session_ = newSession();
    if (!session_)
        setLastError(QStringLiteral("InternetOpen"), CURLE_FAILED_INIT);
}

cFTP::~cFTP()
{
    if (session_)
        curl_easy_cleanup(curlOf(session_));
}

void cFTP::setLastError(const QString& context, int code)
{
    long reply = 0;
    if (session_)
        curl_easy_getinfo(curlOf(session_), CURLINFO_RESPONSE_CODE, &reply);
    if (reply >= 400 && !lastReply_.isEmpty()) {
        // The server answered with a refusal: its reply is the whole text.
        lastError_ = Cp949::Decode(lastReply_);
        return;
    }
    lastError_ = context + QStringLiteral(" error code: ") + QString::number(code) + QStringLiteral(" Message: ") +
                 Http::FailureText(code);
}

size_t cFTP::headerCallback(char* data, size_t size, size_t n, void* self)
{
    static_cast<cFTP*>(self)->onServerLine(data, size * n);
    return size * n;
}

// Server replies come through the header callback line by line; a reply is "ddd text" or a
// "ddd-" first line, further lines and a closing "ddd " line.
void cFTP::onServerLine(const char* data, size_t size)
{
    QByteArray line(data, static_cast<qsizetype>(size));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    const bool coded = line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                       std::isdigit(static_cast<unsigned char>(line[1])) &&
                       std::isdigit(static_cast<unsigned char>(line[2]));
    const char sep = line.size() > 3 ? line[3] : ' ';
    if (!inMultiLine_) {
        if (!coded)
            return; // libcurl's own informational lines
        if (sep == '-') {
            inMultiLine_ = true;
            replyLines_ = line;
            return;
        }
        lastReply_ = line;
        return;
    }
    replyLines_ += "\r\n" + line;
    if (coded && sep == ' ' && line.left(3) == replyLines_.left(3)) {
        inMultiLine_ = false;
        lastReply_ = replyLines_;
    }
}

int cFTP::perform(const QByteArray& path, const std::function<void(void*)>& setup)
{
    CURL* c = curlOf(session_);
    curl_easy_reset(c);
    const int timeout = Config::IntValue(QStringLiteral("ftp/timeout"), 30);
    // No path: the folder the login ended in, without any change of folder.
    const QByteArray url = "ftp://" + (host_.contains(':') ? "[" + host_ + "]" : host_) + ":" +
                           QByteArray::number(port_) + (path.isEmpty() ? QByteArray("/") : urlPath(path));
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERAGENT, kAgentName);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERNAME, user_.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password_.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(timeout));
    // A transfer that stands still that long has failed.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(timeout));
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &cFTP::headerCallback);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, transferType_ == FTP_TRANSFER_TYPE_ASCII ? 1L : 0L);
    inMultiLine_ = false;
    lastReply_.clear();
    if (setup)
        setup(c);
    return curl_easy_perform(c);
}

QByteArray cFTP::resolve(const QString& name) const
{
    const QByteArray n = Cp949::Encode(name);
    if (n.startsWith('/'))
        return n;
    return (cwd_.endsWith('/') ? cwd_ : cwd_ + "/") + n;
}

void cFTP::CloseConnection()
{
    if (!connected_)
        return;
    connected_ = false;
    // Ending the handle says goodbye to the server; the session goes on with a fresh handle.
    curl_easy_cleanup(curlOf(session_));
    session_ = newSession();
    if (!session_)
        setLastError(QStringLiteral("InternetOpen"), CURLE_FAILED_INIT);
}

namespace {
QString badAddressText()
{
    return QStringLiteral("InternetConnect error code: %1 Message: %2")
        .arg(int(CURLE_URL_MALFORMAT))
        .arg(Http::FailureText(CURLE_URL_MALFORMAT));
}
} // namespace

bool cFTP::OpenConnection(const QString& sServer, const QString& sPort, const QString& sUser, const QString& sPassword)
{
    CloseConnection();
    if (!session_)
        return false;
    // The port as decimal text, halves to even; 0 means the default port. Every port number of
    // TCP is taken (not only those of a 16-bit signed number).
    const QString portText = sPort.trimmed();
    const bool numeric = Vb::IsNumeric(portText) && !portText.contains(',');
    const double portValue = numeric ? Vb::Val(portText) : -1;
    if (!numeric || portValue < -0.5 || portValue >= 65535.5) {
        lastError_ = badAddressText();
        return false;
    }
    const int port = static_cast<int>(Vb::CInt(portValue));
    QString server = sServer.trimmed();
    if (server.startsWith('[') && server.endsWith(']'))
        server = server.mid(1, server.size() - 2);
    const QByteArray host = server.contains(':') ? server.toLatin1() : QUrl::toAce(server);
    bool hostOk = !host.isEmpty();
    for (char ch : host)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == '_' || ch == ':'))
            hostOk = false;
    if (!hostOk) {
        lastError_ = badAddressText();
        return false;
    }
    host_ = host;
    port_ = port == 0 ? 21 : port;
    user_ = Cp949::Encode(sUser);
    password_ = Cp949::Encode(sPassword);
    // Log in and learn the starting folder; nothing is transferred.
    const int code = perform({}, [](void* c) { curl_easy_setopt(curlOf(c), CURLOPT_NOBODY, 1L); });
    if (code != CURLE_OK) {
        setLastError(QStringLiteral("InternetConnect"), code);
        return false;
    }
    char* entry = nullptr;
    curl_easy_getinfo(curlOf(session_), CURLINFO_FTP_ENTRY_PATH, &entry);
    cwd_ = entry && *entry ? QByteArray(entry) : QByteArray("/");
    if (!cwd_.startsWith('/'))
        cwd_.prepend('/');
    connected_ = true;
    return true;
}

bool cFTP::runCommands(const QString& context, const QList<QByteArray>& commands, const QByteArray& folder)
{
    if (!connected_) {
        setLastError(context, CURLE_COULDNT_CONNECT);
        return false;
    }
    for (const QByteArray& cmd : commands + QList<QByteArray>{folder}) {
        if (!plainName(cmd)) {
            setLastError(context, CURLE_URL_MALFORMAT);
            return false;
        }
    }
    // Into the folder, then the commands there.
    curl_slist* list = nullptr;
    for (const QByteArray& cmd : commands)
        list = curl_slist_append(list, cmd.constData());
    const QByteArray where = folder.isEmpty() ? cwd_ : folder;
    const int code = perform(where.endsWith('/') ? where : where + "/", [list](void* c) {
        curl_easy_setopt(curlOf(c), CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curlOf(c), CURLOPT_POSTQUOTE, list);
    });
    curl_slist_free_all(list);
    if (code != CURLE_OK) {
        setLastError(context, code);
        return false;
    }
    return true;
}

bool cFTP::CreateFTPDirectory(const QString& sDirectory)
{
    return runCommands(QStringLiteral("CreateFTPDirectory"), {"MKD " + Cp949::Encode(sDirectory)});
}

bool cFTP::RemoveFTPDirectory(const QString& sDirectory)
{
    return runCommands(QStringLiteral("RemoveFTPDirectory"), {"RMD " + Cp949::Encode(sDirectory)});
}

bool cFTP::DeleteFTPFile(const QString& sRemote)
{
    return runCommands(QStringLiteral("DeleteFTPFile"), {"DELE " + Cp949::Encode(sRemote)});
}

bool cFTP::RenameFTPFile(const QString& sExisting, const QString& sNewName)
{
    return runCommands(QStringLiteral("RenameFTPFile"),
                       {"RNFR " + Cp949::Encode(sExisting), "RNTO " + Cp949::Encode(sNewName)});
}

QByteArray cFTP::folderOfReply(const QByteArray& reply)
{
    // 257 "<folder>" is the current directory ("" inside the name stands for one ").
    const qsizetype open = reply.indexOf('"');
    if (!reply.startsWith("257") || open < 0)
        return {};
    QByteArray name;
    for (qsizetype i = open + 1; i < reply.size(); ++i) {
        if (reply[i] == '"') {
            if (i + 1 < reply.size() && reply[i + 1] == '"') {
                name += '"';
                ++i;
                continue;
            }
            break;
        }
        name += reply[i];
    }
    return name;
}

QString cFTP::GetFTPDirectory()
{
    if (!runCommands(QStringLiteral("FtpGetCurrentDirectory"), {"PWD"}))
        return {};
    return Cp949::Decode(folderOfReply(lastReply_));
}

bool cFTP::SetFTPDirectory(const QString& sDir)
{
    // Change into the folder and ask the server where that is.
    const QByteArray target = resolve(sDir);
    if (!runCommands(QStringLiteral("FtpSetCurrentDirectory"), {"PWD"}, target))
        return false;
    const QByteArray folder = folderOfReply(lastReply_);
    cwd_ = !folder.isEmpty() ? folder : target;
    return true;
}

int32_t cFTP::GetFTPFileSize(const QString& sRemote)
{
    const QString context = QStringLiteral("FtpFindFirstFile");
    if (!connected_) {
        setLastError(context, CURLE_COULDNT_CONNECT);
        return -2;
    }
    const QByteArray path = resolve(sRemote);
    if (!plainName(path)) {
        setLastError(context, CURLE_URL_MALFORMAT);
        return -2;
    }
    const int code = perform(path, [](void* c) {
        curl_easy_setopt(curlOf(c), CURLOPT_NOBODY, 1L);
        curl_easy_setopt(curlOf(c), CURLOPT_TRANSFERTEXT, 0L); // sizes are asked in binary mode
    });
    if (code == CURLE_REMOTE_FILE_NOT_FOUND)
        return -1;
    curl_off_t size = -1;
    if (code == CURLE_OK)
        curl_easy_getinfo(curlOf(session_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    if (code != CURLE_OK || size < 0) {
        setLastError(context, code == CURLE_OK ? CURLE_FTP_COULDNT_RETR_FILE : code);
        return -2;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<quint64>(size) & 0xFFFFFFFFu));
}

bool cFTP::FTPUploadFile(const QString& sLocal, const QString& sRemote)
{
    QString local = sLocal, remote = sRemote;
    return FTPUploadFile(local, remote);
}

bool cFTP::FTPUploadFile(QString& sLocal, QString& sRemote)
{
    sLocal = sLocal.trimmed();
    sRemote = sRemote.trimmed();
    if (sLocal.isEmpty() || sRemote.isEmpty() || !connected_)
        return false;
    const QByteArray path = resolve(sRemote);
    if (!plainName(path))
        return false;
    QFile file(sLocal);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Upload u;
    u.file = &file;
    u.size = file.size();
    if (u.size > INT32_MAX) // the byte counts are 32-bit
        return false;
    u.fullChunks = u.size / kChunkSize;
    u.progress = &FileTransferProgress;
    const int code = perform(path, [&u](void* c) {
        curl_easy_setopt(curlOf(c), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curlOf(c), CURLOPT_UPLOAD_BUFFERSIZE, static_cast<long>(kChunkSize));
        curl_easy_setopt(curlOf(c), CURLOPT_READFUNCTION, &uploadRead);
        curl_easy_setopt(curlOf(c), CURLOPT_READDATA, &u);
    });
    return code == CURLE_OK && u.finished && !u.cancelled && !u.readFailed && modMain::gFtpTransferState == 0;
}

bool cFTP::SimpleFTPPutFile(const QString& sLocal, const QString& sRemote)
{
    const QString context = QStringLiteral("SimpleFtpPutFile");
    if (!connected_) {
        setLastError(context, CURLE_COULDNT_CONNECT);
        return false;
    }
    const QByteArray path = resolve(sRemote);
    QFile file(sLocal);
    if (sLocal.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        setLastError(context, CURLE_READ_ERROR);
        return false;
    }
    Upload u;
    u.file = &file;
    u.chunked = false;
    const int code = perform(path, [&u](void* c) {
        curl_easy_setopt(curlOf(c), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curlOf(c), CURLOPT_READFUNCTION, &uploadRead);
        curl_easy_setopt(curlOf(c), CURLOPT_READDATA, &u);
    });
    if (code != CURLE_OK) {
        setLastError(context, code);
        return false;
    }
    return true;
}

bool cFTP::download(const QString& sLocal, const QString& sRemote, bool sizeFirst)
{
    const QByteArray path = resolve(sRemote);
    if (sizeFirst && GetFTPFileSize(sRemote) < 0)
        return false;
    Download d;
    d.path = sLocal;
    const int code = perform(path, [&d](void* c) {
        curl_easy_setopt(curlOf(c), CURLOPT_WRITEFUNCTION, &downloadWrite);
        curl_easy_setopt(curlOf(c), CURLOPT_WRITEDATA, &d);
        curl_easy_setopt(curlOf(c), CURLOPT_BUFFERSIZE, static_cast<long>(kChunkSize));
    });
    // An empty remote file still makes an (empty) local one.
    if (code == CURLE_OK && !d.open())
        return false;
    d.file.close();
    lastCode_ = code;
    return code == CURLE_OK && !d.failed;
}

bool cFTP::FTPDownloadFile(const QString& sLocal, const QString& sRemote)
{
    if (sLocal.isEmpty() || sRemote.isEmpty() || !connected_)
        return false;
    modMain::DoEvents();
    return download(sLocal, sRemote, true);
}

bool cFTP::SimpleFTPGetFile(const QString& sLocal, const QString& sRemote)
{
    const QString context = QStringLiteral("SimpleFtpGetFile");
    if (!connected_ || sLocal.isEmpty()) {
        setLastError(context, connected_ ? CURLE_WRITE_ERROR : CURLE_COULDNT_CONNECT);
        return false;
    }
    if (download(sLocal, sRemote, false))
        return true;
    setLastError(context, lastCode_ == CURLE_OK ? CURLE_WRITE_ERROR : lastCode_);
    return false;
}

void cFTP::SetTransferASCII()
{
    transferType_ = FTP_TRANSFER_TYPE_ASCII;
    modMain::DoEvents();
    modMain::DoEvents();
}

void cFTP::SetTransferBinary()
{
    transferType_ = FTP_TRANSFER_TYPE_BINARY;
    modMain::DoEvents();
    modMain::DoEvents();
}

void cFTP::SetModeActive()
{
    mode_ = 0;
    modMain::DoEvents();
    modMain::DoEvents();
}

void cFTP::SetModePassive()
{
    mode_ = INTERNET_FLAG_PASSIVE;
    modMain::DoEvents();
    modMain::DoEvents();
}
