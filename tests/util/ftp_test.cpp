// The FTP client against a real FTP server (pyftpdlib) on 127.0.0.1, and the progress window's cancel.
#include "TestKit.h"

#include "shell/modMain.h"
#include "util/cFTP.h"
#include "util/frmProg.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>

namespace {

const QString kUser = QStringLiteral("velquen"), kPassword = QStringLiteral("s3cret-pw");

// Runs the server script as a child process that serves a temporary folder, so a test can look at
// the stored files directly. The first line the script prints is the port it listens on. A server
// that fails to start leaves port() at 0, which SetUp checks.
class FtpServer {
public:
    FtpServer()
    {
        process_.setProgram(QStringLiteral(FTP_PYTHON));
        process_.setArguments({QStringLiteral(FTP_SERVER_SCRIPT), root_.path(), kUser, kPassword});
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.start();
        if (!process_.waitForStarted(5000))
            return;
        // Waits in up to 100 rounds of 100 ms, about ten seconds, for the whole port line. If none
        // comes, the empty text converts to 0.
        for (int i = 0; i < 100 && !process_.canReadLine(); ++i)
            process_.waitForReadyRead(100);
        port_ = process_.readLine().trimmed().toInt();
    }
    ~FtpServer()
    {
        // The process must be gone before root_ is deleted, or it could still hold or write files
        // there.
        process_.kill();
        process_.waitForFinished(3000);
    }
    int port() const { return port_; }
    QString root() const { return root_.path(); }

private:
    // Declared before process_ on purpose: the folder exists when the process starts and, as
    // members are destroyed in reverse order, is removed after it.
    QTemporaryDir root_;
    QProcess process_;
    int port_ = 0;
};

QByteArray RandomBytes(int n, uint32_t seed)
{
    std::mt19937 rng(seed);
    QByteArray b(n, '\0');
    for (char& c : b)
        c = static_cast<char>(rng() & 0xFF);
    // The highest index written is 9, so shorter arrays are left as drawn.
    if (n > 10) {
        b[3] = '\r'; // line ends must pass unchanged in binary mode
        b[4] = '\n';
        b[9] = '\n';
    }
    return b;
}

// A missing file and an empty one both give an empty array. Where that matters the tests also ask
// StoredSize, which answers -1 and 0.
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The server closes a received file before it confirms the transfer, so the size is final once
// the client's call has returned.
qint64 StoredSize(const QString& path)
{
    return QFileInfo(path).exists() ? QFileInfo(path).size() : -1;
}

} // namespace

// One server serves the whole suite, while local_ is new for each test. Files stored by one test
// stay on the server for the next, so remote names must not clash between tests.
class FtpTest : public VelquenTest {
protected:
    static void SetUpTestSuite() { server_ = new FtpServer(); }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        VelquenTest::SetUp();
        // A fatal failure in SetUp skips the test body, so a server that did not start gives one
        // clear message per test instead of a string of connection errors.
        ASSERT_GT(server_->port(), 0) << "the FTP server did not start";
    }
    void TearDown() override
    {
        frmProg::Unload();
        VelquenTest::TearDown();
    }

    bool Connect(cFTP& ftp, const QString& password = kPassword)
    {
        return ftp.OpenConnection("127.0.0.1", QString::number(server_->port()), kUser, password);
    }
    QString Local(const QString& name, const QByteArray& data)
    {
        const QString path = local_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }
    QString Remote(const QString& rel) const { return server_->root() + "/" + rel; }

    // Static because the suite's setup runs before any fixture object exists.
    static FtpServer* server_;
    QTemporaryDir local_;
};
FtpServer* FtpTest::server_ = nullptr;

TEST_F(FtpTest, UploadsArriveWholeWithAnEventPerChunk)
{
    cFTP ftp;
    // A new client starts in text mode, which may rewrite line ends. Tests that compare bytes
    // therefore switch to binary after connecting.
    EXPECT_EQ(ftp.TransferType(), cFTP::FTP_TRANSFER_TYPE_ASCII);
    EXPECT_EQ(ftp.Mode(), 0);
    ASSERT_TRUE(Connect(ftp)) << ftp.GetLastErrorMessage().toStdString();
    ftp.SetModePassive();
    ftp.SetTransferBinary();
    EXPECT_EQ(ftp.Mode(), cFTP::INTERNET_FLAG_PASSIVE);
    EXPECT_EQ(ftp.TransferType(), cFTP::FTP_TRANSFER_TYPE_BINARY);
    ASSERT_TRUE(ftp.SetFTPDirectory("/"));
    std::vector<std::pair<int32_t, int32_t>> events;
    ftp.FileTransferProgress = [&](int32_t& current, int32_t& total) { events.emplace_back(current, total); };
    struct Case {
        int size;
        std::vector<std::pair<int32_t, int32_t>> events;
    };
    // Progress comes once per chunk of 40960 bytes. A size that is an exact multiple reports its
    // total twice: 81920 gives 40960, 81920, 81920. 100000 is two chunks and 18080 bytes and
    // reports its total once. An empty file still gives one event, 0 of 0.
    const Case cases[] = {
        {0, {{0, 0}}},
        {1, {{1, 1}}},
        {40959, {{40959, 40959}}},
        {40960, {{40960, 40960}, {40960, 40960}}},
        {81920, {{40960, 81920}, {81920, 81920}, {81920, 81920}}},
        {100000, {{40960, 100000}, {81920, 100000}, {100000, 100000}}},
    };
    for (const Case& c : cases) {
        events.clear();
        const QByteArray data = RandomBytes(c.size, static_cast<uint32_t>(c.size));
        // The blanks around both names are deliberate. The call trims the caller's own variables,
        // so named strings are passed here, not temporaries.
        QString local = "  " + Local(QStringLiteral("f%1.bin").arg(c.size), data) + " ";
        QString remote = QStringLiteral(" /up%1.bin ").arg(c.size);
        // The state is a global that a cancel leaves at 2, so it is cleared before an upload to
        // keep an earlier test's result out of this one.
        modMain::gFtpTransferState = 0;
        EXPECT_TRUE(ftp.FTPUploadFile(local, remote)) << c.size;
        EXPECT_EQ(remote, QStringLiteral("/up%1.bin").arg(c.size)); // names come back trimmed
        EXPECT_EQ(events, c.events) << c.size;
        EXPECT_EQ(StoredSize(Remote(remote.mid(1))), c.size);
        EXPECT_EQ(ReadFile(Remote(remote.mid(1))), data) << c.size;
    }
    ftp.CloseConnection();
}

TEST_F(FtpTest, CancelFromTheProgressWindowStopsAfterTheNextChunk)
{
    cFTP ftp;
    ASSERT_TRUE(Connect(ftp));
    ftp.SetModePassive();
    ftp.SetTransferBinary();
    int events = 0;
    // The main window's handler: fill the progress window; the user clicks "취  소" meanwhile.
    ftp.FileTransferProgress = [&](int32_t& current, int32_t& total) {
        // The click is queued, not made inside the handler, so it arrives as a user's would, when
        // events are next processed. With the button as context, the timer is dropped if the
        // button goes first.
        if (++events == 1)
            QTimer::singleShot(0, frmProg::Form().Command1, [] { frmProg::Form().Command1->click(); });
        frmProg::ShowTransferProgress(current, total);
    };
    // Enough data for three more full chunks after the two that go out, so a cancel that came late
    // would show in the stored size.
    const QByteArray data = RandomBytes(5 * cFTP::kChunkSize + 123, 42);
    modMain::gFtpStartTick = modMain::TickCount();
    modMain::gFtpTransferState = 0;
    EXPECT_FALSE(ftp.FTPUploadFile(Local("big.bin", data), "/partial.bin"));
    EXPECT_EQ(modMain::gFtpTransferState, 2);
    // The second chunk was sent but not reported, so one event goes with two stored chunks.
    EXPECT_EQ(events, 1);
    // The chunk under way at the click still went out: two chunks stay on the server, stored
    // by the time the call returns.
    EXPECT_EQ(StoredSize(Remote("partial.bin")), 2 * cFTP::kChunkSize);
    EXPECT_EQ(ReadFile(Remote("partial.bin")), data.left(2 * cFTP::kChunkSize));
}

TEST_F(FtpTest, RefusedLoginAndUnreachableServer)
{
    cFTP ftp;
    EXPECT_FALSE(Connect(ftp, "wrong"));
    // 530 is the FTP reply for a failed login, so the message is the server's own text. The 550
    // checked in other tests is the reply for a file or folder that is not available.
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith("530")) << ftp.GetLastErrorMessage().toStdString();
    modMain::gFtpTransferState = 0;
    EXPECT_FALSE(ftp.FTPUploadFile(Local("a.txt", "abc"), "/refused.txt"));
    EXPECT_FALSE(QFile::exists(Remote("refused.txt")));

    // A port nobody listens on.
    cFTP other;
    EXPECT_FALSE(other.OpenConnection("127.0.0.1", "1", kUser, kPassword));
    EXPECT_TRUE(other.GetLastErrorMessage().startsWith("InternetConnect error code: 7 Message: "))
        << other.GetLastErrorMessage().toStdString();
    // Port texts that are no port: a refusal, not an error that ends the program.
    for (const QString& port : {QStringLiteral("abc"), QStringLiteral("65536"), QStringLiteral("-3")}) {
        // 65536 is one above the highest port and -3 is a number but below the range, so both must
        // be caught after the text has been read as a number.
        EXPECT_FALSE(other.OpenConnection("127.0.0.1", port, kUser, kPassword)) << port.toStdString();
        EXPECT_TRUE(other.GetLastErrorMessage().startsWith("InternetConnect error code: "));
    }
    // The port is valid here, so the host text is what is being tested.
    EXPECT_FALSE(other.OpenConnection("127.0.0.1/evil", "21", kUser, kPassword));
}

TEST_F(FtpTest, FoldersAndMissingFolders)
{
    cFTP ftp;
    ASSERT_TRUE(Connect(ftp));
    ftp.SetTransferBinary();
    EXPECT_EQ(ftp.GetFTPDirectory(), "/");
    // The refused change must leave the current folder at the root: TEST_kim, created below by its
    // bare name, is looked for directly under it.
    EXPECT_FALSE(ftp.SetFTPDirectory("nope"));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith("550")) << ftp.GetLastErrorMessage().toStdString();
    modMain::gFtpTransferState = 0;
    EXPECT_FALSE(ftp.FTPUploadFile(Local("m.txt", "m"), "/nope/m.txt"));

    EXPECT_TRUE(ftp.CreateFTPDirectory("TEST_kim"));
    EXPECT_TRUE(QDir(Remote("TEST_kim")).exists());
    EXPECT_FALSE(ftp.CreateFTPDirectory("TEST_kim")); // exists already
    ASSERT_TRUE(ftp.SetFTPDirectory("TEST_kim"));
    EXPECT_EQ(ftp.GetFTPDirectory(), "/TEST_kim");
    EXPECT_TRUE(ftp.CreateFTPDirectory("inner")); // relative to the current folder
    EXPECT_TRUE(QDir(Remote("TEST_kim/inner")).exists());
    EXPECT_TRUE(ftp.FTPUploadFile(Local("mail.jpg", "jpeg bytes"), "mail.jpg"));
    // "jpeg bytes" is ten characters long.
    EXPECT_EQ(StoredSize(Remote("TEST_kim/mail.jpg")), 10);
    ASSERT_TRUE(ftp.SetFTPDirectory("/"));
    EXPECT_EQ(ftp.GetFTPFileSize("TEST_kim/mail.jpg"), 10);
    // -1 means the file is missing while the connection is up. Without a connection the answer is
    // -2, as OtherMembers checks.
    EXPECT_EQ(ftp.GetFTPFileSize("TEST_kim/none.jpg"), -1);
}

TEST_F(FtpTest, BlankNamesAndCommandsInNames)
{
    cFTP ftp;
    ASSERT_TRUE(Connect(ftp));
    int events = 0;
    ftp.FileTransferProgress = [&](int32_t&, int32_t&) { ++events; };
    modMain::gFtpTransferState = 0;
    const QString local = Local("x.txt", "x");
    EXPECT_FALSE(ftp.FTPUploadFile("   ", "/x.txt"));
    EXPECT_FALSE(ftp.FTPUploadFile(local, "  "));
    EXPECT_FALSE(ftp.FTPUploadFile(local_.filePath("missing.txt"), "/x.txt"));
    // All three uploads fail before the first chunk, so the handler must not have run.
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(QFile::exists(Remote("x.txt")));
    // A line break in a name could carry a second command: refused before anything is sent.
    ASSERT_TRUE(ftp.FTPUploadFile(local, "/keep.txt"));
    EXPECT_FALSE(ftp.CreateFTPDirectory("a\r\nDELE keep.txt"));
    EXPECT_FALSE(ftp.DeleteFTPFile("keep.txt\r\nRMD /"));
    EXPECT_FALSE(ftp.FTPUploadFile(local, "/b\r\nDELE keep.txt"));
    // Still one byte, so neither DELE ran. The missing folder "a" shows that the part before the
    // line break was not carried out either.
    EXPECT_EQ(StoredSize(Remote("keep.txt")), 1);
    EXPECT_FALSE(QDir(Remote("a")).exists());
}

TEST_F(FtpTest, OtherMembers)
{
    cFTP ftp;
    ASSERT_TRUE(Connect(ftp));
    ftp.SetTransferBinary();
    const QByteArray data = RandomBytes(3 * cFTP::kChunkSize + 5, 77);
    ASSERT_TRUE(ftp.SimpleFTPPutFile(Local("s.bin", data), "/simple.bin"));
    EXPECT_EQ(StoredSize(Remote("simple.bin")), data.size());
    EXPECT_TRUE(ftp.RenameFTPFile("simple.bin", "renamed.bin"));
    EXPECT_TRUE(QFile::exists(Remote("renamed.bin")));
    EXPECT_FALSE(ftp.RenameFTPFile("simple.bin", "again.bin"));

    const QString down = local_.filePath("down.bin");
    ASSERT_TRUE(ftp.FTPDownloadFile(down, "renamed.bin"));
    EXPECT_EQ(ReadFile(down), data);
    EXPECT_FALSE(ftp.FTPDownloadFile(local_.filePath("none.bin"), "none.bin"));
    // A failed download must not leave an empty local file behind, which a caller could take for a
    // received one.
    EXPECT_FALSE(QFile::exists(local_.filePath("none.bin")));
    Local("old.bin", "previous content that is longer");
    ASSERT_TRUE(ftp.SimpleFTPGetFile(local_.filePath("old.bin"), "renamed.bin")); // replaces the local file
    EXPECT_EQ(ReadFile(local_.filePath("old.bin")), data);
    ASSERT_TRUE(ftp.FTPUploadFile(Local("e.bin", ""), "/empty.bin"));
    ASSERT_TRUE(ftp.FTPDownloadFile(local_.filePath("empty.bin"), "empty.bin"));
    EXPECT_TRUE(QFile::exists(local_.filePath("empty.bin")));

    EXPECT_TRUE(ftp.DeleteFTPFile("renamed.bin"));
    EXPECT_FALSE(QFile::exists(Remote("renamed.bin")));
    EXPECT_FALSE(ftp.DeleteFTPFile("renamed.bin"));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith("550"));
    ASSERT_TRUE(ftp.CreateFTPDirectory("gone"));
    EXPECT_TRUE(ftp.RemoveFTPDirectory("gone"));
    EXPECT_FALSE(QDir(Remote("gone")).exists());

    // After the connection is closed every call fails.
    ftp.CloseConnection();
    EXPECT_FALSE(ftp.SetFTPDirectory("/"));
    EXPECT_EQ(ftp.GetFTPFileSize("empty.bin"), -2);
    EXPECT_FALSE(ftp.FTPUploadFile(Local("late.txt", "late"), "/late.txt"));
    // A second OpenConnection works on the same object.
    ASSERT_TRUE(Connect(ftp));
    // The file is still there from the upload above, so the size is a true 0 and not one of the
    // negative error values.
    EXPECT_EQ(ftp.GetFTPFileSize("/empty.bin"), 0);
}
