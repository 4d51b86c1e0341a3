/*
 * Sets the VAT of sales invoices beside that of purchase invoices for a period, with sums and
 * difference in a one-row sheet below. sp_load reads both kinds in one query and deals the rows to
 * the left or right half, each with its own row counter, so two invoices on one line have nothing
 * to do with each other. It runs from the search button, from Enter in the client box and when the
 * window is activated with an empty list. The totals sheet sp1 has to follow the column widths and
 * sideways scrolling of sp, or its sums stand under the wrong columns.
 */
#include "dormant/receipts/frm부가세정산서.h"

#include "controls/ListBox.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "dormant/receipts/ReceiptsWindow.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"

#include <QEvent>
#include <QTimer>
#include <QLabel>

using namespace modMain;
using Vb::Px;

namespace {
constexpr double kAmountMax = 9999999999.0;
}

frm부가세정산서::frm부가세정산서(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("부가세정산서"));
    SSPanel7 = new QWidget(this);
    SSPanel4 = new QWidget(SSPanel7);
    SSPanel4->setAutoFillBackground(true);
    auto label = [this](const QString& text, double x, double w) {
        auto* l = new QLabel(text, SSPanel4);
        l->setGeometry(Px(x), Px(180), Px(w), Px(420));
        l->setAlignment(Qt::AlignCenter);
    };
    label(QStringLiteral("기 간"), 270, 1095);
    label(QStringLiteral("~"), 3350, 200);
    // Wider than designed so that a whole date shows beside the no-date box.
    for (int i = 0; i < 2; ++i) {
        // The boxes start at 1440 and 3570. The first ends at 3290, which leaves room for the "~"
        // at 3350 to 3550.
        fndEday[size_t(i)] = new rDatePicker(SSPanel4);
        fndEday[size_t(i)]->setGeometry(Px(1440 + 2130 * i), Px(225), Px(1850), Px(330));
    }
    label(QStringLiteral("거래처명"), 5600, 1095);
    compname = new rTextBox(SSPanel4);
    compname->Move(6740, 200, 3015, 330);
    modIME::SetImeHangul(&compname->Edit());
    compname->KeyDown = [this](short& keyCode, short&) {
        if (keyCode == 13)
            sp_load();
    };
    // Only slots 3 and 4 of cmdArr get a button; the others stay null, so a loop over the array
    // has to check for that.
    for (int i : {3, 4}) {
        auto* b = new rButton(SSPanel4);
        b->Index = i;
        b->SetCaption(i == 3 ? QStringLiteral("  닫기") : QStringLiteral("  검 색"));
        b->Click = [this, i] { cmdArr_Click(i); };
        cmdArr[size_t(i)] = b;
    }

    sp = new Spread(SSPanel7);
    sp1 = new Spread(SSPanel7);
    sp->SetMaxCols(7);
    // Columns 1 to 3 are sales and 5 to 7 purchases; column 4 is a thin divider. sp_load counts on
    // this spacing of four between the halves.
    static const char* heads[] = {"계산서작성일자", "거래처", "부가세예수금", " ", "계산서영수일자", "거래처", "부가세대급금"};
    static const double widths[] = {14, 30, 14, 0.35, 14, 30, 14};
    for (int c = 1; c <= 7; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        sp->SetColWidth(c, widths[c - 1]);
    }
    sp->Block(-1, -1, -1, -1).SetLock(true);
    for (int c : {1, 5})
        sp->Column(c).SetHAlign(HAlign::Center);
    for (int c : {2, 4, 6})
        sp->Column(c).SetHAlign(HAlign::Left);
    for (int c : {3, 7})
        sp->Column(c).SetType(CellType::Number).SetNumber(0, true, -kAmountMax, kAmountMax);
    sp->SetUserColAction(2);
    sp->SetOperationMode(OperationMode::SingleSelect);
    // A column widened by the user is carried over to the totals bar at once; the next handler
    // does the same for sideways scrolling.
    sp->ColWidthChange = [this](int, int) { modSpread::SetupTotalsBar(*sp, *sp1); };
    sp->TopLeftChange = [this](int, int, int newLeft, int) { sp1->SetLeftCol(newLeft); };

    lstfCode = new ListBox(this);
    lstfCode->hide();
    lstfCode->MouseMove = [this](short&, short&, float&, float& y) { modSpdSearch::NameListMouseMove(*lstfCode, y); };
    lstfCode->MouseDown = [this](short&, short&, float&, float&) {
        // The hover index is kept outside this list, so it is checked against the list's own count
        // before use.
        const int hover = modSpdSearch::gNameListHoverIndex;
        if (hover >= 0 && hover < lstfCode->ListCount())
            lstfCode->SetListIndex(hover);
        modSpdSearch::HideNameList(*lstfCode);
    };

    // One month back (the day clamped), plus one day, to today.
    const QDate today = Today();
    // On 15 May this gives 16 April. On 31 March 2024 the month before has no 31st, so the date is
    // clamped to 29 February and the period starts on 1 March.
    fndEday[0]->SetDate(today.addMonths(-1).addDays(1));
    fndEday[1]->SetDate(today);
    sp->SetMaxRows(0);
    Form_Resize();
}

frm부가세정산서::~frm부가세정산서()
{
    if (lstfCode)
        modSpdSearch::HideNameList(*lstfCode);
}

void frm부가세정산서::Form_Resize()
{
    const QSize client = FillSize(*this, QSize(Px(15060), Px(7380)));
    setGeometry(0, 0, client.width(), client.height());
    SSPanel7->setGeometry(0, 0, client.width(), client.height());
    const double W = Vb::Twips(client.width()), H = Vb::Twips(client.height());
    // With the default 15060 by 7380 the sheet is 14805 wide and runs from 870 to 6885. The totals
    // bar starts at 6870, so the two overlap by 15 twips, and it ends 120 above the bottom edge.
    const double inner = std::max(600.0, W - 255);
    SSPanel4->setGeometry(Px(120), Px(120), Px(inner), Px(690));
    cmdArr[3]->Move(std::max(0.0, inner - 1245), 180, 1095, 420);
    cmdArr[4]->Move(std::max(0.0, inner - 2445), 180, 1095, 420);
    sp->Move(120, 870, inner, std::max(600.0, H - 1365));
    sp1->Move(120, std::max(870.0 + 600, H - 510), inner, 390);
    // The columns get their widths first, since the totals bar is set up from the sheet as it then
    // stands.
    fitColumns();
    modSpread::SetupTotalsBar(*sp, *sp1);
}

// Spare width goes to columns 2 and 6, the client names.
void frm부가세정산서::fitColumns()
{
    ReceiptsWindow::ShareSpareWidth(*sp, 7, 420, {2, 6});
    sp->SetRowHeight(-1, 14.32);
    sp->SetRowHeight(0, 17.73);
}

void frm부가세정산서::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ReceiptsWindow::Shown(*this, *this, shown_);
}

bool frm부가세정산서::event(QEvent* e)
{
    const bool r = QWidget::event(e);
    // Loads after the pending events, outside the activation (no events pumped inside it).
    if (e->type() == QEvent::WindowActivate && sp->MaxRows() == 0)
        QTimer::singleShot(0, this, [this] {
            if (sp->MaxRows() == 0)
                sp_load();
        });
    return r;
}

void frm부가세정산서::cmdArr_Click(int index)
{
    if (index == 4) {
        sp_load();
    } else if (index == 3) {
        modTab::OnFormUnload();
        close();
    }
}

void frm부가세정산서::sp_load()
{
    // Rows and totals are emptied before the read, so a failed read leaves a blank sheet and not
    // old sums under a new period.
    sp->SetMaxRows(0);
    if (sp1->MaxRows() < 1)
        sp1->SetMaxRows(1);
    for (int c = 1; c <= sp1->MaxCols(); ++c)
        sp1->SetText(c, 1, QString());
    double salesSum = 0, purchaseSum = 0;
    int salesRow = 0, purchaseRow = 0;
    // Days are bound as six digits, 5 March 2024 as 240305. Such texts sort in date order within
    // one century, and both ends of the period are included.
    QVariantList params{Vb::FormatDate(fndEday[0]->ShownDate(), "yymmdd"),
                        Vb::FormatDate(fndEday[1]->ShownDate(), "yymmdd")};
    QString sql = QStringLiteral(
        "select eday, leftCompname, rightCompname, svat, gubun, ID from 세금계산서 where eday >= ? and eday <= ?");
    const QString name = compname->TextVal().trimmed();
    // The name may stand on either side of the invoice, so the same pattern is bound twice, after
    // the two dates. The order clause has to be added after this optional condition.
    if (!name.isEmpty()) {
        sql += QStringLiteral(" and (leftCompname like ? escape '\\' or rightCompname like ? escape '\\')");
        params << modSpdSearch::LikeContains(name) << modSpdSearch::LikeContains(name);
    }
    sql += QStringLiteral(" order by eday, ID");
    ColumnResult rows;
    if (!ReceiptsWindow::ReadCompany(sql, params, rows))
        return;
    const int fDay = rows.FieldIndex("eday"), fLeft = rows.FieldIndex("leftcompname"),
              fRight = rows.FieldIndex("rightcompname"), fVat = rows.FieldIndex("svat"), fKind = rows.FieldIndex("gubun");
    // Drawing is off while rows are added and on again after the loop; a return put in between
    // would leave the sheet frozen.
    sp->SetReDraw(false);
    for (int r = 0; r < rows.RowCount(); ++r) {
        const double vat = rows.IsNull(r, fVat) ? 0.0 : rows.Number(r, fVat);
        // Everything not marked 매출 counts as a purchase, an empty kind too.
        const bool sales = rows.Text(r, fKind) == QStringLiteral("매출");
        int& counter = sales ? salesRow : purchaseRow;
        ++counter;
        // The sheet grows only when the side being filled passes the longer one so far. The kinds
        // sale, purchase, sale give sales rows 1 and 2 and purchase row 1, so two lines in all.
        if (sp->MaxRows() < counter)
            sp->SetMaxRows(counter);
        const int base = sales ? 1 : 5;
        sp->SetText(base, counter, rows.Text(r, fDay));
        // The name shown is the other party: the right-hand company on a sale, the left-hand one
        // on a purchase.
        sp->SetText(base + 1, counter, rows.Text(r, sales ? fRight : fLeft));
        sp->SetText(base + 2, counter, rows.Text(r, fVat));
        (sales ? salesSum : purchaseSum) += vat;
    }
    sp->SetRowHeight(-1, 14.32);
    sp->SetReDraw(true);
    // A sum of zero leaves its cell blank, as cleared at the start.
    if (salesSum != 0)
        sp1->SetText(3, 1, QString::number(salesSum, 'f', 2));
    if (purchaseSum != 0)
        sp1->SetText(7, 1, QString::number(purchaseSum, 'f', 2));
    // Positive when sales VAT is the larger: 1500000 against 1100000 gives 400000. It is shown
    // without decimals in column 2, beside the sales sum in column 3.
    const double diff = salesSum - purchaseSum;
    if (diff != 0)
        sp1->SetText(2, 1, QStringLiteral("차액 : ") + Func::FormatDecimal(QString::number(diff, 'f', 0), 0));
    sp1->Block(1, 1, sp->MaxCols(), 1).SetBold(true);
    sp1->SetRowHeight(1, 17.4);
}
