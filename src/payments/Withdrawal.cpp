#include "payments/Withdrawal.h"

#include "payments/VacsTransferRecord.h"
#include "shell/modMain.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QTextStream>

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
    RecordKeptReplies(false);
    Recordset rs;
    Runner run;
    if (!run.Open(rs, modMain::gVacsDb,
                  QStringLiteral("select 요청번호, 요청구분, tr_il, tr_si, 예금주, 계좌번호, 금액::text as 금액, 상태, 응답코드 "
                                 "from usp_출금미결목록(?)"),
                  {account}))
        return false;
    for (; !rs.Eof(); rs.MoveNext())
        out.push_back({rs.Text(QStringLiteral("요청번호")).toLongLong(), rs.Text(QStringLiteral("요청구분")),
                       rs.Text(QStringLiteral("tr_il")), rs.Text(QStringLiteral("tr_si")),
                       rs.Text(QStringLiteral("예금주")).trimmed(), rs.Text(QStringLiteral("계좌번호")).trimmed(),
                       rs.Text(QStringLiteral("금액")).toLongLong(), rs.Text(QStringLiteral("상태")),
                       rs.Text(QStringLiteral("응답코드")).trimmed()});
    return true;
}

QString Describe(const OpenRequest& r)
{
    const QString when = r.day.left(4) + '-' + r.day.mid(4, 2) + '-' + r.day.mid(6, 2) + ' ' + r.time.left(2) + ':'
        + r.time.mid(2, 2) + ':' + r.time.mid(4, 2);
    return QStringLiteral("%1 %2 %3원 (%4, %5)")
        .arg(when, r.kind, QLocale(QLocale::Korean).toString(r.amount), r.holder, r.account);
}

QString StateText(const OpenRequest& r)
{
    if (!r.code.isEmpty())
        return QStringLiteral("응답 ") + r.code;
    return r.state == QLatin1String("sending") ? QStringLiteral("전송 중") : QStringLiteral("응답 없음");
}

QString PendingText(const OpenRequest& r)
{
    return QStringLiteral("결과를 확인하지 못한 출금요청이 있어 새로 요청할 수 없습니다.\n%1 - %2\n"
                          "가상계좌내역에서 이 요청을 선택하고 은행에서 이체 여부를 확인한 뒤 '출금확인'을 누르세요.")
        .arg(Describe(r), StateText(r));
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

// ---------------------------------------------------------------------------------------------
// Relay replies kept until the relay database takes them

namespace {

std::vector<KeptReply>& kept()
{
    static std::vector<KeptReply> k;
    return k;
}

const bool keptCleared = modMain::AtReset([] { kept().clear(); });

QString keptFile() { return modMain::ProgramFolder() + QStringLiteral("/relay_replies.txt"); }

// One line per reply: request, code and description, separated by tabs.
std::vector<KeptReply> readKeptFile()
{
    std::vector<KeptReply> out;
    QFile f(keptFile());
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QStringList parts = in.readLine().split('\t');
        if (parts.size() >= 2 && parts[0].toLongLong() > 0)
            out.push_back({parts[0].toLongLong(), parts[1], parts.value(2)});
    }
    return out;
}

void writeKeptFile(const std::vector<KeptReply>& all)
{
    if (all.empty()) {
        QFile::remove(keptFile());
        return;
    }
    QSaveFile f(keptFile());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    QTextStream out(&f);
    out.setEncoding(QStringConverter::Utf8);
    for (const KeptReply& r : all) {
        QString code = r.code, described = r.described;
        for (QString* v : {&code, &described})
            v->replace('\t', ' ').replace('\n', ' ').replace('\r', ' ');
        out << r.request << '\t' << code << '\t' << described << '\n';
    }
    out.flush();
    f.commit();
}

const QString kUnrecordedTail = QStringLiteral(
    "데이터베이스에 연결하지 못해 이 응답을 아직 기록하지 못했습니다. 연결되는 대로 자동으로 기록하며, "
    "그때까지 출금액은 잡아둡니다.");

} // namespace

void KeepReply(const KeptReply& reply)
{
    std::vector<KeptReply> all = KeptReplies();
    auto it = std::find_if(all.begin(), all.end(), [&](const KeptReply& r) { return r.request == reply.request; });
    // A definite answer outweighs one that left the request open.
    if (it == all.end())
        all.push_back(reply);
    else if (it->code != QLatin1String("0000"))
        *it = reply;
    kept() = all;
    writeKeptFile(all);
}

void ForgetReply(qint64 request)
{
    std::vector<KeptReply> all = KeptReplies();
    std::erase_if(all, [request](const KeptReply& r) { return r.request == request; });
    kept() = all;
    writeKeptFile(all);
}

std::vector<KeptReply> KeptReplies()
{
    std::vector<KeptReply> all = kept();
    for (const KeptReply& r : readKeptFile())
        if (std::none_of(all.begin(), all.end(), [&](const KeptReply& k) { return k.request == r.request; }))
            all.push_back(r);
    return all;
}

bool RecordReply(const KeptReply& reply, bool quiet, ReplyRecorded& out)
{
    out = {};
    const QString sql = QStringLiteral("select 상태, 이전상태 from usp_출금결과(?, ?)");
    Recordset rs;
    if (quiet) {
        // Nothing reopened and nothing shown: a connection still lost is tried again later.
        try {
            Runner run(Runner::Policy::Throw);
            run.Open(rs, modMain::gVacsDb, sql, {reply.request, reply.code});
        } catch (const DbError& e) {
            return e.code() == QLatin1String("P0002"); // no such request: nothing to record
        }
    } else {
        Runner run;
        if (!run.Open(rs, modMain::gVacsDb, sql, {reply.request, reply.code}))
            return run.LastCode() == QLatin1String("P0002");
    }
    if (rs.Eof())
        return false;
    out.state = rs.Text(QStringLiteral("상태"));
    out.before = rs.Text(QStringLiteral("이전상태"));
    return true;
}

QString ReplyOutcome(const KeptReply& reply, const ReplyRecorded& recorded, const QString& head)
{
    const bool carried = reply.code == QLatin1String("0000");
    const QString text = VacsReply::Text(reply.code);
    // A reply that goes against an earlier settlement always names its request.
    const QString lead = head.isEmpty() ? reply.described + '\n' : head;
    const QString& before = recorded.before;
    if (recorded.state.isEmpty())
        return {};
    if (carried) {
        if (before == QLatin1String("notsent") || before == QLatin1String("refused"))
            return lead + QStringLiteral("은행 중계센터가 이체되었다고 응답했습니다. '이체 안 됨'으로 확인되었던 이 요청을 "
                                         "출금으로 기록하고 잔액을 고쳤습니다.");
        if (before == QLatin1String("done") || head.isEmpty())
            return {};
        return head + QStringLiteral("이체가 처리되었습니다.");
    }
    if (recorded.state == QLatin1String("unknown"))
        return head + text + '\n' + OpenReplyTail();
    if (recorded.state == QLatin1String("done"))
        return lead + QStringLiteral("이 요청은 이미 '이체됨'으로 확인되었으나 은행 중계센터의 응답은 다음과 같습니다: ") +
               text + QStringLiteral("\n은행에서 이체 여부를 다시 확인하세요.");
    if (recorded.state == QLatin1String("refused") && before != QLatin1String("refused"))
        return head.isEmpty() ? text : head + QStringLiteral("이체되지 않았습니다: ") + text;
    return {};
}

QString LateHead(const QString& described, bool afterOpenReply)
{
    return (afterOpenReply ? QStringLiteral("결과가 확정되지 않았던 출금요청의 응답이 도착했습니다.\n")
                           : QStringLiteral("응답을 받지 못했던 출금요청의 응답이 도착했습니다.\n")) +
           described + '\n';
}

QString OpenReplyTail()
{
    return QStringLiteral("은행 중계센터가 이체 결과를 확정하지 않았습니다. 결과가 확인될 때까지 출금액은 잡아둡니다.\n"
                          "가상계좌내역에서 출금 여부를 확인하세요.");
}

QString UnrecordedText(const KeptReply& reply)
{
    const QString answer = reply.code == QLatin1String("0000")
        ? QStringLiteral("은행 중계센터가 이체를 처리했습니다.")
        : QStringLiteral("은행 중계센터의 응답: ") + VacsReply::Text(reply.code);
    return answer + '\n' + reply.described + '\n' + kUnrecordedTail;
}

bool RecordKeptReplies(bool quiet)
{
    bool any = false;
    for (const KeptReply& r : KeptReplies()) {
        ReplyRecorded recorded;
        if (!RecordReply(r, quiet, recorded))
            break; // the database is still out of reach
        ForgetReply(r.request);
        any = true;
        const QString said = ReplyOutcome(
            r, recorded, QStringLiteral("기록하지 못했던 은행 중계센터의 응답을 기록했습니다.\n") + r.described + '\n');
        if (!said.isEmpty())
            modMain::MsgBox(said, MsgIcon::Question);
    }
    return any;
}

} // namespace Withdrawal
