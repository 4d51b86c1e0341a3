// The transport history's commands: settlement, its cancel, the date change (each all or nothing),
// the condition search, print, export and mail.
#include "FakeMailServer.h"
#include "HistoryFixture.h"
#include "MessageLoops.h"
#include "UserKeys.h"
#include "PgProxy.h"

#include "controls/rDatePicker.h"
#include "dispatch/pop배차일보.h"
#include "invoicing/ConfirmMailAddr.h"
#include "printing/pop인쇄미리보기.h"
#include "printing/pop출력범위설정.h"
#include "reports/pop완결체크처리.h"
#include "reports/pop조건검색.h"
#include "util/pop날짜선택.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

using namespace modMain;

namespace {

// Confirms the settlement dialog with an amount (empty: as offered); records what it offered.
std::function<int(QDialog&)> confirmSettlement(ScriptedSeams& ui, QString* offered, QString* memo,
                                               const QString& amount = {})
{
    return [&ui, offered, memo, amount](QDialog& d) {
        auto* p = dynamic_cast<pop완결체크처리*>(&d);
        if (!p)
            return int(QDialog::Rejected);
        if (offered)
            *offered = p->금액->TextVal();
        if (memo)
            *memo = p->메모->Text();
        p->날짜->setDate(QDate(2024, 4, 5));
        if (!amount.isNull())
            p->금액->SetText(amount);
        p->메모2->SetText("확인");
        ui.answers.push_back(MsgResult::Yes);
        p->버튼1->Click();
        return d.result();
    };
}

} // namespace

class HistoryCommandTest : public HistoryTest {
protected:
    // The server answers again: 조회 pressed, or another statement reopens the connection.
    static void ServerAnswers(frm운송현황& w, bool queryButton)
    {
        if (queryButton) {
            QTest::mouseClick(w.버튼배열[0]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
        } else {
            Recordset rs;
            ASSERT_TRUE(Runner().Open(rs, modMain::gCompanyDb, "select 1 as n"));
        }
        QTest::qWait(200);
    }
    frm운송현황& partyWindow(const QString& caption, const QString& party)
    {
        frm운송현황& w = open(caption);
        march(w);
        w.compname->SetText(party);
        query(w);
        return w;
    }
    // The 수불자료 rows: 구분, 거래처명, 금액, 배차월, 메모 + 메모2.
    QList<QStringList> ledger()
    {
        QList<QStringList> out;
        Recordset rs = Query(companyDb, "select 구분, 거래처명, trim_scale(금액)::text as 금액, 배차월, 메모, 메모2, 날짜, "
                                        "처리자아이디, 처리자명 from 수불자료 order by 일련번호");
        for (; !rs.Eof(); rs.MoveNext())
            out << QStringList{rs.Text("구분"), rs.Text("거래처명"), rs.Text("금액"), rs.Text("배차월"),
                               rs.Text("메모") + "/" + rs.Text("메모2"), rs.Text("날짜"), rs.Text("처리자아이디"),
                               rs.Text("처리자명")};
        return out;
    }
    // The printer dialogs answered as a user prints from the preview: the range confirmed, 인쇄, 닫기.
    static std::function<int(QDialog&)> PrintFromPreview()
    {
        return [](QDialog& d) {
            if (auto* range = dynamic_cast<pop출력범위설정*>(&d)) {
                QTest::mouseClick(range->cmdOK, Qt::LeftButton);
                return d.result();
            }
            if (auto* p = dynamic_cast<pop인쇄미리보기*>(&d)) {
                QTest::mouseClick(p->SSCmd[2], Qt::LeftButton); // 인쇄
                QTest::mouseClick(p->SSCmd[5], Qt::LeftButton); // 닫기
            }
            return int(QDialog::Accepted);
        };
    }
    // 입금일|입금일련번호|출금일|출금일련번호|완결여부 of a dispatch.
    QString marks(const QString& key)
    {
        Recordset rs = Query(companyDb, "select coalesce(입금일, '') || '|' || coalesce(입금일련번호::text, '') || '|' || "
                                        "coalesce(출금일, '') || '|' || coalesce(출금일련번호::text, '') || '|' || "
                                        "coalesce(완결여부, 0) as m from 배차일보 where 일련번호 = ?",
                             {key});
        return rs.Eof() ? "<gone>" : rs.Text("m");
    }
    QString serial() { return value("select max(일련번호)::text from 수불자료"); }
    // An amount typed in place: a double-click on the cell, the text typed into its editor, a click on
    // another cell.
    static void editCell(frm운송현황& w, int col, int row, const QString& typed)
    {
        UserKeys::Activate(w);
        DoubleClickCell(*w.sp, col, row);
        ASSERT_TRUE(w.sp->EditMode());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        ClickCell(*w.sp, col == 1 ? 2 : 1, row == 1 ? 2 : 1); // the cursor leaves the cell
        QApplication::processEvents();
    }
    // The totals bar's 매출금액 and 매입금액.
    static QStringList bar(frm운송현황& w) { return QStringList{w.spb->GetText(5, 1), w.spb->GetText(6, 1)}; }
    // The list printed from the preview of the 인쇄 button: the words right of "합" on its line.
    QStringList printedTotals(frm운송현황& w)
    {
        ui().onDialog = PrintFromPreview();
        QFile::remove(pdfPath());
        QTest::mouseClick(&w.버튼배열[1]->Inner(), Qt::LeftButton);
        const std::vector<PdfWord> words = PdfWords(pdfPath());
        const auto total = std::find_if(words.begin(), words.end(), [](const PdfWord& x) { return x.text == "합"; });
        QStringList onTheTotalsLine;
        EXPECT_NE(total, words.end()) << PdfPages(pdfPath()).value(0).toStdString();
        if (total == words.end())
            return onTheTotalsLine;
        for (const PdfWord& x : words)
            if (x.page == total->page && std::abs(x.y - total->y) < 1.5 && x.x > total->x)
                onTheTotalsLine << x.text;
        return onTheTotalsLine;
    }
};

TEST_F(HistoryCommandTest, SettlementOfMixedSidesWritesOneRowAndOneKey)
{
    frm운송현황& w = partyWindow("주선사운송내역", "신속");
    select(w, {K2, K5});
    QString offered, memo;
    ui().onDialog = confirmSettlement(ui(), &offered, &memo);
    w.버튼배열[4]->Click();
    // K5 sales 50,000 + K2 commission 10,000 - K2 purchase 150,000.
    EXPECT_EQ(offered, "-90000");
    EXPECT_EQ(memo, "2024-03-01~2024-03-31(주선사운송내역)");
    EXPECT_EQ(ledger(), (QList<QStringList>{{"1", "신속", "90000", "2024-03", "2024-03-01~2024-03-31(주선사운송내역)/확인",
                                             "2024-04-05", "kim", "김민수"}}));
    const QString s = serial();
    EXPECT_EQ(marks(K2), "||2024-04-05|" + s + "|1");
    EXPECT_EQ(marks(K5), "2024-04-05|" + s + "|||1");
    // Refreshed: both rows now settled on their side.
    EXPECT_EQ(w.sp->Format(2, rowOf(w, K5)).backColor, frm운송현황::SettledColor());
    EXPECT_EQ(w.sp1->MaxRows(), 6);
}

TEST_F(HistoryCommandTest, SettlementRefusalsAndNothingWritten)
{
    struct Case {
        const char* name;
        const char* caption;
        const char* party;
        QDate from;
        QStringList keys;
        const char* amount; // null: dialog closed
        QStringList messages;
    };
    const QList<Case> cases = {
        {"already settled", "등록차량운송내역", "서울12가3456", QDate(2024, 3, 1), {K5, K4}, "",
         {"선택하신 내용중에서 기존에 이미 처리된 내용이 있습니다."}},
        {"two months", "거래처운송내역", "한빛", QDate(2024, 2, 1), {K1, K2}, "",
         {"선택하신 내용중에 배차월이 서로 다른 내용이 있습니다.\r\n배차월이 같은 자료만 선택하여 처리하십시오."}},
        {"dialog closed", "거래처운송내역", "한빛", QDate(2024, 3, 1), {K2}, nullptr, {}},
        {"zero amount", "거래처운송내역", "한빛", QDate(2024, 3, 1), {K2}, "0", {"운송료 결제처리를 하시겠습니까?"}},
        {"no selection", "거래처운송내역", "한빛", QDate(2024, 3, 1), {}, "", {"선택하신 내용이 없습니다."}},
        {"empty party", "거래처운송내역", "", QDate(2024, 3, 1), {}, "",
         {"운송료결제 처리를 위해서는 거래처를 먼저 선택하셔야 합니다."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().messages.clear();
        frm운송현황& w = open(QString::fromUtf8(c.caption));
        setPeriod(w, c.from, QDate(2024, 3, 31));
        w.compname->SetText(QString::fromUtf8(c.party));
        if (*c.party)
            query(w);
        select(w, c.keys);
        if (c.amount)
            ui().onDialog = confirmSettlement(ui(), nullptr, nullptr, QString::fromUtf8(c.amount));
        else
            ui().onDialog = [](QDialog& d) { d.reject(); return int(QDialog::Rejected); };
        w.SettleFreightCharges();
        EXPECT_EQ(ui().Texts(), c.messages);
        EXPECT_TRUE(ledger().isEmpty());
        EXPECT_EQ(marks(K2), "||||0");
        w.close();
    }
}

TEST_F(HistoryCommandTest, EveryRowOnceAndAPartyOnBothPurchaseColumnsOnce)
{
    // A block of two rows counts both; the vehicle that is 매입처 and 차량번호 of K7 counts once.
    frm운송현황& w = partyWindow("등록차량운송내역", "서울12가3456");
    w.sp->ClearSelection();
    w.sp->AddSelection(-1, rowOf(w, K5), -1, rowOf(w, K7));
    w.sp->AddSelection(-1, rowOf(w, K7), -1, rowOf(w, K7)); // selected twice, counted once
    QString offered;
    ui().onDialog = confirmSettlement(ui(), &offered, nullptr);
    w.SettleFreightCharges();
    EXPECT_EQ(offered, "-100000"); // K5 40,000 + K7 60,000
    ASSERT_EQ(ledger().size(), 1);
    EXPECT_EQ(ledger()[0][2], "100000");
    const QString s = serial();
    EXPECT_EQ(marks(K5), "||2024-04-05|" + s + "|1");
    EXPECT_EQ(marks(K7), "||2024-04-05|" + s + "|1");
}

TEST_F(HistoryCommandTest, CancelTakesBackEveryDispatchOfTheEntry)
{
    frm운송현황& w = partyWindow("주선사운송내역", "신속");
    select(w, {K2, K5});
    ui().onDialog = confirmSettlement(ui(), nullptr, nullptr);
    w.SettleFreightCharges();
    Query(companyDb, "update 배차일보 set 입금액 = 1, 출금액 = 2 where 일련번호 in (?, ?)", {K2, K5});
    ASSERT_EQ(ledger().size(), 1);
    ui().messages.clear();

    // No at the question: nothing changes.
    select(w, {K5});
    ui().answers.push_back(MsgResult::No);
    w.버튼배열[8]->Click();
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 1건의 자료를 결제취소 하시겠습니까?\r\n선택하신 내용과 더불어 운송료결제 처리 "
                                        "당시 함께 처리했던 모든 내용들이 같이 취소됩니다."});
    EXPECT_EQ(ledger().size(), 1);

    // Only K5 chosen: K2 (the other side, same entry) is taken back as well.
    ui().answers.push_back(MsgResult::Yes);
    w.CancelSettlement();
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(marks(K2), "||||0");
    EXPECT_EQ(marks(K5), "||||0");
    EXPECT_EQ(value("select coalesce(입금액::text, 'null') from 배차일보 where 일련번호 = ?", {K5}), "null");
    EXPECT_EQ(value("select coalesce(출금액::text, 'null') from 배차일보 where 일련번호 = ?", {K2}), "null");
}

// The grid as the user works it: a double click on a cell, keys into the editor, a click elsewhere.
void editCellInPlace(frm운송현황& w, int col, int row, const QString& typed)
{
    DoubleClickCell(*w.sp, col, row);
    ASSERT_TRUE(w.sp->EditMode());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    if (!typed.isEmpty())
        QTest::keyClicks(editor, typed);
    ClickCell(*w.sp, col == 1 ? 2 : 1, row == 1 ? 2 : 1);
}

// The party's balance at the end of the period summary.
QString summaryBalance(frm운송현황& w) { return w.sp1->MaxRows() ? w.sp1->Value(4, w.sp1->MaxRows()) : "<none>"; }

TEST_F(HistoryCommandTest, ASettledSideIsSettledByItsSerialOnce)
{
    frm운송현황& w = partyWindow("거래처운송내역", "한빛");
    w.하단조회();
    const QString open = summaryBalance(w);
    select(w, {K2});
    ui().onDialog = confirmSettlement(ui(), nullptr, nullptr);
    QTest::mouseClick(&w.버튼배열[4]->Inner(), Qt::LeftButton);
    ASSERT_EQ(ledger().size(), 1);
    const QString s = serial();
    ASSERT_EQ(marks(K2), "2024-04-05|" + s + "|||1");
    const QString settled = summaryBalance(w);
    EXPECT_NE(settled, open);

    // In place, the settled side's date cannot be cleared: said, and the cell shows what is stored.
    ui().messages.clear();
    const int r = rowOf(w, K2);
    editCellInPlace(w, 9, r, "");
    EXPECT_EQ(ui().Texts(), QStringList{"결제처리된 배차의 입금일과 입금액은 고칠 수 없습니다.\r\n결제취소 후에 다시 처리하십시오."});
    EXPECT_EQ(w.sp->GetText(9, r), "2024-04-05");
    EXPECT_EQ(marks(K2), "2024-04-05|" + s + "|||1");
    // The same for each guarded field; the other side and an unsettled side stay writable.
    struct Case {
        QString key, caption, typed, column, stored;
        bool refused;
    };
    const QList<Case> cases = {
        {K2, "입금일", "2024-05-01", "입금일", "2024-04-05", true},
        {K2, "입금액", "1,000", "trim_scale(입금액)::text", "", true},
        {K2, "출금일", "2024-05-02", "출금일", "2024-05-02", false},
        {K2, "출금액", "700", "trim_scale(출금액)::text", "700", false},
        {K3, "입금일", "", "입금일", "", false}, // a date without a serial
        {K3, "입금액", "300", "trim_scale(입금액)::text", "300", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + " " + c.caption).toStdString());
        ui().messages.clear();
        EXPECT_EQ(w.배차항목수정(c.key, c.caption, c.typed), !c.refused);
        EXPECT_EQ(ui().messages.size(), c.refused ? 1u : 0u);
        EXPECT_EQ(value("select coalesce(" + c.column + ", '') from 배차일보 where 일련번호 = ?", {c.key}), c.stored);
    }

    // A serial without its date (as older rows hold it) still counts as settled: no second entry.
    Query(companyDb, "update 배차일보 set 입금일 = null where 일련번호 = ?", {K2});
    query(w);
    select(w, {K2});
    ui().messages.clear();
    QTest::mouseClick(&w.버튼배열[4]->Inner(), Qt::LeftButton);
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 내용중에서 기존에 이미 처리된 내용이 있습니다."});
    EXPECT_EQ(ledger().size(), 1);

    // The cancel takes the one entry back, and the balance is what it was before the settlement.
    select(w, {K2});
    ui().answers.push_back(MsgResult::Yes);
    QTest::mouseClick(&w.버튼배열[8]->Inner(), Qt::LeftButton);
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(marks(K2), "||2024-05-02||0");
    EXPECT_EQ(summaryBalance(w), open);
}

// The settlement and its cancel through the real buttons, each with the reply to its commit lost:
// one entry per press, no error; a settlement whose outcome cannot be told is not called a failure
// and the list loads again.
TEST_F(HistoryCommandTest, SettlementAndCancelWhoseReplyWasLostRunOnce)
{
    PgProxy proxy;
    RouteThroughProxy(proxy, centralDb);
    OpenAll();
    ui().messages.clear();
    frm운송현황& w = partyWindow("주선사운송내역", "신속");
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto press = [&](int index) {
        QTest::mouseClick(w.버튼배열[index]->findChild<QPushButton*>("isButton1"), Qt::LeftButton);
    };
    const QString question = "운송료 결제처리를 하시겠습니까?";

    select(w, {K2, K5});
    ui().onDialog = confirmSettlement(ui(), nullptr, nullptr);
    proxy.DropNextCommittedReply();
    press(4); // 운송료결제
    QApplication::processEvents();
    EXPECT_EQ(proxy.DroppedReplies(), 1);
    EXPECT_EQ(ui().Texts(), QStringList{question});
    ASSERT_EQ(ledger().size(), 1);
    const QString s = serial();
    EXPECT_EQ(marks(K2), "||2024-04-05|" + s + "|1");
    EXPECT_EQ(marks(K5), "2024-04-05|" + s + "|||1");
    EXPECT_EQ(w.sp->Format(2, rowOf(w, K5)).backColor, frm운송현황::SettledColor());

    ui().messages.clear();
    select(w, {K5});
    ui().answers.push_back(MsgResult::Yes);
    proxy.DropNextCommittedReply();
    press(8); // 결제취소
    QApplication::processEvents();
    EXPECT_EQ(proxy.DroppedReplies(), 2);
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(ui().messages[0].text.startsWith("선택하신 1건의 자료를 결제취소 하시겠습니까?"));
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(marks(K2), "||||0");
    EXPECT_EQ(marks(K5), "||||0");

    // the reply lost and the server out of reach until the user is back in the window
    ui().messages.clear();
    select(w, {K2, K5});
    proxy.DropNextCommittedReply();
    proxy.Refuse(true);
    press(4);
    EXPECT_EQ(proxy.DroppedReplies(), 3);
    EXPECT_EQ(ui().Texts(), (QStringList{question, OutcomeUnknownText()}));
    EXPECT_EQ(ledger().size(), 1);
    proxy.Refuse(false);
    QApplication::processEvents(); // the list loads again and shows what was written
    EXPECT_EQ(ui().messages.size(), 2u) << ui().Texts().join("|").toStdString();
    ASSERT_GT(rowOf(w, K5), 0);
    EXPECT_EQ(w.sp->Format(2, rowOf(w, K5)).backColor, frm운송현황::SettledColor());
    EXPECT_EQ(w.sp1->MaxRows(), 6);
}

// A window opened while the server is out of reach has no layouts, no columns and no users to pick.
// Once the server is back, the next query reads them first and lists the period; a connection
// reopened by something else reads them by itself, without asking for a party nobody gave.
TEST_F(HistoryCommandTest, OpenedDuringAnOutageReadsItsLayoutsAndUsersOnceTheServerAnswers)
{
    PgProxy proxy;
    RouteThroughProxy(proxy, centralDb);
    OpenAll();
    const QStringList users{"- 사원선택 -", "kim", "lee"};
    auto userItems = [](frm운송현황& w) {
        QStringList items;
        for (int i = 0; i < w.작성자->count(); ++i)
            items << w.작성자->itemText(i);
        return items;
    };
    const struct {
        const char* caption;
        bool queryButton; // else another statement reopens the connection
        QStringList keys;
    } cases[] = {{"전체운송내역조회", true, {K2, K3, K4, K5, K7}}, {"거래처운송내역", false, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        ui().messages.clear();
        proxy.Refuse(true);
        proxy.CutAll();
        frm운송현황& w = open(QString::fromUtf8(c.caption));
        march(w);
        EXPECT_EQ(w.sp->MaxCols(), 0);
        EXPECT_EQ(w.cboReport->count(), 0);
        EXPECT_EQ(userItems(w), QStringList{"- 사원선택 -"});
        EXPECT_FALSE(w.버튼배열[4]->isEnabled()); // the settlement right, not read
        EXPECT_FALSE(ui().messages.empty());
        ui().messages.clear();
        proxy.Refuse(false);
        ServerAnswers(w, c.queryButton);
        EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(w.cboReport->currentText(), "기본");
        EXPECT_EQ(w.sp->MaxCols(), 14);
        EXPECT_EQ(w.sp->GetText(2, 0), "매출업체");
        EXPECT_EQ(w.spb->MaxCols(), 14);
        EXPECT_EQ(userItems(w), users);
        EXPECT_EQ(keys(w), c.keys);
        EXPECT_TRUE(w.버튼배열[4]->isEnabled()); // 운송료결제
        EXPECT_TRUE(w.버튼배열[8]->isEnabled()); // 결제취소
        windows.clear();
    }
}

TEST_F(HistoryCommandTest, DateChangeNumbersTheRowsOfTheNewDay)
{
    Query(companyDb, "insert into 화주배차일보 (일련번호, 날짜, 배차전표) values ('X1', '2024-03-15', ?)", {K3});
    frm운송현황& w = open("전체운송내역조회");
    march(w);
    query(w);
    select(w, {K5, K3, K4});
    ui().onDialog = [](QDialog& d) {
        auto* p = dynamic_cast<pop날짜선택*>(&d);
        EXPECT_TRUE(p);
        if (p)
            emit p->Eday->clicked(QDate(2024, 5, 1));
        return d.result();
    };
    ui().answers.push_back(MsgResult::Yes);
    w.버튼배열[9]->Click();
    EXPECT_EQ(ui().Texts().value(0), "선택하신 3건의 자료를 2024-05-01로 날짜변경 하시겠습니까?");
    // In selection order; settled rows move too; the order link follows.
    EXPECT_EQ(value("select string_agg(일련번호 || '=' || 상차지, ',' order by 일련번호) from 배차일보 where 날짜 = '2024-05-01'"),
              "20240501-0001=대구,20240501-0002=인천,20240501-0003=평택항");
    EXPECT_EQ(value("select 배차전표 from 화주배차일보 where 일련번호 = 'X1'"), "20240501-0002");
    EXPECT_EQ(marks("20240501-0003"), "||2024-03-25||0");
    EXPECT_EQ(keys(w), (QStringList{K2, K7})); // the moved rows left the March list

    // The pop-up closed without a date: nothing.
    ui().messages.clear();
    select(w, {K2});
    ui().onDialog = [](QDialog& d) {
        static_cast<pop날짜선택&>(d).Command2->click();
        return d.result();
    };
    w.ChangeDispatchDate();
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_EQ(count("select count(*) from 배차일보 where 일련번호 = ?", {K2}), 1);

    // A day that already holds number 9999 is refused.
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처) values ('20240601-9999', '2024-06-01', '한빛')");
    ui().onDialog = [](QDialog& d) {
        emit static_cast<pop날짜선택&>(d).Eday->clicked(QDate(2024, 6, 1));
        return d.result();
    };
    ui().answers.push_back(MsgResult::Yes);
    w.ChangeDispatchDate();
    EXPECT_EQ(ui().Texts().last(), "2024-06-01의 배차번호가 모두 사용되어 날짜를 변경할 수 없습니다.");
    EXPECT_EQ(count("select count(*) from 배차일보 where 일련번호 = ?", {K2}), 1);
}

TEST_F(HistoryCommandTest, TwoProgramsMovingRowsToOneDayGetDistinctKeys)
{
    // Another program numbers the same day and holds its lock for a moment.
    QProcess other;
    other.setProgram("psql");
    other.setArguments({"-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", companyDb, "-c",
                        "begin; insert into 배차일보 (일련번호, 날짜, 매출처) "
                        "select usp_배차번호('2024-05-02'), '2024-05-02', '다른프로그램'; "
                        "select pg_sleep(1); commit;"});
    other.start();
    ASSERT_TRUE(other.waitForStarted());
    // Wait until it holds the day's lock (in this database: other tests run beside this one).
    const QString held = "select count(*) from pg_locks where locktype = 'advisory' and granted "
                         "and database = (select oid from pg_database where datname = current_database())";
    for (int i = 0; i < 100 && count(held) == 0; ++i)
        QTest::qWait(20);
    ASSERT_GT(count(held), 0);

    frm운송현황& w = open("전체운송내역조회");
    march(w);
    query(w);
    select(w, {K3, K4});
    ui().onDialog = [](QDialog& d) {
        emit static_cast<pop날짜선택&>(d).Eday->clicked(QDate(2024, 5, 2));
        return d.result();
    };
    ui().answers.push_back(MsgResult::Yes);
    w.ChangeDispatchDate();
    // psql may have ended while the window waited for its lock (waitForFinished is then false).
    if (other.state() != QProcess::NotRunning)
        ASSERT_TRUE(other.waitForFinished(60000)); // a loaded machine starts psql slowly
    ASSERT_EQ(other.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(other.exitCode(), 0) << other.readAllStandardError().toStdString();
    EXPECT_EQ(value("select string_agg(일련번호 || '=' || 매출처, ',' order by 일련번호) from 배차일보 where 날짜 = '2024-05-02'"),
              "20240502-0001=다른프로그램,20240502-0002=대성,20240502-0003=한빛");
}

TEST_F(HistoryCommandTest, ABackendKilledDuringEachCommandLeavesAllOrNothing)
{
    // The session is killed at its second dispatch update: once (the command reruns whole and
    // completes) or every time (the command gives up and nothing is left).
    Query(companyDb, "create sequence 끊기 ");
    Query(companyDb, "create table 끊기설정 (매번 boolean)");
    Query(companyDb, "insert into 끊기설정 values (false)");
    Query(companyDb,
          "create function 끊기() returns trigger language plpgsql as $$ "
          "begin if nextval('끊기') = 2 or (select 매번 from 끊기설정) then perform pg_terminate_backend(pg_backend_pid()); end if; "
          "return new; end $$");
    Query(companyDb, "create trigger 끊기 before update on 배차일보 for each row execute function 끊기()");
    auto arm = [&](bool always) {
        Query(companyDb, "select setval('끊기', 1, false)");
        Query(companyDb, "update 끊기설정 set 매번 = ?", {always});
    };
    auto datePick = [](const QDate& day) {
        return [day](QDialog& d) {
            emit static_cast<pop날짜선택&>(d).Eday->clicked(day);
            return d.result();
        };
    };
    for (bool always : {false, true}) {
        SCOPED_TRACE(always ? "killed every time" : "killed once");
        Query(companyDb, "alter table 배차일보 disable trigger 끊기");
        Query(companyDb, "delete from 수불자료");
        Query(companyDb, "update 배차일보 set 입금일 = null, 입금일련번호 = null, 출금일 = null, 출금일련번호 = null, "
                         "완결여부 = 0 where 일련번호 in (?, ?)",
              {K2, K5});
        Query(companyDb, "alter table 배차일보 enable trigger 끊기");
        ui().messages.clear();

        // Settlement.
        frm운송현황& w = partyWindow("주선사운송내역", "신속");
        select(w, {K2, K5});
        ui().onDialog = confirmSettlement(ui(), nullptr, nullptr);
        arm(always);
        w.SettleFreightCharges();
        if (always) {
            EXPECT_TRUE(ledger().isEmpty());
            EXPECT_EQ(marks(K2), "||||0");
            EXPECT_EQ(marks(K5), "||||0");
            EXPECT_TRUE(ui().Texts().last().startsWith("에러번호 : "));
        } else {
            ASSERT_EQ(ledger().size(), 1);
            EXPECT_EQ(marks(K2), "||2024-04-05|" + serial() + "|1");
            EXPECT_EQ(marks(K5), "2024-04-05|" + serial() + "|||1");
        }

        // Cancel (of the entry when there is one; else of nothing settled).
        select(w, {K2, K5});
        ui().answers.push_back(MsgResult::Yes);
        arm(always);
        w.CancelSettlement();
        if (!always) {
            EXPECT_TRUE(ledger().isEmpty());
            EXPECT_EQ(marks(K2), "||||0");
            EXPECT_EQ(marks(K5), "||||0");
        }

        // Date change of two rows.
        frm운송현황& all = open("전체운송내역조회");
        march(all);
        query(all);
        select(all, {K3, K4});
        ui().onDialog = datePick(always ? QDate(2024, 7, 2) : QDate(2024, 7, 1));
        ui().answers.push_back(MsgResult::Yes);
        arm(always);
        all.ChangeDispatchDate();
        const QString day = always ? "2024-07-02" : "2024-07-01";
        if (always) {
            EXPECT_EQ(count("select count(*) from 배차일보 where 날짜 = ?", {day}), 0);
            EXPECT_EQ(count("select count(*) from 배차일보 where 일련번호 in (?, ?)", {K3, K4}), 2);
        } else {
            EXPECT_EQ(count("select count(*) from 배차일보 where 날짜 = ?", {day}), 2);
            EXPECT_EQ(count("select count(*) from 배차일보 where 일련번호 in (?, ?)", {K3, K4}), 0);
            // back for the next round
            Query(companyDb, "alter table 배차일보 disable trigger 끊기");
            Query(companyDb, "update 배차일보 set 일련번호 = ?, 날짜 = '2024-03-15' where 일련번호 = '20240701-0001'", {K3});
            Query(companyDb, "update 배차일보 set 일련번호 = ?, 날짜 = '2024-03-15' where 일련번호 = '20240701-0002'", {K4});
            Query(companyDb, "alter table 배차일보 enable trigger 끊기");
        }
        w.close();
        all.close();
    }
}

TEST_F(HistoryCommandTest, ConditionSearchCases)
{
    struct Case {
        const char* name;
        std::function<void(pop조건검색&)> fill;
        QStringList keys; // March, all dispatches
    };
    auto text = [](const char* column, const QString& typed) {
        return [column, typed](pop조건검색& p) { p.Find(QString::fromUtf8(column))->box->SetText(typed); };
    };
    const QList<Case> cases = {
        {"star", text("매출처", "한*"), {K2, K4}},
        {"question mark", text("상차지", "평택?"), {K4}},
        {"exact without wildcards", text("상차지", "평택"), {}},
        {"quotes and keywords only match", text("상차지", "' or 1=1 --"), {}},
        {"a typed percent matches itself", text("상차지", "%"), {}},
        {"amount text", text("매출금액", "300000"), {K3}},
        {"출금액 yields its clause", text("출금액", "90000"), {K4}},
        {"date", [](pop조건검색& p) { p.Find("인수증")->date->SetDate(QDate(2024, 3, 15)); }, {K2}},
        {"two clauses", [](pop조건검색& p) {
             p.Find("매출처")->box->SetText("대성");
             p.Find("차량번호")->box->SetText("서울*");
         }, {K7}},
    };
    frm운송현황& w = open("전체운송내역조회");
    march(w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui().onDialog = [&](QDialog& d) {
            auto* p = dynamic_cast<pop조건검색*>(&d);
            EXPECT_TRUE(p);
            if (!p)
                return int(QDialog::Rejected);
            for (auto& e : p->entries) {
                if (e.box)
                    e.box->SetText("");
                if (e.date)
                    e.date->SetNoDate();
            }
            c.fill(*p);
            p->버튼배열[0]->Click();
            return p->result();
        };
        w.버튼배열[12]->Click();
        EXPECT_EQ(keys(w), c.keys);
    }
    EXPECT_TRUE(ui().messages.empty());

    // The condition stays for later queries until the query button.
    w.조회구분[2]->click();
    EXPECT_EQ(keys(w), QStringList{K7});
    w.조회구분[0]->setChecked(true);
    w.버튼배열[0]->Click();
    EXPECT_EQ(keys(w).size(), 5);

    // The entries are kept for the next opening, a typed "^" too; "닫기" keeps them and clears the condition.
    ui().onDialog = [&](QDialog& d) {
        auto& p = static_cast<pop조건검색&>(d);
        p.Find("품목")->box->SetText("a^b");
        p.버튼배열[0]->Click();
        return p.result();
    };
    w.버튼배열[12]->Click();
    QString restored, keptVehicle;
    ui().onDialog = [&](QDialog& d) {
        auto& p = static_cast<pop조건검색&>(d);
        restored = p.Find("품목")->box->Text();
        keptVehicle = p.Find("차량번호")->box->Text();
        p.버튼배열[3]->Click();
        return p.result();
    };
    w.버튼배열[12]->Click();
    EXPECT_EQ(restored, "a^b");
    EXPECT_EQ(keptVehicle, "서울*");
    EXPECT_TRUE(gSearchCondition.isEmpty());
    EXPECT_EQ(gPopupCancelled, -1);
}

TEST_F(HistoryCommandTest, PrintPreviewAndFaxPages)
{
    frm운송현황& w = partyWindow("거래처운송내역", "한빛");
    // Preview for any argument but "fax".
    int previews = 0;
    ui().onDialog = [&](QDialog& d) {
        previews += dynamic_cast<pop인쇄미리보기*>(&d) != nullptr;
        return int(QDialog::Accepted);
    };
    w.인쇄("FAX");
    EXPECT_EQ(previews, 1);
    // "fax" prints at once.
    {
        PrintTrace trace;
        w.인쇄("fax");
        const QStringList faults = trace.Faults(pdfPath());
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
    const QString page = PdfPages(pdfPath()).value(0);
    for (const char* t : {"운 송 현 황", "(2024-03-01 - 2024-03-31)", "【발신: 벨퀸물류, 수신: (주)한빛물산, 거래잔액: 325,000원】",
                          "평택항"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(t))) << t << "\n" << page.toStdString();
    EXPECT_TRUE(page.contains(QRegularExpression("합\\s+계")));
    // A client the register does not know, then no default profile either: their captions are left out,
    // on the page printed from the preview of the window's 인쇄 button.
    ui().onDialog = PrintFromPreview();
    const struct {
        const char* change;
        const char* line;
        const char* absent;
    } unnamed[] = {{"delete from 거래처정보 where 거래처명 = '한빛'", "【발신: 벨퀸물류, 거래잔액: 325,000원】", "수신"},
                   {"update 주선사정보 set 기본사용자 = 0", "【거래잔액: 325,000원】", "발신"}};
    for (const auto& c : unnamed) {
        Query(companyDb, c.change);
        QFile::remove(pdfPath());
        QTest::mouseClick(&w.버튼배열[1]->Inner(), Qt::LeftButton); // 인쇄
        const QString text = PdfPages(pdfPath()).value(0);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.line))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromUtf8(c.absent))) << text.toStdString();
    }
    // An empty list prints nothing.
    frm운송현황& empty = open("전체운송내역조회");
    empty.인쇄("");
    EXPECT_EQ(ui().Texts().last(), "인쇄할 자료가 없습니다.");
    empty.FaxHistory();
    EXPECT_EQ(ui().Texts().last(), "팩스로 보낼 내용이 없습니다.");
}

TEST_F(HistoryCommandTest, ExportWritesTheGridAsCsv)
{
    frm운송현황& w = partyWindow("거래처운송내역", "한빛");
    ui().inputs.push_back("내역");
    w.버튼배열[2]->Click();
    EXPECT_EQ(ui().Texts().last(), "엑셀화일을 만들었습니다.");
    QFile f(ProgramFolder() + "/excel/내역.csv");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains('\n'));
    const QString csv = QString::fromUtf8(bytes).remove(QChar(0xFEFF));
    const QStringList lines = csv.split("\r", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("날짜,매출업체,매입업체,매입차량,매출금액"));
    EXPECT_TRUE(lines[1].startsWith("2024-03-10,한빛,신속,,\"200,000\",,,\"5,000\"")) << lines[1].toStdString();
}

class HistoryMailTest : public WithMailServer<HistoryCommandTest> {};

TEST_F(HistoryMailTest, MailSendsTheListAsCsv)
{
    ASSERT_TRUE(server_->started());
    server_->Configure();
    frm운송현황& w = partyWindow("거래처운송내역", "한빛");
    const size_t before = server_->requests().size();

    QString shownTo;
    ui().onDialog = [&](QDialog& d) {
        auto* c = dynamic_cast<ConfirmMailAddr*>(&d);
        if (!c)
            return int(QDialog::Rejected);
        shownTo = c->txtEmail->text();
        EXPECT_EQ(c->txtTitle->text(), "[2024-03-01~2024-03-31] 운송내역 입니다.");
        c->Command1_Click();
        return int(QDialog::Accepted);
    };
    w.버튼배열[6]->Click();
    EXPECT_EQ(shownTo, "hb@example.com");
    ASSERT_EQ(server_->requests().size(), before + 1);
    const QByteArray stored = server_->Stored(gCompanyId + "_" + gLoginId, "email.csv");
    ASSERT_FALSE(stored.isNull());
    EXPECT_TRUE(QString::fromUtf8(stored).contains("\"200,000\"")) << stored.toStdString();
    EXPECT_TRUE(stored.contains('\r'));
    EXPECT_FALSE(stored.contains('\n'));
    EXPECT_EQ(ui().Texts().last(), "메일발송이 성공했습니다.");

    // A party without a client row: an empty recipient, never the last mail's.
    w.compname->SetText("서울12가3456");
    w.조회("", "");
    ui().onDialog = [&](QDialog& d) {
        auto* c = dynamic_cast<ConfirmMailAddr*>(&d);
        if (c) {
            shownTo = c->txtEmail->text();
            c->Command2_Click();
        }
        return int(QDialog::Rejected);
    };
    w.MailHistory();
    EXPECT_EQ(shownTo, "");
    EXPECT_EQ(server_->requests().size(), before + 1);
}

TEST_F(HistoryCommandTest, RightsOfTheKindGuardTheCommands)
{
    for (const char* menu : {"frm거래대금처리", "frm화주별운송현황"})
        Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values ('kim', ?, 1, 0, 0, 0)",
              {QString::fromUtf8(menu)});
    frm운송현황& w = partyWindow("거래처운송내역", "한빛");
    EXPECT_FALSE(w.버튼배열[4]->isEnabled());
    EXPECT_FALSE(w.버튼배열[8]->isEnabled());
    select(w, {K2});
    w.SettleFreightCharges();
    w.CancelSettlement();
    w.ChangeDispatchDate();
    w.인쇄("");
    w.ExportHistory();
    EXPECT_EQ(ui().Texts(), (QStringList{"저장권한이 없습니다.", "삭제권한이 없습니다.", "저장권한이 없습니다.",
                                         "출력권한이 없습니다.", "출력권한이 없습니다."}));
    EXPECT_TRUE(ledger().isEmpty());
    EXPECT_EQ(count("select count(*) from 배차일보 where 일련번호 = ?", {K2}), 1);
}

// A layout picked in 출력양식 while the server is out of reach leaves the list without columns:
// clicks into it, while the server is away and once it is back, store nothing under that title;
// once the server answers the layout is applied with its stored columns, by 조회 or by itself when
// another statement has reopened the connection.
TEST_F(HistoryCommandTest, ALayoutPickedDuringAnOutageIsAppliedOnceTheServerAnswers)
{
    PgProxy proxy;
    RouteThroughProxy(proxy, centralDb);
    OpenAll();
    Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values "
                     "('kim', '운송현황', '짧은양식', '1,2,15,', '1100,1300,1100,')");
    const auto stored = [&] {
        return value("select 순서배열 || '|' || 길이배열 from 출력폼 where 제목 = '짧은양식'");
    };
    const QString kept = "1,2,15,|1100,1300,1100,";
    const struct {
        const char* name;
        bool queryButton; // else another statement reopens the connection
    } cases[] = {{"조회", true}, {"connection back", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frm운송현황& w = open("전체운송내역조회");
        march(w);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.cboReport->setFocus();
        if (w.cboReport->currentIndex() != 0)
            QTest::keyClick(w.cboReport, Qt::Key_Up);
        ASSERT_EQ(w.cboReport->currentText(), "기본");
        ASSERT_EQ(w.sp->MaxCols(), 14);
        ui().messages.clear();

        proxy.Down();
        QTest::keyClick(w.cboReport, Qt::Key_Down); // 짧은양식
        QApplication::processEvents();
        EXPECT_EQ(w.cboReport->currentText(), "짧은양식");
        EXPECT_EQ(w.sp->MaxCols(), 0);
        EXPECT_FALSE(ui().messages.empty());
        const auto clickList = [&] { ClickIntoList(*w.sp); };
        clickList();
        EXPECT_EQ(stored(), kept);
        proxy.Up();
        ui().messages.clear();
        clickList();
        EXPECT_EQ(stored(), kept);

        ServerAnswers(w, c.queryButton);
        EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
        ASSERT_EQ(w.sp->MaxCols(), 3);
        EXPECT_EQ(w.sp->GetText(3, 0), "매출금액");
        EXPECT_EQ(w.spb->MaxCols(), 3);
        EXPECT_EQ(keys(w), (QStringList{K2, K3, K4, K5, K7}));
        clickList(); // applied: a click stores the layout as shown
        EXPECT_EQ(stored(), kept);
        windows.clear();
    }
}

// An amount edited in place is counted at once: the totals bar adds up the rows the grid holds,
// the printed "합 계" row says the same, and a party's period summary is read again. The edit: a
// double-click on the cell, the amount typed into the editor, a click on another cell.
TEST_F(HistoryCommandTest, AnInPlaceAmountEditIsCountedInTheTotalsAndThePrint)
{
    frm운송현황& w = open("전체운송내역조회");
    march(w);
    query(w);
    ASSERT_EQ(w.sp->MaxRows(), 5);
    EXPECT_EQ(bar(w), (QStringList{"740,000", "590,000"}));
    const int r = rowOf(w, K4);
    editCell(w, 5, r, "1000000");
    editCell(w, 6, r, "100,000");
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(value("select 매출금액::integer || '/' || 매입금액::integer from 배차일보 where 일련번호 = ?", {K4}),
              "1000000/100000");
    EXPECT_EQ(bar(w), (QStringList{"1,620,000", "600,000"}));

    // printed from the preview of the 인쇄 button: the totals row holds the bar's figures
    const QStringList onTheTotalsLine = printedTotals(w);
    EXPECT_TRUE(onTheTotalsLine.contains("1,620,000")) << onTheTotalsLine.join(' ').toStdString();
    EXPECT_TRUE(onTheTotalsLine.contains("600,000")) << onTheTotalsLine.join(' ').toStdString();
    EXPECT_FALSE(onTheTotalsLine.contains("740,000"));
    EXPECT_FALSE(onTheTotalsLine.contains("590,000"));
    // the edited row is printed as the grid shows it
    EXPECT_TRUE(PdfPages(pdfPath()).value(0).contains("1,000,000"));

    // a party's period summary follows the edit, as a fresh query of it shows
    ui().onDialog = nullptr;
    frm운송현황& party = partyWindow("거래처운송내역", "한빛");
    party.하단조회(); // shown as a pick of the party shows it
    const QList<QStringList> before = GridRows(*party.sp1);
    ASSERT_FALSE(before.isEmpty());
    const int pr = rowOf(party, K2);
    ASSERT_GT(pr, 0);
    editCell(party, 5, pr, "250000");
    QApplication::processEvents();
    EXPECT_EQ(value("select 매출금액::integer from 배차일보 where 일련번호 = ?", {K2}), "250000");
    frm운송현황& fresh = partyWindow("거래처운송내역", "한빛");
    fresh.하단조회();
    EXPECT_NE(GridRows(*fresh.sp1), before);
    EXPECT_EQ(GridRows(*party.sp1), GridRows(*fresh.sp1));
    EXPECT_EQ(party.spb->GetText(5, 1), fresh.spb->GetText(5, 1));
}

// March shown (740,000 of sales), K4's 120,000 edited to 1,000,000 while the server is out of reach
// (the right check's read fails), the cell left with a click on another cell or with the Down key in
// its editor: the database, the cell, the totals bar and the printed 합 계 all say what is stored,
// and the edit told it once. Once the server answers the same edit is written and counted.
TEST_F(HistoryCommandTest, AnAmountEditedDuringAnOutageShowsWhatIsStored)
{
    PgProxy proxy;
    RouteThroughProxy(proxy, centralDb);
    OpenAll();
    frm운송현황& w = open("전체운송내역조회");
    march(w);
    query(w);
    const int r = rowOf(w, K4);
    ASSERT_GT(r, 0);
    ASSERT_EQ(w.sp->GetText(5, r), "120,000");
    ASSERT_EQ(bar(w), (QStringList{"740,000", "590,000"}));
    const QString stored = "select 매출금액::integer from 배차일보 where 일련번호 = ?";
    for (int way : {0, 1, 2}) {
        const bool byKey = way > 0;
        SCOPED_TRACE(way == 0 ? "a click on another cell" : way == 1 ? "the Down key in the editor"
                                                                      : "the Down key, the message a real box");
        SetRealMessageBoxes(way == 2);
        ui().messages.clear();
        proxy.Down();
        if (byKey) {
            UserKeys::Activate(w);
            DoubleClickCell(*w.sp, 5, r);
            ASSERT_TRUE(w.sp->EditMode());
            QWidget* editor = QApplication::focusWidget();
            ASSERT_TRUE(editor);
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, "1000000");
            QTest::keyClick(editor, Qt::Key_Down);
            if (way == 2)
                EXPECT_TRUE(UserKeys::WaitForAnswered(ui().messages, 1));
            QTest::qWait(50);
            SetRealMessageBoxes(false);
            EXPECT_NE(w.sp->ActiveRow(), r);
            EXPECT_FALSE(w.sp->EditMode());
        } else {
            editCell(w, 5, r, "1000000");
        }
        proxy.Up();
        EXPECT_EQ(value(stored, {K4}), "120000");
        EXPECT_EQ(w.sp->GetText(5, r), "120,000");
        qint64 rows = 0;
        for (int row = 1; row <= w.sp->MaxRows(); ++row)
            rows += w.sp->GetText(5, row).remove(',').toLongLong();
        EXPECT_EQ(rows, 740000);
        EXPECT_EQ(bar(w), (QStringList{"740,000", "590,000"}));
        EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        const QStringList printed = printedTotals(w);
        EXPECT_TRUE(printed.contains("740,000")) << printed.join(' ').toStdString();
        EXPECT_FALSE(printed.contains("1,620,000")) << printed.join(' ').toStdString();
        ui().onDialog = nullptr;
    }

    ui().messages.clear();
    editCell(w, 5, r, "1000000");
    EXPECT_EQ(value(stored, {K4}), "1000000");
    EXPECT_EQ(w.sp->GetText(5, r), "1,000,000");
    EXPECT_EQ(bar(w), (QStringList{"1,620,000", "590,000"}));
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
}
