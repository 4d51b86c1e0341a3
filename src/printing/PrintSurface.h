#pragma once
// One drawing surface for everything the program prints or draws as a page: it stands in for the
// old printer object and picture boxes. Four backends:
//   PrinterSurface  a QPrinter (real printers through CUPS; or a PDF file when given an output file)
//   PdfSurface      a PDF file written with QPdfWriter
//   ImageSurface    QImage pages (previews, page images for mail and fax)
//   RecordingSurface  draws nothing and records every operation (geometry checks)
//
// Usage, as the forms draw:
//   surface.SetScaleMode(Prn::kMillimetres);
//   surface.SetFontName("돋움체"); surface.SetFontSize(9); surface.SetFontBold(false);
//   surface.SetCurrentX(30 + 6.5); surface.SetCurrentY(20 + 17.5); surface.Print("등록번호");
//   surface.SetDrawWidth(8); surface.Line(30, 20, 183, 20);
//   surface.NewPage(); ...; surface.EndDoc();
//
// Rules:
//   - Positions are in the current scale unit from the top-left corner of the printable area. The
//     current position is kept in device pixels, so a change of scale keeps it where it is.
//   - Print(text) puts the text's top-left corner at the current position; with a line end the
//     position goes to the left edge one text height lower, without it to the right of the text.
//   - Line and Circle leave the current position at the segment's end / the circle's centre.
//   - DrawWidth is in device pixels (printer dots); DrawStyle 0 solid, 1 dash, 2 dot, 3 dash-dot,
//     4 dash-dot-dot, 5 invisible, 6 solid.
//   - Font names are the old names (PrintFonts maps them); sizes are points, fractions allowed. The
//     font carries bold, italic, underline and strikethrough.
//   - Every printed field fits its place by the rule of its kind (Prn::FitOf): amounts, numbers and
//     dates shrink and are never cut (a cut number is a wrong number); names shrink, then are cut;
//     addresses and free texts shrink a little, then are cut on one line or wrap in a box. No text
//     shrinks below the surface's floor (MinFontSize, 6 points unless set). DrawText with word breaks
//     leaves out the lines that fall below its box.
//   - A text of blanks only draws nothing (no underline or strikethrough of nothing); it still
//     starts the job and moves the position.
//   - The job starts with the first thing drawn. NewPage takes effect when something is drawn on the
//     new page, so a NewPage right before EndDoc leaves no blank page. EndDoc without anything drawn
//     produces nothing.
//   - A job that cannot start (printer gone, file not writable) draws nothing; EndDoc then tells the
//     user "인쇄하지 못했습니다. 프린터를 확인해 주세요." and returns false.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

class QPaintDevice;
class QPrinter;

namespace Prn {
// Scale modes, numbered as the old ScaleMode.
constexpr short kUser = 0;
constexpr short kTwips = 1;
constexpr short kPoints = 2;
constexpr short kPixels = 3;
constexpr short kMillimetres = 6;
constexpr short kCentimetres = 7;
constexpr double kTwipsPerCm = 567.0;

// Text-drawing flags, valued as the old DrawText flags.
constexpr unsigned kDtCenter = 0x1;
constexpr unsigned kDtRight = 0x2;
constexpr unsigned kDtVCenter = 0x4;
constexpr unsigned kDtWordBreak = 0x10;
constexpr unsigned kDtCalcRect = 0x400;

// The smallest print size in points that stays readable on paper.
constexpr double kMinPoints = 6.0;

// How PrintInCell makes a text that is wider than its cell fit:
//   Shrink         as far as needed down to the floor, never cut (at the floor it may stick out: a form
//                  checks its amounts before it prints);
//   Cut            cut at the cell's edge;
//   ShrinkThenCut  shrink to no less than 70 % of its size (nor the floor), cut what still sticks out;
//   ShrinkToFloorThenCut  shrink down to the floor, cut what still sticks out.
enum class Fit { Shrink, Cut, ShrinkThenCut, ShrinkToFloorThenCut };

// The kinds of printed fields. Amount covers every number (amounts, quantities, weights, registration
// numbers); Name a person's or a business's name.
enum class Field { Amount, Date, Name, Address, FreeText };

// The one fit rule: how a field of each kind fits its place.
//   kind       on one line               in a box (wrapped)
//   Amount     shrink to the floor       -
//   Date       shrink to the floor       -
//   Name       shrink to the floor, cut  one line down to the floor, then wrapped, shrinking until the
//                                        lines fit, to the floor; lines below are left out
//   Address    shrink to 70 %, cut       shrink until the lines fit, to the floor; lines below are left out
//   FreeText   shrink to 70 %, cut       the same
constexpr Fit FitOf(Field kind)
{
    switch (kind) {
    case Field::Amount:
    case Field::Date: return Fit::Shrink;
    case Field::Name: return Fit::ShrinkToFloorThenCut;
    default: return Fit::ShrinkThenCut;
    }
}
} // namespace Prn

// The page-producing device behind a surface. Created when the surface first needs it, dropped
// after EndDoc.
class PageDevice {
public:
    virtual ~PageDevice() = default;
    virtual QPaintDevice* paintDevice() = 0;
    // Begins the next page while the painter is active.
    virtual bool newPage() = 0;
    // After the painter has ended; false when the output failed.
    virtual bool finish() = 0;
    virtual void setLayout(const QPageSize& size, QPageLayout::Orientation orientation) = 0;
    // The printable area in device pixels, and its top-left corner on the page.
    virtual QSizeF printableSize() const = 0;
    virtual QPointF printableOrigin() const { return {}; }
    virtual double dpi() const = 0;
    // Begins painting the current (first) page.
    virtual bool begin(QPainter& painter) { return painter.begin(paintDevice()); }
    // The name the job carries (a printer queue's job name, a PDF file's title); set before begin.
    virtual void setDocName(const QString&) {}
};

// One drawing operation as a surface's trace keeps it; positions in device pixels.
struct DrawOp {
    enum Kind { Line, Circle, Text, BoxText, NewPage } kind = Line;
    int page = 1;
    QPointF p1, p2;    // line ends; circle centre and text top-left in p1
    QPointF origin;    // the printable area's corner on the page: positions are from there
    double radius = 0; // circle
    QRectF rect;       // box text: its box; text: the advance and height of the printed text
    std::vector<QRectF> lines; // box text: each line drawn (its advance and height)
    unsigned flags = 0;
    QString text;
    QString fontName; // the old name
    double fontSize = 0;
    bool bold = false, italic = false, underline = false, strikethru = false;
    int penWidth = 1;
    short penStyle = 0;
};

class PrintSurface {
public:
    using DeviceFactory = std::function<std::unique_ptr<PageDevice>()>;
    explicit PrintSurface(DeviceFactory factory);
    virtual ~PrintSurface();
    PrintSurface(const PrintSurface&) = delete;
    PrintSurface& operator=(const PrintSurface&) = delete;

    // ---- scale ----
    short ScaleMode() const { return scaleMode_; }
    void SetScaleMode(short mode);
    // A scale of our own: the printable area's width and height measure so many units (mode 0).
    void SetUserScale(double width, double height);
    double ScaleWidth() const;
    double ScaleHeight() const;
    // Converts a horizontal / vertical length between scale modes (kUser is the user scale).
    double ScaleX(double value, short from, short to) const;
    double ScaleY(double value, short from, short to) const;
    double Dpi() const;
    // Device pixels per unit of a scale mode, horizontally and vertically.
    double PixelsPerUnitX(short mode) const;
    double PixelsPerUnitY(short mode) const;

    // ---- current position, pen, colour ----
    double CurrentX() const;
    double CurrentY() const;
    void SetCurrentX(double x);
    void SetCurrentY(double y);
    int DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int width) { drawWidth_ = width < 1 ? 1 : width; }
    short DrawStyle() const { return drawStyle_; }
    void SetDrawStyle(short style) { drawStyle_ = style; }
    QColor ForeColor() const { return foreColor_; }
    void SetForeColor(const QColor& c) { foreColor_ = c; }

    // ---- font ----
    QString FontName() const { return fontName_; }
    void SetFontName(const QString& name) { fontName_ = name; }
    double FontSize() const { return fontSize_; }
    void SetFontSize(double points) { fontSize_ = points > 0 ? points : 1.0; }
    bool FontBold() const { return fontBold_; }
    void SetFontBold(bool bold) { fontBold_ = bold; }
    bool FontItalic() const { return fontItalic_; }
    void SetFontItalic(bool italic) { fontItalic_ = italic; }
    bool FontUnderline() const { return fontUnderline_; }
    void SetFontUnderline(bool underline) { fontUnderline_ = underline; }
    bool FontStrikethru() const { return fontStrikethru_; }
    void SetFontStrikethru(bool strikethru) { fontStrikethru_ = strikethru; }
    // The mapped face at the current size.
    QFont CurrentFont() const;

    // ---- text and lines ----
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text = QStringLiteral("1")) const;
    void Print(const QString& text, bool lineEnd = true);
    // Prints a text on one line inside the cell from left to right (current scale), its top at y,
    // aligned 0 left, 1 centred, 2 right. A text wider than the cell shrinks (its middle staying on the
    // line's middle) and/or is cut at the cell's edge, as fit says. The font size stays as it was; the
    // current position goes right of the printed text. Returns what was printed.
    QString PrintInCell(const QString& text, double left, double right, double y, short align, Prn::Fit fit);
    // The same by the rule of the field's kind.
    QString PrintInCell(const QString& text, double left, double right, double y, short align, Prn::Field kind)
    {
        return PrintInCell(text, left, right, y, align, Prn::FitOf(kind));
    }
    // A text wrapped inside a box (current scale), vertically centred, a gap kept from its top and bottom
    // (current scale): it shrinks until its lines fit, down to the floor; lines that still do not fit
    // are left out. Amounts and dates print as PrintInCell, centred in the box's height; so does a name
    // that fits on one line at the floor (else it wraps). The font size stays as it was.
    void PrintInBox(const QString& text, const QRectF& box, short align, Prn::Field kind, double gap = 0);
    // A text wrapped inside a box whatever its kind (the wrapped way of PrintInBox): the lines shrink
    // until they fit, down to the floor, vertically centred with the gap kept from the box's top and bottom.
    void PrintWrappedInBox(const QString& text, const QRectF& box, short align, double gap = 0);
    // A text on one line in its cell at its place (PrintInCell) while it fits there at the floor; one
    // that does not fits into the cell's box as PrintInBox does (a long name wraps rather than be cut).
    void PrintInCellOrBox(const QString& text, double left, double right, double y, const QRectF& box, short align,
                          Prn::Field kind, double gap = 0);
    // The font size at which the text is at most so wide (current scale): the current size when it
    // fits, else smaller, never below the floor (nor the current size when that is smaller).
    double FittingFontSize(const QString& text, double width);
    // The font size at which the text wrapped into the box (device pixels, Prn::kDt* alignment flags)
    // is at most as high as the box: the current size when it fits, else smaller, not below the floor.
    double FittingBoxFontSize(const QString& text, const QRect& box, unsigned flags);
    // The smallest size that fitting shrinks a text to (points); a form drawn at a scale sets it scaled.
    double MinFontSize() const { return minFontSize_; }
    void SetMinFontSize(double points) { minFontSize_ = points; }
    // The floor that applies to the current font size: the floor, or the size itself when smaller.
    double FloorSize() const { return std::min(minFontSize_, fontSize_); }
    void Line(double x1, double y1, double x2, double y2);
    void Circle(double x, double y, double radius);
    // The old DrawText on the device: box in device pixels, flags Prn::kDt*. With kDtCalcRect nothing
    // is drawn and the box comes back with its bottom where the wrapped text ends. Drawn, the text is cut
    // at the box: a word wider than the box breaks, lines below the box (but the first) are left out.
    QRect DrawText(const QString& text, const QRect& box, unsigned flags);

    // ---- pages ----
    // The name of the next job (kDefaultDocName when none is given); EndDoc clears it.
    void SetDocName(const QString& name) { docName_ = name; }
    QString DocName() const { return docName_.isEmpty() ? kDefaultDocName : docName_; }
    static inline const QString kDefaultDocName = QStringLiteral("Velquen");
    void NewPage();
    // Ends the job; false when it failed (the user has been told) or its output was not kept.
    bool EndDoc();
    // The page being drawn (1 for the first page of a job).
    int Page() const { return page_; }
    bool Failed() const { return failed_; }
    // Paper and orientation for the next job (or the next page of an image surface).
    void SetPageLayout(const QPageSize& size, QPageLayout::Orientation orientation);
    void SetOrientation(QPageLayout::Orientation orientation);
    QPageLayout::Orientation Orientation() const { return orientation_; }
    QPageSize PageSize() const { return pageSize_; }
    // The printable area in device pixels and in twips.
    QSizeF PrintableSize() const;
    QSizeF PrintableSizeTwips() const;

    // The painter on the current page for engines that draw themselves (the grid report); begins the
    // job when needed. nullptr when the job could not start.
    QPainter* Painter();
    // True while a job is open (something was drawn and EndDoc has not come yet).
    bool JobOpen() const { return active_; }
    // Drops the device when no job is open, so that the next use builds it anew (another printer).
    void ReleaseDevice();
    // Every drawing operation from now on is also appended to the trace (nullptr: none).
    void SetTrace(std::vector<DrawOp>* trace) { trace_ = trace; }
    // A line that an engine drew itself through Painter() (device pixels; its pen's width, 0: DrawWidth),
    // for the trace.
    void TraceRule(const QPointF& a, const QPointF& b, double width = 0);
    // A text that an engine drew itself: its advance and height at its top-left corner (device pixels)
    // and its font, for the trace.
    void TraceText(const QRectF& rect, const QString& text, const QString& fontName, double points, bool bold);

protected:
    // Drawing primitives in device pixels; RecordingSurface makes them draw nothing.
    virtual void paintLine(const QPointF& a, const QPointF& b, const QPen& pen);
    virtual void paintCircle(const QPointF& centre, double radius, const QPen& pen);
    virtual void paintText(const QPointF& topLeft, const QString& text, const QFont& font);
    virtual void paintBoxText(const QRectF& rect, int qtFlags, const QString& text, const QFont& font);
    // After EndDoc finished a job: ok false when the output failed. Returns whether the output was kept.
    virtual bool jobEnded(bool ok);

    PageDevice& device() const;
    QPen pen() const;
    QPainter& painter() { return painter_; }
    bool ensurePage(); // job started and the pending page break taken

private:
    DrawOp traced(DrawOp::Kind kind) const;
    void trace(const DrawOp& op)
    {
        if (trace_)
            trace_->push_back(op);
    }

    DeviceFactory factory_;
    mutable std::unique_ptr<PageDevice> device_;
    QPainter painter_;
    bool active_ = false;
    bool drewSomething_ = false;
    bool pendingPage_ = false;
    bool failed_ = false;
    int page_ = 1;

    short scaleMode_ = Prn::kTwips;
    double userWidth_ = 0, userHeight_ = 0;
    double xPx_ = 0, yPx_ = 0;
    int drawWidth_ = 1;
    short drawStyle_ = 0;
    QColor foreColor_ = Qt::black;
    QString fontName_ = QStringLiteral("굴림");
    double fontSize_ = 9.0;
    double minFontSize_ = Prn::kMinPoints;
    bool fontBold_ = false;
    bool fontItalic_ = false, fontUnderline_ = false, fontStrikethru_ = false;
    std::vector<DrawOp>* trace_ = nullptr;
    QString docName_;
    QPageSize pageSize_{QPageSize::A4};
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
};

// A QPrinter. With an output file name the printer writes that PDF file instead of printing.
class PrinterSurface : public PrintSurface {
public:
    explicit PrinterSurface(const QString& printerName, const QString& outputPdf = QString());
    static std::unique_ptr<PageDevice> Device(const QString& printerName, const QString& outputPdf = QString());
};

// A PDF file. 600 dots per inch unless told otherwise; the printable area lies the margin (mm) inside
// the page's edges, as on a printer (the whole page without a margin).
class PdfSurface : public PrintSurface {
public:
    explicit PdfSurface(const QString& path, double dpi = 600, double marginMm = 0);
    QString Path() const { return path_; }
    static std::unique_ptr<PageDevice> Device(const QString& path, double dpi = 600, double marginMm = 0);

private:
    QString path_;
};

// Pages as images on white, like a picture box (one page until NewPage adds another). Drawing goes on
// on the last page after EndDoc; Cls starts over with one blank page.
class ImageSurface : public PrintSurface {
public:
    // A page of the given paper at dpi dots per inch.
    ImageSurface(const QPageSize& size, QPageLayout::Orientation orientation, double dpi);
    // A picture of so many pixels at dpi (font sizes in points are resolved with it).
    ImageSurface(const QSize& pixels, double dpi);
    ~ImageSurface() override;
    const std::vector<QImage>& Pages() const { return pages_; }
    void Cls();

private:
    friend class ImagePageDevice;
    std::vector<QImage> pages_;
    QSize fixedPixels_;
    double dpi_;
};

// Draws nothing; keeps every operation with its page, positions in device pixels at dpi.
class RecordingSurface : public PrintSurface {
public:
    explicit RecordingSurface(double dpi = 600);
    std::vector<DrawOp> ops;
    int Jobs() const { return jobs_; }
    // Device pixels to millimetres / twips at this surface's resolution.
    double Mm(double px) const { return px * 25.4 / Dpi(); }
    double Twips(double px) const { return px * 1440.0 / Dpi(); }

protected:
    void paintLine(const QPointF&, const QPointF&, const QPen&) override {}
    void paintCircle(const QPointF&, double, const QPen&) override {}
    void paintText(const QPointF&, const QString&, const QFont&) override {}
    void paintBoxText(const QRectF&, int, const QString&, const QFont&) override {}
    bool jobEnded(bool ok) override;

private:
    int jobs_ = 0;
};
