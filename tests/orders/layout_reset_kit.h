#pragma once
// The board grids' layout reset as the user does it: the button pressed, the question answered Yes.
#include "TestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>

// Checks that the reset gives every reloaded row 16 while the user's height is 22, and that the
// window's next resize gives them the user's height again. The window was opened with gRowHeight 22.
inline void ExpectResetRowsAre16UntilResize(ScriptedSeams& ui, Spread& grid, rButton& reset,
                                            const std::function<void()>& resize)
{
    const int rows = grid.MaxRows();
    ASSERT_GE(rows, 2);
    EXPECT_DOUBLE_EQ(grid.RowHeight(1), 22);
    const int userPx = grid.rowHeight(0);
    ui.answers = {MsgResult::Yes};
    QTest::mouseClick(&reset.Inner(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(ui.Texts(), QStringList{"표의 내용을 초기 상태로 설정하시겠습니까?"});
    ASSERT_EQ(grid.MaxRows(), rows); // reloaded
    for (int r = 1; r <= rows; ++r)
        EXPECT_DOUBLE_EQ(grid.RowHeight(r), 16) << r;
    EXPECT_LT(grid.rowHeight(0), userPx);
    resize();
    EXPECT_DOUBLE_EQ(grid.RowHeight(1), 22);
    EXPECT_EQ(grid.rowHeight(0), userPx);
}
