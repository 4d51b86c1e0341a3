// cJpeg, first half: quantisation tables, sampling factors, sampling of a picture into component
// planes, the forward DCT and the quantisation.
#include "util/cJpeg.h"

#include "util/Pixels.h"

#include <cmath>
#include <mutex>
#include <new>
#include <utility>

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
    // All eight inputs are read before anything is written, because the outputs go back into the
    // same places. The outputs are not yet true DCT values: each still needs its factor from
    // kScale, which computeDivisors folds into the divisors.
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

// The weights of one colour component, and the offset added to their sum. Y runs from 0 to 255 and
// is shifted to lie around zero; the Cb and Cr weights each add up to zero and need no shift. A
// grey pixel with R = G = B = 200 gives Y = 72 and Cb = Cr = 0.
struct ColourFactors {
    float r, g, b, add;
};
// Y, Cb, Cr by the component's position in the list.
const ColourFactors kColour[3] = {
    {0.299f, 0.587f, 0.114f, -128.0f},
    {-0.16874f, -0.33126f, 0.5f, 0.0f},
    {0.5f, -0.41869f, -0.08131f, 0.0f},
};

// Zig-zag index to the position (column x 8 + row) in a transposed block.
constexpr std::array<int, 64> kColumnOfZigZag = [] {
    // The vector version of samplePlane leaves its result column by column, so this table gives
    // the source of each output coefficient. Index 1 lies at row 0, column 1 and maps to 8; index
    // 2 lies at row 1, column 0 and maps to 1.
    std::array<int, 64> t{};
    int row = 0, col = 0;
    for (int i = 0; i < 64; ++i) {
        t[i] = col * 8 + row;
        if ((row + col) % 2 == 0) {
            if (col == 7)
                ++row;
            else if (row == 0)
                ++col;
            else
                --row, ++col;
        } else {
            // The bottom left corner (row 7, column 0) meets both edge tests. The row test must
            // come first: it steps right to column 1, while the column test would step down out of
            // the block.
            if (row == 7)
                ++col;
            else if (col == 0)
                ++row;
            else
                ++row, --col;
        }
    }
    return t;
}();

// Where a plane's blocks go and how they are quantised.
struct PlaneJob {
    // Each sample is read as a 32-bit word with red in bits 16-23, green in 8-15 and blue in 0-7.
    // The pointers in this struct are borrowed and must stay valid until samplePlane returns.
    const uchar* bits; // top-left sample
    qsizetype stride;  // bytes per line
    int A, D;          // plane size; blocks past it repeat the last column and row
    int blocksWide, blocksHigh;
    ColourFactors f;
    const float* div;    // divisors, zig-zag order
    int16_t* out;        // 64 coefficients per block
};

#if defined(__GNUC__) && defined(__x86_64__)
// Chooses between two definitions of samplePlane with the same signature, so SampleHDC calls it
// the same way on either path. Changes to the arithmetic have to be made in both to keep their
// coefficients equal.
#define CJPEG_VECTOR 1
#endif

#ifdef CJPEG_VECTOR
#pragma GCC diagnostic ignored "-Wpsabi" // vectors only pass between inlined helpers
// Eight lanes hold one row (or, after the transposition, one column) of a block; every lane takes the
// same single- and double-precision steps as the one-value-at-a-time transform above.
typedef float V8f __attribute__((vector_size(32)));
typedef double V8d __attribute__((vector_size(64)));
typedef int32_t V8i __attribute__((vector_size(32)));

// Widens the lanes to double, multiplies, and narrows once, as the scalar transform does.
// Multiplying in single precision could round differently and change a coefficient.
__attribute__((always_inline)) inline V8f timesDouble(V8f x, double c)
{
    return __builtin_convertvector(__builtin_convertvector(x, V8d) * c, V8f);
}

// The sum is also taken in double and narrowed only at the end, which matches how aan computes z2
// and z4.
__attribute__((always_inline)) inline V8f timesDoublePlus(double c, V8f x, V8f y)
{
    return __builtin_convertvector(c * __builtin_convertvector(x, V8d) + __builtin_convertvector(y, V8d), V8f);
}

// Performs eight independent transforms at once: d[i] holds input i of every lane. Applied to the
// rows of a block it therefore transforms the columns, and a transposition is needed before the
// second pass.
__attribute__((always_inline)) inline void aan8(V8f* d)
{
    const V8f t0 = d[0] + d[7], t7 = d[0] - d[7], t1 = d[1] + d[6], t6 = d[1] - d[6];
    const V8f t2 = d[2] + d[5], t5 = d[2] - d[5], t3 = d[3] + d[4], t4 = d[3] - d[4];
    const V8f p = t0 + t3, m = t0 - t3, q = t1 + t2, n = t1 - t2;
    d[0] = p + q;
    d[4] = p - q;
    const V8f z1 = timesDouble(n + m, 0.707106781186548);
    d[2] = m + z1;
    d[6] = m - z1;
    const V8f a = t4 + t5, b = t5 + t6, c = t6 + t7;
    const V8f z5 = timesDouble(a - c, 0.382683432365091);
    const V8f z2 = timesDoublePlus(0.541196100146196, a, z5);
    const V8f z4 = timesDoublePlus(1.30656296487638, c, z5);
    const V8f z3 = timesDouble(b, 0.707106781186548);
    const V8f z11 = t7 + z3, z13 = t7 - z3;
    d[5] = z13 + z2;
    d[3] = z13 - z2;
    d[1] = z11 + z4;
    d[7] = z11 - z4;
}

// Rows r[0..7] to columns c[0..7].
__attribute__((always_inline)) inline void transpose8(const V8f* r, V8f* c)
{
    // Shuffle indices 0-7 pick from the first operand and 8-15 from the second. The first two
    // stages work within each half of four lanes: t0 interleaves r[0] and r[1], then u0 gathers
    // lane 0 of r[0..3] followed by lane 4 of r[0..3].
    const V8f t0 = __builtin_shufflevector(r[0], r[1], 0, 8, 1, 9, 4, 12, 5, 13);
    const V8f t1 = __builtin_shufflevector(r[0], r[1], 2, 10, 3, 11, 6, 14, 7, 15);
    const V8f t2 = __builtin_shufflevector(r[2], r[3], 0, 8, 1, 9, 4, 12, 5, 13);
    const V8f t3 = __builtin_shufflevector(r[2], r[3], 2, 10, 3, 11, 6, 14, 7, 15);
    const V8f t4 = __builtin_shufflevector(r[4], r[5], 0, 8, 1, 9, 4, 12, 5, 13);
    const V8f t5 = __builtin_shufflevector(r[4], r[5], 2, 10, 3, 11, 6, 14, 7, 15);
    const V8f t6 = __builtin_shufflevector(r[6], r[7], 0, 8, 1, 9, 4, 12, 5, 13);
    const V8f t7 = __builtin_shufflevector(r[6], r[7], 2, 10, 3, 11, 6, 14, 7, 15);
    const V8f u0 = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    const V8f u1 = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    const V8f u2 = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    const V8f u3 = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
    const V8f u4 = __builtin_shufflevector(t4, t6, 0, 1, 8, 9, 4, 5, 12, 13);
    const V8f u5 = __builtin_shufflevector(t4, t6, 2, 3, 10, 11, 6, 7, 14, 15);
    const V8f u6 = __builtin_shufflevector(t5, t7, 0, 1, 8, 9, 4, 5, 12, 13);
    const V8f u7 = __builtin_shufflevector(t5, t7, 2, 3, 10, 11, 6, 7, 14, 15);
    // The last stage joins halves from the upper and lower four rows. The low halves of u0 and u4
    // form column 0, and their high halves form column 4.
    c[0] = __builtin_shufflevector(u0, u4, 0, 1, 2, 3, 8, 9, 10, 11);
    c[4] = __builtin_shufflevector(u0, u4, 4, 5, 6, 7, 12, 13, 14, 15);
    c[1] = __builtin_shufflevector(u1, u5, 0, 1, 2, 3, 8, 9, 10, 11);
    c[5] = __builtin_shufflevector(u1, u5, 4, 5, 6, 7, 12, 13, 14, 15);
    c[2] = __builtin_shufflevector(u2, u6, 0, 1, 2, 3, 8, 9, 10, 11);
    c[6] = __builtin_shufflevector(u2, u6, 4, 5, 6, 7, 12, 13, 14, 15);
    c[3] = __builtin_shufflevector(u3, u7, 0, 1, 2, 3, 8, 9, 10, 11);
    c[7] = __builtin_shufflevector(u3, u7, 4, 5, 6, 7, 12, 13, 14, 15);
}

// Converts, transforms and quantises every block of a plane. Built for AVX2 and for the baseline
// instruction set; the loader picks one.
__attribute__((target_clones("avx2", "default"))) void samplePlane(const PlaneJob& job, const int* zz)
{
    // Column c of the transformed block, lane r: natural position r x 8 + c.
    V8f div[8];
    // The divisors arrive in zig-zag order and are rearranged once per plane into the layout of
    // the transformed block, so that each column is quantised with a single vector multiplication.
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 8; ++r)
            div[c][r] = job.div[zz[r * 8 + c]];
    const ColourFactors f = job.f;
    int16_t* out = job.out;
    for (int by = 0; by < job.blocksHigh; ++by) {
        const uint32_t* rows[8];
        for (int r = 0; r < 8; ++r)
            rows[r] = reinterpret_cast<const uint32_t*>(job.bits + job.stride * std::min(by * 8 + r, job.D - 1));
        for (int bx = 0; bx < job.blocksWide; ++bx) {
            const int x0 = bx * 8;
            V8f block[8];
            for (int r = 0; r < 8; ++r) {
                V8i px;
                // Eight pixels are loaded at once only if they all lie inside the plane. With A =
                // 20 the block at x0 = 16 takes the other branch and reads columns 16, 17, 18, 19,
                // 19, 19, 19, 19.
                if (x0 + 8 <= job.A) {
                    __builtin_memcpy(&px, rows[r] + x0, sizeof px);
                } else {
                    for (int c = 0; c < 8; ++c)
                        px[c] = static_cast<int32_t>(rows[r][std::min(x0 + c, job.A - 1)]);
                }
                // The shift is on signed numbers and may copy the sign bit downwards; the mask
                // removes those bits along with the unused top byte.
                const V8f R = __builtin_convertvector((px >> 16) & 0xFF, V8f);
                const V8f G = __builtin_convertvector((px >> 8) & 0xFF, V8f);
                const V8f B = __builtin_convertvector(px & 0xFF, V8f);
                // The order of the additions is the same as in the scalar version. Floating-point
                // addition is not associative, so regrouping the terms could alter the last bit
                // and then a rounded coefficient.
                block[r] = ((R * f.r + G * f.g) + B * f.b) + f.add;
            }
            // The first pass transforms vertically. After the transposition the second pass
            // transforms horizontally, which leaves cols[c] holding horizontal frequency c with
            // vertical frequency r in lane r.
            aan8(block);
            V8f cols[8];
            transpose8(block, cols);
            aan8(cols);
            V8i q[8];
            for (int c = 0; c < 8; ++c) {
                // Multiplying by the stored reciprocal both completes the DCT scaling and divides
                // by the quantisation entry.
                const V8f v = cols[c] * div[c];
                // Adding and taking off 1.5 x 2^23 rounds to a whole number, halves to even.
                q[c] = __builtin_convertvector((v + 12582912.0f) - 12582912.0f, V8i);
            }
            // The eight result vectors lie one after another, so lane r of column c is at c * 8 +
            // r, the numbering kColumnOfZigZag uses.
            const auto* flat = reinterpret_cast<const int32_t*>(q);
#pragma GCC unroll 64
            for (int z = 0; z < 64; ++z)
                out[z] = static_cast<int16_t>(flat[kColumnOfZigZag[z]]);
            out += 64;
        }
    }
}
#else
// The one-value-at-a-time version for other compilers and processors. zz maps a natural position
// (row x 8 + column) to its zig-zag index.
void samplePlane(const PlaneJob& job, const int* zz)
{
    const ColourFactors f = job.f;
    int16_t* out = job.out;
    float block[64];
    for (int by = 0; by < job.blocksHigh; ++by) {
        for (int bx = 0; bx < job.blocksWide; ++bx) {
            // Past the plane's last row and column their samples repeat (padding to blocks).
            int cols[8];
            for (int c = 0; c < 8; ++c)
                cols[c] = std::min(bx * 8 + c, job.A - 1);
            for (int r = 0; r < 8; ++r) {
                const auto* row =
                    reinterpret_cast<const uint32_t*>(job.bits + job.stride * std::min(by * 8 + r, job.D - 1));
                for (int c = 0; c < 8; ++c) {
                    const uint32_t px = row[cols[c]];
                    const float R = static_cast<float>((px >> 16) & 0xFF);
                    const float G = static_cast<float>((px >> 8) & 0xFF);
                    const float B = static_cast<float>(px & 0xFF);
                    block[r * 8 + c] = ((R * f.r + G * f.g) + B * f.b) + f.add;
                }
            }
            // Columns are transformed before rows, as in the vector version. Swapping the passes
            // gives the same result in exact arithmetic, but not necessarily after
            // single-precision rounding.
            for (int c = 0; c < 8; ++c)
                aan(block + c, 8);
            for (int r = 0; r < 8; ++r)
                aan(block + r * 8, 1);
            for (int i = 0; i < 64; ++i) {
                // The same zig-zag index selects the divisor and the output place, because both
                // arrays are in that order while the block is in natural order.
                const int z = zz[i];
                const float v = block[i] * job.div[z];
                // Adding and taking off 1.5 x 2^23 rounds to a whole number, halves to even.
                const float rounded = (v + 12582912.0f) - 12582912.0f;
                out[z] = static_cast<int16_t>(rounded);
            }
            out += 64;
        }
    }
}
#endif

} // namespace

namespace {

// Released coefficient arrays of 1 MiB and more, sizes rounded up to whole MiB, kept for the next
// encoder: at most four, 48 MiB in all.
constexpr size_t kStoreFrom = size_t{1} << 20;
constexpr size_t kStoreCount = 4;
constexpr size_t kStoreBytes = size_t{48} << 20;

// The first count entries of kept are valid and owned by the store, and bytes is the sum of their
// sizes. The callers hold the lock while they read or change these fields.
struct StorageStore {
    std::mutex lock;
    std::array<std::pair<void*, size_t>, kStoreCount> kept{}; // oldest first
    size_t count = 0, bytes = 0;
    void drop(size_t i)
    {
        // Removes only the record and does not free the memory; the caller has taken the pointer
        // already or has freed it. The size must be subtracted before the shift below overwrites
        // the entry.
        bytes -= kept[i].second;
        for (size_t k = i + 1; k < count; ++k)
            kept[k - 1] = kept[k];
        --count;
    }
    ~StorageStore()
    {
        for (size_t i = 0; i < count; ++i)
            ::operator delete(kept[i].first);
    }
};

StorageStore& store()
{
    // Built on first use; the language guarantees that simultaneous first calls construct it only
    // once.
    static StorageStore s;
    return s;
}

size_t storedSize(size_t bytes)
{
    // Taking and releasing both round through here, so an array is filed under the size it was
    // allocated with. A plane of 2480 x 3508 samples needs 2480 x 3512 coefficients, or 17,419,520
    // bytes, and becomes 17 MiB. Sizes below 1 MiB stay as they are.
    return bytes < kStoreFrom ? bytes : (bytes + kStoreFrom - 1) / kStoreFrom * kStoreFrom;
}

} // namespace

// Hands out a kept array of exactly the rounded size, or allocates a new one. A reused array still
// contains old coefficients, so the user has to write every entry before reading it.
void* cJpeg::takeStorage(size_t bytes)
{
    const size_t size = storedSize(bytes);
    if (size >= kStoreFrom) {
        StorageStore& s = store();
        const std::lock_guard<std::mutex> guard(s.lock);
        // Searches from the newest entry back to the oldest. The decrement inside the condition
        // lets the unsigned index stop correctly at zero and also handles an empty store.
        for (size_t i = s.count; i-- > 0;)
            if (s.kept[i].second == size) {
                void* found = s.kept[i].first;
                s.drop(i);
                return found;
            }
    }
    return ::operator new(size);
}

// The byte count must be the one given to takeStorage, since the size is derived from it again
// here. Ownership passes to the store or the memory is freed at once.
void cJpeg::releaseStorage(void* p, size_t bytes) noexcept
{
    const size_t size = storedSize(bytes);
    // An array above the total limit is never kept, so emptying the store is always enough to make
    // room. With 20 and 20 MiB kept, releasing 10 MiB would reach 50, so the oldest goes and 30
    // MiB remain.
    if (size >= kStoreFrom && size <= kStoreBytes) {
        StorageStore& s = store();
        const std::lock_guard<std::mutex> guard(s.lock);
        // The oldest arrays make room.
        while (s.count > 0 && (s.count == kStoreCount || s.bytes + size > kStoreBytes)) {
            ::operator delete(s.kept[0].first);
            s.drop(0);
        }
        s.kept[s.count++] = {p, size};
        s.bytes += size;
        return;
    }
    ::operator delete(p);
}

const std::array<int, 64>& cJpeg::ZigZag()
{
    // T.81 Figure A.6: walk the anti-diagonals, alternating direction.
    static const std::array<int, 64> map = [] {
        // The table is indexed by position and holds the zig-zag index, the reverse direction of
        // kColumnOfZigZag. The walk begins with z[0] = 0, z[1] = 1, z[8] = 2 and z[16] = 3.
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
    // By default Y is kept at full size while Cb and Cr are halved in both directions. The
    // setQuality call is needed although quality_ already starts at 75, because it fills the
    // quantisation tables, which are zero until then.
    SetSamplingFrequencies(2, 2, 1, 1, 1, 1);
    setQuality(75);
}

void cJpeg::setQuality(int32_t vData)
{
    if (vData < 1 || vData > 100)
        return;
    // The tables are applied while SampleHDC runs, so the quality has to be chosen before
    // sampling.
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
            // At quality 75 the scale is 50, so the base value 16 gives (16 * 50 + 50) / 100 =
            // 8.5, which rounds to the even neighbour 8.
            double v = std::nearbyint(((*bases[t])[i] * scale + 50.0) / 100.0);
            // Entries are held to 1-255. At quality 100 the scale is 0 and each value comes out as
            // 0.5, rounds to 0 and is raised to 1; at quality 10 the scale is 500 and the base
            // value 99 is cut to 255.
            if (v <= 0)
                v = 1;
            if (v > 255)
                v = 255;
            qt_[t].entries[i] = static_cast<uint16_t>(v);
        }
        computeDivisors(t);
    }
}

// Combines the remaining scale of both transform passes and the division by the table entry into
// one factor per coefficient. For the first coefficient with entry 8 this is 0.125 / 8 = 0.015625.
// It must run again whenever the entries change.
void cJpeg::computeDivisors(int t)
{
    const auto& zz = ZigZag();
    const int limit = precision_ == 12 ? 65535 : 255;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const int z = zz[r * 8 + c];
            const int q = qt_[t].entries[z];
            // A zero entry would cause a division by zero below. The upper limit is what fits the
            // entry size: one byte, or two bytes at 12-bit precision.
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
    // The new list is built aside and moved into place only after every check has passed, so an
    // exception leaves the current configuration intact.
    std::vector<Component> list;
    if (H2 == 0 && V2 == 0 && H3 == 0 && V3 == 0) {
        list.resize(1);
        // H1 and V1 are checked but not used for greyscale: a single component always has the full
        // picture size.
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
    // The maxima are found afresh from the new list. SampleHDC sizes each plane as the picture
    // size times the component's factor divided by the maximum.
    hmax_ = vmax_ = 1;
    for (const Component& c : components_) {
        hmax_ = std::max(hmax_, c.H);
        vmax_ = std::max(vmax_, c.V);
    }
    sampled_ = false;
}

void cJpeg::setComment(const QString& Value)
{
    // The length field of a JPEG segment has 16 bits and counts its own two bytes, which leaves
    // 65535 - 2 = 65533 for the text.
    if (Value.size() > 65533)
        throw VbError(1, QStringLiteral("Illegal Comment Length"));
    comment_ = Value;
}

int32_t cJpeg::SampleHDC(const QImage& lHDC, int32_t lWidth, int32_t lHeight, int32_t lSrcLeft, int32_t lSrcTop)
{
    // Cleared before anything can fail, and set again only when all components are finished, so a
    // failed call cannot leave earlier data marked as usable.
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
        // No plane has these sizes, so the first component always draws one. A later component of
        // equal size reuses it: with the default factors Cb and Cr share one plane, since the
        // colour conversion happens in samplePlane.
        int lastA = -1, lastD = -1;
        for (size_t g = 0; g < components_.size(); ++g) {
            Component& comp = components_[g];
            comp.id = static_cast<int32_t>(g + 1);
            // Plane sizes are rounded up, then padded to whole blocks. For a width of 101 and
            // factors 2, 1, 1, Y gets 101 samples in 13 blocks, and Cb and Cr get (101 + 1) / 2 =
            // 51 samples in 7 blocks.
            const int A = static_cast<int>((static_cast<int64_t>(comp.H) * lWidth + hmax_ - 1) / hmax_);
            const int D = static_cast<int>((static_cast<int64_t>(comp.V) * lHeight + vmax_ - 1) / vmax_);
            const int A8 = (A + 7) / 8 * 8, D8 = (D + 7) / 8 * 8;
            comp.blocksWide = A8 / 8;
            comp.blocksHigh = D8 / 8;
            // New entries are left unset by the allocator. This is sound because the size is
            // exactly 64 per block and samplePlane writes all 64 of every block.
            comp.coefficients.resize(static_cast<size_t>(A8) * D8);
            if (A != lastA || D != lastD) {
                plane = Pixels::Halftone(area, A, D);
                lastA = A;
                lastD = D;
            }
            PlaneJob job;
            job.bits = plane.constBits();
            job.stride = plane.bytesPerLine();
            job.A = A;
            job.D = D;
            job.blocksWide = comp.blocksWide;
            job.blocksHigh = comp.blocksHigh;
            // The position in the list decides the colour conversion, so a greyscale picture,
            // having one component, gets the Y weights.
            job.f = kColour[g];
            job.div = qt_[comp.table].divisors.data();
            job.out = comp.coefficients.data();
            samplePlane(job, zz.data());
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory may strike after some components are done; all of them are emptied
        // so that no partial picture remains.
        for (Component& c : components_)
            c.coefficients.clear();
        return 1;
    }
    sampled_ = true;
    return 0;
}
