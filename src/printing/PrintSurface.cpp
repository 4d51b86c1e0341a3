/*
 * Draws text, lines and circles as pages on a printer, a PDF file, images or a mere trace, through
 * one surface whose PageDevice comes from a factory. Drawing calls turn the current scale into
 * device pixels, then ensurePage opens the job or takes a waiting page break, then a paint
 * primitive draws and the trace gets a copy. The device is built on first use, even for measuring,
 * and dropped by EndDoc, which also resets position and page number but keeps font, pen and scale.
 * The fitting methods change the font size only while they measure or print.
 */
#include "printing/PrintSurface.h"

#include "printing/PrintFonts.h"
#include "shell/modMain.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>

namespace {

// A printer, or with an output file the printer's own PDF output.
class PrinterPageDevice : public PageDevice {
public:
    PrinterPageDevice(const QString& name, const QString& outputPdf)
        : printer_(QPrinter::HighResolution)
    {
        // An output file wins over the printer name; with both empty QPrinter keeps its default
        // printer.
        if (!outputPdf.isEmpty()) {
            printer_.setOutputFormat(QPrinter::PdfFormat);
            printer_.setOutputFileName(outputPdf);
        } else if (!name.isEmpty()) {
            printer_.setPrinterName(name);
        }
        // Puts the painter's origin at the corner of the printable area, which is what surface
        // positions count from.
        printer_.setFullPage(false);
        printer_.setCreator(QStringLiteral("Velquen"));
    }
    QPaintDevice* paintDevice() override { return &printer_; }
    bool newPage() override { return printer_.newPage(); }
    bool finish() override { return printer_.printerState() != QPrinter::Error; }
    void setLayout(const QPageSize& size, QPageLayout::Orientation orientation) override
    {
        printer_.setPageSize(size);
        printer_.setPageOrientation(orientation);
    }
    QSizeF printableSize() const override { return printer_.pageRect(QPrinter::DevicePixel).size(); }
    QPointF printableOrigin() const override
    {
        // Both rectangles share one coordinate system, so the difference is the printable corner
        // measured from the paper's corner.
        return printer_.pageRect(QPrinter::DevicePixel).topLeft() - printer_.paperRect(QPrinter::DevicePixel).topLeft();
    }
    double dpi() const override { return printer_.resolution(); }
    void setDocName(const QString& name) override { printer_.setDocName(name); }

private:
    QPrinter printer_;
};

// Writes to a file at path_, with the same margin on all four edges. The printable area and its
// origin are read back from the writer's layout.
class PdfPageDevice : public PageDevice {
public:
    PdfPageDevice(const QString& path, double dpi, double marginMm)
        : path_(path)
        , margins_(marginMm, marginMm, marginMm, marginMm)
        , writer_(path)
    {
        // A fraction of dpi is dropped here; dpi() returns the writer's own resolution, so scaling
        // agrees with what is drawn.
        writer_.setResolution(static_cast<int>(dpi));
        writer_.setCreator(QStringLiteral("Velquen"));
        writer_.setPageMargins(margins_, QPageLayout::Millimeter);
    }
    QPaintDevice* paintDevice() override { return &writer_; }
    bool newPage() override { return writer_.newPage(); }
    bool finish() override
    {
        // Success is judged by the file itself, so the painter must have ended first, as EndDoc
        // sees to.
        QFileInfo f(path_);
        return f.exists() && f.size() > 0;
    }
    void setLayout(const QPageSize& size, QPageLayout::Orientation orientation) override
    {
        writer_.setPageSize(size);
        writer_.setPageOrientation(orientation);
        // Set again after size and orientation, so that the margin holds for the new layout.
        writer_.setPageMargins(margins_, QPageLayout::Millimeter);
    }
    QSizeF printableSize() const override
    {
        return writer_.pageLayout().paintRectPixels(writer_.resolution()).size();
    }
    QPointF printableOrigin() const override
    {
        return writer_.pageLayout().paintRectPixels(writer_.resolution()).topLeft();
    }
    double dpi() const override { return writer_.resolution(); }
    void setDocName(const QString& name) override { writer_.setTitle(name); }

private:
    QString path_;
    QMarginsF margins_;
    QPdfWriter writer_;
};

// Image pages (or, without a page list, nothing but metrics: the recording surface).
class ImagePageDevice : public PageDevice {
public:
    ImagePageDevice(std::vector<QImage>* pages, QSize fixedPixels, double dpi)
        : pages_(pages)
        , fixed_(fixedPixels)
        , dpi_(dpi)
        , metric_(1, 1, QImage::Format_RGB32)
    {
        // 600 dpi gives 23622 dots per metre. The one-pixel image carries this density for font
        // measuring, and append copies it to each page, so measured and drawn text agree.
        const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
        metric_.setDotsPerMeterX(dpm);
        metric_.setDotsPerMeterY(dpm);
        metric_.fill(Qt::white);
    }
    QPaintDevice* paintDevice() override { return &metric_; }
    bool begin(QPainter& painter) override
    {
        // Without a page list the painter still needs a device to become active on, so it gets the
        // one-pixel image.
        if (!pages_)
            return painter.begin(&metric_);
        if (pages_->empty())
            append();
        // Begins on the last page, so a new job after EndDoc goes on drawing where the earlier one
        // stopped.
        return painter.begin(&pages_->back());
    }
    bool newPage() override { return true; }
    // Image pages switch the painter over to a fresh image.
    bool newImagePage(QPainter& painter)
    {
        if (!pages_)
            return true;
        // The painter must let go of the image before append: push_back may move the images in
        // memory, and the painter would be left on the old place.
        painter.end();
        append();
        return painter.begin(&pages_->back());
    }
    bool finish() override { return true; }
    void setLayout(const QPageSize& size, QPageLayout::Orientation orientation) override
    {
        // A picture of fixed size ignores paper and orientation. An invalid size, as from QSize(),
        // falls through and takes the paper's size.
        if (fixed_.isValid() && !fromPaper_)
            return;
        fromPaper_ = true;
        // Affects printableSize at once, but only images appended later get the new size; existing
        // pages stay as they are.
        QSize px = size.sizePixels(static_cast<int>(dpi_));
        if (orientation == QPageLayout::Landscape)
            px.transpose();
        fixed_ = px;
    }
    void usePaper() { fromPaper_ = true; }
    QSizeF printableSize() const override { return QSizeF(fixed_); }
    double dpi() const override { return dpi_; }

private:
    void append()
    {
        QImage img(fixed_, QImage::Format_RGB32);
        img.setDotsPerMeterX(metric_.dotsPerMeterX());
        img.setDotsPerMeterY(metric_.dotsPerMeterY());
        // A new QImage holds uninitialised pixels, so the white background has to be painted.
        img.fill(Qt::white);
        pages_->push_back(std::move(img));
    }
    // Not owned: the image surface's page list, or null when only metrics are wanted.
    std::vector<QImage>* pages_;
    QSize fixed_;
    double dpi_;
    QImage metric_;
    // Once true, each setLayout resizes fixed_; while false, a valid fixed_ stands.
    bool fromPaper_ = false;
};

Qt::PenStyle PenStyleOf(short drawStyle)
{
    switch (drawStyle) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    case 5: return Qt::NoPen;
    // Covers 0 and 6 as well as numbers outside the known styles.
    default: return Qt::SolidLine;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// PrintSurface

PrintSurface::PrintSurface(DeviceFactory factory)
    : factory_(std::move(factory))
{
}

PrintSurface::~PrintSurface()
{
    // A job still open is closed here without finish, message or jobEnded; only EndDoc does those.
    if (painter_.isActive())
        painter_.end();
}

PageDevice& PrintSurface::device() const
{
    // Built on demand, which is why device_ is mutable: measuring in a const method may be the
    // first use. The factory does not know the paper, so the stored layout is applied right away.
    if (!device_) {
        device_ = factory_();
        device_->setLayout(pageSize_, orientation_);
    }
    return *device_;
}

void PrintSurface::SetScaleMode(short mode)
{
    scaleMode_ = mode;
}

void PrintSurface::SetUserScale(double width, double height)
{
    userWidth_ = width;
    userHeight_ = height;
    scaleMode_ = Prn::kUser;
}

double PrintSurface::Dpi() const { return device().dpi(); }

// At 600 dpi a twip is 0.4167 pixels and a millimetre 23.62. A user scale of 100 units across 4800
// printable pixels gives 48. An unknown mode, or a user width not above zero, counts as twips.
double PrintSurface::PixelsPerUnitX(short mode) const
{
    const double dpi = Dpi();
    switch (mode) {
    case Prn::kTwips: return dpi / 1440.0;
    case Prn::kPoints: return dpi / 72.0;
    case Prn::kPixels: return 1.0;
    case Prn::kMillimetres: return dpi / 25.4;
    case Prn::kCentimetres: return dpi / 2.54;
    case Prn::kUser: return userWidth_ > 0 ? PrintableSize().width() / userWidth_ : dpi / 1440.0;
    default: return dpi / 1440.0;
    }
}

double PrintSurface::PixelsPerUnitY(short mode) const
{
    // The axes differ only in the user scale, where height and width are set independently.
    if (mode == Prn::kUser)
        return userHeight_ > 0 ? PrintableSize().height() / userHeight_ : Dpi() / 1440.0;
    return PixelsPerUnitX(mode);
}

double PrintSurface::ScaleWidth() const { return PrintableSize().width() / PixelsPerUnitX(scaleMode_); }
double PrintSurface::ScaleHeight() const { return PrintableSize().height() / PixelsPerUnitY(scaleMode_); }

double PrintSurface::ScaleX(double value, short from, short to) const
{
    // Goes through device pixels: 1440 twips at 600 dpi are 600 pixels, which come back as 25.4
    // millimetres.
    return value * PixelsPerUnitX(from) / PixelsPerUnitX(to);
}

double PrintSurface::ScaleY(double value, short from, short to) const
{
    return value * PixelsPerUnitY(from) / PixelsPerUnitY(to);
}

double PrintSurface::CurrentX() const { return xPx_ / PixelsPerUnitX(scaleMode_); }
double PrintSurface::CurrentY() const { return yPx_ / PixelsPerUnitY(scaleMode_); }
void PrintSurface::SetCurrentX(double x) { xPx_ = x * PixelsPerUnitX(scaleMode_); }
void PrintSurface::SetCurrentY(double y) { yPx_ = y * PixelsPerUnitY(scaleMode_); }

QFont PrintSurface::CurrentFont() const
{
    QFont f = PrintFonts::Font(fontName_, fontSize_, fontBold_);
    f.setItalic(fontItalic_);
    f.setUnderline(fontUnderline_);
    f.setStrikeOut(fontStrikethru_);
    return f;
}

DrawOp PrintSurface::traced(DrawOp::Kind kind) const
{
    DrawOp op;
    op.kind = kind;
    op.page = page_;
    op.fontName = fontName_;
    op.fontSize = fontSize_;
    op.bold = fontBold_;
    op.italic = fontItalic_;
    op.underline = fontUnderline_;
    op.strikethru = fontStrikethru_;
    op.penWidth = drawWidth_;
    op.penStyle = drawStyle_;
    // Tests device_ rather than calling device(), so that tracing does not build a device by
    // itself.
    if (device_)
        op.origin = device_->printableOrigin();
    return op;
}

void PrintSurface::TraceRule(const QPointF& a, const QPointF& b, double width)
{
    DrawOp op = traced(DrawOp::Line);
    // The trace keeps whole pixels, rounded up: 2.3 becomes 3. Zero leaves the surface's DrawWidth
    // from traced.
    if (width > 0)
        op.penWidth = static_cast<int>(std::ceil(width));
    op.p1 = a;
    op.p2 = b;
    trace(op);
}

void PrintSurface::TraceText(const QRectF& rect, const QString& text, const QString& fontName, double points, bool bold)
{
    DrawOp op = traced(DrawOp::Text);
    op.p1 = rect.topLeft();
    op.rect = rect;
    op.text = text;
    op.fontName = fontName;
    op.fontSize = points;
    op.bold = bold;
    // The caller gives only name, size and bold, so the surface's own italic, underline and
    // strikethrough must not leak into the record.
    op.italic = op.underline = op.strikethru = false;
    trace(op);
}

double PrintSurface::TextWidth(const QString& text) const
{
    return PrintFonts::Advance(CurrentFont(), device().paintDevice(), text) / PixelsPerUnitX(scaleMode_);
}

double PrintSurface::TextHeight(const QString&) const
{
    // The height depends on the font alone; the text argument is not looked at, so an empty text
    // is as high as any other.
    QFontMetricsF fm(CurrentFont(), device().paintDevice());
    return fm.height() / PixelsPerUnitY(scaleMode_);
}

QPen PrintSurface::pen() const
{
    QPen p(foreColor_);
    p.setWidth(drawWidth_);
    const Qt::PenStyle style = PenStyleOf(drawStyle_);
    p.setStyle(style);
    if (style == Qt::SolidLine) {
        p.setCapStyle(Qt::RoundCap);
    } else if (style != Qt::NoPen) {
        // Dashes of about 2 mm with 1 mm gaps whatever the resolution (the pattern counts in pen widths).
        const double mm = Dpi() / 25.4 / drawWidth_;
        // With DrawWidth 8 at 600 dpi, mm is 2.95, so a dash is 5.9 pen widths or 47 pixels. Round
        // caps would reach into the gaps and close the short ones. SetDrawWidth keeps the width at
        // 1 or more, so the division above holds.
        p.setCapStyle(Qt::FlatCap);
        switch (style) {
        case Qt::DashLine: p.setDashPattern({2 * mm, 1 * mm}); break;
        case Qt::DotLine: p.setDashPattern({0.3 * mm, 0.7 * mm}); break;
        case Qt::DashDotLine: p.setDashPattern({2 * mm, 0.7 * mm, 0.3 * mm, 0.7 * mm}); break;
        default: p.setDashPattern({2 * mm, 0.7 * mm, 0.3 * mm, 0.7 * mm, 0.3 * mm, 0.7 * mm}); break;
        }
    }
    return p;
}

// Called before each drawing. It opens the job first and takes a waiting page break second. A
// failure sticks: later calls return false at once until EndDoc clears it.
bool PrintSurface::ensurePage()
{
    if (failed_)
        return false;
    if (!active_) {
        // The name has to be set before begin, when the output starts.
        device().setDocName(DocName());
        if (!device().begin(painter_)) {
            failed_ = true;
            return false;
        }
        active_ = true;
        painter_.setRenderHint(QPainter::Antialiasing, true);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
    }
    if (pendingPage_) {
        pendingPage_ = false;
        // Image pages need the painter moved to another image, which newPage() cannot do as it has
        // no access to it. The other devices keep the painter active across the break.
        auto* images = dynamic_cast<ImagePageDevice*>(device_.get());
        const bool ok = images ? images->newImagePage(painter_) : device_->newPage();
        if (!ok) {
            failed_ = true;
            return false;
        }
        // begin resets a painter's settings, so an image page would lose the hints.
        painter_.setRenderHint(QPainter::Antialiasing, true);
        painter_.setRenderHint(QPainter::TextAntialiasing, true);
        // NewPage has already raised page_, so this record carries the number of the page that
        // starts.
        trace(traced(DrawOp::NewPage));
    }
    drewSomething_ = true;
    return true;
}

QPainter* PrintSurface::Painter()
{
    // Asking for the painter counts as drawing: it takes a waiting page break even if the caller
    // then paints nothing.
    return ensurePage() ? &painter_ : nullptr;
}

void PrintSurface::Print(const QString& text, bool lineEnd)
{
    const QFont f = CurrentFont();
    QFontMetricsF fm(f, device().paintDevice());
    const double advance = PrintFonts::Advance(f, device().paintDevice(), text);
    // Blanks alone start the job but draw nothing: an underlined or struck blank is a stray stroke.
    const bool blank = text.trimmed().isEmpty();
    // The order of the tests matters: an empty text stops before ensurePage and starts no job,
    // while a blank one gets past it and is stopped only from drawing.
    if (!text.isEmpty() && ensurePage() && !blank) {
        paintText(QPointF(xPx_, yPx_), text, f);
        DrawOp op = traced(DrawOp::Text);
        op.p1 = QPointF(xPx_, yPx_);
        op.rect = QRectF(op.p1, QSizeF(advance, fm.height()));
        op.text = text;
        trace(op);
    }
    // The position moves even if nothing was drawn or the job failed, so a form's layout runs on
    // unchanged.
    if (lineEnd) {
        xPx_ = 0;
        yPx_ += fm.height();
    } else {
        xPx_ += advance;
    }
}

double PrintSurface::FittingFontSize(const QString& text, double width)
{
    // The floor is taken before the loop changes fontSize_. A text already at 5 points has a floor
    // of 5 and is not raised to 6.
    const double start = fontSize_, floor = FloorSize();
    double size = start;
    if (text.isEmpty() || width <= 0)
        return size;
    for (int i = 0; i < 60 && TextWidth(text) > width && size > floor; ++i) {
        // Jumps by the ratio of the widths, but by at least 2 percent so that rounding in the
        // metrics cannot stall it. At 10 points and twice too wide, min(9.8, 5) is 5, raised to a
        // floor of 6; the text may then still be too wide, which callers check themselves.
        // TextWidth reads fontSize_, so the member must change along.
        size = std::max(floor, std::min(size * 0.98, size * width / TextWidth(text)));
        fontSize_ = size;
    }
    fontSize_ = start;
    return size;
}

double PrintSurface::FittingBoxFontSize(const QString& text, const QRect& box, unsigned flags)
{
    const double start = fontSize_, floor = FloorSize();
    // The calculation flag keeps DrawText from drawing or starting a job while sizes are tried.
    const unsigned measure = (flags & ~Prn::kDtCalcRect) | Prn::kDtCalcRect | Prn::kDtWordBreak;
    double size = start;
    for (int i = 0; i < 60 && size > floor && DrawText(text, box, measure).height() > box.height(); ++i) {
        // Wrapped height does not follow the size evenly, as line breaks shift, so it goes down in
        // quarter points: 9 to 6 takes at most 12 steps. The loop's limit of 60 steps amounts to
        // 15 points.
        size = std::max(floor, size - 0.25);
        fontSize_ = size;
    }
    fontSize_ = start;
    return size;
}

void PrintSurface::PrintInCellOrBox(const QString& text, double left, double right, double y, const QRectF& box,
                                    short align, Prn::Field kind, double gap)
{
    const double size = fontSize_;
    fontSize_ = FittingFontSize(text, right - left);
    const bool fits = TextWidth(text) <= right - left;
    // Put back before printing, because both branches fit the text themselves, starting from the
    // full size.
    fontSize_ = size;
    if (fits)
        PrintInCell(text, left, right, y, align, kind);
    else
        PrintInBox(text, box, align, kind, gap);
}

void PrintSurface::PrintInBox(const QString& text, const QRectF& box, short align, Prn::Field kind, double gap)
{
    const double h = TextHeight();
    // Addresses and free texts leave this false and go on to wrap. The gap counts only for wrapped
    // text.
    bool oneLine = kind == Prn::Field::Amount || kind == Prn::Field::Date;
    if (kind == Prn::Field::Name) {
        // A name stays on one line as long as the floor allows.
        const double size = fontSize_;
        fontSize_ = FittingFontSize(text, box.width());
        oneLine = TextWidth(text) <= box.width();
        fontSize_ = size;
    }
    if (oneLine) {
        // h is the height at the full size. If PrintInCell shrinks the text, it keeps the middle
        // of this line, so the text stays centred in the box.
        PrintInCell(text, box.left(), box.right(), box.top() + (box.height() - h) / 2, align, kind);
        return;
    }
    PrintWrappedInBox(text, box, align, gap);
}

void PrintSurface::PrintWrappedInBox(const QString& text, const QRectF& box, short align, double gap)
{
    const double kx = PixelsPerUnitX(scaleMode_), ky = PixelsPerUnitY(scaleMode_);
    // DrawText and the box fitting work in whole device pixels. A 20 mm high box with a 1 mm gap
    // leaves 18 mm, or 425 pixels at 600 dpi.
    const QRect px(static_cast<int>(std::lround(box.left() * kx)), static_cast<int>(std::lround((box.top() + gap) * ky)),
                   static_cast<int>(std::lround(box.width() * kx)),
                   static_cast<int>(std::lround((box.height() - 2 * gap) * ky)));
    const unsigned flags = Prn::kDtWordBreak | (align == 1 ? Prn::kDtCenter : align == 2 ? Prn::kDtRight : 0u);
    const double size = fontSize_;
    fontSize_ = FittingBoxFontSize(text, px, flags);
    const int textH = DrawText(text, px, flags | Prn::kDtCalcRect).height();
    // Text as high as the box or higher starts at the top, so that what does not fit is lost at
    // the end and not at the beginning.
    const int top = textH < px.height() ? px.top() + (px.height() - textH) / 2 : px.top();
    // QRect's bottom() is one less than top plus height, hence the + 1. For top 100, height 50 and
    // text 20 high, the text starts at 115 with 35 pixels left.
    DrawText(text, QRect(px.left(), top, px.width(), px.bottom() + 1 - top), flags);
    fontSize_ = size;
}

QString PrintSurface::PrintInCell(const QString& text, double left, double right, double y, short align,
                                  Prn::Fit fit)
{
    const double size = fontSize_, width = right - left;
    QString shown = text;
    double top = y;
    if (fit != Prn::Fit::Cut) {
        const double h = TextHeight();
        fontSize_ = FittingFontSize(text, width);
        // Fitting may have gone lower: from 9 points down to 6, this lifts it back to 6.3 and
        // leaves the rest to cutting.
        if (fit == Prn::Fit::ShrinkThenCut)
            fontSize_ = std::max(fontSize_, 0.7 * size);
        // If the line height falls from 40 to 30, the top moves down by 5, which keeps the middle
        // in place.
        top = y + (h - TextHeight()) / 2;
    }
    // A number is never cut: at the floor it is printed whole.
    while (fit != Prn::Fit::Shrink && !shown.isEmpty() && TextWidth(shown) > width)
        shown.chop(1);
    // Measured after cutting, so alignment uses what is really printed. An uncut number that is
    // too wide sticks out to the left when right-aligned and on both sides when centred.
    const double w = TextWidth(shown);
    SetCurrentX(align == 1 ? left + (width - w) / 2 : align == 2 ? right - w : left);
    SetCurrentY(top);
    Print(shown, false);
    // Undoes only the vertical shift from shrinking, so the next cell on this line starts from y;
    // the horizontal position stays right of the text.
    SetCurrentY(y);
    fontSize_ = size;
    return shown;
}

void PrintSurface::Line(double x1, double y1, double x2, double y2)
{
    const double kx = PixelsPerUnitX(scaleMode_), ky = PixelsPerUnitY(scaleMode_);
    const QPointF a(x1 * kx, y1 * ky), b(x2 * kx, y2 * ky);
    if (ensurePage()) {
        paintLine(a, b, pen());
        DrawOp op = traced(DrawOp::Line);
        op.p1 = a;
        op.p2 = b;
        trace(op);
    }
    xPx_ = b.x();
    yPx_ = b.y();
}

void PrintSurface::Circle(double x, double y, double radius)
{
    const double kx = PixelsPerUnitX(scaleMode_), ky = PixelsPerUnitY(scaleMode_);
    const QPointF c(x * kx, y * ky);
    if (ensurePage()) {
        // The radius is scaled by the horizontal factor alone, so the circle stays round when a
        // user scale differs between the axes.
        paintCircle(c, radius * kx, pen());
        DrawOp op = traced(DrawOp::Circle);
        op.p1 = c;
        op.radius = radius * kx;
        trace(op);
    }
    xPx_ = c.x();
    yPx_ = c.y();
}

QRect PrintSurface::DrawText(const QString& text, const QRect& box, unsigned flags)
{
    // Text is laid from the top of the box; PrintWrappedInBox centres it by moving the box. If
    // both are set, right wins over centre.
    int qt = Qt::AlignTop;
    if (flags & Prn::kDtWordBreak)
        qt |= Qt::TextWordWrap;
    if (flags & Prn::kDtRight)
        qt |= Qt::AlignRight;
    else if (flags & Prn::kDtCenter)
        qt |= Qt::AlignHCenter;
    else
        qt |= Qt::AlignLeft;
    const QFont f = CurrentFont();
    if (flags & Prn::kDtCalcRect) {
        double height = 0;
        // The returned rectangle is at least as wide as the box, and fractions are rounded up so
        // no part of a pixel is lost.
        double widest = box.width();
        const auto lines = PrintFonts::Wrap(text.isEmpty() ? QStringLiteral(" ") : text, f, device().paintDevice(),
                                            box.width(), qt, height);
        for (const auto& l : lines)
            widest = std::max(widest, l.width);
        return QRect(box.left(), box.top(), static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(height)));
    }
    if (ensurePage()) {
        paintBoxText(QRectF(box), qt, text, f);
        DrawOp op = traced(DrawOp::BoxText);
        op.rect = QRectF(box);
        op.p1 = op.rect.topLeft();
        op.flags = flags;
        op.text = text;
        // The lines are worked out separately from the drawing, so this is done only when a trace
        // is kept.
        if (trace_)
            for (const auto& l : PrintFonts::DrawnLines(text, f, device().paintDevice(), QRectF(box), qt))
                op.lines.push_back(QRectF(l.left, l.top, l.width, l.bottom - l.top));
        trace(op);
    }
    return box;
}

void PrintSurface::NewPage()
{
    // With no job open the first page is started now, so drawing after a leading NewPage lands on
    // page two behind a blank page.
    if (!active_ && !failed_)
        ensurePage();
    // The number rises at once, while the device's page break waits for the next ensurePage.
    ++page_;
    pendingPage_ = true;
}

bool PrintSurface::EndDoc()
{
    // Noted before the flags are cleared. A job that failed to begin is not active but must still
    // be reported.
    const bool hadJob = active_ || failed_;
    bool ok = !failed_;
    if (active_) {
        painter_.end();
        active_ = false;
        // The painter has to end before finish, which looks at the completed output. finish stands
        // first so that it runs even when a page break has already failed.
        ok = device().finish() && ok;
    }
    // The next use builds a new device from the factory, with the layout then stored.
    device_.reset();
    docName_.clear();
    pendingPage_ = false;
    drewSomething_ = false;
    failed_ = false;
    page_ = 1;
    xPx_ = yPx_ = 0;
    // Nothing was drawn, so there is neither a message nor a call to jobEnded.
    if (!hadJob)
        return true;
    if (!ok)
        modMain::MsgBox(QStringLiteral("인쇄하지 못했습니다. 프린터를 확인해 주세요."), MsgIcon::Question);
    // Runs after the reset, so an override finds the surface ready for another job.
    return jobEnded(ok);
}

void PrintSurface::SetPageLayout(const QPageSize& size, QPageLayout::Orientation orientation)
{
    pageSize_ = size;
    orientation_ = orientation;
    // Without a device the values just wait; device() applies them when it builds one.
    if (device_)
        device_->setLayout(size, orientation);
}

void PrintSurface::SetOrientation(QPageLayout::Orientation orientation)
{
    SetPageLayout(pageSize_, orientation);
}

void PrintSurface::ReleaseDevice()
{
    // A failed job keeps its device too, until EndDoc has reported it.
    if (!active_ && !failed_)
        device_.reset();
}

QSizeF PrintSurface::PrintableSize() const { return device().printableSize(); }

QSizeF PrintSurface::PrintableSizeTwips() const
{
    // At 600 dpi this is 2.4 twips per pixel, so 4800 pixels give 11520 twips.
    const double k = 1440.0 / Dpi();
    const QSizeF s = PrintableSize();
    return QSizeF(s.width() * k, s.height() * k);
}

void PrintSurface::paintLine(const QPointF& a, const QPointF& b, const QPen& p)
{
    painter_.setPen(p);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawLine(a, b);
}

void PrintSurface::paintCircle(const QPointF& centre, double radius, const QPen& p)
{
    painter_.setPen(p);
    // Without a brush only the outline is drawn, and whatever lies inside stays visible.
    painter_.setBrush(Qt::NoBrush);
    painter_.drawEllipse(centre, radius, radius);
}

void PrintSurface::paintText(const QPointF& topLeft, const QString& text, const QFont& font)
{
    painter_.setPen(foreColor_);
    QFontMetricsF fm(font, painter_.device());
    // DrawRun is given the baseline, as in PrintMarkup, while callers here give the top-left
    // corner; the ascent makes up the difference.
    PrintFonts::DrawRun(painter_, QPointF(topLeft.x(), topLeft.y() + fm.ascent()), text, font);
}

void PrintSurface::paintBoxText(const QRectF& rect, int qtFlags, const QString& text, const QFont& font)
{
    painter_.save();
    painter_.setPen(foreColor_);
    PrintFonts::DrawWrapped(painter_, rect, qtFlags, text, font);
    painter_.restore();
}

bool PrintSurface::jobEnded(bool ok) { return ok; }

// ---------------------------------------------------------------------------------------------
// Backends

std::unique_ptr<PageDevice> PrinterSurface::Device(const QString& printerName, const QString& outputPdf)
{
    return std::make_unique<PrinterPageDevice>(printerName, outputPdf);
}

// The factory holds copies of the names, since it runs long after the constructor's arguments are
// gone, and again after each EndDoc.
PrinterSurface::PrinterSurface(const QString& printerName, const QString& outputPdf)
    : PrintSurface([printerName, outputPdf] { return Device(printerName, outputPdf); })
{
}

std::unique_ptr<PageDevice> PdfSurface::Device(const QString& path, double dpi, double marginMm)
{
    return std::make_unique<PdfPageDevice>(path, dpi, marginMm);
}

// Each job builds a new writer for the same path, so a second job writes to the same file.
PdfSurface::PdfSurface(const QString& path, double dpi, double marginMm)
    : PrintSurface([path, dpi, marginMm] { return Device(path, dpi, marginMm); })
    , path_(path)
{
}

// The factory reads pages_ and dpi_ through this, though they are initialised after the base
// class. That works because the base constructor only stores it and SetPageLayout does not call it
// without a device.
ImageSurface::ImageSurface(const QPageSize& size, QPageLayout::Orientation orientation, double dpi)
    : PrintSurface([this] {
        auto d = std::make_unique<ImagePageDevice>(&pages_, QSize(), dpi_);
        d->usePaper();
        return d;
    })
    , dpi_(dpi)
{
    SetPageLayout(size, orientation);
}

ImageSurface::ImageSurface(const QSize& pixels, double dpi)
    : PrintSurface([this] { return std::make_unique<ImagePageDevice>(&pages_, fixedPixels_, dpi_); })
    , fixedPixels_(pixels)
    , dpi_(dpi)
{
}

// Must happen here: pages_ is destroyed before the base class, whose painter may still be drawing
// into the last image.
ImageSurface::~ImageSurface() { EndDoc(); }

void ImageSurface::Cls()
{
    // Ends the painter before its image is cleared away. Pages() then stays empty until the next
    // drawing appends a white page.
    EndDoc();
    pages_.clear();
    SetCurrentX(0);
    SetCurrentY(0);
}

RecordingSurface::RecordingSurface(double dpi)
    : PrintSurface([dpi] {
        auto d = std::make_unique<ImagePageDevice>(nullptr, QSize(), dpi);
        d->usePaper();
        return d;
    })
{
    // Records into this object's own list from the start; another SetTrace call would divert the
    // operations away from ops.
    SetTrace(&ops);
}

bool RecordingSurface::jobEnded(bool ok)
{
    // Failed jobs count as well; an EndDoc with nothing begun does not get here.
    ++jobs_;
    return ok;
}
