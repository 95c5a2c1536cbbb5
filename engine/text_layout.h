// Breaking a text into lines for a box of a given width, the same way on every back end: a back
// end only measures pieces of text in its own font and draws the lines it gets back.
//
// The rule:
//   - an explicit "\n" always ends a line (and "\n\n" leaves an empty one);
//   - a line may break after any Chinese, Japanese or Korean character and at spaces; a Latin
//     word (a run of letters, digits and the like) is broken only when it alone is wider than
//     the box, and then at the last character that fits;
//   - closing punctuation (，。？！、：；）」』》… and , . ? ! ) and the like) never starts a
//     line and opening punctuation (（「『《 ( and the like) never ends one: each stays with the
//     character it belongs to;
//   - a line after the first never holds a single character (with or without its punctuation)
//     when the line before can give it one and keep two: "…对象的颜\n色？" becomes
//     "…对象的\n颜色？", as long as the line still fits;
//   - spaces where a line breaks are dropped; lines are never padded.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The width of a piece of text as drawn (any unit, the same as the box's width).
using TextMeasure = std::function<float(std::string_view piece)>;

/// The lines of a UTF-8 text in a box maxWidth wide, by the rule above. A maxWidth of 0 or less
/// (or no measure) breaks at the explicit newlines only. Bytes that are not well-formed UTF-8
/// count as one character each and are kept as they are.
std::vector<std::string> BreakLines(std::string_view text, float maxWidth,
                                    const TextMeasure& measure);

}  // namespace engine
