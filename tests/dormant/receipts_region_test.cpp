// The new-region pop-up on the central regions: empty name, duplicates of built-in and own regions
// compared as stored (blanks removed), the confirmation, and the stored row.
#include "TestKit.h"

#include "dormant/receipts/pop새로운지역추가.h"
#include "shell/modMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace modMain;

class ReceiptsRegionTest : public DbTest {};

TEST_F(ReceiptsRegionTest, AddRefusesEmptyAndDuplicates)
{
    OpenAll();
    Query(centralDb, "insert into 발지착지사용자 (COMPID, SIDO, GUGUN, DONG) values ('OTHER', '경기', '평택시', '포승읍')");
    struct Case {
        QString sido, gugun, typed;
        std::vector<MsgResult> answers;
        QString message; // the last message shown
        bool closed;
    } cases[] = {
        {"경기", "평택시", "  ", {}, "지역명을 입력하세요.", false},
        {"서울", "종로구", "", {}, "지역명을 입력하세요.", false},
        {"경기", "평택시", "포 승 읍", {MsgResult::No}, "새로운 지역을 등록하시겠습니까?", false}, // another company's row
        {"경기", "평택시", "포 승 읍", {MsgResult::Yes}, "새로운 지역을 등록하시겠습니까?", true},
        {"경기", "평택시", "포승읍", {}, "중복된 지역입니다.", false},
        {"경기", "평택시", "포승 읍", {}, "중복된 지역입니다.", false},
    };
    int i = 0;
    for (const Case& c : cases) {
        pop새로운지역추가 p;
        p.시도 = c.sido;
        p.구군 = c.gugun;
        p.show();
        p.지역명->setText(c.typed);
        ui().messages.clear();
        ui().answers.assign(c.answers.begin(), c.answers.end());
        QTest::mouseClick(p.cmdVrr, Qt::LeftButton);
        ASSERT_FALSE(ui().messages.empty()) << i;
        EXPECT_EQ(ui().messages.back().text, c.message) << i;
        EXPECT_EQ(p.isVisible(), !c.closed) << i;
        ++i;
    }
    Recordset rs = Query(centralDb, "select compid, sido, gugun, dong from 발지착지사용자 where compid = ?", {companyId});
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Text("dong"), "포승읍");
}
