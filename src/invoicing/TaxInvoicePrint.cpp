/*
 * Prints one stored tax invoice as two copies on a single A4 page. The row is read and its sums
 * are formed first; then both blank forms are drawn, and the texts are laid over them from the
 * same positions relative to each copy's top. The caller's 15 offsets move single texts or a whole
 * copy, and limits keep a text inside its cell and a copy on the page. The result is false when
 * the row cannot be read or does not exist, otherwise whatever ending the print job returns.
 */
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
// A copy's height, and how far below a copy's top its cut line runs, with a millimetre to spare.
constexpr double kCopyHeight = 118.5, kCutBelow = 131;

// The order is the contract with the caller: each name is an index, 0 to 14, into the array of
// offsets. Inserting or moving one would apply the caller's values to other texts.
enum Offset { 공급자등록번호, 공급받는자등록번호, 공급자성명, 공급받는자성명, 작성일자, 총공급가액, 총세액,
              품목, 수량, 단가, 공급가액, 세액, 합계금액, 상단위쪽, 하단위쪽 };

// Thousands separators; a fraction (a quantity of 2.5) keeps its decimals.
QString Grouped(double v) { return Vb::FormatNumber(v, v == std::trunc(v) ? "#,##0" : "#,##0.####"); }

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
    // The sums come from the four lines and not from the row, each amount made whole before it is
    // added, so the printed total always matches the printed lines.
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
    // The copies move with their offsets, form and text together: each stays on the page, the upper one
    // with its cut line above the lower one.
    const double lowerTop = std::clamp(kCopyY0[1] + o[하단위쪽], kCutBelow, pr.ScaleHeight() - kCopyHeight);
    // With no offsets the tops are 20 and 160. An offset of -40 for the lower copy would give 120,
    // is held at 131, and leaves the upper copy only 0. The lower top is settled first because it
    // limits the upper one, and being at least 131 it keeps that range valid.
    const double tops[] = {std::clamp(kCopyY0[0] + o[상단위쪽], 0.0, lowerTop - kCutBelow), lowerTop};
    for (int copy = 0; copy < 2; ++copy)
        modPrint::DrawTaxInvoiceCopy(pr, copy + 1, tops[copy], 1, 4);
    pr.SetFontName(QStringLiteral("바탕체"));
    for (int copy = 0; copy < 2; ++copy) {
        FormText::Origin c{pr, kX0, tops[copy]};
        auto size = [&](double points, bool bold = false) {
            pr.SetFontSize(points);
            pr.SetFontBold(bold);
        };
        size(14, true);
        modPrint::TaxInvoiceNumbers(c, left[0], right[0], o[공급자등록번호], o[공급받는자등록번호]);
        modPrint::TaxInvoiceParties(c, left, right, o[공급자성명], o[공급받는자성명]);
        modPrint::TaxInvoiceBoxes(c, left, right, rs.Text("비고").trimmed());
        size(11);
        // Each text moved by its offset stays inside its cell (mm from the copy's corner).
        auto shifted = [&](double x, double shift, double cellLeft, double cellRight, double y, const QString& t,
                           Prn::Field kind) {
            // The gap is taken off both sides, so a shifted text stops short of the cell's lines.
            const double gap = FormText::kCellGap;
            c.cell(modPrint::TaxInvoiceShifted(pr, x, shift, cellLeft + gap, cellRight - gap, t), cellRight - gap, y, t,
                   0, kind);
        };
        // The date is cut into three pairs of characters: "abcdef" prints as "ab", "cd" and "ef".
        shifted(1.5, o[작성일자], 0, 7, 59, eday.left(2), Prn::Field::Date);
        shifted(8, o[작성일자], 7, 13, 59, eday.mid(2, 2), Prn::Field::Date);
        shifted(15, o[작성일자], 13, 20, 59, eday.right(2), Prn::Field::Date);
        // Counts the unused cells of the 11 for the supply amount: 1234567 has 7 digits and leaves
        // 4.
        const int blanks = 11 - int(s.size());
        shifted(21, o[총공급가액], 20, 27, 59, QStringLiteral(" ") + QString::number(std::max(0, blanks)), Prn::Field::Amount);
        for (int k = 0; k < s.size(); ++k) {
            // Digits are set against the right end, one to each 5 mm cell. For 1234567 the first
            // cell starts at 27 + 5 × 4 = 47 and the last at 77.
            const double cell = 27 + 5 * double(11 - s.size() + k);
            shifted(cell + 1.5, o[총공급가액], cell, cell + 5, 59, s.mid(k, 1), Prn::Field::Amount);
        }
        for (int k = 0; k < v.size(); ++k) {
            // The same for the tax with 10 cells from 83; its last digit always starts at 128.
            const double cell = 83 + 5 * double(10 - v.size() + k);
            shifted(cell + 1.5, o[총세액], cell, cell + 5, 59, v.mid(k, 1), Prn::Field::Amount);
        }
        for (size_t i = 0; i < 4; ++i) {
            const QString n = QString::number(i + 1);
            const double cnt = rs.Number("cnt" + n), price = rs.Number("price" + n);
            // A line with only a quantity or a price is still printed.
            if (ls[i] + lv[i] == 0 && cnt == 0 && price == 0)
                continue;
            // The four lines start at 73, 80.5, 88 and 95.5; a skipped line leaves its place
            // empty.
            const double y = 73 + 7.5 * double(i);
            const QString d = rs.Text("day" + n).trimmed();
            shifted(0.5, o[품목], 0, 5, y, d.left(2), Prn::Field::Date);
            shifted(5.8, o[품목], 5, 10, y, d.right(2), Prn::Field::Date);
            shifted(11.5, o[품목], 10, 45, y, rs.Text("item" + n).trimmed(), Prn::Field::FreeText);
            // Quantity and unit price: fields of 8 and 10 characters from 58.5 and 73.5, right-aligned.
            size(9);
            // Measured after the change to 9 points, since the field widths below are counted in
            // digits of that size.
            const double digit = pr.TextWidth(QStringLiteral("0"));
            const double gap = FormText::kCellGap;
            auto field = [&](double end, double shift, double cellLeft, double cellRight, const QString& t) {
                c.cell(cellLeft + gap, modPrint::TaxInvoiceShiftedEnd(pr, end, shift, cellLeft + gap, cellRight - gap, t),
                       y + 0.5, t, 2, Prn::Field::Amount);
            };
            if (cnt != 0)
                field(58.5 + 8 * digit, o[수량], 58, 73, Grouped(cnt));
            if (price != 0)
                field(73.5 + 10 * digit, o[단가], 73, 90, Grouped(price));
            // Back to 11 points for this line's amounts and for the texts of the next line.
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
