// A row picked while the server is out of reach, in the windows with registers of their own: the
// record shown before stays (its key, its fields, its list row) and a save afterwards leaves the row
// that could not be read as it was. The connections are cut by the loopback proxy; lists and buttons
// are driven with the mouse.
#include "GridKit.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"
#include "UserKeys.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dormant/members/frm회원차량등록.h"
#include "dormant/members/pop상담입력.h"
#include "controls/ListBox.h"
#include "dormant/receipts/frm개별거래처수불현황.h"
#include "dormant/receipts/frm거래대금처리.h"
#include "dormant/receipts/frm단가표관리.h"
#include "dormant/reception/frm화물오더.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace modMain;

// Breaks a window's database connection at a chosen moment and compares what the window shows and
// what the database stores before and after. Four tests describe their window as a Case of
// callbacks and hand it to Run, which goes through a good pick, a pick during the outage, a save
// and a repeated pick. The other tests need a different sequence and drive their window directly.
// The fixture owns the window under test: Shown creates it and As casts it back, so a callback
// that uses As needs Shown to have run first.
class DormantPickOutageTest : public ProxiedDbTest<> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<>::SetUp();
        // The layout and memo rows inserted further down carry the user 'kim', so the login has to
        // match for the window to treat them as its own.
        gLoginId = "kim";
        gUserName = "김담당";
    }
    void TearDown() override
    {
        // The window goes first, while the main window and the base fixture's set-up still exist.
        window.reset();
        frmMain::reset();
        ProxiedDbTest<>::TearDown();
    }
    // Returns the first column of the first row as text, and an empty string when there is no row.
    // With "insert ... returning" it both stores a row and hands back its generated key.
    QString One(const QString& db, const QString& sql, const QVariantList& params = {})
    {
        Recordset rs = Query(db, sql, params);
        return rs.Eof() ? QString() : rs.Text(rs.FieldName(0));
    }
    template <class W> W& Shown(QSize area)
    {
        // The previous window is destroyed before the next is constructed. A single reset(new W)
        // would build the new one while the old one still existed.
        window.reset();
        auto* w = new W;
        window.reset(w);
        // The lambda copies the size because the window keeps it after this function has returned.
        w->MainClientSize = [area] { return area; };
        w->resize(area);
        w->show();
        w->activateWindow();
        // EXPECT rather than ASSERT, since a fatal assertion can only stand in a function
        // returning void and this one returns a reference. That reference is valid until the next
        // window.reset().
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return *w;
    }
    // An unchecked cast: W must be the type last given to Shown. Callbacks call this each time
    // they run instead of holding a reference, because the window does not exist yet when a Case
    // is built.
    template <class W> W& As() { return static_cast<W&>(*window); }
    static void Press(rButton* b)
    {
        // The click goes to the widget inside the rButton. Events are processed afterwards so that
        // work the click has queued is done before the caller checks anything.
        QTest::mouseClick(&b->Inner(), Qt::LeftButton);
        QApplication::processEvents();
    }

    // What Run has to know about one window. The callbacks take no window argument, so they can be
    // written before open has created it. Keys are compared as strings, so keyOfRow and key must
    // give the same form as a and b.
    struct Case {
        const char* name;
        std::function<void()> open;                // the window shown with its list loaded
        std::function<Spread&()> list;
        std::function<QString(int)> keyOfRow;
        std::function<QString()> key;              // the key its save acts on
        std::function<QString()> shown;            // a field that tells which record is shown
        std::function<void()> save;                // the real 저장 button
        std::function<QString(const QString&)> stored; // a stored record by its key
        // a is picked while the server answers, b during the outage. They must differ and both be
        // in the list.
        QString a, b;
        // Being last and having a default, it can be left out of the braces, as the price table
        // case does.
        int column = 2; // the list column clicked
    };

    // The checks before the outage are fatal, because without record a really on display the later
    // comparisons would prove nothing. Those after it are not, so the proxy is brought up again
    // and the window destroyed even when one of them fails.
    void Run(const Case& c)
    {
        SCOPED_TRACE(c.name);
        c.open();
        Spread& grid = c.list();
        // Rows count from 1, so 0 stands for "not found" and is caught by the two assertions after
        // the loop.
        int rowA = 0, rowB = 0;
        for (int r = 1; r <= grid.MaxRows(); ++r) {
            if (c.keyOfRow(r) == c.a)
                rowA = r;
            if (c.keyOfRow(r) == c.b)
                rowB = r;
        }
        ASSERT_GT(rowA, 0);
        ASSERT_GT(rowB, 0);
        ClickCell(grid, c.column, rowA);
        ASSERT_EQ(c.key(), c.a);
        // Both reference values are taken before the connection is cut; every later comparison
        // goes back to them.
        const QString shownA = c.shown();
        const QString storedB = c.stored(c.b);
        // One gives an empty string for a missing row. Without this check, a wrong key would
        // compare empty with empty after the save and pass.
        ASSERT_FALSE(storedB.isEmpty());
        ui().messages.clear();

        // New connections are refused before the open ones are cut, so a reconnect cannot slip in
        // between the two steps.
        proxy.Refuse(true);
        proxy.CutAll();
        ClickCell(grid, c.column, rowB);
        // Exactly one message: the failed pick is reported, but not once more for every statement
        // that might have followed.
        EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(c.key(), c.a);
        EXPECT_EQ(c.shown(), shownA);
        // The list must agree with the fields. If the active row stayed on b while the fields
        // showed a, the user could not tell which record a save would act on.
        EXPECT_EQ(grid.ActiveRow(), rowA);
        EXPECT_FALSE(grid.IsCellSelected(c.column, rowB));
        proxy.Up();
        QApplication::processEvents();

        ui().messages.clear();
        // Up to two questions from the save are answered Yes, so an unchanged row b cannot be
        // explained by a declined prompt.
        ui().answers = {MsgResult::Yes, MsgResult::Yes};
        c.save();
        // The stored text is the whole row as JSON, so a change in any column shows up, not just
        // in the fields the window displays.
        EXPECT_EQ(c.stored(c.b).toStdString(), storedB.toStdString());
        // back: B is picked as usual
        ClickCell(grid, c.column, rowB);
        // The failed pick must leave nothing behind that blocks the same row once the connection
        // is back.
        EXPECT_EQ(c.key(), c.b);
        window.reset();
        QApplication::processEvents();
    }

    std::unique_ptr<QWidget> window;
};

TEST_F(DormantPickOutageTest, PriceTableKeepsThePriceShown)
{
    using W = frm단가표관리;
    Query(companyDb, "insert into codecomp (compname) values ('가나상사')");
    // The two rows differ in every inserted column except outcomp, so displaying the wrong one
    // would change whichever of those fields is read.
    const QString a = One(companyDb, "insert into codeprice (spart, outcomp, startpos, endpos, item, outprice, inprice) "
                                     "values (0, '가나상사', '서울', '부산', '철근', 12000, 10000) returning ID");
    const QString b = One(companyDb, "insert into codeprice (spart, outcomp, startpos, endpos, item, outprice, inprice) "
                                     "values (1, '가나상사', '인천', '대전', '', 300000, 250000) returning ID");
    // The list carries the ID as text in column 10. It is trimmed, as is the text of txtSel, so
    // padding cannot spoil the comparison with a and b.
    Run({"단가표관리",
         [&] {
             auto& w = Shown<W>(QSize(1100, 600));
             // The partner name is filled in before the search button is pressed, so the list is
             // loaded for that partner.
             w.거래처명->SetText("가나상사");
             Press(w.버튼배열[4]); // 조회
         },
         [&]() -> Spread& { return *As<W>().sp; },
         [&](int row) { return As<W>().sp->GetText(10, row).trimmed(); },
         [&] { return As<W>().txtSel->Text().trimmed(); },
         [&] { return As<W>().발지->Text(); },
         [&] { Press(As<W>().버튼배열[1]); },
         [&](const QString& id) {
             // The key comes from the window as text and is converted to a number for the ID
             // column.
             return One(companyDb, "select to_jsonb(t)::text from codeprice t where ID = ?", {id.toLongLong()});
         },
         a, b});
}

TEST_F(DormantPickOutageTest, PaymentEntryKeepsTheEntryShown)
{
    using W = frm거래대금처리;
    Query(companyDb, "insert into 거래처정보 (거래처명) values ('가나상사'), ('다라물산')");
    // The clock stands on the day the entries are booked for, so the window's current day and
    // month match the inserted rows.
    ui().now = QDateTime(QDate(2024, 2, 10), QTime(9, 0));
    // Books one entry and returns its generated number. Date, month and kinds are the same for
    // both entries; partner, amount and memo tell them apart.
    const auto booked = [&](const QString& partner, int amount, const QString& memo) {
        return One(companyDb, "insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 수금구분, 금액, 메모) "
                              "values ('2024-02-10', '2024-02', 0, ?, 2, ?, ?) returning 일련번호",
                   {partner, amount, memo});
    };
    const QString a = booked("가나상사", 5000, "첫메모"), b = booked("다라물산", 7000, "둘째메모");
    // Here the key sits in list column 7 and the click goes to column 1. Memo and partner are
    // joined into one string, so a change in either counts as another entry being shown.
    Run({"거래대금처리",
         [&] {
             auto& w = Shown<W>(QSize(1100, 640));
             w.data_load();
         },
         [&]() -> Spread& { return *As<W>().sp; },
         [&](int row) { return As<W>().sp->GetText(7, row).trimmed(); },
         [&] { return As<W>().txtSel->Text().trimmed(); },
         [&] { return As<W>().메모->Text() + "|" + As<W>().compname->Text(); },
         [&] { Press(As<W>().btn저장); },
         [&](const QString& id) {
             return One(companyDb, "select to_jsonb(t)::text from 수불자료 t where 일련번호 = ?", {id.toLongLong()});
         },
         a, b, 1});
}

TEST_F(DormantPickOutageTest, OrderReceptionKeepsTheOrderShown)
{
    using W = frm화물오더;
    gMachineGuid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
    Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분) values ('한빛물산', 0), ('동해상사', 0)");
    // The two lists run in parallel: eight column numbers and eight widths, each list ending with
    // a comma.
    Query(companyDb, "insert into 화주출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values "
                     "('kim', '배차일보', '배차일보', '1,2,5,7,14,15,16,21,', '1000,1500,1200,1200,1300,1000,1000,700,')");
    // Both orders are alike except for key, client and weight. The shown callback below reads
    // client and weight, the two visible values that can reveal a switch.
    const auto order = [&](const QString& key, const QString& client, const QString& weight) {
        Query(companyDb, "insert into 화주배차일보 (일련번호, 날짜, 매출처, 상차지, 하차지, 품목, 중량, 차종, 매입금액, 착불금, "
                         "수수료, 메모, 상차일, 하차일) values (?, '2026-12-16', ?, '평택항', '부산항', '철근', ?, '카고', "
                         "350000, 20000, 5000, '주의', '2026-12-16,09,30', '2026-12-17,,')",
              {key, client, weight});
    };
    order("20261216-0001", "한빛물산", "4.5톤");
    order("20261216-0002", "동해상사", "9톤");
    // The order key is kept in the tag of column 1, not in its text. Nothing is pressed or called
    // to load the list here; showing the window is enough.
    Run({"화물오더",
         [&] { Shown<W>(QSize(1400, 860)); },
         [&]() -> Spread& { return *As<W>().sp; },
         [&](int row) { return As<W>().sp->CellTag(1, row).trimmed(); },
         [&] { return As<W>().txtSel->Text().trimmed(); },
         [&] { return As<W>().매출처->Text() + "|" + As<W>().중량->Text(); },
         [&] { Press(As<W>().버튼[1]); },
         [&](const QString& key) {
             // This key is text in the table too, so it is bound without conversion.
             return One(companyDb, "select to_jsonb(t)::text from 화주배차일보 t where 일련번호 = ?", {key});
         },
         "20261216-0001", "20261216-0002", 3});
}

TEST_F(DormantPickOutageTest, MemberRegisterKeepsTheMemberShown)
{
    using W = frm회원차량등록;
    // Members are in the central database, and both belong to the test company. The stored
    // callback therefore reads centralDb, unlike the cases above.
    Query(centralDb, "insert into 차량관리 (전화번호, 차량번호, 기사명, 톤수, 활동상태, 소속회사, 최초등록일자, 최초등록자명) values "
                     "('01011112222', '서울80바1234', '김영수', '5t', '정상', ?, '2026-01-02 10:00', '처음'), "
                     "('01033334444', '인천85아2468', '이민호', '11t', '정상', ?, '2026-01-02 10:00', '처음')",
          {companyId, companyId});
    Run({"회원차량등록",
         [&] {
             auto& w = Shown<W>(QSize(1600, 900));
             // The test calls the resize and activate handlers itself; Run looks for both members
             // in the list right after them.
             w.Form_Resize();
             w.Form_Activate();
         },
         [&]() -> Spread& { return *As<W>().sp; },
         [&](int row) { return As<W>().sp->CellTag(2, row).trimmed(); },
         [&] { return As<W>().txtSel->Text().trimmed(); },
         [&] { return As<W>().차량번호->Text() + "|" + As<W>().기사명->Text(); },
         [&] { Press(As<W>().버튼배열[1]); },
         [&](const QString& phone) {
             return One(centralDb, "select to_jsonb(t)::text from 차량관리 t where 전화번호 = ?", {phone});
         },
         "01011112222", "01033334444", 3});
}

// A member's note opened while the server is out of reach: the pop-up cannot show the note, so it
// saves nothing over it and closes.
TEST_F(DormantPickOutageTest, MemberNoteThatCannotBeReadIsNotSavedOver)
{
    using W = frm회원차량등록;
    Query(centralDb, "insert into 차량관리 (전화번호, 차량번호, 기사명, 활동상태, 소속회사, 최초등록일자, 최초등록자명) values "
                     "('01011112222', '서울80바1234', '김영수', '정상', ?, '2026-01-02 10:00', '처음')",
          {companyId});
    // The note is in the company database and is tied to the member by the phone number in 일련번호.
    Query(companyDb, "insert into 화물정보_상담 (일련번호, 순서, 입력일자, 입력자, 상담내용) values "
                     "('01011112222', 1, '2026-12-01', '김담당', '원래 상담')");
    auto& w = Shown<W>(QSize(1600, 900));
    w.Form_Resize();
    w.Form_Activate();
    ASSERT_GE(w.sp->MaxRows(), 1);
    // Picking the member also fills the second list, sp1, with the member's notes. One row there
    // shows that the note was readable before the outage.
    ClickCell(*w.sp, 3, 1);
    ASSERT_EQ(w.txtSel->Text(), "01011112222");
    ASSERT_EQ(w.sp1->MaxRows(), 1);
    const QString before = One(companyDb, "select to_jsonb(t)::text from 화물정보_상담 t");

    proxy.Refuse(true);
    proxy.CutAll();
    ui().messages.clear();
    // Both start with the value that fails the checks below, so the test cannot pass if the pop-up
    // never opens.
    bool saveEnabled = true, stillShown = true;
    // This handler gets the pop-up when the double click below opens it, and its return value
    // serves as the dialog's result.
    ui().onDialog = [&](QDialog& d) {
        // Lets a close that the pop-up has queued take effect before its visibility is read.
        QApplication::processEvents();
        stillShown = d.isVisible();
        auto& pop = static_cast<pop상담입력&>(d);
        saveEnabled = pop.menuButton[0]->Inner().isEnabled();
        proxy.Up(); // the server back, the user types and saves
        // Date, writer and text all differ from the stored note, so a save that got through would
        // be visible in the row.
        pop.입력일자->SetText("20261219");
        pop.입력자->SetText("누군가");
        pop.상담내용->setPlainText("덮어쓴 내용");
        QTest::mouseClick(&pop.menuButton[0]->Inner(), Qt::LeftButton);
        return d.result();
    };
    DoubleClickCell(*w.sp1, 2, 1);
    QApplication::processEvents();
    // Brings the proxy up even if the handler never ran, so the queries below do not depend on it.
    proxy.Up();
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_FALSE(saveEnabled);
    EXPECT_FALSE(stillShown);
    // Gives a delayed write time to arrive before the table is read.
    QTest::qWait(50);
    EXPECT_EQ(One(companyDb, "select to_jsonb(t)::text from 화물정보_상담 t").toStdString(), before.toStdString());
}

// The order reception opened while the server is out of reach: clicks into its empty list store no
// layout in 화주출력폼, and once a statement has reopened the connection the window reads its
// columns and its list by itself.
TEST_F(DormantPickOutageTest, OrderReceptionOpenedDuringAnOutageStoresNoEmptyLayout)
{
    using W = frm화물오더;
    Query(companyDb, "insert into 화주출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values "
                     "('kim', '배차일보', '배차일보', '1,2,15,', '1000,1500,1000,')");
    // The order is dated today so that the window, opened without touching its date, lists it once
    // it can read.
    Query(companyDb, "insert into 화주배차일보 (일련번호, 날짜, 매출처, 매출금액) values (?, ?, '한빛물산', 1000)",
          {"20261216-0001", Today().toString("yyyy-MM-dd")});
    // Order and widths are joined so that one comparison covers both. No condition is needed
    // because the table holds a single row.
    const auto stored = [&] { return One(companyDb, "select 순서배열 || '|' || 길이배열 from 화주출력폼"); };
    const QString kept = "1,2,15,|1000,1500,1000,";
    // The server is gone before the window is constructed, so it never learns its layout and
    // starts with 0 columns.
    proxy.Down();
    W& w = Shown<W>(QSize(1400, 860));
    ASSERT_EQ(w.sp->MaxCols(), 0);
    const auto clickList = [&] { ClickIntoList(*w.sp); };
    clickList();
    // The test's own query still answers while the proxy is down; just the window's connection is
    // affected.
    EXPECT_EQ(stored(), kept);
    proxy.Up();
    // With the server reachable but the list still without columns, a click could now write
    // successfully. The stored layout must survive this as well.
    clickList();
    EXPECT_EQ(stored(), kept);
    ui().messages.clear();
    Recordset rs;
    // Run on the application's own connection, gCompanyDb. The wait after it lets the event loop
    // carry out the reload that the reopening sets off.
    ASSERT_TRUE(Runner().Open(rs, gCompanyDb, "select 1 as n")); // the connection reopened
    QTest::qWait(200);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(w.sp->MaxCols(), 6); // S, 오더상태, 배차상태 and the three of the layout
    EXPECT_EQ(w.sp->MaxRows(), 1);
    EXPECT_EQ(w.sp->CellTag(1, 1).trimmed(), "20261216-0001");
    EXPECT_EQ(stored(), kept);
}

// Today shown, the server out of reach, the order date stepped to tomorrow (up from today, or down
// from the day after): the memo box holds no memo of another day and takes no typing; 메모저장 once
// the server is back writes nothing and shows tomorrow's own memo; a memo typed then is saved on
// tomorrow only, as this user's.
TEST_F(DormantPickOutageTest, OrderReceptionDayChosenDuringAnOutageKeepsNoMemoOfAnotherDay)
{
    using W = frm화물오더;
    Query(companyDb, "insert into 화주출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values "
                     "('kim', '배차일보', '배차일보', '1,2,15,', '1000,1500,1000,')");
    const QDate today = Today();
    const auto day = [&](int after) { return today.addDays(after).toString("yyyy-MM-dd"); };
    // The row by 'amy' has the same date as the memo edited below, so a save that ignored the
    // writer would change it too.
    Query(companyDb, "insert into 화주하루메모 (날짜, 작성자, 메모) values (?, 'kim', '오늘 메모'), (?, 'kim', '내일 메모'), "
                     "(?, 'kim', '모레 메모'), (?, 'amy', '남의 메모')",
          {day(0), day(1), day(2), day(1)});
    const auto memos = [&] {
        // The whole table as one string in a set order, so an added, missing or altered row shows
        // up in a single comparison.
        return One(companyDb, "select string_agg(날짜 || 작성자 || '=' || 메모, ',' order by 날짜, 작성자) from 화주하루메모");
    };
    const QString stored = memos();
    // Both cases end on tomorrow: no steps and then Up gives today + 1; two steps up and then Down
    // gives today + 2 - 1.
    const struct {
        const char* name;
        int upsBefore; // day steps up before the outage
        Qt::Key key;
        const char* memoBefore;
    } cases[] = {{"up from today", 0, Qt::Key_Up, "오늘 메모"}, {"down from the day after", 2, Qt::Key_Down, "모레 메모"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        W& w = Shown<W>(QSize(1400, 860));
        w.날짜->edit->setFocus(Qt::TabFocusReason);
        UserKeys::Key(Qt::Key_End); // the day part
        ASSERT_EQ(w.날짜->Date(), today);
        for (int i = 0; i < c.upsBefore; ++i)
            UserKeys::Key(Qt::Key_Up);
        // Proves that the box held another day's memo just before the outage. Otherwise an empty
        // box later on would say nothing.
        ASSERT_EQ(w.하루메모->toPlainText(), QString::fromUtf8(c.memoBefore));
        ui().messages.clear();

        proxy.Refuse(true);
        proxy.CutAll();
        UserKeys::Key(c.key);
        // The date moves although its memo could not be read, which is why the old text has to
        // leave the box.
        EXPECT_EQ(w.날짜->Date(), today.addDays(1));
        EXPECT_FALSE(ui().messages.empty());
        EXPECT_EQ(w.하루메모->toPlainText(), QString());
        EXPECT_TRUE(w.하루메모->isReadOnly());
        proxy.Up();
        QApplication::processEvents();

        ui().messages.clear();
        // With the memo unread, this press acts as a second attempt to read: the table stays as it
        // was, and the box gets tomorrow's text and accepts typing again.
        Press(w.버튼[6]); // 메모저장, nothing typed
        EXPECT_EQ(memos(), stored);
        EXPECT_EQ(w.하루메모->toPlainText(), QStringLiteral("내일 메모"));
        EXPECT_FALSE(w.하루메모->isReadOnly());
        EXPECT_EQ(w.sp->MaxCols(), 6); // the list read with it
        EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();

        QTest::mouseClick(w.하루메모->viewport(), Qt::LeftButton);
        // Ctrl+End puts the cursor behind the loaded text, so the addition is appended: "내일 메모"
        // becomes "내일 메모추가".
        UserKeys::Key(Qt::Key_End, Qt::ControlModifier);
        UserKeys::Compose(QStringLiteral("추가"));
        Press(w.버튼[6]);
        EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(One(companyDb, "select 메모 from 화주하루메모 where 날짜 = ? and 작성자 = 'kim'", {day(1)}),
                  QStringLiteral("내일 메모추가"));
        // Restores the memo so that the second case starts from the same rows. The comparison
        // after it also shows that the save added no row and left amy's memo alone.
        Query(companyDb, "update 화주하루메모 set 메모 = '내일 메모' where 날짜 = ? and 작성자 = 'kim'", {day(1)});
        EXPECT_EQ(memos(), stored);
        window.reset();
        QApplication::processEvents();
    }
}

// The single-client statement: a client picked from the name list as the connection dies shows no
// contact number of the client picked before.
TEST_F(DormantPickOutageTest, ClientStatementPickShowsNoNumberOfThePreviousClient)
{
    using W = frm개별거래처수불현황;
    // Both names begin with 가나, so one typed prefix lists them together, and their numbers differ.
    Query(companyDb, "insert into codecomp (compname, tel) values ('가나상사', '02-111-2222'), ('가나물류', '031-9')");
    W& w = Shown<W>(QSize(1400, 860));
    // Opens the name list and moves the highlight, but leaves Return to the caller so that the
    // connection can be cut in between. One step down reaches 가나물류, two reach 가나상사.
    const auto pick = [&](int downs) {
        UserKeys::Activate(w);
        w.compname->Edit().setFocus(Qt::TabFocusReason);
        // Selects the old name so that typing replaces it instead of adding to it.
        UserKeys::Key(Qt::Key_A, Qt::ControlModifier);
        UserKeys::Type(QStringLiteral("가나"));
        ASSERT_TRUE(w.lstCode->isVisible());
        for (int i = 0; i < downs; ++i)
            UserKeys::Key(Qt::Key_Down);
    };
    pick(2);
    UserKeys::Key(Qt::Key_Return);
    ASSERT_EQ(w.compname->Text(), QStringLiteral("가나상사"));
    ASSERT_EQ(w.txtTel->Text(), "02-111-2222");
    pick(1);
    // Cut after the list has been filled: the name can still be taken from the list, while the
    // number has to be read from the server.
    proxy.Down();
    UserKeys::Key(Qt::Key_Return);
    proxy.Up();
    EXPECT_EQ(w.compname->Text(), QStringLiteral("가나물류"));
    // Empty is the right result here: 02-111-2222 belongs to the previous client and 031-9 could
    // not be read.
    EXPECT_EQ(w.txtTel->Text(), QString());
}
