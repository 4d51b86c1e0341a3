// The grid: texts, tags, formats, columns moved by the user, selection blocks, editing, sorting,
// copies, print model and files.
#include "FormFixture.h"
#include "GridKit.h"
#include "ImeKeys.h"

#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "shell/Vb.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>

namespace {

// A grid of `cols` columns whose header tags are "1".."cols" and titles "제목1"...
void Design(Spread& sp, int cols, int rows)
{
    // The size comes first because a text set outside the grid is dropped. Calls take the column
    // before the row, while the cell text names the row first: column 2 of row 1 holds "r1c2".
    // Many expectations below read a cell's origin from that text after rows or columns have
    // moved.
    sp.SetMaxCols(cols);
    sp.SetMaxRows(rows);
    for (int c = 1; c <= cols; ++c) {
        sp.SetText(c, 0, QString("제목%1").arg(c));
        sp.SetCellTag(c, 0, QString::number(c));
        sp.SetColWidth(c, 6);
    }
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c)
            sp.SetText(c, r, QString("r%1c%2").arg(r).arg(c));
}

// Puts a fresh grid on the form for each test, without columns or rows; tests fill it with Design
// or set it up themselves. The helpers take the grid's own numbering, from 1 with 0 for the
// headers, and turn it into Qt's indexes from 0. They read the current geometry, so a test that
// clicks calls Show first.
class GridTest : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        sp = new Spread(form.get());
        sp->setGeometry(0, 0, 700, 500);
        other = new QLineEdit(form.get());
        other->setGeometry(0, 520, 100, 20);
    }
    // Centre of a data cell in viewport coordinates.
    QPoint CellPoint(int col, int row) { return sp->visualRect(sp->model()->index(row - 1, col - 1)).center(); }
    void ClickCell(int col, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The click goes to the viewport, since visualRect measures from there and not from the
        // grid's outer corner, which lies above and left of the headers.
        QTest::mouseClick(sp->viewport(), Qt::LeftButton, mods, CellPoint(col, row));
        QApplication::processEvents();
    }
    QPoint HeaderPoint(int col)
    {
        auto* h = sp->horizontalHeader();
        // The middle of the section stays clear of its edges, where a press would start a resize
        // instead of a click or a move.
        return QPoint(h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) / 2, h->height() / 2);
    }
    // Shows the grid with a text, a number and a date column.
    void ShowCellKinds()
    {
        Design(*sp, 3, 2);
        sp->Column(2).SetType(CellType::Number).SetNumber(0, true);
        sp->Column(3).SetType(CellType::Date);
        sp->SetColWidth(3, 14);
        Show();
    }
    Spread* sp = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(GridTest, TextsTagsAndCountsByColumnAndRow)
{
    Design(*sp, 3, 2);
    EXPECT_EQ(sp->GetText(2, 1), "r1c2");
    EXPECT_EQ(sp->GetText(2, 0), "제목2");
    // Column 0 is the row header, and its text can be set and read like a cell's.
    sp->SetText(0, 2, "7");
    EXPECT_EQ(sp->GetText(0, 2), "7");
    sp->SetCellTag(1, 2, "A-17");
    EXPECT_EQ(sp->CellTag(1, 2), "A-17");
    EXPECT_EQ(sp->CellTag(2, 2), "");
    EXPECT_EQ(sp->CellTag(3, 0), "3");
    // beyond the grid: nothing stored, empty read
    sp->SetText(9, 9, "x");
    EXPECT_EQ(sp->GetText(9, 9), "");
    // Shrinking the grid discards what the lost rows held. When row 2 comes back it is blank and
    // its tag "A-17" is gone, so a caller can empty a grid by lowering the row count.
    sp->SetMaxRows(1);
    EXPECT_EQ(sp->model()->rowCount(), 1);
    sp->SetMaxRows(2);
    EXPECT_EQ(sp->GetText(1, 2), "");
    EXPECT_EQ(sp->CellTag(1, 2), "");
}

TEST_F(GridTest, AMovedColumnKeepsItsFieldTagWidthTitleAndCells)
{
    Design(*sp, 4, 3);
    sp->SetColWidth(2, 11);
    sp->SetAllowColMove(true);
    sp->Cell(2, 1).SetBackColor(Qt::yellow);
    Show();
    QString tagsAtMouseUp;
    // Collects the header tags at the moment the handler runs. The grid has to finish the column
    // move before it raises MouseUp; otherwise this would record "1234".
    sp->MouseUp = [&](short&, short&, float&, float&) {
        for (int c = 1; c <= 4; ++c)
            tagsAtMouseUp += sp->CellTag(c, 0);
    };
    auto* h = sp->horizontalHeader();
    // drag the header of column 2 to the right of column 4
    const QPoint from = HeaderPoint(2);
    // Three pixels inside the right edge of column 4, far enough past its middle for the header to
    // place the dragged column after it.
    const QPoint to(h->sectionViewportPosition(3) + h->sectionSize(3) - 3, from.y());
    QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Moves in steps of 10 pixels because a header starts a drag only after the pointer has
    // travelled some distance with the button down; a lone jump would look less like a user's
    // drag.
    for (int x = from.x(); x <= to.x(); x += 10)
        QTest::mouseMove(h->viewport(), QPoint(x, from.y()));
    QTest::mouseMove(h->viewport(), to);
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();

    // Column 2 now stands fourth and the former columns 3 and 4 have each moved one place left.
    // Code that looks for a field must therefore go by its tag, not by its number.
    EXPECT_EQ(sp->CellTag(4, 0), "2");
    EXPECT_EQ(tagsAtMouseUp, "1342"); // the window's save on MouseUp sees the new order
    EXPECT_EQ(sp->GetText(4, 0), "제목2");
    EXPECT_EQ(sp->GetText(4, 3), "r3c2");
    EXPECT_DOUBLE_EQ(sp->ColWidth(4), 11);
    EXPECT_EQ(sp->Format(4, 1).backColor, QColor(Qt::yellow));
    EXPECT_EQ(sp->CellTag(2, 0), "3");
    EXPECT_EQ(sp->GetText(2, 3), "r3c3");
    // the view shows positions in order: no hidden logical/visual mapping
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(h->visualIndex(i), i);
}

TEST_F(GridTest, AUserResizeStoresTheWidthAndRaisesColWidthChange)
{
    Design(*sp, 3, 2);
    Show();
    std::vector<std::pair<int, int>> changes;
    sp->ColWidthChange = [&](int c1, int c2) { changes.emplace_back(c1, c2); };
    auto* h = sp->horizontalHeader();
    // The last pixel of column 2's section lies in the strip where the header takes a press as a
    // resize. A press in the middle would count as a click on the column.
    const int edge = h->sectionViewportPosition(1) + h->sectionSize(1) - 1;
    const int y = h->height() - 4;
    QTest::mousePress(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge, y));
    for (int dx = 5; dx <= 35; dx += 5)
        QTest::mouseMove(h->viewport(), QPoint(edge + dx, y));
    QTest::mouseRelease(h->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(edge + 35, y));
    // One drag of several moves gives one event, raised with the column as both first and last of
    // the range.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 2}}));
    // 35 pixels at 15 twips each are 525 twips, divided by the twips in one width unit and added
    // to the starting width of 6. The tolerance of 0.2 absorbs the rounding of widths to whole
    // pixels.
    EXPECT_NEAR(sp->ColWidth(2), 6 + 35.0 * 15 / Spread::ColWidthToTwips(1), 0.2);
    EXPECT_DOUBLE_EQ(sp->ColWidth(1), 6);
    // a width set by code raises nothing
    sp->SetColWidth(3, 9);
    EXPECT_EQ(changes.size(), 1u);
    sp->SetUserResizeCol(2);
    EXPECT_EQ(h->sectionResizeMode(0), QHeaderView::Fixed);
}

TEST_F(GridTest, NumberCellsFormatAndReadBackTheirValue)
{
    Design(*sp, 2, 3);
    sp->Column(2).SetType(CellType::Number).SetNumber(0, true);
    sp->SetText(2, 1, "1234567");
    // The cell keeps the entered value apart from the text it shows. With no decimals "-1,500.6"
    // is shown rounded as "-1,501", while Value gives "-1500.6" without the group separator, so a
    // calculation should read Value where the fraction matters.
    sp->SetText(2, 2, "-1,500.6");
    sp->SetText(2, 3, "");
    EXPECT_EQ(sp->GetText(2, 1), "1,234,567");
    EXPECT_EQ(sp->GetText(2, 2), "-1,501");
    EXPECT_EQ(sp->Value(2, 2), "-1500.6");
    // An empty number cell stays empty and does not turn into "0".
    EXPECT_EQ(sp->GetText(2, 3), "");
    EXPECT_EQ(sp->Format(2, 1).hAlign, HAlign::Right);
    EXPECT_EQ(sp->Format(1, 1).hAlign, HAlign::Left);
    // A new format is applied to the stored value, not to the text shown before: 1234567 now has
    // two decimals and no separators.
    sp->Column(2).SetNumber(2, false);
    EXPECT_EQ(sp->GetText(2, 1), "1234567.00");
}

TEST_F(GridTest, AWholeColumnFormatReplacesCellFormatsAndReachesFutureRows)
{
    Design(*sp, 2, 2);
    sp->Cell(1, 1).SetHAlign(HAlign::Right).SetBackColor(Qt::red);
    // A column format writes just the field it is given. The cell's own right alignment gives way
    // to the column's centre, but the red background set on the cell survives.
    sp->Column(1).SetHAlign(HAlign::Center);
    EXPECT_EQ(sp->Format(1, 1).hAlign, HAlign::Center);
    EXPECT_EQ(sp->Format(1, 1).backColor, QColor(Qt::red)); // other fields stay
    // Row 5 did not exist when the column was formatted. It takes the centring from the column
    // itself, which is why grids can be designed before they are filled.
    sp->SetMaxRows(5);
    EXPECT_EQ(sp->Format(1, 5).hAlign, HAlign::Center);
    sp->Row(2).SetBold(true);
    EXPECT_TRUE(sp->Format(2, 2).bold);
    EXPECT_FALSE(sp->Format(2, 1).bold);
}

TEST_F(GridTest, SelectionBlocksComeBackInTheOrderMadeAndAreNeverMerged)
{
    Design(*sp, 3, 8);
    sp->SetOperationMode(OperationMode::ExtendedSelect);
    Show();
    // The clicks build the blocks one after the other: row 5, then 2, then 3, then 7, and the
    // Shift click stretches the last one to 7-8. Rows 2 and 3 touch but remain two blocks, and the
    // list is not sorted by row.
    ClickCell(1, 5);
    ClickCell(2, 2, Qt::ControlModifier);
    ClickCell(2, 3, Qt::ControlModifier);
    ClickCell(3, 7, Qt::ControlModifier);
    ClickCell(3, 8, Qt::ShiftModifier); // extends the last block
    ASSERT_EQ(sp->SelectionCount(), 4);
    int c, r, c2, r2;
    std::vector<std::pair<int, int>> rows;
    for (int i = 0; i < sp->SelectionCount(); ++i) {
        // Index 0 is the first block made. The column comes back as -1 because this mode selects
        // whole rows, whichever column was clicked. An index equal to the count returns false, as
        // the check on 4 shows.
        ASSERT_TRUE(sp->GetSelection(i, c, r, c2, r2));
        EXPECT_EQ(c, -1);
        rows.emplace_back(r, r2);
    }
    EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{5, 5}, {2, 2}, {3, 3}, {7, 8}}));
    EXPECT_FALSE(sp->GetSelection(4, c, r, c2, r2));
    EXPECT_EQ(sp->ActiveRow(), 8);
    sp->ClearSelection();
    EXPECT_EQ(sp->SelectionCount(), 0);
    // a plain click starts over
    ClickCell(1, 4);
    ClickCell(1, 6);
    ASSERT_EQ(sp->SelectionCount(), 1);
    sp->GetSelection(0, c, r, c2, r2);
    EXPECT_EQ(r, 6);
}

TEST_F(GridTest, ADragInNormalModeMakesABlockOfCells)
{
    Design(*sp, 4, 6);
    Show();
    QTest::mousePress(sp->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(3, 4));
    // The drag passes through row 5 and ends in row 2. The block reaches from the cell pressed to
    // the cell under the pointer at the end, so row 5 drops out again. It comes back with the
    // smaller column and row first: (1, 2) to (3, 4), though it was drawn from (3, 4) to (1, 2).
    QTest::mouseMove(sp->viewport(), CellPoint(2, 5));
    QTest::mouseMove(sp->viewport(), CellPoint(1, 2));
    QTest::mouseRelease(sp->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 2));
    int c, r, c2, r2;
    ASSERT_EQ(sp->SelectionCount(), 1);
    sp->GetSelection(0, c, r, c2, r2);
    EXPECT_EQ(std::make_tuple(c, r, c2, r2), std::make_tuple(1, 2, 3, 4));
    EXPECT_TRUE(sp->IsCellSelected(2, 3));
    EXPECT_FALSE(sp->IsCellSelected(4, 3));
}

TEST_F(GridTest, EventsComeInTheOrderOfTheUsersActions)
{
    Design(*sp, 3, 3);
    Show();
    std::vector<std::string> ev;
    sp->MouseDown = [&](short& b, short&, float&, float&) { ev.push_back("MouseDown" + std::to_string(b)); };
    sp->MouseUp = [&](short&, short&, float&, float&) { ev.push_back("MouseUp"); };
    sp->LeaveCell = [&](int c, int r, int nc, int nr, bool&) {
        ev.push_back("LeaveCell" + std::to_string(c) + std::to_string(r) + ">" + std::to_string(nc) + std::to_string(nr));
    };
    sp->Click = [&](int c, int r) { ev.push_back("Click" + std::to_string(c) + std::to_string(r)); };
    sp->DblClick = [&](int c, int r) { ev.push_back("DblClick" + std::to_string(c) + std::to_string(r)); };
    ClickCell(2, 3);
    // The cursor starts at (1, 1), so a click on (2, 3) first reports the button (1 for the left),
    // then the leave with both cells, then the release, and Click last. Handlers may rely on the
    // active cell having changed by the time Click runs.
    EXPECT_EQ(ev, (std::vector<std::string>{"MouseDown1", "LeaveCell11>23", "MouseUp", "Click23"}));
    ev.clear();
    // the header row and the row-header column report row 0 and column 0
    QTest::mouseClick(sp->horizontalHeader()->viewport(), Qt::LeftButton, Qt::NoModifier, HeaderPoint(3));
    // Section 1 of the vertical header is row 2, so the expected event is Click with column 0 and
    // row 2.
    auto* vh = sp->verticalHeader();
    QTest::mouseClick(vh->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(vh->width() / 2, vh->sectionViewportPosition(1) + vh->sectionSize(1) / 2));
    EXPECT_NE(std::find(ev.begin(), ev.end(), "Click30"), ev.end());
    EXPECT_NE(std::find(ev.begin(), ev.end(), "Click02"), ev.end()) << ::testing::PrintToString(ev);
    ev.clear();
    // the top-left corner cell: MouseDown at a point that CellAt gives as (0, 0), then Click(0, 0)
    int cornerCol = -1, cornerRow = -1;
    // The handler passes its own coordinates straight to CellAt, so this also checks that the
    // event and CellAt measure from the same origin in the same unit.
    sp->MouseDown = [&](short&, short&, float& x, float& y) { sp->CellAt(x, y, cornerCol, cornerRow); };
    // The corner is a child widget of its own in Qt's table view, outside both headers' viewports.
    // It is looked up at a point level with the column header and within the width of the row
    // header.
    QWidget* corner = sp->childAt(QPoint(vh->x() + vh->width() / 2, sp->horizontalHeader()->y() + 4));
    ASSERT_NE(corner, nullptr);
    QTest::mouseClick(corner, Qt::LeftButton, Qt::NoModifier, corner->rect().center());
    EXPECT_EQ(std::make_pair(cornerCol, cornerRow), std::make_pair(0, 0));
    EXPECT_NE(std::find(ev.begin(), ev.end(), "Click00"), ev.end());
    ev.clear();
    DoubleClickCell(*sp, 2, 3);
    EXPECT_NE(std::find(ev.begin(), ev.end(), "DblClick23"), ev.end());
}

TEST_F(GridTest, KeyDownComesBeforeTheCursorMovesAndCanSwallowTheKey)
{
    Design(*sp, 3, 5);
    Show();
    Focus(sp);
    sp->SetActiveCell(2, 2);
    int seenRow = 0;
    sp->KeyDown = [&](short& k, short&) {
        seenRow = sp->ActiveRow();
        // The handler gets the Visual Basic key code by reference, and 38 is the Up arrow. Setting
        // it to 0 tells the grid to drop the key, so the cursor stays on row 3 further down.
        if (k == 38) // Up is swallowed
            k = 0;
    };
    Key(sp, Qt::Key_Down);
    // The handler saw row 2 although Down leads to row 3: it runs while the old cell is still
    // active, which lets it act on the cell being left.
    EXPECT_EQ(seenRow, 2);
    EXPECT_EQ(sp->ActiveRow(), 3);
    Key(sp, Qt::Key_Up);
    EXPECT_EQ(sp->ActiveRow(), 3);
}

TEST_F(GridTest, LeaveCellCancelKeepsTheActiveCell)
{
    Design(*sp, 3, 5);
    Show();
    sp->SetActiveCell(1, 1);
    // Refuses a move by its target row. Clicking row 4 leaves the cursor on row 1; clicking row 3
    // goes through because the flag is set to false for it.
    sp->LeaveCell = [](int, int, int, int nr, bool& cancel) { cancel = nr == 4; };
    ClickCell(2, 4);
    EXPECT_EQ(sp->ActiveRow(), 1);
    ClickCell(2, 3);
    EXPECT_EQ(sp->ActiveRow(), 3);
    // With events off LeaveCell is not raised, so the handler that would refuse row 4 has no say
    // and the move from code succeeds.
    sp->SetEventEnabled(false);
    sp->SetActiveCell(2, 4); // events off: nothing asks
    EXPECT_EQ(sp->ActiveRow(), 4);
}

TEST_F(GridTest, TypingEditsTheCellWithEditChangeThenEnterStoresAndMoves)
{
    Design(*sp, 3, 4);
    sp->SetEditEnterAction(EditEnterAction::Down);
    Show();
    Focus(sp);
    sp->SetActiveCell(2, 2);
    QStringList live;
    std::vector<std::pair<int, int>> changes;
    sp->EditChange = [&](int c, int r) { live << sp->GetText(c, r); };
    sp->Change = [&](int c, int r) { changes.emplace_back(c, r); };
    // The first character goes to the grid, which opens an editor holding just that character in
    // place of "r2c2". From then on the focus is in the editor, so later keys must be sent there.
    Type(sp, "가");
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit*>(editor));
    Type(editor, "AB");
    // GetText returns the text in the open editor during EditChange, not the stored one. A handler
    // that searches while the user types depends on this.
    EXPECT_EQ(live, (QStringList{"가", "가A", "가AB"}));
    Key(editor, Qt::Key_Return);
    EXPECT_EQ(sp->GetText(2, 2), "가AB");
    // Change comes once, when Enter stores the text, whereas EditChange came three times. Enter
    // also closes the editor and, by the action set above, moves down a row.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{2, 2}}));
    EXPECT_EQ(sp->ActiveRow(), 3);
    EXPECT_FALSE(sp->EditMode());
    // Esc puts the former text back
    Type(sp, "x");
    Key(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(sp->GetText(2, 3), "r3c2");
}

// Merged spans: Enter goes from cell to cell as the user sees them, over the columns a span covers,
// past a span that comes down from the row above, and into a span at its first cell.
TEST_F(GridTest, EnterStepsOverTheColumnsMergedSpansCover)
{
    Design(*sp, 9, 3);
    // The arguments are column, row, number of columns and number of rows: (2, 1, 3, 1) covers
    // columns 2 to 4 of row 1, and (6, 1, 2, 2) covers columns 6 and 7 of rows 1 and 2.
    sp->AddCellSpan(2, 1, 3, 1); // row 1: 1 | 2-4 | 5 | 6-7 (two rows) | 8 | 9
    sp->AddCellSpan(6, 1, 2, 2);
    sp->AddCellSpan(1, 2, 2, 1); // row 2: 1-2 | 3 | 4 | 5 | (6-7 from above) | 8-9
    sp->AddCellSpan(8, 2, 2, 1);
    Show();
    Focus(sp);
    struct Case {
        EditEnterAction action;
        bool shift;
        std::vector<std::pair<int, int>> path; // the start, then where each Enter lands
    };
    // In row 2 Next goes from 5 to 8, because 6 and 7 belong to the span that begins in row 1, and
    // from 8 to row 3, because 9 is covered. Shift turns Next round. Right and Left do not change
    // rows: their paths end with the same cell twice, as Enter at the edge stays put.
    const std::vector<Case> cases = {
        {EditEnterAction::Next, false, {{1, 1}, {2, 1}, {5, 1}, {6, 1}, {8, 1}, {9, 1}, {1, 2}, {3, 2}, {4, 2}, {5, 2}, {8, 2}, {1, 3}}},
        {EditEnterAction::Previous, false, {{1, 3}, {8, 2}, {5, 2}, {4, 2}, {3, 2}, {1, 2}, {9, 1}, {8, 1}, {6, 1}, {5, 1}, {2, 1}, {1, 1}}},
        {EditEnterAction::Next, true, {{3, 2}, {1, 2}, {9, 1}}},
        {EditEnterAction::Right, false, {{1, 2}, {3, 2}, {4, 2}, {5, 2}, {8, 2}, {8, 2}}},
        {EditEnterAction::Left, false, {{9, 1}, {8, 1}, {6, 1}, {5, 1}, {2, 1}, {1, 1}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        sp->SetEditEnterAction(c.action);
        sp->SetActiveCell(c.path[0].first, c.path[0].second);
        for (size_t i = 1; i < c.path.size(); ++i) {
            // Sent to whatever has the focus, since that can be the grid or an editor it has
            // opened.
            Key(QApplication::focusWidget(), Qt::Key_Return, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
            EXPECT_EQ(std::make_pair(sp->ActiveCol(), sp->ActiveRow()), c.path[i]) << "Enter " << i;
        }
    }
    // a value typed after each Enter lands in the cell the user sees
    sp->SetEditEnterAction(EditEnterAction::Next);
    // Starts at the first cell of row 2 and types five values for its five visible cells: 1, 3, 4,
    // 5 and 8.
    sp->SetActiveCell(1, 2);
    for (const char* t : {"a", "b", "c", "d", "e"}) {
        Type(QApplication::focusWidget(), t);
        Key(QApplication::focusWidget(), Qt::Key_Return);
    }
    EXPECT_EQ((QStringList{sp->GetText(1, 2), sp->GetText(3, 2), sp->GetText(4, 2), sp->GetText(5, 2), sp->GetText(8, 2)}),
              (QStringList{"a", "b", "c", "d", "e"}));
    // Covered cells keep their own texts under the span. Had a value landed in one of them it
    // would be stored but not seen, so these four must still hold what Design gave them.
    EXPECT_EQ((QStringList{sp->GetText(2, 2), sp->GetText(6, 2), sp->GetText(7, 2), sp->GetText(9, 2)}),
              (QStringList{"r2c2", "r2c6", "r2c7", "r2c9"}));
}

// A double-click as the window system sends it opens the cell's editor, whether the grid opens it or
// the DblClick handler does (switching a row-selection grid to cell editing first); the edit is the
// grid's own: Esc puts the former text back, Enter stores the typed text.
TEST_F(GridTest, ARealDoubleClickOpensTheCellsEditorWhoeverOpensIt)
{
    struct Case {
        const char* name;
        bool handlerOpens; // else the grid opens it (a grid in cell editing)
        Qt::Key end;
        const char* stored;
    };
    const Case cases[] = {
        {"grid, Esc", false, Qt::Key_Escape, "r2c3"},
        {"grid, Enter", false, Qt::Key_Return, "r2c3새"},
        {"handler, Esc", true, Qt::Key_Escape, "r2c3"},
        {"handler, Enter", true, Qt::Key_Return, "r2c3새"},
    };
    // The grid is shown once and filled again for each case, which puts "r2c3" back after a case
    // that stored something else.
    Show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Design(*sp, 4, 4);
        sp->SetOperationMode(c.handlerOpens ? OperationMode::ExtendedSelect : OperationMode::Normal);
        sp->SetActiveCell(1, 1);
        Focus(sp);
        std::vector<std::pair<int, int>> doubles;
        // In the handler cases the grid is in row selection and does not edit by itself. The mode
        // has to change before SetEditMode, so that the editor is opened in a grid that edits
        // cells.
        sp->DblClick = [&](int col, int row) {
            doubles.emplace_back(col, row);
            if (!c.handlerOpens)
                return;
            sp->SetOperationMode(OperationMode::Normal);
            sp->SetEditMode(true);
        };
        DoubleClickCell(*sp, 3, 2);
        // One double-click raises the event once, even when the handler changes the mode and opens
        // an editor in the middle of it.
        EXPECT_EQ(doubles, (std::vector<std::pair<int, int>>{{3, 2}}));
        EXPECT_TRUE(sp->EditMode());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_TRUE(editor);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(sp->isAncestorOf(editor));
        // Model index (1, 2) is row 2, column 3. The editor must cover that cell exactly, or the
        // user would see the old text beside it or type over a neighbour.
        EXPECT_EQ(editor->geometry(), sp->visualRect(sp->model()->index(1, 2)));
        // Puts the cursor after the text and drops any selection, so that the composed syllable is
        // appended. With the text selected it would replace "r2c3".
        editor->end(false);
        ImeKeys::Type("새"); // as the input method sends it, into the focused editor
        ImeKeys::Finish("새");
        EXPECT_EQ(editor->text(), "r2c3새");
        Key(editor, c.end);
        EXPECT_FALSE(sp->EditMode());
        EXPECT_EQ(sp->GetText(3, 2), QString::fromUtf8(c.stored));
        // The handler holds references to doubles and to the current case, which end with this
        // turn of the loop, so it is taken off the grid before they go.
        sp->DblClick = nullptr;
    }
}

TEST_F(GridTest, NumberCellsRefuseValuesOutOfRangeAndLockedCellsTakeNoInput)
{
    Design(*sp, 2, 2);
    // The last two arguments are the smallest and largest value accepted, 0 and 1000.
    sp->Column(2).SetType(CellType::Number).SetNumber(0, true, 0, 1000);
    sp->Cell(1, 1).SetLock(true);
    Show();
    Focus(sp);
    sp->SetActiveCell(2, 1);
    sp->SetText(2, 1, "5");
    // "9" and then "999" make 9999, above the limit of 1000. Enter discards it and the cell keeps
    // 5. The following 7 is in range and is stored in the same cell, as no move has been set for
    // Enter.
    Type(sp, "9");
    Type(QApplication::focusWidget(), "999");
    Key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(sp->GetText(2, 1), "5");
    Type(sp, "7");
    Key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(sp->GetText(2, 1), "7");
    sp->SetActiveCell(1, 1);
    // A locked cell does not even open an editor, so the typed key is lost and the text stays.
    Type(sp, "z");
    EXPECT_FALSE(sp->EditMode());
    EXPECT_EQ(sp->GetText(1, 1), "r1c1");
}

TEST_F(GridTest, CheckBoxAndButtonCellsAnswerPressesInNormalModeOnly)
{
    Design(*sp, 3, 3);
    sp->Column(1).SetType(CellType::CheckBox).SetCheckText("확인");
    sp->Column(3).SetType(CellType::Button).SetButtonText("추가");
    sp->Block(1, 1, 1, 3).SetText("0");
    Show();
    std::vector<std::tuple<int, int, int, QString>> pressed;
    // Reads the cell inside the handler. The first entry must already hold "1", which shows that a
    // check box toggles before ButtonClicked is raised and a handler can act on the new state.
    sp->ButtonClicked = [&](int c, int r, short down) { pressed.emplace_back(c, r, down, sp->GetText(c, r)); };
    ClickCell(1, 2);
    EXPECT_EQ(sp->GetText(1, 2), "1");
    ClickCell(3, 3);
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0], std::make_tuple(1, 2, 1, QString("1")));
    EXPECT_EQ(std::get<0>(pressed[1]), 3);
    EXPECT_EQ(sp->Format(1, 2).checkText, "확인");
    // row selection: the press selects, nothing toggles
    sp->SetOperationMode(OperationMode::ExtendedSelect);
    ClickCell(1, 3);
    EXPECT_EQ(sp->GetText(1, 3), "0");
    EXPECT_EQ(pressed.size(), 2u);
    // a handler that switches the mode in MouseDown gets the press through
    sp->MouseDown = [&](short&, short&, float& x, float& y) {
        int c, r;
        sp->CellAt(x, y, c, r);
        sp->SetOperationMode(c == 1 ? OperationMode::Normal : OperationMode::ExtendedSelect);
    };
    ClickCell(1, 3);
    EXPECT_EQ(sp->GetText(1, 3), "1");
}

TEST_F(GridTest, HeaderClickSortsWhenAllowedAndTogglesDirection)
{
    Design(*sp, 2, 4);
    sp->Column(2).SetType(CellType::Number);
    // The third amount is the smallest and the fourth has a separator, so sorting by text would
    // put 100 first and 4 last.
    const char* names[] = {"다", "가", "라", "나"};
    const char* amounts[] = {"30", "100", "4", "2,000"};
    for (int r = 1; r <= 4; ++r) {
        sp->SetText(1, r, QString::fromUtf8(names[r - 1]));
        sp->SetText(2, r, amounts[r - 1]);
        sp->SetCellTag(1, r, QString("key%1").arg(r));
    }
    Show();
    auto* hv = sp->horizontalHeader()->viewport();
    QTest::mouseClick(hv, Qt::LeftButton, Qt::NoModifier, HeaderPoint(1));
    EXPECT_EQ(sp->GetText(1, 1), QString("다")) << "no sort without UserColAction 2";
    sp->SetUserColAction(2);
    // The first click on a column sorts upwards and the next one on the same column downwards:
    // first the name from row 2 is on top, then the one from row 3.
    QTest::mouseClick(hv, Qt::LeftButton, Qt::NoModifier, HeaderPoint(1));
    EXPECT_EQ(sp->GetText(1, 1), "가");
    // The cell tag moves with its row, so a record key kept in a tag still belongs to the texts
    // beside it after a sort.
    EXPECT_EQ(sp->CellTag(1, 1), "key2"); // rows move whole
    QTest::mouseClick(hv, Qt::LeftButton, Qt::NoModifier, HeaderPoint(1));
    EXPECT_EQ(sp->GetText(1, 1), "라");
    // numbers sort as numbers
    QTest::mouseClick(hv, Qt::LeftButton, Qt::NoModifier, HeaderPoint(2));
    QStringList order;
    for (int r = 1; r <= 4; ++r)
        order << sp->Value(2, r);
    EXPECT_EQ(order, (QStringList{"4", "30", "100", "2000"}));
}

TEST_F(GridTest, InsertAndDeleteRowsKeepTheRowCountLikeTheOldGrid)
{
    Design(*sp, 1, 3);
    // The row count is fixed here: the new blank row pushes the others down and the last, "r3c1",
    // falls off the end. Callers that want to keep it must raise MaxRows first.
    sp->InsertRows(1, 1);
    EXPECT_EQ(sp->MaxRows(), 3);
    EXPECT_EQ(sp->GetText(1, 1), "");
    EXPECT_EQ(sp->GetText(1, 3), "r2c1");
    // Deleting moves the rest up and fills the end with a blank row. Row 3 is empty and not
    // "r3c1", since that text was already lost by the insertion.
    sp->DeleteRows(1, 1);
    EXPECT_EQ(sp->MaxRows(), 3);
    EXPECT_EQ(sp->GetText(1, 1), "r1c1");
    EXPECT_EQ(sp->GetText(1, 3), "");
    // Unlike InsertRows this makes the grid longer, from 3 rows to 4, so nothing falls off.
    sp->InsertRowAtTop();
    EXPECT_EQ(sp->MaxRows(), 4);
    EXPECT_EQ(sp->GetText(1, 2), "r1c1");
    EXPECT_EQ(sp->model()->rowCount(), 4);
}

TEST_F(GridTest, RedrawOffHandsTheViewEveryChangeInOneStep)
{
    Design(*sp, 2, 0);
    Show();
    sp->SetReDraw(false);
    for (int r = 1; r <= 2000; ++r) {
        // MaxRows has to answer with the new count at once, although the view has not been told:
        // the loop adds one row at a time on top of it.
        sp->SetMaxRows(sp->MaxRows() + 1);
        sp->SetText(1, r, QString::number(r));
    }
    sp->InsertRowAtTop();
    // The model still reports the 0 rows it had when redraw was turned off. Code that asks the
    // model instead of the grid in this state gets the old picture.
    EXPECT_EQ(sp->model()->rowCount(), 0);
    sp->SetReDraw(true);
    EXPECT_EQ(sp->model()->rowCount(), 2001);
    // The row inserted on top shifts the rest by one, so the text "1" is found at index 1 and
    // "2000" at index 2000, the last of 2001.
    EXPECT_EQ(sp->model()->index(1, 0).data().toString(), "1");
    EXPECT_EQ(sp->model()->index(2000, 0).data().toString(), "2000");
}

TEST_F(GridTest, UnitsWidthsHeightsAndHiddenColumns)
{
    Design(*sp, 3, 2);
    sp->SetColWidth(1, 13.375);
    EXPECT_DOUBLE_EQ(sp->ColWidth(1), 13.375);
    // Unit type 2 reads and writes widths in twips, and 0 in the grid's own width units. Switching
    // converts what is passed in and out; the column keeps its width, as the 13.375 set before
    // shows.
    sp->SetUnitType(2);
    EXPECT_DOUBLE_EQ(sp->ColWidth(1), Spread::ColWidthToTwips(13.375));
    sp->SetColWidth(2, 1050);
    sp->SetUnitType(0);
    EXPECT_DOUBLE_EQ(sp->ColWidth(2), Spread::TwipsToColWidth(1050));
    // A width of 0 hides the column in the view and is read back as 0. Index 2 below is column 3.
    sp->SetColWidth(3, 0);
    EXPECT_TRUE(sp->isColumnHidden(2));
    EXPECT_DOUBLE_EQ(sp->ColWidth(3), 0);
    sp->SetRowHeight(-1, 18);
    sp->SetRowHeight(0, 17.73);
    EXPECT_DOUBLE_EQ(sp->RowHeight(2), 18);
    EXPECT_DOUBLE_EQ(sp->RowHeight(0), 17.73);
    // Row heights are points, and a point is 20 twips: 18 becomes 360 twips, which Vbc::Px turns
    // into the pixels of the section.
    EXPECT_EQ(sp->verticalHeader()->sectionSize(1), Vbc::Px(18 * 20));
    // A height for one row overrides the common one for that row and leaves its neighbour at 18.
    sp->SetRowHeight(2, 30);
    EXPECT_DOUBLE_EQ(sp->RowHeight(2), 30);
    EXPECT_DOUBLE_EQ(sp->RowHeight(1), 18);
}

TEST_F(GridTest, CellPositionsAndTheCellUnderAPointAgree)
{
    Design(*sp, 4, 10);
    Show();
    double x, y, w, h;
    ASSERT_TRUE(sp->GetCellPos(3, 4, x, y, w, h));
    int col, row;
    // The middle of the cell is used in the units GetCellPos returned, with no conversion, so the
    // two methods must share one coordinate system that includes the headers.
    sp->CellAt(float(x + w / 2), float(y + h / 2), col, row);
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(3, 4));
    // A y of 15 lies in the column header, which gives row 0 of the same column. The same value as
    // x lies in the row header and gives column 0.
    sp->CellAt(float(x + w / 2), 15, col, row);
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(3, 0));
    sp->CellAt(15, float(y + h / 2), col, row);
    EXPECT_EQ(std::make_pair(col, row), std::make_pair(0, 4));
}

TEST_F(GridTest, TopLeftChangeFollowsScrolling)
{
    Design(*sp, 30, 300);
    Show();
    std::vector<std::array<int, 4>> seen;
    // The four numbers are the old left column, old top row, new left column and new top row. Only
    // the last event is compared, because a scroll may report steps on its way.
    sp->TopLeftChange = [&](int ol, int ot, int nl, int nt) { seen.push_back({ol, ot, nl, nt}); };
    sp->SetTopRow(50);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back()[3], 50);
    EXPECT_EQ(sp->TopRow(), 50);
    // Scrolling sideways raises the same event, so a handler has to compare old and new values to
    // see which direction changed.
    sp->SetLeftCol(5);
    EXPECT_EQ(sp->LeftCol(), 5);
    EXPECT_EQ(seen.back()[2], 5);
}

TEST_F(GridTest, CopyFromTakesLayoutDataTagsAndFormats)
{
    Design(*sp, 3, 4);
    sp->Column(2).SetType(CellType::Number).SetNumber(0, true);
    sp->SetText(2, 1, "12345");
    sp->SetColWidth(3, 0);
    sp->SetCellTag(1, 4, "K4");
    sp->SetColHeaderRows(2);
    sp->SetHeaderText(1, 0, "묶음");
    sp->AddHeaderSpan(1, 0, 2);
    // Has no parent and is not shown: a grid can serve as a copy in memory.
    Spread copy;
    copy.CopyFrom(*sp);
    EXPECT_EQ(copy.MaxRows(), 4);
    // The separator shows that the number format came along with the value 12345.
    EXPECT_EQ(copy.GetText(2, 1), "12,345");
    EXPECT_EQ(copy.CellTag(1, 4), "K4");
    EXPECT_EQ(copy.CellTag(2, 0), "2");
    EXPECT_DOUBLE_EQ(copy.ColWidth(3), 0);
    EXPECT_EQ(copy.ColHeaderRows(), 2);
    EXPECT_EQ(copy.HeaderText(1, 0), "묶음");
    Spread one;
    // The second argument limits the rows taken over to 1, while the columns keep their formats.
    one.CopyFrom(*sp, 1);
    EXPECT_EQ(one.MaxRows(), 1);
    EXPECT_EQ(one.Format(2, 1).type, CellType::Number);
}

TEST_F(GridTest, FormulasFollowTheCellsTheyRead)
{
    sp->SetMaxCols(3);
    sp->SetMaxRows(1);
    sp->Column(3).SetType(CellType::Number).SetNumber(0, true);
    // The formula gets the grid as an argument and reads its cells through it, so it holds no
    // pointer of its own. It is set before its inputs exist. The 'f' format keeps large products
    // in plain digits, where the default would write 1000000 as "1e+06".
    sp->SetFormula(3, 1, [](Spread& g) {
        return QString::number(Vb::ValAmount(g.GetText(1, 1)) * Vb::ValAmount(g.GetText(2, 1)), 'f', 0);
    });
    sp->SetText(1, 1, "2");
    sp->SetText(2, 1, "50,000");
    // ValAmount takes "50,000" as 50000, so the product is 100000, then shown in the format of
    // column 3. No recalculation had to be called after the inputs changed.
    EXPECT_EQ(sp->GetText(3, 1), "100,000");
}

TEST_F(GridTest, PrintModelHandsOverVisibleColumnsSpansHeadersAndTheDataArea)
{
    Design(*sp, 4, 5);
    sp->SetColWidth(2, 0);
    sp->SetColHeaderRows(2);
    sp->SetHeaderText(3, 0, "그룹");
    sp->AddHeaderSpan(3, 0, 2);
    // Empties rows 4 and 5 but leaves them in the grid, so that the last row with data is 3 while
    // the grid has 5.
    sp->ClearRange(-1, 4, -1, 5, true);
    sp->Column(4).SetType(CellType::Number).SetNumber(0, true);
    sp->SetText(4, 1, "1000");
    sp->Cell(1, 2).SetBold(true).SetBackColor(Qt::cyan);
    sp->Column(1).SetType(CellType::CheckBox).SetCheckText("확인");
    sp->SetText(1, 3, "1");
    sp->AddCellSpan(3, 2, 2, 1);
    sp->PrintHeader = "/c제목";
    SpreadPrintModel m = sp->PrintModel();
    // The hidden column 2 is left out, so positions in the model are not column numbers: position
    // 1 is column 3 and position 2 is column 4. The indexes in the checks below count in this way.
    EXPECT_EQ(m.columns, (QList<int>{1, 3, 4}));
    EXPECT_EQ(m.rows.size(), 3); // rows 4 and 5 hold no data
    ASSERT_EQ(m.headerRows.size(), 2);
    EXPECT_EQ(m.headerRows[0][1].text, "그룹");
    EXPECT_EQ(m.headerRows[0][1].colSpan, 2);
    // A cell under a span stays in the row and is marked as covered, so that each row keeps one
    // entry per column and a printer can skip it.
    EXPECT_TRUE(m.headerRows[0][2].covered);
    EXPECT_EQ(m.headerRows[1][0].text, "제목1");
    EXPECT_EQ(m.rows[0][2].text, "1,000");
    EXPECT_EQ(m.rows[0][2].hAlign, HAlign::Right);
    EXPECT_TRUE(m.rows[2][0].checkBox);
    EXPECT_TRUE(m.rows[2][0].checked);
    // A check box hands over its label as text; its stored "1" appears in the checked flag.
    EXPECT_EQ(m.rows[2][0].text, "확인");
    EXPECT_TRUE(m.rows[1][0].font.bold());
    EXPECT_EQ(m.rows[1][1].colSpan, 2);
    EXPECT_TRUE(m.rows[1][2].covered);
    EXPECT_EQ(m.rowHeaderTexts[1], "2");
    EXPECT_DOUBLE_EQ(m.columnWidths[0], Spread::ColWidthToTwips(6));
    EXPECT_EQ(m.header, "/c제목");
    // Without the data limit the two empty rows are printed as well.
    sp->PrintUseDataMax = false;
    EXPECT_EQ(sp->PrintModel().rows.size(), 5);
}

TEST_F(GridTest, CsvExportOfKoreanTextRoundTrips)
{
    Design(*sp, 3, 2);
    sp->SetText(1, 1, "서울 강남구, 역삼동");
    sp->SetText(2, 1, "따옴표 \"인용\"");
    sp->SetText(3, 2, "줄\n바꿈");
    // Hides the column with the quotes in it. The export leaves hidden columns out, so the lines
    // read back have two fields and not three.
    sp->SetColWidth(2, 0);
    const QString path = home() + "/out.csv";
    ASSERT_TRUE(sp->ExportToTextFile(path, "", ",", "\r", 9, home() + "/temp/delimiters.log"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file starts with the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding of the Korean text. Its three bytes are cut off before parsing.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    // parse back: quoted fields may hold the delimiter, quotes and line breaks
    QList<QStringList> rows{{}};
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        // Inside quotes a delimiter or a line break is part of the text. Two quotes in a row stand
        // for one, and a single one ends the quoted part. The comma in the first address would
        // otherwise split it into two fields.
        if (quoted) {
            if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            rows.last() << field;
            field.clear();
        } else if (ch == '\r') {
            rows.last() << field;
            field.clear();
            rows.append(QStringList());
        } else {
            field += ch;
        }
    }
    // Each line, the last one included, ends with "\r", which makes the parser open one more row.
    // That empty row is removed, leaving the header and two data rows.
    rows.removeLast();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QStringList{"제목1", "제목3"}));
    EXPECT_EQ(rows[1], (QStringList{"서울 강남구, 역삼동", "r1c3"}));
    EXPECT_EQ(rows[2], (QStringList{"r2c1", "줄\n바꿈"}));
}

} // namespace

// A column the user narrows below its figure: the figure is drawn smaller while that is still
// readable, then as "###", never cut (a balance of -2,940,000 cut on its left reads 2,940,000). A
// single word shows its beginning with "…". At each width the text drawn lies inside the cell.
TEST_F(GridTest, AFigureInAColumnTheUserNarrowedIsDrawnWholeOrAsHashesNeverCut)
{
    sp->SetMaxCols(4);
    sp->SetMaxRows(1);
    sp->SetUserResizeCol(1);
    sp->Column(1).SetType(CellType::Number).SetNumber(0, true).SetHAlign(HAlign::Right);
    sp->Column(2).SetType(CellType::Number).SetNumber(2, true);
    sp->SetText(1, 1, "-2940000");
    sp->SetText(2, 1, "-1234567.5");
    // This column has no number type, yet its text of digits and hyphens counts as a figure: cut
    // short, it could pass for another valid number.
    sp->SetText(3, 1, "081-052147-01-015");
    sp->SetText(4, 1, "한길로지스주식회사");
    for (int c = 1; c <= 4; ++c)
        sp->SetColWidth(c, 25);
    QHeaderView* h = sp->horizontalHeader();
    int changed = 0;
    sp->ColWidthChange = [&](int, int) { ++changed; };
    // Here px is the width wanted and not the distance: the pointer moves by px minus the present
    // width, so narrowing gives a move to the left.
    const auto drag = [&](int col, int px) { // the user drags the column's right edge
        const int y = h->height() / 2, edge = h->sectionViewportPosition(col - 1) + h->sectionSize(col - 1) - 1;
        QTest::mousePress(h->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(h->viewport(), QPoint(edge + px - h->sectionSize(col - 1), y));
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, QPoint(edge + px - h->sectionSize(col - 1), y));
        QApplication::processEvents();
    };
    const struct {
        int col;
        const char* shown;
        bool figure;
    } cases[] = {{1, "-2,940,000", true}, {2, "-1,234,567.50", true}, {3, "081-052147-01-015", true},
                 {4, "한길로지스주식회사", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.shown);
        const QString shown = QString::fromUtf8(k.shown);
        // Painted at the wide starting width, this gives the yardstick for the loop: the natural
        // width of the text and its normal font size.
        const DrawnCell whole = PaintCell(*sp, k.col, 1);
        ASSERT_EQ(whole.Text(), shown);
        ASSERT_TRUE(whole.Fits());
        const qreal natural = whole.runs.front().box.width();
        const int size = whole.runs.front().font.pointSize();
        bool smaller = false, hashes = false;
        // Starts 4 pixels wider than the text and narrows by 2 at a time down to about 6, so that
        // both the change to a smaller font and the change to hashes are passed on the way.
        for (int px = int(natural) + 4; px >= 6; px -= 2) {
            drag(k.col, px);
            ASSERT_EQ(sp->columnWidth(k.col - 1), px);
            const DrawnCell d = PaintCell(*sp, k.col, 1);
            const QString text = d.Text();
            EXPECT_TRUE(d.Fits()) << px << "px: " << text.toStdString();
            if (text == shown) {
                smaller = smaller || d.runs.front().font.pointSizeF() < size;
                continue;
            }
            // some figure or word is lost here: never without showing so
            EXPECT_LT(px, natural * 0.85) << "dropped while still wide enough at " << px << "px";
            if (k.figure) {
                EXPECT_EQ(text, QString(text.size(), u'#')) << px << "px: " << text.toStdString();
                hashes = true;
            } else {
                // A word may end in the ellipsis if the rest is its true beginning, or vanish when
                // there is no room at all.
                EXPECT_TRUE(text.isEmpty() || (text.endsWith(u'…') && shown.startsWith(text.chopped(1))))
                    << text.toStdString();
            }
        }
        EXPECT_TRUE(smaller);
        // Hashes must have appeared for the three figures and not for the word.
        EXPECT_EQ(hashes, k.figure);
        // The stored width has to follow the last drag, within the rounding from pixels to twips.
        EXPECT_NEAR(sp->ColWidth(k.col), Spread::TwipsToColWidth(Vbc::Twips(sp->columnWidth(k.col - 1))), 0.01);
    }
    EXPECT_GT(changed, 20);
}

// Ctrl+V through the clipboard seam takes the clipboard's first line into every kind of cell, whether
// its editor is open or not: a typed entry cannot hold a line break. The system clipboard holds the
// same text, so an editor's own paste would show here.
TEST_F(GridTest, PasteTakesTheFirstLineIntoEveryCellEditedOrNot)
{
    ShowCellKinds();
    // With the editor closed, the paste replaces the whole cell. When a typed character opened it,
    // that character has replaced the old text and the paste follows it: "1" and "25" give 125. F2
    // opens the date with its text selected, so there the paste replaces it.
    const struct {
        const char* what;
        int col;
        const char* start;  // the cell's text before
        bool edited;        // the editor opened first (a typed character, F2 for a date)
        const char* clipboard;
        const char* stored; // the cell's text after Enter
    } cases[] = {
        {"text, one line", 1, "r1c1", false, "경기도 화성시 향남읍", "경기도 화성시 향남읍"},
        {"text, CR/LF", 1, "r1c1", false, "경기도 화성시 향남읍\r\n제약공단2길 41", "경기도 화성시 향남읍"},
        {"text edited, one line", 1, "r1c1", true, "향남읍", "A향남읍"},
        {"text edited, CR/LF", 1, "r1c1", true, "경기도 화성시 향남읍\r\n제약공단2길 41", "A경기도 화성시 향남읍"},
        {"text edited, LF", 1, "r1c1", true, "화성시\n향남읍", "A화성시"},
        {"number, one line", 2, "100", false, "2500", "2,500"},
        {"number, several", 2, "100", false, "2500\r\n3000", "2,500"},
        {"number edited, one line", 2, "100", true, "25", "125"},
        {"number edited, several", 2, "100", true, "25\r\n30\r\n", "125"},
        {"date, one line", 3, "2026-12-01", false, "2026-12-05", "2026-12-05"},
        {"date, several", 3, "2026-12-01", false, "2026-12-05\r\n2026-12-06", "2026-12-05"},
        {"date edited, one line", 3, "2026-12-01", true, "2026-12-07", "2026-12-07"},
        {"date edited, several", 3, "2026-12-01", true, "2026-12-07\n2026-12-08", "2026-12-07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sp->SetText(c.col, 1, QString::fromUtf8(c.start));
        Focus(sp);
        sp->SetActiveCell(c.col, 1);
        QApplication::processEvents();
        const QString clip = QString::fromUtf8(c.clipboard);
        ui().clipboard = clip;
        QGuiApplication::clipboard()->setText(clip);
        if (c.edited) {
            if (c.col == 3)
                Key(QApplication::focusWidget(), Qt::Key_F2);
            else
                Type(QApplication::focusWidget(), c.col == 2 ? "1" : "A");
            ASSERT_TRUE(sp->EditMode());
        }
        // The focus is asked for again, as it is in the editor by now if one was opened and on the
        // grid if not. Both must handle the key alike.
        Key(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        Key(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(sp->GetText(c.col, 1), QString::fromUtf8(c.stored));
        EXPECT_FALSE(sp->GetText(c.col, 1).contains(QRegularExpression("[\\r\\n]")));
    }
}

// Every way of pasting into a cell takes the clipboard's first line: Ctrl+V and Shift+Insert on the
// cell or in its open editor, and the editor's right-click menu's paste (the line edit's own paste
// would take every line). Over text, number and date cells, the editor closed, opened with F2 or
// opened by a typed key, the clipboard one line or several; the system clipboard holds the same
// text, so a paste of the editor's own would show.
TEST_F(GridTest, EveryPasteRouteTakesTheFirstLineInEveryCellKind)
{
    ShowCellKinds();
    enum Route { CtrlV, ShiftInsert, Menu };
    enum Editor { Closed, F2, Typed };
    const struct {
        int col;
        const char* start;
        const char* typed; // the key that opens the editor as typed
        const char* clipboard;
        const char* closed; // the stored text: pasted with the editor closed
        const char* f2;     //   opened with F2 (its text selected)
        const char* edited; //   opened by the typed key
    } kinds[] = {
        {1, "r1c1", "A", "경기도 화성시 향남읍", "경기도 화성시 향남읍", "경기도 화성시 향남읍", "A경기도 화성시 향남읍"},
        {1, "r1c1", "A", "경기도 화성시 향남읍\r\n제약공단2길 41", "경기도 화성시 향남읍", "경기도 화성시 향남읍",
         "A경기도 화성시 향남읍"},
        {1, "r1c1", "A", "화성시\n향남읍\n", "화성시", "화성시", "A화성시"},
        {2, "100", "1", "25", "25", "25", "125"},
        {2, "100", "1", "25\r\n30\r\n", "25", "25", "125"},
        {3, "2026-12-01", nullptr, "2026-12-05", "2026-12-05", "2026-12-05", nullptr},
        {3, "2026-12-01", nullptr, "2026-12-07\r\n2026-12-08", "2026-12-07", "2026-12-07", nullptr},
    };
    // Takes the label from Qt's own translation of the line edit, so that the search in the menu
    // works in whatever language is loaded.
    const QString menuPaste = QCoreApplication::translate("QLineEdit", "&Paste");
    for (const auto& k : kinds)
        for (const Editor editor : {Closed, F2, Typed})
            for (const Route route : {CtrlV, ShiftInsert, Menu}) {
                // The null entries in the table stand for the date cases skipped here, so they are
                // not read as strings later.
                if ((editor == Typed && !k.typed) || (editor == Closed && route == Menu))
                    continue; // a date is not typed into here; a closed cell has no editor's menu
                const QString clip = QString::fromUtf8(k.clipboard);
                SCOPED_TRACE(testing::Message() << "column " << k.col << ", " << clip.toStdString() << ", editor "
                                                << (editor == Closed ? "closed" : editor == F2 ? "opened with F2" : "typed into")
                                                << ", " << (route == CtrlV ? "Ctrl+V" : route == ShiftInsert ? "Shift+Insert" : "menu"));
                sp->SetText(k.col, 1, QString::fromUtf8(k.start));
                Focus(sp);
                sp->SetActiveCell(k.col, 1);
                QApplication::processEvents();
                ui().clipboard = clip;
                QGuiApplication::clipboard()->setText(clip);
                if (editor == F2)
                    Key(QApplication::focusWidget(), Qt::Key_F2);
                else if (editor == Typed)
                    Type(QApplication::focusWidget(), QString::fromUtf8(k.typed));
                // Checks that the chosen way really opened the editor, or left it closed, since a
                // paste into the wrong state could give the right text by chance.
                ASSERT_EQ(sp->EditMode(), editor != Closed);
                QWidget* ed = QApplication::focusWidget();
                if (route == CtrlV) {
                    Key(ed, Qt::Key_V, Qt::ControlModifier);
                } else if (route == ShiftInsert) {
                    Key(ed, Qt::Key_Insert, Qt::ShiftModifier);
                } else {
                    // right-click the editor; its menu's paste is clicked once the menu is up
                    bool clicked = false;
                    // Queued before the right click because the menu runs an event loop of its
                    // own: the click does not return until the menu closes, and the timer fires
                    // inside that loop.
                    QTimer::singleShot(0, [&] {
                        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                        ASSERT_TRUE(menu);
                        // Qt writes the shortcut into the action's text after a tab, so only the
                        // part before it is compared.
                        for (QAction* a : menu->actions())
                            if (a->text().section('\t', 0, 0) == menuPaste && a->isEnabled()) {
                                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                                clicked = true;
                                break;
                            }
                        // If no paste entry was found or enabled, the menu has to be closed here,
                        // or the click below would wait for ever.
                        if (!clicked)
                            menu->close();
                    });
                    // Sent to the window and not to the editor, so that Qt produces the context
                    // menu request as it does for a real click. The point, 4 pixels inside the
                    // editor at half its height, is therefore given in the form's coordinates.
                    QTest::mouseClick(form->windowHandle(), Qt::RightButton, {}, ed->mapTo(form.get(), QPoint(4, ed->height() / 2)));
                    QApplication::processEvents();
                    EXPECT_TRUE(clicked);
                    // the offscreen platform leaves no window active once the menu is gone (the editor
                    // then stores what it holds and closes); a desktop gives it back to the form
                    form->activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
                }
                Key(QApplication::focusWidget(), Qt::Key_Return);
                // The expected text depends on how the editor was opened and not on the route, so
                // the three routes share one column of the table. For "25" over "100" that is 25
                // when closed or opened with F2, and 125 after a typed "1".
                const char* stored = editor == Closed ? k.closed : editor == F2 ? k.f2 : k.edited;
                EXPECT_EQ(sp->GetText(k.col, 1).toStdString(), stored);
            }
}
