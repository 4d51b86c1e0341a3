/*
 * Cuts areas out of pictures and stretches them, with 32-bit pixels as the result. Both functions
 * avoid copying where they can, so a result may share the pixels of its input.
 */
#include "util/Pixels.h"

#include <cstring>
#include <new>

namespace Pixels {

QImage Area(const QImage& picture, int left, int top, int width, int height)
{
    const bool rgb = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    // The view starts 4 bytes per pixel into the row and keeps the picture's own line length, so
    // each row steps over the columns outside the area.
    if (rgb && picture.rect().contains(QRect(left, top, width, height)))
        return QImage(picture.constScanLine(top) + 4 * static_cast<qsizetype>(left), width, height,
                      picture.bytesPerLine(), QImage::Format_RGB32);
    QImage area(width, height, QImage::Format_RGB32);
    if (area.isNull())
        throw std::bad_alloc();
    area.fill(0xFF000000u);
    if (picture.isNull())
        return area;
    const QRect inside = QRect(left, top, width, height).intersected(picture.rect());
    if (inside.isEmpty())
        return area;
    const QImage part = picture.copy(inside).convertToFormat(QImage::Format_RGB32);
    if (part.isNull())
        throw std::bad_alloc();
    // Shifts the part that exists to its place in the black area: with left = -10 it starts at
    // column 10, with left inside the picture at column 0.
    const int dx = inside.left() - left, dy = inside.top() - top;
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(area.scanLine(y + dy) + 4 * dx, part.constScanLine(y), 4 * static_cast<size_t>(part.width()));
    return area;
}

QImage Halftone(const QImage& rgb32, int w, int h)
{
    // Returns the same pixels, so an area read in place still depends on its picture.
    if (rgb32.width() == w && rgb32.height() == h)
        return rgb32;
    QImage scaled = rgb32.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        throw std::bad_alloc();
    return scaled.convertToFormat(QImage::Format_RGB32);
}

} // namespace Pixels
