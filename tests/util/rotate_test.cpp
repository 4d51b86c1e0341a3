#include "util/modRotate.h"

#include <gtest/gtest.h>

namespace {
QImage numbered(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(10 * x, 10 * y, 100));
    return img;
}
} // namespace

TEST(RotatePicture, NinetyDegreesTurnsTheTopEdgeToTheRight)
{
    // Sizes whose centres put every source point half-way between pixels, so rounding down is exact:
    // target (x, y) takes source (cxs + (y - cyt), cys - (x - cxt)) = (y + 0.5, 3.5 - x).
    const QImage src = numbered(6, 4);
    QImage target(3, 5, QImage::Format_RGB32);
    modRotate::RotatePicture(src, target, 90, false);
    ASSERT_EQ(target.size(), QSize(3, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x) {
            const int sx = y, sy = 3 - x;
            const QRgb expected = (sx < 5 && sy < 3) ? src.pixel(sx, sy) : qRgb(0, 0, 0);
            EXPECT_EQ(target.pixel(x, y), expected) << x << "," << y;
        }
    // the right column holds the source's upper row, read left to right from the top down
    EXPECT_EQ(target.pixel(2, 0), src.pixel(0, 1));
    EXPECT_EQ(target.pixel(2, 4), src.pixel(4, 1));
}

TEST(RotatePicture, LastSourceColumnAndRowAreNeverSampled)
{
    const QImage src = numbered(5, 5);
    QImage target(5, 5, QImage::Format_RGB32);
    modRotate::RotatePicture(src, target, 0, false);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(target.pixel(4, i), qRgb(0, 0, 0));
        EXPECT_EQ(target.pixel(i, 4), qRgb(0, 0, 0));
    }
    EXPECT_EQ(target.pixel(2, 3), src.pixel(2, 3));
}

TEST(RotatePicture, SmoothingBlendsNeighboursRoundingHalvesToEven)
{
    // a flat picture stays flat; a two-colour step blends to the even half
    QImage flat(8, 8, QImage::Format_RGB32);
    flat.fill(qRgb(200, 50, 7));
    QImage target(8, 8, QImage::Format_RGB32);
    modRotate::RotatePicture(flat, target, 90, true);
    EXPECT_EQ(target.pixel(3, 3), qRgb(200, 50, 7));

    QImage step(3, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            step.setPixel(x, y, x == 0 ? qRgb(0, 0, 0) : qRgb(5, 5, 5));
    // a one-pixel target at the centre samples (1.5 - 0.5, ...) exactly on pixel (1, 1): no blend;
    // a 2x1 target shifted by half a pixel samples between columns 0 and 1: 2.5 rounds to 2
    QImage half(2, 3, QImage::Format_RGB32);
    modRotate::RotatePicture(step, half, 0, true);
    EXPECT_EQ(qRed(half.pixel(0, 1)), 2);
}
