/*
 * Lists one line per client for the period from StartDay to EndDay, with the carry-over, four
 * movements and the closing balance. Query gets five sums per client from
 * ReceiptsBalance::BalanceListSql, works out the balance itself, fills the grid and then calls
 * FinishTotals on the finished rows. The period, the totals and the printing come from
 * BalanceWindow.
 */
#include "dormant/receipts/frm전체거래처수불현황.h"

#include "controls/Spread.h"
#include "dormant/receipts/BalanceRules.h"
#include "dormant/receipts/ReceiptsWindow.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/modMain.h"

using namespace modMain;

namespace {
constexpr double kAmountMax = 9999999999.0;

// A listed amount as a number, 0 included; an empty sum leaves its cell empty.
QString Cell(double v, bool empty) { return empty ? QString() : QString::number(v == 0 ? 0.0 : v, 'f', 2); }
} // namespace

frm전체거래처수불현황::frm전체거래처수불현황(QWidget* parent)
    : BalanceWindow(QStringLiteral("전체거래처수불현황"), 7, 1, parent)
{
    static const char* heads[] = {"거래처명", "전기이월", "매출", "수금", "매입", "지불", "잔액"};
    static const double widths[] = {37.6, 11.75, 11.75, 11.75, 11.75, 11.75, 11.75};
    for (int c = 1; c <= 7; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        sp->SetColWidth(c, widths[c - 1]);
    }
    sp->Column(1).SetHAlign(HAlign::Left);
    sp->Column(2).SetType(CellType::Number).SetNumber(0, true, -kAmountMax - 0.99, kAmountMax + 0.99);
    sp->Block(3, -1, 7, -1).SetType(CellType::Number).SetNumber(0, true, -kAmountMax, kAmountMax);
    Form_Resize();
}

void frm전체거래처수불현황::Query()
{
    sp->SetMaxRows(0);
    sp->SetReDraw(false);
    QVariantList params;
    const QString sql = ReceiptsBalance::BalanceListSql(StartDay(), EndDay(), params);
    ColumnResult rows;
    // Drawing must be switched on again before leaving, or the grid would stay frozen after a
    // failed read.
    if (!ReceiptsWindow::ReadCompany(sql, params, rows)) {
        sp->SetReDraw(true);
        return;
    }
    const int fName = rows.FieldIndex("compname");
    int f[5];
    for (int k = 0; k < 5; ++k)
        f[k] = rows.FieldIndex(QStringLiteral("mm%1").arg(k + 1));
    struct Line {
        QString name;
        double v[6];
        bool empty[6];
    };
    std::vector<Line> lines;
    lines.reserve(size_t(rows.RowCount()));
    for (int r = 0; r < rows.RowCount(); ++r) {
        double m[5];
        bool empty[5];
        for (int k = 0; k < 5; ++k) {
            empty[k] = rows.IsNull(r, f[k]);
            m[k] = empty[k] ? 0.0 : rows.Number(r, f[k]);
        }
        // Sums of 1000, 500, 200, 100 and 50 give 1000 + 500 - 200 - 100 + 50 = 1250. A null sum
        // counts as 0.
        const double balance = m[0] + m[1] - m[2] - m[3] + m[4];
        // Both must be 0: a client who carried 300 over and settled it is still listed with
        // balance 0.
        if (balance == 0 && m[0] == 0)
            continue;
        // The third and fourth sums are stored negated, so the five amounts shown in a line add up
        // to its balance.
        lines.push_back({rows.Text(r, fName),
                         {m[0], m[1], -m[2], -m[3], m[4], balance},
                         {empty[0], empty[1], empty[2], empty[3], empty[4], false}});
    }
    sp->SetMaxRows(int(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const int row = int(i) + 1;
        sp->SetText(1, row, lines[i].name);
        // Negating a sum of 0 gives -0.0, which Cell writes as 0.00. Null sums stay blank, while
        // the balance is always written.
        for (int k = 0; k < 6; ++k)
            sp->SetText(k + 2, row, Cell(lines[i].v[k], lines[i].empty[k]));
    }
    sp->SetRowHeight(-1, 12.27);
    FinishTotals();
    sp->SetReDraw(true);
}

void frm전체거래처수불현황::Print()
{
    PrintList(QStringLiteral("거래처 수불현황(전체)"), 36, modPrint::PrintDateLine());
}
