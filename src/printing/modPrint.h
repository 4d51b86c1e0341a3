#pragma once
// modPrint: the program's printing. The program's current printer, the grid reports through the
// hidden print grid and the preview, boxed text, and the drawn forms (transaction statement, paper tax
// invoice, deposit receipt).
//
// The program's current printer: the user's default printer (CUPS's per-user default) read at its first
// use after start (the PDF file target when the system has none), then the printer picked last in the
// print dialog (pop출력범위설정), which also makes a system printer the user's default, so that the pick
// holds for the next start and for every other program of the user. The PDF file target ("PDF 파일")
// is always offered and never becomes the user's default; it asks for a file name when a job ends
// (SetPdfOutputPath fixes one). Its printable area lies 5 mm inside the page's edges, as a printer's
// does. Each job carries its document's name (PrintSurface::SetDocName; "Velquen" when a path gives none).
//
// Grid report, as every list window prints:
//   if (!Func::CheckMenuRight(menuId, "출력", silent)) return;
//   if (sp->MaxRows() == 0) { modMain::MsgBox("인쇄할 자료가 없습니다.", MsgIcon::Question); return; }
//   modPrint::CopyGridForPrint(*sp, modPrint::spp(), spb);     // spb: the totals bar, or nullptr
//   modPrint::spp().PrintHeader = modPrint::ReportHeader("운 송 현 황", 28, from, to, modPrint::PrintDateLine());
//   modPrint::PreviewSpreadPrint("");            // modal preview; prints from there
//   sp->setFocus();
//
// Drawn forms draw on a PrintSurface: modPrint::Printer() for the printer, an ImageSurface for pictures.
//   Paper tax invoice (the print command of frm세금계산서):
//     PrintSurface& pr = modPrint::Printer();
//     pr.SetPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait);
//     pr.SetScaleMode(Prn::kMillimetres);
//     modPrint::PrintStoredTaxInvoice(id, how);       // how: the user's offsets, the claim word
//     pr.EndDoc();
//   Statement preview picture: an ImageSurface of 0.4 of a 210 x 295 mm page at the screen's dots per
//   inch, SetUserScale(11907, 16726.5), boxes.txtScale "0.4":
//     modPrint::PrintTransactionStatement(picture, page, form, *sp, supply, weight, "", 0, false, &boxes);
//   Deposit receipt: A4 portrait in millimetres; per page DrawDepositReceiptForm(pr, 1, 4, lastAndOdd),
//   FillDepositReceipt(pr, 1, ...), FillDepositReceipt(pr, 0, ...), pr.NewPage(); pr.EndDoc() at the end.
#include "printing/GridReport.h"
#include "printing/PrintSurface.h"
#include "printing/ReportTable.h"
#include "printing/SpreadReport.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class WebView;
class QWidget;
class Spread;
namespace FormText {
struct Origin;
}

namespace modMain {
// Print dialog result (written by pop출력범위설정 when it closes).
extern short gPrintRangeCancelled; // 1: cancelled, or no printer could be listed; 0 after OK
extern short gPrintAllPages;       // 1: the whole document
extern short gPrintFromPage;       // the range; 0 with the whole document
extern short gPrintToPage;
// The grid that the print preview shows and prints.
extern PrintGrid* gPreviewGrid;
// 0 at the start of a statement drawing, -1 once a row was drawn (read by the statement preview).
extern short gStatementPageReached;
} // namespace modMain

namespace modPrint {

// ---- the program's current printer ----
extern const QString kPdfPrinterName; // "PDF 파일"
// The margin (mm) that the PDF file target leaves inside the page's edges, as a printer leaves.
constexpr double kPdfMarginMm = 5;
// The system's printers in its own order, the user's default printer, making a printer the user's
// default (false with the error code when that failed; lpoptions -d), a queue's device (nullopt for a
// queue the system does not know, an empty text for one without a device; lpstat -v), and the device
// a job on a system printer draws on; tests replace them.
extern std::function<QStringList()> ListSystemPrinters;
extern std::function<QString()> SystemDefaultPrinter;
extern std::function<bool(const QString& name, int& errorCode)> SetSystemDefaultPrinter;
extern std::function<std::optional<QString>(const QString& name)> PrinterDeviceUri;
extern std::function<std::unique_ptr<PageDevice>(const QString& name)> OpenPrinterDevice;
// The system's printers, then the PDF file target.
QStringList InstalledPrinterNames();
QString CurrentPrinterName();
// Makes an installed printer the program's current printer (applies from the next job); false and no
// change when no installed printer has that name.
bool SetCurrentPrinter(const QString& name);
// The surface of the program's current printer.
PrintSurface& Printer();
// Puts another surface in the printer's place (page images for fax, tests); nullptr restores it.
void InstallPrinter(std::unique_ptr<PrintSurface> surface);
// The file that the PDF file target writes; empty: ask for a file name when a job ends.
void SetPdfOutputPath(const QString& path);
// Print globals, print grid and printer back to their start (tests).
void ResetPrinting();

// ---- grid reports ----
// The hidden print grid of the main window (frmMain.spp, modSpread::SharedPrintGrid).
Spread& spp();
// What the print grid itself does not keep: the margins, print type and page range that the preview
// sets, and the content and settings last taken from spp() for the preview and the printer.
PrintGrid& sppPages();
// Copies the list into the print grid (its previous content is gone); with a totals bar, one more row
// carries the totals texts of its row 1, its first cell "합  계", centred. The print grid's print
// settings stay as the last report set them.
void CopyGridForPrint(Spread& source, Spread& printGrid, Spread* totals);
// Footer "/c/p // /pc", page set-up code 1 (Mode3: 3), data-area switch on unless the flag reads
// "FALSE" in any case; gPreviewGrid = the print grid's pages; then the modal preview.
void PreviewSpreadPrint(const QString& dataAreaFlag);
void PreviewSpreadPrintMode3(const QString& dataAreaFlag);
// Prints every page of a grid at once on the program's current printer, without the preview
// (the transport history's fax output); the caller has set its header and page set-up code.
bool PrintSpreadSheet(Spread& grid);
// The standard report header: 굴림체 20 with five empty lines, the title centred, 12 points, a rule
// of ruleLength "=" signs, the period "(yyyy-mm-dd - yyyy-mm-dd)", an empty line and the closing line
// (left-aligned; it may carry "/r").
QString ReportHeader(const QString& title, int ruleLength, const QDate& first, const QDate& last,
                     const QString& closingLine);
// Closing lines: the print date "yyyy.mm.dd" and four blanks; right-aligned; after a client's name.
QString PrintDateLine();
QString PrintDateLineRight();
QString ClientDateLine(const QString& clientName);

// ---- a web page ----
// Prints what the page shows on A4 portrait pages of the program's current printer: the page's own
// print-out (a picture shown on its own fills the sheet), each sheet drawn at the printer's resolution,
// the sheets of the range chosen in the print dialog (gPrintAllPages, gPrintFromPage, gPrintToPage).
// False when nothing was printed (the user has been told when it failed).
bool PrintWebPage(WebView& page);

// ---- boxed text (positions in centimetres on the printer, millimetres on DrawTextInBoxOn) ----
// Alignment 0 left, 1 centred, 2 right; other codes draw nothing.
void PrintTextInBox(const QString& text, float left, float top, float width, float height, short alignment);
// PrintTextInBox on another surface (positions in centimetres, as there).
void PrintTextInBoxOn(PrintSurface& target, const QString& text, float left, float top, float width, float height,
                      short alignment);
void PrintTextInBoxEx(const QString& text, float left, float top, float width, float height, short alignment);
void DrawTextInBoxOn(PrintSurface& target, const QString& text, float left, float top, float width, float height,
                     short alignment);
void PrintCircledNumber(const QString& number);

// ---- transaction statement ----
// What the drawing reads of the statement window frm거래명세서.
struct StatementWindow {
    QString compname;         // client name box (TextVal)
    QString username;         // own trade name box (TextVal)
    bool vatIncluded = true;  // optpart(0) "부가세포함"
    QWidget* window = nullptr; // its updates are held while drawing
};
// The boxes of the statement preview pop명세서미리보기 that the drawing reads and writes.
struct StatementPreviewBoxes {
    QString txtScale = QStringLiteral("1");
    QString txtPage = QStringLiteral("1");
    QString txtAllPage;
};
// Draws the statement of the grid (row 0 captions, rows 1.. items) on the printer (every page in the
// chosen range, one job) or one page on a picture. preview: the preview's boxes when the picture is
// the interactive preview (font scale from txtScale, page count into txtAllPage); null otherwise.
void PrintTransactionStatement(PrintSurface& target, float requestedPage, const StatementWindow& form,
                               const ReportTable& grid, int32_t supplyTotal, const QString& weightText,
                               const QString& quietMode, short noSubtotal, bool renderMode,
                               StatementPreviewBoxes* preview = nullptr);
// The same from the statement window's grid sp: its redrawing is held meanwhile; afterwards every
// row gets the standard height gRowHeight and the header row its own height back.
void PrintTransactionStatement(PrintSurface& target, float requestedPage, const StatementWindow& form,
                               Spread& grid, int32_t supplyTotal, const QString& weightText,
                               const QString& quietMode, short noSubtotal, bool renderMode,
                               StatementPreviewBoxes* preview = nullptr);
// Whether the grid prints on the statement's table with every number whole: the user's columns keep
// their order and are narrowed alike to the table's width when they are wider; amounts, weights, dates
// and their sums shrink to fit their column down to the readable floor (Prn::kMinPoints). When one does
// not fit, the user is told which columns, and nothing is printed.
bool StatementFits(const ReportTable& grid);
bool StatementFits(Spread& grid);
// Pages of a statement of n rows: 27 on page 1, 35 on each further page.
int StatementPageCount(int rows);

// ---- paper tax invoice (A4 portrait, millimetres; two copies at (30, 20) and (30, 160)) ----
// How the tax invoice window prints an invoice: the user's fifteen print offsets (mm, in the order of
// frm세금계산서::MarginKeys) and whether the stored receipt or claim word (spart) goes into
// "이 금액을      함.". Offsets 0-12 move their field group to the right (negative: to the left) inside
// its cells; 13 and 14 move the upper and the lower copy down, form and text together, as far as the
// page and the other copy allow. All zero: every field at the form's own place.
constexpr size_t kTaxInvoiceUpperTop = 13, kTaxInvoiceLowerTop = 14;
struct TaxInvoicePrintOptions {
    std::array<double, 15> offsets{};
    bool claimWord = false;
};
// The tops of the two copies (mm) for the copies' offsets.
std::array<double, 2> TaxInvoiceCopyTops(const PrintSurface& target, const TaxInvoicePrintOptions& how);
void DrawTaxInvoiceForm(PrintSurface& target, float fontScale, short lineWidth, const TaxInvoicePrintOptions& how = {});
// One copy of the form with its top at `top` mm (copy 1: the receiver's, with the cut line below it;
// copy 2: the supplier's).
void DrawTaxInvoiceCopy(PrintSurface& target, int copy, double top, float fontScale, short lineWidth);
// Writes the stored invoice into both copies on the printer and ends the document. Each line prints
// its stored supply amount and tax (their sums in the digit cells and the grand total), its month and
// day (a hyphen where the date has none) and its item; a line whose total is 0 leaves its row empty,
// and 규격, 수량, 단가 and the payment kinds stay empty. An amount too long for its field is refused with
// a message and nothing is written (the document is not ended); an invoice whose total is 0 ends the
// document with only the form on the page.
void FillTaxInvoice(int32_t id, const TaxInvoicePrintOptions& how = {});
// Whether every amount of the stored invoice fits its field on the form; when one does not, the user
// has been told.
bool TaxInvoiceFits(int32_t id);
// The print command: reads the stored invoice once, then draws the form on A4 and fills it, the job
// named `docName`. A read that fails (its error shown), no such invoice or an amount refused prints
// nothing.
enum class StoredInvoicePrint { Printed, ReadFailed, NotFound };
StoredInvoicePrint PrintStoredTaxInvoice(int32_t id, const TaxInvoicePrintOptions& how, const QString& docName = {});
// The registration number rules of the filling.
QString SupplierNumberText(const QString& number);
QString BuyerNumberText(const QString& number);
// The cells of one copy that both print commands fill (c: the copy's origin; millimetres), each text
// inside its cell: a name, address or item shrinks a little and is cut, a number or amount shrinks. The
// shifts are the user's print offsets of a field (mm); they move a text, never its cell's end.
void TaxInvoiceNumbers(FormText::Origin& c, const QString& supplier, const QString& buyer, double supplierShift = 0,
                       double buyerShift = 0);
// Where a text moved by the user's offset starts (left-aligned) or ends (right-aligned): the offset moves
// it inside its cell, from the cell's left edge to where the text, at the current size, ends at the
// cell's right edge (mm).
double TaxInvoiceShifted(const PrintSurface& t, double start, double shift, double cellLeft, double cellRight,
                         const QString& text);
double TaxInvoiceShiftedEnd(const PrintSurface& t, double end, double shift, double cellLeft, double cellRight,
                            const QString& text);
// Trade names, representatives and addresses at 10 points by the form's two-line rules.
void TaxInvoiceParties(FormText::Origin& c, const std::array<QString, 6>& supplier,
                       const std::array<QString, 6>& buyer, double supplierNameShift = 0, double buyerNameShift = 0);
// Business types and items (8 points) and the remarks (10 points) in their boxes.
void TaxInvoiceBoxes(FormText::Origin& c, const std::array<QString, 6>& supplier, const std::array<QString, 6>& buyer,
                     const QString& remarks);
// The receipt or claim word ("영수", "청구") in bold, centred in the blanks of "이 금액을      함.".
void TaxInvoiceClaimWord(FormText::Origin& c, const QString& word);
// An item row's supply amount and tax, right-aligned where their fields of 14 and 11 characters end.
void TaxInvoiceLineAmounts(FormText::Origin& c, double y, const QString& supply, const QString& tax,
                           double supplyShift = 0, double taxShift = 0);
// The won sign and the grand total, right-aligned where its field of 14 characters ends, inside the 합계금액 cell.
void TaxInvoiceGrandTotal(FormText::Origin& c, const QString& total, double shift = 0);

// ---- deposit receipt (A4 portrait, millimetres) ----
void DrawDepositReceiptForm(PrintSurface& target, float fontScale, short lineWidth, bool upperRowOnly);
// Whether the amount (10 places), tax (9) and total (10) fit the receipt; when one does not, the user
// has been told. Callers ask this before drawing the page, so a refused receipt prints nothing.
bool DepositReceiptFits(double amount, double tax);
// position 1: upper row, anything else the lower row. Amounts that do not fit are refused with a
// message and nothing is written.
void FillDepositReceipt(PrintSurface& target, short position, const QString& clientName, const QString& date,
                        double amount, double tax, const QString& content);

} // namespace modPrint
