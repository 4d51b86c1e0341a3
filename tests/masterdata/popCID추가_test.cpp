// Caller-ID numbers: the number pop-up in direct and hand-over mode, a client's numbers added and
// removed, and the client's shipper web login (register, refuse, delete, password reset).
#include "TestKit.h"

#include "GridKit.h"
#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "controls/rLabel.h"
#include "controls/rTextBox.h"
#include "masterdata/ClientWebLogin.h"
#include "masterdata/popCID추가.h"
#include "shell/Config.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>

namespace {

struct Vars {
    QString 전화번호, 업체명, 담당자, 메모;
    bool 추가여부 = false;
    popCID추가::HandOver handOver() { return {&전화번호, &업체명, &담당자, &메모, &추가여부}; }
};

} // namespace

// Seeds three clients before each test. The base set-up and OpenAll() run first because the insert
// already uses companyDb.
class CallerIdTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        OpenAll();
        Query(companyDb, "insert into 거래처정보 (거래처명) values ('대한물산'), ('대한상사'), ('한빛')");
    }
    // The text is pasted behind "from", so callers may pass a bare table name or a table with a
    // where clause, with values for its question marks in params.
    int Count(const QString& db, const QString& sql, const QVariantList& params = {})
    {
        return int(Query(db, "select count(*) as n from " + sql, params).Number("n"));
    }
};

TEST_F(CallerIdTest, DirectModeStoresTheNumberAndTheCall)
{
    QStringList written;
    // Plays one direct-mode visit: fill, save with button 5, then report whether the window is
    // still visible. False therefore means the save went through and closed it, true means it was
    // refused. The pop-up is a shared instance, so the inputs are set again on every visit.
    auto open = [&](const QString& seq, const QString& name, const QString& memo) {
        popCID추가& pop = popCID추가::Shared();
        pop.직접등록여부 = true;
        // Set before show(): the number box is expected to take its text from here once the window
        // is up.
        pop.vTELNum = "010-1234-5678";
        pop.일련번호->SetText(seq);
        pop.수신시각->SetText("2026-12-16 09:05");
        pop.NamesSaved = [&](const QString& n, const QString& c, const QString& m) { written << n + "/" + c + "/" + m; };
        pop.show();
        QApplication::processEvents();
        EXPECT_EQ(pop.전화번호->Text(), "010-1234-5678");
        pop.업체명->SetText(name);
        pop.담당자->SetText("김과장");
        pop.메모->SetText(memo);
        pop.버튼배열[5]->Click();
        return pop.isVisible();
    };
    EXPECT_FALSE(open("S1", "대한물산", "첫통화"));
    // The callback hands out the names as typed, one entry for one successful save.
    EXPECT_EQ(written, QStringList{"대한물산/김과장/첫통화"});
    Recordset book = Query(companyDb, "select * from cid사용자리스트");
    ASSERT_EQ(book.RecordCount(), 1);
    // The dashes are dropped on the way to the book: 010-1234-5678 is stored as 01012345678.
    EXPECT_EQ(book.Text("수신번호"), "01012345678");
    EXPECT_EQ(book.Text("구분"), "주선사");
    Recordset call = Query(companyDb, "select * from cid번호리스트");
    ASSERT_EQ(call.RecordCount(), 1);
    EXPECT_EQ(call.Text("일련번호"), "S1");
    EXPECT_EQ(call.Text("수신시각"), "2026-12-16 09:05");
    EXPECT_EQ(call.Text("발신번호"), "01012345678"); // as the book keeps it, whatever the list showed
    EXPECT_EQ(call.Text("업체명"), "대한물산");
    EXPECT_EQ(call.Number("결과"), 0);

    // The same number under the same name: refused, the window stays, nothing written.
    EXPECT_TRUE(open("S1", "대한물산", "again"));
    EXPECT_EQ(ui().Texts(), QStringList{"이미 존재하는 번호입니다."});
    // Still one entry, so a refused save does not call NamesSaved.
    EXPECT_EQ(written.size(), 1);
    EXPECT_EQ(Count(companyDb, "cid사용자리스트"), 1);
    // The refusal left the shared window open. It is closed here because show() on a visible
    // widget brings no new show event, and the next visit should start like a fresh opening.
    popCID추가::Shared().close();

    // Under another name: a second book row, and the known call is updated, not doubled.
    EXPECT_FALSE(open("S1", "한빛", "둘째"));
    // The book tells entries apart by number and name together: 대한물산 and 한빛 now both hold this
    // number.
    EXPECT_EQ(Count(companyDb, "cid사용자리스트 where 수신번호 = '01012345678'"), 2);
    // Both visits passed S1 as the serial, so the list keeps one call, and its memo is the one
    // from the later visit.
    EXPECT_EQ(Count(companyDb, "cid번호리스트"), 1);
    EXPECT_EQ(Query(companyDb, "select 메모 from cid번호리스트").Text("메모"), "둘째");
}

TEST_F(CallerIdTest, HandOverGoesToTheChosenKindOnly)
{
    QObject clientWindow, vehicleWindow;
    Vars client, vehicle;
    // Registered once for all cases. The loop empties client by assignment, which keeps its
    // members at the same addresses, so these pointers stay good.
    popCID추가::SetHandOverTarget(popCID추가::kClient, &clientWindow, client.handOver());
    // The third case chooses the vehicle kind with no vehicle window registered. Nobody gets the
    // data, although the client target is still there: there is no falling back to the other kind.
    struct Case {
        popCID추가::Kind kind;
        bool vehicleRegistered;
        bool clientGets, vehicleGets;
        QString label2, label3;
    } cases[] = {
        {popCID추가::kClient, true, true, false, "업체명", "담당자"},
        {popCID추가::kVehicle, true, false, true, "차량번호", "기사명"},
        {popCID추가::kVehicle, false, false, false, "차량번호", "기사명"},
    };
    for (const Case& c : cases) {
        client = {};
        vehicle = {};
        // Registered anew on each pass; a null window takes away the target that the case before
        // had set.
        popCID추가::SetHandOverTarget(popCID추가::kVehicle, c.vehicleRegistered ? &vehicleWindow : nullptr,
                                      vehicle.handOver());
        popCID추가& pop = popCID추가::Shared();
        pop.직접등록여부 = false;
        pop.show();
        // click() sends the clicked signal as a user's press does, and the two captions are
        // expected to follow the chosen kind.
        pop.구분[c.kind]->click();
        EXPECT_EQ(pop.Label[2]->Caption(), c.label2);
        EXPECT_EQ(pop.Label[3]->Caption(), c.label3);
        pop.전화번호->SetText("(02)123-4567");
        pop.업체명->SetText("대한물산");
        pop.담당자->SetText("이대리");
        pop.버튼배열[5]->Click();
        // The window closes even in the case where no target receives anything.
        EXPECT_FALSE(pop.isVisible());
        EXPECT_EQ(client.추가여부, c.clientGets);
        EXPECT_EQ(vehicle.추가여부, c.vehicleGets);
        // Falls to vehicle when the client gets nothing, which is also so in the third case; the
        // condition below keeps that empty one from being compared.
        const Vars& got = c.clientGets ? client : vehicle;
        if (c.clientGets || c.vehicleGets) {
            EXPECT_EQ(got.전화번호, "021234567"); // digits only
            EXPECT_EQ(got.업체명, "대한물산");
            EXPECT_EQ(got.담당자, "이대리");
        }
    }
    // Hand-over mode leaves storing to the opener: after three confirmed entries the book is still
    // empty.
    EXPECT_EQ(Count(companyDb, "cid사용자리스트"), 0);
}

TEST_F(CallerIdTest, ClientNumbersAddedAndRemoved)
{
    QWidget window;
    Vars v;
    Spread sp1;
    ClientWebLogin::SetUpCallerIdGrid(sp1);
    const ListLoad list(window, sp1, nullptr);
    // Only the first row has both the client's name and the kind 주선사. The third shares the name
    // but is a vehicle number, so it shows that loading filters by kind as well.
    Query(companyDb, "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모) values "
                     "('0311112222', '주선사', '대한물산', '박', ''), ('0101', '차량', '다른곳', '', ''), "
                     "('0312223333', '차량', '대한물산', '이', '')");
    ClientWebLogin::LoadCallerIdNumbers(list, sp1, "대한물산");
    // Stored digits are shown with dashes: 0311112222 becomes 031-111-2222.
    EXPECT_EQ(GridRows(sp1), (QList<QStringList>{{"031-111-2222", "대한물산", "박", ""}}));

    QString typed;
    bool confirm = true;
    QString prefilled;
    // Plays the user inside the pop-up. It captures by reference, so each case below steers it by
    // changing typed and confirm before the call.
    ui().onDialog = [&](QDialog& d) {
        auto& pop = static_cast<popCID추가&>(d);
        // Read before anything is typed, to catch what the caller had filled in.
        prefilled = pop.업체명->Text() + "|" + (pop.구분[0]->isChecked() ? "거래처" : "차량");
        pop.전화번호->SetText(typed);
        pop.담당자->SetText("최부장");
        pop.메모->SetText("메모1");
        if (confirm)
            pop.버튼배열[5]->Click();
        else
            pop.reject();
        return pop.result();
    };
    // The order matters: the second case types the first one's number without dashes and must meet
    // the row just stored, so the comparison works on bare digits.
    struct Case {
        QString typed;
        bool confirm, added;
        QString message;
    } cases[] = {
        {"010-2222-3333", true, true, ""},
        {"01022223333", true, false, "이미 존재하는 번호입니다."},
        {"010-4444-5555", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ui().messages.clear();
        typed = c.typed;
        confirm = c.confirm;
        const int before = sp1.MaxRows();
        // The name goes in with blanks around it, and the pop-up must show it trimmed.
        EXPECT_EQ(ClientWebLogin::AddCallerIdNumber(list, sp1, " 대한물산 ", "담당", &window, v.handOver()), c.added);
        EXPECT_EQ(prefilled, "대한물산|거래처");
        EXPECT_EQ(sp1.MaxRows(), before + (c.added ? 1 : 0));
        EXPECT_EQ(ui().Texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    }
    // The added row stands last, in the dashed form, while the table below holds the digits. The
    // cancelled third case left nothing after it.
    EXPECT_EQ(GridRows(sp1).last(), (QStringList{"010-2222-3333", "대한물산", "최부장", "메모1"}));
    Recordset r = Query(companyDb, "select * from cid사용자리스트 where 수신번호 = '01022223333'");
    ASSERT_EQ(r.RecordCount(), 1);
    EXPECT_EQ(r.Text("구분"), "주선사");
    EXPECT_EQ(r.Text("담당자"), "최부장");

    // No client name: refused before the pop-up.
    ui().messages.clear();
    EXPECT_FALSE(ClientWebLogin::AddCallerIdNumber(list, sp1, "  ", "", &window, v.handOver()));
    EXPECT_EQ(ui().Texts(), QStringList{"거래처를 선택하세요."});

    // Remove the first row: asked with the formatted number; No keeps it.
    sp1.SetActiveCell(1, 1);
    ui().messages.clear();
    // Set before the call, because the question comes up while DeleteCallerIdNumber() is running.
    ui().answers = {MsgResult::No};
    EXPECT_FALSE(ClientWebLogin::DeleteCallerIdNumber(sp1, "대한물산"));
    EXPECT_EQ(ui().Texts(), QStringList{"031-111-2222번을 삭제하시겠습니까?"});
    ui().answers = {MsgResult::Yes};
    EXPECT_TRUE(ClientWebLogin::DeleteCallerIdNumber(sp1, "대한물산"));
    EXPECT_EQ(GridRows(sp1), (QList<QStringList>{{"010-2222-3333", "대한물산", "최부장", "메모1"}}));
    // One is left, the number added above. The next two counts show that the client's vehicle
    // number and the other client's number survived the deletion.
    EXPECT_EQ(Count(companyDb, "cid사용자리스트 where 업체명 = '대한물산' and 구분 = '주선사'"), 1);
    EXPECT_EQ(Count(companyDb, "cid사용자리스트 where 업체명 = '대한물산' and 구분 = '차량'"), 1);
    EXPECT_EQ(Count(companyDb, "cid사용자리스트 where 업체명 = '다른곳'"), 1);

    // No row at all: nothing happens.
    sp1.SetMaxRows(0);
    EXPECT_FALSE(ClientWebLogin::DeleteCallerIdNumber(sp1, "대한물산"));
}

TEST_F(CallerIdTest, ShipperLoginRegisterRefuseDeleteAndReset)
{
    // Two ids already in use: one at another company, one at another client of this company. Both
    // must block a registration.
    Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디) values "
                     "('OTHER', '남의화주', 'other-co'), (?, '대한상사', 'other-client')",
          {companyId});
    // Reads the client's copy of the login in the company database. It spells out NULL so that a
    // cleared column can be told from an empty text.
    auto shipperCols = [&] {
        Recordset r = Query(companyDb, "select 화주아이디, 화주비밀번호 from 거래처정보 where 거래처명 = '대한물산'");
        return QStringList{r.Value("화주아이디").isNull() ? "NULL" : r.Text("화주아이디"),
                           r.Value("화주비밀번호").isNull() ? "NULL" : r.Text("화주비밀번호")};
    };

    // OTHER-CLIENT differs from the stored id only in case and is still a duplicate, while the
    // client's own id may be registered again.
    struct Case {
        QString client, id;
        bool done;
        QStringList texts;
    } cases[] = {
        {"", "x", false, {"거래처를 선택하세요."}},
        {"대한물산", "other-co", false, {"화주아이디를 등록하시겠습니까?", "중복된 아이디입니다."}},
        {"대한물산", "OTHER-CLIENT", false, {"화주아이디를 등록하시겠습니까?", "중복된 아이디입니다."}},
        {"대한물산", "mine", true, {"화주아이디를 등록하시겠습니까?", "등록하였습니다."}},
        {"대한물산", "mine", true, {"화주아이디를 등록하시겠습니까?", "등록하였습니다."}}, // again: no second row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        ui().messages.clear();
        // Assigned afresh on each pass, since the first case is refused before any question and
        // does not need its answer.
        ui().answers = {MsgResult::Yes};
        EXPECT_EQ(ClientWebLogin::RegisterOrDeleteShipperId(c.client, c.id), c.done);
        EXPECT_EQ(ui().Texts(), c.texts);
    }
    EXPECT_EQ(Count(centralDb, "화주아이디 where 거래처명 = '대한물산'"), 1);
    // Registering copies the id alone; the password column stays NULL until the reset.
    EXPECT_EQ(shipperCols(), (QStringList{"mine", "NULL"}));

    // Reset: refused while the installation has no reset password; else every account of the client.
    Query(centralDb, "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디, 화주비밀번호) values "
                     "(?, '대한물산', 'mine2', 'a'), (?, '대한물산', 'mine3', 'b')",
          {companyId, companyId});
    Config::SetOverride(ClientWebLogin::kDefaultPasswordKey, QString());
    ui().messages.clear();
    EXPECT_FALSE(ClientWebLogin::ResetShipperPassword("대한물산"));
    // A single text: the refusal comes before the confirming question.
    EXPECT_EQ(ui().Texts(), QStringList{"초기화 비밀번호가 설정되지 않았습니다."});
    Config::SetOverride(ClientWebLogin::kDefaultPasswordKey, "7319");
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    EXPECT_TRUE(ClientWebLogin::ResetShipperPassword("대한물산"));
    EXPECT_EQ(ui().Texts(), (QStringList{"비밀번호를 초기화 하시겠습니까?", "비밀번호를 초기화 하였습니다."}));
    // Three accounts: mine, mine2 and mine3, the last two having had passwords of their own. The
    // count without a client name is also three, so no other client's account was changed.
    EXPECT_EQ(Count(centralDb, "화주아이디 where 거래처명 = '대한물산' and 화주비밀번호 = '7319'"), 3);
    EXPECT_EQ(Count(centralDb, "화주아이디 where 화주비밀번호 = '7319'"), 3);
    EXPECT_EQ(shipperCols(), (QStringList{"mine", "7319"}));

    // Delete with an empty box: every account of the client, and the copy becomes NULL.
    ui().messages.clear();
    ui().answers = {MsgResult::Yes};
    EXPECT_TRUE(ClientWebLogin::RegisterOrDeleteShipperId("대한물산", ""));
    EXPECT_EQ(ui().Texts(), (QStringList{"등록된 아이디를 삭제하시겠습니까?", "아이디가 삭제 되었습니다."}));
    EXPECT_EQ(Count(centralDb, "화주아이디 where 거래처명 = '대한물산'"), 0);
    // The two left are the accounts seeded at the start, other-co and other-client.
    EXPECT_EQ(Count(centralDb, "화주아이디"), 2);
    EXPECT_EQ(shipperCols(), (QStringList{"NULL", "NULL"}));
    // The password was set through static Config calls, so it is taken back here and not left for
    // later tests.
    Config::ClearOverrides();
}
