// frm수불현황: the purchase/sales status.
#include "reports/frm수불현황.h"

#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/VbCompat.h"
#include "controls/modSpread.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "reports/frm운송현황.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>

using namespace modMain;
using Vb::Px;

namespace {

// Shows per party what was carried over, sold, received, bought and paid in a period, and the
// balance that results. LoadBalanceStatus gathers the carry-over and the period in two temporary
// tables, joins them by name and computes the balance in the grid. The carry-over box decides
// whether column 2 is shown and whether it enters the balance, so changing it empties the list
// until the next query. A double click goes to OpenPartyHistory, a free function that finds the
// kind of a party and opens its transport history.
const char* const kKinds[] = {"", "화주", "주선사", "차량", "기타차량"};

} // namespace

frm수불현황::frm수불현황(QWidget* parent) : ReportFrame(QStringLiteral("frm수불현황"), true, 4, parent)
{
    setWindowTitle(QStringLiteral("매출/매입현황"));
    전기이월체크 = new QCheckBox(QStringLiteral("전기이월"), SSPanel2);
    전기이월체크->setChecked(true);
    전기이월체크->setGeometry(Px(4110), Px(660), Px(1050), Px(255));
    // The five options sit in a frame of their own so that they exclude each other as one group.
    SSPanel1 = new QFrame(SSPanel2);
    SSPanel1->setGeometry(Px(5250), Px(570), Px(4560), Px(405));
    const char* const options[] = {"전체", "화주", "주선사", "등록차량", "기타차량"};
    // wider than designed: the captions fit in the program's font
    const double lefts[] = {0, 750, 1500, 2400, 3480}, widths[] = {720, 720, 870, 1050, 1050};
    for (int i = 0; i < 5; ++i) {
        업체구분[i] = new QRadioButton(QString::fromUtf8(options[i]), SSPanel1);
        업체구분[i]->setGeometry(Px(lefts[i]), 0, Px(widths[i]), Px(405));
        connect(업체구분[i], &QRadioButton::clicked, this, [this] { LoadBalanceStatus(); });
    }
    // Checking by code does not emit clicked, so no query starts here.
    업체구분[0]->setChecked(true);

    // The grid: 11 columns as designed.
    const char* const heads[] = {"거래처명", "전기이월", "매출금액", "입금금액", "입금일", "매입금액",
                                 "출금금액", "출금일", "정산잔액", "계산서발행일", "비고"};
    const double colWidths[] = {37.6, 11.75, 11.75, 11.75, 10, 11.75, 11.75, 10, 11.75, 10.83, 11.58};
    sp->SetMaxCols(11);
    for (int c = 1; c <= 11; ++c) {
        sp->SetHeaderText(c, 0, QString::fromUtf8(heads[c - 1]));
        sp->SetColWidth(c, colWidths[c - 1]);
    }
    sp->SetRowHeight(0, 18.2);
    sp->Block(1, -1, 11, -1).SetType(CellType::Edit).SetLock(true);
    sp->Column(1).SetHAlign(HAlign::Left);
    sp->Column(11).SetHAlign(HAlign::Left);
    for (int c : {5, 8, 10})
        sp->Column(c).SetHAlign(HAlign::Center);
    for (int c : {2, 3, 4, 6, 7, 9})
        sp->Column(c).SetType(CellType::Number).SetNumber(0, true, -9999999999.0, 9999999999.0).SetHAlign(HAlign::Right);
    fitColumns = {1, 11};

    ButtonClick = [this](int index) {
        switch (index) {
        case 0: LoadBalanceStatus(); break;
        case 1: PrintBalanceStatus(); break;
        case 2: ExportBalanceStatusCsv(); break;
        case 3: CloseWindow(); break;
        default: break;
        }
    };
    sp->DblClick = [this](int, int row) { OpenPartyTransportHistory(row); };
    // The press is seen before the box toggles.
    connect(전기이월체크, &QCheckBox::pressed, this, [this] { 전기이월체크_MouseDown(); });
    BindClientNames();
    FinishLoad();
}

void frm수불현황::전기이월체크_MouseDown()
{
    // The box still has its old state at this point: checked now means it is about to be cleared,
    // so the column is hidden.
    const bool hide = 전기이월체크->isChecked();
    sp->SetColHidden(2, hide);
    spb->SetColHidden(2, hide);
    // The balances in the list were computed with the old setting, so rows and totals are dropped
    // rather than left to contradict the box.
    sp->SetMaxRows(0);
    for (int c = 1; c <= spb->MaxCols(); ++c)
        spb->SetText(c, 1, QString());
}

QString frm수불현황::kindFilter() const
{
    // The button index is also the index into kKinds, so both lists must keep the same order;
    // button 3, captioned 등록차량, filters on 차량. Button 0 is skipped and yields the empty string,
    // which means all kinds.
    for (int i = 1; i < 5; ++i)
        if (업체구분[i]->isChecked())
            return QString::fromUtf8(kKinds[i]);
    return QString();
}

void frm수불현황::LoadBalanceStatus()
{
    // A start while a query runs does nothing.
    if (running_)
        return;
    // Cleared again straight after the fetch, before its result is looked at, so a failed query
    // does not block the next start.
    running_ = true;
    sp->SetReDraw(false);

    const QString from = FromText(), to = ToText();
    const QString kind = kindFilter();
    const QString party = 업체명->TextVal().trimmed();
    // Read once before the fetch, so the balances follow the setting the query was started with.
    const bool carry = 전기이월체크->isChecked();
    // The kind condition of every statement; the value always bound.
    const QString kindSql = kind.isEmpty() ? QStringLiteral(" and coalesce(업체구분, '') <> ''")
                                           : QStringLiteral(" and 업체구분 = ?");
    // Appends the kind behind the values given, because kindSql follows the date conditions in the
    // text. With no kind chosen there is no question mark and nothing may be added.
    auto withKind = [&](QVariantList params) {
        if (!kind.isEmpty())
            params << kind;
        return params;
    };

    ColumnResult rows;
    Runner run(Runner::Reopen::All, true);
    const bool ok = list->Fetch(run, gCompanyDb, [&](DbConnection& db) {
        // Session tables (each connection has its own); filled by insert so the values stay bound.
        const QString columns = QStringLiteral(
            " (업체명 text, 업체구분 text, 이월금액 numeric, 매출액 numeric, 수금액 numeric, 매입액 numeric, "
            "지불액 numeric, 입금일 text, 출금일 text, 비고 text)");
        // A run that ended early left them: they are emptied.
        for (const QString& table : {QStringLiteral("tmp_수불이월"), QStringLiteral("tmp_수불기간")}) {
            db.Query(QStringLiteral("create temporary table if not exists ") + table + columns, {}, nullptr);
            db.Query(QStringLiteral("delete from ") + table, {}, nullptr);
        }
        // The carry-over is sales less receipts less purchases plus payments, over the days
        // strictly before the period, so no day counts in both tables. Rows dated 1900-01-01 are
        // included whatever the period.
        db.Query(QStringLiteral(
                     "insert into tmp_수불이월 "
                     "select 업체명, 업체구분, sum(매출액 - 수금액 - 매입액 + 지불액), 0, 0, 0, 0, '', '', '' "
                     "from 거래처수불기초 where ((날짜 >= '2009-01-01' and 날짜 < ?) or 날짜 = '1900-01-01')") +
                     kindSql + QStringLiteral(" group by 업체명, 업체구분"),
                 withKind({from}), nullptr);
        // Both end days count. The carry-over column is filled with 0 here, as the period columns
        // are in the other table, so the sums over the union add up correctly.
        db.Query(QStringLiteral(
                     "insert into tmp_수불기간 "
                     "select 업체명, 업체구분, 0, sum(매출액), sum(수금액), sum(매입액), sum(지불액), max(입금일), "
                     "max(출금일), max(비고) from 거래처수불기초 where 날짜 between ? and ?") +
                     kindSql + QStringLiteral(" group by 업체명, 업체구분"),
                 withKind({from, to}), nullptr);
        QVariantList params;
        // The kind stands before the party in the text, so it is bound first.
        QString where = QStringLiteral(" where true") + kindSql;
        params = withKind({});
        if (!party.isEmpty()) {
            where += QStringLiteral(" and 업체명 = ?");
            params << party;
        }
        // The union keeps a party that has only a carry-over or only movements in the period; a
        // full name match narrows it here and not in the inserts. Grouping by name alone merges a
        // party recorded under several kinds into one row.
        rows = FetchColumns(db,
                            QStringLiteral("select 업체명, sum(이월금액) as 이월금액, sum(매출액) as 매출액, "
                                           "sum(수금액) as 수금액, sum(매입액) as 매입액, sum(지불액) as 지불액, "
                                           "coalesce(max(입금일), '') as 입금일, coalesce(max(출금일), '') as 출금일, "
                                           "coalesce(max(비고), '') as 비고 from (select * from tmp_수불이월 "
                                           "union all select * from tmp_수불기간) u") +
                                where + QStringLiteral(" group by 업체명"),
                            params);
        db.Query(QStringLiteral("drop table tmp_수불이월"), {}, nullptr);
        db.Query(QStringLiteral("drop table tmp_수불기간"), {}, nullptr);
    });
    running_ = false;
    if (!ok) // message shown, or the database not reopened: an empty list and no totals
        return;

    sp->LoadRows(rows, rows.Resolve({{"업체명", 1}, {"이월금액", 2}, {"매출액", 3}, {"수금액", 4}, {"입금일", 5},
                                     {"매입액", 6}, {"지불액", 7}, {"출금일", 8}, {"비고", 11}}));
    for (int r = 0; r < rows.RowCount(); ++r) {
        // The same signs as in the carry-over, so the two can be added. Example: sales 500000,
        // receipts 300000, purchases 200000 and payments 150000 give 150000; with a carry-over of
        // 100000 the balance is 250000. A positive balance is in our favour.
        double balance = rows.Number(r, 2) - rows.Number(r, 3) - rows.Number(r, 4) + rows.Number(r, 5);
        if (carry)
            balance += rows.Number(r, 1);
        sp->SetText(9, r + 1, QString::number(balance, 'f', 2));
    }
    modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
    sp->SetReDraw(true);
}

void frm수불현황::PrintBalanceStatus() { PrintGrid(QStringLiteral("수 불 현 황"), 36); }

void frm수불현황::ExportBalanceStatusCsv() { ExportGridCsv(QStringLiteral("수불현황_")); }

void frm수불현황::OpenPartyTransportHistory(int row)
{
    sp->SetActiveCell(1, row);
    const QString name = (row <= 0 ? sp->HeaderText(1, 0) : sp->GetText(1, row)).trimmed();
    OpenPartyHistory(name, From(), To(), this);
}

// Returns true only once the history window has been asked for; a failed lookup or an unknown name
// gives false. A name found in both masters is treated as a client, since the vehicles are
// searched only when no client matches.
bool OpenPartyHistory(const QString& name, const QDate& from, const QDate& to, QWidget* over)
{
    // The client master first, then the vehicle master; both under the data-error pattern.
    QString mode;
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, QStringLiteral("select 거래처구분 from 거래처정보 where 거래처명 = ?"), {name}))
        return false;
    if (!rs.Eof()) {
        // Only the value 1 selects the forwarder history; anything else, an empty field included,
        // counts as an ordinary client. The vehicle lookup below follows the same rule.
        mode = Vb::Val(rs.Text("거래처구분")) == 1 ? QStringLiteral("주선사운송내역") : QStringLiteral("거래처운송내역");
    } else {
        if (!run.Open(rs, gCompanyDb, QStringLiteral("select 차량구분 from 차량정보 where 차량번호 = ?"), {name}))
            return false;
        if (!rs.Eof())
            mode = Vb::Val(rs.Text("차량구분")) == 1 ? QStringLiteral("기타차량운송내역")
                                                     : QStringLiteral("등록차량운송내역");
    }
    rs.Close();
    // The mode is still empty only if neither master had a row for the name.
    if (mode.isEmpty()) {
        MsgBox(QStringLiteral("등록되지 않은 거래처입니다."), MsgIcon::Question);
        return false;
    }
    frm운송현황::OpenForParty(mode, name, over, from, to);
    return true;
}
