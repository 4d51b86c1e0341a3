#pragma once
// libjpeg(-turbo) as the reference: decoding with warnings counted, reading the stored coefficients,
// re-coding them with optimised Huffman tables, and encoding a picture for comparison.
#include <QByteArray>
#include <QImage>
#include <QList>

#include <array>
#include <cstdint>
#include <vector>

namespace JpegRef {

struct Decoded {
    bool ok = false;
    QByteArray error;
    int warnings = 0;
    QByteArray lastWarning;
    int width = 0, height = 0, components = 0;
    std::vector<uint8_t> pixels; // grey, or R G B per pixel, rows top to bottom
    QList<QByteArray> comments;
};
Decoded Decode(const QByteArray& file);

struct Component {
    int id = 0, h = 0, v = 0, quantTable = 0;
    int blocksWide = 0, blocksHigh = 0;          // real blocks
    std::vector<std::array<int16_t, 64>> blocks; // raster order, natural order inside
};
struct Coefficients {
    bool ok = false;
    QByteArray error;
    int warnings = 0;
    std::vector<Component> components;
};
Coefficients ReadCoefficients(const QByteArray& file);

// The file's coefficients written again by libjpeg with optimised Huffman tables.
QByteArray RewriteOptimized(const QByteArray& file);

// libjpeg's own baseline encoding of the picture: float DCT, optimised Huffman coding, the given
// quantisation tables (zig-zag order, as cJpeg holds them) and luminance sampling h x v (chroma 1 x 1),
// or greyscale.
QByteArray Encode(const QImage& picture, bool grey, const std::array<uint16_t, 64>& luminance,
                  const std::array<uint16_t, 64>& chrominance, int h, int v);

// Bytes of entropy-coded data over all scans (stuffed zero bytes included).
int EntropyBytes(const QByteArray& file);

} // namespace JpegRef
