// Lists loaded into the grid whole: the same cells as a fill by Recordset and SetText, old rows
// replaced, column formats kept, the view told once, failures leaving the grid as it was.
#include "FormFixture.h"

#include "controls/Spread.h"
#include "shell/DbFetch.h"

#include <functional>

namespace {

// Checks loading a query result into a Spread grid in one step, through FetchInto or through
// FetchColumns followed by LoadRows. The fixture gives each test its own copy of the company
// database with a 60-row table that mixes types, nulls and empty texts, and a grid whose column 4
// has a number format. The first tests compare the loaded grid with one filled cell by cell
// through SetText; later ones cover replaced rows, drawing switched off, a failed statement and
// the number of paints. Grid rows count from 1 and column 0 is the row header, while result rows
// and fields count from 0.
class bulkload : public FormTest {
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        db = TestCluster::CreateFromTemplate("company");
        conn = TestCluster::Connect(db);
        conn->Query("create table 배차목록 (번호 int, 날짜 date, 상호 text, 금액 numeric(18,2), 톤수 float8, "
                    "완결 boolean, 메모 text)",
                    {}, nullptr);
        // The remainders spread the special cases over the rows: 상호 is null in rows 7, 14 and so
        // on, 금액 is null in multiples of 5, and 메모 is empty but not null in multiples of 3. Row 15
        // therefore has a null amount next to an empty memo.
        conn->Query("insert into 배차목록 select g, date '2026-01-01' + g % 40, "
                    "case when g % 7 = 0 then null else '상호' || (g % 13) end, "
                    "case when g % 5 = 0 then null else g * 1250.5 end, g / 4.0, g % 2 = 0, "
                    "case when g % 3 = 0 then '' else 'memo ' || g end from generate_series(1, 60) g",
                    {}, nullptr);
        sp = new Spread(form.get());
        sp->setGeometry(0, 0, 700, 500);
        sp->SetMaxCols(8);
        sp->Column(4).SetType(CellType::Number).SetNumber(0, true);
    }
    void TearDown() override
    {
        // The session has to end before the database is dropped, since PostgreSQL refuses a plain
        // drop while someone is connected.
        conn.reset();
        TestCluster::Drop(db);
        FormTest::TearDown();
    }
    QString db;
    DbConnectionPtr conn;
    Spread* sp = nullptr;
    // The parameter sets the length of the list: 1 gives 60 rows, 51 gives 10, 58 gives 3 and 100
    // gives none.
    const QString sql = "select * from 배차목록 where 번호 >= ? order by 번호";
    // field -> grid column, with a gap (column 7) and the row header (column 0)
    const std::vector<FieldColumn> fields{{"날짜", 1}, {"상호", 2}, {"메모", 3}, {"금액", 4},
                                          {"톤수", 5}, {"완결", 6}, {"번호", 8}, {"번호", 0}};
};

// The reference grid gets the same column count and number format as sp, so a difference can come
// only from the way the cells were filled.
TEST_F(bulkload, CellsEqualAFillByRecordsetAndSetText)
{
    Spread old(form.get());
    old.SetMaxCols(8);
    old.Column(4).SetType(CellType::Number).SetNumber(0, true);
    Recordset rs;
    conn->Query(sql, {1}, &rs);
    old.SetReDraw(false);
    old.SetMaxRows(rs.RecordCount());
    for (int row = 1; !rs.Eof(); rs.MoveNext(), ++row)
        for (const FieldColumn& f : fields)
            old.SetText(f.column, row, rs.Text(f.field));
    old.SetReDraw(true);

    FetchInto(*sp, *conn, sql, {1}, fields);
    ASSERT_EQ(sp->MaxRows(), 60);
    for (int row = 1; row <= 60; ++row) {
        // Column 0 checks the second use of 번호 as row header, and column 7, which no field maps
        // to, must be as empty as in the reference grid.
        for (int col = 0; col <= 8; ++col) {
            EXPECT_EQ(sp->GetText(col, row), old.GetText(col, row)) << col << "," << row;
            EXPECT_EQ(sp->Value(col, row), old.Value(col, row)) << col << "," << row;
        }
    }
    EXPECT_EQ(sp->model()->rowCount(), 60);
}

// The grid keeps the loaded result and makes a cell's text when it is read; a loaded grid must act
// as one filled cell by cell through everything done to it after the load.
TEST_F(bulkload, ALoadedGridActsAsAFilledOneAfterEveryChange)
{
    // 나머지 is cast to text and takes the values "0", "1" and "2", which gives the column that hides
    // zeros something to hide.
    const QString query = "select *, (번호 % 3)::text as 나머지 from 배차목록 where 번호 >= ? order by 번호";
    const ColumnResult r = FetchColumns(*conn, query, {1});
    const int number = r.FieldIndex("번호"), name = r.FieldIndex("상호"), rest = r.FieldIndex("나머지");
    ColumnMap map = r.Resolve({{"날짜", 1}, {"메모", 3}, {"금액", 4}, {"톤수", 5}, {"완결", 6}, {"번호", 8}});
    auto bracket = [](QByteArrayView raw) { return "[" + QString::fromUtf8(raw) + "]"; };
    const int n = r.RowCount();
    // The row passed in counts from 0, so with 60 rows the first header reads 60 and the last
    // reads 1.
    auto countDown = [n](const ColumnResult&, int row) { return QString::number(n - row); };
    // Covers the ways a cell can get its content in one call: mapped fields, 번호 as the tag of
    // column 1, a text built from the raw bytes, a field whose "0" shows empty, and a header
    // computed from the row number. The loop below repeats each of them by hand.
    sp->LoadRows(r, map, number, 1, {{name, 2, bracket}, {rest, 7, nullptr, true}}, {{0, countDown}});

    Spread filled(form.get());
    filled.SetMaxCols(8);
    filled.Column(4).SetType(CellType::Number).SetNumber(0, true);
    filled.SetMaxRows(r.RowCount());
    for (int i = 0; i < r.RowCount(); ++i) {
        for (const auto& [field, col] : map)
            filled.SetText(col, i + 1, r.Text(i, field));
        // A null name leaves the cell empty instead of showing "[]", as in row 7.
        if (!r.IsNull(i, name))
            filled.SetText(2, i + 1, bracket(r.Raw(i, name)));
        filled.SetText(7, i + 1, r.Text(i, rest) == "0" ? QString() : r.Text(i, rest));
        filled.SetText(0, i + 1, countDown(r, i));
        filled.SetCellTag(1, i + 1, r.Text(i, number));
    }

    // Compares stored texts, tags and numbers rather than what is drawn. A failed ASSERT leaves
    // just this lambda, so the remaining steps still run and report under their own names.
    auto same = [&](const Spread& a, const Spread& b, const char* step) {
        ASSERT_EQ(a.MaxRows(), b.MaxRows()) << step;
        ASSERT_EQ(a.MaxCols(), b.MaxCols()) << step;
        for (int row = 1; row <= a.MaxRows(); ++row) {
            EXPECT_EQ(a.Data().LastTextColumn(row), b.Data().LastTextColumn(row)) << step << " row " << row;
            for (int col = 0; col <= a.MaxCols(); ++col) {
                EXPECT_EQ(a.Data().Text(col, row), b.Data().Text(col, row)) << step << " " << col << "," << row;
                EXPECT_EQ(a.CellTag(col, row), b.CellTag(col, row)) << step << " tag " << col << "," << row;
                // The two start values differ on purpose: if PlainNumber stored nothing for a cell
                // in either grid, the comparison of x and y would fail.
                double x = -1, y = -2;
                EXPECT_EQ(a.Data().PlainNumber(col, row, x), b.Data().PlainNumber(col, row, y)) << step;
                EXPECT_EQ(x, y) << step << " number " << col << "," << row;
            }
        }
    };
    same(*sp, filled, "loaded");
    EXPECT_EQ(sp->GetText(2, 1), "[상호1]");
    EXPECT_EQ(sp->GetText(7, 3), "");  // "0" shows empty
    EXPECT_EQ(sp->GetText(7, 4), "1");
    EXPECT_EQ(sp->CellTag(1, 5), "5");
    EXPECT_EQ(sp->GetText(0, 1), QString::number(n));

    // The steps build on each other, so their order matters: the sort, for example, works on
    // columns that were already moved and deleted. Column and row numbers refer to the grid as the
    // previous steps left it.
    const std::vector<std::pair<const char*, std::function<void(Spread&)>>> steps{
        {"a text written", [](Spread& g) { g.SetText(3, 5, "고친 메모"); }},
        {"tags written", [](Spread& g) { g.SetCellTag(1, 6, "새 키"); g.SetCellTag(5, 7, "다른 칸"); }},
        {"a column moved", [](Spread& g) { g.Data().MoveColumn(2, 6); }},
        {"a column deleted", [](Spread& g) { g.DeleteCols(4, 1); }},
        {"rows sorted", [](Spread& g) { g.SortRows(1, g.MaxRows(), {{5, false}}); }},
        {"rows inserted and deleted", [](Spread& g) { g.InsertRows(3, 2); g.DeleteRows(10, 3); }},
        {"whole rows cleared", [](Spread& g) { g.ClearRange(-1, 20, -1, 22, true); }},
        {"part of rows cleared with tags", [](Spread& g) { g.ClearRange(1, 30, 3, 31, false); }},
        {"fewer columns", [](Spread& g) { g.SetMaxCols(5); }},
        {"fewer rows", [](Spread& g) { g.SetMaxRows(40); }},
    };
    for (const auto& [step, change] : steps) {
        // Both grids take the same change before they are compared, so the first step name
        // reported is the change that made them differ.
        change(*sp);
        change(filled);
        same(*sp, filled, step);
    }
    // The copy has to keep its contents when its source is edited and then emptied. It is compared
    // with filled, which took the same steps but not these last two changes.
    Spread copy(form.get());
    copy.CopyFrom(*sp);
    sp->SetText(2, 2, "원본만");
    sp->SetMaxRows(0);
    same(copy, filled, "a copy, after its source changed and was emptied");
}

TEST_F(bulkload, ALongListHoldsEveryValueOfTheResult)
{
    // Thousands of rows, values that repeat and values that differ only inside: 16 and 17 bytes
    // alike in their first and last eight.
    conn->Query("create table 긴목록 (번호 int, 짧은 text, 열여섯 text, 열일곱 text, 금액 numeric(18,2), 이름 text)", {},
                nullptr);
    // The digit is the ninth byte. In the 17-byte texts it lies between the first eight and the
    // last eight bytes, so looking at those two ends alone would take different values for equal;
    // in the 16-byte texts it is the first of the last eight.
    conn->Query("insert into 긴목록 select g, (g % 3)::text, 'ABCDEFGH' || (g % 10) || 'TUVWXYZ',"
                " 'ABCDEFGH' || (g % 10) || 'STUVWXYZ', case when g % 4 = 0 then null else g % 50 * 1000.5 end,"
                " case when g % 5 = 0 then '' else '이름' || g end from generate_series(1, 3000) g",
                {}, nullptr);
    const ColumnResult r = FetchColumns(*conn, "select * from 긴목록 order by 번호");
    sp->LoadRows(r, r.ByPosition(1));
    ASSERT_EQ(sp->MaxRows(), 3000);
    // ASSERT stops at the first wrong cell; with 3000 rows of 6 fields a general fault would
    // otherwise print up to 18000 failures.
    for (int row = 1; row <= 3000; ++row)
        for (int col = 1; col <= r.FieldCount(); ++col)
            ASSERT_EQ(sp->Data().Text(col, row), r.Text(row - 1, col - 1)) << col << "," << row;
    EXPECT_EQ(sp->Data().Text(3, 17), "ABCDEFGH7TUVWXYZ");
    EXPECT_EQ(sp->Data().Text(4, 18), "ABCDEFGH8STUVWXYZ");
}

TEST_F(bulkload, OldRowsGoAndColumnFormatsStay)
{
    // The old list is longer than the new one, and column 7 is not among the loaded fields, so a
    // load that merely wrote over cells would leave the text in row 3 behind.
    sp->SetMaxRows(100);
    sp->SetText(7, 3, "남은 값");
    sp->SetCellTag(1, 3, "태그");
    sp->Row(3).SetBackColor(Qt::yellow);
    sp->SetRowHeight(3, 30);

    const ColumnResult r = FetchColumns(*conn, sql, {51});
    sp->LoadRows(r, r.Resolve(fields));
    EXPECT_EQ(sp->MaxRows(), 10);
    EXPECT_EQ(sp->model()->rowCount(), 10);
    EXPECT_EQ(sp->GetText(7, 3), "");
    EXPECT_EQ(sp->CellTag(1, 3), "");
    EXPECT_EQ(sp->Format(2, 3).backColor, QColor(Qt::white));
    // Row 4 kept its default height, so equal heights mean that the 30 set on row 3 is gone.
    EXPECT_EQ(sp->RowHeight(3), sp->RowHeight(4));
    EXPECT_EQ(sp->Format(4, 3).type, CellType::Number);
    EXPECT_EQ(sp->GetText(8, 1), "51");
    EXPECT_EQ(sp->GetText(4, 2), QString("65,026")); // 52 * 1250.5, shown with the column's format

    // by position, a result narrower than the grid
    const ColumnResult two = FetchColumns(*conn, "select 상호, 번호 from 배차목록 where 번호 <= 3 order by 번호");
    // Placing by position starts at column 7, so 상호 goes to column 7 and 번호 to column 8. Column 1
    // still held dates from the load before and must now be empty.
    sp->LoadRows(two, two.ByPosition(7));
    EXPECT_EQ(sp->MaxRows(), 3);
    EXPECT_EQ(sp->GetText(7, 1), "상호1");
    EXPECT_EQ(sp->GetText(8, 3), "3");
    EXPECT_EQ(sp->GetText(1, 1), "");
}

// MaxRows gives the new count at once, while the model reports it to the view after drawing is
// switched on again.
TEST_F(bulkload, WithDrawingOffTheViewLearnsTheRowsWhenItIsSwitchedOn)
{
    sp->SetReDraw(false);
    FetchInto(*sp, *conn, sql, {1}, fields);
    EXPECT_EQ(sp->MaxRows(), 60);
    sp->SetReDraw(true);
    EXPECT_EQ(sp->model()->rowCount(), 60);
    // Model indexes count from 0, so index (59, 7) is grid row 60, column 8, which holds 번호.
    EXPECT_EQ(sp->model()->data(sp->model()->index(59, 7), Qt::DisplayRole).toString(), "60");

    FetchInto(*sp, *conn, "select * from 배차목록 where 번호 > 100", {}, fields);
    EXPECT_EQ(sp->MaxRows(), 0);
    EXPECT_EQ(sp->model()->rowCount(), 0);
}

TEST_F(bulkload, AFailedStatementLeavesTheGridAsItWas)
{
    FetchInto(*sp, *conn, sql, {58}, fields);
    ASSERT_EQ(sp->MaxRows(), 3);
    // The table does not exist, so the statement fails on the server and the error must reach the
    // caller before the three rows already shown are touched.
    EXPECT_THROW(FetchInto(*sp, *conn, "select * from 없는표 where 번호 >= ?", {1}, fields), DbError);
    EXPECT_EQ(sp->MaxRows(), 3);
    EXPECT_EQ(sp->GetText(8, 3), "60");
}

} // namespace

namespace {

// Counts the paint events of a widget.
struct PaintCounter : QObject {
    // Qt drops an event filter when the filter object is destroyed, so a counter made inside a
    // loop stops counting at the end of its round.
    explicit PaintCounter(QWidget* w) : target(w) { w->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == target && e->type() == QEvent::Paint)
            ++count;
        // Returning false passes the event on, so the widget still paints itself.
        return false;
    }
    QWidget* target;
    int count = 0;
};

} // namespace

// A load into a shown grid is laid out and painted once, whether drawing was off around it or not,
// over an empty grid or over an earlier list, short or longer than the view.
TEST_F(bulkload, ALoadIsPaintedOnce)
{
    Show();
    sp->show();
    QTest::qWait(50);
    struct Case {
        const char* what;
        int from; // rows from this 번호 on
        bool redrawOff;
    };
    // The cases share one grid, and each starts from the list the previous one left: 60, 60, 11,
    // 60, 0 and 60 rows in turn.
    const Case cases[] = {
        {"first load, drawing on", 1, false}, {"again, drawing off around it", 1, true},
        {"fewer rows", 50, true},             {"more rows", 1, false},
        {"none", 100, true},                  {"rows after none", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::qWait(20); // nothing left to paint
        PaintCounter painted(sp->viewport());
        const ColumnResult rows = FetchColumns(*conn, sql, {c.from});
        if (c.redrawOff)
            sp->SetReDraw(false);
        sp->LoadRows(rows, rows.Resolve(fields));
        if (c.redrawOff)
            sp->SetReDraw(true);
        QTest::qWait(100); // every paint and layout the load asked for
        // Exactly one paint is wanted: zero would mean a stale view, even for the empty list, and
        // two would mean that the load was shown in stages.
        EXPECT_EQ(painted.count, 1);
        // 번호 ends at 60, so starting at 50 leaves 61 - 50 = 11 rows; starting at 100 would give
        // -39, which is held at 0.
        EXPECT_EQ(sp->model()->rowCount(), std::max(0, 61 - c.from));
    }
}
