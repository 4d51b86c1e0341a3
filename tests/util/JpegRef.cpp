/*
 * Runs libjpeg over whole files in memory to decode them, read their coefficients, write them
 * again or encode a picture; the count of entropy-coded bytes walks the markers without the
 * library. The functions that use libjpeg install an ErrorManager and set a jump point before
 * creating the codec object. A fatal error then lands in that function's clean-up branch, which
 * releases the objects and returns a result without ok, or an empty array. Output written by
 * libjpeg sits in a malloc buffer, which is copied into a QByteArray and then freed.
 */
#include "JpegRef.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace JpegRef {

namespace {

// Errors jump back; warnings are counted.
struct ErrorManager {
    // Must stay the first member: libjpeg only knows the address of pub, and the handlers cast
    // that address back to the whole ErrorManager.
    jpeg_error_mgr pub;
    jmp_buf jump;
    int warnings = 0;
    QByteArray lastWarning;
    QByteArray error;
};

// libjpeg does not expect error_exit to return, and its default handler would end the process. The
// text is formatted before the jump, while the codec object still holds the message's parameters.
void onError(j_common_ptr cinfo)
{
    auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    e->error = text;
    std::longjmp(e->jump, 1);
}

void onMessage(j_common_ptr cinfo, int level)
{
    auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
    // A negative level marks a warning, such as damaged data that libjpeg can decode past. Trace
    // messages have level 0 or higher and are dropped.
    if (level < 0) {
        ++e->warnings;
        char text[JMSG_LENGTH_MAX];
        (*cinfo->err->format_message)(cinfo, text);
        e->lastWarning = text;
    }
}

void install(ErrorManager& e, j_common_ptr cinfo)
{
    // Must come before the create call, which can already raise errors and keeps the err pointer
    // when it clears the rest of the object. jpeg_std_error fills in every handler, so the two
    // replacements have to follow it.
    cinfo->err = jpeg_std_error(&e.pub);
    e.pub.error_exit = onError;
    e.pub.emit_message = onMessage;
}

// zig-zag index -> natural position
int naturalOf(int zz)
{
    // Natural position is row * 8 + column: index 2 gives 8, which is row 1, column 0.
    static const int order[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                  58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};
    return order[zz];
}

} // namespace

Decoded Decode(const QByteArray& file)
{
    Decoded d;
    jpeg_decompress_struct cinfo;
    ErrorManager e;
    install(e, reinterpret_cast<j_common_ptr>(&cinfo));
    if (setjmp(e.jump)) {
        d.error = e.error;
        jpeg_destroy_decompress(&cinfo);
        return d;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.constData()), static_cast<unsigned long>(file.size()));
    // Has to precede jpeg_read_header, which otherwise skips comments. The limit 0xFFFF exceeds
    // the longest possible comment, so none is cut.
    jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_COM)
            d.comments.append(QByteArray(reinterpret_cast<const char*>(m->data), static_cast<int>(m->data_length)));
    // Chosen between header and start, the only time the output format can be set. A file with one
    // component stays grey; others are asked for as RGB.
    cinfo.out_color_space = cinfo.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&cinfo);
    d.width = static_cast<int>(cinfo.output_width);
    d.height = static_cast<int>(cinfo.output_height);
    d.components = cinfo.output_components;
    d.pixels.resize(static_cast<size_t>(d.width) * d.height * d.components);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Rows are decoded straight into pixels without padding. With a width of 10 and 3
        // components, scanline 2 starts at byte 60. jpeg_read_scanlines advances output_scanline,
        // which ends the loop.
        JSAMPROW row = d.pixels.data() + static_cast<size_t>(cinfo.output_scanline) * d.width * d.components;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    // Copied after the finish call, which reads to the end of the file and can still add warnings.
    d.warnings = e.warnings;
    d.lastWarning = e.lastWarning;
    d.ok = true;
    return d;
}

Coefficients ReadCoefficients(const QByteArray& file)
{
    Coefficients c;
    jpeg_decompress_struct cinfo;
    ErrorManager e;
    install(e, reinterpret_cast<j_common_ptr>(&cinfo));
    if (setjmp(e.jump)) {
        c.error = e.error;
        jpeg_destroy_decompress(&cinfo);
        return c;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.constData()), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Yields the quantised coefficients as stored, with no inverse DCT and no rounding to pixels.
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&cinfo);
    for (int ci = 0; ci < cinfo.num_components; ++ci) {
        jpeg_component_info* comp = &cinfo.comp_info[ci];
        Component out;
        out.id = comp->component_id;
        out.h = comp->h_samp_factor;
        out.v = comp->v_samp_factor;
        out.quantTable = comp->quant_tbl_no;
        // Counts the blocks that hold picture, not those that only fill up the last MCU: a grey
        // picture 17 pixels wide gives 3 blocks.
        out.blocksWide = static_cast<int>(comp->width_in_blocks);
        out.blocksHigh = static_cast<int>(comp->height_in_blocks);
        for (int by = 0; by < out.blocksHigh; ++by) {
            // Fetches one row of blocks for reading only. The row is valid just until the next
            // access, so its values are copied out.
            JBLOCKARRAY rows = (*cinfo.mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(&cinfo), arrays[ci],
                                                                 static_cast<JDIMENSION>(by), 1, FALSE);
            for (int bx = 0; bx < out.blocksWide; ++bx) {
                std::array<int16_t, 64> b{};
                for (int i = 0; i < 64; ++i)
                    b[i] = rows[0][bx][i];
                out.blocks.push_back(b);
            }
        }
        c.components.push_back(std::move(out));
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    c.warnings = e.warnings;
    c.ok = true;
    return c;
}

QByteArray RewriteOptimized(const QByteArray& file)
{
    jpeg_decompress_struct src;
    jpeg_compress_struct dst;
    ErrorManager e1, e2;
    install(e1, reinterpret_cast<j_common_ptr>(&src));
    install(e2, reinterpret_cast<j_common_ptr>(&dst));
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    // Each codec object has its own jump point, and both lead to the same clean-up.
    if (setjmp(e1.jump) || setjmp(e2.jump)) {
        jpeg_destroy_compress(&dst);
        jpeg_destroy_decompress(&src);
        free(out);
        return {};
    }
    jpeg_create_decompress(&src);
    jpeg_create_compress(&dst);
    jpeg_mem_src(&src, reinterpret_cast<const unsigned char*>(file.constData()), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&src, TRUE);
    jvirt_barray_ptr* arrays = jpeg_read_coefficients(&src);
    // Takes over size, sampling and quantisation tables, but neither the Huffman choice nor the
    // scan layout. It also resets the target to defaults, so optimize_coding and scan_info are set
    // after it.
    jpeg_copy_critical_parameters(&src, &dst);
    dst.optimize_coding = TRUE;
    // The same scans as the file: component indexes from its SOS headers.
    std::vector<jpeg_scan_info> scans;
    const auto* b = reinterpret_cast<const unsigned char*>(file.constData());
    // Starts behind the two SOI bytes. A segment's length counts its own two bytes but not the
    // marker: one at 2 with length 67 is followed by the next at 2 + 2 + 67 = 71.
    for (int i = 2; i + 4 <= file.size();) {
        const int marker = b[i + 1], length = (b[i + 2] << 8) | b[i + 3];
        if (marker == 0xD9)
            break;
        if (marker == 0xDA) {
            jpeg_scan_info scan{};
            scan.comps_in_scan = b[i + 4];
            for (int k = 0; k < scan.comps_in_scan; ++k)
                for (int ci = 0; ci < src.num_components; ++ci)
                    if (src.comp_info[ci].component_id == b[i + 5 + 2 * k])
                        scan.component_index[k] = ci;
            // With Ss, Ah and Al left at 0, this is a sequential scan of all 64 coefficients.
            scan.Se = 63;
            scans.push_back(scan);
            i += 2 + length;
            while (i + 1 < file.size() && !(b[i] == 0xFF && b[i + 1] != 0 && (b[i + 1] < 0xD0 || b[i + 1] > 0xD7)))
                ++i;
            continue;
        }
        i += 2 + length;
    }
    // Only the pointer is stored, so scans must live until jpeg_finish_compress.
    dst.scan_info = scans.data();
    dst.num_scans = static_cast<int>(scans.size());
    jpeg_mem_dest(&dst, &out, &outSize);
    jpeg_write_coefficients(&dst, arrays);
    jpeg_finish_compress(&dst);
    // The coefficient arrays belong to src and are released here, so the target has to be finished
    // first.
    jpeg_finish_decompress(&src);
    QByteArray result(reinterpret_cast<const char*>(out), static_cast<int>(outSize));
    jpeg_destroy_compress(&dst);
    jpeg_destroy_decompress(&src);
    free(out);
    return result;
}

QByteArray Encode(const QImage& picture, bool grey, const std::array<uint16_t, 64>& luminance,
                  const std::array<uint16_t, 64>& chrominance, int h, int v)
{
    // A 32-bit picture is read in place (B, G, R, X in memory on little-endian machines, X, R, G, B
    // otherwise); other formats are converted first.
    const bool direct = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
    const QImage rgb = direct ? picture : picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo;
    ErrorManager e;
    install(e, reinterpret_cast<j_common_ptr>(&cinfo));
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    if (setjmp(e.jump)) {
        jpeg_destroy_compress(&cinfo);
        free(out);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    if (direct) {
        cinfo.input_components = 4;
        cinfo.in_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    } else {
        cinfo.input_components = 3;
        cinfo.in_color_space = JCS_RGB;
    }
    // Derives its settings from in_color_space, so the input must be described first; everything
    // set below would be overwritten if it came earlier.
    jpeg_set_defaults(&cinfo);
    if (grey)
        jpeg_set_colorspace(&cinfo, JCS_GRAYSCALE);
    unsigned int lum[64], chrom[64];
    for (int z = 0; z < 64; ++z) {
        // jpeg_add_quant_table expects natural order, while the caller's tables are in zig-zag
        // order: luminance[2] goes to lum[8].
        lum[naturalOf(z)] = luminance[z];
        chrom[naturalOf(z)] = chrominance[z];
    }
    // A scale of 100 keeps the values as given, and TRUE limits them to the baseline range, so 300
    // would become 255.
    jpeg_add_quant_table(&cinfo, 0, lum, 100, TRUE);
    jpeg_add_quant_table(&cinfo, 1, chrom, 100, TRUE);
    if (!grey) {
        // With h and v at 2, each chroma component has half the width and half the height of the
        // luminance.
        cinfo.comp_info[0].h_samp_factor = h;
        cinfo.comp_info[0].v_samp_factor = v;
        cinfo.comp_info[1].h_samp_factor = cinfo.comp_info[1].v_samp_factor = 1;
        cinfo.comp_info[2].h_samp_factor = cinfo.comp_info[2].v_samp_factor = 1;
    }
    cinfo.dct_method = JDCT_FLOAT;
    cinfo.optimize_coding = TRUE;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The cast is needed because JSAMPROW is not const; libjpeg only reads the row. Asking Qt
        // for each line also allows for the padding at line ends.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    QByteArray result(reinterpret_cast<const char*>(out), static_cast<int>(outSize));
    jpeg_destroy_compress(&cinfo);
    free(out);
    return result;
}

// Returns -1 when a marker is expected but the byte there is not 0xFF, and 0 when no scan is
// found.
int EntropyBytes(const QByteArray& file)
{
    const auto* b = reinterpret_cast<const unsigned char*>(file.constData());
    const int n = static_cast<int>(file.size());
    int total = 0;
    int i = 2; // after SOI
    while (i + 4 <= n) {
        if (b[i] != 0xFF)
            return -1;
        const int marker = b[i + 1];
        if (marker == 0xD9)
            break;
        const int length = (b[i + 2] << 8) | b[i + 3];
        // Lands behind the segment; for an SOS header that is the first byte of its coded data.
        i += 2 + length;
        if (marker != 0xDA)
            continue;
        // Entropy-coded data runs to the next marker that is neither a stuffed zero nor a restart.
        const int start = i;
        while (i + 1 < n && !(b[i] == 0xFF && b[i + 1] != 0x00 && (b[i + 1] < 0xD0 || b[i + 1] > 0xD7)))
            ++i;
        // The bytes 12 FF 00 34 followed by FF D9 add 4. Restart markers inside a scan are counted
        // as well.
        total += i - start;
    }
    return total;
}

} // namespace JpegRef
