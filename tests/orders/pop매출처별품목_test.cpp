// The item pick list: listed by name, the selected items deleted after the question.
#include "TestKit.h"

#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "orders/pop매출처별품목.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>

using namespace modMain;

// Drives the item pick list pop-up against a test database and checks its rows, its deletion, its
// closing and its row heights. Each test starts from the seven rows SetUp inserts, and the pop-up
// reads its list when constructed, so rows added later show up only after data_load. Clicks go
// through Press, while message answers are queued in ui() beforehand and the texts shown are read
// back afterwards.
class ItemListTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        // Five rows are of 구분 3, with 가전 twice; the other two reuse listed names under kinds 1 and
        // 2, so a deletion by name alone would show.
        Query(companyDb, "insert into 발지착지품목 (구분, 명칭) values (3, '파렛트'), (3, '기계부품'), (3, '냉동식품'), "
                         "(3, '가전'), (3, '가전'), (1, '가전'), (2, '냉동식품')");
    }
    QStringList Items(pop매출처별품목& pop)
    {
        QStringList out;
        for (int r = 1; r <= pop.sp->MaxRows(); ++r)
            out << pop.sp->GetText(1, r);
        return out;
    }
    // The statement must alias its result as n.
    int Count(const QString& sql) { return int(Query(companyDb, sql).Number("n")); }
    static void Press(rButton* b)
    {
        QTest::mouseClick(&b->Inner(), Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_F(ItemListTest, ListsDeletesTheSelectedItemsAndKeepsOtherKinds)
{
    pop매출처별품목 pop;
    EXPECT_EQ(pop.windowTitle(), "매출처별 품목관리");
    EXPECT_EQ(Items(pop), (QStringList{"가전", "가전", "기계부품", "냉동식품", "파렛트"}));

    Press(pop.cmdArr[2]);
    EXPECT_EQ(ui().Texts(), QStringList{"삭제할 자료를 선택하세요."});

    // three rows chosen one by one; No deletes nothing
    for (int r : {1, 4, 5})
        pop.sp->AddSelection(-1, r, -1, r);
    ui().messages.clear();
    ui().answers = {MsgResult::No};
    Press(pop.cmdArr[2]);
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 3개의 품목을 삭제하시겠습니까?"});
    // Five rows of kind 3 plus two of other kinds.
    EXPECT_EQ(Count("select count(*) as n from 발지착지품목"), 7);

    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    // The three rows are still selected after No, so they are not selected again here.
    Press(pop.cmdArr[2]);
    EXPECT_EQ(ui().Texts(), (QStringList{"선택하신 3개의 품목을 삭제하시겠습니까?", "삭제 되었습니다."}));
    // Only the selected rows leave the sheet: the second 가전 still shows although its record is
    // gone, until data_load reads the table again.
    EXPECT_EQ(Items(pop), (QStringList{"가전", "기계부품"}));
    // every 구분 3 row of a name goes; other kinds with the same name stay
    EXPECT_EQ(Count("select count(*) as n from 발지착지품목 where 구분 = 3"), 1);
    EXPECT_EQ(Count("select count(*) as n from 발지착지품목 where 구분 <> 3"), 2);

    // a selection over several rows deletes only its first row
    pop.data_load();
    EXPECT_EQ(Items(pop), (QStringList{"기계부품"}));
    Query(companyDb, "insert into 발지착지품목 (구분, 명칭) values (3, '철강')");
    pop.data_load();
    pop.sp->AddSelection(-1, 1, -1, 2);
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Press(pop.cmdArr[2]);
    EXPECT_EQ(Items(pop), (QStringList{"철강"}));
}

TEST_F(ItemListTest, EscAndCloseEndThePopUp)
{
    bool shown = false;
    // Set before ShowModal, because the handler plays the user while the dialog is up.
    ui().onDialog = [&shown](QDialog& d) {
        shown = true;
        QTest::keyClick(&d, Qt::Key_Escape);
        return d.result();
    };
    pop매출처별품목::ShowModal();
    EXPECT_TRUE(shown);
    pop매출처별품목 pop;
    pop.show();
    Press(pop.cmdArr[3]);
    EXPECT_FALSE(pop.isVisible());
}

// The item list as shown: header 18.2 and rows 14 high.
TEST_F(ItemListTest, HeaderAndRowsHaveTheDesignedHeights)
{
    pop매출처별품목 pop;
    pop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pop));
    // Stops here on an empty list, where the loop below would check nothing.
    ASSERT_EQ(pop.sp->MaxRows(), 5);
    EXPECT_DOUBLE_EQ(pop.sp->RowHeight(0), 18.2);
    EXPECT_EQ(pop.sp->horizontalHeader()->height(), Vbc::Px(18.2 * Vbc::kTwipsPerPoint));
    for (int r = 1; r <= pop.sp->MaxRows(); ++r) {
        EXPECT_DOUBLE_EQ(pop.sp->RowHeight(r), 14) << r;
        // Sheet rows count from 1 with the header as 0, the view's rows from 0.
        EXPECT_EQ(pop.sp->rowHeight(r - 1), Vbc::Px(14 * Vbc::kTwipsPerPoint)) << r;
    }
    if (const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR"); !dir.isEmpty())
        EXPECT_TRUE(pop.grab().save(QDir(dir).filePath("item-pick-list.png")));
}
