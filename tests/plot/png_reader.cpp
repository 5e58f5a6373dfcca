/*
 * Checks the signature, walks the chunks to collect the header fields and the compressed data,
 * inflates that data in one go, then rebuilds the rows top to bottom and widens them to RGBA. The
 * rows must be done in that order, because a row's filter may refer to the finished row above it.
 */
#include "tests/plot/png_reader.h"

#include <zlib.h>

#include <cstdlib>

namespace testpng {

namespace {

// Big-endian: bytes 00 00 01 02 give 258. The casts through uint8_t keep a byte above 127 from
// turning negative where char is signed.
std::uint32_t be32(const std::string& d, std::size_t at) {
    return (std::uint32_t{static_cast<std::uint8_t>(d[at])} << 24) |
           (std::uint32_t{static_cast<std::uint8_t>(d[at + 1])} << 16) |
           (std::uint32_t{static_cast<std::uint8_t>(d[at + 2])} << 8) |
           std::uint32_t{static_cast<std::uint8_t>(d[at + 3])};
}

// Picks the neighbour nearest to a + b - c, ties going to a, then b. With a=10, b=20, c=12 the
// estimate is 18, the distances are 8, 2 and 6, and the result is 20.
std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

}  // namespace

// Width and height are stored as soon as the header is read, so a failed call can leave img
// changed.
bool decode(const std::string& data, image& img, std::string& error) {
    static const std::string k_signature = "\x89PNG\r\n\x1a\n";
    if (data.compare(0, k_signature.size(), k_signature) != 0) return error = "no PNG signature", false;
    std::size_t at = k_signature.size();
    std::string idat;
    int colour_type = -1;
    // Besides its data a chunk takes 12 bytes: length, type and checksum, four bytes each.
    while (at + 12 <= data.size()) {
        const std::uint32_t len = be32(data, at);
        const std::string type = data.substr(at + 4, 4);
        if (at + 12 + len > data.size()) return error = "truncated chunk " + type, false;
        if (type == "IHDR") {
            img.width = be32(data, at + 8);
            img.height = be32(data, at + 12);
            const int depth = static_cast<std::uint8_t>(data[at + 16]);
            colour_type = static_cast<std::uint8_t>(data[at + 17]);
            const int interlace = static_cast<std::uint8_t>(data[at + 20]);
            if (depth != 8 || interlace != 0 || (colour_type != 0 && colour_type != 2 && colour_type != 6))
                return error = "unsupported PNG layout", false;
        } else if (type == "IDAT") {
            // The image data may be split over several chunks at arbitrary points, so the pieces
            // are joined before inflating.
            idat += data.substr(at + 8, len);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + len;
    }
    if (colour_type < 0 || img.width == 0 || img.height == 0) return error = "no image header", false;

    const std::size_t channels = colour_type == 6 ? 4 : colour_type == 2 ? 3 : 1;
    const std::size_t stride = img.width * channels;
    // A row carries one filter byte before its pixels: 3 x 2 RGB pixels need (9 + 1) * 2 = 20
    // bytes.
    std::vector<std::uint8_t> raw((stride + 1) * img.height);
    uLongf raw_size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(idat.data()),
                   static_cast<uLong>(idat.size())) != Z_OK ||
        raw_size != raw.size())
        return error = "bad image data", false;

    // Undo the per-row filters.
    std::vector<std::uint8_t> prev(stride, 0), row(stride);
    img.rgba.assign(static_cast<std::size_t>(img.width) * img.height * 4, 0);
    for (std::uint32_t y = 0; y < img.height; ++y) {
        const std::uint8_t* src = &raw[y * (stride + 1)];
        const int filter = src[0];
        for (std::size_t i = 0; i < stride; ++i) {
            // Left, above and above-left, a whole pixel apart so that like channels meet; outside
            // the image they count as 0.
            const int a = i >= channels ? row[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
            const int x = src[i + 1];
            int v = x;
            switch (filter) {
                case 0: break;
                case 1: v = x + a; break;
                case 2: v = x + b; break;
                case 3: v = x + (a + b) / 2; break;
                case 4: v = x + paeth(a, b, c); break;
                default: return error = "bad filter", false;
            }
            // Filter sums wrap modulo 256: 200 + 100 is stored as 44.
            row[i] = static_cast<std::uint8_t>(v & 0xff);
        }
        for (std::uint32_t x = 0; x < img.width; ++x) {
            std::uint8_t* out = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
            const std::uint8_t* in = &row[x * channels];
            out[0] = in[0];
            out[1] = channels >= 3 ? in[1] : in[0];
            out[2] = channels >= 3 ? in[2] : in[0];
            out[3] = channels == 4 ? in[3] : 255;
        }
        prev = row;
    }
    return true;
}

}  // namespace testpng
