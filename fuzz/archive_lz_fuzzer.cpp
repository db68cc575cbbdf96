// The archive's LZ decoding alone: the input as the compressed form of a
// member, decoded into a buffer of exactly the size its header gives (at
// most 1 MiB; a larger claim must be refused against the smaller buffer).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "archive/lz_decode.h"

namespace {

constexpr std::int64_t kMostDecodedBytes = 1 << 20;

struct Free {
  void operator()(std::uint8_t* block) const { std::free(block); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::int64_t decodedSize = DecodeArchiveLz(data, size, nullptr, 0);
  if (decodedSize < 0) return 0;
  const auto room = static_cast<std::size_t>(decodedSize < kMostDecodedBytes ? decodedSize : kMostDecodedBytes);
  // Exactly that many bytes, so that the sanitizer sees a write beyond them.
  std::unique_ptr<std::uint8_t, Free> destination(static_cast<std::uint8_t*>(std::malloc(room == 0 ? 1 : room)));
  const std::int64_t result = DecodeArchiveLz(data, size, destination.get(), room);
  if (result != -1 && result != decodedSize) __builtin_trap();
  if (decodedSize > kMostDecodedBytes && result != -1) __builtin_trap();
  return 0;
}
