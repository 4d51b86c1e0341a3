// The list with its Barobill states, and issuing: what goes to Barobill, in which order, and how the
// window keeps an invoice from going out twice.
#include "EtaxKit.h"
#include "FakeMailServer.h"
#include "GridKit.h"
#include "UserKeys.h"
#include "controls/ListBox.h"
#include "controls/rTextBox.h"
#include "invoicing/etax/EtaxRules.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using fakebaro::InvoiceBook;
using fakebaro::Reply;

// A code the table does not know and an empty code both give an empty text, so the state column
// stays blank instead of showing a raw code.
TEST(EtaxRules, StateTexts)
{
    EXPECT_EQ(etax::BaroStateText("3040"), "발행취소중");
    EXPECT_EQ(etax::BaroStateText("2010"), "미개봉");
    EXPECT_EQ(etax::BaroStateText("9999"), "");
    EXPECT_EQ(etax::BaroStateText(""), "");
}

// The limit is the 10th of the month after the written date. An invoice written on 2024-01-31 is
// in time on 10 February and late on the 11th. One written on 2023-12-31 had until 10 January, so
// the month count has to carry over the year end. A written date in the future or in the current
// month is not late.
TEST(EtaxRules, LateIssue)
{
    struct Case {
        const char* written;
        QDate today;
        bool late;
    } cases[] = {
        {"2024-01-31", QDate(2024, 2, 10), false}, {"2024-01-31", QDate(2024, 2, 11), true},
        {"2023-12-31", QDate(2024, 2, 1), true},   {"2024-03-05", QDate(2024, 2, 20), false},
        {"2024-02-01", QDate(2024, 2, 28), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(etax::IsLateIssue(c.written, c.today), c.late) << c.written << " " << c.today.toString().toStdString();
}

// A key is the prefix, the date, hour and minute, the second without a leading zero, then the last
// two digits of the row. At 09:05:07 row 3 ends in 0905, 7, 03. Forty seconds later row 112 ends
// in 0905, 47, 12. The length therefore varies by one character, and rows a hundred apart get the
// same digits, so the key alone does not guarantee uniqueness within a run.
TEST(EtaxRules, ManagementKeysFromOneReading)
{
    const QDateTime t(QDate(2026, 12, 16), QTime(9, 5, 7));
    EXPECT_EQ(etax::ManagementKey("TVK", t, 3), "TVK2026121609057" "03");
    EXPECT_EQ(etax::ManagementKey("AVS", t.addSecs(40), 112), "AVS20261216090547" "12");
}

TEST_F(EtaxTest, StatesComeInBatchesOfTenWithTheMarks)
{
    std::vector<QString> keyed;
    for (int i = 0; i < 24; ++i) {
        InvoiceRow r;
        // The days run from 01 to 15 and then start again, so i = 14 gives 261215, the newest
        // date, which the order check below expects in row 1.
        r.eday = QString("2612%1").arg(1 + i % 15, 2, 10, QChar('0'));
        r.key = QString("TVK20261201090%1").arg(i, 2, 10, QChar('0'));
        keyed.push_back(Add(r));
        // Even rows get 2010 and odd rows 3011, which the loop near the end reads back as two
        // different texts.
        book->Put(r.key, i % 2 ? 3011 : 2010);
    }
    InvoiceRow hand;
    hand.key = etax::kHandWritten;
    const QString handId = Add(hand);
    InvoiceRow noMail;
    // An address made only of blanks has to count as no address, so this row must come out grey
    // and locked like the purchase below.
    noMail.email = "  ";
    const QString noMailId = Add(noMail);
    InvoiceRow purchase;
    purchase.gubun = "매입";
    const QString purchaseId = Add(purchase);
    // This row has no key and should add nothing to the state requests. The 24 keyed rows and the
    // hand-written one make 25.
    InvoiceRow fresh;
    const QString freshId = Add(fresh);
    // 25 keys with the hand-written one, whose NTS state wins over its mark
    book->Put(etax::kHandWritten, 3011, 4);
    fake->Answer("GetBalanceCostAmount", Reply::Text("1250000"));

    frm전자세금계산서& w = Window();
    ASSERT_EQ(w.sp->MaxRows(), 28);
    // three requests for 10, 10 and 5 keys, each carrying 100 slots: the keys first, then empty ones
    const auto requests = Calls("GetTaxInvoiceStates");
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& keyList = requests[i]["ar_MgtKeyList"].children;
        ASSERT_EQ(keyList.size(), 100u) << i;
        const size_t keys = i < 2 ? 10 : 5;
        // A filled slot after the keys, or an empty one among them, fails here. In the third
        // request slots 0 to 4 hold keys and 5 to 99 are empty.
        for (size_t k = 0; k < 100; ++k)
            EXPECT_EQ(keyList[k].text.isEmpty(), k >= keys) << i << " slot " << k;
    }
    // Column 58 holds the management key, and the first key sent is that of grid row 1, so the
    // batches start from the top of the sorted list.
    EXPECT_EQ(requests[0]["ar_MgtKeyList"].children[0].text, w.sp->GetText(58, 1));

    const int h = RowOf(w, handId);
    EXPECT_EQ(w.sp->GetText(13, h), "국세청 전송완료");
    EXPECT_EQ(w.sp->Format(13, h).foreColor, QColor(255, 0, 0));
    // A hand-written invoice shows its state but offers no tick box, so it cannot be chosen for
    // issuing.
    EXPECT_NE(w.sp->Format(1, h).type, CellType::CheckBox);
    for (const QString& id : {noMailId, purchaseId}) {
        const int r = RowOf(w, id);
        EXPECT_EQ(w.sp->Format(3, r).foreColor, QColor(195, 195, 195)) << id.toStdString();
        EXPECT_TRUE(w.sp->Format(1, r).locked);
        EXPECT_NE(w.sp->Format(1, r).type, CellType::CheckBox);
    }
    const int f = RowOf(w, freshId);
    // A row that has not been issued is marked by its background in column 5, and its state cell
    // stays empty.
    EXPECT_EQ(w.sp->Format(5, f).backColor, QColor(255, 224, 224));
    EXPECT_EQ(w.sp->GetText(13, f), "");
    for (size_t i = 0; i < keyed.size(); ++i)
        EXPECT_EQ(w.sp->GetText(13, RowOf(w, keyed[i])), i % 2 ? "발행완료" : "미개봉");
    EXPECT_EQ(w.txtMoney2->Text(), "1,250,000");
    // rows in eday order, newest first; the totals bar holds the sums
    EXPECT_EQ(w.sp->GetText(2, 1), "2026-12-15");
    // Each of the 28 rows carries the default amount of 1,000,000, so the sum includes the
    // purchase, hand-written and no-mail rows as well.
    EXPECT_EQ(w.spb->Value(9, 1).toDouble(), 28 * 1000000.0);

    // check-all ticks only the rows that can be issued
    w.allCheck->setChecked(true);
    emit w.allCheck->clicked(true);
    EXPECT_EQ(w.sp->GetText(1, RowOf(w, noMailId)), "");
    EXPECT_EQ(w.sp->GetText(1, f), "1");
}

TEST_F(EtaxTest, LinkStartDateAndSearchText)
{
    // The date is written before the window is opened, because the start of the search period is
    // checked right after opening. The invoice of 3 December lies before 5 December and must drop
    // out, which leaves two rows.
    Query(centralDb, "update 거래처 set 연동개시일자 = '2026-12-05' where 회사아이디 = ?", {companyId});
    InvoiceRow before;
    before.eday = "261203";
    Add(before);
    InvoiceRow quoted;
    quoted.name = "O'Neil 물류";
    const QString quotedId = Add(quoted);
    InvoiceRow other;
    other.name = "한빛물산";
    Add(other);
    frm전자세금계산서& w = Window();
    EXPECT_EQ(w.fndEday[0]->date(), QDate(2026, 12, 5));
    EXPECT_EQ(w.sp->MaxRows(), 2);
    // The apostrophe would end a quoted SQL text early if it were pasted in as it is. The search
    // must still find exactly the one client whose name contains it.
    w.검색거래처->SetText("O'Neil");
    w.cmdArr_Click(4);
    ASSERT_EQ(w.sp->MaxRows(), 1);
    EXPECT_EQ(w.sp->GetText(57, 1), quotedId);
}

// The order of the calls matters here: the record is registered first, since attaching and issuing
// both refer to its key, and the file has to be attached before the invoice is issued. The fake
// Barobill, the FTP server, the database and the grid must all agree on the result.
TEST_F(EtaxTest, IssueSendsTheRecordThenAttachesAndIssues)
{
    PeerFtpServer ftp("velquen01", "baro-pw-1");
    Config::SetOverride("barobill/ftp_port", QString::number(ftp.port()));
    Config::SetOverride("barobill/ftp_host", "127.0.0.1");
    QTemporaryDir dir;
    const QString local = dir.filePath("statement.pdf");
    {
        QFile f(local);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF statement");
    }
    InvoiceRow r;
    // Two addresses and two contacts separated by semicolons. The first of each goes into the
    // invoice, and the second address is served by a separate ReSendEmail call.
    r.email = "a@buyer.example; b@buyer.example";
    r.contact = "이현정;박과장";
    // The third item is filled and the second left empty, to show that items keep their positions
    // when sent.
    r.item3 = "서울→부산 운송료";
    const QString id = Add(r);
    frm전자세금계산서& w = Window();
    const int row = RowOf(w, id);
    Tick(w, id);
    w.chk파일첨부->setChecked(true);
    // The chosen file and the answer to the question are queued beforehand, because cmdArr_Click
    // asks for them while it runs.
    ui().fileNames.push_back(local);
    ui().answers = {MsgResult::Yes};
    w.cmdArr_Click(0);

    EXPECT_EQ(ftp.Stored("/_statement.pdf"), QByteArray("%PDF statement"));
    // Loading the list has already made calls, so the comparison starts at RegistTaxInvoice. The
    // balance is asked once more at the end, after the issue has changed it.
    EXPECT_EQ(Operations().mid(Operations().indexOf("RegistTaxInvoice")),
              QStringList({"RegistTaxInvoice", "AttachFileByFTP", "IssueTaxInvoice", "ReSendEmail",
                           "GetBalanceCostAmount"}));
    const fakebaro::Call reg = Calls("RegistTaxInvoice").at(0);
    const auto& inv = reg["obj_Invoice"];
    const QString key = inv["InvoicerParty"]["MgtNum"].text;
    // The row number is part of the key, so the expected value is built from the row found above.
    // At 09:00:00 the time part is 0900 followed by a single 0 for the second.
    EXPECT_EQ(key, "TVK2026121609000" + QString("%1").arg(row % 100, 2, 10, QChar('0')));
    EXPECT_EQ(reg["str_CERTKEY"].text, kCertKey);
    EXPECT_EQ(inv["IssueDirection"].text, "1");
    EXPECT_EQ(inv["PurposeType"].text, "2");
    EXPECT_EQ(inv["WriteDate"].text, "20261210");
    EXPECT_EQ(inv["AmountTotal"].text, "1000000");
    EXPECT_EQ(inv["TaxTotal"].text, "100000");
    EXPECT_EQ(inv["TotalAmount"].text, "1100000");
    EXPECT_EQ(inv["Remark1"].text, "지난달 운송분");
    const auto& seller = inv["InvoicerParty"];
    EXPECT_EQ(seller["CorpNum"].text, kCorp);
    EXPECT_EQ(seller["CorpName"].text, "데모운수 주식회사");
    EXPECT_EQ(seller["ContactName"].text, "데모운수 주식회사");
    EXPECT_EQ(seller["ContactID"].text, "velquen01");
    EXPECT_EQ(seller["Email"].text, "office@demo.example");
    EXPECT_EQ(seller["TEL"].text, "02-123-4567");
    const auto& buyer = inv["InvoiceeParty"];
    EXPECT_EQ(buyer["CorpNum"].text, "3128166702");
    EXPECT_EQ(buyer["Email"].text, "a@buyer.example");
    EXPECT_EQ(buyer["ContactName"].text, "이현정");
    const auto& items = inv["TaxInvoiceTradeLineItems"].children;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]["Name"].text, "아산→서울 운송료");
    // Quantity 5 times unit price 200000 gives the 1000000 checked as AmountTotal above.
    EXPECT_EQ(items[0]["ChargeableUnit"].text, "5");
    EXPECT_EQ(items[0]["UnitPrice"].text, "200000");
    EXPECT_EQ(items[0]["PurchaseExpiry"].text, "20261210");
    // The empty second item still takes its place in the list, as a nil or childless element, so
    // the third item stays at index 2.
    EXPECT_TRUE(items[1].nil || items[1].children.empty());
    // A unit price may have a fraction, which must not be rounded away.
    EXPECT_EQ(items[2]["UnitPrice"].text, "1500.5");
    // The name given to Barobill must equal the name stored on the FTP server, underscore
    // included, or the attachment would not be found.
    EXPECT_EQ(Calls("AttachFileByFTP").at(0)["str_FileName"].text, "_statement.pdf");
    const fakebaro::Call issue = Calls("IssueTaxInvoice").at(0);
    EXPECT_EQ(issue["str_MgtKey"].text, key);
    EXPECT_EQ(issue["bln_SendSMS"].text, "true");
    EXPECT_EQ(issue["lng_NTSSendOption"].text, "1");
    EXPECT_EQ(issue["bln_ForceIssue"].text, "true");
    // The blank after the semicolon is still there, because the further addresses are passed on as
    // they were split.
    EXPECT_EQ(Calls("ReSendEmail").at(0)["str_ToEmailAddress"].text, " b@buyer.example");

    EXPECT_EQ(book->Get(key).state, 3011);
    // The key is kept both in the database and in column 58 of the grid. Later steps find the
    // registration at Barobill through it.
    EXPECT_EQ(KeyOf(id), key);
    EXPECT_EQ(w.sp->GetText(58, row), key);
    // The grid shows the text of 2010 although the fake holds 3011. No state is asked after a
    // successful issue, as the call list above shows, so the window fills in this text itself
    // until the next load.
    EXPECT_EQ(w.sp->GetText(13, row), "미개봉");
    EXPECT_EQ(w.sp->GetText(12, row), "12-16 09:00");
    EXPECT_EQ(w.sp->GetText(1, row), "");
    EXPECT_EQ(ui().Texts().back(), "전자계산서 즉시발행 및 국세청전송이 완료되었습니다.");

    // the issued row cannot go out again
    Tick(w, id);
    w.cmdArr_Click(0);
    EXPECT_EQ(ui().Texts().back(),
              "이미 발송한 내용입니다.\n다시 발송하시면 중복발행되므로 발송하실 수 없습니다.");
    EXPECT_EQ(Calls("RegistTaxInvoice").size(), 1u);
    EXPECT_EQ(Calls("IssueTaxInvoice").size(), 1u);
}

TEST_F(EtaxTest, LateIssueQuestion)
{
    InvoiceRow r;
    r.eday = "240131";
    const QString id = Add(r);
    // The same invoice, written on 2024-01-31, is tried on the last day in time and on the first
    // late day.
    for (int day : {10, 11}) {
        ui().messages.clear();
        // The clock is set before the window is built, so everything the window derives from today
        // uses the new date.
        ui().now = QDateTime(QDate(2024, 2, day), QTime(9, 0));
        windows.clear();
        windows.push_back(std::make_unique<frm전자세금계산서>());
        frm전자세금계산서& w = *windows.back();
        // The search period has to reach back to January 2024, or the invoice would not be listed
        // and could not be ticked.
        w.fndEday[0]->setDate(QDate(2024, 1, 1));
        w.cmdArr_Click(4);
        Tick(w, id);
        // With No as the answer the run ends before any call, so the same row can serve both days.
        ui().answers = {MsgResult::No};
        w.cmdArr_Click(0);
        const QString first = ui().Texts().at(0);
        // The penalty warning must be the first message on the 11th and must not be on the 10th.
        EXPECT_EQ(first.startsWith("선택하신 내용중 가산세에 해당하는 내용이 있습니다."), day == 11) << day;
    }
    EXPECT_TRUE(Calls("RegistTaxInvoice").empty());
}

// Both codes mean a run that cannot go on: the row that got the code was registered but not
// issued, and the row after it must not even be registered.
TEST_F(EtaxTest, LateIssueCodesStopTheRun)
{
    for (int code : {-26013, -26012}) {
        ui().messages.clear();
        const QString a = Add({}), b = Add({});
        frm전자세금계산서& w = Window();
        Tick(w, a);
        Tick(w, b);
        book->Next("IssueTaxInvoice", Reply::Text(QString::number(code)));
        // Calls add up over both rounds, so the count is taken just before the click. An increase
        // of one shows that the second ticked row was never started.
        const size_t before = Calls("RegistTaxInvoice").size();
        ui().answers = {MsgResult::Yes};
        w.cmdArr_Click(0);
        EXPECT_EQ(Calls("RegistTaxInvoice").size(), before + 1) << code;
        EXPECT_TRUE(ui().Texts().contains("가산세가 부가되는 계산서입니다.\n발행이 가능하도록 설정되어있는지 확인해주세요."));
        EXPECT_FALSE(ui().Texts().join("|").contains("완료되었습니다"));
        const int row = RowOf(w, a);
        // The failed row stays ticked and its key stays in the grid and the database, because its
        // registration exists at Barobill and a later run has to find it.
        EXPECT_EQ(w.sp->GetText(1, row), "1");
        EXPECT_EQ(KeyOf(a), w.sp->GetText(58, row));
    }
}

TEST_F(EtaxTest, TwoWorkstationsIssueTheSameRowOnce)
{
    const QString id = Add({});
    frm전자세금계산서& a = Window();
    // Both windows load the list before either issues, so the second still shows the row as not
    // issued. Its own grid cannot stop it, and the check has to go through the shared database.
    frm전자세금계산서& b = Window();
    Tick(a, id);
    Tick(b, id);
    ui().answers = {MsgResult::Yes};
    a.cmdArr_Click(0);
    // the other workstation has a connection of its own
    DbConnectionPtr first = modMain::gCompanyDb;
    modMain::gCompanyDb = TestCluster::Connect(companyDb);
    ui().answers = {MsgResult::Yes};
    b.cmdArr_Click(0);
    // The connection is a global, so the first one is put back before the checks and later code
    // use it.
    modMain::gCompanyDb = first;
    EXPECT_EQ(Calls("RegistTaxInvoice").size(), 1u);
    EXPECT_EQ(Calls("IssueTaxInvoice").size(), 1u);
    EXPECT_TRUE(ui().Texts().contains(etax::kTakenByOther));
    // The row that the other workstation took keeps its tick here, and the message tells the user
    // why nothing was sent.
    EXPECT_EQ(b.sp->GetText(1, RowOf(b, id)), "1");
}

TEST_F(EtaxTest, KeysStayUniqueWhenRowDigitsMeet)
{
    // rows 3 and 103 of one run give the same key in one second: the digits move on
    std::vector<QString> ids;
    for (int i = 0; i < 103; ++i)
        ids.push_back(Add({}));
    frm전자세금계산서& w = Window();
    // Column 57 holds the invoice id, which turns a row position into the id that Tick needs.
    Tick(w, w.sp->GetText(57, 3));
    Tick(w, w.sp->GetText(57, 103));
    ui().answers = {MsgResult::Yes};
    w.cmdArr_Click(0);
    const auto regs = Calls("RegistTaxInvoice");
    ASSERT_EQ(regs.size(), 2u);
    EXPECT_EQ(regs[0]["obj_Invoice"]["InvoicerParty"]["MgtNum"].text, "TVK202612160900003");
    // Row 103 would also end in 03, since 103 % 100 is 3. That key was used by row 3 in this run,
    // so the next number, 04, is taken.
    EXPECT_EQ(regs[1]["obj_Invoice"]["InvoicerParty"]["MgtNum"].text, "TVK202612160900004");
    EXPECT_EQ(Calls("IssueTaxInvoice").size(), 2u);
}

// When the reply to an issue call is lost, the window cannot know whether the invoice went out.
// Sending again could issue it twice, so it asks Barobill for the state under the same key and
// decides by that.
TEST_F(EtaxTest, LostIssueReplyIsSettledByTheState)
{
    struct Case {
        bool doneAtBarobill;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        ui().messages.clear();
        const QString id = Add({});
        frm전자세금계산서& w = Window();
        const int row = RowOf(w, id);
        Tick(w, id);
        const size_t regs = Calls("RegistTaxInvoice").size(), issues = Calls("IssueTaxInvoice").size();
        // The last argument says whether the fake carries out the issue before it drops the reply,
        // so the window sees the same failure in both cases and only the state differs.
        book->Next("IssueTaxInvoice", Reply::Drop(), c.doneAtBarobill);
        ui().answers = {MsgResult::Yes};
        w.cmdArr_Click(0);
        EXPECT_EQ(Calls("IssueTaxInvoice").size(), issues + 1) << "never sent again";
        ASSERT_FALSE(Calls("GetTaxInvoiceState").empty());
        // The key is read now because the second run writes a new one over it in column 58.
        const QString key = w.sp->GetText(58, row);
        EXPECT_EQ(Calls("GetTaxInvoiceState").back()["str_MgtKey"].text, key);
        EXPECT_EQ(KeyOf(id), key);
        if (c.doneAtBarobill) {
            // The state shows that the issue was done, so the row ends just like one whose reply
            // arrived.
            EXPECT_EQ(w.sp->GetText(1, row), "");
            EXPECT_EQ(w.sp->GetText(13, row), "미개봉");
            EXPECT_EQ(ui().Texts().back(), "전자계산서 즉시발행 및 국세청전송이 완료되었습니다.");
        } else {
            EXPECT_EQ(w.sp->GetText(1, row), "1");
            // The message names the key, so that the user can look the invoice up at Barobill.
            EXPECT_TRUE(ui().Texts().back().contains(key));
            EXPECT_TRUE(ui().Texts().back().startsWith("에러가 발생하였습니다."));
            // the next run deletes the held registration and issues the row afresh under a new key
            ui().answers = {MsgResult::Yes};
            w.cmdArr_Click(0);
            EXPECT_EQ(Calls("DeleteTaxInvoice").back()["str_MgtKey"].text, key);
            EXPECT_FALSE(book->Has(key));
            // One registration from the lost run and one from the new run, counted from the value
            // taken before the first click.
            EXPECT_EQ(Calls("RegistTaxInvoice").size(), regs + 2);
            const QString again = w.sp->GetText(58, row);
            EXPECT_NE(again, key);
            EXPECT_EQ(Calls("IssueTaxInvoice").back()["str_MgtKey"].text, again);
            EXPECT_EQ(book->Get(again).state, 3011);
            EXPECT_EQ(KeyOf(id), again);
            EXPECT_EQ(w.sp->GetText(1, row), "");
        }
    }
}

TEST_F(EtaxTest, RegistrationRefusedAndStateQueryFailing)
{
    const QString a = Add({});
    frm전자세금계산서& w = Window();
    Tick(w, a);
    // Barobill refuses the registration. The user sees the code with its text, then a closing
    // summary, and the issue call must not follow.
    book->Next("RegistTaxInvoice", Reply::Text("-26001"));
    ui().answers = {MsgResult::Yes};
    w.cmdArr_Click(0);
    const QStringList t = ui().Texts();
    EXPECT_TRUE(t.contains("-26001\n\n이미 등록된 관리번호입니다."));
    EXPECT_EQ(t.back().left(14), "에러가 발생하였습니다.\n\n");
    EXPECT_TRUE(Calls("IssueTaxInvoice").empty());
    // The tick stays after the refusal, which is why the second run below needs no new Tick.
    EXPECT_EQ(w.sp->GetText(1, RowOf(w, a)), "1");

    // a lost reply whose state cannot be asked either stops the run
    ui().messages.clear();
    book->Next("RegistTaxInvoice", Reply::Drop());
    // With the state query lost too, nothing tells whether the record was registered, so going on
    // with this or further rows would be a guess.
    book->Next("GetTaxInvoiceState", Reply::Drop());
    ui().answers = {MsgResult::Yes};
    w.cmdArr_Click(0);
    EXPECT_TRUE(ui().Texts().join("|").contains("작업을 멈춥니다"));
    EXPECT_TRUE(Calls("IssueTaxInvoice").empty());
}

// Button 12 follows the same path as issuing, but with the AVS prefix for the key and
// PreIssueTaxInvoice in place of IssueTaxInvoice. Here the state at Barobill and the text in the
// grid agree on 2010.
TEST_F(EtaxTest, PreIssue)
{
    const QString id = Add({});
    frm전자세금계산서& w = Window();
    const int row = RowOf(w, id);
    Tick(w, id);
    ui().answers = {MsgResult::Yes};
    w.cmdArr_Click(12);
    EXPECT_EQ(ui().Texts().at(0), "선택한 내용의 전자세금계산서를 발행예정으로 등록하시겠습니까?");
    const auto reg = Calls("RegistTaxInvoice").at(0);
    const QString key = reg["obj_Invoice"]["InvoicerParty"]["MgtNum"].text;
    EXPECT_TRUE(key.startsWith("AVS"));
    EXPECT_EQ(reg["obj_Invoice"]["InvoiceeParty"]["CorpNum"].text, "3128166702");
    EXPECT_EQ(Calls("PreIssueTaxInvoice").at(0)["str_MgtKey"].text, key);
    EXPECT_TRUE(Calls("IssueTaxInvoice").empty());
    EXPECT_EQ(book->Get(key).state, 2010);
    EXPECT_EQ(w.sp->GetText(13, row), "미개봉");
    EXPECT_EQ(ui().Texts().back(), "전자계산서 발행예정 등록이 완료되었습니다.");
    EXPECT_EQ(KeyOf(id), key);
}

TEST_F(EtaxTest, NoAccountNoTicks)
{
    frm전자세금계산서& w = Window();
    w.cmdArr_Click(0);
    // With an account in place, a click without ticks gives this single message and nothing more.
    EXPECT_EQ(ui().Texts(), QStringList({etax::kNothingTicked}));
    ui().messages.clear();
    modMain::gTaxInvoiceCorpNo.clear();
    for (int i : {0, 1, 2, 6}) {
        ui().messages.clear();
        w.cmdArr_Click(i);
        // Nothing is ticked here either, yet kNothingTicked does not appear for button 0, so the
        // account is checked before the ticks.
        EXPECT_EQ(ui().Texts(), QStringList({etax::kNotMember, etax::kNotMember})) << i;
    }
}

TEST_F(EtaxTest, ServiceFaultShowsItsTextAndEndsTheLoad)
{
    InvoiceRow r;
    // The row needs a key, since without one there would be no state to ask for and the fault
    // would never occur.
    r.key = "TVK202612100900001";
    Add(r);
    fake->Answer("GetTaxInvoiceStates", Reply::Fault("인증키가 올바르지 않습니다."));
    frm전자세금계산서& w = Window();
    EXPECT_EQ(ui().Texts(), QStringList({"에러번호 : -2147221504\n에러내용 : 인증키가 올바르지 않습니다."}));
    // The rows were filled before the states were asked, so the list stays usable. The balance,
    // which normally comes after the states, is not asked once the service has failed.
    EXPECT_EQ(w.sp->MaxRows(), 1);
    EXPECT_TRUE(Calls("GetBalanceCostAmount").empty());
}

// Emptying the search box (typed, everything selected, deleted) lists every client and vehicle.
TEST_F(EtaxTest, EmptyingTheSearchBoxListsEveryClientAndVehicle)
{
    Query(companyDb, "insert into 거래처정보 (거래처명) values ('한빛물산'), ('한결운수')");
    frm전자세금계산서& w = Window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The expected list is read with a query of its own, clients and vehicles together in one name
    // order, and compared entry by entry.
    const QStringList everything = FirstColumn(companyDb, "select 거래처명 as vName from 거래처정보 union all "
                                         "select 차량번호 from 차량정보 order by vName");
    // Makes sure the two inserted clients are there, so the comparison cannot pass on two empty
    // lists.
    ASSERT_GE(everything.size(), 2);
    EXPECT_EQ(UserKeys::ItemsAfterEmptying(w, *w.검색거래처, *w.lstCode, QStringLiteral("한")), everything);
}

// A press on the tick column works cell by cell and toggles the tick; a press anywhere else selects
// whole rows and first puts the active cell on column 1 of the heading row.
TEST_F(EtaxTest, PressOnTheListSwitchesBetweenTickingAndRowSelection)
{
    InvoiceRow a, b;
    a.key = "TVK202612100900001";
    b.key = "TVK202612100900002";
    const QString aId = Add(a), bId = Add(b);
    frm전자세금계산서& w = Window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    std::vector<std::pair<int, int>> moves;
    // The hook records the target of each move of the active cell, which makes a brief stop on the
    // way visible.
    w.sp->LeaveCell = [&](int, int, int col, int row, bool&) { moves.emplace_back(col, row); };

    const int rowA = RowOf(w, aId), rowB = RowOf(w, bId);
    ClickCell(*w.sp, 1, rowA);
    EXPECT_EQ(w.sp->GetOperationMode(), OperationMode::Normal);
    EXPECT_EQ(w.sp->GetText(1, rowA), "1");

    moves.clear();
    ClickCell(*w.sp, 3, rowB);
    EXPECT_EQ(w.sp->GetOperationMode(), OperationMode::ExtendedSelect);
    // The move to column 1 of row 0 comes before the one to the pressed cell. Looking only at the
    // final active cell would miss it.
    EXPECT_EQ(moves, (std::vector<std::pair<int, int>>{{1, 0}, {3, rowB}}));
    EXPECT_EQ(w.sp->ActiveRow(), rowB);
    EXPECT_EQ(w.sp->GetText(1, rowA), "1"); // the tick stays

    // Back on the tick column: cell by cell again.
    moves.clear();
    ClickCell(*w.sp, 1, rowB);
    EXPECT_EQ(w.sp->GetOperationMode(), OperationMode::Normal);
    EXPECT_EQ(w.sp->GetText(1, rowB), "1");
}
