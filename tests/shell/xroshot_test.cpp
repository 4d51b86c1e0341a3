// The messaging-gateway connection: binds and unbinds through the real libduvessa_d.so, loaded
// from beside the test program, against the fake messaging service on loopback.
#ifdef VELQUEN_WITH_GATEWAY
#include "TestKit.h"

#include "fake_messaging_service.h"
#include "shell/Config.h"
#include "shellui/modXroshot.h"

#include <QFile>
#include <QTemporaryDir>

#include <dlfcn.h>

// Each test gets its own fake service and a temporary settings file naming that service's ports,
// while the gateway library itself stays loaded for the whole process. SetUp writes the file,
// loads the library or finds it loaded, and makes it read the new file; only then does a test body
// create an XroshotConnection. The tests check both ends: the return code and txtResult on the
// client, and the frames and connections the service recorded. TearDown unbinds while the service
// member is still alive, since members are destroyed after it returns.
class XroshotTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        const QString conf = dir.filePath("duvessa.conf");
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[xroshot]\nx_data_ip=127.0.0.1\nx_data_port=%1\nx_user_ip=127.0.0.1\nx_user_port=%2\n"
                               "[duvessa]\nlogin_wait_ms=300\nresponse_ms=400\nconnector_pause_ms=40\n"
                               "reader_pause_ms=20\nconnect_pause_ms=30\nconnect_timeout_ms=1000\n"
                               "bind_check_ms=100\nunbind_check_ms=50\nunbind_pause_ms=20\n")
                    .arg(service.port(peers::Port::Data))
                    .arg(service.port(peers::Port::User))
                    .toUtf8());
        // Closing flushes the text to disk, so the library finds a complete file when it reads it
        // below.
        f.close();
        qputenv("DUVESSA_CONF", QFile::encodeName(conf));
        qputenv("DUVESSA_TEST_WAITS", "1"); // the test's waits and upload port of [duvessa]
        const modXroshot::Gateway& g = modXroshot::Library();
        ASSERT_TRUE(g.loaded()) << g.loadError.toStdString();
        // Loaded once per process: later tests point the library at their own service.
        void* handle = dlopen(QFile::encodeName(modXroshot::LibraryPath()).constData(), RTLD_NOW | RTLD_NOLOAD);
        // RTLD_NOLOAD gives a handle only if the library is already in the process, so null here
        // means the path differs from the one Library() loaded. The call also adds a reference,
        // which dlclose below gives back without unloading.
        ASSERT_NE(handle, nullptr);
        auto confInit = reinterpret_cast<int32_t (*)(const char*)>(dlsym(handle, "duvessa_conf_init"));
        ASSERT_NE(confInit, nullptr);
        ASSERT_EQ(confInit(QFile::encodeName(conf).constData()), 1);
        dlclose(handle);

        Config::SetOverride("xroshot/user_id", "vq_fax");
        Config::SetOverride("xroshot/password", "fax-pw-1");
        Config::SetOverride("xroshot/domain", "velquen.kr");
        Config::SetOverride("xroshot/phone_id", "0212345678");
    }
    // Runs even when an ASSERT in SetUp failed, hence the check that the library loaded before
    // calling into it.
    void TearDown() override
    {
        // No connection threads outlive the service of this test.
        if (modXroshot::Library().loaded())
            modXroshot::Library().fn_x_unbind("", "");
        qunsetenv("DUVESSA_CONF");
        qunsetenv("DUVESSA_TEST_WAITS");
        VelquenTest::TearDown();
    }
    // The LOGIN frames the service received: login id, password, domain.
    QList<QStringList> Logins() const
    {
        QList<QStringList> out;
        for (const peers::Frame& f : service.FramesWithOp(peers::Port::Data, 2)) {
            const peers::Bytes b = f.body();
            auto text = [&](size_t at, size_t n) {
                QByteArray t(reinterpret_cast<const char*>(b.data()) + at, int(n));
                // Cuts the field at its first NUL; a value that fills the field, such as a
                // 20-character id, has none and is kept whole.
                return QString::fromLatin1(t.left(t.indexOf('\0') < 0 ? t.size() : t.indexOf('\0')));
            };
            // Fixed-width layout: id in bytes 0-19, password in 20-39, domain in 40-71.
            out << QStringList{text(0, 20), text(20, 20), text(40, 32)};
        }
        return out;
    }
    QTemporaryDir dir;
    peers::FakeMessagingService service;
};

TEST_F(XroshotTest, AccountComesFromTheSettings)
{
    XroshotConnection c;
    EXPECT_EQ(c.x_user_id, "vq_fax");
    EXPECT_EQ(c.x_user_pwd, "fax-pw-1");
    EXPECT_EQ(c.x_user_domain, "velquen.kr");
    EXPECT_EQ(c.x_user_phone_id, "0212345678");
    EXPECT_EQ(c.x_pro_status, 0);
    EXPECT_EQ(c.msg_id, 0);
    EXPECT_EQ(c.func_Ret_Code, 0);
    EXPECT_EQ(c.txtResult, "");
}

TEST_F(XroshotTest, LoginThenLogout)
{
    XroshotConnection c;
    // Success is -1 and failure 0, so a plain truth test works but a comparison with 1 does not.
    EXPECT_EQ(c.xroshot_login(), -1);
    EXPECT_EQ(c.txtResult, "BIND=vq_fax BIND 성공\n");
    // Login mode: the account and domain went to the service's data port.
    EXPECT_EQ(Logins(), (QList<QStringList>{{"vq_fax", "fax-pw-1", "velquen.kr"}}));
    EXPECT_EQ(service.Connections(peers::Port::User), 0);

    EXPECT_EQ(c.xroshot_logout(), -1);
    // Logout appends its line to the login's, whereas a new login starts the text afresh.
    EXPECT_EQ(c.txtResult, "BIND=vq_fax BIND 성공\nUNBIND=vq_fax UNBIND 성공\n");
    EXPECT_EQ(c.msg_id, 1);
}

TEST_F(XroshotTest, RefusedLoginReportsTheBindError)
{
    service.SetLoginResult(1);
    XroshotConnection c;
    EXPECT_EQ(c.xroshot_login(), 0);
    EXPECT_EQ(c.txtResult, "BIND=vq_fax BIND 에러\n");
    // A LOGIN frame did arrive, so the error comes from the service's answer and not from a check
    // made before sending.
    EXPECT_FALSE(service.FramesWithOp(peers::Port::Data, 2).empty());
}

TEST_F(XroshotTest, SecondLoginReplacesTheResultLine)
{
    XroshotConnection c;
    ASSERT_EQ(c.xroshot_login(), -1);
    // The id is changed after construction and with no logout between, so login must use the
    // field's current value.
    c.x_user_id = "vq_other";
    EXPECT_EQ(c.xroshot_login(), -1);
    EXPECT_EQ(c.txtResult, "BIND=vq_other BIND 성공\n");
}

TEST_F(XroshotTest, TooLongAccountIsRefusedWithoutSending)
{
    XroshotConnection c;
    // One character more than the 20-byte id field of the LOGIN frame can hold.
    c.x_user_id = QString(21, 'a');
    EXPECT_EQ(c.xroshot_login(), 0);
    EXPECT_EQ(c.txtResult, "BIND=" + c.x_user_id + " BIND 에러\n");
    EXPECT_TRUE(service.FramesWithOp(peers::Port::Data, 2).empty());
}
#endif
