// PNG encoding of 8-bit RGBA pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ag {

/// The bytes of a PNG file (colour type 6, 8 bits, no interlace) for straight RGBA rows, top
/// first. The same pixels always give the same bytes.
std::string EncodePng(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace ag
