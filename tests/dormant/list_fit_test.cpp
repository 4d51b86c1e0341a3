// The freight forwarding register and the certificate history laid out for the main area: the list's
// spare width goes to its named columns in equal parts (and back when the area shrinks), the panel
// beside the buttons and the condition strip follow the width, the hint keeps to the strip's right end.
#include "TestKit.h"

#include "controls/Spread.h"
#include "dormant/members/certificates/frm수탁증내역.h"
#include "dormant/members/register/frm화물운송주선대장.h"
#include "shell/Vb.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>

#include <functional>
#include <memory>
#include <vector>

namespace {

double Twips(const Spread& grid, int col) { return Spread::ColWidthToTwips(grid.ColWidth(col)); }

struct Fitted {
    QWidget* window;
    Spread* list;
    QFrame *topPanel, *strip;
    QLabel* hint;
    double topPanelMargin;
    std::vector<int> spare;
    std::function<void(QSize)> resize;
};

} // namespace

class ListFitTest : public VelquenTest {};

TEST_F(ListFitTest, SpareWidthStripAndHintFollowTheArea)
{
    frm화물운송주선대장 reg;
    frm수탁증내역 history;
    const std::vector<Fitted> windows = {
        {&reg, reg.sp, reg.SSPanel4, reg.SSPanel2, nullptr, 3675, {1},
         [&](QSize s) {
             reg.MainClientSize = [s] { return s; };
             reg.Form_Resize();
         }},
        {&history, history.sp, history.SSPanel4, history.SSPanel2, history.hint, 2835, {2, 3, 4},
         [&](QSize s) {
             history.MainClientSize = [s] { return s; };
             history.Form_Resize();
         }},
    };
    for (const Fitted& f : windows) {
        SCOPED_TRACE(f.window->windowTitle().toStdString());
        std::vector<double> design;
        for (int c = 0; c <= f.list->MaxCols(); ++c)
            design.push_back(Twips(*f.list, c));
        f.window->show();
        // larger, smaller than the design, then the first again: the same widths as the first time
        std::vector<double> first;
        for (const QSize area : {QSize(1366, 690), QSize(1920, 1000), QSize(900, 600), QSize(1366, 690)}) {
            SCOPED_TRACE(area.width());
            f.resize(area);
            QApplication::processEvents();
            const double W = Vb::Twips(area.width());
            double sum = 0;
            std::vector<double> widths;
            for (int c = 0; c <= f.list->MaxCols(); ++c) {
                widths.push_back(Twips(*f.list, c));
                sum += widths.back();
            }
            // the columns take the list's width, less the margin
            EXPECT_NEAR(sum + 420, f.list->Width(), 20);
            // the spare (or missing) width shared out evenly, the other columns as designed
            const double growth = widths[size_t(f.spare[0])] - design[size_t(f.spare[0])];
            EXPECT_GT(std::abs(growth), 100); // the design fits none of these areas
            for (int c = 0; c <= f.list->MaxCols(); ++c) {
                const bool spare = std::find(f.spare.begin(), f.spare.end(), c) != f.spare.end();
                EXPECT_NEAR(widths[size_t(c)] - design[size_t(c)], spare ? growth : 0.0, 20) << "column " << c;
            }
            if (first.empty())
                first = widths;
            else if (area == QSize(1366, 690))
                for (size_t c = 0; c < widths.size(); ++c)
                    EXPECT_NEAR(widths[c], first[c], 20) << "column " << c;
            EXPECT_EQ(f.strip->width(), Vb::Px(W - 285));
            EXPECT_EQ(f.topPanel->width(), Vb::Px(W - f.topPanelMargin));
            EXPECT_EQ(f.list->width(), Vb::Px(W - 285));
            if (f.hint) {
                EXPECT_EQ(f.hint->x(), f.strip->width() - Vb::Px(4335));
                EXPECT_LE(f.hint->geometry().right(), f.strip->width());
                EXPECT_LE(f.hint->fontMetrics().horizontalAdvance(f.hint->text()), f.hint->width());
            }
        }
    }
}
