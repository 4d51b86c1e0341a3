// frm운송현황: the history query and the period summary.
#include "reports/frm운송현황.h"

#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/modSpdSearch.h"
#include "controls/modSpread.h"
#include "controls/rTextBox.h"
#include "reports/pop조건검색.h"
#include "shell/DbFetch.h"
#include "shell/Func.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>

#include <algorithm>
#include <vector>

using namespace modMain;

namespace {

// Turns painting back on whatever way the query leaves.
struct RedrawOn {
    Spread& grid;
    ~RedrawOn() { grid.SetReDraw(true); }
};

} // namespace

// What the list needs and is not given: the message that says so, else empty.
QString frm운송현황::missingParty() const
{
    if (!party().isEmpty())
        return QString();
    switch (kind()) {
    case Kind::Client: return QStringLiteral("화주명을 입력하세요.");
    case Kind::Vehicle: return QStringLiteral("차량번호를 입력하세요.");
    case Kind::Forwarder: return QStringLiteral("주선사명을 입력하세요.");
    case Kind::All: return chk전체->isChecked() ? QString() : QStringLiteral("거래처를 입력하세요.");
    default: return QString();
    }
}

void frm운송현황::조회(const QString&, const QString& sortCaption)
{
    const Kind k = kind();
    const QString name = party();

    if (isVisible()) {
        const QString refusal = missingParty();
        if (!refusal.isEmpty()) {
            MsgBox(refusal, MsgIcon::Question);
            compname->SetFocus();
            return;
        }
    }

    // A query that fails leaves an empty list, never the previous result as if it were current.
    const auto clearList = [this] { list_->NotLoaded(gCompanyDb); };
    // What the opening could not read is read first: the layouts (whose apply loads the list) and
    // the users.
    for (OpeningRead* read : {printForms_.get(), applied_.get()})
        if (!read->Done() && !read->Running()) {
            if (!read->Run())
                return clearList();
            if (isVisible())
                return; // the apply loaded the list
        }
    if (!users_->Ensure())
        return clearList();
    QStringList entries;
    bool failed = false;
    if (!layoutEntries(entries, &failed))
        return failed ? clearList() : list_->Empty();

    Runner run;
    Recordset vehicle;
    if (!run.Open(vehicle, gCompanyDb, QStringLiteral("select 1 from 차량정보 where 차량번호 = ? limit 1"), {name}))
        return clearList();
    const bool registered = !vehicle.Eof();

    QString from, to;
    period(from, to);

    // ---- the statement ----
    QVariantList params;
    const bool party = PartyKind();
    // Field texts; in the party kinds the other side's amounts are left empty.
    QString select = QStringLiteral("select 일련번호");
    for (const QString& e : entries) {
        const int n = int(Vb::Val(e));
        QString blank;
        if (party && (n == 16 || n == 18)) {
            blank = QStringLiteral("매출처 = ?");
            params << name;
        } else if (party && (n == 15 || n == 20)) {
            blank = QStringLiteral("매출처 is distinct from ?");
            params << name;
        }
        // Plain columns: the "0" rule and the 실적신고 words are applied to the loaded texts.
        const QString column = (n >= 1 && n <= DispatchFields::kCount) ? DispatchFields::Column(n) : QStringLiteral("null::text");
        select += ", " + (blank.isEmpty() ? column : QStringLiteral("case when %1 then null else %2 end").arg(blank, column));
    }
    const int keyCol = 0, firstField = 1;
    const int extra = 1 + int(entries.size());
    // The settled state of each row (party kinds) and its share of the balance (with a party).
    const bool balance = !name.isEmpty();
    int settledCol = -1, balanceCol = -1;
    if (party) {
        select += QStringLiteral(
            ", case when 매출처 = ? then "
            "(case when 보관료 = 0 then length(btrim(coalesce(입금일, ''))) = 10 else length(btrim(coalesce(출금일, ''))) = 10 end) "
            "else (case when 수수료 = 0 then length(btrim(coalesce(출금일, ''))) = 10 else length(btrim(coalesce(입금일, ''))) = 10 end) end");
        params << name;
        settledCol = extra;
    }
    if (balance) {
        select += QStringLiteral(", case when 매출처 = ? then 매출금액 + 보관료 else -(매입금액 + 수수료) end");
        params << name;
        balanceCol = party ? extra + 1 : extra;
    }

    // The change stamp of each row: an in-place edit writes over only the dispatch as listed.
    select += QStringLiteral(", 변경번호");
    const int stampCol = extra + (party ? 1 : 0) + (balance ? 1 : 0);
    QString where = QStringLiteral(" from vw_배차일보 where 날짜 >= ? and 날짜 <= ?");
    params << from << to;
    if (작성자->currentIndex() > 0) {
        where += QStringLiteral(" and 입력자 = ?");
        params << 작성자->currentText();
    }
    if (k == Kind::OtherVehicle)
        where += QStringLiteral(" and 차량구분 = 1");
    else if (k == Kind::Vehicle)
        where += QStringLiteral(" and 차량구분 = 0");
    if (!name.isEmpty()) {
        if (registered) {
            where += QStringLiteral(" and 차량번호 = ?");
            params << name;
        } else {
            where += QStringLiteral(" and (매출처 = ? or 매입처 = ?)");
            params << name << name;
        }
    }
    const QString ten = QStringLiteral("length(btrim(%1)) = 10");
    if (조회구분[1]->isChecked()) {
        where += QStringLiteral(" and ((매출처 = ? and %1) or (매출처 <> ? and %2))")
                     .arg(ten.arg("입금일"), ten.arg("출금일"));
        params << name << name;
    } else if (조회구분[2]->isChecked()) {
        where += QStringLiteral(" and ((매출처 = ? and (입금일 is null or length(btrim(입금일)) <> 10)) or "
                                "(매출처 <> ? and (출금일 is null or length(btrim(출금일)) <> 10)))");
        params << name << name;
    }
    const QString quick = 간편조회->currentText();
    const QString find = txtFind->TextVal();
    auto contains = [&](const QString& column) {
        where += QStringLiteral(" and %1 like ? escape '\\'").arg(column);
        params << modSpdSearch::LikeContains(find);
    };
    if (quick == QStringLiteral("상차지"))
        contains(QStringLiteral("상차지"));
    else if (quick == QStringLiteral("하차지"))
        contains(QStringLiteral("하차지"));
    else if (quick == QStringLiteral("차량번호"))
        contains(QStringLiteral("비고"));
    else if (quick == QStringLiteral("차량연락처"))
        contains(QStringLiteral("차량연락처"));
    else if (quick == QStringLiteral("인수증") || quick == QStringLiteral("출금일")) {
        where += QStringLiteral(" and replace(%1, '-', '') like ? escape '\\'").arg(quick);
        params << modSpdSearch::LikeContains(QString(find).remove('-'));
    } else if (quick == QStringLiteral("기타차량")) {
        where += QStringLiteral(" and 차량번호 like ? escape '\\'");
        params << modSpdSearch::LikeContains(QString(find).remove('-'));
    }
    where += gSearchCondition.Sql(params);

    const QString dir = SortOrder == QStringLiteral("DESC") ? QStringLiteral("desc nulls last")
                                                            : QStringLiteral("asc nulls first");
    QString order;
    if (sortCaption.isEmpty())
        order = QStringLiteral(" order by 날짜, 일련번호");
    else if (sortCaption == QStringLiteral("날짜"))
        order = QStringLiteral(" order by 날짜 %1, 일련번호").arg(dir);
    else // the column comes from the catalogue (날짜 for an unknown caption)
        order = QStringLiteral(" order by 날짜, %1 %2, 일련번호").arg(Func::DispatchFieldName(sortCaption), dir);

    // The statement is this query's own: whatever runs while a lost connection reopens may build
    // another one in the shared text.
    const QString sql = select + where + order;
    gSqlText = sql;

    sp->SetReDraw(false);
    RedrawOn redraw{*sp};
    ColumnResult rows;
    if (!list_->Fetch(run, gCompanyDb, [&](DbConnection& db) { rows = FetchColumns(db, sql, params); }))
        return;

    // ---- into the grid ----
    // Field firstField + i fills column i + 1. The key is the first cell's tag; a field whose text is
    // exactly "0" stays empty; 실적신고 1 and 2 read 운송 and 위탁; phone numbers formatted.
    std::vector<ShownColumn> shown;
    for (int i = 0; i < entries.size() && i < sp->MaxCols(); ++i) {
        const int field = firstField + i, col = i + 1, number = int(Vb::Val(entries[i]));
        if (number == 31)
            shown.push_back({field, col, [](QByteArrayView raw) {
                                 return raw == "1" ? QStringLiteral("운송") : raw == "2" ? QStringLiteral("위탁") : QString();
                             }});
        else if (number == 14)
            shown.push_back({field, col, [](QByteArrayView raw) {
                                 return raw == "0" ? QString() : Func::FilterPhoneNumber(QString::fromUtf8(raw));
                             }});
        else
            shown.push_back({field, col, nullptr, true});
    }
    sp->LoadRows(rows, {}, keyCol, 1, shown);
    const int count = rows.RowCount();
    stamps_.clear();
    for (int r = 0; r < count; ++r)
        stamps_[rows.Text(r, keyCol)] = qint64(rows.Number(r, stampCol));
    // Settled rows take their colour.
    std::vector<int> settled;
    for (int r = 0; r < count; ++r) {
        if (settledCol >= 0) {
            const QByteArrayView v = rows.Raw(r, settledCol);
            if (v.size() == 1 && v[0] == 't')
                settled.push_back(r + 1);
        }
        if (balanceCol >= 0)
            tradeBalance_ += rows.Number(r, balanceCol);
    }
    CellStyle settledLook;
    settledLook.set = CellStyle::Back;
    settledLook.v.backColor = SettledColor();
    sp->ApplyToRows(settled, settledLook); // a row format: over the columns' own, under a cell's
    sp->SetRowHeight(-1, gRowHeight);

    // The row-field store holds the last row, as the list showed it.
    if (count > 0) {
        Recordset last;
        if (run.Open(last, gCompanyDb, QStringLiteral("select * from 배차일보 where 일련번호 = ?"),
                     {rows.Text(count - 1, keyCol)}) &&
            !last.Eof()) {
            store_.Read(last);
            if (party) {
                if (store_.Raw(2) == name) {
                    store_.Set(16, "0");
                    store_.Set(18, "0");
                } else {
                    store_.Set(15, "0");
                    store_.Set(20, "0");
                }
            }
        }
    }
    sp->SetReDraw(true);
    // The totals bar sums the cells as shown, the same way as after a row is refreshed.
    modSpread::SumColumnsIntoTotalsBar(*sp, *spb);
    if (isVisible())
        sp->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Period summary

void frm운송현황::summaryRow(const QString& date, const QString& text, const QString& amount, double balance)
{
    const int r = sp1->MaxRows() + 1;
    sp1->SetMaxRows(r);
    sp1->SetText(1, r, date);
    sp1->SetText(2, r, text);
    sp1->SetText(3, r, amount);
    sp1->SetText(4, r, Vb::Str(balance));
}

void frm운송현황::하단조회()
{
    sp1->SetMaxRows(0);
    sp1->SetReDraw(false);
    RedrawOn redraw{*sp1};
    const QString name = party();
    if (name.isEmpty())
        return;

    QString start, end;
    period(start, end);
    const QString startMonth = start.left(7);

    Runner run;
    Recordset rs;
    // Sales count for the party as 매출처; purchases and commission when it is 매입처 or the vehicle.
    const QString sums = QStringLiteral(
        "select coalesce(sum(case when 매출처 = ? then 매출금액 else 0 end), 0) as 매출금액, "
        "coalesce(sum(case when 매출처 = ? then 0 else 매입금액 end), 0) as 매입금액, "
        "coalesce(sum(case when 매출처 = ? then 0 else 수수료 end), 0) as 수수료, "
        "coalesce(sum(case when 매출처 = ? then 보관료 else 0 end), 0) as 보관료 "
        "from (select 매출처, 매입금액, 매출금액, 수수료, 보관료 from 배차일보 where %1 and 매출처 = ? "
        "union all select 매출처, 매입금액, 매출금액, 수수료, 보관료 from 배차일보 where %1 and 매입처 = ? and 매출처 <> ? "
        "union all select 매출처, 매입금액, 매출금액, 수수료, 보관료 from 배차일보 where %1 and 차량번호 = ? and 매출처 <> ? and 매입처 <> ?"
        ") as derivedtbl_1");
    auto sumParams = [&](const QVariantList& range) {
        QVariantList p{name, name, name, name};
        p << range << name << range << name << name << range << name << name << name;
        return p;
    };

    gSqlText = sums.arg(QStringLiteral("날짜 < ?"));
    if (!run.Open(rs, gCompanyDb, gSqlText, sumParams({start})))
        return;
    double b0 = 0;
    if (!rs.Eof())
        b0 = rs.Number("매출금액") - rs.Number("매입금액") + rs.Number("수수료") - rs.Number("보관료");

    // A NULL 구분 counts as a receipt, as in the lines below.
    gSqlText = QStringLiteral("select coalesce(sum(case when coalesce(구분, 0) = 0 then 금액 else -금액 end), 0) as 금액 "
                              "from 수불자료 where 거래처명 = ? and 배차월 < ?");
    if (!run.Open(rs, gCompanyDb, gSqlText, {name, startMonth}))
        return;
    if (!rs.Eof())
        b0 -= rs.Number("금액");

    gSqlText = sums.arg(QStringLiteral("날짜 >= ? and 날짜 <= ?"));
    if (!run.Open(rs, gCompanyDb, gSqlText, sumParams({start, end})))
        return;
    double s = 0, p = 0, c = 0, k = 0;
    if (!rs.Eof()) {
        s = rs.Number("매출금액");
        p = rs.Number("매입금액");
        c = rs.Number("수수료");
        k = rs.Number("보관료");
    }
    double balance = b0;
    summaryRow({}, QStringLiteral("전기이월"), {}, balance);
    balance += s;
    summaryRow({}, QStringLiteral("기간내 매출총액"), Vb::Str(s), balance);
    balance -= p;
    summaryRow({}, QStringLiteral("기간내 매입총액"), Vb::Str(p), balance);
    balance += c;
    summaryRow({}, QStringLiteral("수수료총액"), Vb::Str(c), balance);
    balance -= k;
    summaryRow({}, QStringLiteral("보관료총액"), Vb::Str(k), balance);

    // Receipts and payments of the months from the start's to the end's; none when start > end.
    const QStringList months = MonthList(QDate::fromString(start, QStringLiteral("yyyy-MM-dd")),
                                         QDate::fromString(end, QStringLiteral("yyyy-MM-dd")));
    if (start > end || months.isEmpty())
        return;
    QStringList marks;
    QVariantList params{name};
    for (const QString& m : months) {
        marks << QStringLiteral("?");
        params << m;
    }
    gSqlText = QStringLiteral("select * from 수불자료 where 거래처명 = ? and 배차월 in (%1) order by 날짜 nulls first, 일련번호")
                   .arg(marks.join(','));
    if (!run.Open(rs, gCompanyDb, gSqlText, params))
        return sp1->SetMaxRows(0); // no balance left half made
    for (; !rs.Eof(); rs.MoveNext()) {
        const double amount = rs.Number("금액");
        const bool receipt = rs.Value("구분").isNull() || rs.Number("구분") == 0;
        QString shown;
        if (receipt) {
            balance -= amount;
            shown = Vb::Str(rs.Value("금액"));
        } else {
            balance += amount;
            shown = Vb::Str(-amount);
        }
        summaryRow(rs.Text("날짜"), rs.Text("메모") + " " + rs.Text("메모2"), shown, balance);
    }
}
