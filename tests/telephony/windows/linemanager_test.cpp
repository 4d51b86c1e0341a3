// KT line management and the call list.
#include "CallerIdKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rTextBox.h"
#include "shell/Password.h"
#include "telephony/windows/popOlleh통화리스트.h"
#include "shellui/CallerId.h"
#include "telephony/windows/CallerIdWindows.h"
#include "telephony/windows/popOlleh회선관리.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QTimer>

using namespace modMain;

// Adds a look at the stored account to the caller-ID window kit, so that tests can compare what
// the line window shows with what it saved.
class LineManagerTest : public CallerIdWindowTest {
protected:
    // Queries afresh on each call, limited to this company and this machine; a record count of 0
    // means that no account is stored.
    Recordset Account()
    {
        return Query(centralDb, "select 아이디, 비밀번호, 전화번호 from 올레CID정보 where 과금아이디 = ? and 로그인아이디 = ?",
                     {companyId, gMachineGuid});
    }
};

// One window goes through all the answer codes. Refused logins must leave the fields open for
// another try, and each attempt must leave one protected account row behind.
TEST_F(LineManagerTest, LoginAnswersKeepTheStateTextAndTheAccountProtected)
{
    // These are the rows the service returns for operation 6, the account's lines. Three different
    // numbers make it visible which one becomes the machine's own line.
    service->SetRows(6, QJsonArray{QJsonArray{"0212345678"}, QJsonArray{"0212345679"}, QJsonArray{"0315550000"}});
    // Code 200 has to stay last: it locks the account field and fills the line list, and the
    // checks after the loop rely on that state.
    const std::pair<int, const char*> codes[] = {
        {0, "기타 요청 실패"},           {301, "다른 위치에서 로그인 중"}, {401, "미등록 아이디로 로그인 요청"},
        {402, "비밀번호 오류 횟수 초과(5회)"}, {405, "비밀번호 오류"},        {407, "접속 IP 오류"},
        {408, "미등록 PC"},              {1000, "이미 로그인 중"},         {1001, "서버 타입 에러"},
        {1502, "협정 만료일이 지났음"},  {1503, "인증키 유효기간이 지났음"}, {1504, "인증키 비활성"},
        {1505, "인증키 타입이 틀림"},    {1506, "개발 서버이나 상용 인증키, 상용 Flag일 경우"},
        {1507, "상용 서버이나 개발 인증키, 개발 Flag일 경우"},
        {1700, "API 환경 정보 얻지 못함(실행되는 경로)"},
        {1701, "KTA_API.dat/KTD_API.dat 등의 DATA 파일 초기화 에러, 파일이 존재해야 함"},
        {1702, "PC 메모리 부족(API 생성 에러)"},
        {200, "접속 요청 성공"}};
    popOlleh회선관리 w;
    w.show();
    for (auto [code, text] : codes) {
        SCOPED_TRACE(code);
        service->SetCode(1, code);
        service->ClearRequests();
        gCidStateText = "이전";
        // Typed with spaces around it; both the request and the stored row must hold "line01"
        // without them.
        w.아이디->SetText(" line01 ");
        w.비밀번호->SetText("pw-secret");
        QTest::mouseClick(&w.버튼배열[0]->Inner(), Qt::LeftButton);
        EXPECT_EQ(gCidStateText, QString::fromUtf8(text));
        EXPECT_EQ(gCidOn, code == 200 ? -1 : 0);
        EXPECT_EQ(w.아이디->Enabled(), code != 200);
        // A refusal shows up only in the state text here, whereas a login started aloud through
        // StartCallerId also shows a message.
        EXPECT_TRUE(ui().messages.empty());
        ASSERT_FALSE(service->Requests().empty());
        EXPECT_EQ(service->Requests()[0].args, (QJsonArray{1, "KEY-1", "line01", "pw-secret"}));
        // the account row is replaced after every attempt; the password is not kept in the clear
        Recordset a = Account();
        // Still one row after the nineteenth attempt, so a new attempt must not add a second row
        // beside the old one.
        ASSERT_EQ(a.RecordCount(), 1);
        EXPECT_EQ(a.Text("아이디"), "line01");
        EXPECT_NE(a.Text("비밀번호"), "pw-secret");
        EXPECT_TRUE(Password::IsProtected(a.Text("비밀번호")));
        EXPECT_EQ(Password::UnprotectWithKey(a.Text("비밀번호"), "test-secret-key"), "pw-secret");
    }
    // 200: the account's lines; the machine's line is the last one
    EXPECT_EQ(w.sp->MaxRows(), 3);
    // The column comes first and the row second, both counted from 1: this is the third line's
    // number.
    EXPECT_EQ(w.sp->GetText(1, 3), "0315550000");
    EXPECT_EQ(gMyLineNumber, "0315550000");

    // Logging out empties the line list and unlocks the account field, but the stored account
    // stays, as the second window below shows.
    QTest::mouseClick(&w.버튼배열[1]->Inner(), Qt::LeftButton);
    EXPECT_EQ(gCidOn, 0);
    EXPECT_TRUE(w.아이디->Enabled());
    EXPECT_EQ(w.sp->MaxRows(), 0);

    // a second window reads the stored account back
    popOlleh회선관리 again;
    EXPECT_EQ(again.아이디->Text(), "line01");
    EXPECT_EQ(again.비밀번호->Text(), "pw-secret");
}

// Covers the login with an empty password, the deletion of the account with both answers, and the
// two buttons that need the API key.
TEST_F(LineManagerTest, MissingValuesAndDeletion)
{
    popOlleh회선관리 w;
    w.아이디->SetText("line01");
    // The password is still empty, so the login must stop before anything is sent or stored.
    w.CidLogin();
    EXPECT_EQ(ui().Texts(), QStringList{"로그인에 필요한 정보가 충분치 않습니다."});
    EXPECT_EQ(Account().RecordCount(), 0);
    EXPECT_TRUE(service->Requests().empty());

    w.비밀번호->SetText("pw");
    // Even a refused login stores the account, which gives the deletion below a row to work on.
    service->SetCode(1, 405);
    w.CidLogin();
    ASSERT_EQ(Account().RecordCount(), 1);
    ui().messages.clear();
    ui().answers = {MsgResult::No};
    // Button 7 asks first; with the answer No the row must survive.
    w.버튼배열_Click(7);
    EXPECT_EQ(Account().RecordCount(), 1);
    ui().answers = {MsgResult::Yes};
    w.버튼배열_Click(7);
    EXPECT_EQ(Account().RecordCount(), 0);
    EXPECT_EQ(w.아이디->Text(), "");
    EXPECT_EQ(ui().Texts().last(), "CID 로그인정보가 삭제되었습니다.");

    // Buttons 4 and 5 each check the key for themselves, hence the same message twice.
    gTelApiKey.clear();
    ui().messages.clear();
    w.버튼배열_Click(4);
    w.버튼배열_Click(5);
    EXPECT_EQ(ui().Texts(), (QStringList{"인증번호가 없습니다.\n개발사에 문의하세요.", "인증번호가 없습니다.\n개발사에 문의하세요."}));
}

// Opens the call list from the line window, fetches calls by type and count, and hands the
// selected ones over.
TEST_F(LineManagerTest, CallListFetchesByTypeAndHandsChosenCallsOver)
{
    // Each row holds the caller, the called number, a further value, the record number, the time
    // and the call type. Type 4 has a name in the list, type 6 has none.
    service->SetRows(77, QJsonArray{QJsonArray{"01011112222", "0212345678", "0", "R-1", "2026-12-16 08:10:00", 4},
                                    QJsonArray{"01033334444", "0212345678", "0", "R-2", "2026-12-16 08:20:00", 6}});
    popOlleh회선관리 line;
    line.show();
    line.버튼배열_Click(6);
    // The line window stays disabled while its call list is open and is enabled again when the
    // list closes.
    EXPECT_FALSE(line.isEnabled());
    QList<popOlleh통화리스트*> lists;
    for (QObject* c : line.children())
        if (auto* l = dynamic_cast<popOlleh통화리스트*>(c))
            lists << l;
    ASSERT_EQ(lists.size(), 1);
    popOlleh통화리스트& list = *lists[0];
    // Drops whatever was requested so far, so that the last request is the one made by the button.
    service->ClearRequests();
    list.통화타입->SetListIndex(3); // 부재중
    list.통화수->SetText("5");
    QTest::mouseClick(&list.Command1_3->Inner(), Qt::LeftButton);
    ASSERT_FALSE(service->Requests().empty());
    EXPECT_EQ(service->Requests().back().op, 77);
    // List entry 3 is sent as type 4, so the position in the combo box is not the type number
    // itself. The typed count 5 goes out as the last argument.
    EXPECT_EQ(service->Requests().back().args, (QJsonArray{4, 0, 5}));
    ASSERT_EQ(list.sp->MaxRows(), 2);
    EXPECT_EQ(list.sp->GetText(6, 1), "부재중");
    // A type without a name is shown as its number, so the call stays in the list.
    EXPECT_EQ(list.sp->GetText(6, 2), "6");
    EXPECT_EQ(list.sp->GetText(4, 2), "R-2");

    list.sp->ClearSelection();
    list.SendCallsToCidList();
    EXPECT_EQ(ui().Texts(), QStringList{"CID에 추가할 내용을 선택하세요."});
    // Selects columns 1 to 6 of one row; with the next line two separate blocks are selected, and
    // the question must count both calls.
    list.sp->AddSelection(1, 1, 6, 1);
    list.sp->AddSelection(1, 2, 6, 2);
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    list.SendCallsToCidList();
    EXPECT_EQ(ui().Texts(), (QStringList{"선택하신 2개의 통화내역을 CID로 보내시겠습니까?", "CID에 통화내역을 추가했습니다."}));
    EXPECT_EQ(Query(companyDb, "select 1 from cid번호리스트").RecordCount(), 0);
    list.close();
    EXPECT_TRUE(line.isEnabled());
}

// A clerk without a line account clicks the CID pane: the message names the way in, and that way
// exists: the pane's right-click menu holds 회선관리, which opens the line-management window.
TEST_F(LineManagerTest, NoAccountMessageNamesTheWayThatExists)
{
    CallerIdWindows::Register();
    frmMain& m = frmMain::instance();
    if (!m.CidPane()) {
        ASSERT_TRUE(m.메뉴설정신형());
    }
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    QLabel* pane = m.CidPane();
    ASSERT_NE(pane, nullptr);
    ui().messages.clear();
    QTest::mouseClick(pane, Qt::LeftButton);
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    const QString text = ui().messages[0].text;
    EXPECT_EQ(text, "가입정보가 입력되지 않았습니다.\n상태 표시줄의 CID 칸을 마우스 오른쪽 단추로 눌러 회선관리에서 "
                    "아이디와 비밀번호를 입력하세요.");

    // the right-click menu the message names, and its entry
    QStringList entries;
    // Queued before the right click is sent: if the menu runs its own event loop, sendEvent
    // returns only after the menu closes, so it has to be read and operated from inside that loop.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            entries << a->text();
        // The entry is chosen only if the message text contains its name too, which ties the
        // instruction to the menu.
        for (QAction* a : menu->actions())
            if (a->text() == "회선관리" && text.contains(a->text())) {
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        // Without a matching entry the menu is closed here, so that the test goes on to a failed
        // check and does not hang on an open menu.
        menu->close();
    });
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(2, 2), pane->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(pane, &right);
    QApplication::processEvents();
    EXPECT_TRUE(entries.contains("회선관리")) << entries.join("|").toStdString();
    const QList<popOlleh회선관리*> open = Open<popOlleh회선관리>();
    // Exactly one visible line window proves that the menu entry really opened it.
    ASSERT_EQ(open.size(), 1);
    open[0]->close();
}
