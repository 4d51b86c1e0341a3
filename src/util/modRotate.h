#pragma once
// Turns a picture into another by an angle about the centres of both (the fax pages: 90 degrees,
// smoothed). The target keeps its size (the caller sizes it first); target pixels whose source point
// lies outside the source (the last source column and row count as outside) are black.
#include <QImage>

namespace modRotate {

// angle in degrees, positive clockwise on the screen; smooth selects bilinear filtering.
// The target becomes a 32-bit RGB picture of its own size.
void RotatePicture(const QImage& source, QImage& target, double angle, bool smooth);

} // namespace modRotate
