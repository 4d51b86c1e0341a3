// frm거래대금조회: the trade payments inquiry.
#include "reports/frm거래대금조회.h"

#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rDatePicker.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/MenuRights.h"
#include "shell/modMain.h"

#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

using namespace modMain;
using Vb::Px;

// Lists receipts and payments of a period with the party in the column of its side, narrowed by an
// exact party name and by three option buttons. The constructor sets up the filter row and six
// columns and ties the buttons to the actions. LoadPaymentList builds the statement from the
// current boxes, fills the grid and sums it into the totals bar. Print and export work through the
// frame's own helpers.
frm거래대금조회::frm거래대금조회(QWidget* parent) : ReportFrame(QStringLiteral("frm거래대금조회"), false, 4, parent)
{
    setWindowTitle(QStringLiteral("거래대금조회"));
    sideMargin = 285;
    rLabel2->Move(2700, 120, 1185, 420);
    fndEday[0]->setGeometry(Px(3930), Px(120), Px(1365), Px(420));
    fndEday[1]->setGeometry(Px(5340), Px(120), Px(1365), Px(420));
    tilde->setVisible(false);
    rLabel1->SetCaption(QStringLiteral("거래처명"));
    rLabel1->Move(6720, 120, 1185, 420);
    업체명->Move(7950, 120, 2265, 420);
    rLabel1->setVisible(true);
    업체명->setVisible(true);
    // A box narrower than a date in its font widens, and what stands right of it moves along.
    const int grow = std::max(0, rDatePicker::DateEditWidth(*fndEday[0]) - fndEday[0]->width());
    // Example: a box 91 pixels wide that needs 100 gives a growth of 9. The first box widens by 9,
    // the second moves by 9 and widens by 9, and the label and party box move by 18. A box already
    // wide enough gives 0 and nothing moves.
    fndEday[0]->resize(fndEday[0]->width() + grow, fndEday[0]->height());
    fndEday[1]->setGeometry(fndEday[1]->x() + grow, fndEday[1]->y(), fndEday[1]->width() + grow, fndEday[1]->height());
    for (QWidget* w : std::initializer_list<QWidget*>{rLabel1, 업체명})
        w->move(w->x() + 2 * grow, w->y());
    const char* const options[] = {"전체", "입금", "출금"};
    for (int i = 0; i < 3; ++i) {
        조회구분[i] = new QRadioButton(QString::fromUtf8(options[i]), SSPanel2);
        조회구분[i]->setGeometry(Px(10350 + i * 720), Px(210), Px(735), Px(255));
        connect(조회구분[i], &QRadioButton::clicked, this, [this] { LoadPaymentList(); });
    }
    // The buttons react to clicked, which setChecked does not emit, so this preselection starts no
    // query.
    조회구분[0]->setChecked(true);

    const char* const heads[] = {"처리일자", "입금(매출처)", "출금(매입처)", "입금액", "출금액", "처리내용"};
    const double widths[] = {14.08, 19, 19, 16.25, 16.25, 37};
    sp->SetMaxCols(6);
    for (int c = 1; c <= 6; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        sp->SetColWidth(c, widths[c - 1]);
    }
    sp->SetRowHeight(0, 18.2);
    // The block sets all six columns to locked left-aligned text first; the lines after it
    // override single columns and must stay behind it.
    sp->Block(1, -1, 6, -1).SetType(CellType::Edit).SetLock(true).SetHAlign(HAlign::Left);
    sp->Column(1).SetHAlign(HAlign::Center);
    for (int c : {4, 5})
        sp->Column(c).SetType(CellType::Number).SetNumber(0, true, -9999999999.0, 9999999999.0).SetHAlign(HAlign::Right);
    fitColumns = {6};

    ButtonClick = [this](int index) {
        switch (index) {
        case 0: LoadPaymentList(); break;
        case 1: PrintPaymentList(); break;
        case 2: ExportPaymentList(); break;
        case 3: CloseWindow(); break;
        default: break;
        }
    };
    BindClientsAndVehicles();
    FinishLoad();
}

void frm거래대금조회::LoadPaymentList()
{
    sp->SetReDraw(false);
    QString sql = QStringLiteral(
        "select 일련번호, 날짜, 거래처명, 차량번호, 회계거래처, 수금액, 출금액, 메모 from vw_회계목록 "
        "where 날짜 between ? and ?");
    QVariantList params{FromText(), ToText()};
    const QString party = 업체명->TextVal();
    // The same name is bound twice, once for the client and once for the vehicle column. It must
    // match in full, and an empty box leaves the party open.
    if (!party.isEmpty()) {
        sql += QStringLiteral(" and (거래처명 = ? or 차량번호 = ?)");
        params << party << party;
    }
    // 구분 0 stands for receipts and 1 for payments; the first button adds no condition.
    if (조회구분[1]->isChecked())
        sql += QStringLiteral(" and 구분 = 0");
    else if (조회구분[2]->isChecked())
        sql += QStringLiteral(" and 구분 = 1");
    sql += QStringLiteral(" order by 일련번호");
    ColumnResult rows;
    Runner run(Runner::Reopen::All, true);
    if (!list->Fetch(run, gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;
    sp->SetMaxRows(rows.RowCount());
    for (int r = 0; r < rows.RowCount(); ++r) {
        const int row = r + 1;
        sp->SetText(1, row, rows.Text(r, 1));
        const QString client = rows.Text(r, 2).trimmed(), vehicle = rows.Text(r, 3).trimmed();
        const QString booked = rows.Text(r, 4).trimmed();
        // A non-zero 수금액 alone decides the side, so a row with both amounts zero goes to the
        // payment column. The name is the client, else the vehicle, else the booked account: with
        // only a booked account and 50000 received, the account goes to column 2 and 50000 to
        // column 4.
        const bool received = rows.Number(r, 5) != 0;
        if (client.isEmpty() && vehicle.isEmpty())
            sp->SetText(received ? 2 : 3, row, booked);
        else if (received)
            // a receipt from a vehicle shows the vehicle rather than an empty party
            sp->SetText(2, row, client.isEmpty() ? vehicle : client);
        else
            sp->SetText(3, row, client.isEmpty() ? vehicle : client);
        // Zero amounts are not written, so the cell stays blank instead of showing 0.
        if (rows.Number(r, 5) != 0)
            sp->SetText(4, row, rows.Text(r, 5));
        if (rows.Number(r, 6) != 0)
            sp->SetText(5, row, rows.Text(r, 6));
        sp->SetText(6, row, rows.Text(r, 7));
    }
    modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
    sp->SetReDraw(true);
}

void frm거래대금조회::PrintPaymentList()
{
    // Narrows the contents column from 37 to 10 for the printout.
    PrintGrid(QStringLiteral("거래대금조회"), 36, {.shape = [](Spread& print) { print.SetColWidth(6, 10); }});
}

void frm거래대금조회::ExportPaymentList() { ExportGridCsv(QStringLiteral("거래대금조회_")); }
