/*
 * Sends the page files of one folder as separate fax jobs and shows the progress in lblStatus.
 * cmdSubmit_Click does the whole run on the calling thread: it loads the account into the main
 * window's shared connection, logs in, submits page by page, logs out and deletes the files. The
 * status texts let events through during the run, so running_ and the disabled buttons keep the
 * window from being closed or a second run from starting. The public recipient fields must be set
 * before the window is shown.
 */
#include "telephony/windows/xroshotMain.h"

#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "printing/FaxPages.h"
#include "shell/Config.h"
#include "shell/Db.h"
#include "shell/Password.h"
#include "shell/Seams.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "shellui/modXroshot.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>

using namespace modMain;

xroshotMain::xroshotMain(const QString& pageFolder, QWidget* parent) : QDialog(parent), folder_(pageFolder)
{
    setWindowTitle(QStringLiteral("팩스전송"));
    // With CustomizeWindowHint only the listed parts of the frame appear, here the title.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(Vbc::Px(6180), Vbc::Px(2055));
    QFont f(QStringLiteral("굴림"), 9);
    setFont(f);
    auto* label = new rLabel(this);
    label->Move(390, 315, 1575, 255);
    label->SetCaption(QStringLiteral("팩스번호 :"));
    QFont bold = f;
    bold.setBold(true);
    label->SetFont(bold);
    txtDestAddr = new rTextBox(this);
    txtDestAddr->setObjectName("txtDestAddr");
    txtDestAddr->Move(1440, 240, 2775, 345);
    // digits, backspace and "." only
    txtDestAddr->KeyPress = [](short& key) {
        if (!((key >= '0' && key <= '9') || key == 8 || key == 46))
            key = 0;
    };
    cmdSubmit = new rButton(this);
    cmdSubmit->setObjectName("cmdSubmit");
    cmdSubmit->Move(4440, 240, 1575, 375);
    cmdSubmit->SetCaption(QStringLiteral("팩스 전송"));
    cmdSubmit->SetFont(bold);
    cmdSubmit->Click = [this] { cmdSubmit_Click(); };
    btnClose = new rButton(this);
    btnClose->setObjectName("btnClose");
    btnClose->Move(4440, 720, 1575, 375);
    btnClose->SetCaption(QStringLiteral("닫 기"));
    btnClose->SetFont(bold);
    btnClose->Click = [this] { btnClose_Click(); };
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(Vbc::Px(360), Vbc::Px(1320), Vbc::Px(5655), 2);
    auto* stateLabel = new rLabel(this);
    stateLabel->Move(375, 1560, 1000, 255);
    stateLabel->SetCaption(QStringLiteral("상      태 :"));
    lblStatus = new rLabel(this);
    lblStatus->setObjectName("lblStatus");
    lblStatus->Move(1440, 1560, 4455, 255);
    lblStatus->SetCaption(QString());
}

// Covers a window that is destroyed without a close event.
xroshotMain::~xroshotMain() { FaxPages::DeletePages(folder_); }

void xroshotMain::LoadAccount(XroshotConnection& connection)
{
    Runner run;
    Recordset rs;
    // Every early return leaves the connection untouched, so values it already holds stay in
    // force. Id and password are set together or not at all.
    if (!run.Open(rs, gCompanyDb, "select xroshotid, xroshotpw from codeuser where defuser = 1 order by ID limit 1"))
        return;
    if (rs.Eof())
        return;
    const QString id = rs.Text("xroshotid").trimmed();
    const QString pw = Password::UnprotectWithKey(rs.Text("xroshotpw"), Config::Value("db/secret_key"));
    if (id.isEmpty() || pw.isEmpty())
        return;
    connection.x_user_id = id;
    connection.x_user_pwd = pw;
}

void xroshotMain::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Done here because RecipientNumber is set after construction. Each showing replaces what was
    // typed before.
    txtDestAddr->SetText(RecipientNumber);
}

void xroshotMain::keyPressEvent(QKeyEvent* e)
{
    // QDialog would reject the dialog on Escape, even in the middle of a run.
    if (e->key() == Qt::Key_Escape) // no close box: only "닫 기" closes
        return;
    QDialog::keyPressEvent(e);
}

void xroshotMain::closeEvent(QCloseEvent* e)
{
    // The run still uses the window and its page files, so a close request that arrives through
    // DoEvents is refused.
    if (running_) {
        e->ignore();
        return;
    }
    FaxPages::DeletePages(folder_);
    QDialog::closeEvent(e);
}

void xroshotMain::btnClose_Click()
{
    if (!running_)
        close();
}

void xroshotMain::status(const QString& text)
{
    lblStatus->SetCaption(text);
    // The run blocks the event loop; without this the caption would not be repainted until the
    // end.
    DoEvents();
}

void xroshotMain::cmdSubmit_Click()
{
    XroshotConnection& x = frmMain::instance().xroshot;
    LoadAccount(x);
    // Tests the connection and not the result of LoadAccount, so an account already held there is
    // enough.
    if (x.x_user_id.isEmpty() || x.x_user_pwd.isEmpty()) {
        MsgBox(QStringLiteral("크로샷아이디와 비밀번호를 설정하지 않았습니다.\n\n"
                              "기초정보의 사용자등록에서 크로샷아이디와 비밀번호를 설정하시기 바랍니다."),
               MsgIcon::Question);
        return;
    }
    if (txtDestAddr->Text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("받으시는 분의 팩스번호를 입력해 주세요."), MsgIcon::Question);
        txtDestAddr->SetFocus();
        return;
    }
    running_ = true;
    sent_ = failed_ = 0;
    cmdSubmit->SetEnabled(false);
    btnClose->SetEnabled(false);
    status(QStringLiteral("전송내용 준비중..."));
    QString number = txtDestAddr->Text();
    number.remove('-').remove(')');
    // The gateway gets name and number as one entry: "02-123-4567" for "모두" becomes
    // "모두:021234567;".
    const QString destinations = RecipientName + ":" + number + ";";
    QDateTime t = Now();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    QString failure; // the report of a run that did not send everything
    bool refused = false;
    // A nonzero state ends the run before any login. It has its own message, so failure stays
    // empty and refused alone marks the run as failed.
    if (x.x_pro_status != 0) {
        seams().MessageBox(QStringLiteral("크로샷 인증과정을 거쳐야 합니다."), MsgIcon::None, MsgButtons::Ok,
                           QStringLiteral("크로샷 프로/파트너 상태"));
        refused = true;
    } else {
        // The login reports success as -1, not as 1 or 0.
        const bool in = x.xroshot_login() == -1;
        if (!in) {
            failure = QStringLiteral("크로샷 로그인에 실패했습니다. 아이디와 비밀번호를 확인하세요.");
        } else {
            const modXroshot::Gateway& g = modXroshot::Library();
            QStringList failedPages;
            const QStringList pages = FaxPages::PageFiles(folder_);
            for (int n = 1; n <= pages.size(); ++n) {
                status(QStringLiteral("데이타 전송중..."));
                // These byte arrays need names: the library receives bare pointers into them,
                // which must stay valid until the call returns.
                const QByteArray user = x.x_user_id.toUtf8(), domain = x.x_user_domain.toUtf8(),
                                 phone = x.x_user_phone_id.toUtf8(),
                                 subject = (DocumentKind + "_페이지" + QString::number(n)).toUtf8(),
                                 when = t.toString("yyyyMMddHHmmss").toUtf8(), dest = destinations.toUtf8(),
                                 content = QStringLiteral("Tavrin 팩스전송").toUtf8(),
                                 file = QFile::encodeName(pages.at(n - 1));
                // Without the library the code is 0, which counts as a refused page like any other
                // code but 1.
                const int32_t code = g.loaded() ? g.fn_x_submit(5, user.constData(), domain.constData(),
                                                                phone.constData(), "", x.msg_id, subject.constData(),
                                                                when.constData(), "", 1, dest.constData(),
                                                                content.constData(), 1, file.constData())
                                                : 0;
                // The connection's field is only 16 bits wide; the report below uses the full
                // code.
                x.func_Ret_Code = static_cast<int16_t>(code);
                if (code == 1) {
                    ++sent_;
                    status(QStringLiteral("데이타 전송 성공"));
                    seams().Sleep(2000);
                } else {
                    // A refused page does not stop the run. The remaining pages are still tried
                    // and the refused ones are listed at the end.
                    ++failed_;
                    failedPages << QStringLiteral("%1페이지(코드 %2)").arg(n).arg(code);
                    status(QStringLiteral("데이타 전송 실패"));
                }
                // Each page is scheduled 30 seconds after the one before, refused or not: with a
                // start at 10:00:00, page 3 goes out at 10:01:00.
                t = t.addSecs(30);
            }
            // The message about no pages is left to the next check when files could not be
            // written. With pages 2 and 4 of 5 refused, the report names 5, then 2, then both
            // pages with their codes.
            if (pages.isEmpty() && PagesLeftOut == 0)
                failure = QStringLiteral("보낼 팩스 페이지가 없습니다.");
            else if (!failedPages.isEmpty())
                failure = QStringLiteral("팩스 %1페이지 중 %2페이지를 보내지 못했습니다.\n%3")
                              .arg(pages.size())
                              .arg(failedPages.size())
                              .arg(failedPages.join(", "));
            // Added on a line of its own after an earlier report. It makes the run a failure even
            // when every existing page was taken.
            if (PagesLeftOut > 0)
                failure = (failure.isEmpty() ? QString() : failure + "\n")
                          + QStringLiteral("페이지 파일을 만들지 못한 %1쪽은 보내지 않았습니다.").arg(PagesLeftOut);
        }
        status(QStringLiteral("팩스전송 마무리중..."));
        seams().Sleep(2000);
        // Reached after a failed login as well; only the refused state above skips it.
        x.xroshot_logout();
    }
    // The files go after every outcome, so another attempt needs newly prepared pages.
    FaxPages::DeletePages(folder_);
    QApplication::restoreOverrideCursor();
    status(failure.isEmpty() && !refused ? QStringLiteral("팩스전송 완료") : QStringLiteral("팩스전송 실패"));
    // Cleared before the report, so the window can be closed once the message is answered.
    running_ = false;
    cmdSubmit->SetEnabled(true);
    btnClose->SetEnabled(true);
    if (!failure.isEmpty())
        MsgBox(failure, MsgIcon::Exclamation);
}
