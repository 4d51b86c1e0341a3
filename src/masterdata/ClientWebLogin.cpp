/*
 * Maintains a client's shipper login and its caller ID numbers. The login lives in two databases,
 * the central table 화주아이디 and the company's 거래처정보; each change writes the central one first and
 * stops at the first failure, so a failed central write leaves the company row untouched. The
 * caller ID part passes the client's name to CallerIdBook, which works on cid사용자리스트 and keeps the
 * grid in step. There the cell tag of column 1 carries the stored number, while its text is only
 * the form for reading.
 */
#include "masterdata/ClientWebLogin.h"

#include "controls/ListLoad.h"
#include "controls/Spread.h"
#include "controls/modSpread.h"
#include "controls/rTextBox.h"
#include "masterdata/FormParts.h"
#include "shell/Config.h"
#include "shell/Db.h"
#include "shell/Func.h"
#include "shell/Seams.h"
#include "shell/modMain.h"
#include "telephony/TelephonyControl.h"

using FormParts::Ask;
using FormParts::Say;
using modMain::gCentralDb;
using modMain::gCompanyDb;
using modMain::gCompanyId;

namespace ClientWebLogin {

QString DefaultShipperPassword()
{
    return Config::Value(kDefaultPasswordKey);
}

// True only when both databases were updated. The checks and the question come before the first
// write, so a refusal changes nothing.
bool ResetShipperPassword(const QString& selectedClient)
{
    const QString client = selectedClient.trimmed();
    if (client.isEmpty()) {
        Say(QStringLiteral("거래처를 선택하세요."));
        return false;
    }
    const QString password = DefaultShipperPassword();
    // An empty setting is refused, as it would otherwise be written as the client's password.
    if (password.isEmpty()) {
        Say(QStringLiteral("초기화 비밀번호가 설정되지 않았습니다."));
        return false;
    }
    if (!Ask(QStringLiteral("비밀번호를 초기화 하시겠습니까?")))
        return false;
    Runner run;
    if (!run.Execute(gCentralDb, "update 화주아이디 set 화주비밀번호 = ? where 회사아이디 = ? and 거래처명 = ?",
                     {password, gCompanyId, client}))
        return false;
    if (!run.Execute(gCompanyDb, "update 거래처정보 set 화주비밀번호 = ? where 거래처명 = ?", {password, client}))
        return false;
    Say(QStringLiteral("비밀번호를 초기화 하였습니다."));
    return true;
}

// The id text chooses the action: a filled one is registered, a blank one deletes the client's
// registration. Both names are trimmed first, so an id of spaces also means delete.
bool RegisterOrDeleteShipperId(const QString& selectedClient, const QString& shipperId)
{
    const QString client = selectedClient.trimmed();
    const QString id = shipperId.trimmed();
    if (client.isEmpty()) {
        Say(QStringLiteral("거래처를 선택하세요."));
        return false;
    }
    Runner run;
    if (!id.isEmpty()) {
        if (!Ask(QStringLiteral("화주아이디를 등록하시겠습니까?")))
            return false;
        // The id is unique over every company: only this client's own row may hold it already. False
        // (the taken id said) when another row holds it or the look-up failed.
        const auto ownIdOnly = [&] {
            Recordset rs;
            // Looks for a row of this id that belongs to another company or another client. If
            // client A holds the id, registering it for A again finds nothing and passes, while
            // client B of the same company is turned down.
            if (!run.Open(rs, gCentralDb,
                          "select 1 from 화주아이디 where 화주아이디 = ? "
                          "and (lower(trim(회사아이디::text)) <> lower(?) or trim(거래처명) <> ?) limit 1",
                          {id, gCompanyId.trimmed(), client}))
                return false;
            if (!rs.Eof())
                Say(QStringLiteral("중복된 아이디입니다."));
            return rs.Eof();
        };
        // Asked before the insert, because "on conflict do nothing" succeeds without adding a row
        // and would not show that the id is taken.
        if (!ownIdOnly())
            return false;
        // Registered again for the same client: the row is there already, no second one.
        if (!run.Execute(gCentralDb,
                         "insert into 화주아이디 (회사아이디, 거래처명, 화주아이디) values (?, ?, ?) on conflict do nothing",
                         {gCompanyId, client, id}))
            return false;
        // Another workstation may have taken the id in between: then it is not ours.
        if (!ownIdOnly())
            return false;
        // Written only after the second check, so an id lost to another workstation never reaches
        // the company's client row.
        if (!run.Execute(gCompanyDb, "update 거래처정보 set 화주아이디 = ? where 거래처명 = ?", {id, client}))
            return false;
        Say(QStringLiteral("등록하였습니다."));
        return true;
    }
    if (!Ask(QStringLiteral("등록된 아이디를 삭제하시겠습니까?")))
        return false;
    // Deletes by company and client, since the id text is empty here.
    if (!run.Execute(gCentralDb, "delete from 화주아이디 where 회사아이디 = ? and 거래처명 = ?", {gCompanyId, client}))
        return false;
    // The password goes with the id, as the deleted central row held both.
    if (!run.Execute(gCompanyDb, "update 거래처정보 set 화주아이디 = null, 화주비밀번호 = null where 거래처명 = ?",
                     {client}))
        return false;
    Say(QStringLiteral("아이디가 삭제 되었습니다."));
    return true;
}

// Row 0 holds the titles, and data starts at row 1. The column order has to match LoadList and
// AppendRow.
void SetUpCallerIdGrid(Spread& sp1)
{
    sp1.SetMaxCols(4);
    sp1.SetMaxRows(0);
    const char* titles[] = {"전화번호", "업체명", "담당자", "메모"};
    const double widths[] = {11.5, 14.75, 6.25, 19.75};
    for (int c = 1; c <= 4; ++c) {
        sp1.SetText(c, 0, QString::fromUtf8(titles[c - 1]));
        sp1.SetColWidth(c, widths[c - 1]);
    }
}

void LoadCallerIdNumbers(const ListLoad& list, Spread& sp1, const QString& clientName)
{
    CallerIdBook::LoadList(list, sp1, clientName, QStringLiteral("주선사"));
}

// Runs the shared entry popup and stores what it hands back. The values travel through the
// pointers in vars, which are reset before the popup opens, so nothing of an earlier entry is
// taken for a new one. False on a cancel, a duplicate or a failed insert.
bool AddCallerIdNumber(const ListLoad& list, Spread& sp1, const QString& clientName, const QString& contact,
                       QObject* window, const popCID추가::HandOver& vars, QWidget* parent)
{
    const QString client = clientName.trimmed();
    if (client.isEmpty()) {
        Say(QStringLiteral("거래처를 선택하세요."));
        return false;
    }
    *vars.전화번호 = QString();
    *vars.업체명 = client;
    *vars.담당자 = contact;
    *vars.메모 = QString();
    *vars.추가여부 = false;

    popCID추가::SetHandOverTarget(popCID추가::kClient, window, vars);
    popCID추가& pop = popCID추가::Shared();
    // Passing the flags along keeps the popup a window of its own; setParent with the parent alone
    // would turn it into an embedded child widget.
    if (parent && pop.parentWidget() != parent)
        pop.setParent(parent, pop.windowFlags());
    // The popup is one shared instance, so the state left by its last use is cleared before it is
    // shown.
    pop.직접등록여부 = false;
    pop.vTELNum.clear();
    pop.업체명->SetText(client);
    pop.Set구분(popCID추가::kClient);
    seams().ExecDialog(pop);

    // Still false unless the popup confirmed the entry.
    if (!*vars.추가여부)
        return false;
    if (!CallerIdBook::Insert(*vars.전화번호, QStringLiteral("주선사"), *vars.업체명, *vars.담당자, *vars.메모))
        return false;
    // Reached only after a successful insert, so the grid gets no row that the table lacks.
    list.AfterWrite([&] { CallerIdBook::AppendRow(sp1, *vars.전화번호, *vars.업체명, *vars.담당자, *vars.메모); });
    return true;
}

bool DeleteCallerIdNumber(Spread& sp1, const QString& clientName)
{
    return CallerIdBook::DeleteActiveRow(sp1, clientName.trimmed());
}

} // namespace ClientWebLogin

namespace CallerIdBook {

QString StoredNumber(const QString& typed) { return Telephony::BookNumber(typed); }

// Replaces the grid's rows with the numbers of one name and kind. When the fetch does not succeed,
// the grid keeps its present rows.
void LoadList(const ListLoad& list, Spread& sp1, const QString& name, const QString& kind)
{
    Recordset rs;
    if (!list.Fetch(gCompanyDb, [&](DbConnection& db) {
            db.Query("select 수신번호, 업체명, 담당자, 메모 from cid사용자리스트 where 업체명 = ? and 구분 = ? "
                     "order by 수신번호 nulls first",
                     {name.trimmed(), kind}, &rs);
        }))
        return;
    sp1.SetReDraw(false);
    sp1.SetMaxRows(rs.RecordCount());
    for (int row = 1; !rs.Eof(); rs.MoveNext(), ++row) {
        sp1.SetText(1, row, Telephony::BookShown(rs.Text("수신번호")));
        sp1.SetCellTag(1, row, rs.Text("수신번호")); // what a delete acts on
        sp1.SetText(2, row, rs.Text("업체명"));
        sp1.SetText(3, row, rs.Text("담당자"));
        sp1.SetText(4, row, rs.Text("메모"));
    }
    sp1.SetReDraw(true);
}

// Adds one row at the end without reading the table again. The number must be in its stored form,
// because it becomes the tag that a later delete uses.
void AppendRow(Spread& sp1, const QString& number, const QString& name, const QString& contact, const QString& memo)
{
    const int row = sp1.MaxRows() + 1;
    sp1.SetMaxRows(row);
    // The column counter is shared, so it is reset first; the four texts then follow in column
    // order: number, name, contact, memo.
    modSpread::gSpreadCol = 0;
    modSpread::SetTextNextCol(sp1, modSpread::gSpreadCol, row, Telephony::BookShown(number));
    sp1.SetCellTag(1, row, number);
    modSpread::SetTextNextCol(sp1, modSpread::gSpreadCol, row, name);
    modSpread::SetTextNextCol(sp1, modSpread::gSpreadCol, row, contact);
    modSpread::SetTextNextCol(sp1, modSpread::gSpreadCol, row, memo);
}

// False means either no such row or a failed look-up, so only true is a firm answer.
bool Exists(const QString& number, const QString& name)
{
    Recordset rs;
    if (!Runner().Open(rs, gCompanyDb, "select 1 from cid사용자리스트 where 수신번호 = ? and 업체명 = ? limit 1",
                       {number, name}))
        return false;
    return !rs.Eof();
}

// A duplicate is the same number under the same name; the same number under another name is
// accepted. The number is compared and stored as given, without conversion.
bool Insert(const QString& number, const QString& kind, const QString& name, const QString& contact,
            const QString& memo)
{
    if (Exists(number, name)) {
        modMain::MsgBox(QStringLiteral("이미 존재하는 번호입니다."), MsgIcon::Question);
        return false;
    }
    return Runner().Execute(gCompanyDb,
                            "insert into cid사용자리스트 (수신번호, 구분, 업체명, 담당자, 메모) values (?, ?, ?, ?, ?)",
                            {number, kind, name, contact, memo});
}

// The kind is not part of the condition: rows of this number and name go whatever their 구분.
bool Delete(const QString& number, const QString& name)
{
    return Runner().Execute(gCompanyDb, "delete from cid사용자리스트 where 수신번호 = ? and 업체명 = ?", {number, name});
}

bool DeleteActiveRow(Spread& sp1, const QString& name)
{
    const int row = sp1.ActiveRow();
    // Row 0 is the title row, so it does not count as a selection.
    if (row < 1 || row > sp1.MaxRows())
        return false; // no row to act on
    // The tag identifies the record; the shown text serves only the question.
    const QString number = sp1.CellTag(1, row);
    const QString shown = sp1.GetText(1, row).trimmed();
    if (!number.isEmpty() && !Ask(shown + QStringLiteral("번을 삭제하시겠습니까?")))
        return false;
    if (!Delete(number, name))
        return false;
    // The grid follows the table: a refused question or a failed delete leaves the row in place.
    // The row count is lowered as a separate step.
    sp1.DeleteRows(row, 1);
    sp1.SetMaxRows(sp1.MaxRows() - 1);
    return true;
}

} // namespace CallerIdBook
