/*
 * Holds the steps for entering receipts: reading amounts, saving inside a transaction and printing
 * deposit receipts. Write turns database errors into a message and a false result, so callers only
 * need to test the result. Printing first reads every selected receipt from the database and
 * starts the print job only if some remain.
 */
#include "dormant/receipts/ReceiptEntry.h"

#include "controls/Spread.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/DbFetch.h"
#include "shell/ListReload.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <cmath>

using namespace modMain;

namespace ReceiptEntry {

// The commas go first so that the number is read in one piece: "1,234.5" becomes 1234.5 and then
// 1235.
qint64 WholeAmount(const QString& text)
{
    QString t = text;
    t.remove(',');
    return qint64(std::llround(Vb::Val(t.trimmed())));
}

// The VAT is what is left after rounding the supply value, so the two parts add up to the amount:
// 10000 / 1.1 + 0.5 is 9091.4, which gives 9091 and 909.
std::pair<double, double> SplitAmount(double amount)
{
    const double supply = std::trunc(amount / 1.1 + 0.5);
    return {supply, amount - supply};
}

bool Write(const std::function<void(DbConnection&)>& work)
{
    if (!gCompanyDb || !gCompanyDb->IsOpen()) {
        short counter = 0;
        OpenCompanyDatabase(counter, QString());
    }
    // The Throw policy is what brings a failure to the catch below; only DbError is handled there,
    // and other exceptions pass on to the caller.
    Runner run(Runner::Policy::Throw);
    try {
        run.Transaction(gCompanyDb, work);
    } catch (const DbError& e) {
        if (e.kind() == DbError::Kind::OutcomeUnknown) // not a failure: it may have been saved
            TellOutcomeUnknown();
        else
            MsgBox(QStringLiteral("자료 저장중 오류가 발생했습니다.") + "\n" + e.description(), MsgIcon::Question);
        return false;
    }
    return true;
}

void ShowDeletedElsewhere()
{
    MsgBox(QStringLiteral("선택하신 자료가 저장되어있지 않습니다.") + "\n"
               + QStringLiteral("다른 작업자에 의해 삭제되었을수도 있으니 확인 바랍니다."),
           MsgIcon::Question);
}

void PrintDepositReceipts(Spread& list, const QString& sql)
{
    QList<qint64> keys;
    for (int r = 1; r <= list.MaxRows(); ++r)
        if (list.IsCellSelected(1, r))
            keys << qint64(Vb::Val(list.GetText(7, r)));
    if (keys.isEmpty()) {
        MsgBox(QStringLiteral("선택하신 내용이 없습니다."), MsgIcon::Question);
        return;
    }
    if (MsgBox(QStringLiteral("선택하신 %1건의 자료의 입금표를 인쇄하시겠습니까?").arg(keys.size()), MsgIcon::Question,
               MsgButtons::YesNo)
        != MsgResult::Yes)
        return;
    struct Receipt {
        QString name, day, memo;
        double supply, vat;
    };
    // The rows are read first, so the pages follow the receipts found.
    QList<Receipt> receipts;
    Runner run;
    // A failed read ends the whole run before anything is printed. A key whose row is gone, or
    // whose amounts do not fit the form, is only skipped, so fewer receipts may print than the
    // question announced.
    for (qint64 key : keys) {
        ColumnResult row;
        if (!run.Run(gCompanyDb, [&](DbConnection& db) { row = FetchColumns(db, sql, {key}); }))
            return;
        if (row.RowCount() == 0)
            continue;
        const auto [supply, vat] = SplitAmount(row.Number(0, 2));
        if (!modPrint::DepositReceiptFits(supply, vat))
            continue;
        receipts << Receipt{row.Text(0, 1), Vb::FormatDate(QDate::fromString(row.Text(0, 0), "yyyy-MM-dd"), "yymmdd"),
                            row.Text(0, 3), supply, vat};
    }
    if (receipts.isEmpty())
        return;
    PrintSurface& pr = modPrint::Printer();
    pr.SetDocName(QStringLiteral("입금표"));
    pr.SetPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    pr.SetScaleMode(Prn::kMillimetres);
    for (int i = 0; i < receipts.size(); ++i) {
        // Even positions start a page and draw its form, odd ones fill the second half. With three
        // receipts the third opens page two, and the last argument is true because it stands there
        // alone.
        if (i % 2 == 0) {
            if (i > 0)
                pr.NewPage();
            modPrint::DrawDepositReceiptForm(pr, 1, 4, i == receipts.size() - 1);
        }
        const Receipt& r = receipts[i];
        modPrint::FillDepositReceipt(pr, short(i % 2 == 0 ? 1 : 2), r.name, r.day, r.supply, r.vat, r.memo);
    }
    pr.EndDoc();
}

} // namespace ReceiptEntry
