// The strict UTF-8 check that keeps outside text from the JSON writer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/utf8.h"

namespace {

// Tests engine::InvalidUtf8Offset and engine::IsValidUtf8 in two ways. A table of hand-picked
// strings at the borders of the encoding pins the offset of the first fault, with npos for a
// string that has none. A sweep over generated byte sequences then asks nlohmann's dump() for its
// verdict on the same bytes, and counts the well-formed ones so that two checkers wrong in the
// same way would still be noticed.
constexpr size_t kValid = std::string_view::npos;

// The offset is where the broken sequence starts, not the byte at which it breaks: 解锁 takes six
// bytes, so with C3 and a parenthesis after it the answer is 6, the place of C3. The text is a
// std::string because one case holds a zero byte.
struct Utf8Case {
    const char* name;
    std::string text;
    size_t offset;  // of the first fault, or kValid
};

class Utf8Cases : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Cases, FirstFaultIsFound) {
    const Utf8Case& c = GetParam();
    EXPECT_EQ(engine::InvalidUtf8Offset(c.text), c.offset) << c.name;
    EXPECT_EQ(engine::IsValidUtf8(c.text), c.offset == kValid) << c.name;
}

// Cases sit on both sides of a border: ED 9F BF is U+D7FF and passes, ED A0 80 would be U+D800 and
// fails. The literal before "A" is split because A would otherwise be read as part of the hex
// escape.
INSTANTIATE_TEST_SUITE_P(Cases, Utf8Cases,
                         testing::Values(Utf8Case{"empty", "", kValid},
                                         Utf8Case{"ascii", "chick_red", kValid},
                                         Utf8Case{"nul byte", std::string("a\0b", 3), kValid},
                                         Utf8Case{"chinese", "装备上限提升至12级", kValid},
                                         Utf8Case{"two bytes", "\xC3\xA9", kValid},
                                         Utf8Case{"last before surrogates", "\xED\x9F\xBF", kValid},
                                         Utf8Case{"first after surrogates", "\xEE\x80\x80", kValid},
                                         Utf8Case{"four bytes", "\xF0\x9F\x98\x80", kValid},
                                         Utf8Case{"highest code point", "\xF4\x8F\xBF\xBF", kValid},
                                         Utf8Case{"byte FF", "chick\xFF", 5},
                                         Utf8Case{"byte FE", "\xFE", 0},
                                         Utf8Case{"stray continuation", "ab\x80", 2},
                                         Utf8Case{"overlong nul C0", "\xC0\x80", 0},
                                         Utf8Case{"overlong C1", "x\xC1\xBF", 1},
                                         Utf8Case{"overlong three bytes", "\xE0\x80\x80", 0},
                                         Utf8Case{"overlong three bytes high", "\xE0\x9F\xBF", 0},
                                         Utf8Case{"overlong four bytes", "\xF0\x8F\xBF\xBF", 0},
                                         Utf8Case{"high surrogate", "\xED\xA0\x80", 0},
                                         Utf8Case{"low surrogate", "ok\xED\xBF\xBF", 2},
                                         Utf8Case{"above U+10FFFF", "\xF4\x90\x80\x80", 0},
                                         Utf8Case{"lead F5", "\xF5\x80\x80\x80", 0},
                                         Utf8Case{"cut short at the end", "任\xE5\x8A", 3},
                                         Utf8Case{"four bytes cut short", "\xF0\x9F\x98", 0},
                                         Utf8Case{"continuation missing mid-text",
                                                  "\xE4\xB8"
                                                  "A",
                                                  0},
                                         Utf8Case{"fault after valid text", "解锁\xC3(", 6}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // gtest wants letters, digits and underscores here, so "above
                             // U+10FFFF" becomes above_U_10FFFF. Case names must still differ
                             // after this.
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// The JSON writer is the reader this check guards, so the two must agree: on every pair of
// bytes, on every lead and second byte of three and of four (the later bytes at the edges of the
// continuation range).
bool WriterAccepts(const std::string& text) {
    // dump() uses the strict error handler by default, which throws on ill-formed UTF-8.
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

// Writes the bytes as decimal numbers, so C3 28 reads "195 40 ". The cast keeps bytes from 80 up
// from coming out negative where char is signed.
std::string Hex(const std::string& s) {
    std::string hex;
    for (const char c : s)
        hex += std::to_string(static_cast<unsigned char>(c)) + " ";
    return hex;
}

TEST(Utf8, AgreesWithTheJsonWriter) {
    int disagreements = 0, valid = 0;
    auto check = [&](const std::string& s) {
        const bool ours = engine::IsValidUtf8(s);
        valid += ours ? 1 : 0;
        // The increment runs only on a mismatch. Counting goes on past five, but no more failures
        // are printed, so a broad mismatch does not flood the output.
        if (ours != WriterAccepts(s) && ++disagreements <= 5)
            ADD_FAILURE() << "disagree on " << Hex(s) << "(ours " << ours << ")";
    };
    const char edges[] = {'\x00', '\x7F', '\x80', '\xBF', '\xC0', '\xFF'};
    for (int a = 0x80; a < 0x100; ++a)
        for (int b = 0; b < 0x100; ++b) {
            const char lead = static_cast<char>(a), second = static_cast<char>(b);
            check({lead, second});
            for (const char e : edges) {
                if (a >= 0xE0) check({lead, second, e});
                if (a >= 0xF0) check({lead, second, e, '\x80'});
            }
        }
    EXPECT_EQ(disagreements, 0);
    // Well formed: two bytes C2-DF x 64 tails; three bytes (two edges inside the continuation
    // range) 2 x (32 + 12 x 64 + 32 + 2 x 64); four bytes 2 x (48 + 3 x 64 + 16).
    EXPECT_EQ(valid, 30 * 64 + 2 * (32 + 12 * 64 + 32 + 2 * 64) + 2 * (48 + 3 * 64 + 16));
}

}  // namespace
