/*
 * Runs the stamp window over a database connection that belongs to it but lives in globals. The
 * constructor opens the connection and disables the main window, and releaseStamp undoes both
 * once, whether the window is closed or destroyed. Activating the window loads the preview;
 * uploading and deleting change the registration and then load it again. Every statement goes
 * through stampStatement, which handles reconnecting and error messages. An upload passes the
 * kind, size and name checks before any connection to the FTP server is made.
 */
#include "dormant/stamp/frmRegStamp.h"

#include "controls/MyText.h"
#include "shell/Config.h"
#include "shell/Http.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "util/cFTP.h"
#include "util/frmProg.h"
#include "util/modMail.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace modMain {
DbConnectionPtr gStampDb;
RecordsetPtr gRs6;
} // namespace modMain

using namespace modMain;
using Vb::Px;

namespace {

// The constant exists only for its initializer, which registers the hook that drops both shared
// pointers.
const bool kReset = AtReset([] {
    gStampDb.reset();
    gRs6.reset();
});

// Used when stamp/ftp_user is not set. The account name is also the top folder of the remote path.
const char* const kDefaultFtpUser = "Vrex2004_stampuser";

bool openStampDb()
{
    // Replaces the recordset along with the connection, so a pointer to the old recordset must not
    // be kept across a call.
    gStampDb = OpenCentralConnection();
    gRs6 = std::make_shared<Recordset>();
    return gStampDb->IsOpen();
}

void setMainEnabled(bool enabled)
{
    if (frmMain::exists())
        frmMain::instance().setEnabled(enabled);
}

QString sizeMessage(int width, int height)
{
    return QStringLiteral("선택하신 이미지의 사이즈가 70 × 70이 아닙니다.\n선택하신 이미지는 %1 × %2사이즈 입니다.\n\n"
                          "그림 사이즈를 70 × 70으로 맞추어서 업로드하셔야 합니다.")
        .arg(width)
        .arg(height);
}

const QString kKindMessage = QStringLiteral("이미지파일은 반드시 JPG나 GIF로 올려주세요.");
const QString kChoiceFailed =
    QStringLiteral("파일선택 과정에서 오류가 발생했습니다.\n\n선택한 파일의 이름을 불러올 수 없습니다.");

// A stamp of 70 x 70 pixels is a few kilobytes; a larger file is not read.
constexpr qint64 kMaxStampBytes = 1024 * 1024;
const QString kTooLarge = QStringLiteral("도장 이미지 파일이 너무 큽니다.\n1MB 이하의 파일만 올릴 수 있습니다.");

// Reads the whole file when it is no larger than the stamp limit; the message when it cannot.
QString readStampFile(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return kChoiceFailed;
    if (f.size() > kMaxStampBytes)
        return kTooLarge;
    // Asks for one byte more than the limit, 1048577, so that a file which grew after the size
    // check shows up as too large instead of being cut off unnoticed.
    bytes = f.read(kMaxStampBytes + 1);
    if (bytes.size() > kMaxStampBytes) { // grew since its size was read
        bytes.clear();
        return kTooLarge;
    }
    return {};
}

// The picture type the stored name's last three letters promise: "jpeg", "gif", or empty.
QByteArray promisedFormat(const QString& stored)
{
    // "peg" is what the last three letters leave of ".jpeg". The results are spelled as
    // QImageReader names its formats, so they can be compared directly.
    const QString ext = stored.right(3).toLower();
    if (ext == QLatin1String("jpg") || ext == QLatin1String("peg"))
        return "jpeg";
    if (ext == QLatin1String("gif"))
        return "gif";
    return {};
}

// Why these bytes may not go up as that stored name; empty when they may. The name published on
// the web folder must say what the picture is.
QString refusalOf(const QByteArray& bytes, const QString& stored)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format is detected from the content and asked for before read() moves through the data.
    // A PNG renamed to "seal.jpg" gives "png" against the promised "jpeg" and is refused.
    const QByteArray format = reader.format();
    const QImage picture = reader.read();
    const QByteArray promised = promisedFormat(stored);
    if (picture.isNull() || format != promised || !frmRegStamp::PlainStoredName(stored))
        return kKindMessage;
    // Checked after the kind, since a picture that could not be decoded has no size worth
    // reporting.
    if (picture.width() != 70 || picture.height() != 70)
        return sizeMessage(picture.width(), picture.height());
    return {};
}

QLabel* panel(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(Px(left), Px(top), Px(width), Px(height));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QPushButton* button(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* b = new QPushButton(text, parent);
    b->setGeometry(Px(left), Px(top), Px(width), Px(height));
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmRegStamp::frmRegStamp() : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint)
{
    // The window deletes itself after closing, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("도장이미지 등록"));
    const QSize client(Px(10605), Px(4575));
    setFixedSize(client);

    backPanel = new QWidget(this);
    backPanel->setGeometry(0, 0, client.width(), client.height());
    SSPanel4 = panel(backPanel, QStringLiteral("도장이미지 미리보기"), 120, 120, 2775, 495);
    sBack = new QFrame(backPanel);
    sBack->setGeometry(Px(120), Px(600), Px(2775), Px(2535));
    sBack->setFrameShape(QFrame::Panel);
    sBack->setFrameShadow(QFrame::Sunken);
    sImage = new QLabel(sBack);
    sImage->setGeometry(Px(480), Px(480), Px(1815), Px(1455));

    Text1 = new QPlainTextEdit(backPanel);
    Text1->setGeometry(Px(3240), Px(240), Px(6855), Px(1695));
    Text1->setReadOnly(true);
    Text1->setPlainText(QStringLiteral("도장이미지 파일을 하드디스크에서 선택해서 올려주세요.\n\n"
                                       "이미지파일은 반드시 JPG나 GIF로 올려주세요.\n"
                                       "사이즈는 70 × 70 사이즈만 허용됩니다.\n\n"
                                       "이미지파일의 배경은 반드시 하얀색으로 하셔야 합니다.\n"
                                       "(투명 GIF 라면 더욱 좋습니다.)\n\n"
                                       "등록된 도장이미지가 없다면 미리보기에 내용이 나오지 않습니다.\n"
                                       "미리보기에 도장이미지가 나온다면 정상등록된 것입니다.\n"));
    // The filter passes the focus on to fText whenever the instructions receive it.
    Text1->installEventFilter(this);
    btnDelIMG = button(backPanel, QStringLiteral("등록된 도장 이미지 삭제하기"), 3240, 2280, 3735, 495);

    SSPanel2 = new QFrame(backPanel);
    SSPanel2->setGeometry(Px(120), Px(3240), Px(10380), Px(615));
    SSPanel2->setFrameShape(QFrame::Panel);
    SSPanel2->setFrameShadow(QFrame::Raised);
    Label6 = new QLabel(QStringLiteral("업로드 할 도장파일 :"), SSPanel2);
    Label6->setGeometry(Px(240), Px(225), Px(1680), Px(180));
    Label6->adjustSize();
    Upload_imgFile = new MyText(SSPanel2);
    Upload_imgFile->setGeometry(Px(2040), Px(120), Px(5055), Px(375));
    btnSub[0] = button(SSPanel2, QStringLiteral("찾아보기"), 7200, 120, 1455, 375);
    btnSub[1] = button(SSPanel2, QStringLiteral("올리기"), 8760, 120, 1455, 375);
    btnMenu = button(backPanel, QStringLiteral("  닫 기"), 9150, 3960, 1335, 495);

    // Below the client area: takes the focus away from the instructions.
    fText = new QLineEdit(this);
    fText->setGeometry(Px(120), client.height() + Px(120), Px(1000), Px(300));

    for (int i = 0; i < 2; ++i)
        connect(btnSub[i], &QPushButton::clicked, this, [this, i] { btnSub_Click(i); });
    connect(btnDelIMG, &QPushButton::clicked, this, [this] { btnDelIMG_Click(); });
    connect(btnMenu, &QPushButton::clicked, this, [this] { btnMenu_Click(); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    // To the front, except over a modal box or the progress window (its cancel button stays reachable).
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (!QApplication::activeModalWidget() && !frmProg::IsLoaded())
            raise();
    });
    Timer1->start();

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Form_Load: the window's own connection, then the main window waits for it.
    openStampDb();
    // Nothing is reported here if the connection did not open; the first statement tries to open
    // it again and shows the message.
    setMainEnabled(false);
}

// Covers destruction without a close event, which would otherwise leave the main window disabled.
frmRegStamp::~frmRegStamp() { releaseStamp(); }

void frmRegStamp::releaseStamp()
{
    // Closing runs this from closeEvent and again from the destructor. As deletion comes later, a
    // new stamp window may by then have put its own connection in the globals; the flag keeps the
    // old window from closing it.
    if (released_)
        return;
    released_ = true;
    Timer1->stop();
    if (gStampDb)
        gStampDb->Close();
    gStampDb.reset();
    gRs6.reset();
    setMainEnabled(true);
}

void frmRegStamp::closeEvent(QCloseEvent* e)
{
    releaseStamp();
    QWidget::closeEvent(e);
}

void frmRegStamp::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // This event comes on losing activation as well as on gaining it, hence the isActiveWindow
    // test. The first activation does the first load; nothing is loaded in the constructor.
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || released_)
        return;
    // After a failed read the window waits for the user's next step instead of asking again at
    // every activation (the message itself would bring the next one).
    if (!loadFailed_)
        load_IMG();
    fText->setFocus();
}

bool frmRegStamp::eventFilter(QObject* watched, QEvent* e)
{
    // The zero timer moves the focus after Text1 has finished handling this event. With fText as
    // its context, the call is dropped if fText is destroyed first.
    if (watched == Text1 && e->type() == QEvent::FocusIn)
        QTimer::singleShot(0, fText, [f = fText] { f->setFocus(); });
    return QWidget::eventFilter(watched, e);
}

// The letter case is kept: "seal.JPG" becomes "stamp.JPG" and "seal.jpeg" becomes "stamp.peg". A
// name without a usable extension also gets through here and is refused later by PlainStoredName.
QString frmRegStamp::StoredName(const QString& fileName) { return QStringLiteral("stamp.") + fileName.right(3); }

bool frmRegStamp::PlainStoredName(const QString& stored)
{
    // Nine characters are the six of "stamp." plus three for the extension. As those three must be
    // one of the known endings, no folder separator can occur in an accepted name.
    return stored.size() == 9 && stored.startsWith(QStringLiteral("stamp.")) && !promisedFormat(stored).isEmpty();
}

bool frmRegStamp::PlainMemberId(const QString& id)
{
    // The id serves as a folder name on the FTP server, so ".." is refused anywhere in it, even in
    // "a..b".
    if (id.trimmed().isEmpty() || id.contains('/') || id.contains('\\') || id.contains(QStringLiteral("..")))
        return false;
    for (QChar c : id)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

QString frmRegStamp::StampUrl(const QString& base, const QString& memberId, const QString& extension)
{
    QString b = base.trimmed();
    if (!b.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) &&
        !b.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        return {};
    if (!b.endsWith('/'))
        b += '/';
    // Encoding keeps the id a single path segment: "a b" becomes "a%20b". The extension is added
    // as it is, so callers must pass one taken from a checked name.
    return b + QString::fromLatin1(QUrl::toPercentEncoding(memberId)) + QStringLiteral("/stamp.") + extension;
}

bool frmRegStamp::stampStatement(const std::function<void(DbConnection&)>& statement)
{
    // After release, a late call must not open the connection again.
    if (released_)
        return false;
    // The statement may run twice, so it must be repeatable; the updates here set fixed values. It
    // must also read gRs6 anew on each run, because reopening replaces the recordset.
    for (int round = 0; round < 2; ++round) {
        if ((!gStampDb || !gStampDb->IsOpen()) && !openStampDb())
            break;
        try {
            Runner(Runner::Policy::Throw).Run(gStampDb, statement);
            return true;
        } catch (const DbError& e) {
            if (e.kind() == DbError::Kind::LostConnection && round == 0) {
                // Closing makes the second round take the reopening path. A connection lost again
                // in that round is shown as an ordinary data error.
                gStampDb->Close();
                continue;
            }
            ShowDataError(e.code(), e.description());
            return false;
        }
    }
    // Reached only when the connection could not be opened; statement errors have already
    // returned.
    MsgBox(QStringLiteral("도장 정보가 있는 중앙 서버에 연결할 수 없습니다.\n잠시후 다시 시도해 보십시오."),
           MsgIcon::Question);
    return false;
}

void frmRegStamp::showNoImage()
{
    Image1 = QImage();
    // The label gets its full box back, since an earlier stamp may have shrunk it to the picture's
    // size.
    const QSize box(Px(1815), Px(1455));
    QPixmap canvas(box);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(15);
    p.setFont(font);
    p.setPen(QColor(0, 0, 255));
    p.drawText(canvas.rect(), Qt::AlignCenter, QStringLiteral("NO Image"));
    // The painter has to finish before the pixmap is handed to the label.
    p.end();
    sImage->setGeometry(Px(480), Px(480), box.width(), box.height());
    sImage->setPixmap(canvas);
}

// Has to run after the label has its final size. A picture larger than the frame gets negative
// offsets and is cropped evenly on both sides.
void frmRegStamp::placePreview()
{
    // Centred by the size of what the preview shows ("NO Image" as well as a stamp).
    sImage->move((sBack->width() - sImage->width()) / 2, (sBack->height() - sImage->height()) / 2);
}

void frmRegStamp::load_IMG()
{
    // One copy of the id serves both the query and the fetch address, so both concern the same
    // member.
    const QString id = gLoginId;
    const bool read = stampStatement([&](DbConnection& db) {
        if (!gRs6)
            gRs6 = std::make_shared<Recordset>();
        db.Query(QStringLiteral("select 도장이미지 from 회원정보 where 아이디 = ?"), {id}, gRs6.get());
    });
    // Holds back the automatic load in changeEvent until a later load, after an upload or a
    // deletion, succeeds.
    loadFailed_ = !read;
    if (!read)
        return;
    if (!gRs6->Eof()) {
        const QString stored = gRs6->Text("도장이미지").trimmed();
        // A null or blank name means that nothing is registered, so there is nothing to delete
        // either.
        if (stored.isEmpty()) {
            showNoImage();
            btnDelIMG->setEnabled(false);
        } else {
            // Cleared first, because a null Image1 further down is the one sign for every way the
            // fetch can fail.
            Image1 = QImage();
            // Only a name an upload could have stored ("stamp." and jpg or gif) is fetched, and only
            // the picture it promises becomes a file of the program folder; anything else shows as
            // "NO Image" (the registration can still go).
            if (!PlainStoredName(stored)) {
                MsgBox(QStringLiteral("등록된 도장이미지 이름(%1)이 JPG나 GIF 파일이 아니어서 내려받지 않았습니다.\n"
                                      "도장이미지를 다시 올려주세요.").arg(stored),
                       MsgIcon::Exclamation);
            } else if (PlainMemberId(id)) {
                const Http::Reply reply = Http::Get(StampUrl(Config::Value("stamp/web_base"), id, stored.right(3)));
                QBuffer buffer;
                buffer.setData(reply.body);
                buffer.open(QIODevice::ReadOnly);
                QImageReader reader(&buffer);
                // The reply must have status 200 and hold the format its name promises: for
                // "stamp.peg" that is "jpeg". An error page sent in place of the picture fails the
                // format test.
                if (reply.ok && reply.status == 200 && reader.format() == promisedFormat(stored)) {
                    Image1 = reader.read();
                    QFile f(ProgramFolder() + "/" + stored);
                    // The file is written only after the picture has decoded, so a broken reply
                    // does not overwrite an earlier copy.
                    if (!Image1.isNull() && f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        f.write(reply.body);
                }
            }
            if (Image1.isNull()) {
                showNoImage();
            } else {
                sImage->resize(Image1.size());
                sImage->setPixmap(QPixmap::fromImage(Image1));
            }
            // Enabled even when the picture could not be shown, so that a registration with a bad
            // name or a missing file can still be removed.
            btnDelIMG->setEnabled(true);
        }
    }
    gRs6->Close();
    placePreview();
}

void frmRegStamp::IMG_Upload()
{
    const QString path = seams().OpenFileName(this, QString(), QString(),
                                              QStringLiteral("이미지 파일 (*.jpg *.gif *.JPG *.GIF)"));
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        MsgBox(kChoiceFailed, MsgIcon::Question);
        return;
    }
    // The path goes into the box before the content is checked. A picture of the wrong size only
    // brings a message here; the upload reads the file again and refuses it.
    Upload_imgFile->SetText(path);
    QByteArray bytes;
    if (const QString refusal = readStampFile(path, bytes); !refusal.isEmpty()) {
        Image2 = QImage();
        if (refusal == kTooLarge) // a file that cannot be read ends the step silently
            MsgBox(refusal, MsgIcon::Question);
        return;
    }
    QImage picture;
    if (!picture.loadFromData(bytes))
        return;
    Image2 = picture;
    if (Image2.width() != 70 || Image2.height() != 70)
        MsgBox(sizeMessage(Image2.width(), Image2.height()), MsgIcon::Question);
}

void frmRegStamp::IMG_Upload_Proc()
{
    const QString path = Upload_imgFile->Text().trimmed();
    if (path.isEmpty()) {
        MsgBox(QStringLiteral("업로드 할 파일을 선택하지 않으셨습니다.\n\n[찾아보기]를 눌러서 파일을 선택해 주세요."),
               MsgIcon::Question);
        return;
    }
    if (gLoginId.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("도장을 업로드 할 운송사가 선택되지 않았습니다.\n\n다시 시도해 주세요."), MsgIcon::Question);
        return;
    }
    // Accepts both kinds of separator: for "C:\pics\seal.gif" the cut is at 7 and the name is
    // "seal.gif". With no separator the cut is -1 and the whole text is the name.
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    Upload_imgFiletoServer(gLoginId, path.mid(cut + 1), path);
}

void frmRegStamp::Upload_imgFiletoServer(const QString& memberId, const QString& fileName, const QString& fullPath)
{
    // Tested first, since the id becomes part of the remote path.
    if (!PlainMemberId(memberId)) {
        MsgBox(QStringLiteral("로그인 아이디에 폴더 이름으로 쓸 수 없는 글자(/, \\, ..)가 있어 도장을 올릴 수 없습니다."),
               MsgIcon::Question);
        return;
    }
    // The bytes checked are the bytes sent.
    QByteArray bytes;
    if (const QString refusal = readStampFile(fullPath, bytes); !refusal.isEmpty()) {
        MsgBox(refusal, MsgIcon::Question);
        return;
    }
    const QString stored = StoredName(fileName);
    const QString refusal = refusalOf(bytes, stored);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, MsgIcon::Question);
        return;
    }
    const QString failed = QStringLiteral("첨부파일전송이 실패했습니다.\n잠시후 다시 시도해 보십시오.");
    if (modMail::mFTP()) { // another upload holds the progress window
        MsgBox(failed, MsgIcon::Question);
        return;
    }
    // The transfer takes a file path, not bytes, so the checked bytes go into a temporary file of
    // their own. It is removed when this method returns.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/velquen_stamp_XXXXXX"));
    // The flush matters because the transfer opens the file by name while this object still holds
    // it open; buffered bytes would be absent from what is sent.
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush()) {
        MsgBox(failed, MsgIcon::Question);
        return;
    }

    {
        // The block ends the FTP object before the result is reported and the database is updated.
        cFTP ftp;
        ftp.FileTransferProgress = modMail::mFTP_FileTransferProgress;
        ftp.StateChanged = modMail::mFTP_StateChanged;
        const QString user = Config::Value("stamp/ftp_user", QString::fromLatin1(kDefaultFtpUser));
        const QString host = Config::Value("stamp/ftp_host");
        const QString password = Config::Value("stamp/ftp_password");
        const QString port = QString::number(Config::IntValue("stamp/ftp_port", 21));
        // With no host or password set, no connection is attempted.
        const bool connected = !host.isEmpty() && !password.isEmpty() && ftp.OpenConnection(host, port, user, password);
        if (connected) {
            ftp.SetModePassive();
            // A text-mode transfer may convert line endings, which would damage the picture.
            ftp.SetTransferBinary();
            ftp.SetFTPDirectory("/" + user);
        }
        gFtpStartTick = TickCount();
        if (connected)
            ftp.CreateFTPDirectory(memberId); // fails when it exists already
        // Reset right before the transfer, so that nothing from connecting or creating the folder
        // counts as its result. Below, 1 means failed and 2 cancelled.
        gFtpTransferState = 0;
        frmProg::Form().Label1->setText(QStringLiteral("전송파일 : ") + fileName);
        QString local = copy.fileName();
        QString remote = "/" + user + "/" + memberId + "/" + stored;
        // A failure is noted only while the state is still 0; a cancellation already recorded as 2
        // stays one and gets its own message.
        if (!ftp.FTPUploadFile(local, remote) && gFtpTransferState == 0)
            gFtpTransferState = 1;
        // The progress window goes before any message appears; while it is loaded, the timer does
        // not bring this window to the front.
        frmProg::Unload();
        ftp.CloseConnection();
    }

    if (gFtpTransferState == 1) {
        MsgBox(failed, MsgIcon::Question);
        return;
    }
    if (gFtpTransferState == 2) {
        MsgBox(QStringLiteral("첨부파일 전송을 취소하셨습니다."), MsgIcon::Question);
        return;
    }
    // The name is recorded only after the transfer went through. If this update fails, the
    // uploaded file stays on the server and the row keeps its former value.
    if (!stampStatement([&](DbConnection& db) {
            db.Query(QStringLiteral("update 회원정보 set 도장이미지 = ? where 아이디 = ?"), {stored, memberId}, nullptr);
        }))
        return;
    // Fetches the stamp back from the web location, so the preview shows what is really published
    // there.
    load_IMG();
}

void frmRegStamp::btnSub_Click(int index)
{
    if (index == 0)
        IMG_Upload();
    else if (index == 1)
        IMG_Upload_Proc();
}

void frmRegStamp::btnDelIMG_Click()
{
    if (MsgBox(QStringLiteral("등록된 도장 이미지를 삭제하시겠습니까?"), MsgIcon::None, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    const QString id = gLoginId;
    // Only the name in the member's row is cleared; the file on the server is left in place.
    if (!stampStatement([&](DbConnection& db) {
            db.Query(QStringLiteral("update 회원정보 set 도장이미지 = null where 아이디 = ?"), {id}, nullptr);
        }))
        return;
    load_IMG();
}

// Closing leads through closeEvent to releaseStamp, which enables the main window again.
void frmRegStamp::btnMenu_Click() { close(); }
