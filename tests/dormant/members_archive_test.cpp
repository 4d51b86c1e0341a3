// The archive classes on libzip: the file list, archiving, extraction under its options, passwords,
// replace answers, and archives that must be refused whole.
#include "TestKit.h"

#include "dormant/members/archive/CGUnzipFiles.h"
#include "dormant/members/archive/CGZipFiles.h"
#include "dormant/members/archive/modZIP.h"
#include "shell/VbError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <zip.h>

#include <sys/stat.h>

namespace {

struct Entry {
    QString name;
    QByteArray data;
    const char* password = nullptr; // AES-256 when set
    bool link = false;
};

void WriteZip(const QString& path, const std::vector<Entry>& entries)
{
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const Entry& e : entries) {
        zip_source_t* src = zip_source_buffer(z, e.data.constData(), e.data.size(), 0);
        const zip_int64_t i = zip_file_add(z, e.name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << e.name.toStdString();
        if (e.password) {
            ASSERT_EQ(zip_file_set_encryption(z, i, ZIP_EM_AES_256, e.password), 0);
        }
        if (e.link)
            zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    ASSERT_EQ(zip_close(z), 0);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList FilesBelow(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}

void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

class ArchiveTest : public VelquenTest {
protected:
    QString zipPath() const { return home() + "/a.zip"; }
    QString out() const { return home() + "/out"; }
};

TEST_F(ArchiveTest, FileListRules)
{
    CGZipFiles zip;
    EXPECT_EQ(zip.ZipFileCount(), 0);
    zip.AddFile("Alpha.txt");
    EXPECT_EQ(zip.ZipFileCount(), 1);
    for (const char* again : {"alpha.TXT", "QUERTY", "querty"}) {
        try {
            zip.AddFile(again);
            ADD_FAILURE() << again;
        } catch (const VbError& e) {
            EXPECT_EQ(unsigned(e.number()), 0x800407D1u);
            EXPECT_EQ(e.source(), "CGZip::AddFile");
            EXPECT_EQ(e.description(), "File is already in Zip List");
        }
    }
    EXPECT_EQ(zip.ZipFileCount(), 1);
    try {
        zip.RemoveFile("beta.txt");
        ADD_FAILURE();
    } catch (const VbError& e) {
        EXPECT_EQ(unsigned(e.number()), 0x800407D2u);
        EXPECT_EQ(e.source(), "CGZip::RemoveFile");
    }
    zip.RemoveFile("QUERTY");
    EXPECT_EQ(zip.ZipFileCount(), 0); // one name listed, one less than that
    zip.AddFile("querty");            // the placeholder is an ordinary name once removed
    EXPECT_EQ(zip.ZipFileCount(), 1);

    // flags store 1 or 0; the root reaches the archive run in upper case
    EXPECT_EQ(zip.RootDirectory(), "\\");
    zip.SetEncrypted(true);
    zip.SetIncludeSystemFiles(true);
    EXPECT_TRUE(zip.Encrypted());
    EXPECT_TRUE(zip.IncludeSystemFiles());
}

TEST_F(ArchiveTest, MakeZipFileHandsPlaceholderFirstAndWritesTheFile)
{
    WriteText(home() + "/data/local.db", "marker");
    CGZipFiles zip;
    zip.SetZipFileName(zipPath());
    zip.AddFile(home() + "/data/local.db");
    EXPECT_EQ(zip.MakeZipFile(), modZIP::kZipOk);
    EXPECT_EQ(modZIP::gLastZipCall.count, 2);
    EXPECT_EQ(modZIP::gLastZipCall.names, QStringList({"querty", home() + "/data/local.db"}));
    EXPECT_EQ(modZIP::gLastZipCall.rootDirectory, "\\");
    EXPECT_EQ(modZIP::gLastZipCall.one, 1);
    EXPECT_TRUE(zip.GetLastMessage().contains("name not matched: querty")) << zip.GetLastMessage().toStdString();

    // a lower-case root arrives upper-cased and still names the folder (compared without case)
    CGZipFiles rooted;
    rooted.SetZipFileName(home() + "/b.zip");
    rooted.SetRootDirectory(home().toLower() + "/");
    rooted.RemoveFile("querty");
    rooted.AddFile(home() + "/data/local.db");
    EXPECT_EQ(rooted.MakeZipFile(), modZIP::kZipOk);
    EXPECT_EQ(modZIP::gLastZipCall.rootDirectory, (home().toLower() + "/").toUpper());
    EXPECT_EQ(modZIP::gLastZipCall.count, 1);

    CGUnzipFiles unzip;
    EXPECT_EQ(unzip.Unzip(home() + "/b.zip", out()), modZIP::kUnzipOk);
    EXPECT_EQ(ReadFile(out() + "/data/local.db"), "marker");

    // nothing that exists to add
    CGZipFiles empty;
    empty.SetZipFileName(home() + "/c.zip");
    EXPECT_EQ(empty.MakeZipFile(), modZIP::kZipNothingToDo);
    EXPECT_FALSE(QFile::exists(home() + "/c.zip"));
}

TEST_F(ArchiveTest, HundredEntriesAtMost)
{
    CGZipFiles zip;
    zip.SetZipFileName(zipPath());
    for (int i = 0; i < 99; ++i) {
        const QString p = home() + QString("/f/%1.txt").arg(i);
        WriteText(p, QByteArray::number(i));
        zip.AddFile(p);
    }
    EXPECT_EQ(zip.MakeZipFile(), modZIP::kZipOk);
    EXPECT_EQ(modZIP::gLastZipCall.count, 100);
    zip.AddFile(home() + "/f/extra.txt");
    try {
        zip.MakeZipFile();
        ADD_FAILURE();
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbError::kSubscriptOutOfRange);
        EXPECT_EQ(e.source(), "CGZipFiles::MakeZipFile");
    }
}

TEST_F(ArchiveTest, RecurseAndUpdate)
{
    WriteText(home() + "/tree/a.txt", "a");
    WriteText(home() + "/tree/sub/b.txt", "b");
    CGZipFiles zip;
    zip.SetZipFileName(zipPath());
    zip.SetRootDirectory(home());
    zip.AddFile(home() + "/tree");
    EXPECT_EQ(zip.MakeZipFile(), modZIP::kZipNothingToDo); // a folder without recursion adds nothing
    zip.SetRecurseFolders(true);
    EXPECT_EQ(zip.MakeZipFile(), modZIP::kZipOk);
    EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_EQ(FilesBelow(out()), QStringList({"tree/a.txt", "tree/sub/b.txt"}));
}

TEST_F(ArchiveTest, ExtractionOptions)
{
    WriteZip(zipPath(), {{"dir/one.txt", "line1\nline2\n"}, {"two words.txt", "2"}});
    CGUnzipFiles unzip;
    EXPECT_EQ(unzip.HonorDirectories(), true);
    EXPECT_EQ(unzip.OverWriteFiles(), true);
    EXPECT_EQ(unzip.CaseSensitive(), true);
    EXPECT_EQ(unzip.MessageLevel(), 2);
    unzip.SetZipFileName(zipPath());
    unzip.SetExtractDir(out());
    WriteText(out() + "/dir/one.txt", "old");
    EXPECT_EQ(unzip.Unzip("", ""), modZIP::kUnzipOk); // properties set before
    EXPECT_EQ(ReadFile(out() + "/dir/one.txt"), "line1\nline2\n"); // replaced without a question
    EXPECT_TRUE(ui().messages.empty());
    EXPECT_TRUE(unzip.GetLastMessage().contains("inflating: dir/one.txt"));
    EXPECT_EQ(CGZipFiles().GetLastMessage(), unzip.GetLastMessage());

    struct Case {
        const char* what;
        std::function<void(CGUnzipFiles&)> set;
        QStringList files;
    } cases[] = {
        {"junk folders", [](CGUnzipFiles& u) { u.SetHonorDirectories(false); }, {"one.txt", "two words.txt"}},
        {"spaces", [](CGUnzipFiles& u) { u.SetSpaceToUnderScore(true); }, {"dir/one.txt", "two_words.txt"}},
        {"test only", [](CGUnzipFiles& u) { u.SetTestZip(true); }, {}},
        {"list only", [](CGUnzipFiles& u) { u.SetExtractList(1); }, {}},
        {"to the print text", [](CGUnzipFiles& u) { u.SetWriteToStdOut(true); }, {}},
    };
    for (const Case& c : cases) {
        QDir(out()).removeRecursively();
        CGUnzipFiles u;
        c.set(u);
        EXPECT_EQ(u.Unzip(zipPath(), out()), modZIP::kUnzipOk) << c.what;
        EXPECT_EQ(FilesBelow(out()), c.files) << c.what;
    }
    EXPECT_TRUE(modZIP::gArchiveMessage.contains("line2")); // the last case printed the contents

    QDir(out()).removeRecursively();
    CGUnzipFiles crlf;
    crlf.SetConvertCRtoCRLF(true);
    EXPECT_EQ(crlf.Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_EQ(ReadFile(out() + "/dir/one.txt"), "line1\r\nline2\r\n");

    // keep existing files when not overwriting
    CGUnzipFiles keep;
    keep.SetOverWriteFiles(false);
    WriteText(out() + "/dir/one.txt", "kept");
    EXPECT_EQ(keep.Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_EQ(ReadFile(out() + "/dir/one.txt"), "kept");
}

TEST_F(ArchiveTest, NumberOptionsOverflow)
{
    WriteZip(zipPath(), {{"a.txt", "a"}});
    for (auto set : {&CGUnzipFiles::SetMessageLevel, &CGUnzipFiles::SetExtractList, &CGUnzipFiles::SetPrivilege}) {
        for (int32_t v : {32768, -32769}) {
            CGUnzipFiles u;
            (u.*set)(v);
            try {
                u.Unzip(zipPath(), out());
                ADD_FAILURE() << v;
            } catch (const VbError& e) {
                EXPECT_EQ(e.number(), VbError::kOverflow);
                EXPECT_EQ(e.source(), "CGUnZipFiles::Unzip");
            }
        }
    }
    EXPECT_FALSE(QDir(out()).exists());
    CGUnzipFiles edge;
    edge.SetMessageLevel(32767);
    edge.SetPrivilege(-32768);
    EXPECT_EQ(edge.Unzip(zipPath(), out()), modZIP::kUnzipOk);
}

TEST_F(ArchiveTest, ReplaceAnswers)
{
    WriteZip(zipPath(), {{"a.txt", "new a"}, {"b.txt", "new b"}});
    WriteText(out() + "/a.txt", "old a");
    WriteText(out() + "/b.txt", "old b");
    CGUnzipFiles u;
    u.SetPromptOverwrite(true);
    ui().answers = {MsgResult::No, MsgResult::Yes};
    EXPECT_EQ(u.Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_EQ(ReadFile(out() + "/a.txt"), "old a");
    EXPECT_EQ(ReadFile(out() + "/b.txt"), "new b");
    ASSERT_EQ(ui().messages.size(), 2u);
    EXPECT_EQ(ui().messages[0].text, "Overwrite a.txt?");
    EXPECT_EQ(ui().messages[0].title, "VBUnZip32 - File Already Exists!");
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNoCancel);

    ui().answers = {MsgResult::Cancel};
    WriteText(out() + "/b.txt", "old b");
    EXPECT_EQ(u.Unzip(), modZIP::kUnzipAborted);
    EXPECT_EQ(ReadFile(out() + "/b.txt"), "old b");

    for (auto [answer, code] : {std::pair{MsgResult::Yes, 102}, {MsgResult::No, 100}, {MsgResult::Cancel, 104}}) {
        ui().answers = {answer};
        EXPECT_EQ(modZIP::OnUnzipReplace("x"), code);
    }
}

TEST_F(ArchiveTest, Passwords)
{
    WriteZip(zipPath(), {{"s1.txt", "secret 1", "pw1"}, {"plain.txt", "plain"}, {"s2.txt", "secret 2", "pw1"}});
    ui().inputs = {"pw1", "pw1"};
    EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_EQ(ReadFile(out() + "/s1.txt"), "secret 1");
    EXPECT_EQ(ReadFile(out() + "/s2.txt"), "secret 2");
    EXPECT_TRUE(ui().inputs.empty()); // asked for each entry

    // one empty answer: no further question in the same run; the plain entry still comes out
    QDir(out()).removeRecursively();
    ui().inputs = {""};
    EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipWarning);
    EXPECT_EQ(FilesBelow(out()), QStringList({"plain.txt"}));
    EXPECT_EQ(modZIP::gPasswordDeclined, 1);

    // a wrong password writes nothing for that entry
    WriteZip(zipPath(), {{"s1.txt", "secret 1", "pw1"}});
    QDir(out()).removeRecursively();
    ui().inputs = {"wrong"};
    EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipBadPassword);
    EXPECT_EQ(FilesBelow(out()), QStringList());

    // the buffer: zeroed, the answer cut to size - 1
    char buffer[6];
    std::memset(buffer, 'x', sizeof buffer);
    modZIP::gPasswordDeclined = 0;
    ui().inputs = {"longpassword"};
    EXPECT_EQ(modZIP::OnUnzipPassword(buffer, 6, "", ""), 0);
    EXPECT_STREQ(buffer, "longp");
    // every question: the masked prompt under the program's title (2 + 1 + 1 + 1 asked)
    ASSERT_EQ(ui().messages.size(), 5u);
    for (const ShownMessage& m : ui().messages) {
        EXPECT_EQ(m.text, "Please Enter The Password!");
        EXPECT_EQ(m.title, "Velquen");
    }
}

TEST_F(ArchiveTest, UnsafeArchivesAreRefusedWhole)
{
    struct Case {
        const char* what;
        Entry bad;
    } cases[] = {
        {"parent", {"../evil.txt", "x"}},
        {"nested parent", {"a/../../evil.txt", "x"}},
        {"absolute", {"/tmp/evil.txt", "x"}},
        {"drive", {"C:/evil.txt", "x"}},
        {"backslash root", {"\\evil.txt", "x"}},
        {"backslash parent", {"a\\..\\..\\evil.txt", "x"}},
        {"link", {"link.db", "/etc/passwd", nullptr, true}},
    };
    for (const Case& c : cases) {
        WriteZip(zipPath(), {{"first.txt", "safe"}, c.bad});
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
        EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipSevereError) << c.what;
        EXPECT_EQ(FilesBelow(home()), QStringList({"a.zip"})) << c.what;
        EXPECT_TRUE(modZIP::gArchiveMessage.contains("unsafe entry")) << c.what;
    }
}

TEST_F(ArchiveTest, CorruptAndMissingArchives)
{
    EXPECT_EQ(CGUnzipFiles().Unzip(home() + "/none.zip", out()), modZIP::kUnzipNotFound);
    WriteText(zipPath(), "this is not a zip archive at all");
    EXPECT_EQ(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipNotFound);

    // a damaged entry body: the CRC check fails and the entry is not written
    WriteZip(zipPath(), {{"a.txt", QByteArray(2000, 'a')}});
    QByteArray bytes = ReadFile(zipPath());
    const qsizetype body = bytes.indexOf("a.txt") + 5; // first local header name, then the data
    for (qsizetype i = body; i < body + 8 && i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    WriteText(zipPath(), bytes);
    EXPECT_NE(CGUnzipFiles().Unzip(zipPath(), out()), modZIP::kUnzipOk);
    EXPECT_FALSE(QFile::exists(out() + "/a.txt"));
}

TEST_F(ArchiveTest, PrintCallbacks)
{
    modZIP::gUnzipPrintText.clear();
    modZIP::OnUnzipPrint("first");
    modZIP::OnUnzipPrint("\nignored rest");
    EXPECT_EQ(modZIP::gArchiveMessage, "first\r\n");
    EXPECT_EQ(modZIP::OnZipPrint("zip says"), 0);
    EXPECT_EQ(modZIP::gArchiveMessage, "first\r\nzip says");
}

// ---------------------------------------------------------------- backup restore

#include "LoopbackHttp.h"
#include "controls/MyText.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "dormant/members/archive/frmConfirmPass.h"
#include "dormant/members/archive/frmFTPDOWN.h"
#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/modINI.h"
#include "shell/modMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace {

// Lets events run until the condition holds (or a generous limit passes).
bool Pump(const std::function<bool()>& done, int limitMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return done();
}
void PumpFor(int ms) { Pump([] { return false; }, ms); }

// The backup server: answers what it receives through a script of the test.
class FakeBackupServer {
public:
    // Gets each request text; sends replies through Send / SendLater, or closes with Reset.
    std::function<void(const QByteArray&)> onRequest;
    QList<QByteArray> received;

    FakeBackupServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            peer_ = server_.nextPendingConnection();
            QObject::connect(peer_, &QTcpSocket::readyRead, [this] {
                const QByteArray b = peer_->readAll();
                received << b;
                if (onRequest)
                    onRequest(b);
            });
        });
    }
    int port() const { return server_.serverPort(); }
    void Send(const QByteArray& b)
    {
        peer_->write(b);
        peer_->flush();
    }
    void SendLater(int ms, const QByteArray& b)
    {
        QTimer::singleShot(ms, [this, b] { Send(b); });
    }
    void Reset() { peer_->abort(); }

private:
    QTcpServer server_;
    QTcpSocket* peer_ = nullptr;
};

void MakeDatabase(const QString& path, const QString& marker)
{
    QFile::remove(path);
    DbConnection db(DbConnection::Driver::Sqlite);
    ASSERT_TRUE(db.OpenFile(path));
    db.Query("create table 복원표시 (v text)", {}, nullptr);
    db.Query("insert into 복원표시 values (?)", {marker}, nullptr);
    db.Close();
}

QString Marker()
{
    Recordset rs;
    modMain::gCompanyDb->Query("select v from 복원표시", {}, &rs);
    return rs.Eof() ? QString() : rs.Text("v");
}

} // namespace

class RestoreTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        QDir().mkpath(home() + "/data");
        MakeDatabase(home() + "/data/local.db", "original");
        MakeDatabase(home() + "/post.db", "post");
        modINI::WriteIniValue("데이타", "파일위치", ".\\data\\local.db", SettingIni());
        modINI::WriteIniValue("데이타", "우편번호", home() + "/post.db", SettingIni());
        modMain::OpenLocalAccessDatabase();
        ASSERT_TRUE(modMain::gCompanyDb->IsOpen());
        modMain::gLoginId = "kim";
        Config::SetOverride("backup/host", "127.0.0.1");
        Config::SetOverride("backup/port", QString::number(backup.port()));
        Config::SetOverride("backup/support_phone", "02-555-0100");
        Config::SetOverride("backup/list_quiet_ms", "100");
        Config::SetOverride("backup/timeout", "1");
        Config::SetOverride("web/central", central.baseUrl());
        central.setHandler([](const HttpRequest& r) {
            HttpResponse res;
            res.body = r.query().contains("userpw=secret") ? "OKK" : "NO";
            return res;
        });
    }
    // A backup archive holding a database file with the marker.
    QByteArray Backup(const QString& marker)
    {
        MakeDatabase(home() + "/src.db", marker);
        {   // some bytes that do not compress, so that the archive takes more than one arrival
            DbConnection db(DbConnection::Driver::Sqlite);
            EXPECT_TRUE(db.OpenFile(home() + "/src.db"));
            std::mt19937 rng(7);
            QByteArray pad(3000, 0);
            for (char& c : pad)
                c = char(rng());
            db.Query("create table 채움 (b blob)", {}, nullptr);
            db.Query("insert into 채움 values (?)", {pad}, nullptr);
            db.Close();
        }
        std::vector<Entry> entries{{"local.db", ReadFile(home() + "/src.db")}};
        QFile::remove(home() + "/src.db");
        WriteZip(home() + "/backup.zip", entries);
        const QByteArray b = ReadFile(home() + "/backup.zip");
        QFile::remove(home() + "/backup.zip");
        return b;
    }
    std::unique_ptr<frmFTPDOWN> Open(const QByteArray& listReply)
    {
        backup.onRequest = [this, listReply](const QByteArray& b) {
            if (b.startsWith("sendlist:") && !listReply.isEmpty())
                backup.Send(listReply);
        };
        auto w = std::make_unique<frmFTPDOWN>();
        w->show();
        Pump([&] { return !backup.received.isEmpty(); });
        PumpFor(250);
        return w;
    }
    // The password window: types the password and confirms.
    void AnswerPassword(const QString& password)
    {
        ui().onDialog = [password](QDialog& d) {
            auto& pass = dynamic_cast<frmConfirmPass&>(d);
            pass.txtpass->setText(password);
            pass.Command1_Click();
            return d.result();
        };
    }
    QStringList DataFiles() const { return FilesBelow(home() + "/data"); }

    FakeBackupServer backup;
    LoopbackHttpServer central;
};

TEST_F(RestoreTest, ListShapes)
{
    struct Case {
        const char* what;
        QList<QByteArray> parts;
        QStringList rows; // name|size
    } cases[] = {
        {"two archives", {"sList:a.zip:100:b.zip:200"}, {"a.zip|100", "b.zip|200"}},
        {"list word alone", {"sList"}, {}},
        {"list word and colon", {"sList:"}, {}},
        {"name without size", {"sList:a.zip:100:b.zip"}, {"a.zip|100"}},
        {"other reply", {"xList:a.zip:100"}, {}},
        {"split reply", {"sList:a.zip:1", "00:b.zip:2", "00"}, {"a.zip|100", "b.zip|200"}},
        {"korean name", {Cp949::Encode("sList:백업1.zip:5")}, {"백업1.zip|5"}},
    };
    for (const Case& c : cases) {
        backup.received.clear();
        backup.onRequest = [&](const QByteArray& b) {
            if (!b.startsWith("sendlist:"))
                return;
            int delay = 0;
            for (const QByteArray& p : c.parts)
                backup.SendLater(delay += 20, p);
        };
        frmFTPDOWN w;
        w.show();
        Pump([&] { return !backup.received.isEmpty(); });
        PumpFor(400);
        EXPECT_EQ(backup.received.join(), "sendlist:kim") << c.what;
        QStringList rows;
        for (int r = 1; r <= w.sp->MaxRows(); ++r)
            rows << w.sp->GetText(1, r) + "|" + w.sp->GetText(2, r);
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

TEST_F(RestoreTest, SilentServerLeavesNothingToLoad)
{
    auto w = Open({});
    w->btnload_Click();
    EXPECT_EQ(ui().Texts(), QStringList({"불러올 자료가 없습니다."}));
    EXPECT_EQ(backup.received, QList<QByteArray>({"sendlist:kim"}));
}

TEST_F(RestoreTest, PasswordMustBeConfirmed)
{
    for (const char* reply : {"okk", "OKK\r\n", "NO"}) {
        central.setHandler([reply](const HttpRequest&) {
            HttpResponse res;
            res.body = reply;
            return res;
        });
        auto w = Open("sList:a.zip:100");
        ui().messages.clear();
        AnswerPassword("  any  ");
        w->btnload_Click();
        EXPECT_EQ(ui().Texts(), QStringList({"비밀번호가 맞지 않아 다운로드를 할수 없습니다.\r\n\r\n비밀번호를 다시 확인해 주세요."}))
            << reply;
        EXPECT_EQ(backup.received.size(), 1) << reply; // no upload request
        backup.received.clear();
    }
    const auto requests = central.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().target, "/cs/vrex_member.asp?userid=kim&userpw=any");

    // blanks only: asked again, the window stays, nothing sent to the server
    auto w = Open("sList:a.zip:100");
    ui().messages.clear();
    const size_t before = central.requests().size();
    ui().onDialog = [](QDialog& d) {
        auto& pass = dynamic_cast<frmConfirmPass&>(d);
        pass.txtpass->setText("   ");
        pass.Command1_Click();
        EXPECT_TRUE(pass.isVisible());
        return d.result();
    };
    w->btnload_Click();
    EXPECT_EQ(ui().Texts().value(0), "비밀번호를 입력하세요.");
    EXPECT_EQ(central.requests().size(), before);
}

TEST_F(RestoreTest, DownloadInPartsThenRestore)
{
    const QByteArray archive = Backup("restored");
    ASSERT_GT(archive.size(), 700);
    auto w = Open("sList:backup.zip:" + QByteArray::number(archive.size()));
    ASSERT_EQ(w->sp->MaxRows(), 1);
    backup.onRequest = [&](const QByteArray& b) {
        if (b != "upload:kim:backup.zip")
            return;
        backup.Send(archive.left(600));
    };
    AnswerPassword("secret");
    ui().answers = {MsgResult::Yes};
    w->btnload_Click();
    // the first arrival leaves the window waiting, the buttons hidden
    ASSERT_TRUE(Pump([&] { return w->ReceivedCount() == 600; }));
    EXPECT_EQ(w->TransferState(), "filedown");
    EXPECT_EQ(QFileInfo(frmFTPDOWN::DownloadPath()).size(), 600);
    EXPECT_FALSE(w->btnload->isVisible());
    EXPECT_TRUE(ui().messages.empty());
    backup.Send(archive.mid(600) + QByteArray(100, 'x')); // more than listed
    Pump([&] { return !w->isVisible(); });
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ui().Texts(), QStringList({"다운로드가 완료되었습니다.\r\n\r\nDB를 바꾸시겠습니까?"}));
    EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Marker(), "restored"); // the connection reads the restored file
    EXPECT_FALSE(QFile::exists(frmFTPDOWN::DownloadPath()));
    const QStringList files = DataFiles();
    ASSERT_EQ(files.size(), 2) << files.join(",").toStdString(); // no staging left
    EXPECT_EQ(files[0], "local.db");
    EXPECT_TRUE(files[1].startsWith("local.db.before-restore-"));
    EXPECT_EQ(central.requests().back().target, "/cs/vrex_member.asp?userid=kim&userpw=secret");
}

TEST_F(RestoreTest, AnswerNoDeletesTheDownload)
{
    const QByteArray archive = Backup("restored");
    auto w = Open("sList:backup.zip:" + QByteArray::number(archive.size()));
    backup.onRequest = [&](const QByteArray& b) {
        if (b.startsWith("upload:"))
            backup.Send(archive);
    };
    AnswerPassword("secret");
    ui().answers = {MsgResult::No};
    w->btnload_Click();
    Pump([&] { return !w->isVisible(); });
    EXPECT_FALSE(QFile::exists(frmFTPDOWN::DownloadPath()));
    EXPECT_EQ(Marker(), "original");
    EXPECT_EQ(DataFiles(), QStringList({"local.db"}));
}

TEST_F(RestoreTest, RefusedArchivesChangeNothing)
{
    MakeDatabase(home() + "/other.db", "restored");
    const QByteArray goodDb = ReadFile(home() + "/other.db");
    struct Case {
        const char* what;
        std::vector<Entry> entries;
    } cases[] = {
        {"zip slip", {{"local.db", goodDb}, {"../../evil.db", goodDb}}},
        {"link", {{"local.db", "/etc/passwd", nullptr, true}}},
        {"not a database", {{"local.db", "plain text, no database"}}},
        {"database missing", {{"other.db", goodDb}}},
        {"password declined", {{"local.db", goodDb, "pw"}}},
    };
    const DbConnectionPtr connection = modMain::gCompanyDb;
    for (const Case& c : cases) {
        WriteZip(home() + "/in.zip", c.entries);
        EXPECT_FALSE(frmFTPDOWN::RestoreFromArchive(home() + "/in.zip")) << c.what;
        EXPECT_EQ(modMain::gCompanyDb, connection) << c.what;
        EXPECT_EQ(Marker(), "original") << c.what;
        EXPECT_EQ(DataFiles(), QStringList({"local.db"})) << c.what;
        EXPECT_FALSE(QFile::exists(home() + "/evil.db")) << c.what;
    }
    QFile corrupt(home() + "/in.zip");
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write(QByteArray(500, 'z'));
    corrupt.close();
    EXPECT_FALSE(frmFTPDOWN::RestoreFromArchive(home() + "/in.zip"));
    EXPECT_EQ(Marker(), "original");

    // a refused archive through the window says so and keeps the connection
    const QByteArray archive = [&] {
        WriteZip(home() + "/in.zip", {{"local.db", "plain text, no database"}});
        return ReadFile(home() + "/in.zip");
    }();
    auto w = Open("sList:in.zip:" + QByteArray::number(archive.size()));
    backup.onRequest = [&](const QByteArray& b) {
        if (b.startsWith("upload:"))
            backup.Send(archive);
    };
    AnswerPassword("secret");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    w->btnload_Click();
    Pump([&] { return !w->isVisible(); });
    EXPECT_EQ(ui().Texts().value(1), "백업 파일이 올바르지 않아 복원하지 않았습니다.");
    EXPECT_EQ(modMain::gCompanyDb, connection);
    EXPECT_FALSE(QFile::exists(frmFTPDOWN::DownloadPath()));
}

TEST_F(RestoreTest, FailedReopenPutsTheOldFilesBack)
{
    WriteZip(home() + "/in.zip", {{"local.db", [&] {
                                       MakeDatabase(home() + "/other.db", "restored");
                                       return ReadFile(home() + "/other.db");
                                   }()}});
    QFile::remove(home() + "/post.db"); // the reopen cannot find the postcode file
    EXPECT_FALSE(frmFTPDOWN::RestoreFromArchive(home() + "/in.zip"));
    EXPECT_EQ(DataFiles(), QStringList({"local.db"}));
    DbConnection check(DbConnection::Driver::Sqlite);
    ASSERT_TRUE(check.OpenFile(home() + "/data/local.db"));
    Recordset rs;
    check.Query("select v from 복원표시", {}, &rs);
    EXPECT_EQ(rs.Text("v"), "original");
    check.Close();
}

TEST_F(RestoreTest, StalledDownloadAndReset)
{
    auto w = Open("sList:a.zip:1000");
    backup.onRequest = [&](const QByteArray& b) {
        if (b.startsWith("upload:"))
            backup.Send(QByteArray(100, 'a')); // then silence
    };
    AnswerPassword("secret");
    w->btnload_Click();
    Pump([&] { return !ui().messages.empty(); });
    EXPECT_EQ(ui().Texts(), QStringList({"다운로드에 실패했습니다.\r\n\r\n잠시후 다시 시도해 보세요."}));
    EXPECT_EQ(w->TransferState(), "");
    EXPECT_FALSE(QFile::exists(frmFTPDOWN::DownloadPath()));
    EXPECT_FALSE(w->ProgressBar1->isVisible());
    EXPECT_TRUE(w->btnload->isVisible());
    EXPECT_TRUE(w->isVisible());

    ui().messages.clear();
    backup.Reset();
    Pump([&] { return !w->isVisible(); });
    EXPECT_EQ(ui().Texts(), QStringList({"파일서버프로그램이 실행되어있지 않습니다.\r\n\r\nSallowin(02-555-0100)에 문의하여 주십시오."}));
}

TEST_F(RestoreTest, NoServerAddress)
{
    Config::SetOverride("backup/host", "");
    frmFTPDOWN w;
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_TRUE(ui().messages[0].text.startsWith("오류가 발생했습니다.\r\n오류내용 :"));
}

// The program usually runs on the company's PostgreSQL database when it restores.
class RestoreFromServerDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        QDir().mkpath(home() + "/data");
        MakeDatabase(home() + "/post.db", "post");
        MakeDatabase(home() + "/other.db", "restored");
        modINI::WriteIniValue("데이타", "파일위치", ".\\data\\local.db", SettingIni());
        modINI::WriteIniValue("데이타", "우편번호", home() + "/post.db", SettingIni());
        WriteZip(home() + "/good.zip", {{"local.db", ReadFile(home() + "/other.db")}});
        WriteZip(home() + "/bad.zip", {{"local.db", "no database"}});
    }
    bool OnServer()
    {
        if (!modMain::gCompanyDb || !modMain::gCompanyDb->IsOpen()
            || modMain::gCompanyDb->driver() != DbConnection::Driver::Postgres)
            return false;
        Recordset rs;
        modMain::gCompanyDb->Query("select count(*) as n from 주선사정보", {}, &rs);
        return !rs.Eof();
    }
};

TEST_F(RestoreFromServerDbTest, RefusedKeepsTheServerConnectionRestoredMovesToTheFile)
{
    const DbConnectionPtr connection = modMain::gCompanyDb;
    EXPECT_FALSE(frmFTPDOWN::RestoreFromArchive(home() + "/bad.zip"));
    EXPECT_EQ(modMain::gCompanyDb, connection);
    EXPECT_TRUE(OnServer());
    EXPECT_TRUE(ui().messages.empty());

    // a reopen that fails (no postcode file) puts the files back and reconnects to the server
    QFile::rename(home() + "/post.db", home() + "/post.away");
    EXPECT_FALSE(frmFTPDOWN::RestoreFromArchive(home() + "/good.zip"));
    EXPECT_TRUE(OnServer());
    EXPECT_EQ(FilesBelow(home() + "/data"), QStringList());
    EXPECT_EQ(ui().Texts().value(1), "DB접속 실패입니다.");

    QFile::rename(home() + "/post.away", home() + "/post.db");
    EXPECT_TRUE(frmFTPDOWN::RestoreFromArchive(home() + "/good.zip"));
    ASSERT_EQ(modMain::gCompanyDb->driver(), DbConnection::Driver::Sqlite);
    EXPECT_EQ(Marker(), "restored");
    EXPECT_EQ(FilesBelow(home() + "/data"), QStringList({"local.db"}));
}
