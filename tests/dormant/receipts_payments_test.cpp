// The receipts and payments window on 수불자료: row kinds and party columns of the day list, the
// month choice, the partner balance over a period, save, update and delete with their rights
// refusals, a row deleted elsewhere, a settled row kept, a save repeated with the same booking token,
// a backend killed during a save, and deposit receipts one per selected row read back from the PDF.
#include "GridKit.h"
#include "PrintTestKit.h"
#include "TestKit.h"
#include "UserKeys.h"
#include "receipts_print.h"
#include "receipts_kill.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dormant/receipts/frm거래대금처리.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QFile>
#include <QInputMethodEvent>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace modMain;

// Exercises the receipts and payments window against a database, comparing what the grid shows
// with what the table 수불자료 then holds. The fixture seeds one client and one vehicle, fixes the
// clock at 2024-02-10 and opens the window. Tests put rows in either directly through booked,
// which the window sees after a reload, or through the entry fields and a save. They then compare
// listed, the grid's text, with stored, the table's rows. Questions and messages run through ui(),
// so answers must be queued before the action that asks, and messages are cleared where an exact
// list is compared.
class ReceiptsPaymentsTest : public NoPrinterDbTest {
protected:
    // The clock and the seed rows come before the window is built, because its day, month list and
    // period are taken from that clock.
    void SetUp() override
    {
        NoPrinterDbTest::SetUp();
        gLoginId = "kim";
        gUserName = "김담당";
        Query(companyDb, "insert into 거래처정보 (거래처명) values ('가나상사')");
        Query(companyDb, "insert into 차량정보 (차량번호) values ('서울12가3456')");
        ui().now = QDateTime(QDate(2024, 2, 10), QTime(9, 0));
        w = std::make_unique<frm거래대금처리>();
        ShowActive(*w, QSize(1100, 640));
    }
    // The window is destroyed first, while the database that the base class set up for it is still
    // there.
    void TearDown() override
    {
        w.reset();
        NoPrinterDbTest::TearDown();
    }
    // Inserts behind the window's back, so the grid stays as it was until data_load or another
    // reload. 수금구분 is fixed at 2, the value a save from the window stores as well. Returns the key
    // the database generated.
    qint64 booked(const QString& day, const QString& month, int kind, const QString& partner, double amount,
                  const QString& memo = "")
    {
        Recordset rs = Query(companyDb,
                             "insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 수금구분, 금액, 메모) values (?, ?, ?, ?, 2, ?, ?) "
                             "returning 일련번호",
                             {day, month, kind, partner, amount, memo});
        return qint64(rs.Number("일련번호"));
    }
    // Cuts each row to its first six cells: day, receipt party, payment party, receipt amount,
    // payment amount and memo.
    QList<QStringList> listed()
    {
        QList<QStringList> rows = GridRows(*w->sp);
        for (QStringList& r : rows)
            r = r.mid(0, 6);
        return rows;
    }
    // Tests address these columns by position: 0 key, 1 day, 2 month, 3 kind, 4 partner, 5 수금구분, 6
    // amount, 7 memo, 8 user. The cast to bigint drops the fraction of an amount, so a test that
    // cares about 1500.5 has to read it through value instead.
    QList<QStringList> stored()
    {
        QList<QStringList> out;
        Recordset rs = Query(companyDb, "select 일련번호, 날짜, 배차월, 구분, 거래처명, 수금구분, 금액::bigint as a, 메모, 처리자명 "
                                        "from 수불자료 order by 일련번호");
        for (; !rs.Eof(); rs.MoveNext())
            out << QStringList{rs.Text("일련번호"), rs.Text("날짜"), rs.Text("배차월"), rs.Text("구분"), rs.Text("거래처명"),
                               rs.Text("수금구분"), rs.Text("a"), rs.Text("메모"), rs.Text("처리자명")};
        return out;
    }
    // Replaces the box's text as typed; Hangul comes through the input method.
    static void typeInto(rTextBox* box, const QString& text)
    {
        box->Edit().setFocus();
        QApplication::processEvents();
        // The commit string replaces the selection, so without selecting everything first the new
        // text would be inserted into the old.
        box->Edit().selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(&box->Edit(), &typed);
        QApplication::processEvents();
    }
    QString value(const QString& sql, const QVariantList& params = {})
    {
        Recordset rs = Query(companyDb, sql, params);
        return rs.Eof() ? QString("<none>") : rs.Text(rs.FieldName(0));
    }
    // Fills the fields but leaves the month and the loaded key alone, so after a row click the
    // next save is an update and otherwise a new row. Kind 0 is a receipt and 1 a payment,
    // matching the stored 구분.
    void typeEntry(const QString& partner, int kind, const QString& amount, const QString& memo)
    {
        w->compname->SetText(partner);
        // Setting the partner opens the type-ahead list, which is closed here so that it does not
        // stay over the window during the next step.
        modSpdSearch::HideNameList(*w->lstCode);
        w->입출금구분[size_t(kind)]->setChecked(true);
        w->금액->SetText(amount);
        w->메모->SetText(memo);
    }
    // Queues a single Yes, replacing leftover answers, and calls the handler directly rather than
    // through the button.
    void save()
    {
        ui().answers = {MsgResult::Yes};
        w->SaveEntry();
    }
    std::unique_ptr<frm거래대금처리> w;
};

TEST_F(ReceiptsPaymentsTest, DayListRowKindsAndPartyColumns)
{
    EXPECT_TRUE(listed().isEmpty());
    // With no rows the total cell is blank, not "0".
    EXPECT_EQ(w->sp1->GetText(4, 1), "");
    booked("2024-02-10", "2023-12", 0, "가나상사", 5500, "입금");
    booked("2024-02-10", "2023-12", 1, "서울12가3456", 1000, "차량 지급");
    booked("2024-02-10", "2023-12", 0, "기타", 1);
    booked("2024-02-10", "2023-12", 1, "기타", -1100);
    // A receipt booked on a vehicle number: the expected row shows no party in either column, yet
    // its 700 counts in the receipt total.
    booked("2024-02-10", "2023-12", 0, "서울12가3456", 700);
    // Dated a day later, so it must stay out of the list. The shared month 2023-12 shows that the
    // list goes by day and not by month.
    booked("2024-02-11", "2023-12", 0, "가나상사", 9);
    w->data_load();
    EXPECT_EQ(listed(), (QList<QStringList>{{"2024-02-10", "가나상사", "", "5,500", "", "입금"},
                                            {"2024-02-10", "", "서울12가3456", "", "1,000", "차량 지급"},
                                            {"2024-02-10", "기타", "", "1", "", ""},
                                            {"2024-02-10", "", "기타", "", "-1,100", ""},
                                            {"2024-02-10", "", "", "700", "", ""}}));
    // Receipts are 5,500 + 1 + 700 = 6,201 and payments 1,000 - 1,100 = -100, so a negative amount
    // stays in its own column and lowers that total.
    EXPECT_EQ(w->sp1->GetText(4, 1), "6,201");
    EXPECT_EQ(w->sp1->GetText(5, 1), "-100");

    // F7 removes a row from the display only, and the bar follows the rows left; a new entry brings
    // it back.
    w->sp->SetActiveCell(1, 2);
    w->KeyUpAnywhere(Qt::Key_F7);
    // The third row has moved up to row 2. The payment of 1,000 is gone, which leaves -1,100,
    // while the receipts stay the same.
    EXPECT_EQ(w->sp->GetText(2, 2), "기타");
    EXPECT_EQ(w->sp1->GetText(4, 1), "6,201");
    EXPECT_EQ(w->sp1->GetText(5, 1), "-1,100");
    w->sp->SetActiveCell(1, 1);
    w->KeyUpAnywhere(Qt::Key_F7);
    // Removing the first row takes off its 5,500: 6,201 - 5,500 = 701.
    EXPECT_EQ(w->sp1->GetText(4, 1), "701");
    w->NewEntry();
    EXPECT_EQ(w->sp->GetText(3, 2), "서울12가3456");
    EXPECT_EQ(w->sp1->GetText(4, 1), "6,201");
    EXPECT_EQ(w->sp1->GetText(5, 1), "-100");
}

TEST_F(ReceiptsPaymentsTest, MonthChoiceAndPartnerBalance)
{
    // Twelve months on either side of the current one, 2023-02 to 2025-02, make 25 entries.
    EXPECT_EQ(w->배차월->count(), 25);
    EXPECT_EQ(w->배차월->currentText(), "2024-02");
    EXPECT_EQ(w->조회기간[0]->Date(), QDate(2024, 2, 1));
    // 2024 is a leap year, so the period ends on the 29th.
    EXPECT_EQ(w->조회기간[1]->Date(), QDate(2024, 2, 29));

    // The key is the day without dashes plus "-0001", so the day is passed twice and a given day
    // can have one dispatch here. For example 2024-01-14 gives 20240114-0001.
    const char* dispatch = "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 매출금액, 매출부가세, 보관료, 매입금액, "
                           "매입부가세, 수수료) values (replace(?, '-', '') || '-0001', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    // One day before the period begins, so these 1,000 must not appear in the balance.
    Query(companyDb, dispatch, {"2024-01-14", "2024-01-14", "가나상사", "", "", 1000, 0, 0, 0, 0, 0});
    // Falls on the first day of the period, which counts: 10,000 + 1,000 VAT + 500 storage =
    // 11,500 owed by the partner.
    Query(companyDb, dispatch, {"2024-01-15", "2024-01-15", "가나상사", "", "", 10000, 1000, 500, 0, 0, 0});
    // The last day counts too. As a purchase it lowers the balance by 2,000 + 200 - 100 commission
    // = 2,100.
    Query(companyDb, dispatch, {"2024-03-10", "2024-03-10", "마바", "가나상사", "", 0, 0, 0, 2000, 200, 100});
    // The partner stands both as purchase party and in the vehicle column. Matching on each column
    // separately would take off the 1,000 twice.
    Query(companyDb, dispatch, {"2024-02-01", "2024-02-01", "마바", "가나상사", "가나상사", 0, 0, 0, 1000, 0, 0});
    Query(companyDb, dispatch, {"2024-03-11", "2024-03-11", "가나상사", "", "", 9999, 0, 0, 0, 0, 0});
    // Bookings enter the balance by their 배차월, not by their day. The next two rows prove it from
    // both sides: one has a day before the period but a month inside it and counts, the other has
    // a day inside but the month 2024-04 and does not.
    booked("2024-02-20", "2024-01", 0, "가나상사", 3000);
    booked("2024-01-01", "2024-03", 1, "가나상사", 500);
    booked("2024-03-01", "2024-04", 0, "가나상사", 999);
    w->조회기간[0]->SetDate(QDate(2024, 1, 15));
    w->조회기간[1]->SetDate(QDate(2024, 3, 10));
    struct Case {
        QString partner;
        double balance;
        QString message;
    } cases[] = {
        {"가나상사", 5900, ""}, // 11,500 - 2,100 - 1,000 (once) - 3,000 + 500
        {"없는곳", 0, ""},
        {"", 0, "거래처를 입력하세요."}, // kept from before
    };
    for (const Case& c : cases) {
        w->compname->SetText(c.partner);
        modSpdSearch::HideNameList(*w->lstCode);
        // Cleared in each round, so the exact comparison below sees this partner's messages alone.
        ui().messages.clear();
        w->ShowPartnerBalance();
        EXPECT_EQ(Vb::Val(w->운송료->TextVal()), c.balance) << c.partner.toStdString();
        EXPECT_EQ(ui().Texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
    // Choosing a month sets the whole month as the period.
    w->배차월->setCurrentText("2024-03");
    w->MonthChosen();
    // The period ended on 10 March before, so the 31st can come only from the month choice.
    EXPECT_EQ(w->조회기간[1]->Date(), QDate(2024, 3, 31));
}

TEST_F(ReceiptsPaymentsTest, SaveUpdateDeleteAndTheirRights)
{
    // New entry: 출금 stores 구분 1, 수금구분 2, the user; "1,500" is 1500.
    typeEntry("서울12가3456", 1, "1,500", "기사 지급");
    save();
    ASSERT_EQ(stored().size(), 1);
    const QString key = stored()[0][0];
    // The generated key is compared separately, so mid(1) leaves it out. The amount typed with a
    // comma arrives as a plain number.
    EXPECT_EQ(stored()[0].mid(1), (QStringList{"2024-02-10", "2024-02", "1", "서울12가3456", "2", "1500", "기사 지급", "김담당"}));
    EXPECT_EQ(w->compname->Text(), "");
    EXPECT_EQ(listed(), (QList<QStringList>{{"2024-02-10", "", "서울12가3456", "", "1,500", "기사 지급"}}));

    // Update through a row click keeps the key.
    w->sp_Click(1, 1);
    EXPECT_EQ(w->txtSel->Text(), key);
    EXPECT_TRUE(w->입출금구분[1]->isChecked());
    w->금액->SetText("2000");
    save();
    // The same key with a new amount shows that the row was updated in place rather than deleted
    // and inserted again.
    EXPECT_EQ(stored()[0][0], key);
    EXPECT_EQ(stored()[0][6], "2000");

    // The rights, one refusal each.
    Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values ('kim', 'frm거래대금처리', 1, 0, 0, 0)");
    w->sp_Click(1, 1);
    // With a row selected, a missing selection cannot be what stops the printing.
    w->sp->AddSelection(1, 1, 7, 1);
    ui().messages.clear();
    w->SaveEntry();
    w->DeleteEntry();
    w->PrintReceipts();
    // The exact list also shows that each refusal comes before a question is asked.
    EXPECT_EQ(ui().Texts(), (QStringList{"저장권한이 없습니다.", "삭제권한이 없습니다.", "출력권한이 없습니다."}));
    Query(companyDb, "delete from 메뉴권한설정");

    // A row settled by a dispatch stays.
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 출금일련번호) values ('20240210-0001', '2024-02-10', '가나상사', ?)", {key.toLongLong()});
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    w->DeleteEntry();
    EXPECT_EQ(stored().size(), 1);
    EXPECT_TRUE(ui().Texts().last().contains("운송현황")) << ui().Texts().last().toStdString();
    // With the link cleared, the same loaded row can be deleted. No new click is made, so the
    // refusal must have left it loaded, and the No that follows must do the same.
    Query(companyDb, "update 배차일보 set 출금일련번호 = null");
    ui().answers = {MsgResult::No};
    w->DeleteEntry();
    EXPECT_EQ(stored().size(), 1);
    ui().answers = {MsgResult::Yes};
    w->DeleteEntry();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(listed().isEmpty());

    // A loaded row deleted by another workstation: the message, the fields kept.
    booked("2024-02-10", "2024-02", 0, "가나상사", 100);
    w->data_load();
    w->sp_Click(1, 1);
    // The window still holds the key of a row that no longer exists, so its update finds nothing
    // to change. It must report this rather than insert the entry as a new row.
    Query(companyDb, "delete from 수불자료");
    w->메모->SetText("고침");
    ui().messages.clear();
    save();
    EXPECT_EQ(ui().Texts().last(), "선택하신 자료가 저장되어있지 않습니다.\n다른 작업자에 의해 삭제되었을수도 있으니 확인 바랍니다.");
    EXPECT_EQ(w->메모->Text(), "고침");
    EXPECT_TRUE(stored().isEmpty());

    // Deleting a loaded row another workstation deleted: said, and the list shows it gone.
    booked("2024-02-10", "2024-02", 0, "가나상사", 100);
    w->data_load();
    ClickCell(*w->sp, 1, 1);
    ASSERT_NE(w->txtSel->Text(), "");
    Query(companyDb, "delete from 수불자료");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    QTest::mouseClick(&w->btn취소->Inner(), Qt::LeftButton);
    EXPECT_EQ(ui().Texts(), (QStringList{"삭제 하시겠습니까?",
                                         "선택하신 자료가 저장되어있지 않습니다.\n다른 작업자에 의해 삭제되었을수도 있으니 확인 바랍니다."}));
    EXPECT_TRUE(listed().isEmpty());
    // Unlike the failed save, which keeps the typed fields, a failed delete empties the loaded
    // key, because nothing is left for it to refer to.
    EXPECT_EQ(w->txtSel->Text(), "");

    // An empty entry is saved as it stands.
    w->NewEntry();
    save();
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0][4], "");
    // The blank amount is stored as 0 and the blank partner as an empty string. With no key
    // loaded, the save inserts a row.
    EXPECT_EQ(stored()[0][6], "0");
}

TEST_F(ReceiptsPaymentsTest, AStoredMonthOutsideTheListIsKeptBySave)
{
    // This month lies before 2023-02, the first one in the list, so loading the row has to add it.
    const qint64 old = booked("2024-02-10", "2022-06", 0, "가나상사", 5000, "첫메모");
    booked("2024-02-10", "2024-03", 0, "가나상사", 10);
    w->data_load();
    ClickCell(*w->sp, 1, 1);
    EXPECT_EQ(w->txtSel->Text(), QString::number(old));
    EXPECT_EQ(w->배차월->currentText(), "2022-06");
    // The 25 regular months and the added one.
    EXPECT_EQ(w->배차월->count(), 26);
    EXPECT_EQ(w->배차월->itemText(0), "2022-06"); // in its place before 2023-02
    typeInto(w->메모, "고친메모");
    ui().answers = {MsgResult::Yes};
    QTest::mouseClick(&w->btn저장->Inner(), Qt::LeftButton);
    ASSERT_EQ(stored().size(), 2);
    // The six columns from month to memo. Changing the memo alone must not move the booking to
    // another month.
    EXPECT_EQ(stored()[0].mid(2, 6), (QStringList{"2022-06", "0", "가나상사", "2", "5000", "고친메모"}));
    // A listed month is chosen as it is, and the list does not grow again.
    ClickCell(*w->sp, 1, 2);
    EXPECT_EQ(w->배차월->currentText(), "2024-03");
    EXPECT_EQ(w->배차월->count(), 26);
}

TEST_F(ReceiptsPaymentsTest, ARowSettledAgainstDispatchesKeepsItsPartnerKindAndAmount)
{
    // The half is there to catch a save that writes back the amount as the box shows it.
    const qint64 key = booked("2024-02-10", "2024-02", 0, "가나상사", 1500.5, "정산");
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 입금일련번호) values ('20240210-0001', '2024-02-10', '가나상사', ?)",
          {key});
    w->data_load();
    const QString refused = "이 자료로 입금 또는 출금 처리된 배차가 1건 있습니다.\n거래처, 입/출금 구분과 금액은 바꿀 수 없습니다.\n"
                            "운송현황에서 해당 배차의 입금/출금 처리를 먼저 취소하세요.";
    struct Case {
        const char* what;
        std::function<void()> change;
        bool refused;
    };
    // Each change runs after the row is loaded, so it alters one field and leaves the others at
    // their stored values. The partner case reads the amount and memo boxes at that moment for the
    // same reason.
    const QList<Case> cases = {
        {"amount", [&] { typeInto(w->금액, "2000"); }, true},
        {"partner", [&] { typeEntry("서울12가3456", 0, w->금액->Text(), w->메모->Text()); }, true},
        {"kind", [&] { QTest::mouseClick(w->입출금구분[1], Qt::LeftButton, {}, QPoint(5, 5)); }, true},
        {"memo", [&] { typeInto(w->메모, "메모만 고침"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading the row again throws away what the refused round before left in the fields.
        ClickCell(*w->sp, 1, 1);
        ASSERT_EQ(w->txtSel->Text(), QString::number(key));
        c.change();
        ui().messages.clear();
        ui().answers = {MsgResult::Yes};
        QTest::mouseClick(&w->btn저장->Inner(), Qt::LeftButton);
        QStringList shown{"저장하시겠습니까?"};
        // The refusal comes after the question has been answered with Yes, so both texts appear,
        // in this order.
        if (c.refused)
            shown << refused;
        EXPECT_EQ(ui().Texts(), shown);
        EXPECT_EQ(value("select 구분 || '|' || 거래처명 || '|' || trim_scale(금액) from 수불자료 where 일련번호 = ?", {key}),
                  "0|가나상사|1500.5"); // the fraction the box does not show is kept too
        // A refused save keeps the row loaded so that it can be corrected, while a successful one
        // empties the key for a new entry.
        EXPECT_EQ(w->txtSel->Text(), c.refused ? QString::number(key) : QString());
    }
    EXPECT_EQ(value("select 메모 from 수불자료 where 일련번호 = ?", {key}), "메모만 고침");
}

TEST_F(ReceiptsPaymentsTest, PartnerBalanceOverMonthsOutsideTheList)
{
    // Hand-computed: the list holds 2023-02 .. 2025-02; these months lie before it.
    const char* dispatch = "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 매출금액, 매출부가세, 보관료, 매입금액, "
                           "매입부가세, 수수료) values (?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?)";
    // The VAT is NULL and has to count as 0, giving 10,000 + 500 = 10,500. Added plainly in SQL,
    // the NULL would turn the whole sum into NULL. The purchase below is the same case: 3,000 -
    // 100 = 2,900.
    Query(companyDb, dispatch, {"20220610-0001", "2022-06-10", "가나상사", "", 10000, QVariant(), 500, 0, 0, 0});
    Query(companyDb, dispatch, {"20220620-0001", "2022-06-20", "마바", "가나상사", 0, 0, 0, 3000, QVariant(), 100});
    Query(companyDb, dispatch, {"20220705-0001", "2022-07-05", "가나상사", "", 700, 70, 0, 0, 0, 0});
    // Booked in August for June, so the June period includes it.
    booked("2022-08-01", "2022-06", 0, "가나상사", 4000);
    booked("2022-08-01", "2022-06", 1, "가나상사", 250);
    booked("2022-06-01", "2022-07", 0, "가나상사", 999);
    struct Case {
        QDate from, to;
        double balance;
    } cases[] = {
        {QDate(2022, 6, 1), QDate(2022, 6, 30), 3850},   // 10,500 - 2,900 - 4,000 + 250
        {QDate(2022, 6, 15), QDate(2022, 7, 31), -6879}, // 770 - 2,900 - 4,000 + 250 - 999
        {QDate(2022, 7, 1), QDate(2022, 7, 31), -229},   // 770 - 999
        {QDate(2022, 9, 1), QDate(2022, 9, 30), 0},
    };
    typeEntry("가나상사", 0, "", "");
    for (const Case& c : cases) {
        w->조회기간[0]->SetDate(c.from);
        w->조회기간[1]->SetDate(c.to);
        QTest::mouseClick(&w->버튼배열0->Inner(), Qt::LeftButton);
        EXPECT_EQ(Vb::Val(w->운송료->TextVal()), c.balance) << c.from.toString().toStdString();
    }
}

TEST_F(ReceiptsPaymentsTest, ASaveRepeatedAfterALostReplyBooksOnce)
{
    // Puts the window in the state after a save whose row reached the table without the window
    // learning of it: it still holds the token that the row carries.
    w->bookingToken = "lost-reply";
    Query(companyDb, "insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 수금구분, 금액, 예약토큰) "
                     "values ('2024-02-10', '2024-02', 0, '가나상사', 2, 700, 'lost-reply')");
    typeEntry("가나상사", 0, "700", "다시 저장");
    save();
    ASSERT_EQ(stored().size(), 1);
    // The second save found the row by its token and updated it, which is why there is still one
    // row and its memo is the new one.
    EXPECT_EQ(stored()[0][7], "다시 저장");
    // A token kept after success would tie the next new entry to this booking.
    EXPECT_TRUE(w->bookingToken.isEmpty());
}

TEST_F(ReceiptsPaymentsTest, ABackendKilledDuringASaveBooksOnceWhenSavedAgain)
{
    typeEntry("가나상사", 0, "1,200", "끊긴 저장");
    ExpectSaveKilled(ui(), companyDb, "수불자료", [this] { save(); });
    // The connection may break before or after the commit, so no row and one row are both valid
    // here. Two would be a double booking.
    EXPECT_LE(stored().size(), 1);
    // The fields survive the failure, so the next save repeats the same entry without typing.
    EXPECT_EQ(w->메모->Text(), "끊긴 저장");
    save();
    EXPECT_EQ(ui().Texts(), QStringList{"저장하시겠습니까?"});
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored()[0].mid(3, 5), (QStringList{"0", "가나상사", "2", "1200", "끊긴 저장"}));
    EXPECT_EQ(listed().size(), 1);
}

TEST_F(ReceiptsPaymentsTest, DepositReceiptsOnePerSelectedRow)
{
    // The names differ and none contains another, so each can be counted in the PDF text by
    // itself.
    const char* names[] = {"일상사", "이상사", "삼상사", "사상사", "오상사"};
    const double amounts[] = {5500, 1000, 1, -1100, 12100};
    for (int i = 0; i < 5; ++i)
        booked("2024-02-10", "2024-02", 0, QString::fromUtf8(names[i]), amounts[i]);
    w->data_load();
    ui().messages.clear();
    w->PrintReceipts();
    // Loading the list selects nothing, so there is nothing to print yet.
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 내용이 없습니다."});
    // Blocks are first and last row, both included. The question holds the number of selected
    // rows, and the pages follow at two receipts each, rounded up: 3 rows need 2 pages, 4 need 2
    // and 5 need 3.
    struct Case {
        const char* what;
        std::vector<std::array<int, 2>> blocks;
        int question, pages;
    } cases[] = {
        {"three rows", {{1, 1}, {2, 2}, {4, 4}}, 3, 2},
        {"four rows", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, 4, 2},
        {"a Shift range of five", {{1, 5}}, 5, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList pages;
        // A fatal assertion inside the helper leaves just the helper. The macro ends the test as
        // well, before the incomplete pages are examined.
        ASSERT_NO_FATAL_FAILURE(PrintSelectedReceipts(*w, ui(), pdfPath(), c.blocks, c.question, pages));
        EXPECT_EQ(pages.size(), c.pages) << c.what;
        const QString all = pages.join('\n');
        for (int r = 1; r <= 5; ++r) {
            bool selected = false;
            for (const auto& b : c.blocks)
                selected |= r >= b[0] && r <= b[1];
            // A selected row's name is printed twice, and an unselected one must not appear at
            // all.
            EXPECT_EQ(all.count(QString::fromUtf8(names[r - 1])), selected ? 2 : 0) << c.what << " row " << r;
        }
    }
}

class ReceiptsPaymentsDemoTest : public DemoDbTest {};

// The demo company's receipts and payments of today, as the screenshot in docs/ shows it.
TEST_F(ReceiptsPaymentsDemoTest, DemoRowsFillTheDayList)
{
    OpenAll();
    // The demo rows are dated today, so this clock takes the real date instead of a fixed one.
    ui().now = QDateTime(QDate::currentDate(), QTime(9, 0));
    frm거래대금처리 w;
    w.MainClientSize = [] { return QSize(1180, 640); };
    w.show();
    ASSERT_GE(w.sp->MaxRows(), 4);
    EXPECT_NE(w.sp1->GetText(4, 1), "");
    EXPECT_NE(w.sp1->GetText(5, 1), "");
    // A picture is written when this variable names a directory. Otherwise the test does nothing
    // more than its checks.
    const QString shot = qEnvironmentVariable("VELQUEN_SHOT_DIR");
    if (!shot.isEmpty())
        w.grab().save(shot + "/frm거래대금처리.png");
}

// Emptying the party box (typed, everything selected, deleted) lists every client and vehicle.
TEST_F(ReceiptsPaymentsTest, EmptyingThePartyBoxListsEveryClientAndVehicle)
{
    Query(companyDb, "insert into 거래처정보 (거래처명) values ('나라운수')");
    // The expected order comes from the database itself, so it follows the same collation as the
    // window's query.
    const QStringList everything = FirstColumn(companyDb, "select 거래처명 as n from 거래처정보 union all select 차량번호 from 차량정보 "
                                         "order by n");
    ASSERT_EQ(everything.size(), 3);
    EXPECT_EQ(UserKeys::ItemsAfterEmptying(*w, *w->compname, *w->lstCode, QStringLiteral("나")), everything);
}

// Whenever the window empties or fills the partner box the type-ahead list opens under it for the
// new text: 신규 after a typed name and a day change list every client and vehicle by name, a row
// click the names that contain the row's partner.
TEST_F(ReceiptsPaymentsTest, NewEntryADayChangeAndARowClickOpenThePartnerList)
{
    Query(companyDb, "insert into 거래처정보 (거래처명) values ('나라운수')");
    const QStringList everything = FirstColumn(
        companyDb, "select 거래처명 as n from 거래처정보 union all select 차량번호 from 차량정보 order by n");
    ASSERT_EQ(everything.size(), 3);
    booked("2024-02-10", "2024-02", 0, "가나상사", 5500, "입금");
    w->data_load();
    // A hidden list gives no items, so a list that fails to open cannot pass for one that is open.
    auto items = [this] {
        QStringList out;
        if (w->lstCode->isVisible())
            for (int i = 0; i < w->lstCode->ListCount(); ++i)
                out << w->lstCode->List(i);
        return out;
    };
    // Leaves a typed name in the box with the list closed. A list seen after the next action was
    // therefore opened by that action and not by the typing.
    auto typeName = [this] {
        typeInto(w->compname, QStringLiteral("나라운수"));
        QTest::keyClick(&w->compname->Edit(), Qt::Key_Escape); // the box has the keyboard
        QApplication::processEvents();
        ASSERT_FALSE(w->lstCode->isVisible());
        UserKeys::Activate(*w); // the open list took the activation offscreen
    };

    typeName();
    QTest::mouseClick(&w->btn불러오기->Inner(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(w->compname->Text(), QString());
    EXPECT_EQ(items(), everything);

    typeName();
    // the day one up, in the picker's day part
    QLineEdit* day = w->fndEday->edit->findChild<QLineEdit*>();
    QTest::mouseClick(day, Qt::LeftButton, {}, QPoint(day->width() - 3, day->height() / 2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QApplication::processEvents();
    ASSERT_EQ(w->fndEday->ShownDate(), QDate(2024, 2, 11));
    EXPECT_EQ(w->compname->Text(), QString());
    EXPECT_EQ(items(), everything);

    UserKeys::Activate(*w); // the open list took the activation offscreen
    // Goes back to the 10th, where the one booking is, because the row click below needs a row.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QApplication::processEvents();
    ASSERT_EQ(w->fndEday->ShownDate(), QDate(2024, 2, 10));
    ASSERT_EQ(w->sp->MaxRows(), 1);
    typeName();
    ClickCell(*w->sp, 2, 1);
    EXPECT_EQ(w->compname->Text(), "가나상사");
    EXPECT_EQ(items(), QStringList{"가나상사"});
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join("|").toStdString();
}

// The entry bar's controls stand where they were designed; the date pickers hold every date in
// their widths, and the "~" stands between the period's two pickers.
TEST_F(ReceiptsPaymentsTest, EntryBarControlsKeepTheirPlaces)
{
    using Vb::Px;
    struct Place {
        QWidget* control;
        int left, top, width;
    };
    // Left, top and width are in design units, which Px turns into pixels.
    const Place places[] = {{w->fndEday, 1380, 120, 1455}, {w->배차월, 1380, 570, 1455},
                            {w->조회기간[0], 1410, 1170, 1485}, {w->조회기간[1], 3270, 1170, 1485},
                            {w->compname, 5610, 120, 2265}, {w->금액, 5610, 570, 2265},
                            {w->메모, 9180, 120, 3705},     {w->메모2, 9180, 570, 3705},
                            {w->운송료, 6090, 1170, 2145},  {w->버튼배열0, 8310, 1170, 1125}};
    // a picker is as wide as designed, or as the widest date needs when that is more
    for (const Place& p : places) {
        // Joins left and top into one number that identifies the control in a failure, for example
        // 56100570 for left 5610 and top 570.
        SCOPED_TRACE(p.left * 10000 + p.top);
        EXPECT_EQ(p.control->x(), Px(p.left));
        EXPECT_EQ(p.control->y(), Px(p.top));
        EXPECT_EQ(p.control->width(), std::max(Px(p.width), p.control->minimumWidth()));
        EXPECT_LE(p.control->width() - Px(p.width), Px(60));
    }
    for (rDatePicker* d : {w->fndEday, w->조회기간[0], w->조회기간[1]})
        EXPECT_GE(d->edit->width(), rDatePicker::DateEditWidth(*d->edit));
    // nothing reaches into the next control of its row
    EXPECT_LT(w->fndEday->geometry().right(), Px(2880));
    EXPECT_LT(w->배차월->geometry().right(), w->입출금구분[0]->x());
    QLabel* tilde = nullptr;
    // The label is found by its text among the panel's children.
    for (QLabel* l : w->SSPanel2->findChildren<QLabel*>())
        if (l->text() == "~")
            tilde = l;
    ASSERT_NE(tilde, nullptr);
    EXPECT_GE(tilde->x(), w->조회기간[0]->geometry().right());
    EXPECT_LE(tilde->geometry().right(), w->조회기간[1]->x());
}
