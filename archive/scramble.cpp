/*
 * Derives the archive's 12-byte key from a key string and XORs buffers with it, phased by each
 * byte's absolute file offset. ApplyArchiveKey lays the key out from the buffer's phase into a
 * 96-byte pattern and XORs whole patterns through a vector routine. That routine is picked once
 * for the processor, or as a test chose, and the tail is finished byte by byte. ReadArchiveBytes
 * reads, waits for the file to go idle and unscrambles what came.
 */
#include "archive/scramble.h"

#include <cstring>

#include "archive/key_constants.h"
#include "platform/base/base.h"

namespace {

std::uint8_t TransformKeyByte(std::uint8_t byte, const ArchiveKeyTransform& transform) {
  const int r = transform.rotateLeft & 7;
  // Rotates the byte left by rotateLeft mod 8, then XORs it with xorWith.
  const auto rotated = static_cast<std::uint8_t>(r == 0 ? byte : (byte << r) | (byte >> (8 - r)));
  return static_cast<std::uint8_t>(rotated ^ transform.xorWith);
}

constexpr std::size_t kPatternBytes = 8 * kArchiveKeySize;  // whole keys, and whole vectors of every width

// A vector of the compiler's own: two SSE2 registers in the baseline build,
// one AVX2 register in the build for machines that have it.
using PatternVector = std::uint8_t __attribute__((vector_size(32)));
static_assert(kPatternBytes == 3 * sizeof(PatternVector));

// Handles count blocks of 96 bytes as three vectors each; the memcpy loads and stores mean neither
// buffer nor pattern needs alignment.
[[gnu::always_inline]] inline void XorWholePatterns(std::uint8_t* bytes, std::size_t count,
                                                    const std::uint8_t* pattern) {
  constexpr std::size_t kWidth = sizeof(PatternVector);
  PatternVector key0, key1, key2;
  std::memcpy(&key0, pattern, kWidth);
  std::memcpy(&key1, pattern + kWidth, kWidth);
  std::memcpy(&key2, pattern + 2 * kWidth, kWidth);
  for (; count > 0; --count, bytes += kPatternBytes) {
    PatternVector part0, part1, part2;
    std::memcpy(&part0, bytes, kWidth);
    std::memcpy(&part1, bytes + kWidth, kWidth);
    std::memcpy(&part2, bytes + 2 * kWidth, kWidth);
    part0 ^= key0;
    part1 ^= key1;
    part2 ^= key2;
    std::memcpy(bytes, &part0, kWidth);
    std::memcpy(bytes + kWidth, &part1, kWidth);
    std::memcpy(bytes + 2 * kWidth, &part2, kWidth);
  }
}

using XorFunction = void (*)(std::uint8_t* bytes, std::size_t count, const std::uint8_t* pattern);

void XorBaseline(std::uint8_t* bytes, std::size_t count, const std::uint8_t* pattern) {
  XorWholePatterns(bytes, count, pattern);
}

// The same loop compiled for AVX2, reached only after Avx2Available has confirmed that the
// processor runs it.
[[gnu::target("avx2")]] void XorAvx2(std::uint8_t* bytes, std::size_t count, const std::uint8_t* pattern) {
  XorWholePatterns(bytes, count, pattern);
}

bool Avx2Available() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

XorFunction chosen = nullptr;  // the best build the processor runs, unless told otherwise

// Chooses on first use; a call to UseUnscrambleKernel, before or after, replaces the choice.
XorFunction Chosen() {
  if (!chosen) chosen = Avx2Available() ? XorAvx2 : XorBaseline;
  return chosen;
}

}  // namespace

bool UnscrambleKernelAvailable(UnscrambleKernel kernel) {
  return kernel == UnscrambleKernel::kBaseline || Avx2Available();
}

void UseUnscrambleKernel(UnscrambleKernel kernel) {
  if (UnscrambleKernelAvailable(kernel)) chosen = kernel == UnscrambleKernel::kAvx2 ? XorAvx2 : XorBaseline;
}

void DeriveArchiveKey(const char* keyString, ArchiveKey* key) {
  const std::size_t length = keyString != nullptr ? std::strlen(keyString) : 0;
  for (std::size_t i = 0; i < kArchiveKeySize; ++i) {
    // Example: the key string "abc" fills positions 0 to 11 with a, b, c repeated four times
    // before each byte's transform; a null or empty string uses the fill byte everywhere.
    const std::uint8_t filled = length == 0 ? kArchiveKeyFillByte : static_cast<std::uint8_t>(keyString[i % length]);
    (*key)[i] = TransformKeyByte(filled, kArchiveKeyTransforms[i]);
  }
}

ArchiveKey FallbackArchiveKey() {
  ArchiveKey key;
  key.fill(kArchiveFallbackKeyByte);
  return key;
}

// The key repeated along the buffer from the phase of its first byte, XORed
// in whole vectors; the result is byte for byte that of XORing byte i with
// key[(offset + i) mod 12].
void ApplyArchiveKey(void* buffer, std::size_t length, std::uint64_t offset, const ArchiveKey& key) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  std::uint8_t pattern[kPatternBytes];
  // Example: offset 14 gives phase 2, so the pattern starts with key[2..11] then key[0..1], and
  // that 12-byte run is copied seven more times to fill 96 bytes, lining pattern[i] up with
  // key[(offset + i) mod 12].
  const std::size_t phase = offset % kArchiveKeySize;
  std::memcpy(pattern, key.data() + phase, kArchiveKeySize - phase);
  std::memcpy(pattern + kArchiveKeySize - phase, key.data(), phase);
  for (std::size_t at = kArchiveKeySize; at < kPatternBytes; at += kArchiveKeySize) {
    std::memcpy(pattern + at, pattern, kArchiveKeySize);
  }
  const std::size_t whole = length / kPatternBytes;
  Chosen()(bytes, whole, pattern);
  // The tail under 96 bytes uses the same pattern byte by byte; since 96 is a multiple of 12, its
  // phase still matches.
  for (std::size_t i = whole * kPatternBytes; i < length; ++i) bytes[i] ^= pattern[i % kPatternBytes];
}

int ReadArchiveBytes(void* destination, std::size_t size, PlainFile* file, const ArchiveKey& key,
                     std::uint64_t position) {
  const std::size_t items = PlainFileRead(destination, size, 1, file);
  while (PlainFileIdle(file) == 0) Sleep(0);
  // Judged only after the wait on the file's reader; a zero-size read succeeds whatever item count
  // came back.
  if (size != 0 && items != 1) return -1;
  // Unscrambled from `position`, the absolute offset at which the caller placed the file.
  ApplyArchiveKey(destination, size, position, key);
  return 0;
}
