// The archive's LZ decoding alone: the input as the compressed form of a
// member, decoded into a buffer of exactly the size its header gives (at
// most 1 MiB; a larger claim must be refused against the smaller buffer).
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>

#include "archive/lz_decode.h"

namespace {

constexpr std::int64_t kMostDecodedBytes = 1 << 20;

// One buffer for every input, of which only the bytes decoded into are
// addressable, so that the sanitizer sees a write beyond them as it would
// beyond an allocation of their size; allocating and freeing a megabyte for
// each input would cost most of the run.
std::uint8_t buffer[kMostDecodedBytes];

// The last `room` bytes of the buffer.
std::uint8_t* Room(std::size_t room) {
  ASAN_UNPOISON_MEMORY_REGION(buffer, sizeof buffer);
  ASAN_POISON_MEMORY_REGION(buffer, sizeof buffer - room);
  return buffer + sizeof buffer - room;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::int64_t decodedSize = DecodeArchiveLz(data, size, nullptr, 0);
  if (decodedSize < 0) return 0;
  const auto room = static_cast<std::size_t>(decodedSize < kMostDecodedBytes ? decodedSize : kMostDecodedBytes);
  const std::int64_t result = DecodeArchiveLz(data, size, Room(room), room);
  if (result != -1 && result != decodedSize) __builtin_trap();
  if (decodedSize > kMostDecodedBytes && result != -1) __builtin_trap();
  return 0;
}
