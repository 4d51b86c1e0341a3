// Every list window that writes rows, with the reply to a save's commit lost and the server out of
// reach until the user is back: the user is told the save may have gone through, and the window's
// list loads again, showing the database's rows (a row written elsewhere meanwhile included), not
// the list it showed before the save.
#include "GridKit.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dispatch/DispatchEntry.h"
#include "dispatch/frm배차일보.h"
#include "dispatch/pop배차일보.h"
#include "invoicing/frm거래명세서.h"
#include "invoicing/frm세금계산서.h"
#include "masterdata/frm거래처등록.h"
#include "masterdata/frm사용자등록.h"
#include "masterdata/frm주선사등록.h"
#include "masterdata/frm차량등록.h"
#include "orders/frm화물정보입력.h"
#include "payments/frm가상계좌출금.h"
#include "shell/modMain.h"
#include "util/frmWebBrowser.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace modMain;

namespace {

// The click is sent to the inner widget of the control, so the button's own signal path runs as it
// does for a user, rather than a handler being called directly.
void Press(rButton* b)
{
    QTest::mouseClick(&b->Inner(), Qt::LeftButton);
}

// Gives one grid column in the same form as Keys gives a database column: trimmed, without empty
// entries, sorted. The two can then be compared whatever the display order; " B", "" and "A"
// become "A", "B". Duplicates stay, so a row listed twice shows up as a difference. `tag` reads
// the cell's hidden tag in place of its text.
QStringList Column(Spread& grid, int col, bool tag)
{
    QStringList out;
    for (int r = 1; r <= grid.MaxRows(); ++r)
        out << (tag ? grid.CellTag(col, r) : grid.GetText(col, r)).trimmed();
    // A null QString equals an empty one in Qt, so this also drops cells that held only spaces,
    // such as those of an input or blank row.
    out.removeAll(QString());
    out.sort();
    return out;
}

// Every row as shown, its cells joined.
QStringList Rows(Spread& grid)
{
    // Unlike Column, this keeps the order and the empty cells. It suits a comparison of the grid
    // with itself after another load, where the whole picture must be the same.
    QStringList out;
    for (int r = 1; r <= grid.MaxRows(); ++r) {
        QStringList cells;
        for (int c = 1; c <= grid.MaxCols(); ++c)
            cells << grid.GetText(c, r);
        out << cells.join('|');
    }
    return out;
}

// Set as the session's virtual account and written into the seeded transfers and the withdrawal
// request, so that those rows belong to the user logged in.
const QString kVacsAccount = QStringLiteral("79012345678901");

} // namespace

// Puts a proxy between the program and the demo database, so that replies can be lost and the
// server cut off, and holds the one window under test.
class ListReloadTest : public ProxiedDbTest<DemoDbTest> {
protected:
    void SetUp() override
    {
        frmWebBrowser::PrepareWebEngine(); // the order board's map page
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        ProxiedDbTest<DemoDbTest>::SetUp();
        // These globals hold the session that a login would leave behind. They are set before a
        // window is created, since windows and queries read them.
        gLoginId = "kim";
        gUserName = "김배차";
        gCompanyName = "데모운수";
        gVirtualAccount = kVacsAccount;
        gMachineGuid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
        // every right for the login user: a user saved by a case makes the rights table count
        Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) "
                         "select 'kim', 메뉴아이디, 1, 1, 1, 1 from 메뉴구성신형 where length(메뉴아이디) > 0 "
                         "union select 'kim', m, 1, 1, 1, 1 from unnest(array['frm화물정보입력', 'frm거래대금처리', "
                         "'frm가상계좌출금', 'frm세금계산서', 'frm거래명세서']) m");
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture takes the database and the proxy away,
        // so nothing it does on closing meets a missing server.
        window.reset();
        ProxiedDbTest<DemoDbTest>::TearDown();
    }
    // Creates the window, hands it to `window` and waits until it is active, since some windows
    // load their lists on first activation. A window shown earlier is deleted here, after the new
    // one is built. The returned reference is good until the next Show or reset.
    template <class W> W& Show(QSize size = QSize(1500, 900))
    {
        auto* w = new W;
        window.reset(w);
        // There is no main window in this test, so the size a window would ask it for is supplied
        // here, before the window is first shown.
        w->MainClientSize = [size] { return size; };
        w->resize(size);
        w->show();
        w->activateWindow();
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // reference, so a window that fails to become active is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        return *w;
    }
    // Reads the first column of the result and trims, filters and sorts it just as Column does for
    // a grid. The two must stay alike, or equal lists would compare as different; a null value
    // becomes an empty text and is dropped.
    QStringList Keys(const QString& database, const QString& sql, const QVariantList& params = {})
    {
        QStringList out;
        for (Recordset rs = Query(database, sql, params); !rs.Eof(); rs.MoveNext())
            out << rs.Value(0).toString().trimmed();
        out.removeAll(QString());
        out.sort();
        return out;
    }
    // The vehicles the register's list shows for its kind as chosen.
    QStringList StoredVehicles()
    {
        // The register shows vehicles of the kind chosen in its box, so the query has to follow
        // that choice. A kind other than "전체" or "등록차량" is read as 차량구분 = 1. The current window
        // must be a frm차량등록, as the cast is not checked.
        const QString kind = static_cast<frm차량등록&>(*window).차량조회구분->Text();
        return Keys(companyDb, kind == "전체"       ? "select 차량번호 from 차량정보"
                               : kind == "등록차량" ? "select 차량번호 from 차량정보 where 차량구분 = 0"
                                                    : "select 차량번호 from 차량정보 where 차량구분 = 1");
    }
    // Owns the window under test. The lambdas of the cases look it up when they run, so they work
    // on whichever window was shown last.
    std::unique_ptr<QWidget> window;
};

// For each window: load the list, add a row behind its back, save while the reply is lost and
// reconnecting is refused, then let the server return. The window has to catch up by itself,
// without a button being pressed, and without a second message.
TEST_F(ListReloadTest, SaveOfUnknownOutcomeReloadsTheWindowsList)
{
    const QString today = Today().toString("yyyy-MM-dd");
    struct Case {
        const char* name;
        std::function<Spread&()> open;       // shows the window with its list loaded
        std::function<void()> elsewhere;      // a row of the list written by another workstation
        std::function<void()> save;           // a save through the window's own buttons
        std::function<QStringList()> listed;  // the list's rows, by key
        std::function<QStringList()> stored;  // the database's rows for the same list
        // Selects how the proxy is told to lose the reply: true uses DropNextCommit, false
        // DropNextCommittedReply. A save made by a select does not show itself as a write in its
        // statement.
        bool commitOnly;                      // the save writes inside a procedure called by a select
        bool loadsAgain = false;              // `stored` is the window's own load pressed again
    };
    // Set when the statement case opens its window and used by the later steps of that case. It is
    // no longer valid once the loop has reset the window.
    frm거래명세서* statement = nullptr;
    const Case cases[] = {
        {"배차일보",
         [&]() -> Spread& { return *Show<frm배차일보>(QSize(1400, 860)).sp; },
         [&] {
             // The key is the day and a number, for instance "20240310-0951" on 10 March 2024. The
             // row carries today's date because the query below compares the list with today's
             // dispatches.
             Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액) values (?, ?, '동해운수', 1000)",
                   {Today().toString("yyyyMMdd") + "-0951", today});
         },
         [&] {
             auto& w = static_cast<frm배차일보&>(*window);
             w.entry->매출처->SetText("한빛물산");
             w.entry->매출금액->SetText("52000");
             Press(w.버튼[1]);
         },
         [&] { return Column(*static_cast<frm배차일보&>(*window).sp, 1, true); },
         [&] { return Keys(companyDb, "select 일련번호 from 배차일보 where 날짜 = ?", {today}); }, false},
        {"거래처등록",
         [&]() -> Spread& { return *Show<frm거래처등록>().sp; },
         [&] { Query(companyDb, "insert into 거래처정보 (거래처명) values ('다른자리상사')"); },
         [&] {
             auto& w = static_cast<frm거래처등록&>(*window);
             w.거래처명->SetText(QStringLiteral("응답없음물류"));
             Press(w.버튼[1]);
         },
         [&] { return Column(*static_cast<frm거래처등록&>(*window).sp, 1, false); },
         [&] { return Keys(companyDb, "select 거래처명 from 거래처정보"); }, false},
        {"차량등록",
         [&]() -> Spread& { return *Show<frm차량등록>(QSize(1440, 820)).sp; },
         [&] { Query(companyDb, "insert into 차량정보 (차량번호, 기사명, 차량구분) values ('경기99자9999', '다른자리', 0)"); },
         [&] {
             auto& w = static_cast<frm차량등록&>(*window);
             w.차량번호->SetText(QStringLiteral("경남77가0002"));
             w.기사명->SetText(QStringLiteral("유실"));
             Press(w.버튼[1]);
         },
         [&] { return Column(*static_cast<frm차량등록&>(*window).sp, 1, true); },
         [&] { return StoredVehicles(); },
         false},
        {"사용자등록",
         [&]() -> Spread& { return *Show<frm사용자등록>(QSize(1400, 800)).sp2; },
         [&] { Query(companyDb, "insert into 로그인 (아이디, 비밀번호, 사용자명) values ('other', '', '다른자리')"); },
         [&] {
             auto& w = static_cast<frm사용자등록&>(*window);
             w.txtID->SetText("newbie");
             w.txtName->SetText(QStringLiteral("새사람"));
             // The save asks for confirmation, and the answer has to be queued before the button
             // is pressed.
             ui().answers = {MsgResult::Yes};
             Press(w.버튼배열[1]);
         },
         [&] { return Column(*static_cast<frm사용자등록&>(*window).sp2, 1, false); },
         [&] { return Keys(companyDb, "select 아이디 from 로그인"); }, false},
        {"화물정보입력",
         [&]() -> Spread& { return *Show<frm화물정보입력>().sp; },
         [&] {
             // The orders live in the central database, not the company's. The row is written by
             // 'lee' while the session user is 'kim', so it is another person's order of the same
             // company, dated now.
             Query(centralDb,
                   "insert into 화물오더 (일련번호, 작성회사아이디, 주선사아이디, 작성아이디, 기록시간, 상차지, 하차지, "
                   "상차요청일시, 하차요청일시, 후불) values ('26121699001', ?, ?, 'lee', localtimestamp, '서울', '부산', "
                   "to_char(localtimestamp, 'YYYY-MM-DD HH24:MI'), to_char(localtimestamp, 'YYYY-MM-DD HH24:MI'), 1000)",
                   {gCompanyId, gCompanyId});
         },
         [&] {
             auto& w = static_cast<frm화물정보입력&>(*window);
             w.상차권역->SetText("서울 ");
             w.상차지->SetText(QStringLiteral("강남구 역삼동"));
             w.하차권역->SetText("부산 ");
             w.하차지->SetText(QStringLiteral("해운대구"));
             w.후불->SetText("1,500");
             w.톤수배열.Select(4);
             w.차종배열.Select(1);
             w.상하차배열.Select(0);
             w.적재구분.Select(1);
             Press(w.버튼[1]);
         },
         [&] { return Column(*static_cast<frm화물정보입력&>(*window).sp, 1, true); },
         [&] {
             // There is no separate query for this list: the window's own load is pressed and the
             // grid read again. Calling this changes the grid, so the loop must read `listed`
             // first; `loadsAgain` marks such cases.
             auto& w = static_cast<frm화물정보입력&>(*window);
             Press(w.cmdArr[0]); // 조회
             return Column(*w.sp, 1, true);
         },
         false, true},
        {"세금계산서",
         [&]() -> Spread& {
             auto& w = Show<frm세금계산서>(QSize(1600, 900)); // its first activation loads the lists
             // The lists arrive after the window is shown, so this runs the event loop until the
             // first cell of column 12 is filled. On a timeout the failure is recorded and the
             // case goes on.
             EXPECT_TRUE(QTest::qWaitFor([&] { return w.spb->GetText(12, 1) != ""; }));
             return *w.sp;
         },
         [&] {
             // Invoice dates are written as yyMMdd, so 10 March 2024 is "240310". The query for
             // the stored rows formats its limits the same way, which keeps the comparison in date
             // order.
             Query(companyDb, "insert into 세금계산서 (eday, gubun, stotal, svat, leftCompname, rightCompname) "
                              "values (?, '매출', 100, 10, '우리', '다른자리')",
                   {Today().toString("yyMMdd")});
         },
         [&] {
             auto& w = static_cast<frm세금계산서&>(*window);
             w.tsp->SetText(21, 4, QStringLiteral("한빛물산"));
             w.tsp->SetText(13, 11, "1");
             w.tsp->SetText(19, 11, "100000");
             // Leaving the cell just filled is a step of its own: SetText puts the amount in, and
             // moving from column 19 to 25 in row 11 passes through the cell change a user makes
             // before pressing save.
             w.tsp->SetActiveCell(19, 11);
             w.tsp->SetActiveCell(25, 11);
             Press(w.버튼배열[1]);
         },
         [&] { return Column(*static_cast<frm세금계산서&>(*window).sp, 13, false); },
         [&] {
             auto& w = static_cast<frm세금계산서&>(*window);
             // The limits are read from the window's own date fields, so the query covers the
             // period the list was loaded for.
             return Keys(companyDb, "select ID from 세금계산서 where eday >= ? and eday <= ?",
                         {w.fndEday[0]->Date().toString("yyMMdd"), w.fndEday[1]->Date().toString("yyMMdd")});
         },
         false},
        {"거래명세서 (배차 수정창)",
         [&]() -> Spread& {
             // This dispatch must exist before the load, because the save step opens it with a
             // double-click on the first row.
             Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액) values (?, ?, '한빛물산', 5000)",
                   {Today().toString("yyyyMMdd") + "-0971", today});
             auto& w = Show<frm거래명세서>(QSize(1440, 820));
             statement = &w;
             w.fndEday[0]->SetDate(Today().addDays(-14));
             w.fndEday[1]->SetDate(Today());
             w.compname->SetText(QStringLiteral("한빛물산"));
             Press(w.버튼배열[0]);
             return *w.sp;
         },
         [&] {
             Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액) values (?, ?, '한빛물산', 7000)",
                   {Today().toString("yyyyMMdd") + "-0981", today});
         },
         [&] {
             // Plays the user inside the modal editor: changes the amount, presses its save button
             // and returns the result the editor ended with. Another kind of dialog fails the
             // check and is rejected, so the test does not hang on it.
             ui().onDialog = [](QDialog& d) {
                 auto* editor = dynamic_cast<pop배차일보*>(&d);
                 EXPECT_NE(editor, nullptr);
                 if (!editor)
                     return int(QDialog::Rejected);
                 editor->entry->매출금액->SetText("61000");
                 Press(editor->버튼배열[1]);
                 return editor->result();
             };
             Spread& grid = *statement->sp;
             // Model indexes count from 0, so this is the first row and second column. The editor
             // opens and closes within this call, which is why the handler can be removed right
             // after it.
             QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
                                grid.visualRect(grid.model()->index(0, 1)).center());
             ui().onDialog = nullptr;
         },
         [&] { return Column(*statement->sp, 1, true); },
         [&] {
             // Repeats the filter of the statement list: same client, same two weeks, and not yet
             // paid. A payment date counts only when it has the 10 characters of "2024-03-10";
             // null or an empty text leaves the line in the list.
             return Keys(companyDb, "select 일련번호 from 배차일보 where 날짜 >= ? and 날짜 <= ? and rtrim(매출처) = '한빛물산' "
                                    "and (입금일 is null or length(입금일) <> 10)",
                         {Today().addDays(-14).toString("yyyy-MM-dd"), today});
         },
         false},
        {"가상계좌출금 (출금확인)",
         [&]() -> Spread& {
             // The account gets a deposit of 100,000 at 09:00, and below it a withdrawal request
             // of 10,000 whose state is 'unknown'. That request is what the case then confirms.
             Query(vacsDb, "insert into vacs_transfer (tr_il, tr_si, iacct_from, iacct_to, tr_amt) "
                           "values (?, '090000', null, ?, 100000)",
                   {Today().toString("yyyyMMdd"), kVacsAccount});
             Query(vacsDb, "insert into vacs_출금요청 (요청토큰, iacct_from, user_num, tr_il, tr_si, 은행코드, 계좌번호, "
                           "예금주, 보내는분, 금액, 상태) values ('t1', ?, '0000001', ?, '100000', '004', '123456789', "
                           "'홍길동', '데모운수', 10000, 'unknown')",
                   {kVacsAccount, Today().toString("yyyyMMdd")});
             return *Show<frm가상계좌출금>().sp;
         },
         [&] {
             Query(vacsDb, "insert into vacs_transfer (tr_il, tr_si, iacct_from, iacct_to, tr_amt) "
                           "values (?, '110000', null, ?, 5000)",
                   {Today().toString("yyyyMMdd"), kVacsAccount});
         },
         [&] {
             auto& w = static_cast<frm가상계좌출금&>(*window);
             // Rows with a tag in column 1 are picked by clicking them; rows without one are
             // passed over. The confirmation is queued before the button is pressed.
             for (int r = 1; r <= w.sp->MaxRows(); ++r)
                 if (!w.sp->CellTag(1, r).isEmpty())
                     ClickCell(*w.sp, 2, r);
             ui().answers = {MsgResult::Yes};
             Press(w.버튼배열[2]);
         },
         [&] { return Rows(*static_cast<frm가상계좌출금&>(*window).sp); },
         [&] {
             auto& w = static_cast<frm가상계좌출금&>(*window);
             Press(w.버튼배열[0]); // 조회
             return Rows(*w.sp);
         },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().messages.clear();
        ui().answers.clear();
        c.open();
        // Opening must be silent; a message here would mean the case starts from a failed load.
        ASSERT_EQ(ui().Texts(), QStringList{});
        c.elsewhere();
        // Read after the other workstation's row is stored, so it is the outdated list. The check
        // that it differs from the database is left out for cases that load again, since their
        // `stored` would refresh the grid before the save.
        const QStringList before = c.listed();
        if (!c.loadsAgain)
            ASSERT_NE(before, c.stored()); // the list no longer shows what the database holds

        // The proxy counts over the whole test, so the number is noted here and must be exactly
        // one higher after the save. This proves that a reply was really lost and the save did not
        // simply succeed or fail.
        const int dropped = proxy.DroppedReplies();
        if (c.commitOnly)
            proxy.DropNextCommit();
        else
            proxy.DropNextCommittedReply();
        // New connections are refused as well, so the window can neither ask what became of the
        // save nor reload its list at once.
        proxy.Refuse(true);
        c.save();
        EXPECT_EQ(proxy.DroppedReplies(), dropped + 1);
        // Must stop the test when there is no message, because back() on an empty list is
        // undefined.
        ASSERT_FALSE(ui().messages.empty());
        EXPECT_EQ(ui().messages.back().text, OutcomeUnknownText()) << ui().Texts().join("|").toStdString();
        const size_t told = ui().messages.size();

        proxy.Up();
        // The reload has to come from the window itself while events are processed here; nothing
        // is clicked between the server's return and the reading of the list.
        QTest::qWait(100); // control back in the event loop, the user's next moment
        EXPECT_EQ(ui().messages.size(), told) << ui().Texts().join("|").toStdString();
        // The list is copied before `stored` is called. For cases that load again, that call
        // presses the load button, and reading afterwards would compare the grid with itself.
        const QStringList after = c.listed();
        EXPECT_NE(after, before);
        EXPECT_EQ(after, c.stored());
        // The window is destroyed inside the loop, so pending work of one case cannot touch the
        // next one's messages or proxy settings.
        window.reset();
        QApplication::processEvents();
    }
}

// A list whose load failed while the server was out of reach (every connection cut, new ones
// refused) is not added to: the first save once the server is back shows the whole list, a row
// another workstation wrote meanwhile included, and no further message.
TEST_F(ListReloadTest, WriteAfterAFailedLoadShowsTheWholeList)
{
    const QString today = Today().toString("yyyy-MM-dd");
    struct Case {
        const char* name;
        std::function<void()> open;          // shows the window with its list loaded
        std::function<void()> elsewhere;     // a row of the list written by another workstation
        std::function<void()> load;          // the window's own load (it fails: the server is away)
        std::function<void()> write;         // a save through the window's buttons
        // Looks up the current window at each call, which matters for the case that replaces its
        // window during the outage.
        std::function<QStringList()> listed; // the list's rows, by key
        std::function<QStringList()> stored; // the database's rows for the same list
    };
    const Case cases[] = {
        {"배차일보",
         [&] { Show<frm배차일보>(QSize(1400, 860)); },
         [&] {
             Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액) values (?, ?, '동해운수', 1000)",
                   {Today().toString("yyyyMMdd") + "-0951", today});
         },
         [&] { Press(static_cast<frm배차일보&>(*window).버튼[7]); },
         [&] {
             auto& w = static_cast<frm배차일보&>(*window);
             w.entry->매출처->SetText("한빛물산");
             w.entry->매출금액->SetText("52000");
             Press(w.버튼[1]);
         },
         [&] { return Column(*static_cast<frm배차일보&>(*window).sp, 1, true); },
         [&] { return Keys(companyDb, "select 일련번호 from 배차일보 where 날짜 = ?", {today}); }},
        {"차량등록",
         [&] { Show<frm차량등록>(QSize(1440, 820)); },
         [&] { Query(companyDb, "insert into 차량정보 (차량번호, 기사명, 차량구분) values ('경기99자9999', '다른자리', 0)"); },
         [&] { Press(static_cast<frm차량등록&>(*window).버튼배열[0]); },
         [&] {
             auto& w = static_cast<frm차량등록&>(*window);
             w.차량번호->SetText(QStringLiteral("경남77가0003"));
             w.기사명->SetText(QStringLiteral("복구"));
             Press(w.버튼[1]);
         },
         [&] { return Column(*static_cast<frm차량등록&>(*window).sp, 1, true); },
         [&] { return StoredVehicles(); }},
        {"거래처등록",
         [&] { Show<frm거래처등록>(); },
         [&] { Query(companyDb, "insert into 거래처정보 (거래처명) values ('다른자리상사')"); },
         [&] { Press(static_cast<frm거래처등록&>(*window).버튼배열[0]); },
         [&] {
             auto& w = static_cast<frm거래처등록&>(*window);
             w.거래처명->SetText(QStringLiteral("복구물산"));
             Press(w.버튼[1]);
         },
         [&] { return Column(*static_cast<frm거래처등록&>(*window).sp, 1, false); },
         [&] { return Keys(companyDb, "select 거래처명 from 거래처정보"); }},
        {"세금계산서",
         [&] {
             auto& w = Show<frm세금계산서>(QSize(1600, 900)); // its first activation loads the lists
             EXPECT_TRUE(QTest::qWaitFor([&] { return w.spb->GetText(12, 1) != ""; }));
         },
         [&] {
             Query(companyDb, "insert into 세금계산서 (eday, gubun, stotal, svat, leftCompname, rightCompname) "
                              "values (?, '매출', 100, 10, '우리', '다른자리')",
                   {Today().toString("yyMMdd")});
         },
         [&] { Press(static_cast<frm세금계산서&>(*window).버튼배열[4]); },
         [&] {
             auto& w = static_cast<frm세금계산서&>(*window);
             w.tsp->SetText(21, 4, QStringLiteral("한빛물산"));
             w.tsp->SetText(13, 11, "1");
             w.tsp->SetText(19, 11, "100000");
             w.tsp->SetActiveCell(19, 11);
             w.tsp->SetActiveCell(25, 11);
             Press(w.버튼배열[1]);
         },
         [&] { return Column(*static_cast<frm세금계산서&>(*window).sp, 13, false); },
         [&] {
             auto& w = static_cast<frm세금계산서&>(*window);
             return Keys(companyDb, "select ID from 세금계산서 where eday >= ? and eday <= ?",
                         {w.fndEday[0]->Date().toString("yyMMdd"), w.fndEday[1]->Date().toString("yyMMdd")});
         }},
        {"주선사등록, opened during the outage",
         [&] { Show<frm주선사등록>(); },
         [&] { Query(companyDb, "insert into 주선사정보 (사용자상호, 기본사용자) values ('다른자리물류', 0)"); },
         [&] { Show<frm주선사등록>(); },
         [&] {
             auto& w = static_cast<frm주선사등록&>(*window);
             w.사용자상호->SetText(QStringLiteral("복구물류"));
             w.사업자번호->SetText("123-45-67890");
             Press(w.버튼[1]);
         },
         [&] { return Column(*static_cast<frm주선사등록&>(*window).sp, 1, true); },
         [&] { return Keys(companyDb, "select 일련번호 from 주선사정보"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().messages.clear();
        ui().answers.clear();
        c.open();
        // The list must match the database first, so that the empty list seen later can only come
        // from the failed load.
        ASSERT_EQ(c.listed(), c.stored());
        c.elsewhere();

        proxy.Down();
        c.load();
        // A failed load leaves no rows, not the earlier ones, which would look current although
        // they could not be confirmed.
        EXPECT_EQ(c.listed(), QStringList{});
        EXPECT_FALSE(ui().messages.empty()); // the outage was told
        const size_t told = ui().messages.size();

        proxy.Up();
        // The save follows the server's return directly, with no load in between, so it has to get
        // a connection again by itself and cause the full reload.
        c.write();
        QTest::qWait(100);
        EXPECT_EQ(ui().messages.size(), told) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(c.listed(), c.stored());
        // At least two rows must be listed: the one just saved and the one from the other
        // workstation. It also rules out that two empty lists passed as equal.
        EXPECT_TRUE(c.listed().size() > 1);
        window.reset();
        QApplication::processEvents();
    }
}
