// The transport history window: kinds, query, summary, layouts and grid events.
#include "DateBoxKit.h"
#include "HistoryFixture.h"
#include "UserKeys.h"

#include "controls/ListBox.h"
#include "controls/rLabel.h"
#include "dispatch/pop배차일보.h"
#include "dispatch/pop양식변경.h"
#include "dispatch/pop출력폼추가.h"
#include "reports/DispatchFields.h"
#include "shell/Config.h"
#include "shell/modINI.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QRadioButton>

using namespace modMain;

// Checks that a menu command picks the window's kind, and that the kind alone decides the title,
// the party label and which controls show. All kinds share one class, so each case reads the
// window back through the kind's own global pointer.
TEST_F(HistoryTest, MenuOpensEachKindAndControlsFollowTheKind)
{
    // The factory takes no arguments and has to be registered before the first command, because
    // the main window creates the history windows through it.
    frmMain::RegisterTransportHistory([] { return new frm운송현황; });
    frmMain& m = frmMain::instance();
    // Sending each id twice separates the two opening rules: 1 + 1 windows for 1401 and 1402, then
    // 2 + 2 + 2 for the other three, which makes the 8 expected below.
    for (int id : {1401, 1401, 1402, 1402, 1403, 1403, 1404, 1404, 1405, 1405})
        m.HandleMenuCommand(id);
    // 1401 and 1402 open once while their window is open; 1403..1405 every time.
    EXPECT_EQ(m.taskWindows().size(), 8);
    // One row per kind. An empty partyLabel means that the party box itself is hidden, not just
    // its label. settle covers buttons 4 and 8 together, and summary is the lower grid sp1.
    struct Case {
        QPointer<QWidget>* global;
        const char* caption;
        const char* partyLabel; // "" hidden
        bool allBox, settle, summary, layoutButtons;
    };
    const QList<Case> cases = {
        {&gTransportHistoryAll, "전체운송내역조회", "거래처", true, false, false, true},
        {&gTransportHistoryClient, "거래처운송내역", "화주명", false, true, true, false},
        {&gTransportHistoryForwarder, "주선사운송내역", "주선사명", false, true, true, false},
        {&gTransportHistoryVehicle, "등록차량운송내역", "차량번호", false, true, true, false},
        {&gTransportHistoryOtherVehicle, "기타차량운송내역", "", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ASSERT_TRUE(*c.global);
        // The global is a plain QWidget pointer, so the cast also proves that the menu created
        // this window class.
        auto* w = dynamic_cast<frm운송현황*>(c.global->data());
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        // isVisibleTo(w) asks whether the control would show if w were shown, so the result does
        // not depend on the window being on screen.
        EXPECT_EQ(w->compname->isVisibleTo(w), *c.partyLabel != 0);
        if (*c.partyLabel)
            EXPECT_EQ(w->rLabel1->Caption(), QString::fromUtf8(c.partyLabel));
        EXPECT_EQ(w->chk전체->isVisibleTo(w), c.allBox);
        EXPECT_EQ(w->버튼배열[4]->isVisibleTo(w), c.settle);
        EXPECT_EQ(w->버튼배열[8]->isVisibleTo(w), c.settle);
        EXPECT_EQ(w->sp1->isVisibleTo(w), c.summary);
        const double summaryWidths[] = {10.5, 16, 10.75, 10.75}; // a date and a signed balance whole
        for (int col = 1; col <= 4; ++col)
            EXPECT_NEAR(w->sp1->ColWidth(col), summaryWidths[col - 1], 0.01) << col;
        EXPECT_EQ(w->버튼배열[10]->isVisibleTo(w), c.layoutButtons);
        EXPECT_FALSE(w->버튼배열[7]->isVisibleTo(w));
        EXPECT_EQ(w->배차월->count(), 25);
        EXPECT_EQ(w->배차월->currentText(), "2026-12");
        // The two date boxes span the whole month chosen in 배차월: 2026-12 gives the 1st to the
        // 31st.
        EXPECT_EQ(w->fndEday[0]->date(), QDate(2026, 12, 1));
        EXPECT_EQ(w->fndEday[1]->date(), QDate(2026, 12, 31));
        EXPECT_EQ(w->작성자->itemText(0), "- 사원선택 -");
        // The prompt is item 0 and counts too, so 3 items mean two selectable users.
        EXPECT_EQ(w->작성자->count(), 3);
        EXPECT_EQ(w->cboReport->currentText(), "기본"); // the layout is applied at loading
        EXPECT_EQ(w->sp->MaxCols(), 14);
        EXPECT_EQ(w->sp->MaxRows(), 0); // no query from the menu
    }
    EXPECT_TRUE(ui().messages.empty());
    // A closed kind opens again.
    delete gTransportHistoryAll.data();
    // The QPointer turns null by itself when the widget is destroyed. The next 1401 relies on that
    // to see that no window is open.
    EXPECT_FALSE(gTransportHistoryAll);
    m.HandleMenuCommand(1401);
    EXPECT_TRUE(gTransportHistoryAll);
}

// Follows the steps of code that fills in and queries this window without showing it. A hidden
// window must raise neither a message nor the name list, even for input that a shown window would
// refuse.
TEST_F(HistoryTest, HiddenWindowQueriedAsItsOpenersDoShowsNoMessage)
{
    for (const char* caption : {"거래처운송내역", "주선사운송내역", "등록차량운송내역", "전체운송내역조회"}) {
        frm운송현황& w = open(QString::fromUtf8(caption), false);
        // noEvents is nonzero while the fields are filled, so that setting the party or the period
        // sets off no query or name list, and goes back to 0 before the query runs.
        w.noEvents = -1;
        w.compname->SetText("");
        march(w);
        w.noEvents = 0;
        // With the party empty and 전체 unticked, a shown window asks for the party. Here the same
        // state has to pass silently.
        w.chk전체->setChecked(false);
        query(w);
        w.하단조회();
        EXPECT_FALSE(w.lstCode->isVisible());
    }
    EXPECT_TRUE(ui().messages.empty());
    // The opener's party: rows listed while hidden, no name list opened.
    frm운송현황& w = open("거래처운송내역", false);
    w.noEvents = -1;
    w.compname->SetText("한빛");
    march(w);
    w.noEvents = 0;
    query(w);
    w.하단조회();
    EXPECT_EQ(keys(w), (QStringList{K2, K4}));
    // Five is the fixed part of the summary: the carried balance 전기이월 and the four totals. A
    // receipt would add a sixth row.
    EXPECT_EQ(w.sp1->MaxRows(), 5);
    EXPECT_FALSE(w.lstCode->isVisible());
    EXPECT_TRUE(ui().messages.empty());
}

// Runs one query for each combination of kind, party, user, settlement state and quick search,
// then compares the listed keys in order and the balance that the same query leaves behind.
TEST_F(HistoryTest, QueryCases)
{
    // find is the text searched for in the field named by quick. balance is 0 where no party is
    // given, although rows are listed, because a balance belongs to one party.
    struct Case {
        const char* caption;
        const char* party;
        const char* user;   // "" all users
        int settled;        // 0 전체, 1 완결, 2 미결
        const char* quick;  // "" none
        const char* find;
        QStringList keys;
        double balance;
    };
    // Sales count as positive and purchases as negative. 한빛 gets 200,000 + 5,000 보관료 for K2 and
    // 120,000 for K4, so 325,000. The vehicle gets 90,000 + 40,000 + 60,000, so -190,000.
    // Settlement is judged per side: K4 is settled for its vehicle and still open for its client.
    // The search text matches part of a value, as 0315 does, and a percent sign is taken
    // literally, so it finds nothing.
    const QList<Case> cases = {
        {"전체운송내역조회", "", "", 0, "", "", {K2, K3, K4, K5, K7}, 0},
        {"전체운송내역조회", "한빛", "", 0, "", "", {K2, K4}, 325000},
        {"거래처운송내역", "한빛", "", 0, "", "", {K2, K4}, 325000},
        {"주선사운송내역", "신속", "", 0, "", "", {K2, K5}, -110000},
        // a registered vehicle lists its own rows in any kind
        {"등록차량운송내역", "서울12가3456", "", 0, "", "", {K4, K5, K7}, -190000},
        {"전체운송내역조회", "서울12가3456", "", 0, "", "", {K4, K5, K7}, -190000},
        {"기타차량운송내역", "", "", 0, "", "", {K3}, 0},
        {"전체운송내역조회", "", "lee", 0, "", "", {K4}, 0},
        {"거래처운송내역", "한빛", "", 1, "", "", {}, 0},
        {"거래처운송내역", "한빛", "", 2, "", "", {K2, K4}, 325000},
        {"등록차량운송내역", "서울12가3456", "", 1, "", "", {K4}, -90000},
        {"전체운송내역조회", "", "", 0, "인수증", "0315", {K2}, 0},
        {"전체운송내역조회", "", "", 0, "상차지", "평택", {K4}, 0},
        {"전체운송내역조회", "", "", 0, "상차지", "%", {}, 0},
        {"전체운송내역조회", "", "", 0, "기타차량", "경기99", {K3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + c.party + " " + c.quick + " " + c.find);
        frm운송현황& w = open(QString::fromUtf8(c.caption));
        march(w);
        w.compname->SetText(QString::fromUtf8(c.party));
        // Without a name the box stays on its prompt item, which means all users.
        if (*c.user)
            w.작성자->setCurrentText(QString::fromUtf8(c.user));
        w.조회구분[c.settled]->setChecked(true);
        if (*c.quick)
            w.간편조회->setCurrentText(QString::fromUtf8(c.quick));
        w.txtFind->SetText(QString::fromUtf8(c.find));
        query(w);
        EXPECT_EQ(keys(w), c.keys);
        EXPECT_DOUBLE_EQ(w.TradeBalance(), c.balance);
        w.close();
    }
    EXPECT_TRUE(ui().messages.empty());
}

// The same dispatches are read through three kinds. A client window shows the sales side, a
// vehicle window the purchase side, and the all-dispatches window both, so the blank cells and the
// settled colour depend on the kind.
TEST_F(HistoryTest, PartyKindsBlankTheOtherSideAndColourSettledRows)
{
    frm운송현황& all = open("전체운송내역조회");
    march(all);
    all.compname->SetText("한빛");
    query(all);
    // Columns follow the default layout 1,2,3,4,15,16,18,20,21,22,7,14,31,5. Column 5 is therefore
    // field 15 (매출금액) and column 6 is field 16 (매입금액).
    EXPECT_EQ(cell(all, K2, 6), "150,000"); // both sides show in the all-dispatches kind
    EXPECT_EQ(cell(all, K2, 13), "위탁");
    // K4 is settled on its vehicle's side, and yet this kind leaves the row uncoloured. The
    // vehicle window further down colours the same row.
    EXPECT_EQ(all.sp->Format(1, rowOf(all, K4)).backColor == frm운송현황::SettledColor(), false);

    frm운송현황& client = open("거래처운송내역");
    march(client);
    client.compname->SetText("한빛");
    query(client);
    // Sales side: 매입금액 and 수수료 empty; the amounts shown with separators.
    EXPECT_EQ(cell(client, K2, 5), "200,000");
    EXPECT_EQ(cell(client, K2, 6), "");
    EXPECT_EQ(cell(client, K2, 7), "");
    EXPECT_EQ(cell(client, K2, 8), "5,000");
    EXPECT_EQ(cell(client, K2, 11), "2024-03-15");

    frm운송현황& vehicle = open("등록차량운송내역");
    march(vehicle);
    vehicle.compname->SetText("서울12가3456");
    query(vehicle);
    // Purchase side: 매출금액 and 보관료 empty; K4 settled by its 출금일.
    EXPECT_EQ(cell(vehicle, K4, 5), "");
    EXPECT_EQ(cell(vehicle, K4, 6), "90,000");
    EXPECT_EQ(vehicle.sp->Format(3, rowOf(vehicle, K4)).backColor, frm운송현황::SettledColor());
    EXPECT_NE(vehicle.sp->Format(3, rowOf(vehicle, K5)).backColor, frm운송현황::SettledColor());
    // The totals bar sums the shown amounts.
    EXPECT_EQ(vehicle.spb->GetText(6, 1).remove(','), "190000");

    // A second query gives the same balance.
    query(vehicle);
    // The balance has to start from zero with each query. A sum carried over from the first run
    // would give -380,000 here.
    EXPECT_DOUBLE_EQ(vehicle.TradeBalance(), -190000);
}

// Pressing the query button with no party has to stop before anything is listed, with the wording
// of the kind. The all-dispatches kind runs once 전체 is ticked, and 기타차량, which has no party box,
// runs as it is.
TEST_F(HistoryTest, EmptyPartyIsRefusedByKindInAShownWindow)
{
    struct Case {
        const char* caption;
        bool allChecked;
        const char* message; // "" runs
    };
    const QList<Case> cases = {
        {"거래처운송내역", false, "화주명을 입력하세요."},
        {"주선사운송내역", false, "주선사명을 입력하세요."},
        {"등록차량운송내역", false, "차량번호를 입력하세요."},
        {"전체운송내역조회", false, "거래처를 입력하세요."},
        {"전체운송내역조회", true, ""},
        {"기타차량운송내역", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The recorded messages outlive a window, so they are cleared for each case. Otherwise an
        // earlier refusal would count against the next one.
        ui().messages.clear();
        frm운송현황& w = open(QString::fromUtf8(c.caption));
        march(w);
        w.chk전체->setChecked(c.allChecked);
        w.버튼배열[0]->Click();
        if (*c.message) {
            EXPECT_EQ(ui().Texts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(w.sp->MaxRows(), 0);
        } else {
            EXPECT_TRUE(ui().messages.empty());
            EXPECT_GT(w.sp->MaxRows(), 0);
        }
        w.close();
    }
}

// Sorting is driven twice, first by calling 조회 with a caption and then by pressing the grid
// header. Both use the window's SortOrder field, which is why it is set by hand before each direct
// call.
TEST_F(HistoryTest, SortCaptionsAndHeaderPresses)
{
    frm운송현황& w = open("전체운송내역조회");
    // The period starts in February so that K1 and K6 join the March rows and the list covers more
    // dates.
    setPeriod(w, QDate(2024, 2, 1), QDate(2024, 3, 31));
    query(w);
    EXPECT_EQ(keys(w), (QStringList{K1, K6, K2, K3, K4, K5, K7}));
    w.SortOrder = "DESC";
    w.조회("", "날짜");
    EXPECT_EQ(keys(w), (QStringList{K7, K5, K3, K4, K2, K6, K1}));
    // Another caption: dates ascending, the column descending within a date.
    w.조회("", "매출금액");
    // K3 (300,000) and K4 (120,000) share a date, so they are the pair that changes places: K3
    // first when descending, K4 first when ascending. The other rows keep their order by date.
    EXPECT_EQ(keys(w), (QStringList{K1, K6, K2, K3, K4, K5, K7}));
    w.SortOrder = "ASC";
    w.조회("", "매출금액");
    EXPECT_EQ(keys(w), (QStringList{K1, K6, K2, K4, K3, K5, K7}));

    // Header presses: the first sorts ascending, the next one descending, whatever the column.
    auto press = [&](int col) {
        double x, y, cw, ch;
        // The handler receives a position and not a column, so the horizontal middle is taken from
        // the cell in row 1. A failed ASSERT leaves just this lambda, and the test goes on after
        // it.
        ASSERT_TRUE(w.sp->GetCellPos(col, 1, x, y, cw, ch));
        short button = 1, shift = 0;
        float fx = float(x + cw / 2), fy = float(y - 90); // in the header, above row 1
        w.sp->MouseDown(button, shift, fx, fy);
    };
    w.SortOrder = "ASC";
    press(5); // 매출금액
    EXPECT_EQ(keys(w), (QStringList{K1, K6, K2, K4, K3, K5, K7}));
    // The press sorts with the current value and then flips it for the next press. The flip
    // belongs to the window and not to a column, so pressing 날짜 next sorts descending.
    EXPECT_EQ(w.SortOrder, "DESC");
    press(1); // 날짜, descending now
    EXPECT_EQ(keys(w).first(), K7);
    EXPECT_EQ(w.SortOrder, "ASC");
}

// Checks the lower grid line by line: the carried balance, four totals for the period, then the
// party's receipts, each with a running balance. Sales are cut by day, but receipts are chosen by
// their 배차월, so a receipt dated outside the period can still be listed.
TEST_F(HistoryTest, PeriodSummaryCases)
{
    // The receipts cover the distinctions that matter: 구분 0, 1 and null, one whose 날짜 lies in
    // April while its 배차월 is March, and one of another client that must not appear in any case.
    Query(companyDb, "insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 금액, 메모, 메모2) values "
                     "('2024-02-20', '2024-02', 0, '한빛', 50000, 'a', 'x'), "
                     "('2024-03-18', '2024-03', 1, '한빛', 10000, 'b', 'y'), "
                     "('2024-04-02', '2024-03', null, '한빛', 20000, 'c', 'z'), "
                     "('2024-04-05', '2024-04', 0, '한빛', 30000, 'd', 'w'), "
                     "('2024-03-19', '2024-03', 0, '대성', 99999, 'other', '')");
    // With monthly set, the window counts the whole 배차월 and not the days, so both dates may be
    // equal. Amounts are compared without separators.
    struct Case {
        const char* name;
        QDate from, to;
        bool monthly;
        QList<QStringList> rows; // 날짜, 적요, 금액, 누계 as stored
    };
    // In the first case 252,000 carried plus 120,000 sales make 372,000. The 구분 1 entry of 10,000
    // shows as -10000 and raises the balance to 382,000; the entry with a null 구분 acts like 0 and
    // lowers it by 20,000 to 362,000. The receipt of 2024-04-02 is listed although the period ends
    // on 03-20, because its 배차월 is March.
    const QList<Case> cases = {
        {"daily cut",
         QDate(2024, 3, 15),
         QDate(2024, 3, 20),
         false,
         {{"", "전기이월", "", "252000"},
          {"", "기간내 매출총액", "120000", "372000"},
          {"", "기간내 매입총액", "0", "372000"},
          {"", "수수료총액", "0", "372000"},
          {"", "보관료총액", "0", "372000"},
          {"2024-03-18", "b y", "-10000", "382000"},
          {"2024-04-02", "c z", "20000", "362000"}}},
        {"daily, the end's day before the start's: the end month's receipt is listed",
         QDate(2024, 3, 15),
         QDate(2024, 4, 10),
         false,
         {{"", "전기이월", "", "252000"},
          {"", "기간내 매출총액", "120000", "372000"},
          {"", "기간내 매입총액", "0", "372000"},
          {"", "수수료총액", "0", "372000"},
          {"", "보관료총액", "0", "372000"},
          {"2024-03-18", "b y", "-10000", "382000"},
          {"2024-04-02", "c z", "20000", "362000"},
          {"2024-04-05", "d w", "30000", "332000"}}},
        {"daily from the last day of January to the first of March",
         QDate(2024, 1, 31),
         QDate(2024, 3, 1),
         false,
         {{"", "전기이월", "", "0"},
          {"", "기간내 매출총액", "107000", "107000"},
          {"", "기간내 매입총액", "0", "107000"},
          {"", "수수료총액", "0", "107000"},
          {"", "보관료총액", "0", "107000"},
          {"2024-02-20", "a x", "50000", "57000"},
          {"2024-03-18", "b y", "-10000", "67000"},
          {"2024-04-02", "c z", "20000", "47000"}}},
        {"monthly February 2024",
         QDate(2024, 2, 10),
         QDate(2024, 2, 10),
         true,
         {{"", "전기이월", "", "0"},
          {"", "기간내 매출총액", "107000", "107000"},
          {"", "기간내 매입총액", "0", "107000"},
          {"", "수수료총액", "0", "107000"},
          {"", "보관료총액", "0", "107000"},
          {"2024-02-20", "a x", "50000", "57000"}}},
        {"start after end: no receipt lines",
         QDate(2024, 3, 20),
         QDate(2024, 3, 10),
         false,
         {{"", "전기이월", "", "372000"},
          {"", "기간내 매출총액", "0", "372000"},
          {"", "기간내 매입총액", "0", "372000"},
          {"", "수수료총액", "0", "372000"},
          {"", "보관료총액", "0", "372000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm운송현황& w = open("거래처운송내역");
        setPeriod(w, c.from, c.to);
        // 기간옵션[0] selects the daily cut and [1] the monthly one.
        w.기간옵션[c.monthly ? 1 : 0]->setChecked(true);
        w.compname->SetText("한빛");
        w.하단조회();
        QList<QStringList> got;
        for (int r = 1; r <= w.sp1->MaxRows(); ++r)
            got << QStringList{w.sp1->Value(1, r), w.sp1->Value(2, r), w.sp1->Value(3, r), w.sp1->Value(4, r)};
        EXPECT_EQ(got, c.rows);
        w.close();
    }
    // A party on both sides: its sales less the purchases, plus the commission.
    frm운송현황& f = open("주선사운송내역");
    march(f);
    f.compname->SetText("신속");
    f.하단조회();
    // Row 5 is 보관료총액, the last of the fixed lines, so its 누계 in column 4 already contains the
    // carried balance and all the totals.
    EXPECT_EQ(f.sp1->Value(4, 5), "-90000");
    // Empty party: no rows.
    f.compname->SetText("");
    f.하단조회();
    EXPECT_EQ(f.sp1->MaxRows(), 0);
}

// Layouts are stored per user, 구분 and title. The test follows one from the list box to the grid
// and on to the ini file that remembers the last choice.
TEST_F(HistoryTest, LayoutsListApplyAndRemember)
{
    Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values "
                     "('kim', '운송현황', '간단', '1,2,15,', '1000,2000,1500,'), "
                     "('park', '거래처운송내역', '남의것', '1,', '900,')");
    frm운송현황& w = open("전체운송내역조회");
    // The two entries are 간단, inserted above, and 기본. The layout of park belongs to another 구분 and
    // does not appear in this list.
    EXPECT_EQ(w.cboReport->count(), 2);
    EXPECT_EQ(w.cboReport->currentText(), "간단"); // the first title on a first start
    // The order list 1,2,15, ends with a comma, which must not produce a fourth, empty column.
    EXPECT_EQ(w.sp->MaxCols(), 3);
    // Row 0 is the header. The third column carries field 15, so a layout lists field numbers and
    // not grid positions.
    EXPECT_EQ(w.sp->GetText(3, 0), "매출금액");
    march(w);
    w.cboReport->setCurrentText("기본"); // a shown window queries at once
    EXPECT_EQ(w.sp->MaxCols(), 14);
    EXPECT_EQ(keys(w).size(), 5);
    // The ini key is the 구분 followed by 출력폼. Having the kind in the key is what keeps the choices
    // of different kinds apart.
    EXPECT_EQ(modINI::ReadIniValue("옵션", "운송현황출력폼", gSettingIniPath), "기본");
    // The next window of the kind chooses the remembered title; another kind keeps its own.
    frm운송현황& again = open("전체운송내역조회");
    EXPECT_EQ(again.cboReport->currentText(), "기본");
    frm운송현황& client = open("거래처운송내역");
    EXPECT_EQ(client.cboReport->currentText(), "기본");
    EXPECT_EQ(modINI::ReadIniValue("옵션", "거래처운송내역출력폼", gSettingIniPath), "기본");
}

// A layout whose width list is short or not numeric: the message once, then the operation ends
// (no query, the totals bar not laid out again).
TEST_F(HistoryTest, BadWidthListShowsItsErrorAndEndsTheLayoutStep)
{
    // Widths pair with the fields by position. 짧은폭 has three fields but two widths, so reading the
    // third fails with error 9; 글자폭 has a word as its second width, which fails with error 13.
    Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values "
                     "('kim', '운송현황', '짧은폭', '1,2,15,', '1000,2000,'), "
                     "('kim', '운송현황', '글자폭', '1,2,15,', '1000,넓게,1500,')");
    frm운송현황& w = open("전체운송내역조회");
    march(w);
    // A good layout is applied first so that there are five rows and a laid-out totals bar to
    // compare with after the failure.
    w.cboReport->setCurrentText("기본");
    ASSERT_EQ(keys(w).size(), 5);
    const int totalsCols = w.spb->MaxCols();
    const struct {
        const char* title;
        const char* message;
    } cases[] = {{"짧은폭", "에러번호 : 9\n에러내용 : 첨자 범위를 벗어났습니다."},
                 {"글자폭", "에러번호 : 13\n에러내용 : 형식이 일치하지 않습니다."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ui().messages.clear();
        w.cboReport->setCurrentText(QString::fromUtf8(c.title));
        EXPECT_EQ(ui().Texts(), QStringList{QString::fromUtf8(c.message)});
        // The rows of the previous layout must be gone as well. Left standing, they would sit
        // under columns that no longer match them.
        EXPECT_EQ(w.sp->MaxRows(), 0);
        EXPECT_EQ(w.spb->MaxCols(), totalsCols);
    }
}

// Layout changes made in the grid go back to the 출력폼 table. Saving the order may create a row for
// the current user, while saving the widths changes just a row that the user already has.
TEST_F(HistoryTest, ColumnWidthsAndOrderAreKept)
{
    frm운송현황& w = open("전체운송내역조회");
    march(w);
    w.chk전체->setChecked(true);
    query(w);
    // Moving 매출금액 (column 5) to the front writes an order list starting with 15.
    w.sp->Data().MoveColumn(5, 1);
    // The column was moved in the grid's data directly, so the save is called explicitly here. It
    // writes the order and the widths together, because the two lists are matched by position.
    w.SaveColumnOrder();
    const QString order = value("select 순서배열 from 출력폼 where 사용자 = 'kim' and 구분 = '운송현황' and 제목 = '기본'");
    EXPECT_EQ(order, "15,1,2,3,4,16,18,20,21,22,7,14,31,5,");
    const QString widths = value("select 길이배열 from 출력폼 where 사용자 = 'kim' and 구분 = '운송현황' and 제목 = '기본'");
    EXPECT_TRUE(widths.startsWith("1100,1100,1300,")) << widths.toStdString();
    // A width change updates the widths only.
    w.sp->SetUnitType(2);
    w.sp->SetColWidth(3, 2400);
    w.sp->SetUnitType(0);
    w.SaveColumnWidths();
    EXPECT_EQ(value("select 길이배열 from 출력폼 where 사용자 = 'kim' and 구분 = '운송현황' and 제목 = '기본'")
                  .split(',')
                  .value(2),
              "2400");
    // Another user's layout: a width change writes nothing, a release inserts the user's own row.
    Query(companyDb, "delete from 출력폼 where 사용자 = 'kim' and 구분 = '기타운송내역'");
    Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values ('park', '기타운송내역', '공용', '1,2,', '1000,1000,')");
    frm운송현황& other = open("기타차량운송내역");
    other.SaveColumnWidths();
    EXPECT_EQ(count("select count(*) from 출력폼 where 사용자 = 'kim' and 구분 = '기타운송내역'"), 0);
    other.SaveColumnOrder();
    EXPECT_EQ(value("select 순서배열 from 출력폼 where 사용자 = 'kim' and 구분 = '기타운송내역' and 제목 = '공용'"), "1,2,");
}

// An edit runs from the caption to the table column. The first half calls the write directly for
// each caption; the second half goes through the grid with mouse and keyboard, including the
// cancelled and the refused edit.
TEST_F(HistoryTest, FieldCatalogueAndInPlaceEdit)
{
    // Caption -> column, and the value written.
    struct Case {
        const char* caption;
        const char* typed;
        const char* column;
        const char* stored; // "" nothing written (column keeps its value)
    };
    // Several captions do not write to the column of the same name: 차량번호 goes to 비고, 비고 to 상차일자
    // and 화물비고 to 은행명. Amounts lose their separators, and text that is no number becomes 0. 실적신고
    // is stored as a code, 2 for 위탁 and 0 for 기타. 매출업체 and 날짜 are not written at all.
    const QList<Case> cases = {
        {"상차지", "부산항", "상차지", "부산항"},
        {"차량번호", "7788", "비고", "7788"},
        {"비고", "오전상차", "상차일자", "오전상차"},
        {"화물비고", "냉장", "은행명", "냉장"},
        {"계산서", "발행", "하차일자", "발행"},
        {"예금주", "홍길동", "예금주2", "홍길동"},
        {"거래선", "메모1", "메모", "메모1"},
        {"차량전화", "010-9999-8888", "차량연락처", "010-9999-8888"},
        {"매출금액", "1,500.5", "매출금액", "1500.5"},
        {"보관료", "abc", "보관료", "0"},
        {"실적신고", "위탁", "실적신고", "2"},
        {"실적신고", "기타", "실적신고", "0"},
        {"매출업체", "바뀐업체", "매출처", "한빛"},
        {"날짜", "2099-01-01", "날짜", "2024-03-10"},
    };
    frm운송현황& w = open("전체운송내역조회");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The call returns true for the two captions that write nothing as well, so true does not
        // prove that a value was stored.
        EXPECT_TRUE(w.배차항목수정(K2, QString::fromUtf8(c.caption), QString::fromUtf8(c.typed)));
        const QString column = QString::fromUtf8(c.column);
        const bool number = column == "매출금액" || column == "보관료";
        // trim_scale drops trailing zeros, so 1500.5 compares equal whatever number of decimals
        // the column keeps.
        const QString expr = number ? "trim_scale(" + column + ")::text" : column + "::text";
        EXPECT_EQ(value("select " + expr + " from 배차일보 where 일련번호 = ?", {K2}), QString::fromUtf8(c.stored));
    }
    // The number is the field number used in layouts, and 0 means not found. The match is exact: a
    // leading space is enough to miss.
    EXPECT_EQ(w.배차항목번호("비고"), 29);
    EXPECT_EQ(w.배차항목번호(" 비고"), 0);
    EXPECT_EQ(w.배차항목번호(""), 0);
    EXPECT_EQ(w.배차추가항목(0), "");
    EXPECT_EQ(w.배차추가항목(33), "");

    // Through the grid: a double click, a typed text, leaving the cell.
    march(w);
    query(w);
    const int r = rowOf(w, K4);
    ASSERT_GT(r, 0);
    auto typeInto = [&](int col, const QString& text, Qt::Key before = Qt::Key_unknown) {
        DoubleClickCell(*w.sp, col, r);
        // A double click takes the grid out of row selection, because a cell can be edited just in
        // normal mode. The green background marks the cell being edited.
        EXPECT_EQ(w.sp->GetOperationMode(), OperationMode::Normal);
        EXPECT_TRUE(w.sp->EditMode());
        EXPECT_EQ(w.sp->Format(col, r).backColor, QColor(224, 255, 224));
        auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(ed);
        ASSERT_TRUE(ed->isVisible());
        // Ctrl+A selects the old text so that the typed text replaces it and is not added to it.
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, text);
        if (before != Qt::Key_unknown)
            QTest::keyClick(ed, before);
        // The write happens on leaving the cell, so the click needs a row below. K4 has one, since
        // K5 follows it in this list.
        ClickCell(*w.sp, col, r + 1); // the cursor leaves the cell
    };
    typeInto(14, " Pier 7 ");
    EXPECT_EQ(w.sp->GetOperationMode(), OperationMode::ExtendedSelect);
    // The stored value is trimmed, while the cell keeps the text as typed with its spaces until
    // the row is read again, as the check after Esc shows.
    EXPECT_EQ(value("select 상차지 from 배차일보 where 일련번호 = ?", {K4}), "Pier 7");
    EXPECT_FALSE(w.CellEdited);
    // Esc in the editor puts the cell's text back: leaving it writes nothing new.
    typeInto(14, "Pier 9", Qt::Key_Escape);
    EXPECT_EQ(w.sp->GetText(14, r), " Pier 7 ");
    EXPECT_EQ(value("select 상차지 from 배차일보 where 일련번호 = ?", {K4}), "Pier 7");
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('|').toStdString();
    // A write the column refuses: the data-error message, and the cell shows the stored value.
    Query(companyDb, "alter table 배차일보 add constraint 매출금액_한도 check (매출금액 < 1000000)");
    typeInto(5, "2000000");
    ASSERT_FALSE(ui().messages.empty());
    // The rest of the message comes from the database, so just the prefix is compared.
    EXPECT_TRUE(ui().messages.back().text.startsWith("에러번호 : "));
    EXPECT_EQ(w.sp->GetText(5, r), "120,000");
    EXPECT_EQ(value("select 매출금액::integer from 배차일보 where 일련번호 = ?", {K4}), "120000");
}

// Leaving a cell gives it back its resting background. The handler has to choose between the
// settled colour and the row stripe, so it is called once from a settled row and once from an open
// one.
TEST_F(HistoryTest, LeavingACellKeepsASettledRowsColour)
{
    frm운송현황& w = open("등록차량운송내역");
    march(w);
    w.compname->SetText("서울12가3456");
    query(w);
    // The local variable open hides the helper of the same name, so no further window can be
    // opened by that name below this line.
    const int settled = rowOf(w, K4), open = rowOf(w, K5);
    bool cancel = false;
    w.sp->LeaveCell(2, settled, 2, open, cancel);
    EXPECT_EQ(w.sp->Format(2, settled).backColor, frm운송현황::SettledColor());
    w.sp->LeaveCell(2, open, 2, settled, cancel);
    // An unsettled row gets its stripe back by parity: grey on even rows, white on odd ones.
    const QColor stripe = open % 2 == 0 ? QColor(239, 239, 239) : QColor(255, 255, 255);
    EXPECT_EQ(w.sp->Format(2, open).backColor, stripe);
}

// A click in column 0, the row header, opens the dispatch in a pop-up. When it closes, the row is
// left alone, rewritten or removed, depending on how it was closed and on what the table then
// holds.
TEST_F(HistoryTest, RowOpeningRefreshesOrDropsTheRow)
{
    frm운송현황& w = open("거래처운송내역");
    march(w);
    w.compname->SetText("한빛");
    query(w);
    const int r = rowOf(w, K2);
    // Closed with its close command: nothing refreshed.
    Query(companyDb, "update 배차일보 set 매출금액 = 0, 상차지 = '마산' where 일련번호 = ?", {K2});
    int shown = 0;
    // The hook stands in for the modal loop: it receives the dialog, acts on it and returns its
    // result. Each stage replaces the hook before its click.
    ui().onDialog = [&](QDialog& d) {
        auto* p = dynamic_cast<pop배차일보*>(&d);
        EXPECT_TRUE(p);
        ++shown;
        if (p)
            p->버튼배열_Click(3);
        return int(QDialog::Rejected);
    };
    w.sp->Click(0, r);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(w.sp->GetText(14, r), "부산");
    // Esc: the row is rewritten, every field (an amount set to 0 empties its cell).
    ui().onDialog = [&](QDialog& d) {
        ++shown;
        d.reject();
        return int(QDialog::Rejected);
    };
    w.sp->Click(0, r);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(w.sp->GetText(14, r), "마산");
    EXPECT_EQ(w.sp->GetText(5, r), "");
    EXPECT_EQ(w.sp1->MaxRows(), 5); // the summary rebuilt
    // Saved in the pop-up: the row shows the saved fields.
    gMachineGuid = "5E8F0D1A-2B3C-4D5E-8F90-A1B2C3D4E5F6";
    ui().onDialog = [&](QDialog& d) {
        auto* p = dynamic_cast<pop배차일보*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        p->entry->상차지->SetText("진해");
        // Button 1 saves. The hook passes on the result that the dialog set for itself, so the
        // window reacts as it does to a real save.
        p->버튼배열_Click(1);
        return d.result();
    };
    w.sp->Click(0, r);
    EXPECT_EQ(value("select 상차지 from 배차일보 where 일련번호 = ?", {K2}), "진해");
    EXPECT_EQ(w.sp->GetText(14, r), "진해");
    // Deleted in the pop-up: the row leaves the list.
    ui().onDialog = [&](QDialog& d) {
        Query(companyDb, "delete from 배차일보 where 일련번호 = ?", {K2});
        d.reject();
        return int(QDialog::Rejected);
    };
    w.sp->Click(0, r);
    // The rewrite found no record for K2, so the row was taken out and K4 alone remains.
    EXPECT_EQ(keys(w), QStringList{K4});
    // A data cell or the header opens nothing.
    w.sp->Click(2, 1);
    w.sp->Click(0, 0);
    EXPECT_EQ(shown, 2);
}

// The totals have to agree with the cells the user sees, not with the stored fractions, and have
// to stay the same after a row is rewritten.
TEST_F(HistoryTest, TotalsBarSumsTheShownAmountsAfterTheQueryAndAfterARowOpening)
{
    // Amounts with fractions: each cell shows whole won, and the bar sums what the cells show.
    Query(companyDb, "update 배차일보 set 매출금액 = 매출금액 + 0.6, 매입금액 = 매입금액 + 0.4 where 날짜 like '2024-03-%'");
    frm운송현황& w = open("전체운송내역조회");
    march(w);
    query(w);
    ASSERT_EQ(w.sp->MaxRows(), 5);
    // 200,001 + 300,001 + 120,001 + 50,001 + 70,001 and 150,000 + 250,000 + 90,000 + 40,000 + 60,000.
    const QStringList expected{"740,005", "590,000"};
    // Each sale rounds up by 0.4 and each purchase down by 0.4. Summing the stored values would
    // give 740,003 and 590,002, so the two expected figures tell the methods apart.
    EXPECT_EQ((QStringList{w.spb->GetText(5, 1), w.spb->GetText(6, 1)}), expected);
    const int r = rowOf(w, K2);
    ui().onDialog = [](QDialog& d) {
        d.reject();
        return int(QDialog::Rejected);
    };
    // The row is opened with a real mouse click on the header. Header sections count from 0 and
    // grid rows from 1, hence r - 1.
    const QHeaderView* rows = w.sp->verticalHeader();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      QPoint(rows->width() / 2, rows->sectionViewportPosition(r - 1) + rows->sectionSize(r - 1) / 2));
    EXPECT_EQ(w.sp->GetText(5, r), "200,001");
    EXPECT_EQ((QStringList{w.spb->GetText(5, 1), w.spb->GetText(6, 1)}), expected);
}

// Grouping orders the rows by the chosen column and puts a subtotal row after each block. Those
// rows are told apart by a mark, so that no data row is mistaken for one.
TEST_F(HistoryTest, GroupingInsertsMarkedSubtotalRows)
{
    frm운송현황& w = open("전체운송내역조회");
    march(w);
    query(w);
    w.스프레드그룹화(2); // by 매출업체
    // 대성 (K3, K7), 신속 (K5), 한빛 (K2, K4): three subtotal rows.
    QStringList tags;
    for (int r = 1; r <= w.sp->MaxRows(); ++r)
        tags << (frm운송현황::IsSubtotalRow(*w.sp, r) ? QString("sub") : w.sp->GetText(2, r));
    EXPECT_EQ(tags, (QStringList{"대성", "대성", "sub", "신속", "sub", "한빛", "한빛", "sub"}));
    // Value returns the number without separators. The subtotals stand in rows 3, 5 and 8: 300,000
    // + 70,000 for 대성, 50,000 for 신속 and 200,000 + 120,000 for 한빛.
    EXPECT_EQ(w.sp->Value(5, 3), "370000");
    EXPECT_EQ(w.sp->Value(5, 5), "50000");
    EXPECT_EQ(w.sp->Value(5, 8), "320000");
    // No data row is overwritten, also when its last column is empty or 0.
    EXPECT_EQ(w.sp->Value(5, 1).toDouble() + w.sp->Value(5, 2).toDouble(), 370000);
    // A subtotal row is outlined in black from the first to the last column; a data row is not.
    const int last = w.sp->MaxCols();
    // The outline is spread over the cells: the first one adds the left edge and the last one the
    // right edge, and both carry the top and bottom lines.
    EXPECT_EQ(w.sp->Format(1, 3).outline, CellFormat::Left | CellFormat::Top | CellFormat::Bottom);
    EXPECT_EQ(w.sp->Format(last, 3).outline, CellFormat::Right | CellFormat::Top | CellFormat::Bottom);
    EXPECT_EQ(w.sp->Format(2, 2).outline, 0);
    // Pending layout and paint events are handled first, so that the picture and the cell
    // rectangles describe the same state.
    QApplication::processEvents();
    const QImage shot = w.sp->viewport()->grab().toImage();
    // Model indexes count from 0, so index(2, 1) is the subtotal in row 3 and index(1, 1) the data
    // row above it, both in column 2.
    const QRect sub = w.sp->visualRect(w.sp->model()->index(2, 1)), data = w.sp->visualRect(w.sp->model()->index(1, 1));
    EXPECT_EQ(shot.pixelColor(sub.center().x(), sub.top()), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(sub.center().x(), sub.bottom()), QColor(Qt::black));
    EXPECT_NE(shot.pixelColor(data.center().x(), data.top()), QColor(Qt::black));
    // A further level by 매입차량 inside the blocks.
    w.스프레드그룹화_추가(4);
    int subtotals = 0;
    for (int r = 1; r <= w.sp->MaxRows(); ++r)
        subtotals += frm운송현황::IsSubtotalRow(*w.sp, r);
    EXPECT_EQ(subtotals, 5); // 대성's two vehicles differ, and so do 한빛's
    // An empty list gets no subtotal row.
    frm운송현황& empty = open("전체운송내역조회");
    empty.스프레드그룹화(1);
    EXPECT_EQ(empty.sp->MaxRows(), 0);
}

// Takes a layout through its whole life: title dialog, field editor, use in the grid, deletion.
// Both dialogs open from a single click, so one hook serves them and tells them apart by type.
TEST_F(HistoryTest, LayoutAddEditAndDelete)
{
    frm운송현황& w = open("전체운송내역조회");
    march(w);
    // "+": a new title, then the editor on it; two fields clicked.
    ui().onDialog = [&](QDialog& d) {
        if (auto* add = dynamic_cast<pop출력폼추가*>(&d)) {
            EXPECT_EQ(add->출력폼구분, "운송현황");
            add->출력폼명칭->SetText("두칸");
            // The question appears inside AcceptTitle, so its answer has to be queued beforehand.
            ui().answers.push_back(MsgResult::Yes);
            add->AcceptTitle();
            return d.result();
        }
        if (auto* editor = dynamic_cast<pop양식변경*>(&d)) {
            editor->AddField(0);  // 날짜
            // AddField counts from 0 and the stored list from 1, so 0 and 14 are saved as 1,15,.
            editor->AddField(14); // 매출금액
            editor->버튼배열[1]->Click();
            return d.result();
        }
        return int(QDialog::Rejected);
    };
    w.버튼배열[10]->Click();
    EXPECT_EQ(w.cboReport->currentText(), "두칸");
    EXPECT_EQ(value("select 순서배열 from 출력폼 where 사용자 = 'kim' and 구분 = '운송현황' and 제목 = '두칸'"), "1,15,");
    EXPECT_EQ(w.sp->MaxCols(), 2);
    EXPECT_EQ(keys(w).size(), 5); // applied and queried
    EXPECT_EQ(w.sp->GetText(2, 0), "매출금액");
    // "-": asked, deleted, the first title applied.
    ui().answers.push_back(MsgResult::Yes);
    w.버튼배열[11]->Click();
    EXPECT_EQ(count("select count(*) from 출력폼 where 구분 = '운송현황' and 제목 = '두칸'"), 0);
    EXPECT_EQ(w.cboReport->currentText(), "기본");
    EXPECT_EQ(w.sp->MaxCols(), 14);
}

class DemoHistoryTest : public DemoDbTest {};

// Runs the window on the demo company's data and checks that a client there has dispatches and
// receipts. Most checks are lower bounds, because the exact amounts are not what is tested.
TEST_F(DemoHistoryTest, DemoCompanyFillsAClientsWindow)
{
    OpenAll();
    gLoginId = "kim";
    // The mode has to be set before the window is constructed, because the constructor already
    // loads the layouts of that kind.
    gTransportHistoryMode = "거래처운송내역";
    frm운송현황 w;
    EXPECT_EQ(w.cboReport->currentText(), "기본출력폼"); // the demo's shared layout
    w.compname->SetText("(주)한빛물산");
    // A period from 2000 to 2100 keeps the result independent of the dates in the demo data.
    w.fndEday[0]->setDate(QDate(2000, 1, 1));
    w.fndEday[1]->setDate(QDate(2100, 12, 31));
    w.조회("", "");
    w.하단조회();
    EXPECT_GT(w.sp->MaxRows(), 0);
    EXPECT_EQ(w.sp->MaxCols(), 15);
    EXPECT_GT(w.sp1->MaxRows(), 5); // its receipts
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(HistoryTest, PartyBoxOffersTheKindsNamesAndAPickQueries)
{
    // 한빛주선 begins like the clients but has 거래처구분 1, so it would turn up in the list if the names
    // were filtered by prefix alone.
    Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분) values ('한솔', 0), ('한빛주선', 1)");
    frm운송현황& w = open("거래처운송내역");
    march(w);
    // The list belongs to a box that is being typed in, so the window is activated and the box
    // focused before the text changes.
    w.activateWindow();
    w.compname->SetFocus();
    QApplication::processEvents();
    w.compname->SetText("한");
    QApplication::processEvents();
    ASSERT_TRUE(w.lstCode->isVisible());
    QStringList offered;
    for (int i = 0; i < w.lstCode->count(); ++i)
        offered << w.lstCode->item(i)->text();
    EXPECT_EQ(offered, (QStringList{"한빛", "한솔"})); // clients only, not the forwarder
    // The keys go to the edit box and not to the list: the box moves the selection and takes over
    // the name. The first Down lands on the first entry, 한빛.
    QTest::keyClick(&w.compname->Edit(), Qt::Key_Down);
    QTest::keyClick(&w.compname->Edit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w.compname->Text(), "한빛");
    EXPECT_FALSE(w.lstCode->isVisible());
    // The query button was not pressed. Picking the name filled both the upper list and the
    // summary.
    EXPECT_EQ(keys(w), (QStringList{K2, K4}));
    EXPECT_EQ(w.sp1->MaxRows(), 5);
}

// A query that fails must not leave the rows, the balance or the totals of the previous one
// standing, since they would look like the answer to the new query.
TEST_F(HistoryTest, FailedQueryEmptiesTheListAndItsTotals)
{
    frm운송현황& vehicle = open("등록차량운송내역");
    march(vehicle);
    vehicle.compname->SetText("서울12가3456");
    QTest::mouseClick(vehicle.버튼배열[0]->findChild<QPushButton*>("isButton1"), Qt::LeftButton); // 조회
    // These checks make sure there is something to clear; on an empty window the expectations at
    // the end would hold without proving anything.
    ASSERT_GT(vehicle.sp->MaxRows(), 0);
    ASSERT_NE(vehicle.TradeBalance(), 0);
    ASSERT_FALSE(vehicle.spb->GetText(6, 1).isEmpty());
    ASSERT_TRUE(ui().messages.empty());

    // the database lost and its server out of reach
    Config::SetOverride("central/port", "1");
    TestCluster::KillSessions(companyDb);
    QTest::mouseClick(vehicle.버튼배열[0]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    // Exactly one message is expected, although the list, the balance and the totals bar are all
    // affected by the same failure.
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[0].text.startsWith(QStringLiteral("에러번호 : 3709\n")));
    EXPECT_EQ(vehicle.sp->MaxRows(), 0);
    EXPECT_EQ(vehicle.TradeBalance(), 0);
    EXPECT_EQ(vehicle.spb->GetText(6, 1), "");
}

// Emptying the party box (typed, everything selected, deleted) lists every party of the window's kind.
TEST_F(HistoryTest, EmptyingThePartyBoxListsEveryPartyOfTheKind)
{
    // The second forwarder gives that kind at least two names as well, which the size check below
    // requires.
    Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분) values ('한솔', 0), ('한빛주선', 1), ('한강주선', 1)");
    struct Case {
        const char* caption;
        const char* expected;
    };
    const Case cases[] = {
        {"거래처운송내역", "select 거래처명 as vName from 거래처정보 where 거래처구분 = 0 order by vName"},
        {"주선사운송내역", "select 거래처명 as vName from 거래처정보 where 거래처구분 = 1 order by vName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        frm운송현황& w = open(QString::fromUtf8(c.caption));
        march(w);
        // The expected names are sorted by the database itself, so the comparison does not depend
        // on how Qt would order Korean text.
        const QStringList expected = FirstColumn(companyDb, QString::fromUtf8(c.expected));
        ASSERT_GE(expected.size(), 2);
        EXPECT_EQ(UserKeys::ItemsAfterEmptying(w, *w.compname, *w.lstCode, QStringLiteral("한")), expected);
    }
}

// The period boxes take a typed date as every date box of the program does, and refuse a date that
// does not exist with the program's message, keeping the date they showed.
TEST_F(HistoryTest, PeriodBoxesTakeATypedDateAndRefuseOneThatDoesNotExist)
{
    // The window keeps its opening period, December 2026, because the refused cases expect those
    // dates back.
    frm운송현황& w = open("전체운송내역조회");
    const struct {
        int box;
        const char* typed;
        QDate shown;
        bool refused;
    } cases[] = {{0, "20261120", QDate(2026, 11, 20), false}, {1, "20261120", QDate(2026, 11, 20), false},
                 {0, "2026-11-21", QDate(2026, 11, 21), false}, {1, "20260231", QDate(2026, 12, 31), true},
                 {0, "20261301", QDate(2026, 12, 1), true},     {1, "2026", QDate(2026, 12, 31), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " " << c.typed);
        // Both boxes are set back for each case, so that a refused date is compared with a known
        // value and not with what the case before left.
        w.fndEday[0]->setDate(QDate(2026, 12, 1));
        w.fndEday[1]->setDate(QDate(2026, 12, 31));
        ui().messages.clear();
        TypeDate(*w.fndEday[c.box], QString::fromLatin1(c.typed), w.compname->Edit());
        EXPECT_EQ(w.fndEday[c.box]->date(), c.shown);
        EXPECT_EQ(ui().Texts(), c.refused ? QStringList{"존재하지 않는 날짜입니다."} : QStringList{});
    }
    // the typed period is the one the query lists
    TypeDate(*w.fndEday[0], "20240310", w.compname->Edit());
    TypeDate(*w.fndEday[1], "20240315", w.compname->Edit());
    QTest::mouseClick(w.버튼배열[0]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    // Both ends of the period are included: K2 lies on March 10, the first day, and K4 on March
    // 15, the last one.
    EXPECT_EQ(keys(w), (QStringList{K2, K3, K4}));
}
