// Linking completed shipper orders into the dispatch report and undoing it, driven from the order
// window against PostgreSQL and the fake order service.
#include "orderactions_fixture.h"

#include "MessageLoops.h"

#include <libpq-fe.h>

#include <QHeaderView>
#include <QMouseEvent>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <thread>

using namespace orderactions;
using namespace modMain;

namespace {

class LinkTest : public OrderWindowTest {
protected:
    Recordset Dispatch(const QString& idx)
    {
        return Query(companyDb, "select * from 배차일보 where 연동번호 = ?", {idx});
    }
    QByteArray Conninfo(const QString& db) const
    {
        return QString("host=%1 port=%2 user=%3 dbname=%4")
            .arg(TestCluster::Host())
            .arg(TestCluster::Port())
            .arg(TestCluster::User(), db)
            .toUtf8();
    }
};

struct LinkCase {
    const char* idx;
    std::vector<std::pair<QString, QString>> order;
    // expected dispatch columns
    QString 매출처, 매입처, 차량번호, 비고, 은행명;
    double 매출금액, 매입금액, 착불금, 수수료;
};

} // namespace

// A mixed selection: the completed orders of every kind get their dispatch row with the 41 columns,
// the others are passed over, and the question is asked once.
TEST_F(LinkTest, CompletedOrdersOfEveryKindBecomeDispatchRows)
{
    Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분, 부가세사용) values ('기존상사', 1, 0)");
    Query(companyDb, "insert into 차량정보 (차량번호, 전화번호, 톤수, 차량구분) values ('경기90자7777', '010-0000-0000', '1톤', 0)");
    const std::vector<LinkCase> cases{
        {"A1", {{"outcomp", "새상사"}, {"option1", "2"}, {"option2", "2"}},
         "새상사", "", "서울80바1234", "1234", "카드", 1000, 0, 300, 50},
        {"A2",
         {{"outcomp", "기존상사"}, {"incomp", "동해운수"}, {"option1", "3"}, {"option2", "3"}, {"resultPay", "1,200"},
          {"carNum", "경기90자7777"}, {"caridx", "01099998888"}},
         "기존상사", "동해운수", "", "7777", "계좌이체", 1000, 1200, 300, 0},
        {"A3",
         {{"outcomp", "새상사"}, {"option1", "4"}, {"option2", "1"}, {"outmoney", ""}, {"chmoney", ""}, {"carNum", "12"}},
         "새상사", "", "12", "12", "현금", 0, 800, 0, 0},
        {"A4", {{"outcomp", ""}, {"option1", "1"}, {"cmsinPay", "1,050"}, {"carNum", ""}, {"caridx", ""}},
         "", "", "", "", "카드", 1000, 0, 300, 1050},
    };
    std::vector<Row> orders;
    for (const LinkCase& c : cases)
        orders.push_back(Order(c.idx, "3", c.order));
    orders.push_back(Order("B1", "2"));
    orders.push_back(Order("B2", "1"));
    Open(orders);
    SelectBlocks({{1, win->sp->MaxRows()}});
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[5]);

    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(ui().messages[0].text, "선택하신 내용을 일보연동 하시겠습니까?");
    EXPECT_EQ(Count(companyDb, "select count(*) as n from 배차일보 where 연동번호 in ('B1', 'B2')"), 0);
    EXPECT_EQ(Count(companyDb, "select count(*) as n from 배차일보 where 일련번호 = ?",
                    {QString(gMachineGuid).remove('-')}),
              0);
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.idx);
        Recordset d = Dispatch(c.idx);
        ASSERT_EQ(d.RecordCount(), 1);
        EXPECT_TRUE(d.Text("일련번호").startsWith("20261216-"));
        EXPECT_EQ(d.Text("날짜"), "2026-12-16");
        EXPECT_EQ(d.Text("매출처"), c.매출처);
        EXPECT_EQ(d.Text("매입처"), c.매입처);
        EXPECT_EQ(d.Text("차량번호"), c.차량번호);
        EXPECT_EQ(d.Number("차량여부"), 0);
        EXPECT_EQ(d.Text("상차지"), "서울 강남구 역삼동");
        EXPECT_EQ(d.Text("하차지"), "부산 해운대구");
        EXPECT_EQ(d.Text("차량톤수"), "5톤");
        EXPECT_EQ(d.Text("차종"), "윙바디");
        EXPECT_EQ(d.Text("중량"), "3t");
        EXPECT_EQ(d.Text("품목"), "");
        EXPECT_EQ(d.Text("비고"), c.비고);
        EXPECT_EQ(d.Number("매출금액"), c.매출금액);
        EXPECT_EQ(d.Number("매입금액"), c.매입금액);
        EXPECT_EQ(d.Number("착불금"), c.착불금);
        EXPECT_EQ(d.Number("수수료"), c.수수료);
        EXPECT_EQ(d.Number("보관료"), 0);
        EXPECT_EQ(d.Text("입력자"), "TEST");
        EXPECT_EQ(d.Text("메모"), "메모");
        EXPECT_EQ(d.Number("완결여부"), 0);
        EXPECT_TRUE(d.Value("입금일련번호").isNull());
        EXPECT_TRUE(d.Value("출금일련번호").isNull());
        EXPECT_EQ(d.Text("작성자"), "kim");
        EXPECT_FALSE(d.Value("작성시각").isNull());
        EXPECT_EQ(d.Text("은행명"), c.은행명);
        EXPECT_EQ(d.Text("인수증"), "");
    }
    // Phone shown with dashes in the grid, stored as shown.
    EXPECT_EQ(Dispatch("A1").Text("차량연락처"), "010-1234-5678");

    // clients and vehicles: new ones made, existing ones kept (the vehicle gets the phone only)
    Recordset client = Query(companyDb, "select 거래처구분, 부가세사용 from 거래처정보 where 거래처명 = '새상사'");
    ASSERT_EQ(client.RecordCount(), 1);
    EXPECT_EQ(client.Number("거래처구분"), 0);
    EXPECT_EQ(client.Number("부가세사용"), 1);
    EXPECT_EQ(Query(companyDb, "select 거래처구분 from 거래처정보 where 거래처명 = '기존상사'").Number("거래처구분"), 1);
    EXPECT_EQ(Count(companyDb, "select count(*) as n from 거래처정보 where 거래처명 = ''"), 0);
    Recordset car = Query(companyDb, "select * from 차량정보 where 차량번호 = '12'");
    ASSERT_EQ(car.RecordCount(), 1);
    EXPECT_EQ(car.Text("전화번호"), "010-1234-5678");
    EXPECT_EQ(car.Text("톤수"), "5톤");
    EXPECT_EQ(car.Number("차량구분"), 1);
    EXPECT_EQ(car.Number("부가세사용"), 1);
    Recordset old = Query(companyDb, "select * from 차량정보 where 차량번호 = '경기90자7777'");
    EXPECT_EQ(old.Text("전화번호"), "010-9999-8888");
    EXPECT_EQ(old.Text("톤수"), "1톤");
    EXPECT_EQ(old.Number("차량구분"), 0);

    // JOIN_ORDER per completed order, in grid order (the reply's last order on top)
    const auto sent = fake.OrderRequests("JOIN_ORDER");
    ASSERT_EQ(sent.size(), 4u);
    QStringList bodies;
    for (const auto& r : sent)
        bodies << QString::fromUtf8(r.body);
    for (const char* idx : {"A4", "A3", "A2", "A1"}) {
        const QString body = "idx=" + QString(idx) + "&number=" + Dispatch(idx).Text("일련번호") + "&Writer=kim";
        EXPECT_TRUE(bodies.contains(body)) << body.toStdString();
    }
    EXPECT_EQ(bodies.front().left(6), "idx=A4");
    EXPECT_GE(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), 2u); // reloaded
    EXPECT_EQ(win->sp->SelectionCount(), 0);
}

// Refusals: nothing selected, no completed order among the selection, No.
TEST_F(LinkTest, RefusalsWriteNothing)
{
    Open({Order("A1", "3"), Order("B1", "2")});
    const int before = Count(companyDb, "select count(*) as n from 배차일보");
    win->sp->ClearSelection();
    Press(win->버튼[5]);
    SelectBlocks({{RowOf("B1"), RowOf("B1")}});
    Press(win->버튼[5]);
    SelectBlocks({{RowOf("A1"), RowOf("A1")}});
    ui().answers.push_back(MsgResult::No);
    Press(win->버튼[5]);
    EXPECT_EQ(ui().Texts(), (QStringList{"선택된 내용이 없습니다.",
                                        "완료되지 않은 내용은 일보연동되지 않습니다.\n완료된 내용을 선택하시고 다시 시도해주세요.",
                                        "선택하신 내용을 일보연동 하시겠습니까?"}));
    EXPECT_EQ(Count(companyDb, "select count(*) as n from 배차일보"), before);
    EXPECT_TRUE(fake.OrderRequests("JOIN_ORDER").empty());
}

// Every selected row once: a dragged range of five and a second block over one of them link five;
// linking again, twice, keeps one row per order with its number, its settlement and its booked
// receipt and payment (date, amount, serial), while the order's own values apply.
TEST_F(LinkTest, EachRowOnceAndRelinkingKeepsTheNumberAndTheSettlement)
{
    std::vector<Row> orders;
    for (int i = 1; i <= 5; ++i)
        orders.push_back(Order(QString("C%1").arg(i), "3"));
    Open(orders);
    SelectBlocks({{1, 5}, {3, 3}});
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[5]);
    EXPECT_EQ(Count(companyDb, "select count(*) as n from 배차일보 where 연동번호 like 'C%'"), 5);
    EXPECT_EQ(fake.OrderRequests("JOIN_ORDER").size(), 5u);
    const QString number = Dispatch("C3").Text("일련번호");
    Query(companyDb, "update 배차일보 set 완결여부 = 1, 입금일 = '2026-12-15', 입금액 = 330000, 입금일련번호 = 77, "
                     "출금일 = '2026-12-16', 출금액 = 250000, 출금일련번호 = 78, 매출금액 = 1 where 연동번호 = 'C3'");

    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        SelectBlocks({{RowOf("C3"), RowOf("C3")}});
        ui().answers.push_back(MsgResult::Yes);
        Press(win->버튼[5]);
        Recordset d = Dispatch("C3");
        ASSERT_EQ(d.RecordCount(), 1);
        EXPECT_EQ(d.Text("일련번호"), number);
        EXPECT_EQ(d.Number("완결여부"), 1);
        EXPECT_EQ(d.Text("입금일"), "2026-12-15");
        EXPECT_EQ(d.Number("입금액"), 330000);
        EXPECT_EQ(d.Number("입금일련번호"), 77);
        EXPECT_EQ(d.Text("출금일"), "2026-12-16");
        EXPECT_EQ(d.Number("출금액"), 250000);
        EXPECT_EQ(d.Number("출금일련번호"), 78);
        EXPECT_EQ(d.Number("매출금액"), 1000); // the order's amount
        EXPECT_EQ(QString::fromUtf8(fake.OrderRequests("JOIN_ORDER").back().body),
                  "idx=C3&number=" + number + "&Writer=kim");
    }
    EXPECT_EQ(Count(companyDb, "select count(*) as n from 배차일보 where 일련번호 = ?", {QString(gMachineGuid).remove('-')}),
              0);
}

namespace {

// A click that waits in the event queue until the program next lets events run.
void QueueClick(QWidget* w, QPoint at)
{
    const QPointF local(at), global(w->mapToGlobal(at));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(w, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                   Qt::NoButton, Qt::NoModifier));
}

QStringList SentIdx(const std::vector<HttpRequest>& requests, size_t from)
{
    QStringList out;
    for (size_t i = from; i < requests.size(); ++i)
        out << QString::fromUtf8(requests[i].body).section('&', 0, 0).mid(4);
    out.sort();
    return out;
}

} // namespace

// The orders acted on are the ones selected when the command starts: while the question is up the
// connection is cut and a click on the 거래처명 header sorts the list; unlinking and then linking PA
// and PB touch PA and PB only, and the command does not start again inside itself.
TEST_F(LinkTest, TheSelectedOrdersAreActedOnWhateverHappensAtTheQuestion)
{
    // listed top down PA 다, PB 라, PC 나, PD 가
    Open({Order("PD", "3", {{"outcomp", "가상사"}}), Order("PC", "3", {{"outcomp", "나상사"}}),
          Order("PB", "3", {{"outcomp", "라상사"}}), Order("PA", "3", {{"outcomp", "다상사"}})});
    SelectBlocks({{1, 4}});
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[5]);
    ASSERT_EQ(Count(companyDb, "select count(*) as n from 배차일보 where 연동번호 like 'P_'"), 4);
    const QString numberC = Dispatch("PC").Text("일련번호"), numberD = Dispatch("PD").Text("일련번호");

    auto* header = win->sp->horizontalHeader();
    const int clientCol = win->FindGridColumnByField(4);
    auto clientHeader = [&] {
        win->sp->scrollTo(win->sp->model()->index(0, clientCol - 1));
        QApplication::processEvents();
        return QPoint(header->sectionViewportPosition(clientCol - 1) + header->sectionSize(clientCol - 1) / 2,
                      header->height() / 2);
    };
    auto clients = [&] {
        QStringList out;
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            out << win->sp->GetText(clientCol, r);
        return out;
    };
    const QStringList listed{"다상사", "라상사", "나상사", "가상사"};
    struct Step {
        const char* name;
        int button;
        const char* question;
        const char* operation;
    };
    const Step steps[] = {{"unlink", 7, "선택하신 2개의 배차연동을 취소하시겠습니까?", "JOIN_ORDER_CANCEL"},
                          {"link", 5, "선택하신 내용을 일보연동 하시겠습니까?", "JOIN_ORDER"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        win->화물종류->SetFocus();
        QTest::keyClick(&win->화물종류->Edit(), Qt::Key_F5); // the list as the service gives it
        ASSERT_EQ(clients(), listed);
        SelectBlocks({{1, 2}});
        const size_t sent = fake.OrderRequests(s.operation).size();
        ui().messages.clear();
        const QPoint at = clientHeader();
        ASSERT_EQ(header->logicalIndexAt(at), clientCol - 1);
        rButton* command = win->버튼[s.button];
        bool asked = false;
        QTimer::singleShot(0, win.get(), [&] { // the first events let through: the question's
            asked = true;
            TestCluster::KillSessions(companyDb);
            QueueClick(header->viewport(), at);
            QueueClick(&command->Inner(), command->Inner().rect().center());
        });
        ui().answers.push_back(MsgResult::Yes);
        SetMessageLoops(true);
        Press(command);
        SetMessageLoops(false);
        ASSERT_TRUE(asked);
        EXPECT_EQ(ui().Texts(), QStringList{QString::fromUtf8(s.question)});
        EXPECT_EQ(SentIdx(fake.OrderRequests(s.operation), sent), (QStringList{"PA", "PB"}));
        const int linked = s.button == 5 ? 1 : 0;
        EXPECT_EQ(Dispatch("PA").RecordCount(), linked);
        EXPECT_EQ(Dispatch("PB").RecordCount(), linked);
        EXPECT_EQ(Dispatch("PC").Text("일련번호"), numberC);
        EXPECT_EQ(Dispatch("PD").Text("일련번호"), numberD);
    }
    EXPECT_EQ(Count(companyDb, "select count(*) as n from 배차일보 where 연동번호 like 'P_'"), 4);
}

// A JOIN_ORDER that fails, is no XML or lacks OK is reported for that order; its row stays and the
// next link finds it.
TEST_F(LinkTest, FailedJoinIsReportedAndTheRowIsFoundAgain)
{
    Open({Order("D1", "3")});
    for (const HttpResponse& reply : {FakeOrderService::Xml("<html>oops"), FakeOrderService::Xml(FakeOrderService::ResultXml({"NO"}))}) {
        fake.SetReply("JOIN_ORDER", reply);
        SelectBlocks({{1, 1}});
        ui().messages.clear();
        ui().answers.push_back(MsgResult::Yes);
        Press(win->버튼[5]);
        EXPECT_EQ(ui().Texts().last(), "배차연동이 정상적으로 처리되지 않았습니다.");
        EXPECT_EQ(Dispatch("D1").RecordCount(), 1);
    }
}

// A link or an unlink whose reply is lost (closed without an answer, or cut off in the middle)
// may have been done: the user reads that the outcome is unknown, never "not done", and the list is
// reloaded; a service that cannot be reached at all is "not done".
TEST_F(LinkTest, ALostLinkReplyIsToldAsUnknownAndTheListReloads)
{
    Open({Order("L1", "3")});
    Config::SetOverride("http/timeout", "1");
    HttpResponse gone;
    gone.drop = true;
    HttpResponse cut = FakeOrderService::Xml(FakeOrderService::ResultXml({"OK"}));
    cut.cutAt = 20;
    struct Case {
        const char* operation;
        int button;
        const char* lost;
    };
    const Case actions[] = {{"JOIN_ORDER", 5, "배차연동 요청의 응답을 받지 못해 처리되었는지 알 수 없습니다.\n"
                                                  "처리되었을 수 있으니 목록을 다시 불러옵니다."},
                            {"JOIN_ORDER_CANCEL", 7, "배차연동 취소 요청의 응답을 받지 못해 처리되었는지 알 수 없습니다.\n"
                                                         "처리되었을 수 있으니 목록을 다시 불러옵니다."}};
    for (const Case& a : actions) {
        for (const auto& [name, reply] : {std::pair{"closed", gone}, std::pair{"cut", cut}}) {
            SCOPED_TRACE(std::string(a.operation) + " " + name);
            fake.SetReply(a.operation, reply);
            const size_t lists = fake.OrderRequests("ORDER_LIST_PRIVATE").size();
            SelectBlocks({{1, 1}});
            ui().messages.clear();
            ui().answers.push_back(MsgResult::Yes);
            Press(win->버튼[a.button]);
            ASSERT_EQ(ui().messages.size(), 2u) << ui().Texts().join("|").toStdString();
            EXPECT_EQ(ui().Texts().last(), QString::fromUtf8(a.lost));
            EXPECT_EQ(fake.OrderRequests("ORDER_LIST_PRIVATE").size(), lists + 1);
        }
        fake.SetResult(a.operation, {"OK"});
    }
    Config::SetOverride("http/timeout", "30");
    // nothing listens at the service's address: certainly not done
    QString address;
    {
        LoopbackHttpServer closed;
        address = closed.baseUrl();
    }
    Config::SetOverride("web/central", address);
    SelectBlocks({{1, 1}});
    ui().messages.clear();
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[5]);
    const QStringList texts = ui().Texts();
    EXPECT_TRUE(texts.contains("배차연동이 정상적으로 처리되지 않았습니다.")) << texts.join("|").toStdString();
    EXPECT_TRUE(texts.filter("알 수 없습니다").isEmpty());
}

// Two programs numbering dispatches of the same day: the second waits for the first's number and
// takes the next one.
TEST_F(LinkTest, TwoProgramsLinkingOneDayGetDistinctNumbers)
{
    Open({Order("E1", "3")});
    std::atomic<int> stage{0};
    QString other;
    std::thread program([&] {
        PGconn* c = PQconnectdb(Conninfo(companyDb).constData());
        PQclear(PQexec(c, "begin"));
        PQclear(PQexec(c, "insert into 배차일보 (일련번호, 날짜, 매출처) values ('ffffffffffffffffffffffffffffffff', "
                          "'2026-12-16', '다른프로그램')"));
        PGresult* r = PQexec(c, "select txtnumber from usp_배차일보저장('ffffffffffffffffffffffffffffffff')");
        other = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        stage = 1;
        // holds the day's numbering until the window's link waits for it
        for (int i = 0; i < 1000; ++i) {
            PGresult* w = PQexec(c, "select 1 from pg_stat_activity where datname = current_database() "
                                    "and wait_event_type = 'Lock' and pid <> pg_backend_pid()");
            const bool waiting = PQntuples(w) > 0;
            PQclear(w);
            if (waiting)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        PQclear(PQexec(c, "commit"));
        PQfinish(c);
    });
    while (stage == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    SelectBlocks({{1, 1}});
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[5]);
    program.join();
    const QString mine = Dispatch("E1").Text("일련번호");
    EXPECT_TRUE(mine.startsWith("20261216-"));
    EXPECT_NE(mine, other);
    EXPECT_EQ(Count(companyDb, "select count(*) as n from 배차일보 where 일련번호 in (?, ?)", {mine, other}), 2);
}

// The backend dies while the link waits on the vehicles: the link reconnects and writes the whole
// dispatch once.
TEST_F(LinkTest, KilledBackendLeavesTheDispatchWholeOnce)
{
    Open({Order("F1", "3")});
    LockWaiterKiller killer(companyDb, "차량정보");
    SelectBlocks({{1, 1}});
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[5]);
    EXPECT_TRUE(killer.Killed());
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    Recordset d = Dispatch("F1");
    ASSERT_EQ(d.RecordCount(), 1);
    EXPECT_EQ(d.Text("매출처"), "우리식품");
    EXPECT_EQ(Count(companyDb, "select count(*) as n from 차량정보 where 차량번호 = '서울80바1234'"), 1);
    EXPECT_EQ(fake.OrderRequests("JOIN_ORDER").size(), 1u);
}

// ---------------------------------------------------------------- unlink

// The unlink counts rows, refuses a settled dispatch by name and goes on, clears 배차번호 of this
// company's board row only, and reports a reply without OK.
TEST_F(LinkTest, UnlinkClearsThisCompanysBoardRowAndRefusesSettledDispatches)
{
    Open({Order("G1", "3"), Order("G2", "3"), Order("G3", "1")});
    SelectBlocks({{1, 3}});
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[5]);
    ASSERT_EQ(Count(companyDb, "select count(*) as n from 배차일보 where 연동번호 in ('G1', 'G2')"), 2);
    Query(companyDb, "update 배차일보 set 출금일련번호 = 5 where 연동번호 = 'G2'");
    const QString settled = Dispatch("G2").Text("일련번호");
    Query(centralDb, "insert into 화물오더 (일련번호, 작성회사아이디, 배차번호) values ('G1', 'TEST', 'x1'), "
                     "('G3', 'OTHER', 'x3')");
    fake.SetResult("JOIN_ORDER_CANCEL", {"FAIL"});
    ui().messages.clear();

    SelectBlocks({{1, 2}, {2, 3}});
    ui().answers.push_back(MsgResult::Yes);
    Press(win->버튼[7]);
    const QStringList texts = ui().Texts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts[0], "선택하신 3개의 배차연동을 취소하시겠습니까?");
    EXPECT_EQ(texts.filter(settled).size(), 1) << texts.join("|").toStdString();
    EXPECT_EQ(texts.count("배차연동 취소가 정상적으로 처리되지 않았습니다."), 2);
    EXPECT_EQ(Dispatch("G1").RecordCount(), 0);
    EXPECT_EQ(Dispatch("G2").RecordCount(), 1);
    EXPECT_TRUE(Query(centralDb, "select 배차번호 from 화물오더 where 일련번호 = 'G1'").Value("배차번호").isNull());
    EXPECT_EQ(Query(centralDb, "select 배차번호 from 화물오더 where 일련번호 = 'G3'").Text("배차번호"), "x3");
    QStringList bodies;
    for (const auto& r : fake.OrderRequests("JOIN_ORDER_CANCEL"))
        bodies << QString::fromUtf8(r.body);
    EXPECT_EQ(bodies.size(), 2);
    EXPECT_TRUE(bodies.contains("idx=G1"));
    EXPECT_TRUE(bodies.contains("idx=G3"));

    // No writes nothing
    ui().messages.clear();
    SelectBlocks({{1, 1}});
    ui().answers.push_back(MsgResult::No);
    Press(win->버튼[7]);
    EXPECT_EQ(fake.OrderRequests("JOIN_ORDER_CANCEL").size(), 2u);
}
