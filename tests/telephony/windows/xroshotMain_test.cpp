// Fax: a test document printed into page pictures, sent page by page through the real
// libduvessa_d.so (beside the test program) to the fake messaging service and its HTTP upload server.
#ifdef VELQUEN_WITH_GATEWAY
#include "TestKit.h"

#include "fake_messaging_service.h"
#include "fake_upload_servers.h"
#include "printing/FaxPages.h"
#include "printing/PrintSurface.h"
#include "shell/Config.h"
#include "shell/Cp949.h"
#include "shell/Password.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "shellui/modXroshot.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "controls/VbCompat.h"
#include "telephony/windows/xroshotMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <jpeglib.h>
#include <dlfcn.h>

using namespace modMain;

namespace {

// Result of DecodeJpeg. The sizes count only while ok is true, since a failure in the last step
// clears ok but leaves them filled in.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0, components = 0;
};

struct JpegError {
    jpeg_error_mgr mgr;
    bool failed = false;
};

// Reads the whole picture with libjpeg.
Decoded DecodeJpeg(const std::string& bytes)
{
    Decoded d;
    jpeg_decompress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    err.error_exit = [](j_common_ptr c) { throw std::runtime_error("jpeg"); };
    try {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        std::vector<unsigned char> row(size_t(info.output_width) * info.output_components);
        while (info.output_scanline < info.output_height) {
            unsigned char* p = row.data();
            jpeg_read_scanlines(&info, &p, 1);
        }
        // Filled only after the last row was read, so a picture with a good header but broken data
        // ahead of this point does not come out as ok.
        d = {true, int(info.output_width), int(info.output_height), info.output_components};
        jpeg_finish_decompress(&info);
    } catch (...) {
        d.ok = false;
    }
    // Reached after success and after a failure alike, so the decoder's memory is released on both
    // paths.
    jpeg_destroy_decompress(&info);
    return d;
}

// The body of an HTTP PUT as the upload server kept it.
std::string PutBody(const std::string& request)
{
    // The blank line ends the headers, and the body starts 4 characters after it. "Content-Length:
    // " is 16 characters long, and stoul stops at the line end: for "Content-Length: 5", a blank
    // line and "hello", n is 5 and "hello" comes back. Without either mark the result is empty,
    // which DecodeJpeg then reports as not ok.
    const size_t head = request.find("\r\n\r\n");
    const size_t len = request.find("Content-Length: ");
    if (head == std::string::npos || len == std::string::npos)
        return {};
    const size_t n = std::stoul(request.substr(len + 16));
    return request.substr(head + 4, n);
}

} // namespace

// Gives every fax test one company account, a fake messaging service and a folder for the
// library's settings. A test starts its own upload server, passes it to Configure, prints pages
// into a folder, opens the window on that folder and then sends.
class FaxTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The databases must be open before the queries below use companyDb.
        OpenAll();
        Config::SetOverride("db/secret_key", "test-secret-key");
        Config::SetOverride("xroshot/domain", "velquen.kr");
        Config::SetOverride("xroshot/phone_id", "0212345678");
        Query(companyDb, "delete from codeuser");
        // The only row left in codeuser, so the account found can be no other. Its password is
        // protected under the same key that db/secret_key was just overridden with; with differing
        // keys the stored value would not match the program's key.
        Query(companyDb, "insert into codeuser (defuser, compname, xroshotid, xroshotpw) values (1, '테스트운수', ?, ?)",
              {"vq_fax", Password::ProtectWithKey("fax-pw-1", "test-secret-key")});
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The library keeps its session beyond a single window, so it is unbound here, while the
        // fake service, a member of the fixture, still exists.
        if (modXroshot::Library().loaded())
            modXroshot::Library().fn_x_unbind("", "");
        qunsetenv("DUVESSA_CONF");
        qunsetenv("DUVESSA_TEST_WAITS");
        frmMain::reset();
        DbTest::TearDown();
    }
    // Points the library at the service and the upload server.
    void Configure(const peers::FakeHttpServer& upload)
    {
        const QString conf = dir.filePath("duvessa.conf");
        QFile f(conf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[xroshot]\nx_data_ip=127.0.0.1\nx_data_port=%1\nx_user_ip=127.0.0.1\nx_user_port=%2\n"
                               "x_upload_protocol=HTTP\nx_upload_ip=127.0.0.1\nx_upload_dir=/fax\n"
                               "x_upload_http_auth=dXNlcjpwYXNz\n"
                               "[duvessa]\nlogin_wait_ms=300\nresponse_ms=400\nconnector_pause_ms=40\n"
                               "reader_pause_ms=20\nconnect_pause_ms=30\nconnect_timeout_ms=1000\n"
                               "bind_check_ms=100\nunbind_check_ms=50\nunbind_pause_ms=20\n"
                               "http_wait_ms=2000\nhttp_pause_ms=10\nupload_http_port=%3\n")
                    .arg(service.port(peers::Port::Data))
                    .arg(service.port(peers::Port::User))
                    .arg(upload.port())
                    .toUtf8());
        // Closed before the library is told to read it, so that the whole text is on disk.
        f.close();
        qputenv("DUVESSA_CONF", QFile::encodeName(conf));
        qputenv("DUVESSA_TEST_WAITS", "1"); // the test's waits and upload port of [duvessa]
        const modXroshot::Gateway& g = modXroshot::Library();
        ASSERT_TRUE(g.loaded()) << g.loadError.toStdString();
        // RTLD_NOLOAD returns a handle only when the library is already in the process, so
        // duvessa_conf_init is called in the very copy the gateway uses and not in a second one.
        // The dlclose below gives back just this extra reference.
        void* handle = dlopen(QFile::encodeName(modXroshot::LibraryPath()).constData(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        auto confInit = reinterpret_cast<int32_t (*)(const char*)>(dlsym(handle, "duvessa_conf_init"));
        ASSERT_NE(confInit, nullptr);
        ASSERT_EQ(confInit(QFile::encodeName(conf).constData()), 1);
        dlclose(handle);
    }
    // Three pages, the second one landscape.
    int PrintTestDocument(const QString& folder)
    {
        QString why;
        const int pages = FaxPages::PreparePages(folder, [](PrintSurface& pr) {
            pr.SetScaleMode(Prn::kMillimetres);
            pr.SetFontSize(20);
            for (int page = 1; page <= 3; ++page) {
                // Page 1 is already open, so NewPage runs twice for three pages. The orientation
                // is set ahead of NewPage so that it applies to the page about to begin: landscape
                // for page 2, portrait again for page 3.
                if (page > 1) {
                    pr.SetOrientation(page == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
                    pr.NewPage();
                }
                // The position is set anew on every page, in millimetres: text at 20, 20 and a
                // line below it from 20 to 150 at height 40.
                pr.SetCurrentX(20);
                pr.SetCurrentY(20);
                pr.Print(QStringLiteral("거래명세서 %1쪽").arg(page));
                pr.Line(20, 40, 150, 40);
            }
            return true;
        }, &why);
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        return pages;
    }
    // Opens the fax window with the recipient filled in. The fields are set before show, and the
    // events are processed so that the window is ready for a mouse click when the test gets it.
    std::unique_ptr<xroshotMain> Window(const QString& folder)
    {
        auto w = std::make_unique<xroshotMain>(folder);
        w->RecipientName = "한빛물류";
        w->DocumentKind = "거래명세서";
        w->RecipientNumber = "(02)555-1234";
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Frames with operation 16 on the data port, which the tests count as fax jobs; logins are
    // counted there as operation 2.
    std::vector<peers::Frame> Submits() { return service.FramesWithOp(peers::Port::Data, 16); }

    // Holds duvessa.conf; the folder and its content go when the fixture is destroyed.
    QTemporaryDir dir;
    peers::FakeMessagingService service;
};

TEST_F(FaxTest, ThreePagesGoAsThreeJobsWithJpegPagesAndAreDeleted)
{
    // 201 is the answer that lets a page count as uploaded; with 200 the same pages fail with code
    // 7, as the next test shows.
    peers::FakeHttpServer upload("HTTP/1.1 201 Created");
    Configure(upload);
    FaxPages::PageFolder folder;
    ASSERT_TRUE(folder.Valid());
    // The pages are a customer document, so nobody but the owner may enter the folder.
    EXPECT_EQ(std::filesystem::status(folder.Path().toStdString()).permissions(), std::filesystem::perms::owner_all);
    ASSERT_EQ(PrintTestDocument(folder.Path()), 3);
    ASSERT_EQ(FaxPages::PageFiles(folder.Path()).size(), 3);

    auto w = Window(folder.Path());
    EXPECT_EQ(w->txtDestAddr->Text(), "(02)555-1234");
    // Taken before the click, because the send times in the jobs are checked against this clock.
    const QDateTime start = ui().now;
    QTest::mouseClick(&w->cmdSubmit->Inner(), Qt::LeftButton);

    EXPECT_EQ(w->PagesSent(), 3);
    EXPECT_EQ(w->lblStatus->Caption(), "팩스전송 완료");
    EXPECT_TRUE(ui().messages.empty());
    // one login with the company's account, three jobs, the logout
    const auto logins = service.FramesWithOp(peers::Port::Data, 2);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].Text(102, 20), "vq_fax");
    const auto jobs = Submits();
    ASSERT_EQ(jobs.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        const peers::Frame& f = jobs[size_t(n - 1)];
        const peers::Bytes body = f.body();
        // The offsets count from the start of the frame: the subject takes 50 bytes from 102 + 6,
        // and the send time follows directly at 102 + 56. The subject travels in CP949 and is
        // decoded before it is compared.
        const std::string subject = f.Text(102 + 6, 50);
        EXPECT_EQ(Cp949::Decode(QByteArray::fromStdString(subject)), QStringLiteral("거래명세서_페이지%1").arg(n));
        // Jobs are timed 30 seconds apart in page order: page 1 at start, page 2 at start + 30,
        // page 3 at start + 60.
        EXPECT_EQ(f.Text(102 + 56, 15), start.addSecs(30 * (n - 1)).toString("yyyyMMddHHmmss").toStdString());
    }
    // the destination: the name, the number without "-" and ")" (the library keeps its digits)
    const std::string raw(jobs[0].bytes.begin(), jobs[0].bytes.end());
    EXPECT_NE(raw.find(Cp949::Encode("한빛물류").toStdString() + ":025551234;"), std::string::npos);

    const std::vector<std::string> puts = upload.Requests();
    ASSERT_EQ(puts.size(), 3u);
    for (int n = 0; n < 3; ++n) {
        // Page 2 was printed landscape, so the check for n = 1 shows that a wide page also reaches
        // the server taller than it is wide.
        const Decoded d = DecodeJpeg(PutBody(puts[size_t(n)]));
        ASSERT_TRUE(d.ok) << "page " << n + 1;
        EXPECT_EQ(d.components, 1); // grey
        EXPECT_GT(d.height, d.width) << "page " << n + 1 << " stands upright";
    }
    EXPECT_TRUE(FaxPages::PageFiles(folder.Path()).isEmpty());
    // Looks at every file, not just those PageFiles lists, so that leftovers under other names
    // would be found too.
    EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files).isEmpty());
}

TEST_F(FaxTest, RefusedLoginAndRefusedPagesAreReportedAndThePagesGo)
{
    struct Case {
        bool refuseLogin;
        const char* uploadStatus;
        QString message;
        // Both cases end without a job, at different steps: the first at the login, the second
        // after a good login, when each upload is answered with 200 instead of 201. The second
        // message names every failed page with its code.
        int submits;
    } cases[] = {
        {true, "HTTP/1.1 201 Created", "크로샷 로그인에 실패했습니다. 아이디와 비밀번호를 확인하세요.", 0},
        {false, "HTTP/1.1 200 OK", "팩스 3페이지 중 3페이지를 보내지 못했습니다.\n1페이지(코드 7), 2페이지(코드 7), 3페이지(코드 7)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // The service is shared by both cases, so frames of the first would otherwise be counted
        // in the second.
        service.ClearFrames();
        service.SetLoginResult(c.refuseLogin ? 1 : 0);
        peers::FakeHttpServer upload(c.uploadStatus);
        Configure(upload);
        FaxPages::PageFolder folder;
        ASSERT_EQ(PrintTestDocument(folder.Path()), 3);
        ui().messages.clear();
        auto w = Window(folder.Path());
        w->cmdSubmit_Click();
        EXPECT_EQ(w->PagesSent(), 0);
        EXPECT_EQ(w->lblStatus->Caption(), "팩스전송 실패");
        ASSERT_EQ(ui().Texts(), QStringList{c.message});
        EXPECT_EQ(int(Submits().size()), c.submits);
        // Failed pages are deleted as well, so a failed fax leaves no document behind in the
        // folder.
        EXPECT_TRUE(QDir(folder.Path()).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(w->cmdSubmit->Enabled());
        // Ends the session so that the next case has to log in again and meets its own login
        // result.
        modXroshot::Library().fn_x_unbind("", "");
    }
}

// A document one of whose pages could not be written (told while the pages were made): the pages
// that were made go, and the end says the fax is not whole, with or without pages to send.
TEST_F(FaxTest, PagesLeftOutByThePreparationEndInFailure)
{
    peers::FakeHttpServer upload("HTTP/1.1 201 Created");
    Configure(upload);
    const struct {
        bool pages;
        // Expected number of pages sent, which is also the expected number of jobs.
        int sent;
    } cases[] = {{true, 3}, {false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pages);
        service.ClearFrames();
        FaxPages::PageFolder folder;
        if (c.pages)
            ASSERT_EQ(PrintTestDocument(folder.Path()), 3);
        ui().messages.clear();
        auto w = Window(folder.Path());
        // Set between opening the window and the click, standing for one page that could not be
        // made. Even when all 3 existing pages go out, the caption must say failure and the single
        // message must name the 1 page left out.
        w->PagesLeftOut = 1;
        QTest::mouseClick(&w->cmdSubmit->Inner(), Qt::LeftButton);
        EXPECT_EQ(w->PagesSent(), c.sent);
        EXPECT_EQ(int(Submits().size()), c.sent);
        EXPECT_EQ(w->lblStatus->Caption(), "팩스전송 실패");
        EXPECT_EQ(ui().Texts(), QStringList{"페이지 파일을 만들지 못한 1쪽은 보내지 않았습니다."});
        modXroshot::Library().fn_x_unbind("", "");
    }
}

TEST_F(FaxTest, MissingAccountOrNumberIsRefusedAndThePagesStay)
{
    peers::FakeHttpServer upload("HTTP/1.1 201 Created");
    Configure(upload);
    FaxPages::PageFolder folder;
    ASSERT_EQ(PrintTestDocument(folder.Path()), 3);
    auto w = Window(folder.Path());
    // Blanks only, which must be refused just like an empty number.
    w->txtDestAddr->SetText("  ");
    w->cmdSubmit_Click();
    EXPECT_EQ(ui().Texts(), QStringList{"받으시는 분의 팩스번호를 입력해 주세요."});
    Query(companyDb, "update codeuser set xroshotpw = ''");
    // The password is emptied in the table and in the copy frmMain holds, so neither place can
    // supply one. The number is filled in again below, so that the missing account is the only
    // reason left to refuse.
    frmMain::instance().xroshot.x_user_pwd.clear();
    ui().messages.clear();
    w->txtDestAddr->SetText("0255551234");
    w->cmdSubmit_Click();
    EXPECT_EQ(ui().Texts(), QStringList{"크로샷아이디와 비밀번호를 설정하지 않았습니다.\n\n"
                                        "기초정보의 사용자등록에서 크로샷아이디와 비밀번호를 설정하시기 바랍니다."});
    EXPECT_TRUE(service.FramesWithOp(peers::Port::Data, 2).empty());
    // A refusal before the login keeps the pages, so the user can correct the entry and send again
    // from the same window.
    EXPECT_EQ(FaxPages::PageFiles(folder.Path()).size(), 3);
    // closing the window takes the pages away
    w->btnClose_Click();
    EXPECT_TRUE(FaxPages::PageFiles(folder.Path()).isEmpty());
}

// An account that is not cleared to send: the service's own title, no icon, no login, no job.
TEST_F(FaxTest, AccountNotClearedToSendIsToldUnderTheStatusTitle)
{
    peers::FakeHttpServer upload("HTTP/1.1 201 Created");
    Configure(upload);
    FaxPages::PageFolder folder;
    ASSERT_EQ(PrintTestDocument(folder.Path()), 3);
    auto w = Window(folder.Path());
    // Changed after the window is open, so the status is looked at when the button is clicked and
    // not only when the window is made.
    frmMain::instance().xroshot.x_pro_status = 1;
    QTest::mouseClick(&w->cmdSubmit->Inner(), Qt::LeftButton);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "크로샷 인증과정을 거쳐야 합니다.");
    EXPECT_EQ(ui().messages[0].title, "크로샷 프로/파트너 상태");
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::None);
    EXPECT_TRUE(service.FramesWithOp(peers::Port::Data, 2).empty());
    EXPECT_TRUE(Submits().empty());
}

// The designed size: the divider and the status row lie where designed, inside the window.
TEST_F(FaxTest, StatusRowLiesInsideTheDesignedWindow)
{
    // Only the layout is tested, so the folder stays empty and neither Configure nor an upload
    // server is needed.
    FaxPages::PageFolder folder;
    auto w = Window(folder.Path());
    EXPECT_EQ(w->size(), QSize(Vbc::Px(6180), Vbc::Px(2055)));
    EXPECT_EQ(w->lblStatus->geometry().top(), Vbc::Px(1560));
    EXPECT_TRUE(w->rect().contains(w->lblStatus->geometry()));
    EXPECT_TRUE(w->rect().contains(w->btnClose->geometry()));
}

// Needs no database or service, hence a plain TEST without the fixture.
TEST(FaxBuffers, TrimNulBufferTurnsNulsToBlanksAndDropsTrailingOnes)
{
    struct Case {
        // The byte counts are given because a plain C string would end at its first NUL. In the
        // second case the five characters a, NUL, b, NUL, blank become "a b" followed by two
        // blanks, and those two are dropped. Leading blanks stay, as in "  x".
        QString in, out;
    } cases[] = {{QString::fromLatin1(QByteArray("0212\0\0\0", 7)), "0212"}, {QString::fromLatin1(QByteArray("a\0b\0 ", 5)), "a b"}, {"", ""}, {"  x", "  x"}};
    for (Case c : cases) {
        QString buffer = c.in;
        // The result comes back twice, as the return value and in the buffer itself, and both must
        // agree.
        EXPECT_EQ(modXroshot::TrimNulBuffer(buffer), c.out);
        EXPECT_EQ(buffer, c.out);
    }
}
#endif
