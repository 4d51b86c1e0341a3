#pragma once
// What the two receipts windows (수불자료 and subul) share: amounts read as typed, the save or delete
// in one transaction with its failure message, and the deposit-receipt run over the selected rows.
#include <QString>

#include <functional>
#include <utility>

class DbConnection;
class Spread;

namespace ReceiptEntry {

// An amount as typed, read whole: "1,500" is 1500; halves round away from zero.
qint64 WholeAmount(const QString& text);

// A deposit receipt's supply value (whole part of amount / 1.1 + 0.5) and VAT (the rest).
std::pair<double, double> SplitAmount(double amount);

// Runs `work` in one transaction on the company connection. On any error it is rolled back,
// "자료 저장중 오류가 발생했습니다." shows with the error's description, and the result is false; the
// work is not run again. A commit whose reply was lost is not called a failure: the user is told it
// may have been saved and the window's list reloads (TellOutcomeUnknown). A connection lost by an earlier attempt is opened again first, so that
// the user's next save reaches the database.
bool Write(const std::function<void(DbConnection&)>& work);

// The message for a loaded row that another workstation deleted.
void ShowDeletedElsewhere();

// Deposit receipts for the rows selected in `list` (the key in column 7), one per row in list
// order, two to an A4 page. `sql` reads day ("yyyy-mm-dd"), name, amount and memo of one key.
void PrintDepositReceipts(Spread& list, const QString& sql);

} // namespace ReceiptEntry
