#include "invoicing/TaxInvoicePrint.h"

#include "printing/FormText.h"
#include "printing/PrintFonts.h"
#include "printing/modPrint.h"
#include "shell/Db.h"
#include "shell/Vb.h"
#include "shell/modMain.h"

#include <cmath>

using namespace modMain;

namespace TaxInvoicePrint {

namespace {

constexpr double kX0 = 30, kCopyY0[] = {20, 160};

enum Offset { 공급자등록번호, 공급받는자등록번호, 공급자성명, 공급받는자성명, 작성일자, 총공급가액, 총세액,
              품목, 수량, 단가, 공급가액, 세액, 합계금액, 상단위쪽, 하단위쪽 };

QString Grouped(double v) { return Vb::FormatNumber(v, "#,##0"); }
QString RightAligned(const QString& s, int n) { return s.rightJustified(n, ' '); }

// Name rule of the form: one line up to 7 characters, else 7 over the next 16.
void PrintName(FormText::Origin& c, double x, const QString& name)
{
    if (name.size() <= 7) {
        c.text(x, 25.5, name);
    } else {
        c.text(x, 23.5, name.left(7).trimmed());
        c.text(x, 27.5, name.mid(7, 16).trimmed());
    }
}

void PrintAddress(FormText::Origin& c, double x, const QString& address)
{
    const QString a = address.trimmed();
    if (a.size() <= 19) {
        c.text(x, 33.5, a);
    } else {
        c.text(x, 31.5, address.left(18).trimmed());
        c.text(x, 35.5, address.mid(18, 40).trimmed());
    }
}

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
        c.text(22 + o[공급자등록번호], 16.5, modPrint::SupplierNumberText(left[0]));
        c.text(98 + o[공급받는자등록번호], 16.5, modPrint::BuyerNumberText(right[0]));
        size(10);
        PrintName(c, 22, left[1]);
        c.text(55 + o[공급자성명], 25.5, left[2]);
        PrintName(c, 98, right[1]);
        c.text(134 + o[공급받는자성명], 25.5, right[2]);
        PrintAddress(c, 22, left[3]);
        PrintAddress(c, 98, right[3]);
        size(8);
        modPrint::DrawTextInBoxOn(pr, left[4], float(c.x0 + 22), float(c.y0 + 39), 22, 8, 0);
        modPrint::DrawTextInBoxOn(pr, left[5], float(c.x0 + 47), float(c.y0 + 39), 32, 8, 0);
        modPrint::DrawTextInBoxOn(pr, right[4], float(c.x0 + 98), float(c.y0 + 39), 22, 8, 0);
        modPrint::DrawTextInBoxOn(pr, right[5], float(c.x0 + 124), float(c.y0 + 39), 32, 8, 0);
        size(10);
        modPrint::DrawTextInBoxOn(pr, rs.Text("비고").trimmed(), float(c.x0 + 11), float(c.y0 + 111), 143, 8, 0);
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
            c.text(11.5 + o[품목], y, rs.Text("item" + n).trimmed());
            size(9);
            if (cnt != 0)
                c.text(58.5 + o[수량], y + 0.5, RightAligned(Grouped(cnt), 8));
            if (price != 0)
                c.text(73.5 + o[단가], y + 0.5, RightAligned(Grouped(price), 10));
            size(11);
            c.text(92 + o[공급가액], y, RightAligned(Grouped(double(ls[i])), 14));
            c.text(118 + o[세액], y, RightAligned(Grouped(double(lv[i])), 11));
        }
        c.text(-1.5 + o[합계금액], 106, RightAligned(PrintFonts::WonSign() + Grouped(double(total)), 14));
        size(9, true);
        c.text(131, 104, rs.Text("spart").trimmed());
    }
    pr.NewPage();
    return pr.EndDoc();
}

} // namespace TaxInvoicePrint
