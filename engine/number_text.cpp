#include "engine/number_text.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {
namespace {

// std::bit_cast, which Emscripten 3.1.6's libc++ does not have.
template <class To, class From>
To BitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// An unsigned integer of up to kWords 32-bit words, little end first: enough for every exact
// quantity below (the largest is a 780-digit decimal times 2^1140, about 3800 bits).
class Big {
  public:
    static constexpr int kWords = 136;

    explicit Big(uint64_t v = 0) {
        w_[0] = static_cast<uint32_t>(v);
        w_[1] = static_cast<uint32_t>(v >> 32);
        n_ = w_[1] ? 2 : (w_[0] ? 1 : 0);
    }
    // Only the words in use are copied (the storage is large and mostly idle).
    Big(const Big& o) : n_(o.n_) {
        std::memcpy(w_, o.w_, sizeof(uint32_t) * static_cast<size_t>(n_));
    }
    Big& operator=(const Big& o) {
        n_ = o.n_;
        std::memcpy(w_, o.w_, sizeof(uint32_t) * static_cast<size_t>(n_));
        return *this;
    }

    bool IsZero() const { return n_ == 0; }

    int BitLength() const {
        return n_ == 0 ? 0 : 32 * (n_ - 1) + static_cast<int>(std::bit_width(w_[n_ - 1]));
    }

    void MulSmall(uint32_t m) {
        uint64_t carry = 0;
        for (int i = 0; i < n_; ++i) {
            const uint64_t t = static_cast<uint64_t>(w_[i]) * m + carry;
            w_[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) Push(static_cast<uint32_t>(carry));
    }

    void AddSmall(uint32_t a) {
        uint64_t carry = a;
        for (int i = 0; i < n_ && carry; ++i) {
            const uint64_t t = static_cast<uint64_t>(w_[i]) + carry;
            w_[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        if (carry) Push(static_cast<uint32_t>(carry));
    }

    void MulPow10(int k) {
        for (; k >= 9; k -= 9)
            MulSmall(1'000'000'000u);
        static constexpr uint32_t kSmall[] = {1,      10,      100,      1000,     10000,
                                              100000, 1000000, 10000000, 100000000};
        if (k > 0) MulSmall(kSmall[k]);
    }

    void ShiftLeft(int bits) {
        if (n_ == 0 || bits == 0) return;
        const int words = bits / 32, rest = bits % 32;
        if (n_ + words + 1 > kWords) std::abort();  // beyond the sizes this file asks for
        w_[n_ + words] = 0;
        if (rest == 0) {
            for (int i = n_ - 1; i >= 0; --i)
                w_[i + words] = w_[i];
        } else {
            for (int i = n_ - 1; i >= 0; --i) {
                w_[i + words + 1] |= w_[i] >> (32 - rest);
                w_[i + words] = w_[i] << rest;
            }
        }
        for (int i = 0; i < words; ++i)
            w_[i] = 0;
        n_ += words + 1;
        Trim();
    }

    void ShiftRightOne() {
        for (int i = 0; i < n_; ++i)
            w_[i] = (w_[i] >> 1) | (i + 1 < n_ ? w_[i + 1] << 31 : 0);
        Trim();
    }

    void Add(const Big& o) {
        uint64_t carry = 0;
        const int n = n_ > o.n_ ? n_ : o.n_;
        for (int i = 0; i < n; ++i) {
            const uint64_t t =
                static_cast<uint64_t>(i < n_ ? w_[i] : 0) + (i < o.n_ ? o.w_[i] : 0) + carry;
            w_[i] = static_cast<uint32_t>(t);
            carry = t >> 32;
        }
        n_ = n;
        if (carry) Push(static_cast<uint32_t>(carry));
    }

    // *this -= o, where o <= *this.
    void Sub(const Big& o) {
        int64_t borrow = 0;
        for (int i = 0; i < n_; ++i) {
            int64_t t = static_cast<int64_t>(w_[i]) - (i < o.n_ ? o.w_[i] : 0) - borrow;
            borrow = t < 0;
            if (borrow) t += int64_t{1} << 32;
            w_[i] = static_cast<uint32_t>(t);
        }
        Trim();
    }

    friend int Compare(const Big& a, const Big& b) {
        if (a.n_ != b.n_) return a.n_ < b.n_ ? -1 : 1;
        for (int i = a.n_ - 1; i >= 0; --i)
            if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
        return 0;
    }

    // *this /= d; returns the remainder.
    uint32_t DivSmall(uint32_t d) {
        uint64_t rest = 0;
        for (int i = n_ - 1; i >= 0; --i) {
            const uint64_t t = (rest << 32) | w_[i];
            w_[i] = static_cast<uint32_t>(t / d);
            rest = t % d;
        }
        Trim();
        return static_cast<uint32_t>(rest);
    }

  private:
    void Push(uint32_t v) {
        if (n_ == kWords) std::abort();
        w_[n_++] = v;
    }
    void Trim() {
        while (n_ > 0 && w_[n_ - 1] == 0)
            --n_;
    }

    uint32_t w_[kWords];  // words from n_ on are not kept
    int n_ = 0;
};

int Compare(const Big& a, const Big& b);

// a + b compared with c.
int CompareSum(const Big& a, const Big& b, const Big& c) {
    Big sum = a;
    sum.Add(b);
    return Compare(sum, c);
}

// The shortest digits of f * 2^e (f > 0) that read back as it under round-to-nearest-even:
// value ~ 0.d1 d2 ... dn * 10^k. The free-format digit generation of Steele & White, with
// Burger & Dybvig's exact set-up: r / s is the remaining value, m_plus / s and m_minus / s the
// distances to the halfway points beside it, all scaled to integers.
struct Digits {
    char d[24];
    int n = 0;
    int k = 0;
};

Digits Shortest(uint64_t f, int e, bool lowerGapHalf) {
    const bool even = (f & 1) == 0;  // a halfway text then reads back as this value
    Big r(f), s(1), mPlus(1), mMinus(1);
    if (e >= 0) {
        r.ShiftLeft(e + (lowerGapHalf ? 2 : 1));
        s = Big(lowerGapHalf ? 4 : 2);
        mPlus.ShiftLeft(e + (lowerGapHalf ? 1 : 0));
        mMinus.ShiftLeft(e);
    } else {
        r.ShiftLeft(lowerGapHalf ? 2 : 1);
        s.ShiftLeft(-e + (lowerGapHalf ? 2 : 1));
        if (lowerGapHalf) mPlus = Big(2);
    }
    // floor(x * log10(2)) for the binary exponent x of the leading bit: k is this plus one, or
    // one more (the correction below).
    const int x = e + static_cast<int>(std::bit_width(f)) - 1;
    int k = ((x * 78913) >> 18) + 1;
    if (k >= 0) {
        s.MulPow10(k);
    } else {
        r.MulPow10(-k);
        mPlus.MulPow10(-k);
        mMinus.MulPow10(-k);
    }
    // The upper halfway point must lie below 10^k (at it, when it reads back as the value).
    while (even ? CompareSum(r, mPlus, s) >= 0 : CompareSum(r, mPlus, s) > 0) {
        s.MulSmall(10);
        ++k;
    }
    Digits out;
    out.k = k;
    for (;;) {
        r.MulSmall(10);
        mPlus.MulSmall(10);
        mMinus.MulSmall(10);
        int digit = 0;
        while (Compare(r, s) >= 0) {
            r.Sub(s);
            ++digit;
        }
        const int low = Compare(r, mMinus);
        const bool closeBelow = even ? low <= 0 : low < 0;
        const int high = CompareSum(r, mPlus, s);
        const bool closeAbove = even ? high >= 0 : high > 0;
        if (!closeBelow && !closeAbove) {
            out.d[out.n++] = static_cast<char>('0' + digit);
            continue;
        }
        if (closeBelow && closeAbove) {
            // Both texts read back; the nearer one, the even digit on an exact tie.
            Big twice = r;
            twice.ShiftLeft(1);
            const int c = Compare(twice, s);
            if (c > 0 || (c == 0 && digit % 2 == 1)) ++digit;
        } else if (closeAbove) {
            ++digit;
        }
        out.d[out.n++] = static_cast<char>('0' + digit);
        return out;
    }
}

// The decimal digits of the whole number f * 2^e.
void AppendWhole(std::string& out, uint64_t f, int e) {
    Big v(e >= 0 ? f : f >> -e);
    if (e > 0) v.ShiftLeft(e);
    char digits[400];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v.DivSmall(10));
    } while (!v.IsZero());
    while (n > 0)
        out += digits[--n];
}

// Writes the digits of f * 2^e plain or scientific, whichever is shorter (plain on a tie). Plain
// text of a whole number longer than its shortest digits shows all its digits, as printf's %.0f
// would (1.2345678901234568e20 is "123456789012345683968", not "123456789012345680000").
void AppendDigits(std::string& out, bool negative, const Digits& g, uint64_t f, int e) {
    if (negative) out += '-';
    const int n = g.n;
    const int exp10 = g.k - 1;  // of the first digit
    const int expAbs = exp10 < 0 ? -exp10 : exp10;
    const int sciLength = n + (n > 1 ? 1 : 0) + 2 + (expAbs >= 100 ? 3 : 2);
    int plainLength;
    if (g.k <= 0)
        plainLength = 2 - g.k + n;  // "0." and zeros before the digits
    else if (g.k >= n)
        plainLength = g.k;  // the digits up to the point
    else
        plainLength = n + 1;
    if (plainLength <= sciLength) {
        if (g.k <= 0) {
            out += "0.";
            out.append(static_cast<size_t>(-g.k), '0');
            out.append(g.d, static_cast<size_t>(n));
        } else if (g.k > n) {
            AppendWhole(out, f, e);
        } else if (g.k == n) {
            out.append(g.d, static_cast<size_t>(n));
        } else {
            out.append(g.d, static_cast<size_t>(g.k));
            out += '.';
            out.append(g.d + g.k, static_cast<size_t>(n - g.k));
        }
        return;
    }
    out += g.d[0];
    if (n > 1) {
        out += '.';
        out.append(g.d + 1, static_cast<size_t>(n - 1));
    }
    out += 'e';
    out += exp10 < 0 ? '-' : '+';
    if (expAbs >= 100) out += static_cast<char>('0' + expAbs / 100);
    out += static_cast<char>('0' + expAbs / 10 % 10);
    out += static_cast<char>('0' + expAbs % 10);
}

// Everything but the digits, for a format of `mantissaBits` stored bits and the given bias.
template <class Bits>
void AppendBinary(std::string& out, Bits bits, int mantissaBits, int exponentBits) {
    const int totalBits = mantissaBits + exponentBits + 1;
    const bool negative = (bits >> (totalBits - 1)) & 1;
    const Bits mantissaMask = (Bits{1} << mantissaBits) - 1;
    const uint64_t stored = static_cast<uint64_t>(bits & mantissaMask);
    const int biased = static_cast<int>((bits >> mantissaBits) & ((Bits{1} << exponentBits) - 1));
    const int maxBiased = (1 << exponentBits) - 1;
    const int bias = (1 << (exponentBits - 1)) - 1;
    if (biased == maxBiased) {
        if (stored == 0) {
            out += negative ? "-inf" : "inf";
        } else {
            out += negative ? "-nan" : "nan";
        }
        return;
    }
    if (biased == 0 && stored == 0) {
        out += negative ? "-0" : "0";
        return;
    }
    uint64_t f;
    int e;
    bool lowerGapHalf;
    if (biased == 0) {
        f = stored;
        e = 1 - bias - mantissaBits;
        lowerGapHalf = false;
    } else {
        f = stored | (uint64_t{1} << mantissaBits);
        e = biased - bias - mantissaBits;
        // At a power of two the next value down is half as far as the next one up.
        lowerGapHalf = stored == 0 && biased > 1;
    }
    AppendDigits(out, negative, Shortest(f, e, lowerGapHalf), f, e);
}

}  // namespace

void AppendFloatText(std::string& out, float v) {
    AppendBinary(out, BitCast<uint32_t>(v), 23, 8);
}

void AppendDoubleText(std::string& out, double v) {
    AppendBinary(out, BitCast<uint64_t>(v), 52, 11);
}

std::string FloatText(float v) {
    std::string out;
    AppendFloatText(out, v);
    return out;
}

std::string DoubleText(double v) {
    std::string out;
    AppendDoubleText(out, v);
    return out;
}

std::optional<double> ParseDouble(std::string_view text) {
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;

    // The significant digits (leading zeros dropped) and the power of ten of the last one kept.
    // A double's halfway points have at most 767 significant digits, so 780 decide the rounding
    // exactly once any nonzero digit beyond them is remembered.
    constexpr int kMaxDigits = 780;
    Big digits;
    int count = 0;
    bool droppedNonzero = false;
    long long exp10 = 0;
    bool anyDigit = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        anyDigit = true;
        if (count == 0 && c == '0') {
            if (point) --exp10;
            continue;
        }
        if (count < kMaxDigits) {
            digits.MulSmall(10);
            digits.AddSmall(static_cast<uint32_t>(c - '0'));
            ++count;
            if (point) --exp10;
        } else {
            droppedNonzero = droppedNonzero || c != '0';
            if (!point) ++exp10;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) expNegative = text[i++] == '-';
        if (i == text.size()) return std::nullopt;
        long long e = 0;
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            if (e < 100'000'000) e = e * 10 + (text[i] - '0');  // far beyond any double either way
        }
        exp10 += expNegative ? -e : e;
    }
    if (i != text.size()) return std::nullopt;
    const double zero = negative ? -0.0 : 0.0;
    if (count == 0) return zero;
    // value = digits * 10^exp10, with 10^(count - 1 + exp10) <= value < 10^(count + exp10).
    if (count - 1 + exp10 > 308) return std::nullopt;  // at least 1e309
    if (count + exp10 < -324) return zero;             // below half the smallest double

    // q = floor(value * 2^shift), chosen to have 63 or 64 bits, by long division; the remainder
    // tells whether anything is left beyond q's last bit.
    const int k = static_cast<int>(exp10);
    Big num = digits, den(1);
    if (k >= 0)
        num.MulPow10(k);
    else
        den.MulPow10(-k);
    const int shift = 63 - (num.BitLength() - den.BitLength());
    if (shift >= 0)
        num.ShiftLeft(shift);
    else
        den.ShiftLeft(-shift);
    den.ShiftLeft(63);
    uint64_t q = 0;
    for (int bit = 63; bit >= 0; --bit) {
        if (Compare(num, den) >= 0) {
            num.Sub(den);
            q |= uint64_t{1} << bit;
        }
        den.ShiftRightOne();
    }
    const bool sticky = !num.IsZero() || droppedNonzero;

    // Keep 53 bits, or fewer where the value is below the smallest normal double, rounding the
    // dropped bits to nearest, ties to even.
    const int length = static_cast<int>(std::bit_width(q));
    int drop = length - 53;
    if (shift - 1074 > drop) drop = shift - 1074;  // bits below 2^-1074
    if (drop > 64) return zero;
    uint64_t mantissa = drop == 64 ? 0 : q >> drop;
    const uint64_t rest = drop == 64 ? q : q & ((uint64_t{1} << drop) - 1);
    const uint64_t half = uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (sticky || (mantissa & 1)))) ++mantissa;
    const double magnitude = std::ldexp(static_cast<double>(mantissa), drop - shift);
    if (std::isinf(magnitude)) return std::nullopt;
    return negative ? -magnitude : magnitude;
}

}  // namespace engine
