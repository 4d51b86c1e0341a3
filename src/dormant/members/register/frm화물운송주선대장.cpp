/*
 * Shows one day's forwarding entries in an editable grid and prints or exports what the grid
 * holds. A query loads the rows, and edits then change only the cells, from which the totals, the
 * printout and the export are all taken. Printing turns each row into one "$"-joined line and
 * hands the lines to mainj1 in order before starting the job. The grid stays empty until the query
 * button is clicked.
 */
#include "dormant/members/register/frm화물운송주선대장.h"

#include "controls/GridExport.h"
#include "controls/Spread.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "dormant/members/register/ListLayout.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QFrame>

using namespace modMain;
using Vb::Px;

frm화물운송주선대장::frm화물운송주선대장(QWidget* parent) : QWidget(parent)
{
    setWindowTitle("화물운송주선대장");
    backPanel = new QFrame(this);
    backPanel->setAutoFillBackground(true);
    const QStringList captions{"조회", "인쇄", "엑셀로", "종료"};
    for (int i = 0; i < 4; ++i) {
        버튼배열[i] = new rButton(backPanel);
        버튼배열[i]->Index = i;
        버튼배열[i]->SetCaption(captions[i]);
        // Lefts run 120, 960, 1800, 2640; the last button ends at 3465, just before the panel at
        // 3540.
        버튼배열[i]->Move(120 + i * 840, 120, 825, 825);
    }
    SSPanel4 = new QFrame(backPanel);
    SSPanel4->setFrameShape(QFrame::StyledPanel);
    SSPanel4->setGeometry(Px(3540), Px(120), Px(8000), Px(840));
    auto* strip = SSPanel2 = new QFrame(backPanel);
    strip->setObjectName("SSPanel2");
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setGeometry(Px(120), Px(1080), Px(8000), Px(540));
    auto* label = new rLabel(strip);
    label->SetCaption("조회일자");
    label->Move(120, 120, 1335, 300);
    fndEday = new rDatePicker(strip);
    fndEday->setGeometry(Px(1560), Px(120), Px(1455), Px(330));
    fndEday->SetDate(Today());

    sp = new Spread(backPanel);
    sp->SetMaxCols(13);
    const QStringList titles{"화주명", "화물의종류", "무게(부피)", "출발지", "도착지", "운송회사명", "운송회사전화번호",
                             "차량번호및차종", "운전자성명", "계약운임", "운송운임", "주선요금", "비고"};
    const double widths[] = {11.38, 9.25, 8.83, 9.58, 9.58, 10.75, 14.5, 12.25, 9.25, 9, 9, 9, 5.75};
    for (int c = 1; c <= 13; ++c) {
        sp->SetText(c, 0, titles[c - 1]);
        sp->SetColWidth(c, widths[c - 1]);
    }
    // Columns 10 to 12 are the three amounts; mainj prints the same cells as fields 9 to 11,
    // counted from 0.
    sp->Block(10, -1, 12, -1).SetType(CellType::Number).SetNumber(0, true, -9999999999.99, 9999999999.99);
    sp->Block(10, -1, 12, -1).SetHAlign(HAlign::Right);
    sp->SetMaxRows(0);
    sp->SetOperationMode(OperationMode::Normal);
    sp->SetEditModePermanent(true);
    spb = new Spread(backPanel);
    modSpread::SetupTotalsBar(*sp, *spb);

    버튼배열[0]->Click = [this] { QueryRegister(); };
    버튼배열[1]->Click = [this] { PrintRegister(); };
    버튼배열[2]->Click = [this] { ExportRegister(); };
    버튼배열[3]->Click = [this] { close(); };
    // The totals bar is a separate grid, so it has to be told of changed column widths here and of
    // sideways scrolling below to stay under its columns.
    sp->ColWidthChange = [this](int, int) { modSpread::SetupTotalsBar(*sp, *spb); };
    sp->EditChange = [this](int, int) { retotal(); };
    sp->Change = [this](int, int) { retotal(); };
    sp->TopLeftChange = [this](int, int, int newLeft, int) { spb->SetLeftCol(newLeft); };
}

void frm화물운송주선대장::Form_Resize()
{
    // The panel starts at 3540, so for a width of 12000 it becomes 8325 wide and ends at 11865.
    // Spare list width goes to column 1, the shipper name.
    FitListWithTotals(*this, FillSize(*this), *backPanel, *sp, *spb,
                      {.topPanel = SSPanel4, .topPanelMargin = 3675, .strip = SSPanel2, .spareColumns = {1}});
}

void frm화물운송주선대장::retotal()
{
    modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
    // Column 13 holds remarks, so its cell in the totals bar is blanked after the summing.
    spb->SetText(13, 1, {});
}

void frm화물운송주선대장::QueryRegister()
{
    // Emptied before the query, so a failed one leaves no rows of the earlier date under the new
    // one.
    sp->SetMaxRows(0);
    sp->SetReDraw(false);
    // one carrier row per entry: the shipper's own codecomp rows are not read
    gSqlText = "select maincar.outcomp, maincar.gr, maincar.startpos, maincar.endpos, maincar.incomp,"
               " B.tel as 운송사전화번호, B.carno as 차량번호, B.drivername as 기사명, maincar.money14, maincar.money24,"
               " maincar.money14 - maincar.money24 as 주선요금, maincar.memo1"
               " from maincar left join lateral (select tel, carno, drivername from codecomp"
               "   where codecomp.compname = maincar.incomp order by ID limit 1) B on true"
               " where maincar.eday = ? order by maincar.ID";
    ColumnResult rows;
    Runner run;
    const QString day = fndEday->Date().toString("yyyy-MM-dd");
    const QString sql = gSqlText;
    if (run.Run(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, {day}); })) {
        // Pairs are result column, counted from 0, and grid column, counted from 1. Result 1 (gr)
        // goes to column 3, so column 2, 화물의종류, gets no value from the query and is left for
        // typing.
        sp->LoadRows(rows, {{0, 1}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 10}, {9, 11}, {10, 12}, {11, 13}});
    }
    // Outside the condition, so the totals also match the emptied grid after a failure.
    retotal();
    sp->SetReDraw(true);
}

QString frm화물운송주선대장::ContentLine(int row) const
{
    QStringList fields;
    // Empty cells still add a field; mainj skips a line that does not split into exactly 13.
    for (int c = 1; c <= 13; ++c)
        fields << sp->GetText(c, row);
    return fields.join('$');
}

void frm화물운송주선대장::PrintRegister()
{
    const int rows = sp->MaxRows();
    if (rows == 0) {
        MsgBox("인쇄할 자료가 없습니다.", MsgIcon::Question);
        return;
    }
    // Checked first because line_cont throws for numbers above this limit.
    if (rows > kMaxPrintRows) {
        MsgBox(QString("대장은 %1줄까지 인쇄할 수 있습니다. 조회일자를 확인하세요.").arg(kMaxPrintRows), MsgIcon::Question);
        return;
    }
    // a "$" inside a cell would split its register line; refused before anything prints
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= 13; ++c) {
            if (sp->GetText(c, r).contains('$')) {
                MsgBox(QString("%1번째 줄에 인쇄할 수 없는 문자($)가 있습니다.").arg(r), MsgIcon::Question);
                return;
            }
        }
    }
    const QString day = fndEday->Date().toString("yyyy-MM-dd");
    for (int n = 1; n <= rows; ++n)
        mainj1.line_cont(n, ContentLine(n));
    mainj1.menu_print(day, 0, 0, 2);
}

void frm화물운송주선대장::ExportRegister()
{
    ExportSpreadToCsv(*sp, "화물운송주선대장_" + fndEday->Date().toString("yyyyMMdd"));
}
