// The payout lists against a scripted order web service on loopback: the request body, the reply
// order, each window's unpaid rule, failed replies, the receipt confirmation and the registry.
#include "LoopbackHttp.h"
#include "PrintTestKit.h"
#include "TestKit.h"
#include "GridKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "dormant/points/PayoutLists.h"
#include "shell/Config.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "printing/pop인쇄미리보기.h"
#include "printing/pop출력범위설정.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <memory>
#include <mutex>

using namespace modMain;

namespace {

using Row = std::vector<std::pair<QString, QString>>;

// Turns rows into the reply shape the lists read: one DETAIL per row, in the given order, one
// element per pair. Values are escaped but keys are not, so a key must be a valid element name.
// With no rows the result is still well-formed XML, a LIST without a DETAIL.
QByteArray ListXml(const std::vector<Row>& rows)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ROOT><LIST>";
    for (const Row& row : rows) {
        out += "<DETAIL>";
        for (const auto& [k, v] : row)
            out += "<" + k.toUtf8() + ">" + v.toHtmlEscaped().toUtf8() + "</" + k.toUtf8() + ">";
        out += "</DETAIL>";
    }
    return out + "</LIST></ROOT>";
}

// The status goes in unescaped, so it has to be plain text such as "OK" or "FAIL".
QByteArray ResultXml(const char* status)
{
    return QByteArray("<?xml version=\"1.0\"?><ROOT><LIST><RESULT><STATUS>") + status + "</STATUS></RESULT></LIST></ROOT>";
}

// A record for 지급조회. The id, amount and result vary per test; the rest is fixed, so expected cell
// texts can be written out, for example reqrsltDate 20261203141516, which the grid shows as
// 2026-12-03 14:15:16.
Row Payout(const QString& idx, const QString& pay, const QString& result)
{
    return {{"IDX", idx},          {"reqrsltDate", "20261203141516"}, {"fromStrtDt", "2026-12-01"},
            {"from1", "서울 강서구"}, {"to1", "부산 사하구"},            {"memName", "김기사"},
            {"memPhoneStr", "010-1111-2222"}, {"carNum", "서울88자1357"}, {"carName", "카고"},
            {"carWeigh", "5톤"},    {"resultPay", pay},                {"option3Str", "확인"},
            {"payRslt", result}};
}

// A record for the combined lists. Its date comes in three parts without leading zeros, so 2026, 3
// and 7 must appear as "2026-3-7".
Row Total(const QString& idx, const QString& pay, const QString& result)
{
    return {{"IDX", idx},        {"startYear", "2026"}, {"startMonth", "3"},  {"startDay", "7"},
            {"from1", "인천"},   {"to1", "대구"},       {"memName", "박기사"}, {"bizNo", "1234567890"},
            {"memPhoneStr", "010"}, {"carNum", "인천12가3456"}, {"carName", "윙바디"}, {"carWeigh", "11톤"},
            {"resultPay", pay},  {"payRslt", result}};
}

// Runs the windows against a loopback server that answers by operation name. A test scripts
// answers with Reply, drives a window, then reads back what was sent with Ops.
class PayoutTest : public PrintDbTest {
protected:
    void SetUp() override
    {
        PrintDbTest::SetUp();
        OpenAll();
        // The operation is the last segment of the request path and serves as the key into
        // replies. The lock is the one Reply takes, so a script can be changed while the server is
        // running.
        server = std::make_unique<LoopbackHttpServer>([this](const HttpRequest& r) {
            std::lock_guard<std::mutex> g(lock);
            const QString op = QString::fromUtf8(r.path().mid(r.path().lastIndexOf('/') + 1));
            HttpResponse out;
            out.contentType = "text/xml; charset=utf-8";
            auto it = replies.find(op);
            if (it != replies.end())
                return it->second;
            // An operation without a scripted answer gets a list with no records, so a test
            // scripts just the calls it cares about.
            out.body = ListXml({});
            return out;
        });
        // The address comes from the running server, so the server has to exist before this
        // override is set. The company id and business number below reappear in the request bodies
        // the tests compare.
        Config::SetOverride("web/central", server->baseUrl());
        gCompanyId = "demo";
        gBusinessNo = "1234567890";
    }
    void TearDown() override
    {
        // The main window and its task windows go first, while the server and the database they
        // may still use are there.
        frmMain::reset();
        server.reset();
        PrintDbTest::TearDown();
    }
    // The answer stays in force for later requests to the same operation until another Reply
    // replaces it.
    void Reply(const QString& op, const QByteArray& body, int status = 200)
    {
        std::lock_guard<std::mutex> g(lock);
        HttpResponse r;
        r.status = status;
        r.contentType = "text/xml; charset=utf-8";
        r.body = body;
        replies[op] = r;
    }
    // Requests pile up over the whole test, so the counts that tests compare are running totals.
    // The leading slash in the match keeps an operation from matching a longer name that merely
    // ends the same way.
    std::vector<HttpRequest> Ops(const QByteArray& op) const
    {
        std::vector<HttpRequest> out;
        for (const HttpRequest& r : server->requests())
            if (r.path().endsWith("/" + op))
                out.push_back(r);
        return out;
    }
    // Members are destroyed in reverse order, so the server, whose handler uses the lock and the
    // replies, must stay declared after both.
    std::mutex lock;
    std::map<QString, HttpResponse> replies;
    std::unique_ptr<LoopbackHttpServer> server;
};

TEST_F(PayoutTest, PayoutListBodyOrderAndUnpaidRule)
{
    // Two records carry result "0", A and C, so the unpaid boxes must show 2 and 12,500 + 7,400 =
    // 19,900.
    Reply("JIGUB_LIST", ListXml({Payout("A", "12,500", "0"), Payout("B", "9,000", "1"), Payout("C", "7,400", "0"),
                                 Payout("D", "5,000", "2"), Payout("E", "3,000", "")}));
    frm지급조회 w;
    w.버튼배열[0]->Click();
    const auto reqs = Ops("JIGUB_LIST");
    ASSERT_EQ(reqs.size(), 1u);
    // The id "demo" is sent with each byte percent-encoded, while the business number goes as it
    // is. No date is set in this test, so the range is the window's own default, the 1st to the
    // 16th.
    EXPECT_EQ(reqs[0].body, "ID=%64%65%6D%6F&bizNum=1234567890&Eday1=20261201&Eday2=20261216");
    ASSERT_EQ(w.sp->MaxRows(), 5);
    // The reply's last record on top, numbered from the bottom.
    EXPECT_EQ(w.sp->CellTag(1, 1), "E");
    EXPECT_EQ(w.sp->CellTag(1, 5), "A");
    EXPECT_EQ(w.sp->GetText(0, 1), "5");
    EXPECT_EQ(w.sp->GetText(0, 5), "1");
    EXPECT_EQ(w.sp->GetText(10, 5), "2026-12-03 14:15:16");
    // With five records reversed, record n lands in row 6 - n: B, the second, is in row 4 and A in
    // row 5.
    EXPECT_EQ(w.sp->GetText(12, 4), "지급완료");
    EXPECT_EQ(w.sp->GetText(12, 5), "미지급");
    // Only "0" is unpaid; other results keep a check box.
    EXPECT_EQ(w.sp->Format(12, 1).type, CellType::CheckBox);
    EXPECT_EQ(w.sp->Format(12, 2).type, CellType::CheckBox);
    // The amount box is compared without a thousands separator, although the reply's amounts have
    // one.
    EXPECT_EQ(w.미지급건수->TextVal(), "2");
    EXPECT_EQ(w.미지급금액->TextVal(), "19900");
    EXPECT_TRUE(ui().Texts().isEmpty());
    EXPECT_EQ(w.ExportName(), "지급조회_20261201~20261216");
}

TEST_F(PayoutTest, CombinedListsCountEveryResultButOne)
{
    struct Case {
        QString form, caption;
    };
    for (const Case& c : {Case{"frm통합조회", "통합조회"}, Case{"frm총지급결과조회", "총지급결과조회"}}) {
        SCOPED_TRACE(c.form.toStdString());
        // Here everything except "1" is unpaid: A, C and D. D has no amount, so it raises the
        // count to 3 and adds nothing to the sum, 12,500 + 7,400 = 19,900. The "2" of C is the
        // value 지급조회 would not count.
        Reply("TOTAL_LIST", ListXml({Total("A", "12,500", "0"), Total("B", "9,000", "1"), Total("C", "7,400", "2"),
                                     Total("D", "", "")}));
        frm통합조회 w(c.form, c.caption);
        EXPECT_EQ(w.windowTitle(), c.caption);
        w.버튼배열[0]->Click();
        ASSERT_EQ(w.sp->MaxRows(), 4);
        EXPECT_EQ(w.sp->CellTag(1, 1), "D");
        // Four records reversed put A in row 4, B in row 3, C in row 2 and D in row 1.
        EXPECT_EQ(w.sp->GetText(1, 4), "2026-3-7");
        EXPECT_EQ(w.sp->GetText(11, 3), "지급완료");
        EXPECT_EQ(w.sp->GetText(11, 2), "미지급");
        EXPECT_EQ(w.sp->GetText(11, 1), "미지급");
        EXPECT_EQ(w.미지급건수->TextVal(), "3");
        EXPECT_EQ(w.미지급금액->TextVal(), "19900");
        EXPECT_EQ(w.ExportName(), "지급조회_20261201~20261216");
        // Button 4 starts the receipt confirmation in 지급조회; the combined lists have no such
        // button.
        EXPECT_EQ(w.버튼배열.count(4), 0u);
    }
    const auto reqs = Ops("TOTAL_LIST");
    // One request from each pass of the loop, and the second window sends the same body as 지급조회
    // does.
    ASSERT_EQ(reqs.size(), 2u);
    EXPECT_EQ(reqs[1].body, "ID=%64%65%6D%6F&bizNum=1234567890&Eday1=20261201&Eday2=20261216");
}

// The totals bar of the payout lists only follows the grid's columns: neither the ticked rows of
// 지급조회 nor every charge of the combined lists (paid ones included) is summed into it, so the
// only sums on screen are the unpaid boxes, and the print's total row stays empty.
TEST_F(PayoutTest, TotalsBarsStayEmptyAndThePrintsTotalRowWithThem)
{
    Reply("JIGUB_LIST", ListXml({Payout("A", "12,500", "0"), Payout("B", "9,000", "1"), Payout("C", "7,400", "5")}));
    Reply("TOTAL_LIST", ListXml({Total("A", "12,500", "0"), Total("B", "9,000", "1")}));
    // Answers the dialogs that printing opens. The range dialog is confirmed through its own OK
    // handler so that its result is set as usual; the preview gets its command 2 before it is
    // accepted.
    ui().onDialog = [](QDialog& d) {
        if (auto* range = dynamic_cast<pop출력범위설정*>(&d)) {
            range->cmdOK_Click();
            return range->result();
        }
        if (auto* p = dynamic_cast<pop인쇄미리보기*>(&d))
            p->SSCmd_Click(2);
        return int(QDialog::Accepted);
    };
    // Joins row 1 of the bar over all its columns, so text in any one column makes the check fail.
    auto emptyBar = [](Spread& spb) {
        QStringList texts;
        for (int c = 1; c <= spb.MaxCols(); ++c)
            texts << spb.GetText(c, 1);
        return texts.join("").isEmpty();
    };
    std::vector<std::unique_ptr<OrderServiceList>> windows;
    windows.push_back(std::make_unique<frm지급조회>());
    windows.push_back(std::make_unique<frm통합조회>("frm통합조회", "통합조회"));
    windows.push_back(std::make_unique<frm통합조회>("frm총지급결과조회", "총지급결과조회"));
    for (auto& w : windows) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        w->resize(1500, 700);
        w->show();
        QTest::mouseClick(&w->버튼배열[0]->Inner(), Qt::LeftButton);
        ASSERT_GE(w->sp->MaxRows(), 2);
        // A is the one unpaid record in both replies: B is paid, and the "5" of C does not count
        // as unpaid in 지급조회.
        EXPECT_EQ(w->미지급금액->TextVal(), "12500");
        EXPECT_TRUE(emptyBar(*w->spb));
        if (dynamic_cast<frm지급조회*>(w.get())) {
            // the row whose result is open keeps its box: ticked, it is counted for the confirmation only
            ClickCell(*w->sp, 12, 1);
            // C came last in the reply and so sits in row 1, where its result "5" leaves a box to
            // tick.
            EXPECT_EQ(w->CheckedRows(), std::vector<int>{1});
            EXPECT_TRUE(emptyBar(*w->spb));
        }
        // Removes the previous window's PDF, so a print that produces nothing cannot pass on old
        // pages.
        QFile::remove(pdfPath());
        QTest::mouseClick(&w->버튼배열[1]->Inner(), Qt::LeftButton);
        const QString page = PdfPages(pdfPath()).value(0);
        // Captures whatever follows the total caption on its line. A PDF without pages gives an
        // empty text, which stops at the match assertion below.
        const QRegularExpression totalRow(QStringLiteral("합\\s+계([^\\n]*)"));
        const QRegularExpressionMatch m = totalRow.match(page);
        ASSERT_TRUE(m.hasMatch()) << page.toStdString();
        EXPECT_TRUE(m.captured(1).trimmed().isEmpty()) << m.captured(1).toStdString();
        // 12,500 + 9,000 = 21,500 would be the combined lists' total. In 지급조회 a total of ticked
        // rows would print 7,400 a second time, beside the row's own charge.
        EXPECT_FALSE(page.contains("21,500")) << "the sum of every charge";
        EXPECT_LE(page.count("7,400"), 1) << "the ticked row's charge again";
    }
}

TEST_F(PayoutTest, FailedAndEmptyReplies)
{
    struct Case {
        const char* name;
        QByteArray body;
        int status;
        QString message;
    };
    // The http_500 case carries a valid list, so the status alone has to make it fail. A readable
    // reply without records is told apart from a failure by its own message.
    const std::vector<Case> cases = {
        {"not_xml", "<html>oops", 200, "결과 조회 실패"},
        {"http_500", ListXml({Payout("A", "1", "0")}), 500, "결과 조회 실패"},
        {"no_detail", "<?xml version=\"1.0\"?><ROOT><LIST></LIST></ROOT>", 200, "자료가 없습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().messages.clear();
        Reply("JIGUB_LIST", c.body, c.status);
        frm지급조회 w;
        w.LoadList();
        EXPECT_EQ(ui().Texts(), QStringList{c.message});
        EXPECT_EQ(w.sp->MaxRows(), 0);
        // The boxes stay blank and do not show "0".
        EXPECT_EQ(w.미지급건수->TextVal(), "");
        EXPECT_EQ(w.미지급금액->TextVal(), "");
    }
}

TEST_F(PayoutTest, ThreeCheckedRowsConfirmedTopFirstAndOneReload)
{
    // Result "5" is neither paid nor unpaid in this window, so all three rows have a box to tick.
    Reply("JIGUB_LIST", ListXml({Payout("A", "1", "5"), Payout("B", "1", "5"), Payout("C", "1", "5")}));
    frm지급조회 w;
    w.LoadList();
    w.버튼배열[4]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"선택된 내용이 없습니다."});
    for (int r = 1; r <= 3; ++r)
        w.sp->SetText(12, r, "1");
    Reply("CONFIRM_ORDER", ResultXml("FAIL"));
    // Answering no sends nothing and leaves the ticks, which the next click uses without ticking
    // again.
    ui().answers.push_back(MsgResult::No);
    w.버튼배열[4]->Click();
    EXPECT_TRUE(Ops("CONFIRM_ORDER").empty());
    // None "OK": no reload.
    ui().answers.push_back(MsgResult::Yes);
    w.버튼배열[4]->Click();
    EXPECT_EQ(ui().Texts().last(), "선택하신 3건의 인수증을 확인처리 하시겠습니까?");
    // A refused row does not stop the ones after it: all three are sent, and the list request from
    // LoadList stays the only one.
    EXPECT_EQ(Ops("CONFIRM_ORDER").size(), 3u);
    EXPECT_EQ(Ops("JIGUB_LIST").size(), 1u);
    Reply("CONFIRM_ORDER", ResultXml("OK"));
    ui().answers.push_back(MsgResult::Yes);
    w.버튼배열[4]->Click();
    const auto confirms = Ops("CONFIRM_ORDER");
    // The three refused requests are still counted, so the second round is at indexes 3 to 5. It
    // starts at row 1, which holds C, the reply's last record.
    ASSERT_EQ(confirms.size(), 6u);
    EXPECT_EQ(confirms[3].body, "idx=C");
    EXPECT_EQ(confirms[4].body, "idx=B");
    EXPECT_EQ(confirms[5].body, "idx=A");
    // Three "OK" replies lead to one more list request, not three.
    EXPECT_EQ(Ops("JIGUB_LIST").size(), 2u);
    // A reply that is no XML says so.
    for (int r = 1; r <= 1; ++r)
        w.sp->SetText(12, r, "1");
    Reply("CONFIRM_ORDER", "nonsense");
    ui().answers.push_back(MsgResult::Yes);
    w.ConfirmReceipts();
    EXPECT_EQ(ui().Texts().last(), "인수증 확인이 정상적으로 처리되지 않았습니다.");
}

TEST_F(PayoutTest, RegistryRightsAndDetailPopup)
{
    frmMain::RegisterTaskWindow("frm지급조회", [] { return new frm지급조회; });
    // The same class is registered under two names, and the name passed to the constructor is what
    // keeps the two windows apart.
    frmMain::RegisterTaskWindow("frm통합조회", [] { return new frm통합조회("frm통합조회", "통합조회"); });
    frmMain::RegisterTaskWindow("frm총지급결과조회",
                                [] { return new frm통합조회("frm총지급결과조회", "총지급결과조회"); });
    QString opened;
    frmMain::RegisterOwnedPopup("pop화주오더등록", [] { return new QDialog; });
    // The popup is replaced by a plain dialog, and the handler records the order id that the list
    // put on it as a property.
    ui().onDialog = [&](QDialog& d) {
        opened = d.property("변수일련번호").toString();
        return 0;
    };
    frmMain::instance().resize(1400, 900); // shown, as the user sees the lists
    frmMain::instance().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frmMain::instance()));
    QWidget* a = frmMain::instance().ShowTaskWindow("frm총지급결과조회");
    QWidget* b = frmMain::instance().ShowTaskWindow("frm총지급결과조회");
    ASSERT_NE(a, nullptr);
    // Asking again for an open window returns the same one.
    EXPECT_EQ(a, b);
    auto* total = dynamic_cast<frm통합조회*>(a);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->FormName(), "frm총지급결과조회");

    // The right is asked with the window's own form name.
    gLoginId = "kim";
    // The two rows differ in the last column, 출력: allowed for frm통합조회, denied for frm총지급결과조회.
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values "
                     "('kim', 'frm통합조회', 1, 1, 1, 1), ('kim', 'frm총지급결과조회', 1, 1, 1, 0)");
    total->버튼배열[1]->Click();
    ASSERT_EQ(ui().messages.size(), 1u);
    // Both lists are still empty, so the message tells how far printing got: another text means
    // the right stopped it, while the no-data text below means the right was granted.
    EXPECT_NE(ui().Texts().last(), "인쇄할 자료가 없습니다.");
    auto* combined = dynamic_cast<frm통합조회*>(frmMain::instance().ShowTaskWindow("frm통합조회"));
    ASSERT_NE(combined, nullptr);
    combined->버튼배열[1]->Click();
    EXPECT_EQ(ui().Texts().last(), "인쇄할 자료가 없습니다.");

    // The blanks around the id must be gone when the popup receives it.
    Reply("TOTAL_LIST", ListXml({Total(" K7 ", "1", "1")}));
    combined->LoadList();
    DoubleClickCell(*combined->sp, 2, 1);
    EXPECT_EQ(opened, "K7");
    auto* payout = dynamic_cast<frm지급조회*>(frmMain::instance().ShowTaskWindow("frm지급조회"));
    ASSERT_NE(payout, nullptr);
    // The double click lands on the header corner, where there is no record. The variable still
    // held "K7", so an empty value proves the popup was opened again without an id.
    DoubleClickCell(*payout->sp, 0, 0);
    EXPECT_EQ(opened, "");
}

} // namespace
