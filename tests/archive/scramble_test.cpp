/*
 * Tests the XOR scramble. DeriveArchiveKey turns a key string, or null for the default, into 12
 * bytes. ApplyArchiveKey XORs a buffer with those bytes starting at key position offset mod 12, so
 * applying it twice gives the data back. Each available kernel, picked with UseUnscrambleKernel,
 * is checked against a byte-at-a-time reference. The other tests pin down how offsets are handled
 * and how key strings are derived.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

#include "archive/key_constants.h"
#include "archive/scramble.h"
#include "tests/archive/archive_fixture.h"

// The kernel's name in the tests' names and messages.
void PrintTo(UnscrambleKernel kernel, std::ostream* out) {
  *out << (kernel == UnscrambleKernel::kAvx2 ? "avx2" : "baseline");
}

namespace {

using archive_test::Bytes;
using archive_test::NoiseBytes;

// A null key string gives the default key, which the fill-byte test shows equals the key derived
// from a single kArchiveKeyFillByte.
ArchiveKey DefaultKey() {
  ArchiveKey key;
  DeriveArchiveKey(nullptr, &key);
  return key;
}

// The rule itself, a byte at a time.
void ReferenceApplyKey(std::uint8_t* bytes, std::size_t length, std::uint64_t offset, const ArchiveKey& key) {
  // The key byte is picked by the absolute offset of each byte, not by its index in the buffer.
  for (std::size_t i = 0; i < length; ++i) bytes[i] ^= key[(offset + i) % 12];
}

// The baseline kernel is tried before AVX2, and TearDown relies on that order, since whichever
// kernel is selected last stays in use.
std::vector<UnscrambleKernel> AvailableKernels() {
  std::vector<UnscrambleKernel> kernels;
  for (UnscrambleKernel kernel : {UnscrambleKernel::kBaseline, UnscrambleKernel::kAvx2}) {
    if (UnscrambleKernelAvailable(kernel)) kernels.push_back(kernel);
  }
  return kernels;
}

class UnscrambleKernels : public testing::TestWithParam<UnscrambleKernel> {
 protected:
  // Each instance forces its parameter's kernel for the whole test.
  void SetUp() override { UseUnscrambleKernel(GetParam()); }
  void TearDown() override {
    for (UnscrambleKernel kernel : AvailableKernels()) UseUnscrambleKernel(kernel);  // the best one again
  }
};

// Every phase of the key, far offsets included, every length up to a few
// whole vector blocks, and every alignment of the buffer's first byte; the
// bytes around the buffer stay as they were.
TEST_P(UnscrambleKernels, EqualsTheBytewiseRuleAtEveryOffsetLengthAndAlignment) {
  ArchiveKey key;
  DeriveArchiveKey("k3y", &key);
  // Guards on both sides let any write outside [align, align + length) show in the whole-vector
  // compare: align reaches at most 31 < 40, and 31 + 400 = 431 stays inside the 480 bytes.
  constexpr std::size_t kGuard = 40;
  constexpr std::size_t kLongest = 400;
  const Bytes noise = NoiseBytes(kLongest + 2 * kGuard, 5);
  for (std::uint64_t offset = 0; offset < 12; ++offset) {
    // 1 << 33 tests offsets beyond 32 bits; 2^33 mod 12 = 8, so the key phase there differs from
    // the phase at the same small offset.
    for (std::uint64_t far : {std::uint64_t{0}, std::uint64_t{1} << 33}) {
      for (std::size_t length = 0; length <= kLongest; ++length) {
        // Every alignment is used below 200 bytes; longer buffers step by 7 (0, 7, ..., 28) to
        // keep the run short.
        for (std::size_t align = 0; align < 32; align += length < 200 ? 1 : 7) {
          Bytes fast = noise;
          Bytes slow = noise;
          ApplyArchiveKey(fast.data() + align, length, far + offset, key);
          ReferenceApplyKey(slow.data() + align, length, far + offset, key);
          ASSERT_EQ(fast, slow) << "offset " << far + offset << " length " << length << " align " << align;
          // A second application must give the noise back, since XOR with the same key bytes
          // undoes itself.
          ApplyArchiveKey(fast.data() + align, length, far + offset, key);
          ASSERT_EQ(fast, noise);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryKernel, UnscrambleKernels, testing::ValuesIn(AvailableKernels()),
                         testing::PrintToStringParamName());

// Each call takes the absolute offset of its own first byte: 5 bytes from 7 end at 12, and 12 more
// end at 24.
TEST(ApplyArchiveKey, PiecesByAbsoluteOffsetEqualOneCall) {
  const ArchiveKey key = DefaultKey();
  const Bytes plain = NoiseBytes(100);
  Bytes whole = plain;
  ApplyArchiveKey(whole.data(), 100, 7, key);
  Bytes pieces = plain;
  ApplyArchiveKey(pieces.data(), 5, 7, key);
  ApplyArchiveKey(pieces.data() + 5, 12, 12, key);
  ApplyArchiveKey(pieces.data() + 17, 83, 24, key);
  EXPECT_EQ(pieces, whole);
}

// 36 mod 12 = 0 and 13 mod 12 = 1; XOR into a zero byte leaves just the key byte.
TEST(ApplyArchiveKey, OffsetPicksTheFirstKeyByte) {
  const ArchiveKey key = DefaultKey();
  std::uint8_t byte = 0;
  ApplyArchiveKey(&byte, 1, 36, key);
  EXPECT_EQ(byte, key[0]);
  byte = 0;
  ApplyArchiveKey(&byte, 1, 13, key);
  EXPECT_EQ(byte, key[1]);
}

// For each position, the 255 nonzero single-byte strings must give 255 different key bytes.
TEST(DeriveArchiveKey, EachPositionTransformIsOneToOne) {
  for (std::size_t position = 0; position < 12; ++position) {
    std::set<std::uint8_t> images;
    for (int byte = 1; byte < 256; ++byte) {  // a key string never holds a zero byte
      const char single[2] = {static_cast<char>(byte), 0};
      ArchiveKey key;
      DeriveArchiveKey(single, &key);
      images.insert(key[position]);
    }
    EXPECT_EQ(images.size(), 255u) << position;
  }
}

TEST(DeriveArchiveKey, KeyStringRepeatsAndIsCutAtTwelve) {
  ArchiveKey fromShort;
  ArchiveKey fromRepeated;
  DeriveArchiveKey("abc", &fromShort);
  // A short string repeats to fill 12 bytes, so "abc" and four copies of it give the same key.
  DeriveArchiveKey("abcabcabcabc", &fromRepeated);
  EXPECT_EQ(fromShort, fromRepeated);
  ArchiveKey fromLong;
  ArchiveKey fromTwelve;
  DeriveArchiveKey("0123456789ABCDE", &fromLong);
  DeriveArchiveKey("0123456789AB", &fromTwelve);
  EXPECT_EQ(fromLong, fromTwelve);
  ArchiveKey fromFill;
  // A single fill byte gives the same key as the null default.
  const char fill[2] = {static_cast<char>(kArchiveKeyFillByte), 0};
  DeriveArchiveKey(fill, &fromFill);
  EXPECT_EQ(fromFill, DefaultKey());
}

// The fallback key is not transformed per position, so all 12 of its bytes are equal.
TEST(DeriveArchiveKey, FallbackKeyIsTwelveUntransformedCopies) {
  const ArchiveKey fallback = FallbackArchiveKey();
  for (std::uint8_t byte : fallback) EXPECT_EQ(byte, kArchiveFallbackKeyByte);
  EXPECT_NE(fallback, DefaultKey());
}

}  // namespace
