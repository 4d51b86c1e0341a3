// The shared row pick: the key box and the list's selected row change only when the picked record was
// read; a failed read puts back the key and the row of the record shown, in every selection mode, for a
// click and for a key set by code.
#include "GridKit.h"
#include "TestKit.h"

#include "controls/RecordPick.h"
#include "controls/Spread.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

class RecordPickTest : public VelquenTest {};

TEST_F(RecordPickTest, AFailedReadKeepsTheKeyAndTheRowShown)
{
    struct Case {
        const char* name;
        OperationMode mode;
    };
    const Case cases[] = {{"read only", OperationMode::ReadOnly},
                          {"single select", OperationMode::SingleSelect},
                          {"extended select", OperationMode::ExtendedSelect},
                          {"normal", OperationMode::Normal}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spread grid;
        grid.resize(500, 300);
        FillGrid(grid, {{"A", "a"}, {"B", "b"}, {"C", "c"}});
        for (int r = 1; r <= 3; ++r)
            grid.SetCellTag(1, r, grid.GetText(1, r));
        grid.SetOperationMode(c.mode);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

        QLineEdit key; // the hidden key box
        QString shownFields;
        bool reachable = true;
        int loads = 0;
        RecordPick pick(grid, [&](int row) { return grid.CellTag(1, row); });
        pick.BindKeyBox([&] { return key.text().trimmed(); }, [&](const QString& k) { key.setText(k); },
                        [&](const QString& k) {
                            ++loads;
                            if (!reachable)
                                return false;
                            shownFields = k;
                            return true;
                        });
        QObject::connect(&key, &QLineEdit::textChanged, [&] { pick.KeyChanged(); });
        grid.Click = [&](int, int row) { pick.Pick(row); };

        ClickCell(grid, 2, 1);
        ASSERT_EQ(key.text(), "A");
        ASSERT_EQ(shownFields, "A");

        reachable = false;
        ClickCell(grid, 2, 2);
        EXPECT_EQ(key.text(), "A");
        EXPECT_EQ(shownFields, "A");
        EXPECT_EQ(pick.Shown(), "A");
        EXPECT_EQ(grid.ActiveRow(), 1);
        EXPECT_TRUE(grid.IsCellSelected(2, 1));
        EXPECT_FALSE(grid.IsCellSelected(2, 2));
        // a key set by code: put back too, without a second load for the key put back
        const int before = loads;
        key.setText("C");
        EXPECT_EQ(loads, before + 1);
        EXPECT_EQ(key.text(), "A");
        EXPECT_EQ(grid.ActiveRow(), 1);
        // a pick without a key box
        EXPECT_FALSE(pick.Take(3, [&](const QString&) { return false; }));
        EXPECT_EQ(grid.ActiveRow(), 1);
        EXPECT_EQ(pick.Shown(), "A");

        reachable = true;
        ClickCell(grid, 2, 2);
        EXPECT_EQ(key.text(), "B");
        EXPECT_EQ(shownFields, "B");
        EXPECT_EQ(grid.ActiveRow(), 2);
        // a new record: nothing shown, a failed pick then selects no row
        key.setText("");
        EXPECT_EQ(pick.Shown(), "");
        reachable = false;
        ClickCell(grid, 2, 3);
        EXPECT_EQ(key.text(), "");
        EXPECT_EQ(grid.SelectionCount(), 0);
    }
}
