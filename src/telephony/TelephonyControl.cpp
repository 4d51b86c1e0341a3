/*
 * Keeps the program's one telephony control and the small rules for telephone numbers and result
 * texts around it. Instance() makes the control from the settings on first use, as the line
 * service or the absent one, and hands out the same object until Install() or a program reset
 * replaces it. The number helpers work as a set: StoredNumber() reduces to digits, and the address
 * book forms are built on it. The two text functions look a code up in a fixed table.
 */
#include "telephony/TelephonyControl.h"

#include "shell/Config.h"
#include "shell/Formats.h"
#include "shell/modMain.h"

#include <QRegularExpression>

#include <map>

namespace Telephony {

namespace {

std::unique_ptr<Control>& current()
{
    // Function-local, so it exists from the first call on, whichever source file calls first
    // during start-up.
    static std::unique_ptr<Control> c;
    return c;
}

const bool kReset = modMain::AtReset([] { current().reset(); });

// Stands in when no line is configured. Login gives 1700, the operations with a result code give
// 2000, which CallResultText() words as not logged in, and the lists are empty, so callers need no
// separate check for a missing line.
class Absent : public Control {
public:
    int Login(int, const QString&, const QString&, const QString&) override { return kNotAvailable; }
    void PrepareLogin() override {}
    void Logout() override {}
    int Call(const QString&, const QString&) override { return 2000; }
    QList<LineRecord> Lines() override { return {}; }
    void OpenSettings() override {}
    int AddSmsRecipient(const QString&) override { return 2000; }
    QStringList SmsRecipients() override { return {}; }
    int RemoveSmsRecipient(const QString&) override { return 2000; }
    int SendSms(const QString&, const QString&, const QString&) override { return 2000; }
    void OpenSubscription(const QString&) override {}
    void OpenHelp(int) override {}
    void OpenPasswordSearch(int) override {}
    QList<CallRecord> CallLog(short, int, int) override { return {}; }
    QList<SmsRecord> SmsLog(short, int, int) override { return {}; }
    std::optional<int> LateSendAnswer() override { return std::nullopt; }
};

} // namespace

Control& Instance()
{
    std::unique_ptr<Control>& c = current();
    if (!c) {
        const QString backend = Config::Value("telephony/backend", "absent").trimmed().toLower();
        const int port = Config::IntValue("telephony/port", 0);
        // The port default of 0 fails this test, so the line service needs both the backend name
        // and a port from 1 to 65535. Anything else, a misspelt backend included, gives the absent
        // control. The timeout setting is in seconds: 5 becomes 5000 ms.
        if (backend == "line" && port > 0 && port < 65536)
            c = MakeLineService(Config::Value("telephony/host", "127.0.0.1").trimmed(), port,
                                Config::IntValue("telephony/timeout", 5) * 1000);
        else
            c = MakeAbsent();
    }
    return *c;
}

Control* Current() { return current().get(); }

// Destroys the control held before; a reference taken earlier from Instance() must not be used
// after this.
void Install(std::unique_ptr<Control> control) { current() = std::move(control); }

std::unique_ptr<Control> MakeAbsent() { return std::make_unique<Absent>(); }

QString StoredNumber(const QString& number)
{
    QString digits;
    for (const QChar c : number)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

QString BookNumber(const QString& typed)
{
    static const QRegularExpression oneNumber(QStringLiteral("^[\\s().-]*[0-9][0-9\\s().-]*$"));
    const QString text = typed.trimmed();
    const QString digits = StoredNumber(text);
    // Thirteen digits or more are kept as typed, even when the pattern fits. "02-000-0000" becomes
    // "020000000", while "+82 2 000 0000" fails on the "+" and stays.
    return oneNumber.match(text).hasMatch() && digits.size() <= 12 ? digits : text;
}

QString BookShown(const QString& stored)
{
    const QString text = stored.trimmed();
    // Only text made of nothing but digits equals its own StoredNumber(), so notes and double
    // entries pass through unformatted.
    return text == StoredNumber(text) ? Formats::Phone(text) : text;
}

QString FirstNumber(const QString& stored)
{
    // a part that holds a whole number on its own (seven digits or more) is the first number
    static const QRegularExpression between(QStringLiteral("[\\s,;/]+"));
    // "02-000-0000 / 031-000-0000" gives "020000000". In "02 000 0000" no part reaches seven
    // digits, so the loop finds nothing and the digits of the whole text are returned.
    for (const QString& part : stored.split(between, Qt::SkipEmptyParts))
        if (StoredNumber(part).size() >= 7)
            return StoredNumber(part);
    return StoredNumber(stored);
}

std::optional<QString> LoginText(int code)
{
    static const std::map<int, QString> texts = {
        {0, "기타 요청 실패"},
        {200, "접속 요청 성공"},
        {301, "다른 위치에서 로그인 중"},
        {400, "다른곳에서 로그인함"},
        {401, "미등록 아이디로 로그인 요청"},
        {402, "비밀번호 오류 횟수 초과(5회)"},
        {405, "비밀번호 오류"},
        {407, "접속 IP 오류"},
        {408, "미등록 PC"},
        {1000, "이미 로그인 중"},
        {1001, "서버 타입 에러"},
        {1502, "협정 만료일이 지났음"},
        {1503, "인증키 유효기간이 지났음"},
        {1504, "인증키 비활성"},
        {1505, "인증키 타입이 틀림"},
        {1506, "개발 서버이나 상용 인증키, 상용 Flag일 경우"},
        {1507, "상용 서버이나 개발 인증키, 개발 Flag일 경우"},
        {1700, "API 환경 정보 얻지 못함(실행되는 경로)"},
        {1701, "KTA_API.dat/KTD_API.dat 등의 DATA 파일 초기화 에러, 파일이 존재해야 함"},
        {1702, "PC 메모리 부족(API 생성 에러)"},
    };
    auto it = texts.find(code);
    if (it == texts.end())
        return std::nullopt;
    return it->second;
}

std::optional<QString> CallResultText(int code)
{
    static const std::map<int, QString> texts = {
        {200, "전화 요청에 성공했습니다.\n잠시 후 가입하신 번호로 오는 수신전화를 받으시면 자동으로 전화연결이 됩니다."},
        {2000, "로그인 되어 있지 않습니다."},
        {3000, "수신/발신 번호가 동일합니다."},
        {4004, "전화걸기를 할 수 있는 전화번호가 아닙니다."},
        {4101, "핸드폰에 전화를 걸 권한이 없습니다."},
        {4102, "국제전화를 걸 권한이 없습니다."},
        {4103, "시내전화를 걸 권한이 없습니다."},
        {4104, "시외 전화를 걸 권한이 없습니다."},
    };
    auto it = texts.find(code);
    if (it == texts.end())
        return std::nullopt;
    return it->second;
}

} // namespace Telephony
