#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "archive/key_constants.h"
#include "archive/scramble.h"
#include "tests/archive/archive_fixture.h"

namespace {

using archive_test::Bytes;
using archive_test::NoiseBytes;

ArchiveKey DefaultKey() {
  ArchiveKey key;
  DeriveArchiveKey(nullptr, &key);
  return key;
}

TEST(ApplyArchiveKey, IsItsOwnInverseAndMatchesTheBytewiseRule) {
  const ArchiveKey key = DefaultKey();
  for (std::size_t length : {0u, 1u, 11u, 12u, 13u, 100u, 1000u}) {
    for (std::uint64_t offset : {0u, 5u, 12u, 13u, 4099u}) {
      const Bytes plain = NoiseBytes(length, static_cast<std::uint32_t>(length + offset));
      Bytes scrambled = plain;
      ApplyArchiveKey(scrambled.data(), length, offset, key);
      for (std::size_t i = 0; i < length; ++i) {
        ASSERT_EQ(scrambled[i], plain[i] ^ key[(offset + i) % 12]) << length << " at " << offset << " byte " << i;
      }
      ApplyArchiveKey(scrambled.data(), length, offset, key);
      EXPECT_EQ(scrambled, plain);
    }
  }
}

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

TEST(ApplyArchiveKey, OffsetPicksTheFirstKeyByte) {
  const ArchiveKey key = DefaultKey();
  std::uint8_t byte = 0;
  ApplyArchiveKey(&byte, 1, 36, key);
  EXPECT_EQ(byte, key[0]);
  byte = 0;
  ApplyArchiveKey(&byte, 1, 13, key);
  EXPECT_EQ(byte, key[1]);
}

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
  DeriveArchiveKey("abcabcabcabc", &fromRepeated);
  EXPECT_EQ(fromShort, fromRepeated);
  ArchiveKey fromLong;
  ArchiveKey fromTwelve;
  DeriveArchiveKey("0123456789ABCDE", &fromLong);
  DeriveArchiveKey("0123456789AB", &fromTwelve);
  EXPECT_EQ(fromLong, fromTwelve);
  ArchiveKey fromFill;
  const char fill[2] = {static_cast<char>(kArchiveKeyFillByte), 0};
  DeriveArchiveKey(fill, &fromFill);
  EXPECT_EQ(fromFill, DefaultKey());
}

TEST(DeriveArchiveKey, FallbackKeyIsTwelveUntransformedCopies) {
  const ArchiveKey fallback = FallbackArchiveKey();
  for (std::uint8_t byte : fallback) EXPECT_EQ(byte, kArchiveFallbackKeyByte);
  EXPECT_NE(fallback, DefaultKey());
}

}  // namespace
