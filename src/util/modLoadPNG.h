#pragma once
// Loads an image file (the callers load PNG receipts) into a picture of a chosen size, drawn with
// smooth scaling over a background colour.
#include <QImage>
#include <QString>

#include <cstdint>

namespace modLoadPNG {

// path: full path of the file (it must name a folder and a file in it); startup: kept for the
// callers' argument list, the image reader needs no start-up; width, height: size of the picture in
// pixels, -1 for the image's own (a size larger than the image's is cut down to it); backColor: RGB
// value (red in the low byte); keepAspect: keep the image's proportions and centre it; noFill: leave
// the background as the new picture holds it (black) instead of painting backColor.
// Returns a 32-bit picture, or a null image when the file cannot be read.
QImage LoadPictureGdiPlus(const QString& path, bool startup = true, int32_t width = -1, int32_t height = -1,
                          int32_t backColor = 0, bool keepAspect = false, bool noFill = false);

// A new picture of the size, painted with backColor unless noFill; a null image when it cannot be made.
QImage InitDC(int32_t backColor, int32_t width, int32_t height, bool noFill);

// Draws the image into the whole picture, or, with keepAspect, centred at the largest size that keeps
// its proportions (sizes and place rounded halves to even).
void DrawImageFit(const QImage& image, QImage& target, int32_t width, int32_t height, bool keepAspect);

} // namespace modLoadPNG
