// frm거래관리대장: the transaction management register.
#include "reports/frm거래관리대장.h"

#include "controls/GridExport.h"
#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dispatch/pop배차일보.h"
#include "printing/modPrint.h"
#include "reports/frm수불현황.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/MenuRights.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>

#include <cmath>

using namespace modMain;
using Vb::Px;

namespace {

// Lists freight, tax and settlements of a period for clients, forwarders or vehicles on one of
// three grids, picked by the 조회종별 box. A change of that box runs switchView, which shows the grid,
// lays it out and, once the form is loaded, queries. LoadLedgerGrid empties the grids, lets
// loadParties fill one row per party or loadDispatches one row per dispatch side, then sums the
// shown grid into the totals bar. Totals, print and export take their grid from ShownGrid, so
// visibility is the state they share. Purchase freight is negated in the SQL so that it can stand
// in the same column as sales.
struct Col {
    const char* caption;
    double width;
    int kind; // 0 text left, 1 text centred, 2 number
};

// Grid columns count from 1 and the vector from 0, so cols[0] describes column 1; row 0 is the
// header. The grid ends with no data rows, and the loaders set the row count themselves.
void layoutGrid(Spread& grid, const std::vector<Col>& cols)
{
    grid.SetMaxCols(int(cols.size()));
    for (int c = 1; c <= int(cols.size()); ++c) {
        const Col& col = cols[size_t(c - 1)];
        grid.SetHeaderText(c, 0, QString::fromUtf8(col.caption));
        grid.SetColWidth(c, col.width);
        if (col.kind == 2)
            grid.Column(c).SetType(CellType::Number).SetNumber(0, true, -9999999999.0, 9999999999.0)
                .SetHAlign(HAlign::Right).SetLock(true);
        else
            grid.Column(c).SetType(CellType::Edit).SetLock(true)
                .SetHAlign(col.kind == 1 ? HAlign::Center : HAlign::Left);
    }
    grid.Row(0).SetBackColor(QColor(200, 218, 242)).SetForeColor(QColor(49, 61, 77));
    grid.SetRowHeight(0, 18.2);
    grid.SetMaxRows(0);
}

// Fixed notation without decimals; a default conversion could turn a large amount into exponent
// form.
QString number(double v) { return QString::number(v, 'f', 0); }

// Tax: a tenth of the freight, truncated toward zero.
double taxOf(double freight) { return std::trunc(freight / 10); }

} // namespace

frm거래관리대장::frm거래관리대장(QWidget* parent) : ReportFrame(QStringLiteral("frm거래관리대장"), false, 4, parent)
{
    setWindowTitle(QStringLiteral("거래관리대장"));
    sideMargin = 285;
    // An alias of the frame's party box, not a second box: moving or reading one is moving or
    // reading the other.
    compname = 업체명;
    rLabel2->Move(2730, 120, 1185, 420);
    fndEday[0]->setGeometry(Px(3960), Px(120), Px(1455), Px(420));
    tilde->setGeometry(Px(5520), Px(225), Px(135), Px(180));
    fndEday[1]->setGeometry(Px(5760), Px(120), Px(1455), Px(420));
    rLabel1->SetCaption(QStringLiteral("조회종별"));
    rLabel1->Move(7290, 120, 1185, 420);
    rLabel1->setVisible(true);
    조회종별 = new QComboBox(SSPanel2);
    조회종별->setGeometry(Px(8520), Px(120), Px(1575), Px(375));
    compname->Move(10110, 120, 2565, 420);
    compname->setVisible(true);
    // The frame is the buttons' common parent, which makes the two exclude each other and lets
    // switchView hide both at once.
    주선사판넬 = new QFrame(SSPanel2);
    주선사판넬->setGeometry(Px(12810), Px(90), Px(3375), Px(465));
    주선사구분[0] = new QRadioButton(QStringLiteral("매입금액"), 주선사판넬);
    주선사구분[0]->setGeometry(Px(150), Px(120), Px(1215), Px(285));
    주선사구분[1] = new QRadioButton(QStringLiteral("선/착불"), 주선사판넬);
    주선사구분[1]->setGeometry(Px(1260), Px(120), Px(1215), Px(285));
    주선사구분[0]->setChecked(true);
    주선사판넬->setVisible(false);
    for (auto* o : 주선사구분)
        connect(o, &QRadioButton::clicked, this, [this] { LoadLedgerGrid(); });

    layoutGrid(*sp, {{"매출처명", 14.08, 0}, {"연락번호", 11.75, 0}, {"사업자번호", 10.75, 1}, {"계산서발행일자", 11.75, 1},
                 {"운송료", 11, 2}, {"부가세", 11, 2}, {"정산대상액", 11, 2}, {"은행/예금주", 14.5, 0},
                 {"계좌번호", 14.33, 0}, {"입금액", 11, 2}, {"입금일자", 10, 1}});
    sp1 = new Spread(backPanel);
    sp1->SetOperationMode(OperationMode::RowMode);
    layoutGrid(*sp1, {{"배차일자", 10, 1}, {"차량번호", 12.5, 1}, {"차량연락처", 11.33, 0}, {"인수증일자", 10.83, 1},
                  {"운송료", 11, 2}, {"부가세", 11, 2}, {"정산대상액", 11, 2}, {"은행/예금주", 17.37, 0},
                  {"계좌번호", 14.75, 0}, {"출금액", 11, 2}, {"입/출금일자", 10, 1}, {"비고", 26.87, 0}});
    sp2 = new Spread(backPanel);
    sp2->SetOperationMode(OperationMode::RowMode);
    // sp2 has the columns of sp1 with the party inserted as column 2, so everything after the date
    // stands one column further right. loadDispatches relies on this; a column added to one grid
    // must be added to the other or its shift no longer fits.
    layoutGrid(*sp2, {{"배차일자", 10, 1}, {"매입처", 17, 0}, {"차량번호", 12.5, 1}, {"차량연락처", 11.33, 0},
                  {"인수증일자", 10.83, 1}, {"운송료", 11, 2}, {"부가세", 11, 2}, {"정산대상액", 11, 2},
                  {"은행/예금주", 17.37, 0}, {"계좌번호", 14.75, 0}, {"출금액", 11, 2}, {"입/출금일자", 10, 1},
                  {"비고", 26.87, 0}});
    sp1->setVisible(false);
    sp2->setVisible(false);

    ButtonClick = [this](int index) {
        switch (index) {
        case 0: LoadLedgerGrid(); break;
        case 1: PrintLedger(); break;
        case 2: ExportLedgerToExcel(); break;
        case 3: CloseWindow(); break;
        default: break;
        }
    };
    // Row 0 and below is the header and opens nothing. Column 1 holds a client name or a vehicle
    // number depending on the view; OpenPartyHistory finds out which by looking in both masters.
    sp->DblClick = [this](int, int row) {
        if (row < 1)
            return;
        OpenPartyHistory(sp->GetText(1, row).trimmed(), From(), To(), this);
    };
    sp1->DblClick = [this](int, int row) { OpenRowDispatchEntry(*sp1, row); };
    sp2->DblClick = [this](int, int row) { OpenRowDispatchEntry(*sp2, row); };
    connect(조회종별, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            switchView();
    });

    // Client names (forwarders only in their view); a pick runs the query.
    bindNames([this](const QString& value, bool all) {
        const QString text = value.trimmed();
        const bool forwarders = 조회종별->currentText() == QStringLiteral("주선사");
        QString sql = QStringLiteral("select 거래처명 as vName from 거래처정보 where true");
        QVariantList params;
        if (forwarders)
            sql += QStringLiteral(" and 거래처구분 = 1");
        // With all set the typed text is ignored and the full list comes back. Otherwise the text
        // is bound as a pattern, and the clause names the backslash as escape character to match
        // LikeContains.
        if (!all && !text.isEmpty()) {
            sql += QStringLiteral(" and 거래처명 like ? escape '\\'");
            params << modSpdSearch::LikeContains(text);
        }
        return modSpdSearch::NameQuery{sql + QStringLiteral(" order by 거래처명"), params};
    },
    [this] {
        DoEvents();
        DoEvents();
        LoadLedgerGrid();
    },
    [this](const QString& text) {
        if (!inFormLoad && text.trimmed().isEmpty())
            sp->SetMaxRows(0);
    });

    // Filling the empty combo box already selects entry 0 and fires currentIndexChanged. The flag
    // keeps switchView from querying then, before FinishLoad has run. The later setCurrentIndex(0)
    // changes nothing and so fires nothing, which is why switchView is called by hand.
    inFormLoad = true;
    조회종별->addItems({QStringLiteral("거래처"), QStringLiteral("주선사"), QStringLiteral("등록차량"),
                        QStringLiteral("기타차량")});
    조회종별->setCurrentIndex(0);
    switchView();
    inFormLoad = false;
    // a dispatch changed in its pop-up whose save may have gone through shows again
    list->SetReload([this] { LoadLedgerGrid(); });
    FinishLoad();
    for (Spread* g : {sp, sp1, sp2}) {
        // Row -1 stands for all rows, so the header height is set after it to stay at 18.2.
        g->SetRowHeight(-1, gRowHeight);
        g->SetRowHeight(0, 18.2);
    }
}

void frm거래관리대장::Form_Resize()
{
    // The base places sp first, because the other two grids copy its geometry. A resize that comes
    // before both of them exist stops after the base layout.
    ReportFrame::Form_Resize();
    // The three grids lie on one spot; the totals bar follows the shown one.
    if (!sp1 || !sp2)
        return;
    sp1->setGeometry(sp->geometry());
    sp2->setGeometry(sp->geometry());
    modSpread::SetupTotalsBar(*ShownGrid(), *spb);
}

Spread* frm거래관리대장::ShownGrid() const
{
    // isVisibleTo asks whether the grid would show if the form did. isVisible would be false for
    // all three while the form itself is still hidden, as during construction, and sp2 would be
    // taken by default.
    if (sp->isVisibleTo(this))
        return sp;
    if (sp1->isVisibleTo(this))
        return sp1;
    return sp2;
}

// Exactly one grid is shown for each of the four kinds. Clients and registered vehicles share sp,
// so its captions for columns 1, 10 and 11 are rewritten here; sp1 and sp2 keep theirs.
void frm거래관리대장::switchView()
{
    const QString kind = 조회종별->currentText();
    sp->setVisible(kind == QStringLiteral("거래처") || kind == QStringLiteral("등록차량"));
    sp1->setVisible(kind == QStringLiteral("기타차량"));
    sp2->setVisible(kind == QStringLiteral("주선사"));
    주선사판넬->setVisible(kind == QStringLiteral("주선사"));
    if (kind == QStringLiteral("거래처")) {
        sp->SetHeaderText(1, 0, QStringLiteral("매출처명"));
        sp->SetHeaderText(10, 0, QStringLiteral("입금액"));
        sp->SetHeaderText(11, 0, QStringLiteral("입금일자"));
    } else if (kind == QStringLiteral("등록차량")) {
        sp->SetHeaderText(1, 0, QStringLiteral("차량번호"));
        sp->SetHeaderText(10, 0, QStringLiteral("입/출금액"));
        sp->SetHeaderText(11, 0, QStringLiteral("입/출금일자"));
    }
    // The layout comes before the query so that the totals bar already follows the new grid when
    // the sums are written.
    Form_Resize();
    if (!inFormLoad)
        LoadLedgerGrid();
}

void frm거래관리대장::LoadLedgerGrid()
{
    // All three grids are emptied, not just the shown one, so no rows of an earlier query wait
    // behind a later switch. It also means a failed query leaves an empty grid rather than old
    // figures.
    for (Spread* g : {sp, sp1, sp2}) {
        g->SetMaxRows(0);
        g->SetReDraw(false);
    }
    DoEvents();
    DoEvents();
    const QString kind = 조회종별->currentText();
    const QString party = compname->Text().isEmpty() ? QString() : compname->TextVal();
    if (kind == QStringLiteral("거래처") || kind == QStringLiteral("등록차량"))
        loadParties(kind, party);
    else
        loadDispatches(kind, party);
    // Reached after a failed load too, since the loaders just return: the sums are then taken over
    // no rows and drawing is switched on again in any case.
    modSpread::SumColumnsIntoTotalsBar(*ShownGrid(), *spb);
    for (Spread* g : {sp, sp1, sp2})
        g->SetReDraw(true);
}

void frm거래관리대장::loadParties(const QString& kind, const QString& party)
{
    // Dispatches are chosen by day but settlements by the month in 배차월, so the first seven
    // characters are cut out: 2024-03-15 becomes 2024-03. A period from 15 March to 10 April thus
    // counts the settlements of both whole months. Invoice dates are six digits, 240410, and have
    // no lower bound from the period: the latest invoice up to its end is shown, even one from
    // before its start.
    const QString from = FromText(), to = ToText();
    const QString invoiceTo = To().toString(QStringLiteral("yyMMdd"));
    const bool clients = kind == QStringLiteral("거래처");
    // A NULL 보관료 or 수수료 counts as 0; an invoice is the client's by its business name (the buyer)
    // and the vehicle's by its number (the supplier).
    QString sql;
    if (clients)
        sql = QStringLiteral(
            "select b.매출처 as 업체, c.전화번호, c.사업자번호, c.예금주, c.은행명, c.계좌번호, "
            "sum(b.매출금액 - coalesce(b.보관료, 0)) as 운송료, "
            "(select max(t.eday) from 세금계산서 t where t.gubun = '매출' and t.eday between '000101' and ? "
            "  and t.rightCompname = c.사업자명) as 발행일, "
            "(select coalesce(sum(s.금액), 0) from 수불자료 s where s.거래처명 = b.매출처 and s.구분 = 0 "
            "  and s.배차월 between ? and ?) as 입금액, "
            "(select coalesce(max(s.날짜), '') from 수불자료 s where s.거래처명 = b.매출처 and s.구분 = 0 "
            "  and s.배차월 between ? and ?) as 입금일 "
            "from 배차일보 b join 거래처정보 c on c.거래처명 = b.매출처 and coalesce(c.거래처구분, 0) = 0 "
            "where b.날짜 between ? and ?");
    else
        sql = QStringLiteral(
            "select b.차량번호 as 업체, v.전화번호, v.사업자번호, v.예금주, v.은행명, v.계좌번호, "
            "-sum(b.매입금액 - coalesce(b.수수료, 0)) as 운송료, "
            "(select max(t.eday) from 세금계산서 t where t.gubun = '매입' and t.eday between '000101' and ? "
            "  and t.leftCompname = b.차량번호) as 발행일, "
            "-(select coalesce(sum(s.금액), 0) from 수불자료 s where s.거래처명 = b.차량번호 and s.구분 = 1 "
            "  and s.배차월 between ? and ?) as 입금액, "
            "(select coalesce(max(s.날짜), '') from 수불자료 s where s.거래처명 = b.차량번호 and s.구분 = 1 "
            "  and s.배차월 between ? and ?) as 입금일 "
            "from 배차일보 b join 차량정보 v on v.차량번호 = b.차량번호 and coalesce(v.차량구분, 0) = 0 "
            "where b.날짜 between ? and ?");
    // The order follows the question marks in the text: invoice end, months for the amount, months
    // for the date, then the days. The party pattern is appended last because its condition is.
    QVariantList params{invoiceTo, from.left(7), to.left(7), from.left(7), to.left(7), from, to};
    const QString key = clients ? QStringLiteral("b.매출처") : QStringLiteral("b.차량번호");
    if (!party.isEmpty()) {
        sql += QStringLiteral(" and ") + key + QStringLiteral(" like ? escape '\\'");
        params << modSpdSearch::LikeContains(party);
    }
    // The client grouping carries 사업자명 although it is not selected, because the invoice subquery
    // compares with it.
    sql += QStringLiteral(" group by ") + key +
           (clients ? QStringLiteral(", c.전화번호, c.사업자번호, c.예금주, c.은행명, c.계좌번호, c.사업자명")
                    : QStringLiteral(", v.전화번호, v.사업자번호, v.예금주, v.은행명, v.계좌번호"));
    ColumnResult rows;
    Runner run(Runner::Reopen::All, true);
    if (!run.Run(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    sp->SetMaxRows(rows.RowCount());
    for (int r = 0; r < rows.RowCount(); ++r) {
        const int row = r + 1;
        sp->SetText(1, row, rows.Text(r, 0));
        sp->SetText(2, row, rows.Text(r, 1));
        sp->SetText(3, row, Func::FilterBusinessNumber(rows.Text(r, 2)));
        const QString invoice = rows.Text(r, 7).trimmed();
        if (!invoice.isEmpty())
            sp->SetText(4, row, invoice.left(2) + "-" + invoice.mid(2, 2) + "-" + invoice.right(2));
        // Example for a vehicle: purchases of 100000 less a fee of 5000 arrive as -95000, the tax
        // is -9500 and the total -104500. Truncation goes toward zero on both sides, so 12345
        // gives 1234 and -12345 gives -1234.
        const double freight = rows.Number(r, 6);
        sp->SetText(5, row, rows.Text(r, 6));
        sp->SetText(6, row, number(taxOf(freight)));
        sp->SetText(7, row, number(freight + taxOf(freight)));
        const QString holder = rows.Text(r, 3).trimmed(), bank = rows.Text(r, 4).trimmed();
        // Bank and holder are joined by a slash when both are present; one alone stands without
        // it, and with neither the cell stays empty.
        if (!bank.isEmpty() && !holder.isEmpty())
            sp->SetText(8, row, rows.Text(r, 4) + "/" + rows.Text(r, 3));
        else if (!bank.isEmpty())
            sp->SetText(8, row, rows.Text(r, 4));
        else if (!holder.isEmpty())
            sp->SetText(8, row, rows.Text(r, 3));
        sp->SetText(9, row, rows.Text(r, 5));
        sp->SetText(10, row, rows.Text(r, 8));
        sp->SetText(11, row, rows.Text(r, 9));
    }
}

void frm거래관리대장::loadDispatches(const QString& kind, const QString& party)
{
    const QString from = FromText(), to = ToText();
    QString sql;
    QVariantList params;
    const QString like = modSpdSearch::LikeContains(party);
    if (kind == QStringLiteral("주선사")) {
        const QString cod = 주선사구분[1]->isChecked() ? QStringLiteral("b.착불금 <> 0") : QStringLiteral("b.착불금 = 0");
        // Builds one half of the forwarder query and appends its values to params as it goes. The
        // sales half yields positive freight, the purchase half negative. The inner join keeps
        // just those dispatches whose party on that side is registered with 거래처구분 1.
        auto side = [&](const QString& partyColumn, const QString& amount) {
            QString s = QStringLiteral("select b.일련번호, b.날짜, ") + partyColumn +
                        QStringLiteral(" as 업체, b.비고, b.차량연락처, b.인수증, ") + amount +
                        QStringLiteral(" as 운송료, b.예금주, b.계좌번호, b.출금액, b.출금일, b.메모, b.은행명 "
                                       "from 배차일보 b join 거래처정보 c on c.거래처명 = ") +
                        partyColumn + QStringLiteral(" and c.거래처구분 = 1 where b.날짜 between ? and ? and ") + cod;
            params << from << to;
            if (!party.isEmpty()) {
                s += QStringLiteral(" and ") + partyColumn + QStringLiteral(" like ? escape '\\'");
                params << like;
            }
            return s;
        };
        // C++ does not fix which of the two calls runs first. That does no harm because both
        // append the same values in the same order; give the halves different values and they must
        // be called in separate statements. With union all, a dispatch that has forwarders on both
        // sides gives two rows. The sort goes by position: date, serial number, party.
        sql = side(QStringLiteral("b.매출처"), QStringLiteral("b.매출금액 - coalesce(b.보관료, 0)")) +
              QStringLiteral(" union all ") +
              side(QStringLiteral("b.매입처"), QStringLiteral("-(b.매입금액 - coalesce(b.수수료, 0))")) +
              QStringLiteral(" order by 2, 1, 3");
    } else {
        // Other vehicles have a purchase side only, so the freight is negated throughout and no
        // union is needed.
        sql = QStringLiteral(
            "select b.일련번호, b.날짜, b.차량번호 as 업체, v.전화번호, b.인수증, "
            "-(b.매입금액 - coalesce(b.수수료, 0)) as 운송료, b.예금주, b.계좌번호, b.출금액, b.출금일, b.메모, b.은행명 "
            "from 배차일보 b join 차량정보 v on v.차량번호 = b.차량번호 and v.차량구분 = 1 "
            "where b.날짜 between ? and ?");
        params << from << to;
        if (!party.isEmpty()) {
            sql += QStringLiteral(" and b.차량번호 like ? escape '\\'");
            params << like;
        }
        sql += QStringLiteral(" order by b.날짜, b.일련번호, b.차량번호");
    }
    ColumnResult rows;
    Runner run(Runner::Reopen::All, true);
    if (!run.Run(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    const bool forwarders = kind == QStringLiteral("주선사");
    Spread& g = forwarders ? *sp2 : *sp1;
    g.SetMaxRows(rows.RowCount());
    const int shift = forwarders ? 1 : 0; // sp2 has the party column after the date
    for (int r = 0; r < rows.RowCount(); ++r) {
        const int row = r + 1;
        // Fields are found by name because the two statements order them differently: 인수증 is field
        // 5 in the forwarder query and field 4 in the vehicle query.
        auto text = [&](const char* field) { return rows.Text(r, rows.FieldIndex(QString::fromUtf8(field))); };
        g.SetText(1, row, text("날짜"));
        // The serial number travels as the tag of the date cell, where OpenRowDispatchEntry picks
        // it up on a double click.
        g.SetCellTag(1, row, text("일련번호"));
        if (forwarders) {
            g.SetText(2, row, text("업체"));
            g.SetText(3, row, text("비고"));
            g.SetText(4, row, Func::FilterPhoneNumber(text("차량연락처")));
        } else {
            g.SetText(2, row, text("업체"));
            g.SetText(3, row, Func::FilterPhoneNumber(text("전화번호")));
        }
        // From here the target column is the sp1 number plus shift: the receipt date goes to
        // column 4 of sp1 and column 5 of sp2.
        g.SetText(4 + shift, row, text("인수증"));
        const double freight = Vb::Val(text("운송료"));
        g.SetText(5 + shift, row, number(freight));
        g.SetText(6 + shift, row, number(taxOf(freight)));
        g.SetText(7 + shift, row, number(freight + taxOf(freight)));
        g.SetText(8 + shift, row, text("예금주"));
        g.SetText(9 + shift, row, text("계좌번호"));
        g.SetText(10 + shift, row, text("출금액"));
        g.SetText(11 + shift, row, text("출금일"));
        // Column 8 of these grids takes the holder alone, so the bank name is put behind the memo
        // here.
        g.SetText(12 + shift, row, text("메모") + " " + text("은행명"));
    }
}

void frm거래관리대장::OpenRowDispatchEntry(Spread& grid, int row)
{
    if (row < 1)
        return;
    // An empty or non-numeric tag evaluates to 0 and opens nothing; only a positive serial number
    // reaches the pop-up.
    const QString key = grid.CellTag(1, row).trimmed();
    if (!(Vb::Val(key) > 0))
        return;
    pop배차일보::EditDispatch(key, this);
}

void frm거래관리대장::PrintLedger()
{
    PrintGrid(QStringLiteral("거래관리대장"), 36, {.grid = ShownGrid(), .preview = QStringLiteral("FALSE")});
}

void frm거래관리대장::ExportLedgerToExcel()
{
    if (!Func::CheckMenuRight(rightsKey, QStringLiteral("출력"), false))
        return;
    // The name carries the period, for example 거래관리대장_20240301~20240331. The dates come from the
    // boxes at export time, not from the last query.
    ExportSpreadToCsv(*ShownGrid(), QStringLiteral("거래관리대장_") + From().toString(QStringLiteral("yyyyMMdd")) + "~" +
                                        To().toString(QStringLiteral("yyyyMMdd")));
}
