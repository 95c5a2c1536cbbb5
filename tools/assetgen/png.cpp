/*
 * Turns RGBA pixels into a complete PNG held in a string. EncodePng checks the size, has
 * FilterRows prepare the rows, deflates them as one zlib stream and wraps the result in chunks.
 * Put32 and Chunk append to the caller's string, so the order of calls is the order of bytes in
 * the file. Both exceptions are thrown before the PNG string is begun.
 */
#include "png.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace ag {

namespace {

// Writes the high byte first, as PNG wants: 258 becomes 00 00 01 02.
void Put32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xff);
}

// The length counts the data alone, while the checksum covers type and data, hence the joined
// body. The type must have four characters.
void Chunk(std::string& out, const char* type, const std::string& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    Put32(out, static_cast<uint32_t>(crc));
}

// Picks the neighbour closest to a + b - c. With a=10, b=20, c=15 the estimate is 15, so c wins.
// Ties must go to a, then b, because decoders repeat the same choice.
uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<uint8_t>(a);
    return static_cast<uint8_t>(pb <= pc ? b : c);
}

// Each row gets the filter whose output has the smallest sum of magnitudes, the usual
// heuristic that keeps the files small.
std::string FilterRows(int width, int height, const std::vector<uint8_t>& rgba) {
    const size_t stride = static_cast<size_t>(width) * 4;
    std::string out;
    out.reserve((stride + 1) * static_cast<size_t>(height));
    std::vector<uint8_t> filtered[5];
    for (auto& f : filtered)
        f.resize(stride);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = rgba.data() + static_cast<size_t>(y) * stride;
        // Prediction uses the unfiltered row above; the first row has none and takes zeros
        // instead.
        const uint8_t* prev = y > 0 ? row - stride : nullptr;
        long score[5] = {0, 0, 0, 0, 0};
        for (size_t i = 0; i < stride; ++i) {
            const int a = i >= 4 ? row[i - 4] : 0;
            const int b = prev ? prev[i] : 0;
            const int c = (prev && i >= 4) ? prev[i - 4] : 0;
            const int v = row[i];
            const int predicted[5] = {0, a, b, (a + b) / 2, Paeth(a, b, c)};
            for (int t = 0; t < 5; ++t) {
                const auto byte = static_cast<uint8_t>((v - predicted[t]) & 0xff);
                filtered[t][i] = byte;
                // Counts the byte as a signed difference, so 255 costs 1 and 128 costs 128.
                score[t] += byte < 128 ? byte : 256 - byte;
            }
        }
        // The index doubles as the PNG filter number stored before the row; a tie takes the
        // lowest.
        const int best = static_cast<int>(std::min_element(score, score + 5) - score);
        out += static_cast<char>(best);
        out.append(reinterpret_cast<const char*>(filtered[best].data()), stride);
    }
    return out;
}

}  // namespace

std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::invalid_argument("picture size does not match its pixels");
    const std::string raw = FilterRows(width, height, rgba);
    // Room for the worst case; compress2 then overwrites packedSize with the length really used.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  6) != Z_OK)
        throw std::runtime_error("zlib could not compress a picture");
    packed.resize(packedSize);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive, none
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace ag
