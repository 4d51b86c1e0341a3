/*
 * Shows the login window and carries a user from the typed id and password to the main window.
 * Form_Activate fills in the saved login, and CheckLogin checks it against the company database.
 * LoadLoginData then saves the choices, loads the company's data, builds the main window's menu
 * and opens the unread notices. If a step stops the login, the window stays open for another try.
 * There is one window at a time, reached through instance(), and the session's values go into
 * modMain's globals.
 */
#include "shellui/frmLogin.h"

#include "controls/MyText.h"
#include "controls/WindowDrag.h"
#include "shell/Password.h"
#include "shell/Vb.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shellui/Dialogs.h"
#include "shellui/frmMain.h"
#include "shellui/pop공지사항.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <vector>

using namespace modMain;

namespace {
// Returns a reference to the static pointer itself, so instance() can fill it and reset() can
// clear it. After a reset the next instance() builds a new window.
frmLogin*& theLogin()
{
    static frmLogin* w = nullptr;
    return w;
}

} // namespace

frmLogin& frmLogin::instance()
{
    if (!theLogin())
        theLogin() = new frmLogin();
    return *theLogin();
}

void frmLogin::reset()
{
    delete theLogin();
    theLogin() = nullptr;
}

// The hints leave a title bar without a close button; Escape ends the program instead. Building
// the window also sets gDialogConfirmed to 0, and it stays so until LoadLoginData sets it to -1.
frmLogin::frmLogin()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Brenmoor 로그인"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto* top = new QVBoxLayout(this);
    auto* brand = new QLabel(QStringLiteral("Velquen"), this);
    QFont f = brand->font();
    f.setPointSize(f.pointSize() + 10);
    f.setBold(true);
    brand->setFont(f);
    brand->setAlignment(Qt::AlignCenter);
    top->addWidget(brand);
    auto* grid = new QGridLayout;
    txtID = new MyText(this);
    txtID->SetIMEMode(10);
    txtID->SetAutoMove(0);
    txtpass = new MyText(this);
    txtpass->SetIMEMode(3);
    txtpass->SetAutoMove(1);
    txtpass->SetPasswordChar("*");
    // A framed box: an empty field stays visible on the white window.
    txtID->setFrame(true);
    txtpass->setFrame(true);
    Check1 = new QCheckBox(QStringLiteral("아이디 저장"), this);
    Check2 = new QCheckBox(QStringLiteral("비밀번호 저장"), this);
    chameleonButton1 = new QPushButton(QStringLiteral("로그인"), this);
    grid->addWidget(new QLabel(QStringLiteral("아이디"), this), 0, 0);
    grid->addWidget(txtID, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("비밀번호"), this), 1, 0);
    grid->addWidget(txtpass, 1, 1);
    grid->addWidget(chameleonButton1, 0, 2, 2, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(Check1);
    checks->addWidget(Check2);
    grid->addLayout(checks, 2, 1, 1, 2);
    top->addLayout(grid);
    setFixedSize(360, 200);

    gDialogConfirmed = 0;
    txtpass->SetText(QString());
    connect(chameleonButton1, &QPushButton::clicked, this, [this] { CheckLogin(); });
    txtpass->KeyDown = [this](short& keyCode, short&) {
        if (keyCode == 13) {
            keyCode = 0;
            CheckLogin();
        }
    };
    new WindowDrag(this, {this}); // by any point of its face
    // Every key reaches the window before the focused field.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

void frmLogin::ShowCentered()
{
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        // Uses the whole screen, and adds its origin because a primary screen need not start at
        // 0,0. At 1920 x 1080 the 360 x 200 window goes to 780,440.
        const QRect r = s->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    show();
    raise();
    activateWindow();
}

// Each show event reads the saved login again, so the fields and check boxes follow the settings
// file.
void frmLogin::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Form_Activate();
}

// An empty saved value leaves its field and check box as they are. The password is kept in the
// protected form that LoadLoginData writes and is unprotected here. Focus goes to the first thing
// still to be typed; an id of blanks counts as missing.
void frmLogin::Form_Activate()
{
    const QString id = modINI::ReadIniValue("로그인", "아이디", gSettingIniPath);
    if (!id.isEmpty()) {
        Check1->setChecked(true);
        txtID->SetText(id);
    }
    const QString pass = Password::UnprotectForUser(modINI::ReadIniValue("로그인", "비밀번호", gSettingIniPath));
    if (!pass.isEmpty()) {
        Check2->setChecked(true);
        txtpass->SetText(pass);
    }
    if (!txtID->Text().trimmed().isEmpty())
        txtpass->setFocus();
    else
        txtID->setFocus();
}

// True means the key is used up. Shift held alone sets shift_, which LoadLoginData later turns
// into gNoErrorTrap = -1; Ctrl+Shift does not count, as held then differs from ShiftModifier.
// Nothing here clears shift_ again.
bool frmLogin::Form_KeyDown(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        EndProgram(0);
        return true;
    }
    // Shift as the only modifier held; the Shift key itself counts (platforms differ on whether its own
    // press already carries the modifier).
    Qt::KeyboardModifiers held = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Shift)
        held |= Qt::ShiftModifier;
    if (held == Qt::ShiftModifier)
        shift_ = true;
    return false;
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        return Form_KeyDown(key); // Enter logs in from the password field only (its KeyDown)
    }
    return QWidget::eventFilter(watched, event);
}

// Gets keys pressed while the window itself has focus and those its children ignore. A key may
// thus pass Form_KeyDown twice, which does no harm because it merely sets a flag again.
void frmLogin::keyPressEvent(QKeyEvent* e)
{
    if (!Form_KeyDown(e))
        QWidget::keyPressEvent(e);
}

// Checks in order: both fields filled, the id known, the password right. A row without a stored
// password asks for a new one and stores its hash. A failed lookup, or a failure to store that new
// password, returns with the window still open.
void frmLogin::CheckLogin()
{
    auto refuse = [](const QString& text, QWidget* focus) {
        MsgBox(text, MsgIcon::Question, MsgButtons::Ok);
        focus->setFocus();
    };
    if (txtID->Text().isEmpty())
        return refuse(QStringLiteral("아이디를 입력하세요."), txtID);
    if (txtpass->Text().isEmpty())
        return refuse(QStringLiteral("비밀번호를 입력하세요."), txtpass);

    gSqlText = "select 비밀번호, 사용자명, 연락처 from 로그인 where 아이디 = ?";
    Runner run; // a lost connection is reopened: the next try works without a restart
    if (!run.Open(gRs1, gCompanyDb, gSqlText, {txtID->Text()}))
        return;
    if (gRs1->Eof()) {
        gRs1->Close();
        return refuse(QStringLiteral("존재하지 않는 아이디 입니다."), txtID);
    }
    // gRs1 is shared across the program, so the values are copied and it is closed before a
    // message box or another query can run.
    const QString stored = gRs1->Text("비밀번호");
    gUserName = gRs1->Text("사용자명");
    gUserContact = gRs1->Text("연락처");
    gRs1->Close();

    if (!stored.isEmpty()) {
        if (!Password::Matches(txtpass->Text(), stored))
            return refuse(QStringLiteral("비밀번호가 일치하지 않습니다."), txtpass);
        // Matches has already passed, so the plain stored text is the right password and can be
        // hashed. The result is not checked: if the update fails, the login goes on and the row
        // stays plain until the next one.
        if (!Password::IsHash(stored)) // a plain password of an older row: keep it hashed from now on
            run.Execute(gCompanyDb, "update 로그인 set 비밀번호 = ? where 아이디 = ?",
                          {Password::Hash(stored), txtID->Text()});
    } else {
        bool ok = false;
        const QString fresh = seams().PasswordInput(
            QStringLiteral("비밀번호를 새로 설정합니다.\n새로 사용될 비밀번호를 입력하고 엔터를 눌러주세요."),
            kMessageTitle, &ok);
        // Three characters are refused and four are enough. An empty answer ends here too, with
        // nothing written.
        if (fresh.size() < 4) {
            ShowInfoMessage(
                QStringLiteral("비밀번호의 자릿수가 너무 적습니다.\n4자리 이상의 문자 혹은 숫자로 구성해 주십시오."));
            return;
        }
        if (!run.Execute(gCompanyDb, "update 로그인 set 비밀번호 = ? where 아이디 = ?",
                           {Password::Hash(fresh), txtID->Text()}))
            return;
    }

    if (!LoadLoginData())
        return;
    // Read after LoadLoginData has created the main window, whose own load takes the row height
    // from the settings file; the database value is meant to win. Without a row the earlier height
    // stays.
    Recordset rs;
    if (run.Open(rs, gCompanyDb, "select * from 환경설정") && !rs.Eof())
        gRowHeight = static_cast<int32_t>(Vb::CLng(Vb::Val(rs.Text("표높이"))));
    // The main window appears before this one hides, so the program is not left without a visible
    // window in between.
    frmMain::instance().show();
    hide();
}

// Runs once the password is accepted. An unticked box writes an empty string, which wipes a value
// saved earlier. Company data, profile and gNoErrorTrap are set before the menu is built; if that
// fails, false keeps CheckLogin from showing the main window.
bool frmLogin::LoadLoginData()
{
    gLoginId = txtID->Text();
    const bool keepId = Check1->isChecked(), keepPass = Check2->isChecked();
    modINI::WriteIniValue("로그인", "아이디", keepId ? txtID->Text() : QString(), gSettingIniPath);
    modINI::WriteIniValue("로그인", "비밀번호", keepPass ? Password::ProtectForUser(txtpass->Text()) : QString(),
                          gSettingIniPath);
    modINI::WriteIniValue("로그인", "정보저장", keepId || keepPass ? QStringLiteral("예") : QStringLiteral("아니오"),
                          gSettingIniPath);
    gDialogConfirmed = -1;

    Runner run;
    LoadCompanyRecord(run);
    LoadDefaultProfile(run);
    gNoErrorTrap = shift_ ? -1 : 0;
    if (!frmMain::instance().메뉴설정신형())
        return false;
    gSuppressResize = 0;
    ShowUnreadNotices();
    return true;
}

void frmLogin::ShowUnreadNotices()
{
    // The company id is tested in the join, not in the where clause. A notice without a read mark
    // has null there and would otherwise be dropped, though it is the very kind wanted.
    gSqlText = "select a.INO, a.EDAY2, a.TITLE, a.CONT from vw_notice_private a "
               "left outer join NOTICE_PRIVATE_READ b on a.INO = b.INO and b.PHONEID = ? "
               "where a.SENDERID = 'BRENMOOR' and b.INO is null order by a.INO desc";
    // A failed query just shows no notices; the login goes on.
    if (!Runner().Open(gRs1, gCentralDb, gSqlText, {gCompanyId}))
        return;
    // The notices are taken before the first is shown: what runs while each window loads (a click
    // that reads into gRs1) cannot end the walk.
    struct Notice {
        QString ino, day, title, text;
    };
    std::vector<Notice> notices;
    for (; !gRs1->Eof(); gRs1->MoveNext())
        notices.push_back({gRs1->Text("INO").trimmed(), gRs1->Text("EDAY2"), gRs1->Text("TITLE"), gRs1->Text("CONT")});
    gRs1->Close();
    // The query gives the highest INO first and each window is raised as it opens, so the lowest
    // ends on top: with 9 and 7 unread, 9 opens first and 7 lies over it.
    for (const Notice& n : notices) {
        auto* pop = new pop공지사항(this);
        DoEvents();
        pop->vIno = n.ino;
        const QDate d = Vb::ParseDate(n.day);
        // A day that cannot be parsed is shown as the database gave it.
        pop->공지일자->SetText(d.isValid() ? d.toString("yyyy-MM-dd") : n.day);
        pop->공지제목->SetText(n.title);
        pop->공지내용->setPlainText(n.text);
        pop->show();
        pop->raise();
    }
}
