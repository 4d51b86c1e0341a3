/*
 * Shows one client's statement as a grid: a carry-over row, then a row per movement with the
 * balance after it. A name picked from the type-ahead list fills the contact box through fillTel;
 * Query reads the opening sum and the movements before it writes a row. The balance runs from row
 * to row in a local variable, so the order in which the movements arrive decides each figure in
 * the last column.
 */
#include "dormant/receipts/frm개별거래처수불현황.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/rTextBox.h"
#include "dormant/receipts/BalanceRules.h"
#include "dormant/receipts/ReceiptsWindow.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QLabel>

using namespace modMain;
using Vb::Px;

namespace {
constexpr double kAmountMax = 9999999999.0;

// Fixed notation keeps large sums free of an exponent: 12500000 gives "12500000", where the
// default format would give "1.25e+07".
QString NumberText(double v) { return QString::number(v, 'f', 0); }
} // namespace

frm개별거래처수불현황::frm개별거래처수불현황(QWidget* parent)
    : BalanceWindow(QStringLiteral("개별거래처 수불현황"), 8, 3, parent)
{
    auto label = [this](const QString& text, double x) {
        auto* l = new QLabel(text, SSPanel2);
        l->setGeometry(Px(x), Px(120), Px(1100), Px(300));
        l->setAlignment(Qt::AlignCenter);
    };
    label(QStringLiteral("거래처"), 5300);
    compname = new rTextBox(SSPanel2);
    compname->Move(6240, 120, 2295, 300);
    modIME::SetImeHangul(&compname->Edit());
    label(QStringLiteral("연락처"), 8640);
    txtTel = new rTextBox(SSPanel2);
    txtTel->Move(9960, 120, 2295, 300);

    // The two arrays run in parallel; grid columns count from 1 and the arrays from 0, hence c -
    // 1.
    static const char* heads[] = {"날짜", "구분", "적요", "매출", "수금", "매입", "지불", "잔액"};
    static const double widths[] = {11.25, 6.5, 37.6, 11.75, 11.75, 11.75, 11.75, 11.75};
    for (int c = 1; c <= 8; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        sp->SetColWidth(c, widths[c - 1]);
    }
    sp->Column(1).SetHAlign(HAlign::Center);
    sp->Column(2).SetHAlign(HAlign::Center);
    sp->Column(3).SetHAlign(HAlign::Left);
    // The range reaches below zero because the balance can: purchases above sales turn it
    // negative.
    sp->Block(4, -1, 8, -1).SetType(CellType::Number).SetNumber(0, true, -kAmountMax, kAmountMax);

    lstCode = new ListBox(this);
    lstCode->hide();
    modSpdSearch::TypeAhead o;
    o.query = [](const QString& value, bool) { return ReceiptsWindow::ClientNames(value.trimmed()); };
    o.changing = [this](const QString& value) {
        if (value.trimmed().isEmpty())
            txtTel->SetText(QString());
    };
    o.picked = [this](const QString& name) {
        fillTel(name);
        compname->Edit().selectAll();
        short tab = 13;
        EnterKeyToTab(tab);
    };
    o.firstRowWhenNone = false;
    o.enter = modSpdSearch::EnterDoesNothing;
    modSpdSearch::BindTypeAhead(*compname, *lstCode, o);
    Form_Resize();
}

frm개별거래처수불현황::~frm개별거래처수불현황()
{
    // Done in the destructor's body, while the list still exists; Qt deletes child widgets later,
    // in the base class destructor.
    if (lstCode)
        modSpdSearch::HideNameList(*lstCode);
}

// When several clients share the name, the one with the lowest ID supplies the number.
void frm개별거래처수불현황::fillTel(const QString& name)
{
    // A failed lookup empties the contact box: no number of the client picked before stays.
    Runner run(Runner::Policy::Throw);
    ColumnResult rows;
    try {
        run.Run(gCompanyDb, [&](DbConnection& db) {
            rows = FetchColumns(db, QStringLiteral("select tel from codecomp where compname = ? order by ID limit 1"),
                                {name});
        });
    } catch (const DbError&) {
        txtTel->SetText(QString());
        return;
    }
    if (rows.RowCount() > 0)
        txtTel->SetText(rows.Text(0, 0));
}

void frm개별거래처수불현황::Query()
{
    const QString client = compname->TextVal();
    if (client.isEmpty()) {
        MsgBox(QStringLiteral("거래처명을 입력하세요."), MsgIcon::Question);
        compname->SetFocus();
        return;
    }
    // The old rows go before the read, so a failed query leaves an empty grid. From here on each
    // way out must turn redrawing on again.
    sp->SetMaxRows(0);
    sp->SetReDraw(false);
    const QDate d = StartDay(), e = EndDay();
    QVariantList carryParams, moveParams;
    const QString carrySql = ReceiptsBalance::CarryOverSql(d, client, carryParams);
    const QString moveSql = ReceiptsBalance::MovementSql(d, e, client, moveParams);
    gSqlText = carrySql;
    ColumnResult carry, moves;
    Runner run;
    // Both reads share one Run: if either fails, no row is written, and a balance without its
    // movements cannot appear.
    if (!run.Run(gCompanyDb, [&](DbConnection& db) {
            carry = FetchColumns(db, carrySql, carryParams);
            moves = FetchColumns(db, moveSql, moveParams);
        })) {
        sp->SetReDraw(true);
        return;
    }
    double balance = carry.RowCount() > 0 ? ReceiptsBalance::Amount(carry.Text(0, 0)) : 0.0;
    // Row 1 is the carry-over, so movement i lands in row i + 2: the first one (i = 0) in row 2.
    sp->SetMaxRows(1 + moves.RowCount());
    sp->SetText(2, 1, QStringLiteral("이월"));
    sp->SetText(8, 1, NumberText(balance));
    const int fDay = moves.FieldIndex("eday"), fKind = moves.FieldIndex("gubun"), fCont = moves.FieldIndex("cont"),
              fOut = moves.FieldIndex("outmoney"), fIn = moves.FieldIndex("inmoney");
    for (int i = 0; i < moves.RowCount(); ++i) {
        const int row = i + 2;
        const QString kind = moves.Text(i, fKind);
        sp->SetText(1, row, moves.Text(i, fDay));
        sp->SetText(2, row, kind);
        sp->SetText(3, row, moves.Text(i, fCont));
        const double out = ReceiptsBalance::Amount(moves.Text(i, fOut));
        const double in = ReceiptsBalance::Amount(moves.Text(i, fIn));
        // A dispatch can carry both a sale and a purchase. From a balance of 100000, out 50000 and
        // in 30000 lead to 120000; a zero amount leaves its cell blank.
        if (kind == QStringLiteral("배차")) {
            if (out != 0) {
                sp->SetText(4, row, NumberText(out));
                balance += out;
            }
            if (in != 0) {
                sp->SetText(6, row, NumberText(in));
                balance -= in;
            }
        } else if (kind == QStringLiteral("수금")) {
            // Collections are expected with a negative sign: out = -40000 shows as 40000 and
            // lowers the balance by 40000.
            sp->SetText(5, row, NumberText(-out));
            balance += out;
        } else {
            // A kind other than the two above counts as a payment. With in = -25000 the cell shows
            // 25000 and the balance rises by 25000.
            sp->SetText(7, row, NumberText(-in));
            balance -= in;
        }
        sp->SetText(8, row, NumberText(balance));
    }
    sp->SetRowHeight(-1, 12.27);
    sp->SetReDraw(true);
    FinishTotals();
}

void frm개별거래처수불현황::Print()
{
    PrintList(QStringLiteral("거래처 수불현황"), 28, modPrint::ClientDateLine(compname->TextVal()));
}
