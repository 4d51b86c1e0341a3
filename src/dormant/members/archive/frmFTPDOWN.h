#pragma once
// frmFTPDOWN "백업된 파일보기": lists the user's backups on the backup server, downloads the chosen
// one after the password is confirmed again (frmConfirmPass), and restores the local database from
// it. The restore never leaves a half-restored database: the archive is checked whole and extracted
// into a staging folder beside the database, the database file is checked, and only then the files
// are swapped in (the old ones kept) and the connection reopened on them.
//
// Settings (velquen.conf): backup/host, backup/port (586), backup/support_phone,
// backup/list_quiet_ms (how long the server is quiet before a list reply counts as whole, 300),
// backup/timeout (seconds a download may stall, 30).
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTimer>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTcpSocket;
class Spread;
class rButton;

class frmFTPDOWN : public QDialog {
public:
    explicit frmFTPDOWN(QWidget* parent = nullptr);
    ~frmFTPDOWN() override;

    // Starts the connection to the backup server.
    void Sock_Connect();
    void btnload_Click();

    // "" idle, "filedown" downloading.
    QString TransferState() const { return state_; }
    qint64 ReceivedCount() const { return received_; }
    // The program folder's downBackup.zip.
    static QString DownloadPath();
    // Restores the local database from the archive; false (and nothing replaced, the connection
    // kept) when the archive or its database file is refused or the swap fails.
    static bool RestoreFromArchive(const QString& archivePath);

    QLabel* Label1 = nullptr;
    Spread* sp = nullptr;
    rButton* btnload = nullptr;
    rButton* btnend = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLineEdit* txtResult = nullptr;
    QTcpSocket* Winsock1 = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void onConnected();
    void onDataArrival();
    void onSocketError();
    void parseList();
    void Receive_File(const QByteArray& bytes);
    void Restore_DB();
    void downloadFailed();
    void showButtons(bool show);
    void send(const QString& text);

    QString state_;
    qint64 expected_ = 0;
    qint64 received_ = 0;
    QByteArray listBuffer_;
    QTimer listQuiet_;
    QTimer stall_;
    bool closing_ = false;
};
