// The shipper order window's day memo through an outage: the memo box holds the memo of the day its
// date shows, or none (read-only) until that day was read again; 저 장 never writes one day's memo
// over another's.
#include "DateBoxKit.h"
#include "UserKeys.h"
#include "orderactions_fixture.h"

#include "controls/rDatePicker.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

using namespace orderactions;
using namespace modMain;

namespace {

class DayMemoOutageTest : public ProxiedOrderWindowTest {
protected:
    QString StoredMemo(const char* day)
    {
        return Query(companyDb, "select string_agg(메모, '|') as m from 하루메모 where 날짜 = ?", {QString::fromUtf8(day)})
            .Text("m");
    }
    void ShowMemoTab()
    {
        QTest::mouseClick(win->SSTab1, Qt::LeftButton, {}, win->SSTab1->tabRect(1).center());
        QApplication::processEvents();
        ASSERT_TRUE(win->하루메모2->isVisible());
    }
    void FocusBox(QWidget* w)
    {
        UserKeys::Activate(*win);
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

} // namespace

// 16일 shown, the server out of reach, a key typed into 거래처명 (the outage met there first), 배차날짜
// typed to 17일, the server back: the box held no memo of 16일 for 17일. 저 장 with nothing typed
// reads 17일 again and writes nothing; or the next key typed once the server answers reads it by
// itself. A memo typed then is saved on 17일 and 16일's stays.
TEST_F(DayMemoOutageTest, ADayChosenDuringAnOutageSavesNoMemoOfAnotherDay)
{
    for (bool saveFirst : {true, false}) {
        SCOPED_TRACE(saveFirst ? "저 장 once the server is back" : "a key typed once the server is back");
        Query(companyDb, "delete from 하루메모");
        Query(companyDb, "insert into 하루메모 (날짜, 메모) values ('2026-12-16', '16일 메모: 오전 상차'), "
                         "('2026-12-17', '17일 메모: 냉동차 확보')");
        win.reset();
        Open({Order("A1", "2")});
        ShowMemoTab();
        ASSERT_EQ(win->하루메모2->toPlainText(), QStringLiteral("16일 메모: 오전 상차"));

        proxy.Down();
        FocusBox(&win->거래처명->Edit());
        UserKeys::Type(QStringLiteral("우"));
        TypeDate(*win->배차날짜->edit, "20261217", *win->하루메모2);
        ASSERT_EQ(win->배차날짜->ShownDate(), QDate(2026, 12, 17));
        EXPECT_EQ(win->하루메모2->toPlainText(), QString());
        EXPECT_TRUE(win->하루메모2->isReadOnly());
        FocusBox(win->하루메모2);
        UserKeys::Type("x"); // no memo of a day to change
        EXPECT_EQ(win->하루메모2->toPlainText(), QString());
        proxy.Up();

        ui().messages.clear();
        if (saveFirst) {
            Press(win->버튼[11]); // 저 장, nothing typed
            EXPECT_EQ(ui().Texts(), QStringList()); // nothing was saved
        } else {
            FocusBox(&win->거래처명->Edit());
            UserKeys::Type(QStringLiteral("리"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return !win->하루메모2->toPlainText().isEmpty(); }, 5000));
        }
        EXPECT_EQ(StoredMemo("2026-12-17"), QStringLiteral("17일 메모: 냉동차 확보"));
        EXPECT_EQ(StoredMemo("2026-12-16"), QStringLiteral("16일 메모: 오전 상차"));
        EXPECT_EQ(win->하루메모2->toPlainText(), QStringLiteral("17일 메모: 냉동차 확보"));
        EXPECT_FALSE(win->하루메모2->isReadOnly());

        ui().messages.clear();
        FocusBox(win->하루메모2);
        QTest::keyClick(win->하루메모2, Qt::Key_End, Qt::ControlModifier);
        UserKeys::Compose(QStringLiteral(" 오후"));
        Press(win->버튼[11]);
        EXPECT_EQ(ui().Texts(), QStringList{QStringLiteral("저장되었습니다.")});
        EXPECT_EQ(StoredMemo("2026-12-17"), QStringLiteral("17일 메모: 냉동차 확보 오후"));
        EXPECT_EQ(StoredMemo("2026-12-16"), QStringLiteral("16일 메모: 오전 상차"));
    }
}
