/*
 * Exercises menu rights, password storage and the self-update against a real test database and a
 * local HTTP server. The rights tests fill 메뉴권한설정 and compare two paths: while gMenuBuilding is -1
 * the answers come from what LoadMenuRights cached, otherwise each check queries the database. The
 * update tests serve a version reply, an updater and its SHA-256 from a loopback server, then
 * inspect the recorded process starts, messages and leftover folders. Much of the state is global
 * (gLoginId, gMenuBuilding, the updater file names), so the order of assignments and calls inside
 * a test matters.
 */
#include "LoopbackHttp.h"
#include "TestKit.h"

#include "shell/Config.h"
#include "shell/MenuRights.h"
#include "shell/Password.h"
#include "shell/modINI.h"
#include "shell/modMain.h"
#include "shell/modUpdate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QFileInfo>

using namespace modMain;

class RightsTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, and the databases must be open before a test can grant
        // anything. The tests then act as user kim unless they change gLoginId themselves.
        DbTest::SetUp();
        OpenAll();
        gLoginId = "kim";
    }
    // Inserts one rights row. The four flags follow the column order 조회, 저장, 삭제, 출력, so (1, 0, 1,
    // 1) means everything except saving.
    void grant(const QString& user, const QString& menu, int view, int save, int del, int print)
    {
        Query(companyDb, "insert into 메뉴권한설정 (아이디, 메뉴아이디, 조회, 저장, 삭제, 출력) values (?, ?, ?, ?, ?, ?)",
              {user, menu, view, save, del, print});
    }
    // Runs one complete menu build and returns the ids in menu order. The flag is -1 only around
    // the load and the VisibleMenu walk, so any check made after this call asks the database
    // again. The load is tested with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    QList<int> visibleIds()
    {
        gMenuBuilding = -1;
        EXPECT_TRUE(LoadMenuRights());
        QList<int> ids;
        for (const MenuGroup& g : VisibleMenu())
            for (const MenuEntry& e : g.entries)
                ids << e.id;
        gMenuBuilding = 0;
        return ids;
    }
};

TEST_F(RightsTest, EmptyRightsTableHoldsEverything)
{
    // With no rows for anyone, rights count as not set up and all 28 catalogue entries show. This
    // differs from a user without rows while others have some, who sees nothing.
    EXPECT_EQ(visibleIds().size(), 28);
    for (const char* right : {"조회", "저장", "삭제", "출력", "그룹", "관리"})
        EXPECT_TRUE(Func::CheckMenuRight("frm차량등록", right, false)) << right;
    EXPECT_TRUE(ui().messages.empty());
}

TEST_F(RightsTest, MenuShowsOnlyViewableEntries)
{
    grant("kim", "frm배차일보", 1, 1, 1, 1);
    grant("kim", "frm차량등록", 0, 1, 1, 1);
    grant("lee", "frm거래처등록", 1, 1, 1, 1);
    grant("kim", "frm없는메뉴", 1, 1, 1, 1); // not in the catalogue
    // Only frm배차일보 (1301) survives. frm차량등록 has 조회 = 0, which hides it although its other three
    // rights are 1, the 거래처등록 row belongs to lee, and the last row names no catalogue entry.
    EXPECT_EQ(visibleIds(), QList<int>({1301}));
    EXPECT_TRUE(ui().messages.empty()); // the build is silent

    // the catalogue is not consulted outside a build
    EXPECT_TRUE(Func::CheckMenuRight("frm없는메뉴", "조회", false));
    gLoginId = "park"; // no rows at all while others have rows
    EXPECT_TRUE(visibleIds().isEmpty());
}

TEST_F(RightsTest, ChecksOutsideABuildAskTheDatabase)
{
    grant("kim", "frm배차일보", 1, 0, 1, 1);
    EXPECT_FALSE(Func::CheckMenuRight("frm배차일보", "저장", false));
    EXPECT_TRUE(Func::CheckMenuRight("frm배차일보", "출력", false));
    // There is no row for this menu, and since the table is not empty that means the right is
    // refused. The next line repeats the check with the last argument true, which refuses just the
    // same but shows no message.
    EXPECT_FALSE(Func::CheckMenuRight("frm차량등록", "삭제", false));
    EXPECT_FALSE(Func::CheckMenuRight("frm차량등록", "삭제", true));
    // 그룹 passes here without any row, as does the unknown right 기타. During a build 그룹 is refused
    // instead, as the cache test below shows.
    EXPECT_TRUE(Func::CheckMenuRight("frm차량등록", "그룹", false));
    EXPECT_TRUE(Func::CheckMenuRight("frm차량등록", "기타", false));
    // Three checks were refused but only two messages appear, because the third was asked
    // silently.
    EXPECT_EQ(ui().Texts(), QStringList({QStringLiteral("저장권한이 없습니다."), QStringLiteral("삭제권한이 없습니다.")}));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
    // the login id compares without case, as the user typed it
    gLoginId = "KIM";
    EXPECT_TRUE(Func::CheckMenuRight("frm배차일보", "출력", true));
}

TEST_F(RightsTest, ChecksDuringABuildUseOnlyTheCache)
{
    grant("kim", "frm배차일보", 1, 0, 1, 1);
    // The flag is set by hand because visibleIds() would put it back to 0 before the checks below
    // could use the cache.
    gMenuBuilding = -1;
    ASSERT_TRUE(LoadMenuRights());
    // a right granted after the load is not seen until the next build
    grant("kim", "frm차량등록", 1, 1, 1, 1);
    EXPECT_FALSE(Func::CheckMenuRight("frm차량등록", "조회", true));
    EXPECT_FALSE(Func::CheckMenuRight("FRM배차일보", "조회", true)); // case-sensitive match
    EXPECT_TRUE(Func::CheckMenuRight("frm배차일보", "조회", true));
    EXPECT_FALSE(Func::CheckMenuRight("frm배차일보", "저장", false));
    EXPECT_FALSE(Func::CheckMenuRight("frm배차일보", "그룹", false));
    EXPECT_TRUE(Func::CheckMenuRight("frm배차일보", "기타", false));
    gMenuBuilding = 0;
    // The same question as the first check above now succeeds: with the flag at 0 the database is
    // asked and the later grant is found.
    EXPECT_TRUE(Func::CheckMenuRight("frm차량등록", "조회", true));
    EXPECT_EQ(ui().Texts(), QStringList({QStringLiteral("저장권한이 없습니다."), QStringLiteral("그룹권한이 없습니다.")}));
}

TEST_F(RightsTest, UnreadableRightsAreNotHeld)
{
    grant("kim", "frm배차일보", 1, 1, 1, 1);
    // The address has to change before the sessions are killed. The check then loses its
    // connection and cannot get a new one, whereas with the old address it could reconnect and
    // read the granted row.
    gCompanyDbServer = TestCluster::Host() + ",1"; // the company server stays away
    TestCluster::KillSessions(companyDb);
    gNoErrorTrap = -1; // the check traps its errors even so
    // The row does grant 저장, so false here comes from the failed read alone: an error counts as no
    // right.
    EXPECT_FALSE(Func::CheckMenuRight("frm배차일보", "저장", true));
}

TEST(Passwords, HashesAndPlainRows)
{
    // Hash trims its input but Matches does not trim what was typed. The hash of " secret "
    // therefore accepts "secret" and refuses "secret ".
    const QString h = Password::Hash(" secret ");
    EXPECT_TRUE(Password::IsHash(h));
    EXPECT_TRUE(Password::Matches("secret", h));
    EXPECT_FALSE(Password::Matches("secret ", h));
    EXPECT_FALSE(Password::Matches("Secret", h));
    // plain rows of older installations: typed text against the stored text trimmed
    EXPECT_TRUE(Password::Matches("abc", "abc "));
    EXPECT_FALSE(Password::Matches("abc ", "abc "));
}

using RememberedPassword = VelquenTest;

TEST_F(RememberedPassword, ProtectedPerUserAndPlainStillRead)
{
    const QString p = Password::ProtectForUser(QStringLiteral("비밀1234"));
    EXPECT_TRUE(p.startsWith("enc1:"));
    EXPECT_FALSE(p.contains(QStringLiteral("비밀")));
    EXPECT_EQ(Password::UnprotectForUser(p), QStringLiteral("비밀1234"));
    // Text without the enc1: prefix is taken as an older plain value and returned unchanged.
    EXPECT_EQ(Password::UnprotectForUser("plain1"), "plain1");
    EXPECT_EQ(Password::ProtectForUser(""), "");
    // another user (another key) cannot read it
    qputenv("VELQUEN_REGISTRY_DIR", (home() + "/other").toUtf8());
    EXPECT_EQ(Password::UnprotectForUser(p), "");
}

TEST(Update, VersionComparison)
{
    struct Case { const char* server; int ma, mi, re; bool newer; } cases[] = {
        {"1.0.33", 1, 0, 32, true},  {"1.1.0", 1, 0, 32, true},   {"1.0.32", 1, 0, 32, false},
        {"0.9.99", 1, 0, 32, false}, {"2.0.0", 1, 5, 40, true},   {"1.0", 1, 0, 32, false},
        {"1.x.40", 1, 0, 32, false}, {"", 1, 0, 32, false},       {"1.0.40.7", 1, 0, 32, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerVersion(c.server, c.ma, c.mi, c.re), c.newer) << c.server;
    EXPECT_TRUE(IsSafeUpdateFileName("setup_1.0.40.bin"));
    // The name goes into both a download address and a local path, so separators, parent
    // references, leading dots and spaces are refused.
    for (const char* bad : {"", "../x", "a/b", "..", "a\\b", ".hidden", "a b"})
        EXPECT_FALSE(IsSafeUpdateFileName(bad)) << bad;
}

// Fixture that gives each update test its own TMPDIR, so leftFolders() lists just the folders the
// updater made. The version and file names found by a check are globals that outlive a test, so
// TearDown clears them.
class UpdateTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        // the updater's temporary folders land in the test's own folder, where they can be counted
        savedTmp_ = qgetenv("TMPDIR");
        tmp_ = home() + "/tmp";
        QDir().mkpath(tmp_);
        qputenv("TMPDIR", tmp_.toUtf8());
    }
    void TearDown() override
    {
        qputenv("TMPDIR", savedTmp_);
        gServerVersion.clear();
        gUpdaterFile.clear();
        gUpdatePackageFile.clear();
        VelquenTest::TearDown();
    }
    QStringList leftFolders() const { return QDir(tmp_).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
    QString tmp_;

private:
    QByteArray savedTmp_;
};

const QByteArray kUpdater = "#!/bin/sh\necho updater\n";
// Gives 64 lower-case hex digits, the form the tests publish as the checksum.
QByteArray sha256Hex(const QByteArray& b) { return QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex(); }

TEST_F(UpdateTest, NewerServerDownloadsChecksAndStartsTheUpdater)
{
    LoopbackHttpServer server([](const HttpRequest& r) {
        HttpResponse out;
        if (r.path() == "/autoup/E_VORNAX/ver.asp")
            out.body = "version=1.0.40$updater=setup.bin$package=pkg_1040.zip";
        else if (r.path() == "/autoup/E_VORNAX/setup.bin")
            out.body = kUpdater;
        else if (r.path() == "/autoup/E_VORNAX/setup.bin.sha256")
            out.body = sha256Hex(kUpdater) + "  setup.bin\n"; // as sha256sum writes it
        else
            out.status = 404;
        return out;
    });
    // The address can be set only after the server exists, as it supplies its own base URL.
    Config::SetOverride("web/central", server.baseUrl());
    CheckForUpdate();
    // ASSERT, because the next line reads element 0.
    ASSERT_EQ(ui().processes.size(), 1u);
    const auto& [program, args] = ui().processes[0];
    EXPECT_TRUE(program.endsWith("/setup.bin"));
    EXPECT_TRUE(program.startsWith(tmp_)); // a private folder, not the program folder
    EXPECT_EQ(QFileInfo(QFileInfo(program).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    QFile f(program);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kUpdater);
    // The package is not fetched here; its full address is handed to the updater as the first
    // argument.
    EXPECT_EQ(args.value(0), server.baseUrl() + "/autoup/E_VORNAX/pkg_1040.zip");
    EXPECT_EQ(args.size(), 2);
    EXPECT_TRUE(ui().ended);
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_EQ(leftFolders().size(), 1); // the updater runs on from its folder
}

TEST_F(UpdateTest, UncheckedUpdaterIsRefusedAndLeavesNothing)
{
    const QString missing = QStringLiteral("업데이트 파일의 확인값(SHA-256)을 서버에서 받지 못했습니다.\n"
                                           "확인할 수 없는 업데이트 파일은 실행하지 않습니다.");
    const QString differs = QStringLiteral("받은 업데이트 파일이 서버에 게시된 확인값(SHA-256)과 다릅니다.\n"
                                           "변조되었거나 손상된 파일일 수 있어 실행하지 않습니다.");
    const QByteArray good = sha256Hex(kUpdater);
    QByteArray tampered = good;
    // Changes one digit but keeps 64 valid hex characters, so the value passes as a checksum and
    // fails only in the comparison. Cutting it to 63 characters counts as missing instead.
    tampered[0] = tampered[0] == '0' ? '1' : '0';
    struct Case {
        int status;
        QByteArray hashBody;
        QString message; // empty: accepted
    } cases[] = {
        {404, good, missing},
        {200, "", missing},
        {200, good.left(63), missing},
        {200, good + "  other.bin", missing}, // published for another file
        {200, tampered, differs},
        {200, sha256Hex("#!/bin/sh\necho other\n"), differs},
        {200, good.toUpper() + " *setup.bin\n", {}},
    };
    // Each case gets a fresh server, and the recorded messages, starts and end flag are reset
    // because all cases share one fixture. The last case is accepted: upper-case digits and the "
    // *" mark before the file name are both valid.
    for (const Case& c : cases) {
        LoopbackHttpServer server([&](const HttpRequest& r) {
            HttpResponse out;
            if (r.path().endsWith("ver.asp"))
                out.body = "version=1.0.40$u=setup.bin$p=pkg.zip";
            else if (r.path().endsWith("/setup.bin"))
                out.body = kUpdater;
            else if (r.path().endsWith("/setup.bin.sha256")) {
                out.status = c.status;
                out.body = c.hashBody;
            } else
                out.status = 404;
            return out;
        });
        Config::SetOverride("web/central", server.baseUrl());
        ui().messages.clear();
        ui().processes.clear();
        ui().ended = false;
        CheckForUpdate();
        if (c.message.isEmpty()) {
            EXPECT_EQ(ui().processes.size(), 1u) << c.hashBody.constData();
            EXPECT_TRUE(ui().messages.empty());
            // An accepted updater keeps its folder, so the temporary folder is emptied and made
            // again to keep later folder checks meaningful.
            QDir(tmp_).removeRecursively();
            QDir().mkpath(tmp_);
            continue;
        }
        EXPECT_TRUE(ui().processes.empty()) << c.hashBody.constData();
        EXPECT_FALSE(ui().ended);
        EXPECT_EQ(ui().Texts(), QStringList{c.message}) << c.hashBody.constData();
        EXPECT_TRUE(leftFolders().isEmpty());
        // the update command is told the user has already heard why
        bool refused = false;
        EXPECT_FALSE(RunInstallSteps(&refused));
        EXPECT_TRUE(refused);
    }
}

TEST_F(UpdateTest, FailedStartRemovesTheFolder)
{
    LoopbackHttpServer server([](const HttpRequest& r) {
        HttpResponse out;
        out.body = r.path().endsWith(".sha256") ? sha256Hex(kUpdater) : kUpdater;
        return out;
    });
    Config::SetOverride("web/central", server.baseUrl());
    // Sets the names directly and skips the version reply, so the test begins at the install
    // steps. The server answers any path, with a bare digest for the checksum.
    gUpdaterFile = "setup.bin";
    gUpdatePackageFile = "pkg.zip";
    ui().processResult = false;
    // Starts as true to prove the call resets it: a failed start is not a refusal, so the caller
    // still has something to report.
    bool refused = true;
    EXPECT_FALSE(RunInstallSteps(&refused));
    EXPECT_FALSE(refused);
    EXPECT_EQ(ui().processes.size(), 1u);
    EXPECT_FALSE(ui().ended);
    EXPECT_TRUE(leftFolders().isEmpty());
}

TEST_F(UpdateTest, NothingHappensWithoutANewerUsableReply)
{
    QByteArray reply;
    LoopbackHttpServer server([&](const HttpRequest&) {
        HttpResponse out;
        out.body = reply;
        return out;
    });
    Config::SetOverride("web/central", server.baseUrl());
    // Each reply fails for its own reason: a version that is not newer, a key with a capital V, a
    // missing package field, an updater name that climbs out of its folder. The handler reads
    // reply by reference, so one server serves them all.
    for (const char* r : {"version=1.0.32$u.bin$p.zip", "Version=9.0.0$u.bin$p.zip", "version=9.0.0$u.bin",
                          "version=9.0.0$../../evil$p.zip", ""}) {
        reply = r;
        CheckForUpdate();
        EXPECT_TRUE(ui().processes.empty()) << r;
        EXPECT_FALSE(ui().ended) << r;
    }
    // a redirect of the download elsewhere is not followed
    server.setHandler([](const HttpRequest& r) {
        HttpResponse out;
        if (r.path().endsWith("ver.asp"))
            out.body = "version=2.0.0$u.bin$p.zip";
        else {
            out.status = 302;
            out.headers.push_back({"Location", "http://127.0.0.1:1/elsewhere"});
        }
        return out;
    });
    CheckForUpdate();
    EXPECT_TRUE(ui().processes.empty());
    Config::SetOverride("web/central", "");
    EXPECT_FALSE(ReadUpdateVersion());
    // The five replies cost one request each, since none led to a download. The redirected check
    // adds two, the version and the one refused download, which makes 7; ReadUpdateVersion without
    // a server address adds none.
    EXPECT_EQ(server.requests().size(), 7u);
}
