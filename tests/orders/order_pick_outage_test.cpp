// An order picked in the shipper order window that cannot be read whole (the server out of reach,
// a time in its row that is no date): the order shown before stays, its key, its fields and its row,
// and a save afterwards registers that order with its own values, never the picked key with them.
#include "PgProxy.h"
#include "orderactions_fixture.h"

#include "controls/RecordPick.h"
#include "orders/pop화주오더등록.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTest>

using namespace orderactions;
using namespace modMain;

namespace {

class OrderPickOutageTest : public ProxiedOrderWindowTest {
protected:
    // What the last 저장 registered: the key sent to the service and the order's stored values.
    QString Registered()
    {
        const std::vector<HttpRequest> sent = fake.OrderRequests("REG_ORDER");
        if (sent.empty())
            return QStringLiteral("nothing");
        const QString body = QString::fromUtf8(sent.back().body);
        const QString fidx = body.section('&', 0, 0).section('=', 1);
        Recordset row = Query(centralDb, "select resultpay, cmsinpay, carnum2, memname2, caridx from ordBoard where fidx = ?",
                              {fidx});
        return body.section('&', 1) + " " + row.Text("resultpay") + "/" + row.Text("cmsinpay") + "/"
            + row.Text("carnum2") + "/" + row.Text("memname2") + "/" + row.Text("caridx");
    }
    QString Panel()
    {
        return win->일련번호->TextVal() + " " + win->후불->TextVal() + "/" + win->수수료->TextVal() + "/"
            + win->차량번호->TextVal() + "/" + win->차주명->TextVal() + "/" + win->차주연락처->TextVal();
    }
};

const QString kShownA = "A1 800/50/서울80바1234/김기사/010-1234-5678";
const QString kSavedA = "ID=A1 800/50/서울80바1234/김기사/01012345678";
const QString kSavedB = "ID=B2 1500/70/경기90사5678/박기사/01098765432";

} // namespace

// A1 shown, B2 picked by a click or the Down key while the order can not be read (the server out
// of reach, or B2's loading time no date), then 저장 once the server answers: the service gets A1 with
// A1's money, vehicle and driver; B2 picked afterwards is shown and saved with its own.
TEST_F(OrderPickOutageTest, AnOrderThatCannotBeReadLeavesTheOrderShown)
{
    enum class Pick { Click, DownKey };
    const struct {
        const char* name;
        Pick pick;
        bool outage;     // else B2's time is no date
        const char* told; // part of the one message
    } cases[] = {
        {"click, server out of reach", Pick::Click, true, "다시 연결하지 못했습니다"},
        {"Down key, server out of reach", Pick::DownKey, true, "다시 연결하지 못했습니다"},
        {"click, a time that is no date", Pick::Click, false, "형식이 일치하지 않습니다"},
        {"Down key, a time that is no date", Pick::DownKey, false, "형식이 일치하지 않습니다"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win.reset();
        std::vector<std::pair<QString, QString>> b{{"resultPay", "1500"}, {"cmsinPay", "70"}, {"carNum", "경기90사5678"},
                                                   {"memName", "박기사"},  {"caridx", "01098765432"}};
        if (!c.outage)
            b.push_back({"startTime", "2026-13-45 09:00"});
        Open({Order("B2", "2", b), Order("A1", "2")}); // A1 on top
        ASSERT_EQ(RowOf("A1"), 1);
        ClickCell(3, 1);
        ASSERT_EQ(Panel().toStdString(), kShownA.toStdString());
        ui().messages.clear();

        if (c.outage)
            proxy.Down();
        if (c.pick == Pick::Click) {
            ClickCell(3, 2);
        } else {
            win->sp->setFocus();
            QTest::keyClick(win->sp, Qt::Key_Down);
            QApplication::processEvents();
        }
        ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        EXPECT_TRUE(ui().messages[0].text.contains(QString::fromUtf8(c.told))) << ui().messages[0].text.toStdString();
        EXPECT_EQ(Panel().toStdString(), kShownA.toStdString());
        EXPECT_EQ(win->mSelectedRow, 1);
        EXPECT_EQ(win->sp->ActiveRow(), 1);
        proxy.Up();

        ui().messages.clear();
        Press(win->버튼[1]); // 저장
        EXPECT_EQ(Registered().toStdString(), kSavedA.toStdString()) << ui().Texts().join("|").toStdString();
        if (!c.outage)
            continue; // B2 cannot be shown at all
        ClickCell(3, RowOf("B2"));
        EXPECT_EQ(Panel().toStdString(), "B2 1500/70/경기90사5678/박기사/010-9876-5432");
        Press(win->버튼[1]);
        EXPECT_EQ(Registered().toStdString(), kSavedB.toStdString()) << ui().Texts().join("|").toStdString();
    }
}

// 화물복사 of an order that cannot be read registers nothing: no copy made of the order shown before.
TEST_F(OrderPickOutageTest, ACopyOfAnOrderThatCannotBeReadRegistersNothing)
{
    Open({Order("B2", "2", {{"endTime", "20261217X 14:00"}}), Order("A1", "2")});
    ClickCell(3, RowOf("A1"));
    ASSERT_EQ(Panel().toStdString(), kShownA.toStdString());
    win->sp->ClearSelection();
    win->sp->AddSelection(-1, RowOf("B2"), -1, RowOf("B2"));
    win->sp->SetActiveCell(3, RowOf("B2"));
    ui().messages.clear();
    Press(win->버튼[8]); // 화물복사
    EXPECT_EQ(fake.OrderRequests("REG_ORDER").size(), 0u);
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[0].text.contains("형식이 일치하지 않습니다"));
    EXPECT_EQ(Panel().toStdString(), kShownA.toStdString());
}

// The detail pop-up of an order whose client's shipper accounts cannot be read (the server out of
// reach) does not open, so nothing of the order is shown half; once the server answers it opens
// with the order whole.
TEST_F(OrderPickOutageTest, DetailPopupOfAnOrderThatCannotBeReadDoesNotOpen)
{
    Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 휴대폰) values "
                     "('TEST', '가나상사', 'gana-a', '010-1212-3434')");
    fake.SetListRows("ORDER_LIST_SINGLE",
                     {Order("P1", "2", {{"outcomp", "가나상사"}, {"hwajuID", "gana-a"}, {"memName", "박기사"}})});
    QStringList shown;
    ui().onDialog = [&](QDialog& d) {
        auto* p = dynamic_cast<pop화주오더등록*>(&d);
        EXPECT_NE(p, nullptr);
        if (p)
            shown << p->거래처명->TextVal() + "/" + p->화주아이디->currentText() + "/" + p->화주휴대폰->currentText() + "/"
                    + p->차주명->TextVal();
        return int(QDialog::Rejected);
    };
    proxy.Down();
    pop화주오더등록::ShowOrder("P1");
    EXPECT_EQ(shown, QStringList{});
    EXPECT_FALSE(ui().messages.empty());
    proxy.Up();
    QApplication::processEvents(); // the next opening is another action
    ui().messages.clear();
    pop화주오더등록::ShowOrder("P1");
    ui().onDialog = nullptr;
    EXPECT_EQ(shown, QStringList{"가나상사/gana-a/010-1212-3434/박기사"});
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
}
