// Secrets at rest: private settings files, settings values as written, the company row's 인증번호
// and database password in the central company table.
#include "TestKit.h"

#include "controls/MyText.h"
#include "shell/Config.h"
#include "shell/Password.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shell/modRegistry.h"
#include "shellui/pop회사정보입력.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

using namespace modMain;

namespace {

constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                       | QFile::WriteOther | QFile::ExeOther;

bool ownerOnly(const QString& path)
{
    const QFile::Permissions p = QFileInfo(path).permissions();
    return QFileInfo::exists(path) && (p & kOthers) == 0 && (p & QFile::ReadOwner) && (p & QFile::WriteOwner);
}

// The usual umask, so that a file made without care would be readable by others.
class PrivateFilesTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        saved_ = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(saved_);
        VelquenTest::TearDown();
    }

private:
    mode_t saved_ = 022;
};

} // namespace

TEST_F(PrivateFilesTest, SettingsFileIsOwnerOnly)
{
    CreateDefaultSettings(SettingIni());
    EXPECT_TRUE(ownerOnly(SettingIni()));
    modINI::WriteIniValue("서버", "인증번호", "1234", SettingIni());
    EXPECT_TRUE(ownerOnly(SettingIni()));
    // a file left readable by an older version is narrowed at its next write
    QFile::setPermissions(SettingIni(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ASSERT_FALSE(ownerOnly(SettingIni()));
    modINI::WriteIniValue("서버", "회사아이디", "demo", SettingIni());
    EXPECT_TRUE(ownerOnly(SettingIni()));
    EXPECT_EQ(modINI::ReadIniValue("서버", "인증번호", SettingIni()), "1234");
}

TEST_F(PrivateFilesTest, RememberedPasswordKeyStoreIsOwnerOnly)
{
    const QString p = Password::ProtectForUser("pw-1");
    ASSERT_FALSE(p.isEmpty());
    EXPECT_TRUE(ownerOnly(modRegistry::StorePath()));
    QFile::setPermissions(modRegistry::StorePath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    ASSERT_TRUE(modRegistry::RegistryWrite("HKCU\\Software\\BRENMOOR\\TempDB", "TMPX"));
    EXPECT_TRUE(ownerOnly(modRegistry::StorePath()));
    EXPECT_EQ(Password::UnprotectForUser(p), "pw-1"); // the key is still there
    EXPECT_EQ(modRegistry::RegistryRead("HKCU\\Software\\BRENMOOR\\TempDB"), "TMPX");
}

using ConfigFileTest = VelquenTest;

TEST_F(ConfigFileTest, ValuesReadAsWritten)
{
    QFile f(home() + "/velquen.conf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("top=level\n"
            "[central]\n"
            "password=pa,ss\n"
            "port = 5433 \n"
            "[t]\n"
            "list=a, b ,c\n"
            "quoted=\"x,y \"\n"
            "semi=p;w#1\n"
            "slash=a\\b\\n\n"
            "; note=not a key\n"
            "empty=\n"
            "twice=1\n"
            "twice=2\n"
            "[other]\n"
            "list=wrong section\n");
    f.close();
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"central/password", "pa,ss"}, {"t/list", "a, b ,c"}, {"t/quoted", "x,y "}, {"t/semi", "p;w#1"},
        {"t/slash", "a\\b\\n"},        {"t/empty", ""},       {"t/twice", "2"},     {"top", "level"},
        {"t/note", "default"},         {"t/missing", "default"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Config::Value(c.key, "default"), QString::fromUtf8(c.value)) << c.key;
    EXPECT_EQ(Config::IntValue("central/port", 1), 5433);
}

class CompanySecretsTest : public DbTest {
protected:
    QString stored(const char* column)
    {
        Recordset rs = Query(centralDb, QStringLiteral("select %1 from 거래처 where 회사아이디 = ?").arg(column), {companyId});
        return rs.Eof() ? QString() : rs.Text(QString::fromUtf8(column));
    }
    void openCentral()
    {
        short counter = 0;
        OpenCentralDatabases(counter);
    }
};

TEST_F(CompanySecretsTest, PlainAuthNoIsAcceptedOnceAndKeptHashed)
{
    OpenAll();
    const QString hashed = stored("인증번호");
    EXPECT_TRUE(Password::IsHash(hashed));
    EXPECT_TRUE(Password::MatchesExact("1234", hashed));
    // later openings compare with the hash, exactly as typed
    const struct {
        const char* typed;
        short connected;
    } cases[] = {{"1234", -1}, {"1234 ", 0}, {" 1234", 0}, {"12345", 0}, {"", 0}};
    for (const auto& c : cases) {
        gAuthNo = QString::fromUtf8(c.typed);
        openCentral();
        EXPECT_EQ(gDbConnected, c.connected) << c.typed;
        EXPECT_EQ(gCompanyDbLogin.isEmpty(), c.connected == 0) << c.typed;
    }
    EXPECT_EQ(stored("인증번호"), hashed); // a hash is not written again
}

// A match against the hash is noted in the settings so that the next opening skips the slow hash;
// the note vouches only for the same company, number and hash, and only with this user's key.
TEST_F(CompanySecretsTest, AMatchIsNotedAndTheNoteVouchesForNothingElse)
{
    OpenAll(); // the row's plain number is hashed here
    gAuthNo = "1234";
    openCentral(); // the first check against the hash
    ASSERT_EQ(gDbConnected, -1);
    const QString note = modINI::ReadIniValue("서버", "인증확인", SettingIni());
    ASSERT_TRUE(note.startsWith("m1:")) << note.toStdString();
    EXPECT_FALSE(note.contains("1234"));
    const QString hashed = stored("인증번호");
    EXPECT_TRUE(Password::NotedMatch(note, gCompanyId, "1234", hashed));

    QString damaged = note;
    damaged[5] = damaged[5] == 'A' ? 'B' : 'A';
    const struct {
        const char* what;
        QString note, subject, typed, stored;
    } refused[] = {
        {"another number", note, gCompanyId, "12345", hashed},
        {"another company", note, "other", "1234", hashed},
        {"another hash of the same number", note, gCompanyId, "1234", Password::HashExact("1234")},
        {"a damaged note", damaged, gCompanyId, "1234", hashed},
        {"no note", "", gCompanyId, "1234", hashed},
        {"a plain stored number", note, gCompanyId, "1234", "1234"},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(Password::NotedMatch(c.note, c.subject, c.typed, c.stored)) << c.what;

    // openings: a wrong number is refused with the note in place; a damaged note falls back to the
    // hash and is written anew; a new number at the centre makes the note worthless
    gAuthNo = "12345";
    openCentral();
    EXPECT_EQ(gDbConnected, 0);
    modINI::WriteIniValue("서버", "인증확인", damaged, SettingIni());
    gAuthNo = "1234";
    openCentral();
    EXPECT_EQ(gDbConnected, -1);
    EXPECT_EQ(modINI::ReadIniValue("서버", "인증확인", SettingIni()), note);
    Query(centralDb, "update 거래처 set 인증번호 = ?", {Password::HashExact("9999")});
    openCentral();
    EXPECT_EQ(gDbConnected, 0);
    gAuthNo = "9999";
    openCentral();
    EXPECT_EQ(gDbConnected, -1);
    EXPECT_NE(modINI::ReadIniValue("서버", "인증확인", SettingIni()), note);
}

TEST_F(CompanySecretsTest, SignInPopUpComparesWithTheHash)
{
    Query(centralDb, "update 거래처 set 인증번호 = ?", {Password::HashExact("AbC 1")});
    gCompanyId.clear();
    openCentral();
    pop회사정보입력 dialog;
    dialog.회사아이디->SetText("test");
    for (const char* wrong : {"abc 1", "AbC1", "AbC 1 "}) {
        dialog.인증번호->SetText(QString::fromUtf8(wrong));
        QTest::mouseClick(dialog.버튼배열[1], Qt::LeftButton);
        EXPECT_EQ(gDialogConfirmed, 0) << wrong;
    }
    EXPECT_EQ(ui().Texts(), QStringList(3, QStringLiteral("인증번호가 일치하지 않습니다.")));
    dialog.인증번호->SetText("AbC 1");
    QTest::mouseClick(dialog.버튼배열[1], Qt::LeftButton);
    EXPECT_EQ(gDialogConfirmed, -1);
    EXPECT_EQ(modINI::ReadIniValue("서버", "인증번호", SettingIni()), "AbC 1"); // the typed text, as before
}

TEST_F(CompanySecretsTest, DatabasePasswordIsReadThroughTheSharedKey)
{
    const QString key = QStringLiteral("k3y,with;marks");
    const QString sealed = Password::ProtectWithKey("db-pass", key);
    ASSERT_TRUE(Password::IsProtected(sealed));
    EXPECT_FALSE(sealed.contains("db-pass"));
    EXPECT_NE(Password::ProtectWithKey("db-pass", key), sealed); // a fresh nonce each time
    EXPECT_EQ(Password::ProtectWithKey("db-pass", ""), ""); // no key: nothing, never the clear text

    const struct {
        QString stored, key, expected;
    } cases[] = {
        {sealed, key, "db-pass"},
        {sealed, "other key", ""},
        {sealed, "", ""},
        {sealed.left(sealed.size() - 4), key, ""},
        {"plain-old", key, "plain-old"}, // written before: read as it stands
        {"plain-old", "", "plain-old"},
    };
    for (const auto& c : cases) {
        Query(centralDb, "update 거래처 set 디비비밀번호 = ?", {c.stored});
        Config::SetOverride("db/secret_key", c.key);
        openCentral();
        EXPECT_EQ(gCompanyDbPassword, c.expected) << qPrintable(c.stored) << " / " << qPrintable(c.key);
        short counter = 0;
        OpenCompanyDatabase(counter, QString());
        // a password the key does not open leaves the company database closed
        EXPECT_EQ(gDbConnected, c.expected.isEmpty() ? 0 : -1) << qPrintable(c.stored);
    }
}
