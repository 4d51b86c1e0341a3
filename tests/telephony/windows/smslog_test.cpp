// The histories over rows that the program's own writers made: a message received on the line and
// numbers registered from the order windows' call lists.
#include "CallerIdKit.h"
#include "GridKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "masterdata/popCID추가.h"
#include "orders/OrderForms.h"
#include "shell/Func.h"
#include "shell/Password.h"

#include <QLabel>
#include <QPlainTextEdit>

using namespace modMain;

class SmsLogTest : public CallerIdWindowTest {
protected:
    void SetUp() override
    {
        CallerIdWindowTest::SetUp();
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모) values "
                         "('01011112222', '주선사', '한빛물류', '이과장', ''), "
                         "('0313334444', '차량', '경기12가3456', '김기사', '')");
    }
    popCID큰창& Window()
    {
        popCID큰창& w = popCID큰창::instance();
        if (!w.isVisible()) {
            popCID큰창::Show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        }
        return w;
    }
    static void Press(popCID큰창& w, int index)
    {
        rButton* b = w.버튼[size_t(index)];
        ASSERT_TRUE(b && b->isVisible()) << "button " << index << " is not on the screen";
        QTest::mouseClick(&b->Inner(), Qt::LeftButton);
    }
    // Types text into a field key by key, as the keyboard does (Hangul included).
    static void Type(QWidget* field, const QString& text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // The SMS history tab, reloaded with its 새로고침: company, number, time and the three marks.
    static QList<QStringList> SmsHistory(popCID큰창& w)
    {
        QTest::mouseClick(w.메뉴선택[2], Qt::LeftButton);
        Press(w, 16);
        return GridRows(*w.문자내역, 1, 6);
    }
};

// A message that comes in on the line is listed under the number that sent it, with the company of
// that number; its row opens that party's contact and counts in the statistics' total only.
TEST_F(SmsLogTest, ReceivedMessageIsListedUnderItsSender)
{
    Query(centralDb, "insert into 올레CID정보 (과금아이디, 로그인아이디, 아이디, 비밀번호, 전화번호) values (?, ?, ?, ?, ?)",
          {companyId, gMachineGuid, "line01", Password::ProtectWithKey("pw-secret", "test-secret-key"), "0212345678"});
    frmMain& m = frmMain::instance();
    ASSERT_TRUE(m.메뉴설정신형());
    ASSERT_TRUE(WaitFor([&] { return m.CidPane()->text() == "CID 작동중"; }));
    service->PushSms("031-333-4444", "0212345678", "하차 완료했습니다.", "R-1");
    ASSERT_TRUE(WaitFor([&] { return Query(companyDb, "select 1 from sms수발신내역 where 일련번호 = 'R-1'").RecordCount() == 1; }));

    popCID큰창& w = Window();
    EXPECT_EQ(SmsHistory(w), (QList<QStringList>{{"경기12가3456", "031-333-4444", "2026-12-16 09:00", "", "", ""}}));

    const QModelIndex cell = w.문자내역->model()->index(0, 2);
    QTest::mouseDClick(w.문자내역->viewport(), Qt::LeftButton, {}, w.문자내역->visualRect(cell).center());
    EXPECT_TRUE(w.친구추가판넬->isVisible());
    EXPECT_EQ(w.contact[popCID큰창::연락번호]->Text(), "0313334444");
    EXPECT_EQ(w.contact[popCID큰창::회사명]->Text(), "경기12가3456");
    EXPECT_EQ(w.contact[popCID큰창::대표자명]->Text(), "김기사");

    Press(w, 20);
    Press(w, 12);
    EXPECT_EQ(GridRows(*w.실적리스트, 1, 5), (QList<QStringList>{{"2026-12-16", "1", "0", "0", "0"}}));
}

// A number registered through the caller registration as the order windows open it (their call
// lists show the number formatted) is stored as the address book keeps numbers, so the call history
// names the caller's company.
TEST_F(SmsLogTest, NumbersRegisteredFromTheOrderWindowsAreNamedInTheCallHistory)
{
    gCidOn = -1;
    struct Case {
        const char* window;
        QString number, seq, time, company;
    } cases[] = {
        {"frm화물정보입력", "01099998888", "1002", "2026-12-16 08:01", "새거래처"},
        {"frm화주오더등록", "0317776655", "2001", "2026-12-16 08:30", "우리식품"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // the window's incoming-call list: the number through the phone filter, the time and key as tags
        Spread calls;
        FillGrid(calls, {{c.time.mid(5), Func::FilterPhoneNumber(c.number), "", "", ""}});
        calls.SetCellTag(1, 1, c.time);
        calls.SetCellTag(2, 1, c.seq);
        OrderForms::RegisterCaller(calls, 1);
        ASSERT_TRUE(popCID추가::Exists());
        popCID추가& pop = popCID추가::Shared();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pop));
        pop.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pop));
        pop.Activate();
        ASSERT_EQ(QApplication::focusWidget(), &pop.업체명->Edit());
        Type(&pop.업체명->Edit(), c.company);
        QTest::mouseClick(&pop.버튼배열[5]->Inner(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_FALSE(popCID추가::Exists() && popCID추가::Shared().isVisible());
        EXPECT_EQ(calls.GetText(3, 1), c.company);
        EXPECT_EQ(Query(companyDb, "select 발신번호 from cid번호리스트 where 일련번호 = ?", {c.seq}).Text("발신번호"),
                  c.number);
    }
    popCID큰창& w = Window();
    QTest::mouseClick(w.메뉴선택[1], Qt::LeftButton);
    EXPECT_EQ(GridRows(*w.통화내역, 1, 3),
              (QList<QStringList>{{"우리식품", "031-777-6655", "2026-12-16 08:30"},
                                  {"새거래처", "010-9999-8888", "2026-12-16 08:01"}}));
}
