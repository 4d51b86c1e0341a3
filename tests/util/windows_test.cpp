// The progress window, the date pick-up pop-up and the support page window.
#include "LoopbackHttp.h"
#include "TestKit.h"

#include "shell/Config.h"
#include "shell/modMain.h"
#include "util/frmProg.h"
#include "util/frmWebBrowser.h"
#include "util/pop날짜선택.h"
#include "shell/Vb.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include "WebViewSpy.h"

#include <gtest/gtest.h>

// ---------------------------------------------------------------- frmProg

class ProgressWindow : public VelquenTest {
protected:
    void TearDown() override
    {
        frmProg::Unload();
        VelquenTest::TearDown();
    }
    // One progress event, `elapsed` milliseconds after the upload began.
    void Event(int32_t current, int32_t total, quint32 elapsed)
    {
        modMain::gFtpStartTick = 50000;
        ui().tick = 50000 + elapsed;
        frmProg::ShowTransferProgress(current, total);
    }
};

TEST_F(ProgressWindow, FirstTouchLoadsAndShows)
{
    EXPECT_FALSE(frmProg::IsLoaded());
    frmProg& f = frmProg::Form();
    EXPECT_TRUE(frmProg::IsLoaded());
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.isModal());
    EXPECT_EQ(f.windowTitle(), QStringLiteral(" 데이타 전송"));
    EXPECT_EQ(f.ProgressBar1->value(), 0);
    EXPECT_EQ(f.Label1->text(), QStringLiteral("전송파일 : "));
    EXPECT_FALSE(f.Command3->isEnabled());
    EXPECT_EQ(f.Command1->text(), QStringLiteral("취  소"));
    f.setWindowTitle(QStringLiteral("파일전송"));
    EXPECT_EQ(&frmProg::Form(), &f); // one instance
    QTest::keyClick(&f, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible()); // only the uploader closes it
    modMain::gFtpTransferState = 0;
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    EXPECT_EQ(modMain::gFtpTransferState, 2);
    frmProg::Unload();
    EXPECT_FALSE(frmProg::IsLoaded());
    EXPECT_EQ(frmProg::Form().windowTitle(), QStringLiteral(" 데이타 전송")); // a fresh window
}

TEST_F(ProgressWindow, WhatAnEventShows)
{
    struct Case {
        int32_t current, total;
        quint32 elapsed;
        QString total_, sent, left, speed, time, timeLeft;
    };
    const Case cases[] = {
        // 102400 bytes in 2 s: 51 bytes/ms = 49.80 KB/s; 100 KB left take 2 s more
        {102400, 204800, 2000, "204,800 Bytes", "102,400 Bytes", "102,400 Bytes", "49.80 Kbps", "2 초", "2 초"},
        {40960, 4096000, 500, "4,096,000 Bytes", "40,960 Bytes", "4,055,040 Bytes", "79.10 Kbps", "1 초", "50 초"},
        {4096000, 4096000, 1234567, "4,096,000 Bytes", "4,096,000 Bytes", " Bytes", "2.93 Kbps", "1 235 초", " 초"},
        {0, 0, 10, " Bytes", " Bytes", " Bytes", ".00 Kbps", " 초", " 초"},
    };
    for (const Case& c : cases) {
        Event(c.current, c.total, c.elapsed);
        frmProg& f = frmProg::Form();
        EXPECT_EQ(f.ProgressBar1->maximum(), c.total);
        EXPECT_EQ(f.ProgressBar1->value(), c.current);
        EXPECT_EQ(f.lbCelkem->text(), c.total_);
        EXPECT_EQ(f.lbFar->text(), c.sent);
        EXPECT_EQ(f.lbLeft->text(), c.left);
        EXPECT_EQ(f.lbSpeed->text(), c.speed) << c.current;
        EXPECT_EQ(f.lbTime->text(), c.time);
        if (c.speed != ".00 Kbps") {
            EXPECT_EQ(f.lbTimeLeft->text(), c.timeLeft) << c.current;
        }
    }
}

TEST_F(ProgressWindow, AnEventInTheStartingMillisecondKeepsTheSpeed)
{
    Event(102400, 204800, 2000);
    Event(150000, 204800, 0);
    frmProg& f = frmProg::Form();
    EXPECT_EQ(f.lbSpeed->text(), QStringLiteral("49.80 Kbps"));
    EXPECT_EQ(f.lbFar->text(), QStringLiteral("150,000 Bytes"));
    EXPECT_EQ(f.lbTimeLeft->text(), QStringLiteral("1 초")); // 53.5 KB at the kept speed
    // A speed of 0 leaves the remaining time as it was.
    Event(500, 204800, 1000);
    EXPECT_EQ(f.lbSpeed->text(), QStringLiteral(".00 Kbps"));
    EXPECT_EQ(f.lbTimeLeft->text(), QStringLiteral("1 초"));
}

// ---------------------------------------------------------------- pop날짜선택

namespace {

// Clicks the day of the shown month in the calendar as a user would.
bool ClickDay(QCalendarWidget& calendar, int day)
{
    auto* view = calendar.findChild<QTableView*>();
    if (!view)
        return false;
    QAbstractItemModel* model = view->model();
    for (int row = 0; row < model->rowCount(); ++row)
        for (int col = 0; col < model->columnCount(); ++col) {
            const QModelIndex index = model->index(row, col);
            // days of the neighbouring months show in the first and last rows too
            if (model->data(index).toInt() != day || (day < 15 && row > 3) || (day >= 15 && row < 2))
                continue;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
            return true;
        }
    return false;
}

} // namespace

class DatePopup : public VelquenTest {};

TEST_F(DatePopup, ClickingADayWritesItAndCloses)
{
    QString selected = QStringLiteral("untouched");
    pop날짜선택 dlg(selected);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("날짜를 선택하세요."));
    EXPECT_EQ(dlg.Eday->selectedDate(), QDate(2026, 12, 16)); // today by the program's clock
    ui().onDialog = [](QDialog& d) {
        auto& pop = static_cast<pop날짜선택&>(d);
        pop.Eday->setCurrentPage(2024, 3);
        EXPECT_TRUE(ClickDay(*pop.Eday, 5));
        return d.result();
    };
    EXPECT_EQ(seams().ExecDialog(dlg), QDialog::Accepted);
    EXPECT_EQ(selected, QStringLiteral("2024-03-05"));
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(DatePopup, CloseButtonWritesTheEmptyText)
{
    QString selected = QStringLiteral("2026-01-01");
    pop날짜선택 dlg(selected);
    ui().onDialog = [](QDialog& d) {
        auto& pop = static_cast<pop날짜선택&>(d);
        pop.Eday->showNextMonth();
        pop.Eday->showNextMonth();
        QTest::mouseClick(pop.Command2, Qt::LeftButton);
        return d.result();
    };
    EXPECT_EQ(seams().ExecDialog(dlg), QDialog::Rejected);
    EXPECT_EQ(selected, QString());
    EXPECT_EQ(dlg.Command2->text(), QStringLiteral("닫 기"));
    // every showing starts at today again
    pop날짜선택 again(selected);
    EXPECT_EQ(again.Eday->selectedDate(), QDate(2026, 12, 16));
}

// The pop-up has no keys of its own: Esc and Enter leave it open and write nothing, while the
// calendar still takes its arrow keys; afterwards a click on a day is taken. It keeps its designed
// size, the calendar and the button inside it, the calendar laid out whole in its place.
TEST_F(DatePopup, NoKeysOfItsOwnAndItsDesignedSize)
{
    using Vb::Px;
    QString selected = QStringLiteral("untouched");
    pop날짜선택 dlg(selected);
    EXPECT_EQ(dlg.size(), QSize(Px(2505), Px(2880)));
    EXPECT_EQ(dlg.Eday->geometry(), QRect(Px(120), Px(120), Px(2250), Px(2160)));
    EXPECT_EQ(dlg.Command2->geometry(), QRect(Px(1275), Px(2400), Px(1095), Px(375)));
    const QSize need = dlg.Eday->minimumSizeHint();
    EXPECT_LE(need.width(), dlg.Eday->width());
    EXPECT_LE(need.height(), dlg.Eday->height());
    bool stayedOpen = false;
    ui().onDialog = [&](QDialog& d) {
        auto& pop = static_cast<pop날짜선택&>(d);
        auto* view = pop.Eday->findChild<QTableView*>();
        view->setFocus();
        QApplication::processEvents();
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            QApplication::processEvents();
        }
        QTest::keyClick(pop.Command2, Qt::Key_Escape);
        QApplication::processEvents();
        stayedOpen = d.isVisible() && selected == QStringLiteral("untouched");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right); // the calendar's own key
        EXPECT_EQ(pop.Eday->selectedDate(), QDate(2026, 12, 17));
        EXPECT_TRUE(ClickDay(*pop.Eday, 24));
        return d.result();
    };
    EXPECT_EQ(seams().ExecDialog(dlg), QDialog::Accepted);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(selected, QStringLiteral("2026-12-24"));
}

// ---------------------------------------------------------------- frmWebBrowser

class SupportPage : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        // The browser engine cannot use its sandbox as the superuser in a container.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    }
};

TEST_F(SupportPage, ShowsTheCentralSupportPageWithoutMenuOrSelection)
{
    LoopbackHttpServer server([](const HttpRequest&) {
        return HttpResponse::Html("<html><body><p id='t'>원격지원 요청</p></body></html>");
    });
    Config::SetOverride("web/central", server.baseUrl() + "/");
    QSize client(800, 600);
    QWidget host;
    host.resize(client);
    auto* w = new frmWebBrowser(&host);
    w->MainClientSize = [&client] { return client; };
    QPointer<frmWebBrowser> alive(w);
    LoadSpy loaded(w->WB);
    host.show();
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(60000)) << "the page did not load";
    EXPECT_TRUE(w->WB->LastLoadOk());
    ASSERT_FALSE(server.requests().empty());
    EXPECT_EQ(server.requests().front().path(), QByteArray("/support_ruv/default.html"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("원격지원요청"));
    ASSERT_NE(w->WB->EngineWidget(), nullptr);
    EXPECT_EQ(w->WB->EngineWidget()->contextMenuPolicy(), Qt::NoContextMenu); // the page asks the engine's view

    // The page's own handlers refuse the context menu and the selection.
    QVariant answer;
    QEventLoop loop;
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    auto ask = [&] {
        w->WB->runJavaScript(
            "[typeof document.oncontextmenu, document.oncontextmenu && document.oncontextmenu(),"
            " document.onselectstart && document.onselectstart()].join(',')",
            [&](const QVariant& v) {
                answer = v;
                loop.quit();
            });
    };
    for (int i = 0; i < 50 && answer.toString() != "function,false,false"; ++i) {
        ask(); // the handlers are set when the document completed
        loop.exec();
    }
    EXPECT_EQ(answer.toString(), QStringLiteral("function,false,false"));

    // The main window's client area: the page covers it, the button floats at the top right.
    client = QSize(1000, 700);
    w->Form_Resize();
    EXPECT_EQ(w->geometry(), QRect(0, 0, 1000, 700));
    EXPECT_EQ(w->SSPanel1->size(), QSize(1000, 700));
    EXPECT_EQ(w->WB->geometry(), QRect(-2, -2, 1004, 704));
    EXPECT_EQ(w->cmdArr[3]->geometry(), QRect(1000 - (73 + 27), 11, 73, 25));
    EXPECT_EQ(w->cmdArr[3]->text(), QStringLiteral("  닫기"));

    QTest::mouseClick(w->cmdArr[3], Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(ui().messages.empty());

    // Without a central server address the window says so and stays empty.
    Config::SetOverride("web/central", "");
    frmWebBrowser empty(&host);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, frmWebBrowser::MissingAddressText());
    EXPECT_TRUE(empty.WB->url().isEmpty());
    EXPECT_EQ(ui().messages[0].title, QStringLiteral("Velquen"));
}
