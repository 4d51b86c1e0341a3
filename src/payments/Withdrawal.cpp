/*
 * Holds the values of a withdrawal, the bank list, the check for requests still open, and the
 * safekeeping of relay replies the database has not taken yet. KeepReply puts such a reply into a
 * file, or into memory when no folder can be written. RecordKeptReplies later passes each one to
 * RecordReply, then drops it with ForgetReply once recorded, or moves it to a second file with
 * SetAside when the database knows no such request or refuses it. OpenRequests runs this first, so
 * the open list it reads already reflects the kept answers. The memory list and the lists of
 * messages already shown are shared by these functions and emptied at a reset.
 */
#include "payments/Withdrawal.h"

#include "payments/VacsTransferRecord.h"
#include "shell/KeptFile.h"
#include "shell/modMain.h"

#include <QDir>
#include <QRegularExpression>
#include <QLocale>

#include <functional>
#include <optional>

namespace modMain {

QString gWithdrawAmount, gWithdrawNote, gWithdrawBankName, gWithdrawBankCode, gWithdrawAccountNo,
    gWithdrawAccountHolder, gWithdrawMobile, gWithdrawToken;

// A value added to the globals above must be added to this loop too, or it outlives a reset.
void ClearWithdrawGlobals()
{
    for (QString* g : {&gWithdrawAmount, &gWithdrawNote, &gWithdrawBankName, &gWithdrawBankCode, &gWithdrawAccountNo,
                       &gWithdrawAccountHolder, &gWithdrawMobile, &gWithdrawToken})
        g->clear();
}

namespace {
// The constant exists so that the registration runs during static initialisation, before any
// function here is called for a withdrawal.
const bool registered = AtReset(&ClearWithdrawGlobals);
}

} // namespace modMain

namespace Withdrawal {

namespace {

struct Bank {
    const char* name;
    const char* code;
};

// The blank first entry makes position 0 mean that no bank is chosen. BankName and BankCode share
// the position: 3 gives "KB국민은행" and "04". Reordering the list changes what a stored position
// means.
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
    // A position outside the list, such as -1 for no selection, gives an empty text instead of
    // reading past the array.
    return position >= 0 && position < BankCount() ? QString::fromUtf8(kBanks[position].name) : QString();
}
QString BankCode(int position)
{
    return position >= 0 && position < BankCount() ? QString::fromUtf8(kBanks[position].code) : QString();
}

// False means the query failed, and the 0 in `balance` is then no real balance. An empty account,
// or a query without a row, gives 0 and true.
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

// An empty list is only meaningful together with true; after a failed query the list is empty as
// well.
bool OpenRequests(const QString& account, std::vector<OpenRequest>& out)
{
    out.clear();
    if (account.isEmpty())
        return true;
    // Kept replies are recorded before the query, since one of them may settle a request that
    // would otherwise be listed as open. The result is not needed: the list is read whether or not
    // anything was recorded. This call may show message boxes.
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
    // Cuts the texts by position: day "20240301" and time "093000" give "2024-03-01 09:30:00".
    const QString when = r.day.left(4) + '-' + r.day.mid(4, 2) + '-' + r.day.mid(6, 2) + ' ' + r.time.left(2) + ':'
        + r.time.mid(2, 2) + ':' + r.time.mid(4, 2);
    // All values go into one arg call, which fills the places in a single pass, so a "%1" inside a
    // holder's name is not replaced in turn.
    return QStringLiteral("%1 %2 %3원 (%4, %5)")
        .arg(when, r.kind, QLocale(QLocale::Korean).toString(r.amount), r.holder, r.account);
}

QString StateText(const OpenRequest& r)
{
    // A code means the relay did answer, so it is shown whatever the state says. Without one, only
    // "sending" tells a request under way from one left unanswered.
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

// True tells the caller to stop. A failed query also gives true: without the list nobody knows
// whether an earlier request is still open, and a second transfer could follow the first. Only the
// first open request is named.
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

bool KeptReply::Identified() const
{
    // The request number and the description are not asked for, as RecordReply sends neither to
    // the database. Lines of the older format carry no token and so do not pass.
    return !token.isEmpty() && !serial.isEmpty() && !day.isEmpty() && !time.isEmpty() && !amount.isEmpty()
        && !from.isEmpty() && !account.isEmpty() && !code.isEmpty();
}

namespace {

const QString kKeptName = QStringLiteral("relay_replies.txt");
const QString kAsideName = QStringLiteral("relay_replies_aside.txt");
// The first field of a line that carries its request's identification.
const QString kLineVersion = QStringLiteral("2");

// One line of a kept file: a reply, or a line this program cannot read (written back as it stands).
struct Line {
    KeptReply reply;
    // The text that goes back to the file. changeFile writes only this, so an edit of `reply`
    // alone would be lost; replace the whole Line through parse.
    QString raw;
    bool read = false;
};

// Replies that could be written to no file: they last while the program runs.
std::vector<KeptReply>& unsaved()
{
    static std::vector<KeptReply> k;
    return k;
}

// Files already told as not writable, and replies already told as set aside, in this run.
QStringList& toldFiles()
{
    static QStringList t;
    return t;
}
QStringList& toldAside()
{
    static QStringList t;
    return t;
}

const bool keptCleared = modMain::AtReset([] {
    unsaved().clear();
    toldFiles().clear();
    toldAside().clear();
});

// A token on either side decides alone, so a line with a token does not match one without it, even
// under the same request number.
bool sameRequest(const KeptReply& a, const KeptReply& b)
{
    if (!a.token.isEmpty() || !b.token.isEmpty())
        return a.token == b.token;
    return a.request == b.request; // lines of the older format
}

// The code is compared too, so that forgetting a recorded answer does not remove a different
// answer kept for the same request in the meantime.
bool sameReply(const KeptReply& a, const KeptReply& b) { return sameRequest(a, b) && a.code == b.code; }

// Tabs separate the fields and line breaks the lines, so neither may stand inside a value.
QString clean(QString v) { return v.replace('\t', ' ').replace('\n', ' ').replace('\r', ' '); }

QString lineOf(const KeptReply& r)
{
    // Eleven fields, in the order parse picks them out by index; change both together.
    QStringList f{kLineVersion, QString::number(r.request)};
    for (const QString& v : {r.token, r.serial, r.day, r.time, r.amount, r.from, r.account, r.code, r.described})
        f << clean(v);
    return f.join('\t');
}

// A request number as this program writes it: digits without a leading zero.
bool requestNumber(const QString& v)
{
    static const QRegularExpression number(QStringLiteral("^[1-9][0-9]*$"));
    return number.match(v).hasMatch();
}

Line parse(const QString& text)
{
    Line l;
    l.raw = text;
    const QStringList p = text.split('\t');
    // A tab beyond the eleventh field only splits the description, which is joined again with
    // blanks. In the older form "15, V404" passes as request 15, while "2, 1234" is rejected: it
    // is the start of a present line, its version followed by a request number. A line that fits
    // neither form keeps `read` false.
    if (p.value(0) == kLineVersion && p.size() >= 11 && requestNumber(p[1])) {
        l.reply = {p[1].toLongLong(), p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9], p.mid(10).join(' ')};
        l.read = true;
    } else if ((p.size() == 2 || p.size() == 3) && requestNumber(p[0]) && p[1].size() == 4 && !requestNumber(p[1])) {
        // request number, code, description: names its request by row number only. A line of the
        // present format cut short has a request number where this one has its code.
        l.reply.request = p[0].toLongLong();
        l.reply.code = p[1];
        l.reply.described = p.value(2);
        l.read = true;
    }
    return l;
}

std::vector<Line> readLines(const QString& path)
{
    std::vector<Line> out;
    for (const QString& text : KeptFile::ReadLines(path))
        out.push_back(parse(text));
    return out;
}

// Changes a kept file of the folder: `change` edits the lines it holds now (what other programs wrote
// included). False when it could not.
bool changeFile(const QString& dir, const QString& name, const std::function<void(std::vector<Line>&)>& change)
{
    // The edit works on the lines the file holds at that moment, not on an earlier reading of it.
    // The callback returns false when the texts come out unchanged.
    return KeptFile::ChangeLines(dir, name, [&](QStringList& texts) {
        std::vector<Line> lines;
        for (const QString& text : texts)
            lines.push_back(parse(text));
        change(lines);
        QStringList after;
        for (const Line& l : lines)
            after << l.raw;
        if (after == texts)
            return false;
        texts = after;
        return true;
    });
}

// Tells once a run that a kept file could not be changed.
void tellNotWritten(const QString& path)
{
    // One message for each path; the path is noted before the box opens, so a call made while it
    // is showing stays silent.
    if (toldFiles().contains(path))
        return;
    toldFiles() << path;
    modMain::MsgBox(QStringLiteral("보관한 은행 중계센터 응답 파일을 고치지 못했습니다.\n%1\n"
                                   "폴더에 쓰기 권한이 있는지 확인하세요. 이미 기록한 응답은 다시 기록해도 바뀌는 것이 없습니다.")
                        .arg(QDir::toNativeSeparators(path)),
                    MsgIcon::Exclamation);
}

const QString kUnrecordedTail = QStringLiteral(
    "데이터베이스에 연결하지 못해 이 응답을 아직 기록하지 못했습니다. 연결되는 대로 자동으로 기록하며, "
    "그때까지 출금액은 잡아둡니다.");

// Moves the lines of the kept files that cannot be read into the file beside them, and tells each
// once: they name no request the program can find, and stay where a person can read them.
void setAsideDamaged()
{
    for (const QString& dir : KeptFile::Folders()) {
        QStringList damaged;
        for (const Line& l : readLines(dir + '/' + kKeptName))
            if (!l.read)
                damaged << l.raw;
        for (const QString& raw : damaged) {
            // Copied first and removed after: a failure in between leaves the line in both files
            // rather than in none.
            QString where = KeptFile::AddLine({dir}, kAsideName, raw); // beside the kept file
            if (!where.isEmpty()
                && !changeFile(dir, kKeptName, [&](std::vector<Line>& lines) {
                       // Only one matching line is erased. Two identical damaged lines are both in
                       // `damaged`, and each turn removes one.
                       const auto it = std::find_if(lines.begin(), lines.end(),
                                                    [&](const Line& l) { return !l.read && l.raw == raw; });
                       if (it != lines.end())
                           lines.erase(it);
                   }))
                where.clear();
            const QString key = QStringLiteral("damaged\t") + raw;
            // A line that cannot be moved is met again on every run, so it is told once; a line
            // that was moved is told each time.
            if (where.isEmpty() && toldAside().contains(key))
                continue;
            toldAside() << key;
            modMain::MsgBox(DamagedText(raw, where), MsgIcon::Exclamation);
        }
    }
}

} // namespace

QString KeptFolder() { return KeptFile::WritableFolder(); }

// Keeps one answer per request in a file. A later answer replaces the kept one unless that is
// "0000": a kept V430 gives way to "0000", but a kept "0000" stays when V311 follows. False means
// the reply is held in memory only and is lost when the program ends.
bool KeepReply(const KeptReply& reply)
{
    const QString line = lineOf(reply);
    const auto keep = [&](std::vector<Line>& lines) {
        auto it = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.read && sameRequest(l.reply, reply); });
        // A definite answer outweighs one that left the request open.
        if (it == lines.end())
            lines.push_back(parse(line));
        else if (it->reply.code != QLatin1String("0000"))
            *it = parse(line);
    };
    for (const QString& dir : KeptFile::Folders()) {
        if (changeFile(dir, kKeptName, keep)) {
            // The file now speaks for this request, so the memory copy must not be recorded as
            // well.
            std::erase_if(unsaved(), [&](const KeptReply& r) { return sameRequest(r, reply); });
            return true;
        }
    }
    auto it = std::find_if(unsaved().begin(), unsaved().end(), [&](const KeptReply& r) { return sameRequest(r, reply); });
    if (it == unsaved().end())
        unsaved().push_back(reply);
    else if (it->code != QLatin1String("0000"))
        *it = reply;
    return false;
}

void ForgetReply(const KeptReply& reply)
{
    std::erase_if(unsaved(), [&](const KeptReply& r) { return sameReply(r, reply); });
    for (const QString& dir : KeptFile::Folders()) {
        const QString path = dir + '/' + kKeptName;
        const std::vector<Line> lines = readLines(path);
        // Looking first leaves alone the folders that do not hold the reply, so a folder without
        // write access brings no message over a line it never had.
        if (std::none_of(lines.begin(), lines.end(), [&](const Line& l) { return l.read && sameReply(l.reply, reply); }))
            continue;
        if (!changeFile(dir, kKeptName, [&](std::vector<Line>& ls) {
                std::erase_if(ls, [&](const Line& l) { return l.read && sameReply(l.reply, reply); });
            }))
            tellNotWritten(path);
    }
}

// Returns copies, which lets RecordKeptReplies call ForgetReply while it goes through the list.
// The same reply found in two folders or in memory counts once, but two different codes for one
// request both stay.
std::vector<KeptReply> KeptReplies()
{
    std::vector<KeptReply> all;
    const auto add = [&all](const KeptReply& r) {
        if (std::none_of(all.begin(), all.end(), [&](const KeptReply& k) { return sameReply(k, r); }))
            all.push_back(r);
    };
    for (const QString& dir : KeptFile::Folders())
        for (const Line& l : readLines(dir + '/' + kKeptName))
            if (l.read)
                add(l.reply);
    for (const KeptReply& r : unsaved())
        add(r);
    return all;
}

// The reply is forgotten only after the second file has taken it. An empty result means it stays
// where it was and will be tried again.
QString SetAside(const KeptReply& reply)
{
    const QString line = lineOf(reply);
    const QString where = KeptFile::AddLine(KeptFile::Folders(), kAsideName, line);
    if (!where.isEmpty())
        ForgetReply(reply);
    else if (!toldAside().contains(line))
        toldAside() << line; // its caller tells it now: the next meeting says nothing
    return where;
}

// Makes control characters visible: a tab becomes "\x09" and the character 0x1F becomes "\x1F".
// Other characters pass unchanged.
QString ShownCode(const QString& code)
{
    QString out;
    for (const QChar c : code) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x") + QStringLiteral("%1").arg(c.unicode(), 2, 16, QChar('0')).toUpper();
        else
            out += c;
    }
    return out;
}

namespace {

QString answerText(const QString& code)
{
    if (code == QLatin1String("0000"))
        return QStringLiteral("이체 처리됨");
    // The lookup takes the shown form, so that the unknown-code text, which repeats the code,
    // holds no control characters either.
    const QString shown = ShownCode(code);
    return shown + QStringLiteral(" ") + VacsReply::Text(shown);
}

QString asideTail(const QString& where)
{
    return where.isEmpty() ? QStringLiteral("이 응답을 따로 보관하지 못했습니다. ")
                           : QStringLiteral("이 응답은 %1에 따로 보관했습니다. ").arg(QDir::toNativeSeparators(where));
}

} // namespace

QString UnmatchedText(const KeptReply& reply, const QString& where)
{
    QString text = QStringLiteral("보관해 둔 은행 중계센터의 응답과 맞는 출금요청이 없어 이 응답을 기록하지 않았습니다.\n");
    // Older lines may have no description, and the request number is then the only name left.
    text += (reply.described.isEmpty() ? QStringLiteral("요청번호 %1").arg(reply.request) : reply.described) + '\n';
    text += QStringLiteral("응답: ") + answerText(reply.code) + '\n';
    if (!reply.Identified())
        text += QStringLiteral("이 응답에는 요청을 확인할 정보(일련번호, 일시, 금액, 계좌)가 없습니다.\n");
    return text + asideTail(where) + QStringLiteral("은행에서 이체 여부를 확인하세요.");
}

QString RefusedText(const KeptReply& reply, const QString& error, const QString& where)
{
    QString text = QStringLiteral("데이터베이스가 은행 중계센터의 응답을 받아들이지 않아 이 응답을 기록하지 않았습니다 "
                                  "(에러번호 : %1).\n").arg(error);
    text += (reply.described.isEmpty() ? QStringLiteral("요청번호 %1").arg(reply.request) : reply.described) + '\n';
    text += QStringLiteral("응답: ") + answerText(reply.code) + '\n';
    return text + asideTail(where)
        + QStringLiteral("결과가 확인될 때까지 출금액은 잡아둡니다. 은행에서 이체 여부를 확인한 뒤 가상계좌내역의 "
                         "'출금확인'으로 정리하세요.");
}

QString DamagedText(const QString& line, const QString& where)
{
    // Tabs become blanks first, or ShownCode would print each one as "\x09". The cut to 200 comes
    // after that, so it counts the characters as displayed.
    QString shown = ShownCode(QString(line).replace('\t', ' '));
    if (shown.size() > 200)
        shown = shown.left(200) + QStringLiteral("…");
    return QStringLiteral("보관해 둔 은행 중계센터 응답 파일의 한 줄이 손상되어 읽을 수 없습니다.\n") + shown + '\n'
        + (where.isEmpty() ? QStringLiteral("이 줄을 따로 보관하지 못해 파일에 그대로 두었습니다. ")
                           : QStringLiteral("이 줄은 %1에 따로 보관했습니다. ").arg(QDir::toNativeSeparators(where)))
        + QStringLiteral("가상계좌내역에서 결과를 확인하지 못한 출금요청을 보고, 은행에서 이체 여부를 확인하세요.");
}

// Failed means the database cannot be reached and further replies are pointless now; Later means
// only this reply has to wait. NoMatch and Refused are final for the reply. `out` holds the states
// only for Recorded, and the error code only for Refused.
Recording RecordReply(const KeptReply& reply, bool quiet, ReplyRecorded& out)
{
    out = {};
    // Without all the identifying values the database is not asked, so an older line ends as
    // NoMatch.
    if (!reply.Identified())
        return Recording::NoMatch;
    std::optional<QuietReopen> hush;
    if (quiet)
        hush.emplace();
    // The pattern reopens a lost connection; the reply itself is then recorded without it, so that
    // a refusal of its values is set aside rather than shown as an error at every try.
    Recordset reach;
    Runner pattern;
    if (!pattern.Open(reach, modMain::gVacsDb, QStringLiteral("select 1")))
        return Recording::Failed;
    Recordset rs;
    try {
        // This policy brings errors here as DbError, where they can be sorted into the results
        // above.
        Runner run(Runner::Policy::Throw);
        run.Open(rs, modMain::gVacsDb,
                 QStringLiteral("select 상태, 이전상태, 이전응답코드 from usp_출금응답기록(?, ?, ?, ?, ?::numeric, ?, ?, ?)"),
                 {reply.token, reply.serial, reply.day, reply.time, reply.amount, reply.from, reply.account, reply.code});
    } catch (const DbError& e) {
        if (e.RefusedForGood()) {
            out.error = e.code();
            return Recording::Refused;
        }
        // lost again, or a passing refusal of the server: recording it again changes nothing twice
        return e.kind() == DbError::Kind::LostConnection || e.kind() == DbError::Kind::OutcomeUnknown
            ? Recording::Failed
            : Recording::Later;
    }
    // No row leaves open what happened, so the reply stays kept and is tried again.
    if (rs.Eof())
        return Recording::Later;
    if (rs.Text(QStringLiteral("상태")) == QLatin1String("nomatch"))
        return Recording::NoMatch;
    out.state = rs.Text(QStringLiteral("상태"));
    out.before = rs.Text(QStringLiteral("이전상태"));
    out.beforeCode = rs.Text(QStringLiteral("이전응답코드")).trimmed();
    return Recording::Recorded;
}

// Compares the answer with the state before it and returns an empty text when there is nothing new
// to tell. For "0000" after "refused" it reports the correction, after "done" it says nothing. An
// answer other than "0000" on a request that stays "done" asks for another check at the bank.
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
    if (recorded.state == QLatin1String("unknown")) {
        // The same open code again (a copy on the wire, a kept line recorded twice): nothing new.
        if (recorded.before == QLatin1String("unknown") && recorded.beforeCode == reply.code)
            return {};
        return head + text + '\n' + OpenReplyTail();
    }
    if (recorded.state == QLatin1String("done"))
        return lead + QStringLiteral("이 요청은 이미 '이체됨'으로 확인되었으나 은행 중계센터의 응답은 다음과 같습니다: ") +
               text + QStringLiteral("\n은행에서 이체 여부를 다시 확인하세요.");
    // Told only when this reply made the request refused; a repeat falls through to the empty
    // text.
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

// `stored` says whether a file took the reply, `reached` whether the database answered. Without a
// file `reached` makes no difference: the text warns that the reply ends with the program and
// names the folder that could not be written.
QString UnrecordedText(const KeptReply& reply, bool stored, bool reached)
{
    const QString answer = reply.code == QLatin1String("0000")
        ? QStringLiteral("은행 중계센터가 이체를 처리했습니다.")
        : QStringLiteral("은행 중계센터의 응답: ") + VacsReply::Text(reply.code);
    if (stored && reached)
        return answer + '\n' + reply.described + '\n'
            + QStringLiteral("데이터베이스가 지금 이 응답을 기록하지 못했습니다. 보관해 두고 자동으로 다시 기록하며, "
                             "그때까지 출금액은 잡아둡니다.");
    if (stored)
        return answer + '\n' + reply.described + '\n' + kUnrecordedTail;
    return answer + '\n' + reply.described + '\n'
        + QStringLiteral("데이터베이스에 연결하지 못해 이 응답을 아직 기록하지 못했고, 응답을 보관할 파일도 쓰지 못했습니다 (%1).\n"
                         "프로그램을 끝내기 전에 연결되면 자동으로 기록하며, 그때까지 출금액은 잡아둡니다. 그 전에 프로그램을 "
                         "끝내면 은행에서 이체 여부를 확인한 뒤 가상계좌내역의 '출금확인'으로 정리하세요.")
              .arg(QDir::toNativeSeparators(KeptFolder()));
}

// True when at least one reply was recorded in this run. False covers an empty list, an
// unreachable database and a call made while another is still running.
bool RecordKeptReplies(bool quiet)
{
    // A reopen lets timers and sockets run: the retry timer does not start this again meanwhile.
    static bool running = false;
    if (running)
        return false;
    running = true;
    // The destructor clears the flag on every way out, an exception included; a flag left set
    // would block all later runs.
    const struct Done {
        ~Done() { running = false; }
    } done;
    std::optional<QuietReopen> hush;
    if (quiet)
        hush.emplace();
    setAsideDamaged();
    bool any = false;
    for (const KeptReply& r : KeptReplies()) {
        ReplyRecorded recorded;
        const Recording result = RecordReply(r, quiet, recorded);
        // The remaining replies stay kept in their files or in memory for the next run.
        if (result == Recording::Failed)
            break; // the database is still out of reach
        if (result == Recording::Later)
            continue;
        if (result == Recording::NoMatch || result == Recording::Refused) {
            const QString key = lineOf(r);
            // Must be read before SetAside, which notes the line itself when it cannot move it;
            // read afterwards, the first message would be suppressed.
            const bool told = toldAside().contains(key);
            const QString where = SetAside(r);
            if (!where.isEmpty() || !told) {
                toldAside() << key;
                modMain::MsgBox(result == Recording::NoMatch ? UnmatchedText(r, where)
                                                             : RefusedText(r, recorded.error, where),
                                MsgIcon::Exclamation);
            }
            continue;
        }
        // Forgotten only once the database has it. If the program ends between the two steps, the
        // reply is recorded a second time instead of being lost.
        ForgetReply(r);
        any = true;
        const QString said = ReplyOutcome(
            r, recorded, QStringLiteral("기록하지 못했던 은행 중계센터의 응답을 기록했습니다.\n") + r.described + '\n');
        if (!said.isEmpty())
            modMain::MsgBox(said, MsgIcon::Question);
    }
    return any;
}

// Damaged lines count too, since they wait in the kept file until setAsideDamaged can move them.
// Lines already moved to the second file do not count.
bool AnythingKept()
{
    if (!KeptReplies().empty())
        return true;
    for (const QString& dir : KeptFile::Folders())
        for (const Line& l : readLines(dir + '/' + kKeptName))
            if (!l.read)
                return true;
    return false;
}

} // namespace Withdrawal
