#include "engine/mp3_length.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/stdio_file.h"

namespace engine {

namespace {

struct FrameHeader {
    uint32_t stream = 0;  // the bits every frame of one stream shares: version, layer, rate
    int sampleRate = 0;
    int samples = 0;    // per frame
    size_t length = 0;  // bytes, the header included
    size_t sideInfo = 0;
    bool crc = false;
};

uint8_t Byte(std::string_view data, size_t pos) {
    return static_cast<uint8_t>(data[pos]);
}

uint32_t Be32(std::string_view data, size_t pos) {
    return (uint32_t(Byte(data, pos)) << 24) | (uint32_t(Byte(data, pos + 1)) << 16) |
           (uint32_t(Byte(data, pos + 2)) << 8) | uint32_t(Byte(data, pos + 3));
}

// The layer III frame header at pos, if the four bytes there are one.
std::optional<FrameHeader> ParseHeader(std::string_view data, size_t pos) {
    if (pos > data.size() || data.size() - pos < 4) return std::nullopt;
    const uint32_t h = Be32(data, pos);
    if ((h & 0xFFE00000u) != 0xFFE00000u) return std::nullopt;
    const int version = (h >> 19) & 3;  // 0 MPEG-2.5, 1 reserved, 2 MPEG-2, 3 MPEG-1
    const int layer = (h >> 17) & 3;    // 1 is layer III
    const int bitrateIndex = (h >> 12) & 15;
    const int rateIndex = (h >> 10) & 3;
    // Free-format streams (bitrate index 0) give no frame length to follow, so they count as
    // garbage like the reserved values.
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3 ||
        (h & 3) == 2)
        return std::nullopt;

    static constexpr int kBitratesV1[15] = {0,   32,  40,  48,  56,  64,  80, 96,
                                            112, 128, 160, 192, 224, 256, 320};
    static constexpr int kBitratesV2[15] = {0,  8,  16, 24,  32,  40,  48, 56,
                                            64, 80, 96, 112, 128, 144, 160};
    static constexpr int kRates[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    const bool mpeg1 = version == 3;
    const bool mono = ((h >> 6) & 3) == 3;
    const int bitrate = (mpeg1 ? kBitratesV1 : kBitratesV2)[bitrateIndex] * 1000;

    FrameHeader f;
    f.stream = h & 0xFFFE0C00u;
    f.sampleRate = kRates[version][rateIndex];
    f.samples = mpeg1 ? 1152 : 576;
    f.length = static_cast<size_t>((mpeg1 ? 144 : 72) * bitrate / f.sampleRate) + ((h >> 9) & 1);
    f.sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    f.crc = ((h >> 16) & 1) == 0;
    return f;
}

// Where the audio starts: after any ID3v2 tags (some files carry more than one).
size_t SkipId3v2(std::string_view data) {
    size_t pos = 0;
    while (data.size() - pos >= 10 && data.substr(pos, 3) == "ID3") {
        const uint8_t flags = Byte(data, pos + 5);
        uint32_t size = 0;
        for (size_t i = 6; i < 10; ++i) {
            const uint8_t b = Byte(data, pos + i);
            if (b & 0x80) return pos;  // not a syncsafe size, so no tag
            size = (size << 7) | b;
        }
        const size_t total = size_t{10} + size + ((flags & 0x10) ? 10 : 0);
        if (total > data.size() - pos) return data.size();
        pos += total;
    }
    return pos;
}

struct InfoFrame {
    std::optional<uint32_t> frames;  // audio frames, the Info frame itself not counted
    uint32_t trimmed = 0;            // encoder delay plus padding, in samples
};

// The Xing/Info tag (with LAME's extension) that encoders put in the first frame's audio data.
std::optional<InfoFrame> ReadInfoFrame(std::string_view data, size_t pos, const FrameHeader& f) {
    const std::string_view frame = data.substr(pos, f.length);
    const auto isTag = [&](size_t at) {
        if (frame.size() < at + 8) return false;
        const std::string_view tag = frame.substr(at, 4);
        return tag == "Xing" || tag == "Info";
    };
    // LAME puts the tag where it would be without a CRC even when the header announces one;
    // other writers put it after the CRC.
    size_t p = 4 + f.sideInfo;
    if (!isTag(p)) {
        if (!f.crc || !isTag(p + 2)) return std::nullopt;
        p += 2;
    }
    const uint32_t flags = Be32(frame, p + 4);
    p += 8;
    InfoFrame info;
    if (flags & 1) {
        if (frame.size() < p + 4) return info;
        info.frames = Be32(frame, p);
        p += 4;
    }
    if (flags & 2) p += 4;    // byte count
    if (flags & 4) p += 100;  // seek table
    if (flags & 8) p += 4;    // quality
    // LAME's extension (FFmpeg writes the same layout): a 9-byte encoder name, then at 21 the
    // delay and the padding, 12 bits each.
    if (frame.size() < p + 24) return info;
    const std::string_view encoder = frame.substr(p, 4);
    if (encoder == "LAME" || encoder == "L3.9" || encoder == "Lavf" || encoder == "Lavc") {
        const uint32_t a = Byte(frame, p + 21), b = Byte(frame, p + 22), c = Byte(frame, p + 23);
        info.trimmed = ((a << 4) | (b >> 4)) + (((b & 15) << 8) | c);
    }
    return info;
}

}  // namespace

float Mp3LengthOfBytes(std::string_view data) {
    if (data.size() >= 128 && data.substr(data.size() - 128, 3) == "TAG")
        data.remove_suffix(128);  // ID3v1
    size_t pos = SkipId3v2(data);

    std::optional<FrameHeader> first;
    uint64_t samples = 0;
    uint32_t trimmed = 0;
    // Whether pos is where an accepted frame ended. A sync word found by searching may lie in
    // garbage, so such a frame counts only when another frame of the stream (or the end) follows.
    bool following = false;
    while (pos < data.size()) {
        const auto f = ParseHeader(data, pos);
        bool accept = f && (!first || f->stream == first->stream) && f->length <= data.size() - pos;
        if (accept && !following) {
            const size_t next = pos + f->length;
            const auto n = ParseHeader(data, next);
            accept = next == data.size() || (n && n->stream == f->stream);
        }
        if (!accept) {
            following = false;
            ++pos;
            continue;
        }
        following = true;
        if (!first) {
            first = f;
            if (const auto info = ReadInfoFrame(data, pos, *f)) {
                trimmed = info->trimmed;
                if (info->frames && *info->frames > 0) {
                    samples = uint64_t{*info->frames} * uint64_t(f->samples);
                    break;
                }
                pos += f->length;  // the Info frame holds no audio
                continue;
            }
        }
        samples += uint64_t(f->samples);
        pos += f->length;
    }
    if (!first || samples <= trimmed) return 0.f;
    return static_cast<float>(static_cast<double>(samples - trimmed) / first->sampleRate);
}

float ReadMp3Length(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0.f;
    StdioFile in(path);
    std::string bytes;
    if (!in.ReadRest(bytes)) return 0.f;
    return Mp3LengthOfBytes(bytes);
}

}  // namespace engine
