/*
 * Keeps one bitmap of 1, 4, 8 or 24 bits per pixel in a QImage, fills it from other pictures,
 * paints it and derives changed copies. The copying methods first call Create, which discards the
 * old image and lays down a grey ramp as colour table. They then put in the picture's own colours
 * where those apply, and only then write the pixels, because putPixels matches against the table
 * in place at that moment. Greyscale, Resample, Mirror and Rotate leave the object alone and hand
 * back a new one. The image and its bit count change together: an empty image goes with a bit
 * count of 0.
 */
#include "util/cImage.h"

#include "util/Pixels.h"
#include "shell/Vb.h"

#include <QHash>
#include <QPainter>

#include <climits>
#include <cstring>
#include <new>

namespace {

// Four-bit images are held with one byte per pixel, as Qt has no 4-bit format. The QImage then
// reports a depth of 8, so the true depth has to come from bitCount_, and the indexes must stay
// below 16.
QImage::Format formatOf(int16_t bits)
{
    switch (bits) {
    case 1:
        return QImage::Format_Mono;
    case 4:
    case 8:
        return QImage::Format_Indexed8;
    case 24:
        return QImage::Format_BGR888;
    default:
        return QImage::Format_Invalid;
    }
}

// The platform's raster operations and the painter's modes that do the same.
QPainter::CompositionMode modeOf(int32_t rop)
{
    static const std::pair<int32_t, QPainter::CompositionMode> modes[] = {
        {cImage::SRCPAINT, QPainter::RasterOp_SourceOrDestination},
        {cImage::SRCAND, QPainter::RasterOp_SourceAndDestination},
        {cImage::SRCINVERT, QPainter::RasterOp_SourceXorDestination},
        {cImage::SRCERASE, QPainter::RasterOp_SourceAndNotDestination},
        {cImage::NOTSRCCOPY, QPainter::RasterOp_NotSource},
        {cImage::NOTSRCERASE, QPainter::RasterOp_NotSourceAndNotDestination},
        {cImage::MERGEPAINT, QPainter::RasterOp_NotSourceOrDestination},
        {cImage::DSTINVERT, QPainter::RasterOp_NotDestination},
        {cImage::BLACKNESS, QPainter::RasterOp_ClearDestination},
        {cImage::WHITENESS, QPainter::RasterOp_SetDestination},
    };
    for (const auto& [code, mode] : modes)
        if (code == rop)
            return mode;
    return QPainter::CompositionMode_Source; // SRCCOPY and anything else: a plain copy
}

bool paletted(const QImage& img)
{
    return img.format() == QImage::Format_Mono || img.format() == QImage::Format_MonoLSB ||
           img.format() == QImage::Format_Indexed8;
}

// Nearest colour-table entry of each pixel (smallest distance in red, green and blue).
class NearestColour {
public:
    // Keeps its own table, so an object made before a change of colour table goes on matching
    // against the old colours.
    explicit NearestColour(const QList<QRgb>& table) : table_(table) {}
    int operator()(QRgb px)
    {
        // Opaque alpha gives pixels that differ only in alpha one shared cache entry; alpha plays
        // no part in the distance either.
        px |= 0xFF000000u;
        auto it = cache_.constFind(px);
        if (it != cache_.constEnd())
            return *it;
        int best = 0;
        long bestDistance = LONG_MAX;
        for (int i = 0; i < table_.size(); ++i) {
            const long dr = qRed(px) - qRed(table_[i]), dg = qGreen(px) - qGreen(table_[i]),
                       db = qBlue(px) - qBlue(table_[i]);
            const long d = dr * dr + dg * dg + db * db;
            // Strictly smaller, so of equally near entries the lowest index wins. With black and
            // white, grey 128 is 3 x 128² = 49152 from black and 3 x 127² = 48387 from white, and
            // becomes entry 1.
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        cache_.insert(px, best);
        return best;
    }

private:
    QList<QRgb> table_;
    QHash<QRgb, int> cache_;
};

// Pixel (x, y) of the result comes from pixel from(x, y) of the source; both have the same format.
template <class From>
void remap(const QImage& src, QImage& dst, From from)
{
    const int w = dst.width(), h = dst.height();
    // Mono packs eight pixels into a byte, so its indexes have to be moved one by one.
    if (dst.format() == QImage::Format_Mono) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QPoint p = from(x, y);
                dst.setPixel(x, y, static_cast<uint>(src.pixelIndex(p.x(), p.y())));
            }
        return;
    }
    // 1 for Indexed8 and 3 for BGR888. Raw bytes are copied, so on a paletted image the colours
    // hold only if both images have the same table.
    const int bytes = dst.depth() / 8;
    for (int y = 0; y < h; ++y) {
        uchar* out = dst.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const QPoint p = from(x, y);
            std::memcpy(out + bytes * x, src.constScanLine(p.y()) + bytes * p.x(), static_cast<size_t>(bytes));
        }
    }
}

} // namespace

// Length of a row padded to a multiple of 4 bytes. At 1 bit, 32 pixels give (31 / 8 + 4) & ~3 = 4
// and 33 give 8; at 24 bits, 5 pixels give 18 & ~3 = 16. The 4-bit result counts two pixels to a
// byte, unlike the rows of image_, so it is no stride for that buffer.
int32_t cImage::BytesPerScanLine(int32_t width, int16_t bitCount)
{
    // Whole-number division truncates toward zero, as the old runtime's did.
    switch (bitCount) {
    case 1:
        return ((width - 1) / 8 + 4) & ~3;
    case 4:
        return ((width - 1) / 2 + 4) & ~3;
    case 8:
        return (width + 3) & ~3;
    default:
        return (3 * width + 3) & ~3;
    }
}

int32_t cImage::BytesPerScanLine() const { return BytesPerScanLine(Width(), bitCount_); }

void cImage::Destroy()
{
    image_ = QImage();
    bitCount_ = 0;
}

bool cImage::Create(int32_t lWidth, int32_t lHeight, int16_t iBitCount)
{
    // Comes before the checks, so a refused size or depth also leaves the object empty.
    Destroy();
    const QImage::Format format = formatOf(iBitCount);
    if (format == QImage::Format_Invalid || lWidth <= 0 || lHeight <= 0)
        return false;
    QImage img(lWidth, lHeight, format);
    if (img.isNull())
        return false;
    if (iBitCount < 24) {
        // Grey ramp: entry i = i x 255 / (2^bits - 1), halves to even.
        const int n = 1 << iBitCount;
        QList<QRgb> table;
        for (int i = 0; i < n; ++i) {
            // The steps come out whole: 255 at 1 bit, 17 at 4 bits (0, 17, 34 up to 255) and 1 at
            // 8 bits.
            const int v = static_cast<int>(Vb::CLng(i * 255.0 / (n - 1)));
            table.append(qRgb(v, v, v));
        }
        img.setColorTable(table);
    }
    img.fill(0);
    image_ = img;
    bitCount_ = iBitCount;
    return true;
}

// Writes only the area both images share; pixels outside it keep what they had, which after Create
// is black. Below 24 bits each pixel becomes the index of the nearest colour in the current table.
void cImage::putPixels(const QImage& rgb32)
{
    const int w = std::min(Width(), rgb32.width()), h = std::min(Height(), rgb32.height());
    if (bitCount_ == 24) {
        for (int y = 0; y < h; ++y) {
            const uint32_t* in = Pixels::Row(rgb32, y);
            uchar* out = image_.scanLine(y);
            for (int x = 0; x < w; ++x) {
                // BGR888 keeps blue in the first byte of each pixel.
                out[3 * x] = static_cast<uchar>(qBlue(in[x]));
                out[3 * x + 1] = static_cast<uchar>(qGreen(in[x]));
                out[3 * x + 2] = static_cast<uchar>(qRed(in[x]));
            }
        }
        return;
    }
    NearestColour nearest(image_.colorTable());
    for (int y = 0; y < h; ++y) {
        const uint32_t* in = Pixels::Row(rgb32, y);
        if (bitCount_ == 1) {
            for (int x = 0; x < w; ++x)
                image_.setPixel(x, y, static_cast<uint>(nearest(in[x])));
        } else {
            uchar* out = image_.scanLine(y);
            for (int x = 0; x < w; ++x)
                out[x] = static_cast<uchar>(nearest(in[x]));
        }
    }
}

// A bit count of 0 asks for the picture's own depth, and the choice is written back to the caller:
// 1 and 8 stay, anything else becomes 24. A null picture returns before Create and leaves the
// present image untouched; later failures have already replaced it.
bool cImage::CopyStdPicture(const QImage& TheStdPicture, int16_t& iBitCount)
{
    if (TheStdPicture.isNull())
        return false;
    const bool ownDepth = iBitCount == 0;
    if (ownDepth) {
        const int depth = TheStdPicture.depth();
        iBitCount = static_cast<int16_t>(depth == 1 || depth == 8 ? depth : 24);
    }
    if (!Create(TheStdPicture.width(), TheStdPicture.height(), iBitCount))
        return false;
    try {
        // With a depth set by the caller, the grey ramp stays and the colours are matched to it
        // instead.
        if (iBitCount < 24 && ownDepth && paletted(TheStdPicture)) {
            // The picture's own colours, then its pixels as they are.
            QList<QRgb> table = image_.colorTable();
            const QList<QRgb> own = TheStdPicture.colorTable();
            for (int i = 0; i < std::min(own.size(), table.size()); ++i)
                table[i] = own[i] | 0xFF000000u;
            image_.setColorTable(table);
            // Indexes can be taken over only if each has an entry here; a longer table falls
            // through to nearest-colour matching. The conversion brings a MonoLSB picture to Mono,
            // since remap needs one format on both sides.
            if (own.size() <= table.size()) {
                remap(TheStdPicture.convertToFormat(image_.format(), own), image_,
                      [](int x, int y) { return QPoint(x, y); });
                return true;
            }
        }
        putPixels(Pixels::Area(TheStdPicture, 0, 0, Width(), Height()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool cImage::CopyHDC(const QImage& lHDC, int32_t lWidth, int32_t lHeight, int16_t iBitCount, int32_t lSrcLeft,
                     int32_t lSrcTop)
{
    QList<QRgb> table;
    if (iBitCount == 0) {
        table = lHDC.colorTable().mid(0, 256);
        const qsizetype n = table.size();
        // The smallest depth that holds the source's colours: 2 give 1 bit, 16 give 4 bits, 17
        // give 8, and a source without a table gives 24.
        iBitCount = n == 0 ? 24 : n <= 2 ? 1 : n <= 16 ? 4 : 8;
    }
    if (!Create(lWidth, lHeight, iBitCount))
        return false;
    // Filled only when the depth was left open, so a depth given by the caller keeps the grey
    // ramp.
    if (!table.isEmpty()) {
        QList<QRgb> own = image_.colorTable();
        for (int i = 0; i < std::min(table.size(), own.size()); ++i)
            own[i] = table[i] | 0xFF000000u;
        image_.setColorTable(own);
    }
    try {
        putPixels(Pixels::Area(lHDC, lSrcLeft, lSrcTop, lWidth, lHeight));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Exchanges colours but no pixels: each index stays and shows whatever colour now stands at its
// place. Entries beyond the source's table keep their old colour. False for an empty or 24-bit
// image, or a source without a table.
bool cImage::CopyPalletHDC(const QImage& lHDC)
{
    if (image_.isNull() || bitCount_ >= 24)
        return false;
    const QList<QRgb> theirs = lHDC.colorTable().mid(0, 1 << bitCount_);
    if (theirs.isEmpty())
        return false;
    QList<QRgb> own = image_.colorTable();
    for (int i = 0; i < theirs.size(); ++i)
        own[i] = theirs[i] | 0xFF000000u;
    image_.setColorTable(own);
    return true;
}

void cImage::PaintHDC(QPaintDevice& lHDC, int32_t lDestLeft, int32_t lDestTop, int32_t eRop) const
{
    if (image_.isNull())
        return;
    if (lHDC.devType() == QInternal::Image) {
        auto& target = static_cast<QImage&>(lHDC);
        if (paletted(target)) {
            // No painter draws on a paletted picture: copy the pixels, nearest colours.
            NearestColour nearest(target.colorTable());
            const QImage mine = image_.convertToFormat(QImage::Format_RGB32);
            // Clipping keeps setPixel inside the target. With lDestLeft at -5, target column 0
            // reads column 5 of this image.
            const QRect r = QRect(lDestLeft, lDestTop, Width(), Height()).intersected(target.rect());
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    target.setPixel(x, y, static_cast<uint>(nearest(mine.pixel(x - lDestLeft, y - lDestTop))));
            return;
        }
    }
    QPainter p(&lHDC);
    p.setCompositionMode(modeOf(eRop));
    p.drawImage(lDestLeft, lDestTop, image_);
}

// Gives an object even when Create fails, so callers test its image_ for null before writing. The
// copied colour table is what lets remap move bare indexes.
std::unique_ptr<cImage> cImage::sameKind(int32_t w, int32_t h) const
{
    auto r = std::make_unique<cImage>();
    if (r->Create(w, h, bitCount_) && bitCount_ < 24)
        r->image_.setColorTable(image_.colorTable());
    return r;
}

std::unique_ptr<cImage> cImage::Greyscale() const
{
    auto r = std::make_unique<cImage>();
    if (r->Create(Width(), Height(), 8)) {
        try {
            // Matching to the ramp weighs red, green and blue equally, so the result is close to
            // their mean: pure red, green and blue each become 85.
            r->putPixels(image_.convertToFormat(QImage::Format_RGB32));
        } catch (const std::bad_alloc&) {
        }
    }
    return r;
}

std::unique_ptr<cImage> cImage::Resample(int32_t lWidth, int32_t lHeight) const
{
    auto r = sameKind(lWidth, lHeight);
    if (r->image_.isNull())
        return r;
    // The same size is copied exactly, without a trip through scaling and colour matching.
    if (lWidth == Width() && lHeight == Height()) {
        r->image_ = image_.copy();
        return r;
    }
    try {
        // Scaling runs on RGB colours, not on indexes; putPixels then matches the result to the
        // table taken over by sameKind.
        r->putPixels(Pixels::Halftone(image_.convertToFormat(QImage::Format_RGB32), lWidth, lHeight));
    } catch (const std::bad_alloc&) {
    }
    return r;
}

// Vertical turns the picture upside down, so row 0 comes from row h - 1; otherwise left and right
// change places.
std::unique_ptr<cImage> cImage::Mirror(bool Vertical) const
{
    const int w = Width(), h = Height();
    auto r = sameKind(w, h);
    if (r->image_.isNull())
        return r;
    if (Vertical)
        remap(image_, r->image_, [h](int x, int y) { return QPoint(x, h - 1 - y); });
    else
        remap(image_, r->image_, [w](int x, int y) { return QPoint(w - 1 - x, y); });
    return r;
}

// Positive angles turn counterclockwise. At 90 degrees a 3 x 2 image becomes 2 x 3, and its pixel
// (0, 0) comes from (2, 0), the old upper-right corner.
std::unique_ptr<cImage> cImage::Rotate(int32_t Degrees) const
{
    // The remainder keeps the sign of Degrees, so -90 needs the added 360 to become 270; 450
    // becomes 90.
    int d = Degrees % 360;
    if (d < 0)
        d += 360;
    const int w = Width(), h = Height();
    std::unique_ptr<cImage> r;
    switch (d) {
    case 90: // upper-left to (0, W), upper-right to (0, 0), lower-left to (H, W)
        r = sameKind(h, w);
        if (!r->image_.isNull())
            remap(image_, r->image_, [w](int x, int y) { return QPoint(w - 1 - y, x); });
        return r;
    case 180:
        r = sameKind(w, h);
        if (!r->image_.isNull())
            remap(image_, r->image_, [w, h](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); });
        return r;
    case 270: // upper-left to (H, 0), upper-right to (H, W), lower-left to (0, 0)
        r = sameKind(h, w);
        if (!r->image_.isNull())
            remap(image_, r->image_, [h](int x, int y) { return QPoint(y, h - 1 - x); });
        return r;
    // No turn (0 or 360) and angles between the quarter turns give a null pointer, while an empty
    // source at a quarter turn gives an object with an empty image.
    default:
        return nullptr;
    }
}
