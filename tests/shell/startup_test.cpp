/*
 * Runs the program's start from Main to the main window against test databases, by the sign-in and
 * login windows or by a launcher's command line. A test first writes the sign-in and the user
 * rows, then calls Main, then drives the real widgets with QTest. Modal dialogs, message boxes and
 * input prompts go through ui(): onDialog plays the user, answers and inputs are queued
 * beforehand, and messages and ended record what happened. The outcome is read from the modMain
 * globals, the settings file and the database. The last test works on the input-method helpers
 * alone, without a database.
 */
#include "TestKit.h"

#include "controls/ImeMode.h"
#include "controls/MyText.h"
#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/MenuRights.h"
#include "shell/Password.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"
#include "shellui/frmLogin.h"
#include "shellui/frmMain.h"
#include "shellui/pop공지사항.h"
#include "shellui/pop새로운사용자등록.h"
#include "shellui/pop회사정보입력.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>

using namespace modMain;

namespace {
const QString kDbMessage = QStringLiteral("데이터베이스에 접속할 수 없습니다.\n접속상태를 확인해보세요.");
}

// Gives the tests a configured launcher token and clears away the windows they leave open. The
// login and main windows are single shared instances, so without the resets in TearDown one test
// would find the fields and menus of the one before.
class StartupTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Config::SetOverride("launcher/token", "tok-123");
    }
    void TearDown() override
    {
        // topLevelWidgets returns its list by value, so deleting notice windows inside the loop
        // does not disturb the iteration.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (dynamic_cast<pop공지사항*>(w))
                delete w;
        frmLogin::reset();
        frmMain::reset();
        DbTest::TearDown();
    }
    void writeSignIn(const QString& id, const QString& no)
    {
        // Must run before Main, which takes the company id and its number from these two keys when
        // no launcher line is given.
        modINI::WriteIniValue("서버", "회사아이디", id, SettingIni());
        modINI::WriteIniValue("서버", "인증번호", no, SettingIni());
    }
    void addUser(const QString& id, const QString& stored, const QString& name = QStringLiteral("김철수"))
    {
        // The password column gets the text exactly as passed, so a test can store a hash, an
        // older plain password or an empty one.
        Query(companyDb, "insert into 로그인 (아이디, 비밀번호, 사용자명, 연락처) values (?, ?, ?, '010-1')",
              {id, stored, name});
    }
    void grantAll(const QString& id)
    {
        // One row for each menu entry in 메뉴구성신형, with all four rights set. The select reads the
        // entries from the table, so the tests need no list of their own.
        Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) "
                         "select ?, 메뉴아이디, 1, 1, 1, 1 from 메뉴구성신형",
              {id});
    }
    // Types into the login window and presses the login button.
    void login(const QString& id, const QString& pass)
    {
        frmLogin& w = frmLogin::instance();
        w.txtID->SetText(id);
        w.txtpass->SetText(pass);
        // The click is handled before this returns, so any answer or input the login will ask for
        // has to be queued in ui() before login is called.
        QTest::mouseClick(w.chameleonButton1, Qt::LeftButton);
    }
};

TEST_F(StartupTest, FirstRunCreatesSettingsAndCancelledSignInEndsSilently)
{
    QString shown;
    // Stands in for the user at a modal dialog: the value returned is taken as the dialog's
    // result, here a cancel.
    ui().onDialog = [&](QDialog& d) {
        shown = d.windowTitle();
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(Main({}));
    EXPECT_EQ(shown, QStringLiteral("회사정보입력"));
    EXPECT_TRUE(ui().ended);
    EXPECT_TRUE(ui().messages.empty());
    // The defaults were written before the sign-in was asked for, so they remain after the cancel.
    EXPECT_EQ(modINI::ReadIniValue("옵션", "표높이설정", SettingIni()), "18");
    EXPECT_EQ(gScratchTable.size(), 35);
}

TEST_F(StartupTest, SignInRefusalsThenFirstUserThenLogin)
{
    // Both values blank make Main ask for the sign-in instead of connecting with stored values.
    writeSignIn("", "");
    // A number with hyphens, so that the checks below can tell the stored form from the one in
    // gBusinessNo, which has none.
    Query(centralDb, "update 거래처 set 사업자번호 = '222-33-44444'");
    int dialogs = 0;
    // One handler serves both dialogs and tells them apart by type. It returns d.result(), which
    // the dialog's own button handling has set by then, so the test doesn't decide the outcome
    // itself.
    ui().onDialog = [&](QDialog& d) {
        ++dialogs;
        if (auto* s = dynamic_cast<pop회사정보입력*>(&d)) {
            // A refused click leaves the dialog open, which lets the same handler go on correcting
            // the fields until the last click is accepted.
            QTest::mouseClick(s->버튼배열[1], Qt::LeftButton); // both empty
            s->회사아이디->SetText("nobody");
            s->인증번호->SetText("1234");
            QTest::mouseClick(s->버튼배열[1], Qt::LeftButton);
            s->회사아이디->SetText("test"); // the id matches without case
            s->인증번호->SetText("12345");
            QTest::mouseClick(s->버튼배열[1], Qt::LeftButton);
            // After a wrong number the focus goes back to that field, not to the company id, which
            // was right.
            EXPECT_EQ(QApplication::focusWidget(), s->인증번호);
            s->인증번호->SetText("1234");
            QTest::mouseClick(s->버튼배열[1], Qt::LeftButton);
            return d.result();
        }
        auto* f = dynamic_cast<pop새로운사용자등록*>(&d);
        EXPECT_NE(f, nullptr);
        f->아이디->SetText("boss");
        f->비밀번호->SetText("pw12");
        // Differs from the password only in case, which must count as a mismatch.
        f->비밀번호확인->SetText("PW12");
        QTest::mouseClick(f->버튼배열[1], Qt::LeftButton);
        f->비밀번호확인->SetText("pw12");
        QTest::mouseClick(f->버튼배열[1], Qt::LeftButton); // no name yet
        f->사용자명->SetText(QStringLiteral("사장"));
        // Only one answer is queued. The first question takes this No; the second click finds the
        // queue empty and the registration goes through.
        ui().answers.push_back(MsgResult::No);
        QTest::mouseClick(f->버튼배열[1], Qt::LeftButton); // No: nothing written
        QTest::mouseClick(f->버튼배열[1], Qt::LeftButton);
        return d.result();
    };
    ASSERT_TRUE(Main({}));
    EXPECT_EQ(dialogs, 2);
    // The order proves the order of the checks: three sign-in refusals, the notice that no user
    // exists, two registration refusals, then the same question twice, once for No and once for
    // the click that registers.
    EXPECT_EQ(ui().Texts(), QStringList({QStringLiteral("회사아이디를 입력하세요."),
                                         QStringLiteral("등록되지 않은 회사아이디입니다."),
                                         QStringLiteral("인증번호가 일치하지 않습니다."),
                                         QStringLiteral("등록된 사용자가 없습니다.\n새로운 사용자 등록화면으로 이동하겠습니다."),
                                         QStringLiteral("비밀번호와 비밀번호확인이 서로 일치하지 않습니다."),
                                         QStringLiteral("사용자이름을 입력하세요."),
                                         QStringLiteral("새로운 사용자를 등록하시겠습니까?"),
                                         QStringLiteral("새로운 사용자를 등록하시겠습니까?")}));
    // The refusals carry the question icon too, not just the real questions.
    for (const ShownMessage& m : ui().messages) {
        EXPECT_EQ(m.title, "Velquen");
        EXPECT_EQ(m.icon, MsgIcon::Question);
    }
    // the typed texts were written, and the company record became the default profile once
    EXPECT_EQ(modINI::ReadIniValue("서버", "회사아이디", SettingIni()), "test");
    Recordset profile = Query(companyDb, "select 사업자번호, 기본사용자 from 주선사정보");
    ASSERT_EQ(profile.RecordCount(), 1);
    EXPECT_EQ(profile.Text("사업자번호"), "222-33-44444");
    EXPECT_EQ(gBusinessNo, "2223344444");
    // the first user holds every right, password hashed
    Recordset user = Query(companyDb, "select 비밀번호, 비고, (select count(*) from 메뉴권한설정 where 아이디 = 'boss' "
                                      "and 조회 = 1 and 저장 = 1 and 삭제 = 1 and 출력 = 1) as n from 로그인");
    // A single row also shows that the click answered with No wrote no user.
    ASSERT_EQ(user.RecordCount(), 1);
    EXPECT_TRUE(Password::Matches("pw12", user.Text("비밀번호")));
    EXPECT_EQ(user.Text("비고"), QStringLiteral("초기등록 사용자"));
    // The subquery counts only rows where all four rights are 1, so one missing right on any of
    // the 28 entries would lower the number.
    EXPECT_EQ(user.Number("n"), 28);
    EXPECT_TRUE(frmLogin::instance().isVisible());
    EXPECT_EQ(gMachineGuid.size(), 36);
    EXPECT_EQ(gCompanyName, QStringLiteral("테스트운수"));
}

TEST_F(StartupTest, LauncherLines)
{
    addUser("kim", Password::Hash("pw"));
    grantAll("kim");
    Query(companyDb, "insert into 환경설정 (표높이) values (22)");
    // The file names another company than the command line, so the checks after the loop can show
    // which of the two was used.
    writeSignIn("OTHER", "9");
    const QString refused = QStringLiteral("허용되지 않은 사용입니다.\n프로그램을 종료합니다.");
    // Acceptance takes exactly five fields with the configured token last; four, six or a wrong
    // token are refused. A single argument is split at blanks. The accepted case must stay last,
    // because the checks after the loop read the globals and windows it leaves behind.
    struct Case { QStringList args; bool accepted; } cases[] = {
        {{"TEST", "kim", "김", "1234"}, false},
        {{"TEST", "kim", "김", "1234", "tok-123", "x"}, false},
        {{"TEST", "kim", "김", "1234", "wrong"}, false},
        {{"TEST kim  김 1234 tok-123"}, false}, // a doubled blank gives six fields
        {{"TEST", "kim", "김", "1234", "tok-123"}, true},
    };
    for (const auto& c : cases) {
        ui().messages.clear();
        // ended and the messages pile up across calls, so they are cleared to let each case be
        // judged alone.
        ui().ended = false;
        ui().onDialog = [](QDialog&) {
            ADD_FAILURE() << "no pop-up in a launcher start";
            return 0;
        };
        EXPECT_EQ(Main(c.args), c.accepted) << c.args.join('|').toStdString();
        if (!c.accepted) {
            EXPECT_EQ(ui().Texts(), QStringList({refused}));
            EXPECT_TRUE(ui().ended);
        }
    }
    EXPECT_FALSE(ui().ended);
    // A launcher start leaves -1 here, while a login by the button without Shift leaves 0, as
    // LoginChecksAndRemembers expects.
    EXPECT_EQ(gNoErrorTrap, -1);
    // The 22 comes from the 환경설정 row inserted above, not from the settings file.
    EXPECT_EQ(gRowHeight, 22);
    EXPECT_EQ(gLoginId, "kim");
    EXPECT_TRUE(frmMain::instance().isVisible());
    EXPECT_FALSE(frmLogin::instance().isVisible());
    // the command line's company was used and not written to the file
    EXPECT_EQ(modINI::ReadIniValue("서버", "회사아이디", SettingIni()), "OTHER");

    // an empty configured token refuses even an empty offered token
    Config::SetOverride("launcher/token", "");
    ui().messages.clear();
    EXPECT_FALSE(Main({"TEST", "kim", "김", "1234", ""}));
    EXPECT_EQ(ui().Texts(), QStringList({refused}));
}

TEST_F(StartupTest, DatabaseDownEndsWithTheMessage)
{
    // The sign-in is a valid one, so the unreachable central database is the only reason left for
    // the start to end.
    writeSignIn(companyId, authNo);
    Config::SetOverride("central/port", "1");
    EXPECT_FALSE(Main({}));
    EXPECT_EQ(ui().Texts(), QStringList({kDbMessage}));
    EXPECT_TRUE(ui().ended);
}

TEST_F(StartupTest, LoginRecoversFromALostCompanyConnection)
{
    writeSignIn(companyId, authNo);
    addUser("kim", Password::Hash("secret"));
    grantAll("kim");
    ASSERT_TRUE(Main({}));
    // Main has already opened the company connection. Cutting it on the server side leaves the
    // program with a dead one, which the login has to replace without showing a message.
    TestCluster::KillSessions(companyDb);
    login("kim", "secret");
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('|').toStdString();
    EXPECT_EQ(gLoginId, "kim");
    EXPECT_TRUE(frmMain::instance().isVisible());
}

TEST_F(StartupTest, LauncherMenuBuildThatFailsEndsWithTheDatabaseMessage)
{
    addUser("kim", Password::Hash("pw"));
    // The databases still open, so the failure comes later, when the menu is built from the
    // rights. 42P01 is PostgreSQL's code for a table that doesn't exist.
    Query(companyDb, "drop table 메뉴권한설정");
    EXPECT_FALSE(Main({"TEST", "kim", "김", "1234", "tok-123"}));
    // Two boxes in a fixed order: first the error of the failed statement, then the general
    // database message with which the start ends.
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : 42P01\n")));
    EXPECT_EQ(ui().messages[1].text, kDbMessage);
    EXPECT_TRUE(ui().ended);
}

TEST_F(StartupTest, LoginChecksAndRemembers)
{
    writeSignIn(companyId, authNo);
    // The three users cover the three forms a stored password can take: a hash, plain text with a
    // trailing blank, and empty.
    addUser("kim", Password::Hash("secret"));
    addUser("old", "plain ");
    addUser("new", "");
    grantAll("kim");
    grantAll("old");
    grantAll("new");
    ASSERT_TRUE(Main({}));
    frmLogin& w = frmLogin::instance();

    // Each call gets one check further than the call before: empty id, empty password, unknown id,
    // wrong password.
    login("", "x");
    login("kim", "");
    login("nobody", "x");
    login("kim", "wrong");
    EXPECT_EQ(ui().Texts(), QStringList({QStringLiteral("아이디를 입력하세요."), QStringLiteral("비밀번호를 입력하세요."),
                                         QStringLiteral("존재하지 않는 아이디 입니다."),
                                         QStringLiteral("비밀번호가 일치하지 않습니다.")}));
    EXPECT_TRUE(w.isVisible());

    // the first password: too short is refused with the information box, nothing written
    ui().messages.clear();
    // The text for the new-password prompt. It has to be queued before login, which asks for it
    // during the click.
    ui().inputs.push_back("abc");
    login("new", "anything");
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Information);
    EXPECT_EQ(Query(companyDb, "select 비밀번호 from 로그인 where 아이디 = 'new'").Text("비밀번호"), "");

    // a plain password of an older row matches its trimmed text and is hashed at that login
    ui().messages.clear();
    // With both boxes ticked, the id and the password are kept for the next start.
    w.Check1->setChecked(true);
    w.Check2->setChecked(true);
    login("old", "plain");
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('|').toStdString();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(frmMain::instance().isVisible());
    EXPECT_EQ(gLoginId, "old");
    EXPECT_EQ(gDialogConfirmed, -1);
    // Shift was not pressed in this login window, so this stays 0; FirstPasswordAndShift shows the
    // -1.
    EXPECT_EQ(gNoErrorTrap, 0);
    const QString stored = Query(companyDb, "select 비밀번호 from 로그인 where 아이디 = 'old'").Text("비밀번호");
    // The row held plain text before the login, so a hash here shows that the login itself rewrote
    // it.
    EXPECT_TRUE(Password::IsHash(stored));
    EXPECT_TRUE(Password::Matches("plain", stored));
    // remembered: the id as typed, the password protected, never in the clear
    EXPECT_EQ(modINI::ReadIniValue("로그인", "아이디", SettingIni()), "old");
    EXPECT_EQ(modINI::ReadIniValue("로그인", "정보저장", SettingIni()), QStringLiteral("예"));
    QFile f(SettingIni());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("plain"));

    // the next start fills both fields and moves the focus to the password
    frmLogin::reset();
    frmLogin& again = frmLogin::instance();
    again.ShowCentered();
    QApplication::setActiveWindow(&again);
    EXPECT_EQ(again.txtID->text(), "old");
    EXPECT_EQ(again.txtpass->text(), "plain");
    EXPECT_TRUE(again.Check1->isChecked() && again.Check2->isChecked());
}

TEST_F(StartupTest, FirstPasswordAndShift)
{
    writeSignIn(companyId, authNo);
    addUser("new", "");
    grantAll("new");
    ASSERT_TRUE(Main({}));
    frmLogin& w = frmLogin::instance();
    w.txtID->SetText("new");
    w.txtpass->SetText("typed");
    // A Shift press with no other modifier, which is what sets ShiftFlag. The event is built by
    // hand to fix the modifiers exactly.
    QKeyEvent shiftAlone(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(w.txtpass, &shiftAlone);
    EXPECT_TRUE(w.ShiftFlag());
    // Long enough to be accepted, unlike the three characters refused in LoginChecksAndRemembers.
    ui().inputs.push_back("fresh1");
    QTest::keyClick(w.txtpass, Qt::Key_Return);
    // Only one user exists, so the query needs no condition. The stored password is the one from
    // the prompt, not the "typed" of the password field.
    EXPECT_TRUE(Password::Matches("fresh1", Query(companyDb, "select 비밀번호 from 로그인").Text("비밀번호")));
    // The Shift press carries over to the login: the flag of the window ends up as -1 in this
    // global.
    EXPECT_EQ(gNoErrorTrap, -1);
    EXPECT_FALSE(w.isVisible());
}

// Enter logs in from the password field alone: on the id field, a check box or the login button
// it does nothing, whichever Enter key it is.
TEST_F(StartupTest, EnterLogsInFromThePasswordFieldOnly)
{
    writeSignIn(companyId, authNo);
    addUser("kim", Password::Hash("pw"));
    grantAll("kim");
    ASSERT_TRUE(Main({}));
    frmLogin& w = frmLogin::instance();
    QApplication::setActiveWindow(&w);
    // The fields hold a valid login from the start, so an Enter that wrongly logged in would
    // succeed and be seen, not be hidden behind a refusal.
    w.txtID->SetText("kim");
    w.txtpass->SetText("pw");
    const std::pair<const char*, QWidget*> others[] = {
        {"txtID", w.txtID}, {"Check1", w.Check1}, {"Check2", w.Check2}, {"chameleonButton1", w.chameleonButton1}};
    for (const auto& [name, control] : others)
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(name);
            control->setFocus();
            ASSERT_TRUE(control->hasFocus());
            // The Enter key of the number pad arrives as Key_Enter with the keypad modifier, the
            // main one as Key_Return without it.
            QTest::keyClick(control, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // Lets queued work run first, so that a login started with a delay would be caught
            // too.
            QApplication::processEvents();
            EXPECT_TRUE(w.isVisible());
            // exists() is asked first, so instance() is reached only when there already is a main
            // window.
            EXPECT_FALSE(frmMain::exists() && frmMain::instance().isVisible());
            EXPECT_EQ(gLoginId, "");
            EXPECT_FALSE(w.Check1->isChecked() || w.Check2->isChecked());
        }
    EXPECT_EQ(ui().Texts(), QStringList{});
    w.txtpass->setFocus();
    // The same fields now log in, which shows that it was the focused control that held the login
    // back before.
    QTest::keyClick(w.txtpass, Qt::Key_Return);
    EXPECT_EQ(gLoginId, "kim");
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(frmMain::instance().isVisible());
}

TEST_F(StartupTest, AJamoDeletedInTheIdBoxStaysDeletedAfterTab)
{
    // 아이디 starts in Hangul: ㅊ, BackSpace (the input method clears its preedit and commits
    // nothing), the switch to Latin letters, "clerk", Tab
    writeSignIn(companyId, authNo);
    addUser("clerk", Password::Hash("pw"));
    grantAll("clerk");
    ASSERT_TRUE(Main({}));
    frmLogin& w = frmLogin::instance();
    QApplication::setActiveWindow(&w);
    w.txtID->SetText("");
    QTest::mouseClick(w.txtID, Qt::LeftButton);
    ASSERT_TRUE(w.txtID->hasFocus());
    // A preedit without a commit string: the letter is shown while composing but is not yet part
    // of the box's text.
    QInputMethodEvent jamo(QStringLiteral("ㅊ"), {});
    QApplication::sendEvent(w.txtID, &jamo);
    // An empty event, with neither preedit nor commit, is how the input method reports the
    // BackSpace.
    QInputMethodEvent cleared;
    QApplication::sendEvent(w.txtID, &cleared);
    QTest::keyClicks(w.txtID, "clerk");
    // Leaving the box is the moment at which a remembered composition could be put back into the
    // text.
    QTest::keyClick(w.txtID, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(w.txtpass->hasFocus());
    EXPECT_EQ(w.txtID->text(), "clerk");
    QTest::keyClicks(w.txtpass, "pw");
    QTest::keyClick(w.txtpass, Qt::Key_Return);
    EXPECT_EQ(ui().Texts(), QStringList{});
    // A jamo left in the id would have made it an unknown user, so the login confirms the text
    // once more.
    EXPECT_EQ(gLoginId, "clerk");
}

TEST_F(StartupTest, CtrlShiftDoesNotSwitchTrappingAndEscEnds)
{
    writeSignIn(companyId, authNo);
    addUser("kim", Password::Hash("pw"));
    ASSERT_TRUE(Main({}));
    frmLogin& w = frmLogin::instance();
    // Ctrl first, then Shift: never Shift alone
    for (auto [key, mods] : {std::pair{Qt::Key_Control, Qt::KeyboardModifiers(Qt::ControlModifier)},
                             std::pair{Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier},
                             std::pair{Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier}}) {
        // The modifiers are those held at each press. The Shift press comes with Control set, so
        // unlike the lone Shift in FirstPasswordAndShift it must leave the flag alone.
        QKeyEvent press(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(w.txtID, &press);
    }
    EXPECT_FALSE(w.ShiftFlag());
    QTest::keyClick(w.txtID, Qt::Key_Escape);
    EXPECT_TRUE(ui().ended);
}

TEST_F(StartupTest, MenuFollowsTheRights)
{
    writeSignIn(companyId, authNo);
    addUser("kim", Password::Hash("pw"));
    // Two entries may be viewed and one has 조회 = 0, so a row alone is not enough to show an entry.
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회) values ('kim', 'frm배차일보', 1), "
                     "('kim', 'frm차량등록', 1), ('kim', 'frm거래명세서', 0)");
    ASSERT_TRUE(Main({}));
    login("kim", "pw");
    frmMain& m = frmMain::instance();
    // 차량등록 accounts for 2 and 1203, which go once its right is taken away below; 1801 and 999 stay
    // in both builds.
    EXPECT_EQ(m.MenuIds(), QList<int>({2, 1203, 3, 1301, 1801, 999}));
    QStringList titles;
    for (QAction* a : m.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({QStringLiteral("일보/배차정보입력"), QStringLiteral("배차일보")}));
    EXPECT_EQ(m.CidPane()->text(), QStringLiteral("CID 꺼짐"));
    EXPECT_EQ(m.MessagePane()->text(), QStringLiteral(" Velquen 프로그램 버전 1.0.32"));
    EXPECT_EQ(m.windowTitle(), QStringLiteral("Velquen  [사용자 : 김철수]"));
    // The flag must be down again once the build is over.
    EXPECT_EQ(gMenuBuilding, 0);

    // rights saved elsewhere: the next build follows them, nothing twice
    Query(companyDb, "update 메뉴권한설정 set 조회 = 0 where 메뉴아이디 = 'frm차량등록'");
    // Builds the menu again in the same window, so whatever the first build added has to be
    // cleared before the new entries go in.
    ASSERT_TRUE(m.메뉴설정신형());
    EXPECT_EQ(m.MenuIds(), QList<int>({3, 1301, 1801, 999}));
}

TEST_F(StartupTest, NoRightsRowsAtAllShowsEverything)
{
    writeSignIn(companyId, authNo);
    addUser("kim", Password::Hash("pw"));
    ASSERT_TRUE(Main({}));
    login("kim", "pw");
    // No user has a row in the rights table here, and that counts as no restriction. The sum is
    // 37.
    EXPECT_EQ(frmMain::instance().MenuIds().size(), 7 + 28 + 2);
}

TEST_F(StartupTest, NoVisibleGroupEndsTheProgram)
{
    writeSignIn(companyId, authNo);
    addUser("kim", Password::Hash("pw"));
    addUser("lee", Password::Hash("pw"));
    // Rows for lee alone are what matters: the table is no longer empty, so kim, who has none,
    // gets no menu instead of the full one.
    grantAll("lee");
    ASSERT_TRUE(Main({}));
    login("kim", "pw");
    EXPECT_EQ(ui().Texts().last(),
              QStringLiteral("설정된 메뉴가 없습니다.\n관리자에게 문의하세요.\n\n프로그램을 종료합니다."));
    EXPECT_TRUE(ui().ended);
}

// A click on the caller-ID status pane while the notices come up reads into the shared recordset
// (the line's sign-in): every notice still shows, each with its own title and text.
TEST_F(StartupTest, EveryNoticeShowsWhenAClickReadsTheSharedRecordsetMeanwhile)
{
    writeSignIn(companyId, authNo);
    addUser("kim", Password::Hash("pw"));
    Query(centralDb, "insert into NOTICE_PRIVATE (SENDERID, EDAY2, TITLE, CONT) values "
                     "('BRENMOOR', '20261201', '첫째', '내용1'), ('BRENMOOR', '20261202', '둘째', '내용2'), "
                     "('BRENMOOR', '20261203', '셋째', '내용3')");
    ASSERT_TRUE(Main({}));
    // The first notice window that loads: a click on the pane arrives while it does.
    struct ClickWhileNoticesLoad : QObject {
        // Limits the filter to one click, however many events the notice windows receive.
        int clicks = 0;
        bool eventFilter(QObject* o, QEvent*) override
        {
            // Waits until the main window and its pane exist, since the click needs a target.
            if (clicks == 0 && dynamic_cast<pop공지사항*>(o) && frmMain::exists() && frmMain::instance().CidPane()) {
                ++clicks;
                QLabel* pane = frmMain::instance().CidPane();
                const QPointF at(5, 5);
                // Posted, not sent: the click is delivered when events are next processed, not
                // inside this filter. Qt takes ownership of a posted event and deletes it, so it
                // must come from new.
                QCoreApplication::postEvent(pane, new QMouseEvent(QEvent::MouseButtonRelease, at, pane->mapToGlobal(at),
                                                                  Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            }
            return false;
        }
    } click;
    // Installed on the application, the filter sees the events of windows that don't exist yet,
    // which is needed to catch the first notice window as it loads.
    qApp->installEventFilter(&click);
    login("kim", "pw");
    QApplication::processEvents();
    qApp->removeEventFilter(&click);
    // Without this the test could pass although no click ever came between the notices.
    EXPECT_EQ(click.clicks, 1);

    QStringList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<pop공지사항*>(w); p && p->isVisible())
            shown << p->공지일자->Text() + " " + p->공지제목->Text() + " " + p->공지내용->toPlainText();
    // The order of topLevelWidgets is not fixed, so the texts are sorted before they are compared.
    // The date leads each text, so they come out by day, with 20261201 shown as 2026-12-01.
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"2026-12-01 첫째 내용1", "2026-12-02 둘째 내용2", "2026-12-03 셋째 내용3"}));
}

TEST_F(StartupTest, UnreadNoticesAndTheReadMark)
{
    writeSignIn(companyId, authNo);
    addUser("kim", Password::Hash("pw"));
    // The middle notice has another sender and must not show, which leaves two windows out of
    // three rows.
    Query(centralDb, "insert into NOTICE_PRIVATE (SENDERID, EDAY2, TITLE, CONT) values "
                     "('BRENMOOR', '20261201', '첫째', '내용1'), ('OTHER', '20261202', '남의것', 'x'), "
                     "('BRENMOOR', '20261203', '셋째', '내용3')");
    ASSERT_TRUE(Main({}));
    login("kim", "pw");
    QList<pop공지사항*> pops;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = dynamic_cast<pop공지사항*>(w); p && p->isVisible())
            pops << p;
    ASSERT_EQ(pops.size(), 2);
    pop공지사항* first = nullptr;
    // Picks the window by its title, because the list order says nothing about which notice it
    // holds.
    for (pop공지사항* p : pops)
        if (p->공지제목->Text() == QStringLiteral("첫째"))
            first = p;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->공지일자->Text(), "2026-12-01");
    first->공지읽음->setChecked(true);
    QTest::mouseClick(first->menuButton, Qt::LeftButton);
    // One row, though two notices were open: only the ticked one is marked. The mark is kept under
    // 'test', not under the login id kim.
    EXPECT_EQ(Query(centralDb, "select count(*) as n from NOTICE_PRIVATE_READ where PHONEID = 'test'").Number("n"), 1);
}

// The input-method helpers start-up installs: a syllable composing in a box the user leaves stays
// in it; the layout switch asks the input method for Hangul or for Latin letters.
class ImeHelpersTest : public VelquenTest {};

TEST_F(ImeHelpersTest, TheFocusHookKeepsAComposingSyllableInItsBoxAndTheSwitchAsksTheInputMethod)
{
    modWin8_1_TextBox_Err_Check::InstallImeFocusHook();
    // The second call must add nothing to the first.
    modWin8_1_TextBox_Err_Check::InstallImeFocusHook(); // once
    QWidget form;
    auto* memo = new MyText(&form);
    memo->setGeometry(0, 0, 200, 24);
    memo->SetText(QStringLiteral("주"));
    auto* phone = new MyText(&form);
    phone->setGeometry(0, 40, 200, 24);
    phone->SetText("010-4512-7788"); // a plain box: it would take a syllable
    form.show();
    form.activateWindow();
    // Focus changes reach the widgets only in an active window, so the test waits for it before
    // moving the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    memo->setFocus();
    // Puts the cursor behind the one syllable already there, so the composed one has to land after
    // it and give 주의.
    memo->setCursorPosition(1);
    QInputMethodEvent composing(QStringLiteral("의"), {});
    QApplication::sendEvent(memo, &composing);
    QTest::mouseClick(phone, Qt::LeftButton);
    QApplication::processEvents();
    QInputMethodEvent again; // ibus-hangul commits it once more when it is reset
    again.setCommitString(QStringLiteral("의"));
    // Goes to whichever box has the focus after the click, as a late commit would. The hook has
    // already put the syllable into the first box, so this second one must be dropped, not typed
    // into the phone number.
    QApplication::sendEvent(QApplication::focusWidget(), &again);
    EXPECT_EQ(memo->Text(), QStringLiteral("주의"));
    EXPECT_EQ(phone->Text(), "010-4512-7788");

    std::vector<bool> asked;
    // Replaces the function that asks the input method with one that records the requests, so no
    // real input method is needed.
    ImeMode::Sender() = [&](bool hangul) { asked.push_back(hangul); };
    // -1 asks for Hangul and 0 for Latin letters, recorded as true and then false.
    for (short flag : {short(-1), short(0)}) {
        modIMEForce::SetImeMode(flag);
        QApplication::processEvents();
    }
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}
