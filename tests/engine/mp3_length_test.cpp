// MP3 lengths from frame headers, on streams put together here frame by frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/mp3_length.h"

namespace {

enum class Mpeg { k1, k2, k25 };

struct FrameSpec {
    Mpeg version = Mpeg::k1;
    int bitrateIndex = 9;  // 128 kbit/s for MPEG-1, 80 for MPEG-2 and 2.5
    int rateIndex = 0;     // 44.1 kHz for MPEG-1, 22.05 for MPEG-2, 11.025 for MPEG-2.5
    bool padding = false;
    bool mono = false;
    bool crc = false;
    int layer = 1;     // the header's code: 1 is layer III
    int emphasis = 0;  // 2 is reserved
};

uint32_t HeaderWord(const FrameSpec& s) {
    const uint32_t version = s.version == Mpeg::k1 ? 3 : s.version == Mpeg::k2 ? 2 : 0;
    return 0xFFE00000u | (version << 19) | (uint32_t(s.layer) << 17) | (s.crc ? 0 : 1u << 16) |
           (uint32_t(s.bitrateIndex) << 12) | (uint32_t(s.rateIndex) << 10) |
           (s.padding ? 1u << 9 : 0) | (s.mono ? 3u << 6 : 0) | uint32_t(s.emphasis);
}

// Frame lengths worked out by hand rather than with the formula under test.
size_t FrameLength(const FrameSpec& s) {
    if (s.bitrateIndex == 15) return 417;  // no valid frame: any size will do
    if (s.version == Mpeg::k1 && s.bitrateIndex == 9 && s.rateIndex == 0) return 417 + s.padding;
    if (s.version == Mpeg::k1 && s.bitrateIndex == 5 && s.rateIndex == 2) return 288 + s.padding;
    if (s.version == Mpeg::k2 && s.bitrateIndex == 9 && s.rateIndex == 0) return 261 + s.padding;
    if (s.version == Mpeg::k25 && s.bitrateIndex == 1 && s.rateIndex == 2) return 72 + s.padding;
    ADD_FAILURE() << "no length worked out for this frame";
    return 0;
}

std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

void PutBe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// A frame whose audio data is a byte pattern with no sync word in it.
std::string Frame(const FrameSpec& s) {
    std::string f(FrameLength(s), '\x55');
    PutBe32(f, 0, HeaderWord(s));
    return f;
}

// Frames of alternating padding, as an encoder writes them to hold a bitrate.
std::string Frames(int count, FrameSpec s = {}) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        s.padding = i % 3 == 1;
        out += Frame(s);
    }
    return out;
}

struct InfoSpec {
    const char* tag = "Xing";
    std::optional<uint32_t> frames = std::nullopt;
    bool bytes = false, toc = false, quality = false;
    std::optional<std::pair<int, int>> lame = std::nullopt;  // encoder delay and padding
    bool afterCrc = false;  // in a frame with a CRC, the tag after it (LAME writes it in its place)
};

// A first frame holding a Xing/Info tag after the side information, and LAME's extension.
std::string InfoFrame(const FrameSpec& s, const InfoSpec& info) {
    std::string f(FrameLength(s), '\0');
    PutBe32(f, 0, HeaderWord(s));
    const bool mpeg1 = s.version == Mpeg::k1;
    size_t p =
        4 + (s.crc && info.afterCrc ? 2 : 0) + (mpeg1 ? (s.mono ? 17 : 32) : (s.mono ? 9 : 17));
    f.replace(p, 4, info.tag);
    const uint32_t flags =
        (info.frames ? 1 : 0) | (info.bytes ? 2 : 0) | (info.toc ? 4 : 0) | (info.quality ? 8 : 0);
    PutBe32(f, p + 4, flags);
    p += 8;
    if (info.frames) {
        PutBe32(f, p, *info.frames);
        p += 4;
    }
    if (info.bytes) {
        PutBe32(f, p, 0xFFFBFFFB);  // sync-like values must not matter
        p += 4;
    }
    if (info.toc) {
        f.replace(p, 100, std::string(100, '\xFF'));
        p += 100;
    }
    if (info.quality) {
        PutBe32(f, p, 57);
        p += 4;
    }
    if (info.lame) {
        f.replace(p, 9, "LAME3.100");
        const auto [delay, pad] = *info.lame;
        f[p + 21] = static_cast<char>(delay >> 4);
        f[p + 22] = static_cast<char>(((delay & 15) << 4) | (pad >> 8));
        f[p + 23] = static_cast<char>(pad & 255);
    }
    return f;
}

std::string Id3v2(size_t bodySize, bool footer = false) {
    std::string t = "ID3" + Bytes({4, 0, footer ? 0x10 : 0});
    for (int shift = 21; shift >= 0; shift -= 7)
        t.push_back(static_cast<char>((bodySize >> shift) & 0x7F));
    // The body holds frames (a tag may embed a clip): the tag's size, not a search, must skip it.
    std::string body;
    while (body.size() + FrameLength({}) <= bodySize)
        body += Frame({});
    body.resize(bodySize, '\0');
    return t + body + (footer ? "3DI" + t.substr(3, 7) : "");
}

// Bytes that are no stream, with sync bytes in them: 0xFF 0xFB starts a valid-looking header.
std::string Garbage(size_t n) {
    std::string g;
    for (size_t i = 0; i < n; ++i)
        g.push_back(static_cast<char>(i % 7 == 0 ? 0xFF : (i * 37 + 11) & 0xFF));
    if (n >= 6) g.replace(2, 4, Bytes({0xFF, 0xFB, 0x90, 0x00}));
    return g;
}

std::string Id3v1() {
    return "TAG" + std::string(125, '\xFF');
}

constexpr double kMpeg1Frame = 1152.0 / 44100;  // 128 kbit/s, 44.1 kHz

struct LengthCase {
    const char* name;
    std::string bytes;
    double seconds;
};

std::vector<LengthCase> Cases() {
    const FrameSpec stereo1{}, mono1{.mono = true}, crc1{.crc = true};
    const FrameSpec mpeg2{.version = Mpeg::k2, .bitrateIndex = 9, .rateIndex = 0};
    const FrameSpec mpeg2mono{.version = Mpeg::k2, .bitrateIndex = 9, .rateIndex = 0, .mono = true};
    const FrameSpec mpeg25{.version = Mpeg::k25, .bitrateIndex = 1, .rateIndex = 2};
    const FrameSpec mpeg1at32k{.bitrateIndex = 5, .rateIndex = 2};
    const std::string hundred = Frames(100);
    return {
        {"empty", "", 0},
        {"text", "not an mp3 file at all, just words", 0},
        {"garbage with sync words", Garbage(5000), 0},
        {"all ones", std::string(4096, '\xFF'), 0},
        {"a lone header", hundred.substr(0, 4), 0},
        {"cbr frames", hundred, 100 * kMpeg1Frame},
        {"one frame", Frame(stereo1), kMpeg1Frame},
        {"mono frames", Frames(40, mono1), 40 * kMpeg1Frame},
        {"frames with crc", Frames(40, crc1), 40 * kMpeg1Frame},
        {"mpeg1 at 32 kHz", Frames(50, mpeg1at32k), 50 * 1152.0 / 32000},
        {"mpeg2 at 22.05 kHz", Frames(50, mpeg2), 50 * 576.0 / 22050},
        {"mpeg2.5 at 8 kHz", Frames(50, mpeg25), 50 * 576.0 / 8000},
        {"id3v2 tag first", Id3v2(1000) + hundred, 100 * kMpeg1Frame},
        {"id3v2 tag with footer, then another", Id3v2(333, true) + Id3v2(1000) + hundred,
         100 * kMpeg1Frame},
        {"two id3v2 tags", Id3v2(50) + Id3v2(70) + hundred, 100 * kMpeg1Frame},
        {"id3v2 tag longer than the file", Id3v2(100000).substr(0, 500) + hundred, 0},
        {"id3v1 tag last", hundred + Id3v1(), 100 * kMpeg1Frame},
        {"one frame and id3v1", Frame(stereo1) + Id3v1(), kMpeg1Frame},
        {"garbage first", Garbage(999) + hundred, 100 * kMpeg1Frame},
        {"garbage between frames", Frames(30) + Garbage(313) + Frames(70), 100 * kMpeg1Frame},
        {"garbage last", hundred + Garbage(313), 100 * kMpeg1Frame},
        {"last frame cut short", hundred + Frame(stereo1).substr(0, 200), 100 * kMpeg1Frame},
        {"cut inside the header", hundred + Frame(stereo1).substr(0, 3), 100 * kMpeg1Frame},
        {"frames of another stream are garbage", Frames(60) + Frames(30, mpeg2) + Frames(40),
         100 * kMpeg1Frame},
        {"layer ii frames", Frames(20, {.layer = 2}), 0},
        {"reserved emphasis", Frames(20, {.emphasis = 2}), 0},
        {"bad bitrate index", Frames(20, {.bitrateIndex = 15}), 0},
        {"xing frame count", InfoFrame(stereo1, {.frames = 1000}) + Frames(10), 1000 * kMpeg1Frame},
        {"xing with every field and lame delay",
         InfoFrame(stereo1, {.frames = 200,
                             .bytes = true,
                             .toc = true,
                             .quality = true,
                             .lame = std::pair{576, 1000}}) +
             Frames(200),
         (200 * 1152.0 - 1576) / 44100},
        {"info frame in a mono stream",
         InfoFrame(mono1, {.tag = "Info", .frames = 80, .lame = std::pair{576, 1200}}) +
             Frames(80, mono1),
         (80 * 1152.0 - 1776) / 44100},
        {"info frame with a crc, tag in its place",
         InfoFrame(crc1, {.tag = "Info", .frames = 30}) + Frames(30, crc1), 30 * kMpeg1Frame},
        {"info frame with a crc, tag after it",
         InfoFrame(crc1, {.tag = "Info", .frames = 30, .afterCrc = true}) + Frames(30, crc1),
         30 * kMpeg1Frame},
        // The page's data package holds each sound's Info frame alone (tools/web/sounds.mjs).
        {"info frame alone",
         InfoFrame(mono1, {.tag = "Info", .frames = 80, .lame = std::pair{576, 1200}}),
         (80 * 1152.0 - 1776) / 44100},
        {"xing frame in mpeg2 mono",
         InfoFrame(mpeg2mono, {.frames = 500, .lame = std::pair{576, 100}}) + Frames(5, mpeg2mono),
         (500 * 576.0 - 676) / 22050},
        {"xing frame after id3v2", Id3v2(100) + InfoFrame(stereo1, {.frames = 60}) + Frames(60),
         60 * kMpeg1Frame},
        {"xing without a count: the frames are counted, the xing frame not",
         InfoFrame(stereo1, {.toc = true, .lame = std::pair{576, 300}}) + Frames(25),
         (25 * 1152.0 - 876) / 44100},
        {"xing count of zero: the frames are counted",
         InfoFrame(stereo1, {.frames = 0}) + Frames(25), 25 * kMpeg1Frame},
        {"trim longer than the audio",
         InfoFrame(stereo1, {.frames = 1, .lame = std::pair{4000, 4000}}), 0},
        {"xing tag at the wrong offset is audio",
         [&] {
             // A mono frame's tag offset read as a stereo frame's: no tag, so a plain frame.
             std::string f = InfoFrame(mono1, {.frames = 999});
             PutBe32(f, 0, HeaderWord(stereo1));
             return f + Frames(9);
         }(),
         10 * kMpeg1Frame},
    };
}

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.name;
}

class Mp3LengthCases : public testing::TestWithParam<LengthCase> {};

TEST_P(Mp3LengthCases, SecondsFromFrames) {
    const LengthCase& c = GetParam();
    EXPECT_NEAR(engine::Mp3LengthOfBytes(c.bytes), c.seconds, 1e-5) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Streams, Mp3LengthCases, testing::ValuesIn(Cases()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// Every prefix of a stream with tags and an Info frame: never a read past the end (the
// sanitizer builds see it), never more than the whole.
TEST(Mp3Length, EveryPrefixStaysInBounds) {
    const std::string full = Id3v2(40) +
                             InfoFrame({}, {.frames = 12, .lame = std::pair{576, 500}}) +
                             Frames(12) + Id3v1();
    const float whole = engine::Mp3LengthOfBytes(full);
    EXPECT_NEAR(whole, (12 * 1152.0 - 1076) / 44100, 1e-5);
    for (size_t n = 0; n < full.size(); ++n) {
        // A copy of exactly n bytes, so a read past the end is a read past an allocation.
        const std::string prefix = full.substr(0, n);
        const float seconds = engine::Mp3LengthOfBytes(prefix);
        ASSERT_GE(seconds, 0.f) << n;
        ASSERT_LE(seconds, whole + 1e-5f) << n;
    }
}

TEST(Mp3Length, ReadsFiles) {
    const auto dir = std::filesystem::path(testing::TempDir()) / "mp3_length_test";
    std::filesystem::create_directories(dir);
    const auto path = (dir / "clip.mp3").string();
    {
        std::ofstream out(path, std::ios::binary);
        const std::string bytes = Id3v2(64) + Frames(77);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    EXPECT_NEAR(engine::ReadMp3Length(path), 77 * kMpeg1Frame, 1e-5);
    EXPECT_EQ(engine::ReadMp3Length((dir / "missing.mp3").string()), 0.f);
    EXPECT_EQ(engine::ReadMp3Length(dir.string()), 0.f);  // a folder is no file
    std::filesystem::remove_all(dir);
}

}  // namespace
