#include "payments/Withdrawal.h"

#include "shell/modMain.h"

namespace modMain {

QString gWithdrawAmount, gWithdrawNote, gWithdrawBankName, gWithdrawBankCode, gWithdrawAccountNo,
    gWithdrawAccountHolder, gWithdrawMobile, gWithdrawToken;

void ClearWithdrawGlobals()
{
    for (QString* g : {&gWithdrawAmount, &gWithdrawNote, &gWithdrawBankName, &gWithdrawBankCode, &gWithdrawAccountNo,
                       &gWithdrawAccountHolder, &gWithdrawMobile, &gWithdrawToken})
        g->clear();
}

namespace {
const bool registered = AtReset(&ClearWithdrawGlobals);
}

} // namespace modMain

namespace Withdrawal {

namespace {

struct Bank {
    const char* name;
    const char* code;
};

const Bank kBanks[] = {
    {"", ""},          {"농협", "10"},         {"신협", "48"},     {"KB국민은행", "04"}, {"우체국", "71"},
    {"신한은행", "88"}, {"우리은행", "20"},     {"외환은행", "05"}, {"하나은행", "81"},   {"수협중앙회", "07"},
    {"기업은행", "03"}, {"SC제일은행", "23"},   {"KDB산업은행", "02"}, {"한국씨티은행", "27"},
    {"새마을금고", "45"}, {"경남은행", "39"},   {"광주은행", "34"}, {"대구은행", "31"},   {"부산은행", "32"},
    {"전북은행", "37"}, {"제주은행", "35"},
};

} // namespace

int BankCount() { return int(std::size(kBanks)); }
QString BankName(int position)
{
    return position >= 0 && position < BankCount() ? QString::fromUtf8(kBanks[position].name) : QString();
}
QString BankCode(int position)
{
    return position >= 0 && position < BankCount() ? QString::fromUtf8(kBanks[position].code) : QString();
}

bool AvailableBalance(const QString& account, double& balance)
{
    balance = 0;
    if (account.isEmpty())
        return true;
    Recordset rs;
    Runner run;
    if (!run.Open(rs, modMain::gVacsDb, QStringLiteral("select 잔액::text as 잔액 from usp_출금가능잔액(?)"), {account}))
        return false;
    if (!rs.Eof())
        balance = rs.Text(QStringLiteral("잔액")).toDouble();
    return true;
}

} // namespace Withdrawal
