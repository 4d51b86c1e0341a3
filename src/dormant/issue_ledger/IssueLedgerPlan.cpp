/*
 * Computes where table rows land on the sheets, formats and checks their number fields, and copies
 * a recorded print job to a real printer. The formatting and the fit checks share one rounding
 * step, so a value is tested in the very form in which it is printed. Apart from Replay, the
 * functions here depend only on their arguments.
 */
#include "dormant/issue_ledger/IssueLedgerPlan.h"

#include "printing/PrintSurface.h"
#include "shell/Vb.h"

#include <cmath>

namespace IssueLedger {

// n must be at least 1. Row 17 gives page 2 + 11 / 10 = 3 and top 9.1 + 1.6 * 1 = 10.7; it doesn't
// open the sheet, since 12 % 10 is 2, while row 16 does.
Placement PlaceRow(int n)
{
    Placement p;
    if (n <= 5) {
        p.sheet = Placement::Sheet::Gap;
        p.page = 1;
        p.opensSheet = n == 1;
        p.rowTop = 18.4 + 1.6 * (n - 1);
        return p;
    }
    p.sheet = Placement::Sheet::Eul;
    p.page = 2 + (n - 6) / 10;
    p.opensSheet = (n - 5) % 10 == 1;
    p.rowTop = 9.1 + 1.6 * ((n - 6) % 10);
    return p;
}

bool PagePrinted(int page, bool allPages, int fromPage, int toPage)
{
    return allPages || (page >= fromPage && page <= toPage);
}

namespace {
QString WholeText(double value)
{
    const double r = Vb::RoundHalfAway(value, 0);
    // The cast is defined only within the range of long long, about 9.22e18. It also turns a
    // negative zero, as from -0.3, into plain "0".
    if (std::fabs(r) < 9e18)
        return QString::number(static_cast<long long>(r));
    return QString::number(r, 'f', 0);
}
} // namespace

QString FixedField(double value, int width)
{
    return WholeText(value).rightJustified(width, QLatin1Char(' '));
}

// The finite test is needed because "inf" and "nan" have three characters and would pass by
// length. 999.5 rounds to 1000 and fails a width of 3.
bool FitsField(double value, int width)
{
    return std::isfinite(value) && WholeText(value).size() <= width;
}

QString PeriodLabel(const QString& month, const QString& switchCaption)
{
    static const char* const quarters[] = {"1기", "2기", "3기", "4기"};
    bool ok = false;
    // "07" gives (7 - 1) / 3 = 2, so "3기"; a bare "7" is refused for its length. Any caption other
    // than "예정" counts as "확정".
    const int m = month.toInt(&ok);
    if (!ok || month.size() != 2 || m < 1 || m > 12)
        return {};
    const QString kind = switchCaption == QStringLiteral("예정") ? QStringLiteral(" 예정") : QStringLiteral(" 확정");
    return QString::fromUtf8(quarters[(m - 1) / 3]) + kind;
}

QString LastDayOfMonth(const QDate& date)
{
    // One day before the first of the next month, so leap years come out right: February 2024
    // gives "29".
    const QDate next = date.month() == 12 ? QDate(date.year() + 1, 1, 1) : QDate(date.year(), date.month() + 1, 1);
    return Vb::FormatDate(next.addDays(-1), "yyyy-mm-dd").right(2);
}

Totals Sum(const std::vector<Counterpart>& rows)
{
    Totals t;
    for (const auto& r : rows) {
        t.counterparts += 1;
        t.invoices += r.count;
        t.supply += r.supply;
        t.tax += r.tax;
    }
    return t;
}

// Rows are checked as well as totals, because negative amounts can bring a total down to a size
// that fits while a single row does not.
bool TableFits(const std::vector<Counterpart>& rows)
{
    const Totals t = Sum(rows);
    if (!FitsField(t.counterparts, kCountWidth) || !FitsField(t.invoices, kCountWidth)
        || !FitsField(t.supply, kSupplyWidth) || !FitsField(t.tax, kTaxWidth))
        return false;
    // Serial numbers run to the row count, which the count field of the totals already covers.
    for (const auto& r : rows)
        if (!FitsField(r.count, kCountWidth) || !FitsField(r.supply, kSupplyWidth) || !FitsField(r.tax, kTaxWidth))
            return false;
    return true;
}

void Replay(const RecordingSurface& recording, PrintSurface& printer)
{
    printer.SetScaleMode(Prn::kTwips);
    // Only boxed texts need this factor, as they are placed in device dots: from 300 to 600 dpi, a
    // left edge of 100 becomes 200. The other operations go through twips.
    const double k = printer.Dpi() / recording.Dpi();
    for (const DrawOp& op : recording.ops) {
        switch (op.kind) {
        case DrawOp::NewPage:
            printer.NewPage();
            break;
        case DrawOp::Line:
            printer.Line(recording.Twips(op.p1.x()), recording.Twips(op.p1.y()), recording.Twips(op.p2.x()),
                         recording.Twips(op.p2.y()));
            break;
        case DrawOp::Circle:
            printer.Circle(recording.Twips(op.p1.x()), recording.Twips(op.p1.y()), recording.Twips(op.radius));
            break;
        case DrawOp::Text:
            printer.SetFontName(op.fontName);
            printer.SetFontSize(op.fontSize);
            printer.SetFontBold(op.bold);
            printer.SetCurrentX(recording.Twips(op.p1.x()));
            printer.SetCurrentY(recording.Twips(op.p1.y()));
            printer.Print(op.text, false);
            break;
        case DrawOp::BoxText: {
            printer.SetFontName(op.fontName);
            printer.SetFontSize(op.fontSize);
            printer.SetFontBold(op.bold);
            const QRectF r = op.rect;
            const QRect box(int(std::lround(r.left() * k)), int(std::lround(r.top() * k)),
                            int(std::lround(r.width() * k)), int(std::lround(r.height() * k)));
            // With the calc-rect flag DrawText would only measure, so it is removed to get the
            // text drawn.
            printer.DrawText(op.text, box, op.flags & ~Prn::kDtCalcRect);
            break;
        }
        }
    }
}

} // namespace IssueLedger
