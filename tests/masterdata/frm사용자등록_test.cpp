// The user register: users saved, deleted and reset; the rights sheet loaded, edited and saved; the
// main menu of the login user following its saved rights.
#include "GridKit.h"
#include "TestKit.h"

#include "controls/ImeMode.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "masterdata/frm사용자등록.h"
#include "shell/Password.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <memory>

using namespace modMain;

namespace {

int RowOf(Spread& grid, int col, const QString& text)
{
    for (int r = 1; r <= grid.MaxRows(); ++r)
        if (grid.GetText(col, r) == text)
            return r;
    return 0;
}

using Rights = std::map<QString, QString>; // 메뉴아이디 -> "조회저장삭제출력" as four digits

} // namespace

class UserRegisterTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        gLoginId = "admin";
        Exec("insert into 로그인 (아이디, 비밀번호, 사용자명) values ('admin', ?, '관리자'), ('lee', '', '이영희')",
             {Password::Hash("secret1")});
        // admin: every right on every menu
        Exec("insert into 메뉴권한설정 select 'admin', 메뉴아이디, 1, 1, 1, 1 from 메뉴구성신형");
    }
    void TearDown() override
    {
        win.reset();
        frmMain::reset();
        DbTest::TearDown();
    }
    void Exec(const QString& sql, const QVariantList& params = {}) { Query(companyDb, sql, params); }
    void Open()
    {
        win = std::make_unique<frm사용자등록>();
        win->resize(1400, 800);
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    }
    void Press(int index)
    {
        win->버튼배열[index]->Inner().click();
        QApplication::processEvents();
    }
    void Select(const QString& id)
    {
        const int row = RowOf(*win->sp2, 1, id);
        ASSERT_GT(row, 0) << id.toStdString();
        ClickCell(*win->sp2, 2, row);
    }
    int SheetRow(const QString& menuId) { return RowOf(*win->sp, frm사용자등록::kMenuId, menuId); }
    Rights Stored(const QString& id)
    {
        Rights out;
        for (Recordset rs = Query(companyDb, "select * from 메뉴권한설정 where 아이디 = ?", {id}); !rs.Eof(); rs.MoveNext())
            out[rs.Text("메뉴아이디")] = rs.Text("조회") + rs.Text("저장") + rs.Text("삭제") + rs.Text("출력");
        return out;
    }
    Rights Sheet()
    {
        Rights out;
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            out[win->sp->GetText(7, r)] = win->sp->GetText(3, r) + win->sp->GetText(4, r) + win->sp->GetText(5, r) +
                                          win->sp->GetText(6, r);
        return out;
    }
    int Count(const QString& sql) { return int(Query(companyDb, sql).Number("n")); }
    std::unique_ptr<frm사용자등록> win;
};

TEST_F(UserRegisterTest, ListMasksPasswordsAndSheetListsTheCatalogue)
{
    Exec("insert into 메뉴구성신형 (메뉴아이디, 주메뉴번호, 부메뉴번호, 주메뉴명칭, 부메뉴명칭) values ('', 9, 1, '빈', '빈')");
    Open();
    EXPECT_EQ(win->sp2->MaxRows(), 2);
    EXPECT_EQ(win->sp2->GetText(2, RowOf(*win->sp2, 1, "admin")), frm사용자등록::PasswordMask());
    EXPECT_EQ(win->sp2->GetText(2, RowOf(*win->sp2, 1, "lee")), QString()); // no password yet
    EXPECT_EQ(win->sp->MaxRows(), Count("select count(*) as n from 메뉴구성신형 where 메뉴아이디 <> ''"));
    EXPECT_EQ(SheetRow(""), 0);
    // main-menu name on the first row of its run only; rows of even main menus light blue
    EXPECT_EQ(win->sp->GetText(1, SheetRow("frm주선사등록")), QStringLiteral("기본정보"));
    EXPECT_EQ(win->sp->GetText(1, SheetRow("frm사용자등록")), QString());
    EXPECT_EQ(win->sp->Format(2, SheetRow("frm거래처등록")).backColor, QColor(240, 248, 255)); // main menu 2
    EXPECT_EQ(win->sp->Format(2, SheetRow("frm배차일보")).backColor, QColor(Qt::white));       // main menu 3
    EXPECT_TRUE(win->txtID->Enabled());
}

TEST_F(UserRegisterTest, NewUserGetsEveryRightWithoutPassword)
{
    Open();
    win->txtID->SetText(" kim ");
    win->txtName->SetText("김철수");
    win->txtTel->SetText("0212345678");
    win->txtMemo->SetText("야간");
    ClickCell(*win->sp, 3, 1); // marks on the sheet do not matter for a new user
    ui().answers = {MsgResult::Yes};
    Press(1);
    EXPECT_EQ(ui().Texts(), QStringList{"새로운 아이디를 등록하시겠습니까?"});
    Recordset rs = Query(companyDb, "select * from 로그인 where 아이디 = 'kim'");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Text("비밀번호"), QString());
    EXPECT_EQ(rs.Text("사용자명"), QStringLiteral("김철수"));
    EXPECT_EQ(rs.Text("연락처"), QStringLiteral("02-1234-5678"));
    EXPECT_EQ(rs.Text("비고"), QStringLiteral("야간"));
    const Rights stored = Stored("kim");
    EXPECT_EQ(int(stored.size()), Count("select count(*) as n from 메뉴구성신형"));
    for (const auto& [menu, r] : stored)
        EXPECT_EQ(r, "1111") << menu.toStdString();
    // back in new-user mode, list reloaded
    EXPECT_TRUE(win->txtID->Enabled());
    EXPECT_EQ(win->txtID->Text(), QString());
    EXPECT_EQ(win->sp2->GetText(2, RowOf(*win->sp2, 1, "kim")), QString());
}

TEST_F(UserRegisterTest, RefusalsWriteNothing)
{
    struct Case {
        QString id;
        QString message;
    } cases[] = {
        {"", "아이디를 입력하세요."},
        {"ADMIN", "이미 등록된 아이디입니다.\n다른 아이디를 등록해주세요."}, // ids compare without case
    };
    Open();
    for (const Case& c : cases) {
        ui().messages.clear();
        win->txtID->SetText(c.id);
        win->txtName->SetText("누구");
        Press(1);
        EXPECT_EQ(ui().Texts(), QStringList{c.message});
        EXPECT_EQ(win->txtName->Text(), QStringLiteral("누구")); // fields kept
    }
    // answered No
    ui().messages.clear();
    win->txtID->SetText("park");
    ui().answers = {MsgResult::No};
    Press(1);
    EXPECT_EQ(Count("select count(*) as n from 로그인"), 2);
    EXPECT_EQ(Count("select count(*) as n from 메뉴권한설정 where 아이디 <> 'admin'"), 0);
}

TEST_F(UserRegisterTest, LoadedUserRightsFollowTheSheet)
{
    Exec("insert into 메뉴권한설정 values ('lee', 'frm배차일보', 1, 1, 0, 1), ('lee', 'frm차량등록', 0, 1, 0, 0), "
         "('lee', 'frm없는창', 1, 1, 1, 1)");
    Open();
    Select("lee");
    EXPECT_FALSE(win->txtID->Enabled());
    EXPECT_EQ(win->txtID->Text(), QStringLiteral("lee"));
    // the disabled box shows the id: inside its frame, letters stand out from the grey behind them
    const QImage shown = win->txtID->grab().toImage();
    const QColor back = win->txtID->DisableColor();
    int contrast = 0;
    for (int y = 3; y < shown.height() - 3; ++y)
        for (int x = 3; x < shown.width() / 2; ++x)
            contrast = std::max(contrast, std::abs(qGray(shown.pixel(x, y)) - qGray(back.rgb())));
    EXPECT_GE(contrast, 60);
    EXPECT_EQ(win->txtName->Text(), QStringLiteral("이영희"));
    Rights sheet = Sheet();
    EXPECT_EQ(sheet["frm배차일보"], "1101");
    EXPECT_EQ(sheet["frm차량등록"], "0100");
    EXPECT_EQ(sheet["frm주선사등록"], "0000");
    EXPECT_EQ(win->Check[0]->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(win->Check[2]->checkState(), Qt::Unchecked);

    // 조회 carries the row's other three; 삭제 alone changes only itself
    ClickCell(*win->sp, 3, SheetRow("frm주선사등록"));
    ClickCell(*win->sp, 5, SheetRow("frm배차일보"));
    ClickCell(*win->sp, 3, SheetRow("frm배차일보")); // 1 -> 0: the row's rights all go
    ClickCell(*win->sp, 4, SheetRow("frm배차일보"));
    sheet = Sheet();
    EXPECT_EQ(sheet["frm주선사등록"], "1111");
    EXPECT_EQ(sheet["frm배차일보"], "0100");
    EXPECT_EQ(win->Check[2]->checkState(), Qt::PartiallyChecked);

    win->txtName->SetText("이영희2");
    ui().answers = {MsgResult::Yes};
    Press(1);
    EXPECT_EQ(ui().Texts(), QStringList{"현재 설정대로 아이디정보와 사용권한을 저장하시겠습니까?"});
    // menus with nothing checked and menus off the catalogue keep no row
    const Rights expected = {{"frm주선사등록", "1111"}, {"frm배차일보", "0100"}, {"frm차량등록", "0100"}};
    EXPECT_EQ(Stored("lee"), expected);
    EXPECT_EQ(Query(companyDb, "select 사용자명 from 로그인 where 아이디 = 'lee'").Text("사용자명"), QStringLiteral("이영희2"));
    EXPECT_TRUE(win->txtID->Enabled());
    EXPECT_EQ(Sheet()["frm주선사등록"], "0000"); // 신규 cleared the sheet
}

TEST_F(UserRegisterTest, HeaderBoxSetsItsColumnOnly)
{
    Open();
    Select("lee");
    win->Check[0]->click(); // 조회 for every menu, the other columns untouched
    QApplication::processEvents();
    for (const auto& [menu, r] : Sheet())
        EXPECT_EQ(r, "1000") << menu.toStdString();
    win->Check[0]->click();
    for (const auto& [menu, r] : Sheet())
        EXPECT_EQ(r, "0000") << menu.toStdString();
}

TEST_F(UserRegisterTest, SavingTheLoginUserRebuildsTheMenu)
{
    frmMain& main = frmMain::instance();
    ASSERT_TRUE(main.메뉴설정신형());
    ASSERT_TRUE(main.MenuIds().contains(1203));
    Open();

    // another user: the menu stays as built, even when admin's rows changed meanwhile
    Exec("update 메뉴권한설정 set 조회 = 0 where 아이디 = 'admin' and 메뉴아이디 = 'frm차량등록'");
    Select("lee");
    ui().answers = {MsgResult::Yes};
    Press(1);
    EXPECT_TRUE(main.MenuIds().contains(1203));
    Exec("update 메뉴권한설정 set 조회 = 1 where 아이디 = 'admin' and 메뉴아이디 = 'frm차량등록'");

    // the login user unticks 차량등록: the menu follows at once
    Select("admin");
    ClickCell(*win->sp, 3, SheetRow("frm차량등록"));
    ui().answers = {MsgResult::Yes};
    Press(1);
    EXPECT_FALSE(main.MenuIds().contains(1203));
    EXPECT_TRUE(main.MenuIds().contains(1102));
    EXPECT_EQ(Stored("admin").count("frm차량등록"), 0u);
}

TEST_F(UserRegisterTest, TheMenuBarsCornerKeepsHelpAndExitAfterTheLoginUserIsSaved)
{
    frmMain& main = frmMain::instance();
    ASSERT_TRUE(main.메뉴설정신형());
    main.resize(1366, 768);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    Open();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Select("admin");
        ui().answers = {MsgResult::Yes};
        QTest::mouseClick(&win->버튼배열[1]->Inner(), Qt::LeftButton); // 저장
        QApplication::processEvents();
        ASSERT_EQ(Stored("admin").count("frm차량등록"), 1u);
        QWidget* corner = main.menuBar()->cornerWidget(Qt::TopRightCorner);
        ASSERT_NE(corner, nullptr);
        EXPECT_TRUE(corner->isVisible());
        const QList<QPushButton*> buttons = corner->findChildren<QPushButton*>();
        QStringList shown;
        for (QPushButton* b : buttons)
            if (b->isVisible() && b->width() > 0)
                shown << b->text().trimmed();
        EXPECT_EQ(shown, (QStringList{"프로그램 도움말", "프로그램종료"}));
        // pressed with the mouse, each does what it says
        ui().messages.clear();
        ui().answers = {MsgResult::No};
        for (QPushButton* b : buttons)
            QTest::mouseClick(b, Qt::LeftButton);
        const QStringList texts = ui().Texts();
        ASSERT_EQ(texts.size(), 2) << texts.join('|').toStdString();
        EXPECT_TRUE(texts[0].contains("프로그램 도움말")) << texts[0].toStdString();
        EXPECT_EQ(texts[1], "프로그램을 종료하시겠습니까?");
        EXPECT_TRUE(main.isVisible());
    }
}

TEST_F(UserRegisterTest, TabGoesFromBoxToBoxOverTheirCaptionsAndEachAsksForItsInputMode)
{
    std::vector<bool> asked;
    ImeMode::Sender() = [&](bool hangul) { asked.push_back(hangul); };
    Open();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    QTest::mouseClick(&win->txtID->Edit(), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(win->txtID->Edit().hasFocus());
    EXPECT_EQ(asked, std::vector<bool>{false}) << "아이디 asks for Latin letters";
    QTest::keyClicks(&win->txtID->Edit(), "kim");
    QTest::keyClick(&win->txtID->Edit(), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), &win->txtName->Edit());
    EXPECT_EQ(asked, (std::vector<bool>{false, true})) << "사용자명 asks for Hangul";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &win->txtTel->Edit());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &win->txtMemo->Edit());
}

TEST_F(UserRegisterTest, DeleteAndResetNeedTheDeleteRight)
{
    Exec("update 로그인 set 비밀번호 = ? where 아이디 = 'lee'", {Password::Hash("pw1234")});
    Exec("insert into 메뉴권한설정 values ('lee', 'frm배차일보', 1, 1, 1, 1)");
    Exec("update 메뉴권한설정 set 삭제 = 0 where 아이디 = 'admin' and 메뉴아이디 = 'frm사용자등록'");
    Open();
    Select("lee");
    Press(4);
    Press(2);
    EXPECT_EQ(ui().Texts(), QStringList({"삭제권한이 없습니다.", "삭제권한이 없습니다."}));
    EXPECT_TRUE(Password::IsHash(Query(companyDb, "select 비밀번호 from 로그인 where 아이디 = 'lee'").Text("비밀번호")));

    Exec("update 메뉴권한설정 set 삭제 = 1, 저장 = 0 where 아이디 = 'admin' and 메뉴아이디 = 'frm사용자등록'");
    ui().messages.clear();
    Press(1);
    EXPECT_EQ(ui().Texts(), QStringList{"저장권한이 없습니다."});

    // reset: the mask goes, the login asks for a new password
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Press(4);
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 아이디의 비밀번호를 초기화 하시겠습니까?"});
    EXPECT_EQ(Query(companyDb, "select 비밀번호 from 로그인 where 아이디 = 'lee'").Text("비밀번호"), QString());
    EXPECT_EQ(win->sp2->GetText(2, RowOf(*win->sp2, 1, "lee")), QString());

    // delete acts on the typed id: the user and its rights go
    ui().messages.clear();
    win->txtID->SetText("lee");
    ui().answers = {MsgResult::Yes};
    Press(2);
    EXPECT_EQ(ui().Texts(), QStringList{"lee을(를) 삭제하시겠습니까?"});
    EXPECT_EQ(Count("select count(*) as n from 로그인 where 아이디 = 'lee'"), 0);
    EXPECT_TRUE(Stored("lee").empty());
    EXPECT_EQ(RowOf(*win->sp2, 1, "lee"), 0);

    ui().messages.clear();
    Press(2);
    Press(4);
    EXPECT_EQ(ui().Texts(), QStringList({"삭제할 내용을 선택하세요.", "아이디를 선택하지 않으셨습니다."}));
}

// The save writes what the window showed when 저장 was pressed: a click on another user while the
// save's first statement (the rights check) reopens its lost connection waits until the save is over
// and then shows that user. Before, the click loaded admin's panel in the middle of the save, which
// then took admin's id and sheet: lee's new right was not saved and admin's rows were written over
// with themselves, without a message.
TEST_F(UserRegisterTest, RightsSavedAreThePressedUsersWhenAnotherUserIsClickedMidSave)
{
    Exec("insert into 메뉴권한설정 values ('lee', 'frm배차일보', 1, 1, 0, 1)");
    Open();
    const Rights admin = Stored("admin");
    const QString adminRow = Query(companyDb, "select xmin::text as x from 로그인 where 아이디 = 'admin'").Text("x");
    Select("lee");
    ClickCell(*win->sp, 3, SheetRow("frm차량등록")); // one more right
    ASSERT_EQ(Sheet()["frm차량등록"], "1111");
    ui().answers = {MsgResult::Yes};
    TestCluster::KillSessions(companyDb);
    int clicked = 0;
    size_t shownAtClick = 0;
    QTimer::singleShot(0, win.get(), [&] {
        ++clicked;
        shownAtClick = ui().messages.size();
        Select("admin");
    });
    win->버튼배열[1]->Inner().click();
    const int clickedDuringSave = clicked;
    QApplication::processEvents();
    EXPECT_EQ(clickedDuringSave, 1);
    EXPECT_EQ(shownAtClick, 0u); // before the question: during the rights check's reopen
    EXPECT_EQ(ui().Texts(), QStringList{"현재 설정대로 아이디정보와 사용권한을 저장하시겠습니까?"});
    const Rights expected = {{"frm배차일보", "1101"}, {"frm차량등록", "1111"}};
    EXPECT_EQ(Stored("lee"), expected);
    EXPECT_EQ(Stored("admin"), admin);
    EXPECT_EQ(Query(companyDb, "select xmin::text as x from 로그인 where 아이디 = 'admin'").Text("x"), adminRow);
    QApplication::processEvents(); // the held click, after the save
    EXPECT_EQ(win->txtID->Text(), "admin");
}
