// Showing a listed order in the panel, re-registering, copying, cancelling and deleting orders, the
// grid layout and the OMS cargo withdrawal, driven from the order window.
#include "orderactions_fixture.h"

#include <functional>

#include "controls/IniColumnLayout.h"
#include "controls/rDatePicker.h"
#include "shell/modINI.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QRadioButton>
#include "WebViewSpy.h"
#include <QTabBar>

using namespace orderactions;
using namespace modMain;

namespace {

// Drives the order window through cell clicks, button presses and edited fields, then compares
// what the controls show, the messages raised, the ini settings, the requests recorded by the fake
// service and the database rows. A test hands order rows to Open, finds an order's row by its idx
// and clicks it to fill the panel, then presses a button by its number. An answer to a question is
// queued before the press that raises it. Messages, requests and board rows pile up within a test,
// so later steps clear them, count from a remembered size or look at the last entry.
class PanelTest : public OrderWindowTest {
protected:
    // The layout settings use one key in several ini sections, so the section alone picks widths,
    // titles or order.
    QString Ini(const char* section) { return modINI::ReadIniValue(section, "화주오더등록", gSettingIniPath); }
    QStringList SelectedCaptions()
    {
        // A group with nothing selected adds an empty string instead of being skipped. The list
        // therefore keeps five entries, and each position can be compared with the same position
        // in ShowCase::options.
        QStringList out;
        for (OrderOptionGroup* g : {&win->오더종류, &win->상차배열, &win->요금지급, &win->요금지급방법, &win->인수증송부}) {
            const int s = g->Selected();
            out << (s >= 0 ? g->b[size_t(s)]->text() : QString());
        }
        return out;
    }
    // The newest regDate comes first, so the fields read without moving the cursor are those of
    // the row written last. The condition is pasted into the SQL as it stands and must be a
    // complete boolean expression; the default "true" takes the whole table.
    Recordset Board(const QString& where = "true")
    {
        return Query(centralDb, "select * from ordBoard where " + where + " order by regDate desc");
    }
};

// One listed order and what the panel must show after a click on it. The idx and order members are
// input; the rest are expected texts, with an empty string meaning an empty control or an
// unselected group.
struct ShowCase {
    const char* idx;
    // Fields that differ from the order the fixture builds; whatever is not named here keeps the
    // fixture's value.
    std::vector<std::pair<QString, QString>> order;
    QString 상차권역, 상차지, date, hour, minute, tonnage, staff, contact;
    QStringList options; // 운송구분, 상하차구분, 요금지급, 요금지급방법, 인수증송부
};

} // namespace

// With the columns stored in another order and retitled, every field of a clicked order lands in
// its control; the place, date-time, list, option and staff rules as a table of orders.
TEST_F(PanelTest, ClickedOrderFillsThePanelWhateverTheColumnOrder)
{
    // Field numbers run from 35 down to 1, so field f stands in column 36 - f and its title is
    // "열f". Code that took the column number for the field number would fill the wrong controls.
    QStringList order, titles;
    for (int f = 35; f >= 1; --f) {
        order << QString::number(f);
        titles << QString("열%1").arg(f);
    }
    // The settings are stored before Open, since the window takes its column layout from them when
    // it is built. The width entry has one value, not 35.
    modINI::WriteIniValue("컬럼폭", "화주오더등록", "9", gSettingIniPath);
    modINI::WriteIniValue("컬럼제목", "화주오더등록", titles.join(','), gSettingIniPath);
    modINI::WriteIniValue("컬럼순서", "화주오더등록", order.join(','), gSettingIniPath);
    // Two accounts share one client name with different phones, so the order's hwajuID has to
    // decide which account and phone are shown.
    Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 휴대폰) values ('TEST', '가나상사', 'gana-b', "
                     "'010-7777-8888'), ('TEST', '가나상사', 'gana-a', '010-1212-3434')");

    // S1 has usable values. In S2 the region 인천 leaves region and place empty, the undashed
    // "20261220 15:30" yields the time 15:30 but not the 20th, 7톤 falls back to 전체, an unknown
    // staff id leaves staff and contact empty, and fromMethod1 "6" selects no option. In S3 the
    // dashed date is taken, while the one-digit hour in "7:45" gives 00 and 00.
    const std::vector<ShowCase> cases{
        {"S1", {{"option1", "4"}, {"newName", "r1.jpg"}},
         "서울", "강남구 역삼동 ", "2026-12-16", "09", "00", "5톤", "kim", "010-1111-2222",
         {"혼적", "지게차", "인수증(일반)", "(신용/현금)카드", "사진전송"}},
        {"S2",
         {{"FromArea", "인천"}, {"startTime", "20261220 15:30"}, {"WEIGHT", "7톤"}, {"incompid", "nobody"},
          {"fromMethod1", "6"}, {"TAXOUT", "1"}, {"option1", "1"}, {"option2", "3"}, {"option3", "2"}},
         "", "", "2026-12-16", "15", "30", "전체", "", "", {"독차(바로)", "", "선불", "계좌이체", "원본송부"}},
        {"S3", {{"startTime", "2026-12-20 7:45"}, {"TAXOUT", "3"}, {"incompid", "lee"}},
         "서울", "강남구 역삼동 ", "2026-12-20", "00", "00", "5톤", "lee", "010-5555-6666",
         {"왕복", "지게차", "착불", "(신용/현금)카드", "사진전송"}},
    };
    std::vector<Row> orders;
    for (const ShowCase& c : cases)
    {
        // Works on a copy, so the table of cases stays as written while the client and account
        // common to them are added.
        std::vector<std::pair<QString, QString>> with = c.order;
        with.emplace_back("outcomp", "가나상사");
        with.emplace_back("hwajuID", "gana-b");
        orders.push_back(Order(c.idx, "2", with));
    }
    Open(orders);
    // Row 0 is the header; column 1 carries the title of field 35, the first in the stored order.
    EXPECT_EQ(win->sp->GetText(1, 0), "열35");
    // Field 2, the state, is at 36 - 2 = 34.
    EXPECT_EQ(win->FindGridColumnByField(2), 34);

    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.idx);
        // Coordinates are planted before each click, so finding them empty afterwards proves that
        // the fill cleared them and that they were not simply unset.
        win->mLoadingY = "37.5";
        win->mUnloadingX = "129.1";
        // The row is looked up by idx, because the grid's row order need not follow the order in
        // which the rows were handed over.
        ClickCell(3, RowOf(c.idx));
        EXPECT_EQ(win->일련번호->TextVal(), c.idx);
        EXPECT_EQ(win->mSelectedRow, RowOf(c.idx));
        EXPECT_EQ(win->mSelectedState, "배차");
        EXPECT_EQ(win->거래처명->TextVal(), "가나상사");
        EXPECT_EQ(win->상차권역->TextVal(), c.상차권역);
        EXPECT_EQ(win->상차지->TextVal(), c.상차지);
        EXPECT_EQ(win->하차권역->TextVal(), "부산");
        EXPECT_EQ(win->하차지->TextVal(), "해운대구 ");
        // Thousands separators are dropped, so the amount is compared and not its formatting.
        EXPECT_EQ(win->매출액->TextVal().remove(','), "1000");
        EXPECT_EQ(win->선착불->TextVal(), "300");
        EXPECT_EQ(win->차량톤수콤보->currentText(), c.tonnage);
        EXPECT_EQ(win->차종콤보->currentText(), "윙바디");
        EXPECT_EQ(win->화물중량->TextVal(), "3t");
        EXPECT_EQ(win->화물크기->TextVal(), "6m");
        EXPECT_EQ(win->화물종류->TextVal(), "파렛트");
        EXPECT_EQ(win->상차지주소->TextVal(), "물류센터");
        EXPECT_EQ(win->비고->TextVal(), "비고");
        EXPECT_EQ(win->메모2->TextVal(), "메모");
        // The list has to offer more than the matched account, so the selection checked next is a
        // real choice.
        EXPECT_EQ(win->화주아이디->count(), 3);
        EXPECT_EQ(win->화주아이디->currentText(), "gana-b");
        EXPECT_EQ(win->화주휴대폰->currentText(), "010-7777-8888");
        EXPECT_EQ(win->화주연락처->TextVal(), "010-2284-6619"); // the order's own, not the account's
        EXPECT_EQ(win->상차희망일->Date().toString("yyyy-MM-dd"), c.date);
        EXPECT_EQ(win->상차시각->currentText(), c.hour);
        EXPECT_EQ(win->상차분->currentText(), c.minute);
        EXPECT_EQ(win->하차희망일->Date(), QDate(2026, 12, 17));
        EXPECT_EQ(win->하차시각->currentText(), "14");
        EXPECT_EQ(SelectedCaptions(), c.options);
        EXPECT_EQ(win->후불->TextVal(), "800");
        EXPECT_EQ(win->수수료->TextVal(), "50");
        EXPECT_EQ(win->차량번호->TextVal(), "서울80바1234");
        EXPECT_EQ(win->차주명->TextVal(), "김기사");
        EXPECT_EQ(win->차주연락처->TextVal(), "010-1234-5678");
        EXPECT_EQ(win->차량톤수->TextVal(), "5톤");
        EXPECT_EQ(win->차고지->TextVal(), "카고");
        EXPECT_EQ(win->아이디->currentText(), c.staff);
        EXPECT_EQ(win->연락처->TextVal(), c.contact);
        EXPECT_TRUE(win->mLoadingY.isEmpty());
        EXPECT_TRUE(win->mUnloadingX.isEmpty());
        // Both flags have to be down once the fill is over, or later edits by the user would still
        // be taken for part of it.
        EXPECT_FALSE(win->mSettingFields);
        EXPECT_FALSE(win->mSuppressClientList);
    }
    // The loop ended on S3, which names no receipt of its own. S1 has newName "r1.jpg", and
    // showing it must bring up tab 3.
    ClickCell(3, RowOf("S1"));
    EXPECT_EQ(win->SSTab1->currentIndex(), 3);
    // the staff id chosen by the fill is not remembered
    EXPECT_EQ(modINI::ReadIniValue("옵션", "알선소아이디", gSettingIniPath), "");
    // No order in the table, not even S2 with its unusable values, may raise a message while it is
    // shown.
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
}

// Each click on an order with a receipt fetches its page again, though the site lets it be cached.
TEST_F(PanelTest, ReceiptPageIsFetchedAtEveryClick)
{
    // Hangul, a space and "#" in the name test the encoding of the address: a bare "#" would begin
    // a fragment and cut off the rest of the name.
    Open({Order("R1", "2", {{"newName", "영수 1#.jpg"}})});
    // The counter is also the number of receipt requests expected so far: one after the first
    // click, two after the second.
    for (size_t i = 1; i <= 2; ++i) {
        // The spy is created before the click, so a load that finishes quickly is not missed.
        LoadSpy loaded(win->인수증이미지);
        ClickCell(3, 1);
        EXPECT_EQ(win->SSTab1->currentIndex(), 3);
        EXPECT_TRUE(loaded.wait(15000));
        ExpectReceiptRequests(fake, i);
    }
}

// ---------------------------------------------------------------- re-registration

TEST_F(PanelTest, ReRegistrationRefusalsWriteNothing)
{
    // R1 is in state 2 and may be re-registered; R2 is in state 3, completed, and may not.
    Open({Order("R1", "2"), Order("R2", "3")});
    const int before = Count(centralDb, "select count(*) as n from ordBoard");
    // Three presses meet three different stops: no order shown, a completed order, and the
    // question answered No. Their messages are the first three compared at the end.
    Press(win->버튼[13]);
    ClickCell(3, RowOf("R2"));
    Press(win->버튼[13]);
    ClickCell(3, RowOf("R1"));
    ui().answers.push_back(MsgResult::No);
    Press(win->버튼[13]);
    const std::vector<std::pair<rTextBox*, const char*>> checks{
        {win->거래처명, "거래처를 입력해 주세요."},     {win->상차지, "상차지를 입력해 주십시오."},
        {win->하차지, "하차지를 입력해 주십시오."},     {win->연락처, "직원 연락처를 입력해 주세요."},
        {win->화물종류, "화물정보를 입력해 주십시오."}, {win->후불, "운송료를 입력하세요."}};
    for (const auto& [field, text] : checks) {
        // Clicking R1 again refills the fields, undoing what the previous pass emptied, so each
        // pass breaks one rule at a time.
        ClickCell(3, RowOf("R1"));
        // The fare gets "abc" and not an empty text, which shows that a fare that is no number is
        // refused like a missing one.
        field->SetText(field == win->후불 ? "abc" : "");
        // Yes carries the press past the confirmation, leaving the field's refusal as the last
        // message.
        ui().answers.push_back(MsgResult::Yes);
        Press(win->버튼[13]);
        EXPECT_EQ(ui().Texts().last(), QString::fromUtf8(text));
    }
    EXPECT_EQ(ui().Texts().mid(0, 3), (QStringList{"재등록 하려는 자료가 선택되지 않았습니다.", "완료된 오더는 재등록 하실 수 없습니다.",
                                                   "선택하신 내용을 재등록 하시겠습니까?"}));
    // A refusal must come before both the insert and the request, so neither the table nor the
    // service sees any of the presses.
    EXPECT_EQ(Count(centralDb, "select count(*) as n from ordBoard"), before);
    EXPECT_TRUE(fake.OrderRequests("AGAIN_ORDER").empty());
}

// The new board row and the request are tied together by a 32-character key: the row stores it as
// fidx and the body sends it next to the ID of the order being re-registered. The test reads the
// key from the row and expects the same one in the request.
TEST_F(PanelTest, ReRegistrationWritesTheRowAndSendsAgainOrder)
{
    Open({Order("R1", "2")});
    ClickCell(3, 1);
    // Typed with a separator on purpose: "1,500" has to reach resultpay and inpay as 1500.
    win->후불->SetText("1,500");
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[13]);
    ASSERT_EQ(fake.OrderRequests("AGAIN_ORDER").size(), 1u);
    Recordset row = Board();
    ASSERT_GE(row.RecordCount(), 1);
    const QString key = row.Text("fidx");
    EXPECT_EQ(key.size(), 32);
    EXPECT_EQ(QString::fromUtf8(fake.OrderRequests("AGAIN_ORDER")[0].body), "fidx=" + key + "&ID=R1");
    const std::vector<std::pair<const char*, QString>> expected{
        {"fromarea", "서울"}, {"fromsi", "강남구"}, {"fromdong", "역삼동"}, {"frommethod", "0"}, {"frommethod1", "3"},
        {"fromx", ""}, {"toarea", "부산"}, {"tosi", "해운대구"}, {"todong", ""}, {"weight", "5톤"}, {"cargubun", "윙바디"},
        {"resultpay", "1500"}, {"inpay", "1500"}, {"custname", "데모운수"}, {"custphone", "010-1111-2222"},
        {"owneridx", "01011112222"}, {"option1", "2"}, {"option2", "2"}, {"option3", "1"}, {"regid", "TEST"},
        {"startyear", "2026"}, {"fromstrtdt", "20261216"}, {"starthour", "09:00"}, {"toenddt", "20261217"},
        {"endhour", "14:00"}, {"fghtkind", "파렛트"}, {"alsunsoregdiv", "1"}, {"alsunsobizno", "1234567890"},
        {"cmsinpay", "50"}, {"payrslt", "2"}, {"stdttype", "01"}, {"edttype", "03"}, {"caridx", "01012345678"},
        {"carnum2", "서울80바1234"}, {"incompid", "kim"}, {"outcomp", "우리식품"}, {"outmoney", "1000"},
        {"chmoney", "300"}, {"upaddr", "물류센터"}, {"bigo", "비고"}, {"hwajuid", ""}, {"hwajutel", "010-2284-6619"}};
    for (const auto& [column, value] : expected)
        EXPECT_EQ(row.Text(column), value) << column;
    // The new row starts in state 1 although the order it came from was in state 2.
    EXPECT_EQ(row.Number("statusgubun"), 1);
    EXPECT_EQ(row.Number("taxout"), 2);
    EXPECT_TRUE(win->일련번호->TextVal().isEmpty());   // reloaded and cleared

    // a reply without OK is reported
    fake.SetResult("AGAIN_ORDER", {"NO"});
    // The order has to be picked again, since the successful re-registration cleared the panel.
    ClickCell(3, 1);
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[13]);
    EXPECT_EQ(ui().Texts().last(), "재등록이 정상적으로 처리되지 않았습니다.");
}

// A date picker the user unticked sends no date: its four date texts empty and its code "03", for
// a re-registration and a save of the listed order alike; the ticked one keeps its date.
TEST_F(PanelTest, AnUntickedDatePickerSendsEmptyDateTextsAndItsCode)
{
    struct Case {
        const char* name;
        int button; // 13 re-registers, 1 saves
        bool untickLoading, untickUnloading;
    } cases[] = {
        {"재등록, 하차일시 unticked", 13, false, true}, {"재등록, 상차일시 unticked", 13, true, false},
        {"재등록, both unticked", 13, true, true},    {"저장, 하차일시 unticked", 1, false, true},
        {"저장, 상차일시 unticked", 1, true, false},   {"저장, both unticked", 1, true, true},
    };
    Open({Order("R1", "2")});
    // All six cases run in one window. Clicking R1 again must tick both pickers anew, which the
    // two assertions below confirm before anything is unticked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickCell(3, RowOf("R1"));
        ASSERT_TRUE(win->상차희망일->HasDate());
        ASSERT_TRUE(win->하차희망일->HasDate());
        for (auto [picker, untick] : {std::pair{win->상차희망일, c.untickLoading}, {win->하차희망일, c.untickUnloading}})
            if (untick) {
                // The click goes to the check box itself, as a user's would, so the picker's own
                // handling takes the date away.
                QTest::mouseClick(picker->check, Qt::LeftButton, {}, picker->check->rect().center());
                QApplication::processEvents();
                ASSERT_FALSE(picker->HasDate());
            }
        const char* op = c.button == 13 ? "AGAIN_ORDER" : "REG_ORDER";
        // Requests of earlier cases are still recorded, so one press is checked as one more than
        // this count.
        const size_t sent = fake.OrderRequests(op).size();
        ui().messages.clear();
        // Re-registering asks for confirmation; saving does not, so no answer is queued for it.
        if (c.button == 13)
            ui().answers.push_back(MsgResult::Yes);
        Press(win->버튼[c.button]);
        const auto requests = fake.OrderRequests(op);
        ASSERT_EQ(requests.size(), sent + 1) << Texts().join("|").toStdString();
        // The first row is the newest, the one this press wrote; its key must also be in the last
        // request.
        Recordset row = Board();
        ASSERT_FALSE(row.Eof());
        EXPECT_EQ(QString::fromUtf8(requests.back().body), "fidx=" + row.Text("fidx") + "&ID=R1");
        const std::vector<std::pair<const char*, QString>> loading{
            {"startyear", "2026"}, {"startmonth", "12"}, {"startday", "16"}, {"fromstrtdt", "20261216"},
            {"stdttype", "01"}};
        const std::vector<std::pair<const char*, QString>> unloading{
            {"endyear", "2026"}, {"endmonth", "12"}, {"endday", "17"}, {"toenddt", "20261217"}, {"edttype", "03"}};
        for (auto [columns, unticked] : {std::pair{&loading, c.untickLoading}, {&unloading, c.untickUnloading}})
            for (const auto& [column, value] : *columns) {
                // Columns ending in "type" hold the code, the others a date text. With loading
                // unticked, startyear turns from "2026" to empty and stdttype from "01" to "03".
                // The unloading code is "03" either way, so there the date texts tell the cases
                // apart.
                const bool code = QByteArray(column).endsWith("type");
                EXPECT_EQ(row.Text(column), unticked ? (code ? QString("03") : QString()) : value) << column;
            }
        // The hours come from their own lists and are kept even when the date beside them is
        // unticked.
        EXPECT_EQ(row.Text("starthour"), "09:00");
        EXPECT_EQ(row.Text("endhour"), "14:00");
    }
}

// The re-registration's reply is lost, the service having made the copy or not. The fake acts on a
// repeated key again: the second press first asks the order list for the key it sent. Made: settled,
// nothing sent again; not made: the same key once more. Either way the service holds one copy.
TEST_F(PanelTest, ALostReRegistrationReplyIsSettledByTheServicesOrderList)
{
    Open({Order("R1", "2")});
    fake.ListHeldOrders();
    const int rows = Count(centralDb, "select count(*) as n from ordBoard");
    // A short timeout lets a lost reply run out quickly. The setting lives in Config and not in
    // the window, so it is put back at the end.
    Config::SetOverride("http/timeout", "1");
    // Copies settled so far. The service's held orders and the rows added to the board must both
    // match it after each case.
    size_t copies = 0;
    for (const auto& c : fake.LostReplies("AGAIN_ORDER")) {
        SCOPED_TRACE(c.name);
        ClickCell(3, RowOf("R1"));
        // Sets up how this reply gets lost; acted tells whether the service still makes the copy.
        c.arm();
        ui().messages.clear();
        ui().answers.push_back(MsgResult::Yes);
        Press(win->버튼[13]);
        // The question and the report of the missing reply.
        ASSERT_EQ(ui().messages.size(), 2u);
        const QString told = ui().messages[1].text;
        EXPECT_TRUE(told.startsWith("재등록 요청의 응답을 받지 못해 재등록되었는지 알 수 없습니다.\n")) << told.toStdString();
        EXPECT_FALSE(told.contains("두 번 등록되지 않습니다"));
        // Where the service acted, the copy is already held although the window could not learn of
        // it.
        EXPECT_EQ(fake.HeldOrders().size(), copies + (c.acted ? 1 : 0));
        // The order stays shown after the failure, so the second press concerns the same order and
        // can be matched with the unsettled request.
        EXPECT_EQ(win->일련번호->TextVal(), "R1");
        QTest::qWait(1600); // a slow reply ends before the next request
        fake.SetResult("AGAIN_ORDER", {"OK"});

        // Taken after the first press: index sent - 1 is the request whose reply was lost, and
        // index sent would be a repeat.
        const size_t sent = fake.OrderRequests("AGAIN_ORDER").size();
        ui().messages.clear();
        ui().answers.push_back(MsgResult::Yes);
        Press(win->버튼[13]);
        const auto again = fake.OrderRequests("AGAIN_ORDER");
        if (c.acted) {
            EXPECT_EQ(ui().Texts(), (QStringList{"선택하신 내용을 재등록 하시겠습니까?",
                                                 "앞의 재등록 요청이 주문 서비스에 처리되어 있어 다시 보내지 않았습니다."}));
            EXPECT_EQ(again.size(), sent);
        } else {
            EXPECT_EQ(ui().Texts(), QStringList{"선택하신 내용을 재등록 하시겠습니까?"});
            ASSERT_EQ(again.size(), sent + 1);
            EXPECT_EQ(again[sent].body, again[sent - 1].body); // the same key
        }
        // Both branches end with one more copy, made by the first request or by its repeat.
        ++copies;
        EXPECT_EQ(fake.HeldOrders().size(), copies);
        // Two presses add one board row: the second reuses the row of the first.
        EXPECT_EQ(Count(centralDb, "select count(*) as n from ordBoard"), rows + int(copies));
        EXPECT_TRUE(win->일련번호->TextVal().isEmpty()); // reloaded and cleared
    }
    Config::SetOverride("http/timeout", "30");
}

// A change of a listed order whose reply was lost: the service's row of that order names the key of
// the change it took last, so the second press settles it when the row names this change's key and
// sends the change once more when it does not. Reopened, the window's list settles a change it
// shows taken, and the second press is a change of its own.
TEST_F(PanelTest, ALostChangeReplyIsSettledByTheOrdersRowInTheList)
{
    Open({Order("R1", "2")});
    fake.ListHeldOrders();
    Config::SetOverride("http/timeout", "1");
    // reopened: the window closed and opened again, the order picked from the list anew
    for (const bool reopened : {false, true})
        for (const auto& c : fake.LostReplies("REG_ORDER")) {
            SCOPED_TRACE(std::string(c.name) + (reopened ? " reopened" : ""));
            // R1 is picked again in each case, because the case before ended with the panel
            // cleared.
            ClickCell(3, RowOf("R1"));
            c.arm();
            Press(win->버튼[1]);
            QTest::qWait(1600); // a slow reply ends before the next request
            fake.SetResult("REG_ORDER", {"OK"});
            // Recorded after the lost request, so its last entry holds the key that the next press
            // must settle or send again.
            const auto before = fake.OrderRequests("REG_ORDER");
            // The unsettled change is kept in a file under the home folder. It outlives the
            // window, which is how a reopened one can still send the same key.
            ASSERT_TRUE(QFile::exists(home() + "/order_registrations.txt"));
            if (reopened) {
                // The old window is destroyed before the new one opens, so nothing held in its
                // members can help to settle the change.
                win.reset();
                Open({Order("R1", "2")});
                ClickCell(3, RowOf("R1"));
            }
            ui().messages.clear();
            Press(win->버튼[1]);
            const auto after = fake.OrderRequests("REG_ORDER");
            // When the service took the change, reopening already settles it from the list,
            // leaving the next press nothing to resume.
            const bool settledByList = c.acted && reopened;
            // Taken and not reopened sends nothing more. Not taken sends one request with the old
            // key, reopened or not. Taken and reopened sends one with a new key.
            EXPECT_EQ(after.size(), before.size() + (c.acted && !reopened ? 0 : 1));
            if (settledByList)
                EXPECT_NE(after.back().body, before.back().body); // a change of its own
            else
                EXPECT_EQ(after.back().body, before.back().body); // the same key, or none sent
            EXPECT_TRUE(QString::fromUtf8(after.back().body).endsWith("&ID=R1"));
            EXPECT_EQ(ui().Texts(), c.acted && !reopened ? QStringList{"앞의 오더 등록 요청이 주문 서비스에 등록되어 있어 "
                                                                       "다시 보내지 않았습니다."}
                                                         : QStringList{})
                << ui().Texts().join(" | ").toStdString();
            EXPECT_TRUE(fake.HeldOrders().empty()); // a change adds no order
            EXPECT_TRUE(win->일련번호->TextVal().isEmpty()); // reloaded and reset
            // Once the change is settled its file is gone, so the next case starts with nothing
            // pending.
            EXPECT_FALSE(QFile::exists(home() + "/order_registrations.txt"));
        }
    Config::SetOverride("http/timeout", "30");
}

// ---------------------------------------------------------------- copy, cancel, delete

TEST_F(PanelTest, CopyRegistersTheOrderWithoutItsVehicle)
{
    // K1 is completed, which bars re-registration but not copying.
    Open({Order("K1", "3", {{"incomp", "동해운수"}}), Order("K2", "1")});
    // Selecting blocks of cells shows no order in the panel, so the copy still finds nothing to
    // work on.
    SelectBlocks({{1, 1}, {2, 2}});
    Press(win->버튼[8]);
    EXPECT_EQ(ui().Texts().last(), "선택된 내용이 없습니다.");
    ClickCell(3, RowOf("K1"));
    Press(win->버튼[8]);
    ASSERT_EQ(fake.OrderRequests("REG_ORDER").size(), 1u) << ui().Texts().join("|").toStdString();
    Recordset row = Board();
    // An empty ID registers a new order; a change of a listed one would carry its number here.
    EXPECT_EQ(QString::fromUtf8(fake.OrderRequests("REG_ORDER")[0].body), "fidx=" + row.Text("fidx") + "&ID=");
    // The vehicle and driver columns must be empty, while incomp and the amounts checked below are
    // carried over.
    for (const char* column : {"carnum2", "memname2", "caridx", "carweigh2", "carname2"})
        EXPECT_EQ(row.Text(column), "") << column;
    EXPECT_EQ(row.Text("incomp"), "동해운수");
    EXPECT_EQ(row.Text("resultpay"), "800");
    EXPECT_EQ(row.Text("cmsinpay"), "50");
}

// The shown order is identified by its number, not by the grid row remembered at the click,
// because a reload can move it to another row. Both actions are first tried with nothing shown,
// which has to end in a message and no request.
TEST_F(PanelTest, CancelAndDeleteActOnTheShownOrderAfterAReload)
{
    // X1 has an empty caridx and X2 keeps the fixture's phone, so the two orders take different
    // paths in cancelling and deleting.
    Open({Order("X1", "2", {{"caridx", ""}}), Order("X2", "2")});
    Press(win->버튼[9]);
    Press(win->버튼[12]);
    EXPECT_EQ(ui().Texts(), (QStringList{"화물취소하려는 자료가 선택되지 않았습니다.", "삭제하려는 자료가 선택되지 않았습니다."}));

    // the shown order moves down a row after the list is reloaded with a new order on top
    ClickCell(3, RowOf("X1"));
    fake.SetListRows("ORDER_LIST_PRIVATE", {Order("X1", "2", {{"caridx", ""}}), Order("X2", "2"), Order("X0", "1")});
    win->불러오기(false);
    // Makes sure the remembered row is out of date; otherwise cancelling by row would pass as
    // well.
    ASSERT_NE(RowOf("X1"), win->mSelectedRow);
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[9]);
    ASSERT_EQ(fake.OrderRequests("CANCEL_ORDER").size(), 1u);
    // The phone part stays in the body even when empty; for X2 below it carries the number from
    // caridx.
    EXPECT_EQ(fake.OrderRequests("CANCEL_ORDER")[0].body, "idx=X1&memPhone=");
    EXPECT_TRUE(win->일련번호->TextVal().isEmpty());

    ClickCell(3, RowOf("X2"));
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[9]);
    EXPECT_EQ(fake.OrderRequests("CANCEL_ORDER")[1].body, "idx=X2&memPhone=01012345678");

    // delete: a driver's phone refuses, an order without one goes
    ui().messages.clear();
    ClickCell(3, RowOf("X2"));
    // No answer is queued, since the refusal comes before the confirmation.
    Press(win->버튼[12]);
    EXPECT_EQ(ui().Texts(), QStringList{"이미 배차완료 되었습니다.\n삭제하실 수 없습니다."});
    ClickCell(3, RowOf("X1"));
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[12]);
    ASSERT_EQ(fake.OrderRequests("DELETE_ORDER").size(), 1u);
    EXPECT_EQ(fake.OrderRequests("DELETE_ORDER")[0].body, "idx=X1");

    // a completed order is refused before anything else
    fake.SetListRows("ORDER_LIST_PRIVATE", {Order("Y1", "3", {{"caridx", ""}})});
    // Y1 has no driver's phone, so its refusal can come only from the completed state.
    win->불러오기(false);
    ui().messages.clear();
    ClickCell(3, 1);
    Press(win->버튼[12]);
    EXPECT_EQ(ui().Texts(), QStringList{"완료된 오더는 삭제하실 수 없습니다."});
    EXPECT_EQ(fake.OrderRequests("DELETE_ORDER").size(), 1u);
}

// ---------------------------------------------------------------- layout

TEST_F(PanelTest, LayoutMovesWidthsAndReset)
{
    Open({Order("L1", "2")});
    // Opening without a stored layout writes the default order to the ini file.
    EXPECT_EQ(Ini("컬럼순서"), frm화주오더등록::kDefaultOrder);

    // drag the state column (position 4) to the far right and release
    QHeaderView* header = win->sp->horizontalHeader();
    // Header sections count from 0 and grid columns from 1, so section 3 is column 4. The press
    // lands in the middle of the section, away from the edges that resize it.
    const int from = header->sectionViewportPosition(3) + header->sectionSize(3) / 2;
    const int to = header->sectionViewportPosition(34) + header->sectionSize(34) - 3;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(from, 5));
    // The pointer moves in steps of 20 pixels, as in a real drag; the move after the loop brings
    // it exactly to the target.
    for (int x = from; x <= to; x += 20)
        QTest::mouseMove(header->viewport(), QPoint(x, 5));
    QTest::mouseMove(header->viewport(), QPoint(to, 5));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(to, 5));
    QApplication::processEvents();
    const QStringList stored = Ini("컬럼순서").split(',');
    ASSERT_EQ(stored.size(), 35);
    // The stored list names fields by position, so the state's field number 2 at the end means it
    // is now in column 35.
    EXPECT_EQ(stored.last(), "2");
    EXPECT_EQ(win->FindGridColumnByField(2), 35);

    // reopen: the column stands at the far right and still shows the state
    win.reset();
    Open({Order("L1", "2")});
    // A header cell's tag holds its field number, so it identifies the column whatever the title
    // says.
    EXPECT_EQ(win->sp->CellTag(35, 0), "2");
    EXPECT_EQ(win->sp->GetText(35, 0), "운행상태");
    EXPECT_EQ(win->sp->GetText(35, 1), "배차");

    // a width change writes the widths only
    const QString titles = Ini("컬럼제목"), order = Ini("컬럼순서");
    // The "x" is a marker: a width change that also saved the titles would overwrite it.
    modINI::WriteIniValue("컬럼제목", "화주오더등록", "x", gSettingIniPath);
    win->sp->SetColWidth(1, 20);
    // Setting the width from code is followed by raising the grid's change event by hand, which is
    // what leads to the save.
    win->sp->ColWidthChange(1, 1);
    EXPECT_TRUE(Ini("컬럼폭").startsWith("20,"));
    EXPECT_EQ(Ini("컬럼제목"), "x");
    modINI::WriteIniValue("컬럼제목", "화주오더등록", titles, gSettingIniPath);

    // reset, answered Yes: the defaults and the orders again
    const size_t lists = fake.OrderRequests("ORDER_LIST_PRIVATE").size();
    ui().answers.push_back(MsgResult::Yes);
    Press(win->cmdArr[3]);
    EXPECT_EQ(Ini("컬럼순서"), frm화주오더등록::kDefaultOrder);
    EXPECT_EQ(Ini("컬럼폭"), frm화주오더등록::kDefaultWidths);
    EXPECT_EQ(win->sp->CellTag(4, 0), "2");
    EXPECT_EQ(win->sp->GetText(4, 0), "운행상태");
    EXPECT_EQ(win->sp->GetText(4, 1), "배차");
    // The reset has to fetch the orders exactly once more, so the rows match the restored columns.
    EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), lists + 1);
}

// ---------------------------------------------------------------- OMS cargo

TEST_F(PanelTest, OmsCargoDeletionRefusesTakenCargo)
{
    Open({Order("901", "1"), Order("902", "1")});
    // The generated SID of each cargo is kept, because the OMS rows refer to it through CSID.
    const int csid = int(Query(centralDb, "insert into CARGO_INFO (SENDERID) values ('TEST') returning SID as n").Number("n"));
    const int taken = int(Query(centralDb, "insert into CARGO_INFO (SENDERID) values ('TEST') returning SID as n").Number("n"));
    // 901 has no PHONEID and may go; 902 has one and counts as taken. The slip ' V-1 ' is padded
    // to show that it is trimmed before it is matched with maincar_tbl.
    Query(centralDb, "insert into CARGO_INFO_OMS (SENDERID, SID, PHONEID, CSID, 배차전표) values "
                     "('TEST', 901, null, ?, ' V-1 '), ('TEST', 902, '01012345678', ?, 'V-2')",
          {csid, taken});
    // V-1 is there twice because both rows must go. V-2 and the row with an empty number must
    // stay, which leaves two of the four.
    Query(companyDb, "insert into maincar_tbl (number) values ('V-1'), ('V-1'), ('V-2'), ('')");

    ClickCell(3, RowOf("902"));
    win->DeleteOmsCargo();
    EXPECT_EQ(ui().Texts(), QStringList{"이미 배차되어 차량지정된 내용입니다.\n삭제 하실수 없습니다."});

    ClickCell(3, RowOf("901"));
    ui().answers.push_back(MsgResult::Yes);
    win->DeleteOmsCargo();
    EXPECT_EQ(ui().Texts().last(), "정말로 삭제 하시겠습니까?");
    // One withdrawal clears three tables in two databases: the OMS row, the cargo its CSID names
    // and the vehicle rows of its slip. The checks on 902 show that nothing else is touched.
    EXPECT_EQ(Count(centralDb, "select count(*) as n from CARGO_INFO_OMS where SID = 901"), 0);
    EXPECT_EQ(Count(centralDb, "select count(*) as n from CARGO_INFO where SID = ?", {csid}), 0);
    EXPECT_EQ(Count(companyDb, "select count(*) as n from maincar_tbl where number = 'V-1'"), 0);
    EXPECT_EQ(Count(centralDb, "select count(*) as n from CARGO_INFO_OMS where SID = 902"), 1);
    EXPECT_EQ(Count(centralDb, "select count(*) as n from CARGO_INFO where SID = ?", {taken}), 1);
    EXPECT_EQ(Count(companyDb, "select count(*) as n from maincar_tbl"), 2);
    EXPECT_TRUE(win->일련번호->TextVal().isEmpty());
}

// The arrow keys of the grid show the order below or above; a header click and Up on the first row
// show nothing.
TEST_F(PanelTest, ArrowKeysShowTheNeighbouringOrder)
{
    Open({Order("U3", "1"), Order("U2", "2"), Order("U1", "3")});
    // U1 is in the first row although it was handed over last.
    ClickCell(3, 1);
    EXPECT_EQ(win->일련번호->TextVal(), "U1");
    QTest::keyClick(win->sp, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(win->일련번호->TextVal(), "U1");
    QTest::keyClick(win->sp, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(win->일련번호->TextVal(), "U2");
    EXPECT_EQ(win->mSelectedState, "배차");
    // Two presses from row 2: the first reaches the last row, U3 in row 3, and the second has
    // nowhere to go and must keep it shown.
    QTest::keyClick(win->sp, Qt::Key_Down);
    QTest::keyClick(win->sp, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(win->일련번호->TextVal(), "U3");
    EXPECT_EQ(win->mSelectedRow, 3);
    QTest::keyClick(win->sp, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(win->일련번호->TextVal(), "U2");
    // Row 0 is the header, so the order shown before the click has to stay.
    win->sp->Click(3, 0);
    EXPECT_EQ(win->일련번호->TextVal(), "U2");
}
