// The dispatch report through a database outage: the server goes out of reach under the open window
// (every connection cut, new ones refused, as a stopped server is seen from the program) and comes
// back. What the window shows afterwards is the day the database holds, and what the clerk typed
// meanwhile is kept.
#include "GridKit.h"
#include "MessageLoops.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"
#include "UserKeys.h"
#include "WideLayout.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dispatch/frm배차일보.h"
#include "dispatch/pop배차일보.h"
#include "shell/DbFetch.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace modMain;

namespace {

void Press(rButton* b)
{
    QTest::mouseClick(&b->Inner(), Qt::LeftButton);
    QApplication::processEvents();
}

// The user clicks into the box: its window active again (an open type-ahead list took the activation
// offscreen), the box focused.
void Focus(QWidget* w)
{
    UserKeys::Activate(*w->window());
    w->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

using UserKeys::Type;

QString Amount(double v) { return v == 0 ? QString() : QLocale(QLocale::English).toString(qint64(v)); }

// The day loads among the statements sent since the last call.
int DayLoads()
{
    int n = 0;
    for (const SentStatement& s : TakeSentStatements()) {
        const QString sql = QString::fromUtf8(s.sql);
        if (sql.contains(QStringLiteral("from 배차일보 where 날짜")) && sql.contains(QStringLiteral("order by 일련번호")))
            ++n;
    }
    return n;
}

const QString kOutOfReach = QStringLiteral("다시 연결하지 못했습니다");

} // namespace

class DispatchOutageTest : public ProxiedDbTest<> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<>::SetUp();
        gLoginId = "kim";
        gUserName = "김배차";
        gMachineGuid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
        Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values "
                         "('kim', '배차일보', '배차일보', '1,2,15,16,', '1200,1500,1100,1100,')");
        Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분, 부가세사용) values "
                         "('한빛물산', 0, 1), ('면세상사', 0, 0), ('동해운수', 1, 1)");
        // a day of nine dispatches, 4,010,000 of sales
        Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액, 매입금액) "
                         "select '20261216-' || lpad(i::text, 4, '0'), '2026-12-16', '한빛물산', "
                         "case when i = 9 then 410000 else 450000 end, 400000 from generate_series(1, 9) i");
        OpenWindow();
    }
    void OpenWindow()
    {
        win = std::make_unique<frm배차일보>();
        win->MainClientSize = [] { return QSize(1400, 860); };
        win->Form_Resize();
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    void TearDown() override
    {
        RecordSentStatements(false);
        proxy.Up();
        win.reset();
        QApplication::processEvents();
        ProxiedDbTest<>::TearDown();
    }
    QStringList GridKeys()
    {
        QStringList keys;
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            keys << win->sp->CellTag(1, r).trimmed();
        return keys;
    }
    QStringList StoredKeys()
    {
        QStringList keys;
        for (Recordset rs = Query(companyDb, "select 일련번호 from 배차일보 where 날짜 = '2026-12-16' order by 일련번호");
             !rs.Eof(); rs.MoveNext())
            keys << rs.Text("일련번호").trimmed();
        return keys;
    }
    double StoredSum(const char* column)
    {
        return Query(companyDb, QStringLiteral("select coalesce(sum(%1), 0) as n from 배차일보 where 날짜 = '2026-12-16'")
                                    .arg(QString::fromUtf8(column)))
            .Number("n");
    }
    DispatchEntry& E() { return *win->entry; }

    std::unique_ptr<frm배차일보> win;
};

// A refresh that failed while the server was out of reach leaves the day empty; the first dispatch
// saved once the server is back shows the whole day and its totals, not one row. The day loads once,
// whether the entry was typed during the outage (the save reconnects and loads the day) or after it
// (the type-ahead reconnects and the day loads before the save).
TEST_F(DispatchOutageTest, SaveAfterAFailedRefreshShowsTheWholeDayAndItsTotals)
{
    struct Case {
        const char* name;
        bool typedWhileDown;
        const char* client;
        const char* sales;
        QStringList messages; // besides the failed refresh's
    };
    const Case cases[] = {
        {"typed while the server was out of reach", true, "면세상사", "250000", {"typing"}},
        {"typed once the server was back", false, "동해운수", "180000", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        win->조회();
        ASSERT_EQ(GridKeys(), StoredKeys());
        ASSERT_EQ(win->spb->GetText(3, 1), Amount(StoredSum("매출금액")));
        ui().messages.clear();

        proxy.Down();
        Press(win->버튼[7]); // 새로고침
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_TRUE(ui().messages[0].text.contains(kOutOfReach)) << ui().messages[0].text.toStdString();
        EXPECT_EQ(win->sp->MaxRows(), 0);
        EXPECT_EQ(win->spb->GetText(3, 1), QString());

        auto typeEntry = [&] {
            Focus(E().매출처);
            Type(QString::fromUtf8(c.client));
            Focus(E().매출금액);
            Type(QString::fromUtf8(c.sales));
        };
        RecordSentStatements(true);
        TakeSentStatements();
        int dayLoads = 0;
        if (c.typedWhileDown) {
            typeEntry();
            proxy.Up();
        } else {
            proxy.Up();
            typeEntry();
            dayLoads += DayLoads();
        }
        EXPECT_EQ(E().매출처->Text(), QString::fromUtf8(c.client));
        UserKeys::Key(Qt::Key_F2);
        QTest::qWait(300); // whatever was queued meanwhile has run
        dayLoads += DayLoads();
        RecordSentStatements(false);

        EXPECT_EQ(Query(companyDb, "select count(*) as n from 배차일보 where 매출처 = ? and 매출금액 = ?",
                        {QString::fromUtf8(c.client), QString::fromUtf8(c.sales).toInt()})
                      .Number("n"),
                  1);
        EXPECT_EQ(GridKeys(), StoredKeys());
        EXPECT_EQ(win->spb->GetText(3, 1), Amount(StoredSum("매출금액")));
        EXPECT_EQ(win->spb->GetText(4, 1), Amount(StoredSum("매입금액")));
        EXPECT_EQ(dayLoads, 1);
        EXPECT_EQ(int(ui().messages.size()), 1 + int(c.messages.size())) << ui().Texts().join("|").toStdString();
    }
}

// Keys typed into the type-ahead boxes while the server is out of reach stay as typed, and the
// outage is told once, not per key nor per box. The save then meets the usual pattern: one message
// while the server is still away, the dispatch saved once it is back; the lists work again.
TEST_F(DispatchOutageTest, TypeAheadDuringAnOutageKeepsTheTextAndTellsOnce)
{
    proxy.Down();
    Focus(E().매출처);
    Type(QStringLiteral("한빛물산"));
    EXPECT_EQ(E().매출처->Text(), QStringLiteral("한빛물산"));
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[0].text.contains(kOutOfReach));
    EXPECT_FALSE(E().lst매출처->isVisible());
    Focus(E().하차지);
    Type(QStringLiteral("대전"));
    Focus(E().매출금액);
    Type("52000");
    EXPECT_EQ(E().하차지->Text(), QStringLiteral("대전"));
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();

    UserKeys::Key(Qt::Key_F2); // still out of reach: the pattern's message, the entry stays
    ASSERT_EQ(ui().messages.size(), 2u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[1].text.contains(kOutOfReach));
    EXPECT_EQ(E().매출처->Text(), QStringLiteral("한빛물산"));
    EXPECT_EQ(E().매출금액->TextVal(), "52000");
    EXPECT_EQ(Query(companyDb, "select count(*) as n from 배차일보 where 하차지 = '대전'").Number("n"), 0);

    proxy.Up();
    Focus(E().하차지);
    UserKeys::Key(Qt::Key_End);
    Type(QStringLiteral("역")); // the server answers again: the list's query reopens, no message
    EXPECT_EQ(ui().messages.size(), 2u);
    UserKeys::Key(Qt::Key_F2);
    EXPECT_EQ(ui().messages.size(), 2u) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(Query(companyDb, "select count(*) as n from 배차일보 where 매출처 = '한빛물산' and 하차지 = '대전역' "
                               "and 매출금액 = 52000")
                  .Number("n"),
              1);

    Focus(E().매출처); // the lists answer again
    Type(QStringLiteral("한빛"));
    EXPECT_TRUE(E().lst매출처->isVisible());
    EXPECT_EQ(ui().messages.size(), 2u);
}

// A name pasted into a type-ahead box while the server is out of reach: the message is a real modal
// box (it takes the focus) shown after the paste was handled, and the pasted name stays in the box,
// in each client box of the report; once the server is back the box lists again.
TEST_F(DispatchOutageTest, ANamePastedDuringAnOutageStaysInItsBox)
{
    Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분, 부가세사용) values ('동방물류', 1, 1)");
    struct Case {
        const char* name;
        rTextBox* DispatchEntry::*box;
        ListBox* DispatchEntry::*list;
    };
    const Case cases[] = {
        {"매출처", &DispatchEntry::매출처, &DispatchEntry::lst매출처},
        {"매입처", &DispatchEntry::매입처, &DispatchEntry::lst매입처},
    };
    SetRealMessageBoxes(true);
    size_t told = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rTextBox* box = E().*c.box;
        ListBox* list = E().*c.list;
        proxy.Down();
        Press(win->버튼[7]); // 새로고침 fails: the day empty, the outage told
        ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, ++told));
        Focus(box);
        QApplication::clipboard()->setText(QStringLiteral("동방"));
        UserKeys::Key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, ++told));
        QTest::qWait(50);
        EXPECT_EQ(box->Text(), QStringLiteral("동방"));
        ASSERT_EQ(ui().messages.size(), told) << ui().Texts().join("|").toStdString();
        EXPECT_TRUE(ui().messages.back().text.contains(kOutOfReach));
        EXPECT_FALSE(list->isVisible());

        proxy.Up();
        Focus(box);
        UserKeys::Key(Qt::Key_End);
        Type(QStringLiteral("물"));
        EXPECT_EQ(box->Text(), QStringLiteral("동방물"));
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->List(0), QStringLiteral("동방물류"));
        EXPECT_EQ(ui().messages.size(), told);
        UserKeys::Key(Qt::Key_Escape);
        box->SetText(QString());
    }
}

// A dispatch picked while the server is out of reach: the one shown stays (key, fields, row), and a
// save once the server is back writes that one; the dispatch that could not be read keeps its values.
// Opened in the pop-up while the server is away, a dispatch does not open at all.
TEST_F(DispatchOutageTest, DispatchPickedDuringTheOutageIsNotOverwrittenByTheOneShown)
{
    const QString a = "20261216-0001", b = "20261216-0002";
    Query(companyDb, "update 배차일보 set 매출처 = '동해운수', 매출금액 = 777000, 상차지 = '울산' where 일련번호 = ?", {b});
    const auto stored = [&](const QString& key) {
        return QString(Query(companyDb, "select to_jsonb(t)::text as j from 배차일보 t where 일련번호 = ?", {key}).Text("j"))
            .toStdString();
    };
    const std::string storedB = stored(b);
    ASSERT_EQ(win->sp->CellTag(1, 1), a);
    ASSERT_EQ(win->sp->CellTag(1, 2), b);
    ClickCell(*win->sp, 2, 1);
    ASSERT_EQ(E().txtSel->text(), a);
    ASSERT_EQ(E().매출처->Text(), "한빛물산");
    ui().messages.clear();

    proxy.Down();
    ClickCell(*win->sp, 2, 2);
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[0].text.contains(kOutOfReach));
    EXPECT_EQ(E().txtSel->text(), a);
    EXPECT_EQ(E().매출처->Text(), "한빛물산");
    EXPECT_EQ(win->sp->ActiveRow(), 1);

    // the pop-up of another window for B: not opened while B cannot be read
    ui().messages.clear();
    int shown = 0;
    ui().onDialog = [&](QDialog&) {
        ++shown;
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(pop배차일보::EditDispatch(b, win.get()));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    proxy.Up();

    // the shown dispatch A changed and saved: A takes it, B keeps its values
    ui().messages.clear();
    Focus(E().상차지);
    Type(QStringLiteral("평택"));
    UserKeys::Key(Qt::Key_F2); // 저장
    EXPECT_EQ(stored(b), storedB);
    EXPECT_EQ(Query(companyDb, "select 상차지 from 배차일보 where 일련번호 = ?", {a}).Text("상차지"), "평택");
    EXPECT_EQ(Query(companyDb, "select count(*) as n from 배차일보 where 매출처 = '동해운수'").Number("n"), 1);
    // back: B picks as usual
    const int rowB = [&] {
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            if (win->sp->CellTag(1, r) == b)
                return r;
        return 0;
    }();
    ASSERT_GT(rowB, 0);
    ClickCell(*win->sp, 2, rowB);
    EXPECT_EQ(E().txtSel->text(), b);
    EXPECT_EQ(E().매출처->Text(), "동해운수");
}
// The window opened while the server is out of reach has no columns and no day; once the server is
// back, the next action (a save by F2, 새로고침, or nothing but a reopened connection) reads the
// layout and shows the day with its columns and totals as the database holds them, without
// reopening the window.
TEST_F(DispatchOutageTest, OpenedDuringAnOutageBecomesWholeOnTheNextAction)
{
    const QStringList headers{"날짜", "매출업체", "매출금액", "매입금액"};
    auto header = [&] {
        QStringList h;
        for (int c = 1; c <= win->sp->MaxCols(); ++c)
            h << win->sp->GetText(c, 0);
        return h;
    };
    enum class Step { SaveByF2, RefreshButton, ConnectionBack };
    const struct {
        const char* name;
        Step step;
    } cases[] = {{"F2", Step::SaveByF2}, {"새로고침", Step::RefreshButton}, {"connection back", Step::ConnectionBack}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win.reset();
        ui().messages.clear();
        proxy.Down();
        OpenWindow();
        EXPECT_EQ(win->sp->MaxCols(), 0);
        EXPECT_EQ(win->sp->MaxRows(), 0);
        ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        EXPECT_TRUE(ui().messages[0].text.contains(kOutOfReach));
        proxy.Up();
        switch (c.step) {
        case Step::SaveByF2:
            Focus(E().매출처);
            Type(QStringLiteral("면세상사"));
            Focus(E().매출금액);
            Type("70000");
            UserKeys::Key(Qt::Key_F2);
            break;
        case Step::RefreshButton:
            Press(win->버튼[7]);
            break;
        case Step::ConnectionBack:
            Focus(E().매출처);
            Type(QStringLiteral("한빛")); // the type-ahead reopens the connection
            break;
        }
        QTest::qWait(300); // whatever was queued meanwhile has run
        EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(header(), headers);
        EXPECT_EQ(GridKeys(), StoredKeys());
        EXPECT_EQ(win->spb->MaxCols(), win->sp->MaxCols());
        EXPECT_EQ(win->spb->GetText(3, 1), Amount(StoredSum("매출금액")));
        EXPECT_EQ(win->spb->GetText(4, 1), Amount(StoredSum("매입금액")));
        for (int r = 1; r <= win->sp->MaxRows(); ++r) {
            const Recordset d = Query(companyDb, "select 매출처, 매출금액 from 배차일보 where 일련번호 = ?", {GridKeys()[r - 1]});
            EXPECT_EQ(win->sp->GetText(2, r), d.Text("매출처"));
            EXPECT_EQ(win->sp->GetText(3, r), Amount(d.Number("매출금액")));
        }
        // a reload afterwards changes nothing
        Press(win->버튼[7]);
        EXPECT_EQ(header(), headers);
        EXPECT_EQ(GridKeys(), StoredKeys());
    }
    EXPECT_EQ(StoredKeys().size(), 10); // the nine and the one saved by F2
}


// A row picked while the server is out of reach, with the list scrolled sideways to the amounts: the
// row of the dispatch shown is selected again where the user left the list, not at its first column.
TEST_F(DispatchOutageTest, AFailedPickKeepsTheSidewaysPosition)
{
    Query(companyDb, WideLayoutSql(), WideLayoutValues());
    win.reset();
    OpenWindow();
    Spread& sp = *win->sp;
    ASSERT_EQ(sp.MaxRows(), 9);
    ASSERT_GT(sp.horizontalScrollBar()->maximum(), 0); // wider than the window
    sp.horizontalScrollBar()->setValue(sp.horizontalHeader()->sectionPosition(14) - 7); // 매출금액
    const int kept = sp.horizontalScrollBar()->value();
    ASSERT_GT(kept, 0);
    ClickCell(sp, 16, 1);
    ASSERT_EQ(E().txtSel->text(), "20261216-0001");
    ASSERT_EQ(sp.horizontalScrollBar()->value(), kept);
    ui().messages.clear();

    proxy.Down();
    ClickCell(sp, 16, 2);
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(E().txtSel->text(), "20261216-0001");
    EXPECT_EQ(sp.ActiveRow(), 1);
    EXPECT_EQ(sp.horizontalScrollBar()->value(), kept);
    EXPECT_EQ(win->spb->horizontalScrollBar()->value(), kept);

    proxy.Up();
    ui().messages.clear();
    ClickCell(sp, 16, 2);
    EXPECT_EQ(E().txtSel->text(), "20261216-0002");
    EXPECT_EQ(sp.horizontalScrollBar()->value(), kept);
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
}

using UserKeys::Compose;

// 16일 shown, the server out of reach, another day chosen (Page Up to 17일, or Page Down from 18일):
// the box holds no memo of another day; 메모저장 once the server is back writes nothing, reads the
// day again and shows 17일's own memo with its list; a memo typed then is saved on 17일.
TEST_F(DispatchOutageTest, ADayChosenDuringAnOutageKeepsNoMemoOfAnotherDay)
{
    Query(companyDb, "insert into 하루메모 (날짜, 메모) values ('2026-12-16', '16일 메모'), ('2026-12-17', '17일 메모'), "
                     "('2026-12-18', '18일 메모')");
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매출금액) values ('20261217-0001', '2026-12-17', '동해운수', "
                     "90000)");
    const auto storedMemos = [&] {
        return QString(Query(companyDb, "select string_agg(날짜 || '=' || 메모, ',' order by 날짜) as m from 하루메모").Text("m"));
    };
    const QString stored = storedMemos();
    const struct {
        const char* name;
        int daysBefore; // Page Up pressed before the outage
        Qt::Key key;
        const char* memoBefore;
    } cases[] = {{"Page Up from 16일", 0, Qt::Key_PageUp, "16일 메모"}, {"Page Down from 18일", 2, Qt::Key_PageDown, "18일 메모"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win.reset();
        OpenWindow();
        Focus(E().매출처);
        for (int i = 0; i < c.daysBefore; ++i)
            UserKeys::Key(Qt::Key_PageUp);
        ASSERT_EQ(win->하루메모->toPlainText(), QString::fromUtf8(c.memoBefore));
        ui().messages.clear();

        proxy.Down();
        UserKeys::Key(c.key);
        EXPECT_EQ(E().날짜->Date(), QDate(2026, 12, 17));
        ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(win->sp->MaxRows(), 0);
        EXPECT_EQ(win->하루메모->toPlainText(), QString());
        proxy.Up();

        Press(win->버튼[6]); // 메모저장, nothing typed
        EXPECT_EQ(storedMemos(), stored);
        EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(win->하루메모->toPlainText(), QStringLiteral("17일 메모"));
        EXPECT_EQ(GridKeys(), QStringList{"20261217-0001"});
        EXPECT_EQ(E().날짜->Date(), QDate(2026, 12, 17));

        Focus(win->하루메모);
        UserKeys::Key(Qt::Key_End);
        Compose(QStringLiteral("추가"));
        Press(win->버튼[6]);
        EXPECT_EQ(Query(companyDb, "select 메모 from 하루메모 where 날짜 = '2026-12-17'").Text("메모"), "17일 메모추가");
        EXPECT_EQ(Query(companyDb, "select count(*) as n from 하루메모 where 날짜 = '2026-12-17'").Number("n"), 1);
        Query(companyDb, "update 하루메모 set 메모 = '17일 메모' where 날짜 = '2026-12-17'");
        EXPECT_EQ(storedMemos(), stored);
    }
}

// The window opened while the server is out of reach: clicks into its empty list, while the server
// is away and once it is back, store no layout; 새로고침 and a reopened window show the stored one.
TEST_F(DispatchOutageTest, OpenedDuringAnOutageStoresNoEmptyLayout)
{
    const auto layout = [&] {
        const Recordset rs = Query(companyDb, "select 순서배열, 길이배열 from 출력폼 where 사용자 = 'kim'");
        return rs.Text("순서배열") + "|" + rs.Text("길이배열");
    };
    const QString stored = layout();
    ASSERT_EQ(stored, "1,2,15,16,|1200,1500,1100,1100,");
    auto clickList = [&] { ClickIntoList(*win->sp); };
    win.reset();
    ui().messages.clear();
    proxy.Down();
    OpenWindow();
    ASSERT_EQ(win->sp->MaxCols(), 0);
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    clickList();
    EXPECT_EQ(layout(), stored);
    proxy.Up();
    clickList();
    EXPECT_EQ(layout(), stored);
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();

    Press(win->버튼[7]); // 새로고침
    EXPECT_EQ(win->sp->MaxCols(), 4);
    EXPECT_EQ(GridKeys(), StoredKeys());
    clickList(); // the layout read: a click stores it as shown
    EXPECT_EQ(layout(), stored);
    win.reset();
    OpenWindow();
    EXPECT_EQ(win->sp->MaxCols(), 4);
    EXPECT_EQ(layout(), stored);
}

// What the clerk types stays through a 새로고침 that fails, before or after it (typed keys, Korean
// composed by the input method, a pasted name), and is saved once the server is back.
TEST_F(DispatchOutageTest, AFailedRefreshLeavesTheEntryBeingTyped)
{
    Query(companyDb, "insert into 거래처정보 (거래처명, 거래처구분, 부가세사용) values ('동방', 0, 1)");
    SetRealMessageBoxes(true);
    enum class Into { Focus, Click }; // the box reached by the focus, or clicked with the mouse
    const struct {
        const char* name;
        bool typedFirst; // else 새로고침 fails first
        bool paste;
        Into into;
    } cases[] = {{"typed, then 새로고침", true, false, Into::Focus},
                 {"새로고침, then typed", false, false, Into::Focus},
                 {"새로고침, then pasted", false, true, Into::Focus},
                 {"새로고침, then clicked and pasted", false, true, Into::Click},
                 {"clicked and pasted, then 새로고침", true, true, Into::Click}};
    size_t told = 0;
    int saved = 0;
    // at least one message more, answered
    const auto answered = [&] {
        EXPECT_TRUE(UserKeys::WaitForAnswered(ui().messages, told + 1));
        QTest::qWait(50);
        EXPECT_TRUE(UserKeys::WaitForAnswered(ui().messages, told + 1));
        told = ui().messages.size();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto type = [&] {
            if (c.into == Into::Click) {
                UserKeys::Activate(*win);
                QTest::mouseClick(&E().매출처->Edit(), Qt::LeftButton); // the whole list cannot be read
                QApplication::processEvents();
                answered();
                Focus(E().매출처);
            } else {
                Focus(E().매출처);
            }
            if (c.paste) {
                QApplication::clipboard()->setText(QStringLiteral("동방"));
                UserKeys::Key(Qt::Key_V, Qt::ControlModifier);
            } else {
                Compose(QStringLiteral("동방"));
            }
            if (c.into == Into::Focus)
                answered(); // the list cannot be read
            QTest::qWait(50);
            EXPECT_EQ(E().매출처->Text(), QStringLiteral("동방"));
            Focus(E().매출금액);
            Type("52000");
        };
        auto refresh = [&] {
            Press(win->버튼[7]);
            answered();
        };
        proxy.Down();
        if (c.typedFirst) {
            type();
            refresh();
        } else {
            refresh();
            type();
            refresh(); // again, with the entry typed
        }
        EXPECT_EQ(E().매출처->Text(), QStringLiteral("동방"));
        EXPECT_EQ(E().매출금액->TextVal(), "52000");
        EXPECT_EQ(ui().messages.size(), told) << ui().Texts().join("|").toStdString();
        proxy.Up();
        Focus(E().매출금액);
        UserKeys::Key(Qt::Key_F2);
        QTest::qWait(100);
        EXPECT_EQ(Query(companyDb, "select count(*) as n from 배차일보 where 매출처 = '동방' and 매출금액 = 52000").Number("n"),
                  ++saved);
        EXPECT_EQ(E().매출처->Text(), QString()); // saved: a new entry
        told = ui().messages.size();
    }
}

// 서울80바1234 picked with its bank, phone and tonnage; "경기90사" typed and its list shown; the
// connection cut before Enter; the server back, the sales side and amounts typed, 저장: the dispatch
// holds 경기90사5678 with nothing of the vehicle picked before, and the vehicle register keeps
// 경기90사5678's own account. With the server up the same pick fills 경기90사5678's own data.
TEST_F(DispatchOutageTest, AVehiclePickedAsTheConnectionDiesTakesNothingOfThePreviousOne)
{
    Query(companyDb, "insert into 차량정보 (차량번호, 톤수, 차종, 전화번호, 은행명, 계좌번호, 부가세사용, 차량구분) values "
                     "('서울80바1234', '5톤', '카고', '01011111111', '국민은행', '111-11-1111', 1, 1), "
                     "('경기90사5678', '11톤', '윙바디', '01022222222', '신한은행', '222-22-2222', 1, 1)");
    const auto vehicle = [&] {
        return QStringList{E().차량번호->Text(), E().차량톤수->Text(), E().차종->Text(), E().차량연락처->TextVal(),
                           E().예금주->Text(), E().계좌번호->Text()}
            .join('/');
    };
    const auto pick = [&](const QString& typed) {
        Focus(E().차량번호);
        UserKeys::Key(Qt::Key_A, Qt::ControlModifier);
        Type(typed);
        ASSERT_TRUE(E().lst차량번호->isVisible());
    };
    const auto enter = [&] {
        UserKeys::Key(Qt::Key_Return);
        QApplication::processEvents();
    };
    for (bool outage : {true, false}) {
        SCOPED_TRACE(outage ? "connection cut before Enter" : "server up");
        E().ClearFields();
        pick(QStringLiteral("서울80바"));
        enter();
        ASSERT_EQ(vehicle(), QStringLiteral("서울80바1234/5톤/카고/01011111111/국민은행/111-11-1111"));

        pick(QStringLiteral("경기90사"));
        if (outage)
            proxy.Down();
        enter();
        proxy.Up();
        EXPECT_EQ(vehicle(), outage ? QStringLiteral("경기90사5678/////")
                                    : QStringLiteral("경기90사5678/11톤/윙바디/01022222222/신한은행/222-22-2222"));
        EXPECT_EQ(E().비고->Text(), "5678");
    }

    // the dispatch of the failed pick saved once the server is back
    E().ClearFields();
    pick(QStringLiteral("서울80바"));
    enter();
    pick(QStringLiteral("경기90사"));
    proxy.Down();
    enter();
    proxy.Up();
    ui().messages.clear();
    Focus(E().매출처);
    Type(QStringLiteral("한빛물산"));
    UserKeys::Key(Qt::Key_Escape);
    Focus(E().매출금액);
    Type("300000");
    Focus(E().매입금액);
    Type("250000");
    UserKeys::Key(Qt::Key_F2);
    Recordset saved = Query(companyDb, "select coalesce(차량톤수, '') || '/' || coalesce(차량연락처, '') || '/' || "
                                       "coalesce(예금주, '') || '/' || coalesce(계좌번호, '') as v, count(*) over () as n "
                                       "from 배차일보 where 차량번호 = '경기90사5678'");
    ASSERT_EQ(saved.Number("n"), 1) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(saved.Text("v"), "///");
    EXPECT_EQ(Query(companyDb, "select 은행명 || '/' || 계좌번호 || '/' || 전화번호 as v from 차량정보 "
                               "where 차량번호 = '경기90사5678'")
                  .Text("v"),
              "신한은행/222-22-2222/01022222222");
}

// A sales client picked as the connection dies: the loading place and item of the client picked
// before do not stay beside it, in the report and in the pop-up.
TEST_F(DispatchOutageTest, AClientPickedAsTheConnectionDiesTakesNothingOfThePreviousOne)
{
    Query(companyDb, "update 거래처정보 set 상차지 = '평택', 품목 = '전자부품' where 거래처명 = '한빛물산'");
    Query(companyDb, "update 거래처정보 set 상차지 = '울산', 품목 = '철강' where 거래처명 = '면세상사'");
    const auto run = [&](DispatchEntry& e) {
        const auto pick = [&](const QString& typed) {
            Focus(e.매출처);
            UserKeys::Key(Qt::Key_A, Qt::ControlModifier);
            Type(typed);
            ASSERT_TRUE(e.lst매출처->isVisible());
            UserKeys::Key(Qt::Key_Down);
            UserKeys::Key(Qt::Key_Return);
        };
        pick(QStringLiteral("한빛"));
        ASSERT_EQ(e.상차지->Text() + "/" + e.품목->Text(), QStringLiteral("평택/전자부품"));
        pick(QStringLiteral("면세"));
        ASSERT_EQ(e.상차지->Text() + "/" + e.품목->Text(), QStringLiteral("울산/철강"));
        pick(QStringLiteral("한빛"));
        ASSERT_EQ(e.상차지->Text() + "/" + e.품목->Text(), QStringLiteral("평택/전자부품"));
        Focus(e.매출처);
        UserKeys::Key(Qt::Key_A, Qt::ControlModifier);
        Type(QStringLiteral("면세"));
        ASSERT_TRUE(e.lst매출처->isVisible());
        UserKeys::Key(Qt::Key_Down);
        proxy.Down();
        UserKeys::Key(Qt::Key_Return);
        proxy.Up();
        EXPECT_EQ(e.매출처->Text(), QStringLiteral("면세상사"));
        EXPECT_EQ(e.상차지->Text() + "/" + e.품목->Text(), "/");
    };
    {
        SCOPED_TRACE("report");
        run(E());
    }
    {
        SCOPED_TRACE("pop-up");
        bool shown = false;
        ui().onDialog = [&](QDialog& d) {
            shown = true;
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            run(*static_cast<pop배차일보&>(d).entry);
            return int(QDialog::Rejected);
        };
        pop배차일보::EditDispatch("", win.get());
        EXPECT_TRUE(shown);
    }
}
