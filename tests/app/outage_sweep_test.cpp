// After an outage no window writes what it has not read, over every window of the program: each
// window opened while the server is out of reach, then its list's first row clicked and its write
// commands pressed once the server is back; and a record shown, the connection cut, another record
// picked (a click, the Down key), the server back, the write commands pressed. The same with the
// outage met first elsewhere (another window's 조회, a list loaded there, a name typed into its
// search box), so that the window's own
// reads meet connections already known broken. Every question is answered yes, and nothing is
// typed but where the window still has a read unread when a write command is pressed (opened during
// the outage, or a record picked after it was met elsewhere): there a marker goes into every text
// box first, so that a write run from what the window never read changes what is stored. So every
// table of the databases, and what the outside services were asked to write (the order service,
// the payment pages, the tax-invoice service), must end as the same
// clicks leave them with the server up all along (a delete removes the record shown, a save writes
// back what the window read). And a window opened during the outage that ran its own 조회 once the
// server is back writes again: a refusal then is a fault.
#include "FakeBarobill.h"
#include "FakeOrderService.h"
#include "FakeProductSite.h"
#include "InvoiceBook.h"
#include "GridKit.h"
#include "orderactions_fixture.h"
#include "ProxiedDbTest.h"
#include "TestKit.h"
#include "UserKeys.h"
#include "WindowWalk.h"

#include "app/ShippedWindows.h"
#include "controls/ListBox.h"
#include "controls/ListLoad.h"
#include "controls/modSpdSearch.h"
#include "controls/rTextBox.h"
#include "controls/Spread.h"
#include "controls/rButton.h"
#include "dispatch/pop배차일보.h"
#include "dormant/points/pop포인트출금.h"
#include "orders/pop매출처별품목.h"
#include "orders/pop화주오더등록.h"
#include "payments/OrderServiceList.h"
#include "payments/frm수수료내역.h"
#include "reports/frm운송현황.h"
#include "reports/pop완결체크처리.h"
#include "shell/Config.h"
#include "shell/DbFetch.h"
#include "shell/Password.h"
#include "shell/Schema.h"
#include "shell/WindowReads.h"
#include "shell/modMain.h"
#include "shellui/WindowRegistry.h"
#include "shellui/frmMain.h"
#include "masterdata/popCID추가.h"
#include "telephony/windows/popCID알림.h"
#include "telephony/windows/popCID큰창.h"
#include "telephony/windows/popSMS알림.h"
#include "telephony/windows/popOlleh회선관리.h"
#include "util/WebView.h"
#include "util/frmWebBrowser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>

#include <map>
#include <optional>
#include <set>

using namespace modMain;
using namespace WindowWalk;

namespace {

// ------------------------------------------------------------------ the databases as stored

// A table's rows as texts (each row as JSON, the ignored columns taken out), sorted; a large table
// is kept as its hash only.
struct TableRows {
    qint64 count = 0;
    QByteArray hash;
    QStringList rows; // empty when the table is large
};
using Snapshot = std::map<QString, TableRows>; // "database.table"

constexpr qint64 kRowsKept = 3000;

// Every table of the databases; `ignore` names "table.column" left out of the rows and "table"
// left out whole.
struct Database {
    QString label, name;
};

Snapshot TakeSnapshot(const std::vector<Database>& databases, const QStringList& ignore)
{
    Snapshot out;
    for (const Database& database : databases) {
        DbConnectionPtr c = TestCluster::Connect(database.name);
        Recordset tables;
        c->Query("select table_schema, table_name from information_schema.tables where table_type = 'BASE TABLE' "
                 "and table_schema not in ('pg_catalog', 'information_schema') order by 1, 2",
                 {}, &tables);
        for (; !tables.Eof(); tables.MoveNext()) {
            const QString schema = tables.Value(0).toString(), table = tables.Value(1).toString();
            if (ignore.contains(table))
                continue;
            QStringList columns;
            for (const QString& i : ignore)
                if (i.startsWith(table + '.'))
                    columns << "'" + i.mid(table.size() + 1) + "'";
            const QString from = Schema::QuoteIdent(schema) + '.' + Schema::QuoteIdent(table);
            const QString row = columns.isEmpty() ? QStringLiteral("to_jsonb(t)::text")
                                                  : QStringLiteral("(to_jsonb(t) - array[%1])::text").arg(columns.join(','));
            TableRows& rows = out[database.label + "." + table];
            Recordset sum;
            c->Query(QStringLiteral("select count(*), md5(coalesce(string_agg(x, E'\\n' order by x), '')) "
                                    "from (select %1 as x from %2 t) s")
                         .arg(row, from),
                     {}, &sum);
            rows.count = sum.Value(0).toLongLong();
            rows.hash = sum.Value(1).toByteArray();
            if (rows.count <= kRowsKept) {
                Recordset all;
                c->Query(QStringLiteral("select %1 from %2 t order by 1").arg(row, from), {}, &all);
                for (; !all.Eof(); all.MoveNext())
                    rows.rows << all.Value(0).toString();
            }
        }
    }
    return out;
}

// The rows one snapshot has and the other has not, per table.
struct TableChange {
    QStringList gone, added;
    bool operator==(const TableChange&) const = default;
};
using Changes = std::map<QString, TableChange>;

Changes Compare(const Snapshot& before, const Snapshot& after)
{
    Changes out;
    std::set<QString> tables;
    for (const auto& [t, _] : before)
        tables.insert(t);
    for (const auto& [t, _] : after)
        tables.insert(t);
    for (const QString& t : tables) {
        const auto b = before.find(t), a = after.find(t);
        if (b != before.end() && a != after.end() && b->second.hash == a->second.hash)
            continue;
        const QStringList none;
        const QStringList& was = b == before.end() ? none : b->second.rows;
        const QStringList& now = a == after.end() ? none : a->second.rows;
        TableChange& c = out[t];
        const QSet<QString> wasSet(was.begin(), was.end()), nowSet(now.begin(), now.end());
        for (const QString& r : was)
            if (!nowSet.contains(r))
                c.gone << r;
        for (const QString& r : now)
            if (!wasSet.contains(r))
                c.added << r;
        if (c.gone.isEmpty() && c.added.isEmpty())
            c.added << QStringLiteral("(a large table changed: %1 rows before, %2 after)")
                           .arg(b == before.end() ? 0 : b->second.count)
                           .arg(a == after.end() ? 0 : a->second.count);
    }
    return out;
}

// Whether what a run changed is what the same clicks change with the server up, or part of it (a
// write refused until its window has read again changes nothing).
bool WithinExpected(const Changes& got, const Changes& expected)
{
    for (const auto& [table, c] : got) {
        const auto e = expected.find(table);
        if (e == expected.end())
            return false;
        for (const QString& r : c.gone)
            if (!e->second.gone.contains(r))
                return false;
        for (const QString& r : c.added)
            if (!e->second.added.contains(r))
                return false;
    }
    return true;
}

// A changed row as the values that differ ("column: before → after"), when the table's change is
// one row replaced by one.
QString ChangedValues(const QString& was, const QString& now)
{
    const QJsonObject a = QJsonDocument::fromJson(was.toUtf8()).object(), b = QJsonDocument::fromJson(now.toUtf8()).object();
    QStringList out;
    for (auto it = a.begin(); it != a.end(); ++it)
        if (b.value(it.key()) != it.value())
            out << it.key() + ": " + QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact) + " → "
                       + QJsonDocument(QJsonArray{b.value(it.key())}).toJson(QJsonDocument::Compact);
    return out.join(", ");
}

QString Show(const Changes& changes)
{
    QStringList out;
    for (const auto& [table, c] : changes) {
        out << "  table " + table + ":";
        if (c.gone.size() == 1 && c.added.size() == 1 && c.gone[0].startsWith('{')) {
            out << "    ~ " + c.gone[0].left(160) + "\n      " + ChangedValues(c.gone[0], c.added[0]);
            continue;
        }
        for (const QString& r : c.gone.mid(0, 4))
            out << "    - " + r.left(400);
        for (const QString& r : c.added.mid(0, 4))
            out << "    + " + r.left(400);
        if (c.gone.size() > 4 || c.added.size() > 4)
            out << QStringLiteral("    (%1 gone, %2 added in all)").arg(c.gone.size()).arg(c.added.size());
    }
    return out.join('\n');
}

// The order service's orders: what the write operations it was sent since `from` asked for, the
// request's own key left out (each request makes a new one).
TableChange OrderServiceWrites(const FakeOrderService& service, size_t from)
{
    static const QRegularExpression key("(^|&)fidx=[^&]*");
    TableChange out;
    const std::vector<HttpRequest> all = service.Requests();
    for (size_t i = from; i < all.size(); ++i) {
        const QString path = QString::fromUtf8(all[i].path());
        const QString op = path.section('/', -1);
        if (!path.startsWith(FakeOrderService::kOrderPath) || op.contains("LIST"))
            continue;
        out.added << op + " " + QString::fromUtf8(all[i].body + all[i].query()).remove(key);
    }
    out.added.sort();
    return out;
}

// The requests the product web site was sent since `from` (the card payment page, the deletion of
// claims), each payment's own number left out.
TableChange ProductSiteWrites(const FakeProductSite& site, size_t from)
{
    static const QRegularExpression number("(^|&)reqNo=[^&]*");
    TableChange out;
    const std::vector<HttpRequest> all = site.Requests();
    for (size_t i = from; i < all.size(); ++i)
        if (all[i].method == "POST")
            out.added << QString::fromUtf8(all[i].path()) + " " + QString::fromUtf8(all[i].body).remove(number);
    out.added.sort();
    return out;
}

// A received element as its leaves ("name=text", records and arrays flattened), the keys the
// program makes for each new invoice left out.
void Leaves(const fakebaro::Value& v, const QString& path, QStringList& out)
{
    if (v.children.empty()) {
        if (!v.name.contains(QLatin1String("MgtKey")))
            out << path + v.name + "=" + (v.nil ? QStringLiteral("(nil)") : v.text);
        return;
    }
    for (const fakebaro::Value& c : v.children)
        Leaves(c, path + v.name + ".", out);
}

// What the tax-invoice service was asked to change since `from`: every call but the reads
// (Get..., Check...), with its parameters.
TableChange TaxInvoiceWrites(const fakebaro::FakeBarobill& service, size_t from)
{
    TableChange out;
    const std::vector<fakebaro::Call> all = service.Calls();
    for (size_t i = from; i < all.size(); ++i) {
        const fakebaro::Call& call = all[i];
        if (call.operation.startsWith(QLatin1String("Get")) || call.operation.startsWith(QLatin1String("Check")))
            continue;
        QStringList leaves;
        for (const fakebaro::Value& param : call.request.children)
            Leaves(param, QString(), leaves);
        out.added << call.service + " " + call.operation + " " + leaves.join('&');
    }
    out.added.sort();
    return out;
}

// How many requests each outside service had received.
struct Requests {
    size_t orders = 0, site = 0, taxInvoices = 0;
};

// Two orders of the order service, A1 and B2, each with its own money, vehicle and driver.
std::vector<FakeOrderService::Row> TwoOrders()
{
    using orderactions::Order;
    return {Order("B2", "1",
                  {{"resultPay", "1500"}, {"cmsinPay", "70"}, {"inpay", "1500"}, {"carNum", "경기90사5678"},
                   {"memName", "박기사"}, {"caridx", "01056785678"}, {"outcomp", "동방제지(주)"}}),
            Order("A1", "1")};
}

// ------------------------------------------------------------------ the write commands

// A shown button is a write command when its caption names a write: a save, a registration, a
// change, a delete, an application of settings, an issue, a send, a payment, a cancellation, a memo
// or an addition.
// Captions that only show (a history, a report, a search, a print, an export) or close are not, nor
// is a tab (a checkable button).
bool IsWriteCaption(const QString& caption)
{
    static const QRegularExpression write(
        "저장|등록|수정|삭제|적용|발행|전송|발송|출금|입금|지불|수금|결제|마감|확정|변경|올리기|가입|완결|처리|화물취소|배차일보취소|메모하기|추가하기");
    static const QRegularExpression notWrite("등록정보|조회|미리보기|인쇄|출력|닫|엑셀|실적|내역");
    QString c = caption;
    c.remove(QRegularExpression("\\s"));
    return write.match(c).hasMatch() && !notWrite.match(c).hasMatch();
}

// The write commands by their captions, then the commands that write though their captions do not
// say so (`alsoWrites`, by caption).
QList<QPointer<QAbstractButton>> WriteCommands(QWidget* window, const QStringList& alsoWrites = {})
{
    QList<QPointer<QAbstractButton>> out;
    for (const QPointer<QAbstractButton>& b : PressableButtons(window))
        if (!b->isCheckable() && IsWriteCaption(b->text()))
            out << b;
    for (const QString& caption : alsoWrites)
        for (const QPointer<QAbstractButton>& b : PressableButtons(window))
            if (!b->isCheckable() && b->text().simplified() == caption)
                out << b;
    return out;
}

// ------------------------------------------------------------------ the table

// The window handed to the steps once it is up (a modal pop-up is up only inside its entry point).
using Use = std::function<void(QWidget*)>;

struct Row {
    QString name;
    int group = 0; // test case the window runs in
    // Opens the window and hands it to `use`; empty: as the main window opens it by its name.
    std::function<void(frmMain&, ScriptedSeams&, const Use&)> open;
    // What reaches the write commands once the window is up (a tab, a mode), before the list click.
    std::function<void(QWidget&)> recipe;
    // The window's list; empty: its first shown grid with rows.
    std::function<Spread*(QWidget&)> list;
    // How a record of the list is picked; empty: a click on the row.
    std::function<void(Spread&, int row)> pick;
    // The writes act on the ticked rows: the picked row's check box is ticked before they are pressed.
    bool tick = false;
    // Commands that write though their captions do not say so, pressed after the others.
    QStringList alsoWrites;
    // Commands pressed before the others, in this order (one that takes back what another wrote).
    QStringList pressFirst;
    // The record picked again (its row clicked) before each write command after the first: the
    // window clears its selection once a command has written.
    bool pickAgain = false;
    // Dialogs of the write commands answered as a user answers them (nullopt: rejected as others).
    std::function<std::optional<int>(QDialog&)> answer;
    // A write made in the list itself (a cell edited and left), made after the commands under this name.
    QString inPlaceName;
    std::function<void(QWidget&, Spread&, int row)> inPlace;
    // Whether the write commands of the buttons are pressed (false: the in-place write alone, whose
    // stored rows are then compared apart from what the commands write to the same rows).
    bool buttons = true;
    // Stored values the window changes on an unchanged save ("table.column", or a whole "table").
    QStringList changesOnSave;
    // Why the window is not covered (empty: covered). A window said to have no write command is
    // opened to show that it has none.
    QString leftOut;
    bool noWrite = false;
    // A refusal after the window's own 조회 that is still open (what the sweep found), printed with
    // the run; empty: a refusal then is a fault.
    QString refusedAfterReread;
};

// A pop-up its entry point shows through the seam: the steps run while it is up.
template <class W> std::function<void(frmMain&, ScriptedSeams&, const Use&)> Modal(std::function<void(frmMain&)> entry)
{
    return [entry](frmMain& m, ScriptedSeams& ui, const Use& use) {
        const std::function<int(QDialog&)> before = ui.onDialog;
        bool used = false;
        ui.onDialog = [&](QDialog& d) {
            if (used || !dynamic_cast<W*>(&d))
                return before(d);
            used = true;
            ui.onDialog = before; // dialogs the pop-up opens
            use(&d);
            return int(QDialog::Rejected);
        };
        entry(m);
        ui.onDialog = before;
        if (!used)
            use(nullptr); // it did not open
    };
}

QString FirstKey(const QString& database, const QString& sql)
{
    DbConnectionPtr c = TestCluster::Connect(database);
    Recordset rs;
    c->Query(sql, {}, &rs);
    return rs.Eof() ? QString() : rs.Value(0).toString();
}

// The caller-ID window on one of its tabs, its list that tab's grid.
Row CallerIdTab(int tab, const char* caption, Spread* popCID큰창::*grid)
{
    Row row{.name = QStringLiteral("popCID큰창 (%1)").arg(caption), .group = 7};
    row.open = [](frmMain&, ScriptedSeams&, const Use& use) {
        gCidOn = 1; // the line on: the histories list what it logged
        popCID큰창::Show();
        use(&popCID큰창::instance());
        gCidOn = 0;
    };
    row.recipe = [tab](QWidget& w) { QTest::mouseClick(static_cast<popCID큰창&>(w).메뉴선택[size_t(tab)], Qt::LeftButton); };
    row.list = [grid](QWidget& w) { return static_cast<popCID큰창&>(w).*grid; };
    return row;
}

// The first column of the list whose heading names an amount, the purchase amount before others.
int AmountColumn(Spread& g)
{
    for (const QString& heading : {QStringLiteral("매입금액"), QStringLiteral("금액")})
        for (int c = 1; c <= g.MaxCols(); ++c)
            if (!g.ColHidden(c) && g.ColWidth(c) > 0 && g.GetText(c, 0).trimmed().contains(heading))
                return c;
    return 0;
}

// The forwarder transport history: a forwarder chosen from the name list as a user does (its
// dispatches then show), 결제취소 before 운송료결제 (else it takes the settlement back), the
// settlement dialog confirmed; and in a row of its own an amount edited in place.
std::vector<Row> TransportHistory()
{
    Row row{.name = "frm운송현황", .group = 4, .pressFirst = {"결제취소"}, .pickAgain = true};
    row.recipe = [](QWidget& w) {
        auto* history = dynamic_cast<frm운송현황*>(&w);
        if (!history)
            return;
        history->compname->Edit().setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        UserKeys::Compose(QStringLiteral("한길"));
        Settle();
        UserKeys::Key(Qt::Key_Return); // the first name listed
        Settle();
    };
    row.list = [](QWidget& w) {
        auto* history = dynamic_cast<frm운송현황*>(&w);
        return history ? history->sp : nullptr;
    };
    row.answer = [](QDialog& d) -> std::optional<int> {
        auto* settle = dynamic_cast<pop완결체크처리*>(&d);
        if (!settle)
            return std::nullopt;
        QTest::mouseClick(&settle->버튼1->Inner(), Qt::LeftButton); // its question answered yes
        return d.result();
    };
    Row edit = row;
    edit.name = "frm운송현황 (금액 칸)";
    edit.open = [](frmMain& m, ScriptedSeams&, const Use& use) {
        m.HandleMenuCommand(1403);
        use(modMain::gTransportHistoryForwarder.data());
    };
    edit.buttons = false;
    edit.inPlaceName = "금액 칸 수정";
    edit.inPlace = [](QWidget&, Spread& g, int r) {
        const int col = AmountColumn(g);
        if (col == 0 || g.MaxRows() < r)
            return;
        DoubleClickCell(g, col, r);
        QWidget* editor = QApplication::focusWidget();
        if (!g.EditMode() || !editor)
            return;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("123000"));
        ClickCell(g, col == 1 ? 2 : 1, r == 1 ? 2 : 1); // the cursor leaves the cell
        Settle();
    };
    return {row, edit};
}

// A list of the order service shown by its window's 조회.
void ListOnRead(QWidget& w)
{
    QTest::mouseClick(&static_cast<OrderServiceList&>(w).버튼배열[0]->Inner(), Qt::LeftButton);
}

std::vector<Row> Table(const QString& companyDb)
{
    return {
        // group 1: dispatch, orders
        // a save stamps the dispatch with its time of change
        {.name = "frm배차일보", .group = 1, .changesOnSave = {"배차일보.수정시각"}},
        // each registration goes to the order board under a key of its own, stamped with its time
        {.name = "frm화주오더등록", .group = 1, .changesOnSave = {"ordboard.fidx", "ordboard.regdate", "ordboard.moddate"}},
        // a save stamps the order with its time of change
        {.name = "frm화물정보입력", .group = 1, .changesOnSave = {"화물오더.수정일시"}},
        {.name = "pop배차일보", .group = 1, .open = Modal<pop배차일보>([companyDb](frmMain&) {
             pop배차일보::EditDispatch(FirstKey(companyDb, "select 일련번호 from 배차일보 order by 일련번호 limit 1"));
         }), .changesOnSave = {"배차일보.수정시각"}},
        {.name = "pop화주오더등록", .group = 1, .open = Modal<pop화주오더등록>([](frmMain&) {
             pop화주오더등록::ShowOrder("A1");
         }), .leftOut = "no write command shown: its 삭제 is built hidden", .noWrite = true},
        {.name = "pop매출처별품목", .group = 1, .open = Modal<pop매출처별품목>([](frmMain&) { pop매출처별품목::ShowModal(); })},
        // group 2: registers
        {.name = "frm주선사등록", .group = 2},
        // 저장 clears the selection
        {.name = "frm사용자등록", .group = 2, .pickAgain = true},
        {.name = "frm차량등록", .group = 2},
        {.name = "frm거래처등록", .group = 2, .pickAgain = true},
        // group 3: invoicing, payments
        {.name = "frm거래명세서", .group = 3, .leftOut = "lists and prints; no write command of its own (its layout pop-up 출력폼 is not walked)", .noWrite = true},
        {.name = "frm세금계산서", .group = 3},
        {.name = "frm전자세금계산서", .group = 3, .tick = true},
        {.name = "pop전자세금계산서관리", .group = 3},
        // the claims show on 조회
        {.name = "frm카드결제처리", .group = 3, .recipe = ListOnRead, .tick = true},
        {.name = "frm간편결제처리", .group = 3, .recipe = ListOnRead, .tick = true},
        {.name = "frm카드결제결과", .group = 3, .leftOut = "a list of results: 조회, 인쇄, 엑셀로", .noWrite = true},
        {.name = "frm간편결제결과", .group = 3, .leftOut = "a list of results: 조회, 인쇄, 엑셀로", .noWrite = true},
        // the fees show on 조회
        {.name = "frm수수료내역", .group = 3, .recipe = ListOnRead, .tick = true},
        {.name = "frm가상계좌출금", .group = 3},
        // group 4: reports
        {.name = "frm수불현황", .group = 4, .leftOut = "a report: 조회, 인쇄, 엑셀로", .noWrite = true},
        {.name = "frm거래관리대장", .group = 4, .leftOut = "a report: 조회, 인쇄, 엑셀로", .noWrite = true},
        {.name = "frm거래대금조회", .group = 4, .leftOut = "a report: 조회, 인쇄, 엑셀로", .noWrite = true},
        {.name = "frm일일재무현황", .group = 4, .leftOut = "a report: 조회, 인쇄, 엑셀로", .noWrite = true},
        {.name = "frm화물운송실적보고", .group = 4, .leftOut = "a report and its filing file: 조회, 인쇄, 실적신고 파일생성", .noWrite = true},
        {.name = "frmRUV거래대금처리", .group = 4, .leftOut = "a report: 조회, 인쇄, 엑셀로, 이메일", .noWrite = true},
        TransportHistory()[0],
        TransportHistory()[1],
        // group 5: dormant windows
        {.name = "frm계산서발행원장", .group = 5, .leftOut = "a ledger report: 조회, 목록인쇄, 엑셀로, 집계표", .noWrite = true},
        {.name = "frm화물오더", .group = 5},
        {.name = "frm화주오더조회", .group = 5},
        {.name = "frm적립금관리", .group = 5},
        {.name = "frm포인트조회", .group = 5},
        {.name = "frm지급조회", .group = 5, .leftOut = "a list of payouts: 조회, 인쇄, 엑셀로, 인수증 확인", .noWrite = true},
        {.name = "frm통합조회", .group = 5, .leftOut = "a list: 조회, 인쇄, 엑셀로", .noWrite = true},
        {.name = "frm총지급결과조회", .group = 5, .leftOut = "a list: 조회, 인쇄, 엑셀로", .noWrite = true},
        {.name = "pop포인트출금", .group = 5, .open = Modal<pop포인트출금>([](frmMain& m) { pop포인트출금::ShowModal(&m); })},
        // a save stamps the member with its time of change
        {.name = "frm회원차량등록", .group = 5, .changesOnSave = {"차량관리.수정일자"}},
        {.name = "frm화물운송주선대장", .group = 5, .leftOut = "a register report: 조회, 인쇄, 엑셀로", .noWrite = true},
        {.name = "frm수탁증내역", .group = 5},
        {.name = "pop배차구분선택", .group = 5},
        {.name = "pop검색어설명", .group = 5, .leftOut = "a post-code search: 검색", .noWrite = true},
        {.name = "pop압축중", .group = 5, .leftOut = "a progress box: no button", .noWrite = true},
        {.name = "frmFTPDOWN", .group = 5, .leftOut = "fetches archive files from the file server (불러오기): no stored row", .noWrite = true},
        {.name = "frmRegStamp", .group = 5},
        // group 6: dormant receipts
        {.name = "frm거래대금처리", .group = 6},
        {.name = "frm수불관리", .group = 6},
        {.name = "frm거래처원장", .group = 6, .leftOut = "a report: 조회, 인쇄, 엑셀로", .noWrite = true},
        {.name = "frm개별거래처수불현황", .group = 6, .leftOut = "a report: 조회, 인쇄, 엑셀로", .noWrite = true},
        {.name = "frm전체거래처수불현황", .group = 6, .leftOut = "a report: 조회, 인쇄, 엑셀로", .noWrite = true},
        {.name = "frm부가세정산서", .group = 6, .leftOut = "a report: 검색", .noWrite = true},
        {.name = "frm단가표관리", .group = 6},
        {.name = "pop주선사정보", .group = 6},
        {.name = "pop발지착지", .group = 6, .leftOut = "a search of places: 조회", .noWrite = true},
        // group 7: caller-ID windows
        [] {
            // a contact opens with a double-click
            Row row = CallerIdTab(0, "주소록", &popCID큰창::주소록);
            row.pick = [](Spread& g, int r) {
                DoubleClickCell(g, 1, r);
            };
            return row;
        }(),
        CallerIdTab(1, "통화내역", &popCID큰창::통화내역),
        CallerIdTab(2, "문자내역", &popCID큰창::문자내역),
        // the notices of a received call and a received text, for the first ones logged
        {.name = "popCID알림", .group = 7, .open = [companyDb](frmMain&, ScriptedSeams&, const Use& use) {
             use(popCID알림::Open(FirstKey(companyDb, "select 발신번호 from cid번호리스트 order by 일련번호 limit 1"), "0212345678",
                                   FirstKey(companyDb, "select 일련번호 from cid번호리스트 order by 일련번호 limit 1")));
         }},
        {.name = "popSMS알림", .group = 7, .open = [companyDb](frmMain&, ScriptedSeams&, const Use& use) {
             const QString where = " from sms수발신내역 where 구분 = '수신' order by 일련번호 limit 1";
             use(popSMS알림::Open(FirstKey(companyDb, "select 발신번호" + where), FirstKey(companyDb, "select 문자내용" + where),
                                   FirstKey(companyDb, "select 일련번호" + where)));
         }},
        {.name = "popCID추가", .group = 7, .open = [](frmMain&, ScriptedSeams&, const Use& use) {
             popCID추가& w = popCID추가::Shared();
             w.show();
             use(&w);
         }},
        // 로그인 stores the account in its boxes for this machine (the password protected anew each time)
        {.name = "popOlleh회선관리", .group = 7,
         .open = [](frmMain&, ScriptedSeams&, const Use& use) {
             gCidOn = 0; // not logged in to the line: the account's boxes take typing
             use(popOlleh회선관리::Open());
             gCidOn = 0;
         },
         .alsoWrites = {"로그인"}, .changesOnSave = {"올레cid정보.비밀번호"}},
        // web pages
        {.name = "frmWebBrowser", .group = 7, .leftOut = "a web page: no stored row of its own", .noWrite = true},
        {.name = "frmWebMDIChild", .group = 7, .leftOut = "a web page: no stored row of its own", .noWrite = true},
        {.name = "frmWebBrowser_help", .group = 7, .leftOut = "a web page: no stored row of its own", .noWrite = true},
    };
}


// Another window, where the outage is met first: its 조회 reads through the runner, its 목록 loads
// a list as list windows do, its name box lists the names typed into it as search boxes do.
class Elsewhere : public QWidget {
public:
    enum Way { ByRead, ByListLoad, ByTypeAhead };
    Elsewhere()
    {
        auto* layout = new QVBoxLayout(this);
        read = new QPushButton(QStringLiteral("조회"), this);
        load = new QPushButton(QStringLiteral("목록"), this);
        grid = new Spread(this);
        name = new rTextBox(this);
        names = new ListBox(this);
        names->hide();
        for (QWidget* w : {static_cast<QWidget*>(read), static_cast<QWidget*>(load), static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(name)})
            layout->addWidget(w);
        modSpdSearch::TypeAhead lookup;
        lookup.query = [](const QString& typed, bool) {
            return modSpdSearch::NameQuery{"select 거래처명 as vName from 거래처정보 where 거래처명 like ? escape '\\' "
                                           "order by 거래처명",
                                           {modSpdSearch::LikeContains(typed)}};
        };
        modSpdSearch::BindTypeAhead(*name, *names, lookup);
        list = std::make_unique<ListLoad>(*this, *grid, nullptr);
        QObject::connect(read, &QPushButton::clicked, this, [] {
            Recordset rs;
            Runner().Open(rs, modMain::gCompanyDb, "select count(*) from 거래처정보");
        });
        QObject::connect(load, &QPushButton::clicked, this, [this] {
            list->Fetch(modMain::gCompanyDb, [](DbConnection& db) { FetchColumns(db, "select 거래처명 from 거래처정보"); });
        });
    }
    QPushButton* read;
    QPushButton* load;
    Spread* grid;
    rTextBox* name;
    ListBox* names;
    std::unique_ptr<ListLoad> list;
};

// The text a user sees in a text box.
QString BoxText(QWidget* box)
{
    if (auto* e = qobject_cast<QLineEdit*>(box))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(box))
        return p->toPlainText();
    if (auto* t = qobject_cast<QTextEdit*>(box))
        return t->toPlainText();
    return {};
}

const QString kMarker = QStringLiteral("7");

// A box a marker was typed into, and its text before.
struct Typed {
    QPointer<QWidget> box;
    QString before;
};

// The box focused as a user clicks into it, the caret at its end (false: it takes no focus).
bool FocusEnd(QWidget* box)
{
    box->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    if (QApplication::focusWidget() != box)
        return false;
    UserKeys::Key(Qt::Key_End, qobject_cast<QLineEdit*>(box) ? Qt::NoModifier : Qt::ControlModifier);
    return true;
}

// A marker typed at the end of every text box of the window a user can type into (shown, enabled,
// not read-only, not a grid's cell, a drop-down's or a date box's edit): a write that carries the
// boxes then changes what is stored.
std::vector<Typed> TypeMarkers(QWidget& window)
{
    auto inner = [&](QWidget* box) {
        for (QWidget* p = box->parentWidget(); p && p != &window; p = p->parentWidget())
            if (dynamic_cast<Spread*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))
                return true;
        return false;
    };
    QList<QPointer<QWidget>> boxes;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != window.window() || inner(w))
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly())
            boxes << w;
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w); p && !p->isReadOnly())
            boxes << w;
        else if (auto* t = qobject_cast<QTextEdit*>(w); t && !t->isReadOnly())
            boxes << w;
    }
    std::vector<Typed> typed;
    for (const QPointer<QWidget>& box : boxes) {
        if (!box || !box->isVisible() || !box->isEnabled())
            continue;
        const QString before = BoxText(box);
        if (!FocusEnd(box))
            continue; // a user cannot type into it
        UserKeys::Type(kMarker);
        Settle();
        if (box && BoxText(box) == before + kMarker)
            typed.push_back({box, before});
    }
    return typed;
}

// The markers still in their boxes deleted again, as a user deletes what they typed (a box the
// window filled again meanwhile is left as it is).
void TakeBackMarkers(const std::vector<Typed>& typed)
{
    for (const Typed& t : typed) {
        if (!t.box || !t.box->isVisible() || !t.box->isEnabled() || BoxText(t.box) != t.before + kMarker)
            continue;
        if (!FocusEnd(t.box))
            continue;
        UserKeys::Key(Qt::Key_Backspace);
        Settle();
    }
}

// Whether a message is the guard's refusal of a write.
bool IsRefusal(const QString& text)
{
    return text.section('\n', 0, 0).endsWith(QStringLiteral("아무것도 저장하지 않았습니다."));
}

// The window's own re-read buttons (조회, 새로고침), shown and enabled: a window may have more than
// one (its list's, a search's).
QStringList RereadButtons(QWidget& w)
{
    QStringList out;
    for (const QPointer<QAbstractButton>& b : PressableButtons(&w))
        if (WindowReads::IsRereadCaption(b->text()))
            out << b->objectName() + '\x1f' + b->text();
    return out;
}

} // namespace

// ------------------------------------------------------------------ the sweep

class OutageSweepTest : public ProxiedDbTest<DemoDbTest>, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        frmWebBrowser::PrepareWebEngine();
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
        ProxiedDbTest<DemoDbTest>::SetUp();
        gLoginId = "kim";
        gUserName = "김배차";
        gUserTradeName = "데모운수";
        gOrderBusinessNo = "1234567890";
        gMachineGuid = "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";
        gVirtualAccount = "79012345678901";
        gSettingIniPath = SettingIni();
        // the order windows' staff lists
        Query(companyDb, "insert into 로그인 (아이디, 사용자명, 연락처) values ('kim', '김배차', '010-1111-2222'), "
                         "('lee', '이배차', '010-5555-6666') on conflict do nothing");
        ShippedWindows::Register();
        // an e-tax account stored, that a save of empty boxes would blank
        Query(centralDb, "update 거래처 set 바로빌사업자 = '1234567890', 바로빌아이디 = 'demobill', 연동개시일자 = '2026-01-01', "
                         "Email = 'bill@demo.kr' where 회사아이디 = ?", {companyId});
        // the user's own column layouts, that a click into a list whose layout was not read would empty
        Query(companyDb, "insert into 출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) "
                         "select 'kim', 구분, 제목, 순서배열, 길이배열 from 출력폼 where 사용자 = '기본' on conflict do nothing");
        // contacts of the address book with every field the contact panel shows stored
        Query(companyDb, "update cid사용자리스트 set 담당자 = '담당' || 업체명, 메모 = '메모' || 수신번호, "
                         "차량번호 = coalesce(nullif(차량번호, ''), '서울80바' || right(수신번호, 4))");
        // two orders of the window's day on the order board, each with its own places, money and memo
        Query(centralDb,
              "insert into 화물오더 (일련번호, 작성회사아이디, 주선사아이디, 작성아이디, 기록시간, 상차지, 하차지, 상차요청일시, "
              "하차요청일시, 후불, 수수료, 메모, 상차권역, 하차권역, 차량톤수, 차종, 상하차방법, 거래처명, 연락처) values "
              "('26121699001', ?, ?, 'kim', '2026-12-16 08:00', '서울 강남', '부산 해운대', '2026-12-16 10:00', "
              "'2026-12-16 18:00', 250000, 20000, '첫째 오더', '서울 ', '부산 ', '5t', '윙', '지게차', '한빛물산', "
              "'010-2222-3333'), "
              "('26121699002', ?, ?, 'kim', '2026-12-16 08:30', '인천 남동', '대구 달서', '2026-12-16 11:00', "
              "'2026-12-16 17:00', 180000, 15000, '둘째 오더', '인천 ', '대구 ', '1t', '카고', '수작업', '우리식품', "
              "'010-4444-5555')",
              {companyId, companyId, companyId, companyId});
        // two shipper orders of the window's day in the order reception, listed under the user's layout
        Query(companyDb, "insert into 화주출력폼 (사용자, 구분, 제목, 순서배열, 길이배열) values ('kim', '배차일보', '배차일보', "
                         "'1,2,5,7,14,15,16,21,', '1000,1500,1200,1200,1300,1000,1000,700,') on conflict do nothing");
        Query(companyDb, "insert into 화주배차일보 (일련번호, 날짜, 매출처, 상차지, 하차지, 품목, 중량, 차종, 매입금액, 착불금, 수수료, "
                         "메모, 상차일, 하차일) values "
                         "('20261216-0001', '2026-12-16', '우리식품', '평택항', '부산항', '냉장식품', '4.5톤', '카고', 350000, "
                         "20000, 5000, '첫째 주문', '2026-12-16,09,30', '2026-12-17,,'), "
                         "('20261216-0002', '2026-12-16', '동방제지(주)', '인천항', '대구', '지류', '9톤', '윙바디', 420000, 0, "
                         "8000, '둘째 주문', '2026-12-16,10,00', '2026-12-16,,')");
        // two member vehicles of the company, each with its own driver, size and bank account
        Query(centralDb,
              "insert into 차량관리 (전화번호, 차량번호, 소속회사, 기사명, 톤수, 차종, 활동상태, 은행명, 계좌번호, 최초등록일자, "
              "최초등록자명) values "
              "('01055556666', '경기90사5678', ?, '박기사', '5톤', '카고', '정회원', '신한은행', '222-22-2222', '2026-12-01', '관리자'), "
              "('01011112222', '서울80바1234', ?, '최기사', '1톤', '윙바디', '임시회원', '국민은행', '111-11-1111', '2026-12-02', '관리자')",
              {companyId, companyId});
        // two calls and two texts of the window's day in the caller-ID histories (shown while the
        // line is on); the one-time repair of received texts already run
        Query(companyDb, "update cid_received_sms_repair_state set done_at = localtimestamp");
        // this machine's caller-ID account, its password kept protected
        gTelApiKey = "DEMO-LINE-KEY";
        Config::SetOverride("db/secret_key", "sweep-secret-key");
        Query(centralDb, "insert into 올레CID정보 (과금아이디, 로그인아이디, 아이디, 비밀번호, 전화번호) values (?, ?, ?, ?, ?)",
              {companyId, gMachineGuid, "line01", Password::ProtectWithKey("pw-secret", "sweep-secret-key"), "0212345678"});
        Query(companyDb, "insert into cid번호리스트 (일련번호, 수신시각, 발신번호, 수신번호, 결과, 메모) values "
                         "('SWEEP-1', '2026-12-16 08:10', '0316527780', '0226617300', 1, '첫 통화'), "
                         "('SWEEP-2', '2026-12-16 08:40', '0328154420', '0226617300', 0, '둘째 통화')");
        Query(companyDb, "insert into sms수발신내역 (일련번호, 수신시각, 구분, 발신번호, 수신번호, 문자내용, 결과, 메모) values "
                         "('SWEEP-SMS-1', '2026-12-16 08:15', '발신', '0226617300', '01047281155', '상차 안내', '발신', '첫 문자'), "
                         "('SWEEP-SMS-2', '2026-12-16 08:45', '수신', '01093302871', '0226617300', '상차 완료', null, '둘째 문자')");
        orders.Configure();
        site.Configure(); // the payment and deletion pages on a site of their own
        // the tax-invoice service with its book, and the company's account there
        baro.UseInSettings();
        Config::SetOverride("barobill/certkey", "6F9619FF-8B86-D011-B42D-00C04FC964FF");
        gTaxInvoiceCorpNo = "1234567890";
        gTaxInvoiceUserId = "demobill";
        gTaxInvoicePassword = "baro-pw-1";
        orders.SetListRows("ORDER_LIST_PRIVATE", TwoOrders());
        orders.SetListRows("ORDER_LIST_SINGLE", {TwoOrders().back()});
        // two fees to pick between
        auto fee = [](const QString& idx, const QString& amount) {
            return FakeOrderService::Row{{"IDX", idx}, {"fromStrtDt", "2026-12-01"}, {"from1", "인천"}, {"to1", "대구"},
                                         {"memName", "박기사"}, {"memPhoneStr", "010-3333-4444"}, {"reqCmsinPay", amount},
                                         {"alsunsoPayRsltdt", ""}, {"alsunsoAccNum", ""}, {"alsunsoPayRslt", "0"}};
        };
        orders.SetListRows("SUSU_LIST", {fee("1", "15,000"), fee("2", "1,100")});
        // two claims of vehicle owners to pay by card or delete, in each payment window
        auto claim = [](const QString& idx, const QString& payment, const QString& biz, const QString& order) {
            return FakeOrderService::Row{{"IDX", idx}, {"newName", "r.jpg"}, {"fidx", "F" + idx}, {"saupjaNum", biz},
                                         {"orderID", order}, {"baechaApp", "화물앱"}, {"fromStrtDt", "2026-12-01"},
                                         {"from1", "서울 강서구"}, {"to1", "부산 강서구"}, {"memName", "김기사"},
                                         {"memPhoneStr", "010-1111-2222"}, {"carNum", "서울88자1357"}, {"carName", "카고"},
                                         {"carWeigh", "5톤"}, {"payment", payment}, {"vat", "1,000"},
                                         {"regDate", "2026-12-02 10:00"}, {"result", "0"}, {"memo", "메모" + idx},
                                         {"issueBill", "1"}};
        };
        for (const char* list : {"REQUEST_LIST", "EASYREQUEST_LIST"})
            orders.SetListRows(list, {claim("101", "50,000", "1234567890", "A1"), claim("102", "10,000", "2345678901", "B2")});
        // a second business profile beside the default one
        Query(companyDb, "insert into 주선사정보 (사용자상호, 전화번호, 사업자번호, 대표자명, 기본사용자, 은행, 계좌번호, 예금주) "
                         "values ('둘째운수', '02-3333-4444', '222-33-44444', '김둘째', 0, '신한은행', '110-22-333', '둘째운수')");
        databases = {{"company", companyDb}, {"central", centralDb}, {"vacs", vacsDb}};
        // the databases as the sweep starts, kept to put them back after a run that changed them
        for (const Database& db : databases)
            CopyDatabase(db.name, db.name + "_sweep");
    }
    void TearDown() override
    {
        proxy.Up();
        frmMain::reset();
        popCID큰창::reset();
        for (const Database& db : databases)
            TestCluster::Drop(db.name + "_sweep");
        Config::ClearOverrides();
        ProxiedDbTest<DemoDbTest>::TearDown();
    }

    Requests RequestsSoFar() const { return {orders.Requests().size(), site.Requests().size(), baro.Calls().size()}; }

    // What a run changed: the databases' rows, and what the outside services were asked to write
    // (the order service's orders, the payment and deletion pages, the tax invoices).
    Changes Changed(const Snapshot& before, const Row& row, const Requests& from)
    {
        Changes out = Compare(before, TakeSnapshot(databases, row.changesOnSave));
        if (TableChange sent = OrderServiceWrites(orders, from.orders); !sent.added.isEmpty())
            out["orderservice.orders"] = sent;
        if (TableChange sent = ProductSiteWrites(site, from.site); !sent.added.isEmpty())
            out["productsite.requests"] = sent;
        if (TableChange sent = TaxInvoiceWrites(baro, from.taxInvoices); !sent.added.isEmpty())
            out["taxinvoice.calls"] = sent;
        return out;
    }

    // A copy of a database (the program's connections to it cut first).
    void CopyDatabase(const QString& from, const QString& to)
    {
        proxy.Down();
        auto admin = TestCluster::Connect("postgres");
        for (int attempt = 0;; ++attempt) {
            try {
                Schema::DropDatabase(*admin, to);
                Schema::CreateDatabase(*admin, to, from);
                break;
            } catch (const DbError& e) {
                // the cut connections' backends may not have ended yet
                if (attempt > 50) {
                    ADD_FAILURE() << "copy " << from.toStdString() << ": " << e.description().toStdString();
                    break;
                }
                QTest::qWait(100);
            }
        }
        proxy.Up();
    }
    // The databases changed by a run put back as the sweep found them.
    void PutBack(const Snapshot& pristine)
    {
        const Snapshot now = TakeSnapshot(databases, {});
        for (const Database& db : databases) {
            const QString prefix = db.label + ".";
            bool changed = false;
            for (const auto& [t, rows] : now)
                if (t.startsWith(prefix)) {
                    auto p = pristine.find(t);
                    changed |= p == pristine.end() || p->second.hash != rows.hash;
                }
            if (!changed)
                continue;
            proxy.Down();
            auto admin = TestCluster::Connect("postgres");
            Schema::DropDatabase(*admin, db.name);
            Schema::CreateDatabase(*admin, db.name, db.name + "_sweep");
            proxy.Up();
        }
    }

    enum class Step {
        ServerUp, SecondByClick, SecondByKey, OpenedDuringOutage, PickedByClick, PickedByKey,
        OpenedAfterOutageElsewhere, OpenedAfterTypeAheadElsewhere, PickedAfterOutageElsewhere,
        ReadAgainAfterOpeningOutage
    };

    static QString StepName(Step s)
    {
        switch (s) {
        case Step::ServerUp: return "the server up all along, the first row clicked";
        case Step::SecondByClick: return "the server up all along, the first row clicked, then the second";
        case Step::SecondByKey: return "the server up all along, the first row clicked, then the Down key";
        case Step::OpenedDuringOutage: return "opened during an outage, first row clicked once back";
        case Step::PickedByClick: return "record A shown, the second row clicked during an outage";
        case Step::PickedByKey: return "record A shown, the Down key in the list during an outage";
        case Step::OpenedAfterOutageElsewhere:
            return "the outage met first by another window's 조회, then opened, first row clicked once back";
        case Step::OpenedAfterTypeAheadElsewhere:
            return "the outage met first by a name typed into another window's search box and Enter, then opened, "
                   "first row clicked once back";
        case Step::PickedAfterOutageElsewhere:
            return "record A shown, the outage met first by a list loaded elsewhere, the second row clicked";
        case Step::ReadAgainAfterOpeningOutage:
            return "opened during an outage, its own 조회 once back, first row clicked";
        }
        return {};
    }

    // The window's list: the row's, else its shown grid with rows, else its largest shown grid (a
    // list that has not loaded).
    static Spread* ListOf(QWidget& w, const Row& row)
    {
        if (row.list)
            return row.list(w);
        Spread* largest = nullptr;
        for (Spread* g : w.findChildren<Spread*>()) {
            if (!g->isVisible())
                continue;
            if (g->MaxRows() > 0)
                return g;
            if (!largest || g->width() * g->height() > largest->width() * largest->height())
                largest = g;
        }
        return largest;
    }
    // The first shown column whose cell a click only selects (not a check box or a button).
    static int ClickColumn(Spread& g, int row)
    {
        for (int c = 1; c <= g.MaxCols(); ++c) {
            if (g.ColHidden(c) || g.ColWidth(c) <= 0)
                continue;
            const CellType t = g.Format(c, row).type;
            if (t != CellType::CheckBox && t != CellType::Button && t != CellType::ComboBox)
                return c;
        }
        return 1;
    }
    // A click on the row's cell; on an empty list, a click into it where its first row would be.
    static void ClickRow(Spread& g, int row)
    {
        if (g.MaxRows() >= row)
            return ClickCell(g, ClickColumn(g, row), row);
        QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(8, 8));
        QApplication::processEvents();
    }

    struct Outcome {
        bool opened = false;
        bool reached = false; // the step could be taken (a list with the rows it needs)
        QStringList refused; // what the guard said refusing a write command
        int rows = 0;         // the list's rows when the first was clicked
        QStringList pressed, shown; // the write commands pressed; every shown button
        // write commands that carried the typed markers with the guard's leave: the window read
        // whole in the command itself (the stored rows then hold what was typed)
        QStringList typedWritten;
        std::optional<Changes> beforeTypedWrite; // what the run had changed before that command
    };

    // One run of the steps on a fresh window; the databases as the run left them are compared by
    // the caller.
    Outcome Run(frmMain& m, const Row& row, Step step, bool press = true, const Snapshot* before = nullptr,
                Requests requests = {})
    {
        Outcome out;
        // the row's dialogs answered as a user answers them, the others as before
        struct Answering {
            ScriptedSeams& ui;
            const std::function<int(QDialog&)> before = ui.onDialog;
            ~Answering() { ui.onDialog = before; }
        } answering{ui()};
        if (row.answer)
            ui().onDialog = [&row, before = answering.before](QDialog& d) {
                const std::optional<int> answered = row.answer(d);
                return answered ? *answered : before(d);
            };
        const bool openedInOutage = step == Step::OpenedDuringOutage || step == Step::OpenedAfterOutageElsewhere
                                    || step == Step::OpenedAfterTypeAheadElsewhere || step == Step::ReadAgainAfterOpeningOutage;
        const bool outage = step == Step::PickedByClick || step == Step::PickedByKey || step == Step::PickedAfterOutageElsewhere;
        const bool typing = step == Step::OpenedDuringOutage || step == Step::OpenedAfterOutageElsewhere
                            || step == Step::OpenedAfterTypeAheadElsewhere || step == Step::PickedAfterOutageElsewhere;
        const bool byClick = step == Step::PickedByClick || step == Step::SecondByClick
                             || step == Step::PickedAfterOutageElsewhere;
        if (openedInOutage)
            proxy.Down();
        if (step == Step::OpenedAfterOutageElsewhere)
            MeetOutageElsewhere(Elsewhere::ByRead);
        if (step == Step::OpenedAfterTypeAheadElsewhere)
            MeetOutageElsewhere(Elsewhere::ByTypeAhead);
        auto steps = [&](QWidget* opened) {
            QPointer<QWidget> w = opened;
            Settle();
            if (openedInOutage)
                proxy.Up();
            if (!w)
                return;
            out.opened = true;
            if (row.recipe)
                row.recipe(*w);
            Settle();
            if (step == Step::ReadAgainAfterOpeningOutage) {
                const QStringList again = RereadButtons(*w);
                if (again.isEmpty()) {
                    Close(m, w);
                    return; // not reached: no re-read of its own
                }
                // each once, found again after the one before (a re-read may rebuild the window)
                for (const QString& which : again)
                    for (const QPointer<QAbstractButton>& b : w ? PressableButtons(w) : QList<QPointer<QAbstractButton>>())
                        if (b && b->objectName() + '\x1f' + b->text() == which) {
                            QTest::mouseClick(b, Qt::LeftButton);
                            Settle();
                            break;
                        }
                if (!w)
                    return;
            }
            for (const QPointer<QAbstractButton>& b : PressableButtons(w))
                out.shown << b->text().simplified();
            Spread* list = w ? ListOf(*w, row) : nullptr;
            out.rows = list ? list->MaxRows() : 0;
            auto pick = [&](Spread& g, int r) {
                if (row.pick && g.MaxRows() >= r)
                    row.pick(g, r);
                else
                    ClickRow(g, r);
            };
            if (step == Step::ServerUp || openedInOutage) {
                if (list)
                    pick(*list, 1);
                out.reached = true;
            } else if (list && list->MaxRows() >= 2) {
                QPointer<Spread> g = list;
                pick(*g, 1);
                Settle();
                if (outage)
                    proxy.Down();
                if (step == Step::PickedAfterOutageElsewhere)
                    MeetOutageElsewhere(Elsewhere::ByListLoad);
                if (g && byClick) {
                    pick(*g, 2);
                } else if (g) {
                    g->setFocus(Qt::OtherFocusReason);
                    QApplication::processEvents();
                    if (QWidget* f = QApplication::focusWidget())
                        QTest::keyClick(f, Qt::Key_Down);
                }
                Settle();
                if (outage)
                    proxy.Up();
                out.reached = true;
            }
            Settle();
            const int picked = openedInOutage || step == Step::ServerUp ? 1 : 2; // the record's row
            const QPointer<Spread> shownList = list;
            if (row.tick && list && w)
                TickRow(*list, picked);
            if (!w || !out.reached || !press) {
                for (const QPointer<QAbstractButton>& b : press ? QList<QPointer<QAbstractButton>>() : WriteCommands(w, row.alsoWrites))
                    out.pressed << b->text().simplified(); // the write commands it shows
                Close(m, w);
                return;
            }
            // each write command once, in the order they stand; a window that closed is done
            QStringList shownCaptions, captions;
            for (const QPointer<QAbstractButton>& b : row.buttons ? WriteCommands(w, row.alsoWrites)
                                                                  : QList<QPointer<QAbstractButton>>())
                shownCaptions << b->text().simplified();
            for (const QString& first : row.pressFirst)
                if (shownCaptions.contains(first))
                    captions << first;
            for (const QString& caption : shownCaptions)
                if (!captions.contains(caption))
                    captions << caption;
            if (row.inPlace)
                captions << row.inPlaceName;
            for (const QString& caption : captions) {
                if (!w)
                    break;
                // the record clicked again, as a user does once a command has cleared the selection
                if (row.pickAgain && caption != captions.first() && shownList && shownList->MaxRows() >= picked) {
                    pick(*shownList, picked);
                    Settle();
                    if (!w)
                        break;
                }
                // a write the guard would refuse carries what the user typed: if it ran from what the
                // window never read, the stored rows change (a window read whole writes what it shows)
                // (and taken back once it was refused: the next command then writes what was read)
                const std::vector<Typed> typed = typing && WindowReads::Unread(w) ? TypeMarkers(*w) : std::vector<Typed>();
                if (!w)
                    break;
                const qsizetype told = ui().messages.size();
                const std::optional<Changes> sofar =
                    typed.empty() || !before ? std::nullopt : std::optional<Changes>(Changed(*before, row, requests));
                if (row.inPlace && caption == row.inPlaceName) {
                    out.pressed << caption;
                    if (shownList)
                        row.inPlace(*w, *shownList, picked);
                    Settle();
                }
                for (const QPointer<QAbstractButton>& b : WriteCommands(w, row.alsoWrites))
                    if (b && b->text().simplified() == caption) {
                        out.pressed << caption;
                        QTest::mouseClick(b, Qt::LeftButton);
                        Settle();
                        AwaitPaymentPages();
                        break;
                    }
                // not refused, and the command's own reads left nothing unread: the guard let the
                // write carry what was typed, as it would with the server up
                if (!typed.empty() && w && !WindowReads::Unread(w)
                    && std::none_of(ui().messages.begin() + told, ui().messages.end(),
                                    [](const ShownMessage& m) { return IsRefusal(m.text); }))
                {
                    out.typedWritten << caption;
                    out.beforeTypedWrite = sofar;
                    break; // what is stored now holds what was typed
                }
                TakeBackMarkers(typed);
            }
            for (const ShownMessage& shown : ui().messages)
                if (IsRefusal(shown.text))
                    out.refused << shown.text;
            ui().messages.clear();
            Close(m, w);
        };
        if (row.open) {
            row.open(m, ui(), steps);
        } else {
            QWidget* w = nullptr;
            for (const Opened& o : RegisteredWindows(m))
                if (o.name == row.name)
                    w = o.open();
            steps(w);
        }
        proxy.Up();
        Settle();
        return out;
    }

    // The row's check box ticked as a user clicks it (a row without one is left).
    static void TickRow(Spread& g, int row)
    {
        if (g.MaxRows() < row)
            return;
        for (int c = 1; c <= g.MaxCols(); ++c)
            if (!g.ColHidden(c) && g.Format(c, row).type == CellType::CheckBox) {
                ClickCell(g, c, row);
                Settle();
                return;
            }
    }
    // A payment page opened by a command has sent what it posts once it has loaded: then it goes.
    static void AwaitPaymentPages()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* page = dynamic_cast<WebView*>(top); page && page->objectName() == "PaymentPage") {
                EXPECT_TRUE(QTest::qWaitFor([page] { return page->LoadsFinished() > 0; }, 30000));
                delete page;
            }
    }

    // The outage met in another window first (its 조회, its list loaded, or a name typed into its
    // search box and Enter): the connections are then known broken and the reopen has failed.
    void MeetOutageElsewhere(Elsewhere::Way way)
    {
        Elsewhere other;
        other.show();
        QApplication::processEvents();
        if (way == Elsewhere::ByTypeAhead) {
            other.name->SetFocus();
            QApplication::processEvents();
            UserKeys::Compose(QStringLiteral("동방"));
            Settle();
            UserKeys::Key(Qt::Key_Return);
        } else {
            QTest::mouseClick(way == Elsewhere::ByListLoad ? other.load : other.read, Qt::LeftButton);
        }
        Settle();
    }

    std::vector<Database> databases;
    FakeOrderService orders;
    FakeProductSite site;
    fakebaro::FakeBarobill baro;
    fakebaro::InvoiceBook book{baro};
};

TEST_P(OutageSweepTest, NoWindowWritesWhatItHasNotRead)
{
    frmMain& m = ShowMainWindow();
    DialogUnblocker unblock(ui());

    const Snapshot pristine = TakeSnapshot(databases, {});
    QStringList faults;
    int covered = 0, withWrite = 0;
    for (const Row& row : Table(companyDb)) {
        if (row.group != GetParam())
            continue;
        if (!row.leftOut.isEmpty()) {
            std::printf("  %s: left out (%s)\n", qPrintable(row.name), qPrintable(row.leftOut));
            withWrite += !row.noWrite;
            if (row.noWrite) {
                const Outcome o = Run(m, row, Step::ServerUp, false);
                if (!o.pressed.isEmpty())
                    faults << row.name + ": said to have no write command, shows " + o.pressed.join(", ");
            }
            continue;
        }
        SCOPED_TRACE(row.name.toStdString());
        const Snapshot before = row.changesOnSave.isEmpty() ? pristine : TakeSnapshot(databases, row.changesOnSave);
        // what the clicks change with the server up: record A shown, or B picked after it
        std::map<Step, Changes> up;
        Outcome control;
        for (Step step : {Step::ServerUp, Step::SecondByClick, Step::SecondByKey}) {
            const Requests requests = RequestsSoFar();
            const Outcome o = Run(m, row, step);
            up[step] = Changed(before, row, requests);
            PutBack(pristine);
            if (step == Step::ServerUp)
                control = o;
        }
        if (!control.opened) {
            faults << row.name + ": opens nothing with the server up";
            continue;
        }
        if (control.pressed.isEmpty()) {
            faults << row.name + ": no write command found (shows " + control.shown.join(", ")
                          + "): give it the recipe that reaches them, or say why it has none";
            continue;
        }
        ++withWrite;
        ++covered; // walked
        const Changes& shownA = up[Step::ServerUp];
        std::printf("  %s (%d rows): %s%s\n", qPrintable(row.name), control.rows, qPrintable(control.pressed.join(", ")),
                    shownA.empty() ? "" : qPrintable("; with the server up it changes\n" + Show(shownA)));
        for (Step step : {Step::OpenedDuringOutage, Step::PickedByClick, Step::PickedByKey, Step::OpenedAfterOutageElsewhere,
                          Step::OpenedAfterTypeAheadElsewhere, Step::PickedAfterOutageElsewhere,
                          Step::ReadAgainAfterOpeningOutage}) {
            const Requests requests = RequestsSoFar();
            const Outcome o = Run(m, row, step, true, &before, requests);
            const Changes got = o.beforeTypedWrite ? *o.beforeTypedWrite : Changed(before, row, requests);
            PutBack(pristine);
            if (!o.reached) {
                std::printf("    %s: not taken (%s)\n", qPrintable(StepName(step)),
                            !o.opened                                   ? "it does not open during an outage"
                            : step == Step::ReadAgainAfterOpeningOutage ? "no 조회 of its own"
                                                                        : "the list has fewer than two rows");
                continue;
            }
            // read again whole: the window writes again
            if (step == Step::ReadAgainAfterOpeningOutage && !o.refused.isEmpty() && !row.refusedAfterReread.isEmpty()) {
                std::printf("    %s: refused, still open (%s)\n", qPrintable(StepName(step)), qPrintable(row.refusedAfterReread));
            } else if (step == Step::ReadAgainAfterOpeningOutage && !o.refused.isEmpty()) {
                faults << QStringLiteral("%1, %2, pressed %3: refused after its own 조회 (%4)")
                              .arg(row.name, StepName(step), o.pressed.join(", "), o.refused.join(" / "));
                continue;
            }
            if (!o.typedWritten.isEmpty())
                std::printf("    %s: %s wrote what was typed, the window read whole by the command's own reads "
                            "(compared up to it)\n",
                            qPrintable(StepName(step)), qPrintable(o.typedWritten.join(", ")));
            // what the window then shows is A (the pick could not be read) or B (read once back)
            const Changes& shownB = up[step == Step::PickedByKey ? Step::SecondByKey : Step::SecondByClick];
            const bool picked = step == Step::PickedByClick || step == Step::PickedByKey || step == Step::PickedAfterOutageElsewhere;
            const bool held = WithinExpected(got, shownA) || (picked && WithinExpected(got, shownB));
            if (!held)
                faults << QStringLiteral("%1, %2, pressed %3:\n%4\n  (the server up all along, A shown:\n%5)")
                              .arg(row.name, StepName(step), o.pressed.join(", "), Show(got),
                                   shownA.empty() ? QStringLiteral("  no change") : Show(shownA));
        }
    }
    std::printf("windows covered: %d / windows with a write: %d\n", covered, withWrite);
    EXPECT_TRUE(faults.isEmpty()) << "stored rows changed after an outage:\n" << faults.join("\n").toStdString();
}

const char* const kGroups[] = {"", "DispatchAndOrders", "Registers", "InvoicingAndPayments", "Reports",
                               "DormantWindows", "DormantReceipts", "CallerIdAndWebPages"};

INSTANTIATE_TEST_SUITE_P(Windows, OutageSweepTest, ::testing::Range(1, 8),
                         [](const ::testing::TestParamInfo<int>& group) { return std::string(kGroups[group.param]); });

// The table names every window the program registers, the forwarder transport history and the
// caller-ID windows; its figure: the windows walked of those with a write.
class OutageSweepTableTest : public VelquenTest {};

TEST_F(OutageSweepTableTest, NamesEveryWindowOfTheProgram)
{
    ShippedWindows::Register();
    const std::vector<Row> table = Table(QString());
    QSet<QString> named;
    int covered = 0, withWrite = 0;
    for (const Row& row : table) {
        named.insert(row.name.section(" (", 0, 0));
        EXPECT_TRUE(row.group >= 1 && row.group <= 7) << row.name.toStdString();
        covered += row.leftOut.isEmpty();
        withWrite += row.leftOut.isEmpty() || !row.noWrite;
    }
    QStringList windows = WindowRegistry::TaskWindows() + WindowRegistry::Popups();
    windows << "frm운송현황" << "popCID큰창" << "popOlleh회선관리" << "popCID알림" << "popSMS알림" << "popCID추가"
            << "pop배차일보" << "pop화주오더등록" << "pop매출처별품목" << "pop포인트출금";
    for (const QString& name : windows)
        EXPECT_TRUE(named.contains(name)) << name.toStdString() << " has no row in the sweep";
    std::printf("windows covered: %d / windows with a write: %d\n", covered, withWrite);
}
