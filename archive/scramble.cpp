#include "archive/scramble.h"

#include <cstring>

#include "archive/key_constants.h"
#include "platform/base/base.h"

namespace {

std::uint8_t TransformKeyByte(std::uint8_t byte, const ArchiveKeyTransform& transform) {
  const int r = transform.rotateLeft & 7;
  const auto rotated = static_cast<std::uint8_t>(r == 0 ? byte : (byte << r) | (byte >> (8 - r)));
  return static_cast<std::uint8_t>(rotated ^ transform.xorWith);
}

void ApplyKeyBytewise(std::uint8_t* bytes, std::size_t length, std::uint64_t offset, const ArchiveKey& key) {
  for (std::size_t i = 0; i < length; ++i) bytes[i] ^= key[(offset + i) % kArchiveKeySize];
}

}  // namespace

void DeriveArchiveKey(const char* keyString, ArchiveKey* key) {
  const std::size_t length = keyString != nullptr ? std::strlen(keyString) : 0;
  for (std::size_t i = 0; i < kArchiveKeySize; ++i) {
    const std::uint8_t filled = length == 0 ? kArchiveKeyFillByte : static_cast<std::uint8_t>(keyString[i % length]);
    (*key)[i] = TransformKeyByte(filled, kArchiveKeyTransforms[i]);
  }
}

ArchiveKey FallbackArchiveKey() {
  ArchiveKey key;
  key.fill(kArchiveFallbackKeyByte);
  return key;
}

// Whole 12-byte units go as three 32-bit XORs; only the bytes before the
// first unit boundary and after the last unit go one by one.
void ApplyArchiveKey(void* buffer, std::size_t length, std::uint64_t offset, const ArchiveKey& key) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  if (length < kArchiveKeySize) {
    ApplyKeyBytewise(bytes, length, offset, key);
    return;
  }
  const std::size_t head = (kArchiveKeySize - offset % kArchiveKeySize) % kArchiveKeySize;
  ApplyKeyBytewise(bytes, head, offset, key);
  std::uint32_t words[3];
  std::memcpy(words, key.data(), sizeof words);
  std::size_t at = head;
  for (; length - at >= kArchiveKeySize; at += kArchiveKeySize) {
    std::uint32_t unit[3];
    std::memcpy(unit, bytes + at, sizeof unit);
    for (int w = 0; w < 3; ++w) unit[w] ^= words[w];
    std::memcpy(bytes + at, unit, sizeof unit);
  }
  ApplyKeyBytewise(bytes + at, length - at, offset + at, key);
}

int ReadArchiveBytes(void* destination, std::size_t size, PlainFile* file, const ArchiveKey& key) {
  const std::int64_t position = PlainFileTell(file);
  const std::size_t items = PlainFileRead(destination, size, 1, file);
  while (PlainFileIdle(file) == 0) Sleep(0);
  if (position < 0 || (size != 0 && items != 1)) return -1;
  ApplyArchiveKey(destination, size, static_cast<std::uint64_t>(position), key);
  return 0;
}
