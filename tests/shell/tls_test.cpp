// The office's server reached over TCP with encryption and password logins: a cluster of the test's
// own with a self-signed certificate, hostssl-only scram logins, and velquen.conf's db/sslmode and
// db/sslrootcert. The program checks the server it was told to check, and refuses, saying why in
// Korean, what it was told to refuse.
#include "TestKit.h"

#include "shell/Config.h"
#include "shell/Db.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shellui/Startup.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

using namespace modMain;

namespace {

const QString kDbMessage = QStringLiteral("데이터베이스에 접속할 수 없습니다.\n접속상태를 확인해보세요.");
const QString kPassword = QStringLiteral("clerk-pw-7731");

QString PgBin(const QString& tool)
{
    const QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return versions.isEmpty() ? tool : "/usr/lib/postgresql/" + versions.last() + "/bin/" + tool;
}

// Runs a tool as the cluster's owner (the postgres user when the tests run as root); its exit code.
int AsOwner(const QString& program, const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (getuid() == 0)
        p.start("runuser", QStringList{"-u", "postgres", "--", program} + args);
    else
        p.start(program, args);
    if (!p.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

int FreePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

} // namespace

class TlsServerTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        dir = dir_.path();
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                       | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                       | QFileDevice::ExeGroup);
        if (getuid() == 0) {
            const passwd* pg = getpwnam("postgres");
            ASSERT_NE(pg, nullptr);
            ASSERT_EQ(chown(dir.toLocal8Bit().constData(), pg->pw_uid, pg->pw_gid), 0);
        }
        // The server's certificate, its own root; and another that signed nothing of the server's.
        for (const QString name : {QStringLiteral("server"), QStringLiteral("other")}) {
            QString out;
            ASSERT_EQ(AsOwner("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                          "/CN=localhost", "-addext", "subjectAltName=DNS:localhost", "-keyout",
                                          dir + "/" + name + ".key", "-out", dir + "/" + name + ".crt"},
                              &out),
                      0)
                << out.toStdString();
        }
        QString out;
        QFile pw(dir + "/pw");
        ASSERT_TRUE(pw.open(QIODevice::WriteOnly));
        pw.write("admin-pw\n");
        pw.close();
        QFile::setPermissions(pw.fileName(), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        ASSERT_EQ(AsOwner(PgBin("initdb"), {"-D", dir + "/data", "-U", "tls_admin", "-N", "-E", "UTF8",
                                            "--locale=C.UTF-8", "--auth-local=trust", "--auth-host=reject",
                                            "--pwfile", dir + "/pw"},
                          &out),
                  0)
            << out.toStdString();
        writeHba("hba_tls.conf", "hostssl all all 127.0.0.1/32 scram-sha-256\nhostssl all all ::1/128 scram-sha-256\n");
        writeHba("hba_plain.conf", "host all all 127.0.0.1/32 scram-sha-256\nhost all all ::1/128 scram-sha-256\n");
        port = FreePort();
    }
    void TearDown() override
    {
        stop();
        VelquenTest::TearDown();
    }
    void writeHba(const QString& name, const QByteArray& tcpLines)
    {
        QFile f(dir + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("local all all trust\n" + tcpLines);
        f.close();
        QFile::setPermissions(f.fileName(), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    }
    // Starts the server, with encryption or without (its certificate and key: `cert`.crt and .key).
    void start(bool tls, const QString& cert = QStringLiteral("server"))
    {
        QString opts = QStringLiteral("-c listen_addresses=localhost -c port=%1 -c unix_socket_directories=%2 "
                                      "-c fsync=off -c password_encryption=scram-sha-256 -c hba_file=%2/%3")
                           .arg(port)
                           .arg(dir, tls ? "hba_tls.conf" : "hba_plain.conf");
        if (tls)
            opts += QStringLiteral(" -c ssl=on -c ssl_cert_file=%1/%2.crt -c ssl_key_file=%1/%2.key").arg(dir, cert);
        QString out;
        ASSERT_EQ(AsOwner(PgBin("pg_ctl"), {"-D", dir + "/data", "-l", dir + "/server.log", "-o", opts, "-w", "start"},
                          &out),
                  0)
            << out.toStdString();
        running = true;
    }
    void stop()
    {
        if (running)
            AsOwner(PgBin("pg_ctl"), {"-D", dir + "/data", "-m", "fast", "-w", "stop"});
        running = false;
    }
    // Statements of the server's owner, over its socket.
    void admin(const QString& database, const QStringList& statements)
    {
        DbConnection c;
        ASSERT_TRUE(c.Open({dir, port, database, "tls_admin", "", 5})) << c.LastErrorText().toStdString();
        for (const QString& sql : statements)
            ASSERT_NO_THROW(c.Query(sql, {}, nullptr)) << sql.toStdString();
    }
    // The central, relay and company databases with what the openers read, and a scram login.
    void makeDatabases()
    {
        admin("postgres", {"create role clerk login password '" + kPassword + "'", "create database central_t owner clerk",
                           "create database vacs_t owner clerk", "create database \"E_COMP_TLS\" owner clerk"});
        admin("central_t", {"create table 거래처 (회사아이디 text, 인증번호 text, 디비주소 text, 디비명 text, 디비아이디 text, "
                            "디비비밀번호 text)",
                            QStringLiteral("insert into 거래처 values ('TLS', '1234', 'localhost,%1', 'TLS', 'clerk', '%2')")
                                .arg(port)
                                .arg(kPassword),
                            "create table 올레인증키 (사용여부 int, 인증키 text, 플래그 text)",
                            "grant all on all tables in schema public to clerk"});
        admin("E_COMP_TLS", {"create table 주선사정보 (기본사용자 int, 사용자상호 text, 사업자번호 text, 휴대폰번호 text, "
                             "이메일주소 text)",
                             "grant all on all tables in schema public to clerk"});
    }
    // velquen.conf's settings for the server over TCP, with the encryption asked for.
    void configure(const QString& sslmode, const QString& rootCert)
    {
        for (const auto& [key, value] : std::initializer_list<std::pair<const char*, QString>>{
                 {"central/host", "localhost"}, {"central/port", QString::number(port)}, {"central/login", "clerk"},
                 {"central/password", kPassword}, {"central/database", "central_t"}, {"vacs/login", "clerk"},
                 {"vacs/password", kPassword}, {"vacs/database", "vacs_t"}, {"db/sslmode", sslmode},
                 {"db/sslrootcert", rootCert}})
            Config::SetOverride(key, value);
    }
    // The program's start with the company signed in: false when it ended, with its messages in ui().
    bool startProgram()
    {
        modINI::WriteIniValue("서버", "회사아이디", "TLS", SettingIni());
        modINI::WriteIniValue("서버", "인증번호", "1234", SettingIni());
        return Main({});
    }
    QString dir;
    int port = 0;
    bool running = false;

private:
    QTemporaryDir dir_{QDir::tempPath() + "/velquen-tls-XXXXXX"};
};

// verify-full with the server's root certificate: the central, relay and company connections all open
// encrypted, the company one at the address its row names. With another root certificate (a server
// that is not the one it claims to be) nothing opens and the start ends saying why.
TEST_F(TlsServerTest, VerifiedEncryptionOnEveryConnectionAndAWrongRootIsRefused)
{
    start(true);
    makeDatabases();
    if (HasFatalFailure())
        return;

    configure("verify-full", dir + "/server.crt");
    gCompanyId = "TLS";
    gAuthNo = "1234";
    short counter = 0;
    OpenCentralDatabases(counter);
    ASSERT_EQ(gDbConnected, -1) << gCentralDb->LastErrorText().toStdString();
    counter = 0;
    OpenCompanyDatabase(counter, QString());
    ASSERT_EQ(gDbConnected, -1) << gCompanyDb->LastErrorText().toStdString();
    for (DbConnectionPtr* c : {&gCentralDb, &gVacsDb, &gCompanyDb}) {
        Recordset rs;
        (*c)->Query("select current_database() as db, s.ssl::text as ssl, (a.client_addr is not null)::text as tcp "
                    "from pg_stat_ssl s join pg_stat_activity a using (pid) where pid = pg_backend_pid()",
                    {}, &rs);
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Text("ssl"), "true") << rs.Text("db").toStdString();
        EXPECT_EQ(rs.Text("tcp"), "true") << rs.Text("db").toStdString();
    }
    EXPECT_EQ(OpenRefusalText(), "");
    ResetAllGlobals();

    // A wrong root certificate: the connection is refused, and the start says why.
    configure("verify-full", dir + "/other.crt");
    DbConnection direct;
    EXPECT_FALSE(direct.Open({"localhost", port, "central_t", "clerk", kPassword, 5}));
    EXPECT_TRUE(direct.LastErrorText().contains("certificate verify failed")) << direct.LastErrorText().toStdString();
    ui().messages.clear();
    EXPECT_FALSE(startProgram());
    EXPECT_EQ(ui().Texts(), QStringList{kDbMessage + "\n\n서버의 인증서가 설정된 루트 인증서로 서명되지 않아 접속하지 않았습니다.\n관리자에게 문의하세요."});
    EXPECT_TRUE(ui().ended);
}

// Each reason a verified connection is refused has its own text at the start: a certificate of
// another root, one made out for another name than the address asked, one whose validity ended; a
// root file that is not there keeps the general text.
TEST_F(TlsServerTest, EachCertificateRefusalSaysItsOwnCause)
{
    // a certificate for localhost whose end lies a day before its start, so it is past its end now
    QString out;
    ASSERT_EQ(AsOwner("openssl", {"req", "-new", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout",
                                  dir + "/expired.key", "-out", dir + "/expired.csr"},
                      &out),
              0)
        << out.toStdString();
    {
        QFile ext(dir + "/expired.ext");
        ASSERT_TRUE(ext.open(QIODevice::WriteOnly));
        ext.write("subjectAltName=DNS:localhost\n");
    }
    QFile::setPermissions(dir + "/expired.ext", QFileDevice::ReadOwner | QFileDevice::ReadOther);
    ASSERT_EQ(AsOwner("openssl", {"x509", "-req", "-in", dir + "/expired.csr", "-signkey", dir + "/expired.key", "-days",
                                  "-1", "-extfile", dir + "/expired.ext", "-out", dir + "/expired.crt"},
                      &out),
              0)
        << out.toStdString();
    const QString general = QStringLiteral("서버의 인증서를 확인하지 못해 접속하지 않았습니다.");
    const struct {
        const char* name;
        const char* cert; // the server's
        const char* host; // the address the program is told
        const char* root;
        QString said;
    } cases[] = {
        {"another root", "server", "localhost", "other.crt", "서버의 인증서가 설정된 루트 인증서로 서명되지 않아 접속하지 않았습니다."},
        {"another name", "server", "127.0.0.1", "server.crt",
         "서버의 인증서가 접속한 서버 이름(127.0.0.1)의 것이 아니어서 접속하지 않았습니다."},
        {"expired", "expired", "localhost", "expired.crt", "서버의 인증서 유효기간이 지나 접속하지 않았습니다."},
        {"no root file", "server", "localhost", "missing.crt", general},
    };
    QString running;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (running != c.cert) {
            stop();
            start(true, c.cert);
            running = c.cert;
            if (HasFatalFailure())
                return;
        }
        ResetAllGlobals();
        configure("verify-full", dir + "/" + c.root);
        Config::SetOverride("central/host", c.host);
        ui().messages.clear();
        EXPECT_FALSE(startProgram());
        EXPECT_EQ(ui().Texts(), QStringList{kDbMessage + "\n\n" + c.said + "\n관리자에게 문의하세요."}) << ui().Texts().join("|").toStdString();
        EXPECT_TRUE(ui().ended);
    }
}

// sslmode=require to a server that offers no encryption: refused, however the server would take the
// login, and the start says why; without the setting the same server is reached as before.
TEST_F(TlsServerTest, RequiredEncryptionRefusesAServerWithoutIt)
{
    start(false);
    makeDatabases();
    if (HasFatalFailure())
        return;
    configure("require", "");
    DbConnection direct;
    EXPECT_FALSE(direct.Open({"localhost", port, "central_t", "clerk", kPassword, 5}));
    ui().messages.clear();
    EXPECT_FALSE(startProgram());
    EXPECT_EQ(ui().Texts(), QStringList{kDbMessage + "\n\n서버가 암호화 접속을 받지 않아 접속하지 않았습니다.\n관리자에게 문의하세요."});
    EXPECT_TRUE(ui().ended);

    Config::SetOverride("db/sslmode", "");
    EXPECT_TRUE(direct.Open({"localhost", port, "central_t", "clerk", kPassword, 5})) << direct.LastErrorText().toStdString();
}

// A root certificate whose path holds a blank and a quote stays one value of the connection string:
// the right one there lets the connection open, a wrong one there refuses it.
TEST_F(TlsServerTest, ARootCertificatePathWithBlanksAndQuotesIsOneValue)
{
    start(true);
    makeDatabases();
    if (HasFatalFailure())
        return;
    const QString odd = home() + "/office's root certs";
    ASSERT_TRUE(QDir().mkpath(odd));
    ASSERT_TRUE(QFile::copy(dir + "/server.crt", odd + "/root.crt"));
    ASSERT_TRUE(QFile::copy(dir + "/other.crt", odd + "/wrong.crt"));
    DbConnection direct;
    configure("verify-full", odd + "/root.crt");
    EXPECT_TRUE(direct.Open({"localhost", port, "central_t", "clerk", kPassword, 5})) << direct.LastErrorText().toStdString();
    configure("verify-full", odd + "/wrong.crt");
    EXPECT_FALSE(direct.Open({"localhost", port, "central_t", "clerk", kPassword, 5}));
    EXPECT_TRUE(direct.LastErrorText().contains("certificate verify failed")) << direct.LastErrorText().toStdString();
}
