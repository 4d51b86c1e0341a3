// The order actions of frm화주오더등록: the grid's layout events, showing a listed order in the panel,
// linking completed orders into the dispatch report and undoing it, re-registering, copying,
// cancelling and deleting orders, and withdrawing an OMS cargo from the board.
#include "orders/frm화주오더등록.h"

#include "controls/IniColumnLayout.h"
#include "controls/RecordPick.h"
#include "controls/Spread.h"
#include "controls/rTextBox.h"
#include "orders/OrderForms.h"
#include "orders/OrderServiceRequest.h"
#include "shell/Busy.h"
#include "shell/Db.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <QComboBox>
#include <QTabBar>

#include <set>

using namespace modMain;
using OrderForms::SelectByText;

namespace {

void say(const QString& text)
{
    MsgBox(text, MsgIcon::Question);
}

bool ask(const QString& text)
{
    return MsgBox(text, MsgIcon::Question, MsgButtons::YesNo) == MsgResult::Yes;
}

// Raises a flag for a scope; it is lowered at every end.
struct Raised {
    // The destructor sets false and does not restore the earlier value, so a second Raised on the
    // same flag inside this scope would lower it too early.
    explicit Raised(bool& f) : flag(f) { flag = true; }
    ~Raised() { flag = false; }
    bool& flag;
};

// The amount of a cell: commas removed, then the leading number; empty or no number gives 0.
double amount(const QString& text)
{
    // "1,250,000" becomes 1250000; with the commas left in, the leading number would end at the
    // first one and give 1.
    return Vb::Val(QString(text).remove(','));
}

const char* const kNotLinked = "배차연동이 정상적으로 처리되지 않았습니다.";
const char* const kNotUnlinked = "배차연동 취소가 정상적으로 처리되지 않았습니다.";

// Sends an action on one order and tells how it ended unless it was done: not done (`notDone`), or,
// when its reply was lost, that it may have been done (the caller reloads the list).
void sendOrderAction(OrderServiceRequest& req, const char* notDone, const char* what)
{
    switch (req.SendAction()) {
    case OrderServiceRequest::Sent::Replied:
        if (!req.IsXml() || !req.ResultOk())
            say(QString::fromUtf8(notDone));
        return;
    case OrderServiceRequest::Sent::NotSent:
        say(QString::fromUtf8(notDone)); // after the data-error message
        return;
    case OrderServiceRequest::Sent::ReplyLost:
        say(QString::fromUtf8(what) + QStringLiteral(" 요청의 응답을 받지 못해 처리되었는지 알 수 없습니다.\n"
                                                     "처리되었을 수 있으니 목록을 다시 불러옵니다."));
        return;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The grid

void frm화주오더등록::wireOrderGrid()
{
    // A row is identified by the order key in the tag of its first column, the same tag that
    // ShownOrderRow and SelectedOrders read.
    pick_ = std::make_unique<RecordPick>(*sp, [this](int row) { return sp->CellTag(1, row).trimmed(); });
    sp->Click = [this](int col, int row) {
        if (row >= 1)
            pickOrder(col, row);
    };
    // an order that could not be shown keeps the cursor on the order shown
    sp->KeyDown = [this](short& k, short&) {
        if (sp->MaxRows() < 1)
            return;
        // Code 40 shows the order one row down and 38 the one above. Setting k to 0 swallows the
        // key when that order could not be shown, so the cursor does not move away from the
        // panel's order.
        if (k == 40) {
            if (sp->ActiveRow() + 1 <= sp->MaxRows()) {
                if (!pickOrder(sp->ActiveCol(), sp->ActiveRow() + 1))
                    k = 0;
                sp->setFocus();
            }
        } else if (k == 38 && sp->ActiveRow() > 1) {
            if (!pickOrder(sp->ActiveCol(), sp->ActiveRow() - 1))
                k = 0;
        }
    };
    sp->ColWidthChange = [this](int, int) { IniColumnLayout::SaveColumnWidths(*sp, kLayoutName); };
    sp->MouseUp = [this](short&, short&, float&, float&) { IniColumnLayout::SaveColumnLayout(*sp, kLayoutName); };
}

// Fields are addressed by number and the column is looked up on each call, so a field is still
// found after its column has moved. A field without a column, or a row outside the grid, reads as
// empty text.
QString frm화주오더등록::GridField(int field, int row) const
{
    const int col = FindGridColumnByField(field);
    if (col < 1 || row < 1 || row > sp->MaxRows())
        return {};
    return sp->GetText(col, row).trimmed();
}

// Gives the selected rows without duplicates, in the order of the selection blocks. On a grid of 6
// rows, the blocks 5 to 3 and 4 to 7 give 3, 4, 5, 6: the first is turned round, the second cut at
// the last row, and rows 4 and 5 are already in seen.
std::vector<int> frm화주오더등록::SelectedRows() const
{
    std::vector<int> rows;
    std::set<int> seen;
    for (int i = 0; i < sp->SelectionCount(); ++i) {
        int c = 0, r = 0, c2 = 0, r2 = 0;
        if (!sp->GetSelection(i, c, r, c2, r2))
            continue;
        if (r < 1 && r2 < 1) { // whole columns: every row
            r = 1;
            r2 = sp->MaxRows();
        }
        if (r > r2)
            std::swap(r, r2);
        r = std::max(r, 1);
        r2 = std::min(r2, sp->MaxRows());
        for (int row = r; row <= r2; ++row)
            if (seen.insert(row).second)
                rows.push_back(row);
    }
    return rows;
}

// Copies the key and the field texts out of the grid, so the link and unlink loops no longer
// depend on row numbers. The array is indexed by field number, starting at 1.
std::vector<frm화주오더등록::SelectedOrder> frm화주오더등록::SelectedOrders() const
{
    std::vector<SelectedOrder> orders;
    for (int row : SelectedRows()) {
        SelectedOrder o;
        o.key = sp->CellTag(1, row).trimmed();
        for (int field = 1; field <= kColumns; ++field)
            o.field[size_t(field)] = GridField(field, row);
        orders.push_back(std::move(o));
    }
    return orders;
}

// Finds the row of the order in the panel by its key, or 0 when the panel has no key or the list
// no longer holds it. The remembered row is tried first but must still carry the key, since a
// reload or sort can put another order there; a search that succeeds updates mSelectedRow.
int frm화주오더등록::ShownOrderRow()
{
    const QString key = 일련번호->TextVal().trimmed();
    if (key.isEmpty())
        return 0;
    if (mSelectedRow >= 1 && mSelectedRow <= sp->MaxRows() && sp->CellTag(1, mSelectedRow).trimmed() == key)
        return mSelectedRow;
    for (int r = 1; r <= sp->MaxRows(); ++r)
        if (sp->CellTag(1, r).trimmed() == key) {
            mSelectedRow = r;
            return r;
        }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Showing the selected order

bool frm화주오더등록::pickOrder(int col, int row)
{
    // The picker is told the key on screen before each pick, because the box also changes without
    // it: CopyCargo calls ShowSelectedOrder directly and then empties the key.
    pick_->Showing(일련번호->TextVal().trimmed());
    return pick_->Take(row, [&](const QString&) { return ShowSelectedOrder(col, row); });
}

bool frm화주오더등록::ShowSelectedOrder(int, int row)
{
    if (row < 1 || row > sp->MaxRows())
        return false;
    auto f = [this, row](int field) { return GridField(field, row); };
    // Everything the order needs is read before a field changes: a read that failed or a time that
    // is no date leaves the order shown before, its key and its fields.
    const OrderForms::ServiceTime loading = OrderForms::ReadServiceTime(f(21));
    const OrderForms::ServiceTime unloading = OrderForms::ReadServiceTime(f(22));
    if (!loading.ok || !unloading.ok) {
        OrderForms::TellServiceTimeError();
        return false;
    }
    QStringList shipperIds, shipperPhones;
    if (!OrderForms::ReadShipperAccounts(f(4), shipperIds, shipperPhones))
        return false;

    // The last early return lies above this line; from here on the panel is filled to the end. Any
    // new read that can fail belongs before it.
    leaveUnsettled();
    일련번호->SetText(sp->CellTag(1, row).trimmed());
    mSelectedRow = row;
    // Both flags stay up until the function returns, so they also cover the calls to
    // paymentKindFromFee and staffChosen further down.
    Raised fields(mSettingFields);
    Raised clients(mSuppressClientList);
    // Another order's coordinates never travel with this one.
    mLoadingY.clear();
    mLoadingX.clear();
    mUnloadingY.clear();
    mUnloadingX.clear();

    // Splits an address at its first space: "서울 강남구 역삼동" puts "서울" in the region box and "강남구 역삼동
    // " in the place box, with a trailing space. A single word leaves the place box empty.
    auto place = [](const QString& text, rTextBox* region, rTextBox* box) {
        if (text.isEmpty()) {
            box->SetText({});
            return;
        }
        const QStringList words = text.split(' ');
        region->SetText(words.front());
        QString rest;
        for (int i = 1; i < words.size(); ++i)
            rest += words[i] + ' ';
        box->SetText(rest);
    };
    // Chooses the option whose caption equals the stored text exactly; a text that matches none,
    // such as an empty one, leaves the group with no option on.
    auto option = [](OrderOptionGroup& g, const QString& text) {
        for (size_t i = 0; i < g.b.size(); ++i)
            if (g.b[i]->text() == text) {
                g.Select(int(i));
                return;
            }
        g.ClearAll();
    };

    mSelectedState = f(2);
    거래처명->SetText(f(4));
    place(f(5), 상차권역, 상차지);
    place(f(6), 하차권역, 하차지);
    매출액->SetText(f(7));
    선착불->SetText(f(8));
    SelectByText(차량톤수콤보, f(9), true);
    SelectByText(차종콤보, f(10), true);
    화물중량->SetText(f(11));
    화물크기->SetText(f(12));
    화물종류->SetText(f(13));
    상차지주소->SetText(f(14));
    비고->SetText(f(15));
    메모2->SetText(f(16));

    // The client's shipper web accounts.
    OrderForms::ShowShipperAccounts(화주아이디, 화주휴대폰, shipperIds, shipperPhones);
    const QString shipper = f(17);
    // The two lists have just been filled in parallel from the same accounts, so the index found
    // for the id also selects its phone. An order without a shipper id selects neither, instead of
    // keeping the choice made for the order before.
    if (shipper.isEmpty()) {
        화주아이디->setCurrentIndex(-1);
        화주휴대폰->setCurrentIndex(-1);
    } else {
        const int at = SelectByText(화주아이디, shipper, false);
        화주휴대폰->setCurrentIndex(at);
    }
    화주연락처->SetText(f(18));
    연락처->SetText(f(20));
    OrderForms::ShowServiceTime(loading, 상차희망일, 상차시각, 상차분);
    OrderForms::ShowServiceTime(unloading, 하차희망일, 하차시각, 하차분);
    option(오더종류, f(23));
    option(상차배열, f(24));
    option(요금지급, f(25));
    option(요금지급방법, f(26));
    option(인수증송부, f(27));
    매입처->SetText(f(28));
    후불->SetText(f(29));
    수수료->SetText(f(30));
    paymentKindFromFee(); // the order's own fee, also when the order shown before had the same
    차량번호->SetText(f(31));
    차주명->SetText(f(32));
    차주연락처->SetText(f(33));
    차량톤수->SetText(f(34));
    차고지->SetText(f(35));

    // The staff member the order belongs to (the contact follows the list).
    SelectByText(아이디, sp->CellTag(4, row).trimmed(), false);
    staffChosen();

    // The receipt tag decides the page: an order with one opens on tab 3, one without on tab 0.
    // ShowReceiptImagePage is called in both cases, so the image of the order before does not
    // stay.
    const QString receipt = sp->CellTag(5, row).trimmed();
    SSTab1->setCurrentIndex(receipt.isEmpty() ? 0 : 3);
    ShowReceiptImagePage(receipt);
    SetArrivalDayOption();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Linking completed orders into the dispatch report

void frm화주오더등록::LinkOrdersToDispatchReport()
{
    // Links each completed order in two steps: a transaction in the company database writes its
    // dispatch and obtains the dispatch number, then JOIN_ORDER tells the service that number. A
    // database failure ends the loop, while a failed service request is reported and the next
    // order follows.
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    // The orders as selected now: a reopened connection or a sort meanwhile cannot change them.
    const std::vector<SelectedOrder> orders = SelectedOrders();
    if (orders.empty()) {
        say(QStringLiteral("선택된 내용이 없습니다."));
        return;
    }
    // One completed order is enough to go on; the loop below skips the others in a mixed selection
    // without a message.
    int completed = 0;
    for (const SelectedOrder& o : orders)
        if (o.field[2] == "완료")
            ++completed;
    if (completed == 0) {
        say(QStringLiteral("완료되지 않은 내용은 일보연동되지 않습니다.\n완료된 내용을 선택하시고 다시 시도해주세요."));
        return;
    }
    if (!ask(QStringLiteral("선택하신 내용을 일보연동 하시겠습니까?")))
        return;
    // The installation's id without hyphens serves as the temporary serial number of the row being
    // prepared in 배차일보. A GUID of 36 characters with 4 hyphens gives 32; another length is
    // refused, since an empty or cut id could be shared by two installations, which would then
    // delete each other's row.
    const QString stage = QString(gMachineGuid).remove('-');
    if (stage.size() != 32) {
        say(QStringLiteral("이 설치의 식별번호가 없어 일보연동할 수 없습니다."));
        return;
    }

    for (const SelectedOrder& o : orders) {
        auto f = [&o](int field) { return o.field[size_t(field)]; };
        if (f(2) != "완료")
            continue;
        const QString& key = o.key;
        const QString client = f(4), buyer = f(28), plate = f(31), phone = f(33), payWay = f(26);
        const QString pay = f(25);
        // The way of paying decides which amount is booked. With 후불 450,000 and 수수료 50,000, a
        // receipt order gets 매입금액 450,000 and 수수료 0, another order 매입금액 0 and 수수료 50,000.
        const bool receipt = pay == "인수증(빠른지불)" || pay == "인수증(일반)";
        // The end of the text is tested before its start, and whatever is neither card nor account
        // transfer, an empty text included, is booked as cash.
        const QString bank = payWay.endsWith("카드") ? QStringLiteral("카드")
                           : payWay.startsWith("계좌") ? QStringLiteral("계좌이체")
                                                       : QStringLiteral("현금");
        // The values stand in the order of the question marks in the insert below, so a change to
        // one needs the same change in the other. The plate is filled in only when there is no
        // buyer, but its last four characters go into 비고 either way: "12가3456" gives "3456".
        const QVariantList staging{stage,
                                   f(21).left(10),
                                   client,
                                   buyer.isEmpty() ? QString() : buyer,
                                   buyer.isEmpty() ? plate : QString(),
                                   f(5),
                                   f(6),
                                   f(9),
                                   f(10),
                                   f(11),
                                   plate.right(4),
                                   phone,
                                   amount(f(7)),
                                   receipt ? amount(f(29)) : 0.0,
                                   amount(f(8)),
                                   receipt ? 0.0 : amount(f(30)),
                                   gCompanyId,
                                   f(16),
                                   gLoginId,
                                   bank,
                                   key};
        QString number;
        Runner run;
        // The body clears number itself, so a run that starts over does not keep a number from one
        // that was rolled back; the loop that asks for a number runs only while it is empty.
        const bool ok = run.Transaction(gCompanyDb, [&](DbConnection& db) {
            Recordset rs;
            number.clear();
            // One link of an order at a time, whichever program links it.
            db.Query("select pg_advisory_xact_lock(1021, hashtext(?))", {key}, nullptr);
            // A row left under this installation's temporary number is removed first, so that the
            // insert starts from a free number.
            db.Query("delete from 배차일보 where 일련번호 = ?", {stage}, nullptr);
            db.Query("insert into 배차일보 (일련번호, 날짜, 매출처, 매입처, 차량번호, 차량여부, 상차지, 하차지, 차량톤수, 차종, "
                     "중량, 품목, 비고, 차량연락처, 매출금액, 매입금액, 매출부가세, 매입부가세, 착불금, 수수료, 보관료, 입력자, "
                     "입금일, 출금일, 입금액, 출금액, 예금주, 인수증, 메모, 완결여부, 길이, 입금일련번호, 출금일련번호, "
                     "실적신고, 작성자, 작성시각, 은행명, 계좌번호, 상차일자, 하차일자, 연동번호) values (?, ?, ?, ?, ?, 0, ?, "
                     "?, ?, ?, ?, '', ?, ?, ?, ?, 0, 0, ?, ?, 0, ?, '', '', 0, 0, '', '', ?, 0, '', null, null, 0, ?, "
                     "localtimestamp, ?, '', '', '', ?)",
                     staging, nullptr);
            // Looks for a dispatch this order already has. The temporary row has just been
            // inserted with the same 연동번호, so it must be excluded or it would be found as the
            // earlier dispatch. The lock keeps the found row unchanged until the commit.
            db.Query("select 일련번호 from 배차일보 where 연동번호 = ? and 일련번호 <> ? order by 일련번호 limit 1 for update",
                     {key, stage}, &rs);
            if (!rs.Eof()) {
                number = rs.Text("일련번호").trimmed();
                // The dispatch keeps its booked receipt and payment as they stand under its lock: the
                // order has none of its own.
                db.Query("update 배차일보 s set 입금일 = d.입금일, 출금일 = d.출금일, 입금액 = d.입금액, 출금액 = d.출금액, "
                         "입금일련번호 = d.입금일련번호, 출금일련번호 = d.출금일련번호 from 배차일보 d "
                         "where s.일련번호 = ? and d.일련번호 = ?",
                         {stage, rs.Text("일련번호")}, nullptr);
                // An order linked before goes on under its existing dispatch number; only an order
                // without a dispatch asks for a new one in the other branch.
                db.Query("select 건수 from usp_배차일보수정(?, ?)", {stage, number}, &rs);
            } else {
                // Asks up to three times for a number. If none comes, the exception rolls the
                // whole transaction back, the temporary row included, and the order is not
                // reported to the service.
                for (int attempt = 0; attempt < 3 && number.isEmpty(); ++attempt) {
                    db.Query("select txtnumber from usp_배차일보저장(?)", {stage}, &rs);
                    number = rs.Eof() ? QString() : rs.Text("txtnumber").trimmed();
                }
                if (number.isEmpty())
                    throw DbError(DbError::Kind::Other, QStringLiteral("배차번호"),
                                  QStringLiteral("배차번호를 받지 못해 일보연동을 멈추었습니다."));
            }
            // A client missing from 거래처정보 is added in the same transaction, so it is not left
            // behind when the link fails.
            if (!client.isEmpty()) {
                db.Query("select count(*) as n from 거래처정보 where 거래처명 = ?", {client}, &rs);
                if (rs.Number("n") == 0)
                    db.Query("insert into 거래처정보 (거래처명, 거래처구분, 부가세사용) values (?, 0, 1)", {client}, nullptr);
            }
            if (!plate.isEmpty()) {
                // The count of changed rows tells whether the vehicle is known: 0 means no row has
                // this plate, and one is inserted. The tonnage is written only then; a known
                // vehicle gets just the phone.
                int changed = 0;
                db.Query("update 차량정보 set 전화번호 = ? where 차량번호 = ?", {phone, plate}, nullptr, &changed);
                if (changed == 0)
                    db.Query("insert into 차량정보 (차량번호, 전화번호, 부가세사용, 차량구분, 은행명, 계좌번호, 톤수) "
                             "values (?, ?, 1, 1, '', '', ?)",
                             {plate, phone, f(34)}, nullptr);
            }
        });
        if (!ok)
            break; // the message was shown; what is linked stays linked, the list shows it

        // The dispatch is already committed here, so a failed request leaves it in place. Linking
        // the order again is possible: the search by 연동번호 finds that dispatch and reuses its
        // number.
        OrderServiceRequest req("JOIN_ORDER");
        req.Field("idx", key).Field("number", number).Field("Writer", gLoginId);
        sendOrderAction(req, kNotLinked, "배차연동");
    }
    sp->ClearSelection();
    불러오기(false);
}

// ---------------------------------------------------------------------------------------------
// Undoing the link

void frm화주오더등록::UnlinkOrdersFromDispatchReport()
{
    // Undoes the link in three steps per order: delete the dispatch in the company database, clear
    // 배차번호 in the central one, then send JOIN_ORDER_CANCEL. The steps share no transaction, but
    // repeating them does no harm: a delete that finds no row still lets the later two run.
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    const std::vector<SelectedOrder> orders = SelectedOrders();
    if (orders.empty()) {
        say(QStringLiteral("선택된 내용이 없습니다."));
        return;
    }
    if (!ask(QStringLiteral("선택하신 %1개의 배차연동을 취소하시겠습니까?").arg(orders.size())))
        return;
    for (const SelectedOrder& o : orders) {
        const QString& key = o.key;
        // An empty key would match dispatches whose 연동번호 is empty, and the delete below would
        // remove rows that belong to no order.
        if (key.isEmpty())
            continue;
        QString settled;
        Runner run;
        const bool ok = run.Transaction(gCompanyDb, [&](DbConnection& db) {
            Recordset rs;
            settled.clear();
            // A dispatch that is closed or has a receipt or payment number must stay. Its number
            // goes into settled and the body ends without deleting; the message is shown after the
            // transaction, so no lock is held while it is open. A null 완결여부 counts as not closed.
            db.Query("select 일련번호 from 배차일보 where 연동번호 = ? and (coalesce(완결여부, 0) = 1 or 입금일련번호 is not null "
                     "or 출금일련번호 is not null) order by 일련번호 limit 1 for update",
                     {key}, &rs);
            if (!rs.Eof()) {
                settled = rs.Text("일련번호");
                return;
            }
            db.Query("delete from 배차일보 where 연동번호 = ?", {key}, nullptr);
        });
        if (!ok)
            break;
        if (!settled.isEmpty()) {
            say(QStringLiteral("%1 (%2)의 배차 %3은(는) 정산되었거나 입출금이 처리되어 연동취소할 수 없습니다.")
                    .arg(o.field[4], o.field[21], settled));
            continue;
        }
        // The company id in the condition limits the change to orders this company wrote. A
        // failure ends the loop before the service is told.
        if (!run.Execute(gCentralDb, "update 화물오더 set 배차번호 = null where 일련번호 = ? and 작성회사아이디 = ?",
                         {key, gCompanyId}))
            break;
        OrderServiceRequest req("JOIN_ORDER_CANCEL");
        req.Field("idx", key);
        sendOrderAction(req, kNotUnlinked, "배차연동 취소");
    }
    sp->ClearSelection();
    불러오기(false);
}

// ---------------------------------------------------------------------------------------------
// Re-registering

void frm화주오더등록::ReRegisterOrder()
{
    // Sends the order in the panel, with the edits made there, again under its existing number.
    // The selection in the grid plays no part.
    BusyAction busy(*this);
    if (!busy.Entered())
        return;
    if (일련번호->TextVal().trimmed().isEmpty()) {
        say(QStringLiteral("재등록 하려는 자료가 선택되지 않았습니다."));
        return;
    }
    if (mSelectedState == "완료") {
        say(QStringLiteral("완료된 오더는 재등록 하실 수 없습니다."));
        return;
    }
    if (!ask(QStringLiteral("선택하신 내용을 재등록 하시겠습니까?")))
        return;
    struct Check {
        bool failed;
        const char* text;
        QWidget* focus;
    };
    // The tests are all evaluated when the array is built, but only the first that failed is
    // reported, so the order of the entries is the order in which the user is led through the
    // fields.
    const Check checks[] = {
        {거래처명->TextVal().isEmpty(), "거래처를 입력해 주세요.", 거래처명},
        {상차지->Text().trimmed().isEmpty(), "상차지를 입력해 주십시오.", 상차지},
        {하차지->Text().trimmed().isEmpty(), "하차지를 입력해 주십시오.", 하차지},
        {연락처->TextVal().isEmpty(), "직원 연락처를 입력해 주세요.", 연락처},
        {화물종류->Text().trimmed().isEmpty(), "화물정보를 입력해 주십시오.", 화물종류},
        {Vb::ValAmount(후불->TextVal()) == 0, "운송료를 입력하세요.", 후불},
    };
    for (const Check& c : checks)
        if (c.failed) {
            say(QString::fromUtf8(c.text));
            // The entries hold plain widgets of different types; the cursor is set only where the
            // widget is an rTextBox, and for others the cast gives null.
            if (auto* box = dynamic_cast<rTextBox*>(c.focus))
                box->SetFocus();
            return;
        }
    OrderServiceRequest req("AGAIN_ORDER");
    // registerPanel gets the request by reference, so the reply is read from req afterwards.
    // Stopped leaves the panel as it is for another try; a reply that reports failure does the
    // same after a message. Other outcomes reload the list.
    const Registration sent = registerPanel(QStringLiteral("AGAIN_ORDER"), 일련번호->TextVal().trimmed(), true, req);
    if (sent == Registration::Stopped)
        return;
    if (sent == Registration::Replied && (!req.IsXml() || !req.ResultOk())) {
        say(QStringLiteral("재등록이 정상적으로 처리되지 않았습니다."));
        return;
    }
    불러오기(true);
    신규(false);
}

// ---------------------------------------------------------------------------------------------
// Copy, cancel, delete

void frm화주오더등록::CopyCargo()
{
    // Exactly one selection block is required, but a block can span several rows; the order copied
    // is the one in the active row.
    if (sp->SelectionCount() != 1) {
        say(QStringLiteral("선택된 내용이 없습니다."));
        return;
    }
    const int active = sp->ActiveRow();
    const QString key = active >= 1 && active <= sp->MaxRows() ? sp->CellTag(1, active).trimmed() : QString();
    if (key.isEmpty()) {
        say(QStringLiteral("화물복사 할 내용이 없습니다."));
        return;
    }
    for (int r = 1; r <= sp->MaxRows(); ++r) {
        if (sp->CellTag(1, r).trimmed() != key)
            continue;
        if (!ShowSelectedOrder(1, r))
            return; // not read: nothing copied
        // Without its number the shown order is saved as a new one. The state and the five vehicle
        // and driver fields belong to the original's dispatch and must be emptied before the save
        // reads the panel.
        일련번호->SetText({});
        mSelectedState.clear();
        for (rTextBox* b : {차량번호, 차주명, 차주연락처, 차량톤수, 차고지})
            b->SetText({});
        SaveShipperOrder();
        return;
    }
}

void frm화주오더등록::CancelShipperOrder()
{
    // Works on the order in the panel, not on the grid selection, and needs it to be still in the
    // list, because the driver's phone comes from its row.
    const int row = ShownOrderRow();
    if (row == 0) {
        say(QStringLiteral("화물취소하려는 자료가 선택되지 않았습니다."));
        return;
    }
    // The service gets the phone without hyphens: "010-1234-5678" is sent as "01012345678".
    const QString phone = GridField(33, row).remove('-');
    if (!ask(QStringLiteral("선택하신 내용을 취소하시겠습니까?")))
        return;
    OrderServiceRequest req("CANCEL_ORDER");
    req.Field("idx", sp->CellTag(1, row).trimmed()).Field("memPhone", phone);
    if (!req.Send())
        return;
    if (!req.IsXml()) {
        say(QStringLiteral("화물취소가 정상적으로 처리되지 않았습니다."));
        return;
    }
    // A refused cancellation leaves the panel and the list untouched.
    if (!req.ResultOk())
        return;
    불러오기(false);
    신규(false);
}

void frm화주오더등록::DeleteShipperOrder()
{
    const int row = ShownOrderRow();
    if (row == 0) {
        say(QStringLiteral("삭제하려는 자료가 선택되지 않았습니다."));
        return;
    }
    if (mSelectedState == "완료") {
        say(QStringLiteral("완료된 오더는 삭제하실 수 없습니다."));
        return;
    }
    // A driver's phone in the row is taken as the sign that a vehicle is assigned, even when the
    // state is not yet "완료". A cell holding nothing but hyphens counts as empty.
    if (!GridField(33, row).remove('-').isEmpty()) {
        say(QStringLiteral("이미 배차완료 되었습니다.\n삭제하실 수 없습니다."));
        return;
    }
    if (!ask(QStringLiteral("선택하신 내용을 삭제하시겠습니까?")))
        return;
    OrderServiceRequest req("DELETE_ORDER");
    req.Field("idx", sp->CellTag(1, row).trimmed());
    if (!req.Send())
        return;
    if (!req.IsXml()) {
        say(QStringLiteral("삭제가 정상적으로 처리되지 않았습니다."));
        return;
    }
    if (!req.ResultOk())
        return;
    불러오기(false);
    신규(false);
}

// ---------------------------------------------------------------------------------------------
// OMS cargo

void frm화주오더등록::DeleteOmsCargo()
{
    const QString text = 일련번호->TextVal().trimmed();
    if (text.isEmpty()) {
        say(QStringLiteral("삭제하려는 자료가 선택되지 않았습니다."));
        return;
    }
    // The key box holds the SID as text; text without a leading number becomes 0.
    const qint64 sid = qint64(Vb::Val(text));
    // One condition shared by the count, the locking select and the delete, so the three agree on
    // what may go: a row of this company with this SID and no PHONEID.
    const char* const kFree = "from CARGO_INFO_OMS where SENDERID = ? and SID = ? and PHONEID is null";
    Recordset rs;
    Runner run;
    if (!run.Open(rs, gCentralDb, QStringLiteral("select count(*) as n ") + kFree, {gCompanyId, sid}))
        return;
    // This first count spares the user the question when the cargo is already taken; it holds no
    // lock, so the transaction below tests again.
    if (rs.Number("n") == 0) {
        say(QStringLiteral("이미 배차되어 차량지정된 내용입니다.\n삭제 하실수 없습니다."));
        return;
    }
    if (!ask(QStringLiteral("정말로 삭제 하시겠습니까?")))
        return;
    // The board rows first, under their lock (a vehicle taking the cargo meanwhile keeps it), then
    // the company's dispatch entries of that voucher.
    QString voucher;
    bool found = false;
    if (!run.Transaction(gCentralDb, [&](DbConnection& db) {
            Recordset row;
            found = false;
            db.Query(QStringLiteral("select CSID, 배차전표 ") + kFree + " for update", {gCompanyId, sid}, &row);
            // The row was taken or removed while the question was open. Nothing is deleted, found
            // stays false, and the reload at the end shows the present state.
            if (row.Eof())
                return;
            found = true;
            voucher = row.Text("배차전표").trimmed();
            // CSID names the matching row in CARGO_INFO and has to be read before the OMS row is
            // deleted; null means there is no such row to remove.
            const QVariant csid = row.Value("csid");
            if (!csid.isNull())
                db.Query("delete from CARGO_INFO where SID = ?", {csid}, nullptr);
            db.Query(QStringLiteral("delete ") + kFree, {gCompanyId, sid}, nullptr);
        }))
        return;
    // The dispatch entries lie in another database and need a transaction of their own, run once
    // the board rows are gone. An empty voucher is skipped, as it would match entries whose number
    // is empty.
    if (found && !voucher.isEmpty()
        && !run.Transaction(gCompanyDb, [&](DbConnection& db) {
               db.Query("delete from maincar_tbl where number = ?", {voucher}, nullptr);
           }))
        return;
    불러오기(false);
    신규(false);
}
