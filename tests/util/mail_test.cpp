// Mail and fax-mail requests and the tax-invoice attachment upload against a real FTP server
// (pyftpdlib) and a loopback web server that records the mail page requests.
#include "FakeMailServer.h"
#include "TestKit.h"

#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/modMain.h"
#include "util/frmProg.h"
#include "util/modMail.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Items = std::vector<std::pair<QByteArray, QByteArray>>;

// These texts are compared whole with what the message box got, so a changed character or line
// break in modMail's wording fails the tests.
const QString kFail = QStringLiteral("첨부파일전송이 실패했습니다.\n잠시후 다시 시도해 보십시오.");
const QString kCancelled = QStringLiteral("첨부파일 전송을 취소하셨습니다.");
// Appended to kFail or kCancelled and followed by the path of the file for a mail or by the folder
// for a fax mail. It is absent when no unsent file is left on disk.
const QString kKept = QStringLiteral("\n보내지 못한 파일은 지우지 않았습니다: ");
const QString kSent = QStringLiteral("메일발송이 성공했습니다.");
const QString kNotSent = QStringLiteral("메일발송이 실패했습니다.\n잠시후 다시 시도해 보십시오.");

// Gives repeatable binary data, including zero bytes and line-end bytes, so a transfer that alters
// or cuts the content fails the comparison. With seed 3 the bytes run 3, 10, 17 and so on, and the
// cast wraps them at 256.
QByteArray Bytes(int n, char seed)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<char>(seed + i * 7);
    return b;
}

// Clicks "취  소" of the progress window once it is shown, noting its caption at that moment.
class CancelClicker {
public:
    CancelClicker()
    {
        // An interval of 0 fires on each turn of the event loop. The click therefore lands inside
        // the blocking upload call, provided that call processes events, and the object must exist
        // before the upload starts.
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (!clicked && frmProg::IsLoaded()) {
                // Set before the click, so a timeout that arrives while the click is handled
                // cannot press the button again. It also limits one object to one cancel.
                clicked = true;
                caption = frmProg::Form().windowTitle();
                frmProg::Form().Command1->click();
            }
        });
        timer_.start();
    }
    bool clicked = false;
    QString caption;

private:
    QTimer timer_;
};

} // namespace

class MailTest : public WithMailServer<VelquenTest> {
protected:
    void SetUp() override
    {
        // Calls VelquenTest's SetUp directly, then points the settings at the fake server. A
        // failed ASSERT here makes googletest skip the test body, though TearDown still runs.
        VelquenTest::SetUp();
        ASSERT_TRUE(server_->started()) << "the mail server fake did not start";
        server_->Configure();
        server_->SetDefaultReply("OK");
        // The request log can already hold entries at this point, so its length is noted and
        // NewRequests skips that many.
        before_ = server_->requests().size();
        // Company and login together give the upload folder C01_kim and, in encoded form, the
        // txtid parameter. Expected has these values built in.
        modMain::gCompanyId = "C01";
        modMain::gLoginId = "kim";
        modMain::gMailTitle = QStringLiteral("운송내역");
    }
    void TearDown() override
    {
        // A test that stops early can leave the progress window loaded, and it must not be seen by
        // the next test's IsLoaded checks.
        frmProg::Unload();
        VelquenTest::TearDown();
    }
    QString Local(const QString& name, const QByteArray& data)
    {
        // Writing truncates an existing file of that name, so a test can recreate a file that an
        // upload has deleted. The QFile closes on return, which flushes the data before the caller
        // uses the path.
        const QString path = local_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }
    std::vector<HttpRequest> NewRequests() const
    {
        const auto all = server_->requests();
        // Counts from SetUp, not from the previous call, so requests add up over all the sends of
        // one test.
        return {all.begin() + static_cast<std::ptrdiff_t>(before_), all.end()};
    }
    void SendMail(const QString& path, const QString& to = "to@x.kr")
    {
        // The sender, name and dates must stay in step with Expected. Only the file and the
        // recipient vary.
        modMail::SendMailWithAttachment("email.csv", path, to, "me@y.kr", QStringLiteral("김 기사"), "2026-12-01",
                                        "2026-12-16");
    }
    // The parameters every mail page request carries for C01/kim, me@y.kr, 김 기사 and 운송내역.
    static Items Expected(const QByteArray& mailTo, const QByteArray& mailFile)
    {
        // Encoded values hold four hex digits per character, last character first: C01_kim is sent
        // from 006D (m) back to 0043 (C). Korean characters use their CP949 code, so 김 becomes
        // B1E8 and ends the name. The list is compared in order, so an added, missing or moved
        // parameter fails.
        return {{"txtid", "006D0069006B005F003100300043"},
                {"mailto", mailTo},
                {"mailfrom", "0072006B002E007900400065006D"},
                {"mailfromName", "BBE7B1E20020B1E8"},
                {"eday1", "2026-12-01"},
                {"eday2", "2026-12-16"},
                {"mailFile", mailFile},
                {"title", "BFAAB3BBBCDBBFEE"}};
    }

    size_t before_ = 0;
    QTemporaryDir local_;
};

TEST_F(MailTest, MailUploadsTheFileAndRequestsTheMailPage)
{
    const QByteArray data = Bytes(100000, 3);
    const QString path = Local("email.csv", data);
    SendMail(path);
    EXPECT_EQ(server_->Stored("C01_kim", "email.csv"), data);
    const auto reqs = NewRequests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].method, "GET");
    EXPECT_EQ(reqs[0].path(), FakeMailServer::kMailPage);
    EXPECT_EQ(FakeMailServer::QueryItems(reqs[0]), Expected("to@x.kr", "email.csv"));
    EXPECT_EQ(ui().Texts(), QStringList{kSent});
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
    // The local file is removed once it has been sent, so callers must not count on it after a
    // successful mail.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(modMail::mFTP(), nullptr);
    EXPECT_FALSE(frmProg::IsLoaded());
}

TEST_F(MailTest, OnlyAnExactOkIsSuccess)
{
    struct Case {
        QByteArray reply;
        QString shown;
    };
    // The comparison is case-sensitive and nothing is trimmed: even OK followed by a line end
    // counts as not sent.
    const Case cases[] = {
        {"OK", kSent}, {"ok", kNotSent}, {"OK\r\n", kNotSent}, {"", kNotSent}, {"ERROR", kNotSent},
    };
    for (const Case& c : cases) {
        ui().messages.clear();
        server_->Script({c.reply});
        const QString path = Local("email.csv", "a,b\r\n");
        SendMail(path);
        EXPECT_EQ(ui().Texts(), QStringList{c.shown}) << c.reply.toStdString();
        // the upload went through either way
        EXPECT_FALSE(QFile::exists(path)) << c.reply.toStdString();
    }
    // a mail page nobody answers: an empty reply
    ui().messages.clear();
    Config::SetOverride("mail/web_port", "1");
    SendMail(Local("email.csv", "x"));
    // kNotSent rather than kFail shows that the upload still succeeded and only the page request
    // failed.
    EXPECT_EQ(ui().Texts(), QStringList{kNotSent});
}

TEST_F(MailTest, TypedSeparatorsCannotAddParameters)
{
    SendMail(Local("email.csv", "x"), QStringLiteral("a@b.kr&title=x#y 가"));
    const auto reqs = NewRequests();
    ASSERT_EQ(reqs.size(), 1u);
    // The recipient arrives as one value, still escaped: & is %26, = is %3D, # is %23, the space
    // is %20 and 가 is its two CP949 bytes, %B0%A1. Without the escaping, the typed title would
    // arrive as a parameter of its own.
    EXPECT_EQ(FakeMailServer::QueryItems(reqs[0]), Expected("a@b.kr%26title%3Dx%23y%20%B0%A1", "email.csv"));
}

TEST_F(MailTest, FailedUploadKeepsTheFileAndRequestsNothing)
{
    const QString path = Local("email.csv", "abc");
    Config::SetOverride("mail/ftp_password", "wrongwrongw");
    SendMail(path);
    EXPECT_EQ(ui().Texts(), QStringList{kFail + kKept + path});
    EXPECT_TRUE(QFile::exists(path));
    // The transfer state is 1 after a failure and 2 after a cancel.
    EXPECT_EQ(modMain::gFtpTransferState, 1);

    // no password configured: no login attempt, the same failure
    ui().messages.clear();
    Config::SetOverride("mail/ftp_password", "");
    SendMail(path);
    EXPECT_EQ(ui().Texts(), QStringList{kFail + kKept + path});

    // a file that does not exist: a failure with nothing kept
    ui().messages.clear();
    // Puts the working settings back, since the empty password would otherwise still be in force
    // and the missing file would not be the cause of the failure.
    server_->Configure();
    SendMail(local_.filePath("missing.csv"));
    EXPECT_EQ(ui().Texts(), QStringList{kFail});

    // a folder name that would leave the company's folder
    ui().messages.clear();
    // The folder name is built as company, underscore, login, so this login puts a path separator
    // into it.
    modMain::gLoginId = "../C02_lee";
    SendMail(path);
    EXPECT_EQ(ui().Texts(), QStringList{kFail + kKept + path});
    EXPECT_TRUE(server_->Stored("C02_lee", "email.csv").isNull());
    // Covers all four attempts above, because the count starts at SetUp.
    EXPECT_TRUE(NewRequests().empty());
}

TEST_F(MailTest, CancelledUploadKeepsTheFileAndRequestsNothing)
{
    // The 327680 bytes keep the transfer running long enough for the timer to click before the
    // file is complete.
    const QString path = Local("email.csv", Bytes(8 * 40960, 1));
    CancelClicker clicker;
    SendMail(path);
    EXPECT_TRUE(clicker.clicked);
    EXPECT_EQ(ui().Texts(), QStringList{kCancelled + kKept + path});
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(modMain::gFtpTransferState, 2);
    EXPECT_TRUE(NewRequests().empty());
    EXPECT_FALSE(frmProg::IsLoaded());
}

TEST_F(MailTest, ASecondTransferWhileOneRunsIsRefused)
{
    const QByteArray data = Bytes(4 * 40960, 4);
    const QString first = Local("email.csv", data), second = Local("second.csv", "2");
    // Starts at 1, which is neither the success value -1 nor the refusal value 0, so the check
    // below proves that the nested call ran and returned.
    short nested = 1;
    bool tried = false;
    // Declared after the variables its lambda captures by reference, so it is destroyed before
    // them.
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (tried || !frmProg::IsLoaded())
            return;
        // Set before the nested calls, so a further timeout during them returns at once instead of
        // starting more transfers.
        tried = true;
        QString name = "x.pdf", path = second;
        nested = modMail::Upload_BaroBillFile(name, path);
        modMail::SendMailWithAttachment("second.csv", second, "to@x.kr", "me@y.kr", "me", "", "");
    });
    timer.start();
    SendMail(first);
    ASSERT_TRUE(tried);
    EXPECT_EQ(nested, 0);
    // The refused mail reports first because the outer one is still uploading. The refused invoice
    // upload adds no message, it only returns 0. The parentheses keep the macro from splitting the
    // list at its comma.
    EXPECT_EQ(ui().Texts(), (QStringList{kFail + kKept + second, kSent}));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_EQ(server_->Stored("C01_kim", "email.csv"), data);
    EXPECT_EQ(NewRequests().size(), 1u);
}

TEST_F(MailTest, FaxMailSendsAllPagesAndTheWholeList)
{
    const QString folder = local_.path();
    const QByteArray p1 = Bytes(50000, 1), p2 = Bytes(20, 2);
    Local("print_1.jpg", p1);
    Local("print_2.jpg", p2);
    modMail::SendFaxMail("print_1.jpg;print_2.jpg", folder, "fax@x.kr", "me@y.kr", QStringLiteral("김 기사"),
                         "2026-12-01", "2026-12-16");
    EXPECT_EQ(server_->Stored("C01_kim", "print_1.jpg"), p1);
    EXPECT_EQ(server_->Stored("C01_kim", "print_2.jpg"), p2);
    EXPECT_FALSE(QFile::exists(folder + "/print_1.jpg"));
    EXPECT_FALSE(QFile::exists(folder + "/print_2.jpg"));
    const auto reqs = NewRequests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].path(), FakeMailServer::kFaxMailPage);
    // All pages share one request: the list goes out whole in mailFile, with its semicolon escaped
    // as %3B.
    EXPECT_EQ(FakeMailServer::QueryItems(reqs[0]), Expected("fax@x.kr", "print_1.jpg%3Bprint_2.jpg"));
    EXPECT_EQ(ui().Texts(), QStringList{kSent});
}

TEST_F(MailTest, FaxMailRefusedShowsTheReplyThenTheFailure)
{
    Local("print_1.jpg", "jpg");
    // The reply is prepared as CP949 bytes and must come back as the same Korean text in the first
    // message.
    server_->Script({Cp949::Encode(QStringLiteral("수신 error"))});
    modMail::SendFaxMail("print_1.jpg", local_.path(), "fax@x.kr", "me@y.kr", "me", "2026-12-01", "2026-12-16");
    ASSERT_EQ(ui().messages.size(), 2u);
    // Unlike a plain mail, which shows only the failure text, a fax mail first shows the page's
    // own reply, without an icon.
    EXPECT_EQ(ui().messages[0].text, QStringLiteral("수신 error"));
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::None);
    EXPECT_EQ(ui().messages[1].text, kNotSent);
    EXPECT_EQ(ui().messages[1].icon, MsgIcon::Question);
}

TEST_F(MailTest, FaxMailGoesOnAfterAFailedPage)
{
    const QString folder = local_.path();
    const QByteArray p3 = Bytes(3000, 3);
    Local("print_1.jpg", "one");
    Local("print_3.jpg", p3);
    // the second page is missing: its upload fails
    modMail::SendFaxMail("print_1.jpg;print_2.jpg;print_3.jpg", folder, "fax@x.kr", "me@y.kr", "me", "2026-12-01",
                         "2026-12-16");
    EXPECT_EQ(server_->Stored("C01_kim", "print_1.jpg"), "one");
    EXPECT_EQ(server_->Stored("C01_kim", "print_3.jpg"), p3);
    EXPECT_FALSE(QFile::exists(folder + "/print_1.jpg"));
    EXPECT_FALSE(QFile::exists(folder + "/print_3.jpg"));
    // One message covers the whole run. It names no kept folder because pages 1 and 3 were sent
    // and deleted and page 2 never existed. A single failed page is enough to hold back the page
    // request.
    EXPECT_EQ(ui().Texts(), QStringList{kFail});
    EXPECT_TRUE(NewRequests().empty());

    // a page that cannot be sent stays; the folder is named
    ui().messages.clear();
    // The first run deleted this page after sending it, so it has to be written again.
    Local("print_1.jpg", "one");
    Local("print_2.jpg", "two");
    Config::SetOverride("mail/ftp_password", "wrongwrongw");
    modMail::SendFaxMail("print_1.jpg;print_2.jpg", folder, "fax@x.kr", "me@y.kr", "me", "2026-12-01", "2026-12-16");
    EXPECT_EQ(ui().Texts(), QStringList{kFail + kKept + folder});
    EXPECT_TRUE(QFile::exists(folder + "/print_1.jpg"));
    EXPECT_TRUE(QFile::exists(folder + "/print_2.jpg"));
}

TEST_F(MailTest, FaxMailCancelStopsTheRemainingPages)
{
    const QString folder = local_.path();
    // The first page is large so that the cancel falls within it, before the second page has its
    // turn.
    Local("fax_1.jpg", Bytes(6 * 40960, 1));
    Local("fax_2.jpg", "two");
    CancelClicker clicker;
    modMail::SendFaxMail("fax_1.jpg;fax_2.jpg", folder, "fax@x.kr", "me@y.kr", "me", "2026-12-01", "2026-12-16");
    EXPECT_TRUE(clicker.clicked);
    EXPECT_EQ(ui().Texts(), QStringList{kCancelled + kKept + folder});
    EXPECT_TRUE(QFile::exists(folder + "/fax_1.jpg"));
    EXPECT_TRUE(QFile::exists(folder + "/fax_2.jpg"));
    // No other test uploads a file of this name, so a copy found here could only come from this
    // run.
    EXPECT_TRUE(server_->Stored("C01_kim", "fax_2.jpg").isNull());
    EXPECT_TRUE(NewRequests().empty());
}

// The tax-invoice service's FTP server listens on its fixed port.
class BaroBillUploadTest : public VelquenTest {
protected:
    void SetUp() override
    {
        VelquenTest::SetUp();
        // Only the host is set here. The port is known once a test has started its server.
        Config::SetOverride("barobill/ftp_host", "127.0.0.1");
        modMain::gTaxInvoiceUserId = "baro01";
        modMain::gTaxInvoicePassword = "baro-pw-1";
    }
    void TearDown() override
    {
        frmProg::Unload();
        VelquenTest::TearDown();
    }
    QString Local(const QString& name, const QByteArray& data)
    {
        const QString path = local_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }
    QTemporaryDir local_;
};

TEST_F(BaroBillUploadTest, UploadsToTheServiceRootOnItsPort)
{
    PeerFtpServer server("baro01", "baro-pw-1");
    Config::SetOverride("barobill/ftp_port", QString::number(server.port()));
    const QByteArray data = Bytes(90000, 5);
    QString sfile = "inv_0001.pdf", full = Local("inv.pdf", data);
    // Success is -1, while failure and cancel both return 0. The first argument is the name on the
    // server, the second the local path, and the file lands in the root instead of a company
    // folder.
    EXPECT_EQ(modMail::Upload_BaroBillFile(sfile, full), -1);
    EXPECT_EQ(server.Stored("/inv_0001.pdf"), data);
    EXPECT_TRUE(QFile::exists(full)); // the caller's file stays
    EXPECT_FALSE(frmProg::IsLoaded());
    EXPECT_EQ(modMail::mFTP(), nullptr);
    // This upload shows no message of its own, so the caller has to report the outcome from the
    // return value and gFtpTransferState.
    EXPECT_TRUE(ui().messages.empty());

    // a cancel: 0, whatever was sent
    CancelClicker clicker;
    QString big = "big.pdf", bigPath = Local("big.pdf", Bytes(6 * 40960, 2));
    EXPECT_EQ(modMail::Upload_BaroBillFile(big, bigPath), 0);
    EXPECT_EQ(clicker.caption, QStringLiteral("파일전송"));
    EXPECT_EQ(modMain::gFtpTransferState, 2);

    // a company without its login, and an empty path
    struct Case {
        QString user, password, path;
    };
    const Case cases[] = {{"", "", full}, {"baro01", "wrong", full}, {"baro01", "baro-pw-1", ""}};
    for (const Case& c : cases) {
        modMain::gTaxInvoiceUserId = c.user;
        modMain::gTaxInvoicePassword = c.password;
        QString name = "other.pdf", path = c.path;
        EXPECT_EQ(modMail::Upload_BaroBillFile(name, path), 0) << c.user.toStdString() << c.password.toStdString();
        // The cancel above left the state at 2, so the first case also shows that a new attempt
        // overwrites it.
        EXPECT_EQ(modMain::gFtpTransferState, 1);
    }
    EXPECT_TRUE(server.Stored("/other.pdf").isNull());
    EXPECT_TRUE(ui().messages.empty());
}
