/*
 * Provides the common window for balance lists: it creates the buttons, the period pickers, the
 * list and the totals bar, and leaves querying and printing to the derived class. Button clicks
 * are dispatched by index. The totals bar is a second grid below the list, so its columns and
 * horizontal scroll position have to follow the list's. Positions are not final until Form_Resize
 * runs, which the first showing triggers.
 */
#include "dormant/receipts/BalanceWindow.h"

#include "controls/GridExport.h"
#include "controls/Spread.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "dormant/receipts/ReceiptsWindow.h"
#include "printing/modPrint.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"

#include <QLabel>

using namespace modMain;
using Vb::Px;

BalanceWindow::BalanceWindow(const QString& caption, int columns, int spareColumn, QWidget* parent)
    : QWidget(parent), spareColumn_(spareColumn)
{
    setWindowTitle(caption);
    backPanel = new QWidget(this);
    static const char* captions[] = {"조회", "인쇄", "엑셀로", "종료"};
    // The index fixes both the place and the meaning of a button, so the captions must keep the
    // order of the cases in 버튼배열_Click. Each button sits 840 twips after the last: 120, 960, 1800,
    // 2640.
    for (int i = 0; i < 4; ++i) {
        auto* b = new rButton(backPanel);
        b->Index = i;
        b->SetCaption(QString::fromUtf8(captions[i]));
        b->Move(120 + 840 * i, 120, 825, 825);
        b->Click = [this, i] { 버튼배열_Click(i); };
        버튼배열[size_t(i)] = b;
    }
    SSPanel4 = new QWidget(backPanel);
    SSPanel4->setAutoFillBackground(true);
    SSPanel2 = new QWidget(backPanel);
    SSPanel2->setAutoFillBackground(true);
    auto* l0 = new QLabel(QStringLiteral("기간"), SSPanel2);
    l0->setGeometry(Px(120), Px(120), Px(1100), Px(300));
    l0->setAlignment(Qt::AlignCenter);
    auto* l1 = new QLabel(QStringLiteral("~"), SSPanel2);
    l1->setGeometry(Px(3130), Px(120), Px(200), Px(300));
    l1->setAlignment(Qt::AlignCenter);
    // Wider than designed so that a whole date shows beside the no-date box.
    for (int i = 0; i < 2; ++i) {
        fndEday[size_t(i)] = new rDatePicker(SSPanel2);
        fndEday[size_t(i)]->setGeometry(Px(1260 + 2130 * i), Px(105), Px(1850), Px(330));
    }

    sp = new Spread(backPanel);
    spb = new Spread(backPanel);
    sp->SetMaxCols(columns);
    sp->Block(-1, -1, -1, -1).SetLock(true);
    sp->SetRowHeight(0, 17.73);
    sp->SetOperationMode(OperationMode::SingleSelect);
    // These two handlers keep the totals under their columns when the user changes a column's
    // width or scrolls sideways.
    sp->ColWidthChange = [this](int, int) { modSpread::SetupTotalsBar(*sp, *spb); };
    sp->TopLeftChange = [this](int, int, int newLeft, int) { spb->SetLeftCol(newLeft); };

    sp->SetMaxRows(0);
    const QDate today = Today();
    // The period starts out as the current month so far: on 17 May it runs from 1 May to 17 May.
    fndEday[0]->SetDate(QDate(today.year(), today.month(), 1));
    fndEday[1]->SetDate(today);
}

QDate BalanceWindow::StartDay() const { return fndEday[0]->ShownDate(); }
QDate BalanceWindow::EndDay() const { return fndEday[1]->ShownDate(); }

// Works in twips and sets lower limits so that a small window never gives a negative size. At a
// height of 7380 the list runs from 1680 to 6855 and the bar starts at 6840, so they meet at the
// edge. The columns are fitted after the list has its new width, and the bar is set up last
// because it follows the column widths.
void BalanceWindow::Form_Resize()
{
    QSize client = FillSize(*this, QSize(Px(15060), Px(7380)));
    setGeometry(0, 0, client.width(), client.height());
    backPanel->setGeometry(0, 0, client.width(), client.height());
    const double W = Vb::Twips(client.width()), H = Vb::Twips(client.height());
    SSPanel4->setGeometry(Px(3540), Px(120), Px(std::max(0.0, W - 3675)), Px(840));
    const double inner = std::max(600.0, W - 285);
    SSPanel2->setGeometry(Px(120), Px(1080), Px(inner), Px(540));
    sp->Move(120, 1680, inner, std::max(600.0, H - 2205));
    spb->Move(120, std::max(1680.0 + 600, H - 540), inner, 390);
    fitColumns();
    modSpread::SetupTotalsBar(*sp, *spb);
}

void BalanceWindow::fitColumns()
{
    ReceiptsWindow::ShareSpareWidth(*sp, sp->MaxCols(), 420, {spareColumn_});
    // The heading row's height is set after the general one, so that the general one cannot
    // override it.
    sp->SetRowHeight(-1, 12.27);
    sp->SetRowHeight(0, 17.73);
}

void BalanceWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ReceiptsWindow::Shown(*this, *this, shown_);
}

void BalanceWindow::버튼배열_Click(int index)
{
    switch (index) {
    case 0: Query(); break;
    case 1: Print(); break;
    case 2: Export(); break;
    case 3:
        // The tab bookkeeping is told before the window closes, the same order as for F4 in
        // ReceiptsWindow::RunEntryKey.
        modTab::OnFormUnload();
        close();
        break;
    default: break;
    }
}

void BalanceWindow::Export()
{
    ExportSpreadToCsv(*sp, "운송현황_" + Vb::FormatDate(StartDay(), "yyyymmdd") + "~"
                               + Vb::FormatDate(EndDay(), "yyyymmdd"));
}

// The balance is the last column, and adding up balances has no meaning. It is blanked after the
// summing, because the other way round the sum could fill it again.
void BalanceWindow::FinishTotals()
{
    modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
    spb->SetText(sp->MaxCols(), 1, QString());
}

void BalanceWindow::PrintList(const QString& title, int ruleLength, const QString& closing)
{
    if (sp->MaxRows() == 0) {
        MsgBox(QStringLiteral("인쇄할 자료가 없습니다."), MsgIcon::Question);
        return;
    }
    // The list and its totals are copied to a separate print grid, and the header is set on that
    // grid before the preview opens.
    modPrint::CopyGridForPrint(*sp, modPrint::spp(), spb);
    modPrint::spp().PrintHeader = modPrint::ReportHeader(title, ruleLength, StartDay(), EndDay(), closing);
    modPrint::PreviewSpreadPrint(QString());
    sp->setFocus();
}
