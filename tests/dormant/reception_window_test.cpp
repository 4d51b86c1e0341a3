// The order reception window driven as a user drives it, on real databases: the entry defaults,
// the item functions, saving and cancelling orders, the list and its per-user layout, the layout
// editor, the day memo, the type-ahead fields, the pass-on into the dispatch report and the posting
// on the central board.
#include "GridKit.h"
#include "TestKit.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dormant/reception/frm화물오더.h"
#include "dormant/reception/pop양식변경OMS.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <libpq-fe.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace modMain;

namespace {
// This is gMachineGuid from SetUp with its hyphens removed. The window uses it as a temporary
// order number while saving, so finding it afterwards in a table would mean an unfinished save.
const QString kStaging = "0A1B2C3D4E5F60718293A4B5C6D7E8F9";
}

// Runs the order window as user kim against the company and central databases, with clients,
// vehicles, places, route prices and a column layout seeded for each test. A test usually inserts
// its orders first, calls open, which loads the list, and then clicks indexed buttons while `ui()`
// supplies the answers and records the messages. Results are read back both from the grid and with
// count and value from the tables. Some tests bypass the window and run two connections at once to
// check that numbering and passing on hold under concurrency.
class ReceptionTest : public DbTest {
protected:
    // Several seeds exist for one case each: 빈상사 has null place and goods, 100%상사 and 1000상사 tell
    // a literal percent sign from a wildcard, the route has two prices, and the name 한빛물류 carries
    // blanks that must be gone on the board.
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        gLoginId = "kim";
        gUserName = "김접수";
        gUserContact = "01099998888";
        gMachineGuid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
        Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분, 상차지, 품목) values "
                         "('한빛물산', 0, '평택항', '잡화'), ('빈상사', 0, null, null), ('동해운수', 1, '', ''), "
                         "('100%상사', 0, '', ''), ('1000상사', 0, '', '')");
        Query(companyDb, "insert into 차량정보 (차량번호, 전화번호, 톤수, 차종) values "
                         "('서울80바1234', '01012345678', '5t', '카고'), ('경기91사5678', null, '11t', '윙바디')");
        Query(companyDb, "insert into 발지착지품목 (구분, 명칭) values (1, '평택항'), (1, '평택역'), (2, '부산항'), (3, '잡화')");
        Query(companyDb, "insert into 단가표 (거래처명, 상차지, 하차지, 품목, 매출금액, 매입금액) values "
                         "('한빛물산', '평택항', '부산항', '잡화', 400000, 350000), "
                         "('한빛물산', '평택항', '부산항', '잡화', 450000, 380000)");
        Query(companyDb, "insert into 주선사정보 (사용자상호, 전화번호, 기본사용자) values (' 한빛물류 ', '0311234567', 1)");
        layout("kim", "1,2,5,7,14,15,16,21,", "1000,1500,1200,1200,1300,1000,1000,700,");
    }
    // The test's own window goes first, then the main window with the task windows it holds, and
    // the databases last, so no window outlives its connection.
    void TearDown() override
    {
        win.reset();
        frmMain::reset();
        DbTest::TearDown();
    }
    // Inserts the user's layout row or overwrites it. Both lists are comma-separated and end with
    // a comma, and the n-th width belongs to the n-th field number.
    void layout(const QString& user, const QString& order, const QString& widths)
    {
        Query(companyDb, "insert into 화주출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values (?, '배차일보', '배차일보', ?, ?) "
                         "on conflict (사용자, 구분, 제목) do update set 순서배열 = excluded.순서배열, 길이배열 = excluded.길이배열",
                         {user, order, widths});
    }
    // The size source is set before the window is shown. Orders and layouts a test needs must be
    // in the tables by now, because opening loads them.
    void open()
    {
        win = std::make_unique<frm화물오더>();
        win->MainClientSize = [] { return QSize(1400, 860); };
        win->resize(1400, 860);
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    // The query must name its number `n`. The result is -1 when no row comes back, which keeps
    // that apart from a count of 0.
    int count(const QString& sql, const QVariantList& params = {})
    {
        Recordset rs = Query(companyDb, sql, params);
        return rs.Eof() ? -1 : int(rs.Number("n"));
    }
    QString value(const QString& db, const QString& sql, const QVariantList& params = {})
    {
        Recordset rs = Query(db, sql, params);
        return rs.Eof() ? QStringLiteral("<none>") : rs.Text(rs.FieldName(0));
    }
    // isLoading is raised while the fields are written, so that they are filled as data and not as
    // typing; with it at 0, SetText opens the type-ahead lists. It is lowered again before
    // returning, and a test that writes more fields raises it anew.
    void fill(const QString& client = "한빛물산")
    {
        win->isLoading = -1;
        win->매출처->SetText(client);
        win->상차지->SetText("평택항");
        win->하차지->SetText("부산항");
        win->품목->SetText("잡화");
        win->중량->SetText("4.5톤");
        win->isLoading = 0;
    }
    // Inserts an order directly, past the window's checks. `extra` and `values` must name the same
    // columns in the same order, and each must begin with a comma because it is appended to a
    // list. Dates are stored as date, hour, minute: "2026-12-16,09,30" is complete, while
    // "2026-12-17,," has no time.
    void order(const QString& key, const QString& extra = {}, const QString& values = {})
    {
        Query(companyDb, "insert into 화주배차일보 (일련번호, 날짜, 매출처, 상차지, 하차지, 품목, 중량, 차종, 매입금액, 착불금, 수수료, "
                         "메모, 상차일, 하차일" + extra + ") values (?, '2026-12-16', '한빛물산', '평택항', '부산항', '철근', '', "
                         "'카고', 350000, 20000, 5000, '주의', '2026-12-16,09,30', '2026-12-17,,'" + values + ")",
              {key});
    }
    // Column 1 holds the tick box as text, "1" for ticked and "0" for not; the pass-on and posting
    // buttons work on the ticked rows.
    void tick(int row) { win->sp->SetText(1, row, "1"); }
    std::unique_ptr<frm화물오더> win;
};

TEST_F(ReceptionTest, OpensThroughTheRegistryWithItsDefaultsAndLists)
{
    // Ties the client to the login, so the window has a client to fill in by itself when it opens.
    Query(companyDb, "update 거래처정보 set 화주아이디 = 'kim' where 거래처명 = '한빛물산'");
    frmMain::RegisterTaskWindow("frm화물오더", [] { return new frm화물오더; });
    EXPECT_TRUE(frmMain::IsRegistered("frm화물오더"));
    QWidget* shown = frmMain::instance().ShowTaskWindow("frm화물오더");
    ASSERT_NE(shown, nullptr);
    auto* w = dynamic_cast<frm화물오더*>(shown);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "오더접수");
    EXPECT_EQ(w->매출처->Text(), ""); // the shipper's client is written, then the new-order reset empties it
    EXPECT_EQ(w->입력자->Text(), "김접수");
    EXPECT_EQ(w->처리자->Text(), "김접수");
    EXPECT_EQ(w->상차시각->Text(), "00");
    EXPECT_EQ(w->하차분->Text(), "00");
    EXPECT_EQ(w->차량대수->Text(), "");
    EXPECT_EQ(w->상차희망일->Date(), QDate(2026, 12, 16));
    EXPECT_EQ(w->하차희망일->Date(), QDate(2026, 12, 17));
    EXPECT_EQ(w->상차시각->ListCount(), 25);
    EXPECT_EQ(w->상차분->ListCount(), 2);
    EXPECT_EQ(w->차량대수->ListCount(), 11);
    EXPECT_EQ(w->차종->ListCount(), 7);
    EXPECT_EQ(w->차량톤수->ListCount(), 12);
    // Three fixed columns come before the eight fields of kim's layout. Field k of the list
    // therefore stands in column 3 + k: column 9 is the sixth entry of "1,2,5,7,14,15,16,21,", and
    // its header tag is 15.
    EXPECT_EQ(w->sp->MaxCols(), 3 + 8);
    EXPECT_EQ(w->sp->GetText(4, 0), "날짜");
    EXPECT_EQ(w->sp->CellTag(9, 0), "15");
    // The main window holds the window shown through the registry, so it is reset here instead of
    // through `win`, which this test leaves empty.
    frmMain::reset();
}

TEST_F(ReceptionTest, ItemFunctionsAsCaseTables)
{
    open();
    win->item[6] = "2024-01-05,09,30";
    win->item[8] = "";
    win->item[14] = "01012345678";
    win->item[2] = "한빛물산";
    // Numbers outside 1 to 25 give an empty text. Field 6 is a stored date triple whose commas
    // become a blank and a colon, so "2024-01-05,09,30" reads "2024-01-05 09:30", and an empty
    // field 8 still yields " :".
    const struct {
        int number;
        QString text;
    } items[] = {{0, ""}, {26, ""}, {-1, ""}, {14, "010-1234-5678"}, {6, "2024-01-05 09:30"}, {8, " :"}, {2, "한빛물산"}};
    for (const auto& c : items)
        EXPECT_EQ(win->배차추가항목(c.number), c.text) << c.number;
    // A caption without a mapping returns 0, which is no valid field number.
    const struct {
        QString caption;
        int number;
    } numbers[] = {{"차량번호", 13}, {"매입차량", 4}, {"매출처", 0}, {"비고", 0}, {"날짜", 1}, {"처리자전화", 25}};
    for (const auto& c : numbers)
        EXPECT_EQ(frm화물오더::배차항목번호(c.caption), c.number) << c.caption.toStdString();
}

TEST_F(ReceptionTest, ThreeVehiclesGiveThreeNumberedRowsAndGridRows)
{
    open();
    fill();
    win->차량대수->SetText("3");
    win->매출금액->SetText("12500");
    win->버튼[1]->Click();
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    // The underscore in LIKE stands for one character, so the pattern accepts 20261216-0001 to
    // 20261216-0009 and the count must be exactly three.
    EXPECT_EQ(count("select count(*) as n from 화주배차일보 where 차량대수 = '3' and 일련번호 like '20261216-000_'"), 3);
    // The save writes under the temporary number first; nothing may be left under it once the rows
    // have their final numbers.
    EXPECT_EQ(count("select count(*) as n from 화주배차일보 where 일련번호 = ?", {kStaging}), 0);
    ASSERT_EQ(win->sp->MaxRows(), 3);
    // The order number is kept as the tag of column 1, so a row can be traced to its order
    // whatever columns the layout shows.
    EXPECT_EQ(win->sp->CellTag(1, 3), "20261216-0003");
    EXPECT_EQ(win->sp->GetText(3, 1), "-");
    EXPECT_EQ(win->sp->GetText(5, 2), "한빛물산");
    EXPECT_EQ(win->sp->GetText(9, 1), "12,500"); // 운송료 took the sales amount
    EXPECT_EQ(win->매출처->Text(), "");         // back to a new order
}

TEST_F(ReceptionTest, FreightRuleAndVehicleFlagAsCases)
{
    open();
    const struct {
        // The sales amount wins over a typed freight, the typed freight counts when there is no
        // sales amount, and 0 is stored when both are empty. `vehicle` is 1 when the purchase
        // company is itself a registered vehicle number, as 서울80바1234 is, and 0 for a company such
        // as 동해운수.
        QString sales, freight, owner, expectFreight;
        int vehicle;
    } cases[] = {
        {"12500", "9800", "", "12500", 0},
        {"", "9800", "", "9800", 0},
        {"", "", "서울80바1234", "0", 1},
        {"", "", "동해운수", "0", 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        fill();
        // fill has set isLoading back to 0, so it is raised again for these four fields.
        win->isLoading = -1;
        win->매출금액->SetText(c.sales);
        win->운송료->SetText(c.freight);
        win->매입처->SetText(c.owner);
        win->차량번호->SetText("경기91사5678");
        win->isLoading = 0;
        win->버튼[1]->Click();
        ++n;
        // Each case saves one order, so the n-th case has the n-th number of the day,
        // 20261216-0001 for the first.
        const QString key = QStringLiteral("20261216-%1").arg(n, 4, 10, QChar('0'));
        EXPECT_EQ(value(companyDb, "select 운송료::integer::text from 화주배차일보 where 일련번호 = ?", {key}), c.expectFreight);
        EXPECT_EQ(value(companyDb, "select 차량여부::text from 화주배차일보 where 일련번호 = ?", {key}),
                  QString::number(c.vehicle));
    }
}

TEST_F(ReceptionTest, ChecksAndBadVehicleCountsWriteNothing)
{
    open();
    const struct {
        QString client, from, to, vehicles, message;
    } cases[] = {
        {"", "평택항", "부산항", "", "매출처가 입력되지 않았습니다."},
        {"한빛물산", "", "부산항", "", "상차지를 입력하세요."},
        {"한빛물산", "평택항", "", "", "하차지를 입력하세요."},
        {"한빛물산", "평택항", "부산항", "0.4", "차량대수를 확인하세요."}, // a bare "0" shows empty: one vehicle
        {"한빛물산", "평택항", "부산항", "0.5", "차량대수를 확인하세요."}, // half to even: 0
        {"한빛물산", "평택항", "부산항", "-2", "차량대수를 확인하세요."},
        {"한빛물산", "평택항", "부산항", "abc", "차량대수를 확인하세요."},
        {"한빛물산", "평택항", "부산항", "40000", "차량대수를 확인하세요."},
    };
    for (const auto& c : cases) {
        ui().messages.clear();
        win->isLoading = -1;
        win->매출처->SetText(c.client);
        win->상차지->SetText(c.from);
        win->하차지->SetText(c.to);
        win->차량대수->SetText(c.vehicles);
        win->isLoading = 0;
        win->버튼[1]->Click();
        // Exactly one message means the checks stop at the first failure and no confirmation
        // follows.
        ASSERT_EQ(ui().messages.size(), 1u) << c.message.toStdString() << " [" << c.vehicles.toStdString() << "]";
        EXPECT_EQ(ui().messages[0].text, c.message);
        EXPECT_EQ(win->매출처->Text(), c.client); // the panel is kept
    }
    // Counted once after all cases, so a row written by any of them would show here.
    EXPECT_EQ(count("select count(*) as n from 화주배차일보"), 0);
}

TEST_F(ReceptionTest, EditingOneRowOfThreeAndCancelRefusedOrAllowed)
{
    open();
    fill();
    win->차량대수->SetText("3");
    win->버튼[1]->Click();
    win->SelectOrderRow(2);
    EXPECT_EQ(win->txtSel->Text(), "20261216-0002");
    EXPECT_EQ(win->중량->Text(), "4.5톤");
    win->중량->SetText("9톤");
    win->버튼[1]->Click();
    // The three orders came from one save, yet editing the second must change its own row alone.
    EXPECT_EQ(count("select count(*) as n from 화주배차일보 where 중량 = '9톤'"), 1);
    EXPECT_EQ(value(companyDb, "select 중량 from 화주배차일보 where 일련번호 = '20261216-0002'"), "9톤");

    // refused: passed on meanwhile
    Query(companyDb, "update 화주배차일보 set 배차전표 = '20261216-0009' where 일련번호 = '20261216-0001'");
    // The slip was written behind the window's back, so the grid knows nothing of it; the refusal
    // has to come from the stored row at the moment of cancelling.
    win->SelectOrderRow(1);
    ui().answers = {MsgResult::Yes};
    win->버튼[2]->Click();
    // The messages were not cleared in this test, so a size of two, question and refusal, also
    // shows that both saves were silent.
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[1].text, "이미 배차된 내용입니다.\n삭제 하실 수 없습니다.");
    EXPECT_EQ(count("select count(*) as n from 화주배차일보 where 삭제 = 1"), 0);
    EXPECT_EQ(win->txtSel->Text(), "20261216-0001");

    // allowed
    win->SelectOrderRow(3);
    // A cancel does not remove the order: the row stays in the table with 삭제 = 1 and in the grid
    // in red, and the selection is dropped.
    ui().answers = {MsgResult::Yes};
    win->버튼[2]->Click();
    EXPECT_EQ(count("select count(*) as n from 화주배차일보 where 삭제 = 1 and 일련번호 = '20261216-0003'"), 1);
    EXPECT_EQ(win->sp->Format(5, 3).foreColor, QColor(255, 0, 0));
    EXPECT_EQ(win->txtSel->Text(), "");
}

TEST_F(ReceptionTest, ListStatusRedRowsNullColumnAndLayoutRows)
{
    order("20261216-0001", ", 화물전표, 배차전표", ", '202612160001', '20261216-0003'");
    order("20261216-0002", ", 삭제", ", 1");
    Query(companyDb, "update 화주배차일보 set 매출처 = null where 일련번호 = '20261216-0002'");
    open();
    ASSERT_EQ(win->sp->MaxRows(), 2);
    // Columns 2 and 3 show the two states separately: a board number gives 등록, a dispatch slip
    // gives 배차, and "-" stands for neither.
    EXPECT_EQ(win->sp->GetText(2, 1), "등록");
    EXPECT_EQ(win->sp->GetText(3, 1), "배차");
    EXPECT_EQ(win->sp->GetText(2, 2), "-");
    EXPECT_EQ(win->sp->GetText(5, 2), ""); // NULL client reads as empty
    EXPECT_EQ(win->sp->GetText(10, 1), "");   // no sales amount
    EXPECT_EQ(win->sp->Format(4, 2).foreColor, QColor(255, 0, 0));
    EXPECT_NE(win->sp->Format(4, 1).foreColor, QColor(255, 0, 0));

    const struct {
        QString what, own, shared;
        // The expected count is 3 plus the fields read. An entry counts only when a comma closes
        // it, so "1,2,3" yields two fields and 5 columns. An own row wins over a shared one, an
        // empty list keeps the three fixed columns, and no row at all gives 0.
        int cols;
    } cases[] = {
        {"own row", "1,2,3,", "1,", 6},
        {"shared row only", "", "1,2,", 5},
        {"no last comma", "1,2,3", "", 5},
        {"empty list", ",", "", 3},
        {"no row at all", "", "", 0},
    };
    for (const auto& c : cases) {
        Query(companyDb, "delete from 화주출력폼");
        // A comma stands here for a stored empty list, because an empty `own` already means that
        // the user has no row.
        if (!c.own.isEmpty())
            layout("kim", c.own == "," ? "" : c.own, "900,900,900,");
        if (!c.shared.isEmpty())
            layout("amy", c.shared, "900,900,");
        win->LoadGridLayout();
        EXPECT_EQ(win->sp->MaxCols(), c.cols) << c.what.toStdString();
    }
}

TEST_F(ReceptionTest, ResizeAndDragAreStoredAndATitleOtherThanTheCaptionKeepsItsField)
{
    Query(companyDb, "update 주선사타이틀 set T2 = '화주명'");
    order("20261216-0001");
    open();
    EXPECT_EQ(win->sp->GetText(5, 0), "화주명");
    // Unit type 2 is the unit in which the widths are stored, so the column is set and later read
    // in it, and the grid is put back to 0 each time.
    win->sp->SetUnitType(2);
    win->sp->SetColWidth(5, 2000);
    win->sp->SetUnitType(0);
    win->SaveColumnWidths();
    // Column 5 is the second field, hence the second entry of the width list. The tolerance allows
    // for rounding between pixels and the stored unit.
    EXPECT_NEAR(value(companyDb, "select 길이배열 from 화주출력폼 where 사용자 = 'kim'").section(',', 1, 1).toInt(), 2000,
                20);
    win->SaveColumnLayout(); // a plain click
    // Saving an unmoved grid must write the same order back, although the title of field 2 is now
    // 화주명 and no longer matches its caption.
    EXPECT_EQ(value(companyDb, "select 순서배열 from 화주출력폼 where 사용자 = 'kim'"), "1,2,5,7,14,15,16,21,");
    // a missing or bad width builds with 960
    layout("kim", "1,2,", "abc,");
    // The stored widths are "abc,": the first entry is no number and the second is missing, so
    // columns 4 and 5 both fall back to 960.
    win->LoadGridLayout();
    win->sp->SetUnitType(2);
    EXPECT_NEAR(win->sp->ColWidth(4), 960, 20);
    EXPECT_NEAR(win->sp->ColWidth(5), 960, 20);
    win->sp->SetUnitType(0);
}

TEST_F(ReceptionTest, LayoutEditorExamples)
{
    Query(companyDb, "delete from 화주출력폼");
    layout("amy", "1,2,", "900,900,");
    open();
    EXPECT_EQ(win->sp->MaxCols(), 5);
    // The callback runs while the dialog is open, so the queries inside it check that each click
    // is stored at once and not on closing. Button index i stands for field i + 1: index 4 adds
    // "5," and index 12 adds "13,". kim starts without a row of his own, which is why the text is
    // empty although the shared layout is on show.
    ui().onDialog = [&](QDialog& d) {
        auto& e = dynamic_cast<pop양식변경OMS&>(d);
        EXPECT_EQ(e.txtValue->Text(), "");
        e.제목OMS[4]->Click();  // 상차지
        e.제목OMS[0]->Click();  // 날짜: shown already from column 4 on, ignored
        e.제목OMS[12]->Click(); // 차량번호
        EXPECT_EQ(value(companyDb, "select 순서배열 from 화주출력폼 where 사용자 = 'kim'"), "5,13,");
        e.제목OMS[4]->Click(); // again: nothing
        e.버튼배열[0]->Click(); // 한칸 지우기
        EXPECT_EQ(value(companyDb, "select 순서배열 || '|' || 길이배열 from 화주출력폼 where 사용자 = 'kim'"), "5,|960,");
        return 0;
    };
    win->버튼[5]->Click();
    // One own field now replaces the two shared ones, so the grid has 3 + 1 columns.
    EXPECT_EQ(win->sp->MaxCols(), 4);
    EXPECT_EQ(win->sp->GetText(4, 0), "상차지");
    EXPECT_EQ(win->sp->CellTag(4, 0), "5");

    ui().onDialog = [&](QDialog& d) {
        auto& e = dynamic_cast<pop양식변경OMS&>(d);
        EXPECT_EQ(e.txtValue->Text(), "5,");
        // The reset asks first and then deletes kim's own row; amy's row takes over again when the
        // grid is rebuilt.
        ui().answers = {MsgResult::Yes};
        e.버튼배열[3]->Click();
        return 0;
    };
    win->버튼[5]->Click();
    EXPECT_EQ(count("select count(*) as n from 화주출력폼 where 사용자 = 'kim'"), 0);
    EXPECT_EQ(win->sp->MaxCols(), 5); // the shared row again
}

TEST_F(ReceptionTest, MemoSavedTwiceIsOneRowAndAnotherUsersIsUntouched)
{
    Query(companyDb, "insert into 화주하루메모 (날짜, 작성자, 메모) values ('2026-12-16', 'amy', '남의 메모')");
    open();
    // Another user's memo of the same day must not appear in the box.
    EXPECT_EQ(win->하루메모->toPlainText(), "");
    win->하루메모->setPlainText("  첫 메모 ");
    win->버튼[6]->Click();
    win->하루메모->setPlainText("둘째 메모");
    win->버튼[6]->Click();
    // The second save has to overwrite the row of this day and author instead of adding one.
    EXPECT_EQ(count("select count(*) as n from 화주하루메모 where 작성자 = 'kim'"), 1);
    EXPECT_EQ(value(companyDb, "select 메모 from 화주하루메모 where 작성자 = 'kim'"), "둘째 메모");
    EXPECT_EQ(value(companyDb, "select 메모 from 화주하루메모 where 작성자 = 'amy'"), "남의 메모");
    // Changing the day reloads the box: the 15th has no memo and shows empty, and returning to the
    // 16th brings the second text back from the table.
    win->날짜->SetDate(QDate(2026, 12, 15));
    EXPECT_EQ(win->하루메모->toPlainText(), "");
    win->날짜->SetDate(QDate(2026, 12, 16));
    EXPECT_EQ(win->하루메모->toPlainText(), "둘째 메모");
}

// The day memo follows the day the window shows, and a memo typed and not saved is never dropped
// without a word. An order of 15일 picked while 16일 is shown: the box shows 15일's memo, and one typed
// then is saved on 15일. A memo typed on 16일 before the pick stays in the box; 저장 asks whether it is
// 16일's memo: yes saves it on 16일, no leaves it unsaved, and either way the box shows 15일's memo.
TEST_F(ReceptionTest, TheDayMemoFollowsAPickedOrdersDayAndATypedOneIsNeverDroppedSilently)
{
    Query(companyDb, "insert into 화주하루메모 (날짜, 작성자, 메모) values ('2026-12-16', 'kim', '16일 메모'), "
                     "('2026-12-15', 'kim', '15일 메모')");
    order("20261216-0001");
    // The order keeps a number of the 16th but is moved to the 15th, so the pick has to follow the
    // stored date and not the number.
    Query(companyDb, "update 화주배차일보 set 날짜 = '2026-12-15' where 일련번호 = '20261216-0001'");
    const auto memo = [&](const char* day) {
        return value(companyDb, "select 메모 from 화주하루메모 where 날짜 = ? and 작성자 = 'kim'", {QString::fromUtf8(day)});
    };
    // Clicks into the box, goes to the end of the text and sends each character as an input-method
    // commit, which is how Hangul reaches an edit. Setting the text from code would not be the
    // typing that this test is about.
    const auto typeIntoMemo = [&](const QString& text) {
        QTest::mouseClick(win->하루메모->viewport(), Qt::LeftButton);
        QTest::keyClick(win->하루메모, Qt::Key_End, Qt::ControlModifier);
        for (QChar c : text) {
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(win->하루메모, &commit);
        }
        QApplication::processEvents();
    };
    const struct {
        const char* name;
        // Whether text is added before the order is picked; this decides which of the two branches
        // below applies. `answer` matters only when it is true.
        bool typedBefore;
        MsgResult answer;
        const char* stored16;
    } cases[] = {{"nothing typed before the pick", false, MsgResult::No, "16일 메모"},
                 {"typed before the pick, saved on its day", true, MsgResult::Yes, "16일 메모 오후"},
                 {"typed before the pick, not saved", true, MsgResult::No, "16일 메모"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // The search period is moved back to the 15th so that the order of that day gets into the
        // list, while the window's own day stays on the 16th.
        win->조회기간[0]->SetDate(QDate(2026, 12, 15));
        QTest::mouseClick(&win->버튼[7]->Inner(), Qt::LeftButton); // 운송내역조회
        ASSERT_EQ(win->sp->MaxRows(), 1);
        ASSERT_EQ(win->하루메모->toPlainText(), QStringLiteral("16일 메모"));
        if (c.typedBefore)
            typeIntoMemo(QStringLiteral(" 오후"));
        ui().messages.clear();
        ClickCell(*win->sp, 3, 1); // the order of 15일
        ASSERT_EQ(win->날짜->Date(), QDate(2026, 12, 15));
        if (!c.typedBefore) {
            EXPECT_EQ(win->하루메모->toPlainText(), QStringLiteral("15일 메모"));
            typeIntoMemo(QStringLiteral(" 확인"));
            QTest::mouseClick(&win->버튼[6]->Inner(), Qt::LeftButton); // 저장
            EXPECT_EQ(memo("2026-12-15"), QStringLiteral("15일 메모 확인"));
            EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
        } else {
            EXPECT_EQ(win->하루메모->toPlainText(), QStringLiteral("16일 메모 오후"));
            ui().answers = {c.answer};
            QTest::mouseClick(&win->버튼[6]->Inner(), Qt::LeftButton); // 저장
            ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
            // The question must name the day the memo was written for, because the window already
            // shows another one.
            EXPECT_TRUE(ui().messages[0].text.contains("2026-12-16")) << ui().messages[0].text.toStdString();
            EXPECT_EQ(memo("2026-12-15"), QStringLiteral("15일 메모"));
            EXPECT_EQ(win->하루메모->toPlainText(), QStringLiteral("15일 메모"));
        }
        EXPECT_EQ(memo("2026-12-16"), QString::fromUtf8(c.stored16));
        // Both memos are restored and the window is destroyed, so the next case starts from the
        // same texts with a newly opened window.
        Query(companyDb, "update 화주하루메모 set 메모 = case 날짜 when '2026-12-16' then '16일 메모' else '15일 메모' end "
                         "where 작성자 = 'kim'");
        win.reset();
    }
}

// With no layout row at all, 운송내역조회 leaves the list and a memo being typed as they are.
TEST_F(ReceptionTest, WithoutALayoutRowTheSearchKeepsAMemoBeingTyped)
{
    Query(companyDb, "delete from 화주출력폼");
    Query(companyDb, "insert into 화주하루메모 (날짜, 작성자, 메모) values ('2026-12-16', 'kim', '16일 메모')");
    open();
    // Zero columns confirm that the search below really runs without a layout; the memo must
    // survive that run and still be savable.
    ASSERT_EQ(win->sp->MaxCols(), 0);
    ASSERT_EQ(win->하루메모->toPlainText(), QStringLiteral("16일 메모"));
    QTest::mouseClick(win->하루메모->viewport(), Qt::LeftButton);
    QTest::keyClick(win->하루메모, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(win->하루메모, " 2");
    QTest::mouseClick(&win->버튼[7]->Inner(), Qt::LeftButton); // 운송내역조회
    EXPECT_EQ(win->하루메모->toPlainText(), QStringLiteral("16일 메모 2"));
    QTest::mouseClick(&win->버튼[6]->Inner(), Qt::LeftButton); // 저장
    EXPECT_EQ(value(companyDb, "select 메모 from 화주하루메모 where 날짜 = '2026-12-16' and 작성자 = 'kim'"),
              QStringLiteral("16일 메모 2"));
}

TEST_F(ReceptionTest, TypeAheadAndLeaveChecksAsCases)
{
    open();
    // KeyDown takes its arguments by reference, so they must be variables. The keys used below are
    // 13 for Enter, 38 for Up and 40 for Down.
    auto press = [](rTextBox* box, short key) {
        short shift = 0;
        box->KeyDown(key, shift);
    };
    // keys in the client list
    win->매출처->SetText("상사");
    // 상사 occurs in 빈상사, 100%상사 and 1000상사, so the match is on any part of the name and gives three
    // rows.
    ASSERT_TRUE(win->lst매출처->isVisible());
    EXPECT_EQ(win->lst매출처->ListCount(), 3);
    press(win->매출처, 38); // Up with no highlight: nothing
    EXPECT_EQ(win->lst매출처->ListIndex(), -1);
    press(win->매출처, 40);
    press(win->매출처, 40);
    EXPECT_EQ(win->lst매출처->ListIndex(), 1);
    press(win->매출처, 40);
    press(win->매출처, 40); // the last row keeps it
    EXPECT_EQ(win->lst매출처->ListIndex(), 2);
    press(win->매출처, 38);
    // The highlight went from row 2 back up to row 1, so Enter must take that entry; the name is
    // read first because picking closes the list.
    const QString second = win->lst매출처->List(1);
    press(win->매출처, 13);
    EXPECT_EQ(win->매출처->Text(), second);
    // a typed % is literal
    win->매출처->SetText("0%");
    // If the percent sign worked as a wildcard, 1000상사 would match as well and the list would hold
    // two names.
    EXPECT_EQ(win->lst매출처->ListCount(), 1);
    EXPECT_EQ(win->lst매출처->List(0), "100%상사");
    modSpdSearch::HideNameList(*win->lst매출처);

    // picking a client fills its place and goods and the route price
    win->매출처->SetText("한빛");
    // No arrow key was pressed, so Enter takes a match by itself in the client list.
    press(win->매출처, 13);
    EXPECT_EQ(win->상차지->Text(), "평택항");
    EXPECT_EQ(win->품목->Text(), "잡화");
    win->하차지->SetText("부산항");
    modSpdSearch::HideNameList(*win->lst하차지);
    win->LookupRoutePrice();
    // Two prices are stored for this route, 400000 and then 450000, and the second one must be
    // used.
    EXPECT_EQ(Vb::ValAmount(win->매출금액->Text()), 450000);

    // places keep the typed text on Enter with no highlight
    win->상차지->SetText("평택");
    // 평택 matches two stored places. Unlike a client, a place may be free text, so Enter without a
    // highlight must not swap in one of them.
    press(win->상차지, 13);
    EXPECT_EQ(win->상차지->Text(), "평택");

    // vehicle pick fills the vehicle fields and empties the purchase company
    win->매입처->SetText("동해");
    press(win->매입처, 13);
    EXPECT_EQ(win->매입처->Text(), "동해운수");
    win->차량번호->SetText("서울");
    // Typing a vehicle number already empties the purchase company, before any vehicle has been
    // picked.
    EXPECT_EQ(win->매입처->Text(), "");
    press(win->차량번호, 13);
    EXPECT_EQ(win->비고->Text(), "서울80바1234");
    EXPECT_EQ(win->차량톤수->Text(), "5t");
    // Hyphens are removed before comparing, so the check covers the digits and not the way they
    // are grouped.
    EXPECT_EQ(QString(win->차량연락처->Text()).remove('-'), "01012345678");

    // leave checks
    const struct {
        rTextBox* box;
        // `kept` is what must remain after leaving the box. 한빛 is only part of a client's name and
        // is cleared, while the full name stays. An unknown vehicle number is cleared from its box
        // too, but moves to 비고, so the typed text is not lost.
        QString typed, kept, note;
    } leaves[] = {
        {win->매출처, "한빛", "", ""},
        {win->매출처, "한빛물산", "한빛물산", ""},
        {win->매입처, "한빛물산", "한빛물산", ""}, // a shipper passes the purchase side's check
        {win->차량번호, "서울99가0000", "", "서울99가0000"},
    };
    for (const auto& c : leaves) {
        win->isLoading = -1;
        c.box->SetText(c.typed);
        win->비고->SetText("");
        win->isLoading = 0;
        c.box->LostFocus();
        EXPECT_EQ(c.box->Text(), c.kept) << c.typed.toStdString();
        if (c.box == win->차량번호)
            EXPECT_EQ(win->비고->Text(), c.note);
    }
}

TEST_F(ReceptionTest, PassOnCancelAndSettledRefusal)
{
    order("20261216-0001");
    order("20261216-0002");
    open();
    tick(1);
    ui().answers = {MsgResult::Yes};
    win->버튼[4]->Click();
    EXPECT_EQ(ui().messages[0].text, "선택하신 1개의 내용을 배차일보로 넘기시겠습니까?");
    const QString slip = value(companyDb, "select 배차전표 from 화주배차일보 where 일련번호 = '20261216-0001'");
    // Thirteen characters are the date's eight digits, a hyphen and a four-digit number.
    EXPECT_EQ(slip.size(), 13);
    // concat_ws skips nulls, so the two bars next to each other before the last 0 show that 인수증 is
    // stored as an empty text and not as null.
    EXPECT_EQ(value(companyDb, "select concat_ws('|', 날짜, 매출처, 상차지, 하차지, 품목, 매입금액::integer, 착불금::integer, "
                               "수수료::integer, 완결여부, 작성자, 인수증, 매출부가세::integer) from 배차일보 where 일련번호 = ?",
                    {slip}),
              "2026-12-16|한빛물산|평택항|부산항|철근|350000|20000|5000|0|kim||0");
    EXPECT_EQ(win->sp->GetText(3, 1), "배차");
    EXPECT_EQ(win->sp->GetText(1, 1), "0");

    // a re-pass updates only its columns
    Query(companyDb, "update 배차일보 set 보관료 = 777, 완결여부 = 0 where 일련번호 = ?", {slip});
    // The storage fee of 777 stands in a column the pass-on does not write, so it must survive the
    // second pass while the goods change to 강관.
    Query(companyDb, "update 화주배차일보 set 품목 = '강관' where 일련번호 = '20261216-0001'");
    tick(1);
    ui().answers = {MsgResult::Yes};
    win->버튼[4]->Click();
    EXPECT_EQ(count("select count(*) as n from 배차일보"), 1);
    EXPECT_EQ(value(companyDb, "select 품목 || '|' || 보관료::integer || '|' || 수정자 from 배차일보"), "강관|777|kim");

    // the settled refusal, then the cancel
    Query(companyDb, "update 배차일보 set 완결여부 = 1");
    // The dispatch is marked settled, so the cancel must refuse it and name the order. Both ticks
    // remain, the second because that order was never passed on.
    tick(1);
    tick(2);
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    win->버튼[8]->Click();
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_TRUE(ui().messages[1].text.contains("20261216-0001"));
    EXPECT_EQ(count("select count(*) as n from 배차일보"), 1);
    EXPECT_EQ(win->sp->GetText(1, 1), "1");
    EXPECT_EQ(win->sp->GetText(1, 2), "1"); // never passed: nothing to do, tick stays
    Query(companyDb, "update 배차일보 set 완결여부 = 0");
    ui().answers = {MsgResult::Yes};
    win->버튼[8]->Click();
    EXPECT_EQ(count("select count(*) as n from 배차일보"), 0);
    // The cancel clears the slip of the first order; the second never had one, so both are
    // counted.
    EXPECT_EQ(count("select count(*) as n from 화주배차일보 where 배차전표 is null"), 2);
    EXPECT_EQ(win->sp->GetText(3, 1), "-");

    // a dispatch gone is not marked and is named
    Query(companyDb, "update 화주배차일보 set 배차전표 = '20261216-0077' where 일련번호 = '20261216-0002'");
    // Row 2 still carries its earlier tick, so removing the tick of row 1 leaves only the order
    // whose slip points to a missing dispatch.
    win->sp->SetText(1, 1, "0");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    win->버튼[4]->Click();
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_TRUE(ui().messages[1].text.contains("20261216-0077"));
    EXPECT_EQ(win->sp->GetText(1, 2), "1");
}

TEST_F(ReceptionTest, TwoConnectionsPassingOneOrderMakeOneDispatch)
{
    order("20261216-0001");
    std::atomic<int> passed{0};
    // Each thread has its own connection and transaction, and its own temporary key, so the order
    // itself is the one thing they compete for. The loser has to see the winner's result and
    // return something other than Passed.
    auto pass = [&](const QString& staging) {
        DbConnectionPtr db = TestCluster::Connect(companyDb);
        db->Query("begin", {}, nullptr);
        if (frm화물오더::PassOrder(*db, "20261216-0001", "kim", staging) == frm화물오더::PassResult::Passed)
            ++passed;
        db->Query("commit", {}, nullptr);
    };
    std::thread a([&] { pass("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"); });
    std::thread b([&] { pass("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB"); });
    a.join();
    b.join();
    EXPECT_EQ(passed.load(), 1);
    EXPECT_EQ(count("select count(*) as n from 배차일보"), 1);
    // The join proves that the order is linked to the dispatch which exists, and not to a number
    // from the attempt that lost.
    EXPECT_EQ(count("select count(*) as n from 화주배차일보 h join 배차일보 d on d.일련번호 = h.배차전표"), 1);
}

TEST_F(ReceptionTest, TwoProgramsSavingOrdersOfOneDateGetDistinctNumbers)
{
    // Saves n orders one after another, each in its own transaction. The same temporary key can be
    // inserted again in the next round because usp_화주배차일보저장 has given the former row its final
    // number by then.
    auto save = [&](const QString& staging, int n) {
        DbConnectionPtr db = TestCluster::Connect(companyDb);
        for (int i = 0; i < n; ++i) {
            db->Query("begin", {}, nullptr);
            db->Query("insert into 화주배차일보 (일련번호, 날짜) values (?, '2026-12-16')", {staging}, nullptr);
            db->Query("select usp_화주배차일보저장(?)", {staging}, nullptr);
            db->Query("commit", {}, nullptr);
        }
    };
    std::thread a([&] { save("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 20); });
    std::thread b([&] { save("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", 20); });
    a.join();
    b.join();
    // Two threads with 20 orders each must give 40 different final numbers; a duplicate or a row
    // left under a temporary key would lower the count.
    EXPECT_EQ(count("select count(distinct 일련번호) as n from 화주배차일보 where 일련번호 ~ '^20261216-00[0-9]{2}$'"), 40);
}

// A second connection holds the dispatch table while the pass-on runs and kills the passing backend
// once it waits there: the order is passed whole, once, or left untouched.
TEST_F(ReceptionTest, KilledBackendMidPassLeavesTheOrderWholeOrUntouched)
{
    order("20261216-0001");
    open();
    // Must be created before the click, so that the dispatch table is already held when the
    // pass-on reaches it.
    LockWaiterKiller killer(companyDb, "배차일보");
    tick(1);
    ui().answers = {MsgResult::Yes};
    win->버튼[4]->Click();
    // Without this check the test could pass although no backend was killed and nothing was
    // interrupted.
    EXPECT_TRUE(killer.Killed());
    const int dispatches = count("select count(*) as n from 배차일보");
    const int linked = count("select count(*) as n from 화주배차일보 h join 배차일보 d on d.일련번호 = h.배차전표");
    // Either result is correct, whether the pass was completed or undone; one half without the
    // other, a dispatch with no link or a link with no dispatch, is not.
    EXPECT_TRUE((dispatches == 1 && linked == 1) || (dispatches == 0 && linked == 0)) << dispatches << linked;
    EXPECT_EQ(count("select count(*) as n from 배차일보 where 일련번호 = ?", {kStaging}), 0);
}

TEST_F(ReceptionTest, PostingColumnsRefusalAndAFailedWriteBack)
{
    order("20261216-0001");
    order("20261216-0002", ", 차량번호", ", '서울80바1234'");
    order("20261216-0003");
    Query(companyDb, "update 화주배차일보 set 상차일 = '2026-12-16, ,30', 중량 = null where 일련번호 = '20261216-0003'");
    open();
    tick(1);
    tick(2);
    tick(3);
    ui().answers = {MsgResult::Yes};
    win->버튼[9]->Click();
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[0].text, "선택하신 3개의 내용을 화물오더로 넘기시겠습니까?");
    EXPECT_EQ(ui().messages[1].text, "이미 차량이 지정된 내용이므로 화물오더로 등록 하실 수 없습니다.");
    EXPECT_EQ(win->sp->GetText(2, 1), "등록");
    // The refusal at the second order ends the run, so the third is not reached and keeps its
    // tick, while the first stays posted.
    EXPECT_EQ(win->sp->GetText(1, 3), "1");
    const QString board = value(companyDb, "select 화물전표 from 화주배차일보 where 일련번호 = '20261216-0001'");
    EXPECT_EQ(board.size(), 13);
    // The sender's name has lost its outer blanks, the missing unloading time leaves "2026-12-17
    // :", and the empty weight is left out of the goods text instead of leaving a second comma.
    EXPECT_EQ(value(centralDb, "select concat_ws('|', 작성회사명, 작성회사연락처, 상차요청일시, 하차요청일시, 화물정보1, "
                               "화물정보2, 후불::integer, 착불::integer, 수수료::integer, 수신자명, 연동오더번호) "
                               "from 화물정보 where 일련번호 = ?",
                    {board}),
              "한빛물류|0311234567|2026-12-16 09:30|2026-12-17 :|철근,카고|주의|350000|20000|5000|김접수|20261216-0001");

    // the third: its write-back fails once, the next run links the same board row
    Query(companyDb, "update 화주배차일보 set 차량번호 = '' where 일련번호 = '20261216-0002'");
    // The trigger makes the company database reject the write-back for the third order alone. The
    // central row has been written by then, in another database, so the two cannot be undone
    // together.
    Query(companyDb, "create function 막기() returns trigger language plpgsql as $$ begin "
                     "raise exception 'blocked'; end $$");
    Query(companyDb, "create trigger 막기 before update of 화물전표 on 화주배차일보 for each row "
                     "when (new.일련번호 = '20261216-0003') execute function 막기()");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    win->sp->SetText(1, 2, "0");
    win->버튼[9]->Click();
    EXPECT_EQ(value(centralDb, "select count(*) from 화물정보 where 연동오더번호 = '20261216-0003'"), "1");
    Query(companyDb, "drop trigger 막기 on 화주배차일보");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    win->버튼[9]->Click();
    // Still one row: the repeated run finds the board entry through 연동오더번호 and links it instead of
    // posting the order a second time.
    EXPECT_EQ(value(centralDb, "select count(*) from 화물정보 where 연동오더번호 = '20261216-0003'"), "1");
    // The stored hour is a single blank, hence two blanks before ":30". A null weight is skipped
    // just as an empty one is.
    EXPECT_EQ(value(centralDb, "select 상차요청일시 || '|' || 화물정보1 from 화물정보 where 연동오더번호 = '20261216-0003'"),
              "2026-12-16  :30|철근,카고");
    EXPECT_EQ(value(companyDb, "select 화물전표 from 화주배차일보 where 일련번호 = '20261216-0003'"),
              value(centralDb, "select 일련번호 from 화물정보 where 연동오더번호 = '20261216-0003'"));
    EXPECT_EQ(win->sp->GetText(2, 3), "등록");

    // a vehicle assigned on the board meanwhile refuses the re-post and ends the run
    Query(centralDb, "update 화물정보 set 배차차량번호 = '부산12가3456' where 일련번호 = ?", {board});
    // The first order is already linked to the changed board row, so its refusal comes before the
    // third order is handled.
    tick(1);
    tick(3);
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    win->버튼[9]->Click();
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[1].text, "이미 차량이 지정된 내용이므로 수정하실 수 없습니다.");
    EXPECT_EQ(win->sp->GetText(1, 3), "1");
}

TEST_F(ReceptionTest, MousePicksTheRowUnderThePointer)
{
    open();
    const struct {
        rTextBox* box;
        ListBox* list;
        QString typed;
        int row;
    } cases[] = {{win->상차지, win->lst상차지, "평택", 1}, {win->차량번호, win->lst차량번호, "9", 0}};
    for (const auto& c : cases) {
        c.box->SetText(c.typed);
        ASSERT_TRUE(c.list->isVisible()) << c.typed.toStdString();
        const QString expected = c.list->List(c.row);
        // MouseDown is called directly and no pointer moves, so the hovered row is set by hand.
        // The coordinates are the same in both cases, while the rows differ.
        modSpdSearch::gNameListHoverIndex = short(c.row);
        short button = 1, shift = 0;
        float x = 10, y = 10;
        c.list->MouseDown(button, shift, x, y);
        EXPECT_EQ(c.box->Text(), expected);
        EXPECT_FALSE(c.list->isVisible());
    }
    // The last case picked a vehicle, so a mouse pick must fill the dependent fields just as Enter
    // does.
    EXPECT_EQ(win->비고->Text(), "경기91사5678");
    EXPECT_EQ(win->차량톤수->Text(), "11t");
}

// The filled window as a picture: under VELQUEN_SHOT_DIR it is kept there for the documentation.
TEST_F(ReceptionTest, FilledWindowPicture)
{
    // The three orders show the states a list can have: posted on the board, passed on to the
    // dispatch report, and cancelled.
    order("20261216-0001", ", 화물전표", ", '2026121600001'");
    order("20261216-0002", ", 배차전표, 매입처, 비고", ", '20261216-0001', '동해운수', '서울80바1234'");
    order("20261216-0003", ", 삭제", ", 1");
    Query(companyDb, "insert into 화주하루메모 (날짜, 작성자, 메모) values ('2026-12-16', 'kim', '오후 부산행 2대 추가 확인')");
    Query(companyDb, "update 화주배차일보 set 하차일 = '2026-12-17,14,00', 차량톤수 = '5t', 매출금액 = 420000, 운송료 = 420000");
    layout("kim", "1,2,3,5,6,7,8,9,10,12,13,15,16,17,21,22,", "1200,1300,1100,1000,1600,1000,1600,800,800,1000,1300,1000,"
                                                             "1000,1000,800,800,");
    open();
    win->SelectOrderRow(2);
    tick(1);
    QApplication::processEvents();
    const QImage face = win->grab().toImage();
    // Only the existence of a picture and the three rows are checked, not the pixels, so fonts and
    // styles cannot fail the test.
    EXPECT_FALSE(face.isNull());
    EXPECT_EQ(win->sp->MaxRows(), 3);
    const QString dir = qEnvironmentVariable("VELQUEN_SHOT_DIR");
    if (!dir.isEmpty())
        EXPECT_TRUE(face.save(dir + "/order-reception.png"));
}

TEST_F(ReceptionTest, EnterWithoutAListMovesOn)
{
    open();
    const struct {
        QString owner;
        // With no purchase company Enter goes on to the vehicle number; with one entered it skips
        // the vehicle and goes to the loading place.
        QWidget* next;
    } cases[] = {{"", win->차량번호}, {"동해운수", win->상차지}};
    for (const auto& c : cases) {
        // Raising isLoading keeps the type-ahead list closed, since with an open list Enter would
        // pick a name instead of moving on.
        win->isLoading = -1;
        win->매입처->SetText(c.owner);
        win->isLoading = 0;
        win->매입처->SetFocus();
        QApplication::processEvents();
        short key = 13, shift = 0;
        win->매입처->KeyDown(key, shift);
        QApplication::processEvents();
        EXPECT_TRUE(c.next == QApplication::focusWidget() || c.next->isAncestorOf(QApplication::focusWidget()))
            << c.owner.toStdString();
    }
}
