/*
 * Runs FTP uploads under a shared progress window and, for mail, follows them with an HTTP GET of
 * the server's mail page. A Transfer on the stack publishes its client through current(), which
 * also serves as the busy mark. The outcome of an upload travels in modMain::gFtpTransferState
 * rather than in return values alone, so it has to be zeroed before each upload and read before
 * another one starts. The mail page is called only when that state ends at 0.
 */
#include "util/modMail.h"

#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/modFTP.h"
#include "shell/modMain.h"
#include "util/cFTP.h"
#include "util/frmProg.h"
#include "util/modEncode.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace modMail {

// Used both as the login and as the first folder of the remote mail paths, so a change here moves
// both.
const char* const kMailFtpUser = "Sxhr7879_zsbe_lltd";

namespace {

// Returned by reference, so that Transfer can set and clear the one shared pointer.
cFTP*& current()
{
    static cFTP* ftp = nullptr;
    return ftp;
}

// Holds the client in mFTP() for the time of one transfer, with the progress handler attached;
// on leaving, the progress window is unloaded and the connection closed.
class Transfer {
public:
    Transfer() : ftp_(std::make_unique<cFTP>())
    {
        ftp_->FileTransferProgress = mFTP_FileTransferProgress;
        ftp_->StateChanged = mFTP_StateChanged;
        current() = ftp_.get();
    }
    // The pointer is cleared last, so a second transfer is still refused while the window unloads
    // and the connection closes. The client itself is freed after this body, with ftp_.
    ~Transfer()
    {
        frmProg::Unload();
        ftp_->CloseConnection();
        current() = nullptr;
    }
    cFTP& ftp() { return *ftp_; }

private:
    std::unique_ptr<cFTP> ftp_;
};

// A name that stays inside its folder on the server: the mail account is shared by all companies.
bool plainName(const QString& name)
{
    // "page 1.tif" and "a..b" pass; "..", "a/b" and the empty name do not.
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    for (QChar c : name)
        if (c == '/' || c == '\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// Percent-encoding of the code page 949 bytes: letters, digits, "-._~" and "@" stay as they are.
QByteArray percentEncoded(const QString& text)
{
    // A two-byte character becomes two escapes: "가" is B0 A1 and goes out as %B0%A1.
    return Cp949::Encode(text).toPercentEncoding("@");
}

QByteArray hexReverse(const QString& text)
{
    // The result holds only hex digits, so Latin-1 loses nothing and the query needs no further
    // escaping: "ab" becomes "00620061".
    return modEncode::EncodeHexReverse(text).toLatin1();
}

QString mailFolder()
{
    // Company "12" with login "kim" gives "12_kim". The same text is the upload folder and the
    // txtid of the mail query, so the two must stay equal.
    return modMain::gCompanyId + "_" + modMain::gLoginId;
}

// Connects to the mail server and changes into the mail account's folder; false when not connected.
bool connectMailServer(cFTP& ftp)
{
    const QString host = Config::Value("mail/host");
    const QString port = Config::Value("mail/ftp_port", QStringLiteral("21"));
    const QString password = Config::Value("mail/ftp_password");
    if (host.isEmpty() || password.isEmpty())
        return false;
    if (!ftp.OpenConnection(host, port, QString::fromLatin1(kMailFtpUser), password))
        return false;
    ftp.SetModePassive();
    ftp.SetTransferBinary();
    // Needed because openMailFolder creates the folder by its bare name, relative to this
    // directory; the uploads themselves use absolute paths.
    ftp.SetFTPDirectory(QStringLiteral("/") + kMailFtpUser);
    return true;
}

QString remotePath(const QString& folder, const QString& name)
{
    // The three-argument arg() fills all places in one pass, so a "%3" inside a folder name is not
    // taken for a place.
    return QStringLiteral("/%1/%2/%3").arg(QString::fromLatin1(kMailFtpUser), folder, name);
}

QString mailPageUrl(const QString& page, const QByteArray& query)
{
    const QString host = Config::Value("mail/host");
    const int port = Config::IntValue("mail/web_port", 80);
    // Port 80 is the default of http and is left out; 8080 gives "host:8080".
    const QString authority = port == 80 ? host : QStringLiteral("%1:%2").arg(host).arg(port);
    return QStringLiteral("http://") + authority + page + "?" + QString::fromLatin1(query);
}

QString keptLine(const QString& where)
{
    return QStringLiteral("\n보내지 못한 파일은 지우지 않았습니다: ") + where;
}

// Called only with a non-zero transfer state, so anything but 1 is reported as a cancel.
void showUploadOutcome(bool keptFiles, const QString& where)
{
    const QString kept = keptFiles ? keptLine(where) : QString();
    if (modMain::gFtpTransferState == 1)
        modMain::MsgBox(QStringLiteral("첨부파일전송이 실패했습니다.\n잠시후 다시 시도해 보십시오.") + kept, MsgIcon::Question);
    else
        modMain::MsgBox(QStringLiteral("첨부파일 전송을 취소하셨습니다.") + kept, MsgIcon::Question);
}

void showMailFailed()
{
    modMain::MsgBox(QStringLiteral("메일발송이 실패했습니다.\n잠시후 다시 시도해 보십시오."), MsgIcon::Question);
}

// A transfer under way (from a window reached through the progress window's event loop): the
// second one is refused without touching the shared transfer state.
bool refuseWhileBusy(const QString& where)
{
    if (!current())
        return false;
    modMain::MsgBox(QStringLiteral("첨부파일전송이 실패했습니다.\n잠시후 다시 시도해 보십시오.") + keptLine(where),
                    MsgIcon::Question);
    return true;
}

} // namespace

cFTP* mFTP() { return current(); }

void mFTP_FileTransferProgress(int32_t& lCurrentBytes, int32_t& lTotalBytes)
{
    frmProg::ShowTransferProgress(lCurrentBytes, lTotalBytes);
}

void mFTP_StateChanged(int32_t&) {}

short Upload_BaroBillFile(QString& sfile, QString& sFullName)
{
    // Returns before the shared start tick and state are touched, which belong to the running
    // transfer.
    if (current())
        return 0;
    Transfer t;
    cFTP& ftp = t.ftp();
    const QString port = QString::number(Config::IntValue("barobill/ftp_port", 9030));
    // A failed login does not return here; the upload below is still called and its result
    // decides.
    if (ftp.OpenConnection(Config::Value("barobill/ftp_host"), port,
                           modMain::gTaxInvoiceUserId, modMain::gTaxInvoicePassword)) {
        ftp.SetModePassive();
        ftp.SetTransferBinary();
        ftp.SetFTPDirectory(QStringLiteral("/"));
    }
    modMain::gFtpStartTick = modMain::TickCount();
    modMain::gFtpTransferState = 0;
    frmProg::Form().setWindowTitle(QStringLiteral("파일전송"));
    QString remote = "/" + sfile;
    // Written only while the state is still 0, so a cancel recorded during the upload is not
    // turned into a failure.
    if (!ftp.FTPUploadFile(sFullName, remote) && modMain::gFtpTransferState == 0)
        modMain::gFtpTransferState = 1;
    return modMain::gFtpTransferState == 0 ? -1 : 0;
}

QByteArray MailQuery(const QString& folder, const QString& mailTo, const QString& mailFrom,
                     const QString& mailFromName, const QString& firstDay, const QString& lastDay,
                     const QString& mailFile, const QString& title)
{
    // The ";" between the names of a file list is escaped too and goes out as %3B.
    return "txtid=" + hexReverse(folder) + "&mailto=" + percentEncoded(mailTo) + "&mailfrom=" + hexReverse(mailFrom) +
           "&mailfromName=" + hexReverse(mailFromName) + "&eday1=" + percentEncoded(firstDay) +
           "&eday2=" + percentEncoded(lastDay) + "&mailFile=" + percentEncoded(mailFile) +
           "&title=" + hexReverse(title);
}

namespace {

// Logs in to the mail server and makes the company user's folder (when its name is plain).
void openMailFolder(cFTP& ftp, const QString& folder)
{
    // Neither a failed login nor the result of creating the folder is passed on; uploadThenRemove
    // settles the outcome.
    const bool connected = connectMailServer(ftp);
    modMain::gFtpStartTick = modMain::TickCount();
    if (connected && plainName(folder))
        ftp.CreateFTPDirectory(folder);
    // SendFaxMail tests the state before its first upload, so a 2 left from an earlier transfer
    // would end its loop at once.
    modMain::gFtpTransferState = 0;
}

// Uploads one file into the folder; only a file that arrived is removed locally. The transfer state
// says how it went (0 sent, 1 failed, 2 cancelled).
bool uploadThenRemove(cFTP& ftp, const QString& folder, const QString& name, const QString& local)
{
    modMain::gFtpTransferState = 0;
    // A name that is not plain never reaches the server and counts as a failed upload.
    const bool sent = plainName(folder) && plainName(name) && ftp.FTPUploadFile(local, remotePath(folder, name));
    if (!sent && modMain::gFtpTransferState == 0)
        modMain::gFtpTransferState = 1;
    // A state set during the upload outweighs a true result: the local file then stays.
    if (modMain::gFtpTransferState != 0)
        return false;
    QFile::remove(local);
    return true;
}

} // namespace

void SendMailWithAttachment(const QString& sFileName, const QString& sLocalPath, const QString& sMailTo,
                            const QString& sMailFrom, const QString& sMailFromName,
                            const QString& sFirstDay, const QString& sLastDay)
{
    if (refuseWhileBusy(sLocalPath))
        return;
    const QString folder = mailFolder();
    {
        // The inner block ends the transfer before a message box or the mail page is reached, so
        // the progress window is gone and current() is null by then.
        Transfer t;
        cFTP& ftp = t.ftp();
        openMailFolder(ftp, folder);
        uploadThenRemove(ftp, folder, sFileName, sLocalPath);
    }
    if (modMain::gFtpTransferState != 0) {
        showUploadOutcome(QFile::exists(sLocalPath), sLocalPath);
        return;
    }
    const QByteArray query = MailQuery(folder, sMailTo, sMailFrom, sMailFromName, sFirstDay, sLastDay, sFileName,
                                       modMain::gMailTitle);
    // Only the exact text "OK" counts as sent; an empty reply is a failure.
    if (modFTP::HttpGetText(mailPageUrl(QStringLiteral("/cs/send_mail_ruv.asp"), query)) == QLatin1String("OK"))
        modMain::MsgBox(QStringLiteral("메일발송이 성공했습니다."), MsgIcon::Question);
    else
        showMailFailed();
}

void SendFaxMail(const QString& sFileList, const QString& sLocalFolder, const QString& sMailTo,
                 const QString& sMailFrom, const QString& sMailFromName,
                 const QString& sFirstDay, const QString& sLastDay)
{
    if (refuseWhileBusy(sLocalFolder))
        return;
    const QString folder = mailFolder();
    bool kept = false;
    {
        Transfer t;
        cFTP& ftp = t.ftp();
        openMailFolder(ftp, folder);
        // Every page is tried even after one failed; a cancel ends the loop.
        bool failed = false;
        // "a.tif;b.tif" gives two names. An empty piece, as from an empty list or after a trailing
        // ";", is refused as not plain and counts as a failed page.
        for (const QString& name : sFileList.split(';')) {
            // Tested before the next upload, because uploadThenRemove resets the state to 0 and
            // would lose the cancel.
            if (modMain::gFtpTransferState == 2)
                break;
            if (!uploadThenRemove(ftp, folder, name, sLocalFolder + "/" + name) && modMain::gFtpTransferState == 1)
                failed = true;
        }
        // The state holds only the last page's result here. If page 1 failed and page 2 arrived it
        // is 0, and this sets it back to 1.
        if (modMain::gFtpTransferState != 2)
            modMain::gFtpTransferState = failed ? 1 : 0;
        // Looks at the disk instead of counting failures, so pages never tried after a cancel are
        // reported as kept too.
        for (const QString& name : sFileList.split(';'))
            if (plainName(name) && QFile::exists(sLocalFolder + "/" + name))
                kept = true;
    }
    if (modMain::gFtpTransferState != 0) {
        showUploadOutcome(kept, sLocalFolder);
        return;
    }
    const QByteArray query = MailQuery(folder, sMailTo, sMailFrom, sMailFromName, sFirstDay, sLastDay, sFileList,
                                       modMain::gMailTitle);
    const QString reply = modFTP::HttpGetText(mailPageUrl(QStringLiteral("/cs/send_mail_fax_decode2.asp"), query));
    if (reply == QLatin1String("OK")) {
        modMain::MsgBox(QStringLiteral("메일발송이 성공했습니다."), MsgIcon::Question);
        return;
    }
    // The server's own text is shown first, then the general failure message.
    modMain::MsgBox(reply);
    showMailFailed();
}

} // namespace modMail
