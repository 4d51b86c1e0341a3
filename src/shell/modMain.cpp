#include "shell/modMain.h"
#include "shell/Waiting.h"

#include "shell/Busy.h"
#include "shell/Config.h"
#include "shell/Password.h"
#include "shell/TlsCheck.h"
#include "shell/modINI.h"
#include "shell/modRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

namespace modMain {

DbConnectionPtr gCentralDb, gVacsDb, gCompanyDb, gPostcodeDb, gAuxDb1, gAuxDb2;
RecordsetPtr gRs1, gRs2, gRs3, gRs4, gRs5;
QString gSqlText;

short gNoErrorTrap = 0, gDbConnected = 0, gCompanyDbReady = 0, gCopyCompanyMaster = 0;
QString gCompanyDbServer, gCompanyDbCatalog, gCompanyDbLogin, gCompanyDbPassword;

QString gCompanyId, gAuthNo, gLoginId, gUserName, gUserContact, gCompanyName;
QString gVirtualAccount, gBankName, gAccountNo, gAccountHolder, gCompanyMobile;
QString gUserTradeName, gBusinessNo, gOrderBusinessNo, gUserEmail;
QString gTaxInvoiceCorpNo, gTaxInvoiceUserId, gTaxInvoicePassword;

QString gSettingIniPath, gMachineGuid, gScratchTable, gScratchTable2;
short gDialogConfirmed = 0, gNewUserRegistered = 0, gSuppressResize = 0;
int32_t gRowHeight = 18;

short gCidOn = 0;
QString gCidStateText, gMyLineNumber, gTelApiKey, gTelApiFlag;

QString gMailTo, gMailFrom, gMailFromName, gMailTitle;
uint8_t gFtpTransferState = 0;
quint32 gFtpStartTick = 0;

namespace {

bool gEnded = false; // EndProgram ran

Runner::Reopened reopenAfterLostConnection(Runner::Reopen reopen);

// The data layer knows nothing of these globals: its runner asks through the steps installed here.
const bool kRunnerHooks = [] {
    Runner::InstallTrapFlag([] { return gNoErrorTrap != -1; });
    Runner::InstallReopenStep(reopenAfterLostConnection);
    return true;
}();

} // namespace

namespace {
std::vector<void (*)()>& resets()
{
    static std::vector<void (*)()> r;
    return r;
}
} // namespace

bool AtReset(void (*reset)())
{
    if (std::find(resets().begin(), resets().end(), reset) == resets().end())
        resets().push_back(reset);
    return true;
}

void ResetGlobals()
{
    gCentralDb.reset(); gVacsDb.reset(); gCompanyDb.reset(); gPostcodeDb.reset(); gAuxDb1.reset(); gAuxDb2.reset();
    gRs1.reset(); gRs2.reset(); gRs3.reset(); gRs4.reset(); gRs5.reset();
    gSqlText.clear();
    gNoErrorTrap = gDbConnected = gCompanyDbReady = gCopyCompanyMaster = 0;
    for (QString* s : {&gCompanyDbServer, &gCompanyDbCatalog, &gCompanyDbLogin, &gCompanyDbPassword, &gCompanyId,
                       &gAuthNo, &gLoginId, &gUserName, &gUserContact, &gCompanyName, &gVirtualAccount, &gBankName,
                       &gAccountNo, &gAccountHolder, &gCompanyMobile, &gUserTradeName, &gBusinessNo,
                       &gOrderBusinessNo, &gUserEmail, &gTaxInvoiceCorpNo, &gTaxInvoiceUserId,
                       &gTaxInvoicePassword, &gSettingIniPath, &gMachineGuid, &gScratchTable, &gScratchTable2,
                       &gCidStateText, &gMyLineNumber, &gTelApiKey, &gTelApiFlag, &gMailTo, &gMailFrom,
                       &gMailFromName, &gMailTitle})
        s->clear();
    gDialogConfirmed = gNewUserRegistered = gSuppressResize = gCidOn = 0;
    gRowHeight = 18;
    gFtpTransferState = 0;
    gFtpStartTick = 0;
    gEnded = false;
    BeginNewAction(); // nothing the runner remembered of earlier actions holds any more
}

void ResetAllGlobals()
{
    ResetGlobals();
    for (auto reset : resets())
        reset();
}

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("VELQUEN_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}

QString SettingIniPath()
{
    return ProgramFolder() + "/Setting.ini";
}

QDateTime Now() { return seams().Now(); }
QDate Today() { return seams().Now().date(); }
quint32 TickCount() { return seams().TickCount(); }
void DoEvents()
{
    const ActionScope action; // what runs meanwhile is work of its own; this action goes on after it
    seams().DoEvents();
}
void EndProgram(int code)
{
    gEnded = true;
    seams().EndProgram(code);
}
bool ProgramEnded() { return gEnded; }

MsgResult MsgBox(const QString& text, MsgIcon icon, MsgButtons buttons)
{
    return seams().MessageBox(text, icon, buttons, kMessageTitle);
}

void ShowInfoMessage(const QString& text) { MsgBox(text, MsgIcon::Information, MsgButtons::Ok); }

QString NoWebAddressText(const QString& page, const QString& entry)
{
    // 을 after a closing consonant, 를 after a vowel
    const QChar last = entry.isEmpty() ? QChar() : entry.back();
    const bool vowel = last.unicode() >= 0xAC00 && last.unicode() <= 0xD7A3 && (last.unicode() - 0xAC00) % 28 == 0;
    return NoAddressText(page, QStringLiteral("%1%2 열 수 없습니다").arg(entry, vowel ? QStringLiteral("를") : QStringLiteral("을")));
}

QString NoAddressText(const QString& service, const QString& outcome)
{
    return QStringLiteral("%1의 주소가 설정되어 있지 않아 %2.\n관리자에게 문의하세요.").arg(service, outcome);
}

void ShowNoWebAddress(const QString& page, const QString& entry)
{
    MsgBox(NoWebAddressText(page, entry), MsgIcon::Exclamation);
}

// ---------------------------------------------------------------- openers

void SplitServer(const QString& server, QString& host, int& port)
{
    const QString s = server.trimmed();
    const qsizetype comma = s.lastIndexOf(',');
    if (comma < 0) {
        host = s;
        port = 0;
        return;
    }
    host = s.left(comma).trimmed();
    port = s.mid(comma + 1).trimmed().toInt();
}

namespace {

int timeoutSeconds() { return Config::IntValue("db/connect_timeout", 5); }

DbConnection::Target centralTarget(const QString& database, const QString& login, const QString& password)
{
    return {Config::Value("central/host", "127.0.0.1"), Config::IntValue("central/port", 65290), database, login,
            password, timeoutSeconds()};
}

DbConnection::Target centralDbTarget()
{
    return centralTarget(Config::Value("central/database", "Z_IVERIDIZOV"), Config::Value("central/login", "ttsadmin"),
                         Config::Value("central/password"));
}

// Why the last connection that did not open was refused, when its encryption was the reason.
QString gOpenRefusal;
const bool kRefusalReset = AtReset([] { gOpenRefusal.clear(); });

// libpq's words (English, or its Korean catalogue; OpenSSL's own stay English) for a server that
// takes no encryption and for a certificate that could not be checked. A certificate of the wrong
// name is libpq's own word; one that failed OpenSSL's check is looked at again by a handshake of
// our own (TlsCheck), which tells another root from a certificate out of its dates.
QString encryptionRefusal(DbConnection& c)
{
    const QString error = c.LastErrorText();
    if (error.contains(QLatin1String("does not support SSL")) || error.contains(QStringLiteral("SSL 기능을 지원하지 않는데")))
        return QStringLiteral("서버가 암호화 접속을 받지 않아 접속하지 않았습니다.");
    const QString host = c.database().hostName();
    if (error.contains(QLatin1String("does not match host name"))
        || (error.contains(QStringLiteral("호스트 이름")) && error.contains(QStringLiteral("일치하지 않음"))))
        return QStringLiteral("서버의 인증서가 접속한 서버 이름(%1)의 것이 아니어서 접속하지 않았습니다.").arg(host);
    if (!error.contains(QLatin1String("certificate"), Qt::CaseInsensitive) && !error.contains(QStringLiteral("인증서")))
        return {};
    if (error.contains(QLatin1String("certificate verify failed"))) {
        const int port = c.database().port() > 0 ? c.database().port() : 5432;
        switch (TlsCheck::CertificateCause(host, port, Config::Value("db/sslrootcert").trimmed(), timeoutSeconds() * 1000)) {
        case TlsCheck::Cause::UntrustedRoot:
            return QStringLiteral("서버의 인증서가 설정된 루트 인증서로 서명되지 않아 접속하지 않았습니다.");
        case TlsCheck::Cause::Expired:
            return QStringLiteral("서버의 인증서 유효기간이 지나 접속하지 않았습니다.");
        case TlsCheck::Cause::NotYetValid:
            return QStringLiteral("서버의 인증서 유효기간이 아직 시작되지 않아 접속하지 않았습니다.");
        case TlsCheck::Cause::Unknown: break;
        }
    }
    return QStringLiteral("서버의 인증서를 확인하지 못해 접속하지 않았습니다.");
}

// An attempt's step fails when its connection does not open: the connection it would replace stays.
DbConnectionPtr opened(DbConnectionPtr c)
{
    (void)kRefusalReset;
    if (!c->IsOpen()) {
        gOpenRefusal = encryptionRefusal(*c);
        throw DbError::Lost(c->LastErrorText());
    }
    gOpenRefusal.clear();
    return c;
}

// A company row that still holds its 인증번호 in the clear keeps it hashed from its first use on;
// the rewrite is only a tidy-up, so a failure of it leaves the opening as it is.
void rehashAuthNo(DbConnection& central, const QString& typed, const QString& stored)
{
    if (stored.isEmpty() || Password::IsHash(stored))
        return;
    const QString hash = Password::HashExact(typed);
    if (hash.isEmpty())
        return;
    try {
        central.Query(QStringLiteral("update 거래처 set 인증번호 = ? where 회사아이디 = ? and 인증번호 = ?"),
                          {hash, gCompanyId, stored}, nullptr);
    } catch (const DbError&) {
    }
}

// Does the 인증번호 of the settings match the company row's? A match against a hash is noted in the
// settings (Password::MatchNote), so that the next start with the same number and hash skips the
// slow hash.
bool authNoMatches(const QString& stored)
{
    const QString note = gSettingIniPath.isEmpty() ? QString() : modINI::ReadIniValue("서버", "인증확인", gSettingIniPath);
    if (Password::NotedMatch(note, gCompanyId, gAuthNo, stored))
        return true;
    if (!Password::MatchesExact(gAuthNo, stored))
        return false;
    const QString fresh = Password::MatchNote(gCompanyId, gAuthNo, stored);
    if (!fresh.isEmpty() && !gSettingIniPath.isEmpty())
        modINI::WriteIniValue("서버", "인증확인", fresh, gSettingIniPath);
    return true;
}

// What an opening reads from the central database: the company's row and the telephony key.
struct CentralRows {
    Recordset company, keys;
};

CentralRows readCentralRows(DbConnection& central, const QString& companyId)
{
    CentralRows rows;
    central.Query(QStringLiteral("select 인증번호, 디비주소, 디비명, 디비아이디, 디비비밀번호 from 거래처 "
                                 "where 회사아이디 = ?"),
                  {companyId}, &rows.company);
    central.Query(QStringLiteral("select * from 올레인증키 where 사용여부 = 1"), {}, &rows.keys);
    return rows;
}

// The company database a company row names.
struct CompanyDb {
    QString server, catalog, login, password;
    bool Complete() const { return !server.isEmpty() && !catalog.isEmpty() && !login.isEmpty() && !password.isEmpty(); }
};

CompanyDb companyDbOf(const Recordset& row)
{
    return {row.Text("디비주소").trimmed(), QStringLiteral("E_COMP_") + row.Text("디비명").trimmed(),
            row.Text("디비아이디").trimmed(),
            Password::UnprotectWithKey(row.Text("디비비밀번호"), Config::Value("db/secret_key"))};
}

DbConnection::Target targetOf(const CompanyDb& db)
{
    DbConnection::Target t{{}, 0, db.catalog, db.login, db.password, timeoutSeconds()};
    SplitServer(db.server, t.host, t.port);
    // a record another desk holds is told as such after a few seconds, well before the wait is asked about
    t.lockTimeoutMs = qMax(1, Config::IntValue("db/lock_timeout", 5)) * 1000;
    return t;
}

// A company connection opening, and the target it opens.
struct CompanyOpening {
    explicit CompanyOpening(DbConnection::Target t) : target(std::move(t)) {}
    const DbConnection::Target target;
    DbConnectionPtr company = std::make_shared<DbConnection>();
    DbConnection::Opening opening{{{company.get(), target}}};
};

// The one the start began, until the company opener takes it.
std::unique_ptr<CompanyOpening>& startedCompanyOpening()
{
    static std::unique_ptr<CompanyOpening> started;
    return started;
}

// The central and VACS connections, opening together; the central one then reads the rows of
// `companyId` on its opening's thread (none when that fails: the attempt reads them itself) and,
// with `openCompany`, begins opening the database the company row names. The company opener uses
// that connection only when the row passed the 인증번호 check and still names the same database.
struct CentralOpening {
    CentralOpening(const QString& id, bool openCompany) : companyId(id), openCompany(openCompany) {}
    const QString companyId;
    const bool openCompany;
    std::optional<CentralRows> rows;
    std::unique_ptr<CompanyOpening> company;
    DbConnectionPtr central = std::make_shared<DbConnection>(), vacs = std::make_shared<DbConnection>();
    DbConnection::Opening opening{{{central.get(), centralDbTarget(), [this](DbConnection& c) { read(c); }},
                                   {vacs.get(), centralTarget(Config::Value("vacs/database", "VACS"),
                                                              Config::Value("vacs/login", "vacs_user"),
                                                              Config::Value("vacs/password"))}}};

    void read(DbConnection& c)
    {
        try {
            rows = readCentralRows(c, companyId);
        } catch (...) {
            return;
        }
        if (!openCompany || rows->company.Eof())
            return;
        if (const CompanyDb db = companyDbOf(rows->company); db.Complete())
            company = std::make_unique<CompanyOpening>(targetOf(db));
    }
};

// The one StartOpeningCentralDatabases began, until an attempt takes it.
std::unique_ptr<CentralOpening>& startedCentralOpening()
{
    static std::unique_ptr<CentralOpening> started;
    return started;
}

// One attempt of the central opener; throws DbError when a step fails, leaving the connections and
// the shared recordsets as they were.
void centralAttempt()
{
    std::unique_ptr<CentralOpening> opening = std::exchange(startedCentralOpening(), nullptr);
    if (!opening)
        opening = std::make_unique<CentralOpening>(gCompanyId, false);
    Waiting::For([&] { opening->opening.Wait(); }, Waiting::Kind::Connecting);
    DbConnectionPtr central = opening->central, vacs = opening->vacs;
    opened(central);
    opened(vacs);

    CentralRows rows = opening->rows && opening->companyId == gCompanyId ? *std::move(opening->rows)
                                                                         : readCentralRows(*central, gCompanyId);
    Recordset& rs = rows.company;
    const QString storedAuthNo = rs.Eof() ? QString() : rs.Text("인증번호");
    if (!rs.Eof() && authNoMatches(storedAuthNo)) {
        const CompanyDb db = companyDbOf(rs);
        gCompanyDbServer = db.server;
        gCompanyDbCatalog = db.catalog;
        gCompanyDbLogin = db.login;
        gCompanyDbPassword = db.password;
        if (gCompanyDbPassword.isEmpty() && Password::IsProtected(rs.Text("디비비밀번호")))
            qWarning("velquen: the company database password cannot be read with db/secret_key");
        rehashAuthNo(*central, gAuthNo, storedAuthNo);
        gDbConnected = -1;
        gCompanyDbReady = -1;
        startedCompanyOpening() = std::move(opening->company);
    } else {
        gCompanyDbServer.clear();
        gCompanyDbCatalog.clear();
        gCompanyDbLogin.clear();
        gCompanyDbPassword.clear();
        gDbConnected = 0;
        gCompanyDbReady = 0;
    }
    if (!rows.keys.Eof()) {
        gTelApiKey = rows.keys.Text("인증키");
        gTelApiFlag = rows.keys.Text("플래그");
    }
    gCentralDb = std::move(central);
    gVacsDb = std::move(vacs);
    for (RecordsetPtr* r : {&gRs1, &gRs2, &gRs3, &gRs4, &gRs5})
        *r = std::make_shared<Recordset>();
}

// The company record's columns copied into the first profile, in statement order.
const char* const kCopyColumns[][2] = {
    {"사용자상호", "거래처명"}, {"전화번호", "전화번호"}, {"팩스번호", "팩스번호"}, {"휴대폰번호", "휴대폰번호"},
    {"법인번호", "법인번호"}, {"사업자번호", "사업자번호"}, {"사업자명", "사업자명"}, {"대표자명", "대표자명"},
    {"업태", "업태"}, {"종목", "종목"}, {"사업장우편번호", "사업장우편번호"}, {"주소1", "주소1"},
    {"이메일주소", "이메일주소"}, {"우편물우편번호", "우편물우편번호"}, {"주소동", "주소동"},
    {"기본사용자", nullptr}, {"우편번호", "우편물우편번호"}, {"주소2", "주소2"}, {"주소번", "주소번"},
    {"담당자", "담당자명"}, {"은행", "은행"}, {"계좌번호", "계좌번호"}, {"예금주", "예금주"},
    {"가상계좌은행", "가상계좌은행"}, {"가상계좌", "가상계좌"}, {"설치일자", "설치일자"},
};

void copyCompanyRecord()
{
    Recordset rs;
    // A company database that already has its default profile keeps it: a second default would leave
    // the windows two to choose from.
    gCompanyDb->Query(QStringLiteral("select 1 from 주선사정보 where 기본사용자 = 1 limit 1"), {}, &rs);
    if (!rs.Eof()) {
        gCopyCompanyMaster = 0;
        return;
    }
    gCentralDb->Query(QStringLiteral("select * from 거래처 where 회사아이디 = ?"), {gCompanyId}, &rs);
    if (rs.Eof())
        return;
    QStringList columns, marks;
    QVariantList values;
    for (const auto& c : kCopyColumns) {
        columns << QString::fromUtf8(c[0]);
        marks << "?";
        values << (c[1] ? QVariant(rs.Text(QString::fromUtf8(c[1]))) : QVariant(1));
    }
    gCompanyDb->Query(QStringLiteral("insert into 주선사정보 (%1) values (%2)").arg(columns.join(", "), marks.join(", ")),
                      values, nullptr);
    gCopyCompanyMaster = 0;
}

// One attempt of the company opener. False: the record's database fields are incomplete (no retry).
// Throws DbError when a step fails; a connection that does not open leaves the old one in place.
bool companyAttempt(const std::function<void()>& meanwhile = {})
{
    const std::unique_ptr<CompanyOpening> started = std::exchange(startedCompanyOpening(), nullptr);
    gAuxDb1 = std::make_shared<DbConnection>();
    gAuxDb2 = std::make_shared<DbConnection>();
    const CompanyDb db{gCompanyDbServer, gCompanyDbCatalog, gCompanyDbLogin, gCompanyDbPassword};
    if (!db.Complete()) {
        gCompanyDb = std::make_shared<DbConnection>();
        gDbConnected = 0;
        gCompanyDbReady = 0;
        return false;
    }
    const DbConnection::Target target = targetOf(db);
    DbConnectionPtr company;
    if (started && started->target == target) {
        if (meanwhile)
            meanwhile();
        Waiting::For([&] { started->opening.Wait(); }, Waiting::Kind::Connecting);
        company = started->company;
    } else {
        company = std::make_shared<DbConnection>();
        DbConnection::OpenTogether({{company.get(), target}}, meanwhile);
    }
    gCompanyDb = opened(std::move(company));
    gDbConnected = -1;
    gCompanyDbReady = -1;

    Runner run(Runner::Policy::Throw);
    LoadDefaultProfile(run);
    if (gCopyCompanyMaster == -1)
        copyCompanyRecord();
    return true;
}

// At most `attempts` attempts; true when one succeeded.
template <class F> bool withAttempts(short& counter, F&& attempt, int attempts = 3)
{
    for (;;) {
        try {
            attempt();
            DoEvents();
            return true;
        } catch (const DbError&) {
            gDbConnected = 0;
            ++counter;
            if (counter >= attempts)
                return false;
        }
    }
}

// The runner's reopen step: one attempt of each opener, so that a server that stays down costs an
// action one connect time-out, not six; the first failure ends it with everything left as it was.
// Pending events run once, when every connection has been replaced (not while the company
// connection is still the dead one), and only timers and sockets: the runner holds clicks and keys.
Runner::Reopened reopenAfterLostConnection(Runner::Reopen reopen)
{
    try {
        if (reopen == Runner::Reopen::All)
            centralAttempt();
        if (gCompanyDbReady != -1 || !companyAttempt() || gCompanyDbReady != -1)
            return Runner::Reopened::NotReady;
    } catch (const DbError&) {
        gDbConnected = 0;
        return Runner::Reopened::Failed;
    }
    DoEvents();
    return Runner::Reopened::Ready;
}

} // namespace

QString OpenRefusalText()
{
    return gOpenRefusal.isEmpty() ? QString() : gOpenRefusal + QStringLiteral("\n관리자에게 문의하세요.");
}

DbConnectionPtr OpenCentralConnection()
{
    auto c = std::make_shared<DbConnection>();
    c->Open(centralDbTarget());
    return c;
}

void StartOpeningCentralDatabases()
{
    static const bool dropAtReset = AtReset([] {
        startedCentralOpening().reset();
        startedCompanyOpening().reset();
    });
    (void)dropAtReset;
    // The company the settings name: its row is read as soon as the central server has answered.
    const QString ini = SettingIniPath();
    startedCentralOpening() = std::make_unique<CentralOpening>(
        QFileInfo::exists(ini) ? modINI::ReadIniValue("서버", "회사아이디", ini) : QString(), true);
}

void OpenCentralDatabases(short& counter)
{
    withAttempts(counter, [] { centralAttempt(); });
}

void OpenCompanyDatabase(short& counter, const QString&, const std::function<void()>& meanwhile)
{
    std::function<void()> once = meanwhile;
    withAttempts(counter, [&] { companyAttempt(std::exchange(once, {})); });
}

void OpenLocalAccessDatabase()
{
    if (gCompanyDb)
        gCompanyDb->Close();
    gCompanyDb.reset();
    auto resolve = [](QString p) {
        p.replace('\\', '/');
        if (p.startsWith('.'))
            p = ProgramFolder() + p.mid(1);
        return p;
    };
    const QString dataPath = resolve(modINI::ReadIniValue("데이타", "파일위치", gSettingIniPath));
    const QString postPath = resolve(modINI::ReadIniValue("데이타", "우편번호", gSettingIniPath));
    gCompanyDb = std::make_shared<DbConnection>(DbConnection::Driver::Sqlite);
    gPostcodeDb = std::make_shared<DbConnection>(DbConnection::Driver::Sqlite);
    gRs1 = std::make_shared<Recordset>();
    gRs2 = std::make_shared<Recordset>();
    gRs5 = std::make_shared<Recordset>();

    QString error;
    for (const QString& p : {dataPath, postPath})
        if (p.isEmpty() || !QFileInfo(p).isFile())
            error = QStringLiteral("데이터 파일을 찾을 수 없습니다: %1").arg(p);
    if (error.isEmpty() && !gCompanyDb->OpenFile(dataPath))
        error = gCompanyDb->LastErrorText();
    if (error.isEmpty() && !gPostcodeDb->OpenFile(postPath))
        error = gPostcodeDb->LastErrorText();
    if (!error.isEmpty()) {
        gCompanyDb->Close();
        MsgBox(error, MsgIcon::None, MsgButtons::Ok);
        gDbConnected = 0;
        MsgBox(QStringLiteral("DB접속 실패입니다."), MsgIcon::Question, MsgButtons::Ok);
        return;
    }
    gDbConnected = -1;
}

// ---------------------------------------------------------------- company profile

bool LoadCompanyRecord(Runner& run)
{
    Recordset rs;
    if (!run.Open(rs, gCentralDb, QStringLiteral("select * from 거래처 where 회사아이디 = ?"), {gCompanyId}))
        return false;
    if (rs.Eof())
        return true;
    gCompanyName = rs.Text("거래처명").trimmed();
    gVirtualAccount = rs.Text("가상계좌").trimmed();
    gCompanyMobile = rs.Text("휴대폰번호").trimmed();
    gAccountNo = rs.Text("계좌번호").trimmed();
    const QStringList bank = rs.Text("은행").trimmed().split('/');
    gBankName = bank.size() == 2 ? bank[0] : QString();
    gAccountHolder = bank.size() == 2 ? bank[1] : QString();
    gTaxInvoiceCorpNo = rs.Text("바로빌사업자");
    gTaxInvoiceUserId = rs.Text("바로빌아이디");
    // kept sealed with barobill/secret_key; a plain value written earlier reads as it stands
    gTaxInvoicePassword = Password::UnprotectWithKey(rs.Text("바로빌비밀번호"), Config::Value("barobill/secret_key"));
    return true;
}

bool LoadDefaultProfile(Runner& run)
{
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, QStringLiteral("select * from 주선사정보 where 기본사용자 = 1")))
        return false;
    if (rs.Eof())
        return true;
    gUserTradeName = rs.Text("사용자상호").trimmed();
    gBusinessNo = rs.Text("사업자번호").trimmed().remove('-');
    gOrderBusinessNo = gBusinessNo;
    gCompanyMobile = rs.Text("휴대폰번호").trimmed();
    gUserEmail = rs.Text("이메일주소").trimmed();
    return true;
}

// ---------------------------------------------------------------- identities

QString GuidText(const QByteArray& bytes16)
{
    QString hex = QString::fromLatin1(bytes16.toHex().toUpper());
    return hex.left(8) + '-' + hex.mid(8, 4) + '-' + hex.mid(12, 4) + '-' + hex.mid(16, 4) + '-' + hex.mid(20, 12);
}

namespace {
// A random (version 4) GUID as it lies in memory; empty when the source failed.
QByteArray newGuidBytes()
{
    QByteArray b = seams().RandomBytes(16);
    if (b.size() != 16)
        return {};
    b[7] = static_cast<char>((static_cast<unsigned char>(b[7]) & 0x0F) | 0x40); // Data3's high byte
    b[8] = static_cast<char>((static_cast<unsigned char>(b[8]) & 0x3F) | 0x80);
    return b;
}
} // namespace

QString MakeMachineGuid()
{
    QByteArray b = newGuidBytes();
    if (b.isEmpty()) {
        MsgBox(QStringLiteral("Error while creating GUID!"));
        return {};
    }
    return GuidText(b);
}

QString MakeScratchGuid()
{
    QByteArray b = newGuidBytes();
    if (b.isEmpty()) {
        MsgBox(QStringLiteral("고유번호생성에 실패했습니다.\n프로그램을 종료합니다."));
        EndProgram(0);
        return {};
    }
    return GuidText(b);
}

const char* const kTempDbKey = "HKCU\\Software\\BRENMOOR\\TempDB";
const char* const kMachineGuidKey = "HKCU\\Software\\BRENMOOR\\MachineGuid";

namespace {
QString cutOrPad(const QString& s, int width) { return s.left(width).leftJustified(width, ' '); }
} // namespace

bool LoadScratchTableNames()
{
    const QString key = QString::fromLatin1(kTempDbKey);
    if (modRegistry::RegistryRead(key).isEmpty()) {
        const QString guid = MakeScratchGuid();
        if (guid.isEmpty())
            return false;
        modRegistry::RegistryWrite(key, "TMP" + QString(guid).remove('-'));
    }
    gScratchTable = cutOrPad(modRegistry::RegistryRead(key), 35);
    gScratchTable2 = gScratchTable + "2";
    return true;
}

void LoadMachineGuid()
{
    const QString key = QString::fromLatin1(kMachineGuidKey);
    if (modRegistry::RegistryRead(key).isEmpty())
        modRegistry::RegistryWrite(key, MakeMachineGuid());
    gMachineGuid = cutOrPad(modRegistry::RegistryRead(key), 36);
}

void CreateDefaultSettings(const QString& path)
{
    const char* const defaults[][3] = {
        {"서버", "회사아이디", ""},       {"서버", "인증번호", ""},         {"로그인", "아이디", ""},
        {"로그인", "정보저장", "아니오"}, {"옵션", "표높이설정", "18"},     {"출력폼", "운송현황출력폼", ""},
        {"출력폼", "명세서출력폼", ""},
    };
    for (const auto& d : defaults)
        modINI::WriteIniValue(QString::fromUtf8(d[0]), QString::fromUtf8(d[1]), QString::fromUtf8(d[2]), path);
}

// ---------------------------------------------------------------- small procedures

void EnterKeyToTab(short& keyCode)
{
    if (keyCode != 13)
        return;
    keyCode = 0;
    if (QWidget* w = QApplication::focusWidget()) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(w, &tab);
    }
}

QStringList MonthList(const QDate& first, const QDate& last)
{
    QStringList out;
    if (!first.isValid())
        return out; // no month to start from (an invalid date compares below every date)
    // Whole months: the end's month counts whatever its day, so step from the first of each month.
    QDate d(first.year(), first.month(), 1);
    const QDate end = last.isValid() ? QDate(last.year(), last.month(), 1) : last;
    do {
        out << d.toString("yyyy-MM");
        d = d.addMonths(1);
    } while (d.isValid() && d <= end); // past the last representable date addMonths gives an invalid one
    return out;
}

void FillMonthList(QComboBox& list, const QDate& first, const QDate& last)
{
    list.clear();
    list.addItems(MonthList(first, last));
}

QString RandomAlnum(const short& count)
{
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    QString out;
    for (short i = 0; i < count; ++i) {
        int k = static_cast<int>(seams().Random() * 36);
        out += alphabet[qBound(0, k, 35)];
    }
    return out;
}

void OnLedgerEntryDeleted(double) {}
void OnLedgerEntryWritten(const QString&, const QString&, double) {}

} // namespace modMain
