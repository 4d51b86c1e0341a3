// Hangul typed through a real input method (fcitx5-hangul or ibus-hangul), key by key with xdotool,
// into the shown windows on an X server: the tax invoice sheet's 상호 and 품목 cells and Enter along an
// item line (the Enters and figures in one burst), the dispatch report's boxes, a click into another box while a syllable composes and
// one after a jamo deleted with BackSpace, the first keys right after Tab into a Hangul box and into
// a Latin box, keys right after a function key that moves the focus, a name pasted after a failed
// refresh. scripts/ime-check starts Xvfb,
// the session bus and the input method, then this; ctest never runs it.
#include "GridKit.h"
#include "PrintTestKit.h"
#include "TestKit.h"
#include "ProxiedDbTest.h"
#include "MessageLoops.h"
#include "UserKeys.h"
#include <QClipboard>
#include <QInputMethodEvent>

#include "controls/ImeMode.h"
#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/rTextBox.h"
#include "dispatch/DispatchEntry.h"
#include "dispatch/frm배차일보.h"
#include "invoicing/frm세금계산서.h"
#include "masterdata/frm사용자등록.h"
#include "masterdata/frm주선사등록.h"
#include "controls/MyText.h"
#include "shellui/pop새로운사용자등록.h"
#include "controls/rButton.h"
#include "shellui/frmMain.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

void xdo(const QStringList& args)
{
    ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString();
    QTest::qWait(150); // the input method answers and Qt handles its events, as between a user's keys
}

void ClickAt(QWidget* w, const QPoint& local)
{
    const QPoint g = w->mapToGlobal(local);
    xdo({"mousemove", "--sync", QString::number(g.x()), QString::number(g.y())});
    xdo({"click", "1"});
    QTest::qWait(300);
}

void ClickCellAt(Spread& grid, int col, int row)
{
    ClickAt(grid.viewport(), grid.visualRect(grid.model()->index(row - 1, col - 1)).center());
}

// Latin letters of the 2-beolsik layout, one key at a time ("ehdqkd" is 동방).
void Keys(const QString& keys)
{
    for (QChar c : keys)
        xdo({"key", c == u' ' ? QStringLiteral("space") : QString(c)});
    QTest::qWait(300);
}

void Key(const char* name)
{
    xdo({"key", QString::fromLatin1(name)});
    QTest::qWait(300);
}

QString Focused();

// Whether the program put the input method into Hangul mode: one key into the focused box. When it
// came out as a Latin letter the check says so and switches with the input method's own key.
void EnsureHangul()
{
    Keys("r");
    const bool latin = Focused().endsWith(u'r');
    std::cout << "first key: " << (latin ? "a Latin letter (switched with the input method's key)" : "Hangul")
              << std::endl;
    Key("BackSpace");
    if (latin)
        Key(qEnvironmentVariable("VELQUEN_IME_TOGGLE", "shift+space").toLatin1().constData());
}

void Shot(const QString& name)
{
    const QString dir = qEnvironmentVariable("VELQUEN_IME_SHOTS");
    if (!dir.isEmpty())
        QProcess::execute("import", {"-window", "root", dir + "/" + name});
}

QString Focused()
{
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return e ? e->text() : QStringLiteral("(no text box)");
}

// What the input method shows composing in the focused box (a box's text leaves it out).
class PreeditWatch : public QObject {
public:
    PreeditWatch() { qApp->installEventFilter(this); }
    QString Text() const { return to_ == QApplication::focusWidget() ? preedit_ : QString(); }

protected:
    bool eventFilter(QObject* to, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod) {
            to_ = to;
            preedit_ = static_cast<QInputMethodEvent*>(event)->preeditString();
        }
        return false;
    }

private:
    QObject* to_ = nullptr;
    QString preedit_;
};

void Show(QWidget& w)
{
    w.show();
    w.raise();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::qWait(500);
}

// 배차일보 shown at `size`.
std::unique_ptr<frm배차일보> ShowDispatchReport(QSize size)
{
    auto win = std::make_unique<frm배차일보>();
    win->MainClientSize = [size] { return size; };
    win->setGeometry(QRect(QPoint(0, 0), size));
    win->Form_Resize();
    Show(*win);
    return win;
}

class RealImeCheck : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        ImeMode::InstallFocusHook(); // as start-up does
        OpenAll();
        modMain::gLoginId = "kim";
    }
};

TEST_F(RealImeCheck, TaxInvoiceSheetNameAndItemCells)
{
    auto win = std::make_unique<frm세금계산서>();
    win->MainClientSize = [] { return QSize(1500, 860); };
    win->setGeometry(0, 0, 1500, 860);
    Show(*win);
    win->Form_Activate();
    Spread& sheet = *win->tsp;
    ClickCellAt(sheet, 5, 4); // the company's own name: typed over to see the mode
    EnsureHangul();
    Key("Return");

    ClickCellAt(sheet, 21, 4);
    Keys("ehdqkd"); // 동방, 방 still composing
    std::cout << "상호 cell while composing: \"" << Focused().toStdString() << "\"" << std::endl;
    QStringList items;
    for (int i = 0; i < win->lstCode->count(); ++i)
        items << win->lstCode->item(i)->text();
    std::cout << "name list: " << items.join(", ").toStdString() << std::endl;
    Shot("ime-tax-invoice.png");
    EXPECT_EQ(Focused(), "동");
    EXPECT_TRUE(items.contains("동방제지(주)"));
    Key("Return"); // commits 방, then picks the first name
    std::cout << "상호 cell after Enter: \"" << sheet.GetText(21, 4).toStdString() << "\"" << std::endl;
    EXPECT_EQ(sheet.GetText(21, 4), "동방제지 주식회사");

    ClickCellAt(sheet, 4, 11);
    Keys("ghkanf"); // 화물
    Key("Return");
    std::cout << "품목 cell: \"" << sheet.GetText(4, 11).toStdString() << "\"" << std::endl;
    EXPECT_EQ(sheet.GetText(4, 11), "화물");

    // Enter goes on over the merged columns: 규격, 수량, 단가, each taking what is typed
    std::cout << "after 품목's Enter: cell " << sheet.ActiveCol() << "," << sheet.ActiveRow() << std::endl;
    EXPECT_EQ(std::make_pair(sheet.ActiveCol(), sheet.ActiveRow()), std::make_pair(10, 11));
    Keys("qkrtm"); // 박스, 스 still composing
    // the Enters and figures in one burst: each figure lands in the cell its Enter reached
    xdo({"key", "--delay", "0", "Return", "3", "Return", "1", "0", "0", "0", "0", "0", "Return"});
    QTest::qWait(500);
    std::cout << "규격, 수량, 단가: \"" << sheet.GetText(10, 11).toStdString() << "\", \""
              << sheet.GetText(13, 11).toStdString() << "\", \"" << sheet.GetText(19, 11).toStdString()
              << "\"; then cell " << sheet.ActiveCol() << "," << sheet.ActiveRow() << std::endl;
    Shot("ime-tax-invoice-lines.png");
    EXPECT_EQ(sheet.GetText(10, 11), "박스");
    EXPECT_EQ(sheet.GetText(13, 11), "3");
    EXPECT_EQ(sheet.GetText(19, 11), "100,000");
    EXPECT_EQ(std::make_pair(sheet.ActiveCol(), sheet.ActiveRow()), std::make_pair(25, 11));
}

TEST_F(RealImeCheck, DispatchBoxesAndAClickIntoAnotherBoxMidSyllable)
{
    auto win = ShowDispatchReport(QSize(1400, 860));
    DispatchEntry& e = *win->entry;
    rTextBox& memo = *e.상차일자;      // captioned 비고
    rTextBox& phone = *e.차량연락처;   // captioned 차량전화
    rTextBox& item = *e.품목;
    phone.SetText("01045127788");
    const QString phoneBefore = phone.Text();

    ClickAt(&item.Edit(), QPoint(5, item.Edit().height() / 2));
    EnsureHangul();
    Keys("ghkanf");  // 화물
    Key("Tab");
    std::cout << "품목 box: \"" << item.Text().toStdString() << "\"" << std::endl;
    EXPECT_EQ(item.Text(), "화물");

    ClickAt(&memo.Edit(), QPoint(5, memo.Edit().height() / 2));
    Keys("sodwkd ghkanf wndml"); // 냉장 화물 주의, 의 still composing
    Shot("ime-dispatch-composing.png");
    ClickAt(&phone.Edit(), QPoint(phone.Edit().width() / 2, phone.Edit().height() / 2));
    QTest::qWait(500);
    std::cout << "비고 box: \"" << memo.Text().toStdString() << "\", 차량전화 box: \"" << phone.Text().toStdString()
              << "\"" << std::endl;
    EXPECT_EQ(memo.Text(), "냉장 화물 주의");
    EXPECT_EQ(phone.Text(), phoneBefore);

    // a jamo typed and deleted with BackSpace, then a click elsewhere: it stays deleted
    memo.SetText("");
    ClickAt(&memo.Edit(), QPoint(5, memo.Edit().height() / 2));
    Keys("ghkanf wn f"); // 화물 주 ㄹ, the ㄹ alone composing
    Key("BackSpace");
    rTextBox& buy = *e.매입금액;
    ClickAt(&buy.Edit(), QPoint(5, buy.Edit().height() / 2));
    QTest::qWait(500);
    std::cout << "비고 after ㄹ, BackSpace and a click: \"" << memo.Text().toStdString() << "\"" << std::endl;
    EXPECT_EQ(memo.Text(), "화물 주 ");
    EXPECT_EQ(buy.Text(), "");
}

// The first keys right after Tab, typed at once with no pause (xdotool's events come in one burst):
// 사용자명 asks for Hangul after 아이디's Latin letters, and the name is stored as typed; the
// forwarder profile's E-mail box asks for Latin letters after the Hangul address box.
TEST_F(RealImeCheck, FirstKeyRightAfterTabIntoAHangulBox)
{
    frmMain::instance(); // a save of a user rebuilds the main window's menu
    auto win = std::make_unique<frm사용자등록>();
    win->setGeometry(0, 0, 1400, 800);
    Show(*win);
    rTextBox& id = *win->txtID;
    rTextBox& name = *win->txtName;
    ClickAt(&id.Edit(), QPoint(5, id.Edit().height() / 2));
    Keys("lee");
    xdo({"key", "--delay", "0", "Tab", "r", "l", "a", "c", "j", "f", "t", "n"});
    QTest::qWait(500);
    std::cout << "focus after Tab: " << (name.Edit().hasFocus() ? "사용자명" : "elsewhere") << std::endl;
    Key("Tab");
    std::cout << "아이디: \"" << id.Text().toStdString() << "\", 사용자명 typed right after Tab: \""
              << name.Text().toStdString() << "\"" << std::endl;
    Shot("ime-user-register.png");
    const bool fcitx = qEnvironmentVariable("IM") == "fcitx5";
    if (fcitx) {
        EXPECT_EQ(id.Text(), "lee");
        EXPECT_EQ(name.Text(), "김철수");
    } else { // nothing is asked of ibus: both come out in the mode the user left it in
        EXPECT_TRUE(id.Text() == "lee" || id.Text() == "ㅣㄷㄷ") << id.Text().toStdString();
        EXPECT_EQ(name.Text(), id.Text() == "lee" ? "rlacjftn" : "김철수");
    }
    ui().answers = {MsgResult::Yes};
    rButton& save = *win->버튼배열[1];
    ClickAt(&save, save.rect().center());
    QTest::qWait(500);
    Recordset rs = Query(companyDb, "select 사용자명 from 로그인 where 아이디 = ?", {id.Text().isEmpty() ? "lee" : id.Text()});
    const QString stored = rs.Eof() ? QStringLiteral("(not stored)") : rs.Text("사용자명");
    std::cout << "stored 사용자명: \"" << stored.toStdString() << "\"" << std::endl;
    if (fcitx)
        EXPECT_EQ(stored, "김철수");
    win.reset();

    auto profile = std::make_unique<frm주선사등록>();
    profile->setGeometry(0, 0, 1400, 860);
    Show(*profile);
    rTextBox& address = *profile->주소1;
    rTextBox& mail = *profile->이메일주소;
    address.SetText("");
    mail.SetText("");
    ClickAt(&address.Edit(), QPoint(5, address.Edit().height() / 2));
    if (!fcitx)
        EnsureHangul();
    Keys("tjdnf"); // 서울
    xdo({"key", "--delay", "0", "Tab", "k", "i", "m"});
    QTest::qWait(500);
    std::cout << "focus after Tab: " << (mail.Edit().hasFocus() ? "E-mail 주소" : "elsewhere") << std::endl;
    std::cout << "주소: \"" << address.Text().toStdString() << "\", E-mail 주소 typed right after Tab: \""
              << mail.Text().toStdString() << "\"" << std::endl;
    Shot("ime-forwarder-mail.png");
    EXPECT_EQ(address.Text(), "서울");
    if (fcitx)
        EXPECT_EQ(mail.Text(), "kim");
    else
        EXPECT_EQ(mail.Text(), "ㅏㅑ"); // ibus-hangul stays in Hangul (nothing is asked of it); ㅡ composes

    // a click from the Latin box into a Hangul box, the keys right after it in the same burst
    rTextBox& trade = *profile->사용자상호;
    trade.SetText("");
    const QPoint at = trade.Edit().mapToGlobal(QPoint(5, trade.Edit().height() / 2));
    xdo({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
    xdo({"click", "1", "key", "--delay", "0", "g", "h", "k", "a", "n", "f", "Tab"});
    QTest::qWait(500);
    std::cout << "사용자상호 typed right after the click: \"" << trade.Text().toStdString() << "\", E-mail 주소: \""
              << mail.Text().toStdString() << "\"" << std::endl;
    EXPECT_EQ(mail.Text(), fcitx ? "kim" : "ㅏㅑㅡ");
    EXPECT_EQ(trade.Text(), "화물"); // ibus-hangul stayed in Hangul mode

    // from one Hangul box into another, the keys in the same burst as the click: typed once
    ClickAt(&trade.Edit(), QPoint(trade.Edit().width() - 5, trade.Edit().height() / 2));
    address.SetText("");
    const QPoint into = address.Edit().mapToGlobal(QPoint(5, address.Edit().height() / 2));
    xdo({"mousemove", "--sync", QString::number(into.x()), QString::number(into.y())});
    xdo({"click", "1", "key", "--delay", "0", "t", "j", "d", "n", "f", "Tab"});
    QTest::qWait(500);
    std::cout << "주소 typed right after the click from 사용자상호: \"" << address.Text().toStdString()
              << "\", 사용자상호: \"" << trade.Text().toStdString() << "\"" << std::endl;
    EXPECT_EQ(address.Text(), "서울");
    EXPECT_EQ(trade.Text(), "화물");
}

// A box with the input method switched off (a password) right after Shift+Tab from a Hangul box,
// the keys in one burst: Latin letters in it, the Hangul box untouched.
TEST_F(RealImeCheck, PasswordRightAfterTabFromAHangulBox)
{
    auto pop = std::make_unique<pop새로운사용자등록>();
    pop->setGeometry(0, 0, 600, 300);
    Show(*pop);
    MyText& name = *pop->사용자명;
    MyText& confirm = *pop->비밀번호확인;
    ClickAt(&name, QPoint(5, name.height() / 2));
    if (qEnvironmentVariable("IM") != "fcitx5")
        EnsureHangul(); // ibus-hangul starts in Latin letters
    Keys("rla"); // 김
    xdo({"key", "--delay", "0", "shift+Tab", "a", "b", "c", "1"});
    QTest::qWait(500);
    std::cout << "사용자이름: \"" << name.text().toStdString() << "\", 비밀번호확인 typed right after Shift+Tab: \""
              << confirm.text().toStdString() << "\"" << std::endl;
    EXPECT_EQ(name.text(), "김");
    EXPECT_EQ(confirm.text(), "abc1");
}


// A name pasted into a client box of 배차일보 right after a 새로고침 that failed in an outage, the
// outage box real and modal: the paste's own lookup meets the outage (told the first time, then
// probed quietly), and the name stays. A paste key after a click, in the same burst as the click,
// and Shift+Insert.
class RealImeOutageCheck : public ProxiedDbTest<DemoDbTest> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<DemoDbTest>::SetUp();
        ImeMode::InstallFocusHook();
        modMain::gLoginId = "kim";
    }
    void TearDown() override
    {
        SetRealMessageBoxes(false);
        ProxiedDbTest<DemoDbTest>::TearDown();
    }
};

TEST_F(RealImeOutageCheck, ANamePastedAfterAFailedRefreshStays)
{
    auto win = ShowDispatchReport(QSize(1366, 700));
    SetRealMessageBoxes(true);
    enum class Paste { AfterClick, InTheClicksBurst, ShiftInsert };
    const QStringList names{"동방", "한빛", "세원", "대한", "우리", "평택"};
    int n = 0;
    for (Paste how : {Paste::AfterClick, Paste::InTheClicksBurst, Paste::ShiftInsert})
        for (rTextBox* box : {win->entry->매입처, win->entry->매출처}) {
            const QString name = names[n++];
            box->SetText("");
            ui().messages.clear();
            proxy.Down();
            rButton& refresh = *win->버튼[7];
            ClickAt(&refresh, refresh.rect().center());
            ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, 1));
            QTest::qWait(300);
            QApplication::clipboard()->setText(name);
            const QPoint at = box->Edit().mapToGlobal(QPoint(5, box->Edit().height() / 2));
            if (how == Paste::InTheClicksBurst) {
                xdo({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
                xdo({"click", "1", "key", "--delay", "0", "ctrl+v"});
            } else {
                ClickAt(&box->Edit(), QPoint(5, box->Edit().height() / 2));
                Key(how == Paste::AfterClick ? "ctrl+v" : "shift+Insert");
            }
            QTest::qWait(1000); // the lookup's probe, and its outage box the first time
            ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, 1));
            std::cout << (box == win->entry->매입처 ? "매입업체" : "매출업체") << " pasted (" << int(how)
                      << "): \"" << box->Text().toStdString() << "\", the outage told " << ui().messages.size()
                      << " times" << std::endl;
            EXPECT_EQ(box->Text(), name);
            proxy.Up();
            QTest::qWait(300);
        }
}

// A function key that moves the focus, the keys right after it in the same burst: 신규 (F5) from
// 품목 while 물 composes clears the entry and puts the focus into 매출업체, where the keys land.
TEST_F(RealImeCheck, KeysRightAfterAFunctionKeyThatMovesTheFocus)
{
    auto win = ShowDispatchReport(QSize(1366, 768 - 90));
    DispatchEntry& e = *win->entry;
    PreeditWatch composing;
    for (int round = 0; round < 3; ++round) {
        ClickAt(&e.품목->Edit(), QPoint(5, e.품목->Edit().height() / 2));
        if (round == 0)
            EnsureHangul();
        Keys("ghkanf"); // 화물, 물 composing
        xdo({"key", "--delay", "0", "F5", "g", "h", "k", "a", "n", "f"});
        QTest::qWait(500);
        const bool inSales = QApplication::focusWidget() == &e.매출처->Edit();
        std::cout << "after F5 and 화물 in one burst: focus in 매출업체 " << inSales << ", 매출업체 \""
                  << e.매출처->Text().toStdString() << "\" + \"" << composing.Text().toStdString() << "\" composing, 품목 \""
                  << e.품목->Text().toStdString() << "\"" << std::endl;
        EXPECT_TRUE(inSales);
        EXPECT_EQ(e.매출처->Text() + composing.Text(), "화물");
        EXPECT_EQ(e.품목->Text(), "");
        e.매출처->SetText("");
    }
}

} // namespace
