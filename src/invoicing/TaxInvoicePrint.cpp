#include "invoicing/TaxInvoicePrint.h"

#include "printing/FormText.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <algorithm>
#include <cmath>

using namespace modMain;

namespace TaxInvoicePrint {

namespace {

constexpr double kX0 = 30, kCopyY0[] = {20, 160};

enum Offset { 공급자등록번호, 공급받는자등록번호, 공급자성명, 공급받는자성명, 작성일자, 총공급가액, 총세액,
              품목, 수량, 단가, 공급가액, 세액, 합계금액, 상단위쪽, 하단위쪽 };

QString Grouped(double v) { return Vb::FormatNumber(v, "#,##0"); }

} // namespace

bool Print(int32_t id, const std::array<double, 15>& o)
{
    Runner run;
    Recordset rs;
    if (!run.Open(rs, gCompanyDb, "select * from 세금계산서 where ID = ?", {qint64(id)}) || rs.Eof())
        return false;
    std::array<QString, 6> left, right;
    static const char* sides[] = {"Number", "Compname", "Username", "Addr", "Uptae", "Jongmok"};
    for (int i = 0; i < 6; ++i) {
        left[size_t(i)] = rs.Text(QStringLiteral("left") + sides[i]);
        right[size_t(i)] = rs.Text(QStringLiteral("right") + sides[i]);
    }
    const QString eday = rs.Text("eday");
    qint64 supply = 0, tax = 0, total = 0;
    std::array<qint64, 4> ls{}, lv{};
    for (size_t i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        ls[i] = Vb::CLng(rs.Number("money" + n));
        lv[i] = Vb::CLng(rs.Number("vat" + n));
        supply += ls[i];
        tax += lv[i];
    }
    total = supply + tax;
    const QString s = QString::number(supply), v = QString::number(tax);

    PrintSurface& pr = modPrint::Printer();
    pr.SetPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    pr.SetScaleMode(Prn::kMillimetres);
    modPrint::DrawTaxInvoiceForm(pr, 1, 4);
    pr.SetFontName(QStringLiteral("바탕체"));
    for (int copy = 0; copy < 2; ++copy) {
        FormText::Origin c{pr, kX0, kCopyY0[copy] + o[copy == 0 ? 상단위쪽 : 하단위쪽]};
        auto size = [&](double points, bool bold = false) {
            pr.SetFontSize(points);
            pr.SetFontBold(bold);
        };
        size(14, true);
        modPrint::TaxInvoiceNumbers(c, left[0], right[0], o[공급자등록번호], o[공급받는자등록번호]);
        modPrint::TaxInvoiceParties(c, left, right, o[공급자성명], o[공급받는자성명]);
        modPrint::TaxInvoiceBoxes(c, left, right, rs.Text("비고").trimmed());
        size(11);
        c.text(1.5 + o[작성일자], 59, eday.left(2));
        c.text(8 + o[작성일자], 59, eday.mid(2, 2));
        c.text(15 + o[작성일자], 59, eday.right(2));
        const int blanks = 11 - int(s.size());
        c.text(21 + o[총공급가액], 59, QStringLiteral(" ") + QString::number(std::max(0, blanks)));
        for (int k = 0; k < s.size(); ++k)
            c.text(28.5 + 5 * (11 - s.size() + k) + o[총공급가액], 59, s.mid(k, 1));
        for (int k = 0; k < v.size(); ++k)
            c.text(84.5 + 5 * (10 - v.size() + k) + o[총세액], 59, v.mid(k, 1));
        for (size_t i = 0; i < 4; ++i) {
            const QString n = QString::number(i + 1);
            const double cnt = rs.Number("cnt" + n), price = rs.Number("price" + n);
            if (ls[i] + lv[i] == 0 && cnt == 0 && price == 0)
                continue;
            const double y = 73 + 7.5 * double(i);
            const QString d = rs.Text("day" + n).trimmed();
            c.text(0.5 + o[품목], y, d.left(2));
            c.text(5.8 + o[품목], y, d.right(2));
            c.cell(11.5 + o[품목], 45 - FormText::kCellGap, y, rs.Text("item" + n).trimmed(), 0,
                   Prn::Fit::ShrinkThenCut);
            // Quantity and unit price: fields of 8 and 10 characters from 58.5 and 73.5, right-aligned.
            size(9);
            const double digit = pr.TextWidth(QStringLiteral("0"));
            const double gap = FormText::kCellGap;
            if (cnt != 0)
                c.cell(58 + gap, std::min(58.5 + 8 * digit + o[수량], 73 - gap), y + 0.5, Grouped(cnt), 2,
                       Prn::Fit::Shrink);
            if (price != 0)
                c.cell(73 + gap, std::min(73.5 + 10 * digit + o[단가], 90 - gap), y + 0.5, Grouped(price), 2,
                       Prn::Fit::Shrink);
            size(11);
            modPrint::TaxInvoiceLineAmounts(c, y, Grouped(double(ls[i])), Grouped(double(lv[i])), o[공급가액], o[세액]);
        }
        modPrint::TaxInvoiceGrandTotal(c, Grouped(double(total)), o[합계금액]);
        modPrint::TaxInvoiceClaimWord(c, rs.Text("spart"));
    }
    pr.NewPage();
    return pr.EndDoc();
}

} // namespace TaxInvoicePrint
