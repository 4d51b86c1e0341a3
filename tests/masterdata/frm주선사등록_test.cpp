// The forwarder profiles: saved, selected, deleted; the default profile kept single and mirrored into
// the company's central row; refusals that write nothing; the address search hand-over.
#include "GridKit.h"
#include "TestKit.h"

#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rTextBox.h"
#include "masterdata/frm주선사등록.h"
#include "masterdata/pop주소찾기.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace modMain;

namespace {

// Columns that carry the same name in 주선사정보 and in the central 거래처, so one loop can compare them.
// The contact person is left out: the central row holds it as 담당자명 and the test checks it on its
// own.
const QStringList kMirrored = {"전화번호", "팩스번호", "휴대폰번호", "법인번호", "사업자번호", "사업자명",
                               "대표자명", "업태",     "종목",       "사업장우편번호", "주소1", "이메일주소",
                               "우편물우편번호", "주소동", "은행", "계좌번호", "예금주"};

} // namespace

// SetUp leaves the window closed so that a test can seed rows before calling Open. Results are
// then read from three places that must agree: the grid, the company table and the central row.
class ProfileTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        // This account matches no profile's own one, so a test can tell which source a shown value
        // came from and see that mirroring leaves it alone.
        Query(centralDb, "update 거래처 set 가상계좌은행 = '신한은행', 가상계좌 = '562-000-111' where 회사아이디 = ?",
              {companyId});
        // Marker values: a save that should not touch the business numbers must leave "kept" in
        // both.
        gBusinessNo = gOrderBusinessNo = "kept";
    }
    void TearDown() override
    {
        // The window goes before the base class tears down the databases it works on.
        win.reset();
        DbTest::TearDown();
    }
    void Open()
    {
        win = std::make_unique<frm주선사등록>();
        win->resize(1500, 800);
        win->show();
        // A failed ASSERT returns from the enclosing function, so this helper has to return void.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    }
    // The click runs the button's handler before it returns, so answers for a question must be
    // queued in ui().answers beforehand. Index 1 saves, 2 deletes.
    void Press(int index)
    {
        win->버튼[index]->Inner().click();
        QApplication::processEvents();
    }
    // Types a profile as a user would fill the fields.
    void Fill(const QString& name, const QString& businessNo, bool makeDefault)
    {
        win->사용자상호->SetText(name);
        win->전화번호->SetText("0226581200");
        win->팩스번호->SetText("0226581201");
        win->휴대폰번호->SetText("01031204455");
        win->법인번호->SetText("1101115123456");
        win->사업자번호->SetText(businessNo);
        // Derived from the trade name so that the central row, which never gets the trade name
        // itself, still shows which profile was mirrored: "나래물류" gives "나래물류 주식회사".
        win->사업자명->SetText(name + " 주식회사");
        win->대표자명->SetText("박준호");
        win->업태->SetText("운수업");
        win->종목->SetText("화물운송주선");
        win->주소1->SetText("서울특별시 강서구 공항대로 247");
        win->이메일주소->SetText("a@b.example");
        win->담당자->SetText("이지은");
        win->은행->SetText("국민은행");
        win->계좌번호->SetText("421801-01-236114");
        win->예금주->SetText(name);
        win->설치일자->SetDate(QDate(2025, 3, 2));
        win->chk기본사용자->setChecked(makeDefault);
    }
    void Save(const QString& name, const QString& businessNo, bool makeDefault)
    {
        Fill(name, businessNo, makeDefault);
        Press(1);
    }
    // Grid rows count from 1, so 0 means the name is not listed. Tests look rows up by name
    // because a reload may place them differently.
    int Row(const QString& name)
    {
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            if (win->sp->GetText(2, r) == name)
                return r;
        return 0;
    }
    // At Eof when no profile has that name. A save refuses a trade name already in use, so at most
    // one row is expected.
    Recordset Profile(const QString& name)
    {
        return Query(companyDb, "select * from 주선사정보 where 사용자상호 = ?", {name});
    }
    // Queries again on each call, so every check sees the row as the latest save left it.
    Recordset Central() { return Query(centralDb, "select * from 거래처 where 회사아이디 = ?", {companyId}); }
    // The defaults as stored; Marks gives them as the grid shows them. Both return the whole list,
    // so a second default left behind fails the comparison instead of going unnoticed.
    QStringList Defaults()
    {
        QStringList out;
        for (Recordset rs = Query(companyDb, "select 사용자상호 from 주선사정보 where 기본사용자 = 1 order by 일련번호");
             !rs.Eof(); rs.MoveNext())
            out << rs.Text("사용자상호");
        return out;
    }
    QStringList Marks()
    {
        QStringList out;
        for (int r = 1; r <= win->sp->MaxRows(); ++r)
            if (win->sp->GetText(1, r) == QStringLiteral("○"))
                out << win->sp->GetText(2, r);
        return out;
    }
    std::unique_ptr<frm주선사등록> win;
};

// The box stays unticked, yet the profile becomes the default because no other exists. Only the
// mark and the central row follow from that; the global business numbers move only with a ticked
// box.
TEST_F(ProfileTest, FirstProfileBecomesTheDefaultAndIsMirrored)
{
    Open();
    EXPECT_EQ(win->sp->MaxRows(), 0);
    Save("가람운수", "1234567890", false);
    EXPECT_TRUE(ui().messages.empty());
    Recordset p = Profile("가람운수");
    ASSERT_FALSE(p.Eof());
    // Typed as bare digits, stored grouped 3-2-5: 1234567890 becomes 123-45-67890.
    EXPECT_EQ(p.Text("사업자번호"), QStringLiteral("123-45-67890"));
    EXPECT_EQ(p.Text("전화번호"), QStringLiteral("02-2658-1200"));
    EXPECT_EQ(p.Text("설치일자"), QStringLiteral("2025-03-02"));
    EXPECT_EQ(p.Number("기본사용자"), 1);
    EXPECT_EQ(Marks(), QStringList{"가람운수"});
    // The tag of the first cell holds the row's 일련번호, which ties a grid row to its record.
    EXPECT_EQ(win->sp->CellTag(1, 1), p.Text("일련번호"));
    EXPECT_EQ(win->sp->GetText(15, 1), QStringLiteral("2025-03-02"));

    Recordset c = Central();
    for (const QString& column : kMirrored)
        EXPECT_EQ(c.Text(column), p.Text(column)) << column.toStdString();
    EXPECT_EQ(c.Text("담당자명"), QStringLiteral("이지은"));
    EXPECT_EQ(c.Text("거래처명"), QStringLiteral("테스트운수")); // the trade name does not reach it
    EXPECT_EQ(c.Text("가상계좌"), QStringLiteral("562-000-111"));
    // the box was not ticked: the business numbers stay
    EXPECT_EQ(gBusinessNo, QStringLiteral("kept"));
    // emptied for the next entry
    EXPECT_EQ(win->txtSel->Text(), QString());
    EXPECT_EQ(win->사용자상호->Text(), QString());
    EXPECT_FALSE(win->설치일자->HasDate());
}

TEST_F(ProfileTest, TickedDefaultMovesTheMarkAndTheBusinessNumbers)
{
    Open();
    Save("가람운수", "1234567890", false);
    Save("나래물류", "0123456789", true); // a leading zero stays
    EXPECT_EQ(Defaults(), QStringList{"나래물류"});
    EXPECT_EQ(Marks(), QStringList{"나래물류"});
    EXPECT_EQ(Central().Text("사업자번호"), QStringLiteral("012-34-56789"));
    EXPECT_EQ(Central().Text("사업자명"), QStringLiteral("나래물류 주식회사"));
    // The globals hold the bare ten digits while both tables hold 012-34-56789.
    EXPECT_EQ(gBusinessNo, QStringLiteral("0123456789"));
    EXPECT_EQ(gOrderBusinessNo, QStringLiteral("0123456789"));

    // saving a profile that is not the default rewrites the central row from the default, NULL as empty
    Query(companyDb, "update 주선사정보 set 팩스번호 = null where 사용자상호 = '나래물류'");
    // 'stale' can only disappear if the save really rewrites the central row, even though the
    // profile saved next is not the default.
    Query(centralDb, "update 거래처 set 사업자명 = 'stale'");
    ClickCell(*win->sp, 2, Row("가람운수"));
    EXPECT_EQ(win->사용자상호->Text(), QStringLiteral("가람운수"));
    win->업태->SetText("물류업");
    Press(1);
    EXPECT_EQ(Profile("가람운수").Text("업태"), QStringLiteral("물류업"));
    EXPECT_EQ(win->sp->GetText(11, Row("가람운수")), QStringLiteral("물류업"));
    EXPECT_EQ(Central().Text("사업자명"), QStringLiteral("나래물류 주식회사"));
    EXPECT_EQ(Central().Text("팩스번호"), QString());
    // An empty and a null QString compare equal, so the text check above cannot tell them apart;
    // the raw value shows that an empty string was written.
    EXPECT_FALSE(Central().Value("팩스번호").isNull());
    EXPECT_EQ(Defaults(), QStringList{"나래물류"});
}

TEST_F(ProfileTest, BadInputGetsItsMessageAndWritesNothing)
{
    Open();
    Save("가람운수", "1234567890", true);
    const QString central = Central().Text("사업자명");
    // Both cases run as new entries, since the save before them emptied the form. The second
    // therefore collides with the stored 가람운수 instead of updating it.
    struct Case {
        QString name;
        QString message;
    } cases[] = {
        {"", "사용자 상호를 입력하세요."},
        {"가람운수", "입력하신 사용자 상호가 이미 존재합니다.\n다른 이름으로 저장해주세요."},
    };
    for (const Case& c : cases) {
        ui().messages.clear();
        Fill(c.name, "2223334444", true);
        // Fill has just set this field from the name, so a distinct value is put in to prove that
        // a refusal neither clears the form nor reaches the central row.
        win->사업자명->SetText("바뀐이름");
        Press(1);
        EXPECT_EQ(ui().Texts(), QStringList{c.message});
        EXPECT_EQ(int(Query(companyDb, "select count(*) as n from 주선사정보").Number("n")), 1);
        EXPECT_EQ(Defaults(), QStringList{"가람운수"});
        EXPECT_EQ(Marks(), QStringList{"가람운수"});
        EXPECT_EQ(win->sp->MaxRows(), 1);
        EXPECT_EQ(Central().Text("사업자명"), central);
        EXPECT_EQ(win->사업자명->Text(), QStringLiteral("바뀐이름")); // fields kept
    }
    // without the save right nothing is read or written
    Query(companyDb, "insert into 메뉴권한설정 values ('admin', 'frm주선사등록', 1, 0, 0, 1)");
    // The row just inserted gives this user 조회 and 출력 but neither 저장 nor 삭제, and it counts once
    // admin is the login user.
    gLoginId = "admin";
    ui().messages.clear();
    Fill("다온상사", "2223334444", true);
    Press(1);
    // Nothing is selected here, yet the message is about the right and not the selection: the
    // right is checked first.
    Press(2);
    EXPECT_EQ(ui().Texts(), QStringList({"저장권한이 없습니다.", "삭제권한이 없습니다."}));
    EXPECT_TRUE(Profile("다온상사").Eof());
}

TEST_F(ProfileTest, SelectingShowsTheStoredProfileAndTheCentralVirtualAccount)
{
    // Written directly to get states a save would not leave, such as two defaults at once, and
    // both an empty and a null 설치일자.
    Query(companyDb, "insert into 주선사정보 (사용자상호, 사업자번호, 기본사용자, 가상계좌은행, 가상계좌, 설치일자) values "
                     "('가람운수', '123-45-67890', 1, '국민은행', 'own-1', ''), "
                     "('나래물류', '012-34-56789', 1, '우체국', 'own-2', '2024-01-31'), "
                     "('다온상사', '', 0, '기업은행', 'own-3', null)");
    Open();
    EXPECT_EQ(Marks(), QStringList({"가람운수", "나래물류"})); // every marked row shows
    ClickCell(*win->sp, 3, Row("다온상사"));
    EXPECT_EQ(win->가상계좌->Text(), QStringLiteral("own-3"));
    EXPECT_EQ(win->가상계좌은행->Text(), QStringLiteral("기업은행"));
    EXPECT_FALSE(win->설치일자->HasDate());
    EXPECT_FALSE(win->chk기본사용자->isChecked());
    ClickCell(*win->sp, 3, Row("나래물류"));
    // A default profile shows the account of the central row instead of its own 'own-2'; 다온상사, not
    // a default, showed its own 'own-3'.
    EXPECT_EQ(win->가상계좌->Text(), QStringLiteral("562-000-111"));
    EXPECT_EQ(win->가상계좌은행->Text(), QStringLiteral("신한은행"));
    EXPECT_EQ(win->설치일자->Date(), QDate(2024, 1, 31));
    EXPECT_EQ(win->사업자번호->TextVal(), QStringLiteral("0123456789"));

    // the virtual account shown is never stored by a save
    win->가상계좌->SetText("typed");
    Press(1);
    EXPECT_EQ(Profile("나래물류").Text("가상계좌"), QStringLiteral("own-2"));
}

TEST_F(ProfileTest, DeleteRemovesTheRowAndLeavesNoDefault)
{
    Open();
    Save("가람운수", "1234567890", true);
    Save("나래물류", "0123456789", false);
    Press(2);
    EXPECT_EQ(ui().Texts(), QStringList{"삭제할 자료를 선택하세요."});
    ClickCell(*win->sp, 2, Row("가람운수"));
    ui().messages.clear();
    ui().answers = {MsgResult::No};
    Press(2);
    EXPECT_FALSE(Profile("가람운수").Eof());
    ClickCell(*win->sp, 2, Row("가람운수"));
    ui().answers = {MsgResult::Yes};
    Press(2);
    EXPECT_TRUE(Profile("가람운수").Eof());
    EXPECT_EQ(win->sp->MaxRows(), 1);
    // Deleting the default promotes no other profile, so 나래물류 stays unmarked until it is saved.
    EXPECT_EQ(Marks(), QStringList());
    EXPECT_EQ(Defaults(), QStringList());
    // the next save makes the saved profile the default again
    ClickCell(*win->sp, 2, Row("나래물류"));
    Press(1);
    EXPECT_EQ(Defaults(), QStringList{"나래물류"});
    EXPECT_EQ(Marks(), QStringList{"나래물류"});
}

// The row vanishes between selection and save. The save must report that and not insert the
// profile again, hence the count of 0 at the end.
TEST_F(ProfileTest, ProfileDeletedElsewhereIsReportedNotLost)
{
    Open();
    Save("가람운수", "1234567890", true);
    ClickCell(*win->sp, 2, Row("가람운수"));
    Query(companyDb, "delete from 주선사정보");
    win->업태->SetText("물류업");
    Press(1);
    EXPECT_EQ(ui().Texts(), QStringList{"선택하신 자료가 이미 삭제되었습니다."});
    EXPECT_EQ(win->업태->Text(), QStringLiteral("물류업"));
    EXPECT_EQ(int(Query(companyDb, "select count(*) as n from 주선사정보").Number("n")), 0);
}

TEST_F(ProfileTest, EnterInOneWordAddressOpensTheSearch)
{
    Query(centralDb, "insert into 우편번호 (SEQ, ZIPCODE, SIDO, GUGUN, DONG, BLDG, BUNJI) values "
                     "(1, '07803', '서울', '강서구', '마곡동', '', '')");
    Open();
    QStringList codes;
    // Stands in for the user: it notes which address asked, takes the first result and accepts.
    // The cast holds because the address search is the only dialog these steps open.
    ui().onDialog = [&](QDialog& d) {
        auto& pop = static_cast<pop주소찾기&>(d);
        codes << pop.주소구분->text();
        pop.WriteBack(1);
        return int(QDialog::Accepted);
    };
    // A single word opens the search; a text with a space in it, or none at all, leaves the
    // address as typed.
    struct Case {
        rTextBox* address;
        rTextBox* postal;
        QString typed;
        bool opens;
    } cases[] = {
        {win->주소1, win->사업장우편번호, "마곡", true},
        {win->주소동, win->우편물우편번호, "마곡", true},
        {win->주소1, win->사업장우편번호, "마곡 동", false},
        {win->주소1, win->사업장우편번호, "", false},
    };
    for (const Case& c : cases) {
        codes.clear();
        // Cleared for each case so that a postcode found afterwards comes from this search and not
        // from an earlier case.
        c.postal->SetText(QString());
        c.address->SetText(c.typed);
        c.address->Edit().setFocus();
        QTest::keyClick(&c.address->Edit(), Qt::Key_Return);
        QApplication::processEvents();
        if (c.opens) {
            EXPECT_EQ(codes, QStringList{c.address == win->주소1 ? "1" : "2"});
            // The trailing space belongs to the expected text; the seeded row has an empty BLDG
            // and BUNJI, so nothing follows the DONG.
            EXPECT_EQ(c.address->Text(), QStringLiteral("서울 강서구 마곡동 "));
            EXPECT_EQ(c.postal->TextVal(), QStringLiteral("07803"));
        } else {
            EXPECT_TRUE(codes.isEmpty());
            EXPECT_EQ(c.address->Text(), c.typed);
        }
    }
    // emptying the address empties its postcode
    win->주소1->SetText("서울 강서구 마곡동 1");
    win->사업장우편번호->SetText("07803");
    win->주소1->SetText(QString());
    EXPECT_EQ(win->사업장우편번호->Text(), QString());
}

// At the workspace of a 1366 x 768 screen with a profile shown: the boxes the layout keeps out of
// sight (the mailing address, its postcode, the key box) show nowhere, not even an edge under the
// list. VELQUEN_SCREENSHOT_DIR set: saved there as profile-register.png (docs/).
TEST_F(ProfileTest, KeptBoxesShowNowhereAtTheSmallScreen)
{
    Open();
    Save("가람운수", "111-11-11111", true);
    Save("나래물류", "222-22-22222", false);
    win->resize(1366, 690);
    QApplication::processEvents();
    ClickCell(*win->sp, 2, 1);
    ASSERT_EQ(win->사용자상호->TextVal(), "가람운수");
    const QImage shot = win->grab().toImage();
    // The casts give the braced list one element type, which the range loop needs to deduce it.
    for (QWidget* kept : {static_cast<QWidget*>(win->주소동), static_cast<QWidget*>(win->우편물우편번호),
                          static_cast<QWidget*>(win->txtSel)}) {
        EXPECT_FALSE(kept->isVisible());
        EXPECT_TRUE(kept->visibleRegion().isEmpty());
    }
    // the list and the panel stay inside the window
    EXPECT_LE(win->sp->geometry().bottom(), 690);
    EXPECT_LE(win->sp->geometry().right(), 1366);
    // Unset gives an empty string and no file is written. The folder must already exist, as saving
    // an image does not create it.
    const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        EXPECT_TRUE(shot.save(dir + "/profile-register.png"));
}
