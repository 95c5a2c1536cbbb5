#include "engine/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using engine::DoubleText;
using engine::FloatText;
using engine::ParseDouble;

// std::bit_cast, which Emscripten 3.1.6's libc++ does not have.
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// Where the standard library has floating-point to_chars, it is the reference for every byte.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
constexpr bool kHaveStdToChars = true;
template <class T>
std::string StdText(T v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
#else
constexpr bool kHaveStdToChars = false;
template <class T>
std::string StdText(T) {
    return "";
}
#endif

struct FloatCase {
    float value;
    const char* text;
};

TEST(NumberText, FloatsPrintTheShortestTextThatReadsBack) {
    const FloatCase cases[] = {
        {0.1f, "0.1"},
        {0.65f, "0.65"},
        {5.12f, "5.12"},
        {1.0f, "1"},
        {-2.5f, "-2.5"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {100.0f, "100"},
        {123456.0f, "123456"},
        {1e10f, "1e+10"},
        {0.001f, "0.001"},
        {0.0001f, "1e-04"},
        {1.0f / 3.0f, "0.33333334"},
        {16777216.0f, "16777216"},
        {134217728.0f, "134217728"},  // the shortest digits would be 13421773
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::numeric_limits<float>::quiet_NaN(), "nan"},
    };
    for (const FloatCase& c : cases)
        EXPECT_EQ(FloatText(c.value), c.text) << "bits " << BitCast<uint32_t>(c.value);
}

struct DoubleCase {
    double value;
    const char* text;
};

TEST(NumberText, DoublesPrintTheShortestTextThatReadsBack) {
    const DoubleCase cases[] = {
        {0.1, "0.1"},
        {0.3, "0.3"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1.466667, "1.466667"},
        {10.0, "10"},
        {2.5, "2.5"},
        {-0.0, "-0"},
        {1e22, "1e+22"},
        {1e21, "1e+21"},
        {123456789012.0, "123456789012"},
        {1.2345678901234568e20, "123456789012345683968"},  // plain: every digit of the value
        {1e-7, "1e-07"},
        {5e-324, "5e-324"},
        {1.0 / 3.0, "0.3333333333333333"},
        {9007199254740992.0, "9007199254740992"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::min(), "2.2250738585072014e-308"},
        {std::ldexp(1.0, -1022) * 3, "6.675221575521604e-308"},
    };
    for (const DoubleCase& c : cases)
        EXPECT_EQ(DoubleText(c.value), c.text) << "bits " << BitCast<uint64_t>(c.value);
}

// Random bit patterns of every exponent: the text reads back as the value with the C library's
// reader, and it is the standard library's text where that exists.
TEST(NumberText, RandomFloatsAndDoublesReadBackExactly) {
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 50000; ++i) {
        const uint64_t bits = random();
        const float f = BitCast<float>(static_cast<uint32_t>(bits));
        const double d = BitCast<double>(bits);
        if (std::isfinite(f)) {
            const std::string text = FloatText(f);
            ASSERT_EQ(BitCast<uint32_t>(std::strtof(text.c_str(), nullptr)), BitCast<uint32_t>(f))
                << text;
            if (kHaveStdToChars) {
                ASSERT_EQ(text, StdText(f));
            }
        }
        if (std::isfinite(d)) {
            const std::string text = DoubleText(d);
            ASSERT_EQ(BitCast<uint64_t>(std::strtod(text.c_str(), nullptr)), bits) << text;
            ASSERT_EQ(ParseDouble(text).value_or(1.5), d) << text;
            if (kHaveStdToChars) {
                ASSERT_EQ(text, StdText(d));
            }
        }
    }
}

// Values that sit where the shortest text is hardest to find: powers of two (the gap below is
// half the gap above), both sides of every power of ten, and the whole-number range.
TEST(NumberText, EdgesOfPowersOfTwoAndTenReadBackExactly) {
    auto check = [](double d) {
        const std::string text = DoubleText(d);
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
        if (kHaveStdToChars) {
            ASSERT_EQ(text, StdText(d));
        }
        const float f = static_cast<float>(d);
        if (std::isfinite(f) && f != 0.0f) {
            const std::string ftext = FloatText(f);
            ASSERT_EQ(std::strtof(ftext.c_str(), nullptr), f) << ftext;
            if (kHaveStdToChars) {
                ASSERT_EQ(ftext, StdText(f));
            }
        }
    };
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        check(p);
        check(std::nextafter(p, 0.0));
        check(std::nextafter(p, 2 * p));
    }
    for (int e = -323; e <= 308; ++e) {
        const double p = std::strtod(("1e" + std::to_string(e)).c_str(), nullptr);
        check(p);
        check(std::nextafter(p, 0.0));
        check(std::nextafter(p, 10 * p));
    }
    for (double whole = 1; whole < 1e25; whole = whole * 3 + 1)
        check(whole);
}

struct ParseCase {
    const char* text;
    double value;
};

TEST(NumberText, ParseReadsDecimalsToTheNearestDouble) {
    const ParseCase cases[] = {
        {"0", 0.0},
        {"-0", -0.0},
        {"0.000", 0.0},
        {"1", 1.0},
        {"1.", 1.0},
        {".5", 0.5},
        {"-2.5", -2.5},
        {"0.1", 0.1},
        {"000123.4500", 123.45},
        {"1e3", 1000.0},
        {"1E+3", 1000.0},
        {"25e-1", 2.5},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"4.9406564584124654e-324", 5e-324},
        // Just above and below half the smallest double (the last one within a hair of it).
        {"2.4703282292062328e-324", 5e-324},
        {"2.4703282292062327e-324", 0.0},
        {"2."
         "47032822920623272088284396434110686182529901307162382212792841250337753635104375932649918"
         "18"
         "0817e-324",
         0.0},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        // Halfway between 1 and the next double: even (1); a little above: the next.
        {"1.00000000000000011102230246251565404236316680908203125", 1.0},
        {"1.000000000000000111022302462515654042363166809082031250001", std::nextafter(1.0, 2.0)},
        // Just below halfway between 1 and the double before it.
        {"0.9999999999999999444888487687421729788", std::nextafter(1.0, 0.0)},
    };
    for (const ParseCase& c : cases) {
        const std::optional<double> got = ParseDouble(c.text);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(BitCast<uint64_t>(*got), BitCast<uint64_t>(c.value)) << c.text;
    }
}

TEST(NumberText, ParseRefusesWhatIsNotOneFiniteDecimal) {
    for (const char* text : {"",      "-",     ".",   "-.",    "e5",      "1e",      "1e+",  "1e-",
                             "+1",    " 1",    "1 ",  "1,5",   "0x10",    "inf",     "-inf", "nan",
                             "1.2.3", "1e5.0", "--1", "1e400", "1.8e308", "-1.8e308"})
        EXPECT_FALSE(ParseDouble(text).has_value()) << "\"" << text << "\"";
}

// Halfway cases decide on digits far beyond the first 780: the one nonzero digit at the end of
// a thousand zeros still rounds up.
TEST(NumberText, ParseKeepsTheWeightOfDigitsBeyondTheFirstHundreds) {
    const std::string half = "1.00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(ParseDouble(half + std::string(1000, '0')).value(), 1.0);
    EXPECT_EQ(ParseDouble(half + std::string(1000, '0') + "1").value(), std::nextafter(1.0, 2.0));
    const std::string many = "1" + std::string(400, '0') + "e-400";
    EXPECT_EQ(ParseDouble(many).value(), 1.0);
}

// Random decimals of every length and exponent read as the C library's reader reads them.
TEST(NumberText, ParseAgreesWithTheCLibraryOnRandomDecimals) {
    std::mt19937_64 random(77);
    for (int i = 0; i < 40000; ++i) {
        std::string text;
        if (random() % 2) text += '-';
        const int digits = 1 + static_cast<int>(random() % 30);
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        text += "e" + std::to_string(static_cast<int>(random() % 700) - 350);
        const double expected = std::strtod(text.c_str(), nullptr);
        const std::optional<double> got = ParseDouble(text);
        if (std::isinf(expected)) {
            EXPECT_FALSE(got.has_value()) << text;
        } else {
            ASSERT_TRUE(got.has_value()) << text;
            ASSERT_EQ(BitCast<uint64_t>(*got), BitCast<uint64_t>(expected)) << text;
        }
    }
}

}  // namespace
