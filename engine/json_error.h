// Why a text is not JSON, in the JSON library's own words, found without an exception: a
// build that cannot catch exceptions (the page) reads outside files through this too.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The parser's message for the first fault of the text ("" when the text is JSON).
std::string JsonParseError(std::string_view text);

}  // namespace engine
