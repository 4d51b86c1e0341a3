// Barobill's pages: the charge page's error code with its text, no page on an empty or "-" answer,
// and (under a real X server) popWeb on a loopback page that closes itself; the window's picture.
#include "EtaxKit.h"
#include "GridKit.h"
#include "LoopbackHttp.h"
#include "controls/rButton.h"
#include "invoicing/etax/EtaxRules.h"
#include "invoicing/etax/popWeb.h"
#include "invoicing/etax/pop전자세금계산서관리.h"
#include "shellui/frmMain.h"
#include "util/frmWebBrowser.h"

#include <QDateEdit>
#include <QDialog>
#include <QPushButton>
#include <QTest>

using fakebaro::Reply;

TEST_F(EtaxTest, PageAnswersThatOpenNothing)
{
    frm전자세금계산서& w = Window();
    int dialogs = 0;
    // A dialog that opened would only be counted and answered with 0, so the test cannot hang in
    // it. The count is checked once, after all page buttons have been tried.
    ui().onDialog = [&](QDialog&) { return ++dialogs, 0; };
    fake->Answer("GetErrString", Reply::Text("인증서가 등록되지 않았습니다."));
    fake->Answer("GetCashChargeURL", Reply::Text("-10002"));
    ui().messages.clear();
    w.cmdArr_Click(8);
    // The charge page is the one that explains a negative answer: the code, an empty line and the
    // text from GetErrString.
    EXPECT_EQ(ui().Texts(), QStringList({"-10002\n\n인증서가 등록되지 않았습니다."}));
    EXPECT_EQ(ui().clipboard, "");
    // The SMS history and the Barobill page stay silent on all three answers, including a negative
    // code, and open neither a dialog nor a browser address.
    for (const char* answer : {"", "-", "-99999"}) {
        ui().messages.clear();
        fake->Answer("GetSMSHistoryURL", Reply::Text(answer));
        w.cmdArr_Click(10);
        fake->Answer("GetBaroBillURL", Reply::Text(answer));
        w.cmdArr_Click(9);
        EXPECT_TRUE(ui().messages.empty()) << answer;
        EXPECT_TRUE(ui().urls.isEmpty()) << answer;
    }
    fake->Answer("GetCashChargeURL", Reply::Text(""));
    w.cmdArr_Click(8);
    fake->Answer("GetTaxInvoicePrintURL", Reply::Text("-11000"));
    InvoiceRow r;
    Add(r);
    // The window was opened before this row was added, so the list has to be loaded again before
    // there is a row to double-click.
    w.cmdArr_Click(4);
    w.resize(1400, 900);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    DoubleClickCell(*w.sp, 10, 1);
    EXPECT_EQ(fake->Calls("GetTaxInvoicePrintURL").size(), 1u); // asked, and the answer opens nothing
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(fake->Calls("GetCashChargeURL").back()["str_PWD"].text, "baro-pw-1");

    // no account and no site address: says whom to ask, in Korean, and opens nothing
    Config::SetOverride("barobill/site_host", "");
    modMain::gTaxInvoiceCorpNo.clear();
    ui().messages.clear();
    // A real click on the inner button also covers the way from the button to cmdArr_Click, which
    // the direct calls above skip.
    QTest::mouseClick(&w.cmdArr[9]->Inner(), Qt::LeftButton);
    ASSERT_EQ(ui().Texts().size(), 1);
    EXPECT_TRUE(ui().Texts().at(0).contains("프로그램 관리자에게 바로빌 사이트 주소를 설정해 달라고 요청하세요."));
    // Without an address the message must not promise to go to the site, and it must not show the
    // user the name of the setting.
    EXPECT_FALSE(ui().Texts().at(0).contains("이동합니다"));
    EXPECT_FALSE(ui().Texts().at(0).contains("barobill/"));
    EXPECT_TRUE(ui().urls.isEmpty());

    // no account: the join page of the web site
    Config::SetOverride("barobill/site_host", "www.barobill.example");
    ui().messages.clear();
    QTest::mouseClick(&w.cmdArr[9]->Inner(), Qt::LeftButton);
    EXPECT_EQ(ui().Texts(), QStringList({"바로빌 서비스에 가입되어있지 않습니다.\n바로빌 사이트로 이동합니다.\n연동회원으로 가입해주세요."}));
    // The address is built from the configured host, so changing the setting is enough to move the
    // join page.
    EXPECT_EQ(ui().urls, QStringList({"https://www.barobill.example/baro/join/join_step1.asp"}));
}

TEST_F(EtaxTest, MenuCommandsOpenTheWindowAndTheSetUp)
{
    // The menu opens windows by name through these registered factories, so they must be in place
    // before the first command is handled.
    frmMain::RegisterTaskWindow("frm전자세금계산서", [] { return new frm전자세금계산서; });
    frmMain::RegisterOwnedPopup("pop전자세금계산서관리", [] { return new pop전자세금계산서관리; });
    InvoiceRow r;
    const QString id = Add(r);
    frmMain& m = frmMain::instance();
    m.setGeometry(0, 0, 1200, 800);
    m.show();
    m.HandleMenuCommand(1503);
    auto* w = dynamic_cast<frm전자세금계산서*>(m.ShowTaskWindow("frm전자세금계산서"));
    ASSERT_TRUE(w);
    // The list is loaded when the window is activated, which happens later in the event loop, so
    // the test waits for the row instead of reading it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->sp->MaxRows() == 1; }, 5000)) << "the first activation loads the list";
    EXPECT_EQ(w->sp->GetText(57, 1), id);
    m.HandleMenuCommand(1103);
    // The set-up pop-up blocks its owner by disabling it, and the owner must be usable again once
    // the pop-up is closed.
    EXPECT_FALSE(m.isEnabled());
    // The menu command hands back no pointer, so the pop-up is looked for among the top-level
    // widgets.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* pop = dynamic_cast<pop전자세금계산서관리*>(top))
            pop->close();
    QTest::qWait(50);
    EXPECT_TRUE(m.isEnabled());
    // The main window is a single shared instance, so it is dropped here to keep later tests from
    // meeting its state.
    frmMain::reset();
}

// Under Xvfb only (see CMakeLists.txt), in a process of its own.
class EtaxUnderX : public EtaxTest {
protected:
    void SetUp() override
    {
        // The web engine has to be prepared before the application is running, and Chromium reads
        // its flags when it starts, so both lines come before the base SetUp.
        frmWebBrowser::PrepareWebEngine();
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        EtaxTest::SetUp();
        // The skip comes after the base SetUp because googletest runs TearDown even for a skipped
        // test, and TearDown then finds the fixture complete.
        if (qgetenv("QT_QPA_PLATFORM") != "xcb")
            GTEST_SKIP() << "runs under Xvfb only";
    }
};

TEST_F(EtaxUnderX, PageThatClosesItselfClosesPopWeb)
{
    LoopbackHttpServer pages([](const HttpRequest&) {
        // The page closes itself 300 ms after loading, and every path gets the same page.
        return HttpResponse::Html("<html><body><p>문자전송내역</p>"
                                  "<script>setTimeout(function(){ window.close(); }, 300);</script></body></html>");
    });
    fake->Answer("GetSMSHistoryURL", Reply::Text(pages.baseUrl() + "/sms/history"));
    frm전자세금계산서& w = Window();
    QString title;
    int height = 0;
    bool closedByPage = false;
    ui().onDialog = [&](QDialog& d) {
        title = d.windowTitle();
        height = d.height();
        // The title and height are read first, while the dialog is open. The wait ends as soon as
        // the dialog is hidden, and 60 seconds is only the limit for a failing run.
        closedByPage = QTest::qWaitFor([&] { return !d.isVisible(); }, 60000);
        return d.result();
    };
    w.cmdArr_Click(10);
    EXPECT_EQ(title, "문자전송내역");
    EXPECT_EQ(height, Vb::Px(10000));
    EXPECT_TRUE(closedByPage) << "the page's window.close() did not close the pop-up";
    ASSERT_FALSE(pages.requests().empty());
    // Only the first request is compared, since a browser may ask for more, such as an icon.
    EXPECT_EQ(pages.requests().front().path(), QByteArray("/sms/history"));
}

TEST_F(EtaxUnderX, WindowWithStates)
{
    const char* names[] = {"동방제지 주식회사", "주식회사 한빛물산", "대성산업 주식회사", "서해로지스", "남도식품(주)"};
    // A 0 stands for an invoice without a key, which is not put into the book. The last entry also
    // gets NTS state 4.
    const int states[] = {3011, 2010, 0, 5031, 3011};
    for (int i = 0; i < 5; ++i) {
        InvoiceRow r;
        r.name = names[i];
        // The days fall from 14 to 06 in steps of two, so the first name, with 3011, comes out in
        // row 1.
        r.eday = QString("2612%1").arg(14 - i * 2, 2, 10, QChar('0'));
        if (states[i]) {
            r.key = QString("TVK20261201090%1").arg(i, 2, 10, QChar('0'));
            book->Put(r.key, states[i], i == 4 ? 4 : 0);
        }
        Add(r);
    }
    InvoiceRow noMail;
    noMail.name = "개인차주 김기사";
    noMail.email = "";
    Add(noMail);
    fake->Answer("GetBalanceCostAmount", Reply::Text("187500"));
    windows.push_back(std::make_unique<frm전자세금계산서>());
    frm전자세금계산서& w = *windows.back();
    w.resize(1252, 674);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.cmdArr_Click(4);
    w.sp->SetText(1, 3, "1");
    // Gives the event loop time to paint the tick and the states before the picture is taken.
    QTest::qWait(200);
    EXPECT_EQ(w.sp->GetText(13, 1), "발행완료");
    const QImage face = w.grab().toImage();
    // The picture is saved only when the variable names a file. Otherwise the grab just shows that
    // the window can be drawn.
    if (const QByteArray shot = qgetenv("VELQUEN_SCREENSHOT"); !shot.isEmpty())
        face.save(QString::fromLocal8Bit(shot));
}
