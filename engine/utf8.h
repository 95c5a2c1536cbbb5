// Well-formed UTF-8. The JSON writer throws on text that is not, so outside text (tables, files,
// names) is checked before it can reach a document.
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

/// The offset of the first byte that does not start a well-formed UTF-8 sequence, or
/// std::string_view::npos when the whole text is well formed. Strict: overlong forms,
/// surrogates (U+D800 to U+DFFF), code points above U+10FFFF, stray continuation bytes and
/// sequences cut short are all faults.
size_t InvalidUtf8Offset(std::string_view text);

/// Whether the whole text is well-formed UTF-8 (see InvalidUtf8Offset).
inline bool IsValidUtf8(std::string_view text) {
    return InvalidUtf8Offset(text) == std::string_view::npos;
}

}  // namespace engine
