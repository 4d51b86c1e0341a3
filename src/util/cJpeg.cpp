// cJpeg, first half: quantisation tables, sampling factors, sampling of a picture into component
// planes, the forward DCT and the quantisation.
#include "util/cJpeg.h"

#include "util/Pixels.h"

#include <cmath>
#include <new>

namespace {

// T.81 Annex K, Tables K.1 and K.2, in zig-zag order.
constexpr std::array<uint16_t, 64> kLuminanceBase = {
    16, 11, 12, 14, 12, 10, 16, 14, 13, 14, 18, 17, 16, 19, 24, 40, 26, 24, 22, 22, 24, 49,
    35, 37, 29, 40, 58, 51, 61, 60, 57, 51, 56, 55, 64, 72, 92, 78, 64, 68, 87, 69, 55, 56,
    80, 109, 81, 87, 95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};
constexpr std::array<uint16_t, 64> kChrominanceBase = {
    17, 18, 18, 24, 21, 24, 47, 26, 26, 47, 99, 66, 56, 66, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// s[k] = 1 / (a[k] * sqrt(8)), a[0] = 1, a[k] = sqrt(2) * cos(k * pi / 16).
constexpr double kScale[8] = {0.353553390593273, 0.25489778955208,  0.270598050073098, 0.300672443467523,
                              0.353553390593273, 0.449988111568207, 0.653281482438186, 1.28145772387074};

// One pass of the floating-point AAN transform over eight values `stride` apart, in place.
// Values are single precision; products with the double constants are taken in double and stored.
inline void aan(float* d, int stride)
{
    const float x0 = d[0], x1 = d[stride], x2 = d[2 * stride], x3 = d[3 * stride];
    const float x4 = d[4 * stride], x5 = d[5 * stride], x6 = d[6 * stride], x7 = d[7 * stride];
    const float t0 = x0 + x7, t7 = x0 - x7, t1 = x1 + x6, t6 = x1 - x6;
    const float t2 = x2 + x5, t5 = x2 - x5, t3 = x3 + x4, t4 = x3 - x4;
    // even part
    const float p = t0 + t3, m = t0 - t3, q = t1 + t2, n = t1 - t2;
    d[0] = p + q;
    d[4 * stride] = p - q;
    const float z1 = static_cast<float>(static_cast<double>(n + m) * 0.707106781186548);
    d[2 * stride] = m + z1;
    d[6 * stride] = m - z1;
    // odd part
    const float a = t4 + t5, b = t5 + t6, c = t6 + t7;
    const float z5 = static_cast<float>(static_cast<double>(a - c) * 0.382683432365091);
    const float z2 = static_cast<float>(0.541196100146196 * static_cast<double>(a) + static_cast<double>(z5));
    const float z4 = static_cast<float>(1.30656296487638 * static_cast<double>(c) + static_cast<double>(z5));
    const float z3 = static_cast<float>(static_cast<double>(b) * 0.707106781186548);
    const float z11 = t7 + z3, z13 = t7 - z3;
    d[5 * stride] = z13 + z2;
    d[3 * stride] = z13 - z2;
    d[stride] = z11 + z4;
    d[7 * stride] = z11 - z4;
}

struct ColourFactors {
    float r, g, b, add;
};
// Y, Cb, Cr by the component's position in the list.
const ColourFactors kColour[3] = {
    {0.299f, 0.587f, 0.114f, -128.0f},
    {-0.16874f, -0.33126f, 0.5f, 0.0f},
    {0.5f, -0.41869f, -0.08131f, 0.0f},
};

} // namespace

const std::array<int, 64>& cJpeg::ZigZag()
{
    // T.81 Figure A.6: walk the anti-diagonals, alternating direction.
    static const std::array<int, 64> map = [] {
        std::array<int, 64> z{};
        int row = 0, col = 0;
        for (int i = 0; i < 64; ++i) {
            z[row * 8 + col] = i;
            if ((row + col) % 2 == 0) { // moving up and right
                if (col == 7)
                    ++row;
                else if (row == 0)
                    ++col;
                else {
                    --row;
                    ++col;
                }
            } else { // moving down and left
                if (row == 7)
                    ++col;
                else if (col == 0)
                    ++row;
                else {
                    ++row;
                    --col;
                }
            }
        }
        return z;
    }();
    return map;
}

cJpeg::cJpeg()
{
    SetSamplingFrequencies(2, 2, 1, 1, 1, 1);
    setQuality(75);
}

void cJpeg::setQuality(int32_t vData)
{
    if (vData < 1 || vData > 100)
        return;
    quality_ = vData;
    rebuildTables();
}

void cJpeg::rebuildTables()
{
    // Rounding to the nearest whole number, halves to the even neighbour.
    const double scale = quality_ < 50 ? std::nearbyint(5000.0 / quality_) : 200.0 - 2.0 * quality_;
    const std::array<uint16_t, 64>* bases[2] = {&kLuminanceBase, &kChrominanceBase};
    for (int t = 0; t < 2; ++t) {
        for (int i = 0; i < 64; ++i) {
            double v = std::nearbyint(((*bases[t])[i] * scale + 50.0) / 100.0);
            if (v <= 0)
                v = 1;
            if (v > 255)
                v = 255;
            qt_[t].entries[i] = static_cast<uint16_t>(v);
        }
        computeDivisors(t);
    }
}

void cJpeg::computeDivisors(int t)
{
    const auto& zz = ZigZag();
    const int limit = precision_ == 12 ? 65535 : 255;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const int z = zz[r * 8 + c];
            const int q = qt_[t].entries[z];
            if (q < 1 || q > limit)
                throw VbError(1, QStringLiteral("Bad Quantization Table"));
            qt_[t].divisors[z] = static_cast<float>(kScale[r] * kScale[c] / q);
        }
    }
}

void cJpeg::SetSamplingFrequencies(int32_t H1, int32_t V1, int32_t H2, int32_t V2, int32_t H3, int32_t V3)
{
    auto check = [](int32_t v) {
        if (v < 1 || v > 4)
            throw VbError(1, QStringLiteral("Invalid Sampling Value"));
    };
    check(H1);
    check(V1);
    std::vector<Component> list;
    if (H2 == 0 && V2 == 0 && H3 == 0 && V3 == 0) {
        list.resize(1);
        list[0].H = list[0].V = 1;
        list[0].table = 0;
    } else {
        check(H2);
        check(V2);
        check(H3);
        check(V3);
        list.resize(3);
        list[0].H = H1, list[0].V = V1, list[0].table = 0;
        list[1].H = H2, list[1].V = V2, list[1].table = 1;
        list[2].H = H3, list[2].V = V3, list[2].table = 1;
    }
    components_ = std::move(list);
    hmax_ = vmax_ = 1;
    for (const Component& c : components_) {
        hmax_ = std::max(hmax_, c.H);
        vmax_ = std::max(vmax_, c.V);
    }
    sampled_ = false;
}

void cJpeg::setComment(const QString& Value)
{
    if (Value.size() > 65533)
        throw VbError(1, QStringLiteral("Illegal Comment Length"));
    comment_ = Value;
}

int32_t cJpeg::SampleHDC(const QImage& lHDC, int32_t lWidth, int32_t lHeight, int32_t lSrcLeft, int32_t lSrcTop)
{
    sampled_ = false;
    for (Component& c : components_)
        c.coefficients.clear();
    // A frame holds at most 65535 lines of 65535 samples.
    if (lWidth <= 0 || lHeight <= 0 || lWidth > 65535 || lHeight > 65535)
        return 1;
    precision_ = 8;
    width_ = lWidth;
    height_ = lHeight;
    try {
        // The area one to one; each plane is drawn from it.
        const QImage area = Pixels::Area(lHDC, lSrcLeft, lSrcTop, lWidth, lHeight);
        const auto& zz = ZigZag();
        QImage plane;
        int lastA = -1, lastD = -1;
        for (size_t g = 0; g < components_.size(); ++g) {
            Component& comp = components_[g];
            comp.id = static_cast<int32_t>(g + 1);
            const int A = static_cast<int>((static_cast<int64_t>(comp.H) * lWidth + hmax_ - 1) / hmax_);
            const int D = static_cast<int>((static_cast<int64_t>(comp.V) * lHeight + vmax_ - 1) / vmax_);
            const int A8 = (A + 7) / 8 * 8, D8 = (D + 7) / 8 * 8;
            comp.blocksWide = A8 / 8;
            comp.blocksHigh = D8 / 8;
            comp.coefficients.assign(static_cast<size_t>(A8) * D8, 0);
            if (A != lastA || D != lastD) {
                plane = Pixels::Halftone(area, A, D);
                lastA = A;
                lastD = D;
            }
            const ColourFactors f = kColour[g];
            const float* div = qt_[comp.table].divisors.data();
            int16_t* out = comp.coefficients.data();
            float block[64];
            for (int by = 0; by < comp.blocksHigh; ++by) {
                for (int bx = 0; bx < comp.blocksWide; ++bx) {
                    // Past the plane's last row and column their samples repeat (padding to blocks).
                    int cols[8];
                    for (int c = 0; c < 8; ++c)
                        cols[c] = std::min(bx * 8 + c, A - 1);
                    for (int r = 0; r < 8; ++r) {
                        const uint32_t* row = Pixels::Row(plane, std::min(by * 8 + r, D - 1));
                        for (int c = 0; c < 8; ++c) {
                            const uint32_t px = row[cols[c]];
                            const float R = static_cast<float>((px >> 16) & 0xFF);
                            const float G = static_cast<float>((px >> 8) & 0xFF);
                            const float B = static_cast<float>(px & 0xFF);
                            block[r * 8 + c] = ((R * f.r + G * f.g) + B * f.b) + f.add;
                        }
                    }
                    for (int c = 0; c < 8; ++c)
                        aan(block + c, 8);
                    for (int r = 0; r < 8; ++r)
                        aan(block + r * 8, 1);
                    for (int i = 0; i < 64; ++i) {
                        const int z = zz[i];
                        const float v = block[i] * div[z];
                        // Adding and taking off 1.5 x 2^23 rounds to a whole number, halves to even.
                        const float rounded = (v + 12582912.0f) - 12582912.0f;
                        out[z] = static_cast<int16_t>(rounded);
                    }
                    out += 64;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        for (Component& c : components_)
            c.coefficients.clear();
        return 1;
    }
    sampled_ = true;
    return 0;
}
