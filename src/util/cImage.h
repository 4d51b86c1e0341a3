#pragma once
// The program's in-memory picture: one bitmap of 1, 4, 8 or 24 bits per pixel that can be drawn
// into, copied from, shown, and handed to the JPEG encoder (hdc()).
//
// The bitmap is a QImage: 1 bit Format_Mono, 4 and 8 bits Format_Indexed8 (4 bits use 16 colour
// table entries, one byte per pixel), 24 bits Format_BGR888 (blue, green, red bytes). Rows run top
// to bottom. BytesPerScanLine is the row size of the packed bitmap of that depth (rows padded to
// 4 bytes); for 1, 8 and 24 bits it is also the row size in memory.
// A new bitmap below 24 bits gets a grey ramp as its colour table and is black.
#include <QImage>
#include <QList>
#include <QRgb>

#include <cstdint>
#include <memory>

class QPaintDevice;

class cImage {
public:
    // Raster operations of PaintHDC (the platform's values).
    static constexpr int32_t SRCCOPY = 0x00CC0020;
    static constexpr int32_t SRCPAINT = 0x00EE0086;
    static constexpr int32_t SRCAND = 0x008800C6;
    static constexpr int32_t SRCINVERT = 0x00660046;
    static constexpr int32_t SRCERASE = 0x00440328;
    static constexpr int32_t NOTSRCCOPY = 0x00330008;
    static constexpr int32_t NOTSRCERASE = 0x001100A6;
    static constexpr int32_t MERGEPAINT = 0x00BB0226;
    static constexpr int32_t DSTINVERT = 0x00550009;
    static constexpr int32_t BLACKNESS = 0x00000042;
    static constexpr int32_t WHITENESS = 0x00FF0062;

    int32_t Width() const { return image_.isNull() ? 0 : image_.width(); }
    int32_t Height() const { return image_.isNull() ? 0 : image_.height(); }
    int16_t BitCount() const { return bitCount_; }
    // The bitmap to draw into or copy from; a null image while empty.
    QImage& hdc() { return image_; }
    const QImage& hdc() const { return image_; }
    uchar* DIBitsPtr() { return image_.isNull() ? nullptr : image_.bits(); }
    int32_t BytesPerScanLine() const;
    static int32_t BytesPerScanLine(int32_t width, int16_t bitCount);

    // A new, blank bitmap; false (and empty) for a bit count other than 1, 4, 8, 24 or no size.
    bool Create(int32_t lWidth, int32_t lHeight, int16_t iBitCount);
    // Copies a picture into a new bitmap of its size. iBitCount 0 takes the picture's depth (and
    // writes it back): 1 and 8 bits keep theirs with the picture's colours, deeper ones become 24.
    bool CopyStdPicture(const QImage& TheStdPicture, int16_t& iBitCount);
    // Copies an area of a picture into a new bitmap; iBitCount 0 chooses the depth from the number
    // of the picture's colour-table entries (1-2: 1, 3-16: 4, 17-256: 8, none: 24).
    bool CopyHDC(const QImage& lHDC, int32_t lWidth, int32_t lHeight, int16_t iBitCount, int32_t lSrcLeft,
                 int32_t lSrcTop);
    // Takes over the colour table of a paletted picture (up to 2^BitCount entries).
    bool CopyPalletHDC(const QImage& lHDC);
    // Draws the whole bitmap onto a paint device at (left, top) with a raster operation.
    void PaintHDC(QPaintDevice& lHDC, int32_t lDestLeft, int32_t lDestTop, int32_t eRop) const;

    // New images; this one stays as it is.
    std::unique_ptr<cImage> Greyscale() const;
    std::unique_ptr<cImage> Resample(int32_t lWidth, int32_t lHeight) const;
    std::unique_ptr<cImage> Mirror(bool Vertical) const;
    // 90 turns a quarter counter-clockwise (the top edge becomes the left edge), 180 half, 270 a quarter
    // clockwise; negative angles and whole turns reduce to these; any other angle gives nullptr.
    std::unique_ptr<cImage> Rotate(int32_t Degrees) const;

    QList<QRgb> ColorTable() const { return image_.colorTable(); }

private:
    void Destroy();
    // Writes 32-bit pixels into the bitmap at (0, 0), matching each to the nearest colour below 24 bits.
    void putPixels(const QImage& rgb32);
    // A new image of the size and this depth, with this colour table.
    std::unique_ptr<cImage> sameKind(int32_t w, int32_t h) const;

    QImage image_;
    int16_t bitCount_ = 0;
};
