// A record picked while the server is out of reach: every register keeps the record it showed (its key,
// its fields, its list row), so that a later save, rename or delete acts on the record shown and the
// record that could not be read stays as it was. Driven through the real list and buttons, with the
// connections cut by the loopback proxy.
#include "GridKit.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"

#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rTextBox.h"
#include "masterdata/frm거래처등록.h"
#include "masterdata/frm사용자등록.h"
#include "masterdata/frm주선사등록.h"
#include "masterdata/frm차량등록.h"
#include "masterdata/popCID추가.h"
#include "shell/Func.h"
#include "shell/modMain.h"
#include "shellui/frmMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace modMain;

namespace {

void PressButton(rButton* b)
{
    QTest::mouseClick(&b->Inner(), Qt::LeftButton);
    QApplication::processEvents();
}

// Appends the text at the end of the box as a user types it.
void TypeAtEnd(rTextBox* box, const QString& text)
{
    QWidget* edit = &box->Edit();
    edit->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_End);
    for (QChar c : text)
        QTest::keyClick(edit, char(c.unicode()));
    QApplication::processEvents();
}

int RowOfKey(Spread& grid, const std::function<QString(int)>& keyOf, const QString& key)
{
    for (int r = 1; r <= grid.MaxRows(); ++r)
        if (keyOf(r) == key)
            return r;
    return 0;
}

} // namespace

class RegisterPickOutageTest : public ProxiedDbTest<DemoDbTest> {
protected:
    void SetUp() override
    {
        ProxiedDbTest<DemoDbTest>::SetUp();
    }
    void TearDown() override
    {
        window.reset();
        frmMain::reset();
        ProxiedDbTest<DemoDbTest>::TearDown();
    }
    QString One(const QString& sql, const QVariantList& params = {})
    {
        Recordset rs = Query(companyDb, sql, params);
        return rs.Eof() ? QString() : rs.Text(rs.FieldName(0));
    }
    // A stored row as text, without the columns named (the name a rename changes) and the change
    // stamp (a rename is a change).
    QString Row(const QString& table, const QString& keyColumn, const QVariant& key, const QString& without)
    {
        return One(QString("select (to_jsonb(t) - '%1' - '변경번호')::text from %2 t where %3 = ?")
                       .arg(without, table, keyColumn),
                   {key});
    }

    // One register as the cases drive it.
    struct Register {
        const char* name;
        std::function<void()> open;                  // makes `window`, shown
        std::function<Spread&()> list;               // the list rows are picked from
        std::function<QString(int)> keyOfRow;        // a list row's key
        std::function<QString()> key;                // the key the window's save and delete act on
        std::function<rTextBox*()> nameBox;          // the box a rename types into
        std::function<void()> save, remove;          // the real buttons
        std::function<QString(const QString&)> stored;     // a stored record by its name, the name left out
        std::function<QString(const QString&)> keyOfName;  // the list key of a stored name ("" when none)
        std::function<int(const QString&)> dependents;     // rows of other tables that carry the name
        QString a, b;
        bool renameMovesKey; // the name is the key
    };

    // Picks A with the mouse, cuts every connection, picks B: one message, A's key, fields and row stay.
    // The server is back afterwards.
    void PickBDuringOutage(const Register& r, const QString& a)
    {
        Spread& grid = r.list();
        const int rowA = RowOfKey(grid, r.keyOfRow, r.keyOfName(a));
        const int rowB = RowOfKey(grid, r.keyOfRow, r.keyOfName(r.b));
        ASSERT_GT(rowA, 0);
        ASSERT_GT(rowB, 0);
        ClickCell(grid, 2, rowA);
        ASSERT_EQ(r.key(), r.keyOfName(a));
        ASSERT_EQ(r.nameBox()->TextVal().trimmed(), a);
        ui().messages.clear();

        proxy.Down();
        ClickCell(grid, 2, rowB);
        EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString(); // the outage, once
        EXPECT_EQ(r.key(), r.keyOfName(a));
        EXPECT_EQ(r.nameBox()->TextVal().trimmed(), a);
        EXPECT_EQ(grid.ActiveRow(), rowA);
        EXPECT_TRUE(grid.IsCellSelected(2, rowA) || grid.SelectionCount() == 0);
        EXPECT_FALSE(grid.IsCellSelected(2, rowB));
        proxy.Up();
        QApplication::processEvents();
        ui().messages.clear();
    }

    void Run(const Register& r)
    {
        SCOPED_TRACE(r.name);
        const std::string storedA = r.stored(r.a).toStdString(), storedB = r.stored(r.b).toStdString();
        const int dependentsA = r.dependents(r.a), dependentsB = r.dependents(r.b);
        ASSERT_FALSE(storedA.empty());
        ASSERT_FALSE(storedB.empty());

        {
            SCOPED_TRACE("저장 with nothing changed");
            r.open();
            PickBDuringOutage(r, r.a);
            r.save();
            EXPECT_EQ(r.stored(r.a).toStdString(), storedA);
            EXPECT_EQ(r.stored(r.b).toStdString(), storedB);
            // the server is back: B is picked as usual
            const int rowB = RowOfKey(r.list(), r.keyOfRow, r.keyOfName(r.b));
            ClickCell(r.list(), 2, rowB);
            EXPECT_EQ(r.key(), r.keyOfName(r.b));
            EXPECT_EQ(r.nameBox()->TextVal().trimmed(), r.b);
            window.reset();
        }
        const QString renamed = r.a + "9";
        {
            SCOPED_TRACE("the shown name changed and saved");
            r.open();
            PickBDuringOutage(r, r.a);
            TypeAtEnd(r.nameBox(), "9");
            r.save();
            EXPECT_EQ(r.stored(renamed).toStdString(), storedA);
            EXPECT_EQ(r.keyOfName(r.a), QString());
            EXPECT_EQ(r.stored(r.b).toStdString(), storedB);
            EXPECT_EQ(r.dependents(r.b), dependentsB);
            if (r.renameMovesKey)
                EXPECT_EQ(r.dependents(renamed), dependentsA);
            window.reset();
        }
        {
            SCOPED_TRACE("삭제");
            r.open();
            PickBDuringOutage(r, renamed);
            r.remove();
            EXPECT_EQ(r.keyOfName(renamed), QString());
            EXPECT_EQ(r.stored(r.b).toStdString(), storedB);
            EXPECT_EQ(r.dependents(r.b), dependentsB);
            EXPECT_EQ(RowOfKey(r.list(), r.keyOfRow, r.keyOfName(r.b)) > 0, true);
            window.reset();
        }
    }

    template <class W> W& Shown()
    {
        window.reset();
        auto* w = new W;
        window.reset(w);
        w->resize(1400, 800);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        return *w;
    }
    template <class W> W& As() { return static_cast<W&>(*window); }

    std::unique_ptr<QWidget> window;
};

TEST_F(RegisterPickOutageTest, ProfileRegisterActsOnTheProfileShown)
{
    using W = frm주선사등록;
    Query(companyDb, "delete from 주선사정보");
    Query(companyDb, "insert into 주선사정보 (사용자상호, 전화번호, 사업자번호, 대표자명, 설치일자, 기본사용자) values "
                     "('가람운수', '02-111-1111', '111-11-11111', '김가람', null, 1), "
                     "('나래물류', '02-222-2222', '222-22-22222', '이나래', '2025-03-02', 0)");
    Register r{"자사등록",
               [&] { Shown<W>(); },
               [&]() -> Spread& { return *As<W>().sp; },
               [&](int row) { return As<W>().sp->CellTag(1, row).trimmed(); },
               [&] { return As<W>().txtSel->Text().trimmed(); },
               [&] { return As<W>().사용자상호; },
               [&] { PressButton(As<W>().버튼[1]); },
               [&] { PressButton(As<W>().버튼[2]); },
               [&](const QString& name) {
                   return One("select (to_jsonb(t) - '사용자상호' - '기본사용자')::text from 주선사정보 t where 사용자상호 = ?",
                              {name});
               },
               [&](const QString& name) { return One("select 일련번호 from 주선사정보 where 사용자상호 = ?", {name}); },
               [](const QString&) { return 0; },
               "가람운수",
               "나래물류",
               false};
    Run(r);
}

TEST_F(RegisterPickOutageTest, ClientRegisterActsOnTheClientShown)
{
    using W = frm거래처등록;
    const QString a = One("select 매출처 from 배차일보 join 거래처정보 on 거래처명 = 매출처 group by 매출처 "
                          "order by count(*) desc limit 1");
    const QString b = One("select 매출처 from 배차일보 join 거래처정보 on 거래처명 = 매출처 where 매출처 <> ? "
                          "group by 매출처 order by count(*) desc limit 1",
                          {a});
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    Register r{"거래처등록",
               [&] { Shown<W>(); },
               [&]() -> Spread& { return *As<W>().sp; },
               [&](int row) { return As<W>().sp->CellTag(1, row).trimmed(); },
               [&] { return As<W>().txtSel->text().trimmed(); },
               [&] { return As<W>().거래처명; },
               [&] { PressButton(As<W>().버튼[1]); },
               [&] { PressButton(As<W>().버튼[2]); },
               [&](const QString& name) { return Row("거래처정보", "거래처명", name, "거래처명"); },
               [&](const QString& name) { return One("select 거래처명 from 거래처정보 where 거래처명 = ?", {name}); },
               [&](const QString& name) { return One("select count(*) from 배차일보 where 매출처 = ?", {name}).toInt(); },
               a,
               b,
               true};
    Run(r);
}

TEST_F(RegisterPickOutageTest, VehicleRegisterActsOnTheVehicleShown)
{
    using W = frm차량등록;
    const QString a = "서울80바1234", b = "인천85아2468";
    // business numbers in the form the window stores them (digits), so that a save of what is shown
    // changes nothing
    Query(companyDb, "update 차량정보 set 사업자번호 = replace(사업자번호, '-', '') where 차량번호 in (?, ?)", {a, b});
    Query(companyDb, "insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 차량여부) values "
                     "('P-1', '2026-12-01', '대성산업(주)', '', ?, 0), ('P-2', '2026-12-02', '대성산업(주)', '', ?, 0)",
          {a, b});
    Register r{"차량등록",
               [&] {
                   auto& w = Shown<W>();
                   w.MainClientSize = [] { return QSize(1440, 820); };
                   w.Form_Resize();
               },
               [&]() -> Spread& { return *As<W>().sp; },
               [&](int row) { return As<W>().sp->CellTag(1, row).trimmed(); },
               [&] { return As<W>().txtSel->Text().trimmed(); },
               [&] { return As<W>().차량번호; },
               [&] { PressButton(As<W>().버튼[1]); },
               [&] { PressButton(As<W>().버튼[2]); },
               [&](const QString& plate) { return Row("차량정보", "차량번호", plate, "차량번호"); },
               [&](const QString& plate) { return One("select 차량번호 from 차량정보 where 차량번호 = ?", {plate}); },
               [&](const QString& plate) {
                   return One("select count(*) from 배차일보 where 차량번호 = ?", {plate}).toInt();
               },
               a,
               b,
               true};
    Run(r);
}

TEST_F(RegisterPickOutageTest, UserRegisterActsOnTheUserShown)
{
    using W = frm사용자등록;
    gLoginId = "admin";
    Query(companyDb, "delete from 로그인");
    Query(companyDb, "delete from 메뉴권한설정");
    Query(companyDb, "insert into 로그인 (아이디, 비밀번호, 사용자명, 연락처) values ('admin', '', '관리자', ''), "
                     "('kim', '', '김영수', '010-1111-2222'), ('lee', '', '이영희', '010-3333-4444')");
    Query(companyDb, "insert into 메뉴권한설정 select 'admin', 메뉴아이디, 1, 1, 1, 1 from 메뉴구성신형");
    // kim may only look; lee holds every right: a save under the wrong id would show at once
    Query(companyDb, "insert into 메뉴권한설정 select 'kim', 메뉴아이디, 1, 0, 0, 0 from 메뉴구성신형");
    Query(companyDb, "insert into 메뉴권한설정 select 'lee', 메뉴아이디, 1, 1, 1, 1 from 메뉴구성신형");
    const auto stored = [&](const QString& user) {
        const QString id = One("select 아이디 from 로그인 where 사용자명 = ?", {user});
        if (id.isEmpty())
            return QString();
        return One("select (to_jsonb(t) - '사용자명')::text from 로그인 t where 아이디 = ?", {id}) + "|" +
               One("select string_agg(메뉴아이디 || 조회 || 저장 || 삭제 || 출력, ',' order by 메뉴아이디) "
                   "from 메뉴권한설정 where 아이디 = ?",
                   {id});
    };
    Register r{"사용자등록",
               [&] { Shown<W>(); },
               [&]() -> Spread& { return *As<W>().sp2; },
               [&](int row) { return As<W>().sp2->GetText(1, row).trimmed(); },
               [&] { return As<W>().txtID->TextVal().trimmed(); },
               [&] { return As<W>().txtName; },
               [&] { PressButton(As<W>().버튼배열[1]); },
               [&] { PressButton(As<W>().버튼배열[2]); },
               stored,
               [&](const QString& user) { return One("select 아이디 from 로그인 where 사용자명 = ?", {user}); },
               [](const QString&) { return 0; },
               "김영수",
               "이영희",
               false};
    Run(r);
}

// The caller-ID numbers of a client and of a vehicle: the owner's record reads, the numbers' load
// fails (its backend killed while the server refuses new connections); a number added afterwards
// loads the whole list again, so that the list shows exactly the stored numbers, not the one added.
TEST_F(RegisterPickOutageTest, CallerIdNumberAddedAfterAFailedLoadShowsTheStoredRows)
{
    struct Case {
        const char* name;
        QString kind, owner;
        std::function<void()> open;
        std::function<Spread&()> list, numbers;
        std::function<QString()> key;
        std::function<void()> add; // the "+" button (hidden in this layout)
    };
    const QString client = One("select 거래처명 from 거래처정보 order by 거래처명 limit 1");
    const QString plate = "서울80바1234";
    const Case cases[] = {
        {"거래처등록", "주선사", client, [&] { Shown<frm거래처등록>(); },
         [&]() -> Spread& { return *As<frm거래처등록>().sp; }, [&]() -> Spread& { return *As<frm거래처등록>().sp1; },
         [&] { return As<frm거래처등록>().txtSel->text(); }, [&] { As<frm거래처등록>().버튼[5]->Click(); }},
        {"차량등록", "차량", plate, [&] { Shown<frm차량등록>(); },
         [&]() -> Spread& { return *As<frm차량등록>().sp; }, [&]() -> Spread& { return *As<frm차량등록>().sp1; },
         [&] { return As<frm차량등록>().txtSel->Text(); }, [&] { As<frm차량등록>().버튼[5]->Click(); }},
    };
    ui().onDialog = [&](QDialog& d) {
        auto& pop = static_cast<popCID추가&>(d);
        pop.전화번호->SetText("010-7777-8888");
        pop.담당자->SetText("김기사");
        pop.추가하기();
        return int(QDialog::Accepted);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stored = [&] {
            QList<QStringList> rows;
            for (Recordset rs = Query(companyDb, "select 수신번호, 업체명, 담당자, 메모 from cid사용자리스트 "
                                                 "where 업체명 = ? and 구분 = ? order by 수신번호",
                                      {c.owner, c.kind});
                 !rs.Eof(); rs.MoveNext())
                rows << QStringList{Func::FilterPhoneNumber(rs.Text("수신번호")), rs.Text("업체명"), rs.Text("담당자"),
                                    rs.Text("메모")};
            return rows;
        };
        const qsizetype before = stored().size();
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모) values "
                         "('0311110001', ?, ?, '박', ''), ('0311110002', ?, ?, '최', '')",
              {c.kind, c.owner, c.kind, c.owner});
        c.open();
        const int row = RowOfKey(c.list(), [&](int r) { return c.list().CellTag(1, r); }, c.owner);
        ASSERT_GT(row, 0);
        {
            proxy.Refuse(true);
            LockWaiterKiller killer(companyDb, "cid사용자리스트");
            ClickCell(c.list(), 2, row);
            EXPECT_TRUE(killer.Killed());
            proxy.Up();
        }
        EXPECT_EQ(c.key(), c.owner); // the record was read: it is the one shown
        EXPECT_EQ(c.numbers().MaxRows(), 0);
        EXPECT_EQ(ui().messages.size(), 1u) << ui().Texts().join("|").toStdString();
        // one more number stored at another workstation meanwhile
        Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모) values "
                         "('0311110003', ?, ?, '정', '')",
              {c.kind, c.owner});
        ui().messages.clear();
        c.add();
        EXPECT_EQ(ui().Texts(), QStringList{});
        ASSERT_EQ(stored().size(), before + 4);
        EXPECT_EQ(GridRows(c.numbers()), stored());
        QTest::qWait(50); // a reload queued by the reopen changes nothing more
        EXPECT_EQ(GridRows(c.numbers()), stored());
        window.reset();
    }
}

// The client list walked with the arrow keys while the server is out of reach: the active row stays on
// the client shown; once the server is back the next key moves on and loads.
TEST_F(RegisterPickOutageTest, ClientListArrowKeysDuringAnOutageStayOnTheClientShown)
{
    auto& w = Shown<frm거래처등록>();
    ASSERT_GT(w.sp->MaxRows(), 3);
    ClickCell(*w.sp, 2, 2);
    const QString a = w.sp->CellTag(1, 2), below = w.sp->CellTag(1, 3);
    ASSERT_EQ(w.txtSel->text(), a);
    ui().messages.clear();

    proxy.Down();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(w.sp, key);
        QApplication::processEvents();
        EXPECT_EQ(w.txtSel->text(), a);
        EXPECT_EQ(w.거래처명->TextVal().trimmed(), a);
        EXPECT_EQ(w.sp->ActiveRow(), 2);
    }
    EXPECT_GE(ui().messages.size(), 1u);
    proxy.Up();
    QApplication::processEvents();
    QTest::keyClick(w.sp, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(w.txtSel->text(), below);
    EXPECT_EQ(w.거래처명->TextVal().trimmed(), below);
    EXPECT_EQ(w.sp->ActiveRow(), 3);
}

// The user register opened while the server is out of reach: no menu in the rights sheet, no user in
// the list. Once the server answers (another statement reopens the connection, or the user presses
// 저장 first) the sheet and the list are read by themselves; a user picked then and saved with
// nothing changed keeps every right.
TEST_F(RegisterPickOutageTest, UserRegisterOpenedDuringAnOutageBecomesWholeAndKeepsTheRights)
{
    using W = frm사용자등록;
    gLoginId = "admin";
    Query(companyDb, "delete from 로그인");
    Query(companyDb, "delete from 메뉴권한설정");
    Query(companyDb, "insert into 로그인 (아이디, 비밀번호, 사용자명) values ('admin', '', '관리자'), ('lee', '', '이영희')");
    Query(companyDb, "insert into 메뉴권한설정 select 'admin', 메뉴아이디, 1, 1, 1, 1 from 메뉴구성신형");
    Query(companyDb, "insert into 메뉴권한설정 select 'lee', 메뉴아이디, 1, 1, 0, 1 from 메뉴구성신형 "
                     "where length(메뉴아이디) > 0");
    const int menus = One("select count(*) from 메뉴구성신형 where length(메뉴아이디) > 0").toInt();
    ASSERT_GT(menus, 20);
    const auto rights = [&](const QString& id) {
        return One("select count(*) || ':' || string_agg(메뉴아이디 || 조회 || 저장 || 삭제 || 출력, ',' "
                   "order by 메뉴아이디) from 메뉴권한설정 where 아이디 = ?",
                   {id});
    };
    const QString leeRights = rights("lee"), adminRights = rights("admin");
    struct Case {
        const char* name;
        bool saveFirst; // 저장 pressed in new-user mode before anything else ran
    };
    for (const Case& c : {Case{"another statement reopens the connection", false}, Case{"저장 pressed first", true}}) {
        SCOPED_TRACE(c.name);
        proxy.Down();
        ui().messages.clear();
        W& w = Shown<W>();
        EXPECT_EQ(w.sp->MaxRows(), 0);
        EXPECT_EQ(w.sp2->MaxRows(), 0);
        EXPECT_FALSE(ui().messages.empty());
        proxy.Up();
        ui().messages.clear();
        if (c.saveFirst) {
            PressButton(w.버튼배열[1]);
            EXPECT_EQ(ui().Texts(), QStringList{"아이디를 입력하세요."});
        } else {
            Recordset rs;
            ASSERT_TRUE(Runner().Open(rs, gCompanyDb, "select 1 as n"));
        }
        QTest::qWait(200);
        EXPECT_EQ(w.sp->MaxRows(), menus);
        ASSERT_EQ(GridRows(*w.sp2, 1, 1), (QList<QStringList>{{"admin"}, {"lee"}}));

        ClickCell(*w.sp2, 3, 2);
        ASSERT_EQ(w.txtID->TextVal(), "lee");
        ui().messages.clear();
        ui().answers = {MsgResult::Yes};
        PressButton(w.버튼배열[1]);
        EXPECT_EQ(ui().Texts(), QStringList{"현재 설정대로 아이디정보와 사용권한을 저장하시겠습니까?"});
        EXPECT_EQ(rights("lee"), leeRights);
        EXPECT_EQ(rights("admin"), adminRights);
        window.reset();
    }
}
