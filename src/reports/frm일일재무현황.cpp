// frm일일재무현황: the freight profit and loss per day.
#include "reports/frm일일재무현황.h"

#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dispatch/frm배차일보.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/MenuRights.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QDateEdit>
#include <QLabel>

using namespace modMain;
using Vb::Px;

// Lists freight profit and loss per dispatch day, with a running total over the chosen period. The
// constructor sets up the inherited frame's grid and ties its buttons and double-click to the
// methods below, then calls FinishLoad. LoadFreightProfit lets the database group the dispatches
// by date and works out the two profit columns here, because the query does not return them.
// Printing and export go through the frame's helpers, and a double-click carries the row's date
// into the dispatch report.
frm일일재무현황::frm일일재무현황(QWidget* parent) : ReportFrame(QStringLiteral("frm일일재무현황"), false, 4, parent)
{
    setWindowTitle(QStringLiteral("운송료손익계산"));
    sideMargin = 285;
    rLabel2->Move(2730, 120, 1185, 420);
    fndEday[0]->setGeometry(Px(3960), Px(120), Px(1455), Px(420));
    tilde->setGeometry(Px(5520), Px(225), Px(135), Px(180));
    fndEday[1]->setGeometry(Px(5760), Px(120), Px(1455), Px(420));
    rLabel1->SetCaption(QStringLiteral("거래처명"));
    rLabel1->Move(7260, 120, 1185, 420);
    업체명->Move(8490, 120, 2265, 420);
    rLabel1->setVisible(true);
    업체명->setVisible(true);

    const char* const heads[] = {"처리일자", "총건수", "매출액", "매입액", "선.착불액", "매입 선.착불액",
                                 "수수료", "보관료", "일일손익금", "누계손익금", " "};
    const double widths[] = {14.08, 0, 13.83, 13.83, 13.83, 13.83, 13.83, 13.83, 13.83, 13.83, 37};
    sp->SetMaxCols(11);
    for (int c = 1; c <= 11; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        if (widths[c - 1] > 0)
            sp->SetColWidth(c, widths[c - 1]);
    }
    sp->SetRowHeight(0, 18.2);
    // The whole grid becomes locked text first; columns 3 to 10 are turned into numbers
    // afterwards, so this line has to stay ahead of that loop.
    sp->Block(1, -1, 11, -1).SetType(CellType::Edit).SetLock(true);
    sp->Column(1).SetHAlign(HAlign::Center);
    sp->Column(2).SetHAlign(HAlign::Center);
    sp->Column(11).SetHAlign(HAlign::Left);
    for (int c = 3; c <= 10; ++c)
        sp->Column(c).SetType(CellType::Number).SetNumber(0, true, -9999999999.0, 9999999999.0).SetHAlign(HAlign::Right);
    // The load puts nothing in column 6, which is why its column mapping jumps from 5 to 7.
    sp->SetColHidden(6, true);
    fitColumns = {11};

    ButtonClick = [this](int index) {
        switch (index) {
        case 0: LoadFreightProfit(); break;
        case 1: PrintFreightProfit(); break;
        case 2: ExportFreightProfit(); break;
        case 3: CloseWindow(); break;
        default: break;
        }
    };
    sp->DblClick = [this](int col, int row) { OpenDispatchReportForDate(col, row); };

    BindClientsAndVehicles();
    FinishLoad();
}

void frm일일재무현황::LoadFreightProfit()
{
    sp->SetReDraw(false);
    const QString party = 업체명->TextVal();
    QString sql = QStringLiteral(
        "select 날짜 as 처리일자, count(일련번호) as 총건수, sum(coalesce(매출금액, 0)) as 매출액, "
        "sum(coalesce(매입금액, 0)) as 매입액, sum(coalesce(착불금, 0)) as 착불금, sum(coalesce(수수료, 0)) as 수수료, "
        "sum(coalesce(보관료, 0)) as 보관료 from 배차일보 where 날짜 between ? and ?");
    QVariantList params{FromText(), ToText()};
    if (!party.isEmpty()) {
        // One OR condition, so a dispatch that names the party in two roles is still counted once.
        // The three values follow the two dates, in the order of the placeholders.
        sql += QStringLiteral(" and (매출처 = ? or 매입처 = ? or 차량번호 = ?)");
        params << party << party << party;
    }
    sql += QStringLiteral(" group by 날짜 order by 처리일자");
    ColumnResult rows;
    Runner run(Runner::Reopen::All, true);
    if (!list->Fetch(run, gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    sp->LoadRows(rows, rows.Resolve({{"처리일자", 1}, {"총건수", 2}, {"매출액", 3}, {"매입액", 4}, {"착불금", 5},
                                     {"수수료", 7}, {"보관료", 8}}));
    double running = 0;
    for (int r = 0; r < rows.RowCount(); ++r) {
        // Indexes are positions in the select, from 0, not grid columns: sales + commission -
        // purchases - storage. Sales of 1000, commission 50, purchases 700 and storage 30 give
        // 320. Cash on delivery (index 4) is shown but takes no part.
        const double day = rows.Number(r, 2) + rows.Number(r, 5) - rows.Number(r, 3) - rows.Number(r, 6);
        running += day;
        sp->SetText(9, r + 1, QString::number(day, 'f', 2));
        sp->SetText(10, r + 1, QString::number(running, 'f', 2));
    }
    // A sum means nothing for column 10: days of 100 and 50 run to 100 and 150, which add up to
    // 250 for a profit of 150. That cell must therefore be written after this call.
    modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
    // The running profit of the period: the last row's.
    spb->SetText(10, 1, QString::number(running, 'f', 2));
    sp->SetReDraw(true);
}

void frm일일재무현황::PrintFreightProfit()
{
    PrintGrid(QStringLiteral("일일재무현황"), 36, {.shape = [](Spread& print) { print.SetColWidth(6, 10); }});
}

void frm일일재무현황::ExportFreightProfit() { ExportGridCsv(QStringLiteral("일일재무현황_")); }

// The column is ignored, so any cell of a data row opens that row's day; rows below 1 are
// headings.
void frm일일재무현황::OpenDispatchReportForDate(int, int row)
{
    if (row < 1)
        return;
    const QDate day = QDate::fromString(sp->GetText(1, row).trimmed(), QStringLiteral("yyyy-MM-dd"));
    auto* report = dynamic_cast<frm배차일보*>(frmMain::instance().ShowTaskWindow(QStringLiteral("frm배차일보")));
    if (!report)
        return;
    // The date goes in before the query is run, so that the report loads the clicked day.
    report->entry->날짜->SetDate(day);
    report->조회();
    report->show();
    report->raise();
}
