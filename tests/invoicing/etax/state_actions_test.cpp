// The five state actions, the e-mail resend and the forced send, each with rows Barobill accepts and
// rows it refuses.
#include "EtaxKit.h"
#include "invoicing/etax/EtaxRules.h"

#include <QPushButton>
#include <QTest>

using fakebaro::InvoiceBook;

TEST_F(EtaxTest, StateActionsMarkAcceptedRowsAndNameRefusedOnes)
{
    struct Case {
        int button;
        int acceptedState, refusedState;
        const char* op;
        const char* question;
        const char* shown; // column 13 of the accepted row
        const char* done;
    } cases[] = {
        {7, 5013, 3011, "DeleteTaxInvoice", "선택한 내용을 삭제하시겠습니까?\n취소나 거부된 문서만 삭제됩니다.", "",
         "삭제를 완료하였습니다."},
        {1, 2010, 3011, "ProcTaxInvoice", "선택한 내용의 발행예정을 취소하시겠습니까?", "자체취소",
         "발행예정취소가 완료되었습니다."},
        {2, 3011, 2010, "ProcTaxInvoice", "선택한 내용의 즉시발행을 취소하시겠습니까?", "발행취소", "취소요청 하였습니다."},
        {5, 3030, 3011, "ProcTaxInvoice", "선택한 취소요청된 내용을 취소하시겠습니까?", "발행후 자체취소",
         "취소요청을 취소하였습니다."},
        {6, 3011, 2010, "SendToNTS", "선택하신 내용을 국세청으로 즉시 전송하시겠습니까?", "국세청 전송완료",
         "국세청 즉시전송이 완료되었습니다."},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        const QString okKey = QString("TVK2026121009000%1").arg(n * 2), badKey = QString("TVK2026121009000%1").arg(n * 2 + 1);
        InvoiceRow a, b;
        a.key = okKey;
        b.key = badKey;
        const QString okId = Add(a), badId = Add(b);
        book->Put(okKey, c.acceptedState);
        book->Put(badKey, c.refusedState);
        windows.clear();
        frm전자세금계산서& w = Window();
        Tick(w, okId);
        Tick(w, badId);
        const size_t before = Calls(c.op).size();
        ui().messages.clear();
        ui().answers = {MsgResult::Yes};
        w.cmdArr_Click(c.button);
        const QStringList t = ui().Texts();
        ASSERT_GE(t.size(), 2) << c.button;
        EXPECT_EQ(t[0], c.question) << c.button;
        EXPECT_EQ(Calls(c.op).size(), before + 2) << c.button;
        const int ok = RowOf(w, okId), bad = RowOf(w, badId);
        EXPECT_EQ(w.sp->GetText(1, ok), "") << c.button;
        EXPECT_EQ(w.sp->GetText(13, ok), c.shown) << c.button;
        EXPECT_EQ(w.sp->GetText(1, bad), "1") << c.button;
        EXPECT_EQ(t[1],
                  QString(c.done) + "\n\n바로빌이 처리하지 않은 계산서 1건: " + badKey + "\n-26003 계산서의 상태가 요청을 처리할 수 "
                                                                                 "없는 상태입니다.")
            << c.button;
        EXPECT_EQ(KeyOf(okId), c.button == 7 ? QString() : okKey) << c.button;
        EXPECT_EQ(KeyOf(badId), badKey) << c.button;
        EXPECT_EQ(w.sp->GetText(58, ok), okKey) << "the key stays in the grid";
    }
    // the withdraw action's process type and memo
    const auto undo = Calls("ProcTaxInvoice").back();
    EXPECT_EQ(undo["str_ProcType"].text, "UNDO_CANCELREQ");
    EXPECT_EQ(undo["str_Memo"].text, "연동취소-취소");
}

TEST_F(EtaxTest, DeleteClearsOnlyTheKeyItDeleted)
{
    InvoiceRow r;
    r.key = "TVK202612100900001";
    const QString id = Add(r);
    book->Put(r.key, 5031);
    frm전자세금계산서& w = Window();
    // meanwhile another workstation issued the row again under a new key
    Query(companyDb, "update 세금계산서 set 바로빌코드 = 'TVK202612161000002' where ID = ?", {id.toLongLong()});
    Tick(w, id);
    ui().answers = {MsgResult::Yes};
    w.cmdArr_Click(7);
    EXPECT_FALSE(book->Has(r.key));
    EXPECT_EQ(KeyOf(id), "TVK202612161000002");
    EXPECT_EQ(ui().Texts().back(), "삭제를 완료하였습니다.");
}

TEST_F(EtaxTest, ShiftClickForcesTheSend)
{
    InvoiceRow r;
    r.key = "TVK202612100900001";
    const QString id = Add(r);
    book->Put(r.key, 2010);
    frm전자세금계산서& w = Window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Tick(w, id);
    ui().messages.clear();
    ui().answers = {MsgResult::No};
    QTest::mouseClick(&w.cmdArr[6]->Inner(), Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(ui().Texts().at(0), "선택하신 내용을 국세청으로 즉시 전송하시겠습니까?");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    QTest::mouseClick(&w.cmdArr[6]->Inner(), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(ui().Texts().at(0), "선택하신 내용을 국세청으로 즉시 전송하시겠습니까?\n현재 상태에 관계없이 무조건 전송됩니다.");
    EXPECT_EQ(Calls("ForceSendToNTS").size(), 1u);
    EXPECT_TRUE(Calls("SendToNTS").empty());
    EXPECT_EQ(book->Get(r.key).nts, 4);
    EXPECT_EQ(w.sp->GetText(13, RowOf(w, id)), "국세청 전송완료");
}

TEST_F(EtaxTest, ResendGoesToEveryAddressOfTheRow)
{
    InvoiceRow two, gone;
    two.key = "TVK202612100900001";
    two.email = "a@buyer.example; b@buyer.example";
    gone.key = "TVK202612100900002"; // not at Barobill: refused
    const QString twoId = Add(two), goneId = Add(gone);
    book->Put(two.key, 3011);
    frm전자세금계산서& w = Window();
    Tick(w, twoId);
    Tick(w, goneId);
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    w.cmdArr_Click(11);
    const auto calls = Calls("ReSendEmail");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]["str_ToEmailAddress"].text, "a@buyer.example");
    EXPECT_EQ(calls[1]["str_ToEmailAddress"].text, "b@buyer.example");
    EXPECT_EQ(calls[1]["str_MgtKey"].text, two.key);
    EXPECT_EQ(ui().Texts(), QStringList({"선택한 내용의 이메일을 재전송하시겠습니까?", "이메일 전송 성공",
                                         "전송실패입니다.\n에러코드:" + QString::number(InvoiceBook::kUnknownKey)}));
    EXPECT_EQ(w.sp->GetText(1, RowOf(w, twoId)), "");
    EXPECT_EQ(w.sp->GetText(1, RowOf(w, goneId)), "1");
}
