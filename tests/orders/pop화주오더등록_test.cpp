// The shipper order detail pop-up opened as the fee list opens it, against the demo company's
// databases and the fake order service.
#include "orderactions_fixture.h"
#include "UserKeys.h"

#include "controls/ListBox.h"
#include "controls/modSpdSearch.h"
#include "orders/pop화주오더등록.h"

#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include "WebViewSpy.h"
#include "UserKeys.h"

using namespace orderactions;
using namespace modMain;

namespace {

class DetailPopupTest : public OrderWindowTest {
protected:
    // Opens the pop-up for the order and works it with `work` while it is up.
    void Show(const QString& idx, const std::function<void(pop화주오더등록&)>& work)
    {
        ui().onDialog = [&](QDialog& d) {
            auto* pop = dynamic_cast<pop화주오더등록*>(&d);
            EXPECT_NE(pop, nullptr);
            if (pop)
                work(*pop);
            return int(QDialog::Rejected);
        };
        pop화주오더등록::ShowOrder(idx);
        ui().onDialog = nullptr;
    }
    static QString Selected(const OrderOptionGroup& g)
    {
        const int s = g.Selected();
        return s >= 0 ? g.b[size_t(s)]->text() : QString();
    }
    // The rows of the tables the panel reads or a window of orders writes, to see that nothing changed.
    QString Snapshot()
    {
        QString out;
        const std::vector<std::pair<QString, const char*>> tables{
            {centralDb, "화주아이디"}, {centralDb, "ordBoard"}, {centralDb, "화물오더"}, {companyDb, "거래처정보"},
            {companyDb, "차량정보"},   {companyDb, "배차일보"}, {companyDb, "로그인"}};
        for (const auto& [db, table] : tables)
            out += Query(db, QStringLiteral("select md5(coalesce(string_agg(t::text, '|' order by t::text), '')) as h from ")
                                 + table + " t")
                       .Text("h")
                 + ";";
        return out;
    }
};

} // namespace

// Every element of the reply lands in its control, with the client's accounts and the staff
// contact; a loaded unloading date three days on stays; nothing is written.
TEST_F(DetailPopupTest, ReplyFillsEveryControl)
{
    Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 휴대폰) values ('TEST', '가나상사', 'gana-b', "
                     "'010-7777-8888'), ('TEST', '가나상사', 'gana-a', '010-1212-3434'), ('TEST', '남의상사', 'zz', '1')");
    fake.SetListRows("ORDER_LIST_SINGLE",
                     {Order("P1", "2",
                            {{"outcomp", "가나상사"}, {"hwajuID", "gana-b"}, {"FromArea", " 경기  안산시 "}, {"WEIGHT", "5톤"}, {"startTime", "2026-12-20 15:30"},
                             {"endTime", "2026-12-23 08:00"}, {"TAXOUT", " 2 "}, {"fromMethod1", "5"}, {"option1", "3"},
                             {"option2", "1"}, {"option3", "3"}, {"incompid", " lee "}, {"newName", "r9.jpg"}})});
    const QString before = Snapshot();
    Show("P1", [&](pop화주오더등록& p) {
        EXPECT_EQ(p.windowTitle(), "화주주문정보상세");
        EXPECT_EQ(p.size(), p.SSPanel7->size());
        EXPECT_EQ(p.거래처명->TextVal(), "가나상사");
        EXPECT_EQ(p.상차권역->TextVal(), "경기");
        EXPECT_EQ(p.상차지->TextVal(), " 안산시 ");
        EXPECT_EQ(p.하차권역->TextVal(), "부산");
        EXPECT_EQ(p.하차지->TextVal(), "해운대구 ");
        EXPECT_EQ(p.매출액->TextVal(), "1,000");
        EXPECT_EQ(p.선착불->TextVal(), "300");
        EXPECT_EQ(p.차량톤수콤보->currentText(), "5톤");
        EXPECT_EQ(p.차종콤보->currentText(), "윙바디");
        EXPECT_EQ(p.화물중량->TextVal(), "3t");
        EXPECT_EQ(p.화물크기->TextVal(), "6m");
        EXPECT_EQ(p.화물종류->TextVal(), "파렛트");
        EXPECT_EQ(p.상차지주소->TextVal(), "물류센터");
        EXPECT_EQ(p.비고->TextVal(), "비고");
        EXPECT_EQ(p.메모2->TextVal(), "메모");
        EXPECT_EQ(p.화주아이디->count(), 3);
        EXPECT_EQ(p.화주아이디->currentText(), "gana-b");
        EXPECT_EQ(p.화주휴대폰->currentText(), "010-7777-8888");
        EXPECT_EQ(p.화주연락처->TextVal(), "010-2284-6619");
        EXPECT_EQ(p.상차희망일->Date(), QDate(2026, 12, 20));
        EXPECT_EQ(p.상차시각->currentText(), "15");
        EXPECT_EQ(p.상차분->currentText(), "30");
        EXPECT_EQ(p.하차희망일->Date(), QDate(2026, 12, 23));
        EXPECT_EQ(p.하차시각->currentText(), "08");
        EXPECT_EQ(Selected(p.당착구분), "월착");
        EXPECT_EQ(Selected(p.오더종류), "혼적");
        EXPECT_EQ(Selected(p.상차배열), "크레인");
        EXPECT_EQ(Selected(p.요금지급), "인수증(빠른지불)");
        EXPECT_EQ(Selected(p.요금지급방법), "현금");
        EXPECT_EQ(Selected(p.인수증송부), "팩스전송");
        EXPECT_EQ(p.매입처->TextVal(), "");
        EXPECT_EQ(p.후불->TextVal(), "800");
        EXPECT_EQ(p.수수료->TextVal(), "50");
        EXPECT_EQ(Selected(p.결제구분), "선/착");
        EXPECT_EQ(p.차량번호->TextVal(), "서울80바1234");
        EXPECT_EQ(p.차주명->TextVal(), "김기사");
        EXPECT_EQ(p.차주연락처->TextVal(), "01012345678");
        EXPECT_EQ(p.차량톤수->TextVal(), "5톤");
        EXPECT_EQ(p.차고지->TextVal(), "카고");
        EXPECT_EQ(p.아이디->currentText(), "lee");
        EXPECT_EQ(p.연락처->TextVal(), "010-5555-6666");
        if (p.인수증이미지->url().path() != "/filedir/r9.jpg") {
            LoadSpy loaded(p.인수증이미지);
            EXPECT_TRUE(loaded.wait(15000));
        }
        EXPECT_EQ(p.인수증이미지->url().path(), "/filedir/r9.jpg");
        EXPECT_FALSE(p.lstCode->isVisible());
        // the user's own change of the unloading date follows the arrival rule
        p.하차희망일->SetDate(QDate(2026, 12, 21));
        EXPECT_EQ(Selected(p.당착구분), "낼착");
        p.cmdArr[2]->Click();
    });
    ASSERT_EQ(fake.OrderRequests("ORDER_LIST_SINGLE").size(), 1u);
    EXPECT_EQ(fake.OrderRequests("ORDER_LIST_SINGLE")[0].body, "idx=P1");
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Snapshot(), before);
}

// The arrival-day option is what the fill's changes of the unloading date leave (the pop-up opens
// with loading today, 16 December, and unloading the next day): a change of the loading date alone
// sets nothing, an unloading date the fill leaves as it was keeps "낼착".
TEST_F(DetailPopupTest, ArrivalDayIsWhatTheUnloadingDateChangesLeave)
{
    struct Case {
        const char *start, *end, *option;
    };
    const Case cases[] = {
        {"2014-04-15 15:30", "", "낼착"},                 // no end time: the unloading date stays
        {"2026-12-20 09:00", "2026-12-17 10:00", "낼착"}, // the end on the preset day: no change
        {"2026-12-20 09:00", "2026-12-20 18:00", "당착"},
        {"2026-12-20 09:00", "2026-12-21", "낼착"},
        {"", "2026-12-18 10:00", "월착"},
        {"2026-12-20 09:00", "2026-12-27 10:00", "월착"},
    };
    for (const Case& c : cases) {
        fake.SetListRows("ORDER_LIST_SINGLE", {Order("P1", "2", {{"startTime", c.start}, {"endTime", c.end}})});
        QString option = "<not shown>";
        Show("P1", [&](pop화주오더등록& p) { option = Selected(p.당착구분); });
        EXPECT_EQ(option, QString::fromUtf8(c.option)) << c.start << " / " << c.end;
    }
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
}

// An order not read whole does not open (the user told once): a row without memo, a loading or
// unloading time that is no date. An unknown order, and a reply that is no XML (told once), open
// with the defaults.
TEST_F(DetailPopupTest, AnOrderNotReadWholeDoesNotOpen)
{
    Row noMemo;
    for (const auto& e : Order("P2", "2"))
        if (e.first != "memo")
            noMemo.push_back(e);
    const struct {
        const char* name;
        std::function<void()> reply;
        const char* message; // the start of the one message
    } cases[] = {
        {"no memo", [&] { fake.SetListRows("ORDER_LIST_SINGLE", {noMemo}); }, "에러번호 : "},
        {"loading time", [&] { fake.SetListRows("ORDER_LIST_SINGLE", {Order("P3", "2", {{"startTime", "2026-99-99 10:00"}})}); },
         "에러번호 : 13"},
        {"unloading time", [&] { fake.SetListRows("ORDER_LIST_SINGLE", {Order("P4", "2", {{"endTime", "2026-12-99 10:00"}})}); },
         "에러번호 : 13"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.reply();
        ui().messages.clear();
        bool opened = false;
        Show("P1", [&](pop화주오더등록&) { opened = true; });
        EXPECT_FALSE(opened);
        ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        EXPECT_TRUE(ui().messages[0].text.startsWith(QString::fromUtf8(c.message))) << ui().messages[0].text.toStdString();
    }

    const struct {
        const char* name;
        std::function<void()> reply;
        QStringList messages;
    } defaults[] = {
        {"unknown order", [&] { fake.SetListRows("ORDER_LIST_SINGLE", {}); }, {}},
        {"no XML", [&] { fake.SetReply("ORDER_LIST_SINGLE", FakeOrderService::Xml("not xml")); }, {"결과 조회 실패"}},
    };
    for (const auto& c : defaults) {
        SCOPED_TRACE(c.name);
        c.reply();
        ui().messages.clear();
        bool opened = false;
        Show("P9", [&](pop화주오더등록& p) {
            opened = true;
            EXPECT_EQ(p.상차희망일->Date(), QDate(2026, 12, 16));
            EXPECT_EQ(p.하차희망일->Date(), QDate(2026, 12, 17));
            EXPECT_EQ(p.하차기준->currentText(), "내일착");
            EXPECT_EQ(p.상차시각->count(), 24);
            EXPECT_EQ(p.차종콤보->count(), 17);
            EXPECT_EQ(p.차량톤수콤보->currentText(), "전체");
            EXPECT_EQ(p.아이디->count(), 3);
            EXPECT_EQ(p.아이디->currentIndex(), 0);
            EXPECT_EQ(p.연락처->TextVal(), "");
            EXPECT_EQ(p.거래처명->TextVal(), "");
        });
        EXPECT_TRUE(opened);
        EXPECT_EQ(ui().Texts(), c.messages);
    }
}

// The client picker, the purchaser picker, the login lists and the Enter chain of the options.
TEST_F(DetailPopupTest, PickersAndTheEnterChain)
{
    Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분, 사업장주소2, 화주사용여부) values "
                     "('우리식품가공', 0, ' 안산 물류 ', 1), ('동해운수상사', 1, '', 0)");
    Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 휴대폰, 전화번호) values "
                     "('TEST', '우리식품가공', 'ugg-a1', ' ', '02-123-4567'), ('TEST', '우리식품가공', 'ugg-b2', '010-9', '')");
    Show("P1", [&](pop화주오더등록& p) {
        p.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&p));
        p.거래처명->SetFocus();
        p.거래처명->SetText("우리식품가");
        QApplication::processEvents();
        EXPECT_TRUE(p.lstCode->isVisible());
        QTest::keyClick(&p.거래처명->Edit(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(p.거래처명->TextVal(), "우리식품가공");
        EXPECT_FALSE(p.lstCode->isVisible());
        EXPECT_EQ(p.상차지주소->TextVal(), "안산 물류");
        ASSERT_EQ(p.화주아이디->count(), 3);
        p.화주아이디->setCurrentIndex(1);
        EXPECT_EQ(p.화주연락처->TextVal(), "02-123-4567"); // blank mobile: the phone
        p.화주아이디->setCurrentIndex(2);
        EXPECT_EQ(p.화주연락처->TextVal(), "010-9");
        p.아이디->setCurrentIndex(1);
        EXPECT_EQ(p.연락처->TextVal(), "010-1111-2222");
        EXPECT_EQ(p.휴대폰->currentIndex(), 1);

        // purchaser: the list of forwarders, Enter takes it and moves to the plate
        p.매입처->SetFocus();
        p.매입처->SetText("동해");
        QApplication::processEvents();
        EXPECT_TRUE(p.lst매입처->isVisible());
        QTest::keyClick(&p.매입처->Edit(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(p.매입처->TextVal(), "동해운수상사");
        EXPECT_EQ(p.focusWidget(), &p.차량번호->Edit());
        p.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&p));

        // the options: Enter goes to the chosen option of the next group, then to the memo
        p.상차배열.Select(2);
        p.요금지급.Select(0);
        p.요금지급방법.Select(1);
        p.인수증송부.Select(0);
        p.오더종류.Select(0);
        p.오더종류.b[0]->setFocus();
        const std::vector<QWidget*> path{p.상차배열.b[2], p.요금지급.b[0], p.요금지급방법.b[1], p.인수증송부.b[0],
                                         &p.메모2->Edit()};
        for (QWidget* next : path) {
            QTest::keyClick(p.focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            EXPECT_EQ(p.focusWidget(), next);
        }

        // the fee box empties a lone zero when left
        p.수수료->SetFocus();
        p.수수료->SetText(" 0 ");
        p.차량번호->SetFocus();
        QApplication::processEvents();
        EXPECT_EQ(p.수수료->TextVal(), "");
    });
}

// The receipt page is fetched at every showing, though the site lets it be cached.
TEST_F(DetailPopupTest, ReceiptPageIsFetchedAtEveryShowing)
{
    fake.SetListRows("ORDER_LIST_SINGLE", {Order("P1", "2", {{"newName", "영수 1#.jpg"}})});
    for (size_t i = 1; i <= 2; ++i) {
        Show("P1", [&](pop화주오더등록& p) {
            LoadSpy loaded(p.인수증이미지);
            EXPECT_TRUE(loaded.wait(15000));
            EXPECT_EQ(p.인수증이미지->url().path(QUrl::FullyEncoded).toLatin1(), kEncodedReceipt);
        });
        ExpectReceiptRequests(fake, i);
    }
}

// Emptying the client box (typed, everything selected, deleted) offers every client.
TEST_F(DetailPopupTest, EmptyingTheClientBoxListsEveryClient)
{
    Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분, 화주사용여부) values "
                     "('우리식품가공', 0, 1), ('동해운수상사', 1, 0)");
    const QStringList clients = FirstColumn(companyDb, "select 거래처명 from 거래처정보 order by 거래처명");
    bool shown = false;
    Show("P1", [&](pop화주오더등록& p) {
        shown = true;
        EXPECT_EQ(UserKeys::ItemsAfterEmptying(p, *p.거래처명, *p.lstCode, QStringLiteral("우리")), clients);
    });
    EXPECT_TRUE(shown);
}
