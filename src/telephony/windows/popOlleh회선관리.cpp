/*
 * Logs the machine's telephony line in and out and keeps its account in one row of 올레CID정보, keyed
 * by gCompanyId and gMachineGuid. The constructor fills the fields from that row, and 버튼배열_Click
 * routes the button presses. The line state lives in the globals gCidOn, gCidStateText and
 * gMyLineNumber, so it outlasts the window, and a reopened window builds its view from them. A
 * login must read the lines before it saves, because the saved row carries gMyLineNumber.
 */
#include "telephony/windows/popOlleh회선관리.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "shell/Config.h"
#include "shell/Db.h"
#include "shell/Password.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "telephony/TelephonyControl.h"
#include "telephony/windows/popOlleh통화리스트.h"

#include <QCloseEvent>
#include <QLabel>

using namespace modMain;

namespace {
// Protecting and unprotecting the password must use this same key: with a different configured
// value, the rows already stored no longer open.
QString secretKey() { return Config::Value("db/secret_key"); }
} // namespace

popOlleh회선관리::popOlleh회선관리(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setWindowTitle(QStringLiteral("Olleh 회선관리"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Vbc::Px(6400), Vbc::Px(4300));
    auto* l1 = new rLabel(this);
    l1->Move(120, 150, 900, 300);
    l1->SetCaption(QStringLiteral("아이디"));
    아이디 = new rTextBox(this);
    아이디->setObjectName("아이디");
    아이디->Move(1050, 120, 2100, 345);
    auto* l2 = new rLabel(this);
    l2->Move(120, 570, 900, 300);
    l2->SetCaption(QStringLiteral("비밀번호"));
    비밀번호 = new rTextBox(this);
    비밀번호->setObjectName("비밀번호");
    비밀번호->Move(1050, 540, 2100, 345);
    비밀번호->SetPasswordChar("*");
    const QStringList captions = {"로그인", "로그아웃", "비밀번호찾기", "도움말", "환경설정", "회선청약", "통화리스트", "정보삭제"};
    // The index ties three things together: the caption, the place and the case in 버튼배열_Click, so
    // a change of order must be made in all of them. Buttons 0 and 1 stand beside the fields, the
    // rest in a second column that starts again at the top: button 7 gets 120 + 5 * 420 = 2220.
    for (int i = 0; i < 8; ++i) {
        auto* b = new rButton(this);
        b->setObjectName(QStringLiteral("버튼배열%1").arg(i));
        b->SetCaption(captions[i]);
        if (i < 2)
            b->Move(3270, 120 + i * 420, 1200, 345);
        else
            b->Move(4650, 120 + (i - 2) * 420, 1575, 345);
        b->Click = [this, i] { 버튼배열_Click(i); };
        버튼배열[i] = b;
    }
    sp = new Spread(this);
    sp->setObjectName("sp");
    sp->Move(120, 1020, 4350, 3100);
    sp->SetMaxCols(1);
    sp->SetMaxRows(0);
    sp->SetHeaderText(1, 0, QStringLiteral("전화번호"));
    sp->SetColWidth(1, 26);
    sp->Column(1).SetLock(true);

    // load: the machine's stored account
    Runner run;
    Recordset rs;
    // With no row for this company and machine, or when the query fails, both fields stay empty
    // and the user types the account.
    if (run.Open(rs, gCentralDb, "select 아이디, 비밀번호 from 올레CID정보 where 과금아이디 = ? and 로그인아이디 = ?",
                 {gCompanyId, gMachineGuid})
        && !rs.Eof()) {
        아이디->SetText(rs.Text("아이디"));
        비밀번호->SetText(Password::UnprotectWithKey(rs.Text("비밀번호"), secretKey()));
    }
    // gCidOn holds -1 for a logged-in line and 0 otherwise. The line may have been logged in
    // before this window was made, so the fields are locked and the lines listed without a new
    // login.
    setLoggedIn(gCidOn == -1);
    if (gCidOn == -1)
        LoadCidLines();
}

popOlleh회선관리* popOlleh회선관리::Open()
{
    frmMain& main = frmMain::instance();
    auto* w = new popOlleh회선관리(&main);
    // Disabling the main window also disables its child windows, this new one included, so it has
    // to be enabled again after that and not before.
    main.setEnabled(false);
    w->setEnabled(true);
    w->show();
    return w;
}

void popOlleh회선관리::closeEvent(QCloseEvent* e)
{
    // Gives the main window back to the user. Without this it would stay disabled after the line
    // window is gone.
    if (QWidget* owner = parentWidget())
        owner->setEnabled(true);
    QWidget::closeEvent(e);
}

void popOlleh회선관리::setLoggedIn(bool on)
{
    아이디->SetEnabled(!on);
    비밀번호->SetEnabled(!on);
}

void popOlleh회선관리::setPane(const QString& text)
{
    if (frmMain::exists())
        if (QLabel* pane = frmMain::instance().CidPane())
            pane->setText(text);
}

void popOlleh회선관리::버튼배열_Click(int index)
{
    Telephony::Control& line = Telephony::Instance();
    // Only the settings and subscription pages go through this check. CidLogin tests the key
    // itself, together with the account.
    auto needKey = [] {
        if (gTelApiKey.isEmpty()) {
            MsgBox(QStringLiteral("인증번호가 없습니다.\n개발사에 문의하세요."), MsgIcon::Question);
            return false;
        }
        return true;
    };
    switch (index) {
    case 0: CidLogin(); break;
    case 1: CidLogout(); break;
    case 2: line.OpenPasswordSearch(0); break;
    case 3: line.OpenHelp(0); break;
    case 4:
        if (needKey())
            line.OpenSettings();
        break;
    case 5:
        if (needKey())
            line.OpenSubscription(gTelApiKey);
        break;
    case 6: {
        auto* list = new popOlleh통화리스트(this);
        // The list is a child of this window and is disabled along with it, hence the enabling on
        // the next step. The list's closing has to enable this window again.
        setEnabled(false);
        list->setEnabled(true);
        list->show();
        break;
    }
    case 7: DeleteCidCredentials(); break;
    default: break;
    }
}

void popOlleh회선관리::CidLogin()
{
    const QString id = 아이디->Text().trimmed(), pw = 비밀번호->Text().trimmed();
    if (gTelApiKey.isEmpty() || id.isEmpty() || pw.isEmpty()) {
        MsgBox(QStringLiteral("로그인에 필요한 정보가 충분치 않습니다."));
        return;
    }
    // The line counts as off from here until the control answers 200, so a refused login leaves
    // gCidOn at 0. The early return above leaves the state as it was.
    gCidOn = 0;
    const int code = Telephony::Instance().Login(gTelApiFlag.trimmed().toInt(), gTelApiKey, id, pw);
    // A code without a text of its own leaves the earlier gCidStateText in place.
    if (auto text = Telephony::LoginText(code))
        gCidStateText = *text;
    if (code == 200) {
        gCidOn = -1;
        setPane(Telephony::kPaneOn);
        setLoggedIn(true);
        LoadCidLines();
    }
    // Comes after LoadCidLines, so that the row gets the line number just read and not the one
    // from before the login.
    SaveCidCredentials();
}

void popOlleh회선관리::CidLogout()
{
    Telephony::Instance().Logout();
    gCidOn = 0;
    setLoggedIn(false);
    sp->SetMaxRows(0);
    setPane(Telephony::kPaneOff);
}

void popOlleh회선관리::SaveCidCredentials()
{
    // the password travels to the line as typed; at rest it is kept protected
    const QString stored = Password::ProtectWithKey(비밀번호->Text().trimmed(), secretKey());
    Runner run;
    // Delete and insert run in one transaction, which leaves one row per company and machine,
    // whether or not there was one before.
    run.Transaction(gCentralDb, [&](DbConnection& db) {
        db.Query("delete from 올레CID정보 where 과금아이디 = ? and 로그인아이디 = ?", {gCompanyId, gMachineGuid}, nullptr);
        db.Query("insert into 올레CID정보 (과금아이디, 로그인아이디, 아이디, 비밀번호, 전화번호) values (?, ?, ?, ?, ?)",
                 {gCompanyId, gMachineGuid, 아이디->Text().trimmed(), stored, gMyLineNumber}, nullptr);
    });
}

void popOlleh회선관리::DeleteCidCredentials()
{
    if (MsgBox(QStringLiteral("CID 로그인정보를 삭제하시겠습니까?"), MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;
    Runner run;
    // When the delete fails, the fields keep their text and still match the stored row. The line
    // itself is not logged out here.
    if (!run.Execute(gCentralDb, "delete from 올레CID정보 where 과금아이디 = ? and 로그인아이디 = ?",
                     {gCompanyId, gMachineGuid}))
        return;
    아이디->SetText("");
    비밀번호->SetText("");
    MsgBox(QStringLiteral("CID 로그인정보가 삭제되었습니다."), MsgIcon::Question);
}

void popOlleh회선관리::LoadCidLines()
{
    const QList<Telephony::LineRecord> lines = Telephony::Instance().Lines();
    sp->SetMaxRows(0);
    if (lines.isEmpty())
        return;
    sp->SetMaxRows(lines.size());
    int r = 0;
    // Spread rows count from 1, hence the increment before use. Each pass overwrites
    // gMyLineNumber, so with two lines the second one's number remains; an empty list has returned
    // earlier and keeps the previous number.
    for (const Telephony::LineRecord& l : lines) {
        sp->SetText(1, ++r, l.number);
        gMyLineNumber = l.number;
    }
}
