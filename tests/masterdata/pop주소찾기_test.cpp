// The address search: region and postal-code queries, the result texts, the write-back into the
// opener's boxes by code, and the opener rule of one-word address boxes.
#include "TestKit.h"

#include "GridKit.h"
#include "controls/MyText.h"
#include "controls/Spread.h"
#include "controls/rTextBox.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rPanel.h"
#include "masterdata/pop주소찾기.h"
#include "shellui/pop우편번호.h"
#include "shell/Vb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <initializer_list>

// Replaces the postal-code table with five known rows, because the tests compare whole result
// lists.
class AddressSearchTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        Query(centralDb, "delete from 우편번호");
        // Inserted out of SEQ order, so a list in key order cannot come from insertion order. BLDG
        // is null, empty or filled, which gives the different spacings in the expected texts.
        Query(centralDb,
              "insert into 우편번호 (SEQ, ZIPCODE, SIDO, GUGUN, DONG, BLDG, BUNJI) values "
              "(30, '135-010', '서울', '강남구', '논현동', null, null), "
              "(10, '612-020', '부산', '해운대구', '우동', '', '1-5'), "
              "(20, '07803', '서울', '강서구', '마곡동', '마곡타워', '10'), "
              "(40, '612-030', '부산', '강남면', '중동', null, null), "
              "(50, '10001', '경기', '5%시', '가_동', null, null)");
    }
};

TEST_F(AddressSearchTest, BothBoxesEmptyAsksAndKeepsTheGrid)
{
    // The postal-code box stays empty throughout, so clearing the region leaves nothing to search
    // by.
    pop주소찾기 pop;
    pop.지역명->SetText("강남");
    pop.찾아보기();
    // 강남 is found in 강남구 and 강남면. These two rows must still be there after the refused search.
    ASSERT_EQ(pop.sp->MaxRows(), 2);
    pop.지역명->SetText("");
    pop.찾아보기();
    EXPECT_EQ(ui().Texts(), QStringList{"지역명이나 우편번호를 입력하고 검색을 눌러 주십시오."});
    EXPECT_EQ(ui().messages.at(0).icon, MsgIcon::Question);
    EXPECT_EQ(pop.sp->MaxRows(), 2);
}

TEST_F(AddressSearchTest, QueriesListTheRowsInKeyOrder)
{
    // As wildcards, % and _ would match all five rows; taken literally, each is found in the SEQ
    // 50 row alone. The dash is ignored in postal codes, so 135010 finds 135-010.
    struct Case {
        QString region, postal;
        QList<QStringList> rows;
    } cases[] = {
        // Matches in GUGUN (강남구, 강남면): order by SEQ, not by the column that matched.
        {"강남", "", {{"135-010", "서울 강남구 논현동"}, {"612-030", "부산 강남면 중동"}}},
        // Empty BLDG in the middle leaves two blanks; building and parcel are shown.
        {"동", "", {{"612-020", "부산 해운대구 우동  1-5"},
                    {"07803", "서울 강서구 마곡동 마곡타워 10"},
                    {"135-010", "서울 강남구 논현동"},
                    {"612-030", "부산 강남면 중동"},
                    {"10001", "경기 5%시 가_동"}}},
        // The region wins over a filled postal code.
        {"마곡", "135010", {{"07803", "서울 강서구 마곡동 마곡타워 10"}}},
        // Postal code: the bare digits find the dashed form.
        {"", "612", {{"612-020", "부산 해운대구 우동  1-5"}, {"612-030", "부산 강남면 중동"}}},
        {"", "135010", {{"135-010", "서울 강남구 논현동"}}},
        // Wildcards typed are plain characters.
        {"%", "", {{"10001", "경기 5%시 가_동"}}},
        {"_", "", {{"10001", "경기 5%시 가_동"}}},
        {"없는곳", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region.toStdString() + "/" + c.postal.toStdString());
        // A new pop-up for each case, so no row or text is carried over from the case before.
        pop주소찾기 pop;
        pop.지역명->SetText(c.region);
        pop.우편번호->SetText(c.postal);
        pop.찾아보기();
        EXPECT_EQ(GridRows(*pop.sp), c.rows);
    }
    // A search without a hit, as for 없는곳, gives an empty grid and no message.
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(AddressSearchTest, PickWritesTheTargetsOfItsCode)
{
    // Code 5 writes into MyText boxes and the other writing codes into rTextBox ones, hence two
    // pairs and two forms of SetTarget().
    rTextBox postal, address;
    MyText postal5, address5;
    // Codes 4, empty and blank-plus-3 write nothing. The last shows that the code is compared as
    // it stands, without trimming.
    struct Case {
        QString code;
        bool writes;
    } cases[] = {{"3", true}, {"1", true}, {"6", true}, {"5", true}, {"4", false}, {"", false}, {" 3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // A marker text, so that a box left alone can be told from one that was written or
        // emptied.
        for (rTextBox* b : {&postal, &address})
            b->SetText("kept");
        postal5.SetText("kept");
        address5.SetText("kept");
        pop주소찾기 pop;
        pop.주소구분->setText(c.code);
        if (c.code == "5")
            pop.SetTarget("5", &postal5, &address5);
        else
            pop.SetTarget(c.code, &postal, &address);
        pop.지역명->SetText("마곡");
        pop.찾아보기();
        pop.show();
        // Puts the result at Rejected first, so the Accepted found below must come from
        // WriteBack().
        pop.setResult(QDialog::Rejected);
        pop.WriteBack(1);
        // Closing and accepting do not depend on the code: a pick with an unknown code ends the
        // dialog too, just without writing.
        EXPECT_FALSE(pop.isVisible());
        EXPECT_EQ(pop.result(), int(QDialog::Accepted));
        const QString gotPostal = c.code == "5" ? postal5.Text() : postal.Text();
        const QString gotAddress = c.code == "5" ? address5.Text() : address.Text();
        EXPECT_EQ(gotPostal, c.writes ? "07803" : "kept");
        // The written address stops at the DONG part. The grid shows 서울 강서구 마곡동 마곡타워 10, but
        // building and parcel are not handed over.
        EXPECT_EQ(gotAddress, c.writes ? "서울 강서구 마곡동" : "kept");
    }
}

TEST_F(AddressSearchTest, HeaderRowWritesNothingAndStaysOpen)
{
    rTextBox postal, address;
    pop주소찾기 pop;
    pop.주소구분->setText("3");
    pop.SetTarget("3", &postal, &address);
    pop.지역명->SetText("마곡");
    pop.찾아보기();
    pop.show();
    // Row 0 is the header; data rows count from 1.
    pop.WriteBack(0);
    EXPECT_TRUE(pop.isVisible());
    EXPECT_EQ(postal.Text(), "");
    EXPECT_FALSE(pop.picked);
}

TEST_F(AddressSearchTest, EnterOnTheGridPicksTheActiveRow)
{
    rTextBox postal, address;
    pop주소찾기 pop;
    pop.주소구분->setText("3");
    pop.SetTarget("3", &postal, &address);
    pop.지역명->SetText("강남");
    pop.찾아보기();
    pop.show();
    // The key press below needs a window that is really on screen, or the grid may not get the
    // focus.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pop));
    // Column first, then row: this is the second hit, 612-030, since 135-010 has the lower SEQ.
    pop.sp->SetActiveCell(1, 2);
    pop.sp->setFocus();
    QTest::keyClick(pop.sp, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(postal.Text(), "612-030");
    EXPECT_EQ(address.Text(), "부산 강남면 중동");
    EXPECT_FALSE(pop.isVisible());
}

TEST_F(AddressSearchTest, OneWordBoxOpensTheSearchAndGetsABlank)
{
    rTextBox postal, address;
    QStringList searched;
    bool pick = true;
    // Stands for the user in the search dialog. With pick off it leaves without choosing, like a
    // closed window.
    ui().onDialog = [&](QDialog& d) {
        auto& pop = static_cast<pop주소찾기&>(d);
        // Notes the word and the row count on entry; ":1" in the expectation proves that the
        // search had already run when the dialog opened.
        searched << pop.지역명->Text() + ":" + QString::number(pop.sp->MaxRows());
        if (pick)
            pop.WriteBack(1);
        return pop.result();
    };
    struct Case {
        QString typed;
        bool pick, opens;
        QString postal, address;
    } cases[] = {
        {"마곡", true, true, "07803", "서울 강서구 마곡동 "},
        {"마곡", false, true, "", "마곡 "},          // closed without a pick: the blank still comes
        {"마곡동 10", true, false, "", "마곡동 10"}, // two words
        {"", true, false, "", ""},
        {" 마곡", true, false, "", " 마곡"},         // a leading blank makes two pieces
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        searched.clear();
        pick = c.pick;
        postal.SetText("");
        address.SetText(c.typed);
        // The return value tells whether the search was opened, not whether an address was picked:
        // the second case returns true with no pick.
        EXPECT_EQ(pop주소찾기::SearchFromBox(address, postal, "6", nullptr), c.opens);
        EXPECT_EQ(searched, c.opens ? QStringList{c.typed + ":1"} : QStringList{});
        EXPECT_EQ(postal.Text(), c.postal);
        EXPECT_EQ(address.Text(), c.address);
        // The cursor must stand behind the added blank, ready for the rest of the address.
        if (c.opens)
            EXPECT_EQ(address.SelStart(), address.Text().size());
    }
}

// The captions of both search pop-ups stand clear of their boxes (no caption's place reaches into
// a box beside it); the address search's rows stand where they were designed in their panel.
TEST_F(AddressSearchTest, CaptionsStayClearOfTheirBoxes)
{
    using Vb::Px;
    pop주소찾기 address;
    pop우편번호 postal;
    for (QDialog* pop : std::initializer_list<QDialog*>{&address, &postal}) {
        SCOPED_TRACE(pop->windowTitle().toStdString());
        // Needed before the loop: a child widget counts as visible only once its window is shown,
        // and hidden boxes are skipped.
        pop->show();
        QApplication::processEvents();
        // Counts the comparisons made, so the test cannot pass by finding no caption and box to
        // compare.
        int pairs = 0;
        const QList<QWidget*> children = pop->findChildren<QWidget*>();
        for (QWidget* caption : children) {
            if (!dynamic_cast<rLabel*>(caption))
                continue;
            for (QWidget* box : children) {
                // geometry() is relative to the parent, so the positions of two widgets can be
                // compared only when they share one.
                if (!dynamic_cast<MyText*>(box) || box->parentWidget() != caption->parentWidget() || !box->isVisible())
                    continue;
                const QRect c = caption->geometry(), b = box->geometry();
                // Skips pairs that have no pixel row in common. What remains is a caption and a
                // box standing side by side.
                if (c.bottom() < b.top() || b.bottom() < c.top())
                    continue; // another row
                ++pairs;
                // QRect::right() is the last pixel inside, so a box may start on the very next one
                // but must not share it.
                EXPECT_LT(c.right(), b.left()) << static_cast<rLabel*>(caption)->Caption().toStdString();
            }
        }
        EXPECT_EQ(pairs, 2);
    }
    // In design units the caption ends at 120 + 1335 = 1455 and its box starts at 1530, a gap of
    // 75. The second row starts at 525, below the first one's end at 450.
    EXPECT_EQ(address.MyLabel1_1->geometry(), QRect(Px(120), Px(150), Px(1335), Px(300)));
    EXPECT_EQ(address.지역명->geometry(), QRect(Px(1530), Px(150), Px(5025), Px(300)));
    EXPECT_EQ(address.MyLabel1_3->geometry(), QRect(Px(120), Px(525), Px(1335), Px(300)));
    EXPECT_EQ(address.우편번호->geometry(), QRect(Px(1530), Px(525), Px(5025), Px(300)));
    // The button begins right of the boxes, which end at 1530 + 5025 = 6555, and its height of 720
    // spans both rows.
    EXPECT_EQ(address.버튼[0]->geometry(), QRect(Px(6720), Px(120), Px(1215), Px(720)));
    EXPECT_TRUE(address.SSPanel4->rect().contains(address.버튼[0]->geometry()));
    // The picture is taken only when the variable names a folder; then a failed save fails the
    // test.
    if (const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR"); !dir.isEmpty())
        EXPECT_TRUE(address.grab().save(dir + "/address-search.png"));
}
