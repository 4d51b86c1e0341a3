#pragma once
// The withdrawal globals: the values the withdrawal dialog (pop출금정보입력) hands back to its opener.
// The opener clears them before it shows the dialog; a confirmation fills them, and
// gWithdrawToken, made once per confirmation, names the request on the relay database so that a
// statement run again after a lost connection finds the same request.
//
// Settings (velquen.conf):
//   relay/host          the bank-relay centre's address (no default: nothing is sent while empty)
//   relay/port          its port (default 30136)
//   relay/institution   the institution code of the transfer message (8 characters)
//   relay/timeout       seconds to wait for the reply after sending (default 60)
//   relay/sms_callback  the callback number of the notice SMS after a transfer
#include <QString>

namespace modMain {

extern QString gWithdrawAmount, gWithdrawNote, gWithdrawBankName, gWithdrawBankCode, gWithdrawAccountNo,
    gWithdrawAccountHolder, gWithdrawMobile, gWithdrawToken;
void ClearWithdrawGlobals();

} // namespace modMain

namespace Withdrawal {

constexpr int kFee = 350;
constexpr int kMinimumBalance = 1250;

// The balance still available for withdrawals (movements less the requests not yet settled);
// false when the runner gave up (message shown). An empty account gives 0.
bool AvailableBalance(const QString& account, double& balance);

// The bank list of the dialog: position 0 empty, then the 20 banks.
int BankCount();
QString BankName(int position);
QString BankCode(int position);

} // namespace Withdrawal
