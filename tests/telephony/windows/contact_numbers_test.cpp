// The contact panel stores the number the user types as the registers keep it: one number as its
// digits, whatever was typed around them, so that a caller's number finds the contact; a number with
// a note or two numbers in the field as typed, never run together into one string of digits.
#include "CallerIdKit.h"

#include "controls/rTextBox.h"

TEST_F(CallerIdWindowTest, TheContactPanelStoresTypedNumbersAsTheRegistersDo)
{
    const std::pair<QString, QString> cases[] = {
        {"041-555-6666", "0415556666"},
        {"(041) 555.6666", "0415556666"},
        {"02)123-4567", "021234567"},
        {" 010 2222 3333 ", "01022223333"},
        {"010-4444-5555 (사무실)", "010-4444-5555 (사무실)"},
        {"041-555-7777, 010-2222-3333", "041-555-7777, 010-2222-3333"},
    };
    popCID큰창& w = Window();
    int n = 0;
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed.toStdString());
        const QString name = QStringLiteral("연락처%1").arg(++n);
        Press(w, 0);
        ASSERT_TRUE(w.친구추가판넬->isVisible());
        for (auto [field, text] : {std::pair{popCID큰창::회사명, name}, std::pair{popCID큰창::연락번호, typed}}) {
            w.contact[field]->SetFocus();
            for (const QChar c : text) // key by key, as the keyboard types (Hangul included)
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
        ASSERT_EQ(w.contact[popCID큰창::연락번호]->Text(), typed);
        ui().messages.clear();
        ui().answers = {MsgResult::Yes};
        Press(w, 19);
        EXPECT_EQ(ui().Texts(), QStringList{"친구추가 하시겠습니까?"});
        EXPECT_EQ(Query(companyDb, "select 수신번호 from cid사용자리스트 where 업체명 = ?", {name}).Text("수신번호"), stored);
    }
}
