// Little-endian numbers read from byte buffers of any alignment.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// memcpy copies bytes in host order, so these loads are little-endian only on such hosts, and the
// build stops elsewhere.
static_assert(std::endian::native == std::endian::little, "numbers are read in place as little-endian");

inline std::uint16_t LoadU16(const std::uint8_t* at) {
  std::uint16_t value;
  // A pointer cast would break strict aliasing, while memcpy of the bytes is well defined.
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline std::uint32_t LoadU32(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline std::uint64_t LoadU64(const std::uint8_t* at) {
  std::uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}
