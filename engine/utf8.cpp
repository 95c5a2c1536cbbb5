#include "engine/utf8.h"

#include <cstdint>

namespace engine {

size_t InvalidUtf8Offset(std::string_view text) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const auto b = static_cast<uint8_t>(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        // The lead byte fixes the length and the range of the second byte; that range is what
        // excludes overlong forms (E0, F0), surrogates (ED) and code points past U+10FFFF (F4).
        size_t length = 0;
        uint8_t low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return i;  // a continuation byte, C0, C1 or F5 to FF cannot start a sequence
        }
        if (n - i < length) return i;
        const auto second = static_cast<uint8_t>(text[i + 1]);
        if (second < low || second > high) return i;
        for (size_t k = 2; k < length; ++k) {
            const auto c = static_cast<uint8_t>(text[i + k]);
            if (c < 0x80 || c > 0xBF) return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

}  // namespace engine
