/*
 * Lays out the two payment result lists and fills their rows; the two windows differ only in the
 * names and titles handed to the base class. The column table, the field names and the cell
 * numbers in the row filling follow one order, so a new column has to be added to all of them. The
 * unpaid count and sum are kept by the caller and only added to here.
 */
#include "payments/frm카드결제결과.h"

#include "controls/Spread.h"

#include <cmath>

namespace {

// 상차일, 연락처 and 차량번호 are wide enough for a date, a mobile number and a plate in the
// program's font.
std::vector<OrderServiceList::Column> Columns()
{
    using C = OrderServiceList::Column;
    return {
        {"배차어플", 10.5, C::Centre},  {"상차일", 10.5, C::Centre},   {"상차지", 15.58, C::Left},
        {"하차지", 15.58, C::Left},     {"차주", 8.25, C::Centre},     {"연락처", 13.5, C::Left},
        {"차량번호", 12.0, C::Left},    {"차종", 11.08, C::Left},      {"톤수", 7.87, C::Left},
        {"운송료", 9.0, C::Number},     {"부가세", 9.0, C::Number},    {"총지급금액", 10.0, C::Number},
        {"처리시간", 17.25, C::Centre}, {"결과", 20.0, C::Centre},
    };
}

// "yyyymmddhhmmss" as "yyyy-mm-dd hh:mm:ss"; anything else as it came.
QString ProcessedAt(const QString& stamp)
{
    const QString s = stamp.trimmed();
    // Only the length is tested: "20240305142530" becomes "2024-03-05 14:25:30", while an empty
    // stamp stays empty.
    if (s.size() != 14)
        return s;
    return s.mid(0, 4) + "-" + s.mid(4, 2) + "-" + s.mid(6, 2) + " " + s.mid(8, 2) + ":" + s.mid(10, 2) + ":" +
           s.mid(12, 2);
}

} // namespace

PaymentResultWindow::PaymentResultWindow(bool easy, QWidget* parent)
    : OrderServiceList(easy ? QStringLiteral("frm간편결제결과") : QStringLiteral("frm카드결제결과"),
                       easy ? QStringLiteral("간편결제결과") : QStringLiteral("카드결제결과"),
                       easy ? QStringLiteral("EASYREQUEST_RESULT") : QStringLiteral("REQUEST_RESULT"), Columns(), 0,
                       parent)
{
    sp->SetRowHeight(0, 18.2); // the title row
    Form_Resize();
}

std::vector<const char*> PaymentResultWindow::Fields() const
{
    return {"baechaApp", "fromStrtDt", "from1", "to1", "memName", "memPhoneStr", "carNum", "carName", "carWeigh",
            "payment", "vat", "result"};
}

void PaymentResultWindow::FillRow(int row, const ServiceRecord& rec, qint64& unpaidCount, double& unpaidSum)
{
    const char* const texts[] = {"baechaApp", "fromStrtDt", "from1", "to1", "memName", "memPhoneStr", "carNum",
                                 "carName", "carWeigh", "payment", "vat"};
    for (int c = 1; c <= 11; ++c)
        sp->SetText(c, row, rec.at(texts[c - 1]));
    // Added as integers in hundredths, so no fraction is lost before the text is made.
    const qint64 total = Cents(rec.at("payment")) + Cents(rec.at("vat"));
    sp->SetText(12, row, CentsText(total));
    sp->SetText(13, row, ProcessedAt(rec.at("reqrsltDate")));
    // Every result other than "0", an empty one included, is shown as paid and left out of the
    // unpaid figures.
    if (rec.at("result").trimmed() == QLatin1String("0")) {
        sp->SetText(14, row, QStringLiteral("미처리"));
        ++unpaidCount;
        // The running sum itself is rounded to a whole number after each row.
        unpaidSum = std::nearbyint(unpaidSum + double(total) / 100.0);
    } else {
        sp->SetText(14, row, QStringLiteral("지급완료"));
    }
}
