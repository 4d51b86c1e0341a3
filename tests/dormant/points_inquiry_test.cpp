// The shipper order inquiry on a fresh central board at a fixed clock: the state and code rules, the
// two period conditions, the filters, a moved column, acceptance, withdrawal, print and the CSV name.
#include "receipts_print.h"

#include "controls/IniColumnLayout.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dormant/points/frm화주오더조회.h"
#include "dormant/points/pop운송료입력.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

using namespace modMain;

namespace {

// Checks the shipper order inquiry and its fare pop-up against rows that each test inserts itself,
// with the clock held at 2026-12-16 09:00. A test describes orders as Order values, Add writes
// them to the central board, and Open builds a window for 1 to 16 December without loading it.
// After a load, RowOf and Keys find the orders through the key in the tag of column 1. Changes
// made through the window are verified by querying the database. An Order's defaults give an
// unaccepted order by shipper1 recorded within the period, so a test sets what matters to it.
struct Order {
    // ZZZ is not the test company, so by default an order can be matched to the company just
    // through its writer, shipper1.
    QString key, writerCompany = "ZZZ", writer = "shipper1", recorded = "2026-12-10 08:00:00", loading, unloading;
    int cancelled = 0, mixed = 0, first = 0, take = 0, accepted = 0;
    QString plate, updated = "2026-12-10 08:00:00";
    // Left unset, these are bound as null. That keeps "no fare entered" apart from a fare of 0.
    QVariant fare, fee;
};

class InquiryTest : public NoPrinterDbTest {
protected:
    void SetUp() override
    {
        NoPrinterDbTest::SetUp();
        gCompanyId = companyId;
        // shipper1 belongs to the test company and stranger to another, which lets the tests check
        // that foreign orders stay out.
        Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 사업자번호) values "
                         "('TEST', '가나식품', 'shipper1', '123-45-67890'), ('OTHER', '타사', 'stranger', '999')");
        ui().now = QDateTime(QDate(2026, 12, 16), QTime(9, 0, 0));
    }
    void TearDown() override
    {
        frmMain::reset();
        NoPrinterDbTest::TearDown();
    }
    void Add(const Order& o)
    {
        // The loading and unloading times are bound as plain text, unlike the two timestamps, so a
        // test can store a date without a time or nothing at all. A plate that was not set becomes
        // null rather than an empty text.
        Query(centralDb,
              "insert into 화물오더 (일련번호, 작성회사아이디, 작성아이디, 기록시간, 수정일시, 상차요청일시, 하차요청일시, "
              "화물취소, 적재구분, 선착, 인수, 주선사확인, 배차차량번호, 후불, 수수료, 거래처명, 화물정보1, 메모, 상차지) "
              "values (?, ?, ?, ?::timestamp, ?::timestamp, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '가나식품', ' 박스 ', '메모', '서울')",
              {o.key, o.writerCompany, o.writer, o.recorded, o.updated, o.loading, o.unloading, o.cancelled, o.mixed,
               o.first, o.take, o.accepted, o.plate.isNull() ? QVariant() : QVariant(o.plate), o.fare, o.fee});
    }
    // The list is still empty when this returns. Tests change filters or dates first and then
    // load, since the load reads what is set at that moment.
    std::unique_ptr<frm화주오더조회> Open()
    {
        auto w = std::make_unique<frm화주오더조회>();
        w->fndEday[0]->setDate(QDate(2026, 12, 1));
        w->fndEday[1]->setDate(QDate(2026, 12, 16));
        return w;
    }
    // Returns 0 for an order that is not listed; rows count from 1.
    static int RowOf(frm화주오더조회& w, const QString& key)
    {
        for (int r = 1; r <= w.sp->MaxRows(); ++r)
            if (w.sp->CellTag(1, r) == key)
                return r;
        return 0;
    }
    static QStringList Keys(frm화주오더조회& w)
    {
        QStringList out;
        for (int r = 1; r <= w.sp->MaxRows(); ++r)
            out << w.sp->CellTag(1, r);
        return out;
    }
};

TEST_F(InquiryTest, StatesAndCodesAtAFixedClock)
{
    // The expected texts are named after the grid column they are read from; state is column 6.
    struct Case {
        Order order;
        QString state, kind11, kind14, kind15;
        QColor colour;
    };
    auto order = [](const char* key, const char* loading, const char* unloading) {
        Order o;
        o.key = key;
        o.loading = loading;
        o.unloading = unloading;
        return o;
    };
    std::vector<Case> cases;
    {
        // Cancellation wins over dispatch: a plate is set, yet the state is 취소. Taking over
        // likewise wins over first come, giving 인수 although both flags are set.
        Order o = order("C1", "2026-12-10 10:00", "2026-12-10 18:00");
        o.cancelled = 1;
        o.plate = "서울12가3456";
        o.first = 1;
        o.take = 1;
        cases.push_back({o, "취소", "인수", "독차", "당착", QColor(255, 0, 0)});
    }
    {
        // Only two hours lie between loading and unloading, but they fall on different dates, so
        // the kind is 낼착. It is the calendar day that counts, not the time elapsed.
        Order o = order("C2", "2026-12-10 23:00", "2026-12-11 01:00");
        o.plate = "서울12가3456";
        o.mixed = 1;
        o.first = 1;
        cases.push_back({o, "완료", "선/착", "혼적", "낼착", QColor(0, 0, 0)});
    }
    {
        // Loading was due at 08:59, one minute before the clock, and no vehicle is assigned, so
        // the order is 보류. Unloading two days later gives 후착.
        Order o = order("C3", "2026-12-16 08:59", "2026-12-18 10:00");
        o.mixed = 2;
        cases.push_back({o, "보류", "", "왕복", "후착", QColor(0, 128, 0)});
    }
    {
        // One minute after the clock is still 오더. The value 3 for mixed falls back to 독차, and
        // unloading dated before loading counts as 후착.
        Order o = order("C4", "2026-12-16 09:01", "2026-12-15 10:00");
        o.mixed = 3;
        cases.push_back({o, "오더", "", "독차", "후착", QColor(0, 0, 255)});
    }
    // A loading time of 00:00 does not count as missed, although the day has passed: the state
    // stays 오더. An empty unloading time gives 후착.
    cases.push_back({order("C5", "2026-12-10 00:00", ""), "오더", "", "독차", "후착", QColor(0, 0, 255)});
    // Dates without a time are accepted: the state is 오더, and two equal dates give 당착.
    cases.push_back({order("C6", "2026-12-10", "2026-12-10"), "오더", "", "독차", "당착", QColor(0, 0, 255)});
    for (const Case& c : cases)
        Add(c.order);
    auto w = Open();
    w->LoadShipperOrders();
    ASSERT_EQ(w->sp->MaxRows(), int(cases.size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.key.toStdString());
        const int r = RowOf(*w, c.order.key);
        ASSERT_GT(r, 0);
        EXPECT_EQ(w->sp->GetText(6, r), c.state);
        EXPECT_EQ(w->sp->GetText(11, r), c.kind11);
        EXPECT_EQ(w->sp->GetText(14, r), c.kind14);
        EXPECT_EQ(w->sp->GetText(15, r), c.kind15);
        // Column 2 is taken as a sample of the row's text colour.
        EXPECT_EQ(w->sp->Format(2, r).foreColor, c.colour);
        // The stored goods text is ' 박스 '. With a blank and the memo added and the outside
        // trimmed, two blanks remain in the middle.
        EXPECT_EQ(w->sp->GetText(16, r), "박스  메모");
    }
}

TEST_F(InquiryTest, PeriodsFiltersAndOrder)
{
    Order a;
    a.key = "A"; // recorded before, loading within
    a.recorded = "2026-11-20 10:00:00";
    a.updated = "2026-12-03 10:00:00";
    a.loading = "2026-12-02 10:00";
    Add(a);
    Order b;
    b.key = "B"; // recorded within, loading after
    b.updated = "2026-12-01 10:00:00";
    b.loading = "2027-01-05 10:00";
    b.accepted = 1;
    Add(b);
    Order c;
    c.key = "C"; // outside both
    c.recorded = "2026-11-01 10:00:00";
    c.loading = "2026-11-02 10:00";
    Add(c);
    Order d;
    d.key = "D"; // another company's shipper
    d.writer = "stranger";
    d.loading = "2026-12-10 10:00";
    Add(d);
    Order e;
    e.key = "E"; // the company's own order
    e.writerCompany = "TEST";
    // With no writer, the order can be found just through the company that wrote it.
    e.writer = "";
    e.updated = "2026-12-12 10:00:00";
    e.loading = "2026-12-10 10:00";
    Add(e);
    auto w = Open();
    w->LoadShipperOrders();
    // The newest change on top, numbered from the bottom.
    EXPECT_EQ(Keys(*w), QStringList({"E", "A", "B"}));
    // The change times are 12 December for E, 3 December for A and 1 December for B. With three
    // rows, the top one is therefore numbered 3.
    EXPECT_EQ(w->sp->GetText(0, 1), "3");
    // A click on these choices reloads the list by itself. Choice 1 leaves the accepted order B,
    // choice 2 the orders not yet accepted, and choice 0 lifts the condition.
    w->조회구분[1]->click();
    EXPECT_EQ(Keys(*w), QStringList({"B"}));
    w->조회구분[2]->click();
    EXPECT_EQ(Keys(*w), QStringList({"E", "A"}));
    w->조회구분[0]->click();
    // The stored number 123-45-67890 is compared without its dashes, and 1234567890 contains 4567.
    // E drops out because it has no shipper entry with a number.
    w->사업자번호->SetText("4567");
    w->LoadShipperOrders();
    EXPECT_EQ(Keys(*w), QStringList({"A", "B"}));
    // The typed text is not stripped of dashes, so 45-67 finds nothing in 1234567890.
    w->사업자번호->SetText("45-67");
    w->LoadShipperOrders();
    EXPECT_TRUE(Keys(*w).isEmpty());
    w->사업자번호->SetText("");
    // A part from the middle of the name is enough. E is missing although its own row also says
    // 가나식품, so the name compared is that of the shipper's entry.
    w->거래처명->SetText("나식");
    w->LoadShipperOrders();
    EXPECT_EQ(Keys(*w), QStringList({"A", "B"}));
    w->거래처명->SetText("");
    // The period now starts one day after it ends, which gives an empty list and no message.
    w->fndEday[0]->setDate(QDate(2026, 12, 17));
    w->LoadShipperOrders();
    EXPECT_TRUE(Keys(*w).isEmpty());
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(InquiryTest, MovedColumnKeepsItsDataAndSaveOnlyAsks)
{
    {
        // The layout has to be saved before the window is opened, because the window takes its
        // column order from it.
        Spread layout;
        layout.SetMaxCols(frm화주오더조회::kColumns);
        // Swaps columns 1 and 6 and columns 2 and 9, leaving the others in place. The state
        // therefore appears in column 1 and the fare in column 2, while the recording time moves
        // to 6 and the partner name to 9.
        for (int c = 1; c <= frm화주오더조회::kColumns; ++c)
            layout.SetCellTag(c, 0, QString::number(c == 1 ? 6 : c == 6 ? 1 : c == 2 ? 9 : c == 9 ? 2 : c));
        IniColumnLayout::SaveColumnLayout(layout, frm화주오더조회::kLayout);
    }
    Order o;
    o.key = "K";
    o.loading = "2026-12-20 10:00";
    o.fare = 125000;
    o.fee = 0;
    Add(o);
    auto w = Open();
    w->LoadShipperOrders();
    ASSERT_EQ(w->sp->MaxRows(), 1);
    EXPECT_EQ(w->sp->GetText(1, 1), "오더");
    EXPECT_EQ(w->sp->GetText(2, 1), "125,000");
    EXPECT_EQ(w->sp->GetText(6, 1), "2026-12-10 08:00:00");
    EXPECT_EQ(w->sp->GetText(9, 1), "가나식품");
    // The fee is stored as 0 and displayed as an empty cell.
    EXPECT_EQ(w->sp->GetText(10, 1), "");
    // With nothing edited, the save button asks no question.
    w->버튼배열[6]->Click();
    EXPECT_TRUE(ui().messages.empty());
    w->sp->SetText(2, 1, "1");
    // SetText alone stands for a change made by the program; this call reports it as an edit, so
    // the row counts as changed.
    w->sp->EditChange(2, 1);
    ui().answers.push_back(MsgResult::Yes);
    w->버튼배열[6]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"1 개의 내용을 저장하시겠습니까?"});
    // Even after Yes the stored fare is still 125000, not the 1 typed into the grid.
    EXPECT_EQ(Query(centralDb, "select 후불 from 화물오더 where 일련번호 = 'K'").Number("후불"), 125000);
}

TEST_F(InquiryTest, AcceptanceAndWithdrawal)
{
    Order o;
    o.key = "K1";
    o.loading = "2026-12-20 10:00";
    Add(o);
    Order s;
    s.key = "S1"; // another company's shipper's order
    s.writer = "stranger";
    s.loading = "2026-12-20 10:00";
    Add(s);
    auto w = Open();
    // Pressed before any load, so there is no row to accept.
    w->버튼배열[4]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"목록에서 오더를 선택해주세요."});
    w->LoadShipperOrders();
    // S1 is filtered out as another company's order, so row 1 is K1.
    w->sp->SetActiveCell(1, 1);
    ui().answers.push_back(MsgResult::Yes);
    // Set before the button is pressed, because the pop-up opens and closes within that click.
    ui().onDialog = [](QDialog& d) {
        auto& p = dynamic_cast<pop운송료입력&>(d);
        EXPECT_EQ(p.운송료->Text(), "");
        // Two days before the clock's date, so the date stored below must come from this box and
        // not from the current day.
        p.날짜->SetDate(QDate(2026, 12, 14));
        p.운송료->SetText("150000");
        // A fee left empty is stored as 0, as the query below shows.
        p.수수료->SetText("");
        p.버튼1->Click();
        return p.result();
    };
    w->버튼배열[4]->Click();
    Recordset rs = Query(centralDb, "select 후불, 수수료, 주선사확인, 확인일자 from 화물오더 where 일련번호 = 'K1'");
    EXPECT_EQ(rs.Number("후불"), 150000);
    EXPECT_EQ(rs.Number("수수료"), 0);
    EXPECT_EQ(rs.Number("주선사확인"), 1);
    EXPECT_EQ(rs.Text("확인일자"), "2026-12-14");

    // Another company's shipper's order is not saved and the pop-up says so.
    {
        ui().messages.clear();
        // Opened directly with the foreign key, since the list would not offer that order. The
        // check that refuses it therefore lies in the save itself.
        pop운송료입력 p;
        p.변수일련번호 = "S1";
        p.운송료->SetText("1");
        ui().answers.push_back(MsgResult::Yes);
        p.버튼1->Click();
        // The last message is compared because the question answered with Yes comes before it.
        EXPECT_EQ(ui().Texts().last(), "화물오더를 찾을 수 없습니다.");
        EXPECT_NE(p.result(), QDialog::Accepted);
        EXPECT_EQ(Query(centralDb, "select 주선사확인 from 화물오더 where 일련번호 = 'S1'").Number("주선사확인"), 0);
    }

    // A vehicle dispatched after the list was loaded keeps the acceptance.
    Query(centralDb, "update 화물오더 set 배차차량번호 = '경기11바2222' where 일련번호 = 'K1'");
    ui().messages.clear();
    // The row is looked up again instead of assuming row 1, and made active because the button
    // acts on the active row.
    w->sp->SetActiveCell(1, RowOf(*w, "K1"));
    ui().answers.push_back(MsgResult::Yes);
    w->버튼배열[5]->Click();
    EXPECT_EQ(ui().Texts().last(), "이미 배차된 화물오더입니다.\n\n취소하실 수 없습니다.");
    EXPECT_EQ(Query(centralDb, "select 주선사확인 from 화물오더 where 일련번호 = 'K1'").Number("주선사확인"), 1);
    // With the plate removed, the same steps must succeed, which shows that the dispatch was the
    // reason for the refusal.
    Query(centralDb, "update 화물오더 set 배차차량번호 = null where 일련번호 = 'K1'");
    w->sp->SetActiveCell(1, RowOf(*w, "K1"));
    ui().answers.push_back(MsgResult::Yes);
    w->버튼배열[5]->Click();
    // The date is tested for null in SQL, since an empty text would look the same when read as
    // text.
    rs = Query(centralDb, "select 주선사확인, 확인일자 is null as n from 화물오더 where 일련번호 = 'K1'");
    EXPECT_EQ(rs.Number("주선사확인"), 0);
    EXPECT_TRUE(rs.Value("n").toBool());
}

TEST_F(InquiryTest, FreightPopupEmptiesABoxTypedToZero)
{
    pop운송료입력 p;
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    // 105 checks that a zero inside a number survives; 0, 00 and a lone minus sign amount to zero
    // and leave the box empty.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"0", ""}, {"00", ""}, {"105", "105"}, {"-", ""}};
    for (rTextBox* box : {p.운송료, p.수수료}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            box->Edit().setFocus();
            box->Edit().selectAll();
            // The box is emptied and then typed into key by key, so the rule runs after every
            // stroke. For "00", the first zero is already gone when the second arrives.
            QTest::keyClick(&box->Edit(), Qt::Key_Delete);
            QTest::keyClicks(&box->Edit(), QString::fromUtf8(c.typed));
            EXPECT_EQ(box->Text(), QString::fromUtf8(c.shown));
        }
    }
}

// The top bar at every workspace width from a 1024-pixel screen's up (the main window at those
// screens: points_demo_test): no filter, label or button covers another or leaves the bar, the
// business-number box still holds a business number, and the list starts below the bar.
TEST_F(InquiryTest, TopBarControlsNeverOverlapAtAnyWidth)
{
    auto check = [](frm화주오더조회& w) {
        std::vector<QWidget*> parts;
        // Collects the bar's visible child widgets; hidden ones are skipped because they may
        // overlap without harm.
        for (QObject* o : w.SSPanel2->children())
            if (auto* c = qobject_cast<QWidget*>(o); c && c->isVisibleTo(&w))
                parts.push_back(c);
        // Guards the loops below, which would pass without checking anything if no controls were
        // found.
        ASSERT_GE(parts.size(), 15u);
        for (size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(w.SSPanel2->rect().contains(parts[i]->geometry()))
                << parts[i]->metaObject()->className() << " " << parts[i]->x();
            // Starting at i + 1 compares each pair once and never a control with itself.
            for (size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry()))
                    << parts[i]->metaObject()->className() << " at " << parts[i]->x() << " and "
                    << parts[j]->metaObject()->className() << " at " << parts[j]->x();
        }
        const QRect number = w.사업자번호->geometry();
        for (int b : {0, 6})
            EXPECT_FALSE(w.버튼배열[size_t(b)]->geometry().intersects(number)) << b;
        // Measured in the box's own font, so the check holds for whatever font the system
        // supplies.
        EXPECT_GE(w.사업자번호->Edit().width(), w.사업자번호->Edit().fontMetrics().horizontalAdvance("123-45-67890"));
        EXPECT_GE(w.sp->y(), w.SSPanel2->geometry().bottom());
        EXPECT_LE(w.sp->geometry().bottom(), w.height());
    };
    for (int width : {1000, 1100, 1200, 1250, 1280, 1300, 1400, 1920}) {
        SCOPED_TRACE(width);
        // A new window for each width, so no layout depends on the one before it.
        frm화주오더조회 w;
        w.MainClientSize = [width] { return QSize(width, 640); };
        w.Form_Resize();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        check(w);
    }
}

TEST_F(InquiryTest, PrintsToPdfAndProposesTheCsvName)
{
    Order o;
    o.key = "P1";
    o.loading = "2026-12-20 10:00";
    o.fare = 98000;
    Add(o);
    frmMain::RegisterTaskWindow("frm화주오더조회", [] { return new frm화주오더조회; });
    auto* w = dynamic_cast<frm화주오더조회*>(frmMain::instance().ShowTaskWindow("frm화주오더조회"));
    ASSERT_NE(w, nullptr);
    // Only the start is set. The end stays as the window opened it, on the clock's date, which is
    // why the pages say 2026-12-16.
    w->fndEday[0]->setDate(QDate(2026, 12, 1));
    w->LoadShipperOrders();
    ASSERT_EQ(w->sp->MaxRows(), 1);
    // Arranged before the click, because the print button opens the preview that it answers.
    PrintThroughPreview(ui());
    w->버튼배열[1]->Click();
    // The list's columns may go on over a further page across (the print keeps its text readable).
    const QStringList pages = PdfPages(pdfPath());
    ASSERT_GE(pages.size(), 1);
    // Title and period are expected on every page, while the row's values below may be on any of
    // them and are looked for in the joined text.
    for (const QString& page : pages)
        ExpectOnPage(page, {"화주오더조회", "(2026-12-01 - 2026-12-16)"});
    ExpectOnPage(pages.join("\f"), {"98,000", "가나식품"});
    EXPECT_TRUE(pages[0].contains(QRegularExpression("합\\s+계")));
    // The file name carries the same period as the printout, with the dashes removed and a tilde
    // between the dates.
    EXPECT_EQ(w->ExportName(), "화주오더조회_20261201~20261216");
}

} // namespace
