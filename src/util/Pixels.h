#pragma once
// Pixel work shared by the bitmap class and the JPEG encoder: an area of a picture as 32-bit pixels,
// the area-averaging stretch, and blocks padded by repeating the last column and row.
#include <QImage>

#include <cstdint>

namespace Pixels {

// The area (left, top, width x height) of the picture as Format_RGB32; outside the picture black.
// An area inside a 32-bit picture is read in place: the result must not outlive the picture.
// Throws std::bad_alloc when the area cannot be made.
QImage Area(const QImage& picture, int left, int top, int width, int height);

// Area-averaging stretch of a 32-bit picture to w x h; the picture itself when the size is unchanged.
QImage Halftone(const QImage& rgb32, int w, int h);

inline const uint32_t* Row(const QImage& rgb32, int y)
{
    return reinterpret_cast<const uint32_t*>(rgb32.constScanLine(y));
}

} // namespace Pixels
