/*
 * Works backwards: for each target pixel it computes the source point that belongs there, so
 * rounding leaves no holes in the result. The picture is built apart and assigned at the end, so
 * source and target may be the same image.
 */
#include "util/modRotate.h"

#include <algorithm>
#include <cmath>

namespace modRotate {

namespace {
// Nearest integer, halves to the even neighbour.
double roundEven(double v) { return std::nearbyint(v); }
} // namespace

void RotatePicture(const QImage& source, QImage& target, double angle, bool smooth)
{
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    const int ws = src.width(), hs = src.height();
    const int wt = target.width(), ht = target.height();
    QImage out(wt, ht, QImage::Format_RGB32);
    out.fill(qRgb(0, 0, 0));
    const double cxs = ws * 0.5, cys = hs * 0.5, cxt = wt * 0.5, cyt = ht * 0.5;
    // Negated because the loop maps target to source. At 90 degrees c is about 0 and s about -1,
    // so sx = dy + cxs and sy = cys - dx: the target's top right corner reads the source's top
    // left.
    const double t = -angle * 0.017453292519943;
    const double c = std::cos(t), s = std::sin(t);
    auto channel = [&](int x, int y, int shift) { return (src.pixel(x, y) >> shift) & 0xFF; };
    for (int y = 0; y < ht; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < wt; ++x) {
            const double dx = x - cxt, dy = y - cyt;
            const double sx = dx * c - dy * s + cxs;
            const double sy = dx * s + dy * c + cys;
            const double fix = std::floor(sx), fiy = std::floor(sy);
            // 16-bit source coordinates, inside when 0 <= x < ws - 1 and 0 <= y < hs - 1
            if (fix < 0 || fiy < 0 || fix >= ws - 1 || fiy >= hs - 1 || fix > 32767 || fiy > 32767)
                continue;
            // The bounds above keep ix + 1 and iy + 1 inside the source, which the smoothing
            // reads.
            const int ix = static_cast<int>(fix), iy = static_cast<int>(fiy);
            if (!smooth) {
                row[x] = src.pixel(ix, iy) | 0xFF000000;
                continue;
            }
            const double fx = sx - ix, fy = sy - iy;
            QRgb v = 0xFF000000;
            for (int shift : {0, 8, 16}) {
                // Blends down each column first, then across, rounding at both stages: 10 above 15
                // at fy = 0.5 gives 12.5, rounded to 12.
                const double left = roundEven((1 - fy) * channel(ix, iy, shift) + fy * channel(ix, iy + 1, shift));
                const double right =
                    roundEven((1 - fy) * channel(ix + 1, iy, shift) + fy * channel(ix + 1, iy + 1, shift));
                const double value = std::clamp(roundEven((1 - fx) * left + fx * right), 0.0, 255.0);
                v |= static_cast<QRgb>(value) << shift;
            }
            row[x] = v;
        }
    }
    target = out;
}

} // namespace modRotate
