// The client register driven as a user does, on the demo company's databases.
#include "masterdata/frm거래처등록.h"

#include "GridKit.h"
#include "PgProxy.h"
#include "TestKit.h"
#include "CallerIdStoredForms.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rComboBox.h"
#include "controls/rDatePicker.h"
#include "controls/rTextBox.h"
#include "shell/Vb.h"
#include "shell/modINI.h"
#include "shell/Func.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

// Every test drives one live window over the demo databases and checks it against the tables with
// its own SQL, so the expected figures follow the demo rows instead of being fixed here. Row 0 of
// the list is its header and clients start at row 1. The window has two separate button sets:
// Press works the record commands in 버튼, while 버튼배열 holds the list commands, such as 0 for the
// query.
class ClientRegisterTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        OpenAll();
        // The connections must be open before this. Tests read the client list without pressing
        // the query button, so building and showing the window already fills it.
        w = std::make_unique<frm거래처등록>();
        w->show();
    }
    void TearDown() override
    {
        // Destroyed here by hand: left to the fixture's destructor, the window would outlive
        // everything the base TearDown takes down.
        w.reset();
        DemoDbTest::TearDown();
    }
    QString One(const QString& sql, const QVariantList& params = {})
    {
        // Takes the first column of the first row, whatever its name, so a query needs no alias.
        // No row gives an empty string, which Count then turns into 0.
        Recordset rs = Query(companyDb, sql, params);
        return rs.Eof() ? QString() : rs.Text(rs.FieldName(0));
    }
    int Count(const QString& sql, const QVariantList& params = {}) { return One(sql, params).toInt(); }
    // Clicks the list row whose key is the name; fails when it is not listed.
    void Pick(const QString& name)
    {
        // The search goes by the tag of column 1, not by its text, so it still finds the client
        // when a stored layout puts another field in that column.
        for (int r = 1; r <= w->sp->MaxRows(); ++r)
            if (w->sp->CellTag(1, r) == name) {
                w->sp->Click(1, r);
                // txtSel holds the name the record was loaded under, which stays put while the
                // name field is edited. A failed assertion here, or the FAIL below, ends only this
                // helper and not the test that called it.
                ASSERT_EQ(w->txtSel->text(), name);
                return;
            }
        FAIL() << "not listed: " << name.toStdString();
    }
    // Indexes used in these tests: 0 new, 1 save, 2 delete, 4 rename alone, 6 removes a caller-ID
    // number. A question the command asks takes its reply from ui().answers, so the answer has to
    // be queued before the press.
    void Press(int index) { w->버튼[index]->Click(); }
    // Reads the visible text in list order. It yields client names only while the name field sits
    // in column 1, as in the default layout.
    QStringList ListNames()
    {
        QStringList out;
        for (int r = 1; r <= w->sp->MaxRows(); ++r)
            out << w->sp->GetText(1, r);
        return out;
    }
    std::unique_ptr<frm거래처등록> w;
};

TEST_F(ClientRegisterTest, ListFiltersByKindAndNameStart)
{
    const QStringList all = ListNames();
    ASSERT_EQ(all.size(), Count("select count(*) from 거래처정보"));
    // The list is expected in the database's own sort order, so the first name comes from SQL and
    // not from a sort done in C++, which could order Korean text differently.
    EXPECT_EQ(all.first(), One("select 거래처명 from 거래처정보 order by 거래처명 limit 1"));
    EXPECT_EQ(w->sp->HeaderText(9, 0), QStringLiteral("사업자번호"));

    // Pairs the text chosen in the combo with the code kept in 거래처구분: 화주 is 0 and 주선사 is 1.
    struct Case { QString kind; int code; };
    for (const Case& c : {Case{"화주", 0}, Case{"주선사", 1}}) {
        w->조회조건->SetText(c.kind);
        w->버튼배열_Click(0);
        EXPECT_EQ(w->sp->MaxRows(), Count("select count(*) from 거래처정보 where 거래처구분 = ?", {c.code})) << c.kind.toStdString();
    }
    // The kind chosen last in the loop would still narrow the name searches below, and their
    // counts cover clients of both kinds.
    w->조회조건->SetText(QStringLiteral("전체"));
    // a name start: only names that begin with it; % typed is a plain character
    const QString first = all.first();
    w->검색어->SetText(first.left(2));
    w->버튼배열_Click(0);
    for (const QString& n : ListNames())
        EXPECT_TRUE(n.startsWith(first.left(2)));
    // The loop above shows that no wrong name is listed, and this count shows that none is
    // missing. Both are needed, since an empty list would pass the loop.
    EXPECT_EQ(w->sp->MaxRows(), Count("select count(*) from 거래처정보 where left(거래처명, 2) = ?", {first.left(2)}));
    w->검색어->SetText(QStringLiteral("%"));
    w->버튼배열_Click(0);
    // As a wildcard, % would match every client. Zero rows shows it was compared as typed, given
    // that no demo name starts with it.
    EXPECT_EQ(w->sp->MaxRows(), 0);
}

TEST_F(ClientRegisterTest, RowClickLoadsClient)
{
    // A client with a business number is chosen so that the comparison below does not merely match
    // two empty strings.
    const QString name = One("select 거래처명 from 거래처정보 where 사업자번호 <> '' order by 거래처명 limit 1");
    Pick(name);
    EXPECT_EQ(w->거래처명->TextVal(), name);
    EXPECT_EQ(w->사업자번호->Text(), One("select 사업자번호 from 거래처정보 where 거래처명 = ?", {name}));
    EXPECT_EQ(w->주소번->TextVal(), One("select 사업장주소1 from 거래처정보 where 거래처명 = ?", {name}));
    // Hyphens are dropped on both sides, so only the digits are compared and the field may group
    // them its own way.
    EXPECT_EQ(w->사업장우편번호->Text().remove('-'), One("select 사업장우편번호 from 거래처정보 where 거래처명 = ?", {name}).remove('-'));
    w->버튼[0]->Click(); // 신규
    EXPECT_TRUE(w->txtSel->text().isEmpty());
    EXPECT_TRUE(w->거래처명->TextVal().isEmpty());
}

// A client without contract dates, a new client and a fresh window: the pickers hold no date and
// show today, never the last client's dates.
TEST_F(ClientRegisterTest, ContractPickersWithoutADateShowToday)
{
    const QString dated = One("select 거래처명 from 거래처정보 order by 거래처명 limit 1");
    const QString undated = One("select 거래처명 from 거래처정보 order by 거래처명 offset 1 limit 1");
    // The window was filled before these updates and is not queried again, so the dates expected
    // below can only come from a read of the table at the moment of the row click.
    Query(companyDb, "update 거래처정보 set 계약시작 = '2025-03-01', 계약종료 = '2025-09-30' where 거래처명 = ?", {dated});
    // One column gets null and the other an empty string, because both count as having no date.
    Query(companyDb, "update 거래처정보 set 계약시작 = null, 계약종료 = '' where 거래처명 = ?", {undated});
    auto noDateToday = [&](const char* when) {
        SCOPED_TRACE(when);
        // A picker without a date still shows a day, so the shown value alone proves nothing.
        // HasDate tells the two states apart, and the edit part must be disabled as well.
        for (rDatePicker* p : {w->계약시작, w->계약종료}) {
            EXPECT_FALSE(p->HasDate());
            EXPECT_EQ(p->ShownDate(), modMain::Today());
            EXPECT_FALSE(p->edit->isEnabled());
        }
    };
    noDateToday("a fresh window");
    struct Step {
        const char* what;
        QString pick; // empty: the 신규 button
        const char *start, *end;
    };
    // The order matters: each step without dates follows one with dates, so a value left over from
    // the previous client would show up. A null start marks the steps that expect no date.
    const Step steps[] = {
        {"a client with dates", dated, "2025-03-01", "2025-09-30"},
        {"then one without", undated, nullptr, nullptr},
        {"a client with dates again", dated, "2025-03-01", "2025-09-30"},
        {"then a new client", QString(), nullptr, nullptr},
    };
    for (const Step& s : steps) {
        if (s.pick.isEmpty())
            QTest::mouseClick(&w->버튼[0]->Inner(), Qt::LeftButton); // 신규
        else
            Pick(s.pick);
        if (s.start) {
            SCOPED_TRACE(s.what);
            EXPECT_EQ(w->계약시작->Text(), QString::fromLatin1(s.start));
            EXPECT_EQ(w->계약종료->Text(), QString::fromLatin1(s.end));
        } else {
            noDateToday(s.what);
        }
    }
}

TEST_F(ClientRegisterTest, NewClientKeepsLeadingZerosAndRefusesBadInput)
{
    const int before = Count("select count(*) from 거래처정보");
    // empty name
    Press(1);
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("거래처명을 입력하세요."));
    EXPECT_EQ(Count("select count(*) from 거래처정보"), before);

    w->거래처명->SetText(QStringLiteral("영일상사"));
    w->사업자번호->SetText(QStringLiteral("0123456789"));
    // SetText does not move the focus, so the check that runs on leaving the field is raised by
    // hand. Ten digits are grouped 3-2-5: 0123456789 becomes 012-34-56789.
    w->사업자번호->LostFocus();
    EXPECT_EQ(w->사업자번호->Text(), QStringLiteral("012-34-56789"));
    w->전화번호->SetText(QStringLiteral("0212345678"));
    w->거래처구분[1]->setChecked(true);
    w->계약시작->SetDate(QDate(2026, 1, 5));
    Press(1);
    EXPECT_EQ(Count("select count(*) from 거래처정보"), before + 1);
    Recordset rs = Query(companyDb, "select * from 거래처정보 where 거래처명 = '영일상사'");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Text("사업자번호"), QStringLiteral("012-34-56789"));
    EXPECT_EQ(rs.Text("거래처구분"), QStringLiteral("1"));
    EXPECT_EQ(rs.Text("계약시작"), QStringLiteral("2026-01-05"));
    // The two untouched fields are stored differently: a contract end never set is null, while an
    // empty memo is an empty string and not null.
    EXPECT_TRUE(rs.Value("계약종료").isNull());
    EXPECT_EQ(rs.Text("메모"), QString());
    EXPECT_FALSE(rs.Value("메모").isNull());
    // shown as the last list row with today's date; the window is back to new
    EXPECT_EQ(w->sp->CellTag(1, w->sp->MaxRows()), QStringLiteral("영일상사"));
    // The literal date holds because the tests run on a fixed current day. A change to that day
    // must be made here too.
    EXPECT_EQ(w->sp->GetText(14, w->sp->MaxRows()), QStringLiteral("2026-12-16"));
    EXPECT_TRUE(w->txtSel->text().isEmpty());

    // a resident number keeps its leading zeros too
    Pick(QStringLiteral("영일상사"));
    // Thirteen digits are taken as a resident number and grouped 6-7, so 0012034567890 becomes
    // 001203-4567890.
    w->사업자번호->SetText(QStringLiteral("0012034567890"));
    w->사업자번호->LostFocus();
    EXPECT_EQ(w->사업자번호->Text(), QStringLiteral("001203-4567890"));
    Press(1);
    EXPECT_EQ(One("select 사업자번호 from 거래처정보 where 거래처명 = '영일상사'"), QStringLiteral("001203-4567890"));

    // the same name again, and an invalid number: the window's messages, nothing written
    w->거래처명->SetText(QStringLiteral("영일상사"));
    // Nothing is selected after the save above, so this counts as a new client with a taken name
    // and not as an update of the existing row.
    Press(1);
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("입력하신 거래처명이 이미 존재합니다.\n다른 이름으로 저장해주세요."));
    // The first group has two digits where three are needed. A refused number also empties the
    // field, so it cannot be saved by a later press.
    w->사업자번호->SetText(QStringLiteral("12-345-67890"));
    w->사업자번호->LostFocus();
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("사업자번호 앞부분이 잘못입력되었습니다."));
    EXPECT_TRUE(w->사업자번호->Text().isEmpty());
    EXPECT_EQ(Count("select count(*) from 거래처정보"), before + 1);
}

TEST_F(ClientRegisterTest, BusinessNumberForms)
{
    struct Case { const char* typed; const char* kept; const char* refusal; };
    // An empty refusal means the input is accepted. Hyphenated input may come back unchanged even
    // when it has neither usual grouping, as 1-2-3-4 does, and letters pass inside 3-2-5 groups,
    // while ten letters without hyphens are refused.
    const Case cases[] = {
        {"", "", ""},
        {"0123456789", "012-34-56789", ""},
        {"0012345678901", "001234-5678901", ""},
        {"123-45-6789", "", "사업자번호 뒷부분이 잘못입력되었습니다."},
        {"12-345-67890", "", "사업자번호 앞부분이 잘못입력되었습니다."},
        {"123-4567890", "", "사업자번호 입력형식이 잘못되었습니다."},
        {"123456-123456", "", "주민등록번호 뒷부분이 잘못입력되었습니다."},
        {"12345-1234567", "", "주민등록번호 앞부분이 잘못입력되었습니다."},
        {"123456789", "", "사업자번호 입력형식이 잘못되었습니다."},
        {"abcdefghij", "", "사업자번호 입력형식이 잘못되었습니다."},
        {"12345678901234", "", "주민등록번호 입력형식이 잘못되었습니다."},
        {"12-3456-789012", "12-3456-789012", ""},
        {"1-2-3-4", "1-2-3-4", ""},
        {"ab1-c2-d3e4f", "ab1-c2-d3e4f", ""},
        {"900101-1234567", "900101-1234567", ""},
    };
    for (const Case& c : cases) {
        QString refusal;
        const QString kept = frm거래처등록::CheckBusinessNumber(QString::fromUtf8(c.typed), &refusal);
        EXPECT_EQ(refusal, QString::fromUtf8(c.refusal)) << c.typed;
        // The returned text is compared for accepted input only, so the empty kept value in the
        // refused rows is never checked.
        if (refusal.isEmpty())
            EXPECT_EQ(kept, QString::fromUtf8(c.kept)) << c.typed;
    }
}

// A client named in every table of the cascade.
class ClientRenameTest : public ClientRegisterTest {
protected:
    void SetUp() override
    {
        ClientRegisterTest::SetUp();
        // The busiest 매출처 is taken so there are many rows to carry along. The join limits the
        // choice to names that are in the client table, which Pick needs in order to find one in
        // the list.
        old = One("select 매출처 from 배차일보 join 거래처정보 on 거래처명 = 매출처 group by 매출처 order by count(*) desc limit 1");
        ASSERT_FALSE(old.isEmpty());
        // PostgreSQL's update has no limit clause, so two rows are singled out by ctid. They
        // belong to other 매출처 names, which puts this client in the 매입처 column of rows where it is
        // not also the 매출처.
        Query(companyDb, "update 배차일보 set 매입처 = ? where ctid in (select ctid from 배차일보 where 매출처 <> ? limit 2)", {old, old});
        Query(companyDb, "insert into 세금계산서 (거래처명) values (?)", {old});
        Query(companyDb, "insert into 수불자료 (거래처명) values (?)", {old});
        Query(companyDb, "insert into 월별금액 (거래처명) values (?), (?)", {old, old});
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명) values ('0311234567', '주선사', ?)", {old});
        // Counted after the inserts above, so the figures include them. Table and column names
        // cannot be bound as parameters, hence the text substitution; only the client name is
        // bound.
        for (const auto& [table, column] : kNamed)
            counts << Count(QString("select count(*) from %1 where %2 = ?").arg(table, column), {old});
        callerIds = Count("select count(*) from cid사용자리스트 where 업체명 = ?", {old});
    }
    // Rows that carry the name, table by table, under the name.
    QList<int> CountsUnder(const QString& name)
    {
        // The results keep the order of kNamed, so two lists can be compared entry by entry with
        // each other and with counts.
        QList<int> out;
        for (const auto& [table, column] : kNamed)
            out << Count(QString("select count(*) from %1 where %2 = ?").arg(table, column), {name});
        return out;
    }
    // 거래처정보 has to stay last: the rename and delete tests set expected.back() to 0 to mean that
    // the client row alone is gone. 배차일보 appears twice because it names clients in two columns.
    const std::vector<std::pair<QString, QString>> kNamed = {
        {"배차일보", "매출처"}, {"배차일보", "매입처"}, {"세금계산서", "거래처명"},
        {"수불자료", "거래처명"}, {"월별금액", "거래처명"}, {"거래처정보", "거래처명"}};
    QString old;
    QList<int> counts;
    int callerIds = 0;
    const QString fresh = QStringLiteral("새이름물류(주)");
};

TEST_F(ClientRenameTest, SaveWithNewNameCarriesItThroughEveryTable)
{
    // Without this, a table with no row for the client would compare 0 with 0 after the rename and
    // prove nothing.
    for (int n : counts)
        EXPECT_GT(n, 0);
    Pick(old);
    w->거래처명->SetText(fresh);
    w->대표자명->SetText(QStringLiteral("새대표"));
    ui().answers.push_back(MsgResult::No); // the question answered No: nothing at all
    Press(1);
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("거래처명이 변경되었습니다. 과거 자료까지 모두 변환됩니다.\n계속 하시겠습니까?"));
    EXPECT_EQ(CountsUnder(old), counts);
    EXPECT_NE(One("select 대표자명 from 거래처정보 where 거래처명 = ?", {old}), QStringLiteral("새대표"));

    // The refused question leaves the typed name and representative in the window, so the second
    // press saves them without retyping.
    ui().answers.push_back(MsgResult::Yes);
    Press(1);
    EXPECT_EQ(CountsUnder(fresh), counts);
    EXPECT_EQ(CountsUnder(old), QList<int>(counts.size(), 0));
    EXPECT_EQ(One("select 대표자명 from 거래처정보 where 거래처명 = ?", {fresh}), QStringLiteral("새대표"));
    // caller-ID numbers stay under the old name
    EXPECT_GT(callerIds, 0);
    EXPECT_EQ(Count("select count(*) from cid사용자리스트 where 업체명 = ?", {old}), callerIds);
    // the list row now carries the new name and loads it
    Pick(fresh);
    EXPECT_EQ(w->대표자명->TextVal(), QStringLiteral("새대표"));
}

TEST_F(ClientRenameTest, FailurePartWayChangesNothing)
{
    // The trigger fires per row, so it needs at least one monthly row of this client; the fixture
    // adds two. The error must also undo the updates to the other tables, which is why the counts
    // are compared for all of them.
    Query(companyDb, "create function no_monthly() returns trigger language plpgsql as "
                     "$$ begin raise exception 'monthly amounts locked'; end $$");
    Query(companyDb, "create trigger no_monthly before update on 월별금액 for each row execute function no_monthly()");
    Pick(old);
    w->거래처명->SetText(fresh);
    ui().answers.push_back(MsgResult::Yes);
    Press(1);
    EXPECT_TRUE(ui().messages.back().text.startsWith(QStringLiteral("에러번호 : ")));
    EXPECT_EQ(CountsUnder(old), counts);
    EXPECT_EQ(CountsUnder(fresh), QList<int>(counts.size(), 0));
    EXPECT_EQ(w->txtSel->text(), old); // the window stays for another try
}

// A new client and a rename through the real 저장 button, each with the reply to its commit lost:
// one row, one rename, no message; a save whose outcome cannot be told reloads the list.
TEST_F(ClientRenameTest, SavesWhoseReplyWasLostWriteOnce)
{
    PgProxy proxy;
    RouteThroughProxy(proxy, centralDb);
    // The connections made in SetUp predate the proxy, so they are opened again once the route is
    // set. The message list is then cleared because the checks below compare it whole.
    OpenAll();
    ui().messages.clear();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // A real mouse click on the inner push button, unlike Press, which calls Click on the control
    // directly.
    auto save = [&] { QTest::mouseClick(w->버튼[1]->findChild<QPushButton*>("isButton1"), Qt::LeftButton); };
    const int before = Count("select count(*) from 거래처정보");
    const int listed = w->sp->MaxRows();

    w->거래처명->SetText(QStringLiteral("유실응답상사"));
    // The drop has to be armed before the save. It lets the commit reach the server and loses only
    // the reply, and DroppedReplies keeps a running total: 1 here, 2 after the rename.
    proxy.DropNextCommittedReply();
    save();
    QApplication::processEvents();
    EXPECT_EQ(proxy.DroppedReplies(), 1);
    EXPECT_EQ(ui().Texts(), QStringList{}); // not "already exists": the insert ran once
    EXPECT_EQ(Count("select count(*) from 거래처정보"), before + 1);
    EXPECT_EQ(w->sp->MaxRows(), listed + 1);
    EXPECT_EQ(w->거래처명->TextVal(), QString()); // ready for the next one

    Pick(old);
    w->거래처명->SetText(fresh);
    ui().answers.push_back(MsgResult::Yes);
    proxy.DropNextCommittedReply();
    save();
    QApplication::processEvents();
    EXPECT_EQ(proxy.DroppedReplies(), 2);
    EXPECT_EQ(ui().Texts(), QStringList{"거래처명이 변경되었습니다. 과거 자료까지 모두 변환됩니다.\n계속 하시겠습니까?"});
    EXPECT_EQ(CountsUnder(fresh), counts);
    EXPECT_EQ(CountsUnder(old), QList<int>(counts.size(), 0));

    // the server out of reach after the lost reply: told, not a failure; the list loads again
    ui().messages.clear();
    w->거래처명->SetText(QStringLiteral("응답없음물류"));
    proxy.DropNextCommittedReply();
    // With new connections refused as well, the save cannot find out whether its commit took
    // effect, so it reports an unknown outcome instead of an error.
    proxy.Refuse(true);
    save();
    EXPECT_EQ(ui().Texts(), QStringList{OutcomeUnknownText()});
    // Connections must be accepted again before events are processed, because the list reload runs
    // from the event loop and needs the server.
    proxy.Refuse(false);
    QApplication::processEvents();
    EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
    // The insert had been committed although its reply was lost, so the table has two clients more
    // than at the start. The unfiltered list must show that same total.
    EXPECT_EQ(Count("select count(*) from 거래처정보"), before + 2);
    EXPECT_EQ(w->sp->MaxRows(), before + 2);
    EXPECT_TRUE(ListNames().contains(QStringLiteral("응답없음물류")));
}

TEST_F(ClientRenameTest, RenameCommandChangesTheClientTableAlone)
{
    Pick(old);
    w->거래처명->SetText(fresh);
    ui().answers.push_back(MsgResult::Yes);
    Press(4);
    // Two messages are expected in order: the question next to last, then the notice of
    // completion.
    EXPECT_EQ(ui().messages[ui().messages.size() - 2].text, old + QStringLiteral("을(를) ") + fresh + QStringLiteral("로 바꾸시겠습니까?"));
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("거래처명 변경이 완료되었습니다."));
    // Only the last entry changes. For counts ending in 2, 1 for 월별금액 and 거래처정보, the old name must
    // afterwards show 2, 0, with the entries before them as they were.
    QList<int> expected = counts;
    expected.back() = 0;
    EXPECT_EQ(CountsUnder(old), expected);
    EXPECT_EQ(Count("select count(*) from 거래처정보 where 거래처명 = ?", {fresh}), 1);
    EXPECT_TRUE(ListNames().contains(fresh));

    // unchanged name, and a name another client has: refused, nothing written
    const QString other = One("select 거래처명 from 거래처정보 where 거래처명 <> ? order by 거래처명 limit 1", {fresh});
    Pick(fresh);
    Press(4);
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("거래처명이 변경되지 않았습니다."));
    w->거래처명->SetText(other);
    Press(4);
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("이미 존재하는 거래처명입니다."));
    // The save button refuses the taken name too, with its own wording, and the counts below show
    // that neither client was renamed or doubled.
    Press(1);
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("입력하신 거래처명이 이미 존재합니다.\n다른 이름으로 저장해주세요."));
    EXPECT_EQ(Count("select count(*) from 거래처정보 where 거래처명 = ?", {fresh}), 1);
    EXPECT_EQ(Count("select count(*) from 거래처정보 where 거래처명 = ?", {other}), 1);
}

TEST_F(ClientRenameTest, ClientGoneAtAnotherWorkstationIsReported)
{
    const QString stale = QStringLiteral("선택하신 거래처가 다른 곳에서 삭제되었거나 거래처명이 변경되었습니다.\n"
                                         "목록을 다시 조회한 후 작업하세요.");
    const int before = Count("select count(*) from 거래처정보");
    struct Case { const char* elsewhere; int button; const char* typedName; };
    // A null typedName leaves the name as loaded, so the first case is a plain save and the others
    // try to give a new name.
    const Case cases[] = {
        {"update 거래처정보 set 거래처명 = '다른곳이름' where 거래처명 = ?", 1, nullptr}, // save, name kept
        {"delete from 거래처정보 where 거래처명 = ?", 1, "새이름물류(주)"},              // save with new name
        {"delete from 거래처정보 where 거래처명 = ?", 4, "새이름물류(주)"},              // 변경
    };
    for (const Case& c : cases) {
        Pick(old);
        // This runs after Pick on purpose: the window still holds the client under a name the
        // table no longer has.
        Query(companyDb, QString::fromUtf8(c.elsewhere), {old});
        if (c.typedName)
            w->거래처명->SetText(QString::fromUtf8(c.typedName));
        // The memo serves as a marker. If any row carries it afterwards, the command wrote
        // something despite the stale selection.
        w->메모->setPlainText(QStringLiteral("여기서 고친 메모"));
        ui().answers.push_back(MsgResult::Yes);
        Press(c.button);
        EXPECT_EQ(ui().messages.back().text, stale) << c.elsewhere;
        EXPECT_EQ(Count("select count(*) from 거래처정보 where 메모 = '여기서 고친 메모'"), 0);
        EXPECT_EQ(CountsUnder(QStringLiteral("새이름물류(주)")), QList<int>(counts.size(), 0));
        // put the client back for the next case
        Query(companyDb, "delete from 거래처정보 where 거래처명 = '다른곳이름'");
        // The client returns with its name alone, which is enough for the next Pick once the list
        // is queried again.
        Query(companyDb, "insert into 거래처정보 (거래처명) values (?) on conflict do nothing", {old});
        w->버튼배열_Click(0);
    }
    EXPECT_EQ(Count("select count(*) from 거래처정보"), before);
}

TEST_F(ClientRenameTest, DeleteRemovesTheClientRowOnly)
{
    Pick(old);
    const int rows = w->sp->MaxRows();
    ui().answers.push_back(MsgResult::Yes);
    Press(2);
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("선택하신 거래처의 배차 및 수불내역이 모두 지워집니다.\n정말로 삭제하시겠습니까?"));
    // The client row is the only one expected to go; rows in the other tables keep the name.
    QList<int> expected = counts;
    expected.back() = 0;
    EXPECT_EQ(CountsUnder(old), expected);
    EXPECT_EQ(w->sp->MaxRows(), rows - 1);
    EXPECT_FALSE(ListNames().contains(old));
    // The deletion also cleared the selection, so a second press finds nothing to delete.
    Press(2);
    EXPECT_EQ(ui().messages.back().text, QStringLiteral("삭제할 자료를 선택하세요."));
}

TEST_F(ClientRegisterTest, ColumnLayoutFollowsTheFieldNumbers)
{
    // a stored layout that swaps the first two columns: each field still fills its own column
    modMain::gSettingIniPath = SettingIni();
    // The layout is read when a window is built, so the one from SetUp is dropped and a new one
    // made after the settings are written.
    w.reset();
    modINI::WriteIniValue("컬럼제목", "거래처등록", "전화번호,거래처명", SettingIni());
    // With the order 2,1 the telephone number, field 2, fills column 1 and the name, field 1,
    // fills column 2. The client key stays in the tag of column 1 all the same.
    modINI::WriteIniValue("컬럼순서", "거래처등록", "2,1", SettingIni());
    w = std::make_unique<frm거래처등록>();
    const QString name = w->sp->CellTag(1, 1);
    EXPECT_EQ(w->sp->HeaderText(1, 0), QStringLiteral("전화번호"));
    EXPECT_EQ(w->sp->GetText(2, 1), name);
    // A client without a telephone number shows an empty cell, so null is turned into an empty
    // string before comparing.
    EXPECT_EQ(w->sp->GetText(1, 1), One("select coalesce(전화번호, '') from 거래처정보 where 거래처명 = ?", {name}));
    w->sp->Click(2, 1);
    EXPECT_EQ(w->거래처명->TextVal(), name);
}

// 표 초기화 pressed with the mouse: the designed layout, every row and the header row too at the
// user's row height; the header keeps it through the next resize.
TEST_F(ClientRegisterTest, LayoutResetGivesHeaderAndRowsTheUsersRowHeight)
{
    modMain::gSettingIniPath = SettingIni();
    modMain::gRowHeight = 22;
    w->Form_Resize();
    ASSERT_GE(w->sp->MaxRows(), 2);
    const double designedHeader = w->sp->RowHeight(0);
    // If the header were 22 high already, the check after the reset would pass without the reset
    // having done anything.
    ASSERT_NE(designedHeader, 22);
    ui().answers = {MsgResult::Yes};
    QTest::mouseClick(&w->버튼배열[12]->Inner(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(ui().Texts(), QStringList{"표의 내용을 초기 상태로 설정하시겠습니까?"});
    ASSERT_GE(w->sp->MaxRows(), 2);
    EXPECT_DOUBLE_EQ(w->sp->RowHeight(0), 22);
    for (int r = 1; r <= w->sp->MaxRows(); ++r)
        EXPECT_DOUBLE_EQ(w->sp->RowHeight(r), 22) << r;
    w->Form_Resize();
    EXPECT_DOUBLE_EQ(w->sp->RowHeight(0), 22);
}

} // namespace

namespace {

// The window at a workspace size with the demo rows; VELQUEN_SCREENSHOT_DIR set: saved there as
// client-register.png (docs/).
TEST_F(ClientRegisterTest, RendersWithTheDemoRows)
{
    // The window asks this replaceable function for the space it may fill, so the test can fix the
    // size without a main window.
    w->MainClientSize = [] { return QSize(1500, 820); };
    w->Form_Resize();
    w->sp->Click(1, 1);
    QApplication::processEvents();
    const QImage shot = w->grab().toImage();
    // An image's size is in device pixels, so this equality holds at a display scale of 1.
    ASSERT_EQ(shot.size(), QSize(1500, 820));
    EXPECT_GT(w->sp->MaxRows(), 5);
    // the list reaches the right edge and the bottom, the memo the bottom
    EXPECT_EQ(w->sp->x() + w->sp->width(), 1500 - Vb::Px(135));
    EXPECT_EQ(w->메모->y() + w->메모->height(), 820 - Vb::Px(135));
    const QString dir = qEnvironmentVariable("VELQUEN_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        EXPECT_TRUE(shot.save(dir + "/client-register.png"));
}

} // namespace

// Every caller-ID number of the client is deleted by what is stored, whatever form it is stored in
// and however the numbers' list shows it. The window keeps that list and its "-" hidden: the row is
// made active and the button's click raised.
TEST_F(ClientRegisterTest, CallerIdNumberOfEveryStoredFormIsDeleted)
{
    const QStringList names = ListNames();
    // A second client is needed only to move the selection away and back, which makes the window
    // read the numbers again.
    ASSERT_GE(names.size(), 2);
    const QString client = names[0], other = names[1];
    // The helper compares the whole list of numbers, so the client must own the stored forms and
    // nothing else.
    Query(companyDb, "delete from cid사용자리스트 where 업체명 = ?", {client});
    for (const QString& stored : kStoredCallerIdForms)
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명) values (?, '주선사', ?)", {stored, client});
    auto clickClient = [&](const QString& name) {
        const int row = RowTagged(*w->sp, 1, name);
        ASSERT_GT(row, 0) << name.toStdString();
        ClickCell(*w->sp, 1, row);
        ASSERT_EQ(w->txtSel->text(), name);
    };
    DeleteEveryStoredForm(
        ui(), *w->sp1,
        [&] {
            // Going through the other client makes the second click a change of record, so the
            // numbers come from the table and not from what the last deletion left on screen.
            clickClient(other);
            clickClient(client);
        },
        [&](int row) {
            // The button acts on the active row of the numbers' list, so the row must be set
            // before the click.
            w->sp1->SetActiveCell(1, row);
            w->버튼[6]->Click();
            QApplication::processEvents();
        },
        [&](const QString& sql, const QVariantList& params) { return Query(companyDb, sql, params); }, client);
}
