// How deeply a JSON text nests. The JSON reader copies nested values recursively, so a text
// nested thousands deep (a broken or hostile file) would overflow the stack: readers refuse
// texts deeper than kJsonMaxNesting before parsing them.
#pragma once

#include <string_view>

namespace engine {

inline constexpr int kJsonMaxNesting = 64;

/// The deepest nesting of arrays and objects in the text (brackets inside strings not counted).
int JsonNestingDepth(std::string_view text);

}  // namespace engine
