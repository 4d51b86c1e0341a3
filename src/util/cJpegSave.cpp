// cJpeg, second half: Huffman tables from the image's own statistics, the scans and the file.
#include "util/cJpeg.h"

#include "shell/Cp949.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr const char* kBanner = "Velquen JPEG encoder\r\nbaseline sequential, Huffman tables optimised per image";

// optimalTable fills bits and values, the form a table segment stores. deriveCodes then fills code
// and size from them, indexed by symbol, the form the writing pass looks up.
struct HuffTable {
    std::array<uint8_t, 17> bits{}; // bits[1..16]: codes of each length
    std::vector<uint8_t> values;    // symbols by increasing code length
    std::array<uint16_t, 256> code{};
    std::array<uint8_t, 256> size{}; // 0: the symbol has no code
};

using Counts = std::array<uint64_t, 257>;

// One scan: the positions of its components in the component list.
using Scan = std::vector<int>;

// Fills scans greedily in component order. A scan is closed before a component that would bring
// its blocks per unit above 10 or make it a fourth member, the limits JPEG sets for an interleaved
// scan. Products of 4, 1 and 1 add up to 6 and share one scan; with 4, 4 and 4 the third would
// reach 12, so the scans are {0, 1} and {2}.
std::vector<Scan> groupScans(const std::vector<cJpeg::Component>& comps)
{
    std::vector<Scan> scans;
    Scan current;
    int sum = 0;
    for (int i = 0; i < static_cast<int>(comps.size()); ++i) {
        const int hv = comps[i].H * comps[i].V;
        // The emptiness test keeps a component whose own product is above 10 from pushing an empty
        // scan; it gets a scan to itself.
        if (!current.empty() && (sum + hv > 10 || current.size() >= 3)) {
            scans.push_back(current);
            current.clear();
            sum = 0;
        }
        current.push_back(i);
        sum += hv;
    }
    if (!current.empty())
        scans.push_back(current);
    return scans;
}

// Visits the blocks of a scan in coding order: (component position, block or nullptr for a dummy).
template <class Visit>
void forEachBlock(const cJpeg& enc, const Scan& scan, Visit visit)
{
    const auto& comps = enc.Components();
    // A scan of one component is not interleaved: its unit is a single block, H and V play no
    // part, and the stored blocks go out row by row without dummies.
    if (scan.size() == 1) {
        const cJpeg::Component& c = comps[scan[0]];
        const int16_t* blocks = c.coefficients.data();
        const int n = c.blocksWide * c.blocksHigh;
        for (int b = 0; b < n; ++b)
            visit(scan[0], blocks + 64 * static_cast<size_t>(b));
        return;
    }
    // Units are 8 x Hmax by 8 x Vmax pixels, rounded up so that a partial unit at the edge counts:
    // width 100 with Hmax 2 gives (100 + 15) / 16 = 7.
    const int unitsWide = (enc.Width() + 8 * enc.Hmax() - 1) / (8 * enc.Hmax());
    const int unitsHigh = (enc.Height() + 8 * enc.Vmax() - 1) / (8 * enc.Vmax());
    for (int my = 0; my < unitsHigh; ++my) {
        for (int mx = 0; mx < unitsWide; ++mx) {
            for (int k : scan) {
                const cJpeg::Component& c = comps[k];
                for (int v = 0; v < c.V; ++v) {
                    for (int h = 0; h < c.H; ++h) {
                        const int bx = mx * c.H + h, by = my * c.V + v;
                        // Each unit must carry H x V blocks of every component in the scan, even
                        // where it reaches past the stored ones. With blocksWide 13 and H 2, 7
                        // units ask for 14 columns, and column 13 is a dummy.
                        if (bx < c.blocksWide && by < c.blocksHigh)
                            visit(k, c.coefficients.data() + 64 * (static_cast<size_t>(by) * c.blocksWide + bx));
                        else
                            visit(k, nullptr);
                    }
                }
            }
        }
    }
}

// Bits needed for the magnitude of v (0 for 0).
inline int category(int v)
{
    // 5 and -5 both give 3, since 5 is 101 in binary.
    return std::bit_width(static_cast<unsigned>(v < 0 ? -v : v));
}

// Bit k set for each non-zero coefficient k of 1-63.
inline uint64_t acMask(const int16_t* block)
{
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * i + 8));
        // Each comparison leaves FFFF in the lanes that are zero. Packing with signed saturation
        // turns those into bytes FF, so movemask yields one bit per coefficient, 16 per pass.
        const __m128i zeros = _mm_packs_epi16(_mm_cmpeq_epi16(lo, zero), _mm_cmpeq_epi16(hi, zero));
        // The bits mark zeros, so they are inverted. The cast to 16 bits drops the upper ones that
        // the inversion sets in the int, which would otherwise spill into later groups.
        mask |= static_cast<uint64_t>(static_cast<uint16_t>(~_mm_movemask_epi8(zeros))) << (16 * i);
    }
    // Bit 0 is the DC coefficient, which is coded apart as a difference.
    return mask & ~uint64_t{1};
#else
    uint64_t mask = 0;
    for (int k = 1; k < 64; ++k)
        mask |= static_cast<uint64_t>(block[k] != 0) << k;
    return mask;
#endif
}

// AC symbols of a block, in zig-zag order: F0 per 16 zeros before a value, run x 16 + size, and an
// end-of-block (00) after a trailing run.
template <class Sink>
inline void walkAc(const int16_t* block, Sink sink)
{
    // Jumps straight from one non-zero value to the next. A block whose only AC value is 5 at
    // position 20 has a run of 19: F0 goes out, 3 zeros remain, the size is 3, so the symbol is 33
    // hex, and 00 ends the block. Counting and writing both come through here, which keeps their
    // symbols identical.
    uint64_t mask = acMask(block);
    int last = 0;
    while (mask) {
        const int k = std::countr_zero(mask);
        mask &= mask - 1;
        int run = k - last - 1;
        while (run > 15) {
            sink(0xF0, 0, 0);
            run -= 16;
        }
        const int v = block[k];
        const int s = category(v);
        sink((run << 4) | s, v, s);
        last = k;
    }
    // A value at position 63 completes the block, so no end-of-block may follow it. A block
    // without AC values leaves last at 0 and yields 00 alone.
    if (last != 63)
        sink(0x00, 0, 0);
}

// Code lengths from the counts (T.81 Annex K.2): a reserved symbol 256 counted once keeps every real
// code from being all 1-bits; ties go to the higher symbol; lengths are limited to 16.
HuffTable optimalTable(const Counts& counts)
{
    std::array<uint64_t, 257> freq{};
    for (int i = 0; i < 256; ++i)
        freq[i] = counts[i];
    freq[256] = 1;
    std::array<int, 257> codesize{};
    std::array<int, 257> others;
    others.fill(-1);
    // Each pass joins the two least frequent trees under c1 and puts all their symbols one level
    // deeper. With counts A 5, B 2 and the reserved 1, the first pass joins the reserved symbol
    // and B to a weight of 3, the second adds A: A ends with length 1, B and the reserved symbol
    // with 2.
    for (;;) {
        int c1 = -1, c2 = -1;
        uint64_t v = UINT64_MAX;
        for (int i = 0; i <= 256; ++i)
            if (freq[i] && freq[i] <= v) {
                v = freq[i];
                c1 = i;
            }
        v = UINT64_MAX;
        for (int i = 0; i <= 256; ++i)
            if (freq[i] && freq[i] <= v && i != c1) {
                v = freq[i];
                c2 = i;
            }
        // One tree is left. Any counted symbol pairs with the reserved one, so it gets a length of
        // at least 1 even when it is alone.
        if (c2 < 0)
            break;
        freq[c1] += freq[c2];
        freq[c2] = 0;
        ++codesize[c1];
        // others links the symbols of a tree into a chain. This walk lengthens c1's members and
        // stops at the last one, where c2's chain is hooked on; the next walk lengthens c2's.
        while (others[c1] >= 0) {
            c1 = others[c1];
            ++codesize[c1];
        }
        others[c1] = c2;
        ++codesize[c2];
        while (others[c2] >= 0) {
            c2 = others[c2];
            ++codesize[c2];
        }
    }
    std::array<int, 258> bits{};
    int longest = 0;
    for (int i = 0; i <= 256; ++i)
        if (codesize[i]) {
            ++bits[codesize[i]];
            longest = std::max(longest, codesize[i]);
        }
    // Two codes of length i give way: one moves up to i - 1, the other pairs with a code of a
    // shorter length j, and both take length j + 1. With two codes of length 17 and some of length
    // 15, length 16 gains 3 and length 15 loses 1. The number of codes and the completeness of the
    // code stay the same, so the longest length holds an even count and steps of two end at 0.
    for (int i = longest; i > 16; --i) {
        while (bits[i] > 0) {
            int j = i - 2;
            while (bits[j] == 0)
                --j;
            bits[i] -= 2;
            bits[i - 1] += 1;
            bits[j + 1] += 2;
            bits[j] -= 1;
        }
    }
    // The reserved symbol gives up its place at the longest remaining length, which leaves the all
    // 1-bits code unused. In the example of A and B, length 2 drops from 2 codes to 1.
    int i = 16;
    while (i > 0 && bits[i] == 0)
        --i;
    if (i > 0)
        --bits[i];
    HuffTable t;
    for (int k = 1; k <= 16; ++k)
        t.bits[k] = static_cast<uint8_t>(bits[k]);
    // Runs up to longest, not 16, because the limiting changed only bits and not codesize.
    // Stopping at 16 would lose symbols; their order here is what hands out the limited lengths.
    for (int len = 1; len <= longest; ++len)
        for (int s = 0; s < 256; ++s)
            if (codesize[s] == len)
                t.values.push_back(static_cast<uint8_t>(s));
    return t;
}

// Codes from counts and symbols (T.81 Annex C), with the checks of a table's consistency.
void deriveCodes(HuffTable& t, bool dc, int precision)
{
    auto bad = [] { throw VbError(1, QStringLiteral("Bad Huffman Table")); };
    int total = 0;
    for (int l = 1; l <= 16; ++l)
        total += t.bits[l];
    // An empty table is refused too, so this must be called only for tables that have counts.
    if (total > 256 || total == 0 || static_cast<int>(t.values.size()) < total)
        bad();
    // DC symbols are bit sizes, at most 11, or 15 with 12-bit samples; an AC symbol may use the
    // whole byte.
    const int maxSymbol = dc ? (precision == 12 ? 15 : 11) : 255;
    std::array<bool, 256> seen{};
    for (int k = 0; k < total; ++k) {
        const int s = t.values[k];
        if (s > maxSymbol || seen[s])
            bad();
        // A repeated symbol would overwrite its earlier code and size in the tables below.
        seen[s] = true;
    }
    t.size.fill(0);
    // Codes of one length are consecutive, and the shift at the end of each round carries the next
    // free code on to the following length. One code of length 1 and one of length 2 become 0 and
    // 10.
    uint32_t code = 0;
    int k = 0;
    for (int l = 1; l <= 16; ++l) {
        for (int n = 0; n < t.bits[l]; ++n, ++k) {
            t.code[t.values[k]] = static_cast<uint16_t>(code);
            t.size[t.values[k]] = static_cast<uint8_t>(l);
            ++code;
        }
        // The last code of a length may not be all 1-bits.
        if (t.bits[l] && code >= (1u << l))
            bad();
        code <<= 1;
    }
}

// Bits from the top of each byte down; a byte FF is followed by 00. Whole 32-bit words go out at
// once unless one of their bytes is FF.
class BitWriter {
public:
    // Appends to what out already holds. While the writer lives, out is longer than its real
    // content and pos_ marks the true end; the destructor cuts it back. Nothing else may append to
    // out until then.
    explicit BitWriter(QByteArray& out) : out_(out), pos_(static_cast<size_t>(out.size()))
    {
        // size_ is still 0, so this call always resizes and sets data_.
        room(64);
    }
    ~BitWriter() { out_.resize(static_cast<qsizetype>(pos_)); }
    // count 1-32; bits above count are ignored.
    void put(uint32_t bits, int count)
    {
        // At most 31 bits are waiting, so 31 + 32 = 63 fit in acc_. A count of 0 would shift a
        // 32-bit value by 32, which is undefined.
        acc_ = (acc_ << count) | (bits & (0xFFFFFFFFu >> (32 - count)));
        n_ += count;
        if (n_ >= 32) {
            n_ -= 32;
            word(static_cast<uint32_t>(acc_ >> n_));
        }
    }
    // Completes a partly filled byte with 1-bits.
    void flush()
    {
        while (n_ >= 8) {
            n_ -= 8;
            byte(static_cast<uint8_t>(acc_ >> n_));
        }
        // With 101 left over, the byte is 10100000 | 00011111 = 10111111. Padding can produce FF,
        // which byte() then follows with 00.
        if (n_ > 0)
            byte(static_cast<uint8_t>((acc_ << (8 - n_)) | (0xFFu >> n_)));
        acc_ = 0;
        n_ = 0;
    }

private:
    void room(size_t more)
    {
        if (pos_ + more <= size_) [[likely]]
            return;
        // Taking the whole capacity uses up memory already reserved before a move is needed, and
        // doubling keeps later moves rare.
        const qsizetype want = std::max<qsizetype>(std::max(out_.capacity(), out_.size() * 2),
                                                   static_cast<qsizetype>(pos_ + more + 64));
        out_.resize(want); // new bytes stay unset
        size_ = static_cast<size_t>(out_.size());
        // Resizing may move the buffer, so the pointer has to be fetched again.
        data_ = reinterpret_cast<uint8_t*>(out_.data());
    }
    void word(uint32_t w)
    {
        // In the worst case all four bytes are FF and each takes a 00 with it, 8 bytes in all.
        room(8);
        uint8_t* p = data_ + pos_;
        // No byte FF: no byte of ~w is zero.
        if (((~w - 0x01010101u) & w & 0x80808080u) == 0) {
            p[0] = static_cast<uint8_t>(w >> 24);
            p[1] = static_cast<uint8_t>(w >> 16);
            p[2] = static_cast<uint8_t>(w >> 8);
            p[3] = static_cast<uint8_t>(w);
            pos_ += 4;
            return;
        }
        for (int shift = 24; shift >= 0; shift -= 8) {
            const auto b = static_cast<uint8_t>(w >> shift);
            data_[pos_++] = b;
            if (b == 0xFF)
                data_[pos_++] = 0x00;
        }
    }
    void byte(uint8_t b)
    {
        room(2);
        data_[pos_++] = b;
        if (b == 0xFF)
            data_[pos_++] = 0x00;
    }

    QByteArray& out_;
    // End of the bytes really written; out itself is longer.
    size_t pos_;
    size_t size_ = 0;
    uint8_t* data_ = nullptr;
    // The lowest n_ bits are waiting; those above them have already gone out and are cut off by
    // the casts.
    uint64_t acc_ = 0;
    // Between calls 0 to 31.
    int n_ = 0;
};

// High byte first, as JPEG stores its numbers: 300 goes out as 01 2C.
void putWord(QByteArray& out, int v)
{
    out.append(static_cast<char>((v >> 8) & 0xFF));
    out.append(static_cast<char>(v & 0xFF));
}

void putMarker(QByteArray& out, uint8_t m)
{
    out.append('\xFF');
    out.append(static_cast<char>(m));
}

// A text as one byte per character in code page 949; a two-byte character overflows.
QByteArray commentBytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const QByteArray b = Cp949::Encode(QString(ch));
        if (b.size() != 1)
            throw VbError(VbError::kOverflow, QStringLiteral("Overflow"), QStringLiteral("cJpeg"));
        out.append(b);
    }
    return out;
}

void putComment(QByteArray& out, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    putMarker(out, 0xFE);
    // A segment's length counts its own two bytes but not the marker.
    putWord(out, 2 + static_cast<int>(bytes.size()));
    out.append(bytes);
}

void putDht(QByteArray& out, const HuffTable& t, int cls, int number)
{
    int n = 0;
    for (int l = 1; l <= 16; ++l)
        n += t.bits[l];
    putMarker(out, 0xC4);
    // 19 is 2 for the length, 1 for class and number, and 16 for the counts.
    putWord(out, 19 + n);
    out.append(static_cast<char>(cls * 16 + number));
    for (int l = 1; l <= 16; ++l)
        out.append(static_cast<char>(t.bits[l]));
    for (int k = 0; k < n; ++k)
        out.append(static_cast<char>(t.values[k]));
}

// The file error of a name that could not be written: a missing folder, a folder without the
// right to write, or any other failure.
[[noreturn]] void fileError(const QString& name)
{
    const QFileInfo info(name);
    const QFileInfo folder(info.absolutePath());
    // Tested first because a missing folder is not writable either and would pass for a permission
    // error.
    if (!folder.isDir())
        throw VbError(VbError::kPathNotFound, QStringLiteral("Path not found: ") + name, QStringLiteral("cJpeg"));
    if (!folder.isWritable() || info.isDir())
        throw VbError(VbError::kPermissionDenied, QStringLiteral("Permission denied: ") + name, QStringLiteral("cJpeg"));
    throw VbError(VbError::kPathFileAccess, QStringLiteral("Path/File access error: ") + name, QStringLiteral("cJpeg"));
}

} // namespace

// Returns 0 when written, 1 for an empty name and 2 when the file already exists; other failures
// throw. Two passes run over the same blocks: the first counts symbols to build the tables, the
// second writes with them. The whole image is put together in memory, so an error before the end
// leaves no file behind.
int32_t cJpeg::SaveFile(const QString& filename) const
{
    if (filename.isEmpty())
        return 1;
    if (QFileInfo(filename).isFile())
        return 2;
    if (!sampled_ || components_.empty())
        throw VbError(VbError::kSubscriptOutOfRange, QStringLiteral("Subscript out of range"), QStringLiteral("cJpeg"));
    // Converted up front, so a character that does not fit throws before the costly passes.
    const QByteArray comment = commentBytes(comment_);

    // Tables: the first component uses DC 0 / AC 0, the others DC 1 / AC 1.
    const int ncomp = static_cast<int>(components_.size());
    auto tableOf = [](int k) { return k == 0 ? 0 : 1; };
    const std::vector<Scan> scans = groupScans(components_);

    // Statistics, in the scans' block order.
    std::array<Counts, 2> dcCounts{}, acCounts{};
    // Stays false for table 1 when there is a single component; deriveCodes would reject its empty
    // counts.
    std::array<bool, 2> used{};
    for (const Scan& scan : scans) {
        // DC predictions start at 0 in each scan, as a decoder's do. A dummy leaves its
        // component's prediction alone, which agrees with the difference of 0 written for it.
        std::array<int, 3> pred{};
        forEachBlock(*this, scan, [&](int k, const int16_t* block) {
            const int t = tableOf(k);
            used[t] = true;
            if (!block) {
                // A dummy block: DC difference 0 and an end-of-block, counted like what is written.
                ++dcCounts[t][0];
                ++acCounts[t][0];
                return;
            }
            const int diff = block[0] - pred[k];
            pred[k] = block[0];
            ++dcCounts[t][category(diff)];
            walkAc(block, [&](int symbol, int, int) { ++acCounts[t][symbol]; });
        });
    }

    std::array<HuffTable, 2> dc, ac;
    uint64_t estimateBits = 0;
    for (int t = 0; t < 2; ++t) {
        if (!used[t])
            continue;
        dc[t] = optimalTable(dcCounts[t]);
        ac[t] = optimalTable(acCounts[t]);
        deriveCodes(dc[t], true, precision_);
        deriveCodes(ac[t], false, precision_);
        for (int s = 0; s < 256; ++s) {
            // A symbol costs its code plus its extra bits: s of them for DC, the low four bits of
            // the symbol for AC.
            estimateBits += (dc[t].size[s] + static_cast<uint64_t>(s)) * dcCounts[t][s];
            estimateBits += (ac[t].size[s] + static_cast<uint64_t>(s & 15)) * acCounts[t][s];
        }
    }
    const double estimate = static_cast<double>((estimateBits + 7) / 8);

    QByteArray out;
    // The estimate leaves out the headers and the 00 after each FF, hence the margin. It sets only
    // the reserve; if it falls short, the buffer grows.
    out.reserve(static_cast<qsizetype>(std::nearbyint(estimate * 1.3 + 1000 + comment.size())) + 1);

    putMarker(out, 0xD8);
    // APP0: JFIF 1.01, aspect ratio 1:1, no thumbnail.
    putMarker(out, 0xE0);
    putWord(out, 16);
    out.append("JFIF", 4);
    out.append('\0');
    out.append('\x01');
    out.append('\x01');
    out.append('\0');
    putWord(out, 1);
    putWord(out, 1);
    out.append('\0');
    out.append('\0');
    putComment(out, comment);
    putComment(out, QByteArray(kBanner));
    for (int t = 0; t < (ncomp == 3 ? 2 : 1); ++t) {
        const auto& q = qt_[t].entries;
        bool wide = false;
        // A single entry above 255 makes the whole table 16-bit, which is accepted only at
        // precision 12.
        for (uint16_t e : q)
            wide = wide || e > 255;
        if (wide && precision_ != 12)
            throw VbError(1, QStringLiteral("Illegal precission in Quantization Table"));
        putMarker(out, 0xDB);
        // 2 for the length, 1 for precision and number, then 64 entries of two bytes or one.
        putWord(out, wide ? 131 : 67);
        out.append(static_cast<char>((wide ? 16 : 0) + t));
        for (uint16_t e : q) {
            if (wide)
                out.append(static_cast<char>(e >> 8));
            out.append(static_cast<char>(e & 0xFF));
        }
    }
    putMarker(out, 0xC0);
    // 8 is 2 for the length, 1 for the precision, 4 for height and width, 1 for the component
    // count.
    putWord(out, 8 + 3 * ncomp);
    out.append(static_cast<char>(precision_));
    putWord(out, height_);
    putWord(out, width_);
    out.append(static_cast<char>(ncomp));
    for (const Component& c : components_) {
        out.append(static_cast<char>(c.id));
        out.append(static_cast<char>(c.H * 16 + c.V));
        out.append(static_cast<char>(c.table));
    }
    for (int t = 0; t < 2; ++t) {
        if (!used[t])
            continue;
        putDht(out, dc[t], 0, t);
        putDht(out, ac[t], 1, t);
    }

    for (const Scan& scan : scans) {
        putMarker(out, 0xDA);
        putWord(out, 6 + 2 * static_cast<int>(scan.size()));
        out.append(static_cast<char>(scan.size()));
        for (int k : scan) {
            out.append(static_cast<char>(components_[k].id));
            out.append(static_cast<char>(tableOf(k) * 16 + tableOf(k)));
        }
        // Coefficients 0 to 63 in one go, without successive approximation: the fixed values of a
        // sequential scan.
        out.append('\0');
        out.append('\x3F');
        out.append('\0');
        std::array<int, 3> pred{};
        // Lives for one scan only: its destructor trims out before the next marker is appended.
        BitWriter w(out);
        // Must meet the same symbols as the counting pass. One that was not counted has size 0 and
        // no code.
        forEachBlock(*this, scan, [&](int k, const int16_t* block) {
            const HuffTable& d = dc[tableOf(k)];
            const HuffTable& a = ac[tableOf(k)];
            if (!block) {
                w.put(d.code[0], d.size[0]);
                w.put(a.code[0], a.size[0]);
                return;
            }
            // Each code goes out with its extra bits: at most 16 + 11 bits.
            const int diff = block[0] - pred[k];
            pred[k] = block[0];
            const int s = category(diff);
            // A negative value is sent as the low s bits of itself minus 1, so its first bit is 0:
            // 5 goes out as 101, and -5 as the low three bits of -6, 010.
            const uint32_t extra = static_cast<uint32_t>(diff < 0 ? diff - 1 : diff) & ((1u << s) - 1);
            w.put((static_cast<uint32_t>(d.code[s]) << s) | extra, d.size[s] + s);
            walkAc(block, [&](int symbol, int v, int size) {
                // F0 and 00 come with size 0, which makes the mask 0 and leaves the bare code.
                const uint32_t bits = static_cast<uint32_t>(v < 0 ? v - 1 : v) & ((1u << size) - 1);
                w.put((static_cast<uint32_t>(a.code[symbol]) << size) | bits, a.size[symbol] + size);
            });
        });
        // The next marker has to start on a byte boundary.
        w.flush();
    }
    putMarker(out, 0xD9);

    // Only now the file: created new, written in one piece.
    QFile file(filename);
    // NewOnly refuses an existing file, so one that appeared since the first test is not
    // overwritten and gives 2 as well.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFileInfo(filename).isFile())
            return 2;
        fileError(filename);
    }
    // A partial file is removed; left in place, it would make the next attempt return 2.
    if (file.write(out) != out.size() || !file.flush()) {
        file.close();
        file.remove();
        fileError(filename);
    }
    file.close();
    return 0;
}
