// Every window whose grid acts on a double-click, double-clicked as the window system sends it
// (press, release, double-click, release at the window): each does what the double-click asks.
#include "GridKit.h"
#include "TestKit.h"
#include "WindowWalk.h"

#include "app/ShippedWindows.h"
#include "controls/Spread.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dispatch/DispatchEntry.h"
#include "dispatch/frm배차일보.h"
#include "dormant/members/certificates/frm수탁증내역.h"
#include "dormant/members/frm회원차량등록.h"
#include "dormant/points/PayoutLists.h"
#include "dormant/receipts/frm거래처원장.h"
#include "dormant/receipts/pop발지착지.h"
#include "dormant/receipts/frm수불관리.h"
#include "invoicing/frm거래명세서.h"
#include "masterdata/frm거래처등록.h"
#include "orders/frm화물정보입력.h"
#include "orders/frm화주오더등록.h"
#include "payments/frm수수료내역.h"
#include "payments/frm카드결제처리.h"
#include "reports/frm거래관리대장.h"
#include "reports/frm수불현황.h"
#include "reports/frm운송현황.h"
#include "reports/frm일일재무현황.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "shellui/pop우편번호.h"
#include "telephony/windows/popCID큰창.h"
#include "util/frmWebBrowser.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QMdiArea>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace modMain;

namespace {

// Key of the one dispatch that SetUp stores. The transport history finds it in its own loaded
// list, while other cases put it as a tag on a row they write, so a dispatch dialog opened from
// there refers to a stored record.
const QString kDispatch = "20240310-0001";

// Seeds one client, one dispatch and one certificate before the test opens the main window, so
// windows that load from the database find rows with known keys.
class DoubleClickTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        // The Chromium flags are read when the web engine starts up, so they have to be in the
        // environment before a window creates its first web page.
        frmWebBrowser::PrepareWebEngine(); // the order windows show their maps, as the program starts it
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        DemoDbTest::SetUp();
        OpenAll();
        ShippedWindows::Register();
        Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분) values ('더블한빛', 0)");
        Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액, 매입금액, 상차지) "
                         "values (?, '2024-03-10', '더블한빛', 200000, 150000, '부산')",
              {kDispatch});
        // The ID is generated by the database, so the insert hands it back through "returning" and
        // the certificate case can put the true key into its row.
        certificate = Query(companyDb, "insert into Sutag (Dates, ustr1) values ('2024-03-10', '더블') returning ID").Text("ID");
    }
    QString certificate;
    void TearDown() override
    {
        // The main window goes first, while the database set up by the base fixture is still there
        // for whatever its windows do on closing.
        frmMain::reset();
        DemoDbTest::TearDown();
    }
};

// The class of a dialog as the program names it.
QString ClassOf(const QObject& o)
{
    // typeid on a reference to a polymorphic object gives the run-time class, so a derived dialog
    // is told from a plain QDialog. The demangler returns a malloc'ed buffer, hence std::free as
    // the deleter. A plain dialog's "7QDialog" becomes "QDialog"; if demangling fails (status not
    // 0), the raw name is returned.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(o).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 ? QString::fromUtf8(name.get()) : QString::fromUtf8(typeid(o).name());
}

// Writes one row of a list as the window's load leaves it: texts and tags by column.
void PutRow(Spread& grid, int row, const QMap<int, QString>& texts, const QMap<int, QString>& tags = {})
{
    // The grid is widened to the highest column used by a text or a tag and is never narrowed.
    // Texts in columns 1 and 9 on a grid of 6 columns make it 9 wide; on a grid of 12 it stays 12.
    // The rows likewise only grow.
    int cols = grid.MaxCols();
    for (auto it = texts.begin(); it != texts.end(); ++it)
        cols = std::max(cols, it.key());
    for (auto it = tags.begin(); it != tags.end(); ++it)
        cols = std::max(cols, it.key());
    grid.SetMaxCols(cols);
    grid.SetMaxRows(std::max(grid.MaxRows(), row));
    for (auto it = texts.begin(); it != texts.end(); ++it)
        grid.SetText(it.key(), row, it.value());
    for (auto it = tags.begin(); it != tags.end(); ++it)
        grid.SetCellTag(it.key(), row, it.value());
}

} // namespace

// Runs one table of cases through the same steps: open the window, prepare a row, double-click it,
// then gather what happened into a list of strings. The list is compared whole and in order, so an
// unexpected extra dialog or message fails a case just as a missing one does.
TEST_F(DoubleClickTest, EveryWindowActsOnARealDoubleClickOnItsGrid)
{
    frmMain& m = WindowWalk::ShowMainWindow();
    m.resize(1600, 1000);
    // The order detail pop-up is the registered one; a plain dialog here shows which order it opened.
    frmMain::RegisterOwnedPopup("pop화주오더등록", [] { return new QDialog; });

    struct Case {
        const char* name;
        const char* form;
        // The grid of the opened window, filled as its load leaves it; the cell to double-click.
        std::function<Spread*(QWidget*, int& col, int& row)> prepare;
        // What the double-click did: dialogs shown, messages, windows opened, and what the case reads.
        QStringList expected;
        // Called after the double-click. Its argument is null if the window deleted itself in the
        // meantime, so a case where that can happen must test it before use.
        std::function<QString(QWidget*)> also = nullptr;
        std::function<QWidget*(frmMain&)> open = nullptr; // else the task window of the form name
    };
    auto transportHistoryOf = [](QWidget*) {
        return gTransportHistoryClient ? dynamic_cast<frm운송현황&>(*gTransportHistoryClient).compname->Text()
                                       : QString("<none>");
    };
    // Empties the list first, so rows the window loaded by itself cannot be hit by mistake, then
    // writes row 1 and reports the cell to double-click. The column defaults to 1; cases pass
    // another one when the handler must find its key elsewhere in the row.
    auto firstRow = [](Spread* sp, const QMap<int, QString>& texts, const QMap<int, QString>& tags, int& col,
                       int& row, int at = 1) {
        sp->SetMaxRows(0);
        PutRow(*sp, 1, texts, tags);
        row = 1;
        col = at;
        return sp;
    };
    // A pick list the window shows over its fields (regions, places), with one row.
    auto pickList = [firstRow](Spread* sp, const QMap<int, QString>& texts, int& col, int& row, int at) {
        // These lists lie over the entry fields and may be hidden when the window opens. The loop
        // asserts that the grid is visible, and the mouse events need it on top.
        sp->setVisible(true);
        sp->raise();
        return firstRow(sp, texts, {}, col, row, at);
    };
    // A null pointer counts as hidden. isVisible is also false when a parent is hidden, so "shown"
    // means the widget and its whole parent chain are visible.
    auto shown = [](const QWidget* x) { return QString(x && x->isVisible() ? "shown" : "hidden"); };
    // Used by the three region cases. The first column goes to the region box with a trailing
    // space, the other two are joined in the place box: "서울 " and "강남구 역삼동".
    const QMap<int, QString> region{{1, "서울"}, {2, "강남구"}, {3, "역삼동"}};
    // Builds the prepare step for one view of the register: "기타차량" is listed in sp1, the other
    // view used here in sp2. The view is chosen before the row is written, so whatever the change
    // does to the lists is over by then. The key is a tag on column 1 while column 2 is clicked.
    auto ledgerView = [firstRow](const char* view) {
        return [firstRow, view](QWidget* w, int& col, int& row) {
            auto& l = dynamic_cast<frm거래관리대장&>(*w);
            l.조회종별->setCurrentText(QString::fromUtf8(view));
            Spread* sp = QString::fromUtf8(view) == "기타차량" ? l.sp1 : l.sp2;
            return firstRow(sp, {{2, "2024-03-10"}}, {{1, kDispatch}}, col, row, 2);
        };
    };
    // A lambda cannot capture a data member by name, so the ID is copied into a local that the
    // certificate case can capture by value.
    const QString cert = certificate;
    auto contactOf = [shown](QWidget* w) {
        auto& cid = dynamic_cast<popCID큰창&>(*w);
        return shown(cid.친구추가판넬) + "|" + cid.contact[popCID큰창::연락번호]->Text();
    };
    // The caller ID window is a single shared instance outside the main window's task windows, so
    // it needs its own way to open, and the end of the loop resets it separately.
    auto callerIdWindow = [](frmMain&) -> QWidget* {
        popCID큰창::Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&popCID큰창::instance()));
        return &popCID큰창::instance();
    };
    const Case cases[] = {
        {"client register: its transport history", "frm거래처등록",
         [](QWidget* w, int& col, int& row) {
             // No row is written here: the register loads the client stored by SetUp, and the row
             // is found by its tag. If it is not listed, the loop's check that the row is above 0
             // is meant to stop the test.
             Spread* sp = dynamic_cast<frm거래처등록&>(*w).sp;
             row = RowTagged(*sp, 1, "더블한빛");
             col = 1;
             return sp;
         },
         {"window 거래처운송내역", "더블한빛"}, transportHistoryOf},
        {"transport history: the in-place edit", "frm운송현황",
         [](QWidget* w, int& col, int& row) {
             auto& h = dynamic_cast<frm운송현황&>(*w);
             // The seeded dispatch is dated 2024-03-10, so the period 1 to 31 March has to be set
             // before the load for its row to appear.
             h.fndEday[0]->setDate(QDate(2024, 3, 1));
             h.fndEday[1]->setDate(QDate(2024, 3, 31));
             h.조회(QString(), QString());
             row = RowTagged(*h.sp, 1, kDispatch);
             col = 14;
             return h.sp;
         },
         {"edit", "#e0ffe0"},
         [](QWidget* w) {
             // Read while the cell is still being edited: the active cell must be the one
             // double-clicked and carry the edit colour. QColor::name gives it in lower case as
             // "#rrggbb", the form of the expected text.
             Spread& sp = *dynamic_cast<frm운송현황&>(*w).sp;
             return sp.Format(sp.ActiveCol(), sp.ActiveRow()).backColor.name();
         }},
        {"receipts and payments: the party's transport history", "frm수불현황",
         [firstRow](QWidget* w, int& col, int& row) {
             return firstRow(dynamic_cast<frm수불현황&>(*w).sp, {{1, "더블한빛"}}, {}, col, row);
         },
         {"window 거래처운송내역", "더블한빛"}, transportHistoryOf},
        {"transaction register: the party's transport history", "frm거래관리대장",
         [firstRow](QWidget* w, int& col, int& row) {
             return firstRow(dynamic_cast<frm거래관리대장&>(*w).sp, {{1, "더블한빛"}}, {}, col, row);
         },
         {"window 거래처운송내역", "더블한빛"}, transportHistoryOf},
        {"transaction register, other vehicles: the dispatch", "frm거래관리대장", ledgerView("기타차량"),
         {"dialog pop배차일보"}},
        {"transaction register, forwarders: the dispatch", "frm거래관리대장", ledgerView("주선사"),
         {"dialog pop배차일보"}},
        {"freight profit: the dispatch report of the day", "frm일일재무현황",
         [firstRow](QWidget* w, int& col, int& row) {
             // The click lands on column 2 but the date stands in column 1, so the report can show
             // 2024-03-10 only if the handler reads the date from the row, not from the clicked
             // cell.
             return firstRow(dynamic_cast<frm일일재무현황&>(*w).sp, {{1, "2024-03-10"}, {2, "1"}}, {}, col, row, 2);
         },
         {"window 배차일보", "2024-03-10"},
         [](QWidget*) {
             // The date is on the window that was opened, not on the one clicked, so it is asked
             // for by form name. The loop has listed the new windows before this runs, so this
             // call cannot add a "window" entry itself.
             auto* report = dynamic_cast<frm배차일보*>(frmMain::instance().OpenTaskWindow("frm배차일보"));
             return report ? report->entry->날짜->Date().toString("yyyy-MM-dd") : QString("<none>");
         }},
        {"statement: the line's dispatch", "frm거래명세서",
         [firstRow](QWidget* w, int& col, int& row) {
             return firstRow(dynamic_cast<frm거래명세서&>(*w).sp, {{3, "부산"}}, {{1, kDispatch}}, col, row, 3);
         },
         {"dialog pop배차일보"}},
        {"card payments: the receipt", "frm카드결제처리",
         [firstRow](QWidget* w, int& col, int& row) {
             return firstRow(dynamic_cast<frm카드결제처리&>(*w).sp, {{2, "50,000"}}, {{1, "101"}}, col, row, 2);
         },
         {"message 인수증 파일이 없습니다."}},
        {"fees: the order", "frm수수료내역",
         [firstRow](QWidget* w, int& col, int& row) {
             // The fee case and the two payout cases use 77, 78 and 79, so a number left over from
             // a neighbouring case cannot make one of them pass.
             return firstRow(dynamic_cast<frm수수료내역&>(*w).sp, {{2, "100"}}, {{1, "77"}}, col, row, 2);
         },
         {"dialog QDialog 77"}},
        {"payouts: the order", "frm지급조회",
         [firstRow](QWidget* w, int& col, int& row) {
             return firstRow(dynamic_cast<frm지급조회&>(*w).sp, {{2, "100"}}, {{1, "78"}}, col, row, 2);
         },
         {"dialog QDialog 78"}},
        {"combined payouts: the order", "frm통합조회",
         [firstRow](QWidget* w, int& col, int& row) {
             return firstRow(dynamic_cast<frm통합조회&>(*w).sp, {{2, "100"}}, {{1, "79"}}, col, row, 2);
         },
         {"dialog QDialog 79"}},
        {"member vehicles: the note", "frm회원차량등록",
         [firstRow](QWidget* w, int& col, int& row) {
             auto& v = dynamic_cast<frm회원차량등록&>(*w);
             v.sp1->setVisible(true);
             return firstRow(v.sp1, {{1, "2024-03-10"}, {2, "상담"}}, {{1, "55"}}, col, row, 2);
         },
         {"dialog pop상담입력", "55"},
         [](QWidget* w) { return dynamic_cast<frm회원차량등록&>(*w).txtMemoKey->Text(); }},
        {"client ledger: collections of the day", "frm거래처원장",
         [firstRow](QWidget* w, int& col, int& row) {
             return firstRow(dynamic_cast<frm거래처원장&>(*w).sp, {{2, "2024-03-10"}}, {}, col, row, 2);
         },
         {"window 수금지불관리", "2024-03-10"},
         [](QWidget*) {
             auto* f = dynamic_cast<frm수불관리*>(frmMain::instance().OpenTaskWindow("frm수불관리"));
             return f ? f->fndEday->Date().toString("yyyy-MM-dd") : QString("<none>");
         }},
        {"certificates: the certificate again", "frm수탁증내역",
         [firstRow, cert](QWidget* w, int& col, int& row) {
             // The certificate's key is the plain text of column 9, not a tag, while the
             // double-click is on column 1.
             return firstRow(dynamic_cast<frm수탁증내역&>(*w).sp, {{1, "2024-03-10"}, {9, cert}}, {}, col, row, 1);
         },
         {"dialog pop수탁증"}},
        {"member vehicles: the garage region", "frm회원차량등록",
         [=](QWidget* w, int& col, int& row) { return pickList(dynamic_cast<frm회원차량등록&>(*w).fSP, region, col, row, 2); },
         {"서울 |강남구 역삼동|hidden"},
         [=](QWidget* w) {
             auto& v = dynamic_cast<frm회원차량등록&>(*w);
             return v.차고지권역->Text() + "|" + v.차고지->Text() + "|" + shown(v.fSP);
         }},
        {"cargo entry: the unloading region", "frm화물정보입력",
         [=](QWidget* w, int& col, int& row) {
             auto& e = dynamic_cast<frm화물정보입력&>(*w);
             // Says which pair of boxes the picked region is written to. With "하차지" it must land
             // in 하차권역 and 하차지, the two boxes read back below.
             e.mRegionSource = "하차지";
             return pickList(e.fSP, region, col, row, 2);
         },
         {"서울 |강남구 역삼동|hidden"},
         [=](QWidget* w) {
             auto& e = dynamic_cast<frm화물정보입력&>(*w);
             return e.하차권역->Text() + "|" + e.하차지->Text() + "|" + shown(e.fSP);
         }},
        {"cargo entry: the place on the map", "frm화물정보입력",
         [=](QWidget* w, int& col, int& row) {
             return pickList(dynamic_cast<frm화물정보입력&>(*w).aSp, {{1, "가역"}, {2, "3"}, {3, "4"}}, col, row, 1);
         },
         {"hidden"}, [=](QWidget* w) { return shown(dynamic_cast<frm화물정보입력&>(*w).aSp); }},
        {"shipper orders: the place on the map", "frm화주오더등록",
         [=](QWidget* w, int& col, int& row) {
             return pickList(dynamic_cast<frm화주오더등록&>(*w).aSp, {{1, "가역"}, {2, "37.4"}, {3, "126.9"}}, col, row, 1);
         },
         {"hidden"}, [=](QWidget* w) { return shown(dynamic_cast<frm화주오더등록&>(*w).aSp); }},
        {"shipper orders: the unloading region", "frm화주오더등록",
         [=](QWidget* w, int& col, int& row) {
             auto& o = dynamic_cast<frm화주오더등록&>(*w);
             o.mRegionBoxName = "하차지";
             return pickList(o.fSP, region, col, row, 2);
         },
         // no place service here: the lookup of the picked region's coordinates says its address is not set
         {"message 지도 검색 서비스의 주소가 설정되어 있지 않아 지도검색을 할 수 없습니다.\n관리자에게 문의하세요.",
          "서울 |강남구 역삼동|hidden"},
         [=](QWidget* w) {
             auto& o = dynamic_cast<frm화주오더등록&>(*w);
             return o.하차권역->Text() + "|" + o.하차지->Text() + "|" + shown(o.fSP);
         }},
        {"loading and unloading places: the place chosen", "pop발지착지",
         [firstRow](QWidget* w, int& col, int& row) {
             // Columns 1 and 2 together make the place, so "서울" and "강남구" must arrive in the entry
             // window as "서울 강남구".
             return firstRow(dynamic_cast<pop발지착지&>(*w).sp, {{1, "서울"}, {2, "강남구"}}, {}, col, row, 2);
         },
         {"서울 강남구|closed"},
         [=](QWidget* w) {
             auto* entry = dynamic_cast<frm화물정보입력*>(frmMain::instance().OpenTaskWindow("frm화물정보입력"));
             return (entry ? entry->하차지->Text() : QString("<none>")) + "|" + (w ? shown(w) : "closed");
         },
         [](frmMain& m) -> QWidget* {
             // The entry window receives the chosen place, so it must be open before the pop-up.
             // Being opened here, it is already among the known windows when the loop takes its
             // snapshot, and is not reported as new.
             m.ShowTaskWindow("frm화물정보입력");
             auto* pop = dynamic_cast<pop발지착지*>(frmMain::MakeOwnedPopup("pop발지착지"));
             if (pop) {
                 // "착지" makes the choice go to the unloading place, 하차지, which the check reads.
                 pop->vGubun = "착지";
                 // Closing then deletes the pop-up, the loop's QPointer turns null, and the check
                 // reports "closed" instead of "hidden".
                 pop->setAttribute(Qt::WA_DeleteOnClose);
                 pop->show();
                 EXPECT_TRUE(QTest::qWaitForWindowExposed(pop));
             }
             return pop;
         }},
        {"postal codes: the code picked", "pop우편번호",
         [firstRow](QWidget* w, int& col, int& row) {
             return firstRow(dynamic_cast<pop우편번호&>(*w).sp, {{1, "07803"}, {2, "서울 강서구 마곡동"}, {3, "서울 강서구 마곡동"}},
                             {}, col, row, 2);
         },
         {"07803|서울 강서구 마곡동|hidden"},
         [=](QWidget* w) {
             // This pop-up is only hidden by the pick, not deleted, so the chosen code and address
             // can still be read from it. The loop deletes it afterwards.
             auto& pop = dynamic_cast<pop우편번호&>(*w);
             return pop.선택된우편번호 + "|" + pop.선택된주소 + "|" + shown(&pop);
         },
         [](frmMain&) -> QWidget* {
             auto* pop = new pop우편번호;
             pop->show();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(pop));
             return pop;
         }},
        {"caller ID, address book: the contact", "popCID큰창",
         [firstRow](QWidget* w, int& col, int& row) {
             auto& cid = dynamic_cast<popCID큰창&>(*w);
             // The page is switched with a real click and its events are processed before the row
             // is written; otherwise the page's own load could replace the prepared row.
             QTest::mouseClick(cid.메뉴선택[0], Qt::LeftButton);
             QApplication::processEvents();
             return firstRow(cid.주소록, {{1, "새벽운송"}, {2, "041-555-6666"}}, {{1, "0415556666"}}, col, row, 2);
         },
         {"shown|0415556666"}, contactOf, callerIdWindow},
        {"caller ID, messages: the sender's contact", "popCID큰창",
         [firstRow](QWidget* w, int& col, int& row) {
             auto& cid = dynamic_cast<popCID큰창&>(*w);
             QTest::mouseClick(cid.메뉴선택[2], Qt::LeftButton);
             QApplication::processEvents();
             return firstRow(cid.문자내역, {{1, "새벽운송"}, {2, "041-555-7777"}, {3, "2026-12-16 09:00"}},
                             {{3, "0415557777"}}, col, row, 3); // the stored number, as the load tags it
         },
         {"shown|0415557777"}, contactOf, callerIdWindow},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held by QPointer because a double-click may delete the window. A case opens it by its
        // own function, the transport history comes from a menu command and is then found in a
        // global, and the rest open by form name.
        QPointer<QWidget> w = c.open ? c.open(m)
                              : QString(c.form) == "frm운송현황" ? (m.HandleMenuCommand(1401), gTransportHistoryAll.data())
                                                              : m.ShowTaskWindow(c.form);
        ASSERT_TRUE(w);
        WindowWalk::Settle();
        int col = 0, row = 0;
        QPointer<Spread> grid = c.prepare(w, col, row); // a pop-up that closes takes its grid along
        ASSERT_TRUE(grid);
        ASSERT_GT(row, 0);
        ASSERT_TRUE(grid->isVisible());
        // Taken after the prepare step, so windows opened while preparing are not counted as a
        // result of the double-click.
        QSet<QWidget*> before;
        for (QWidget* t : m.taskWindows())
            before.insert(t);
        QStringList seen;
        ui().messages.clear();
        // Answers a dialog in the user's place: it notes the class and, if the property is set,
        // the order number, giving "dialog QDialog 77" or just "dialog pop배차일보". Rejected closes
        // it without accepting anything.
        ui().onDialog = [&](QDialog& d) {
            seen << "dialog " + ClassOf(d) + (d.property("변수일련번호").isValid() ? " " + d.property("변수일련번호").toString() : QString());
            return int(QDialog::Rejected);
        };
        DoubleClickCell(*grid, col, row);
        WindowWalk::Settle();
        for (const QString& text : ui().Texts())
            seen << "message " + text;
        for (QWidget* t : m.taskWindows())
            if (!before.contains(t))
                seen << "window " + t->windowTitle();
        // The grid is null if its window was deleted by the double-click, so it is tested before
        // its edit mode is asked for.
        if (grid && grid->EditMode())
            seen << "edit";
        if (c.also)
            seen << c.also(w);
        EXPECT_EQ(seen, c.expected) << seen.join(" | ").toStdString();
        // The handler refers to `seen`, which ends with this pass of the loop, so it must not stay
        // installed.
        ui().onDialog = nullptr;
        // Windows outside the main window's task windows have to be removed here: the shared
        // caller ID window by its own reset, other pop-ups by delete. One that has deleted itself
        // is already null and is skipped.
        if (w && popCID큰창::exists() && w.data() == &popCID큰창::instance())
            popCID큰창::reset();
        else if (w && !m.taskWindows().contains(w))
            delete w.data();
        // The next case must start without task windows. Several cases in a row expect "window
        // 거래처운송내역"; were that window left open, the next one would find it in its snapshot and not
        // report it as new.
        for (QWidget* t : m.taskWindows())
            WindowWalk::Close(m, t);
    }
}
