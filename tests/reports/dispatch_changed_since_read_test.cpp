// Two windows (or two desks) over one dispatch: the report's form, its pop-up and the transport
// history's in-place edit each write over only the dispatch they read. A change that came between
// the read and the save makes the save write nothing; the clerk is told, and the window shows the
// stored dispatch, keeping what the clerk typed where the other change left the field alone.
#include "HistoryFixture.h"

#include "ControlKit.h"

#include "controls/MyText.h"
#include "controls/rDatePicker.h"
#include "dispatch/DispatchEntry.h"
#include "dispatch/frm배차일보.h"
#include "dispatch/pop배차일보.h"
#include "shell/RecordStamp.h"

#include <QLineEdit>
#include <QPushButton>

using namespace modMain;

namespace {

using ControlKit::Press;
using ControlKit::TypeInto;

enum class By { Desk, InPlace, Form, Popup };
const char* Name(By b)
{
    switch (b) {
    case By::Desk: return "another desk";
    case By::InPlace: return "in-place edit";
    case By::Form: return "report form";
    case By::Popup: return "pop-up";
    }
    return "";
}

// History layout columns used: 5 매출금액, 14 상차지.
constexpr int kSalesCol = 5, kLoadCol = 14;

class DispatchChangedSinceReadTest : public HistoryTest {
protected:
    void SetUp() override
    {
        HistoryTest::SetUp();
        gMachineGuid = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
        Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values "
                         "('kim', '배차일보', '배차일보', '1,2,3,4,5,15,', '1200,1500,1500,1300,1300,1100,')");
    }
    void TearDown() override
    {
        forms.clear();
        HistoryTest::TearDown();
    }
    frm운송현황& history()
    {
        frm운송현황& w = open("전체운송내역조회");
        march(w);
        query(w);
        return w;
    }
    frm배차일보& form()
    {
        forms.push_back(std::make_unique<frm배차일보>());
        frm배차일보& f = *forms.back();
        f.MainClientSize = [] { return QSize(1400, 860); };
        f.Form_Resize();
        f.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
        f.entry->날짜->SetDate(QDate(2024, 3, 15)); // the day of the dispatch
        QApplication::processEvents();
        const int row = RowTagged(*f.sp, 1, K4);
        EXPECT_GT(row, 0);
        ClickCell(*f.sp, 2, row);
        EXPECT_EQ(f.entry->txtSel->text(), K4);
        return f;
    }
    void inPlace(frm운송현황& w, int col, const QString& text)
    {
        const int r = rowOf(w, K4);
        ASSERT_GT(r, 0);
        DoubleClickCell(*w.sp, col, r);
        auto* ed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(ed);
        QTest::keyClick(ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ed, text);
        ClickCell(*w.sp, col, r == 1 ? 2 : 1); // the cursor leaves the cell
    }
    // The pop-up opened over the history for the dispatch; `inside` runs while it is up.
    void popup(frm운송현황& w, const std::function<void(pop배차일보&)>& inside)
    {
        ui().onDialog = [inside](QDialog& d) {
            inside(static_cast<pop배차일보&>(d));
            return d.result();
        };
        pop배차일보::EditDispatch(K4, &w); // as the history opens it for a row
        ui().onDialog = nullptr;
    }
    // The change that comes between: 매출금액 400000.
    void between(By by)
    {
        switch (by) {
        case By::Desk:
            Query(companyDb, "update 배차일보 set 매출금액 = 400000 where 일련번호 = ?", {K4});
            break;
        case By::InPlace:
            inPlace(history(), kSalesCol, "400000");
            break;
        case By::Form: {
            frm배차일보& f = form();
            TypeInto(f.entry->매출금액, "400000");
            Press(f.버튼[1]);
            break;
        }
        case By::Popup:
            popup(history(), [](pop배차일보& p) {
                TypeInto(p.entry->매출금액, "400000");
                QTest::keyClick(&p.entry->매출금액->Edit(), Qt::Key_F2);
            });
            break;
        }
        ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join('|').toStdString();
        ASSERT_EQ(value("select 매출금액::integer from 배차일보 where 일련번호 = ?", {K4}), "400000");
    }
    QString stored(const char* column) { return value(QString("select %1::text from 배차일보 where 일련번호 = ?").arg(column), {K4}); }
    void expectRefused()
    {
        EXPECT_EQ(ui().Texts(), QStringList{RecordStamp::ChangedText()});
        EXPECT_EQ(stored("매출금액::integer"), "400000"); // the change between stays
        EXPECT_EQ(stored("상차지"), "평택항");             // the stale save wrote nothing
    }
    // The save again, over the dispatch as now shown: both changes stored, nothing said.
    void expectBothStored()
    {
        EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('|').toStdString();
        EXPECT_EQ(stored("매출금액::integer"), "400000");
        EXPECT_EQ(stored("상차지"), "Pier 7");
    }
    std::vector<std::unique_ptr<frm배차일보>> forms;
};

TEST_F(DispatchChangedSinceReadTest, AStaleSaveWritesNothingAndShowsTheStoredDispatch)
{
    struct Case {
        By stale, by;
    };
    std::vector<Case> cases;
    for (By stale : {By::Form, By::Popup, By::InPlace})
        for (By by : {By::Desk, By::InPlace, By::Form, By::Popup})
            if (!(stale == By::Popup && by == By::Popup)) // one modal pop-up at a time
                cases.push_back({stale, by});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.stale)) + " after " + Name(c.by));
        Query(companyDb, "update 배차일보 set 매출금액 = 120000, 상차지 = '평택항' where 일련번호 = ?", {K4});
        ui().messages.clear();
        windows.clear();
        forms.clear();
        switch (c.stale) {
        case By::Form: {
            frm배차일보& f = form();
            ASSERT_EQ(f.entry->매출금액->TextVal(), "120000");
            between(c.by);
            f.activateWindow();
            TypeInto(f.entry->상차지, "Pier 7");
            Press(f.버튼[1]);
            expectRefused();
            // the stored amount, the typed place, the list row as stored
            EXPECT_EQ(f.entry->txtSel->text(), K4);
            EXPECT_EQ(f.entry->매출금액->TextVal(), "400000");
            EXPECT_EQ(f.entry->상차지->TextVal(), "Pier 7");
            EXPECT_EQ(f.sp->GetText(6, RowTagged(*f.sp, 1, K4)), "400,000");
            // saved again as now shown: both changes
            ui().messages.clear();
            Press(f.버튼[1]);
            expectBothStored();
            break;
        }
        case By::Popup: {
            frm운송현황& w = history();
            bool shown = false;
            popup(w, [&](pop배차일보& p) {
                between(c.by);
                TypeInto(p.entry->상차지, "Pier 7");
                QTest::keyClick(&p.entry->상차지->Edit(), Qt::Key_F2);
                expectRefused();
                EXPECT_TRUE(p.isVisible()); // stays for another look
                EXPECT_EQ(p.entry->매출금액->TextVal(), "400000");
                EXPECT_EQ(p.entry->상차지->TextVal(), "Pier 7");
                ui().messages.clear();
                QTest::keyClick(&p.entry->상차지->Edit(), Qt::Key_F2);
                shown = true;
            });
            ASSERT_TRUE(shown);
            expectBothStored();
            break;
        }
        case By::InPlace: {
            frm운송현황& w = history();
            ASSERT_EQ(cell(w, K4, kSalesCol), "120,000");
            between(c.by);
            w.activateWindow();
            inPlace(w, kLoadCol, "Pier 7");
            expectRefused();
            // the row shows the stored dispatch
            EXPECT_EQ(cell(w, K4, kSalesCol), "400,000");
            EXPECT_EQ(cell(w, K4, kLoadCol), "평택항");
            // typed again over the row as now shown: written
            ui().messages.clear();
            inPlace(w, kLoadCol, "Pier 7");
            expectBothStored();
            break;
        }
        case By::Desk:
            break;
        }
    }
}

// Every writer of a dispatch moves its stamp, and only a write that changes something does: the
// save's own functions, the settlement's links, a rename's cascade; a write of the same values
// leaves it, and a writer cannot set it, not even when it makes the row again.
TEST_F(DispatchChangedSinceReadTest, EveryWriterMovesTheStampAndOnlyARealChangeDoes)
{
    auto stamp = [&] { return value("select 변경번호::text from 배차일보 where 일련번호 = ?", {K4}).toLongLong(); };
    struct Case {
        const char* what;
        const char* sql;
        bool moves;
    };
    const Case cases[] = {
        {"a field", "update 배차일보 set 하차지 = '대전' where 일련번호 = ?", true},
        {"the same value", "update 배차일보 set 하차지 = '대전' where 일련번호 = ?", false},
        {"a settlement link", "update 배차일보 set 입금일련번호 = 7, 완결여부 = 1 where 일련번호 = ?", true},
        {"a client rename's cascade", "update 배차일보 set 매출처 = '한빛2' where 매출처 = '한빛' and 일련번호 = ?", true},
        {"the stamp alone", "update 배차일보 set 변경번호 = 0 where 일련번호 = ?", false},
        {"the stamp with a field", "update 배차일보 set 변경번호 = 0, 하차지 = '광주' where 일련번호 = ?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = stamp();
        Query(companyDb, c.sql, {K4});
        if (c.moves)
            EXPECT_GT(stamp(), before);
        else
            EXPECT_EQ(stamp(), before);
    }
    // deleted and made again under its number: another stamp than any it held
    const qint64 old = stamp();
    Query(companyDb, "delete from 배차일보 where 일련번호 = ?", {K4});
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 상차지, 변경번호) values (?, '2024-03-15', '한빛', '평택항', ?)",
          {K4, old});
    EXPECT_NE(stamp(), old);
    // the dispatch save's change function, through the staging row
    const qint64 before = stamp();
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 상차지) values ('0A1B2C3D4E5F60718293A4B5C6D7E8F9', "
                     "'2024-03-15', '한빛', '울산')");
    Query(companyDb, "select * from usp_배차일보수정('0A1B2C3D4E5F60718293A4B5C6D7E8F9', ?)", {K4});
    EXPECT_GT(stamp(), before);
    EXPECT_EQ(value("select 상차지 from 배차일보 where 일련번호 = ?", {K4}), "울산");
    // the clients and vehicles carry their own
    for (const char* table : {"거래처정보", "차량정보"}) {
        SCOPED_TRACE(table);
        const QString key = QString(table) == "거래처정보" ? "거래처명 = '대성'" : "차량번호 = '서울12가3456'";
        const QString read = QString("select 변경번호::text from %1 where %2").arg(table, key);
        const qint64 was = value(read).toLongLong();
        Query(companyDb, QString("update %1 set 메모 = 'x' where %2").arg(table, key));
        const qint64 once = value(read).toLongLong();
        EXPECT_GT(once, was);
        Query(companyDb, QString("update %1 set 메모 = 'x' where %2").arg(table, key));
        EXPECT_EQ(value(read).toLongLong(), once); // the same again: no change
    }
}

} // namespace
