// The run-length packing of 4- and 8-bit BMP pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace vardel::graphics {

// Unpacks into one palette index a byte, top row first (the packed rows run
// bottom-up); pixels the data skips stay 0. False when the data ends before
// its end mark or moves past the image.
bool ExpandBmpRuns(const std::vector<std::uint8_t>& packed, int bitCount, int width, int height,
                   std::vector<std::uint8_t>* indices);

}  // namespace vardel::graphics
