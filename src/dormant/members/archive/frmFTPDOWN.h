#pragma once
// frmFTPDOWN "백업된 파일보기": lists the user's backups on the backup server, downloads the chosen
// one after the password is confirmed again (frmConfirmPass), and restores the local database file
// (Setting.ini [데이타] 파일위치) from it. Only that one file comes out of the archive: it is
// extracted into a staging folder beside it and checked, and only then swapped in, the file it
// replaces kept as the one copy "<name>.before-restore-<time>". The company connection stays on the
// company's PostgreSQL database; the restore changes no company data.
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
    struct RestoreOutcome {
        bool restored = false;
        QString message; // what the user is told either way
    };
    // Replaces the local database file with the archive's; nothing is replaced when the archive,
    // its database file or the swap fails.
    static RestoreOutcome RestoreFromArchive(const QString& archivePath);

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
