// The paper tax invoice window driven as a user drives it, on the demo company's databases: the
// sheet's arithmetic and keys, the checks, the party fill-in, save/update/delete with the list and
// the counterpart totals, the load, the totals click, the period steps, offsets and the printout.
#include "GridKit.h"
#include "ImeKeys.h"
#include "PrintTestKit.h"
#include "MessageLoops.h"
#include "TestKit.h"
#include "UserKeys.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "invoicing/frm세금계산서.h"
#include "printing/pop출력범위설정.h"
#include "shell/Config.h"
#include "shell/Vb.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace modMain;

class TaxInvoiceWindowTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        OpenAll();
        gLoginId = "kim";
        modPrint::ResetPrinting();
        modPrint::ListSystemPrinters = [] { return QStringList(); };
        modPrint::SystemDefaultPrinter = [] { return QString(); };
        modPrint::SetPdfOutputPath(home() + "/out.pdf");
        // A period of its own, away from the demo rows.
        Query(companyDb, "delete from 세금계산서");
        Query(companyDb, "delete from 배차일보");
        open();
    }
    void TearDown() override
    {
        win.reset();
        modPrint::ResetPrinting();
        DemoDbTest::TearDown();
    }
    void open()
    {
        win = std::make_unique<frm세금계산서>();
        win->MainClientSize = [] { return QSize(1600, 900); };
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        QApplication::processEvents();
        win->Form_Activate();
    }
    Spread& sheet() { return *win->tsp; }
    QString cell(int c, int r) { return sheet().GetText(c, r); }
    QString run(int c1, int c2, int r = 9)
    {
        QString s;
        for (int c = c1; c <= c2; ++c)
            s += cell(c, r).isEmpty() ? QStringLiteral("_") : cell(c, r);
        return s;
    }
    // Leaves the unit price for the supply amount, as the cursor does.
    void line1(const QString& cnt, const QString& price)
    {
        sheet().SetText(13, 11, cnt);
        sheet().SetText(19, 11, price);
        sheet().SetActiveCell(19, 11);
        sheet().SetActiveCell(25, 11);
        QApplication::processEvents();
    }
    int count(const QString& where = "true")
    {
        Recordset rs = Query(companyDb, "select count(*) as n from 세금계산서 where " + where);
        return rs.Value("n").toInt();
    }
    void client(const QString& name, const QString& bizName, const QString& number, int kind = 0)
    {
        Query(companyDb,
              "insert into 거래처정보 (거래처명, 사업자명, 사업자번호, 대표자명, 사업장주소1, 사업장주소2, 업태, 종목, "
              "담당자명, 이메일주소, 거래처구분) values (?, ?, ?, '대표', '서울시', '1층', '운수', '화물', '담당', "
              "'a@b.example', ?)",
              {name, bizName, number, kind});
    }
    void dispatch(const QString& serial, const QString& date, const QString& sales, const QString& buyer,
                  const QString& car, double sale, double buy, double fee, double storage)
    {
        Query(companyDb,
              "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 매출금액, 매입금액, 수수료, 보관료) "
              "values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {serial, date, sales, buyer, car, sale, buy, fee, storage});
    }
    // A complete sales invoice to a client on the sheet.
    void fillSales(const QString& party, const QString& price)
    {
        sheet().SetText(21, 4, party);
        line1("1", price);
    }
    // The window's own print, as a user prints: 조회, the stored invoice (the list's only row) clicked,
    // 인쇄 pressed with the mouse, the question answered; what it tells is only its question, unless given.
    void printStored(const QString& id, const QStringList& told = {"세금계산서를 인쇄합니다.\n계속 하시겠습니까?"})
    {
        auto press = [&](int index) {
            QTest::mouseClick(win->버튼배열[size_t(index)]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
            QApplication::processEvents();
        };
        press(4); // 조회
        ASSERT_EQ(win->sp->MaxRows(), 1);
        ClickCell(*win->sp, 2, 1);
        ASSERT_EQ(win->SelectedId(), id);
        ui().messages.clear();
        ui().answers = {MsgResult::Yes};
        press(7);
        ASSERT_EQ(ui().Texts(), told);
    }
    std::unique_ptr<frm세금계산서> win;
};

TEST_F(TaxInvoiceWindowTest, OpensOnTheMonthWithTheProfileOnTheSupplierSide)
{
    EXPECT_EQ(win->fndEday[0]->Date(), QDate(2026, 12, 1));
    EXPECT_EQ(win->fndEday[1]->Date(), QDate(2026, 12, 31));
    EXPECT_EQ(run(1, 4), "26_1231");
    EXPECT_EQ(win->세금계산서구분->Caption(), "매출");
    EXPECT_EQ(win->청구여부->Caption(), "청구");
    Recordset p = Query(companyDb, "select 사업자명, 사업자번호 from 주선사정보 where 기본사용자 = 1");
    EXPECT_EQ(cell(5, 4), p.Text("사업자명"));
    EXPECT_EQ(cell(5, 3), p.Text("사업자번호"));
    EXPECT_EQ(cell(21, 4), "");
    EXPECT_EQ(sheet().ActiveCol(), 21);
    EXPECT_EQ(sheet().ActiveRow(), 4);
}

TEST_F(TaxInvoiceWindowTest, LineFormulasAndDigitRuns)
{
    const struct {
        const char* cnt;
        const char* price;
        const char* supply; // cells 7..17
        const char* tax;    // cells 18..27
        const char* blanks;
    } cases[] = {
        {"2", "50000", "_____100000", "_____10000", "5"},
        {"1", "10000000000", "10000000000", "1000000000", "0"},
        {"-1", "1000", "______-1000", "______-100", "6"},
        {"3", "35", "________105", "________10", "8"}, // a tenth cut to whole won
    };
    for (const auto& c : cases) {
        line1(c.cnt, c.price);
        SCOPED_TRACE(c.price);
        EXPECT_EQ(run(7, 17), c.supply);
        EXPECT_EQ(run(18, 27), c.tax);
        EXPECT_EQ(cell(6, 9), c.blanks);
    }
    line1("2", "50000");
    EXPECT_EQ(cell(25, 11), "100,000");
    EXPECT_EQ(cell(31, 11), "10,000");
    EXPECT_EQ(cell(1, 16), "110,000");
    // An empty sheet sums to 0 with 10 blanks.
    win->NewInvoice();
    win->SumInvoiceLines();
    EXPECT_EQ(run(7, 17), "__________0");
    EXPECT_EQ(cell(6, 9), "10");
}

TEST_F(TaxInvoiceWindowTest, EnterPathDateJumpsAndZeroCells)
{
    sheet().SetActiveCell(5, 3);
    const std::pair<int, int> path[] = {{5, 4}, {11, 4}, {5, 5}, {5, 6}, {11, 6}, {1, 11}};
    for (auto [c, r] : path) {
        QTest::keyClick(&sheet(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(std::make_pair(sheet().ActiveCol(), sheet().ActiveRow()), std::make_pair(c, r));
    }
    EXPECT_FALSE(win->EnterToNextCell);
    QTest::keyClick(&sheet(), Qt::Key_Return);
    EXPECT_TRUE(win->EnterToNextCell);
    win->tsp_Click(5, 3);
    EXPECT_FALSE(win->EnterToNextCell);

    // Two digits typed in a date part jump on.
    const struct {
        int c, r, nc, nr;
    } jumps[] = {{1, 9, 3, 9}, {3, 9, 4, 9}, {4, 9, 1, 11}, {1, 12, 3, 12}, {3, 12, 4, 12}};
    for (const auto& j : jumps) {
        sheet().SetActiveCell(j.c, j.r);
        sheet().SetText(j.c, j.r, "03");
        win->tsp_EditChange(j.c, j.r);
        QApplication::processEvents();
        EXPECT_EQ(std::make_pair(sheet().ActiveCol(), sheet().ActiveRow()), std::make_pair(j.nc, j.nr));
    }
    // A cell left showing 0 becomes blank.
    sheet().SetText(22, 16, "0");
    sheet().SetActiveCell(22, 16);
    sheet().SetActiveCell(1, 17);
    QApplication::processEvents();
    EXPECT_EQ(cell(22, 16), "");
}

TEST_F(TaxInvoiceWindowTest, EnterInTheItemLinesReachesEachCellTheClerkSeesAndWhatIsTypedThereIsStored)
{
    // a line's cells span several columns: Enter goes over the columns they cover, on to the next line
    sheet().SetText(21, 4, "상대");
    UserKeys::Activate(*win);
    ClickCell(sheet(), 4, 11); // 품목 of line 1
    const struct {
        int col, row;
        const char* text;
        bool korean;
    } cells[] = {
        {4, 11, "화물", true}, {10, 11, "EA", false}, {13, 11, "3", false}, {19, 11, "100000", false},
        {25, 11, "300000", false}, {31, 11, "30000", false}, {1, 12, "12", false},
        // two digits in 월 and 일 jump on by themselves
        {4, 12, "냉장 화물", true}, {10, 12, "kg", false}, {13, 12, "2", false}, {19, 12, "50000", false},
        {25, 12, "100000", false}, {31, 12, "10000", false},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(std::make_pair(sheet().ActiveCol(), sheet().ActiveRow()), std::make_pair(c.col, c.row));
        const QString text = QString::fromUtf8(c.text);
        if (c.korean)
            UserKeys::Compose(text);
        else
            UserKeys::Type(text);
        if (c.col == 1) { // 월 then 일: each two digits move on
            QApplication::processEvents();
            ASSERT_EQ(sheet().ActiveCol(), 3);
            UserKeys::Type("05");
            QApplication::processEvents();
            EXPECT_EQ(cell(1, 12), "12");
            EXPECT_EQ(cell(3, 12), "05");
            continue;
        }
        UserKeys::Key(Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(cell(c.col, c.row).remove(u','), text);
    }
    EXPECT_EQ(std::make_pair(sheet().ActiveCol(), sheet().ActiveRow()), std::make_pair(1, 13));
    // nothing went into the columns under the spans
    for (int r = 11; r <= 12; ++r)
        for (int c : {2, 5, 6, 7, 8, 9, 11, 12, 14, 18, 20, 24, 26, 30, 32, 35})
            EXPECT_EQ(cell(c, r), "") << c << "," << r;
    QTest::mouseClick(win->버튼배열[1]->findChild<QPushButton*>("isButton1"), Qt::LeftButton); // 저장
    QApplication::processEvents();
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    Recordset r = Query(companyDb, "select item1, cnt1, price1, money1, vat1, day2, item2, cnt2, price2, money2, vat2, "
                                   "stotal, svat from 세금계산서");
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.Text("item1"), "화물");
    EXPECT_EQ(r.Number("cnt1"), 3);
    EXPECT_EQ(r.Number("price1"), 100000);
    EXPECT_EQ(r.Number("money1"), 300000);
    EXPECT_EQ(r.Number("vat1"), 30000);
    EXPECT_EQ(r.Text("day2"), "1205");
    EXPECT_EQ(r.Text("item2"), "냉장 화물");
    EXPECT_EQ(r.Number("cnt2"), 2);
    EXPECT_EQ(r.Number("price2"), 50000);
    EXPECT_EQ(r.Number("money2"), 100000);
    EXPECT_EQ(r.Number("vat2"), 10000);
    EXPECT_EQ(r.Number("stotal"), 400000);
    EXPECT_EQ(r.Number("svat"), 40000);
}

TEST_F(TaxInvoiceWindowTest, EachCheckStopsTheSaveWithNothingWritten)
{
    const QString amounts = "공급가액이나 세액이 없습니다.\r\n내용을 제대로 기입했는지 확인해주십시오.";
    const struct {
        std::function<void()> setup;
        QString message;
        int col, row;
    } cases[] = {
        {[&] { sheet().SetText(5, 4, ""); }, "공급자 상호가 없습니다.", 5, 4},
        {[&] { line1("1", "1000"); }, "받는자 상호가 없습니다.", 21, 4},
        {[&] { fillSales("상대", "1000"); sheet().SetText(4, 9, ""); }, "작성일자가 올바르게 기입되지 않았습니다.", 1, 9},
        {[&] { sheet().SetText(21, 4, "상대"); }, amounts, 0, 0},
        {[&] { fillSales("상대", "5"); }, amounts, 0, 0}, // tax 0
        {[&] { fillSales("상대", "1000"); sheet().SetText(13, 11, "40000"); }, "수량은 -32,768부터 32,767 사이의 정수로 입력해 주세요.", 0, 0},
    };
    for (const auto& c : cases) {
        win->NewInvoice();
        c.setup();
        ui().messages.clear();
        win->SaveInvoice();
        ASSERT_EQ(ui().Texts(), QStringList{c.message});
        if (c.col) {
            EXPECT_EQ(std::make_pair(sheet().ActiveCol(), sheet().ActiveRow()), std::make_pair(c.col, c.row));
        }
    }
    EXPECT_EQ(count(), 0);
}

TEST_F(TaxInvoiceWindowTest, PartyFillInForSalesAndPurchase)
{
    client("가나상사", "가나상사 주식회사", "1234567890");
    Query(companyDb, "insert into 차량정보 (차량번호, 사업자번호, 사업자명, 기사명, 주소번) values ('경기12바3456', "
                     "'123456789', '', '김기사', '수원시')");
    // 매출: the client on the right, its number as stored.
    win->FillCounterparty("가나상사");
    EXPECT_EQ(cell(21, 4), "가나상사 주식회사");
    EXPECT_EQ(cell(21, 3), "1234567890");
    EXPECT_EQ(cell(21, 5), "서울시 1층");
    EXPECT_EQ(cell(4, 18), "담당");
    EXPECT_EQ(cell(17, 18), "a@b.example");
    // 매입: the company moves right, the client goes left through the mask.
    win->ToggleKind();
    EXPECT_EQ(win->세금계산서구분->Caption(), "매입");
    EXPECT_EQ(win->세금계산서구분->ForeColor(), QColor(255, 0, 0));
    EXPECT_EQ(cell(5, 4), "");
    EXPECT_EQ(cell(4, 18), "담당"); // contacts stay
    win->FillCounterparty("가나상사");
    EXPECT_EQ(cell(5, 3), "123-45-67890");
    // A vehicle: nine digits get a leading zero; a blank business name gives the plate.
    win->FillCounterparty("경기12바3456");
    EXPECT_EQ(cell(5, 3), "012-34-56789");
    EXPECT_EQ(cell(5, 4), "경기12바3456");
    EXPECT_EQ(cell(4, 18), "김기사");
    win->FillCounterparty("없는이름");
    EXPECT_EQ(cell(5, 4), "");
    EXPECT_EQ(cell(4, 18), "");
}

TEST_F(TaxInvoiceWindowTest, TypeAheadPicksAClientIntoTheReceiverSide)
{
    client("가나상사", "가나상사 주식회사", "1234567890");
    sheet().SetActiveCell(21, 4);
    sheet().SetText(21, 4, "가나");
    win->tsp_EditChange(21, 4);
    ASSERT_TRUE(modSpdSearch::gNameListOpen);
    short key = 13, shift = 0;
    win->tsp_KeyDown(key, shift);
    EXPECT_EQ(key, 0);
    EXPECT_FALSE(modSpdSearch::gNameListOpen);
    EXPECT_EQ(cell(21, 4), "가나상사 주식회사");
    EXPECT_EQ(std::make_pair(sheet().ActiveCol(), sheet().ActiveRow()), std::make_pair(30, 6));
}

TEST_F(TaxInvoiceWindowTest, HangulComposedIntoEitherNameCellFindsTheClient)
{
    // typed as the input method sends it, after a click into the cell: 동 is committed together with
    // the next syllable's first consonant
    struct Case {
        int col;
        QString own;      // the cell afterwards
        QString receiver; // the receiver's 상호 afterwards
    } cases[] = {
        {21, "동방제지 주식회사", "동방제지 주식회사"},
        {5, "동방제지(주)", "동방제지 주식회사"}, // over the company's own name: the client fills the other half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        win->ResetInvoiceSheet(QString());
        UserKeys::Activate(*win); // offscreen the list took the activation
        ClickCell(sheet(), c.col, 4);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QLineEdit*>(editor) && sheet().isAncestorOf(editor))
            << "the cell's editor holds the focus before the first key";
        ImeKeys::Type("동방");
        EXPECT_EQ(QApplication::focusWidget(), editor);
        ImeKeys::Finish("방");
        EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), "동방");
        ASSERT_TRUE(win->lstCode->isVisible());
        QStringList items;
        for (int i = 0; i < win->lstCode->count(); ++i)
            items << win->lstCode->item(i)->text();
        EXPECT_EQ(items, QStringList{"동방제지(주)"});
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(win->lstCode->isVisible());
        EXPECT_EQ(cell(c.col, 4), c.own);
        EXPECT_EQ(cell(21, 4), c.receiver);
    }
}

TEST_F(TaxInvoiceWindowTest, SaveUpdateDeleteFollowTheListAndTotals)
{
    client("가나상사", "가나상사 주식회사", "1234567890");
    dispatch("20261210-0001", "2026-12-10", "가나상사", "", "", 300000, 0, 0, 0);
    win->QueryInvoices();
    ASSERT_EQ(win->sp2->MaxRows(), 1);
    EXPECT_EQ(win->sp2->GetText(2, 1), "");

    win->FillCounterparty("가나상사");
    line1("3", "100000");
    win->SaveInvoice();
    ASSERT_EQ(ui().Texts(), QStringList{});
    ASSERT_EQ(count(), 1);
    Recordset r = Query(companyDb, "select * from 세금계산서");
    EXPECT_EQ(r.Text("거래처명"), "가나상사");
    EXPECT_EQ(r.Text("eday"), "261231");
    EXPECT_EQ(r.Number("stotal"), 300000);
    EXPECT_EQ(r.Number("svat"), 30000);
    EXPECT_EQ(r.Number("gongran"), 5);
    EXPECT_EQ(r.Number("hmoney1"), 330000);
    const QString id = r.Text("ID");
    ASSERT_EQ(win->sp->MaxRows(), 1);
    EXPECT_EQ(GridRows(*win->sp, 1, 13),
              (QList<QStringList>{{"2026-12-31", "가나상사", "가나상사 주식회사", "1234567890", "대표", "서울시 1층",
                                   "a@b.example", "담당", "매출", "300,000", "30,000", "330,000", id}}));
    EXPECT_EQ(win->sp2->GetText(2, 1), "26-12-31");
    EXPECT_EQ(win->SelectedId(), "");

    // Update: loaded from the list, switched to 매입 and saved over the same row.
    win->sp_Click(2, 1);
    EXPECT_EQ(win->SelectedId(), id);
    EXPECT_EQ(cell(21, 4), "가나상사 주식회사");
    win->ToggleKind();
    win->FillCounterparty("가나상사");
    win->SaveInvoice();
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(Query(companyDb, "select gubun from 세금계산서").Text("gubun"), "매입");
    EXPECT_EQ(win->sp->GetText(9, 1), "매입");
    EXPECT_EQ(win->sp->GetText(4, 1), "123-45-67890");

    // An invoice issued electronically stays; a paper one goes.
    Query(companyDb, "update 세금계산서 set 바로빌코드 = 'B1'");
    win->sp_Click(2, 1);
    ui().answers = {MsgResult::Yes};
    win->DeleteInvoice();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(ui().Texts().last(), "전자세금계산서로 발행된 계산서입니다. 전자세금계산서 화면에서 먼저 삭제하세요.");
    Query(companyDb, "update 세금계산서 set 바로빌코드 = null");
    win->sp_Click(2, 1);
    ui().answers = {MsgResult::Yes};
    win->DeleteInvoice();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(win->sp->MaxRows(), 0);
    EXPECT_EQ(win->sp2->GetText(2, 1), "");
    ui().messages.clear();
    win->DeleteInvoice();
    EXPECT_EQ(ui().Texts(), QStringList{"삭제할 자료를 선택하세요."});
}

TEST_F(TaxInvoiceWindowTest, ListTotalsAreSignedAndFollowTheKindFilter)
{
    Query(companyDb, "insert into 세금계산서 (eday, gubun, stotal, svat, leftCompname, rightCompname) values "
                     "('261201', '매출', 100, 10, '우리', '갑'), ('261231', '매입', 30, 3, '을', '우리'), "
                     "('261130', '매출', 999, 99, '우리', '병')");
    win->QueryInvoices();
    EXPECT_EQ(win->sp->MaxRows(), 2);
    EXPECT_EQ(win->sp->GetText(3, 1), "을"); // newest first, the supplier of a purchase
    EXPECT_EQ(win->sp->GetText(3, 2), "갑");
    EXPECT_EQ(win->spb->GetText(10, 1), "70");
    EXPECT_EQ(win->spb->GetText(11, 1), "7");
    EXPECT_EQ(win->spb->GetText(12, 1), "77");
    win->조회구분[2]->click();
    EXPECT_EQ(win->sp->MaxRows(), 1);
    EXPECT_EQ(win->spb->GetText(10, 1), "-30");
    EXPECT_EQ(win->spb->GetText(12, 1), "-33");
}

// A kind that is not exactly "매출" (another word, blanks around it) is listed with its supplier and
// subtracted, in the row and in the totals alike.
TEST_F(TaxInvoiceWindowTest, AnyOtherKindIsListedAndCountedAsAPurchase)
{
    Query(companyDb, "insert into 세금계산서 (eday, gubun, stotal, svat, leftCompname, rightCompname) values "
                     "('261201', '매출', 100, 10, '우리', '갑'), ('261202', ' 매출', 40, 4, '을', '우리'), "
                     "('261203', '기타', 5, 1, '병', '우리')");
    win->QueryInvoices();
    ASSERT_EQ(win->sp->MaxRows(), 3);
    EXPECT_EQ(win->sp->GetText(3, 1), "병");
    EXPECT_EQ(win->sp->GetText(3, 2), "을");
    EXPECT_EQ(win->sp->GetText(3, 3), "갑");
    EXPECT_EQ(win->spb->GetText(10, 1), "55");
    EXPECT_EQ(win->spb->GetText(11, 1), "5");
    EXPECT_EQ(win->spb->GetText(12, 1), "60");
}

// After each one-row change through the window's buttons (a new sale, a new purchase, an invoice
// changed, one deleted) the totals bar shows the signed sums of the rows the list holds, not the
// figures of the last list query.
TEST_F(TaxInvoiceWindowTest, TotalsBarFollowsEachSaveAndDelete)
{
    Query(companyDb, "insert into 세금계산서 (eday, gubun, stotal, svat, leftCompname, rightCompname) values "
                     "('261203', '매출', 500000, 50000, '우리', '갑'), ('261204', '매출', 450000, 45000, '우리', '을')");
    QTest::mouseClick(&win->버튼배열[4]->Inner(), Qt::LeftButton); // 조회
    ASSERT_EQ(win->sp->MaxRows(), 2);
    auto bar = [&] {
        QStringList t;
        for (int c = 10; c <= 12; ++c)
            t << QString::number(qint64(Vb::ValAmount(win->spb->GetText(c, 1))));
        return t;
    };
    auto rowSums = [&] {
        qint64 s[3] = {0, 0, 0};
        for (int r = 1; r <= win->sp->MaxRows(); ++r) {
            const int sign = win->sp->GetText(9, r) == "매출" ? 1 : -1;
            for (int i = 0; i < 3; ++i)
                s[i] += sign * qint64(Vb::ValAmount(win->sp->GetText(10 + i, r)));
        }
        return QStringList{QString::number(s[0]), QString::number(s[1]), QString::number(s[2])};
    };
    EXPECT_EQ(bar(), (QStringList{"950000", "95000", "1045000"}));
    auto save = [&] {
        ui().messages.clear();
        QTest::mouseClick(&win->버튼배열[1]->Inner(), Qt::LeftButton);
        ASSERT_EQ(ui().Texts(), QStringList{});
    };

    fillSales("상대", "5030000");
    save();
    ASSERT_EQ(win->sp->MaxRows(), 3);
    EXPECT_EQ(bar(), (QStringList{"5980000", "598000", "6578000"}));
    EXPECT_EQ(bar(), rowSums());

    // A purchase subtracts.
    win->ToggleKind();
    sheet().SetText(5, 4, "매입처");
    line1("1", "80000");
    save();
    ASSERT_EQ(win->sp->MaxRows(), 4);
    EXPECT_EQ(bar(), (QStringList{"5900000", "590000", "6490000"}));
    EXPECT_EQ(bar(), rowSums());

    // An invoice loaded from the list and saved with another amount.
    int row = 0;
    for (int r = 1; r <= win->sp->MaxRows(); ++r)
        if (win->sp->GetText(3, r) == "갑")
            row = r;
    ASSERT_GT(row, 0);
    ClickCell(*win->sp, 2, row);
    ASSERT_FALSE(win->SelectedId().isEmpty());
    line1("1", "700000");
    save();
    EXPECT_EQ(win->sp->GetText(10, row), "700,000");
    EXPECT_EQ(bar(), (QStringList{"6100000", "610000", "6710000"}));
    EXPECT_EQ(bar(), rowSums());

    // Deleted: the row and its share of the sums leave.
    ClickCell(*win->sp, 2, row);
    ui().answers = {MsgResult::Yes};
    QTest::mouseClick(&win->버튼배열[2]->Inner(), Qt::LeftButton);
    ASSERT_EQ(win->sp->MaxRows(), 3);
    EXPECT_EQ(bar(), (QStringList{"5400000", "540000", "5940000"}));
    EXPECT_EQ(bar(), rowSums());

    // What a fresh query shows is what the bar already showed.
    const QStringList before = bar();
    QTest::mouseClick(&win->버튼배열[4]->Inner(), Qt::LeftButton);
    EXPECT_EQ(bar(), before);
}

// A save refreshes its counterpart's row of the totals grid alone; the bar under it then adds up the
// rows the grid holds, also when another user changed that counterpart's dispatches meanwhile.
TEST_F(TaxInvoiceWindowTest, CounterpartBarFollowsTheRowASaveRefreshes)
{
    client("가나상사", "가나상사 주식회사", "1234567890");
    client("다라상사", "다라상사 주식회사", "2234567890");
    dispatch("20261210-0001", "2026-12-10", "가나상사", "", "", 300000, 0, 0, 0);
    dispatch("20261210-0002", "2026-12-10", "다라상사", "", "", 100000, 0, 0, 0);
    QTest::mouseClick(&win->버튼배열[4]->Inner(), Qt::LeftButton);
    ASSERT_EQ(win->sp2->MaxRows(), 2);
    EXPECT_EQ(win->sp2b->GetText(3, 1), "400,000");
    Query(companyDb, "update 배차일보 set 매출금액 = 500000 where 일련번호 = '20261210-0001'");

    win->FillCounterparty("가나상사");
    line1("1", "500000");
    QTest::mouseClick(&win->버튼배열[1]->Inner(), Qt::LeftButton);
    ASSERT_EQ(ui().Texts(), QStringList{});
    int row = 0;
    for (int r = 1; r <= win->sp2->MaxRows(); ++r)
        if (win->sp2->GetText(1, r) == "가나상사")
            row = r;
    ASSERT_GT(row, 0);
    EXPECT_EQ(win->sp2->GetText(2, row), "26-12-31");
    EXPECT_EQ(win->sp2->GetText(3, row), "500,000");
    EXPECT_EQ(win->sp2b->GetText(3, 1), "600,000");
    EXPECT_EQ(win->sp2b->GetText(7, 1), "600,000.00");
}

// Every way the lists load, through the real buttons and boxes, with the server out of reach: one
// message, and the invoice list, the counterpart list and both totals bars empty, never the previous
// month's figures shown as the new period's. Before, the invoice totals bar showed zeros.
TEST_F(TaxInvoiceWindowTest, EveryListLoadEmptiesTheListsAndTheirTotalsWhenItsQueryFails)
{
    client("가나상사", "가나상사 주식회사", "1234567890");
    for (const char* day : {"2026-11-10", "2026-12-10", "2027-01-10"})
        dispatch(QString(day).remove('-') + "-0001", day, "가나상사", "", "", 300000, 0, 0, 0);
    Query(companyDb, "insert into 세금계산서 (eday, gubun, stotal, svat, leftCompname, rightCompname, 거래처명) values "
                     "('261110', '매출', 100, 10, '우리', '갑', '가나상사'), ('261210', '매출', 200, 20, '우리', '을', '가나상사'), "
                     "('270110', '매입', 300, 30, '병', '우리', '가나상사')");
    auto press = [&](int index) {
        QTest::mouseClick(win->버튼배열[size_t(index)]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
        QApplication::processEvents();
    };
    auto totals = [](Spread& bar) {
        QString all;
        for (int c = 1; c <= bar.MaxCols(); ++c)
            all += bar.GetText(c, 1);
        return all;
    };
    struct Case {
        const char* name;
        std::function<void()> load;
    };
    const Case cases[] = {
        {"조회", [&] { press(4); }},
        {"이전달", [&] { press(5); }},
        {"다음달", [&] { press(6); }},
        {"구분 매출", [&] { QTest::mouseClick(win->조회구분[1], Qt::LeftButton); }},
    };
    const QString port = Config::Value("central/port");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win->조회구분[0]->setChecked(true);
        win->fndEday[0]->SetDate(QDate(2026, 12, 1));
        win->fndEday[1]->SetDate(QDate(2026, 12, 31));
        press(4);
        ASSERT_EQ(win->sp->MaxRows(), 1);
        ASSERT_EQ(win->sp2->MaxRows(), 1);
        ASSERT_NE(totals(*win->spb), "");
        ASSERT_NE(totals(*win->sp2b), "");
        ui().messages.clear();

        Config::SetOverride("central/port", "1"); // the reopen cannot reach the server
        TestCluster::KillSessions(companyDb);
        c.load();
        EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(win->sp->MaxRows(), 0);
        EXPECT_EQ(win->sp2->MaxRows(), 0);
        EXPECT_EQ(totals(*win->spb), "");
        EXPECT_EQ(totals(*win->sp2b), "");
        EXPECT_TRUE(win->sp->ReDraw());
        EXPECT_TRUE(win->sp2->ReDraw());

        Config::SetOverride("central/port", port);
        QTest::qWait(100); // the next action
        ui().messages.clear();
        press(4);
        EXPECT_EQ(ui().Texts(), QStringList{});
        EXPECT_EQ(win->sp->MaxRows(), 1);
        EXPECT_NE(totals(*win->spb), "");
    }
}

TEST_F(TaxInvoiceWindowTest, LoadPlacesEachDigitRunByItsOwnLength)
{
    Query(companyDb, "insert into 세금계산서 (ID, eday, gubun, spart, gongran, stotal, svat, leftCompname, "
                     "rightCompname, day1, item1, cnt1, price1, money1, vat1, 비고) values "
                     "(501, '250315', '매입', '영수', 5, 123450, 12345, '갑', '우리', '0315', '운송', 0, 0, 0, 0, '  메모 '), "
                     "(502, '250315', '매출', '청구', 1, 1234567890, 1234567890, '우리', '을', '', '', 0, 0, 0, 0, '')");
    win->SetSelectedId("501");
    EXPECT_EQ(run(1, 4), "25_0315"); // 25 03 15 over the year, month, day cells
    EXPECT_EQ(run(6, 17), "5_____123450");
    EXPECT_EQ(run(18, 27), "_____12345");
    // Both runs start behind the blanks, zero-padded: a shorter tax shows its zeros, a zero tax zeros.
    const struct {
        int id;
        int blanks;
        const char* supply;
        const char* tax;
        const char* supplyCells; // 7..17
        const char* taxCells;    // 18..27
    } padded[] = {
        {503, 5, "123450", "1234", "_____123450", "_____01234"},
        {504, 5, "123450", "0", "_____123450", "_____00000"},
        {505, 7, "1000", "100", "_______1000", "_______100"},
        {506, 3, "1000", "100", "___00001000", "___0000100"}, // more room than digits: zeros in front
    };
    for (const auto& c : padded) {
        SCOPED_TRACE(c.id);
        Query(companyDb, "insert into 세금계산서 (ID, eday, gubun, spart, gongran, stotal, svat, leftCompname, rightCompname) "
                         "values (?, '250315', '매출', '청구', ?, ?, ?, '우리', '을')",
              {c.id, c.blanks, QString::fromUtf8(c.supply).toDouble(), QString::fromUtf8(c.tax).toDouble()});
        win->SetSelectedId(QString::number(c.id));
        EXPECT_EQ(run(7, 17), c.supplyCells);
        EXPECT_EQ(run(18, 27), c.taxCells);
        // what the cells show is what a save reads back
        win->ReadInvoiceSheet();
        EXPECT_EQ(win->InvoiceFields().stotal, QString::fromUtf8(c.supply).toDouble());
        EXPECT_EQ(win->InvoiceFields().svat, QString::fromUtf8(c.tax).toDouble());
    }
    win->SetSelectedId("501");
    EXPECT_EQ(run(1, 4, 11), "03_15운송");
    EXPECT_EQ(cell(13, 11), "");
    EXPECT_EQ(cell(4, 17), "메모");
    EXPECT_EQ(cell(5, 4), "갑");
    EXPECT_EQ(win->세금계산서구분->Caption(), "매입");
    EXPECT_EQ(win->청구여부->Caption(), "영수");
    // A tax as long as the supply amount loads whole.
    win->SetSelectedId("502");
    EXPECT_EQ(run(7, 17), "_1234567890");
    EXPECT_EQ(run(18, 27), "1234567890");
    // A missing row changes nothing; an empty text starts a new invoice.
    win->SetSelectedId("999");
    EXPECT_EQ(cell(21, 4), "을");
    win->SetSelectedId("");
    EXPECT_EQ(cell(21, 4), "");
}

// The computed cells can be typed into: a supply amount typed straight into a line stays (its tax
// follows) until a cell it is computed from changes; the digit boxes follow every amount of a line at
// once, however the cursor leaves the cell; a save stores what the line shows.
TEST_F(TaxInvoiceWindowTest, TypedSupplyAmountStaysAndTheDigitBoxesFollowAtOnce)
{
    sheet().SetText(21, 4, "상대");
    UserKeys::Activate(*win);
    auto type = [&](int c, int r, const QString& text, int thenCol, int thenRow) {
        ClickCell(sheet(), c, r);
        UserKeys::Type(text);
        ClickCell(sheet(), thenCol, thenRow); // leaves by a click, not by the unit price's move
    };
    const struct {
        const char* what;
        int col, row;
        const char* text;
        const char* supply, *tax, *total, *supplyCells, *taxCells;
    } steps[] = {
        {"a supply amount typed into line 1", 25, 11, "300000", "300,000", "30,000", "330,000", "_____300000",
         "_____30000"},
        {"the remark typed afterwards", 4, 17, "메모", "300,000", "30,000", "330,000", "_____300000", "_____30000"},
        {"line 2's quantity", 13, 12, "2", "300,000", "30,000", "330,000", "_____300000", "_____30000"},
        {"line 2's unit price", 19, 12, "50000", "300,000", "30,000", "440,000", "_____400000", "_____40000"},
        {"the tax of line 1 typed over", 31, 11, "25000", "300,000", "25,000", "435,000", "_____400000",
         "_____35000"},
        {"line 1's quantity: its amount is computed again", 13, 11, "1", "0", "0", "110,000", "_____100000",
         "_____10000"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        type(s.col, s.row, QString::fromUtf8(s.text), 4, 18);
        EXPECT_EQ(cell(25, 11), s.supply);
        EXPECT_EQ(cell(31, 11), s.tax);
        EXPECT_EQ(cell(1, 16), s.total);
        EXPECT_EQ(run(7, 17), s.supplyCells);
        EXPECT_EQ(run(18, 27), s.taxCells);
    }
    // typed again, then saved: the stored amounts are the line's
    type(25, 11, "70000", 4, 18);
    EXPECT_EQ(run(7, 17), "_____170000");
    QTest::mouseClick(win->버튼배열[1]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    Recordset r = Query(companyDb, "select stotal, svat, money1, vat1, money2, vat2, gongran from 세금계산서");
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.Number("money1"), 70000);
    EXPECT_EQ(r.Number("vat1"), 7000);
    EXPECT_EQ(r.Number("stotal"), 170000);
    EXPECT_EQ(r.Number("svat"), 17000);
    EXPECT_EQ(r.Number("gongran"), 5);
}

// Ctrl+V on a cell that is not being edited puts the clipboard's first line into it as typed: a party
// text, a masked registration number, a number cell, and a name that opens the type-ahead list.
TEST_F(TaxInvoiceWindowTest, PasteIntoACellWithoutEditMode)
{
    client("가나상사", "가나상사 주식회사", "1234567890");
    UserKeys::Activate(*win);
    const struct {
        const char* what;
        int col, row;
        const char* clipboard;
        const char* shown;
    } cases[] = {
        {"the receiver's address", 21, 5, "서울특별시 강서구 공항대로 247\r\n두 번째 줄", "서울특별시 강서구 공항대로 247"},
        {"the supplier's name of its representative", 11, 4, "홍길동", "홍길동"},
        {"the receiver's registration number", 21, 3, "2223344444", "222-33-44444"},
        {"a unit price", 19, 11, "50,000", "50,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui().clipboard = QString::fromUtf8(c.clipboard);
        ClickCell(sheet(), c.col, c.row);
        ASSERT_FALSE(sheet().EditMode());
        UserKeys::Key(Qt::Key_V, Qt::ControlModifier);
        ClickCell(sheet(), 4, 17);
        EXPECT_EQ(cell(c.col, c.row), QString::fromUtf8(c.shown));
    }
    // a pasted name lists the clients as a typed one does
    ui().clipboard = "가나";
    ClickCell(sheet(), 21, 4);
    UserKeys::Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return win->lstCode->isVisible(); }, 3000));
    QStringList items;
    for (int i = 0; i < win->lstCode->ListCount(); ++i)
        items << win->lstCode->List(i);
    EXPECT_EQ(items, QStringList{"가나상사"});
    UserKeys::Key(Qt::Key_Return);
    EXPECT_EQ(cell(21, 4), "가나상사 주식회사");
    // an empty clipboard changes nothing
    ui().clipboard.clear();
    ClickCell(sheet(), 21, 5);
    UserKeys::Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(sheet().EditMode());
}

// The print reads the stored invoice once and only then draws: a read that fails after the question
// shows its error and prints nothing, not an empty form.
TEST_F(TaxInvoiceWindowTest, PrintWhoseReadFailsPrintsNothing)
{
    Query(companyDb, "insert into 세금계산서 (ID, eday, gubun, spart, gongran, stotal, svat, leftCompname, rightCompname, "
                     "day1, item1, cnt1, price1, money1, vat1) values "
                     "(720, '261215', '매출', '청구', 5, 100000, 10000, '우리', '상대', '1215', '운송', 1, 100000, 100000, 10000)");
    auto press = [&](int index) {
        QTest::mouseClick(win->버튼배열[size_t(index)]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
        QApplication::processEvents();
    };
    press(4);
    ClickCell(*win->sp, 2, 1);
    ASSERT_EQ(win->SelectedId(), "720");
    // the table goes away while the question is up
    const QString question = "세금계산서를 인쇄합니다.\n계속 하시겠습니까?";
    QTimer cut;
    bool done = false;
    QObject::connect(&cut, &QTimer::timeout, [&] {
        if (done || !ui().Texts().contains(question))
            return;
        done = true;
        Query(companyDb, "alter table 세금계산서 rename to 세금계산서_보관");
    });
    cut.start(1);
    SetMessageLoops(true);
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    press(7);
    SetMessageLoops(false);
    cut.stop();
    if (done)
        Query(companyDb, "alter table 세금계산서_보관 rename to 세금계산서");
    ASSERT_TRUE(done);
    ASSERT_FALSE(ui().messages.empty());
    EXPECT_EQ(ui().messages[0].text, question);
    EXPECT_FALSE(QFile::exists(home() + "/out.pdf")) << ui().Texts().join("|").toStdString();

    // the table back: the same command prints the invoice
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    press(7);
    EXPECT_EQ(ui().Texts(), QStringList{question});
    const QStringList pages = PdfPages(home() + "/out.pdf");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("운송")) << pages[0].toStdString();
}

TEST_F(TaxInvoiceWindowTest, TotalsClickStartsAnInvoiceOverTheBalance)
{
    client("양수", "양수 주식회사", "1112233333");
    client("음수", "음수 주식회사", "2223344444");
    client("영", "영 상사", "3334455555");
    dispatch("20261201-0001", "2026-12-01", "양수", "", "", 50000, 0, 0, 0);
    dispatch("20261201-0002", "2026-12-01", "", "음수", "", 0, 70000, 0, 0);
    dispatch("20261201-0003", "2026-12-01", "영", "", "", 0, 0, 0, 0);
    win->QueryInvoices();
    const struct {
        const char* name;
        const char* kind;
        const char* price;
    } cases[] = {{"양수", "매출", "50,000"}, {"음수", "매입", "70,000"}, {"영", "매입", "0"}};
    for (const auto& c : cases) {
        int row = 0;
        for (int r = 1; r <= win->sp2->MaxRows(); ++r)
            if (win->sp2->GetText(1, r) == c.name)
                row = r;
        ASSERT_GT(row, 0) << c.name;
        win->sp2_Click(1, row);
        EXPECT_EQ(win->세금계산서구분->Caption(), c.kind);
        EXPECT_EQ(cell(19, 11), c.price);
        EXPECT_EQ(cell(4, 11), "운송료");
        EXPECT_EQ(run(1, 3, 11), "12_31");
        const bool sales = QString(c.kind) == "매출";
        EXPECT_EQ(cell(sales ? 21 : 5, 4), QString(c.name) + (QString(c.name) == "영" ? " 상사" : " 주식회사"));
    }
    EXPECT_EQ(win->sp2b->GetText(3, 1), "50,000");
    EXPECT_EQ(win->sp2b->GetText(4, 1), "70,000");
}

TEST_F(TaxInvoiceWindowTest, MonthStepsCrossTheYearEnd)
{
    win->fndEday[0]->SetDate(QDate(2026, 1, 15));
    win->SetPeriodByMonth(1);
    EXPECT_EQ(win->fndEday[0]->Date(), QDate(2025, 12, 1));
    EXPECT_EQ(win->fndEday[1]->Date(), QDate(2025, 12, 31));
    win->fndEday[0]->SetDate(QDate(2024, 1, 31));
    win->SetPeriodByMonth(2);
    EXPECT_EQ(win->fndEday[1]->Date(), QDate(2024, 2, 29));
    win->fndEday[0]->SetDate(QDate(2026, 12, 1));
    win->SetPeriodByMonth(2);
    EXPECT_EQ(win->fndEday[0]->Date(), QDate(2027, 1, 1));
}

TEST_F(TaxInvoiceWindowTest, OffsetsAreSavedAndReadBack)
{
    ui().answers = {MsgResult::Yes};
    win->BeginMarginSetting();
    EXPECT_FALSE(win->tsp->isEnabled());
    EXPECT_TRUE(win->버튼배열[9]->isVisible());
    EXPECT_EQ(cell(21, 4), "");
    EXPECT_EQ(cell(5, 4), "");
    win->여백[0]->setText("0");
    EXPECT_EQ(win->여백[0]->text(), "");
    win->여백[0]->setText("-2.5");
    win->여백[14]->setText("3");
    win->SaveMarginSetting();
    EXPECT_TRUE(win->tsp->isEnabled());
    EXPECT_FALSE(win->버튼배열[9]->isVisible());
    EXPECT_EQ(modINI::ReadIniValue("계산서여백", "공급자등록번호", gSettingIniPath), "-2.5");
    EXPECT_EQ(modINI::ReadIniValue("계산서여백", "하단위쪽", gSettingIniPath), "3");
    EXPECT_EQ(modINI::ReadIniValue("계산서여백", "품목", gSettingIniPath), "");
    ui().answers = {MsgResult::Yes};
    win->BeginMarginSetting();
    EXPECT_EQ(win->여백[0]->text(), "-2.5");
    EXPECT_EQ(win->여백[14]->text(), "3");
    win->SaveMarginSetting();
}

TEST_F(TaxInvoiceWindowTest, PrintedInvoiceReadsBackWithItsOffsets)
{
    ui().messages.clear();
    win->PrintInvoice();
    EXPECT_EQ(ui().Texts(), QStringList{"인쇄할 계산서를 선택하세요."});
    Query(companyDb, "insert into 세금계산서 (ID, eday, gubun, spart, gongran, stotal, svat, leftNumber, leftCompname, "
                     "rightNumber, rightCompname, day1, item1, cnt1, price1, money1, vat1, hmoney1) values "
                     "(700, '261215', '매출', '영수', 5, 300000, 30000, '1234567890', '우리회사', '2223344444', "
                     "'상대회사', '1215', '운송료', 3, 100000, 300000, 30000, 330000)");
    win->SetSelectedId("700");
    auto print = [&](const QString& offset) {
        modINI::WriteIniValue("계산서여백", "공급자등록번호", offset, gSettingIniPath);
        QFile::remove(home() + "/out.pdf");
        ui().answers = {MsgResult::Yes};
        win->PrintInvoice();
        return PdfWords(home() + "/out.pdf");
    };
    auto find = [](const std::vector<PdfWord>& words, const QString& text) {
        for (const PdfWord& w : words)
            if (w.text == text)
                return w;
        return PdfWord{0, "", -1, -1, -1, -1};
    };
    const auto plain = print("");
    const QString all = [&] {
        QString s;
        for (const PdfWord& w : plain)
            s += w.text + " ";
        return s;
    }();
    for (const char* t : {"우리회사", "상대회사", "운송료", "300,000", "30,000", "영수", "123-45-67890"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(t))) << t;
    const PdfWord before = find(plain, "123-45-67890");
    const auto moved = print("10");
    const PdfWord after = find(moved, "123-45-67890");
    ASSERT_GT(before.x, 0);
    EXPECT_NEAR(after.x - before.x, 10, 0.5);
    // The receiver's number stays.
    EXPECT_NEAR(find(moved, "222-33-44444").x, find(plain, "222-33-44444").x, 0.2);
}

// Another desk deletes the invoice while the print question is up: nothing is printed and the clerk is
// told the invoice is not stored.
TEST_F(TaxInvoiceWindowTest, InvoiceDeletedWhileThePrintQuestionIsUpIsTold)
{
    Query(companyDb, "insert into 세금계산서 (ID, eday, gubun, spart, gongran, stotal, svat, leftNumber, leftCompname, "
                     "rightNumber, rightCompname, day1, item1, cnt1, price1, money1, vat1, hmoney1) values "
                     "(720, '261215', '매출', '영수', 5, 300000, 30000, '1234567890', '우리회사', '2223344444', "
                     "'상대회사', '1215', '운송료', 3, 100000, 300000, 30000, 330000)");
    ui().whileShown = [&](const ShownMessage& m) {
        if (m.text.startsWith("세금계산서를 인쇄합니다."))
            Query(companyDb, "delete from 세금계산서 where ID = 720");
    };
    QFile::remove(home() + "/out.pdf");
    printStored("720", {"세금계산서를 인쇄합니다.\n계속 하시겠습니까?", "저장되지 않은 계산서입니다."});
    EXPECT_FALSE(QFile::exists(home() + "/out.pdf"));
}

// The window's own print, as a user prints: the stored invoice clicked in the list, 인쇄 pressed with the
// mouse, the question answered. Read back from the page, in both copies: quantities and unit prices
// leave their cells empty, a line without a date prints a hyphen for its month and its day, a line
// whose total is 0 leaves its row empty though it has a quantity, the stored claim word fills its gap,
// and an amount in the wrapped remarks stays on one line.
TEST_F(TaxInvoiceWindowTest, PrintButtonPrintsTheStoredInvoiceIntoTheForm)
{
    // The first line of the remarks ends where a break after "12,345," would fit.
    const QString remarks = "12월분 운송료 정산 내역: 선지급 3,000,000원을 제외하고 남은 12월 운송료와 보관료 합계 잔금 "
                            "12,345,000원 입금 예정";
    Query(companyDb,
          "insert into 세금계산서 (ID, eday, gubun, spart, gongran, stotal, svat, leftNumber, leftCompname, "
          "rightNumber, rightCompname, day1, item1, cnt1, price1, money1, vat1, day2, item2, cnt2, price2, money2, "
          "vat2, day3, item3, cnt3, price3, money3, vat3, hmoney1, 비고) values "
          "(710, '261215', '매출', '영수', 5, 120000, 12000, '1234567890', '우리회사', '2223344444', '상대회사', "
          "'1215', '운송료', 2, 50000, 100000, 10000, '', '대기료', 1, 20000, 20000, 2000, "
          "'1217', '취소분', 3, 7000, 0, 0, 132000, ?)",
          {remarks});
    printStored("710");
    if (HasFatalFailure())
        return;
    const std::vector<PdfWord> words = PdfWords(home() + "/out.pdf");
    ASSERT_FALSE(words.empty());
    // Positions on the page: the printable area starts 5 mm in; the copies at (30, 20) and (30, 160).
    auto in = [&](double top, double x1, double x2, double y1, double y2) {
        QStringList found;
        for (const PdfWord& w : words) {
            const double cx = (w.x + w.right) / 2 - 35, cy = (w.y + w.bottom) / 2 - 5 - top;
            if (cx > x1 && cx < x2 && cy > y1 && cy < y2)
                found << w.text;
        }
        return found;
    };
    for (const double top : {20.0, 160.0}) {
        SCOPED_TRACE(top);
        // Rows from 71 mm, 7.5 mm each; 규격 45-58, 수량 58-73, 단가 73-90 stay empty in every row.
        EXPECT_EQ(in(top, 45, 90, 71, 101), QStringList{});
        EXPECT_EQ(in(top, 0, 5, 71, 78.5), QStringList{"12"});
        EXPECT_EQ(in(top, 5, 10, 71, 78.5), QStringList{"15"});
        EXPECT_EQ(in(top, 10, 153, 71, 78.5), (QStringList{"운송료", "100,000", "10,000"}));
        EXPECT_EQ(in(top, 0, 5, 78.5, 86), QStringList{"-"});
        EXPECT_EQ(in(top, 5, 10, 78.5, 86), QStringList{"-"});
        EXPECT_EQ(in(top, 10, 153, 78.5, 86), (QStringList{"대기료", "20,000", "2,000"}));
        EXPECT_EQ(in(top, 0, 153, 86, 101), QStringList{}); // the zero line's row, and the empty fourth
        EXPECT_EQ(in(top, 115, 153, 101, 111), (QStringList{"이", "금액을", "영수", "함."}));
        const QStringList remark = in(top, 10, 153, 111, 118.5);
        EXPECT_TRUE(remark.contains("12,345,000원")) << remark.join("|").toStdString();
        EXPECT_TRUE(remark.contains("3,000,000원을")) << remark.join("|").toStdString();
    }
}

// Two printers offered, the second picked in the print dialog (and the dialog cancelled): it is the
// user's default printer, so that after the program starts again it is the current printer and the
// paper tax invoice, which prints without a dialog, goes to it under its own name.
TEST_F(TaxInvoiceWindowTest, PrinterPickedStaysForThePaperInvoiceAfterARestart)
{
    FakeCups cups{home(), {{"Alpha", "ipp://alpha.office.example/ipp/print"}, {"Beta", "socket://10.0.0.31:9100"}},
                  "Alpha"};
    cups.Install();
    QString port;
    ui().onDialog = [&](QDialog& d) {
        auto& dlg = dynamic_cast<pop출력범위설정&>(d);
        dlg.cbxPrinters->setFocus();
        QTest::keyClick(dlg.cbxPrinters, Qt::Key_Down);
        port = dlg.lblPort->text();
        QTest::mouseClick(dlg.cmdCancel, Qt::LeftButton);
        return d.result();
    };
    {
        pop출력범위설정 dlg;
        seams().ExecDialog(dlg);
    }
    EXPECT_EQ(port, "socket://10.0.0.31:9100");
    EXPECT_EQ(cups.userDefault, "Beta");
    EXPECT_TRUE(cups.jobs.empty());

    win.reset();
    StartAgain();
    cups.Install(); // the machine's CUPS outlives the program
    gLoginId = "kim";
    modPrint::SetPdfOutputPath(home() + "/out.pdf");
    EXPECT_EQ(modPrint::CurrentPrinterName(), "Beta");

    Query(companyDb,
          "insert into 세금계산서 (ID, eday, gubun, spart, gongran, stotal, svat, leftNumber, leftCompname, "
          "rightNumber, rightCompname, day1, item1, cnt1, price1, money1, vat1, hmoney1) values "
          "(711, '261215', '매출', '영수', 5, 100000, 10000, '1234567890', '우리회사', '2223344444', '상대회사', "
          "'1215', '운송료', 2, 50000, 100000, 10000, 110000)");
    open();
    printStored("711");
    if (HasFatalFailure())
        return;
    ASSERT_EQ(cups.jobs.size(), 1u);
    EXPECT_EQ(cups.jobs[0].printer, "Beta");
    EXPECT_EQ(cups.JobNames(), QStringList{"세금계산서"});
    const QString page = PdfPages(cups.jobs[0].pdf).join("");
    EXPECT_TRUE(page.contains("운송료")) << page.toStdString();
    EXPECT_TRUE(page.contains("100,000")) << page.toStdString();
    EXPECT_FALSE(QFile::exists(home() + "/out.pdf"));
}

TEST_F(TaxInvoiceWindowTest, LaterActivationKeepsAnUnsavedInvoice)
{
    fillSales("상대", "1000");
    Query(companyDb, "insert into 세금계산서 (eday, gubun, stotal, svat) values ('261210', '매출', 100, 10)");
    win->Form_Activate();
    EXPECT_EQ(cell(21, 4), "상대");
    EXPECT_EQ(cell(19, 11), "1,000");
    EXPECT_EQ(win->sp->MaxRows(), 1); // the list is brought up to date
}

// The window opened from the main window at a laptop's and a desktop's size: the list with its
// filter and totals bar lies whole under the sheet and inside the window, and the list alone takes
// what the window gains in height.
TEST_F(TaxInvoiceWindowTest, ListStaysUnderTheSheetAndFollowsTheWindowHeight)
{
    win.reset();
    // enough rows that both lists scroll, with figures as wide as the columns hold
    for (int i = 0; i < 40; ++i) {
        const QString n = QString::number(10 + i);
        dispatch("202612" + n + "-0001", "2026-12-10", "거래처" + n, "매입처" + n, "", 3440000000.0, 3440000000.0, 0,
                 0);
        Query(companyDb, "insert into 세금계산서 (eday, gubun, stotal, svat, leftCompname, rightCompname) values "
                         "('261210', '매출', 5030000000, 503000000, '우리', ?)", {"거래처" + n});
    }
    frmMain::RegisterTaskWindow("frm세금계산서", [] { return new frm세금계산서; });
    frmMain& m = frmMain::instance();
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    struct Screen {
        int width, height;
    };
    // 1366 x 676: the main window maximized on a 1366 x 768 laptop under a title bar and a panel
    const Screen screens[] = {{1366, 676}, {1366, 768}, {1600, 1000}};
    int listHeight[3] = {}, windowHeight[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Screen s = screens[i];
        const std::string where = std::to_string(s.width) + "x" + std::to_string(s.height);
        m.setGeometry(0, 0, s.width, s.height);
        QApplication::processEvents();
        auto* w = dynamic_cast<frm세금계산서*>(m.ShowTaskWindow("frm세금계산서"));
        ASSERT_TRUE(w) << where;
        QApplication::processEvents();
        ASSERT_EQ(w->size(), m.workspace()->activeSubWindow()->contentsRect().size()) << where;
        const QRect sheet = w->tsp->geometry();
        const QRect totals = w->SSPanel2->geometry();
        struct Part {
            const char* name;
            QWidget* widget;
        };
        const Part parts[] = {{"전체", w->조회구분[0]}, {"매출", w->조회구분[1]}, {"매입", w->조회구분[2]},
                              {"sp", w->sp},            {"spb", w->spb}};
        for (const Part& p : parts) {
            const QRect r = p.widget->geometry();
            EXPECT_TRUE(p.widget->isVisible()) << where << " " << p.name;
            EXPECT_GT(r.top(), sheet.bottom()) << where << " " << p.name;
            EXPECT_GT(r.top(), totals.bottom()) << where << " " << p.name;
            EXPECT_LE(r.bottom(), w->height()) << where << " " << p.name;
            EXPECT_LE(r.right(), w->width()) << where << " " << p.name;
        }
        EXPECT_LE(w->조회구분[0]->geometry().bottom(), w->sp->geometry().top()) << where;
        EXPECT_LE(w->sp->geometry().bottom(), w->spb->geometry().top()) << where;
        // the heading and at least three rows of the list can be seen
        EXPECT_GE(w->sp->viewport()->height(), 3 * w->sp->rowHeight(0)) << where;
        // every shown column of both lists lies inside its grid without scrolling
        for (Spread* g : {w->sp, w->sp2}) {
            int last = g->MaxCols();
            while (last > 1 && g->ColHidden(last))
                --last;
            const int right = g->columnViewportPosition(last - 1) + g->columnWidth(last - 1);
            EXPECT_LE(right, g->viewport()->width()) << where << (g == w->sp ? " sp" : " sp2");
            EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0) << where << (g == w->sp ? " sp" : " sp2");
            ASSERT_GE(g->MaxRows(), 40) << where;
            EXPECT_TRUE(g->verticalScrollBar()->isVisible()) << where;
            const DrawnCell figure = PaintCell(*g, last, 1);
            EXPECT_TRUE(figure.Fits()) << where << " " << figure.Text().toStdString();
            EXPECT_EQ(figure.Text(), g->GetText(last, 1)) << where;
        }
        listHeight[i] = w->sp->height();
        windowHeight[i] = w->height();
    }
    for (int i = 1; i < 3; ++i)
        EXPECT_NEAR(listHeight[i] - listHeight[0], windowHeight[i] - windowHeight[0], 1) << i;
    frmMain::reset();
}

// An invoice picked while the server is out of reach: the invoice shown stays (its ID, its sheet, its
// row), and a save once the server is back writes that one; the one that could not be read keeps its
// figures.
TEST_F(TaxInvoiceWindowTest, InvoicePickedDuringAnOutageIsNotOverwrittenByTheOneShown)
{
    client("가나상사", "가나상사 주식회사", "1234567890");
    Query(companyDb, "insert into 세금계산서 (ID, eday, gubun, spart, gongran, stotal, svat, leftCompname, rightCompname, "
                     "거래처명, day1, item1, cnt1, price1, money1, vat1) values "
                     "(601, '261210', '매출', '청구', 5, 300000, 30000, '우리', '가나상사 주식회사', '가나상사', '1210', "
                     "'운송', 1, 300000, 300000, 30000), "
                     "(602, '261205', '매출', '청구', 6, 70000, 7000, '우리', '다른상사', '다른상사', '1205', '보관', 1, "
                     "70000, 70000, 7000)");
    auto press = [&](int index) {
        QTest::mouseClick(win->버튼배열[size_t(index)]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
        QApplication::processEvents();
    };
    const auto stored = [&](int id) {
        return QString(Query(companyDb, "select to_jsonb(t)::text as j from 세금계산서 t where ID = ?", {id}).Text("j"))
            .toStdString();
    };
    press(4);
    const auto rowOf = [&](const QString& id) {
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            if (win->sp->GetText(13, r) == id)
                return r;
        return 0;
    };
    const int rowA = rowOf("601"), rowB = rowOf("602");
    ASSERT_GT(rowA, 0);
    ASSERT_GT(rowB, 0);
    const std::string storedB = stored(602);
    ClickCell(*win->sp, 2, rowA);
    ASSERT_EQ(win->SelectedId(), "601");
    ASSERT_EQ(cell(21, 4), "가나상사 주식회사");
    ui().messages.clear();

    const QString port = Config::Value("central/port");
    Config::SetOverride("central/port", "1"); // the reopen cannot reach the server
    TestCluster::KillSessions(companyDb);
    ClickCell(*win->sp, 2, rowB);
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(win->SelectedId(), "601");
    EXPECT_EQ(cell(21, 4), "가나상사 주식회사");
    EXPECT_EQ(win->sp->ActiveRow(), rowA);
    Config::SetOverride("central/port", port);
    QTest::qWait(100); // the next action

    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    press(1); // 저장
    EXPECT_EQ(stored(602), storedB);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count("ID = 601 and rightCompname = '가나상사 주식회사' and stotal = 300000"), 1);
}

// The invoice is filed under the counterpart its 상호 names: the client whose 사업자명 it is, else
// the vehicle whose 사업자명 it is, else the client or vehicle of that very name; each only when the
// one before found none. The invoice starts from the counterpart totals row clicked (or a 상호
// typed), and is saved with 저장.
TEST_F(TaxInvoiceWindowTest, TheSavedInvoiceIsFiledUnderTheCounterpartItsNameNames)
{
    client("하나", "다라", "1112233333");       // its 사업자명 is another client's name
    client("다라", "다라 주식회사", "2223344444");
    client("마바", "마바 주식회사", "3334455555"); // its name is a vehicle's 사업자명
    client("사아", "", "4445566666");           // a name only
    Query(companyDb, "insert into 차량정보 (차량번호, 사업자번호, 사업자명, 기사명, 주소번) values "
                     "('경기12바3456', '123456789', '마바', '김기사', '수원시'), "
                     "('서울34자7890', '223456789', '', '박기사', '서울시')");
    dispatch("20261201-0001", "2026-12-01", "하나", "", "", 110000, 0, 0, 0);
    dispatch("20261201-0002", "2026-12-01", "", "", "경기12바3456", 0, 120000, 0, 0);
    dispatch("20261201-0003", "2026-12-01", "사아", "", "", 130000, 0, 0, 0);
    dispatch("20261201-0004", "2026-12-01", "", "", "서울34자7890", 0, 140000, 0, 0);
    auto press = [&](int index) {
        QTest::mouseClick(&win->버튼배열[size_t(index)]->Inner(), Qt::LeftButton);
        QApplication::processEvents();
    };
    struct Case {
        const char* name;
        QString row;   // the counterpart totals row clicked; empty: the 상호 typed instead
        QString typed; // the 상호 typed on the counterpart's side
        QString shown; // the 상호 on the invoice
        QString key;   // the counterpart it is filed under
    };
    const std::vector<Case> cases = {
        {"a client's 사업자명 that is another client's name", "하나", {}, "다라", "하나"},
        {"a vehicle's 사업자명 that is a client's name", "경기12바3456", {}, "마바", "경기12바3456"},
        {"a client's name only", "사아", {}, "사아", "사아"},
        {"a vehicle's plate only", "서울34자7890", {}, "서울34자7890", "서울34자7890"},
        {"nothing of that name", {}, "미등록", "미등록", ""},
    };
    press(4); // 조회
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Query(companyDb, "delete from 세금계산서");
        press(0); // 신규
        if (!c.row.isEmpty()) {
            int row = 0;
            for (int r = 1; r <= win->sp2->MaxRows(); ++r)
                if (win->sp2->GetText(1, r) == c.row)
                    row = r;
            ASSERT_GT(row, 0);
            ClickCell(*win->sp2, 1, row);
        } else {
            line1("1", "150000");
            UserKeys::Activate(*win);
            ClickCell(sheet(), win->세금계산서구분->Caption() == QStringLiteral("매출") ? 21 : 5, 4);
            QWidget* editor = QApplication::focusWidget();
            ASSERT_TRUE(qobject_cast<QLineEdit*>(editor) && sheet().isAncestorOf(editor));
            ImeKeys::Type(c.typed);
            ImeKeys::Finish(c.typed.right(1));
            EXPECT_EQ(qobject_cast<QLineEdit*>(editor)->text(), c.typed);
            ClickCell(sheet(), 4, 11); // on to the line's item: no client of that name to pick
            QApplication::processEvents();
        }
        const bool sales = win->세금계산서구분->Caption() == QStringLiteral("매출");
        EXPECT_EQ(cell(sales ? 21 : 5, 4), c.shown);
        ui().messages.clear();
        press(1); // 저장
        EXPECT_EQ(ui().Texts(), QStringList{});
        Recordset r = Query(companyDb, "select 거래처명 from 세금계산서");
        ASSERT_EQ(r.RecordCount(), 1);
        EXPECT_EQ(r.Text("거래처명"), c.key);
    }
}
