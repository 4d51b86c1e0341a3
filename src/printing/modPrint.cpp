// modPrint: program printer, print grid and grid report procedures, boxed text.
#include "printing/modPrint.h"

#include "controls/Spread.h"
#include "controls/modSpread.h"
#include "printing/pop인쇄미리보기.h"
#include "shell/Vb.h"
#include "shell/modMain.h"
#include "util/WebView.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <QPrinterInfo>

namespace modMain {
short gPrintRangeCancelled = 0;
short gPrintAllPages = 0;
// First and last page are one-based and inclusive, and PrintWebPage reads them only when
// gPrintAllPages is not 1. With all three values at 0 it passes over each page, so the range has
// to be set before printing.
short gPrintFromPage = 0;
short gPrintToPage = 0;
// Does not own the grid: PreviewWithCode points it at the static grid behind sppPages(), and it
// stays set after the dialog closes, until ResetPrinting.
PrintGrid* gPreviewGrid = nullptr;
short gStatementPageReached = 0;
} // namespace modMain

namespace {
// The bool exists only to give the AtReset call an initialiser, so that ResetPrinting is handed
// over during static initialisation.
const bool kReset = modMain::AtReset(&modPrint::ResetPrinting);
} // namespace

using namespace modMain;

namespace modPrint {

const QString kPdfPrinterName = QStringLiteral("PDF 파일");

namespace {

QStringList SystemPrintersDefault() { return QPrinterInfo::availablePrinterNames(); }
QString SystemDefaultDefault() { return QPrinterInfo::defaultPrinterName(); }

// A CUPS client tool, its messages in English; the exit code, or -1 when it did not run to its end.
int RunCupsTool(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // DeviceUriDefault matches the English words "device for", which a translated lpstat message
    // would not contain.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    if (!p.waitForStarted(5000))
        return -1;
    // The calls block the calling thread: up to 5 seconds for the start and 10 more for the run.
    if (!p.waitForFinished(10000)) {
        p.kill();
        // After the kill the process still has to be collected, or the QProcess would be destroyed
        // while its child is running.
        p.waitForFinished(1000);
        return -1;
    }
    // The output is filled in even when the exit code is not 0, but stays untouched when the tool
    // did not start or ran out of time.
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput());
    // A crashed process has no meaningful exit code, so it counts as -1 as well.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// lpoptions -d writes the user's default into ~/.cups/lpoptions, where every program of the user reads it.
bool SetSystemDefaultDefault(const QString& name, int& errorCode)
{
    errorCode = RunCupsTool(QStringLiteral("lpoptions"), {QStringLiteral("-d"), name});
    return errorCode == 0;
}

// Has three outcomes: nullopt when lpstat failed, an empty string when it ran but listed no line
// for the name, and otherwise the trimmed text after the colon.
std::optional<QString> DeviceUriDefault(const QString& name)
{
    QString out;
    if (RunCupsTool(QStringLiteral("lpstat"), {QStringLiteral("-v"), name}, &out) != 0)
        return std::nullopt;
    // The colon belongs to the prefix, so that a search for "Office" does not match "device for
    // Office2:".
    const QString prefix = QStringLiteral("device for ") + name + QStringLiteral(":");
    for (const QString& line : out.split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    return QString();
}

std::unique_ptr<PageDevice> PrinterDeviceDefault(const QString& name) { return PrinterSurface::Device(name); }

// Holds a valid name only while gCurrentChosen is true; read it through CurrentPrinterName(),
// which fills it on first use.
QString gCurrent;
bool gCurrentChosen = false;
// While empty, each PDF job asks for a file name at its end. A path set here stays in force for
// later jobs until it is replaced or ResetPrinting clears it.
QString gPdfOutput;
std::unique_ptr<PrintSurface> gInstalled;

// The program's printer: each job goes to the printer current when it starts. The PDF file target
// writes a temporary file and keeps it under the name given (or asked for) when the job ends.
class ProgramPrinterSurface : public PrintSurface {
public:
    // The base is constructed before jobPrinter_ and tempPath_, which the lambda uses through
    // makeDevice, so it may be called only after construction is complete.
    ProgramPrinterSurface()
        : PrintSurface([this] { return makeDevice(); })
    {
    }

private:
    // Records the printer name in jobPrinter_ when the device is made, so that jobEnded goes by
    // the printer the job started on, even if the current one has changed since.
    std::unique_ptr<PageDevice> makeDevice()
    {
        jobPrinter_ = CurrentPrinterName();
        if (jobPrinter_ != kPdfPrinterName)
            return OpenPrinterDevice(jobPrinter_);
        QString folder = modMain::ProgramFolder() + QStringLiteral("/temp");
        if (!QDir().mkpath(folder))
            folder = QDir::tempPath();
        static int n = 0;
        // The process id keeps two running programs apart and the counter two jobs of one program:
        // the second job of process 4120 writes print-4120-2.pdf.
        tempPath_ = QStringLiteral("%1/print-%2-%3.pdf").arg(folder).arg(QCoreApplication::applicationPid()).arg(++n);
        return PdfSurface::Device(tempPath_, 600, kPdfMarginMm);
    }

    // A real printer's result passes through unchanged. For the PDF target the result also tells
    // whether the file was kept, so a cancelled file dialog makes the job count as failed.
    bool jobEnded(bool ok) override
    {
        if (jobPrinter_ != kPdfPrinterName)
            return ok;
        const QString temp = tempPath_;
        if (!ok) {
            QFile::remove(temp);
            return false;
        }
        QString dest = gPdfOutput;
        if (dest.isEmpty())
            dest = seams().SaveFileName(nullptr, QStringLiteral("PDF 파일로 저장"), modMain::ProgramFolder(),
                                        QStringLiteral("PDF 파일 (*.pdf)"));
        if (dest.isEmpty()) {
            QFile::remove(temp);
            return false;
        }
        // "report" becomes "report.pdf", while "report.PDF" stays as it is because the check
        // ignores case.
        if (!dest.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            dest += QStringLiteral(".pdf");
        // QFile::rename and QFile::copy both refuse to replace an existing file, so the old one
        // has to go first.
        QFile::remove(dest);
        const bool kept = QFile::rename(temp, dest) || QFile::copy(temp, dest);
        // Clears the temporary file left after a copy; after a successful rename there is nothing
        // at that path and the call does nothing.
        QFile::remove(temp);
        if (!kept)
            modMain::MsgBox(QStringLiteral("PDF 파일을 저장하지 못했습니다."), MsgIcon::Question);
        return kept;
    }

    QString jobPrinter_;
    QString tempPath_;
};

ProgramPrinterSurface& ProgramPrinter()
{
    // Built on first use, so it does not depend on the order in which the static objects of the
    // program are initialised.
    static ProgramPrinterSurface printer;
    return printer;
}

PrintGrid& PagesInstance()
{
    static PrintGrid pages;
    return pages;
}

} // namespace

// These function objects can be replaced, and ResetPrinting puts the defaults back. The two that
// list printers and name the default may be empty, which their callers check; OpenPrinterDevice is
// called unchecked, and an empty std::function throws.
std::function<QStringList()> ListSystemPrinters = SystemPrintersDefault;
std::function<QString()> SystemDefaultPrinter = SystemDefaultDefault;
std::function<bool(const QString&, int&)> SetSystemDefaultPrinter = SetSystemDefaultDefault;
std::function<std::optional<QString>(const QString&)> PrinterDeviceUri = DeviceUriDefault;
std::function<std::unique_ptr<PageDevice>(const QString&)> OpenPrinterDevice = PrinterDeviceDefault;

// Removing the PDF name before appending it puts it in the list exactly once and last, even if the
// system has a printer of that name. The list is therefore never empty.
QStringList InstalledPrinterNames()
{
    QStringList names = ListSystemPrinters ? ListSystemPrinters() : QStringList();
    names.removeAll(kPdfPrinterName);
    names << kPdfPrinterName;
    return names;
}

// Chooses on the first call and remembers the answer, so a later change of the system default goes
// unnoticed until ResetPrinting. A default that is empty or not in the list gives way to the PDF
// target.
QString CurrentPrinterName()
{
    if (!gCurrentChosen) {
        const QString def = SystemDefaultPrinter ? SystemDefaultPrinter() : QString();
        gCurrent = !def.isEmpty() && InstalledPrinterNames().contains(def) ? def : kPdfPrinterName;
        gCurrentChosen = true;
    }
    return gCurrent;
}

// An unknown name returns false and leaves the current choice as it was. The choice affects the
// program printer only, not a surface set by InstallPrinter.
bool SetCurrentPrinter(const QString& name)
{
    if (!InstalledPrinterNames().contains(name))
        return false;
    gCurrent = name;
    gCurrentChosen = true;
    // makeDevice looks up the name only when it is called, so a device kept from before would
    // still lead to the former printer.
    ProgramPrinter().ReleaseDevice();
    return true;
}

PrintSurface& Printer()
{
    if (gInstalled)
        return *gInstalled;
    return ProgramPrinter();
}

// Takes ownership and destroys the surface installed before, so references obtained from Printer()
// must not be kept across this call. Passing null brings the program printer back.
void InstallPrinter(std::unique_ptr<PrintSurface> surface) { gInstalled = std::move(surface); }

void SetPdfOutputPath(const QString& path) { gPdfOutput = path; }

void ResetPrinting()
{
    gPrintRangeCancelled = 0;
    gPrintAllPages = 0;
    gPrintFromPage = 0;
    gPrintToPage = 0;
    gPreviewGrid = nullptr;
    gStatementPageReached = 0;
    gInstalled.reset();
    gPdfOutput.clear();
    gCurrent.clear();
    gCurrentChosen = false;
    ListSystemPrinters = SystemPrintersDefault;
    SystemDefaultPrinter = SystemDefaultDefault;
    SetSystemDefaultPrinter = SetSystemDefaultDefault;
    PrinterDeviceUri = DeviceUriDefault;
    OpenPrinterDevice = PrinterDeviceDefault;
    // The job is ended before its device is released, and both come after the installed surface is
    // gone.
    ProgramPrinter().EndDoc();
    ProgramPrinter().ReleaseDevice();
    // Assigns into the same object, so references handed out by sppPages() stay valid and merely
    // see an empty grid.
    PagesInstance() = PrintGrid{};
    Spread& g = spp();
    g.SetMaxRows(0);
    g.PrintHeader.clear();
    g.PrintFooter.clear();
    g.PrintUseDataMax = true;
    g.PrintPageSetupCode = 0;
    g.PrintPageSetupValue2 = 0;
}

// ---------------------------------------------------------------------------------------------
// Grid reports

Spread& spp() { return modSpread::SharedPrintGrid(); }

PrintGrid& sppPages() { return PagesInstance(); }

// Makes printGrid a copy of source that keeps its own print settings, so a header or footer may be
// set before the call. If totals is given, its first row is added below: for a copy of 10 rows it
// becomes row 11.
void CopyGridForPrint(Spread& source, Spread& printGrid, Spread* totals)
{
    const QString header = printGrid.PrintHeader, footer = printGrid.PrintFooter;
    const bool dataMax = printGrid.PrintUseDataMax;
    const int code = printGrid.PrintPageSetupCode, value2 = printGrid.PrintPageSetupValue2;
    printGrid.CopyFrom(source);
    printGrid.PrintHeader = header;
    printGrid.PrintFooter = footer;
    printGrid.PrintUseDataMax = dataMax;
    printGrid.PrintPageSetupCode = code;
    printGrid.PrintPageSetupValue2 = value2;
    if (!totals)
        return;
    const int row = printGrid.MaxRows() + 1;
    printGrid.SetMaxRows(row);
    for (int c = 1; c <= totals->MaxCols(); ++c) {
        // Moves the active cell of the caller's totals grid, which is left at the last column.
        totals->SetActiveCell(c, 1);
        printGrid.SetText(c, row, totals->GetText(c, 1));
    }
    printGrid.SetActiveCell(1, row);
    printGrid.Cell(1, row).SetHAlign(HAlign::Center);
    // Written after the loop, so the label replaces whatever column 1 of the totals held.
    printGrid.SetText(1, row, QStringLiteral("합  계"));
}

namespace {
void PreviewWithCode(const QString& flag, int code)
{
    Spread& g = spp();
    g.PrintFooter = QStringLiteral("/c/p // /pc");
    g.PrintPageSetupCode = code;
    // Only "false", in upper or lower case, turns this off; an empty or any other text turns it
    // on.
    g.PrintUseDataMax = flag.toUpper() != QStringLiteral("FALSE");
    // Footer, code and flag are set on the grid first because the pages are loaded from it here.
    LoadPrintGrid(sppPages(), g);
    gPreviewGrid = &sppPages();
    pop인쇄미리보기 preview;
    seams().ExecDialog(preview);
}
} // namespace

void PreviewSpreadPrint(const QString& dataAreaFlag) { PreviewWithCode(dataAreaFlag, 1); }
void PreviewSpreadPrintMode3(const QString& dataAreaFlag) { PreviewWithCode(dataAreaFlag, 3); }

// Loads the same page grid as the preview, so whatever was loaded there before is replaced.
bool PrintSpreadSheet(Spread& grid)
{
    PrintGrid& pages = sppPages();
    LoadPrintGrid(pages, grid);
    pages.PrintType = 0;
    return pages.PrintSheet();
}

// Builds one string of print codes and text: title, a rule of ruleLength "=" signs, the period and
// the closing line. A ruleLength of 5 gives "=====", and the period reads like "(2024-01-01 -
// 2024-01-31)".
QString ReportHeader(const QString& title, int ruleLength, const QDate& first, const QDate& last,
                     const QString& closingLine)
{
    return QStringLiteral("/c/fn\"굴림체\"/fz\"20\"/n/n/n/n/n/c/fb0") + title + QStringLiteral("/fz\"12\"/n/c") +
           QString(ruleLength, '=') + QStringLiteral("/n/c") + "(" + Vb::FormatDate(first, "yyyy-mm-dd") + " - " +
           Vb::FormatDate(last, "yyyy-mm-dd") + ")" + QStringLiteral("/n/n/l") + closingLine;
}

QString PrintDateLine() { return Vb::FormatDate(modMain::Today(), "yyyy.mm.dd") + QStringLiteral("    "); }
QString PrintDateLineRight() { return QStringLiteral("/r") + PrintDateLine(); }
QString ClientDateLine(const QString& clientName)
{
    // The client name comes before the "/r" code and the date after it, so one line carries both
    // parts.
    return QStringLiteral("거 래 처 명 : ") + clientName + PrintDateLineRight();
}

// ---------------------------------------------------------------------------------------------
// A web page

namespace {

// Starts an asynchronous call of the page and waits until it calls back `done` (at most a minute). A
// call back after the wait gave up does nothing.
template <class Call>
void AwaitPage(Call call)
{
    // A nested loop keeps dispatching other events, so user actions and timers can run while the
    // caller is waiting.
    QEventLoop loop;
    struct State {
        bool done = false;
        QEventLoop* loop = nullptr;
    };
    // Shared with the callback, which may fire after this function has returned and its locals are
    // gone.
    auto state = std::make_shared<State>();
    state->loop = &loop;
    call([state] {
        state->done = true;
        if (state->loop)
            state->loop->quit();
    });
    // With the loop as its context, the timer is dropped when the loop is destroyed.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // The callback may already have run inside call(). A quit() before exec() has no effect, so
    // entering the loop then would wait the full minute.
    if (!state->done)
        loop.exec();
    state->loop = nullptr;
}

// A picture shown on its own (a scanned receipt) prints as the picture filling the sheet, not as the
// browser's dark backdrop with the picture at its on-screen size.
const char* const kPictureForPrint = R"(
(function () {
    if (!document.contentType.startsWith('image/') || document.getElementById('velquen-print'))
        return;
    var s = document.createElement('style');
    s.id = 'velquen-print';
    s.textContent = '@media print { html, body { background: #fff !important; margin: 0 !important; } '
        + 'img { display: block !important; position: static !important; margin: 0 !important; '
        + 'background: none !important; width: 100vw !important; height: 100vh !important; '
        + 'object-fit: contain !important; object-position: top center !important; } }';
    document.documentElement.appendChild(s);
})();
)";

} // namespace

// Restyles the page if it is a bare picture, has it printed to PDF, and draws the chosen PDF pages
// on the current printer. Needs the page range globals set beforehand.
bool PrintWebPage(WebView& page)
{
    AwaitPage([&](auto done) {
        // The style has to be in place before the PDF is made. On other documents the script
        // returns at once, and the element's id keeps a second print from adding it again.
        page.runJavaScript(QString::fromLatin1(kPictureForPrint), [done](const QVariant&) { done(); });
    });
    // The page's own print-out, as a PDF in a file of our temp folder.
    auto printed = std::make_shared<QByteArray>();
    // If the wait gives up, the buffer stays empty and the check below reports the failure. It is
    // shared, so a late callback still writes to live memory.
    AwaitPage([&](auto done) {
        page.PrintToPdf(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                    QPageLayout::Millimeter),
                        [printed, done](const QByteArray& pdf) {
                            *printed = pdf;
                            done();
                        });
    });
    // QTemporaryFile does not create missing folders.
    QDir().mkpath(modMain::ProgramFolder() + QStringLiteral("/temp"));
    QTemporaryFile file(modMain::ProgramFolder() + QStringLiteral("/temp/page-XXXXXX.pdf"));
    const QByteArray bytes = *printed;
    const auto fail = [] {
        modMain::MsgBox(QStringLiteral("페이지를 인쇄하지 못했습니다."), MsgIcon::Question);
        return false;
    };
    // The flush matters because RenderPdf opens the file by name and would miss bytes still
    // buffered. The file object must also live until rendering ends, as its destructor deletes the
    // file.
    if (bytes.isEmpty() || !file.open() || file.write(bytes) != bytes.size() || !file.flush())
        return fail();
    PrintSurface& pr = Printer();
    if (!page.window()->windowTitle().trimmed().isEmpty())
        pr.SetDocName(page.window()->windowTitle().trimmed());
    pr.SetPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait);
    bool first = true;
    // The index i is zero-based and the range one-based: from 2 to 3 prints i = 1 and i = 2.
    const int pages = WebView::RenderPdf(file.fileName(), [&](int i, QSizeF points, const WebEngine::PdfBand& render) {
        if (gPrintAllPages != 1 && (i + 1 < gPrintFromPage || i + 1 > gPrintToPage))
            return true;
        // Counts printed pages, not PDF pages, so a range starting at page 5 does not begin with
        // an empty sheet.
        if (!first)
            pr.NewPage();
        first = false;
        QPainter* painter = pr.Painter();
        if (!painter)
            return false;
        // One printer dot per pixel, rendered in bands so that no image of the whole sheet is held.
        const QSize sheet = (points * pr.Dpi() / 72).scaled(pr.PrintableSize(), Qt::KeepAspectRatio).toSize();
        // A sheet 7016 dots high goes out in 14 bands: 13 of 512 rows and a last one of 360.
        constexpr int kBand = 512;
        for (int top = 0; top < sheet.height(); top += kBand) {
            const QRect band(0, top, sheet.width(), std::min(kBand, sheet.height() - top));
            // On white paper: what the page leaves transparent prints as nothing, not as a mask.
            QImage paper(band.size(), QImage::Format_RGB32);
            // A new QImage also holds uninitialised pixels, so the fill cannot be left out.
            paper.fill(Qt::white);
            // The temporary painter ends with this statement, so the image is complete before it
            // is drawn on the sheet.
            QPainter(&paper).drawImage(0, 0, render(sheet, band));
            painter->drawImage(band.topLeft(), paper);
        }
        return true;
    });
    if (pages <= 0)
        return fail();
    return pr.EndDoc();
}

// ---------------------------------------------------------------------------------------------
// Boxed text

namespace {

int Px(double v) { return static_cast<int>(Vb::CLng(v)); }
// 0 is left, 1 centre and 2 right. For any other value the callers work with an empty box and draw
// no text.
bool KnownAlignment(short a) { return a >= 0 && a <= 2; }
unsigned DrawFlags(short a) { return Prn::kDtWordBreak | (a == 1 ? Prn::kDtCenter : a == 2 ? Prn::kDtRight : 0u); }
// With kDtCalcRect, DrawText returns the rectangle the wrapped text would need and draws nothing.
constexpr unsigned kMeasure = Prn::kDtCalcRect | Prn::kDtWordBreak | Prn::kDtVCenter | Prn::kDtCenter; // 1045

// The printer procedures in centimetres, with or without the 0.2 cm padding.
void TextInBoxOnPrinter(PrintSurface& pr, const QString& text, float left, float top, float width, float height,
                        short alignment, bool padded)
{
    // The scale mode stays at twips after the call, whereas DrawTextInBoxOn leaves millimetres;
    // only the font size is put back.
    pr.SetScaleMode(Prn::kTwips);
    auto x = [&](double cm) { return Px(pr.ScaleX(cm * Prn::kTwipsPerCm, Prn::kTwips, Prn::kPixels)); };
    auto y = [&](double cm) { return Px(pr.ScaleY(cm * Prn::kTwipsPerCm, Prn::kTwips, Prn::kPixels)); };
    QRect box(0, 0, 0, 0);
    if (KnownAlignment(alignment)) {
        // With left 1 and width 5, padded left-aligned text gets 1.2 to 6.2 cm and right-aligned
        // text 1 to 5.8 cm; centred text is not moved.
        float l = left, w = width;
        if (padded && alignment == 0)
            l = left + 0.2f;
        if (padded && alignment == 2)
            w = width - 0.2f;
        box = QRect(x(l), y(top), x(w), y(height));
    }
    const double size = pr.FontSize();
    int tH = pr.DrawText(text, box, kMeasure).height();
    const int h = box.height();
    // Without the padding (the label fields), lines that the box cannot hold shrink, down to the floor,
    // rather than be left out; the padded box stands 0.2 cm off its place and keeps its lines.
    if (!padded && tH > h && h > 0) {
        pr.SetFontSize(pr.FittingBoxFontSize(text, box, kMeasure));
        tH = pr.DrawText(text, box, kMeasure).height();
    }
    int start = box.top();
    // Low text is moved down by half its own height, not centred: a box of 200 with text of 80
    // starts 40 lower. The limits are in device pixels, so they depend on the resolution.
    if ((h >= 100 && tH < 100) || (h < 100 && tH < 50))
        start = box.top() + Px(tH / 2.0);
    pr.Print(QStringLiteral(" "), true);
    // The height shrinks by as much as the start moved, which keeps the bottom edge: top 100,
    // height 200 and start 140 leave 160, still ending at 300.
    if (KnownAlignment(alignment))
        pr.DrawText(text, QRect(box.left(), start, box.width(), box.top() + h - start), DrawFlags(alignment));
    pr.SetFontSize(size);
}

} // namespace

void PrintTextInBox(const QString& text, float left, float top, float width, float height, short alignment)
{
    TextInBoxOnPrinter(Printer(), text, left, top, width, height, alignment, true);
}

void PrintTextInBoxOn(PrintSurface& target, const QString& text, float left, float top, float width, float height,
                      short alignment)
{
    TextInBoxOnPrinter(target, text, left, top, width, height, alignment, true);
}

void PrintTextInBoxEx(const QString& text, float left, float top, float width, float height, short alignment)
{
    TextInBoxOnPrinter(Printer(), text, left, top, width, height, alignment, false);
}

// Takes millimetres and centres the text vertically, in contrast to the centimetre procedures
// above.
void DrawTextInBoxOn(PrintSurface& target, const QString& text, float left, float top, float width, float height,
                     short alignment)
{
    target.SetScaleMode(Prn::kMillimetres);
    auto boxOf = [&] {
        if (!KnownAlignment(alignment))
            return QRect(0, 0, 0, 0);
        auto sx = [&](double mm) { return Px(target.ScaleX(mm, Prn::kMillimetres, Prn::kPixels)); };
        auto sy = [&](double mm) { return Px(target.ScaleY(mm, Prn::kMillimetres, Prn::kPixels)); };
        return QRect(sx(left), sy(top), sx(width), sy(height));
    };
    const int fs = static_cast<int>(Vb::CLng(target.FontSize()));
    QRect box = boxOf();
    int lineH = target.DrawText(QStringLiteral("1"), box, kMeasure).height();
    int textH = target.DrawText(text, box, kMeasure).height();
    if (box.height() < 2 * lineH && lineH < textH) {
        target.SetFontSize(std::max(fs - 2.0, target.FloorSize()));
        box = boxOf();
        lineH = target.DrawText(QStringLiteral("1"), box, kMeasure).height();
        textH = target.DrawText(text, box, kMeasure).height();
    }
    // Lines that the box cannot hold shrink further, down to the floor, rather than be left out.
    if (textH > box.height() && box.height() > 0) {
        target.SetFontSize(target.FittingBoxFontSize(text, box, kMeasure));
        textH = target.DrawText(text, box, kMeasure).height();
    }
    // Top 50, height 100 and text 60 give start 70 and a drawing height of 80. Text that fills or
    // exceeds the box starts at the top edge, so its first lines are kept.
    const int start = box.height() > textH ? box.top() + Px((box.height() - textH) / 2.0) : box.top();
    if (KnownAlignment(alignment))
        target.DrawText(text, QRect(box.left(), start, box.width(), box.top() + box.height() - start),
                        DrawFlags(alignment));
    target.SetFontSize(fs);
}

// Draws at the current position and moves on to the right of the circle. The font size is
// restored, but the scale mode is left at millimetres.
void PrintCircledNumber(const QString& number)
{
    PrintSurface& pr = Printer();
    pr.SetScaleMode(Prn::kTwips);
    // Read after the switch to twips, because all the arithmetic below is in that unit.
    const double x0 = pr.CurrentX(), y0 = pr.CurrentY(), fs0 = pr.FontSize();
    pr.SetFontSize(fs0 - 1);
    pr.SetCurrentX(x0);
    pr.SetCurrentY(y0);
    pr.SetDrawWidth(2);
    const double cx = x0 + pr.TextWidth(QStringLiteral("가")) / 2;
    const double cy = y0 + pr.TextHeight(QStringLiteral("가")) / 2;
    // A font of 11 points is reduced to 10 above, which gives a radius of 115 twips.
    pr.Circle(cx, cy, pr.FontSize() * 11.5);
    pr.SetCurrentY(y0 + 0.1 * pr.TextHeight(QStringLiteral("1")));
    if (number.size() <= 1) {
        pr.SetCurrentX(cx - 0.4 * pr.TextWidth(QStringLiteral("1")));
    } else {
        // Two digits start twice as far left of the centre as one. The offset is measured before
        // the size drops by another half point.
        pr.SetCurrentX(cx - 0.8 * pr.TextWidth(QStringLiteral("1")));
        pr.SetFontSize(pr.FontSize() - 0.5);
    }
    pr.SetFontSize(pr.FontSize() - 1.5);
    pr.Print(number, true);
    // Undoes the reduction made for the digits, so that the step to the right is measured at the
    // larger size.
    pr.SetFontSize(pr.FontSize() + 1.5);
    pr.SetCurrentX(x0 + 1.2 * pr.TextWidth(QStringLiteral("가")) + 13);
    pr.SetCurrentY(y0);
    // Must follow the two position calls, whose values are in twips.
    pr.SetScaleMode(Prn::kMillimetres);
    pr.SetFontSize(fs0);
}

} // namespace modPrint
