/*
 * Builds the SQL text for balances and movements and adds the values to bind to params; running
 * the statements is left to the caller. The carry-over and the list of all clients are unions over
 * the same sources, with the part of the start month before the start day added only when it
 * exists. Placeholders are positional, so a branch added, removed or moved needs the same change
 * in params. The params lists are appended to and never cleared, so callers should pass an empty
 * one.
 */
#include "dormant/receipts/BalanceRules.h"

#include "shell/Vb.h"

namespace ReceiptsBalance {

namespace {

QString Day(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Each row's net effect on the balance; an empty amount counts 0, so no row drops out of a sum.
const QString kOutNet = QStringLiteral("coalesce(money12, 0) - coalesce(money13, 0)");
// The signs are reversed against the money12 and money13 pair: here the higher numbered column
// raises the balance and the lower one reduces it.
const QString kInNet = QStringLiteral("coalesce(money23, 0) - coalesce(money22, 0)");
// The sign comes from spart: a vmoney of 500 counts +500 with spart 1, -500 with spart 0, and 0
// with any other value.
const QString kReceiptNet = QStringLiteral("case when spart = 1 then coalesce(vmoney, 0) else 0 end"
                                           " - case when spart = 0 then coalesce(vmoney, 0) else 0 end");

QString AllMonths()
{
    QStringList parts;
    for (int i = 1; i <= 12; ++i)
        parts << QStringLiteral("a%1").arg(i);
    return parts.join('+');
}

} // namespace

// Adds up the month columns before the given month, which itself is left out: month 4 gives
// "a1+a2+a3" and the alias. Month 1 has nothing before it, so a literal 0 keeps the column in
// place for the union.
QString MonthExpression(int month, const QString& alias)
{
    if (month <= 1)
        return QStringLiteral("0 as ") + alias;
    QStringList parts;
    for (int i = 1; i < month && i <= 12; ++i)
        parts << QStringLiteral("a%1").arg(i);
    return parts.join('+') + QStringLiteral(" as ") + alias;
}

// For a start of 2024-03-15 this sums the opening balance, all twelve months of the years before
// 2024, a1+a2 of 2024, and the single rows from 2024-03-01 to 2024-03-14.
QString CarryOverSql(const QDate& start, const QString& client, QVariantList& params)
{
    const QDate first(start.year(), start.month(), 1);
    const QString year = start.toString(QStringLiteral("yyyy"));
    QString sql = QStringLiteral(
        "select sum(pmoney) as vmoney from ("
        "select compname, codecomp.defmoney1 - codecomp.defmoney2 as pmoney from codecomp where compname = ?"
        " union all select compMoney.compname, %1 as pmoney from compMoney where yy < ? and compname = ?"
        " union all select compMoney.compname, %2 from compMoney where yy = ? and compname = ?")
                      .arg(AllMonths(), MonthExpression(first.month(), QStringLiteral("pmoney")));
    params << client << year << client << year << client;
    // A start on the 1st is fully covered by the month columns. Otherwise the range ends the day
    // before the start, because rows of the start day belong to the period and would be counted
    // twice.
    if (start != first) {
        const QString m = Day(first), p = Day(start.addDays(-1));
        sql += " union all select outcomp, " + kOutNet + " from maincar where eday >= ? and eday <= ? and outcomp = ?"
               " union all select incomp, " + kInNet + " from maincar where eday >= ? and eday <= ? and incomp = ?"
               " union all select compname, " + kReceiptNet + " from subul where eday >= ? and eday <= ? and compname = ?";
        params << m << p << client << m << p << client << m << p << client;
    }
    sql += QStringLiteral(") t");
    return sql;
}

// A maincar row whose outcomp and incomp are both the client appears twice, once for each side.
// Amounts from subul are negated: a collection of 500 shows as -500 in outmoney, a payment of 300
// as -300 in inmoney. Empty amounts stay null here, unlike in the sums. The "C" collation keeps
// the order of gubun independent of the database locale; k and rid then fix the order of rows that
// tie.
QString MovementSql(const QDate& start, const QDate& end, const QString& client, QVariantList& params)
{
    const QString d = Day(start), e = Day(end);
    params << d << e << client << d << e << client << d << e << client;
    return QStringLiteral(
        "select eday, gubun, compname, cont, outmoney, inmoney from ("
        "select eday, '배차'::text as gubun, outcomp as compname, coalesce(startpos, '') || '->' || coalesce(endpos, '') as cont,"
        " money12::numeric as outmoney, money13::numeric as inmoney, 1 as k, ID as rid from maincar"
        " where eday >= ? and eday <= ? and outcomp = ?"
        " union all select eday, '배차', incomp, coalesce(startpos, '') || '->' || coalesce(endpos, ''), money23, money22,"
        " 2, ID from maincar where eday >= ? and eday <= ? and incomp = ?"
        " union all select eday, case when spart = 0 then '수금' else '지불' end, compname, vetc,"
        " case when spart = 0 then -vmoney else 0 end, case when spart = 1 then -vmoney else 0 end, 3, id"
        " from subul where eday >= ? and eday <= ? and compname = ?"
        ") t order by eday nulls first, gubun collate \"C\", k, rid");
}

// The union matches columns by position, so each branch gives the client and then carry-over,
// sales, collections, purchases and payments, with 0 where it has nothing. The first branch names
// the columns and its casts make them numeric. A client without a row in any branch does not
// appear.
QString BalanceListSql(const QDate& start, const QDate& end, QVariantList& params)
{
    const QDate first(start.year(), start.month(), 1);
    const QString year = start.toString(QStringLiteral("yyyy"));
    QString sql = QStringLiteral(
        "select compname, sum(iwol) as mm1, sum(outmoney) as mm2, sum(outsugum) as mm3, sum(inmoney) as mm4,"
        " sum(insugum) as mm5 from ("
        "select compMoney.compname, (%1)::numeric as iwol, 0::numeric as outmoney, 0::numeric as outsugum,"
        " 0::numeric as inmoney, 0::numeric as insugum from compMoney where yy < ?"
        " union all select compMoney.compname, %2, 0, 0, 0, 0 from compMoney where yy = ?")
                      .arg(AllMonths(), MonthExpression(first.month(), QStringLiteral("iwol")));
    params << year << year;
    if (start != first) {
        const QString m = Day(first), p = Day(start.addDays(-1));
        sql += " union all select outcomp, " + kOutNet + ", 0, 0, 0, 0 from maincar where eday >= ? and eday <= ?"
               " union all select incomp, " + kInNet + ", 0, 0, 0, 0 from maincar where eday >= ? and eday <= ?"
               " union all select compname, " + kReceiptNet + ", 0, 0, 0, 0 from subul where eday >= ? and eday <= ?";
        params << m << p << m << p << m << p;
    }
    const QString d = Day(start), e = Day(end);
    // Both maincar branches fill two columns, so money13 counts under purchases even on the
    // outcomp side. With the signs used for the carry-over, the closing balance is mm1 + mm2 - mm3
    // - mm4 + mm5.
    sql += QStringLiteral(
        " union all select codecomp.compname, defmoney1 - defmoney2, 0, 0, 0, 0 from codecomp"
        " union all select outcomp, 0, coalesce(money12, 0), 0, coalesce(money13, 0), 0 from maincar"
        " where eday >= ? and eday <= ?"
        " union all select incomp, 0, coalesce(money23, 0), 0, coalesce(money22, 0), 0 from maincar"
        " where eday >= ? and eday <= ?"
        " union all select compname, 0, 0, case when spart = 0 then coalesce(vmoney, 0) else 0 end, 0,"
        " case when spart = 1 then coalesce(vmoney, 0) else 0 end from subul where eday >= ? and eday <= ?"
        ") t group by compname");
    params << d << e << d << e << d << e;
    return sql;
}

// The conversion takes no group commas, so "1,500" gives 0; pass raw result values, not text
// formatted for display.
double Amount(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

} // namespace ReceiptsBalance
