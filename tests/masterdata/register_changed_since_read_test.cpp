// The client and vehicle registers save a record over only the record they read: another desk (a
// second connection) or another register window that changed it between the read and 저장 makes
// the save write nothing; the clerk is told, and the window shows the stored record with what the
// clerk typed in the fields the other change left alone.
#include "ControlKit.h"
#include "GridKit.h"
#include "TestKit.h"

#include "controls/MyText.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "masterdata/frm거래처등록.h"
#include "masterdata/frm차량등록.h"
#include "shell/RecordStamp.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace modMain;

namespace {

using ControlKit::Press;
using ControlKit::TypeInto;

// One register as the tests drive it: its table and key, the record used, and two fields (the
// clerk types into `mine`; the other change goes to `theirs`, or to `mine` when they collide).
struct Register {
    const char* name;
    const char* table;
    const char* keyColumn;
    const char* key;
    const char* mineColumn;
    const char* theirsColumn;
    std::function<QWidget*()> open;
    std::function<void(QWidget*, const QString&)> pick;
    std::function<rTextBox*(QWidget*, bool mine)> field;
    std::function<rButton*(QWidget*)> save;
};

template <class W> W& As(QWidget* w) { return *static_cast<W*>(w); }

Register Clients()
{
    return {"client", "거래처정보", "거래처명", "(주)한빛물산", "배차담당자", "담당자명",
            [] { return static_cast<QWidget*>(new frm거래처등록); },
            [](QWidget* w, const QString& key) {
                auto& win = As<frm거래처등록>(w);
                const int row = RowTagged(*win.sp, 1, key);
                ASSERT_GT(row, 0) << key.toStdString();
                ClickCell(*win.sp, 1, row);
                ASSERT_EQ(win.txtSel->text(), key);
            },
            [](QWidget* w, bool mine) { return mine ? As<frm거래처등록>(w).배차담당자 : As<frm거래처등록>(w).담당자; },
            [](QWidget* w) { return As<frm거래처등록>(w).버튼[1]; }};
}

Register Vehicles()
{
    return {"vehicle", "차량정보", "차량번호", "경기91사5678", "차량담당자", "경리담당자",
            [] { return static_cast<QWidget*>(new frm차량등록); },
            [](QWidget* w, const QString& key) {
                auto& win = As<frm차량등록>(w);
                const int row = RowTagged(*win.sp, 1, key);
                ASSERT_GT(row, 0) << key.toStdString();
                ClickCell(*win.sp, 2, row);
                ASSERT_EQ(win.txtSel->Text(), key);
            },
            [](QWidget* w, bool mine) { return mine ? As<frm차량등록>(w).차량담당자 : As<frm차량등록>(w).경리담당자; },
            [](QWidget* w) { return As<frm차량등록>(w).버튼[1]; }};
}

class RegisterChangedSinceReadTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        OpenAll();
        gLoginId = "kim";
    }
    void TearDown() override
    {
        windows.clear();
        DemoDbTest::TearDown();
    }
    QWidget* open(const Register& r)
    {
        windows.emplace_back(r.open());
        QWidget* w = windows.back().get();
        if (auto* task = dynamic_cast<TaskWindow*>(w))
            task->MainClientSize = [] { return QSize(1440, 820); };
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        if (auto* task = dynamic_cast<TaskWindow*>(w))
            task->Form_Resize();
        return w;
    }
    QString stored(const Register& r, const char* column)
    {
        Recordset rs = Query(companyDb, QString("select %1 from %2 where %3 = ?").arg(column, r.table, r.keyColumn), {r.key});
        return rs.Eof() ? QStringLiteral("<gone>") : rs.Text(column);
    }
    std::vector<std::unique_ptr<QWidget>> windows;
};

TEST_F(RegisterChangedSinceReadTest, AnotherDeskOrWindowBetweenReadAndSave)
{
    enum class By { Desk, Window };
    struct Case {
        By by;
        bool collide;    // the other change is to the field the clerk typed into
        bool sameValues; // the other change writes what was stored (nothing changes)
    };
    const Case cases[] = {
        {By::Desk, false, false}, {By::Desk, true, false}, {By::Desk, false, true},
        {By::Window, false, false}, {By::Window, true, false},
    };
    for (const Register& reg : {Clients(), Vehicles()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(reg.name) + (c.by == By::Desk ? " desk" : " window") +
                         (c.collide ? " same field" : "") + (c.sameValues ? " same values" : ""));
            Query(companyDb, QString("update %1 set %2 = 'before', %3 = 'before' where %4 = ?")
                                 .arg(reg.table, reg.mineColumn, reg.theirsColumn, reg.keyColumn),
                  {reg.key});
            ui().messages.clear();
            windows.clear();
            QWidget* mine = open(reg);
            reg.pick(mine, reg.key);
            ASSERT_EQ(reg.field(mine, true)->Text(), "before");

            const char* theirColumn = c.collide ? reg.mineColumn : reg.theirsColumn;
            const QString theirs = c.sameValues ? "before" : "theirs";
            if (c.by == By::Desk) {
                Query(companyDb, QString("update %1 set %2 = ? where %3 = ?").arg(reg.table, theirColumn, reg.keyColumn),
                      {theirs, reg.key});
            } else {
                QWidget* other = open(reg);
                reg.pick(other, reg.key);
                TypeInto(reg.field(other, c.collide), theirs);
                Press(reg.save(other));
                ASSERT_TRUE(ui().messages.empty()) << ui().Texts().join('|').toStdString();
                mine->activateWindow();
            }
            ASSERT_EQ(stored(reg, theirColumn), theirs);

            TypeInto(reg.field(mine, true), "mine");
            Press(reg.save(mine));
            if (c.sameValues) {
                // nothing changed in between: the save goes through
                EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('|').toStdString();
                EXPECT_EQ(stored(reg, reg.mineColumn), "mine");
                continue;
            }
            ASSERT_EQ(ui().Texts(), QStringList{RecordStamp::ChangedText()}) << ui().Texts().join("|").toStdString();
            // nothing written: the other change stays, the clerk's is not stored
            EXPECT_EQ(stored(reg, theirColumn), theirs);
            if (!c.collide)
                EXPECT_EQ(stored(reg, reg.mineColumn), "before");
            // the window shows the stored record; what the clerk typed stays where the other left it
            EXPECT_EQ(reg.field(mine, false)->Text(), c.collide ? "before" : "theirs");
            EXPECT_EQ(reg.field(mine, true)->Text(), c.collide ? "theirs" : "mine");

            // saved again, as now shown: both changes are stored, nothing said
            ui().messages.clear();
            Press(reg.save(mine));
            EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('|').toStdString();
            EXPECT_EQ(stored(reg, reg.theirsColumn), c.collide ? "before" : "theirs");
            EXPECT_EQ(stored(reg, reg.mineColumn), c.collide ? "theirs" : "mine");
        }
    }
}

} // namespace
