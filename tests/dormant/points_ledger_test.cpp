// The points management window and the withdrawal pop-up on fresh databases: the company condition
// of list, save and delete, saving by column code after a moved column, the pop-up's checks, the
// client look-up and Enter in the search box.
#include "PgProxy.h"
#include "TestKit.h"
#include "UserKeys.h"

#include "controls/IniColumnLayout.h"
#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/modSpdSearch.h"
#include "controls/rTextBox.h"
#include "dormant/points/frm적립금관리.h"
#include "dormant/points/frm포인트조회.h"
#include "dormant/points/frm화주오더조회.h"
#include "dormant/points/pop포인트출금.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace modMain;

namespace {

// Seeds two companies so that a missing company condition shows up. The entries carry no company
// of their own; they belong to one through their id, which is registered in 화주아이디. gana1 and gana2
// share the client 가나상사, dara has an account but no entries, and other1 belongs to OTHER.
class PointsTest : public DbTest {
protected:
    // The order matters: the base fixture and OpenAll come first because the inserts go through
    // centralDb, and the company id is in place before a test builds a window.
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        gCompanyId = companyId;
        gUserName = "홍길동";
        account("TEST", "가나상사", "gana1", "농협", "111-1", "가나일");
        account("TEST", "가나상사", "gana2", "우체국", "222-2", "가나이");
        account("TEST", "다라물산", "dara", "신협", "333-3", "다라");
        account("OTHER", "타사상사", "other1", "기업은행", "999-9", "타사");
        own1 = entry("2026-12-02", "gana1", "적립", 1000);
        own2 = entry("2026-12-05", "gana2", "적립", 2000);
        other = entry("2026-12-03", "other1", "적립", 5000);
        entry("2026-11-30", "gana1", "적립", 700); // before the period
    }
    // The main window, which holds the windows opened by name, goes before the base fixture ends.
    void TearDown() override
    {
        frmMain::reset();
        DbTest::TearDown();
    }
    void account(const QString& company, const QString& client, const QString& id, const QString& bank,
                 const QString& number, const QString& holder)
    {
        Query(centralDb,
              "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 은행명, 계좌번호, 예금주) values (?, ?, ?, ?, ?, ?)",
              {company, client, id, bank, number, holder});
    }
    // The row key comes back from the insert itself through "returning ID". Payout date, remark
    // and operator are left out, so they start as null; the save test relies on that for the row
    // it does not touch.
    qint64 entry(const QString& day, const QString& id, const QString& what, double points)
    {
        Recordset rs = Query(centralDb, "insert into 포인트 (날짜, 아이디, 내용, 포인트) values (?, ?, ?, ?) returning ID",
                             {day, id, what, points});
        return rs.Value(0).toLongLong();
    }
    // The condition is pasted into the statement as it stands, so values belong in params behind a
    // question mark. "true" counts the whole table.
    int Count(const QString& where, const QVariantList& params = {})
    {
        return Query(centralDb, "select count(*) from 포인트 where " + where, params).Value(0).toInt();
    }
    // The key of a row sits in the cell tag of column 1. Data rows start at 1, as row 0 is the
    // header. The keys come in screen order, so comparing the lists checks the sorting too.
    static QStringList Keys(Spread& sp)
    {
        QStringList out;
        for (int r = 1; r <= sp.MaxRows(); ++r)
            out << sp.CellTag(1, r);
        return out;
    }
    // Keys of the three December entries. The November entry's key is not kept, since no test
    // addresses that row.
    qint64 own1 = 0, own2 = 0, other = 0;
};

// Two of the four seeded entries may appear: other falls out by its company and the one of
// 2026-11-30 by its date.
TEST_F(PointsTest, ListAndDeleteKeepToTheCompanysAccounts)
{
    frm적립금관리 w;
    w.menu_find();
    EXPECT_EQ(Keys(*w.sp), QStringList({QString::number(own1), QString::number(own2)}));
    EXPECT_EQ(w.sp->GetText(2, 1), "가나상사");
    EXPECT_EQ(w.sp->GetText(5, 2), "2,000");

    // A stale key naming another company's entry deletes nothing.
    w.sp->SetCellTag(1, 1, QString::number(other));
    // Delete works on the active row, so the active cell is set before each press. The answer is
    // queued beforehand because the question comes up inside Click.
    w.sp->SetActiveCell(1, 1);
    ui().answers.push_back(MsgResult::Yes);
    w.cmdArr[4]->Click();
    EXPECT_EQ(Count("ID = ?", {other}), 1);
    // Its own entry goes after the question; No keeps it.
    w.sp->SetActiveCell(1, 2);
    // Row 2 is own2 whether or not the list was reloaded after the failed delete, because both own
    // entries are still in the table.
    ui().answers.push_back(MsgResult::No);
    w.cmdArr[4]->Click();
    EXPECT_EQ(Count("ID = ?", {own2}), 1);
    w.sp->SetActiveCell(1, 2);
    ui().answers.push_back(MsgResult::Yes);
    w.cmdArr[4]->Click();
    EXPECT_EQ(Count("ID = ?", {own2}), 0);
    // Row 1 carries own1 again although its tag was overwritten above, so the list was read anew
    // after the delete.
    EXPECT_EQ(Keys(*w.sp), QStringList({QString::number(own1)}));
}

TEST_F(PointsTest, SaveAfterAColumnMoveWritesPayoutDateAndRemark)
{
    {
        // A stored layout that put the payout date and the remark in front.
        Spread layout;
        layout.SetMaxCols(frm적립금관리::kColumns);
        // Position c shows the column with code codes[c - 1]. Code 9 stands at position 1, code 10
        // at position 2, and code 1, the date, moves to position 3, which is why the date is read
        // from column 3 below.
        const int codes[] = {9, 10, 1, 2, 3, 4, 5, 6, 7, 8, 11};
        // The column codes are stored as tags of the header row, row 0. They identify a column
        // wherever it has been moved.
        for (int c = 1; c <= frm적립금관리::kColumns; ++c)
            layout.SetCellTag(c, 0, QString::number(codes[c - 1]));
        IniColumnLayout::SaveColumnLayout(layout, frm적립금관리::kLayout);
    }
    // Built after the layout was stored, so that it opens with the moved columns.
    frm적립금관리 w;
    w.menu_find();
    // The edits below address positions 1 and 2 directly, so the test stops here if the layout was
    // not taken over.
    ASSERT_EQ(w.ColumnOf(9), 1);
    ASSERT_EQ(w.ColumnOf(10), 2);
    EXPECT_EQ(w.sp->GetText(3, 1), "2026-12-02");

    // This press has to come before the edits: with no changed row the save ends in a message and
    // asks nothing.
    w.cmdArr[2]->Click();
    EXPECT_EQ(ui().Texts().last(), "저장할 내용이 없습니다.");
    w.sp->SetText(1, 2, "2026-12-20");
    // SetText fills the cell and Change reports the edit to the window, as typing would.
    w.sp->Change(1, 2);
    w.sp->SetText(2, 2, " 송금완료 ");
    w.sp->Change(2, 2);
    ui().answers.push_back(MsgResult::Yes);
    w.cmdArr[2]->Click();
    // The question counts rows, not cells: two edited cells in row 2 make 1.
    EXPECT_EQ(ui().Texts().mid(ui().Texts().size() - 2),
              QStringList({"1개의 자료를 저장하시겠습니까?", "저장되었습니다."}));
    // The remark is stored without the blanks typed around it, the operator is the gUserName from
    // SetUp, and the points stay at 2000 because the save leaves them alone.
    Recordset rs = Query(centralDb, "select 지급일자, 비고, 처리자, 포인트, 기록일자 is not null from 포인트 where ID = ?", {own2});
    EXPECT_EQ(rs.Text("지급일자"), "2026-12-20");
    EXPECT_EQ(rs.Text("비고"), "송금완료");
    EXPECT_EQ(rs.Text("처리자"), "홍길동");
    EXPECT_EQ(rs.Number("포인트"), 2000);
    // The row that was not edited keeps its null payout date.
    EXPECT_EQ(Count("ID = ? and 지급일자 is null", {own1}), 1);
}

TEST_F(PointsTest, WithdrawalRefusalsWriteNothing)
{
    // One table row per refusal. With loadIds false the id list is not filled, so no id is chosen.
    // The first case lacks both client and id and expects the client message, which fixes the
    // order of the two checks.
    struct Case {
        const char* name;
        QString client, points, bank, number, holder;
        bool loadIds;
        QString message;
    };
    const std::vector<Case> cases = {
        {"no_client", "", "500", "농협", "1", "가", false, "거래처를 입력하세요."},
        {"no_id", "가나상사", "500", "농협", "1", "가", false, "아이디를 선택하세요."},
        {"zero", "가나상사", "0", "농협", "1", "가", true, "요청 포인트를 입력하세요."},
        {"letters", "가나상사", "abc", "농협", "1", "가", true, "요청 포인트를 입력하세요."},
        {"zero_fraction", "가나상사", "0.00", "농협", "1", "가", true, "요청 포인트를 입력하세요."},
        {"negative", "가나상사", "-30", "농협", "1", "가", true, "요청 포인트는 0보다 큰 수로 입력하세요."},
        {"blank_bank", "가나상사", "500", "   ", "1", "가", true, "은행명을 입력하세요."},
        {"no_number", "가나상사", "500", "농협", "", "가", true, "계좌번호를 입력하세요."},
        {"no_holder", "가나상사", "500", "농협", "1", "", true, "예금주를 입력하세요."},
    };
    // Counts all points rows, so a row written with any content in any of the cases would show at
    // the end.
    const int before = Count("true");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().messages.clear();
        pop포인트출금 p;
        p.거래처명->SetText(c.client);
        // Index 1 is the first id of the client; index 0 is the entry in front of the ids.
        if (c.loadIds) {
            p.LoadShipperIds();
            p.아이디->setCurrentIndex(1);
        }
        // The account fields are set after the id is picked, so the values of the case stand,
        // whatever the choice filled in.
        p.출금액->SetText(c.points);
        p.은행명->setCurrentText(c.bank);
        p.계좌번호->SetText(c.number);
        p.예금주->SetText(c.holder);
        p.버튼배열5->Click();
        // Exactly one message is allowed: the confirmation question must not come up, and no
        // answer is queued for it.
        EXPECT_EQ(ui().Texts(), QStringList{c.message});
        EXPECT_EQ(p.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Count("true"), before);
}

// The same pop-up goes through a refusal, a No and a Yes, so what the earlier presses leave behind
// is tested as well.
TEST_F(PointsTest, WithdrawalIsOnePositiveRowOfTheClientsId)
{
    pop포인트출금 p;
    p.거래처명->SetText("가나상사");
    p.LoadShipperIds();
    // The leading entry plus gana1 and gana2.
    ASSERT_EQ(p.아이디->count(), 3);
    // Choosing an id fills its own account.
    p.아이디->setCurrentIndex(1);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so the test emits it to
    // have the account filled in.
    p.아이디->activated(1);
    EXPECT_EQ(p.계좌번호->TextVal(), "111-1");
    EXPECT_EQ(p.은행명->currentText(), "농협");
    p.아이디->setCurrentIndex(2);
    p.아이디->activated(2);
    EXPECT_EQ(p.계좌번호->TextVal(), "222-2");
    EXPECT_EQ(p.예금주->TextVal(), "가나이");
    p.출금액->SetText("500");

    // The id no longer belongs to the typed client: refused, input kept.
    p.거래처명->SetText("다라물산");
    // gana2 is still the chosen id while the name says 다라물산. Yes is queued so that a declined
    // question cannot be the reason why no row is written.
    ui().answers.push_back(MsgResult::Yes);
    p.버튼배열5->Click();
    EXPECT_EQ(Count("내용 = '인출'"), 0);
    EXPECT_EQ(p.출금액->TextVal(), "500");
    EXPECT_NE(p.result(), QDialog::Accepted);

    // The client fits the chosen id again. The id and the amount were not entered anew, so this
    // press uses the input kept from the refusal.
    p.거래처명->SetText("가나상사");
    ui().answers.push_back(MsgResult::No);
    p.버튼배열5->Click();
    EXPECT_EQ(Count("내용 = '인출'"), 0);
    ui().answers.push_back(MsgResult::Yes);
    p.버튼배열5->Click();
    EXPECT_EQ(ui().Texts().last(), "포인트 출금처리 하시겠습니까?");
    // The aliases a to d test which columns the withdrawal fills: client name, payout date and
    // operator stay null, while the record time is set.
    Recordset rs = Query(centralDb, "select 날짜, 아이디, 포인트, 은행명, 계좌번호, 예금주, 거래처 is null as a, "
                                    "지급일자 is null as b, 처리자 is null as c, 기록일자 is not null as d "
                                    "from 포인트 where 내용 = '인출'");
    ASSERT_FALSE(rs.Eof());
    // The test enters no date; the pop-up supplies the day itself.
    EXPECT_EQ(rs.Text("날짜"), "2026-12-16");
    EXPECT_EQ(rs.Text("아이디"), "gana2");
    EXPECT_EQ(rs.Number("포인트"), 500);
    EXPECT_EQ(rs.Text("계좌번호"), "222-2");
    EXPECT_TRUE(rs.Value("a").toBool() && rs.Value("b").toBool() && rs.Value("c").toBool() && rs.Value("d").toBool());
    // Three presses, of which the refused one and the declined one left nothing behind.
    EXPECT_EQ(Count("내용 = '인출'"), 1);
    EXPECT_EQ(p.result(), QDialog::Accepted);
}

// Points typed key by key into the box and saved with the mouse on 저장: a decimal is stored as typed,
// a figure the points column cannot hold is refused with its message and nothing is written.
TEST_F(PointsTest, TypedWithdrawalPointsAreStoredAsTypedOrRefused)
{
    // The cases stand on both sides of the limits: 123456789012345.99 has 15 digits and 2 decimals
    // and passes, 1234567890123456 has 16 digits, and 1.255 has 3 decimals.
    const QString tooLong = QStringLiteral("요청 포인트는 정수 15자리, 소수점 아래 2자리까지 입력하세요.");
    const struct {
        const char* typed;
        // Compared with the column's text form, which shows two decimals, so a typed 1.5 is
        // expected as 1.50.
        const char* stored; // nullptr: refused
        QString message;
    } cases[] = {
        {"1.5", "1.50", {}},
        {"0.25", "0.25", {}},
        {"1234.75", "1234.75", {}},
        {"123456789012345", "123456789012345.00", {}},
        {"123456789012345.99", "123456789012345.99", {}},
        {"1234567890123456", nullptr, tooLong},
        {"1.255", nullptr, tooLong},
        {"0", nullptr, QStringLiteral("요청 포인트를 입력하세요.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The checks below look at all 인출 rows, so the row of the previous case has to go first.
        Query(centralDb, "delete from 포인트 where 내용 = '인출'");
        ui().messages.clear();
        pop포인트출금 p;
        p.show();
        // Real key and mouse events follow, so the window has to be on screen before they are
        // sent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
        p.거래처명->SetText("다라물산");
        // Setting the client name can open the list of matching names; it is put away before the
        // keys and the click.
        modSpdSearch::HideNameList(*p.lstCode);
        p.LoadShipperIds();
        // 다라물산 has a single id, which becomes the current one without a choice. With the two ids
        // of 가나상사 the other tests pick one.
        ASSERT_EQ(p.아이디->currentText(), "dara");
        p.출금액->Edit().setFocus();
        QTest::keyClicks(&p.출금액->Edit(), QString::fromLatin1(c.typed));
        // Queued for the refused cases too, where nothing uses it up. That is why the other branch
        // clears the answers, or the Yes would be left for the next case.
        ui().answers.push_back(MsgResult::Yes);
        QTest::mouseClick(&p.버튼배열5->Inner(), Qt::LeftButton);
        if (c.stored) {
            EXPECT_EQ(ui().Texts(), QStringList{"포인트 출금처리 하시겠습니까?"});
            // Read as text because a double would hide a loss: near 123456789012345 doubles lie
            // 1/64 apart, so .99 becomes .984375 and would show as .98.
            Recordset rs = Query(centralDb, "select 포인트::text as p, 아이디 from 포인트 where 내용 = '인출'");
            ASSERT_FALSE(rs.Eof());
            EXPECT_EQ(rs.Text("p"), QString::fromLatin1(c.stored));
            EXPECT_EQ(rs.Text("아이디"), "dara");
            EXPECT_EQ(p.result(), QDialog::Accepted);
        } else {
            ui().answers.clear();
            EXPECT_EQ(ui().Texts(), QStringList{c.message});
            EXPECT_EQ(Count("내용 = '인출'"), 0);
            EXPECT_EQ(p.result(), QDialog::Rejected);
            // the input stays for a correction (a typed 0 empties the box by itself)
            EXPECT_EQ(p.출금액->TextVal(), QByteArray(c.typed) == "0" ? QString() : QString::fromLatin1(c.typed));
        }
    }
}

// The hand-entered withdrawal through the window's button and the pop-up's 저장, with the reply to
// its commit lost: one row, the pop-up closes as after any save; with the server out of reach after
// the lost reply the user is told it may have been saved and the pop-up closes onto the reloaded list
// instead of inviting a second press.
TEST_F(PointsTest, WithdrawalWhoseReplyWasLostIsOneRow)
{
    PgProxy proxy;
    // OpenAll runs again after the routing, so that the central connection is made through the
    // proxy.
    RouteThroughProxy(proxy, centralDb);
    OpenAll();
    ui().messages.clear();
    frm적립금관리 w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const QString question = "포인트 출금처리 하시겠습니까?";
    // The start values are the opposite of what the checks expect, so they fail if the pop-up is
    // not reached. The handler reads refuse anew on each run, which lets both passes share it.
    bool refuse = false, stillOpen = true;
    int result = -1;
    // Stands in for the user while the window has the pop-up open. What it returns is the dialog's
    // result for the window.
    ui().onDialog = [&](QDialog& d) {
        auto* p = dynamic_cast<pop포인트출금*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        p->거래처명->SetText("가나상사");
        p->LoadShipperIds();
        p->아이디->setCurrentIndex(1);
        p->아이디->activated(1);
        p->출금액->SetText("300");
        ui().answers.push_back(MsgResult::Yes);
        // Armed right before the press, after the ids have been read, so that it hits the commit
        // of the withdrawal.
        proxy.DropNextCommittedReply();
        proxy.Refuse(refuse);
        QTest::mouseClick(p->버튼배열5->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
        // The server is within reach again before the handler returns, so the window can reload
        // its list afterwards.
        proxy.Refuse(false);
        // Read inside the handler, while the pop-up still exists.
        stillOpen = p->isVisible();
        result = p->result();
        return result;
    };
    auto add = [&] { QTest::mouseClick(w.cmdArr[5]->findChild<QPushButton*>("isButton1"), Qt::LeftButton); };

    add();
    QApplication::processEvents();
    EXPECT_EQ(proxy.DroppedReplies(), 1);
    EXPECT_EQ(ui().Texts(), QStringList{question});
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_FALSE(stillOpen);
    // The commit had gone through before its reply was lost; a blind second insert would make this
    // 2.
    EXPECT_EQ(Count("내용 = '인출'"), 1);

    ui().messages.clear();
    refuse = true;
    add();
    QApplication::processEvents();
    // The counter runs on over both passes; 2 shows that the second reply was really lost.
    EXPECT_EQ(proxy.DroppedReplies(), 2);
    EXPECT_EQ(ui().Texts(), (QStringList{question, OutcomeUnknownText()}));
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_FALSE(stillOpen); // closed onto the list, not left for a second press
    // One row from each pass: the second one was committed as well, although the user was told the
    // outcome is unknown.
    EXPECT_EQ(Count("내용 = '인출'"), 2);
    // The expected size is counted over the period in the window's own date boxes, so it holds for
    // whatever period they show and includes the new withdrawals if the list was reloaded.
    EXPECT_EQ(Keys(*w.sp).size(), Count("아이디 in ('gana1', 'gana2') and 날짜 between ? and ?",
                                        {w.mskeday[0]->Date().toString("yyyy-MM-dd"),
                                         w.mskeday[1]->Date().toString("yyyy-MM-dd")}));
}

TEST_F(PointsTest, OpensThroughTheRegistryAndExportAsksTheRight)
{
    frmMain::RegisterTaskWindow("frm적립금관리", [] { return new frm적립금관리; });
    QWidget* a = frmMain::instance().ShowTaskWindow("frm적립금관리");
    ASSERT_NE(a, nullptr);
    // A second call with the same name returns the window already open instead of building
    // another.
    EXPECT_EQ(a, frmMain::instance().ShowTaskWindow("frm적립금관리"));
    auto* w = dynamic_cast<frm적립금관리*>(a);
    ASSERT_NE(w, nullptr);
    // Of the four rights only 출력 is 0, so a check of any of the other three would let the export
    // go on.
    gLoginId = "kim";
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values "
                     "('kim', 'frm적립금관리', 1, 1, 1, 0)");
    w->cmdArr[6]->Click();
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().inputs.empty());
}

// A balance includes what came before the period: 700 from November plus 1000 gives 1,700, less
// 300 gives 1,400, plus 2000 gives 3,400, listed newest first. The total covers the listed rows
// alone: 1000 - 300 + 2000 = 2700. The 5000 of the other company enters neither.
TEST_F(PointsTest, InquiryBalancesCountWithdrawalsNegative)
{
    entry("2026-12-04", "gana1", "인출", 300);
    struct Case {
        const char* name;
        QString client;
        int idIndex;
        QStringList dates, balances;
        QString sum;
    };
    const std::vector<Case> cases = {
        {"all", "", 0, {"2026-12-05", "2026-12-04", "2026-12-02"}, {"3,400", "1,400", "1,700"}, "2700"},
        {"client", "가나상사", 0, {"2026-12-05", "2026-12-04", "2026-12-02"}, {"3,400", "1,400", "1,700"}, "2700"},
        {"id", "가나상사", 1, {"2026-12-04", "2026-12-02"}, {"1,400", "1,700"}, "700"},
        {"other_client", "다라물산", 0, {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frm포인트조회 w;
        // The inquiry opens empty; rows appear after the search button.
        EXPECT_EQ(w.sp->MaxRows(), 0);
        w.거래처명->SetText(c.client);
        // The ids depend on the typed client, so they are loaded after the name is set and before
        // an index is chosen.
        w.LoadAccounts();
        w.아이디->setCurrentIndex(c.idIndex);
        w.cmdArr[0]->Click();
        QStringList dates, balances;
        for (int r = 1; r <= w.sp->MaxRows(); ++r) {
            dates << w.sp->GetText(1, r);
            balances << w.sp->GetText(10, r);
        }
        EXPECT_EQ(dates, c.dates);
        EXPECT_EQ(balances, c.balances);
        EXPECT_EQ(w.포인트합계->TextVal(), c.sum);
        if (c.dates.contains("2026-12-04")) {
            // The dates are indexed from 0 and the grid rows from 1.
            const int r = c.dates.indexOf("2026-12-04") + 1;
            EXPECT_EQ(w.sp->GetText(8, r), "인출");
            EXPECT_EQ(w.sp->GetText(9, r), "-300");
        }
    }
    // The table keeps the withdrawal positive.
    EXPECT_EQ(Count("내용 = '인출' and 포인트 = 300"), 1);
}

TEST_F(PointsTest, ClientLookUpListsShipperClientsAndEnterFinds)
{
    // The three names separate the rules: 가나상사 has 나 inside, 나가상사 begins with it, and 나라운수 begins
    // with it too but is not a shipper client.
    Query(companyDb, "insert into 거래처정보 (거래처명, 화주사용여부) values "
                     "('가나상사', 1), ('나가상사', 1), ('나라운수', 0)");
    auto names = [](const ListBox& l) {
        QStringList out;
        for (int i = 0; i < l.ListCount(); ++i)
            out << l.List(i);
        return out;
    };
    // The inquiry looks from the start of the name, the pop-up anywhere in it; shipper clients only.
    frm포인트조회 q;
    q.거래처명->SetText("나");
    EXPECT_EQ(names(*q.lstCode), QStringList{"나가상사"});
    pop포인트출금 p;
    p.거래처명->SetText("나");
    EXPECT_EQ(names(*p.lstCode), (QStringList{"가나상사", "나가상사"}));

    frm적립금관리 w;
    ASSERT_EQ(w.sp->MaxRows(), 0);
    short key = 13, shift = 0;
    // The key goes in by reference; 0 afterwards means the box has consumed the Enter.
    w.검색품목->KeyDown(key, shift);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Keys(*w.sp), QStringList({QString::number(own1), QString::number(own2)}));
}

} // namespace

// The points list and the shipper order inquiry load on every activation of their tab while their
// list is empty, and only then.
TEST_F(PointsTest, EveryActivationWhileTheListIsEmptyLoadsIt)
{
    // The seeded entries are removed so that the first activation finds nothing to list.
    Query(centralDb, "delete from 포인트");
    frmMain::RegisterTaskWindow("frm적립금관리", [] { return new frm적립금관리; });
    frmMain::RegisterTaskWindow("frm화주오더조회", [] { return new frm화주오더조회; });
    frmMain::RegisterTaskWindow("frm다른창", [] { return new QWidget; });
    frmMain& m = frmMain::instance();
    m.resize(1400, 900);
    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    // What differs between the two windows: grid digs out the list, and add writes one row that
    // the window's default search must find. The key matters for the order alone, since points
    // entries get their own ID.
    struct Case {
        const char* form;
        std::function<Spread*(QWidget*)> grid;
        std::function<void(const QString& key)> add; // a row the window lists
    };
    const Case cases[] = {
        {"frm적립금관리", [](QWidget* w) { return dynamic_cast<frm적립금관리*>(w)->sp; },
         [this](const QString&) { entry(Today().toString("yyyy-MM-dd"), "gana1", "적립", 100); }},
        {"frm화주오더조회", [](QWidget* w) { return dynamic_cast<frm화주오더조회*>(w)->sp; },
         [this](const QString& key) {
             // Today's date keeps the row inside the period the window opens with.
             const QString at = Today().toString("yyyy-MM-dd") + " 08:00:00";
             // The writing company is a foreign one while the writing id gana1 is the company's
             // own, and the row is still expected in the list.
             Query(centralDb, "insert into 화물오더 (일련번호, 작성회사아이디, 작성아이디, 기록시간, 수정일시, 거래처명) "
                              "values (?, 'ZZZ', 'gana1', ?::timestamp, ?::timestamp, '가나상사')",
                   {key, at, at});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        QWidget* w = m.ShowTaskWindow(c.form);
        ASSERT_NE(w, nullptr);
        // Lets a load that was queued by the activation run before the rows are counted.
        QApplication::processEvents();
        Spread* sp = c.grid(w);
        EXPECT_EQ(sp->MaxRows(), 0);
        c.add("A1");
        m.ShowTaskWindow("frm다른창");
        QApplication::processEvents();
        EXPECT_EQ(sp->MaxRows(), 0); // another tab is the current one
        m.ShowTaskWindow(c.form);
        QApplication::processEvents();
        EXPECT_EQ(sp->MaxRows(), 1); // back on an empty list: it loads
        // Two rows now match while the list shows one, so a load on the next activation would
        // raise the count to 2.
        c.add("A2");
        m.ShowTaskWindow("frm다른창");
        m.ShowTaskWindow(c.form);
        QApplication::processEvents();
        EXPECT_EQ(sp->MaxRows(), 1); // rows shown: no load
    }
}

// Emptying the client box of each points window (typed, everything selected, deleted) lists every
// shipper client.
TEST_F(PointsTest, EmptyingTheClientBoxListsEveryShipperClient)
{
    Query(companyDb, "insert into 거래처정보 (거래처명, 화주사용여부) values "
                     "('가나상사', 1), ('나가상사', 1), ('다라상사', 1), ('나라운수', 0)");
    // The expected names come from the database in its own sort order, so the test does not depend
    // on how that order treats Hangul.
    const QStringList shippers = FirstColumn(companyDb, "select 거래처명 from 거래처정보 where 화주사용여부 = 1 order by 거래처명");
    auto emptied = [](QWidget& w, rTextBox& box, ListBox& list) {
        w.show();
        // EXPECT rather than ASSERT, because the lambda returns a value and ASSERT works only in
        // functions returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        return UserKeys::ItemsAfterEmptying(w, box, list, QStringLiteral("나"));
    };
    {
        frm포인트조회 w;
        EXPECT_EQ(emptied(w, *w.거래처명, *w.lstCode), shippers);
    }
    {
        pop포인트출금 w;
        EXPECT_EQ(emptied(w, *w.거래처명, *w.lstCode), shippers);
    }
    {
        frm화주오더조회 w;
        EXPECT_EQ(emptied(w, *w.거래처명, *w.lstCode), shippers);
    }
}
