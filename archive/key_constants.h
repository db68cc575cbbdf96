// The fixed constants from which every archive's 12-byte scramble key is
// made. The reader and the archive writer both take them from here, so the
// two always agree.
#pragma once

#include <array>
#include <cstdint>

// Every key byte starts as this byte when no key string is set.
inline constexpr std::uint8_t kArchiveKeyFillByte = 0xA7;

// Each key position turns its byte through its own one-to-one transform: a
// left rotation by `rotateLeft` bits, then an XOR with `xorWith`. A plain
// complement is rotation 0 and XOR 0xFF; a plain rotation has XOR 0.
struct ArchiveKeyTransform {
  int rotateLeft;
  std::uint8_t xorWith;
};

inline constexpr std::array<ArchiveKeyTransform, 12> kArchiveKeyTransforms = {{
    {0, 0xFF},  // complement
    {3, 0x00},  // rotation
    {0, 0x5C},  // XOR
    {5, 0xFF},  // rotation, complement
    {1, 0x93},  // rotation, XOR
    {0, 0x2E},  // XOR
    {7, 0x00},  // rotation
    {2, 0xFF},  // rotation, complement
    {6, 0x41},  // rotation, XOR
    {0, 0xFF},  // complement
    {4, 0xD8},  // rotation, XOR
    {0, 0x6B},  // XOR
}};

// An archive whose header does not unscramble under the derived key is tried
// once more with twelve copies of this byte, untransformed.
inline constexpr std::uint8_t kArchiveFallbackKeyByte = 0x3D;
