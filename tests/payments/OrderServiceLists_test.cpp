// The order-service list windows against the fake order web service and the fake product web site:
// card and easy payment requests, payment results, fees.
#include "FakeOrderService.h"
#include "FakeProductSite.h"
#include "GridKit.h"
#include "PrintTestKit.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/VbCompat.h"
#include "controls/rTextBox.h"
#include "payments/frm카드결제결과.h"
#include "payments/frm카드결제처리.h"
#include "payments/frm수수료내역.h"
#include "payments/pop인수증팝업.h"
#include "printing/pop인쇄미리보기.h"
#include "printing/pop출력범위설정.h"
#include "shell/Config.h"
#include "shell/WindowReads.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QPushButton>
#include <QTest>
#include "WebViewSpy.h"

using namespace modMain;
using Row = FakeOrderService::Row;

namespace {

// Builds one row of a card or easy payment list. The field order matters: one test drops vat by
// erasing index 15, another changes issueBill through back(), so a new field must not go before
// vat or after issueBill. Amounts stay text, so that a test can pass "50,000" as well as
// "3000000000".
Row Card(const QString& idx, const QString& payment, const QString& vat, const QString& result,
         const QString& image = "r.jpg", const QString& biz = "1234567890", const QString& order = "A1")
{
    // fidx and memo are derived from the record number, so a row can be told by its text: "101"
    // gives "F101" and "메모101".
    return {{"IDX", idx},         {"newName", image},     {"fidx", "F" + idx},   {"saupjaNum", biz},
            {"orderID", order},   {"baechaApp", "화물앱"}, {"fromStrtDt", "2026-12-01"},
            {"from1", "서울 강서구"}, {"to1", "부산 강서구"}, {"memName", "김기사"}, {"memPhoneStr", "010-1111-2222"},
            {"carNum", "서울88자1357"}, {"carName", "카고"}, {"carWeigh", "5톤"}, {"payment", payment},
            {"vat", vat},           {"regDate", "2026-12-02 10:00"}, {"result", result}, {"memo", "메모" + idx},
            {"issueBill", "1"}};
}

// Builds one row of the fee list. The fee and the state together decide what column 9 shows: a
// check box, a status word or nothing.
Row Fee(const QString& idx, const QString& fee, const QString& state)
{
    return {{"IDX", idx},        {"fromStrtDt", "2026-12-01"}, {"from1", "인천"}, {"to1", "대구"},
            {"memName", "박기사"}, {"memPhoneStr", "010-3333-4444"}, {"reqCmsinPay", fee},
            {"alsunsoPayRsltdt", ""}, {"alsunsoAccNum", ""}, {"alsunsoPayRslt", state}};
}

// Waits by running the event loop, so the window and its web page go on working in this thread; a
// plain sleep would stop them. Returns whether the condition holds at the end, which lets a caller
// assert on it.
bool Until(const std::function<bool()>& done, int ms = 15000)
{
    QDeadlineTimer t(ms);
    while (!done() && !t.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more after the loop, so a condition met in the last turn before the deadline
    // still counts.
    return done();
}

// The set-up shared by the list tests, written over the base fixture so that it runs both on the
// plain print database and on the proxied one. As the base is a template parameter, its members
// must be reached through this-> or Base::.
template <class Base> class ListTestOf : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        // Qt WebEngine reads these variables when it starts, so they are set before a window can
        // open a page; set later they would have no effect on the running engine.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        this->OpenAll();
        service.Configure();
        site.Configure();
        // The values below come back in the expected requests: the company number, for example, is
        // sent as ID with each byte escaped, "TEST" becoming %54%45%53%54.
        gCompanyId = "TEST";
        gBusinessNo = "1234567890";
        gUserTradeName = "데모운수";
        // The blank in the address matters: the payment post is expected to carry it as "+", while
        // "@" stays as it is.
        gUserEmail = "demo @example.com";
        gLoginId = "kim";
        // Fixes the clock the windows read. The expected default period, 20261201 to 20261216, the
        // export names and the time inside reqNo (20261216090000) all follow from it.
        this->ui().now = QDateTime(QDate(2026, 12, 16), QTime(9, 0, 0));
    }
    void TearDown() override
    {
        // A payment page is a top-level window that the list window does not take along when it
        // goes, so it is found by its object name and deleted here, before the base fixture is
        // torn down. topLevelWidgets() returns a copy of the list, so deleting does not disturb
        // the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "PaymentPage")
                delete w;
        frmMain::reset();
        Base::TearDown();
    }
    // Ticks a check box without the mouse: "1" is the ticked text, and the handler is called by
    // hand so that the window updates its totals. The handler is a callable that may be unset,
    // hence the test before the call.
    static void Check(Spread& sp, int col, int row)
    {
        sp.SetText(col, row, "1");
        if (sp.ButtonClicked)
            sp.ButtonClicked(col, row, 1);
    }
    // Gives the requests of one operation received since the test began, so counts grow through a
    // test and are compared with the earlier total.
    std::vector<HttpRequest> Ops(const QString& op) const { return service.OrderRequests(op); }
    // Reads a column from row 1 down; row 0 is the title row and is left out.
    QStringList Column(Spread& sp, int col)
    {
        QStringList out;
        for (int r = 1; r <= sp.MaxRows(); ++r)
            out << sp.GetText(col, r);
        return out;
    }
    // Both servers are members, so they outlive TearDown and are still there while the payment
    // pages are being deleted.
    FakeOrderService service;
    FakeProductSite site;
};

class ListTest : public ListTestOf<PrintDbTest> {};
// The company database reached through the loopback proxy, that cuts its connections.
class FeeOutageTest : public ListTestOf<ProxiedDbTest<PrintDbTest>> {
protected:
    // Presses the button by a mouse event on its inner widget, not by calling Click(), so a button
    // that is disabled would not react. The events are then run so that the work queued by the
    // click is done on return.
    static void Press(rButton& b)
    {
        QTest::mouseClick(&b.Inner(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Typed over what the box holds, committed as an input method commits it.
    static void Type(rTextBox& box, const QString& text)
    {
        // The text box wraps a line edit, which takes the events. A failed ASSERT in this helper
        // ends the helper only, not the test that called it.
        auto* edit = box.findChild<QLineEdit*>();
        ASSERT_TRUE(edit);
        edit->setFocus();
        // With everything selected the committed text replaces the old content instead of being
        // added to it.
        edit->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
        QApplication::processEvents();
    }
    // Reads the stored account holder by a query of the test's own, so that it can be compared
    // with what the window's box shows.
    QString Holder() { return Query(companyDb, "select 예금주 from 주선사정보 where 기본사용자 = 1").Text("예금주"); }
};

TEST_F(ListTest, CardListRowsBoxesAndRequest)
{
    // Record 102 is already paid (result "1"), and 103 has a blank for its image name and an
    // amount beyond 32 bits; each is checked further down.
    service.SetListRows("REQUEST_LIST", {Card("101", "50,000", "5,000", "0"), Card("102", "10,000", "1,000", "1"),
                                         Card("103", "3000000000", "300000000", "0", " ")});
    frm카드결제처리 w;
    w.버튼배열[0]->Click();
    ASSERT_EQ(w.sp->MaxRows(), 3);
    EXPECT_EQ(w.sp->HeaderText(12, 0), "총지급금액");
    EXPECT_EQ(w.sp->HeaderText(15, 0), "확인");
    // The reply's order reversed, each row numbered by its record.
    EXPECT_EQ(QStringList({w.sp->CellTag(1, 1), w.sp->CellTag(1, 2), w.sp->CellTag(1, 3)}),
              QStringList({"103", "102", "101"}));
    // Column 0 holds the row number, which counts down: the top row shows 3 and the bottom row 1,
    // matching the place of each record in the reply.
    EXPECT_EQ(QStringList({w.sp->GetText(0, 1), w.sp->GetText(0, 3)}), QStringList({"3", "1"}));
    // Payment and vat of record 101 added up: 50,000 + 5,000. Value gives the number without the
    // thousands commas.
    EXPECT_EQ(w.sp->Value(12, 3), "55000");
    // A paid row has the words in the check column instead of a box, so it cannot be ticked.
    EXPECT_EQ(w.sp->GetText(15, 2), "지급완료");
    EXPECT_EQ(w.sp->Format(15, 1).type, CellType::CheckBox);
    // The mark stands for a receipt image. Record 103 in row 1 has only a blank as its image name,
    // which counts as no image.
    EXPECT_EQ(w.sp->GetText(14, 3), "○");
    EXPECT_EQ(w.sp->GetText(14, 1), "");
    EXPECT_EQ(w.sp->GetText(16, 3), "메모101");
    // No 32-bit limit on the unpaid sum.
    EXPECT_EQ(w.미지급건수->TextVal(), "2");
    // 3,300,000,000 for record 103 plus 55,000 for 101. The paid 11,000 of 102 is left out, and
    // the sum is above 2,147,483,647, where a signed 32-bit integer would overflow.
    EXPECT_EQ(w.미지급금액->TextVal(), "3300055000");
    // The totals bar adds up ticked rows; with none ticked the cell is blank, not "0".
    EXPECT_EQ(w.spb->GetText(12, 1), "");
    const auto reqs = Ops("REQUEST_LIST");
    ASSERT_EQ(reqs.size(), 1u);
    // The period runs from the first of the month to the fixed current day.
    EXPECT_EQ(reqs[0].body, "ID=%54%45%53%54&bizNum=1234567890&Eday1=20261201&Eday2=20261216");
    // A double-click on a row without image.
    w.resize(1200, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    DoubleClickCell(*w.sp, 1, 1);
    // The whole message list is compared, so this also proves that loading the list showed no
    // message.
    EXPECT_EQ(ui().Texts(), QStringList{"인수증 파일이 없습니다."});
}

// Both request windows lay their columns out as designed (0: the grid's default width; the check
// column wider), and a date, a mobile number, a plate and "지급완료" are still drawn whole in them.
TEST_F(ListTest, RequestColumnsAsDesignedShowTheirValuesWhole)
{
    // Taken from a default-constructed column, so the expectation follows the grid if its default
    // width changes.
    const double d = SpreadData::Column{}.width;
    const std::vector<double> card = {10.83, 8.83, 15.58, 15.58, 8.25, 12.33, 9.83, 11.08, 7.87, 9.0, d, 10.0, 17.37, 6.75};
    for (const bool easy : {false, true}) {
        SCOPED_TRACE(easy ? "간편결제처리" : "카드결제처리");
        const char* op = easy ? "EASYREQUEST_LIST" : "REQUEST_LIST";
        service.SetListRows(op, {Card("101", "50,000", "5,000", "0"), Card("102", "10,000", "1,000", "1")});
        std::unique_ptr<PaymentRequestWindow> w;
        if (easy)
            w = std::make_unique<frm간편결제처리>();
        else
            w = std::make_unique<frm카드결제처리>();
        w->resize(1500, 800);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->버튼배열[0]->Click();
        ASSERT_EQ(w->sp->MaxRows(), 2);
        // Columns 1 to 14 are the same in both windows. The easy window puts one more column after
        // them, which moves its check column from 15 to 16 and gives it 17 columns against 16.
        std::vector<double> widths = card;
        if (easy)
            widths.push_back(d);
        widths.push_back(7.0); // the check column: wide enough for "지급완료"
        widths.push_back(32.25);
        ASSERT_EQ(w->sp->MaxCols(), int(widths.size()));
        for (int c = 1; c <= w->sp->MaxCols(); ++c)
            EXPECT_DOUBLE_EQ(w->sp->ColWidth(c), widths[size_t(c - 1)]) << c;
        const int check = easy ? 16 : 15;
        // Finds the paid row by its text, since the order of the rows is not what this test is
        // about.
        const int paid = w->sp->GetText(check, 1) == "지급완료" ? 1 : 2;
        for (const auto& [col, row] : std::vector<std::pair<int, int>>{{2, 1}, {6, 1}, {7, 1}, {check, paid}}) {
            // The grid counts rows and columns from 1 and its model from 0, hence the two
            // subtractions.
            const QString shown = w->sp->model()->index(row - 1, col - 1).data().toString();
            ASSERT_FALSE(shown.isEmpty()) << col;
            // The cell is painted and the drawn text compared with the model's, so a text cut
            // short to fit the column fails even though the model still holds it whole.
            const DrawnCell drawn = PaintCell(*w->sp, col, row);
            EXPECT_TRUE(drawn.Fits()) << col << " " << shown.toStdString();
            EXPECT_EQ(drawn.Text(), shown) << col;
        }
    }
}

TEST_F(ListTest, ChecksSelectAllAndTotals)
{
    // Shown in reverse: row 1 is the paid 103, row 2 is 102 and row 3 is 101. The row numbers
    // below rest on this.
    service.SetListRows("REQUEST_LIST", {Card("101", "50,000", "5,000", "0"), Card("102", "10,000", "1,000", "0"),
                                         Card("103", "9,000", "900", "1")});
    frm카드결제처리 w;
    w.LoadList();
    Check(*w.sp, 15, 3);
    EXPECT_EQ(w.spb->GetText(12, 1), "55,000");
    w.ToggleAllChecks(); // one checked: clears all
    EXPECT_TRUE(w.CheckedRows().empty());
    EXPECT_EQ(w.spb->GetText(12, 1), "");
    w.버튼배열[6]->Click(); // none checked: checks every check box
    // Row 1 is skipped because a paid row has no box; its words must survive the toggle as well.
    EXPECT_EQ(w.CheckedRows(), (std::vector<int>{2, 3}));
    EXPECT_EQ(w.sp->GetText(15, 1), "지급완료");
    // Column 10 sums the payments alone, 50,000 + 10,000; column 12 adds the vat, 6,000 more.
    EXPECT_EQ(w.spb->GetText(10, 1), "60,000");
    EXPECT_EQ(w.spb->GetText(12, 1), "66,000");
}

TEST_F(ListTest, ReceiptConfirmationReloadsOnOneOk)
{
    service.SetListRows("REQUEST_LIST", {Card("101", "1", "0", "0"), Card("102", "1", "0", "0")});
    frm카드결제처리 w;
    // Pressed before anything is loaded: the window says so and asks no question.
    w.버튼배열[4]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"선택된 내용이 없습니다."});
    w.LoadList();
    Check(*w.sp, 15, 1);
    Check(*w.sp, 15, 2);
    service.SetReply("CONFIRM_ORDER", FakeOrderService::Xml(FakeOrderService::ResultXml({"OK"})));
    // The answer is queued before the click because the question is asked and answered while the
    // click is still running.
    ui().answers.push_back(MsgResult::Yes);
    w.버튼배열[4]->Click();
    EXPECT_EQ(ui().Texts().last(), "선택하신 2건의 인수증을 확인처리 하시겠습니까?");
    const auto confirms = Ops("CONFIRM_ORDER");
    // One request goes out for each ticked row, from the top down, so the second record of the
    // reply is confirmed first.
    ASSERT_EQ(confirms.size(), 2u);
    EXPECT_EQ(confirms[0].body, "idx=102");
    EXPECT_EQ(confirms[1].body, "idx=101");
    // Two confirmations lead to one reload: the first load and this one make two.
    EXPECT_EQ(Ops("REQUEST_LIST").size(), 2u);
    // A reply that is not XML: the row's message, no reload.
    Check(*w.sp, 15, 1);
    HttpResponse bad;
    bad.body = "error";
    service.SetReply("CONFIRM_ORDER", bad);
    ui().answers.push_back(MsgResult::Yes);
    w.ConfirmReceipts();
    EXPECT_EQ(ui().Texts().last(), "인수증 확인이 정상적으로 처리되지 않았습니다.");
    // Still two: with no confirmation accepted, the list is not read again.
    EXPECT_EQ(Ops("REQUEST_LIST").size(), 2u);
}

// A receipt confirmation whose reply is lost (closed, cut off) may have been done: the user reads
// that its outcome is unknown, never "not done", and the list is reloaded; a service that cannot be
// reached at all is "not done" and nothing is reloaded.
TEST_F(ListTest, ALostConfirmationReplyIsToldAsUnknownAndTheListReloads)
{
    service.SetListRows("REQUEST_LIST", {Card("101", "1", "0", "0"), Card("102", "1", "0", "0")});
    frm카드결제처리 w;
    w.LoadList();
    HttpResponse gone;
    gone.drop = true;
    // The cut reply begins as a proper OK. As it does not arrive whole it must be treated like no
    // reply at all, not as a success.
    HttpResponse cut = FakeOrderService::Xml(FakeOrderService::ResultXml({"OK"}));
    cut.cutAt = 20;
    for (const auto& [name, reply] : {std::pair{"closed", gone}, std::pair{"cut", cut}}) {
        SCOPED_TRACE(name);
        service.SetReply("CONFIRM_ORDER", reply);
        Check(*w.sp, 15, 1);
        // Counted anew in each round, because the reloads of the earlier round are in the total
        // too.
        const size_t lists = Ops("REQUEST_LIST").size();
        ui().messages.clear();
        ui().answers.push_back(MsgResult::Yes);
        QTest::mouseClick(&w.버튼배열[4]->Inner(), Qt::LeftButton);
        EXPECT_EQ(ui().Texts(), (QStringList{"선택하신 1건의 인수증을 확인처리 하시겠습니까?",
                                             "인수증 확인 요청의 응답을 받지 못해 확인처리 되었는지 알 수 없습니다.\n"
                                             "처리되었을 수 있으니 목록을 다시 불러옵니다."}));
        EXPECT_EQ(Ops("REQUEST_LIST").size(), lists + 1);
    }
    // nothing listens at the service's address: certainly not done
    QString address;
    {
        // The server lives only inside this block. Once it is destroyed its address is still well
        // formed but nothing listens there, so a connection is refused instead of being accepted
        // and lost.
        LoopbackHttpServer closed;
        address = closed.baseUrl();
    }
    Config::SetOverride("web/central", address);
    Check(*w.sp, 15, 1);
    ui().messages.clear();
    ui().answers.push_back(MsgResult::Yes);
    QTest::mouseClick(&w.버튼배열[4]->Inner(), Qt::LeftButton);
    EXPECT_EQ(ui().Texts().last(), "인수증 확인이 정상적으로 처리되지 않았습니다.");
    // The wording for an unknown outcome must not appear here, where the request certainly never
    // arrived.
    EXPECT_TRUE(ui().Texts().filter("알 수 없습니다").isEmpty());
}

// Each kind of bad reply must leave the window in the same state: one message, no rows and blank
// totals, even if the window held a good list before.
TEST_F(ListTest, FailedRepliesShowOneMessageAndAnEmptyList)
{
    struct Case {
        const char* name;
        HttpResponse reply;
        QString message;
    };
    HttpResponse notXml;
    notXml.body = "<html>";
    // The body is a valid list with a row in it, so only the status can make the window refuse it.
    HttpResponse status500 = FakeOrderService::Xml(FakeOrderService::ListXml({Card("1", "1", "1", "0")}), 500);
    HttpResponse dropped;
    dropped.drop = true;
    Row lacking = Card("2", "1", "1", "0");
    // Index 15 is vat in the field order of Card. The first row of that reply is complete, so the
    // case shows that one faulty row rejects the whole list.
    lacking.erase(lacking.begin() + 15); // no vat
    const std::vector<Case> cases = {
        {"not_xml", notXml, "결과 조회 실패"},
        {"status_500", status500, "결과 조회 실패"},
        {"dropped", dropped, "결과 조회 실패"},
        {"lacking_field", FakeOrderService::Xml(FakeOrderService::ListXml({Card("1", "1", "1", "0"), lacking})),
         "결과 조회 실패"},
        {"empty", FakeOrderService::Xml(FakeOrderService::ListXml({})), "자료가 없습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm카드결제처리 w;
        // The window first gets a good list; without it, an empty grid afterwards would not prove
        // that the old rows were cleared.
        service.SetListRows("REQUEST_LIST", {Card("9", "1", "1", "0")});
        w.LoadList();
        ui().messages.clear();
        service.SetReply("REQUEST_LIST", c.reply);
        w.LoadList();
        EXPECT_EQ(ui().Texts(), QStringList{c.message});
        EXPECT_EQ(w.sp->MaxRows(), 0);
        // The boxes are blank after a failure, not "0", which would read as a result.
        EXPECT_EQ(w.미지급건수->Text(), "");
        EXPECT_EQ(w.미지급금액->Text(), "");
    }
}

TEST_F(ListTest, WithoutTheServiceAddressTheClerkIsToldToAskTheAdministrator)
{
    Config::SetOverride("web/central", "");
    frm수수료내역 w;
    ui().messages.clear();
    w.LoadList();
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "주문 서비스의 주소가 설정되어 있지 않아 조회할 수 없습니다.\n관리자에게 문의하세요.");
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui().messages[0].title, "Velquen");
    EXPECT_EQ(w.sp->MaxRows(), 0);
    // The missing setting is noticed before anything is sent, so the service sees no request.
    EXPECT_TRUE(service.Requests().empty());
}

TEST_F(ListTest, RowsOfEveryListAreLoaded)
{
    // Two LIST elements under ROOT: the rows of both, in document order.
    QByteArray two = FakeOrderService::ListXml({Card("1", "10,000", "1,000", "0")});
    // Only the part from <LIST> on is taken, together with its own </ROOT>. Put in place of the
    // first reply's </ROOT>, it gives one well-formed ROOT holding two lists.
    const QByteArray second = FakeOrderService::ListXml({Card("2", "20,000", "2,000", "0")});
    two.replace("</ROOT>", second.mid(second.indexOf("<LIST>")));
    ASSERT_EQ(two.count("<LIST>"), 2);
    service.SetReply("REQUEST_LIST", FakeOrderService::Xml(two));
    frm카드결제처리 w;
    w.LoadList();
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(w.sp->MaxRows(), 2);
}

TEST_F(ListTest, CardPaymentPostsTheBodyToThePaymentPage)
{
    // The reply's reversal puts 101 in row 1 and 102 in row 2, so the posted lists start with 101.
    service.SetListRows("REQUEST_LIST", {Card("102", "10,000", "1,000", "0", "r.jpg", "2345678901", "B2"),
                                         Card("101", "50,000", "5,000", "0", "r.jpg", "1234567890", "A1")});
    frm카드결제처리 w;
    w.LoadList();
    Check(*w.sp, 15, 1);
    Check(*w.sp, 15, 2);
    ui().answers.push_back(MsgResult::Yes);
    w.버튼배열[5]->Click();
    // The page is opened by the web engine, so its request arrives some time after the click has
    // returned and has to be waited for.
    ASSERT_TRUE(Until([this] { return !site.Requests(FakeProductSite::kPayPath).empty(); }));
    const HttpRequest r = site.Requests(FakeProductSite::kPayPath)[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.headers.at("content-type"), "application/x-www-form-urlencoded");
    // Four random characters, an underscore and the fixed clock to the second. Only the shape of
    // the random part can be tested.
    const QRegularExpression reqNo("^reqNo=[a-z0-9]{4}_20261216090000&");
    ASSERT_TRUE(reqNo.match(QString::fromLatin1(r.body)).hasMatch()) << r.body.toStdString();
    // The first 25 characters are "reqNo=" (6), the random part (4), "_" (1) and the time (14);
    // what follows is fixed. bizNo, mbrRefNo and amount end each entry with ";", while idxs only
    // separates its entries. The total is 55000 + 11000.
    EXPECT_EQ(r.body.mid(25),
              "&customerName=%EB%8D%B0%EB%AA%A8%EC%9A%B4%EC%88%98&customerEmail=demo+@example.com&totalCount=2"
              "&totalAmount=66000&bizNo=1234567890;2345678901;&mbrRefNo=A1;B2;&amount=55000;11000;&idxs=101;102");
    // The window stays as it was.
    EXPECT_EQ(w.CheckedRows().size(), 2u);
    EXPECT_EQ(Ops("REQUEST_LIST").size(), 1u);
}

// The payment page is posted from the window as a write: while a read of the window is unread the
// page is not opened and the clerk is told so; the window's 조회 lets it post again.
TEST_F(ListTest, TheCardPaymentPageIsNotPostedWhileAReadOfTheWindowIsUnread)
{
    service.SetListRows("REQUEST_LIST", {Card("101", "50,000", "5,000", "0", "r.jpg", "1234567890", "A1")});
    frm카드결제처리 w;
    w.resize(1400, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto press = [](rButton& b) {
        QTest::mouseClick(&b.Inner(), Qt::LeftButton);
        QApplication::processEvents();
    };
    // Counts the open payment pages by the object name that TearDown also goes by.
    auto pages = [] {
        int n = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            n += t->objectName() == "PaymentPage";
        return n;
    };
    press(*w.버튼배열[0]); // 조회
    ASSERT_EQ(w.sp->MaxRows(), 1);
    // Marks a read of this window as failed by hand, which puts it in the unread state without
    // cutting a connection.
    WindowReads::ReadFailed(&w, {QStringLiteral("결제요청")}, {true, QString()});
    // The expected words are taken from WindowReads itself, so the test does not break when the
    // wording changes.
    const QString told = WindowReads::RefusedText(&w, false);
    Check(*w.sp, 15, 1);
    ui().messages.clear();
    ui().answers.push_back(MsgResult::Yes);
    press(*w.버튼배열[5]); // 카드결제
    EXPECT_EQ(pages(), 0);
    // The question comes first and the refusal after the clerk's yes, so the refusal is the second
    // text.
    ASSERT_EQ(ui().Texts().size(), 2) << ui().Texts().join(" | ").toStdString();
    EXPECT_EQ(ui().Texts()[1], told);
    // A page would post from the event loop, so time is given for a late request before its
    // absence is asserted.
    QTest::qWait(300);
    EXPECT_TRUE(site.Requests(FakeProductSite::kPayPath).empty());

    // A successful read by 조회 ends the unread state. The row is then ticked again on the freshly
    // loaded list.
    press(*w.버튼배열[0]);
    Check(*w.sp, 15, 1);
    ui().messages.clear();
    ui().answers.push_back(MsgResult::Yes);
    press(*w.버튼배열[5]);
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 1건의 요청건을 카드결제 하시겠습니까?"});
    ASSERT_TRUE(Until([this] { return !site.Requests(FakeProductSite::kPayPath).empty(); }));
}

TEST_F(ListTest, CardPaymentRefusesWhatCannotBeSent)
{
    // After the reversal, row 1 is 102 with 1,100 to pay and a "&" in its business number; row 2
    // is 101 with nothing to pay.
    service.SetListRows("REQUEST_LIST", {Card("101", "0", "0", "0"), Card("102", "1,000", "100", "0", "r.jpg", "12&34")});
    frm카드결제처리 w;
    w.LoadList();
    Check(*w.sp, 15, 2);
    ui().answers.push_back(MsgResult::Yes);
    w.RequestCardPayment();
    // Only the row worth 0 is ticked, so the sum is 0 and the payment is refused before the other
    // fields matter.
    EXPECT_EQ(ui().Texts().last(), "카드결제할 금액이 없습니다.");
    gUserEmail = "담당@example.com";
    // With row 1 ticked as well the sum is 1,100, which gets past the amount check and lets the
    // one on the e-mail's characters be reached.
    Check(*w.sp, 15, 1);
    ui().answers.push_back(MsgResult::Yes);
    w.RequestCardPayment();
    EXPECT_TRUE(ui().Texts().last().startsWith("카드결제 정보(customerEmail)에 보낼 수 없는 문자가 있습니다."));
    gUserEmail = "a@b.kr";
    QString error;
    // Builds the body without opening a page, so the escaping can be read directly.
    const QByteArray body = w.PaymentPagePost(error);
    // The "&" must arrive as %26; left as it is, it would end the bizNo field in the middle of the
    // number.
    EXPECT_TRUE(body.contains("&bizNo=12%2634;1234567890;&")) << body.toStdString();
    EXPECT_TRUE(site.Requests(FakeProductSite::kPayPath).empty());
}

TEST_F(ListTest, DeletionPostsTheNumbersAndReloads)
{
    service.SetListRows("REQUEST_LIST", {Card("102", "1", "0", "0"), Card("101", "1", "0", "0")});
    frm카드결제처리 w;
    w.LoadList();
    Check(*w.sp, 15, 1);
    Check(*w.sp, 15, 2);
    ui().answers.push_back(MsgResult::Yes);
    w.버튼배열[7]->Click();
    EXPECT_EQ(ui().Texts().last(), "선택하신 2건의 요청건을 삭제 하시겠습니까?");
    // All ticked numbers go out in one request, unlike the receipt confirmation with its request
    // for each row.
    ASSERT_EQ(site.Requests(FakeProductSite::kDeletePath).size(), 1u);
    EXPECT_EQ(site.Requests(FakeProductSite::kDeletePath)[0].body, "idxs=101;102");
    EXPECT_EQ(Ops("REQUEST_LIST").size(), 2u);
    // A lost deletion reply: the site got the request and may have acted. The reloaded list
    // tells: a request still listed is named as not known to be deleted ...
    site.SetDeleteStatus(0);
    Check(*w.sp, 15, 1);
    ui().answers.push_back(MsgResult::Yes);
    w.DeletePaymentRequests();
    EXPECT_EQ(site.Requests(FakeProductSite::kDeletePath).back().body, "idxs=101");
    EXPECT_EQ(ui().Texts().last(), "삭제 요청의 응답을 받지 못했습니다.\n선택하신 1건 중 1건이 아직 목록에 있습니다. "
                                   "삭제되었는지 알 수 없으니 잠시 후 다시 조회하여 확인하세요.");
    EXPECT_EQ(Ops("REQUEST_LIST").size(), 3u);
    // ... one gone from it was deleted: nothing more to say.
    service.SetListRows("REQUEST_LIST", {Card("102", "1", "0", "0")});
    Check(*w.sp, 15, 1);
    ui().messages.clear();
    ui().answers.push_back(MsgResult::Yes);
    w.DeletePaymentRequests();
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 1건의 요청건을 삭제 하시겠습니까?"});
    // The row that was ticked is gone from the reloaded list, which is how the window knows the
    // deletion took place.
    EXPECT_EQ(Column(*w.sp, 1).size(), 1);
    // A site that cannot be reached got nothing: said so, and the list reloads.
    Check(*w.sp, 15, 1);
    QTcpServer closed;
    // Port 0 lets the system choose a free port. After the close nothing serves it, so the
    // connection is refused at once.
    closed.listen(QHostAddress::LocalHost, 0);
    const QString nowhere = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    Config::SetOverride("web/product", nowhere);
    const size_t posted = site.Requests(FakeProductSite::kDeletePath).size();
    ui().messages.clear();
    ui().answers.push_back(MsgResult::Yes);
    w.DeletePaymentRequests();
    // value(1) gives an empty string if the second message is missing, so the test fails with a
    // comparison instead of an index out of range.
    EXPECT_EQ(ui().Texts().value(1), "삭제 요청을 보내지 못했습니다.\n목록을 다시 조회합니다.");
    EXPECT_EQ(ui().Texts().size(), 2);
    EXPECT_EQ(site.Requests(FakeProductSite::kDeletePath).size(), posted);
    // The first load and a reload after each of the four deletions, whatever their outcome.
    EXPECT_EQ(Ops("REQUEST_LIST").size(), 5u);
}

// Without the payment page's address both of its commands tell the clerk to ask the administrator
// (the setting is named in the README) and send nothing.
TEST_F(ListTest, WithoutThePaymentPageAddressTheClerkIsToldToAskTheAdministrator)
{
    service.SetListRows("REQUEST_LIST", {Card("101", "50,000", "5,000", "0")});
    frm카드결제처리 w;
    w.resize(1200, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.LoadList();
    Config::SetOverride("web/product", "");
    // Button 5 pays and button 7 deletes; each has its own wording for what cannot be done.
    const struct {
        int button;
        const char* text;
    } cases[] = {
        {5, "결제 페이지의 주소가 설정되어 있지 않아 카드결제를 열 수 없습니다.\n관리자에게 문의하세요."},
        {7, "결제 페이지의 주소가 설정되어 있지 않아 결제요청을 삭제할 수 없습니다.\n관리자에게 문의하세요."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Check(*w.sp, 15, 1);
        ui().messages.clear();
        ui().answers.push_back(MsgResult::Yes);
        QTest::mouseClick(&w.버튼배열[size_t(c.button)]->Inner(), Qt::LeftButton);
        // The clerk's question is still asked first; the refusal follows the yes and is the second
        // message.
        ASSERT_EQ(ui().messages.size(), 2u) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(ui().messages[1].text, QString::fromUtf8(c.text));
        EXPECT_EQ(ui().messages[1].icon, MsgIcon::Exclamation);
    }
    EXPECT_TRUE(site.Requests(FakeProductSite::kPayPath).empty());
    EXPECT_TRUE(site.Requests(FakeProductSite::kDeletePath).empty());
}

TEST_F(ListTest, ReceiptPopupFetchesItsImageEveryTime)
{
    // The blank and the "#" in the file name test the address: an unescaped "#" would start a
    // fragment and cut the name short.
    service.SetListRows("REQUEST_LIST", {Card("101", "1", "0", "0", "영수 1#.jpg")});
    frm카드결제처리 w;
    w.resize(1200, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.LoadList();
    QString shown;
    // Runs while the pop-up is open, which is the only time its image view can be examined.
    ui().onDialog = [&](QDialog& d) {
        auto& p = dynamic_cast<pop인수증팝업&>(d);
        shown = p.Address();
        LoadSpy loaded(p.인수증이미지);
        EXPECT_TRUE(loaded.wait(15000));
        // no key closes it, Esc neither
        QSignalSpy rejected(&d, &QDialog::rejected);
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_EQ(rejected.count(), 0);
        return 1;
    };
    // The image is served cacheable: each opening still reaches the site.
    const QByteArray encoded = "%EC%98%81%EC%88%98%201%23.jpg";
    for (int i = 1; i <= 2; ++i) {
        DoubleClickCell(*w.sp, 3, 1);
        // The Korean part is escaped as UTF-8, the blank as %20 and "#" as %23.
        EXPECT_EQ(shown, site.baseUrl() + "/filedir/" + QString::fromLatin1(encoded));
        EXPECT_EQ(site.ImageFetches(encoded), i);
    }
    for (const HttpRequest& r : site.Requests(QByteArray("/filedir/") + encoded)) {
        EXPECT_EQ(r.method, "GET");
        // The header is expected even on these GET requests, which have no form to describe.
        // count() comes before at() so that a missing header fails the comparison instead of
        // throwing.
        EXPECT_EQ(r.headers.count("content-type") ? r.headers.at("content-type") : QByteArray(),
                  "application/x-www-form-urlencoded");
    }
}

TEST_F(ListTest, PrintExportAndTheRight)
{
    service.SetListRows("REQUEST_LIST", {Card("101", "50,000", "5,000", "0"), Card("102", "10,000", "1,000", "0")});
    frm카드결제처리 w;
    // The period is set to other days than the default, so the dates on the page and in the file
    // name must come from these boxes.
    w.fndEday[0]->setDate(QDate(2024, 3, 1));
    w.fndEday[1]->setDate(QDate(2024, 3, 15));
    w.버튼배열[1]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"인쇄할 자료가 없습니다."});
    w.LoadList();
    w.ToggleAllChecks();
    // Printing opens two dialogs in turn, the range and then the preview, and this handler answers
    // both. Returning the range dialog's own result passes on what its OK button decided.
    ui().onDialog = [](QDialog& d) {
        if (auto* range = dynamic_cast<pop출력범위설정*>(&d)) {
            QTest::mouseClick(range->cmdOK, Qt::LeftButton);
            return range->result();
        }
        if (auto* p = dynamic_cast<pop인쇄미리보기*>(&d))
            QTest::mouseClick(p->SSCmd[2], Qt::LeftButton);
        return int(QDialog::Accepted);
    };
    w.버튼배열[1]->Click();
    // value(0) gives an empty text when nothing was printed, so the checks below fail instead of
    // crashing.
    const QString page = PdfPages(pdfPath()).value(0);
    for (const char* t : {"카드결제처리", "(2024-03-01 - 2024-03-15)", "66,000", "서울 강서구"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(t))) << t << "\n" << page.toStdString();
    // The two syllables are set apart on the page, so any width of blank between them is accepted.
    EXPECT_TRUE(page.contains(QRegularExpression("합\\s+계")));
    // The name prompt is answered from this queue, here with the name the window itself proposes.
    ui().inputs.push_back(w.ExportName());
    w.버튼배열[2]->Click();
    EXPECT_EQ(w.ExportName(), "카드결제처리_20240301~20240315");
    EXPECT_EQ(ui().Texts().last(), "엑셀화일을 만들었습니다.");
    QFile csv(ProgramFolder() + "/excel/카드결제처리_20240301~20240315.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(csv.readAll()).contains("서울88자1357"));
    // Without the right neither prints nor exports.
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values ('kim', 'frm카드결제처리', 1, 1, 1, 0)");
    ui().messages.clear();
    w.PrintList();
    w.ExportList();
    EXPECT_EQ(ui().Texts(), (QStringList{"출력권한이 없습니다.", "출력권한이 없습니다."}));
}

TEST_F(ListTest, EasyRequestsTaxInvoiceColumnAndNotice)
{
    Row noBill = Card("102", "10,000", "1,000", "0");
    // The last field is issueBill. "1" is shown as 발행, and the "Y" set here as 미발행.
    noBill.back().second = "Y";
    service.SetListRows("EASYREQUEST_LIST", {Card("101", "50,000", "5,000", "0"), noBill});
    frm간편결제처리 w;
    w.LoadList();
    EXPECT_EQ(Column(*w.sp, 15), QStringList({"미발행", "발행"}));
    w.버튼배열[4]->Click();
    EXPECT_EQ(ui().Texts().last(), "선택된 내용이 없습니다.");
    Check(*w.sp, 16, 1);
    Check(*w.sp, 16, 2);
    EXPECT_EQ(w.spb->GetText(12, 1), "66,000");
    // The extra column holds words, so the totals bar leaves it blank.
    EXPECT_EQ(w.spb->GetText(15, 1), "");
    w.버튼배열[5]->Click();
    EXPECT_EQ(ui().Texts().last(), "곧 지원하겠습니다.");
    // In this window the payment button only shows its notice, so nothing reaches the site and the
    // ticks stay.
    EXPECT_TRUE(site.Requests().empty());
    EXPECT_EQ(w.CheckedRows().size(), 2u);
    EXPECT_EQ(w.ExportName(), QString("간편결제처리_20261201~20261216"));
    // Withdrawing a claim posts its number and reloads the easy list.
    w.sp->SetText(16, 1, "0");
    ui().answers.push_back(MsgResult::Yes);
    w.버튼배열[7]->Click();
    ASSERT_EQ(site.Requests(FakeProductSite::kDeletePath).size(), 1u);
    // Row 1 (102) was unticked just before, so only 101 in row 2 is sent.
    EXPECT_EQ(site.Requests(FakeProductSite::kDeletePath)[0].body, "idxs=101");
    EXPECT_EQ(Ops("EASYREQUEST_LIST").size(), 2u);
}

TEST_F(ListTest, ResultWindowsCountUnprocessedAndSumEveryRow)
{
    // The results are " 0 ", "00" and "0". Only the first row has a reqrsltDate; the other two
    // must load without a message all the same.
    const std::vector<Row> rows = {
        {{"baechaApp", "앱"}, {"fromStrtDt", "d"}, {"from1", "a"}, {"to1", "b"}, {"memName", "m"}, {"memPhoneStr", "p"},
         {"carNum", "c"}, {"carName", "n"}, {"carWeigh", "w"}, {"payment", "110,000"}, {"vat", "11,000"},
         {"result", " 0 "}, {"reqrsltDate", "20261202103000"}},
        {{"baechaApp", "앱"}, {"fromStrtDt", "d"}, {"from1", "a"}, {"to1", "b"}, {"memName", "m"}, {"memPhoneStr", "p"},
         {"carNum", "c"}, {"carName", "n"}, {"carWeigh", "w"}, {"payment", "1,000"}, {"vat", "100"}, {"result", "00"}},
        {{"baechaApp", "앱"}, {"fromStrtDt", "d"}, {"from1", "a"}, {"to1", "b"}, {"memName", "m"}, {"memPhoneStr", "p"},
         {"carNum", "c"}, {"carName", "n"}, {"carWeigh", "w"}, {"payment", "500"}, {"vat", "50"}, {"result", "0"}}};
    service.SetListRows("REQUEST_RESULT", rows);
    service.SetListRows("EASYREQUEST_RESULT", rows);
    frm카드결제결과 card;
    frm간편결제결과 easy;
    for (OrderServiceList* w : std::initializer_list<OrderServiceList*>{&card, &easy}) {
        w->LoadList();
        // The result is compared as trimmed text: " 0 " counts as unprocessed, but "00" does not,
        // although it is zero as a number.
        EXPECT_EQ(Column(*w->sp, 14), QStringList({"미처리", "지급완료", "미처리"}));
        // The first row of the reply is the last one shown; its fourteen digits are spread into a
        // date and a time.
        EXPECT_EQ(w->sp->GetText(13, 3), "2026-12-02 10:30:00");
        EXPECT_EQ(w->미지급건수->TextVal(), "2");
        // Only the unprocessed rows: 121,000 + 550. The totals bar below takes in the processed
        // 1,100 too, which makes 122,650.
        EXPECT_EQ(w->미지급금액->TextVal(), "121550");
        EXPECT_EQ(w->spb->GetText(12, 1), "122,650");
        EXPECT_FALSE(w->sp->DblClick); // a double-click opens nothing
    }
    EXPECT_TRUE(ui().Texts().isEmpty());
    EXPECT_EQ(card.ExportName(), "카드결제결과_20261201~20261216");
    EXPECT_EQ(easy.ExportName(), "간편결제결과_20261201~20261216");
}

// The request and result lists loaded with their 조회 button: the title row 18.2 high, the rows the
// user's row height, and the list ending above its totals bar at every height.
TEST_F(ListTest, RequestAndResultListsHaveTheirTitleRowAndEndAboveTheTotals)
{
    gRowHeight = 20;
    service.SetListRows("REQUEST_LIST", {Card("1", "10,000", "1,000", "0"), Card("5", "350,000", "35,000", "1"),
                                         Card("6", "485,000", "48,500", "0", "")});
    service.SetListRows("EASYREQUEST_LIST", {Card("2", "20,000", "2,000", "0")});
    service.SetListRows("REQUEST_RESULT", {Card("3", "30,000", "3,000", "0")});
    service.SetListRows("EASYREQUEST_RESULT", {Card("4", "40,000", "4,000", "1")});
    frm카드결제처리 card;
    frm간편결제처리 easy;
    frm카드결제결과 cardResult;
    frm간편결제결과 easyResult;
    for (OrderServiceList* w : std::initializer_list<OrderServiceList*>{&card, &easy, &cardResult, &easyResult}) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        for (int height : {600, 674, 768}) {
            // Stands for the main window's inner size. The height is captured by value, since the
            // window keeps the function beyond this turn of the loop.
            w->MainClientSize = [height] { return QSize(1252, height); };
            w->Form_Resize();
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
            QTest::mouseClick(&w->버튼배열[0]->Inner(), Qt::LeftButton);
            QApplication::processEvents();
            // Only the card request list was given three records; the other three windows have one
            // each.
            ASSERT_EQ(w->sp->MaxRows(), w == &card ? 3 : 1) << ui().Texts().join("|").toStdString();
            EXPECT_DOUBLE_EQ(w->sp->RowHeight(0), 18.2);
            // The row height is in points, while the header widget is measured in pixels, so it is
            // converted through twips.
            EXPECT_EQ(w->sp->horizontalHeader()->height(), Vbc::Px(18.2 * Vbc::kTwipsPerPoint));
            EXPECT_DOUBLE_EQ(w->sp->RowHeight(1), 20);
            EXPECT_LE(w->sp->y() + w->sp->height(), w->spb->y()) << height; // no row drawn under the totals
            EXPECT_GT(w->sp->height(), 0);
        }
    }
    // The picture is taken only when the variable names a folder; an ordinary run skips this part.
    if (const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR"); !dir.isEmpty()) {
        card.MainClientSize = [] { return QSize(1366, 700); };
        card.Form_Resize();
        QTest::qWait(50);
        EXPECT_TRUE(card.grab().save(QDir(dir).filePath("card-payment-requests.png")));
    }
}

TEST_F(ListTest, FeeStatesSumAndDeposit)
{
    // The profile must exist before the window is made, because its bank boxes are filled on
    // opening.
    Query(companyDb, "insert into 주선사정보 (사용자상호, 기본사용자, 은행, 계좌번호, 예금주) values ('데모운수', 1, '농협', '1', '옛예금주')");
    service.SetListRows("SUSU_LIST", {Fee("1", "15,000", "0"), Fee("2", "0", "0"), Fee("3", "1,100", "1"),
                                      Fee("4", "100", "2"), Fee("5", "100", "9")});
    frm수수료내역 w;
    EXPECT_EQ(w.예금주->Text(), "옛예금주");
    w.LoadList();
    // The rows are reversed, so from the top they are fees 5, 4, 3, 2 and 1. State "2" gives 입금완료
    // and "1" gives 입금예정; fee 2 with nothing to pay stays blank, and the unknown state "9" is
    // treated like "0" and can be ticked.
    EXPECT_EQ(Column(*w.sp, 9), QStringList({"0", "입금완료", "입금예정", "", "0"}));
    EXPECT_EQ(w.sp->Format(9, 4).type, CellType::Edit);
    EXPECT_EQ(w.미지급건수->Text(), "");
    Check(*w.sp, 9, 1);
    Check(*w.sp, 9, 5);
    // Fee 5 in row 1 and fee 1 in row 5: 100 + 15,000.
    EXPECT_EQ(w.금액합계->TextVal(), "15100");
    w.예금주->SetText("A&B 상사");
    w.계좌번호->SetText("302-11");
    // The service refuses both requests, which shows that the profile is saved and the list
    // reloaded even then.
    service.SetResult("REQUEST_PAYMENT", {"FAIL"});
    ui().answers.push_back(MsgResult::Yes);
    w.버튼배열[4]->Click();
    EXPECT_EQ(ui().Texts().last(), "선택하신 2건을 입금요청 하시겠습니까?");
    const auto posts = Ops("REQUEST_PAYMENT");
    ASSERT_EQ(posts.size(), 2u);
    // Each byte of the typed texts is escaped, in the Korean code page and not in UTF-8, so each
    // Korean syllable takes two bytes here. The "&" of the name becomes %26 and cannot split the
    // body.
    EXPECT_EQ(posts[0].body, "idx=5&bank=%B3%F3%C7%F9&account=%33%30%32%2D%31%31&name=%41%26%42%20%BB%F3%BB%E7");
    EXPECT_EQ(posts[1].body.left(6), "idx=1&");
    // Saved first, whatever the outcome; the list reloads all the same.
    EXPECT_EQ(Query(companyDb, "select 예금주 from 주선사정보 where 기본사용자 = 1").Text("예금주"), "A&B 상사");
    EXPECT_EQ(Ops("SUSU_LIST").size(), 2u);
    EXPECT_EQ(w.금액합계->Text(), "");
    // Replies that never come: the service may have taken the requests. The reloaded list settles
    // the one it shows as requested; the other is said to be unknown, with how to check.
    HttpResponse dropped;
    dropped.drop = true;
    service.SetReply("REQUEST_PAYMENT", dropped);
    Check(*w.sp, 9, 1);
    Check(*w.sp, 9, 5);
    // Set after the ticks, so only the reload that follows the requests gets it. Fee 5 now has
    // state "1", as if its request had been taken although the reply was lost.
    service.SetListRows("SUSU_LIST", {Fee("1", "15,000", "0"), Fee("2", "0", "0"), Fee("3", "1,100", "1"),
                                      Fee("4", "100", "2"), Fee("5", "100", "1")});
    ui().messages.clear();
    ui().answers.push_back(MsgResult::Yes);
    w.버튼배열[4]->Click();
    // Two from the first round and two from this one: a lost reply does not keep the next row from
    // being sent, and nothing is sent twice.
    EXPECT_EQ(Ops("REQUEST_PAYMENT").size(), 4u);
    // Fee 5 is settled by the reloaded list, so only fee 1 is reported as unknown.
    EXPECT_EQ(ui().Texts(), (QStringList{"선택하신 2건을 입금요청 하시겠습니까?",
                                         "입금요청 1건은 응답을 받지 못해 처리되었는지 알 수 없습니다.\n잠시 후 '조회'로 출금 "
                                         "상태가 '입금예정'으로 바뀌었는지 확인하고, 바뀌지 않았으면 다시 입금요청 하세요."}));
    EXPECT_EQ(Column(*w.sp, 9), QStringList({"입금예정", "입금완료", "입금예정", "", "0"}));
    // Nothing checked.
    w.RequestFeeDeposit();
    EXPECT_EQ(ui().Texts().last(), "입금 요청할 대상이 없습니다.");
}

TEST_F(ListTest, FeeDoubleClickOpensTheRegisteredDetail)
{
    service.SetListRows("SUSU_LIST", {Fee("77", "100", "0")});
    frm수수료내역 w;
    w.resize(1200, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.LoadList();
    int shown = 0;
    ui().onDialog = [&](QDialog& d) {
        ++shown;
        // The record number reaches the pop-up as a dynamic property, so the list window needs no
        // knowledge of the dialog's type.
        EXPECT_EQ(d.property("변수일련번호").toString(), "77");
        return 0;
    };
    DoubleClickCell(*w.sp, 2, 1); // nothing registered: nothing happens
    EXPECT_EQ(shown, 0);
    // From here on the name has a maker, so the same double-click opens a dialog.
    frmMain::RegisterOwnedPopup("pop화주오더등록", [] { return new QDialog; });
    DoubleClickCell(*w.sp, 2, 1);
    EXPECT_EQ(shown, 1);
}

} // namespace

namespace {

TEST_F(ListTest, ResultListPrintsWithItsTotalsRow)
{
    service.SetListRows("EASYREQUEST_RESULT", {Card("101", "110,000", "11,000", "0"), Card("102", "1,000", "100", "1")});
    frm간편결제결과 w;
    w.fndEday[0]->setDate(QDate(2024, 3, 1));
    w.fndEday[1]->setDate(QDate(2024, 3, 15));
    w.LoadList();
    ui().onDialog = [](QDialog& d) {
        if (auto* range = dynamic_cast<pop출력범위설정*>(&d)) {
            range->cmdOK_Click();
            return range->result();
        }
        if (auto* p = dynamic_cast<pop인쇄미리보기*>(&d))
            p->SSCmd_Click(2);
        return int(QDialog::Accepted);
    };
    // Created before printing so that it can follow it; afterwards its record is held against the
    // PDF.
    PrintTrace trace;
    w.PrintList();
    const QStringList faults = trace.Faults(pdfPath());
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    const QString page = PdfPages(pdfPath()).value(0);
    // The total is 121,000 + 1,100: the row already paid is part of the printed sum.
    for (const char* t : {"간편결제결과", "(2024-03-01 - 2024-03-15)", "122,100", "미처리", "지급완료"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(t))) << t << "\n" << page.toStdString();
    EXPECT_TRUE(page.contains(QRegularExpression("합\\s+계")));
}

} // namespace

// The window opened while the company database is out of reach: its bank boxes are not read. 조회
// shows the fees (the order service answers) but cannot read them either. Once the server is back,
// a deposit request typed over the unread boxes is refused whole: the profile is not changed, no
// request reaches the service, and the clerk is told so, with the boxes read again; the next request
// goes out with what the window then shows.
TEST_F(FeeOutageTest, ADepositRequestAfterAnOpeningOutageSendsNothingUntilTheWindowHasRead)
{
    Query(companyDb, "insert into 주선사정보 (사용자상호, 기본사용자, 은행, 계좌번호, 예금주) values ('데모운수', 1, '농협', '1', '옛예금주')");
    service.SetListRows("SUSU_LIST", {Fee("1", "15,000", "0"), Fee("2", "100", "0")});
    // Cut before the window is made, so that its very first read of the profile fails.
    proxy.Down();
    frm수수료내역 w;
    w.resize(1400, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.예금주->Text().isEmpty());
    Press(*w.버튼배열[0]); // 조회
    // The fees come from the order service, not from the company database, so they load in spite
    // of the outage.
    ASSERT_EQ(w.sp->MaxRows(), 2);
    EXPECT_TRUE(w.예금주->Text().isEmpty());
    proxy.Up();

    // The row is found by the record number in its tag, so the test does not depend on the display
    // order.
    const int fee = RowTagged(*w.sp, 1, "1");
    ASSERT_GT(fee, 0);
    ClickCell(*w.sp, 9, fee);
    ASSERT_EQ(w.금액합계->TextVal(), "15000");
    Type(*w.은행명, QStringLiteral("신한"));
    Type(*w.계좌번호, QStringLiteral("222"));
    Type(*w.예금주, QStringLiteral("새예금주"));
    ui().messages.clear();
    ui().answers.push_back(MsgResult::Yes);
    Press(*w.버튼배열[4]); // 입금요청
    EXPECT_TRUE(Ops("REQUEST_PAYMENT").empty());
    // The stored holder is unchanged: the typed values are not written over a profile the window
    // never read.
    EXPECT_EQ(Holder(), "옛예금주");
    ASSERT_EQ(ui().Texts().size(), 2) << ui().Texts().join(" | ").toStdString();
    EXPECT_EQ(ui().Texts()[0], "선택하신 1건을 입금요청 하시겠습니까?");
    EXPECT_EQ(ui().Texts()[1], WindowReads::RefusedText(true));
    EXPECT_EQ(w.예금주->Text(), "옛예금주"); // read again: what the next request sends

    ui().messages.clear();
    ui().answers.push_back(MsgResult::Yes);
    // The tick is still set after the refusal, so the same fee goes out without being chosen
    // again.
    Press(*w.버튼배열[4]);
    const auto posts = Ops("REQUEST_PAYMENT");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_TRUE(posts[0].body.startsWith("idx=1&")) << posts[0].body.toStdString();
    // The request carries the name read from the database, not the one typed before. The window's
    // own encoder gives the expected form.
    EXPECT_TRUE(posts[0].body.endsWith("&name=" + frm수수료내역::EncodeTyped("옛예금주").toLatin1())) << posts[0].body.toStdString();
    EXPECT_EQ(Holder(), "옛예금주");
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 1건을 입금요청 하시겠습니까?"});
}
