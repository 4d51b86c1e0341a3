// The windows the program registers and the links between them, as the program itself sets them.
#include "DateBoxKit.h"
#include "GridKit.h"
#include "TestKit.h"
#include "WindowWalk.h"

#include "app/ShippedWindows.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "invoicing/frmFaxReady.h"
#include "controls/MyText.h"
#include "dispatch/DispatchEntry.h"
#include "dispatch/frm배차일보.h"
#include "dormant/members/frm회원차량등록.h"
#include "masterdata/frm거래처등록.h"
#include "masterdata/frm주선사등록.h"
#include "masterdata/frm차량등록.h"
#include "masterdata/pop주소찾기.h"
#include "reports/frm운송현황.h"
#include "shell/modMain.h"
#include "shellui/CallerId.h"
#include "shellui/WindowRegistry.h"
#include "shellui/frmMain.h"
#include "util/frmWebBrowser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDirIterator>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QDateEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <functional>
#include <set>

using namespace modMain;

namespace {

// Runs the program's real window registration against the demo databases and checks that what one
// window opens or fills in another is wired up. The fixture opens the databases, registers the
// windows and drops the main window after each test. Some tests look at the registries directly,
// comparing them with form names found in the sources or emptying them by a reset. Others act as a
// user on the shared frmMain instance with clicks, double-clicks and keys, then read the windows
// and what ui() recorded. The last two walk through the registered windows, pressing buttons and
// clicking date boxes.
class ShippedWindowsTest : public DemoDbTest {
protected:
    // Registration is repeated for each test because the registries are process-wide and
    // modMain::ResetAllGlobals empties them.
    void SetUp() override
    {
        frmWebBrowser::PrepareWebEngine(); // as the program starts it
        // Chromium reads these flags when the web engine starts, so they must be in the
        // environment before a window creates a web view. Without the sandbox the engine also
        // starts under root or in a container.
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        DemoDbTest::SetUp();
        OpenAll();
        ShippedWindows::Register();
    }
    // The main window goes before the base fixture is torn down, so that its windows do not
    // outlive the databases they were opened on.
    void TearDown() override
    {
        frmMain::reset();
        DemoDbTest::TearDown();
    }
    static void Settle() { WindowWalk::Settle(); }
};

// Form names that windows open by name, read from the program's sources: the menu table of the
// main window and every opener by name.
QStringList FormNamesOpenedBySource()
{
    // Captures a name given as a literal, bare or inside QStringLiteral:
    // ShowTaskWindow("frm거래처등록") gives frm거래처등록. A name passed in a variable is not found. The raw
    // string needs its own delimiter because the pattern itself contains a parenthesis followed by
    // a quote, which would end a plain one.
    static const QRegularExpression opener(
        R"re((?:ShowTaskWindow|MakeOwnedPopup|IsRegistered)\((?:QStringLiteral\()?"([^"]+)")re");
    // Matches a menu table entry of exactly this layout, four digits, a comma, one space and the
    // name, as in {1301, "frm배차일보"}. A table written with other spacing or with further fields
    // would drop out of the scan.
    static const QRegularExpression menuEntry(R"re(\{\d{4}, "(frm[^"]+)"\})re");
    QSet<QString> names;
    QDirIterator it(QStringLiteral(VELQUEN_SOURCE_DIR), {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (const QRegularExpression* re : {&opener, &menuEntry})
            for (auto m = re->globalMatch(text); m.hasNext();)
                names.insert(m.next().captured(1));
    }
    // The set folds a form opened from several places into one name, but its order is arbitrary;
    // sorting keeps failure output the same from run to run.
    QStringList out(names.begin(), names.end());
    out.sort();
    return out;
}

} // namespace

TEST_F(ShippedWindowsTest, EveryWindowOpenedByNameAndEveryLinkIsSet)
{
    const QStringList names = FormNamesOpenedBySource();
    // Two names that must turn up guard the scan itself: with a wrong source directory or a
    // pattern that no longer matches, the list would be empty and the loop below would pass
    // without checking anything.
    ASSERT_TRUE(names.contains("frm가상계좌출금")) << names.join(' ').toStdString();
    ASSERT_TRUE(names.contains("frm주선사등록"));
    for (const QString& name : names)
        EXPECT_TRUE(frmMain::IsRegistered(name)) << name.toStdString() << " is opened but never registered";
    EXPECT_TRUE(WindowRegistry::TransportHistory());
    EXPECT_TRUE(frm거래처등록::TransportHistoryHook());
    EXPECT_TRUE(frm거래처등록::LabelPrintHook());
    // PostalCodePickGoesIntoTheWindowItsCodeNames drives codes 1, 2, 3, 6 and 8 through a real
    // pick; the link for code 5 is checked only here.
    for (const char* code : {"1", "2", "3", "5", "6", "8"})
        EXPECT_TRUE(pop주소찾기::WriteBackWindows()[code]) << code;
    EXPECT_TRUE(frmFaxReady::OpenFaxWindow);
    EXPECT_TRUE(CallerIdLine::OpenSmsNotice && CallerIdLine::OpenCallerIdWindow && CallerIdLine::OpenLineManager
                && CallerIdLine::AddSmsRecipient);
}

TEST_F(ShippedWindowsTest, AResetTakesEveryRegistrationAway)
{
    // Shows that registration had happened, since empty registries after the reset would otherwise
    // prove nothing.
    ASSERT_TRUE(frmMain::IsRegistered("frm가상계좌출금"));
    modMain::ResetAllGlobals();
    EXPECT_TRUE(WindowRegistry::TaskWindows().isEmpty());
    EXPECT_TRUE(WindowRegistry::Popups().isEmpty());
    EXPECT_FALSE(WindowRegistry::TransportHistory());
    EXPECT_FALSE(frm거래처등록::TransportHistoryHook());
    EXPECT_FALSE(frm거래처등록::LabelPrintHook());
    EXPECT_TRUE(pop주소찾기::WriteBackWindows().empty());
    EXPECT_FALSE(frmFaxReady::OpenFaxWindow);
    EXPECT_FALSE(CallerIdLine::OpenCallerIdWindow);
}

// The postal-code search opened by name with nothing but a code: a double-click on a row writes the
// postal code and the region address into the boxes of the window the code names, whether it was
// open or is opened for it; an open window takes them in place.
TEST_F(ShippedWindowsTest, PostalCodePickGoesIntoTheWindowItsCodeNames)
{
    // The made-up district name lets the search text 마곡시험 find exactly this row. The address
    // expected below joins SIDO, GUGUN and DONG into "서울 강서구 마곡시험동"; building and lot number stay
    // out of it.
    Query(centralDb, "insert into 우편번호 (SEQ, ZIPCODE, SIDO, GUGUN, DONG, BLDG, BUNJI) values "
                     "(-1, '07803', '서울', '강서구', '마곡시험동', '마곡타워', '10')");
    struct Case {
        const char* code;
        const char* form;
        bool open; // the window is open before the pick
        std::function<std::pair<QString, QString>(QWidget*)> boxes;
    };
    auto boxes = [](rTextBox* p, rTextBox* a) { return std::pair{p->Text(), a->Text()}; };
    // The order matters: code 1 needs frm주선사등록 closed and leaves it open, so it must come before
    // code 2, which uses the same form. Those two codes differ in the boxes they fill, the
    // business address for 1 and the mailing address for 2.
    const Case cases[] = {
        {"3", "frm거래처등록", true, [&](QWidget* w) { auto* f = dynamic_cast<frm거래처등록*>(w); return boxes(f->사업장우편번호, f->주소번); }},
        {"6", "frm차량등록", false, [&](QWidget* w) { auto* f = dynamic_cast<frm차량등록*>(w); return boxes(f->사업장우편번호, f->주소번); }},
        {"1", "frm주선사등록", false, [&](QWidget* w) { auto* f = dynamic_cast<frm주선사등록*>(w); return boxes(f->사업장우편번호, f->주소1); }},
        {"2", "frm주선사등록", true, [&](QWidget* w) { auto* f = dynamic_cast<frm주선사등록*>(w); return boxes(f->우편물우편번호, f->주소동); }},
        {"8", "frm회원차량등록", false, [&](QWidget* w) { auto* f = dynamic_cast<frm회원차량등록*>(w); return boxes(f->우편물우편번호, f->사업장주소); }},
    };
    frmMain& m = frmMain::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        QPointer<QWidget> before = c.open ? m.ShowTaskWindow(c.form) : nullptr;
        // Confirms the starting state. OpenTaskWindow only looks a window up and gives null when
        // the form is not open, so it does not open the form by asking.
        ASSERT_EQ(m.OpenTaskWindow(c.form) != nullptr, c.open);
        // The search window is registered under the name pop검색어설명, although its class is pop주소찾기.
        // The test owns it, so a pick has to hide it and not delete it; its visibility is read
        // afterwards.
        std::unique_ptr<QWidget> made(frmMain::MakeOwnedPopup("pop검색어설명"));
        auto* pop = dynamic_cast<pop주소찾기*>(made.get());
        ASSERT_TRUE(pop);
        pop->주소구분->setText(c.code);
        pop->지역명->SetText("마곡시험");
        pop->show();
        QTest::mouseClick(&pop->버튼[0]->Inner(), Qt::LeftButton); // 검색
        ASSERT_EQ(pop->sp->MaxRows(), 1);
        DoubleClickCell(*pop->sp, 1, 1);
        Settle();
        EXPECT_FALSE(pop->isVisible());
        QWidget* target = m.OpenTaskWindow(c.form);
        ASSERT_TRUE(target);
        if (c.open)
            EXPECT_EQ(target, before.data());
        EXPECT_EQ(c.boxes(target), (std::pair<QString, QString>{"07803", "서울 강서구 마곡시험동"}));
    }
}

TEST_F(ShippedWindowsTest, ClientDoubleClickOpensItsTransportHistory)
{
    frmMain& m = frmMain::instance();
    m.resize(1400, 900);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    Settle(); // what the main window opens by itself comes first; the user then opens the register
    auto* reg = dynamic_cast<frm거래처등록*>(m.ShowTaskWindow("frm거래처등록"));
    ASSERT_NE(reg, nullptr);
    Settle();
    Spread& sp = *reg->sp;
    // Finds the first grid row whose client is of the given kind, 0 for a shipper and 1 for a
    // forwarder, by looking up the name in the cell tag. Grid rows count from 1, so 0 means no
    // such row.
    auto rowOf = [&](int kind) {
        for (int r = 1; r <= sp.MaxRows(); ++r) {
            const QString name = sp.CellTag(1, r);
            if (Query(companyDb, "select 1 from 거래처정보 where 거래처명 = ? and 거래처구분 = ?", {name, kind})
                    .RecordCount())
                return r;
        }
        return 0;
    };
    const int shipperRow = rowOf(0), forwarderRow = rowOf(1);
    ASSERT_GT(shipperRow, 0);
    ASSERT_GT(forwarderRow, 0);
    auto doubleClick = [&](int row) {
        DoubleClickCell(sp, 1, row);
        Settle();
    };
    // Both histories are the same class, so the window title is what tells a client history from a
    // forwarder history.
    auto histories = [&](const QString& caption) {
        QList<frm운송현황*> out;
        for (QWidget* w : m.taskWindows())
            if (auto* h = dynamic_cast<frm운송현황*>(w); h && h->windowTitle() == caption)
                out << h;
        return out;
    };

    // a shipper: its client history, once while that window is open
    doubleClick(shipperRow);
    const QString shipper = sp.CellTag(1, shipperRow);
    ASSERT_EQ(histories("거래처운송내역").size(), 1);
    frm운송현황* client = histories("거래처운송내역").front();
    EXPECT_EQ(client->compname->Text(), shipper);
    EXPECT_EQ(gTransportHistoryClient.data(), client);
    doubleClick(shipperRow);
    EXPECT_EQ(histories("거래처운송내역").size(), 1);

    // a forwarder: a new forwarder history every time
    m.workspace()->setActiveSubWindow(nullptr);
    // The register is brought to the front again before each double-click, as the history just
    // opened has become the active window. sp still refers to the grid taken at the start, so this
    // must be the same register window.
    m.ShowTaskWindow("frm거래처등록");
    doubleClick(forwarderRow);
    m.ShowTaskWindow("frm거래처등록");
    doubleClick(forwarderRow);
    const QList<frm운송현황*> forwarders = histories("주선사운송내역");
    ASSERT_EQ(forwarders.size(), 2);
    EXPECT_EQ(forwarders.back()->compname->Text(), sp.CellTag(1, forwarderRow));
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('|').toStdString();
}

TEST_F(ShippedWindowsTest, F5OnAFreshlyOpenedDispatchReportPutsTheFocusIntoTheSalesClient)
{
    frmMain& m = frmMain::instance();
    m.resize(1366, 768);
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    // Qt reports a focus widget only while one of the application's windows is active; without
    // this the focus checks below would see none.
    QApplication::setActiveWindow(&m);
    Settle();
    m.HandleMenuCommand(1301); // 배차일보
    Settle();
    frm배차일보* w = nullptr;
    for (QWidget* t : m.taskWindows())
        if (auto* d = dynamic_cast<frm배차일보*>(t))
            w = d;
    ASSERT_NE(w, nullptr);
    QWidget* focus = QApplication::focusWidget();
    // The key goes where a user's key would go, to the focused widget, or to the report window
    // itself when nothing has the focus.
    QTest::keyClick(focus ? focus : static_cast<QWidget*>(w), Qt::Key_F5);
    Settle();
    EXPECT_EQ(QApplication::focusWidget(), &w->entry->매출처->Edit())
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    // and typed keys go there
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    EXPECT_EQ(w->entry->매출처->Text(), "abc");
}

// ------------------------------------------------------------------------ every button acts

using namespace WindowWalk;

TEST_F(ShippedWindowsTest, EveryShownButtonOfEveryWindowDoesSomething)
{
    frmMain& m = ShowMainWindow();
    DialogUnblocker unblock(ui());
    int& dialogs = unblock.count;
    const std::vector<Opened> windows = RegisteredWindows(m);
    ASSERT_GT(windows.size(), 30u);

    QStringList idle;
    for (const Opened& o : windows) {
        SCOPED_TRACE(o.name.toStdString());
        QPointer<QWidget> w = o.open();
        ASSERT_TRUE(w) << "registered but opens nothing";
        Settle();
        // The count is taken once, but the buttons are collected afresh before each press, because
        // a click may close the window or change which buttons are shown. A closed window is
        // opened again and the walk goes on at the same index; if fewer buttons are left, it stops
        // there.
        const int count = PressableButtons(w).size();
        for (int i = 0; i < count; ++i) {
            if (!w) {
                w = o.open();
                Settle();
            }
            ASSERT_TRUE(w);
            const QList<QPointer<QAbstractButton>> buttons = PressableButtons(w);
            if (i >= buttons.size())
                break;
            QAbstractButton* b = buttons[i];
            // Described before the click, which may destroy the button.
            const QString what = o.name + " " + Describe(b);
            const QByteArray before = Fingerprint();
            const size_t messages = ui().messages.size(), runs = ui().processes.size();
            const qsizetype urls = ui().urls.size();
            const int shownDialogs = dialogs;
            ui().fileNames = {QStringLiteral("/nonexistent/velquen-probe")}; // taken when a file dialog is asked
            const QString clip = ui().clipboard;
            const bool ended = ui().ended;
            // an own button's handler running counts too (a list reloaded unchanged, a new record on an
            // empty one); an own button without a handler is dead whatever else happens
            QPointer<rButton> own = dynamic_cast<rButton*>(b->parentWidget());
            // Kept as a plain bool because the guarded pointer turns null if the click deletes the
            // button.
            const bool ownButton = own;
            const Event handler = own ? own->Click : Event();
            // Set by a wrapper put around the handler for this one click. The wrapper refers to
            // this local variable, so the original handler is put back before the variable goes
            // out of scope, provided the button still exists.
            bool ran = false;
            if (own && handler)
                own->Click = [&ran, handler] {
                    ran = true;
                    handler();
                };
            QTest::mouseClick(b, Qt::LeftButton);
            Settle();
            if (own && handler)
                own->Click = handler;
            if (ownButton && !handler) {
                idle << what + " (no handler)";
                continue;
            }
            // One visible effect is enough: a button that only copies text passes through the
            // clipboard comparison. The file name list counts as well, since it was filled with
            // one path and is empty once a file dialog has taken it. The window fingerprint is
            // compared last, only when nothing else has changed.
            const bool acted = ran || ui().messages.size() != messages || ui().urls.size() != urls
                               || ui().processes.size() != runs || dialogs != shownDialogs
                               || ui().fileNames.empty() || ui().clipboard != clip || ui().ended != ended
                               || Fingerprint() != before;
            if (!acted)
                idle << what;
            ui().messages.clear();
            ui().fileNames.clear();
        }
        Close(m, w);
    }
    EXPECT_TRUE(idle.isEmpty()) << "buttons without an action:\n" << idle.join('\n').toStdString();
}

// A click on each part of a shown date box's date and on the frame around it places the cursor
// only: the box keeps its date, in every window and pop-up the program registers.
TEST_F(ShippedWindowsTest, AClickIntoAnyDateBoxOfAnyWindowKeepsItsDate)
{
    frmMain& m = ShowMainWindow();
    DialogUnblocker unblock(ui());
    // Two separate failures: a click that changed the date, and a click point where another widget
    // lies over the box, so that the click could not be tried.
    QStringList stepped, covered;
    std::set<QString> clicked;
    for (const Opened& o : RegisteredWindows(m)) {
        SCOPED_TRACE(o.name.toStdString());
        QPointer<QWidget> w = o.open();
        ASSERT_TRUE(w) << "registered but opens nothing";
        Settle();
        for (QPointer<QDateEdit> d : w->findChildren<QDateEdit*>()) {
            if (!d->isVisible() || !d->isEnabled())
                continue;
            const QPoint place = d->mapTo(w, QPoint(0, 0));
            const QString box = QStringLiteral("%1 date box at %2,%3").arg(o.name).arg(place.x()).arg(place.y());
            // A step in either direction gives 2025 or 2027, April or June, the 13th or the 15th,
            // so each one shows up as a different date.
            d->setDate(QDate(2026, 5, 14)); // every part can step either way
            Settle();
            for (const DateBoxClick& c : DateBoxClicks()) {
                if (!w || !d || !d->isVisible())
                    break;
                const QPoint at = c.at(*d);
                // childAt gives the innermost widget at the point, often the line edit inside the
                // box, so a descendant of the box counts as reaching it. Null, for a point with no
                // child widget, counts as covered.
                QWidget* under = d->window()->childAt(InWindow(d, at));
                if (under != d && !d->isAncestorOf(under)) {
                    covered << box + ", " + c.what;
                    continue;
                }
                // Read again before each click, so one changed date is not reported again for the
                // clicks that follow.
                const QDate before = d->date();
                UserClick(d, at);
                Settle();
                if (d && d->date() != before)
                    stepped << QStringLiteral("%1, %2: %3 became %4")
                                   .arg(box, QString::fromUtf8(c.what), before.toString(Qt::ISODate),
                                        d->date().toString(Qt::ISODate));
                // A click on the drop-down part may open the calendar, which would catch the next
                // click if it stayed open.
                if (QWidget* popup = QApplication::activePopupWidget())
                    popup->close();
                clicked.insert(o.name);
            }
        }
        ui().messages.clear();
        Close(m, w);
    }
    EXPECT_TRUE(stepped.isEmpty()) << "dates a click changed:\n" << stepped.join('\n').toStdString();
    EXPECT_TRUE(covered.isEmpty()) << "date boxes a click does not reach:\n" << covered.join('\n').toStdString();
    // the walk reached the boxes of each kind: the date box, a list's period boxes
    for (const char* name : {"frm화물정보입력", "frm화주오더등록", "frm배차일보", "frm일일재무현황"})
        EXPECT_TRUE(clicked.count(QString::fromUtf8(name))) << name;
}
