#pragma once
// The pure parts of the issue ledger's summary tables: where a counterpart row goes, the fixed-width
// number fields of the sheets, the period texts, and the replay of a composed job onto a printer.
#include <QDate>
#include <QString>

#include <vector>

class PrintSurface;
class RecordingSurface;

namespace IssueLedger {

// Where counterpart row n (from 1) of a table lands: rows 1-5 on the 갑 sheet (page 1), then ten per
// 을 sheet (pages 2, 3, ...). opensSheet: the row begins its page (rows 1, 6, 16, 26, ...).
struct Placement {
    enum class Sheet { Gap, Eul } sheet = Sheet::Gap;
    int page = 1;
    bool opensSheet = false;
    double rowTop = 0; // cm
};
Placement PlaceRow(int n);
// Whether a page of a table falls into the print range of the print dialog.
bool PagePrinted(int page, bool allPages, int fromPage, int toPage);

// A whole number (halves away from zero) right-aligned in a field of `width` characters, blanks on
// the left; the bare number when it is longer than the field.
QString FixedField(double value, int width);
// Whether the rounded number fits a field of that width (a minus sign counts).
bool FitsField(double value, int width);
constexpr int kCountWidth = 3;
constexpr int kSupplyWidth = 14;
constexpr int kTaxWidth = 13;

// "1기 예정" .. "4기 확정" from the start month ("01".."12") and the switch caption; empty for any
// other month text.
QString PeriodLabel(const QString& month, const QString& switchCaption);
// The last day of the date's month, two digits ("28".."31").
QString LastDayOfMonth(const QDate& date);

// One counterpart of a table as the aggregation gives it.
struct Counterpart {
    QString number, name, uptae, jongmok;
    double count = 0, supply = 0, tax = 0;
};
struct Totals {
    double counterparts = 0, invoices = 0, supply = 0, tax = 0;
};
Totals Sum(const std::vector<Counterpart>& rows);
// Whether every printed count, serial number and amount of the table fits its field.
bool TableFits(const std::vector<Counterpart>& rows);

// Draws a composed job onto the printer: every page, line and text of the recording, in order.
void Replay(const RecordingSurface& recording, PrintSurface& printer);

} // namespace IssueLedger
