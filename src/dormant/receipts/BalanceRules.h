#pragma once
// Balances of the older books (codecomp, compMoney, maincar, subul). A client's balance before a
// start day D: the opening balance, every compMoney year before D's year, the months of D's year
// before D's month, and, when D is not the 1st, the dispatches and receipts from the 1st to the
// day before D. Sales-side amounts and payments raise it, purchase-side amounts and collections
// lower it. Each statement is one parameterised statement; dates are bound as "yyyy-mm-dd".
#include <QDate>
#include <QString>
#include <QVariantList>

namespace ReceiptsBalance {

// The months of the start year before `month` (1..12): "0 as <alias>", "a1 as <alias>", ... "a1+..+a11 as <alias>".
QString MonthExpression(int month, const QString& alias);

// One client's carry-over before `start`: one row, vmoney (NULL when no branch has a row).
QString CarryOverSql(const QDate& start, const QString& client, QVariantList& params);

// One client's movements from `start` to `end`: eday, gubun ("배차", "수금", "지불"), compname, cont,
// outmoney, inmoney; ordered by day, then dispatches, collections, payments.
QString MovementSql(const QDate& start, const QDate& end, const QString& client, QVariantList& params);

// Every client at once: compname, mm1 (carry-over), mm2 (sales side), mm3 (collections),
// mm4 (purchase side), mm5 (payments) of the period.
QString BalanceListSql(const QDate& start, const QDate& end, QVariantList& params);

// A value of a result read as a number; empty or not numeric gives 0.
double Amount(const QString& text);

} // namespace ReceiptsBalance
