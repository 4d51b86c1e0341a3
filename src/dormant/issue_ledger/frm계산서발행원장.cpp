/*
 * Runs the invoice ledger form: the constructor builds the controls, and the button row leads to
 * the list query, the list print, the CSV export and the per-counterpart summary print. The list
 * and the summary share BuildLedgerFilter, which turns the date pickers, name boxes and side boxes
 * into SQL text with bound values. Both prints stop when the list holds no rows, so a query has to
 * come first. The summary runs grouped queries of its own, composes its sheets on a
 * RecordingSurface reached through surface_, and replays them to the printer at the end.
 */
#include "dormant/issue_ledger/frm계산서발행원장.h"

#include "controls/GridExport.h"
#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/issue_ledger/popFsourceSelect.h"
#include "printing/modPrint.h"
#include "printing/pop출력범위설정.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Seams.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"

#include <QCheckBox>
#include <QLabel>

#include <cmath>

using namespace modMain;
using Vb::Px;

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kEditYellow(255, 255, 192);
constexpr double kAmountMax = 9999999999.0;

// A condition on one side's party name: "매출" rows compare salesColumn, "매입" rows purchaseColumn.
void NameCondition(QString& sql, QVariantList& params, const QString& name, bool sales, bool purchase,
                   const char* salesColumn, const char* purchaseColumn)
{
    // The side is tested only as part of a name condition, so a blank name adds nothing to the
    // statement, and neither does a name when both boxes are cleared.
    if (name.isEmpty() || (!sales && !purchase))
        return;
    const QString s = QStringLiteral("(gubun = ? and %1 = ?)").arg(QLatin1String(salesColumn));
    const QString p = QStringLiteral("(gubun = ? and %1 = ?)").arg(QLatin1String(purchaseColumn));
    if (sales && purchase) {
        // The outer brackets keep the or-pair together among the and-conditions around it. Values
        // go into params in placeholder order; for the name A they are 매출, A, 매입, A.
        sql += " and (" + s + " or " + p + ")";
        params << QStringLiteral("매출") << name << QStringLiteral("매입") << name;
    } else if (sales) {
        sql += " and " + s;
        params << QStringLiteral("매출") << name;
    } else {
        sql += " and " + p;
        params << QStringLiteral("매입") << name;
    }
}

} // namespace

frm계산서발행원장::frm계산서발행원장(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("계산서발행원장"));
    backPanel = new QWidget(this);

    // A button's place in this array is its Index and its case number in 버튼배열_Click. The lefts are
    // twips and not in reading order: 집계표, index 4, stands at 1800 between 목록인쇄 and 엑셀로.
    static const char* captions[] = {"조회", "목록인쇄", "엑셀로", "종료", "집계표"};
    static const double lefts[] = {120, 960, 2640, 3480, 1800};
    for (int i = 0; i < 5; ++i) {
        auto* b = new rButton(backPanel);
        b->Index = i;
        b->SetCaption(QString::fromUtf8(captions[i]));
        b->Move(lefts[i], 120, 825, 825);
        b->Click = [this, i] { 버튼배열_Click(i); };
        버튼배열[size_t(i)] = b;
    }
    SSPanel4 = new QWidget(backPanel);
    SSPanel4->setAutoFillBackground(true);

    SSPanel2 = new QWidget(backPanel);
    SSPanel2->setAutoFillBackground(true);
    auto label = [this](const QString& text, double x, double y, double w, double h) {
        auto* l = new QLabel(text, SSPanel2);
        l->setGeometry(Px(x), Px(y), Px(w), Px(h));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    // The pickers are wider than the old design so that a whole date shows beside the no-date box.
    label(QStringLiteral("기간"), 120, 120, 1100, 300);
    label(QStringLiteral("~"), 3130, 120, 200, 300);
    for (int i = 0; i < 2; ++i) {
        fndEday[size_t(i)] = new rDatePicker(SSPanel2);
        fndEday[size_t(i)]->setGeometry(Px(1260 + 2130 * i), Px(105), Px(1850), Px(330));
    }
    label(QStringLiteral("공급자"), 5300, 120, 900, 300);
    username = new rTextBox(SSPanel2);
    username->Move(6240, 120, 2295, 300);
    label(QStringLiteral("받는자"), 8640, 120, 1215, 300);
    compname = new rTextBox(SSPanel2);
    compname->Move(9960, 120, 2295, 300);
    for (rTextBox* box : {username, compname}) {
        box->SetEditColor(kEditYellow);
        modIME::SetImeHangul(&box->Edit());
    }
    SidePanel = new QWidget(SSPanel2);
    SidePanel->setGeometry(Px(12480), Px(120), Px(2250), Px(300));
    chk구분[0] = new QCheckBox(QStringLiteral("매출"), SidePanel);
    chk구분[1] = new QCheckBox(QStringLiteral("매입"), SidePanel);
    for (int i = 0; i < 2; ++i) {
        chk구분[size_t(i)]->move(Px(720 * i), 0);
        chk구분[size_t(i)]->setChecked(true);
    }
    S_Button = new rLabel(SidePanel);
    S_Button->SetBackStyle(0);
    S_Button->SetBorderStyle(0);
    QFont f(QStringLiteral("굴림"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    S_Button->SetFont(f);
    // The caption doubles as the state: S_Button_Click compares it, and headValues passes it on
    // for the period label of the sheets.
    S_Button->SetCaption(QStringLiteral("예정"));
    S_Button->SetForeColor(kBlue);
    S_Button->Move(1560, 20, 600, 260);
    S_Button->Click = [this] { S_Button_Click(); };

    sp = new Spread(backPanel);
    spb = new Spread(backPanel);
    sp->SetMaxCols(8);
    static const char* heads[] = {"날짜", "공급자", "공급받는자", "구분", "공급가액", "세액", "합계액", ""};
    static const double widths[] = {11.25, 18.87, 18.87, 6.5, 15.25, 15.25, 15.25, 11.75};
    for (int c = 1; c <= 8; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        sp->SetColWidth(c, widths[c - 1]);
    }
    sp->Block(-1, -1, -1, -1).SetLock(true);
    sp->Column(1).SetHAlign(HAlign::Center);
    sp->Column(2).SetHAlign(HAlign::Left);
    sp->Column(3).SetHAlign(HAlign::Left);
    sp->Column(4).SetHAlign(HAlign::Center);
    // The block reaches column 8 as well, so the hidden ID's own range, 0 to 1e15, has to be set
    // after it.
    sp->Block(5, -1, 8, -1).SetType(CellType::Number).SetNumber(0, true, -kAmountMax * 2, kAmountMax * 2);
    sp->Column(8).SetNumber(0, false, 0, 1e15);
    sp->SetColHidden(8, true);
    sp->SetRowHeight(0, 17.73);
    sp->SetOperationMode(OperationMode::SingleSelect);
    sp->ColWidthChange = [this](int, int) { modSpread::SetupTotalsBar(*sp, *spb); };
    sp->TopLeftChange = [this](int, int, int newLeft, int) { spb->SetLeftCol(newLeft); };

    lstUser = new ListBox(this);
    lstUser->hide();
    lstCode = new ListBox(this);
    lstCode->hide();
    auto bind = [](rTextBox& box, ListBox& list, const QString& table) {
        modSpdSearch::TypeAhead o;
        // The table name is captured by copy because the query runs after bind has returned and
        // its argument is gone. It comes from the two literals below, while the typed value is
        // bound.
        o.query = [table](const QString& value, bool) {
            return modSpdSearch::NameQuery{"select compname as vName from " + table
                                               + " where compname like ? escape '\\' order by compname",
                                           {modSpdSearch::LikeContains(value.trimmed())}};
        };
        o.firstRowWhenNone = false;
        modSpdSearch::BindTypeAhead(box, list, o);
    };
    bind(*username, *lstUser, QStringLiteral("codeuser"));
    bind(*compname, *lstCode, QStringLiteral("codecomp"));

    // Load.
    sp->SetMaxRows(0);
    const QDate today = Today();
    fndEday[0]->SetDate(QDate(today.year(), today.month(), 1));
    fndEday[1]->SetDate(today);
    Form_Resize();
}

frm계산서발행원장::~frm계산서발행원장()
{
    for (ListBox* l : {lstUser, lstCode})
        if (l)
            modSpdSearch::HideNameList(*l);
}

QSize frm계산서발행원장::clientSize() const
{
    return FillSize(*this, QSize(Px(15060), Px(7380)));
}

// Lays the form out in twips. At a client height of 7380 the list runs from 1680 to 6855 and the
// totals bar from 6840 to 7230, so their edges overlap by 15. On a very low window the list keeps
// 600 twips and the bar stops at 2280, where the list then ends.
void frm계산서발행원장::Form_Resize()
{
    const QSize client = clientSize();
    setGeometry(0, 0, client.width(), client.height());
    backPanel->setGeometry(0, 0, client.width(), client.height());
    const double W = Vb::Twips(client.width()), H = Vb::Twips(client.height());
    SSPanel4->setGeometry(Px(4380), Px(120), Px(std::max(0.0, W - 4515)), Px(840));
    const double inner = std::max(600.0, W - 285);
    SSPanel2->setGeometry(Px(120), Px(1080), Px(inner), Px(540));
    sp->Move(120, 1680, inner, std::max(600.0, H - 2205));
    spb->Move(120, std::max(1680.0 + 600, H - 540), inner, 390);
    fitColumns();
    modSpread::SetupTotalsBar(*sp, *spb);
}

void frm계산서발행원장::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        Form_Resize();
    }
    modTab::OnFormActivate(this);
}

// The two name columns share the spare width of the list (a negative spare narrows them).
void frm계산서발행원장::fitColumns()
{
    // The sum covers the row head, column 0, and the visible columns; 420 twips are held back.
    // With a list of 14775 twips and 14055 used, spare is 300 and each name column gains 150. The
    // new widths build on the present ones, so a second call at the same size finds hardly any
    // spare, unless a column has hit its lower limit.
    double used = Spread::ColWidthToTwips(sp->ColWidth(0));
    for (int c = 1; c <= sp->MaxCols(); ++c)
        if (!sp->ColHidden(c))
            used += Spread::ColWidthToTwips(sp->ColWidth(c));
    const double spare = Vb::Twips(sp->width()) - used - 420;
    for (int c : {2, 3}) {
        const double w = Spread::ColWidthToTwips(sp->ColWidth(c)) + spare / 2;
        sp->SetColWidth(c, std::max(1.0, Spread::TwipsToColWidth(std::max(0.0, w))));
    }
    sp->SetRowHeight(-1, 12.27);
    sp->SetRowHeight(0, 17.73);
}

void frm계산서발행원장::버튼배열_Click(int index)
{
    switch (index) {
    case 0: QueryLedger(); break;
    case 1: PrintLedger(); break;
    case 2: ExportLedger(); break;
    case 3:
        modTab::OnFormUnload();
        close();
        break;
    case 4: PrintSummaryTables(); break;
    default: break;
    }
}

void frm계산서발행원장::S_Button_Click()
{
    if (S_Button->Caption() == QStringLiteral("예정")) {
        S_Button->SetCaption(QStringLiteral("확정"));
        S_Button->SetForeColor(kRed);
    } else {
        S_Button->SetCaption(QStringLiteral("예정"));
        S_Button->SetForeColor(kBlue);
    }
}

// The dates are bound as six-digit text, 240301 for 1 March 2024, and both ends belong to the
// period. On 매출 rows the first name box is matched with leftCompname and the second with
// rightCompname; on 매입 rows the two columns change places.
void frm계산서발행원장::BuildLedgerFilter(QString& sql, QVariantList& params) const
{
    sql += QStringLiteral(" and eday >= ? and eday <= ?");
    params << Vb::FormatDate(fndEday[0]->ShownDate(), "yymmdd") << Vb::FormatDate(fndEday[1]->ShownDate(), "yymmdd");
    const bool sales = chk구분[0]->isChecked(), purchase = chk구분[1]->isChecked();
    NameCondition(sql, params, username->TextVal().trimmed(), sales, purchase, "leftCompname", "rightCompname");
    NameCondition(sql, params, compname->TextVal().trimmed(), sales, purchase, "rightCompname", "leftCompname");
}

QString frm계산서발행원장::LedgerSql(QVariantList& params) const
{
    // The list shows "yymmdd" with today's century in front.
    params = {Vb::FormatDate(Today(), "yyyy").left(2)};
    // The century is the first placeholder, so params is assigned above rather than appended to,
    // and the filter's values follow. With century 20, an eday of 240301 comes out as 2024-03-01.
    // The condition "true" gives the filter's first "and" something to attach to.
    QString sql = QStringLiteral(
        "select ? || left(eday, 2) || '-' || substr(eday, 3, 2) || '-' || right(eday, 2) as 날짜, "
        "leftCompname, rightCompname, gubun, stotal, svat, coalesce(stotal, 0) + coalesce(svat, 0) as 합계액, ID "
        "from formain where true");
    BuildLedgerFilter(sql, params);
    sql += QStringLiteral(" order by eday, ID");
    return sql;
}

// Refills the list and the totals bar. The list is emptied first, so after a failed query, when
// Run returns false, it stays empty and the sums show blank.
void frm계산서발행원장::QueryLedger()
{
    sp->SetMaxRows(0);
    sp->SetReDraw(false);
    QVariantList params;
    gSqlText = LedgerSql(params);
    ColumnResult rows;
    Runner run;
    const QString sql = gSqlText;
    const bool ok = run.Run(gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); });
    if (ok)
        sp->LoadRows(rows, rows.Resolve({{"날짜", 1}, {"leftCompname", 2}, {"rightCompname", 3}, {"gubun", 4},
                                         {"stotal", 5}, {"svat", 6}, {"합계액", 7}, {"ID", 8}}));
    sp->SetRowHeight(-1, 12.27);
    // The totals bar: the sums of the three amount columns, straight from the rows (whole cents).
    std::array<qint64, 3> cents{};
    if (ok) {
        const int fields[] = {rows.FieldIndex("stotal"), rows.FieldIndex("svat"), rows.FieldIndex("합계액")};
        // Amounts are added as integers so that the sums do not drift as added doubles can: 1000.5
        // twice is 100050 twice, 200100 in all, shown as 2001.
        for (int r = 0; r < rows.RowCount(); ++r)
            for (size_t k = 0; k < 3; ++k)
                cents[k] += std::llround(rows.Number(r, fields[k]) * 100.0);
    }
    if (spb->MaxRows() < 1)
        spb->SetMaxRows(1);
    spb->SetEventEnabled(false);
    for (int c = 1; c <= sp->MaxCols(); ++c) {
        // Columns 5, 6 and 7 take cents 0, 1 and 2. Other columns and zero sums are written as
        // blank, which also wipes an earlier query's figures.
        const qint64 v = c >= 5 && c <= 7 ? cents[size_t(c - 5)] : 0;
        spb->SetText(c, 1, v != 0 ? QString::number(double(v) / 100.0, 'g', 15) : QString());
    }
    spb->SetEventEnabled(true);
    sp->SetReDraw(true);
}

void frm계산서발행원장::PrintLedger()
{
    if (sp->MaxRows() == 0) {
        MsgBox(QStringLiteral("인쇄할 자료가 없습니다."), MsgIcon::Question);
        return;
    }
    modPrint::CopyGridForPrint(*sp, modPrint::spp(), spb);
    modPrint::spp().PrintHeader = modPrint::ReportHeader(QStringLiteral("계산서 발행내역"), 28, fndEday[0]->ShownDate(),
                                                         fndEday[1]->ShownDate(), modPrint::PrintDateLineRight());
    modPrint::PreviewSpreadPrint(QString());
    sp->setFocus();
}

void frm계산서발행원장::ExportLedger()
{
    const QString name = "계산서발행내역_" + Vb::FormatDate(fndEday[0]->ShownDate(), "yyyymmdd") + "~"
                         + Vb::FormatDate(fndEday[1]->ShownDate(), "yyyymmdd");
    ExportSpreadToCsv(*sp, name);
}

// The counterpart is the right-hand party of a 매출 row and the left-hand one of a 매입 row. Rows
// group by number and name together, so one number under two names makes two counterparts. The
// ledger filter keeps its own gubun test: with a name typed and only the 매출 box checked, the 매입
// side comes back empty.
std::vector<IssueLedger::Counterpart> frm계산서발행원장::AggregateSide(const QString& gubun) const
{
    const bool sales = gubun == QStringLiteral("매출");
    const QString p = sales ? QStringLiteral("right") : QStringLiteral("left");
    QVariantList params{gubun};
    // The invoices of one group may differ in uptae and jongmok; max picks a single value for the
    // row, and coalesce replaces null.
    QString sql = QStringLiteral(
                      "select %1Number as vnumber, %1Compname as compname, coalesce(max(%1Uptae), '') as uptae, "
                      "coalesce(max(%1Jongmok), '') as jongmok, coalesce(sum(stotal), 0) as vtotal, "
                      "coalesce(sum(svat), 0) as vvat, count(eday) as scnt from formain where gubun = ?")
                      .arg(p);
    BuildLedgerFilter(sql, params);
    sql += QStringLiteral(" group by %1Number, %1Compname order by %1Compname nulls first, %1Number nulls first").arg(p);
    gSqlText = sql;
    ColumnResult r;
    // Under this policy a failure leaves as DbError instead of a false result, so an empty vector
    // means that no row matched.
    Runner run(Runner::Policy::Throw);
    run.Run(gCompanyDb, [&](DbConnection& db) { r = FetchColumns(db, sql, params); });
    const int fNumber = r.FieldIndex("vnumber"), fName = r.FieldIndex("compname"), fUptae = r.FieldIndex("uptae"),
              fJongmok = r.FieldIndex("jongmok"), fTotal = r.FieldIndex("vtotal"), fVat = r.FieldIndex("vvat"),
              fCount = r.FieldIndex("scnt");
    std::vector<IssueLedger::Counterpart> rows;
    rows.reserve(size_t(r.RowCount()));
    for (int i = 0; i < r.RowCount(); ++i)
        rows.push_back({r.Text(i, fNumber), r.Text(i, fName), r.Text(i, fUptae), r.Text(i, fJongmok),
                        r.Number(i, fCount), r.Number(i, fTotal), r.Number(i, fVat)});
    return rows;
}

frm계산서발행원장::OwnCompany frm계산서발행원장::ReadOwnCompany() const
{
    Runner run(Runner::Policy::Throw);
    Recordset rs;
    const QString columns = QStringLiteral("select jnumber, compname, jname, jaddr1, jaddr2, juptae, jjongmok from codeuser");
    gSqlText = columns + QStringLiteral(" where defuser = 1 order by ID limit 1");
    run.Open(rs, gCompanyDb, gSqlText);
    // With no default row, the same recordset is closed and opened again for the lowest ID. If the
    // table is empty, o keeps its empty texts.
    if (rs.Eof()) {
        rs.Close();
        gSqlText = columns + QStringLiteral(" order by ID limit 1");
        run.Open(rs, gCompanyDb, gSqlText);
    }
    OwnCompany o;
    if (!rs.Eof()) {
        o.jnumber = rs.Text("jnumber");
        o.compname = rs.Text("compname");
        o.jname = rs.Text("jname");
        o.address = rs.Text("jaddr1") + " " + rs.Text("jaddr2");
        o.juptae = rs.Text("juptae");
        o.jjongmok = rs.Text("jjongmok");
    }
    rs.Close();
    return o;
}

PrintSurface& frm계산서발행원장::Surface() const { return surface_ ? *surface_ : modPrint::Printer(); }

// Draws the chosen tables one after the other; a null pointer leaves a side out. surface_ points
// at target meanwhile and is put back afterwards, also after a DbError. Drawing can raise that
// error because the sheet values read the own-company row; the result is then false and the caller
// drops the recording.
bool frm계산서발행원장::composeTables(PrintSurface& target, bool allPages, int from, int to,
                                     const std::vector<IssueLedger::Counterpart>* sales,
                                     const std::vector<IssueLedger::Counterpart>* purchase)
{
    PrintSurface* before = surface_;
    surface_ = &target;
    bool drewSheet = false;
    auto table = [&](Side side, const std::vector<IssueLedger::Counterpart>& rows) {
        // Summed over all rows of the side, so the 갑 sheet shows full totals even when the page
        // range leaves rows out.
        const IssueLedger::Totals t = IssueLedger::Sum(rows);
        for (size_t i = 0; i < rows.size(); ++i) {
            // Serials start at 1 in each table, and the page follows from the serial alone, so the
            // page range applies to each table separately.
            const short n = short(i + 1);
            const IssueLedger::Placement at = IssueLedger::PlaceRow(n);
            const bool printed = IssueLedger::PagePrinted(at.page, allPages, from, to);
            if (!printed)
                continue;
            // A sheet is drawn when its first row comes up, so a skipped page leaves no frame
            // behind. drewSheet is shared by both tables: the second starts on a new page if the
            // first drew anything, and no blank page leads the job.
            if (at.opensSheet) {
                if (drewSheet)
                    target.NewPage();
                if (at.sheet == IssueLedger::Placement::Sheet::Gap)
                    drawGapSheet(side, t.counterparts, t.invoices, t.supply, t.tax);
                else
                    drawEulSheet(side);
                drewSheet = true;
            }
            s_RowTop = at.rowTop;
            const auto& r = rows[i];
            Print_Data_CA(n, r.number, r.name, r.count, r.supply, r.tax, r.jongmok, r.uptae);
            s_RowTop += 1.6;
        }
    };
    bool ok = true;
    try {
        if (sales)
            table(Side::Sales, *sales);
        if (purchase)
            table(Side::Purchase, *purchase);
    } catch (const DbError& e) {
        ShowDataError(e.code(), e.description());
        ok = false;
    }
    surface_ = before;
    return ok;
}

void frm계산서발행원장::PrintSummaryTables()
{
    if (sp->MaxRows() == 0) {
        MsgBox(QStringLiteral("인쇄할자료가 없습니다!!"), MsgIcon::Question);
        return;
    }
    {
        pop출력범위설정 dlg(this);
        seams().ExecDialog(dlg);
    }
    if (gPrintRangeCancelled == 1)
        return;
    {
        popFsourceSelect choice(*this);
        seams().ExecDialog(choice);
        // Flags from an earlier run would otherwise still stand after an unanswered pop-up, and
        // that choice would be printed again.
        if (!choice.Answered()) {
            s_IN = 0;
            s_OUT = 0;
        }
    }
    if (s_IN != -1 && s_OUT != -1)
        return;

    // Both tables are read and checked before anything is drawn.
    std::vector<IssueLedger::Counterpart> sales, purchase;
    try {
        if (s_IN == -1)
            sales = AggregateSide(QStringLiteral("매출"));
        if (s_OUT == -1)
            purchase = AggregateSide(QStringLiteral("매입"));
    } catch (const DbError& e) {
        ShowDataError(e.code(), e.description());
        return;
    }
    if (!IssueLedger::TableFits(sales) || !IssueLedger::TableFits(purchase)) {
        MsgBox(QStringLiteral("집계표 칸에 들어가지 않는 금액이나 매수가 있어 인쇄할 수 없습니다."), MsgIcon::Question);
        return;
    }

    RecordingSurface job;
    if (!composeTables(job, gPrintAllPages == 1, gPrintFromPage, gPrintToPage, s_IN == -1 ? &sales : nullptr,
                       s_OUT == -1 ? &purchase : nullptr))
        return;
    // Nothing was recorded when the filter or the page range left no row, so no print job is
    // started.
    if (job.ops.empty())
        return;
    // The document name and page layout are set ahead of Replay; EndDoc comes last and closes the
    // job.
    PrintSurface& printer = modPrint::Printer();
    printer.SetDocName(windowTitle());
    printer.SetPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    IssueLedger::Replay(job, printer);
    printer.EndDoc();
}
