// The daily collections and payments window on subul: typing and saving as a case table, the client
// names offered while the name cell is typed, the kind
// refusal, an update of a row deleted elsewhere, a save repeated with the same booking token, a
// backend killed during a save, delete,
// F7, the work-kind switch, and deposit receipts one per selected row read back from the PDF.
#include "GridKit.h"
#include "ImeKeys.h"
#include "PgProxy.h"
#include "PrintTestKit.h"
#include "MessageLoops.h"
#include "TestKit.h"
#include "UserKeys.h"
#include "receipts_print.h"
#include "receipts_kill.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "dormant/receipts/frm수불관리.h"
#include "shell/Func.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace modMain;

class ReceiptsCollectionsTest : public NoPrinterDbTest {
protected:
    void SetUp() override
    {
        NoPrinterDbTest::SetUp();
        Query(companyDb, "insert into codecomp (compname) values ('가나상사')");
        Query(companyDb, "insert into 거래처원장 (날짜, 거래처명, 적요, 차변, 대변) values "
                         "('1900-01-01', '가나상사', '기초', 50000, 0), ('2024-05-01', '가나상사', '운송', 30000, 0),"
                         "('2008-05-01', '가나상사', '이전', 99, 0)");
        w = std::make_unique<frm수불관리>();
        ShowActive(*w, QSize(1000, 560));
    }
    void TearDown() override
    {
        w.reset();
        NoPrinterDbTest::TearDown();
    }
    void entry(const QString& name, const QString& kind, const QString& amount, const QString& memo)
    {
        w->sp2->SetText(1, 1, name);
        w->sp2->SetText(3, 1, kind);
        w->sp2->SetText(5, 1, amount);
        w->sp2->SetText(6, 1, memo);
    }
    void save()
    {
        ui().answers = {MsgResult::Yes};
        w->SaveEntry();
    }
    QList<QStringList> stored()
    {
        QList<QStringList> out;
        Recordset rs = Query(companyDb, "select eday, spart, compname, sgubun, vmoney, vetc from subul order by id");
        for (; !rs.Eof(); rs.MoveNext())
            out << QStringList{rs.Text("eday"), rs.Text("spart"), rs.Text("compname"), rs.Text("sgubun"),
                               rs.Text("vmoney"), rs.Text("vetc")};
        return out;
    }
    std::unique_ptr<frm수불관리> w;
};

TEST_F(ReceiptsCollectionsTest, TypingAndSavingCases)
{
    EXPECT_EQ(w->fndEday->Date(), QDate(2026, 12, 16));
    EXPECT_EQ(w->sp->MaxRows(), 0);
    EXPECT_EQ(w->sp1->GetText(5, 1), "");
    struct Case {
        const char* what;
        QString name, kind, amount, memo;
        QString message;          // empty: saved
        QStringList lastStored;   // the last subul row after the save
    } cases[] = {
        {"kind 2, amount with separators", " 가나상사 ", "2", "35,000", "입금", "", {"2026-12-16", "0", "가나상사", "2", "35000", "입금"}},
        {"a half rounds away from zero", "가나상사", "1", "1500.5", "", "", {"2026-12-16", "0", "가나상사", "1", "1501", ""}},
        {"kind 5 is refused", "가나상사", "5", "100", "x", "구분(G)은 1~4 중에서 입력하세요.", {"2026-12-16", "0", "가나상사", "1", "1501", ""}},
        {"a blank kind is refused", "가나상사", "", "100", "x", "구분(G)은 1~4 중에서 입력하세요.", {"2026-12-16", "0", "가나상사", "1", "1501", ""}},
    };
    for (const Case& c : cases) {
        entry(c.name, c.kind, c.amount, c.memo);
        ui().messages.clear();
        save();
        QStringList shown = ui().Texts();
        shown.removeAll("저장하시겠습니까?");
        EXPECT_EQ(shown, c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.what;
        EXPECT_EQ(stored().last(), c.lastStored) << c.what;
        // A refused entry stays in the row; a saved one leaves it empty.
        EXPECT_EQ(w->sp2->GetText(5, 1).isEmpty(), c.message.isEmpty()) << c.what;
    }
    EXPECT_EQ(stored().size(), 2);
    // The list: each client's ledger balance, kind names, the 64-bit total.
    QList<QStringList> listed = GridRows(*w->sp);
    for (QStringList& r : listed)
        r = r.mid(0, 6);
    EXPECT_EQ(listed,
              (QList<QStringList>{{"가나상사", "80,000", "2", "무통장", "35,000", "입금"}, {"가나상사", "80,000", "1", "현금", "1,501", ""}}));
    EXPECT_EQ(w->sp1->GetText(5, 1), "36,501");

    // Payments list only spart 1, with the other caption.
    w->작업구분[1]->click();
    EXPECT_EQ(w->sp->GetText(2, 0), "미지급금");
    EXPECT_EQ(w->sp->MaxRows(), 0);
    EXPECT_EQ(w->sp1->GetText(5, 1), "");
}

TEST_F(ReceiptsCollectionsTest, NameCellOffersClientsAsTyped)
{
    Query(companyDb, "insert into codecomp (compname) values ('가나다운송'), ('한빛_물류'), ('한빛물류')");
    struct Case {
        QString typed;
        QStringList offered;        // the list under the cell; empty: no list
        std::vector<Qt::Key> keys;  // pressed in the cell afterwards
        QString name;               // the cell afterwards
        bool balance;               // column 2 holds the client's balance
        int column;                 // the active column afterwards
    } cases[] = {
        {"가나", {"가나다운송", "가나상사"}, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "가나상사", true, 3},
        {"가나", {"가나다운송", "가나상사"}, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Return},
         "가나다운송", true, 3},
        {"가나", {"가나다운송", "가나상사"}, {Qt::Key_Return}, "가나", false, 3},   // none highlighted
        {"상사", {"가나상사"}, {Qt::Key_Escape}, "상사", false, 1},
        {"_", {"한빛_물류"}, {Qt::Key_Down, Qt::Key_Return}, "한빛_물류", true, 3}, // "_" is a letter here
        {"없는", {}, {Qt::Key_Return}, "없는", false, 3},
    };
    for (const Case& c : cases) {
        w->NewEntry();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        Spread* g = w->sp2;
        g->SetActiveCell(1, 1);
        g->setFocus();
        g->SetEditMode(true);
        QApplication::processEvents();
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << c.typed.toStdString();
        QInputMethodEvent typed;
        typed.setCommitString(c.typed);
        QApplication::sendEvent(editor, &typed);
        QStringList offered;
        if (w->lstCode->isVisible())
            for (int i = 0; i < w->lstCode->count(); ++i)
                offered << w->lstCode->item(i)->text();
        EXPECT_EQ(offered, c.offered) << c.typed.toStdString();
        for (Qt::Key k : c.keys) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << c.typed.toStdString() << " key " << int(k);
            QTest::keyClick(focus, k);
        }
        QApplication::processEvents();
        g->SetEditMode(false);
        EXPECT_FALSE(w->lstCode->isVisible()) << c.typed.toStdString();
        EXPECT_EQ(g->GetText(1, 1), c.name) << c.typed.toStdString();
        EXPECT_EQ(g->GetText(2, 1).isEmpty(), !c.balance) << c.typed.toStdString();
        if (c.balance)
            EXPECT_EQ(Vb::ValAmount(g->GetText(2, 1)), Func::GetClientBalance(c.name)) << c.typed.toStdString();
        EXPECT_EQ(g->ActiveCol(), c.column) << c.typed.toStdString();
    }
}

TEST_F(ReceiptsCollectionsTest, HangulComposedIntoTheNameCellFindsTheClient)
{
    Query(companyDb, "insert into codecomp (compname) values ('가나다운송')");
    w->NewEntry();
    QApplication::processEvents();
    ClickCell(*w->sp2, 1, 1);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor) && w->sp2->isAncestorOf(editor))
        << "the cell's editor holds the focus before the first key";
    ImeKeys::Type("가나상");
    EXPECT_EQ(QApplication::focusWidget(), editor);
    ImeKeys::Finish("상");
    QStringList offered;
    if (w->lstCode->isVisible())
        for (int i = 0; i < w->lstCode->count(); ++i)
            offered << w->lstCode->item(i)->text();
    EXPECT_EQ(offered, QStringList{"가나상사"});
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(w->sp2->GetText(1, 1), "가나상사");
    EXPECT_EQ(Vb::ValAmount(w->sp2->GetText(2, 1)), Func::GetClientBalance("가나상사"));
    EXPECT_EQ(w->sp2->ActiveCol(), 3);
}

TEST_F(ReceiptsCollectionsTest, UpdateKeepsKeyAndKindAndReportsARowDeletedElsewhere)
{
    entry("가나상사", "3", "7000", "카드");
    save();
    ASSERT_EQ(w->sp->MaxRows(), 1);
    w->작업구분[1]->setChecked(true); // the kind of a listed row is not changed by an update
    w->TakeListRow(1);
    EXPECT_EQ(w->sp2->GetText(0, 1), "1");
    w->sp2->SetText(5, 1, "8,000");
    save();
    EXPECT_EQ(stored(), (QList<QStringList>{{"2026-12-16", "0", "가나상사", "3", "8000", "카드"}}));

    w->작업구분[0]->setChecked(true);
    w->data_load();
    w->TakeListRow(1);
    Query(companyDb, "delete from subul");
    w->sp2->SetText(5, 1, "9000");
    ui().messages.clear();
    save();
    EXPECT_EQ(ui().Texts().last(), "선택하신 자료가 저장되어있지 않습니다.\n다른 작업자에 의해 삭제되었을수도 있으니 확인 바랍니다.");
    EXPECT_EQ(w->sp2->GetText(1, 1), "가나상사");
    EXPECT_EQ(w->sp2->GetText(5, 1).remove(','), "9000");
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(ReceiptsCollectionsTest, ASaveRepeatedAfterALostReplyBooksOnce)
{
    // The first save committed but its reply was lost: the row with the entry's token exists.
    w->bookingToken = "token-1";
    Query(companyDb, "insert into subul (eday, spart, compname, sgubun, vmoney, vetc, 예약토큰) "
                     "values ('2026-12-16', 0, '가나상사', 1, 500, '', 'token-1')");
    entry("가나상사", "1", "500", "재시도");
    save();
    EXPECT_EQ(stored(), (QList<QStringList>{{"2026-12-16", "0", "가나상사", "1", "500", "재시도"}}));
    EXPECT_EQ(w->bookingToken, "");
    // The next entry books a new row.
    entry("가나상사", "1", "600", "");
    save();
    EXPECT_EQ(stored().size(), 2);
}

// The reply to the save's commit lost: the user is told it may have been saved (not a failure) and
// the list loads again and shows it; saved again, the entry's token lands on the same row.
TEST_F(ReceiptsCollectionsTest, ASaveWhoseReplyWasLostIsToldAndBooksOnce)
{
    PgProxy proxy;
    RouteThroughProxy(proxy, centralDb);
    OpenAll();
    ui().messages.clear();
    auto press = [&] {
        ui().answers = {MsgResult::Yes};
        QTest::mouseClick(w->btn저장->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    };
    entry("가나상사", "1", "700", "응답 유실");
    proxy.DropNextCommittedReply();
    press();
    EXPECT_EQ(proxy.DroppedReplies(), 1);
    EXPECT_EQ(ui().Texts(), (QStringList{"저장하시겠습니까?", OutcomeUnknownText()}));
    EXPECT_EQ(stored(), (QList<QStringList>{{"2026-12-16", "0", "가나상사", "1", "700", "응답 유실"}}));
    QApplication::processEvents();
    EXPECT_EQ(w->sp->MaxRows(), 1); // the list shows what was written
    EXPECT_EQ(w->sp2->GetText(6, 1), "응답 유실"); // the entry stays

    ui().messages.clear();
    press();
    QApplication::processEvents();
    EXPECT_EQ(ui().Texts(), QStringList{"저장하시겠습니까?"});
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(w->sp->MaxRows(), 1);
}

TEST_F(ReceiptsCollectionsTest, ABackendKilledDuringASaveBooksOnceWhenSavedAgain)
{
    entry("가나상사", "2", "2,500", "끊긴 저장");
    ExpectSaveKilled(ui(), companyDb, "subul", [this] { save(); });
    EXPECT_LE(stored().size(), 1);
    EXPECT_EQ(w->sp2->GetText(6, 1), "끊긴 저장");
    save();
    EXPECT_EQ(ui().Texts(), QStringList{"저장하시겠습니까?"});
    EXPECT_EQ(stored(), (QList<QStringList>{{"2026-12-16", "0", "가나상사", "2", "2500", "끊긴 저장"}}));
    EXPECT_EQ(w->sp->MaxRows(), 1);
}

TEST_F(ReceiptsCollectionsTest, DeleteAndF7)
{
    for (const char* amount : {"100", "200"}) {
        entry("가나상사", "1", amount, "");
        save();
    }
    ui().messages.clear();
    w->DeleteEntry();
    EXPECT_EQ(ui().Texts(), QStringList{"삭제할 자료를 선택하세요."});
    w->TakeListRow(1);
    ui().answers = {MsgResult::No};
    w->DeleteEntry();
    EXPECT_EQ(stored().size(), 2);
    ui().answers = {MsgResult::Yes};
    w->DeleteEntry();
    EXPECT_EQ(stored().size(), 1);
    EXPECT_EQ(w->sp->MaxRows(), 1);
    EXPECT_EQ(w->sp2->GetText(7, 1), "");
    EXPECT_EQ(w->sp1->GetText(5, 1), "200");

    // F7: the row leaves the display, and its amount the bar
    w->sp->SetActiveCell(1, 1);
    w->KeyUpAnywhere(Qt::Key_F7);
    EXPECT_EQ(w->sp->MaxRows(), 0);
    EXPECT_EQ(w->sp1->GetText(5, 1), "");
    EXPECT_EQ(stored().size(), 1);
    w->NewEntry();
    EXPECT_EQ(w->sp->MaxRows(), 1);
    EXPECT_EQ(w->sp1->GetText(5, 1), "200");
}

// Enter on a control outside the two grids moves on as Tab does, and does nothing else.
TEST_F(ReceiptsCollectionsTest, EnterOutsideTheGridsMovesOnAsTab)
{
    const auto pressOn = [](QWidget* start, Qt::Key key) {
        start->setFocus();
        QApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
        // a grid holds the focus in its cell's editor: the grid is the control
        QWidget* now = QApplication::focusWidget();
        for (QWidget* w = now; w; w = w->parentWidget())
            if (auto* grid = dynamic_cast<Spread*>(w))
                return static_cast<QWidget*>(grid);
        return now;
    };
    for (QWidget* start : std::initializer_list<QWidget*>{w->작업구분[0], w->작업구분[1]}) {
        QWidget* afterTab = pressOn(start, Qt::Key_Tab);
        ASSERT_NE(afterTab, start);
        EXPECT_EQ(pressOn(start, Qt::Key_Return), afterTab);
    }
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(ReceiptsCollectionsTest, ReceiptsOnePerSelectedRow)
{
    const char* names[] = {"일상사", "이상사", "삼상사", "사상사", "오상사"};
    const char* amounts[] = {"5500", "1000", "1", "-1100", "12100"};
    for (int i = 0; i < 5; ++i) {
        entry(QString::fromUtf8(names[i]), "2", amounts[i], "");
        save();
    }
    ASSERT_EQ(w->sp->MaxRows(), 5);
    ui().messages.clear();
    w->PrintReceipts();
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 내용이 없습니다."});

    struct Case {
        const char* what;
        std::vector<std::array<int, 2>> blocks; // row ranges
        int question;
        int pages;
        QStringList names;
    } cases[] = {
        {"three rows one by one", {{1, 1}, {3, 3}, {4, 4}}, 3, 2, {"일상사", "삼상사", "사상사"}},
        {"four rows", {{1, 1}, {2, 2}, {3, 3}, {5, 5}}, 4, 2, {"일상사", "이상사", "삼상사", "오상사"}},
        {"a Shift range of five", {{1, 5}}, 5, 3, {"일상사", "이상사", "삼상사", "사상사", "오상사"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList pages;
        ASSERT_NO_FATAL_FAILURE(PrintSelectedReceipts(*w, ui(), pdfPath(), c.blocks, c.question, pages));
        EXPECT_EQ(pages.size(), c.pages) << c.what;
        const QString all = pages.join('\n');
        for (const QString& n : c.names)
            EXPECT_EQ(all.count(n), 2) << c.what << " " << n.toStdString(); // both copies
    }
}

TEST(ReceiptsSplit, SupplyAndVat)
{
    struct Case {
        double amount, supply, vat;
    } cases[] = {{5500, 5000, 500}, {1000, 909, 91}, {1, 1, 0}, {-1100, -999, -101}, {12100, 11000, 1100}, {1234, 1122, 112}};
    for (const Case& c : cases) {
        const auto [supply, vat] = frm수불관리::SplitAmount(c.amount);
        EXPECT_EQ(supply, c.supply) << c.amount;
        EXPECT_EQ(vat, c.vat) << c.amount;
    }
}

// The entry row through an outage (every connection cut, new ones refused), its messages answered in
// real modal boxes that take the focus and make the grid close its cell editor: a key typed into the
// name cell, then Enter in the memo cell, whose save asks and meets the outage, all from inside the
// cell editor's handlers. The window lives on with what was typed, and once the server is back the
// name cell lists the clients again and the same entry saves.
TEST_F(ReceiptsCollectionsTest, TheEntryRowTypedDuringAnOutageSurvivesRealMessageBoxes)
{
    PgProxy proxy;
    RouteThroughProxy(proxy, centralDb);
    OpenAll();
    ui().messages.clear();
    auto click = [&](int col) {
        UserKeys::Activate(*w);
        ClickCell(*w->sp2, col, 1);
        QApplication::processEvents();
    };
    proxy.Down();
    SetRealMessageBoxes(true);
    click(1);
    UserKeys::Type("d");
    ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, 1));
    QTest::qWait(50);
    EXPECT_EQ(w->sp2->GetText(1, 1), "d");
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[0].text.contains(QStringLiteral("다시 연결하지 못했습니다")));

    w->sp2->SetText(3, 1, "1");
    w->sp2->SetText(5, 1, "700");
    click(6);
    UserKeys::Type("m");
    UserKeys::Key(Qt::Key_Return); // the save: its question (yes), then the outage
    ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, 3));
    QTest::qWait(50);
    ASSERT_EQ(ui().messages.size(), 3u) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(ui().messages[1].text, QStringLiteral("저장하시겠습니까?"));
    EXPECT_TRUE(ui().messages[2].text.startsWith(QStringLiteral("자료 저장중 오류가 발생했습니다.")))
        << ui().messages[2].text.toStdString();
    EXPECT_EQ(w->sp2->GetText(6, 1), "m");
    EXPECT_EQ(w->sp2->GetText(1, 1), "d");

    proxy.Up();
    click(1);
    UserKeys::Type(QStringLiteral("나"));
    ASSERT_TRUE(w->lstCode->isVisible());
    EXPECT_EQ(w->lstCode->List(0), QStringLiteral("가나상사"));
    UserKeys::Key(Qt::Key_Down);
    UserKeys::Key(Qt::Key_Return); // picks it
    EXPECT_EQ(w->sp2->GetText(1, 1), QStringLiteral("가나상사"));
    click(6);
    UserKeys::Key(Qt::Key_F2);
    UserKeys::Key(Qt::Key_Return);
    ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, 4));
    QTest::qWait(50);
    EXPECT_EQ(ui().messages.size(), 4u) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(stored(), (QList<QStringList>{{"2026-12-16", "0", QStringLiteral("가나상사"), "1", "700", "m"}}));
}

namespace {

// Korean typed into the focused editor as an input method sends it: each composing step, then the
// committed text.
void Compose(QWidget* editor, const QStringList& steps, const QString& commit)
{
    for (const QString& step : steps) {
        QInputMethodEvent composing(step, {});
        QApplication::sendEvent(editor, &composing);
    }
    QInputMethodEvent done;
    done.setCommitString(commit);
    QApplication::sendEvent(editor, &done);
    QApplication::processEvents();
}

} // namespace

// A lookup that meets the outage from inside the name cell editor's change handler: its message is
// not shown while the handler runs (a real modal box there takes the editor from under it), only
// once the key's handling has returned; what was typed stays.
TEST_F(ReceiptsCollectionsTest, TheNameCellsOutageMessageWaitsUntilTheEditorsHandlerReturned)
{
    PgProxy proxy;
    RouteThroughProxy(proxy, centralDb);
    OpenAll();
    ui().messages.clear();
    SetRealMessageBoxes(true);
    proxy.Down();
    UserKeys::Activate(*w);
    ClickCell(*w->sp2, 1, 1);
    QWidget* grid = QApplication::focusWidget(); // the grid, or the cell's editor waiting for a key
    ASSERT_TRUE(grid == w->sp2 || w->sp2->isAncestorOf(grid));
    QTest::keyClick(grid, 'd'); // begins the cell's edit, whose change looks the names up
    EXPECT_EQ(ui().messages.size(), 0u) << "shown inside the handler: " << ui().Texts().join("|").toStdString();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, 1));
    QTest::qWait(50);
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[0].text.contains(QStringLiteral("다시 연결하지 못했습니다")));
    EXPECT_EQ(w->sp2->GetText(1, 1), "d");
    proxy.Up();
    SetRealMessageBoxes(false);
}

// Enter in the memo cell asks "저장하시겠습니까?" from inside the cell editor's key handler, in a real
// modal box that takes the focus and makes the grid close its editor: the grid keeps that editor
// until its handler has returned (it is never deleted while the box is up), and the entry with the
// memo composed through the input method is saved.
TEST_F(ReceiptsCollectionsTest, TheMemoCellsQuestionKeepsItsEditorUntilTheKeyHandlerReturned)
{
    SetRealMessageBoxes(true);
    w->sp2->SetText(1, 1, QStringLiteral("가나상사"));
    w->sp2->SetText(3, 1, "2");
    w->sp2->SetText(5, 1, "12000");
    UserKeys::Activate(*w);
    ClickCell(*w->sp2, 6, 1);
    UserKeys::Key(Qt::Key_F2);
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    Compose(editor, {QStringLiteral("ㅇ"), QStringLiteral("이"), QStringLiteral("입")}, QStringLiteral("입"));
    Compose(editor, {QStringLiteral("ㄱ"), QStringLiteral("그"), QStringLiteral("금")}, QStringLiteral("금"));
    ASSERT_EQ(editor->text(), QStringLiteral("입금"));
    bool deletedUnderTheBox = false, deleted = false;
    QObject::connect(editor, &QObject::destroyed, [&] {
        deleted = true;
        deletedUnderTheBox = QApplication::activeModalWidget() != nullptr;
    });
    ui().messages.clear();
    QTest::keyClick(editor, Qt::Key_Return); // the question, answered yes
    ASSERT_TRUE(UserKeys::WaitForAnswered(ui().messages, 1));
    QTest::qWait(50);
    EXPECT_EQ(ui().Texts(), QStringList{"저장하시겠습니까?"});
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(deletedUnderTheBox);
    EXPECT_EQ(stored(), (QList<QStringList>{{"2026-12-16", "0", QStringLiteral("가나상사"), "2", "12000", QStringLiteral("입금")}}));
    EXPECT_EQ(w->sp2->GetText(6, 1), "");
    SetRealMessageBoxes(false);
}

// The entry row has the list's columns in the light bar look: pink, no row number of its own, the
// name, kind, amount and memo open for typing, the balance and the kind's name shown only; a resize
// keeps what was typed and the look.
TEST_F(ReceiptsCollectionsTest, EntryRowHasTheLightBarLook)
{
    for (const QSize size : {QSize(1000, 560), QSize(1300, 700)}) {
        SCOPED_TRACE(size.width());
        entry("가나상사", "1", "1000", "메모");
        w->resize(size);
        QApplication::processEvents();
        Spread* g = w->sp2;
        EXPECT_EQ(g->MaxRows(), 1);
        EXPECT_EQ(g->model()->headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), "");
        for (int c = 1; c <= 6; ++c) {
            SCOPED_TRACE(c);
            EXPECT_EQ(g->Format(c, 1).backColor, QColor(255, 240, 240));
            EXPECT_FALSE(g->Format(c, 1).bold);
            EXPECT_EQ(g->Format(c, 1).locked, c == 2 || c == 4);
            EXPECT_EQ(g->ColWidth(c), w->sp->ColWidth(c));
        }
        EXPECT_TRUE(g->ColHidden(7));
        EXPECT_EQ(g->GetText(1, 1), "가나상사");
        EXPECT_EQ(g->GetText(6, 1), "메모");
        // the amount cell takes what is typed
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        g->SetText(5, 1, QString());
        g->SetActiveCell(5, 1);
        g->setFocus();
        for (const QChar ch : QStringLiteral("2500")) {
            QTest::keyClicks(QApplication::focusWidget(), QString(ch));
            QApplication::processEvents();
        }
        g->SetEditMode(false);
        EXPECT_EQ(Vb::ValAmount(g->GetText(5, 1)), 2500);
        w->NewEntry();
    }
}
