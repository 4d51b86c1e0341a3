// The five state actions, the e-mail resend and the forced send, each with rows Barobill accepts and
// rows it refuses.
#include "EtaxKit.h"
#include "invoicing/etax/EtaxRules.h"

#include <QPushButton>
#include <QTest>

using fakebaro::InvoiceBook;

// Each case presses one button over two ticked rows, one in a state that the book accepts for the
// operation and one in a state it refuses. The confirmation, the two calls, the ticks, column 13
// and the stored keys are then checked for both outcomes of the same press.
TEST_F(EtaxTest, StateActionsMarkAcceptedRowsAndNameRefusedOnes)
{
    // The question is compared with the whole first message, while done only opens the second one,
    // which goes on with the refused invoice. An empty shown means that column 13 is blank
    // afterwards, as it is for a deletion.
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
    // The counter keeps the keys apart, because nothing in the loop empties the table or the book:
    // the first case takes the keys ending in 2 and 3, the fifth those ending in 10 and 11.
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        const QString okKey = QString("TVK2026121009000%1").arg(n * 2), badKey = QString("TVK2026121009000%1").arg(n * 2 + 1);
        InvoiceRow a, b;
        a.key = okKey;
        b.key = badKey;
        const QString okId = Add(a), badId = Add(b);
        // What is accepted depends on the action and not only on the operation: ProcTaxInvoice
        // takes 2010 and refuses 3011 for button 1, and does the reverse for button 2.
        book->Put(okKey, c.acceptedState);
        book->Put(badKey, c.refusedState);
        // The two rows were added after the window of the previous case had been filled, so that
        // window is dropped and the ticks are set in a new one.
        windows.clear();
        frm전자세금계산서& w = Window();
        Tick(w, okId);
        Tick(w, badId);
        // Three cases share ProcTaxInvoice and the recorded calls pile up, so the count starts at
        // 0, 2 and 4 for buttons 1, 2 and 5. Only the difference belongs to this press.
        const size_t before = Calls(c.op).size();
        ui().messages.clear();
        ui().answers = {MsgResult::Yes};
        w.cmdArr_Click(c.button);
        const QStringList t = ui().Texts();
        ASSERT_GE(t.size(), 2) << c.button;
        EXPECT_EQ(t[0], c.question) << c.button;
        // The refused row is sent as well: the refusal is the book's answer, not a filter in the
        // window that skips the row beforehand.
        EXPECT_EQ(Calls(c.op).size(), before + 2) << c.button;
        const int ok = RowOf(w, okId), bad = RowOf(w, badId);
        EXPECT_EQ(w.sp->GetText(1, ok), "") << c.button;
        EXPECT_EQ(w.sp->GetText(13, ok), c.shown) << c.button;
        EXPECT_EQ(w.sp->GetText(1, bad), "1") << c.button;
        // One message reports both outcomes: the success text, a blank line, the number of refused
        // invoices with their keys, and then the error code with its reason.
        EXPECT_EQ(t[1],
                  QString(c.done) + "\n\n바로빌이 처리하지 않은 계산서 1건: " + badKey + "\n-26003 계산서의 상태가 요청을 처리할 수 "
                                                                                 "없는 상태입니다.")
            << c.button;
        // Only the deletion empties the stored key, and only for the accepted row. The other four
        // actions leave the key in place, since the invoice still exists under it.
        EXPECT_EQ(KeyOf(okId), c.button == 7 ? QString() : okKey) << c.button;
        EXPECT_EQ(KeyOf(badId), badKey) << c.button;
        EXPECT_EQ(w.sp->GetText(58, ok), okKey) << "the key stays in the grid";
    }
    // the withdraw action's process type and memo
    const auto undo = Calls("ProcTaxInvoice").back();
    // The last recorded ProcTaxInvoice call belongs to button 5, whichever of its two rows was
    // sent last, because the case after it uses SendToNTS.
    EXPECT_EQ(undo["str_ProcType"].text, "UNDO_CANCELREQ");
    EXPECT_EQ(undo["str_Memo"].text, "연동취소-취소");
}

// The grid still holds the old key when the table already has a new one. The deletion goes out for
// the key in the grid, and clearing the row by its ID alone would wipe the key of the newer
// invoice.
TEST_F(EtaxTest, DeleteClearsOnlyTheKeyItDeleted)
{
    InvoiceRow r;
    r.key = "TVK202612100900001";
    const QString id = Add(r);
    book->Put(r.key, 5031);
    // The window has to be filled before the update below; opened after it, the grid would hold
    // the new key and the two would not differ.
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

// The press has to be a real mouse event here, because the Shift key travels with it; cmdArr_Click
// is given nothing but the button's index.
TEST_F(EtaxTest, ShiftClickForcesTheSend)
{
    InvoiceRow r;
    r.key = "TVK202612100900001";
    const QString id = Add(r);
    // In this state a plain SendToNTS is refused, as the table of actions above shows for button
    // 6, so a successful send proves that the forced operation was used.
    book->Put(r.key, 2010);
    frm전자세금계산서& w = Window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Tick(w, id);
    ui().messages.clear();
    ui().answers = {MsgResult::No};
    // Answered with No, this press must send nothing. That is checked further down, where the list
    // of SendToNTS calls is still empty after both presses.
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
    // Only the first row's invoice is put into the book, so the second one fails with the code for
    // an unknown key.
    book->Put(two.key, 3011);
    frm전자세금계산서& w = Window();
    Tick(w, twoId);
    Tick(w, goneId);
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    w.cmdArr_Click(11);
    const auto calls = Calls("ReSendEmail");
    // The address text is split at the semicolon and trimmed, which gives two calls for the first
    // row; the refused row adds the third.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0]["str_ToEmailAddress"].text, "a@buyer.example");
    EXPECT_EQ(calls[1]["str_ToEmailAddress"].text, "b@buyer.example");
    EXPECT_EQ(calls[1]["str_MgtKey"].text, two.key);
    // Success is told once for the row and not once for each of its two addresses: three calls
    // lead to two result messages after the question.
    EXPECT_EQ(ui().Texts(), QStringList({"선택한 내용의 이메일을 재전송하시겠습니까?", "이메일 전송 성공",
                                         "전송실패입니다.\n에러코드:" + QString::number(InvoiceBook::kUnknownKey)}));
    EXPECT_EQ(w.sp->GetText(1, RowOf(w, twoId)), "");
    EXPECT_EQ(w.sp->GetText(1, RowOf(w, goneId)), "1");
}

// A ticked row whose e-mail text holds no address sends nothing and is a failed resend: told as such
// and left ticked, between rows that go out as before.
TEST_F(EtaxTest, ResendOfARowWithoutAnAddressFailsAndKeepsItsTick)
{
    // The three texts cover a separator alone, an empty text, and separators with blanks between
    // them; none leaves an address after splitting and trimming.
    for (const char* empty : {";", "", " ; ; "}) {
        SCOPED_TRACE(empty);
        // The same three keys come back in each round, so the old rows are deleted first. The
        // recorded calls are not, which is why the checks below count from earlier.
        Query(companyDb, "delete from 세금계산서");
        const size_t earlier = Calls("ReSendEmail").size();
        InvoiceRow before, none, after;
        before.key = "TVK202612100900001";
        none.key = "TVK202612100900002";
        none.email = QString::fromUtf8(empty);
        after.key = "TVK202612100900003";
        const QString beforeId = Add(before), noneId = Add(none), afterId = Add(after);
        // The row without an address is known to the book in the same state as its neighbours, so
        // nothing but the missing address can make it fail.
        for (const InvoiceRow* r : {&before, &none, &after})
            book->Put(r->key, 3011);
        windows.clear();
        frm전자세금계산서& w = Window();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (const QString& id : {beforeId, noneId, afterId})
            Tick(w, id);
        ui().messages.clear();
        ui().answers = {MsgResult::Yes};
        QTest::mouseClick(&w.cmdArr[11]->Inner(), Qt::LeftButton);
        const auto calls = Calls("ReSendEmail");
        ASSERT_EQ(calls.size(), earlier + 2);
        EXPECT_EQ(calls[earlier]["str_MgtKey"].text, before.key);
        EXPECT_EQ(calls[earlier + 1]["str_MgtKey"].text, after.key);
        // The messages follow the order of the rows, with the failure between the two successes: a
        // row that fails does not end the run.
        EXPECT_EQ(ui().Texts(), QStringList({"선택한 내용의 이메일을 재전송하시겠습니까?", "이메일 전송 성공",
                                             "전송실패입니다.\n이메일 주소가 없습니다.", "이메일 전송 성공"}));
        EXPECT_EQ(w.sp->GetText(1, RowOf(w, beforeId)), "");
        EXPECT_EQ(w.sp->GetText(1, RowOf(w, noneId)), "1");
        EXPECT_EQ(w.sp->GetText(1, RowOf(w, afterId)), "");
    }
}

// Barobill acted, but its reply was lost: the action reads the invoice's state, marks the row as
// Barobill holds it and says so; nothing is sent twice and the next search shows the same state. A
// reply lost before Barobill acted leaves the row ticked and says the outcome may still change.
TEST_F(EtaxTest, StateActionsSettleALostReplyByTheInvoiceState)
{
    // With acted set the book carries the request out and only the reply is lost; without it the
    // request has no effect, and shown is then the text for the unchanged state.
    struct Case {
        int button;
        int state;
        const char* op;
        bool acted;
        const char* shown; // column 13 afterwards
    } cases[] = {
        {7, 5013, "DeleteTaxInvoice", true, ""},
        {1, 2010, "ProcTaxInvoice", true, "자체취소"},
        {2, 3011, "ProcTaxInvoice", true, "발행취소"},
        {5, 3030, "ProcTaxInvoice", true, "발행후 자체취소"},
        {6, 3011, "SendToNTS", true, "국세청 전송완료"},
        {1, 2010, "ProcTaxInvoice", false, "미개봉"},
        {7, 5013, "DeleteTaxInvoice", false, "자체취소"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + (c.acted ? " acted" : " not acted"));
        const QString key = QString("TVK2026121009001%1").arg(++n);
        InvoiceRow r;
        r.key = key;
        const QString id = Add(r);
        book->Put(key, c.state);
        windows.clear();
        frm전자세금계산서& w = Window();
        Tick(w, id);
        // This arms the next call of the operation only, so it must come before the press. The
        // reading of the state that follows the lost reply is answered normally.
        book->Next(c.op, fakebaro::Reply::Drop(), c.acted);
        const size_t sent = Calls(c.op).size();
        ui().messages.clear();
        ui().answers = {MsgResult::Yes};
        QTest::mouseClick(&w.cmdArr[c.button]->Inner(), Qt::LeftButton);
        const QStringList t = ui().Texts();
        ASSERT_EQ(t.size(), 2) << t.join("|").toStdString();
        EXPECT_FALSE(t[1].contains("에러번호")) << t[1].toStdString();
        EXPECT_FALSE(t[1].contains("처리하지 않은")) << t[1].toStdString();
        EXPECT_TRUE(t[1].contains((c.acted ? "바로빌의 응답을 받지 못했지만 처리된 것을 확인한 계산서 1건: "
                                           : "바로빌의 응답을 받지 못한 계산서 1건: ") + key))
            << t[1].toStdString();
        // Exactly one call may go out: the outcome is learned by reading the state, because
        // repeating the request could carry it out twice.
        EXPECT_EQ(Calls(c.op).size(), sent + 1);
        const int row = RowOf(w, id);
        EXPECT_EQ(w.sp->GetText(1, row), c.acted ? "" : "1");
        EXPECT_EQ(w.sp->GetText(13, row), c.shown);
        // The key disappears from both the table and the book only where a deletion was really
        // carried out; in the other cases it must survive in both.
        const bool gone = c.acted && c.button == 7;
        EXPECT_EQ(KeyOf(id), gone ? QString() : key);
        EXPECT_EQ(book->Has(key), !gone);

        // the next look: the same state, nothing sent again
        QTest::mouseClick(&w.cmdArr[4]->Inner(), Qt::LeftButton);
        EXPECT_EQ(w.sp->GetText(13, RowOf(w, id)), c.shown);
        // The search fills the grid from the table again, so a deleted invoice now has no key
        // here, although the grid keeps the key directly after the deletion.
        EXPECT_EQ(w.sp->GetText(58, RowOf(w, id)), gone ? QString() : key);
        EXPECT_EQ(Calls(c.op).size(), sent + 1);
    }
}

// A forced send whose reply was lost went out: pressed again, it is not sent a second time.
TEST_F(EtaxTest, ForcedSendIsNotRepeatedAfterALostReply)
{
    InvoiceRow r;
    r.key = "TVK202612100900001";
    const QString id = Add(r);
    book->Put(r.key, 2010);
    frm전자세금계산서& w = Window();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Tick(w, id);
    book->Next("ForceSendToNTS", fakebaro::Reply::Drop(), true);
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    QTest::mouseClick(&w.cmdArr[6]->Inner(), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(ui().Texts().size(), 2);
    // The normal success text comes first and the confirmed invoice is listed below it, so a lost
    // reply that turns out well is still told as a completed send.
    EXPECT_TRUE(ui().Texts()[1].startsWith("국세청 즉시전송이 완료되었습니다.\n\n바로빌의 응답을 받지 못했지만 처리된 것을 "
                                           "확인한 계산서 1건: " + r.key))
        << ui().Texts()[1].toStdString();
    EXPECT_EQ(w.sp->GetText(13, RowOf(w, id)), "국세청 전송완료");
    EXPECT_EQ(w.sp->GetText(1, RowOf(w, id)), "");

    // ticked again all the same: the state is read first and nothing goes out
    w.sp->SetText(1, RowOf(w, id), "1");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    QTest::mouseClick(&w.cmdArr[6]->Inner(), Qt::LeftButton, Qt::ShiftModifier);
    // The count is still the 1 from the first press. The second press ends without a call because
    // the state that was read already shows the invoice as sent.
    EXPECT_EQ(Calls("ForceSendToNTS").size(), 1u);
    ASSERT_EQ(ui().Texts().size(), 2);
    EXPECT_EQ(ui().Texts()[1], "국세청 즉시전송이 완료되었습니다.\n\n이미 국세청으로 전송되었거나 전송 중이라 다시 보내지 "
                               "않은 계산서 1건: " + r.key);
    EXPECT_EQ(w.sp->GetText(1, RowOf(w, id)), "");
    EXPECT_EQ(book->Get(r.key).nts, 4);
}
