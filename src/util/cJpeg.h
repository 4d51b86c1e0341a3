#pragma once
// Baseline JPEG encoder (ITU-T T.81 sequential DCT, Huffman coding, JFIF 1.01 header) of our own.
// Use: Quality and SetSamplingFrequencies (both optional), SampleHDC on a picture, then SaveFile.
// Every file gets Huffman tables built from its own statistics; there are no restart markers.
//
// Errors are raised as VbError with the number 1 and an English description ("Invalid Sampling
// Value", "Illegal Comment Length", "Bad Quantization Table", "Bad Huffman Table", ...).
#include "shell/VbError.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class cJpeg {
public:
    cJpeg();

    // 1-100 rebuild quantisation tables 0 and 1 from the standard's base tables; other values are ignored.
    void setQuality(int32_t vData);
    int32_t Quality() const { return quality_; }

    // Greyscale when H2, V2, H3 and V3 are all 0, else Y, Cb, Cr with these factors (each 1-4).
    // Throws "Invalid Sampling Value"; the earlier configuration then stays. Discards sampled data.
    void SetSamplingFrequencies(int32_t H1, int32_t V1, int32_t H2, int32_t V2, int32_t H3, int32_t V3);

    // Samples the area (lSrcLeft, lSrcTop, lWidth x lHeight) of the picture into the component planes
    // and quantises it with the tables in force; pixels outside the picture count as black.
    // 0 done, 1 failed (no area, or larger than a JPEG file can hold); a failure discards sampled data.
    int32_t SampleHDC(const QImage& lHDC, int32_t lWidth, int32_t lHeight, int32_t lSrcLeft, int32_t lSrcTop);

    // Text of a COM segment; throws "Illegal Comment Length" beyond 65533 characters.
    void setComment(const QString& Value);
    QString Comment() const { return comment_; }

    // 0 written, 1 empty name, 2 a file of that name exists (left untouched). Throws VbError when
    // nothing was sampled, for a comment character of two bytes (overflow) and when the file cannot
    // be written; then no file is left behind.
    int32_t SaveFile(const QString& filename) const;

    // ---- what the encoder holds (read-only) ----
    // Coefficient storage: growing leaves new entries unset (sampling writes every one of them), and
    // large arrays come from a small store of released ones, so that a page encoded after another of
    // its size does not touch fresh memory.
    template <class T>
    struct CoefficientAllocator {
        using value_type = T;
        CoefficientAllocator() = default;
        template <class U>
        CoefficientAllocator(const CoefficientAllocator<U>&) noexcept
        {
        }
        T* allocate(size_t n) { return static_cast<T*>(cJpeg::takeStorage(n * sizeof(T))); }
        void deallocate(T* p, size_t n) noexcept { cJpeg::releaseStorage(p, n * sizeof(T)); }
        template <class U>
        void construct(U* p) noexcept
        {
            ::new (static_cast<void*>(p)) U;
        }
        template <class U, class... Args>
        void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
        friend bool operator==(const CoefficientAllocator&, const CoefficientAllocator&) { return true; }
    };
    using CoefficientArray = std::vector<int16_t, CoefficientAllocator<int16_t>>;
    struct Component {
        int32_t id = 0;        // 1, 2, 3
        int32_t H = 1, V = 1;  // sampling factors
        int32_t table = 0;     // quantisation table
        int32_t blocksWide = 0, blocksHigh = 0;
        CoefficientArray coefficients; // 64 per block, blocks in raster order, zig-zag inside
    };
    const std::vector<Component>& Components() const { return components_; }
    // Entries of quantisation table 0 or 1 in zig-zag order.
    std::array<uint16_t, 64> QuantTable(int t) const { return qt_[t].entries; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Hmax() const { return hmax_; }
    int32_t Vmax() const { return vmax_; }
    // Natural position (row x 8 + column) to zig-zag index.
    static const std::array<int, 64>& ZigZag();

private:
    static void* takeStorage(size_t bytes);
    static void releaseStorage(void* p, size_t bytes) noexcept;

    struct QuantTableRec {
        std::array<uint16_t, 64> entries{};
        std::array<float, 64> divisors{};
    };
    void rebuildTables();
    void computeDivisors(int t);

    int32_t quality_ = 75;
    QString comment_;
    int32_t precision_ = 0;
    int32_t width_ = 0, height_ = 0;
    int32_t hmax_ = 1, vmax_ = 1;
    bool sampled_ = false;
    std::vector<Component> components_;
    std::array<QuantTableRec, 4> qt_{};
};
