#pragma once
// Uploads with the transfer progress window: the tax-invoice attachment upload and the two mail
// requests of the maker's mail server (one FTP upload or several into the company user's folder,
// then a GET of the server's mail page, which sends the mail).
//
// One transfer at a time: mFTP() is the client of the running transfer and null otherwise; a second
// transfer started while one runs fails at once. Local files are deleted only once their upload
// went through; a failed or cancelled upload keeps them and the message says so.
//
// Settings (velquen.conf, see shell/Config.h): barobill/ftp_host; mail/host, mail/ftp_port,
// mail/web_port, mail/ftp_password.
#include <QString>

#include <cstdint>

class cFTP;

namespace modMail {

// FTP login name of the mail server; its folder is the current one after login.
extern const char* const kMailFtpUser;

// The client of the running transfer, null when none runs.
cFTP* mFTP();

// The progress handler of every upload: fills the progress window (loads it on the first event).
void mFTP_FileTransferProgress(int32_t& lCurrentBytes, int32_t& lTotalBytes);
void mFTP_StateChanged(int32_t& State);

// Places a local file on the tax-invoice service's FTP server as "/" + sfile, logged in with the
// company's tax-invoice user id and password. -1 when the whole file went up, 0 when the upload
// failed or was cancelled. Shows no message.
short Upload_BaroBillFile(QString& sfile, QString& sFullName);

// Query text of a mail page: txtid, mailfrom, mailfromName and title hex-reverse encoded, the other
// values percent-encoded from their code page 949 bytes (so no typed '&', '#' or '=' adds anything).
QByteArray MailQuery(const QString& folder, const QString& mailTo, const QString& mailFrom,
                     const QString& mailFromName, const QString& firstDay, const QString& lastDay,
                     const QString& mailFile, const QString& title);

// Uploads one file into the company user's folder under sFileName and asks the mail page to send it
// to sMailTo; the title is modMain::gMailTitle. The outcome is shown in a message box.
void SendMailWithAttachment(const QString& sFileName, const QString& sLocalPath, const QString& sMailTo,
                            const QString& sMailFrom, const QString& sMailFromName,
                            const QString& sFirstDay, const QString& sLastDay);

// The same for several files: sFileList holds the names joined by ";", each found in sLocalFolder
// (given without a trailing separator); the fax-mail page gets the whole list.
void SendFaxMail(const QString& sFileList, const QString& sLocalFolder, const QString& sMailTo,
                 const QString& sMailFrom, const QString& sMailFromName,
                 const QString& sFirstDay, const QString& sLastDay);

} // namespace modMail
