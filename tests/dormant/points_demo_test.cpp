// The points, inquiry and payout windows filled from the demo company's rows (and a scripted order
// service), as the screenshots show them; VELQUEN_SCREENSHOT_DIR keeps one PNG per window.
#include "LoopbackHttp.h"
#include "TestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dormant/points/PayoutLists.h"
#include "dormant/points/frm적립금관리.h"
#include "dormant/points/frm포인트조회.h"
#include "dormant/points/frm화주오더조회.h"
#include "shell/Config.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTest>

using namespace modMain;

namespace {

// Opens the points, inquiry and payout windows with data, checks a few displayed values and
// optionally keeps a picture of each. The points and inquiry tests read the demo company's
// database rows, while the payout test answers from a local HTTP server with generated XML.
// Windows opened on their own get their size from Client, are laid out with Form_Resize, shown,
// loaded and then passed to Shoot. The laptop and netbook test goes through the main window
// instead, because the available space is what it examines.
class PointsDemoTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        OpenAll();
        gCompanyId = "demo";
        // The same number as bizNo in the scripted payout rows further down.
        gBusinessNo = "1234567890";
    }
    void Shoot(QWidget& w, const QString& name)
    {
        // Leaves time for pending painting before the window is grabbed.
        QTest::qWait(50);
        const QImage face = w.grab().toImage();
        EXPECT_EQ(face.size(), QSize(1252, 674));
        // An unset or empty variable means that no file is written; the size check above runs
        // either way.
        if (const QByteArray dir = qgetenv("VELQUEN_SCREENSHOT_DIR"); !dir.isEmpty())
            face.save(QString::fromLocal8Bit(dir) + "/" + name + ".png");
    }
    // Used for the layout of the windows, and it has to stay equal to the size Shoot expects.
    static QSize Client() { return QSize(1252, 674); }
};

TEST_F(PointsDemoTest, PointsWindowsShowTheDemoEntries)
{
    frm적립금관리 m;
    // Must be set before Form_Resize, which lays the window out for this size.
    m.MainClientSize = Client;
    m.Form_Resize();
    // A period of a hundred years, so the result does not depend on the dates of the demo rows or
    // on the current day.
    m.mskeday[0]->SetDate(QDate(2000, 1, 1));
    m.mskeday[1]->SetDate(QDate(2099, 12, 31));
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    m.menu_find();
    EXPECT_GE(m.sp->MaxRows(), 4);
    EXPECT_EQ(m.sp->GetText(2, 1), "우리식품");
    Shoot(m, "frm적립금관리");

    frm포인트조회 q;
    q.MainClientSize = Client;
    q.Form_Resize();
    q.mskeday[0]->SetDate(QDate(2000, 1, 1));
    q.mskeday[1]->SetDate(QDate(2099, 12, 31));
    q.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&q));
    q.거래처명->SetText("우리식품");
    // Fills the account box for the partner name entered above, so it comes after that name and
    // before the search.
    q.LoadAccounts();
    EXPECT_EQ(q.아이디->currentText(), "woorifood");
    q.menu_find();
    EXPECT_GE(q.sp->MaxRows(), 4);
    // The total is compared as TextVal, which has no thousands separator: 5600, not 5,600.
    EXPECT_EQ(q.포인트합계->TextVal(), "5600");
    Shoot(q, "frm포인트조회");
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(PointsDemoTest, InquiryShowsTheDemoBoard)
{
    frm화주오더조회 w;
    w.MainClientSize = Client;
    w.Form_Resize();
    w.fndEday[0]->setDate(QDate(2000, 1, 1));
    w.fndEday[1]->setDate(QDate(2099, 12, 31));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.LoadShipperOrders();
    EXPECT_GE(w.sp->MaxRows(), 1);
    Shoot(w, "frm화주오더조회");
    EXPECT_TRUE(ui().messages.empty());
}

// The inquiry in the main window of a laptop and of a 1024 x 600 netbook: the demo orders listed
// below the top bar, the bar's buttons clear of the business-number filter.
TEST_F(PointsDemoTest, InquiryInTheMainWindowOfALaptopAndANetbook)
{
    for (const QSize screen : {QSize(1366, 768), QSize(1024, 600)}) {
        SCOPED_TRACE(screen.width());
        // Each screen size gets a new main window, so the second layout is not just a resize of
        // the first.
        frmMain::reset();
        frmMain::RegisterTaskWindow("frm화주오더조회", [] { return new frm화주오더조회; });
        frmMain& m = frmMain::instance();
        m.setGeometry(QRect(QPoint(0, 0), screen));
        m.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
        // The cast gives null if another kind of window comes back, and the assertion then stops
        // the test before w is used.
        auto* w = dynamic_cast<frm화주오더조회*>(m.ShowTaskWindow("frm화주오더조회"));
        ASSERT_NE(w, nullptr);
        w->fndEday[0]->setDate(QDate(2000, 1, 1));
        w->fndEday[1]->setDate(QDate(2099, 12, 31));
        // Loads through the button at its real place in the bar, so a button covered by another
        // control would leave the list empty.
        QTest::mouseClick(&w->버튼배열[0]->Inner(), Qt::LeftButton);
        QTest::qWait(50);
        EXPECT_GE(w->sp->MaxRows(), 1);
        EXPECT_GE(w->sp->y(), w->SSPanel2->geometry().bottom());
        // The list needs room for more than three rows, which matters most on the screen that is
        // 600 pixels high.
        EXPECT_GT(w->sp->viewport()->height(), 3 * w->sp->rowHeight(0));
        for (int b : {0, 6})
            EXPECT_FALSE(w->버튼배열[size_t(b)]->geometry().intersects(w->사업자번호->geometry())) << b;
        if (const QByteArray dir = qgetenv("VELQUEN_SCREENSHOT_DIR"); !dir.isEmpty())
            m.grab().save(QStringLiteral("%1/shipper-order-inquiry-%2.png").arg(QString::fromLocal8Bit(dir)).arg(screen.width()));
    }
    frmMain::reset();
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
}

TEST_F(PointsDemoTest, PayoutWindowsFilled)
{
    // Builds one payout entry. Each arg call replaces every occurrence of the lowest remaining
    // marker, so i fills the index, the date and the day. The amount is 12500 + i * 1000, giving
    // 13500 for the first row and 17500 for the fifth. The date has a literal 0 before i, so i
    // must stay below 10.
    auto row = [](int i, const char* result) {
        return QStringLiteral("<DETAIL><IDX>%1</IDX><reqrsltDate>20261203141516</reqrsltDate>"
                              "<fromStrtDt>2026-12-0%1</fromStrtDt><startYear>2026</startYear><startMonth>12</startMonth>"
                              "<startDay>%1</startDay><from1>서울 강서구</from1><to1>부산 사하구</to1>"
                              "<memName>김기사</memName><bizNo>1234567890</bizNo><memPhoneStr>010-1111-2222</memPhoneStr>"
                              "<carNum>서울88자1357</carNum><carName>카고</carName><carWeigh>5톤</carWeigh>"
                              "<resultPay>%2</resultPay><option3Str>확인</option3Str><payRslt>%3</payRslt></DETAIL>")
            .arg(i)
            .arg(12500 + i * 1000)
            .arg(QString::fromLatin1(result));
    };
    QString body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ROOT><LIST>";
    // The results are mixed so that a count depending on them differs from the number of rows: 3
    // is expected below out of 5.
    const char* results[] = {"0", "1", "2", "0", "1"};
    for (int i = 1; i <= 5; ++i)
        body += row(i, results[i - 1]);
    body += "</LIST></ROOT>";
    // Every request gets the same document. The handler refers to body, which is declared earlier
    // and so outlives the server.
    LoopbackHttpServer server([&](const HttpRequest&) {
        HttpResponse r;
        r.contentType = "text/xml; charset=utf-8";
        r.body = body.toUtf8();
        return r;
    });
    // The address is known once the server exists, and it has to be in place before a window loads
    // its list.
    Config::SetOverride("web/central", server.baseUrl());
    frm지급조회 a;
    a.MainClientSize = Client;
    a.Form_Resize();
    a.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
    a.LoadList();
    EXPECT_EQ(a.sp->MaxRows(), 5);
    Shoot(a, "frm지급조회");
    frm통합조회 b("frm통합조회", "통합조회");
    b.MainClientSize = Client;
    b.Form_Resize();
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    b.LoadList();
    EXPECT_EQ(b.미지급건수->TextVal(), "3");
    Shoot(b, "frm통합조회");
    EXPECT_TRUE(ui().messages.empty());
}

} // namespace
