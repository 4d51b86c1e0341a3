#include "payments/Withdrawal.h"

#include "shell/modMain.h"

#include <QLocale>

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

bool OpenRequests(const QString& account, std::vector<OpenRequest>& out)
{
    out.clear();
    if (account.isEmpty())
        return true;
    Recordset rs;
    Runner run;
    if (!run.Open(rs, modMain::gVacsDb,
                  QStringLiteral("select 요청번호, 요청구분, tr_il, tr_si, 예금주, 계좌번호, 금액::text as 금액, 상태 "
                                 "from usp_출금미결목록(?)"),
                  {account}))
        return false;
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({rs.Text(QStringLiteral("요청번호")).toLongLong(), rs.Text(QStringLiteral("요청구분")),
                       rs.Text(QStringLiteral("tr_il")), rs.Text(QStringLiteral("tr_si")),
                       rs.Text(QStringLiteral("예금주")).trimmed(), rs.Text(QStringLiteral("계좌번호")).trimmed(),
                       rs.Text(QStringLiteral("금액")).toLongLong(), rs.Text(QStringLiteral("상태"))});
    return true;
}

QString Describe(const OpenRequest& r)
{
    const QString when = r.day.left(4) + '-' + r.day.mid(4, 2) + '-' + r.day.mid(6, 2) + ' ' + r.time.left(2) + ':'
        + r.time.mid(2, 2) + ':' + r.time.mid(4, 2);
    return QStringLiteral("%1 %2 %3원 (%4, %5)")
        .arg(when, r.kind, QLocale(QLocale::Korean).toString(r.amount), r.holder, r.account);
}

QString StateText(const QString& state)
{
    return state == QLatin1String("sending") ? QStringLiteral("전송 중") : QStringLiteral("응답 없음");
}

QString PendingText(const OpenRequest& r)
{
    return QStringLiteral("결과를 확인하지 못한 출금요청이 있어 새로 요청할 수 없습니다.\n%1 - %2\n"
                          "가상계좌내역에서 이 요청을 선택하고 은행에서 이체 여부를 확인한 뒤 '출금확인'을 누르세요.")
        .arg(Describe(r), StateText(r.state));
}

bool RefuseWhileOpen(const QString& account)
{
    std::vector<OpenRequest> open;
    if (!OpenRequests(account, open))
        return true;
    if (open.empty())
        return false;
    modMain::MsgBox(PendingText(open.front()), MsgIcon::Question);
    return true;
}

} // namespace Withdrawal
