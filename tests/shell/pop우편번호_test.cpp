// The post code search driven as a user does: typing, Enter or the button, the rows shown, a pick by
// double-click or Enter and the results the opener reads.
#include "TestKit.h"

#include "GridKit.h"
#include "UserKeys.h"
#include "controls/MyText.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/VbCompat.h"
#include "controls/rPanel.h"
#include "shell/Seams.h"
#include "shellui/pop우편번호.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

namespace {

void Type(QWidget* w, const QString& text)
{
    w->setFocus();
    QApplication::processEvents();
    UserKeys::Type(text);
}

void Enter(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Return);
    QApplication::processEvents();
}

} // namespace

class PostcodeSearchTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        Query(centralDb, "delete from 우편번호");
        Query(centralDb,
              "insert into 우편번호 (SEQ, ZIPCODE, SIDO, GUGUN, DONG, RI, BLDG, BUNJI) values "
              "(30, '135-010', '서울', '강남구', '논현동', null, null, null), "
              "(10, '445-871', '경기', '화성시', '봉담읍', '상리', '봉담빌딩', '12-3'), "
              "(20, '07803', '서울', '강서구', '마곡동', '', '마곡타워', ''), "
              "(40, '612-030', '부산', null, '강남동', null, '중앙상가', null), "
              "(50, '10001', '경기', '5%시', '가_동', null, null, null)");
    }
    // A shown pop-up, active as its modal show makes it.
    void Show(pop우편번호& pop)
    {
        pop.show();
        pop.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pop));
        QApplication::processEvents();
    }
};

TEST_F(PostcodeSearchTest, TypedSearchesListTheRows)
{
    struct Case {
        QString region, postal;
        bool byButton;
        QList<QStringList> rows;   // postcode as stored, full address, short address
    } cases[] = {
        // GUGUN and DONG both hold 강남: each row once, in SEQ order; an empty GUGUN leaves two blanks.
        {"강남", "", false,
         {{"135-010", "서울 강남구 논현동", "서울 강남구 논현동"},
          {"612-030", "부산  강남동 중앙상가", "부산  강남동 중앙상가"}}},
        // Village, building and parcel follow the full address; the short address keeps the building.
        {"화성", "", true, {{"445-871", "경기 화성시 봉담읍 상리 봉담빌딩 12-3", "경기 화성시 봉담읍 봉담빌딩"}}},
        // Empty village and parcel add nothing, no trailing blank.
        {"마곡", "", false, {{"07803", "서울 강서구 마곡동 마곡타워", "서울 강서구 마곡동 마곡타워"}}},
        // The region name wins over a filled postcode.
        {"마곡", "135010", false, {{"07803", "서울 강서구 마곡동 마곡타워", "서울 강서구 마곡동 마곡타워"}}},
        // Part of a postcode, with or without the old form's dash stored.
        {"", "0780", true, {{"07803", "서울 강서구 마곡동 마곡타워", "서울 강서구 마곡동 마곡타워"}}},
        {"", "5010", false, {{"135-010", "서울 강남구 논현동", "서울 강남구 논현동"}}},
        // Typed wildcards are plain characters.
        {"%", "", false, {{"10001", "경기 5%시 가_동", "경기 5%시 가_동"}}},
        {"_", "", false, {{"10001", "경기 5%시 가_동", "경기 5%시 가_동"}}},
        {"없는곳", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region.toStdString() + "/" + c.postal.toStdString());
        pop우편번호 pop;
        Show(pop);
        Type(pop.우편번호, c.postal);
        Type(pop.지역명, c.region);
        if (c.byButton)
            QTest::mouseClick(&pop.버튼->Inner(), Qt::LeftButton, Qt::NoModifier, pop.버튼->Inner().rect().center());
        else
            Enter(c.region.isEmpty() ? pop.우편번호 : pop.지역명);
        QApplication::processEvents();
        EXPECT_EQ(GridRows(*pop.sp), c.rows);
        EXPECT_TRUE(pop.sp->ColHidden(3));
        EXPECT_EQ(QApplication::focusWidget(), pop.sp);
    }
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(PostcodeSearchTest, BothBoxesEmptyAsks)
{
    pop우편번호 pop;
    Show(pop);
    // the client area: the panel and 360 twips below it
    EXPECT_EQ(pop.size(), QSize(pop.SSPanel7->width(), pop.SSPanel7->height() + Vbc::Px(360)));
    Type(pop.지역명, "강남");
    Enter(pop.지역명);
    ASSERT_EQ(pop.sp->MaxRows(), 2);
    pop.지역명->SetText("");
    pop.찾아보기();
    EXPECT_EQ(ui().Texts(), QStringList{"지역명이나 우편번호를 입력하고 검색을 눌러 주십시오."});
    EXPECT_EQ(ui().messages.at(0).icon, MsgIcon::Question);
    EXPECT_EQ(pop.sp->MaxRows(), 2);   // no query ran
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), pop.지역명);
}

TEST_F(PostcodeSearchTest, PickHandsBackPostcodeAndShortAddress)
{
    enum class How { DoubleClick, Enter };
    for (How how : {How::DoubleClick, How::Enter}) {
        SCOPED_TRACE(int(how));
        pop우편번호 pop;
        Show(pop);
        Type(pop.지역명, "화성");
        Enter(pop.지역명);
        ASSERT_EQ(pop.sp->MaxRows(), 1);
        if (how == How::DoubleClick) {
            DoubleClickCell(*pop.sp, 2, 1);
        } else {
            pop.sp->SetActiveCell(1, 1);
            Enter(pop.sp);
        }
        QApplication::processEvents();
        EXPECT_FALSE(pop.isVisible());
        EXPECT_EQ(pop.result(), int(QDialog::Accepted));
        EXPECT_EQ(pop.선택된우편번호, "445-871");
        EXPECT_EQ(pop.선택된주소, "경기 화성시 봉담읍 봉담빌딩");
    }
}

TEST_F(PostcodeSearchTest, HeaderRowPicksNothing)
{
    pop우편번호 pop;
    Show(pop);
    Type(pop.지역명, "마곡");
    Enter(pop.지역명);
    pop.Pick(0);
    EXPECT_TRUE(pop.isVisible());
    EXPECT_EQ(pop.선택된우편번호, "");
    EXPECT_EQ(pop.선택된주소, "");
}

TEST_F(PostcodeSearchTest, OpenerGetsTheResultsOfTheModalShow)
{
    // The opener shows it modally with a region already filled: the search runs on activation; a
    // close without a pick hands back empty texts.
    for (bool pick : {true, false}) {
        SCOPED_TRACE(pick);
        int rowsOnShow = -1;
        ui().onDialog = [&](QDialog& d) {
            auto& pop = static_cast<pop우편번호&>(d);
            d.show();
            QApplication::processEvents();
            rowsOnShow = pop.sp->MaxRows();
            if (pick)
                pop.Pick(1);
            else
                pop.reject();
            return pop.result();
        };
        pop우편번호 pop;
        pop.지역명->SetText("마곡");
        seams().ExecDialog(pop);
        EXPECT_EQ(rowsOnShow, 1);
        EXPECT_EQ(pop.선택된우편번호, pick ? "07803" : "");
        EXPECT_EQ(pop.선택된주소, pick ? "서울 강서구 마곡동 마곡타워" : "");
    }
}
