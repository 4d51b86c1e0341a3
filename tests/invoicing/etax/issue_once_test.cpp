// Issuing through the window's own controls while Barobill misbehaves: an invoice written at Barobill
// ("수기작성") is never sent, a registration Barobill holds unsent goes out only with the row's
// current amounts and under the run's kind of key, and every row is issued exactly once.
#include "EtaxKit.h"
#include "GridKit.h"
#include "invoicing/etax/EtaxRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

using fakebaro::Reply;

namespace {

class IssueOnceTest : public EtaxTest {
protected:
    // A window shown as the user sees it, its list loaded.
    frm전자세금계산서& Shown()
    {
        windows.push_back(std::make_unique<frm전자세금계산서>());
        frm전자세금계산서& w = *windows.back();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        Click(w.cmdArr[4]);
        return w;
    }
    static void Click(rButton* b)
    {
        QTest::mouseClick(&b->Inner(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Every management key issued (or pre-issued) so far, with how often.
    std::map<QString, int> IssuedKeys(const QString& operation) const
    {
        std::map<QString, int> out;
        for (const auto& c : fake->Calls(operation))
            ++out[c["str_MgtKey"].text];
        return out;
    }
};

Reply Late()
{
    Reply r = Reply::Xml("");
    r.delayMs = 1200; // past the one second the client waits
    return r;
}

} // namespace

TEST_F(IssueOnceTest, HandWrittenNeverSentHeldKeysGoOutWithTheCurrentAmounts)
{
    Config::SetOverride("barobill/timeout", "1");
    struct Failure {
        const char* what;
        Reply reply;
    } failures[] = {
        {"SOAP fault", Reply::Fault("서버 점검 중입니다.")},
        {"time-out", Late()},
        {"short answer", Reply::Xml(fakebaro::RecordXml("TaxInvoiceState", {{"BaroBillState", "3011"}})).Cut(90)},
        {"HTML error page", Reply::Html("<html><body><h1>503 Service Unavailable</h1></body></html>")},
    };
    int n = 0;
    for (bool preIssue : {false, true}) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(preIssue ? "pre-issue, " : "issue, ") + f.what);
            const QString tag = QString::number(++n);
            Query(companyDb, "delete from 세금계산서"); // the cases before have been checked
            ui().now = QDateTime(QDate(2026, 12, 16), QTime(10, n)); // a new minute, new keys
            InvoiceRow hand;
            hand.name = "직접작성 거래처 " + tag;
            hand.key = etax::kHandWritten;
            const QString handId = Add(hand);
            // registered under the other kind of key, never sent, and corrected since
            InvoiceRow held;
            held.name = "보류 거래처 " + tag;
            held.key = QString(preIssue ? "TVK" : "AVS") + "202612150900" + tag.rightJustified(3, '0');
            const QString heldId = Add(held);
            book->Put(held.key, 1000);
            Query(companyDb, "update 세금계산서 set stotal = 2000000, sVAT = 200000, money1 = 2000000, vat1 = 200000 "
                             "where ID = ?",
                  {heldId.toLongLong()});
            InvoiceRow fresh;
            fresh.name = "신규 거래처 " + tag;
            const QString freshId = Add(fresh);

            frm전자세금계산서& w = Shown();
            // the next load's state pass fails
            book->Next("GetTaxInvoiceStates", f.reply);
            ui().messages.clear();
            Click(w.cmdArr[4]);
            ASSERT_FALSE(ui().Texts().isEmpty());
            EXPECT_TRUE(ui().Texts().front().startsWith("에러번호 : -2147221504")) << ui().Texts().front().toStdString();
            const int handRow = RowOf(w, handId), heldRow = RowOf(w, heldId), freshRow = RowOf(w, freshId);
            ASSERT_GT(handRow, 0);

            // check-all leaves the hand-written row alone
            w.allCheck->setChecked(false);
            QTest::mouseClick(w.allCheck, Qt::LeftButton);
            EXPECT_EQ(w.sp->GetText(1, heldRow), "1");
            EXPECT_EQ(w.sp->GetText(1, freshRow), "1");
            EXPECT_EQ(w.sp->GetText(1, handRow), "");
            ClickCell(*w.sp, 1, handRow);
            EXPECT_EQ(w.sp->GetText(1, handRow), "") << "its tick cannot be set";
            // even a tick that got there some other way sends nothing for it
            w.sp->SetText(1, handRow, "1");

            const auto regsBefore = fake->Calls("RegistTaxInvoice").size();
            ui().messages.clear();
            ui().answers = {MsgResult::Ok, MsgResult::Yes};
            Click(w.cmdArr[preIssue ? 12 : 0]);

            const QStringList texts = ui().Texts();
            ASSERT_FALSE(texts.isEmpty());
            EXPECT_TRUE(texts.front().startsWith("바로빌에서 직접 작성한 계산서(수기작성)는 발행하지 않으므로"));
            EXPECT_TRUE(texts.front().contains("2026-12-10 직접작성 거래처 " + tag));
            EXPECT_EQ(texts.back(), preIssue ? "전자계산서 발행예정 등록이 완료되었습니다."
                                              : "전자계산서 즉시발행 및 국세청전송이 완료되었습니다.")
                << texts.join("|").toStdString();
            EXPECT_EQ(KeyOf(handId), etax::kHandWritten);
            EXPECT_EQ(w.sp->GetText(58, handRow), etax::kHandWritten);

            // the held registration is gone; the row went out anew with what it holds now
            ASSERT_FALSE(fake->Calls("DeleteTaxInvoice").empty());
            EXPECT_EQ(fake->Calls("DeleteTaxInvoice").back()["str_MgtKey"].text, held.key);
            EXPECT_FALSE(book->Has(held.key));
            const auto regs = fake->Calls("RegistTaxInvoice");
            ASSERT_EQ(regs.size(), regsBefore + 2);
            const QString prefix = preIssue ? "AVS" : "TVK";
            std::map<QString, QString> amountByName;
            for (size_t i = regsBefore; i < regs.size(); ++i) {
                const auto& inv = regs[i]["obj_Invoice"];
                const QString key = inv["InvoicerParty"]["MgtNum"].text;
                EXPECT_TRUE(key.startsWith(prefix)) << key.toStdString();
                EXPECT_NE(key, etax::kHandWritten);
                amountByName[inv["InvoiceeParty"]["CorpName"].text] =
                    inv["AmountTotal"].text + "/" + inv["TaxTotal"].text + "/" + inv["TotalAmount"].text;
                EXPECT_EQ(book->Get(key).state, preIssue ? 2010 : 3011);
            }
            EXPECT_EQ(amountByName, (std::map<QString, QString>{{held.name, "2000000/200000/2200000"},
                                                                {fresh.name, "1000000/100000/1100000"}}));
            EXPECT_EQ(KeyOf(heldId), w.sp->GetText(58, heldRow));
            EXPECT_TRUE(KeyOf(heldId).startsWith(prefix));
            EXPECT_EQ(w.sp->GetText(1, heldRow), "");
            EXPECT_EQ(w.sp->GetText(1, freshRow), "");
        }
    }
    // exactly one issue (or pre-issue) per key, and none under a hand-written mark
    for (const char* op : {"IssueTaxInvoice", "PreIssueTaxInvoice"}) {
        const auto issued = IssuedKeys(op);
        EXPECT_EQ(issued.size(), 8u) << op;
        for (const auto& [key, times] : issued)
            EXPECT_EQ(times, 1) << op << " " << key.toStdString();
        EXPECT_EQ(issued.count(etax::kHandWritten), 0u);
    }
}

// A held key of the same kind is replaced too: the issued invoice always equals the row.
TEST_F(IssueOnceTest, HeldRegistrationIsReplacedNotIssuedAsItWas)
{
    InvoiceRow held;
    held.key = "TVK20261215090001";
    const QString id = Add(held);
    book->Put(held.key, 1000);
    Query(companyDb, "update 세금계산서 set stotal = 2000000, sVAT = 200000 where ID = ?", {id.toLongLong()});
    frm전자세금계산서& w = Shown();
    ClickCell(*w.sp, 1, RowOf(w, id));
    ASSERT_EQ(w.sp->GetText(1, RowOf(w, id)), "1");
    ui().answers = {MsgResult::Yes};
    Click(w.cmdArr[0]);
    ASSERT_EQ(fake->Calls("IssueTaxInvoice").size(), 1u);
    const QString key = fake->Calls("IssueTaxInvoice").at(0)["str_MgtKey"].text;
    EXPECT_NE(key, held.key);
    EXPECT_EQ(book->Get(key).invoice["AmountTotal"].text, "2000000");
    EXPECT_EQ(book->Get(key).invoice["TaxTotal"].text, "200000");
    EXPECT_FALSE(book->Has(held.key));

    // Barobill refusing to delete the held one: the row is not sent, and says why
    InvoiceRow other;
    other.key = "TVK20261215090002";
    const QString otherId = Add(other);
    book->Put(other.key, 1000);
    book->RefuseNext("DeleteTaxInvoice", other.key, fakebaro::InvoiceBook::kWrongState);
    Click(w.cmdArr[4]);
    ClickCell(*w.sp, 1, RowOf(w, otherId));
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Click(w.cmdArr[0]);
    EXPECT_TRUE(ui().Texts().contains("-26003\n\n계산서의 상태가 요청을 처리할 수 없는 상태입니다."));
    EXPECT_EQ(ui().Texts().back(), "에러가 발생하였습니다.\n\n일부내용은 발행되지 않았을 수 있습니다.");
    EXPECT_EQ(fake->Calls("IssueTaxInvoice").size(), 1u);
    EXPECT_EQ(KeyOf(otherId), other.key);
    EXPECT_EQ(book->Get(other.key).state, 1000);
}

// Amounts changed in the database after the list was loaded: nothing goes out until the list shows
// them; after a search the invoice carries the new amounts.
TEST_F(IssueOnceTest, AmountsChangedSinceTheLoadAreNotIssued)
{
    const QString id = Add({});
    frm전자세금계산서& w = Shown();
    Query(companyDb, "update 세금계산서 set stotal = 3000000, sVAT = 300000 where ID = ?", {id.toLongLong()});
    ClickCell(*w.sp, 1, RowOf(w, id));
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Click(w.cmdArr[0]);
    EXPECT_TRUE(ui().Texts().contains(etax::kChangedSinceLoad)) << ui().Texts().join("|").toStdString();
    EXPECT_TRUE(fake->Calls("RegistTaxInvoice").empty());
    EXPECT_EQ(KeyOf(id), "");

    Click(w.cmdArr[4]);
    ClickCell(*w.sp, 1, RowOf(w, id));
    ui().answers = {MsgResult::Yes};
    Click(w.cmdArr[0]);
    ASSERT_EQ(fake->Calls("RegistTaxInvoice").size(), 1u);
    EXPECT_EQ(fake->Calls("RegistTaxInvoice").at(0)["obj_Invoice"]["AmountTotal"].text, "3000000");
    EXPECT_EQ(fake->Calls("RegistTaxInvoice").at(0)["obj_Invoice"]["TaxTotal"].text, "300000");
    EXPECT_EQ(fake->Calls("IssueTaxInvoice").size(), 1u);
}

// A row changed by another session after the list was loaded, its totals the same: nothing of it goes
// out until the list shows it; after a search the invoice carries exactly what the row holds.
TEST_F(IssueOnceTest, ContentChangedSinceTheLoadIsNotIssued)
{
    using fakebaro::Value;
    struct Case {
        const char* what;
        const char* change;
        std::function<QString(const Value&)> sent;
        QString before, after;
    } cases[] = {
        {"write date", "update 세금계산서 set eday = '261211' where ID = ?",
         [](const Value& inv) { return inv["WriteDate"].text; }, "20261210", "20261211"},
        {"buyer e-mail", "update 세금계산서 set 담당이메일 = 'new@dongbang.example' where ID = ?",
         [](const Value& inv) { return inv["InvoiceeParty"]["Email"].text; }, "ship@dongbang.example",
         "new@dongbang.example"},
        {"buyer name", "update 세금계산서 set rightCompname = '동방페이퍼 주식회사' where ID = ?",
         [](const Value& inv) { return inv["InvoiceeParty"]["CorpName"].text; }, "동방제지 주식회사",
         "동방페이퍼 주식회사"},
        {"item line, same totals",
         "update 세금계산서 set item1 = '평택→서울 운송료', money1 = 600000, vat1 = 60000, item2 = '대기료', "
         "money2 = 400000, vat2 = 40000 where ID = ?",
         [](const Value& inv) {
             QStringList lines;
             for (const Value& item : inv["TaxInvoiceTradeLineItems"].children)
                 if (item.Has("Name"))
                     lines << item["Name"].text + " " + item["Amount"].text + "/" + item["Tax"].text;
             return lines.join(", ");
         },
         "아산→서울 운송료 1000000/100000", "평택→서울 운송료 600000/60000, 대기료 400000/40000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Query(companyDb, "delete from 세금계산서");
        windows.clear();
        const auto regs = fake->Calls("RegistTaxInvoice").size();
        const QString id = Add({});
        frm전자세금계산서& w = Shown();
        Query(companyDb, c.change, {id.toLongLong()});
        ClickCell(*w.sp, 1, RowOf(w, id));
        ui().messages.clear();
        ui().answers = {MsgResult::Yes};
        Click(w.cmdArr[0]);
        EXPECT_TRUE(ui().Texts().contains(etax::kChangedSinceLoad)) << ui().Texts().join("|").toStdString();
        EXPECT_EQ(fake->Calls("RegistTaxInvoice").size(), regs);
        EXPECT_EQ(KeyOf(id), "");
        EXPECT_EQ(w.sp->GetText(1, RowOf(w, id)), "1") << "still ticked";

        Click(w.cmdArr[4]);
        ClickCell(*w.sp, 1, RowOf(w, id));
        ui().answers = {MsgResult::Yes};
        Click(w.cmdArr[0]);
        ASSERT_EQ(fake->Calls("RegistTaxInvoice").size(), regs + 1);
        const Value& sent = fake->Calls("RegistTaxInvoice").back()["obj_Invoice"];
        EXPECT_EQ(c.sent(sent), c.after);
        EXPECT_NE(c.sent(sent), c.before);
        EXPECT_EQ(sent["AmountTotal"].text, "1000000");
        EXPECT_EQ(book->Get(KeyOf(id)).state, 3011);
    }
}

// The grid sorted by a header click while the run goes on: every ticked invoice is issued once, each
// built from its own row, and the rows show the outcome.
TEST_F(IssueOnceTest, HeaderClickDuringTheRunKeepsEachInvoiceWithItsRow)
{
    // listed in this order; sorted by name the last comes first
    const QStringList names = {"하나물산", "다온상사", "가나통운"};
    QStringList ids;
    for (const QString& name : names) {
        InvoiceRow r;
        r.name = name;
        ids << Add(r);
    }
    frm전자세금계산서& w = Shown();
    for (const QString& id : ids)
        ClickCell(*w.sp, 1, RowOf(w, id));
    ASSERT_EQ(RowOf(w, ids[0]), 1);

    // the user clicks the 거래처명 header once the first invoice was issued
    QHeaderView* header = w.sp->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    bool clicked = false;
    QTimer user;
    user.setInterval(5);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (clicked || fake->Calls("IssueTaxInvoice").size() != 1)
            return;
        clicked = true;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    });
    user.start();
    book->Delay("IssueTaxInvoice", 30);
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Click(w.cmdArr[0]);
    user.stop();
    QApplication::processEvents();

    EXPECT_TRUE(clicked);
    EXPECT_EQ(ui().Texts().back(), "전자계산서 즉시발행 및 국세청전송이 완료되었습니다.") << ui().Texts().join("|").toStdString();
    EXPECT_EQ(IssuedKeys("IssueTaxInvoice").size(), 3u);
    EXPECT_EQ(w.sp->GetText(3, 1), "가나통운") << "the header click sorted the list";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i].toStdString());
        const QString key = KeyOf(ids[i]);
        ASSERT_FALSE(key.isEmpty());
        EXPECT_EQ(book->Get(key).state, 3011);
        EXPECT_EQ(book->Get(key).invoice["InvoiceeParty"]["CorpName"].text, names[i]);
        const int row = RowOf(w, ids[i]);
        EXPECT_EQ(w.sp->GetText(3, row), names[i]);
        EXPECT_EQ(w.sp->GetText(58, row), key);
        EXPECT_EQ(w.sp->GetText(13, row), "미개봉");
        EXPECT_EQ(w.sp->GetText(1, row), "");
    }
}
