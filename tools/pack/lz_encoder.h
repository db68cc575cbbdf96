// The encoder of the archive's LZ coding, for the archive writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vardel::pack {

// How many tokens of each form an encoding used.
struct LzTokenCounts {
  std::size_t literals = 0;
  std::size_t escapedLiterals = 0;
  std::size_t oneByteDistances = 0;
  std::size_t twoByteDistances = 0;
  std::size_t threeByteDistances = 0;
  std::size_t repeatDistances = 0;  // the previous match's distance plus 1, no distance bytes
  std::size_t extensionBytes = 0;   // matches of 36 bytes or more
};

// The least frequent byte of the input (the lowest of equals): the escape
// byte that costs the fewest escaped literals.
std::uint8_t ChooseEscapeByte(std::span<const std::uint8_t> input);

// The whole compressed form of a member: the 9-byte header (decoded size,
// encoded size, escape byte) and the tokens. The input must be shorter than
// 2 GiB.
std::vector<std::uint8_t> EncodeArchiveLz(std::span<const std::uint8_t> input, std::uint8_t escape,
                                          LzTokenCounts* counts = nullptr);

}  // namespace vardel::pack
