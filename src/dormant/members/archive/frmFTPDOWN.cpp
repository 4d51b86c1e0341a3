/*
 * Lists the backups a server holds for the login, downloads the chosen one and can put the
 * database file inside it in place of the local one. The socket's signals drive the work:
 * connecting requests the list, and state_ decides whether arriving bytes belong to a list (empty)
 * or to the archive ("filedown"). Two single-shot timers mark the end of a list reply and a
 * stalled download. Once the listed number of bytes is in, Receive_File runs Restore_DB and closes
 * the window.
 */
#include "dormant/members/archive/frmFTPDOWN.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "dormant/members/archive/CGUnzipFiles.h"
#include "dormant/members/archive/frmConfirmPass.h"
#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/Db.h"
#include "shell/Vb.h"
#include "shell/VbError.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTcpSocket>
#include <QTemporaryDir>

using Vb::Px;
using namespace modMain;

namespace {

const QString kBadArchive = QStringLiteral("백업 파일이 올바르지 않아 복원하지 않았습니다.");
const QString kNotReplaced = QStringLiteral("로컬 데이터베이스 파일을 바꿀 수 없어 복원하지 않았습니다.");
const QString kDownloadFailed = QStringLiteral("다운로드에 실패했습니다.\r\n\r\n잠시후 다시 시도해 보세요.");

// Turns the setting into a path with forward slashes, where a leading dot stands for the program
// folder: ".\data\a.db" becomes the program folder followed by "/data/a.db". An empty setting
// stays empty, and RestoreFromArchive refuses it.
QString LocalDatabasePath()
{
    QString p = modINI::ReadIniValue(QStringLiteral("데이타"), QStringLiteral("파일위치"), gSettingIniPath);
    p.replace('\\', '/');
    if (p.startsWith('.'))
        p = ProgramFolder() + p.mid(1);
    return p;
}

// SQLite's own check of a database file.
bool DatabaseFileIsSound(const QString& path)
{
    // Tested first because opening a missing path with SQLite can create an empty database there.
    if (!QFileInfo(path).isFile())
        return false;
    DbConnection db(DbConnection::Driver::Sqlite);
    if (!db.OpenFile(path))
        return false;
    try {
        Recordset rs;
        db.Query(QStringLiteral("pragma quick_check"), {}, &rs);
        // quick_check answers with a single row "ok" for a sound file and with descriptions of the
        // problems otherwise.
        const bool ok = !rs.Eof() && rs.FieldCount() > 0 && rs.Text(rs.FieldName(0)) == QLatin1String("ok");
        // Closed before returning, since the caller renames this file next and an open handle can
        // block that on Windows.
        db.Close();
        return ok;
    } catch (const std::exception&) {
        db.Close();
        return false;
    }
}

// Removes the copies earlier restores kept of the file, all but the one named keptName.
void RemoveOlderCopies(const QDir& folder, const QString& fileName, const QString& keptName)
{
    // Compared as plain text, so characters in the file name that a wildcard filter would
    // interpret have no special meaning. An empty keptName matches no file, so every copy goes.
    const QString prefix = fileName + QStringLiteral(".before-restore-");
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (name.startsWith(prefix) && name != keptName)
            QFile::remove(folder.filePath(name));
}

// What the user is told after a restore: what was replaced, what was not, what was left in the archive.
QString RestoredMessage(const QString& fileName, const QStringList& others)
{
    QString text = QStringLiteral("로컬 데이터베이스 파일(%1)을 백업본으로 바꾸었습니다.\r\n"
                                  "회사 자료(PostgreSQL 데이터베이스)는 바뀌지 않았으며, 프로그램은 계속 "
                                  "회사 데이터베이스로 작업합니다.")
                       .arg(fileName);
    if (!others.isEmpty()) {
        constexpr int kNamed = 5;
        QString names = others.mid(0, kNamed).join(QStringLiteral(", "));
        // With seven other entries the text names five and adds that there are 2 more.
        if (others.size() > kNamed)
            names += QStringLiteral(" 외 %1개").arg(others.size() - kNamed);
        text += QStringLiteral("\r\n\r\n백업 파일의 다른 항목은 설치하지 않았습니다: ") + names;
    }
    return text;
}

} // namespace

frmFTPDOWN::frmFTPDOWN(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("백업된 파일보기"));
    setFixedSize(Px(4095), Px(4290));
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    Label1 = new QLabel(QStringLiteral("서버에 백업된 파일목록 :"), this);
    Label1->move(Px(120), Px(180));
    Label1->adjustSize();
    sp = new Spread(this);
    sp->setGeometry(Px(120), Px(480), Px(3855), Px(3165));
    sp->SetMaxCols(2);
    sp->SetMaxRows(0);
    sp->SetHeaderText(1, 0, QStringLiteral("파일명"));
    sp->SetHeaderText(2, 0, QStringLiteral("크기"));
    sp->SetColWidth(1, 22);
    sp->SetColWidth(2, 10);
    btnload = new rButton(this);
    btnload->SetCaption(QStringLiteral("불러오기"));
    btnload->setGeometry(Px(1440), Px(3780), Px(1215), Px(375));
    btnload->Click = [this] { btnload_Click(); };
    btnend = new rButton(this);
    btnend->SetCaption(QStringLiteral("종   료"));
    btnend->setGeometry(Px(2760), Px(3780), Px(1215), Px(375));
    btnend->Click = [this] { close(); };
    ProgressBar1 = new QProgressBar(this);
    // The bar lies across the two buttons, so the download code shows either the bar or the
    // buttons.
    ProgressBar1->setGeometry(Px(120), Px(3840), Px(3855), Px(255));
    ProgressBar1->hide();
    txtResult = new QLineEdit(this);
    txtResult->hide();

    // Restarted by every part of a list reply, so it fires only after the server has paused.
    listQuiet_.setSingleShot(true);
    connect(&listQuiet_, &QTimer::timeout, this, [this] { parseList(); });
    stall_.setSingleShot(true);
    connect(&stall_, &QTimer::timeout, this, [this] {
        if (state_ == QLatin1String("filedown"))
            downloadFailed();
    });

    Winsock1 = new QTcpSocket(this);
    connect(Winsock1, &QTcpSocket::connected, this, [this] { onConnected(); });
    connect(Winsock1, &QTcpSocket::readyRead, this, [this] { onDataArrival(); });
    connect(Winsock1, &QTcpSocket::errorOccurred, this, [this] { onSocketError(); });

    if (frmMain::exists())
        move(frmMain::instance().pos() + QPoint(Px(4000), Px(2000)));
    // Comes last, when the widgets, timers and signal connections that the replies need are in
    // place.
    Sock_Connect();
}

frmFTPDOWN::~frmFTPDOWN()
{
    // Set before abort() so that an error signal raised by the shutdown shows no message.
    closing_ = true;
    Winsock1->abort();
    QFile::remove(DownloadPath());
}

QString frmFTPDOWN::DownloadPath() { return ProgramFolder() + QStringLiteral("/downBackup.zip"); }

void frmFTPDOWN::closeEvent(QCloseEvent* e)
{
    closing_ = true;
    stall_.stop();
    listQuiet_.stop();
    Winsock1->abort();
    QFile::remove(DownloadPath()); // an abandoned download is not kept
    QDialog::closeEvent(e);
}

void frmFTPDOWN::Sock_Connect()
{
    const QString host = Config::Value(QStringLiteral("backup/host")).trimmed();
    if (host.isEmpty()) {
        MsgBox(QStringLiteral("오류가 발생했습니다.\r\n오류내용 :백업 서버 주소가 설정되어 있지 않습니다."),
            MsgIcon::Question);
        return;
    }
    Winsock1->abort();
    Winsock1->connectToHost(host, quint16(Config::IntValue(QStringLiteral("backup/port"), 586)));
}

void frmFTPDOWN::send(const QString& text)
{
    Winsock1->write(Cp949::Encode(text));
    Winsock1->flush();
}

void frmFTPDOWN::onConnected()
{
    // An empty state makes onDataArrival treat the coming bytes as a list.
    state_.clear();
    send(QStringLiteral("sendlist:") + gLoginId);
}

void frmFTPDOWN::onDataArrival()
{
    const QByteArray bytes = Winsock1->readAll();
    if (state_ == QLatin1String("filedown")) {
        ProgressBar1->show();
        showButtons(false);
        // The progress bar takes an int, so sizes beyond INT_MAX are capped for display only.
        ProgressBar1->setMaximum(int(std::min<qint64>(expected_, INT_MAX)));
        Receive_File(bytes);
        return;
    }
    if (!state_.isEmpty())
        return;
    // a list reply may come in parts: it is read whole once the server is quiet
    listBuffer_ += bytes;
    listQuiet_.start(Config::IntValue(QStringLiteral("backup/list_quiet_ms"), 300));
}

void frmFTPDOWN::parseList()
{
    // Decoded only when whole: a two-byte character split between two parts would be garbled if
    // each part were decoded alone. The reply "sList:a.zip:1200:b.zip:800" gives five fields.
    const QStringList fields = Cp949::Decode(listBuffer_).split(':');
    // Emptied before the header is checked, so an unrecognised reply cannot end up in front of the
    // next one.
    listBuffer_.clear();
    if (fields.size() < 2 || fields[0] != QLatin1String("sList"))
        return;
    int rows = 0;
    // Counts complete name and size pairs; a name without a size at the end is dropped. The five
    // fields of the example give 2 rows, read from fields 1 and 3.
    for (int i = 1; i + 1 < fields.size(); i += 2)
        ++rows;
    sp->SetMaxRows(rows);
    for (int r = 1, i = 1; r <= rows; ++r, i += 2) {
        sp->SetText(1, r, fields[i]);
        sp->SetText(2, r, fields[i + 1]);
    }
    if (rows > 0)
        sp->SetActiveCell(1, 1);
}

void frmFTPDOWN::btnload_Click()
{
    if (sp->MaxRows() < 1) {
        MsgBox(QStringLiteral("불러올 자료가 없습니다."), MsgIcon::Question);
        return;
    }
    if (Winsock1->state() != QAbstractSocket::ConnectedState) {
        onSocketError();
        return;
    }
    // Cleared first, so neither an earlier "True" nor a dismissed dialog passes the test below.
    txtResult->clear();
    frmConfirmPass pass(*this);
    seams().ExecDialog(pass);
    if (txtResult->text() != QLatin1String("True")) {
        MsgBox(QStringLiteral("비밀번호가 맞지 않아 다운로드를 할수 없습니다.\r\n\r\n비밀번호를 다시 확인해 주세요."),
            MsgIcon::Question);
        return;
    }
    // With no active row the first one is taken.
    const int row = std::max(1, sp->ActiveRow());
    const QString name = sp->GetText(1, row).trimmed();
    bool ok = false;
    const double size = sp->GetText(2, row).trimmed().toDouble(&ok);
    // This size alone decides when the download is complete, so a size that is unreadable, zero or
    // negative ends the attempt here.
    expected_ = ok ? qint64(std::llround(size)) : 0;
    if (expected_ <= 0) {
        MsgBox(kBadArchive, MsgIcon::Question);
        return;
    }
    // a fresh file for every download
    QFile::remove(DownloadPath());
    received_ = 0;
    ProgressBar1->setValue(0);
    // Set before the request goes out, so that the first bytes of the answer already go to the
    // file.
    state_ = QStringLiteral("filedown");
    // The setting is in seconds, 30 by default, which makes 30000 ms. Receive_File restarts the
    // timer after each part, so it limits silence and not the total time.
    stall_.start(Config::IntValue(QStringLiteral("backup/timeout"), 30) * 1000);
    send(QStringLiteral("upload:") + gLoginId + ":" + name);
}

void frmFTPDOWN::Receive_File(const QByteArray& bytes)
{
    QFile f(DownloadPath());
    // The file is reopened for every part and written at the count received so far. ReadWrite
    // creates it when missing and does not truncate it, which is why btnload_Click removes the old
    // file first.
    if (!f.open(QIODevice::ReadWrite) || !f.seek(received_)) {
        downloadFailed();
        return;
    }
    // only the listed size is kept: bytes past it are not part of the archive
    const QByteArray part = bytes.left(qsizetype(expected_ - received_));
    if (f.write(part) != part.size()) {
        f.close();
        downloadFailed();
        return;
    }
    f.close();
    received_ += part.size();
    ProgressBar1->setValue(int(std::min<qint64>(received_, INT_MAX)));
    if (received_ < expected_) {
        stall_.start(Config::IntValue(QStringLiteral("backup/timeout"), 30) * 1000);
        return;
    }
    stall_.stop();
    // Cleared before Restore_DB, whose message boxes can let further socket data in; such bytes
    // must no longer reach the archive file.
    state_.clear();
    expected_ = 0;
    Restore_DB();
    close();
}

// Returns the window to the state before the download, so the user can choose a backup and try
// again over the same connection.
void frmFTPDOWN::downloadFailed()
{
    stall_.stop();
    MsgBox(kDownloadFailed, MsgIcon::Question);
    state_.clear();
    expected_ = 0;
    received_ = 0;
    QFile::remove(DownloadPath());
    ProgressBar1->hide();
    showButtons(true);
}

void frmFTPDOWN::onSocketError()
{
    // During closing the error is expected and stays silent.
    if (closing_)
        return;
    stall_.stop();
    listQuiet_.stop();
    MsgBox(QStringLiteral("파일서버프로그램이 실행되어있지 않습니다.\r\n\r\nSallowin(")
            + Config::Value(QStringLiteral("backup/support_phone")) + QStringLiteral(")에 문의하여 주십시오."),
        MsgIcon::Question);
    close();
}

void frmFTPDOWN::showButtons(bool show)
{
    btnload->setVisible(show);
    btnend->setVisible(show);
}

void frmFTPDOWN::Restore_DB()
{
    ProgressBar1->hide();
    showButtons(true);
    const MsgResult answer = MsgBox(QStringLiteral("다운로드가 완료되었습니다.\r\n\r\nDB를 바꾸시겠습니까?"),
        MsgIcon::None, MsgButtons::YesNo);
    if (answer == MsgResult::Yes) {
        // The buttons stay disabled afterwards, because Receive_File closes the window as soon as
        // this returns.
        btnload->setEnabled(false);
        btnend->setEnabled(false);
        const RestoreOutcome outcome = RestoreFromArchive(DownloadPath());
        MsgBox(outcome.message, outcome.restored ? MsgIcon::Information : MsgIcon::Exclamation);
    }
    // The archive is deleted whatever the answer and the outcome.
    QFile::remove(DownloadPath());
}

// Nothing touches the live database file before step 3, so any failure up to there leaves it as it
// was.
frmFTPDOWN::RestoreOutcome frmFTPDOWN::RestoreFromArchive(const QString& archivePath)
{
    const QString dataPath = LocalDatabasePath();
    const QFileInfo dataInfo(dataPath);
    const QDir folder = dataInfo.absoluteDir();
    if (dataPath.isEmpty() || dataInfo.isDir() || !folder.exists())
        return {false, kNotReplaced};
    const QString fileName = dataInfo.fileName();

    // 1. only the database file, named as the setting names it, at the archive's top
    QStringList entries;
    if (!modZIP::EntryNames(archivePath, entries))
        return {false, kBadArchive};
    // The match is exact, including letter case, and an entry inside a folder of the archive does
    // not count.
    if (!entries.contains(fileName))
        return {false, QStringLiteral("백업 파일에 로컬 데이터베이스 파일(%1)이 없어 복원하지 않았습니다.").arg(fileName)};
    QStringList others;
    for (const QString& e : entries)
        if (e != fileName && !e.endsWith('/'))
            others << e;

    // 2. extracted into a staging folder beside it and checked there
    QTemporaryDir staging(folder.filePath(QStringLiteral(".restore-XXXXXX")));
    if (!staging.isValid())
        return {false, kNotReplaced};
    try {
        CGUnzipFiles unzip;
        unzip.SetZipFileName(archivePath);
        if (unzip.Unzip(archivePath, staging.path(), {fileName}) != modZIP::kUnzipOk)
            return {false, kBadArchive};
    } catch (const VbError&) {
        return {false, kBadArchive};
    }
    const QString staged = QDir(staging.path()).filePath(fileName);
    if (!DatabaseFileIsSound(staged))
        return {false, kBadArchive};

    // 3. swapped in; the file it replaces is the one copy kept
    const QString kept = dataPath + QStringLiteral(".before-restore-") + Now().toString(QStringLiteral("yyyyMMddHHmmss"));
    const bool hadFile = QFileInfo::exists(dataPath);
    if (hadFile) {
        QFile::remove(kept);
        // QFile::rename does not overwrite an existing file, so the current database has to move
        // away before the new one can take its name.
        if (!QFile::rename(dataPath, kept))
            return {false, kNotReplaced};
    }
    if (!QFile::rename(staged, dataPath)) {
        // Puts the original back under its name when the new file could not be moved in.
        if (hadFile)
            QFile::rename(kept, dataPath);
        return {false, kNotReplaced};
    }
    // Runs only after the swap has succeeded, so a failed restore leaves the earlier copies in
    // place.
    RemoveOlderCopies(folder, fileName, hadFile ? QFileInfo(kept).fileName() : QString());
    return {true, RestoredMessage(fileName, others)};
}
