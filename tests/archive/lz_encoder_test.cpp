/*
 * Round-trips the pack tool's LZ encoder through the archive decoder. A crafted input must draw
 * every token form, counted in LzTokenCounts, and come out smaller; assorted inputs must decode
 * back unchanged under several escape bytes, including the one ChooseEscapeByte picks; and a run
 * whose repeat-form length would need code 255 must still encode correctly.
 */
#include <gtest/gtest.h>

#include "archive/lz_decode.h"
#include "tests/archive/archive_fixture.h"
#include "tools/pack/lz_encoder.h"

namespace {

using archive_test::Bytes;
using archive_test::NoiseBytes;
using vardel::pack::EncodeArchiveLz;
using vardel::pack::LzTokenCounts;

// The decoder must report exactly size bytes; callers then compare the bytes themselves.
Bytes Decoded(const Bytes& encoded, std::size_t size) {
  Bytes out(size);
  EXPECT_EQ(DecodeArchiveLz(encoded.data(), encoded.size(), out.data(), out.size()), static_cast<std::int64_t>(size));
  return out;
}

void Append(Bytes& to, const Bytes& from, std::size_t first, std::size_t count) {
  to.insert(to.end(), from.begin() + static_cast<long>(first), from.begin() + static_cast<long>(first + count));
}

// Short, far and farther repeats, one that continues at one byte more than
// the distance before it, and long runs.
Bytes EveryFormInput() {
  const Bytes near = NoiseBytes(100, 1);
  const Bytes middle = NoiseBytes(1000, 2);
  const Bytes far = NoiseBytes(70000, 3);
  Bytes input = near;
  Append(input, near, 0, 100);  // distance 100, 100 bytes: one distance byte and an extension byte
  input.push_back(near[99]);    // from here on the bytes stand 101 back: the repeat form
  Append(input, near, 0, 50);
  Append(input, middle, 0, 1000);
  Append(input, middle, 0, 40);  // distance 1,040: two distance bytes
  Append(input, far, 0, 70000);
  Append(input, far, 0, 50);               // distance 70,000: three distance bytes
  input.insert(input.end(), 20000, 0x00);  // runs longer than one match
  return input;
}

TEST(EncodeArchiveLz, EmitsEveryTokenFormAndDecodesBack) {
  const Bytes input = EveryFormInput();
  LzTokenCounts counts;
  // Escape 0x00 while the input ends in 20000 zero bytes, so some literals must be escaped.
  const Bytes encoded = EncodeArchiveLz(input, 0x00, &counts);
  EXPECT_GT(counts.literals, 0u);
  EXPECT_GT(counts.escapedLiterals, 0u);
  EXPECT_GT(counts.oneByteDistances, 0u);
  EXPECT_GT(counts.twoByteDistances, 0u);
  EXPECT_GT(counts.threeByteDistances, 0u);
  EXPECT_GT(counts.repeatDistances, 0u);
  EXPECT_GT(counts.extensionBytes, 0u);
  // Repeats make up most of the input, so the stream must come out shorter.
  EXPECT_LT(encoded.size(), input.size());
  EXPECT_EQ(Decoded(encoded, input.size()), input);
}

TEST(EncodeArchiveLz, RoundTripsWhateverTheEscapeByte) {
  Bytes text;
  for (int i = 0; i < 300; ++i) {
    const std::string line = "line " + std::to_string(i % 17) + " of the scenario\r\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  Bytes cycle;
  for (int i = 0; i < 5000; ++i) cycle.push_back(static_cast<std::uint8_t>(i % 256));
  // The cycle holds every byte value, so whichever escape is used also occurs as a literal; 10000
  // bytes of 0xFF under escape 0xFF do the same for a long run.
  const std::vector<Bytes> inputs = {{}, {0x42}, Bytes(10000, 0xFF), NoiseBytes(5000), text, cycle};
  for (const Bytes& input : inputs) {
    for (int escape : {0x00, 0x41, 0xFE, 0xFF, static_cast<int>(vardel::pack::ChooseEscapeByte(input))}) {
      const Bytes encoded = EncodeArchiveLz(input, static_cast<std::uint8_t>(escape));
      ASSERT_EQ(Decoded(encoded, input.size()), input) << "size " << input.size() << " escape " << escape;
    }
  }
}

TEST(EncodeArchiveLz, RepeatMatchesAvoidTheCodeNoByteCanHold) {
  // A repeat-form match of 31 + 32n + 4 bytes would need code byte 255.
  const Bytes near = NoiseBytes(100, 4);
  Bytes input = near;
  Append(input, near, 0, 100);
  input.push_back(near[99]);
  // 67 = 31 + 32 + 4: at the repeat distance 101 this run would need the missing code; the
  // trailing 0x5A ends it.
  Append(input, near, 0, 66);  // 67 bytes at distance 101
  input.push_back(0x5A);
  for (int escape : {0x00, 0x80, 0xFE}) {
    const Bytes encoded = EncodeArchiveLz(input, static_cast<std::uint8_t>(escape));
    EXPECT_EQ(Decoded(encoded, input.size()), input) << escape;
  }
}

TEST(ChooseEscapeByte, TakesTheRarestByte) {
  Bytes input;
  for (int byte = 0; byte < 256; ++byte) {
    // Every byte value occurs three times except 0x37, which occurs once.
    input.insert(input.end(), byte == 0x37 ? 1 : 3, static_cast<std::uint8_t>(byte));
  }
  EXPECT_EQ(vardel::pack::ChooseEscapeByte(input), 0x37);
  EXPECT_EQ(vardel::pack::ChooseEscapeByte(Bytes{}), 0x00);
}

}  // namespace
