// A message received over the line while the company database's server is stopped: kept (the status
// bar says so), kept across a restart of the program, stored once when the server is back, and
// listed in the caller-ID window's SMS history with the party that sent it.
#include "GridKit.h"
#include "LineDbTest.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "shellui/CallerId.h"
#include "telephony/windows/popCID큰창.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace modMain;

namespace {
const QString kText = QStringLiteral("아산 지류 11톤 윙바디 오후 3시 상차 요청합니다.");
const QString kLine = QStringLiteral("0212345678");
} // namespace

class CallerIdOutageTest : public LineDbTest {
protected:
    void SetUp() override
    {
        LineDbTest::SetUp();
        AddAccount(gMachineGuid, kLine);
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자) values "
                         "('01055556666', '주선사', '아산지류', '박과장')");
    }
    void TearDown() override
    {
        if (stopped_)
            TestCluster::StartServer();
        popCID큰창::reset();
        LineDbTest::TearDown();
    }
    CallerIdLine& Line() { return frmMain::instance().Cid(); }
    int Rows() { return Query(companyDb, "select 1 from sms수발신내역 where 문자내용 = ?", {kText}).RecordCount(); }
    QString Kept(const QString& folder)
    {
        QFile f(QDir(folder).filePath("received_sms.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    bool stopped_ = false;
};

TEST_F(CallerIdOutageTest, AMessageReceivedWhileTheServerIsStoppedIsStoredOnceWhenItIsBack)
{
    struct Case {
        const char* name;
        bool programFolderWritable;
    };
    for (const Case& c : {Case{"program folder", true}, Case{"program folder not writable", false}}) {
        SCOPED_TRACE(c.name);
        Query(companyDb, "delete from sms수발신내역");
        // where the kept file lives: a folder in its place makes the program folder refuse it
        QDir(home()).rmdir("received_sms.txt");
        if (!c.programFolderWritable)
            ASSERT_TRUE(QDir(home()).mkdir("received_sms.txt"));
        const QString folder = c.programFolderWritable ? home() : home() + "/userdata/velquen";

        frmMain::reset();
        frmMain& m = frmMain::instance();
        ASSERT_TRUE(m.메뉴설정신형());
        ASSERT_TRUE(QTest::qWaitFor([&] { return m.CidPane()->text() == "CID 작동중"; }, 5000));

        TestCluster::StopServer();
        stopped_ = true;
        service->PushSms("010-5555-6666", kLine, kText, "S-OUT-1");
        ASSERT_TRUE(QTest::qWaitFor([&] { return Line().KeptMessages().size() == 1; }, 15000));
        QLabel* pane = Line().KeptPane();
        ASSERT_TRUE(pane);
        EXPECT_TRUE(pane->isVisibleTo(&m));
        EXPECT_EQ(pane->text(), "받은 문자 1건 저장 대기 중 (데이터베이스가 연결되면 저장합니다)");
        const QString kept = Kept(folder);
        EXPECT_TRUE(kept.contains(kText) && kept.contains("01055556666")) << kept.toStdString();

        // the program ends and starts again while the server is still down: the message is read back
        frmMain::reset();
        ui().messages.clear();
        frmMain& again = frmMain::instance();
        ASSERT_EQ(again.Cid().KeptMessages().size(), 1u);
        EXPECT_EQ(again.Cid().KeptMessages()[0].party, "01055556666");
        EXPECT_EQ(again.Cid().KeptMessages()[0].line, kLine);
        QTest::qWait(CallerIdLine::kKeptRetrySeconds * 1000 + 500); // an attempt while down: kept, no message
        EXPECT_EQ(again.Cid().KeptMessages().size(), 1u);

        TestCluster::StartServer();
        stopped_ = false;
        ASSERT_TRUE(QTest::qWaitFor([&] { return Rows() == 1 && again.Cid().KeptMessages().empty(); },
                                    (CallerIdLine::kKeptRetrySeconds + 10) * 1000));
        Recordset row = Query(companyDb, "select * from sms수발신내역 where 문자내용 = ?", {kText});
        EXPECT_EQ(row.Text("일련번호"), "S-OUT-1");
        EXPECT_EQ(row.Text("구분"), "수신");
        EXPECT_EQ(row.Text("발신번호"), kLine);
        EXPECT_EQ(row.Text("수신번호"), "01055556666");
        EXPECT_EQ(row.Text("수신시각"), "2026-12-16 09:00");
        EXPECT_FALSE(Line().KeptPane()->isVisibleTo(&again));
        EXPECT_EQ(Kept(folder), QString());

        // a store whose end the program never saw (the file still holds it at the next start):
        // stored once all the same
        {
            QFile f(QDir(folder).filePath("received_sms.txt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kept.toUtf8());
        }
        frmMain::reset();
        frmMain& third = frmMain::instance();
        ASSERT_TRUE(QTest::qWaitFor([&] { return third.Cid().KeptMessages().empty(); }, 5000));
        EXPECT_EQ(Rows(), 1);
        EXPECT_EQ(Kept(folder), QString());

        // listed in the SMS history under the party that sent it
        popCID큰창::Show();
        popCID큰창& w = popCID큰창::instance();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.메뉴선택[2], Qt::LeftButton);
        rButton* refresh = w.버튼[16];
        ASSERT_TRUE(refresh && refresh->isVisible());
        QTest::mouseClick(&refresh->Inner(), Qt::LeftButton);
        EXPECT_EQ(GridRows(*w.문자내역, 1, 3),
                  (QList<QStringList>{{"아산지류", "010-5555-6666", "2026-12-16 09:00"}}));
        popCID큰창::reset();
    }
}

// Three messages while the server is stopped: no box for any of them, each kept and then stored
// once when the server is back. One the server refuses (a NUL the database cannot hold) is set
// aside in a file of its own and told once; the message behind it is stored all the same.
TEST_F(CallerIdOutageTest, MessagesDuringAnOutageRaiseNoBoxAndARefusedOneHoldsNoneBack)
{
    frmMain& m = frmMain::instance();
    ASSERT_TRUE(m.메뉴설정신형());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.CidPane()->text() == "CID 작동중"; }, 5000));
    ui().messages.clear();

    TestCluster::StopServer();
    stopped_ = true;
    const QString refused = QStringLiteral("둘째") + QChar(0) + QStringLiteral("문자");
    service->PushSms("010-5555-6666", kLine, QStringLiteral("첫째 문자"), "K-1");
    service->PushSms("010-5555-6666", kLine, refused, "K-2");
    service->PushSms("010-7777-8888", kLine, QStringLiteral("셋째 문자"), "K-3");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Line().KeptMessages().size() == 3; }, 15000));
    EXPECT_EQ(Line().KeptPane()->text(), "받은 문자 3건 저장 대기 중 (데이터베이스가 연결되면 저장합니다)");
    EXPECT_TRUE(ui().messages.empty()) << ui().Texts().join('\n').toStdString();

    TestCluster::StartServer();
    stopped_ = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Line().KeptMessages().empty(); },
                                (CallerIdLine::kKeptRetrySeconds + 10) * 1000));
    QApplication::processEvents(); // the refusal is told once the store has returned
    QStringList stored;
    for (Recordset r = Query(companyDb, "select 일련번호, 수신번호, 문자내용 from sms수발신내역 order by 일련번호");
         !r.Eof(); r.MoveNext())
        stored << r.Text("일련번호") + "|" + r.Text("수신번호") + "|" + r.Text("문자내용");
    EXPECT_EQ(stored, (QStringList{"K-1|01055556666|첫째 문자", "K-3|01077778888|셋째 문자"}));
    ASSERT_EQ(Line().SetAsideMessages().size(), 1u);
    EXPECT_EQ(Line().SetAsideMessages()[0].first.seq, "K-2");
    QFile aside(QDir(home()).filePath("received_sms_set_aside.txt"));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(aside.readAll()).contains("K-2"));
    EXPECT_EQ(Kept(home()), QString());
    ASSERT_EQ(ui().messages.size(), 1u) << ui().Texts().join('\n').toStdString();
    EXPECT_TRUE(ui().messages[0].text.startsWith("받은 문자 1건을 데이터베이스가 받지 않아 저장하지 못했습니다."))
        << ui().messages[0].text.toStdString();
    EXPECT_TRUE(ui().messages[0].text.contains("010-5555-6666"));

    // told once: a later attempt and a later message say nothing more
    QTest::qWait(CallerIdLine::kKeptRetrySeconds * 1000 + 500);
    ui().now = ui().now.addSecs(60);
    service->PushSms("010-5555-6666", kLine, QStringLiteral("넷째 문자"), "K-4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Query(companyDb, "select 1 from sms수발신내역 where 일련번호 = 'K-4'").RecordCount() == 1; }, 5000));
    EXPECT_EQ(ui().messages.size(), 1u);
}
