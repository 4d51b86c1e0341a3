/*
 * Shows one client's ledger for a span of whole months, opening with the balance brought forward.
 * The database works out the running balance in the statement from LedgerSql; 조회 loads the result
 * into sp, colours the collected lines and puts the debit and credit sums in spb. 인쇄 and 엑셀저장 take
 * their data from the filled grid, so a query has to come first. A double click on a collected
 * line opens frm수불관리 at its collection day.
 */
#include "dormant/receipts/frm거래처원장.h"

#include "controls/GridExport.h"
#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "dormant/receipts/ReceiptsWindow.h"
#include "dormant/receipts/frm수불관리.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/MenuRights.h"
#include "shell/Seams.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"
#include "shellui/frmMain.h"

#include <QCheckBox>
#include <QLabel>

using namespace modMain;
using Vb::Px;

namespace {
constexpr double kAmountMax = 9999999999.0;
// The rights are looked up under this id, which differs from the class name; both printing and
// exporting ask for "출력" under it.
const QString kMenuId = QStringLiteral("frm매출매입상세");
} // namespace

frm거래처원장::frm거래처원장(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("매입매출현황상세"));
    backPanel = new QWidget(this);
    SSPanel2 = new QWidget(backPanel);
    SSPanel2->setAutoFillBackground(true);
    auto caption = [this](const QString& text, double x) {
        auto* l = new rLabel(SSPanel2);
        l->SetCaption(text);
        l->Move(x, 120, 1185, 420);
    };
    caption(QStringLiteral("조회기간"), 120);
    for (int i = 0; i < 2; ++i) {
        // a month of the period: always a date, no "no date" box
        auto* d = new rDatePicker(SSPanel2);
        d->check->setVisible(false);
        d->setGeometry(Px(i == 0 ? 1350 : 3150), Px(120), Px(1455), Px(420));
        fndEday[size_t(i)] = d;
    }
    auto* tilde = new QLabel(QStringLiteral("~"), SSPanel2);
    tilde->setAttribute(Qt::WA_TranslucentBackground);
    tilde->adjustSize();
    tilde->move(Px(2910), Px(225));
    caption(QStringLiteral("거래처명"), 4680);
    업체명 = new rTextBox(SSPanel2);
    업체명->Move(5910, 120, 2265, 420);
    업체명->SetAutoMove(1);
    modIME::SetImeHangul(&업체명->Edit());
    static const char* captions[] = {"조회", "인쇄", "엑셀로", "닫기"};
    for (int i = 0; i < 4; ++i) {
        // The buttons get no position here. Form_Resize places them, since they are measured from
        // the right edge of the panel.
        auto* b = new rButton(SSPanel2);
        b->Index = i;
        b->SetCaption(QString::fromUtf8(captions[i]));
        b->Click = [this, i] { 버튼배열_Click(i); };
        버튼배열[size_t(i)] = b;
    }

    sp = new Spread(backPanel);
    spb = new Spread(backPanel);
    sp->SetMaxCols(6);
    // The order must match the select list of LedgerSql: its columns are used by position, and the
    // sums and the double click rely on these places too.
    static const char* heads[] = {"거래일자", "수금일자", "적요", "차변", "대변", "잔액"};
    static const double widths[] = {11.25, 11.25, 45.35, 14.58, 14.58, 14.58};
    for (int c = 1; c <= 6; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        sp->SetColWidth(c, widths[c - 1]);
    }
    sp->Block(-1, -1, -1, -1).SetLock(true);
    sp->Column(1).SetHAlign(HAlign::Center);
    sp->Column(2).SetHAlign(HAlign::Center);
    sp->Column(3).SetHAlign(HAlign::Left);
    sp->Block(4, -1, 6, -1).SetType(CellType::Number).SetNumber(0, true, -kAmountMax, kAmountMax);
    sp->SetRowHeight(0, 18.2);
    sp->SetOperationMode(OperationMode::SingleSelect);
    sp->DblClick = [this](int col, int row) { sp_DblClick(col, row); };
    sp->ColWidthChange = [this](int, int) { modSpread::SetupTotalsBar(*sp, *spb); };
    sp->TopLeftChange = [this](int, int, int newLeft, int) { spb->SetLeftCol(newLeft); };

    lstCode = new ListBox(this);
    lstCode->hide();
    modSpdSearch::TypeAhead o;
    o.query = [](const QString& value, bool) {
        return modSpdSearch::NameQuery{
            "select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\' order by 거래처명",
            {modSpdSearch::LikeContains(value.trimmed())}};
    };
    o.firstRowWhenNone = false;
    o.onlyRowElseEmpty = true;
    o.picked = [this](const QString&) {
        업체명->Edit().selectAll();
        short tab = 13;
        EnterKeyToTab(tab);
    };
    // Enter without a list only moves on; it does not query.
    o.enter = [](short& keyCode) { EnterKeyToTab(keyCode); };
    modSpdSearch::BindTypeAhead(*업체명, *lstCode, o);

    sp->SetMaxRows(0);
    const QDate today = Today();
    // Starts with the first of the current month up to today; 조회 widens whatever is chosen to full
    // months.
    fndEday[0]->SetDate(QDate(today.year(), today.month(), 1));
    fndEday[1]->SetDate(today);
    Form_Resize();
}

frm거래처원장::~frm거래처원장()
{
    if (lstCode)
        modSpdSearch::HideNameList(*lstCode);
}

void frm거래처원장::Form_Resize()
{
    const QSize client = FillSize(*this, QSize(Px(15060), Px(7380)));
    setGeometry(0, 0, client.width(), client.height());
    backPanel->setGeometry(0, 0, client.width(), client.height());
    const double W = Vb::Twips(client.width()), H = Vb::Twips(client.height());
    const double inner = std::max(600.0, W - 285);
    SSPanel2->setGeometry(Px(120), Px(120), Px(inner), Px(660));
    // Distances from the panel's right edge to each button's left side. The last, 1245, is the
    // width of 1125 plus a margin of 120, and the others follow in steps of 1170. On a narrow
    // panel the position stops at 0.
    const double fromRight[] = {4755, 3585, 2415, 1245};
    for (int i = 0; i < 4; ++i)
        버튼배열[size_t(i)]->Move(std::max(0.0, inner - fromRight[i]), 120, 1125, 420);
    sp->Move(120, 870, inner, std::max(600.0, H - 2205));
    spb->Move(120, std::max(1470.0, H - 540), inner, 390);
    ReceiptsWindow::ShareSpareWidth(*sp, 6, 420, {3});
    sp->SetRowHeight(-1, gRowHeight > 0 ? gRowHeight : 12.27);
    sp->SetRowHeight(0, 18.2);
    modSpread::SetupTotalsBar(*sp, *spb);
}

void frm거래처원장::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ReceiptsWindow::Shown(*this, *this, shown_);
}

void frm거래처원장::버튼배열_Click(int index)
{
    // The numbers are the places in the constructor's captions array, so a change of order there
    // has to be repeated here.
    switch (index) {
    case 0: 조회(); break;
    case 1: 인쇄(); break;
    case 2: 엑셀저장(); break;
    case 3:
        modTab::OnFormUnload();
        close();
        break;
    default: break;
    }
}

// Takes five parameters in the order client, start, start, end, client; the first two serve the
// opening balance and the last three the lines of the period.
QString frm거래처원장::LedgerSql()
{
    // The opening sum covers lines from 2009-01-01 up to the start and also those dated
    // 1900-01-01. Each later balance adds debit less credit: from 100000, a debit of 50000 gives
    // 150000 and a credit of 30000 then 120000. Window and final sort must use the same order
    // (month, 순서, 일련번호), or the balances would not add up down the page; k keeps the opening row
    // on top. Within a month 순서 decides, not the day. Zero amounts become null.
    return QStringLiteral(
        "with o as (select coalesce(sum(차변 - 대변), 0) as 금액 from 거래처원장 where 거래처명 = ?"
        "   and ((날짜 >= '2009-01-01' and 날짜 < ?) or 날짜 = '1900-01-01')),"
        " l as (select 날짜, 수금일, 적요, 차변, 대변, left(날짜, 7) as m, 순서, 일련번호 from 거래처원장"
        "   where 날짜 >= ? and 날짜 <= ? and 거래처명 = ?)"
        " select 날짜, 수금일, 적요, 차변, 대변, 잔액 from ("
        " select ''::text as 날짜, ''::text as 수금일, '이월'::text as 적요, null::numeric as 차변, null::numeric as 대변,"
        "   (select 금액 from o) as 잔액, 0 as k, ''::text as m, null::integer as 순서, 0::bigint as 일련번호"
        " union all"
        " select 날짜, coalesce(수금일, ''), 적요, nullif(coalesce(차변, 0), 0), nullif(coalesce(대변, 0), 0),"
        "   (select 금액 from o) + sum(coalesce(차변, 0) - coalesce(대변, 0))"
        "     over (order by m, 순서 nulls first, 일련번호 rows unbounded preceding), 1, m, 순서, 일련번호 from l"
        ") t order by k, m, 순서 nulls first, 일련번호");
}

void frm거래처원장::조회()
{
    const QString client = 업체명->TextVal();
    if (client.isEmpty()) {
        MsgBox(QStringLiteral("거래처명을 입력하세요."), MsgIcon::Question);
        업체명->SetFocus();
        return;
    }
    const QDate a = fndEday[0]->ShownDate(), b = fndEday[1]->ShownDate();
    // Only year and month of the chosen dates count: 2024-02-10 as both start and end gives
    // 2024-02-01 to 2024-02-29.
    const QString start = QDate(a.year(), a.month(), 1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString end = QDate(b.year(), b.month(), 1).addMonths(1).addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    sp->SetMaxRows(0);
    sp->SetReDraw(false);
    // The opening row "이월", then the period's lines with the running balance, in one statement.
    const QString sql = LedgerSql();
    const QVariantList params{client, start, start, end, client};
    ColumnResult rows;
    if (!ReceiptsWindow::ReadCompany(sql, params, rows)) {
        sp->SetReDraw(true);
        return;
    }
    sp->LoadRows(rows, rows.ByPosition(1));
    // Collected lines in dark blue, and the debit and credit sums (each amount as the grid shows it,
    // whole won) for the totals bar, in one pass over the result.
    std::vector<int> collected;
    double debit = 0, credit = 0;
    for (int i = 0; i < rows.RowCount(); ++i) {
        // Result row 0 is the opening row and is left out. Grid rows count from 1, hence i + 1.
        if (i > 0 && !rows.Raw(i, 1).isEmpty())
            collected.push_back(i + 1);
        // Rounding before adding makes the bar agree with the visible cells: 1000.5 and 2000.5
        // show as 1001 and 2001, and the bar gives 3002, not 3001.
        debit += Vb::RoundHalfAway(rows.Number(i, 3));
        credit += Vb::RoundHalfAway(rows.Number(i, 4));
    }
    CellStyle blue;
    // Marks the text colour as the one attribute this style sets.
    blue.set = CellStyle::Fore;
    blue.v.foreColor = QColor(0, 0, 128);
    sp->ApplyToRows(collected, blue);
    sp->SetRowHeight(-1, gRowHeight > 0 ? gRowHeight : 12.27);
    sp->SetReDraw(true);
    // The whole bar is blanked first because a zero sum is not written below; otherwise the former
    // client's figure would remain.
    for (int c = 1; c <= sp->MaxCols(); ++c)
        spb->SetText(c, 1, QString());
    // Fifteen digits keep the sum out of exponent form: 1234567 stays "1234567", where the default
    // of six would give "1.23457e+06".
    if (debit != 0)
        spb->SetText(4, 1, QString::number(debit, 'g', 15));
    if (credit != 0)
        spb->SetText(5, 1, QString::number(credit, 'g', 15));
}

void frm거래처원장::인쇄()
{
    if (!Func::CheckMenuRight(kMenuId, QStringLiteral("출력"), false))
        return;
    if (sp->MaxRows() == 0) {
        MsgBox(QStringLiteral("인쇄할 자료가 없습니다."), MsgIcon::Question);
        return;
    }
    // The grid and its totals bar are copied to the print sheet first; the width and heading set
    // next belong to that copy, so the screen keeps its own layout.
    modPrint::CopyGridForPrint(*sp, modPrint::spp(), spb);
    modPrint::spp().SetColWidth(3, 53);
    modPrint::spp().PrintHeader = modPrint::ReportHeader(QStringLiteral("매입매출현황상세"), 28, fndEday[0]->ShownDate(),
                                                         fndEday[1]->ShownDate(),
                                                         modPrint::ClientDateLine(업체명->TextVal()));
    modPrint::PreviewSpreadPrint(QString());
    sp->setFocus();
}

void frm거래처원장::엑셀저장()
{
    if (!Func::CheckMenuRight(kMenuId, QStringLiteral("출력"), false))
        return;
    // The name carries the chosen months: January to March 2024 ends in "_202401~202403".
    ExportSpreadToCsv(*sp, "매입매출현황상세_" + Vb::FormatDate(fndEday[0]->ShownDate(), "yyyymm") + "~"
                               + Vb::FormatDate(fndEday[1]->ShownDate(), "yyyymm"));
}

// Column 2 holds the collection day. The opening row and lines not yet collected have no valid
// date there, so a double click on them does nothing.
void frm거래처원장::sp_DblClick(int, int row)
{
    if (row < 1 || row > sp->MaxRows())
        return;
    const QDate day = QDate::fromString(sp->GetText(2, row).trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return;
    // The cast gives null when no window of this type comes back, and the jump is then dropped.
    auto* w = dynamic_cast<frm수불관리*>(frmMain::instance().ShowTaskWindow(QStringLiteral("frm수불관리")));
    if (!w)
        return;
    w->fndEday->SetDate(day);
    w->raise();
    // Lets events still waiting from the opening and the change of day run first, so that
    // data_load comes last and the list ends up on the chosen day.
    seams().DoEvents();
    seams().DoEvents();
    w->data_load();
}
