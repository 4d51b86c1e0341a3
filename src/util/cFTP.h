#pragma once
// The program's FTP client: one server connection per object, over libcurl. Uploads go in chunks of
// 40960 bytes with a progress event after each chunk, and stop when modMain::gFtpTransferState is no
// longer 0 (the cancel button of frmProg sets it to 2).
//
// Results: true on success, false on failure; where a member says so, the failure also sets the
// text read by GetLastErrorMessage: "<context> error code: <n> Message: <text>" with libcurl's
// code and text, or, when the server refused with a reply, that reply alone.
//
// Settings (velquen.conf, VELQUEN_FTP_TIMEOUT):
//   ftp/timeout   seconds allowed for connecting, for each server reply and for a transfer that
//                 stands still (default 30)
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class cFTP {
public:
    static constexpr int32_t kChunkSize = 40960;
    static constexpr int32_t FTP_TRANSFER_TYPE_ASCII = 1;
    static constexpr int32_t FTP_TRANSFER_TYPE_BINARY = 2;
    static constexpr int32_t INTERNET_FLAG_PASSIVE = 0x08000000;

    cFTP();
    ~cFTP();
    cFTP(const cFTP&) = delete;
    cFTP& operator=(const cFTP&) = delete;

    // Events. StateChanged is declared for the main window's handler and never raised.
    std::function<void(int32_t& State)> StateChanged;
    // Bytes sent so far and bytes of the whole file, after every chunk of FTPUploadFile.
    std::function<void(int32_t& lCurrentBytes, int32_t& lTotalBytes)> FileTransferProgress;

    QString GetLastErrorMessage() const { return lastError_; }

    void CloseConnection();
    // Connects (passive) and logs in; a connection still open is closed first. The port is
    // decimal text ("21", up to 65535); text that is no port number fails like a refused connection.
    bool OpenConnection(const QString& sServer, const QString& sPort, const QString& sUser, const QString& sPassword);

    // Chunked upload. Both names are trimmed first (and written back trimmed). True only when the
    // whole file went out while gFtpTransferState stayed 0; a cancel or a failure leaves on the
    // server what was sent so far. Sets no error text.
    bool FTPUploadFile(QString& sLocal, QString& sRemote);
    bool FTPUploadFile(const QString& sLocal, const QString& sRemote);
    // Chunked download into a new local file (an existing one is replaced). Sets no error text.
    bool FTPDownloadFile(const QString& sLocal, const QString& sRemote);

    bool SimpleFTPPutFile(const QString& sLocal, const QString& sRemote);
    bool SimpleFTPGetFile(const QString& sLocal, const QString& sRemote);
    bool RenameFTPFile(const QString& sExisting, const QString& sNewName);
    // Relative to the current remote folder; false when it exists already.
    bool CreateFTPDirectory(const QString& sDirectory);
    bool RemoveFTPDirectory(const QString& sDirectory);
    bool DeleteFTPFile(const QString& sRemote);
    // The current remote folder as the server names it; empty text on failure.
    QString GetFTPDirectory();
    bool SetFTPDirectory(const QString& sDir);
    // Size of the remote file (low 32 bits); -1 when there is no such file, -2 on other failures.
    int32_t GetFTPFileSize(const QString& sRemote);

    // Transfer type and mode for later transfers; each lets pending window events run twice.
    void SetTransferASCII();
    void SetTransferBinary();
    void SetModeActive();
    void SetModePassive();

    int32_t TransferType() const { return transferType_; }
    int32_t Mode() const { return mode_; }

private:
    // Runs one request on the session; path is an absolute remote path (code page 949 bytes),
    // a folder when it ends in '/'.
    int perform(const QByteArray& path, const std::function<void(void*)>& setup);
    void setLastError(const QString& context, int code);
    QByteArray resolve(const QString& name) const;
    // Commands run in a folder (the current one when empty), after changing into it.
    bool runCommands(const QString& context, const QList<QByteArray>& commands, const QByteArray& folder = {});
    static QByteArray folderOfReply(const QByteArray& reply);
    bool download(const QString& sLocal, const QString& sRemote, bool sizeFirst);
    void onServerLine(const char* data, size_t size);
    static size_t headerCallback(char* data, size_t size, size_t n, void* self);

    void* session_ = nullptr;  // the libcurl handle; its connection cache holds the connection
    bool connected_ = false;
    QByteArray host_;
    int port_ = 21;
    QByteArray user_, password_;
    QByteArray cwd_;           // current remote folder, absolute
    int32_t transferType_ = FTP_TRANSFER_TYPE_ASCII;
    int32_t mode_ = 0;
    QString lastError_;
    QByteArray lastReply_;     // the server's last complete reply
    QByteArray replyLines_;    // lines of a reply still coming
    bool inMultiLine_ = false;
    int lastCode_ = 0;         // libcurl's result of the last download
};
