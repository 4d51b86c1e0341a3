// The stamp picture window against a real FTP server (pyftpdlib, the fake of the mail tests), a
// loopback web server that publishes the same folders, and a fresh central database.
#include "FakeMailServer.h"
#include "LoopbackHttp.h"
#include "TestKit.h"

#include "controls/MyText.h"
#include "dormant/stamp/frmRegStamp.h"
#include "shell/Config.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"
#include "util/frmProg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

using namespace modMain;

namespace {

// Also the folder under the FTP root that holds the stamps: SetUp creates it, OnServer builds
// paths through it and the web server publishes what lies below it.
const QString kFtpUser = QStringLiteral("Vrex2004_stampuser");
const QString kFtpPassword = QStringLiteral("stamppassw");
// A login id with characters that the fetch address must encode.
const QString kId = QStringLiteral("stamp user+1");

using StampFtpServer = PeerFtpServer;

// An unreadable or missing file gives the same empty array as an empty one. The web handler relies
// on that to answer 404, and two missing files would compare equal, so tests that compare bytes
// use a source picture already known to exist.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QImage equality also looks at the pixel format, so both sides are converted first. A null first
// image counts as different, which keeps two pictures that failed to load from passing as equal.
bool SamePixels(const QImage& a, const QImage& b)
{
    return !a.isNull() && a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// Counts pixels of exactly pure blue. ShowsNoImage uses this to tell the placeholder drawing from
// an empty area or from the default red test stamp.
int BluePixels(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            n += rgb.pixel(x, y) == qRgb(0, 0, 255);
    return n;
}

// A GIF of 8-bit codes that never grow (a clear code every 100 pixels): black disc on white.
QByteArray DiscGif(int width, int height)
{
    // GIF stores its 16-bit numbers low byte first: 70 becomes 0x46 0x00.
    auto le16 = [](QByteArray& b, int v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
    QByteArray g("GIF89a");
    le16(g, width);
    le16(g, height);
    g.append(char(0xF6)).append('\0').append('\0'); // 128 colours: 0 white, 1 black
    // The table is zero-filled, so every entry starts black and only entry 0 has to be raised to
    // white.
    QByteArray colours(128 * 3, '\0');
    colours[0] = colours[1] = colours[2] = char(0xFF);
    g.append(colours);
    g.append(char(0x2C));
    le16(g, 0);
    le16(g, 0);
    le16(g, width);
    le16(g, height);
    // A minimum code size of 7 makes codes start at 8 bits, with 128 as the clear code and 129 as
    // the end code. Each code therefore fills one byte and no bit packing is needed.
    g.append('\0').append(char(7));
    QByteArray codes;
    for (int i = 0; i < width * height; ++i) {
        // A decoder adds table entries as codes arrive and widens its codes once the table reaches
        // 256 entries. Clearing every 100 pixels keeps it below that: counting starts at 130 and
        // stays under 230.
        if (i % 100 == 0)
            codes.append(char(128));
        // Coordinates are measured from the centre. For 70 x 70 the radius is 70 / 3 = 23, so a
        // pixel is black when x * x + y * y is below 529.
        const int x = i % width - width / 2, y = i / width - height / 2;
        codes.append(char(x * x + y * y < (width / 3) * (width / 3) ? 1 : 0));
    }
    codes.append(char(129));
    // Image data travels in blocks of at most 255 bytes, each led by its length. A 70 x 70 picture
    // has 4900 pixels, 49 clear codes and one end code: 4950 bytes, sent as 19 full blocks and one
    // of 105.
    for (int at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        g.append(char(block.size())).append(block);
    }
    // The zero-length block closes the image data, and the last byte closes the file.
    g.append('\0').append(char(0x3B));
    return g;
}

// Gives each test its own member row, servers and settings. The two servers share one folder, so a
// picture the window uploads over FTP is at once what it can fetch back over HTTP. Tests call Open
// themselves, because many must first prepare the row, the login id or the settings that the
// window will read.
class StampTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        gLoginId = kId;
        // The row starts with a null stamp, which Registered reports as "<null>"; tests compare
        // against that to prove nothing was recorded.
        Query(centralDb, "insert into 회원정보 (아이디, 도장이미지) values (?, null)", {kId});
        ftp_ = std::make_unique<StampFtpServer>(kFtpUser, kFtpPassword);
        ASSERT_GT(ftp_->port(), 0);
        QDir(ftp_->root()).mkpath(kFtpUser);
        // The handler reads from ftp_'s folder on each request, so the FTP server must be created
        // before this one and destroyed after it.
        web_ = std::make_unique<LoopbackHttpServer>([this](const HttpRequest& r) {
            HttpResponse out;
            // Undoing the percent encoding turns /stamp%20user%2B1/stamp.jpg into the real folder
            // name "stamp user+1" on disk.
            const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(r.path()));
            out.body = ReadAll(ftp_->root() + "/" + kFtpUser + path);
            // GIF stamps are served with this type as well, so the GIF cases also show that the
            // window does not depend on the declared type.
            out.contentType = "image/jpeg";
            if (out.body.isEmpty())
                out.status = 404;
            return out;
        });
        // The ports are known only once both servers run, so these overrides follow their creation
        // and come before any window is opened.
        Config::SetOverride("stamp/ftp_host", "127.0.0.1");
        Config::SetOverride("stamp/ftp_port", QString::number(ftp_->port()));
        Config::SetOverride("stamp/ftp_password", kFtpPassword);
        Config::SetOverride("stamp/web_base", web_->baseUrl());
        frmMain::instance().show();
    }
    void TearDown() override
    {
        // The window goes first, while the main window, the servers and the database it uses still
        // exist. If it has already deleted itself, the QPointer is null and the delete does
        // nothing.
        delete win.data();
        frmProg::Unload();
        frmMain::reset();
        web_.reset();
        ftp_.reset();
        DbTest::TearDown();
    }

    // Opens the window as the program does and waits until it is active (which reads the stamp).
    void Open()
    {
        win = new frmRegStamp;
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.data()));
        QApplication::processEvents();
    }

    // A picture file in the program's folder: white with a coloured disc.
    QString Picture(const QString& name, int width, int height, const char* format = "JPG", QColor disc = Qt::red)
    {
        // Qt reads GIF but does not write it, so these bytes are built by hand. The disc colour is
        // ignored on this path.
        if (QByteArray(format) == "GIF") {
            const QString path = home() + "/pick/" + name;
            QDir().mkpath(home() + "/pick");
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(DiscGif(width, height)) > 0);
            return path;
        }
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setBrush(disc);
        p.drawEllipse(5, 5, width - 10, height - 10);
        p.end();
        const QString path = home() + "/pick/" + name;
        QDir().mkpath(home() + "/pick");
        EXPECT_TRUE(img.save(path, format));
        return path;
    }
    // A good 70 x 70 JPEG followed by more than a megabyte of padding (readers stop at its end).
    QString Oversize(const QString& name)
    {
        const QString path = Picture(name, 70, 70);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::Append) && f.write(QByteArray(1024 * 1024, '\0')) > 0);
        return path;
    }
    // The path is queued before the click, because the click asks for a file and takes the queued
    // one as the user's choice.
    void Pick(const QString& path)
    {
        ui().fileNames.push_back(path);
        QTest::mouseClick(win->btnSub[0], Qt::LeftButton);
    }
    void Upload() { QTest::mouseClick(win->btnSub[1], Qt::LeftButton); }
    // Separates a missing member row from a row without a stamp, so a test cannot mistake one for
    // the other.
    QString Registered()
    {
        Recordset rs = Query(centralDb, "select 도장이미지 from 회원정보 where 아이디 = ?", {kId});
        return rs.Eof() ? QStringLiteral("<no row>") : rs.Value("도장이미지").isNull() ? QStringLiteral("<null>")
                                                                                       : rs.Text("도장이미지");
    }
    QString OnServer(const QString& id, const QString& name) const
    {
        return ftp_->root() + "/" + kFtpUser + "/" + id + "/" + name;
    }
    // Three signs must agree: no loaded stamp, a picture of the placeholder's size, and some pure
    // blue in it. Checking Image1 alone would miss an old stamp left on the label.
    bool ShowsNoImage() const
    {
        const QImage shown = win->sImage->pixmap().toImage();
        return win->Image1.isNull() && shown.size() == QSize(Vb::Px(1815), Vb::Px(1455)) && BluePixels(shown) > 0;
    }
    static bool MainEnabled() { return frmMain::instance().isEnabled(); }

    // Declared before web_, whose handler uses it; should members be destroyed without TearDown's
    // resets, the reverse order still removes the web server first.
    std::unique_ptr<StampFtpServer> ftp_;
    std::unique_ptr<LoopbackHttpServer> web_;
    // A QPointer because the window can be destroyed by its own closing; it then turns null
    // instead of dangling.
    QPointer<frmRegStamp> win;
};

TEST_F(StampTest, UploadsTheCheckedPictureRecordsItAndShowsItFetchedBack)
{
    Open();
    EXPECT_FALSE(MainEnabled());
    // The window works on a connection of its own, separate from the central one.
    EXPECT_TRUE(gStampDb && gStampDb->IsOpen() && gStampDb != gCentralDb);
    EXPECT_TRUE(ShowsNoImage());
    EXPECT_FALSE(win->btnDelIMG->isEnabled());
    // The instructions never keep the focus.
    EXPECT_TRUE(win->fText->hasFocus());
    win->Text1->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(win->fText->hasFocus());

    // The stored name is "stamp." plus the last three characters of the picked name, letter case
    // kept: "seal.jpeg" gives "stamp.peg" and "Stamp.JPG" gives "stamp.JPG". The JPEG discs differ
    // in colour so that a preview left from the round before cannot pass.
    struct Case {
        QString file;
        QString stored;
        const char* format;
        QColor disc;
    };
    for (const Case& c : {Case{"stamp70.jpg", "stamp.jpg", "JPG", Qt::red}, Case{"seal.jpeg", "stamp.peg", "JPG", Qt::green},
                          Case{"Stamp.JPG", "stamp.JPG", "JPG", Qt::blue}, Case{"mark.gif", "stamp.gif", "GIF", {}},
                          Case{"Stamp.GIF", "stamp.GIF", "GIF", {}}}) {
        SCOPED_TRACE(c.file.toStdString());
        ui().messages.clear();
        const QString path = Picture(c.file, 70, 70, c.format, c.disc);
        // Proves that Qt can decode the test picture, the handmade GIF above all, before the
        // window is judged on it.
        ASSERT_EQ(QImage(path).size(), QSize(70, 70));
        Pick(path);
        EXPECT_TRUE(ui().messages.empty());
        EXPECT_EQ(win->Upload_imgFile->Text(), path);
        Upload();
        EXPECT_EQ(ui().Texts(), QStringList());
        EXPECT_EQ(ReadAll(OnServer(kId, c.stored)), ReadAll(path));
        EXPECT_EQ(Registered(), c.stored);
        // The preview is the stamp fetched from the web location, from the login id's own folder.
        ASSERT_FALSE(web_->requests().empty());
        // For this id the expected target is /stamp%20user%2B1/stamp.jpg; a bare "+" or space
        // would fail here.
        EXPECT_EQ(web_->requests().back().target, "/" + QUrl::toPercentEncoding(kId) + "/" + c.stored.toLatin1());
        EXPECT_TRUE(SamePixels(win->sImage->pixmap().toImage(), QImage(path)));
        // The fetched stamp is also kept in the program's folder, byte for byte as uploaded.
        EXPECT_EQ(ReadAll(home() + "/" + c.stored), ReadAll(path));
        EXPECT_TRUE(win->btnDelIMG->isEnabled());
        EXPECT_FALSE(frmProg::IsLoaded());
        EXPECT_FALSE(MainEnabled());
    }
}

TEST_F(StampTest, RefusesWhatIsNotA70By70JpgOrGifAndSendsNothing)
{
    const QString sizeOf71 = QStringLiteral("선택하신 이미지의 사이즈가 70 × 70이 아닙니다.\n선택하신 이미지는 71 × 70사이즈 "
                                            "입니다.\n\n그림 사이즈를 70 × 70으로 맞추어서 업로드하셔야 합니다.");
    const QString kind = QStringLiteral("이미지파일은 반드시 JPG나 GIF로 올려주세요.");
    const QString tooLarge = QStringLiteral("도장 이미지 파일이 너무 큽니다.\n1MB 이하의 파일만 올릴 수 있습니다.");
    const QString noFile =
        QStringLiteral("업로드 할 파일을 선택하지 않으셨습니다.\n\n[찾아보기]를 눌러서 파일을 선택해 주세요.");
    // Picking checks dimensions and length, while the picture kind is first refused at upload;
    // hence the empty atPick with a message in atUpload for the wrongly named files. Upload
    // repeats the earlier checks because the path in the box can be typed over after a good pick.
    struct Case {
        const char* label;
        std::function<QString()> pick;  // the file picked with "찾아보기" (none when empty)
        std::function<QString()> typed; // then typed over the box (kept when empty)
        QStringList atPick, atUpload;
    };
    const std::vector<Case> cases = {
        {"71 x 70", [&] { return Picture("wide.jpg", 71, 70); }, {}, {sizeOf71}, {sizeOf71}},
        {"71 x 70 gif", [&] { return Picture("wide.gif", 71, 70, "GIF"); }, {}, {sizeOf71}, {sizeOf71}},
        {"a png named .jpg", [&] { return Picture("png.jpg", 70, 70, "PNG"); }, {}, {}, {kind}},
        {"a name without three plain letters", [&] { return Picture("stamp.j_g", 70, 70); }, {}, {}, {kind}},
        // the published name must say what the picture is
        {"a jpeg named .php", [&] { return Picture("seal.php", 70, 70, "JPG"); }, {}, {}, {kind}},
        {"a jpeg named .exe", [&] { return Picture("seal.exe", 70, 70, "JPG"); }, {}, {}, {kind}},
        {"a jpeg named .htm", [&] { return Picture("seal.htm", 70, 70, "JPG"); }, {}, {}, {kind}},
        {"a gif named .jpg", [&] { return Picture("gif.jpg", 70, 70, "GIF"); }, {}, {}, {kind}},
        {"a jpeg named .gif", [&] { return Picture("jpeg.gif", 70, 70, "JPG"); }, {}, {}, {kind}},
        {"a file over the limit", [&] { return Oversize("big.jpg"); }, {}, {tooLarge}, {tooLarge}},
        {"typed over a good pick", [&] { return Picture("good.jpg", 70, 70); },
         [&] { return Picture("typed.jpg", 71, 70); }, {}, {sizeOf71}},
        {"blank box", {}, [] { return QStringLiteral("   "); }, {}, {noFile}},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One window serves every case, so the path left by the case before is removed first.
        win->Upload_imgFile->SetText(QString());
        ui().messages.clear();
        if (c.pick)
            Pick(c.pick());
        EXPECT_EQ(ui().Texts(), c.atPick);
        if (c.typed)
            win->Upload_imgFile->SetText(c.typed());
        // Drops the messages of the pick, so the count below covers the upload alone.
        ui().messages.clear();
        Upload();
        EXPECT_EQ(ui().Texts(), c.atUpload);
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(ui().messages[0].icon, MsgIcon::Question);
        // SetUp makes the account's folder but none for the login id, so an id folder here would
        // show that sending had begun.
        EXPECT_FALSE(QDir(ftp_->root() + "/" + kFtpUser + "/" + kId).exists());
        EXPECT_EQ(Registered(), "<null>");
        EXPECT_TRUE(ShowsNoImage());
    }
}

TEST_F(StampTest, ARefusedLoginOrACancelLeavesTheRegistration)
{
    struct Case {
        const char* label;
        QString password;
        bool cancel;
        QString message;
        // A cancelled transfer may still leave its file on the server. What must hold is that the
        // registration stays untouched.
        bool fileArrives;
    };
    const std::vector<Case> cases = {
        {"refused login", "wrongpassw", false, QStringLiteral("첨부파일전송이 실패했습니다.\n잠시후 다시 시도해 보십시오."),
         false},
        {"cancel", kFtpPassword, true, QStringLiteral("첨부파일 전송을 취소하셨습니다."), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Config::SetOverride("stamp/ftp_password", c.password);
        Open();
        const QString path = Picture("stamp70.jpg", 70, 70);
        Pick(path);
        // "취  소" of the progress window, pressed while the upload lets events run.
        QTimer press;
        // Upload does not return until the transfer has ended, so the press has to come from
        // inside it. A zero interval fires on each pass of the event loop, and the condition holds
        // the click back until the progress window is loaded.
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [] {
            if (frmProg::IsLoaded() && gFtpTransferState == 0)
                frmProg::Form().Command1->click();
        });
        if (c.cancel)
            press.start();
        ui().messages.clear();
        Upload();
        press.stop();
        EXPECT_EQ(ui().Texts(), QStringList{c.message});
        EXPECT_EQ(QFile::exists(OnServer(kId, "stamp.jpg")), c.fileArrives);
        EXPECT_EQ(Registered(), "<null>");
        EXPECT_TRUE(ShowsNoImage());
        EXPECT_FALSE(frmProg::IsLoaded());
        EXPECT_FALSE(MainEnabled());
        win->close();
        QApplication::processEvents();
        EXPECT_TRUE(MainEnabled());
        // Clears the server for the next case, whose fileArrives check would otherwise see this
        // file.
        QFile::remove(OnServer(kId, "stamp.jpg"));
    }
}

TEST_F(StampTest, DeleteAsksThenClearsTheRegistrationEvenAfterALostConnection)
{
    const QString path = Picture("stamp70.jpg", 70, 70);
    // Sets up a stamp registered earlier, file and row together, before the window opens and reads
    // them.
    QDir(ftp_->root()).mkpath(kFtpUser + "/" + kId);
    ASSERT_TRUE(QFile::copy(path, OnServer(kId, "stamp.jpg")));
    Query(centralDb, "update 회원정보 set 도장이미지 = 'stamp.jpg' where 아이디 = ?", {kId});
    Open();
    EXPECT_TRUE(SamePixels(win->sImage->pixmap().toImage(), QImage(path)));
    ASSERT_TRUE(win->btnDelIMG->isEnabled());

    // Answering No must leave both the row and the button as they were.
    ui().answers.push_back(MsgResult::No);
    QTest::mouseClick(win->btnDelIMG, Qt::LeftButton);
    ASSERT_EQ(ui().messages.size(), 1u);
    EXPECT_EQ(ui().messages[0].text, "등록된 도장 이미지를 삭제하시겠습니까?");
    EXPECT_EQ(ui().messages[0].icon, MsgIcon::None);
    EXPECT_EQ(ui().messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(Registered(), "stamp.jpg");
    EXPECT_TRUE(win->btnDelIMG->isEnabled());

    // The server dropped every session: the window's own connection comes back by itself.
    TestCluster::KillSessions(centralDb);
    ui().messages.clear();
    ui().answers.push_back(MsgResult::Yes);
    QTest::mouseClick(win->btnDelIMG, Qt::LeftButton);
    EXPECT_EQ(ui().Texts(), QStringList{"등록된 도장 이미지를 삭제하시겠습니까?"});
    EXPECT_EQ(Registered(), "<null>");
    EXPECT_TRUE(ShowsNoImage());
    EXPECT_FALSE(win->btnDelIMG->isEnabled());
    EXPECT_TRUE(QFile::exists(OnServer(kId, "stamp.jpg"))); // the file on the server stays
}

TEST_F(StampTest, NamesFromTheRowOrTheLoginNeverLeaveTheirFolder)
{
    // A stored name other than "stamp." and three letters or digits is neither fetched nor written.
    for (const QString stored : {"../stamp.jpg", "stamp.j/g", "stamp.jpeg", "stamp..."}) {
        SCOPED_TRACE(stored.toStdString());
        Query(centralDb, "update 회원정보 set 도장이미지 = ? where 아이디 = ?", {stored, kId});
        // An unchanged request count after Open proves that no fetch was tried, which the
        // placeholder alone would not, since a failed fetch shows it too.
        const size_t before = web_->requests().size();
        Open();
        EXPECT_EQ(web_->requests().size(), before);
        EXPECT_TRUE(ShowsNoImage());
        EXPECT_TRUE(win->btnDelIMG->isEnabled());
        EXPECT_EQ(QDir(home()).entryList({"stamp*"}, QDir::Files), QStringList());
        EXPECT_FALSE(QFile::exists(home() + "/../stamp.jpg"));
        delete win.data();
    }
    // A login id that is not one folder name uploads nothing.
    for (const QString id : {"a/b", "..", "x\\y"}) {
        SCOPED_TRACE(id.toStdString());
        gLoginId = id;
        Open();
        ui().messages.clear();
        Pick(Picture("stamp70.jpg", 70, 70));
        Upload();
        // The single message belongs to the upload or the pick together; the empty listing below
        // then shows that neither a folder nor a file was made.
        EXPECT_EQ(ui().messages.size(), 1u);
        EXPECT_EQ(QDir(ftp_->root() + "/" + kFtpUser).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
        delete win.data();
    }
}

TEST_F(StampTest, AnOldRecordNamingAnythingButAPictureIsNeitherFetchedNorWritten)
{
    // The web folder holds a file under each name: a record naming one must not bring it down.
    QDir().mkpath(ftp_->root() + "/" + kFtpUser + "/" + kId);
    // These names have the right shape, "stamp." and three letters, but no picture ending, so they
    // are refused before any request and the user is told which name it was.
    for (const QString stored : {"stamp.exe", "stamp.php", "stamp.htm"}) {
        SCOPED_TRACE(stored.toStdString());
        QFile served(OnServer(kId, stored));
        // The text is written as a C string and ends at the zero byte, so three bytes land in the
        // file. That is enough: the web server answers 404 only for empty content.
        ASSERT_TRUE(served.open(QIODevice::WriteOnly) && served.write("MZ\x90\0 not a picture") > 0);
        served.close();
        Query(centralDb, "update 회원정보 set 도장이미지 = ? where 아이디 = ?", {stored, kId});
        ui().messages.clear();
        const size_t before = web_->requests().size();
        Open();
        EXPECT_EQ(web_->requests().size(), before);
        EXPECT_TRUE(ShowsNoImage());
        ASSERT_EQ(ui().messages.size(), 1u);
        EXPECT_TRUE(ui().messages[0].text.contains(stored)) << ui().messages[0].text.toStdString();
        EXPECT_EQ(QDir(home()).entryList({"stamp*"}, QDir::Files), QStringList());
        delete win.data();
    }
    // A picture name whose file is no such picture (an error page, another format) is not written.
    QFile page(OnServer(kId, "stamp.jpg"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly) && page.write("<html><body>404</body></html>") > 0);
    page.close();
    // A real GIF is placed first and replaced in the second round, where the JPEG takes over its
    // name.
    ASSERT_TRUE(QFile::copy(Picture("seal.gif", 70, 70, "GIF"), OnServer(kId, "stamp.gif")));
    for (const QString stored : {"stamp.jpg", "stamp.gif"}) {
        SCOPED_TRACE(stored.toStdString());
        // QFile::copy does not overwrite an existing file, so the old one must be removed first.
        if (stored == "stamp.gif") // a JPEG published under the gif name
            ASSERT_TRUE(QFile::remove(OnServer(kId, stored)) && QFile::copy(Picture("x.jpg", 70, 70), OnServer(kId, stored)));
        Query(centralDb, "update 회원정보 set 도장이미지 = ? where 아이디 = ?", {stored, kId});
        const size_t before = web_->requests().size();
        Open();
        // Here the name is acceptable, so exactly one fetch takes place and the refusal rests on
        // the content received.
        EXPECT_EQ(web_->requests().size(), before + 1);
        EXPECT_TRUE(ShowsNoImage());
        EXPECT_EQ(QDir(home()).entryList({"stamp*"}, QDir::Files), QStringList());
        delete win.data();
    }
}

TEST_F(StampTest, AnIdWithoutARowStillSendsButRecordsNothing)
{
    gLoginId = QStringLiteral("norow");
    Open();
    const QString path = Picture("stamp70.jpg", 70, 70);
    Pick(path);
    Upload();
    // The update matches no row and this is not reported as an error; the last check shows that no
    // row is added for the id either.
    EXPECT_EQ(ui().Texts(), QStringList());
    EXPECT_EQ(ReadAll(OnServer("norow", "stamp.jpg")), ReadAll(path));
    EXPECT_TRUE(Query(centralDb, "select 1 from 회원정보 where 아이디 = 'norow'").Eof());
}

TEST_F(StampTest, TheMainWindowComesBackOnEveryWayOut)
{
    const std::vector<std::pair<const char*, std::function<void(frmRegStamp&)>>> ways = {
        {"닫 기", [](frmRegStamp& w) { QTest::mouseClick(w.btnMenu, Qt::LeftButton); }},
        {"window closed", [](frmRegStamp& w) { w.close(); }},
        {"window destroyed", [](frmRegStamp& w) { delete &w; }},
    };
    for (const auto& [label, leave] : ways) {
        SCOPED_TRACE(label);
        Open();
        EXPECT_FALSE(MainEnabled());
        leave(*win);
        QApplication::processEvents();
        // A window that deletes itself later does so through a DeferredDelete event, which
        // processEvents does not reliably deliver here. Without this line the null check on win
        // could run too early.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(MainEnabled());
        // The window's own connection must end with the window, whichever way it goes.
        EXPECT_FALSE(gStampDb);
        EXPECT_TRUE(win.isNull());
    }
}

// These are static functions that need neither a window nor a database, so the test runs without
// the fixture.
TEST(StampNames, StoredNamesIdsAndAddresses)
{
    EXPECT_EQ(frmRegStamp::StoredName("a.jpeg"), "stamp.peg");
    EXPECT_EQ(frmRegStamp::StoredName("Stamp.GIF"), "stamp.GIF");
    for (const char* plain : {"stamp.jpg", "stamp.GIF", "stamp.peg", "stamp.Jpg"})
        EXPECT_TRUE(frmRegStamp::PlainStoredName(plain)) << plain;
    // "stamp.2a9" has the right shape and fails on its ending; the Korean one shows that letters
    // outside ASCII do not count.
    for (const char* other : {"stamp.jp", "stamp.jpeg", "x.jpg", "stamp./..", "stamp.j g", "stamp.가나다", "",
                              "stamp.2a9", "stamp.exe", "stamp.php", "stamp.htm"})
        EXPECT_FALSE(frmRegStamp::PlainStoredName(QString::fromUtf8(other))) << other;
    for (const char* id : {"kim", "stamp user+1", "a.b", "홍길동"})
        EXPECT_TRUE(frmRegStamp::PlainMemberId(QString::fromUtf8(id))) << id;
    // A single dot inside an id is accepted, as in "a.b", but two in a row are refused anywhere,
    // even in "a..b". Blank ids, slashes of either kind and line breaks fail as well.
    for (const char* id : {"", "  ", "a/b", "..", "a..b", "a\\b", "a\nb"})
        EXPECT_FALSE(frmRegStamp::PlainMemberId(QString::fromUtf8(id))) << id;
    // The slash in the id becomes %2F, so the id stays one path segment. A base address with or
    // without a closing slash gives the same form, and one that is empty or not http or https
    // gives an empty address.
    EXPECT_EQ(frmRegStamp::StampUrl("http://h:8/st", "a b/c", "jpg"), "http://h:8/st/a%20b%2Fc/stamp.jpg");
    EXPECT_EQ(frmRegStamp::StampUrl("https://h/st/", "kim", "gif"), "https://h/st/kim/stamp.gif");
    EXPECT_EQ(frmRegStamp::StampUrl("ftp://h/", "kim", "gif"), "");
    EXPECT_EQ(frmRegStamp::StampUrl("", "kim", "gif"), "");
}

} // namespace
