// frm운송현황: settlement, its cancel, the date change, the condition search, print and export.
#include "reports/frm운송현황.h"

#include "controls/GridExport.h"
#include "controls/Spread.h"
#include "controls/rTextBox.h"
#include "invoicing/ConfirmMailAddr.h"
#include "invoicing/frmFaxReady.h"
#include "printing/modPrint.h"
#include "reports/pop완결체크처리.h"
#include "reports/pop조건검색.h"
#include "shell/Config.h"
#include "shell/MenuRights.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "util/modMail.h"
#include "util/pop날짜선택.h"

#include <QDateEdit>
#include <QLocale>
#include <QRadioButton>

#include <cmath>
#include <vector>

using namespace modMain;

namespace {

// A date counts as present only when the trimmed text is ten characters long, the length of
// "2024-05-17". The characters themselves are not checked; an empty text or "2024-05" counts as no
// date.
bool filledDate(const QString& text) { return text.trimmed().size() == 10; }

// One dispatch as the settlement and its cancel read it.
struct Dispatch {
    // readDispatch trims the three names, because they are matched with the party name by exact
    // equality.
    QString key, date, sales, purchase, vehicle;
    double salesAmount = 0, storage = 0, purchaseAmount = 0, commission = 0;
    QString paidIn, paidOut;
    // The 일련번호 of the 수불자료 row that settled each side, 0 for none. One settlement writes the same
    // serial into all the dispatches it marks, and the cancel finds them again by it. They are
    // cast to qlonglong before use as a key.
    double inSerial = 0, outSerial = 0;

    // A side is settled by its serial whatever its date says, or by a date without one.
    bool settledIn() const { return inSerial != 0 || filledDate(paidIn); }
    bool settledOut() const { return outSerial != 0 || filledDate(paidOut); }
    // Settled on a side of the party.
    bool settledFor(const QString& party) const
    {
        // Only the party's own side counts: a dispatch already received from its 매출처 can still be
        // settled for its vehicle. 매입처 and 차량번호 share the payment side.
        return (sales == party && settledIn()) || ((purchase == party || vehicle == party) && settledOut());
    }
};

// Reads the current row, so the caller tests Eof first. Each field named here has to be in the
// column list of kReadDispatch.
Dispatch readDispatch(const Recordset& rs)
{
    Dispatch d;
    d.key = rs.Text("일련번호");
    d.date = rs.Text("날짜");
    d.sales = rs.Text("매출처").trimmed();
    d.purchase = rs.Text("매입처").trimmed();
    d.vehicle = rs.Text("차량번호").trimmed();
    d.salesAmount = rs.Number("매출금액");
    d.storage = rs.Number("보관료");
    d.purchaseAmount = rs.Number("매입금액");
    d.commission = rs.Number("수수료");
    d.paidIn = rs.Text("입금일");
    d.paidOut = rs.Text("출금일");
    d.inSerial = rs.Number("입금일련번호");
    d.outSerial = rs.Number("출금일련번호");
    return d;
}

// Used as it stands for the first look, and with " for update" appended inside the transactions.
// The where clause therefore has to stay last, with the key as the single parameter.
const QString kReadDispatch = QStringLiteral(
    "select 일련번호, 날짜, 매출처, 매입처, 차량번호, 매출금액, 보관료, 매입금액, 수수료, 입금일, 출금일, "
    "입금일련번호, 출금일련번호 from 배차일보 where 일련번호 = ?");

// The suffix of the settlement memo. These texts are not the window captions: Vehicle gives
// 차량운송내역, not 등록차량운송내역.
QString kindLabel(frm운송현황::Kind k)
{
    switch (k) {
    case frm운송현황::Kind::Client: return QStringLiteral("(거래처운송내역)");
    case frm운송현황::Kind::Vehicle: return QStringLiteral("(차량운송내역)");
    case frm운송현황::Kind::Forwarder: return QStringLiteral("(주선사운송내역)");
    case frm운송현황::Kind::OtherVehicle: return QStringLiteral("(기타운송내역)");
    default: return QStringLiteral("(전체운송내역)");
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Settlement

void frm운송현황::SettleFreightCharges()
{
    if (!Func::CheckMenuRight(MenuId(), QStringLiteral("저장"), false))
        return;
    const QString name = party();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("운송료결제 처리를 위해서는 거래처를 먼저 선택하셔야 합니다."), MsgIcon::Question);
        compname->SetFocus();
        return;
    }
    // This one list serves both the first look at the sums and the locked pass in the transaction,
    // so both work on the same dispatches.
    const QStringList keys = SelectedKeys();
    if (keys.isEmpty()) {
        MsgBox(QStringLiteral("선택하신 내용이 없습니다."), MsgIcon::Question);
        return;
    }

    // The rows as they stand: sums, settled state and months.
    double credit = 0, debit = 0;
    // The month test covers every row read, also one where the party stands on neither side, as it
    // comes before the side tests.
    bool settled = false, oneMonth = true;
    // Goes into 배차월 of the single ledger row, which is why all the selected dispatches must share
    // a month. The first dispatch sets it.
    QString month;
    Runner run;
    Recordset rs;
    for (const QString& key : keys) {
        gSqlText = kReadDispatch;
        if (!run.Open(rs, gCompanyDb, gSqlText, {key}))
            return;
        // A dispatch deleted since the list was loaded is passed over, not treated as an error.
        if (rs.Eof())
            continue;
        const Dispatch d = readDispatch(rs);
        // The first seven characters are the month: "2024-05-17" gives "2024-05".
        const QString m = d.date.left(7);
        if (month.isEmpty())
            month = m;
        else if (m != month)
            oneMonth = false;
        // The sums are kept from the party's view and netted later. With 매출금액 500000 and 보관료
        // 20000, plus 매입금액 300000 and 수수료 30000 when the party is also the vehicle, credit is
        // 530000, debit 320000 and the net 210000.
        if (d.sales == name) {
            credit += d.salesAmount;
            debit += d.storage;
        }
        // The purchase side counts once, also when the party is both 매입처 and the vehicle.
        if (d.purchase == name || d.vehicle == name) {
            debit += d.purchaseAmount;
            credit += d.commission;
        }
        // The single = is meant: it keeps the answer for the test after the loop and ends the loop
        // at the first settled row. The sums are then incomplete, but that path returns before
        // using them.
        if ((settled = d.settledFor(name)))
            break;
    }
    if (settled) {
        MsgBox(QStringLiteral("선택하신 내용중에서 기존에 이미 처리된 내용이 있습니다."), MsgIcon::Question);
        return;
    }
    if (!oneMonth) {
        MsgBox(QStringLiteral("선택하신 내용중에 배차월이 서로 다른 내용이 있습니다.") + "\r\n" +
                   QStringLiteral("배차월이 같은 자료만 선택하여 처리하십시오."),
               MsgIcon::Question);
        return;
    }

    // Cleared before the dialog so that a memo from an earlier settlement cannot reach the insert
    // below.
    gSettleMemo.clear();
    gSettleMemo2.clear();
    pop완결체크처리 dialog(this);
    // The net of both sides is only a proposal and may be negative. What gets booked is
    // gSettleAmount, read after the dialog closes.
    dialog.금액->SetText(Vb::Str(credit - debit));
    // The memo names the period in whole days or in months by the period option, for example
    // "2024-05-01~2024-05-31(거래처운송내역)".
    const QString format = 기간옵션[0]->isChecked() ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM");
    dialog.메모->SetText(fndEday[0]->date().toString(format) + "~" + fndEday[1]->date().toString(format) +
                       kindLabel(kind()));
    seams().ExecDialog(dialog);
    // Only -1 lets the settlement go on; with any other value nothing is written and the list is
    // not reloaded.
    if (gSettleConfirmed != -1)
        return;

    // An amount of 0 writes no ledger row and marks no dispatch; the list is still reloaded.
    const double amount = gSettleAmount;
    if (amount != 0) {
        const QString date = gSettleDate;
        // The ledger keeps direction and size apart: -120000 is stored as 구분 1 with 금액 120000, and
        // 120000 as 구분 0.
        const int kindOfRow = amount > 0 ? 0 : 1;
        const double recorded = amount > 0 ? amount : -amount;
        bool changed = false;
        // One transaction: the receipt or payment row and the marks of every row, or nothing.
        const bool done = run.Transaction(gCompanyDb, [&](DbConnection& db) {
            changed = false;
            // All rows are read and checked before the first write, so a settled dispatch found at
            // the third key leaves the first two unmarked.
            std::vector<Dispatch> rows;
            Recordset one;
            for (const QString& key : keys) {
                // The row lock lasts until the transaction ends, so no other session can settle
                // the dispatch between this check and the marks below.
                db.Query(kReadDispatch + QStringLiteral(" for update"), {key}, &one);
                if (one.Eof())
                    continue;
                const Dispatch d = readDispatch(one);
                // Settled by someone else since the rows were read: nothing is written.
                if (d.settledFor(name)) {
                    changed = true;
                    return;
                }
                rows.push_back(d);
            }
            Recordset inserted;
            db.Query(QStringLiteral("insert into 수불자료 (날짜, 배차월, 구분, 거래처명, 수금구분, 금액, 메모, 메모2, "
                                    "처리자아이디, 처리자명) values (?, ?, ?, ?, 2, ?, ?, ?, ?, ?) returning 일련번호"),
                     {date, month, kindOfRow, name, recorded, gSettleMemo, gSettleMemo2, gLoginId, gUserName},
                     &inserted);
            // The serial of the new ledger row is known only after the insert, so the insert has
            // to come before the marks that carry it.
            const qlonglong serial = inserted.Value("일련번호").toLongLong();
            for (const Dispatch& d : rows) {
                // Both tests can hold for one dispatch. A party on both sides gets the receipt and
                // the payment mark with the same serial, since the one net amount covers both.
                if (d.sales == name)
                    db.Query(QStringLiteral("update 배차일보 set 완결여부 = 1, 입금일 = ?, 입금일련번호 = ? where 일련번호 = ?"),
                             {date, serial, d.key}, nullptr);
                if (d.purchase == name || d.vehicle == name)
                    db.Query(QStringLiteral("update 배차일보 set 완결여부 = 1, 출금일 = ?, 출금일련번호 = ? where 일련번호 = ?"),
                             {date, serial, d.key}, nullptr);
            }
        });
        if (!done)
            return;
        if (changed) {
            MsgBox(QStringLiteral("선택하신 내용중에서 기존에 이미 처리된 내용이 있습니다."), MsgIcon::Question);
            return;
        }
        OnLedgerEntryWritten(date, name, -recorded);
    }
    조회(QString(), QString());
    하단조회();
}

// ---------------------------------------------------------------------------------------------
// Settlement cancel

void frm운송현황::CancelSettlement()
{
    if (!Func::CheckMenuRight(MenuId(), QStringLiteral("삭제"), false))
        return;
    const QString name = compname->Text();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("결제취소를 위해서는 거래처를 먼저 선택하셔야 합니다."), MsgIcon::Question);
        compname->SetFocus();
        return;
    }
    const QStringList keys = SelectedKeys();
    if (keys.isEmpty()) {
        MsgBox(QStringLiteral("선택하신 내용이 없습니다."), MsgIcon::Question);
        return;
    }
    // The count is that of the selected rows, but the cancel can reach further: if one settlement
    // covered five dispatches and one is selected, the question says 1 and all five are reopened.
    const QString question = QStringLiteral("선택하신 %1건의 자료를 결제취소 하시겠습니까?").arg(keys.size()) + "\r\n" +
                             QStringLiteral("선택하신 내용과 더불어 운송료결제 처리 당시 함께 처리했던 모든 내용들이 같이 취소됩니다.");
    if (MsgBox(question, MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;

    Runner run;
    std::vector<qlonglong> deleted;
    const bool done = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        deleted.clear();
        Recordset one;
        // Undoes one whole settlement: its ledger row and every dispatch that carries its serial.
        // Serial 0 marks a side without a ledger row; going on with it would reopen each dispatch
        // that stores 0.
        auto takeBack = [&](qlonglong serial) {
            if (serial == 0)
                return;
            deleted.push_back(serial);
            db.Query(QStringLiteral("delete from 수불자료 where 일련번호 = ?"), {serial}, nullptr);
            db.Query(QStringLiteral("update 배차일보 set 완결여부 = 0, 입금일 = null, 입금액 = null, 입금일련번호 = null "
                                    "where 입금일련번호 = ?"),
                     {serial}, nullptr);
            // Both sides are searched, because one net settlement may have marked receipts in some
            // dispatches and payments in others.
            db.Query(QStringLiteral("update 배차일보 set 완결여부 = 0, 출금일 = null, 출금액 = null, 출금일련번호 = null "
                                    "where 출금일련번호 = ?"),
                     {serial}, nullptr);
        };
        for (const QString& key : keys) {
            // Each key is read after the updates for the keys before it. When two selected
            // dispatches share a serial, the second already has its mark cleared by the time it is
            // read.
            db.Query(kReadDispatch + QStringLiteral(" for update"), {key}, &one);
            if (one.Eof())
                continue;
            const Dispatch d = readDispatch(one);
            if (d.sales == name) {
                // Cleared by key first, so a side settled by a date alone is reopened too;
                // takeBack does nothing for it.
                db.Query(QStringLiteral("update 배차일보 set 완결여부 = 0, 입금일 = null, 입금액 = null, 입금일련번호 = null "
                                        "where 일련번호 = ?"),
                         {d.key}, nullptr);
                takeBack(qlonglong(d.inSerial));
            }
            if (d.purchase == name || d.vehicle == name) {
                db.Query(QStringLiteral("update 배차일보 set 완결여부 = 0, 출금일 = null, 출금액 = null, 출금일련번호 = null "
                                        "where 일련번호 = ?"),
                         {d.key}, nullptr);
                takeBack(qlonglong(d.outSerial));
            }
        }
    });
    if (!done)
        return;
    // The serials are reported only once the transaction has succeeded, so a failed cancel reports
    // none.
    for (qlonglong s : deleted)
        OnLedgerEntryDeleted(double(s));
    조회(QString(), QString());
    하단조회();
}

// ---------------------------------------------------------------------------------------------
// Date change

void frm운송현황::ChangeDispatchDate()
{
    const QStringList keys = SelectedKeys();
    if (keys.isEmpty()) {
        MsgBox(QStringLiteral("선택하신 내용이 없습니다."), MsgIcon::Question);
        return;
    }
    if (!Func::CheckMenuRight(MenuId(), QStringLiteral("저장"), false))
        return;
    // An empty text after the dialog means that no date was chosen, so a date left from an earlier
    // use has to go first.
    선택된날짜.clear();
    {
        pop날짜선택 pop(선택된날짜, this);
        seams().ExecDialog(pop);
    }
    const QString date = 선택된날짜;
    if (date.isEmpty())
        return;
    if (MsgBox(QStringLiteral("선택하신 %1건의 자료를 %2로 날짜변경 하시겠습니까?").arg(keys.size()).arg(date),
               MsgIcon::Question, MsgButtons::YesNo) != MsgResult::Yes)
        return;

    // "2024-03-05" becomes "20240305", the first eight characters of a dispatch key.
    const QString day = QString(date).remove('-');
    Runner run;
    bool full = false;
    const bool done = run.Transaction(gCompanyDb, [&](DbConnection& db) {
        full = false;
        // Numbers of that day's form only; the day must have room for every moved row.
        Recordset top;
        // For "20240305-0012" the substr yields 12. The pattern keeps keys of another form away
        // from the integer cast, which would fail on them; a day without dispatches gives 0.
        db.Query(QStringLiteral("select coalesce(max(substr(일련번호, 10, 4)::integer), 0) as 번호 from 배차일보 "
                                "where left(일련번호, 9) = ? and 일련번호 ~ '^[0-9]{8}-[0-9]{4}$'"),
                 {day + "-"}, &top);
        // With 9990 as the highest number, nine rows still fit (9999) and ten do not. Testing the
        // whole batch first means a full day moves none of them.
        if (top.Number("번호") + keys.size() > 9999) {
            full = true;
            return;
        }
        Recordset number;
        for (const QString& key : keys) {
            // The dispatch numbering of the day: locked until this transaction ends.
            db.Query(QStringLiteral("select usp_배차번호(?) as 번호"), {date}, &number);
            const QString newKey = number.Text("번호");
            int moved = 0;
            db.Query(QStringLiteral("update 배차일보 set 일련번호 = ?, 날짜 = ? where 일련번호 = ?"), {newKey, date, key},
                     nullptr, &moved);
            // 화주배차일보 refers to the dispatch by its key and has to follow the new one. When the
            // dispatch no longer exists, moved stays 0 and there is nothing to follow.
            if (moved > 0)
                db.Query(QStringLiteral("update 화주배차일보 set 배차전표 = ? where 배차전표 = ?"), {newKey, key}, nullptr);
        }
    });
    if (!done)
        return;
    if (full) {
        MsgBox(QStringLiteral("%1의 배차번호가 모두 사용되어 날짜를 변경할 수 없습니다.").arg(date), MsgIcon::Question);
        return;
    }
    조회(QString(), QString());
}

// ---------------------------------------------------------------------------------------------
// Condition search

void frm운송현황::OpenConditionSearch()
{
    // Emptied first, so that closing the dialog without a condition does not run the previous
    // search again.
    gSearchCondition.clear();
    {
        pop조건검색 pop(this);
        seams().ExecDialog(pop);
    }
    if (gSearchCondition.isEmpty())
        return;
    조회(QString(), QString());
    하단조회();
}

// ---------------------------------------------------------------------------------------------
// Print and export

void frm운송현황::인쇄(const QString& check)
{
    if (!Func::CheckMenuRight(MenuId(), QStringLiteral("출력"), false))
        return;
    if (sp->MaxRows() == 0) {
        MsgBox(QStringLiteral("인쇄할 자료가 없습니다."), MsgIcon::Question);
        return;
    }
    const QDate from = fndEday[0]->date(), to = fndEday[1]->date();
    Runner run;
    Recordset rs;
    QString sender;
    if (!run.Open(rs, gCompanyDb, QStringLiteral("select 사용자상호 from 주선사정보 where 기본사용자 = 1")))
        return;
    if (!rs.Eof())
        sender = rs.Text("사용자상호").trimmed();
    QString recipient;
    const QString name = compname->Text();
    if (!name.isEmpty()) {
        if (!run.Open(rs, gCompanyDb, QStringLiteral("select 사업자명 from 거래처정보 where 거래처명 = ?"), {name}))
            return;
        if (!rs.Eof()) {
            recipient = rs.Text("사업자명").trimmed();
            // A client row with a blank 사업자명 falls back to the entered name. A name without a
            // client row leaves the recipient empty, and the 수신 part is dropped.
            if (recipient.isEmpty())
                recipient = name;
        }
    }
    // Rounded to whole won and grouped: 1234567.6 prints as 1,234,568.
    const QString balance = QLocale(QLocale::Korean).toString(qint64(std::llround(tradeBalance_)));
    // A caption whose name is unknown is left out.
    QStringList parts;
    if (!sender.isEmpty())
        parts << QStringLiteral("발신: ") + sender;
    if (!recipient.isEmpty())
        parts << QStringLiteral("수신: ") + recipient;
    parts << QStringLiteral("거래잔액: ") + balance + QStringLiteral("원");
    const QString info = QStringLiteral("【") + parts.join(QStringLiteral(", ")) + QStringLiteral("】");
    Spread& print = modPrint::spp();
    modPrint::CopyGridForPrint(*sp, print, spb);
    print.PrintHeader = modPrint::ReportHeader(QStringLiteral("운 송 현 황"), 28, from, to, info + " ");
    // The fax path prints straight away; any other value of check opens the preview.
    if (check == QStringLiteral("fax")) {
        print.PrintPageSetupCode = 1;
        modPrint::PrintSpreadSheet(print);
        return;
    }
    modPrint::PreviewSpreadPrint(QStringLiteral("FALSE"));
    sp->setFocus();
}

void frm운송현황::ExportHistory()
{
    if (!Func::CheckMenuRight(MenuId(), QStringLiteral("출력"), false))
        return;
    const QString name = QStringLiteral("운송현황_") + fndEday[0]->date().toString(QStringLiteral("yyyyMMdd")) + "~" +
                         fndEday[1]->date().toString(QStringLiteral("yyyyMMdd"));
    ExportSpreadToCsv(*sp, name);
}

// ---------------------------------------------------------------------------------------------
// Mail and fax

void frm운송현황::MailHistory()
{
    if (!Func::CheckMenuRight(MenuId(), QStringLiteral("출력"), false))
        return;
    if (sp->MaxRows() == 0) {
        MsgBox(QStringLiteral("자료가 없습니다."), MsgIcon::Question);
        return;
    }
    const QString name = compname->Text();
    if (name.isEmpty()) {
        MsgBox(QStringLiteral("거래처가 입력되지 않았습니다.") + "\r\n" +
                   QStringLiteral("이메일을 전송하시려면 거래처를 입력하셔야 합니다."),
               MsgIcon::Question);
        compname->SetFocus();
        return;
    }
    const QString from = fndEday[0]->date().toString(QStringLiteral("yyyy-MM-dd"));
    const QString to = fndEday[1]->date().toString(QStringLiteral("yyyy-MM-dd"));
    Runner run;
    Recordset rs;
    // A party without a client row gets an empty recipient, never the previous mail's.
    gMailTo.clear();
    if (!run.Open(rs, gCompanyDb, QStringLiteral("select 이메일주소 from 거래처정보 where 거래처명 = ?"), {name}))
        return;
    if (!rs.Eof())
        gMailTo = rs.Text("이메일주소");
    gMailFrom.clear();
    gMailFromName.clear();
    if (!run.Open(rs, gCompanyDb, QStringLiteral("select 사용자상호, 이메일주소 from 주선사정보 where 기본사용자 = 1 limit 1")))
        return;
    if (!rs.Eof()) {
        gMailFrom = rs.Text("이메일주소");
        gMailFromName = rs.Text("사용자상호");
    }
    // Without an own address on file, the sender is built from the login id and the configured
    // domain.
    if (gMailFrom.isEmpty())
        gMailFrom = gLoginId + "@" + Config::Value(QStringLiteral("mail/statement_domain"));
    if (gMailFromName.isEmpty())
        gMailFromName = QStringLiteral("미지정");
    gMailTitle = "[" + from + "~" + to + QStringLiteral("] 운송내역 입니다.");
    {
        ConfirmMailAddr confirm(this);
        seams().ExecDialog(confirm);
    }
    // The recipient field doubles as the dialog's answer: this word means not to send and ends
    // quietly. An empty address is tested after the dialog, as the user may fill it in there.
    if (gMailTo == QStringLiteral("NOTSEND"))
        return;
    if (gMailTo.isEmpty()) {
        MsgBox(QStringLiteral("받으시는분의 이메일주소가 기입되지 않았습니다.") + "\r\n" + QStringLiteral("메일전송을 취소합니다."),
               MsgIcon::Question);
        return;
    }
    const QString folder = ProgramFolder();
    const QString path = folder + QStringLiteral("/email.csv");
    if (!WriteGridCsv(*sp, path)) {
        MsgBox(QStringLiteral("첨부파일을 만들지 못했습니다."), MsgIcon::Question);
        return;
    }
    modMail::SendMailWithAttachment(QStringLiteral("email.csv"), path, gMailTo, gMailFrom, gMailFromName, from, to);
}

void frm운송현황::FaxHistory()
{
    if (sp->MaxRows() == 0) {
        MsgBox(QStringLiteral("팩스로 보낼 내용이 없습니다."), MsgIcon::Question);
        return;
    }
    const QString name = compname->Text();
    // Without a party the fax is addressed to 모두.
    gFaxRecipientName = name.isEmpty() ? QStringLiteral("모두") : name;
    gFaxDocumentKind = QStringLiteral("운송현황");
    gFaxRecipientNumber.clear();
    Runner run;
    Recordset rs;
    // Several codecomp rows may share a name; the one with the lowest ID supplies the number.
    // Without a match the number stays empty, as cleared above.
    if (!run.Open(rs, gCompanyDb, QStringLiteral("select fax from codecomp where compname = ? order by ID limit 1"), {name}))
        return;
    if (!rs.Eof())
        gFaxRecipientNumber = rs.Text("fax");
    // The mode handed back goes straight to 인쇄, which checks the 출력 right and prints without a
    // preview when it is "fax".
    frmFaxReady ready([this](const QString& mode) { 인쇄(mode); }, this);
    ready.Run();
}
