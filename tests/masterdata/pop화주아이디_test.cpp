// Shipper web accounts: create after the duplicate check, refusals, load and update without the
// stored password ever coming back into the window, delete.
#include "ProxiedDbTest.h"
#include "TestKit.h"

#include "GridKit.h"
#include "controls/MyText.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "masterdata/pop화주아이디.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

void Type(QWidget* w, const QString& text)
{
    w->setFocus();
    QTest::keyClicks(w, text);
    QApplication::processEvents();
}

} // namespace

class ShipperAccountTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        // Accounts of another company and of another client of this one.
        Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 화주비밀번호, 휴대폰) values "
                         "('OTHER', '남의화주', 'taken1', 'pw-other', ''), "
                         "(?, '다른화주', 'taken2', 'pw-second', '')",
              {companyId});
        pop = std::make_unique<pop화주아이디>();
        pop->ClientName = [this] { return clientName; };
        pop->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pop.get()));
    }
    void TearDown() override
    {
        pop.reset();
        DbTest::TearDown();
    }
    int Accounts(const QString& where = "true", const QVariantList& params = {})
    {
        return int(Query(centralDb, "select count(*) as n from 화주아이디 where " + where, params).Number("n"));
    }
    void Press(int index) { pop->버튼[index]->Click(); }
    void FillNew(const QString& id, const QString& password)
    {
        Type(pop->화주아이디, id);
        Press(3);
        pop->비밀번호->SetText(password);
        pop->화주명->SetText("대한물산");
        pop->핸드폰번호->SetText("01012345678");
    }

    QString clientName = " 대한물산 ";
    std::unique_ptr<pop화주아이디> pop;
};

TEST_F(ShipperAccountTest, CreatesAnAccountAfterTheDuplicateCheck)
{
    FillNew("webuser", "s3cret!");
    pop->은행명->SetListIndex(3);
    pop->은행명->SetText("KB국민은행");
    pop->chk포인트->setChecked(true);
    ui().answers = {MsgResult::Yes};
    Press(1);
    EXPECT_EQ(ui().Texts(), (QStringList{"사용하셔도 좋은 아이디입니다.", "저장하시겠습니까?"}));

    Recordset r = Query(centralDb, "select * from 화주아이디 where 화주아이디 = 'webuser'");
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.Text("회사아이디"), companyId);
    EXPECT_EQ(r.Text("거래처명"), "대한물산");
    EXPECT_EQ(r.Text("화주비밀번호"), "s3cret!"); // the form the web service reads
    EXPECT_EQ(r.Text("휴대폰"), "01012345678");
    EXPECT_EQ(r.Text("은행명"), "KB국민은행");
    EXPECT_EQ(r.Number("포인트사용여부"), 1);
    EXPECT_EQ(r.Text("상차권역"), "");
    EXPECT_FALSE(r.Value("등록일시").isNull());

    const QList<QStringList> rows = GridRows(*pop->sp);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].mid(1), (QStringList{"webuser", "01012345678"}));
    EXPECT_EQ(pop->화주아이디->Text(), "");
    EXPECT_FALSE(pop->duplicateChecked());
}

TEST_F(ShipperAccountTest, RefusalsWriteNothing)
{
    struct Case {
        QString name;
        std::function<void()> fill;
        QString message;
    } cases[] = {
        {"untouched", [] {}, "화주 아이디가 선택되지 않았습니다."},
        {"no check", [this] { Type(pop->화주아이디, "fresh"); pop->비밀번호->SetText("x"); pop->화주명->SetText("a"); },
         "중복확인을 눌러주세요."},
        {"typed after check", [this] { FillNew("fresh", "x"); Type(pop->화주아이디, "2"); }, "중복확인을 눌러주세요."},
        {"no password", [this] { FillNew("fresh", ""); }, "비밀번호가 입력되지 않았습니다."},
        {"no shipper name", [this] { FillNew("fresh", "x"); pop->화주명->SetText(""); }, "화주명을 입력해주세요."},
        {"answered no", [this] { FillNew("fresh", "x"); ui().answers = {MsgResult::No}; }, "저장하시겠습니까?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        pop->ClearFields();
        Press(3); // an empty id box: asks for the id, the flag stays false
        ui().messages.clear();
        c.fill();
        Press(1);
        ASSERT_FALSE(ui().messages.empty());
        EXPECT_EQ(ui().messages.back().text, c.message);
        EXPECT_EQ(Accounts(), 2);
    }
}

TEST_F(ShipperAccountTest, UsedIdsAreRefused)
{
    // The check looks over every company and client, without regard to case.
    for (const QString id : {"taken1", "TAKEN2"}) {
        pop->ClearFields();
        ui().messages.clear();
        Type(pop->화주아이디, id);
        Press(3);
        EXPECT_EQ(ui().Texts(), QStringList{"이미 사용중인 아이디입니다."});
        EXPECT_FALSE(pop->duplicateChecked());
    }
    // An id that was free at the check and taken before the save is refused by the save.
    pop->ClearFields();
    FillNew("racer", "x");
    Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디) values ('OTHER', 'x', 'racer')");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    Press(1);
    EXPECT_EQ(ui().Texts(), (QStringList{"저장하시겠습니까?", "이미 사용중인 아이디입니다."}));
    EXPECT_EQ(Accounts("화주아이디 = 'racer'"), 1);
    EXPECT_EQ(Accounts("거래처명 = '대한물산'"), 0);
}

TEST_F(ShipperAccountTest, LoadedAccountNeverShowsItsPasswordAndKeepsIt)
{
    Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 화주비밀번호, 휴대폰, 은행명, 등록일시) "
                     "values (?, '대한물산', 'b-acct', 'pw-b', '0101', '어느은행', '2026-12-01 10:20:30'), "
                     "(?, '대한물산', 'a-acct', 'pw-a', '0102', '신한은행', null)",
          {companyId, companyId});
    pop->불러오기();
    EXPECT_EQ(GridRows(*pop->sp), (QList<QStringList>{{"", "a-acct", "0102"}, {"2026-12-01 10:20:30", "b-acct", "0101"}}));

    pop->GridClick(2, 2);
    EXPECT_EQ(pop->화주아이디->Text(), "b-acct");
    EXPECT_EQ(pop->선택아이디->text(), "b-acct");
    EXPECT_EQ(pop->화주명->Text(), "대한물산");
    EXPECT_EQ(pop->비밀번호->Text(), "");   // never shown back
    EXPECT_EQ(pop->은행명->ListIndex(), 0); // a bank not in the list: the empty entry
    EXPECT_EQ(pop->은행명->Text(), "");

    // Saved without a password and without a duplicate check: the stored password stays.
    pop->핸드폰번호->SetText("01099998888");
    ui().answers = {MsgResult::Yes};
    Press(1);
    Recordset r = Query(centralDb, "select * from 화주아이디 where 화주아이디 = 'b-acct'");
    EXPECT_EQ(r.Text("화주비밀번호"), "pw-b");
    EXPECT_EQ(r.Text("휴대폰"), "01099998888");
    EXPECT_EQ(r.Text("은행명"), "");
    EXPECT_EQ(r.Text("등록일시").left(10), "2026-12-01");

    // With a new password typed the password changes.
    pop->GridClick(2, 1);
    EXPECT_EQ(pop->은행명->Text(), "신한은행");
    pop->비밀번호->SetText("new-a");
    ui().answers = {MsgResult::Yes};
    Press(1);
    EXPECT_EQ(Query(centralDb, "select 화주비밀번호 from 화주아이디 where 화주아이디 = 'a-acct'").Text("화주비밀번호"),
              "new-a");

    // No stored password was ever shown in a message or in the grid.
    for (const ShownMessage& m : ui().messages)
        for (const QString pw : {"pw-a", "pw-b", "new-a", "pw-other"})
            EXPECT_FALSE(m.text.contains(pw));
    for (const QStringList& row : GridRows(*pop->sp))
        for (const QString& cell : row)
            EXPECT_FALSE(cell.startsWith("pw-"));
}

TEST_F(ShipperAccountTest, DeleteRemovesTheAccountAndItsRow)
{
    Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 화주비밀번호) values "
                     "(?, '대한물산', 'one', 'p'), (?, '대한물산', 'two', 'p')",
          {companyId, companyId});
    pop->불러오기();
    pop->GridClick(2, 1);
    ui().answers = {MsgResult::No};
    Press(2);
    EXPECT_EQ(Accounts("거래처명 = '대한물산'"), 2);

    ui().answers = {MsgResult::Yes};
    Press(2);
    EXPECT_EQ(Accounts("거래처명 = '대한물산'"), 1);
    EXPECT_EQ(GridRows(*pop->sp).size(), 1);
    EXPECT_EQ(pop->sp->GetText(2, 1), "two");
    EXPECT_EQ(pop->화주아이디->Text(), "");

    // An id typed by hand that the grid does not show: the row goes, the grid stays.
    Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디) values (?, '대한물산', 'hidden')",
          {companyId});
    pop->화주아이디->SetText("hidden");
    ui().answers = {MsgResult::Yes};
    Press(2);
    EXPECT_EQ(Accounts("화주아이디 = 'hidden'"), 0);
    EXPECT_EQ(GridRows(*pop->sp).size(), 1);
    // Another client's account of the same id is not touched.
    pop->화주아이디->SetText("taken2");
    ui().answers = {MsgResult::Yes};
    Press(2);
    EXPECT_EQ(Accounts("화주아이디 = 'taken2'"), 1);
}

class ShipperAccountOutageTest : public ProxiedDbTest<> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<>::SetUp();
        Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 화주비밀번호, 휴대폰, 사업자번호, 예금주, "
                         "전화번호, 은행명, 계좌번호) values "
                         "(?, '대한물산', 'a-acct', 'pw-a', '0101', '111-11-11111', '김가나', '021112222', '신한은행', '110-1'), "
                         "(?, '대한물산', 'b-acct', 'pw-b', '0102', '222-22-22222', '이다라', '023334444', '', '')",
              {companyId, companyId});
        pop = std::make_unique<pop화주아이디>();
        pop->ClientName = [] { return QStringLiteral("대한물산"); };
        pop->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pop.get()));
    }
    void TearDown() override
    {
        proxy.Up();
        pop.reset();
        ProxiedDbTest<>::TearDown();
    }
    QString Stored(const QString& id)
    {
        return Query(centralDb, "select to_jsonb(t)::text as j from 화주아이디 t where 화주아이디 = ?", {id}).Text("j");
    }
    std::unique_ptr<pop화주아이디> pop;
};

// A row clicked while the server is out of reach: the account shown stays, with its row selected, so
// that 저장 afterwards writes the shown account back as it is and the clicked one stays untouched.
TEST_F(ShipperAccountOutageTest, AFailedPickKeepsTheShownAccountAndSelectsItsRowAgain)
{
    ASSERT_EQ(GridRows(*pop->sp, 2, 2), (QList<QStringList>{{"a-acct"}, {"b-acct"}}));
    const QString a = Stored("a-acct"), b = Stored("b-acct");
    ClickCell(*pop->sp, 2, 1);
    ASSERT_EQ(pop->선택아이디->text(), "a-acct");
    ui().messages.clear();

    proxy.Down();
    ClickCell(*pop->sp, 2, 2);
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    EXPECT_EQ(pop->선택아이디->text(), "a-acct");
    EXPECT_EQ(pop->화주아이디->Text(), "a-acct");
    EXPECT_EQ(pop->예금주->Text(), "김가나");
    EXPECT_TRUE(pop->sp->IsCellSelected(2, 1));
    EXPECT_FALSE(pop->sp->IsCellSelected(2, 2));
    EXPECT_EQ(pop->sp->ActiveRow(), 1);

    proxy.Up();
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    QTest::mouseClick(&pop->버튼[1]->Inner(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(ui().Texts(), QStringList{"저장하시겠습니까?"});
    EXPECT_EQ(Stored("a-acct"), a);
    EXPECT_EQ(Stored("b-acct"), b);

    ClickCell(*pop->sp, 2, 2); // the server answers: the row's account shows
    EXPECT_EQ(pop->선택아이디->text(), "b-acct");
    EXPECT_EQ(pop->예금주->Text(), "이다라");
    EXPECT_TRUE(pop->sp->IsCellSelected(2, 2));
}
