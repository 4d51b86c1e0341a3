// Per-user grid layouts in 출력폼: building columns from a row, the reader's rule across users, the
// layout editor driven by its buttons, the add pop-up and the delete command.
#include "ProxiedDbTest.h"
#include "TestKit.h"

#include "GridKit.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rTextBox.h"
#include "dispatch/GridLayouts.h"
#include "dispatch/pop양식변경.h"
#include "dispatch/pop출력폼추가.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

QStringList Headers(Spread& grid)
{
    QStringList h;
    for (int c = 1; c <= grid.MaxCols(); ++c)
        h << grid.GetText(c, 0);
    return h;
}

QStringList Widths(Spread& grid)
{
    const int unit = grid.UnitType();
    grid.SetUnitType(2);
    QStringList w;
    for (int c = 1; c <= grid.MaxCols(); ++c)
        w << QString::number(qRound(grid.ColWidth(c)));
    grid.SetUnitType(unit);
    return w;
}

} // namespace

class GridLayoutsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        modMain::gLoginId = "kim";
        host = std::make_unique<QWidget>();
        host->resize(900, 600);
        grid = new Spread(host.get());
        box = new rComboBox(host.get());
        host->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        host.reset();
        DbTest::TearDown();
    }
    void Row(const QString& user, const QString& kind, const QString& title, const QString& order, const QString& widths)
    {
        Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values (?, ?, ?, ?, ?)",
              {user, kind, title, order, widths});
    }
    // order|widths of a user's row; "none" when there is none.
    QString Stored(const QString& user, const QString& kind, const QString& title)
    {
        Recordset rs = Query(companyDb, "select 순서배열, 길이배열 from 출력폼 where 사용자 = ? and 구분 = ? and 제목 = ?",
                             {user, kind, title});
        return rs.Eof() ? QStringLiteral("none") : rs.Text("순서배열") + "|" + rs.Text("길이배열");
    }
    // Opens the editor on the grid; `work` clicks its buttons while it is shown.
    void Edit(const QString& kind, const QString& title, const std::function<void(pop양식변경&)>& work)
    {
        ui().onDialog = [&](QDialog& d) {
            auto* editor = dynamic_cast<pop양식변경*>(&d);
            EXPECT_NE(editor, nullptr);
            if (editor)
                work(*editor);
            return int(d.result());
        };
        GridLayouts::EditLayout(*grid, kind, title, box);
        ui().onDialog = nullptr;
    }
    std::unique_ptr<QWidget> host;
    Spread* grid = nullptr;
    rComboBox* box = nullptr;
};

TEST_F(GridLayoutsTest, RowsBecomeColumns)
{
    struct Case {
        QString order, widths;
        QStringList headers, widthsBack;
        QList<HAlign> aligns;
        int errors;
    };
    const QList<Case> cases = {
        {"1,2,15,", "1200,2400,1500,", {"날짜", "매출업체", "매출금액"}, {"1200", "2400", "1500"},
         {HAlign::Center, HAlign::Left, HAlign::Right}, 0},
        {"1,2,15", "1200,2400,1500,", {"날짜", "매출업체"}, {"1200", "2400"}, {HAlign::Center, HAlign::Left}, 0},
        {"", "", {}, {}, {}, 0},
        {"13,16,3,", "960,960,960,", {"차량번호", "매입금액", "매입업체"}, {"960", "960", "960"},
         {HAlign::Center, HAlign::Right, HAlign::Left}, 0},
        {"99,5,", "600,900,", {"", "상차지"}, {"600", "900"}, {HAlign::Left, HAlign::Left}, 0},
        // More widths than columns: the extra ones are ignored.
        {"5,", "900,600,", {"상차지"}, {"900"}, {HAlign::Left}, 0},
        // Too few widths, or one that is no number: building stops at that column with the message.
        {"1,2,15,", "1200,", {"날짜", "매출업체"}, {"1200"}, {HAlign::Center}, 1},
        {"1,2,", "1200,abc,", {"날짜", "매출업체"}, {"1200"}, {HAlign::Center}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.order + " / " + c.widths).toStdString());
        ui().messages.clear();
        FillGrid(*grid, {{"a", "b", "c", "d"}}, {"w", "x", "y", "z"});
        const bool ok = GridLayouts::BuildColumns(*grid, {c.order, c.widths});
        EXPECT_EQ(ok, c.errors == 0);
        EXPECT_EQ(int(ui().messages.size()), c.errors);
        EXPECT_EQ(grid->MaxRows(), 0);
        EXPECT_EQ(Headers(*grid), c.headers);
        // The column where building stopped keeps the grid's own width.
        EXPECT_EQ(Widths(*grid).mid(0, c.widthsBack.size()), c.widthsBack);
        grid->SetMaxRows(1);
        for (int i = 0; i < c.aligns.size(); ++i)
            EXPECT_EQ(grid->Format(i + 1, 1).hAlign, c.aligns[i]) << "column " << i + 1;
        if (c.order.startsWith("1,2,15,") && !c.errors) {
            EXPECT_EQ(grid->Format(3, 1).type, CellType::Number);
            EXPECT_TRUE(grid->Format(3, 1).separator);
            EXPECT_EQ(grid->Format(3, 1).decimals, 0);
        }
    }

    // A grid captured back gives the same lists; an unknown caption is field 0.
    GridLayouts::BuildColumns(*grid, {"1,2,15,", "1200,2400,1500,"});
    EXPECT_EQ(GridLayouts::CaptureOrder(*grid), "1,2,15,");
    EXPECT_EQ(GridLayouts::CaptureWidths(*grid), "1200,2400,1500,");
    grid->SetText(2, 0, "모르는제목");
    EXPECT_EQ(GridLayouts::CaptureOrder(*grid), "1,0,15,");
}

TEST_F(GridLayoutsTest, ReadersPreferTheUsersOwnRow)
{
    QStringList titles;
    ASSERT_TRUE(GridLayouts::ListTitles("운송현황", titles));
    EXPECT_EQ(titles, QStringList{"기본출력폼"});
    EXPECT_FALSE(GridLayouts::Apply(*grid, "운송현황", "기본출력폼"));
    EXPECT_EQ(grid->MaxCols(), 0);

    Row("lee", "운송현황", "월간", "1,5,", "1200,1500,");
    Row("park", "운송현황", "월간", "2,", "900,");
    Row("lee", "운송현황", "일간", "3,", "900,");
    Row("lee", "거래명세서", "명세", "4,", "900,");
    // Without rows of his own the user sees every user's titles, a title once per row.
    ASSERT_TRUE(GridLayouts::ListTitles("운송현황", titles));
    EXPECT_EQ(titles, (QStringList{"월간", "월간", "일간"}));
    ASSERT_TRUE(GridLayouts::Apply(*grid, "운송현황", "일간"));
    EXPECT_EQ(Headers(*grid), QStringList{"매입업체"});

    Row("kim", "운송현황", "내것", "15,16,", "1500,1500,");
    Row("kim", "운송현황", "월간", "21,", "1000,");
    ASSERT_TRUE(GridLayouts::ListTitles("운송현황", titles));
    EXPECT_EQ(titles, (QStringList{"내것", "월간"}));
    ASSERT_TRUE(GridLayouts::Apply(*grid, "운송현황", "월간"));
    EXPECT_EQ(Headers(*grid), QStringList{"입금일"});
    EXPECT_EQ(Widths(*grid), QStringList{"1000"});

    // Width-only saves touch the user's own row and never insert.
    grid->SetUnitType(2);
    grid->SetColWidth(1, 2100);
    grid->SetUnitType(0);
    ASSERT_TRUE(GridLayouts::SaveWidths(*grid, "운송현황", "월간"));
    EXPECT_EQ(Stored("kim", "운송현황", "월간"), "21,|2100,");
    // A grid is saved only under the layout it shows as read.
    EXPECT_FALSE(GridLayouts::SaveWidths(*grid, "운송현황", "내것"));
    EXPECT_FALSE(GridLayouts::SaveGrid(*grid, "운송현황", "내것"));
    EXPECT_EQ(Stored("kim", "운송현황", "내것"), "15,16,|1500,1500,");
    ASSERT_TRUE(GridLayouts::Apply(*grid, "운송현황", "일간"));
    ASSERT_TRUE(GridLayouts::SaveWidths(*grid, "운송현황", "일간"));
    EXPECT_EQ(Stored("kim", "운송현황", "일간"), "none");
    EXPECT_EQ(Stored("lee", "운송현황", "일간"), "3,|900,");
    ASSERT_TRUE(GridLayouts::UpdateGrid(*grid, "운송현황", "일간"));
    EXPECT_EQ(Stored("kim", "운송현황", "일간"), "none");

    // A null list is reported and leaves the grid without columns.
    Query(companyDb, "update 출력폼 set 길이배열 = null where 사용자 = 'kim' and 제목 = '내것'");
    ui().messages.clear();
    EXPECT_FALSE(GridLayouts::Apply(*grid, "운송현황", "내것"));
    EXPECT_EQ(grid->MaxCols(), 0);
    EXPECT_EQ(ui().messages.size(), 1u);
}

TEST_F(GridLayoutsTest, EditorBuildsTheUsersOwnRow)
{
    // Another user's layout of the title; the user has none and his grid shows it.
    Row("lee", "운송현황", "월간", "2,3,", "1200,1200,");
    ASSERT_TRUE(GridLayouts::Apply(*grid, "운송현황", "월간"));
    ASSERT_EQ(grid->MaxCols(), 2);

    Edit("운송현황", "월간", [&](pop양식변경& e) {
        EXPECT_EQ(e.windowTitle(), "양식변경");
        EXPECT_EQ(grid->MaxCols(), 0); // a title the user does not own starts empty
        EXPECT_EQ(e.제목[14]->Caption(), "매출금액");
        e.제목[0]->Click();
        EXPECT_EQ(Stored("kim", "운송현황", "월간"), "1,|960,"); // the first click inserts
        e.제목[4]->Click();
        e.제목[14]->Click();
        e.제목[0]->Click(); // shown already: nothing
        EXPECT_EQ(Headers(*grid), (QStringList{"날짜", "상차지", "매출금액"}));
        EXPECT_EQ(Stored("kim", "운송현황", "월간"), "1,5,15,|960,960,960,");
        e.버튼배열[0]->Click(); // 한칸 지우기
        EXPECT_EQ(Headers(*grid), (QStringList{"날짜", "상차지"}));
        e.버튼배열[1]->Click(); // 작업 종료
    });
    EXPECT_EQ(Stored("kim", "운송현황", "월간"), "1,5,|960,960,");
    EXPECT_EQ(Stored("lee", "운송현황", "월간"), "2,3,|1200,1200,");
    EXPECT_TRUE(ui().messages.empty());

    // Reopened on the user's own row: the grid keeps its columns and clicks go on from the row.
    ASSERT_TRUE(GridLayouts::Apply(*grid, "운송현황", "월간"));
    Edit("운송현황", "월간", [&](pop양식변경& e) {
        EXPECT_EQ(Headers(*grid), (QStringList{"날짜", "상차지"}));
        e.제목[15]->Click();
    });
    EXPECT_EQ(Stored("kim", "운송현황", "월간"), "1,5,16,|960,960,960,");
    ASSERT_TRUE(GridLayouts::Apply(*grid, "운송현황", "월간"));
    EXPECT_EQ(Headers(*grid), (QStringList{"날짜", "상차지", "매입금액"}));
    EXPECT_EQ(Widths(*grid), (QStringList{"960", "960", "960"}));

    // 한칸 지우기 on an empty grid of a new title saves a row with empty lists.
    Edit("운송현황", "새양식", [&](pop양식변경& e) { e.버튼배열[0]->Click(); });
    EXPECT_EQ(Stored("kim", "운송현황", "새양식"), "|");
    // Closed without a click: no row.
    Edit("운송현황", "빈양식", [&](pop양식변경&) {});
    EXPECT_EQ(Stored("kim", "운송현황", "빈양식"), "none");
}

// The editor's size, its buttons inside it, and its place: centred on the screen, the dispatch
// report's 1200 twips lower.
TEST_F(GridLayoutsTest, EditorSizeAndPlace)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const char* kind : {"운송현황", "배차일보"}) {
        SCOPED_TRACE(kind);
        const int down = QString::fromUtf8(kind) == "배차일보" ? Vbc::Px(1200) : 0;
        Edit(kind, kind, [&](pop양식변경& e) {
            EXPECT_TRUE(e.isVisible());
            EXPECT_EQ(e.size(), QSize(Vbc::Px(5760), Vbc::Px(9795)));
            const QPoint off = e.frameGeometry().center() - screen.center();
            EXPECT_LE(std::abs(off.x()), 3) << off.x();
            EXPECT_LE(std::abs(off.y() - down), 3) << off.y();
            for (int i : {0, 1, 3}) {
                const QRect b = e.버튼배열[size_t(i)]->geometry();
                EXPECT_TRUE(e.rect().contains(b)) << i;
                EXPECT_GT(b.top(), e.틀.back()->geometry().bottom()) << i;
            }
        });
    }
}

TEST_F(GridLayoutsTest, DispatchGridKeepsItsColumnsInTheEditor)
{
    Row("lee", "배차일보", "배차일보", "1,2,", "1200,1200,");
    ASSERT_TRUE(GridLayouts::Apply(*grid, "배차일보", "배차일보"));
    Edit("배차일보", "배차일보", [&](pop양식변경& e) {
        EXPECT_EQ(Headers(*grid), (QStringList{"날짜", "매출업체"}));
        e.제목[1]->Click(); // shown already
        e.제목[2]->Click();
        e.버튼배열[3]->Click(); // 양식 삭제: refused
    });
    EXPECT_EQ(ui().Texts(), QStringList{"배차일보폼은 삭제하실수 없습니다."});
    EXPECT_EQ(Headers(*grid), (QStringList{"날짜", "매출업체", "매입업체"}));
    EXPECT_EQ(Stored("kim", "배차일보", "배차일보"), "3,|960,");
    EXPECT_EQ(Stored("lee", "배차일보", "배차일보"), "1,2,|1200,1200,");
}

TEST_F(GridLayoutsTest, EditorDeletesOnlyTheUsersRow)
{
    Row("kim", "거래명세서", "월말", "1,15,", "1200,1500,");
    Row("lee", "거래명세서", "월말", "1,", "1200,");
    Row("kim", "거래명세서", "기본출력폼", "1,", "1200,");

    struct Case {
        QString title;
        MsgResult answer;
        QString message;
        QString kimAfter;
        int colsAfter;
    };
    const QList<Case> cases = {
        {"기본출력폼", MsgResult::Yes, "기본출력폼은 삭제하실수 없습니다.", "1,|1200,", 1},
        {"월말", MsgResult::No, "설정하신 출력폼의 제목을 모두 초기화 하시겠습니까?", "1,15,|1200,1500,", 2},
        {"월말", MsgResult::Yes, "설정하신 출력폼의 제목을 모두 초기화 하시겠습니까?", "none", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        ui().messages.clear();
        ui().answers = {c.answer};
        ASSERT_TRUE(GridLayouts::Apply(*grid, "거래명세서", c.title));
        box->SetText(c.title);
        bool closed = false;
        Edit("거래명세서", c.title, [&](pop양식변경& e) {
            e.버튼배열[3]->Click();
            closed = !e.isVisible();
        });
        EXPECT_EQ(ui().Texts(), QStringList{c.message});
        EXPECT_EQ(ui().messages.front().icon, MsgIcon::Question);
        EXPECT_EQ(Stored("kim", "거래명세서", c.title), c.kimAfter);
        EXPECT_EQ(grid->MaxCols(), c.colsAfter);
        EXPECT_EQ(closed, c.colsAfter == 0);
        EXPECT_EQ(box->Text(), c.colsAfter == 0 ? QString() : c.title);
    }
    EXPECT_EQ(Stored("lee", "거래명세서", "월말"), "1,|1200,");
}

TEST_F(GridLayoutsTest, AddPopupHandsBackANewTitle)
{
    Row("kim", "차량운송내역", "월간", "1,", "900,");
    Row("lee", "차량운송내역", "주간", "1,", "900,");
    Row("kim", "운송현황", "주간", "1,", "900,");

    struct Case {
        QString typed;
        std::deque<MsgResult> answers;
        QStringList messages;
        QString chosen;
    };
    const QList<Case> cases = {
        {"", {}, {"출력폼으로 사용될 명칭을 입력해주세요."}, ""},
        {"월간", {}, {"이미 존재하는 출력폼입니다.\n다른 명칭을 사용해주세요."}, ""},
        {"주간", {MsgResult::No}, {"주간 으로 출력폼을 추가하시겠습니까?"}, ""},
        // Another user's title, or the user's title of another kind: accepted.
        {"주간", {MsgResult::Yes}, {"주간 으로 출력폼을 추가하시겠습니까?"}, "주간"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui().messages.clear();
        ui().answers = c.answers;
        bool stillOpen = false;
        ui().onDialog = [&](QDialog& d) {
            auto* pop = dynamic_cast<pop출력폼추가*>(&d);
            EXPECT_NE(pop, nullptr);
            EXPECT_EQ(d.windowTitle(), "출력폼 추가");
            pop->출력폼명칭->SetText(c.typed);
            pop->버튼배열[5]->Click();
            stillOpen = d.isVisible();
            if (stillOpen)
                EXPECT_EQ(pop->출력폼명칭->Text(), c.typed);
            return int(d.result());
        };
        EXPECT_EQ(GridLayouts::AskNewTitle("차량운송내역"), c.chosen);
        EXPECT_EQ(ui().Texts(), c.messages);
        EXPECT_EQ(stillOpen, c.chosen.isEmpty());
    }
    // Closed with its close box: nothing accepted, nothing written.
    ui().onDialog = nullptr;
    EXPECT_EQ(GridLayouts::AskNewTitle("차량운송내역"), QString());
    EXPECT_EQ(Stored("kim", "차량운송내역", "주간"), "none");
}

TEST_F(GridLayoutsTest, DeleteCommandRemovesTheUsersRow)
{
    Row("kim", "거래처운송내역", "월간", "1,", "900,");
    Row("lee", "거래처운송내역", "월간", "2,", "900,");
    Row("lee", "거래처운송내역", "주간", "2,", "900,");

    struct Case {
        QString box;
        std::deque<MsgResult> answers;
        QString message;
        bool reload;
    };
    const QList<Case> cases = {
        {"  ", {}, "삭제할 양식을 선택하세요.", false},
        {"기본출력폼", {}, "기본출력폼은 삭제할 수 없습니다.", false},
        {"월간", {MsgResult::No}, "월간 양식을 삭제하시겠습니까?", false},
        {"주간", {MsgResult::Yes}, "주간 양식을 삭제하시겠습니까?", true}, // only lee's: nothing deleted
        {"월간 ", {MsgResult::Yes}, "월간  양식을 삭제하시겠습니까?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        ui().messages.clear();
        ui().answers = c.answers;
        EXPECT_EQ(GridLayouts::DeleteChosen("거래처운송내역", c.box), c.reload);
        EXPECT_EQ(ui().Texts(), QStringList{c.message});
    }
    EXPECT_EQ(Stored("kim", "거래처운송내역", "월간"), "none");
    EXPECT_EQ(Stored("lee", "거래처운송내역", "월간"), "2,|900,");
    EXPECT_EQ(Stored("lee", "거래처운송내역", "주간"), "2,|900,");
    QStringList titles;
    ASSERT_TRUE(GridLayouts::ListTitles("거래처운송내역", titles));
    EXPECT_EQ(titles, (QStringList{"월간", "주간"}));
}

class GridLayoutsOutageTest : public ProxiedDbTest<> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<>::SetUp();
        modMain::gLoginId = "kim";
        host = std::make_unique<QWidget>();
        grid = new Spread(host.get());
        host->show();
    }
    void TearDown() override
    {
        host.reset();
        ProxiedDbTest<>::TearDown();
    }
    QString Stored()
    {
        Recordset rs = Query(companyDb, "select 순서배열, 길이배열 from 출력폼 where 사용자 = 'kim' and 제목 = '월간'");
        return rs.Text("순서배열") + "|" + rs.Text("길이배열");
    }
    std::unique_ptr<QWidget> host;
    Spread* grid = nullptr;
};

// A layout read that failed: the grid saves nothing under the title; the editor opened while the
// server is out of reach adds no column to lists it could not read, and reads them at the first click
// once the server answers.
TEST_F(GridLayoutsOutageTest, NothingIsSavedFromALayoutThatWasNotRead)
{
    Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values ('kim', '운송현황', '월간', "
                     "'1,5,', '1200,1500,')");
    ASSERT_TRUE(GridLayouts::Apply(*grid, "운송현황", "월간")) << ui().Texts().join("|").toStdString();
    proxy.Down();
    EXPECT_FALSE(GridLayouts::Apply(*grid, "운송현황", "월간"));
    EXPECT_EQ(grid->MaxCols(), 0);
    proxy.Up();
    QTest::qWait(50); // the next action
    EXPECT_FALSE(GridLayouts::SaveGrid(*grid, "운송현황", "월간"));
    EXPECT_FALSE(GridLayouts::UpdateGrid(*grid, "운송현황", "월간"));
    EXPECT_FALSE(GridLayouts::SaveWidths(*grid, "운송현황", "월간"));
    EXPECT_EQ(Stored(), "1,5,|1200,1500,");
    ASSERT_TRUE(GridLayouts::Apply(*grid, "운송현황", "월간")) << ui().Texts().join("|").toStdString();
    ASSERT_EQ(grid->MaxCols(), 2);

    ui().messages.clear();
    ui().onDialog = [&](QDialog& d) {
        auto* editor = dynamic_cast<pop양식변경*>(&d);
        EXPECT_NE(editor, nullptr);
        if (!editor)
            return int(QDialog::Rejected);
        editor->show();
        QApplication::processEvents();
        EXPECT_EQ(ui().messages.size(), 1u); // its read failed
        QTest::mouseClick(&editor->제목[14]->Inner(), Qt::LeftButton); // 매출금액: still out of reach
        EXPECT_EQ(grid->MaxCols(), 2);
        proxy.Up();
        QTest::qWait(50);
        EXPECT_EQ(Stored(), "1,5,|1200,1500,");
        QTest::mouseClick(&editor->제목[14]->Inner(), Qt::LeftButton); // read now, then added
        return int(QDialog::Rejected);
    };
    proxy.Down();
    GridLayouts::EditLayout(*grid, "운송현황", "월간", nullptr);
    EXPECT_EQ(Stored(), "1,5,15,|1200,1500,960,");
    EXPECT_EQ(grid->MaxCols(), 3);
}
