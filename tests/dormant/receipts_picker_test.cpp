// The region picker over the central regions and the one order entry window: the search text as
// normalised, choosing a row and where the focus goes, adding under a row, deleting own regions,
// and Esc or the close box emptying the served field.
#include "GridKit.h"
#include "TestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dormant/receipts/pop발지착지.h"
#include "dormant/receipts/pop새로운지역추가.h"
#include "orders/frm화물정보입력.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace modMain;

// Drives the region picker with mouse and keyboard, checking its rows, the field it serves in the
// order entry window and the stored regions. The fixture replaces the central regions with a small
// known set, adds own regions for this company and one for another, and registers the entry window
// with the main window. A test calls Entry first if a field is to be filled, then Open with the
// kind of place, then Search, and reads the grid through Rows. "발지" serves 상차지, while the other
// values used, "착지" and empty, serve 하차지. This function makes failed comparisons print a QString
// as quoted text.
static void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

class ReceiptsPickerTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Qt WebEngine reads these variables when it starts, so they are set before a window is
        // created.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        OpenAll();
        gLoginId = "kim";
        // only the regions below, so every list is known
        Query(centralDb, "delete from 우편주소");
        // 삭제가능 0 marks a built-in region. 우동 has 1 and serves to show that such a row is not
        // listed. Rows with an empty district or neighbourhood test how names are put together.
        Query(centralDb, "insert into 우편주소 (SIDO, GUGUN, DONG, 삭제가능) values ('서울', '종로구', '청운동', 0), "
                         "('경기', '평택시', '포승읍', 0), ('세종특별자치시', '', '조치원읍', 0), ('인천', '', '', 0), "
                         "('부산', '해운대구', '우동', 1)");
        // Three own regions for this company, the starting count in the delete test, and one of
        // another company that must neither be listed nor deleted.
        Query(centralDb, "insert into 발지착지사용자 (COMPID, SIDO, GUGUN, DONG) values (?, '경기', '평택시', '신대리'), "
                         "(?, '경기', '', '안중'), (?, '세종특별자치시', '한솔동', '첫마을'), ('OTHER', '경기', '평택시', '남의동')",
              {companyId, companyId, companyId});
        frmMain::RegisterTaskWindow("frm화물정보입력", [] { return new frm화물정보입력; });
        frmMain::instance().resize(1500, 900);
        frmMain::instance().show();
    }
    // The picker goes before the main window, because closing it can still write to the entry
    // window there.
    void TearDown() override
    {
        picker.reset();
        frmMain::reset();
        DbTest::TearDown();
    }
    frm화물정보입력* Entry()
    {
        return dynamic_cast<frm화물정보입력*>(frmMain::instance().ShowTaskWindow("frm화물정보입력"));
    }
    // The kind is set before showing, as the title and the served field depend on it. The wait
    // matters because keys are later sent to the focus widget, which exists once the window is
    // active.
    void Open(const QString& gubun)
    {
        picker = std::make_unique<pop발지착지>();
        picker->vGubun = gubun;
        picker->show();
        picker->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(picker.get()));
    }
    void Search(const QString& text)
    {
        picker->지역명->SetText(text);
        QTest::mouseClick(&picker->cmdArr[1]->Inner(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // Rows as "시도|구군 동|삭제" (삭제 when the row has a delete button).
    QStringList Rows() const
    {
        QStringList out;
        Spread* g = picker->sp;
        for (int r = 1; r <= g->MaxRows(); ++r)
            out << g->GetText(1, r) + "|" + g->GetText(2, r) +
                       (g->Format(4, r).type == CellType::Button ? "|삭제" : "");
        return out;
    }
    // Grid rows and columns count from 1, while the Qt model counts from 0.
    QPoint CellCentre(int col, int row) const
    {
        Spread* g = picker->sp;
        return g->visualRect(g->model()->index(row - 1, col - 1)).center();
    }
    // Within the fixture this hides the ClickCell that takes a grid as its first argument. Column
    // 3 adds a region and column 4 deletes one.
    void ClickCell(int col, int row)
    {
        QTest::mouseClick(picker->sp->viewport(), Qt::LeftButton, {}, CellCentre(col, row));
        QApplication::processEvents();
    }
    // Asks the window for its own focus widget, which is known even while another window is
    // active. The focus may sit in an inner edit of the field, so a descendant counts too.
    static bool FocusIn(QWidget* owner, QWidget* field)
    {
        QWidget* f = owner->focusWidget();
        return f && (f == field || field->isAncestorOf(f));
    }

    std::unique_ptr<pop발지착지> picker;
};

TEST_F(ReceiptsPickerTest, NormalisingKeepsTheFullNameAsTyped)
{
    // Short forms of Seoul become the full name, and a full name is not extended a second time.
    // "서울시" must be replaced whole, since replacing just "서울" would leave a stray "시". Upper case
    // "SEOUL" is recognised and lower case is not.
    const std::pair<QString, QString> cases[] = {
        {"경기도 평택시", "경기 평택시"},
        {"서울", "서울특별시"},
        {"서울시 종로구", "서울특별시 종로구"},
        {"SEOUL", "서울특별시"},
        {"seoul", "seoul"},
        {"서울특별시", "서울특별시"},
        {"서울특별시 서울시", "서울특별시 서울특별시"},
    };
    for (const auto& [typed, searched] : cases)
        EXPECT_EQ(pop발지착지::NormalisedSearch(typed), searched) << typed.toStdString();
}

TEST_F(ReceiptsPickerTest, SearchListsBuiltInAndOwnRegions)
{
    Open("발지");
    EXPECT_EQ(picker->windowTitle(), "상차지 검색");
    EXPECT_EQ(picker->sp->MaxRows(), 0);
    EXPECT_TRUE(ui().messages.empty()); // the quiet search on opening
    struct Case {
        QString typed;
        QStringList rows;
    } cases[] = {
        {"경기도 평택", {"경기|평택시 신대리|삭제", "경기|평택시 포승읍"}},
        {"서울시 종로", {"서울|종로구 청운동"}},
        {"서울특별시 종로", {"서울|종로구 청운동"}},
        {"SEOUL", {"서울|종로구 청운동"}},
        {"세종", {"세종특별자치시|조치원읍", "세종특별자치시|한솔동 첫마을|삭제"}},
        {"seoul", {}},
        {"우동", {}}, // a region that may be deleted is not a built-in one
        {"%", {}}, // the text is a value, not a pattern
    };
    for (const Case& c : cases) {
        Search(c.typed);
        EXPECT_EQ(Rows(), c.rows) << c.typed.toStdString();
        EXPECT_EQ(picker->지역명->Text(), c.typed);
        // With results the focus moves to the grid, so Enter can choose at once. Without results
        // it stays in the search box.
        QWidget* focus = QApplication::focusWidget();
        if (c.rows.isEmpty()) {
            EXPECT_TRUE(focus && picker->지역명->isAncestorOf(focus)) << c.typed.toStdString();
            EXPECT_EQ(picker->지역명->Edit().selectedText(), c.typed); // taken whole for the next search
        } else
            EXPECT_EQ(focus, picker->sp) << c.typed.toStdString();
    }
    EXPECT_TRUE(ui().messages.empty());
    // blanks only: the message, and the list keeps its rows
    Search("경기");
    const QStringList before = Rows();
    ASSERT_FALSE(before.isEmpty());
    Search("   ");
    EXPECT_EQ(ui().Texts(), QStringList{"지역명을 입력해주세요."});
    EXPECT_EQ(Rows(), before);
}

TEST_F(ReceiptsPickerTest, ChoosingWritesTheRegionAndMovesTheFocus)
{
    struct Case {
        QString gubun, typed;
        int row;
        bool enter; // Enter on the active row, else a double-click
        QString written;
    } cases[] = {
        {"발지", "서울 종로", 1, false, "종로구 청운동"},
        {"착지", "세종", 1, true, "세종특별자치시 조치원읍"},
        {"", "인천", 1, false, "인천"},
        {"발지", "평택", 2, true, "평택시 포승읍"},
    };
    for (const Case& c : cases) {
        frm화물정보입력* entry = Entry();
        ASSERT_NE(entry, nullptr);
        // Both fields get different old texts, so writing to the wrong one would show.
        entry->상차지->SetText("전의 상차지");
        entry->하차지->SetText("전의 하차지");
        Open(c.gubun);
        EXPECT_EQ(picker->windowTitle(), c.gubun == "발지" ? "상차지 검색" : "하차지 검색");
        Search(c.typed);
        ASSERT_GE(picker->sp->MaxRows(), c.row) << c.typed.toStdString();
        if (c.enter) {
            picker->sp->SetActiveCell(1, c.row);
            QTest::keyClick(picker->sp, Qt::Key_Return);
        } else {
            DoubleClickCell(*picker->sp, 2, c.row);
        }
        QApplication::processEvents();
        EXPECT_FALSE(picker->isVisible()) << c.typed.toStdString();
        EXPECT_EQ(picker->result(), QDialog::Accepted);
        const bool loading = c.gubun == "발지";
        EXPECT_EQ((loading ? entry->상차지 : entry->하차지)->Text(), c.written);
        EXPECT_EQ((loading ? entry->하차지 : entry->상차지)->Text(), loading ? "전의 하차지" : "전의 상차지");
        // The focus moves on to what is entered next: from the loading place to the unloading
        // place, and from there to the loading date.
        if (loading)
            EXPECT_TRUE(FocusIn(entry, entry->하차지)) << c.typed.toStdString();
        else
            EXPECT_TRUE(FocusIn(entry, entry->상차희망일->edit)) << c.typed.toStdString();
        picker->close(); // after a choice the close leaves the field alone
        EXPECT_EQ((loading ? entry->상차지 : entry->하차지)->Text(), c.written);
    }
    // the header row chooses nothing
    Open("발지");
    Search("서울");
    // Row 0 is the header.
    DoubleClickCell(*picker->sp, 1, 0);
    QApplication::processEvents();
    EXPECT_TRUE(picker->isVisible());
}

TEST_F(ReceiptsPickerTest, EscAndCloseEmptyTheServedField)
{
    struct Case {
        QString gubun;
        bool esc;
    } cases[] = {{"발지", true}, {"착지", true}, {"발지", false}, {"", false}};
    for (const Case& c : cases) {
        frm화물정보입력* entry = Entry();
        entry->상차지->SetText("남은 상차지");
        entry->하차지->SetText("남은 하차지");
        Open(c.gubun);
        Search("경기");
        if (c.esc)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            picker->close();
        QApplication::processEvents();
        EXPECT_FALSE(picker->isVisible());
        const bool loading = c.gubun == "발지";
        rTextBox* served = loading ? entry->상차지 : entry->하차지;
        rTextBox* other = loading ? entry->하차지 : entry->상차지;
        EXPECT_EQ(served->Text(), "");
        EXPECT_EQ(other->Text(), loading ? "남은 하차지" : "남은 상차지");
        // A cancel returns the focus to the emptied field, whereas a choice moves it to the next
        // one.
        EXPECT_TRUE(FocusIn(entry, served));
    }
}

// With the entry window closed, a cancel opens nothing.
TEST_F(ReceiptsPickerTest, CancelWithTheEntryWindowClosedOpensNothing)
{
    // Entry is not called here, so the picker has no field to empty and must not create the window
    // to find one.
    Open("발지");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(frmMain::instance().OpenTaskWindow("frm화물정보입력"), nullptr);
    EXPECT_TRUE(frmMain::instance().taskWindows().isEmpty());
}

TEST_F(ReceiptsPickerTest, AddUnderARowAndRefuseADuplicate)
{
    Open("발지");
    Search("평택");
    ASSERT_EQ(Rows(), (QStringList{"경기|평택시 신대리|삭제", "경기|평택시 포승읍"}));
    struct Case {
        int row;
        QString typed;
        std::vector<MsgResult> answers;
        QString sido, gugun, lastMessage;
        bool saved;
    } cases[] = {
        {2, "원 정 리", {MsgResult::Yes}, "경기", "평택시", "새로운 지역을 등록하시겠습니까?", true},
        {1, "원정리", {}, "경기", "평택시", "중복된 지역입니다.", false},
        {1, "도곡리", {MsgResult::No}, "경기", "평택시", "새로운 지역을 등록하시겠습니까?", false},
    };
    for (const Case& c : cases) {
        QString sido, gugun;
        bool openAfter = false;
        ui().messages.clear();
        ui().answers.assign(c.answers.begin(), c.answers.end());
        // Takes the place of the user while the pop-up runs, and its return value is the dialog's
        // result. The values are copied out so that they can be checked after the pop-up has
        // closed.
        ui().onDialog = [&](QDialog& d) {
            auto& add = dynamic_cast<pop새로운지역추가&>(d);
            sido = add.시도;
            gugun = add.구군;
            add.지역명->setText(c.typed);
            QTest::mouseClick(add.cmdVrr, Qt::LeftButton);
            openAfter = add.isVisible();
            return add.result();
        };
        ClickCell(3, c.row);
        EXPECT_EQ(sido, c.sido);
        EXPECT_EQ(gugun, c.gugun);
        ASSERT_FALSE(ui().messages.empty());
        EXPECT_EQ(ui().messages.back().text, c.lastMessage);
        // Saving closes the pop-up, while a duplicate or a No leaves it open for another try.
        EXPECT_EQ(openAfter, !c.saved);
    }
    // listed again after the pop-up: stored without blanks, with a delete button
    EXPECT_EQ(Rows(), (QStringList{"경기|평택시 신대리|삭제", "경기|평택시 원정리|삭제", "경기|평택시 포승읍"}));
    // under a row without a district the district is empty
    Search("인천");
    ASSERT_EQ(Rows(), QStringList{"인천|"});
    ui().onDialog = [&](QDialog& d) {
        auto& add = dynamic_cast<pop새로운지역추가&>(d);
        EXPECT_EQ(add.시도, "인천");
        EXPECT_EQ(add.구군, "");
        return int(QDialog::Rejected);
    };
    ClickCell(3, 1);
    Recordset rs = Query(centralDb, "select count(*) as n from 발지착지사용자 where COMPID = ?", {companyId});
    // The three seeded regions and 원정리. The rejected pop-up under 인천 added nothing.
    EXPECT_EQ(rs.Number("n"), 4);
}

TEST_F(ReceiptsPickerTest, DeleteOwnRegionsOnly)
{
    Open("착지");
    struct Case {
        QString search, row; // the row clicked, as Rows() shows it
        std::vector<MsgResult> answers;
        QStringList messages;
        int ownLeft; // own regions of the company afterwards
    } cases[] = {
        {"평택", "경기|평택시 신대리|삭제", {MsgResult::No}, {"선택하신 지역을 삭제하시겠습니까?"}, 3},
        {"안중", "경기|안중|삭제", {}, {"삭제하실 수 없는 기본지역입니다."}, 3},
        {"한솔", "세종특별자치시|한솔동 첫마을|삭제", {MsgResult::Yes}, {"선택하신 지역을 삭제하시겠습니까?"}, 3},
        {"평택", "경기|평택시 신대리|삭제", {MsgResult::Yes}, {"선택하신 지역을 삭제하시겠습니까?"}, 2},
    };
    for (const Case& c : cases) {
        Search(c.search);
        // The row is found by its text, so the click does not depend on the sort order. A missing
        // text gives -1 + 1 = 0 and fails the assertion below.
        const int row = int(Rows().indexOf(c.row)) + 1;
        ASSERT_GE(row, 1) << c.row.toStdString();
        ui().messages.clear();
        ui().answers.assign(c.answers.begin(), c.answers.end());
        ClickCell(4, row);
        EXPECT_EQ(ui().Texts(), c.messages) << c.row.toStdString();
        Recordset rs = Query(centralDb, "select count(*) as n from 발지착지사용자 where COMPID = ?", {companyId});
        EXPECT_EQ(rs.Number("n"), c.ownLeft) << c.row.toStdString();
        EXPECT_EQ(Rows().contains(c.row), c.ownLeft == 3) << c.row.toStdString();
    }
    // another company's row of the same name stays; a built-in row has no delete button to press
    Recordset other = Query(centralDb, "select count(*) as n from 발지착지사용자 where COMPID = 'OTHER'");
    EXPECT_EQ(other.Number("n"), 1);
    Search("포승");
    ASSERT_EQ(Rows(), QStringList{"경기|평택시 포승읍"});
    ui().messages.clear();
    // The cell holds no button, so clicking it asks nothing and leaves the picker open.
    ClickCell(4, 1);
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_TRUE(picker->isVisible());
}
