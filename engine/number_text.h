// Decimal text of floating-point numbers, the same on every platform the game builds for.
//
// The standard library's floating-point std::to_chars and std::from_chars are not everywhere
// (Emscripten's libc++ lacks them), and printf-style formatting follows the C locale. These
// follow neither: the text is computed exactly, so a native run and a WebAssembly run print the
// same bytes.
//
//   FloatText(0.1f)     -> "0.1"     (not 0.100000001)
//   DoubleText(1e22)    -> "1e+22"
//   DoubleText(123456)  -> "123456"
//   ParseDouble("0.1")  -> the double nearest to one tenth
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The shortest decimal that reads back as exactly this value (among the shortest, the one
/// nearest to it), written as std::to_chars writes it without a format: plain ("0.25", "120")
/// or scientific ("1e-07", "1.5e+20"), whichever is shorter, plain on a tie; a whole number
/// written plain shows all its digits, as printf's "%.0f" does. Negative zero is "-0";
/// infinities are "inf" and "-inf", and not-a-number "nan" (or "-nan").
std::string FloatText(float v);
std::string DoubleText(double v);
void AppendFloatText(std::string& out, float v);
void AppendDoubleText(std::string& out, double v);

/// The double nearest to a decimal number (ties to even), read exactly: an optional '-', digits
/// with an optional '.', an optional exponent ('e' or 'E', an optional sign, digits). The whole
/// text must be the number: no spaces, no '+' in front, no hexadecimal, no "inf" or "nan".
/// Empty when the text is not such a number or the number is beyond the largest double; a number
/// too small for any double other than zero reads as zero (keeping its sign).
std::optional<double> ParseDouble(std::string_view text);

}  // namespace engine
