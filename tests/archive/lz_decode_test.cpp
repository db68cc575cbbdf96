#include <gtest/gtest.h>

#include <cstring>

#include "archive/lz_decode.h"
#include "tests/archive/archive_fixture.h"

namespace {

using archive_test::Bytes;
using archive_test::PrintTo;

void PutU32(Bytes& out, std::size_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

Bytes Stream(std::size_t decodedSize, std::uint8_t escape, const Bytes& tokens) {
  Bytes stream;
  PutU32(stream, decodedSize);
  PutU32(stream, 9 + tokens.size());
  stream.push_back(escape);
  stream.insert(stream.end(), tokens.begin(), tokens.end());
  return stream;
}

// A match token for an escape byte of 0xFF, where code bytes stand as they are.
void AppendMatch(Bytes& tokens, std::size_t length, int form, std::size_t distance) {
  const std::size_t code = length - 4;
  const bool extended = code >= 32;
  tokens.push_back(0xFF);
  tokens.push_back(static_cast<std::uint8_t>((code & 31) << 3 | (extended ? 4 : 0) | form));
  if (extended) tokens.push_back(static_cast<std::uint8_t>(code >> 5));
  for (int i = 0; form != 3 && i <= form; ++i) tokens.push_back(static_cast<std::uint8_t>((distance - 1) >> (8 * i)));
}

struct Decoded {
  std::int64_t result;
  Bytes out;
};

Decoded Decode(const Bytes& stream, std::size_t capacity) {
  Decoded decoded{0, Bytes(capacity, 0xCD)};
  decoded.result = DecodeArchiveLz(stream.data(), stream.size(), decoded.out.data(), capacity);
  return decoded;
}

struct ValidCase {
  const char* label;
  std::uint8_t escape;
  Bytes tokens;
  Bytes expected;
};

class DecodeValidStreams : public ::testing::TestWithParam<ValidCase> {};

TEST_P(DecodeValidStreams, ProduceTheExpectedBytes) {
  const ValidCase& c = GetParam();
  const Decoded decoded = Decode(Stream(c.expected.size(), c.escape, c.tokens), c.expected.size());
  EXPECT_EQ(decoded.result, static_cast<std::int64_t>(c.expected.size()));
  EXPECT_EQ(decoded.out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    TokenForms, DecodeValidStreams,
    ::testing::Values(ValidCase{"literal_then_overlapping_match", 0xFF, {0x41, 0xFF, 0x08, 0x00}, Bytes(6, 0x41)},
                      ValidCase{"extension_byte", 0xFF, {0x41, 0xFF, 0x0C, 0x01, 0x00}, Bytes(38, 0x41)},
                      ValidCase{"code_above_escape_is_reduced",
                                0x00,
                                {0x01, 0x02, 0x03, 0x00, 0x09, 0x02},
                                {0x01, 0x02, 0x03, 0x01, 0x02, 0x03, 0x01, 0x02}},
                      ValidCase{"escaped_literal", 0x10, {0x10, 0x10, 0x11}, {0x10, 0x11}},
                      ValidCase{"empty_stream", 0x00, {}, {}},
                      ValidCase{"repeat_form_grows_the_distance_by_one",
                                0xFF,
                                {1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0x00, 0x02, 0xFF, 0x03, 0xFF, 0x03},
                                {1, 2, 3, 4, 5, 6, 7, 8, 6, 7, 8, 6, 6, 7, 8, 6, 6, 6, 7, 8}}),
    ::testing::PrintToStringParamName());

// Literals 'p' and 'q', then 'q' up to `prefix` bytes, then one match that
// reaches back to the first byte when its distance is `prefix`.
Bytes FarMatchStream(std::size_t prefix, int form, std::uint8_t distanceByte) {
  Bytes tokens = {'p', 'q'};
  for (std::size_t made = 2; made < prefix;) {
    const std::size_t length = std::min<std::size_t>(8195, prefix - made);
    if (length < 4) {
      tokens.insert(tokens.end(), length, 'q');
    } else {
      AppendMatch(tokens, length, 0, 1);
    }
    made += length;
  }
  tokens.push_back(0xFF);
  tokens.push_back(static_cast<std::uint8_t>(form));  // length 4
  tokens.insert(tokens.end(), form + 1, distanceByte);
  return Stream(prefix + 4, 0xFF, tokens);
}

TEST(DecodeArchiveLz, WidestDistancesReachTheFirstByte) {
  for (const auto& [prefix, form] : {std::pair<std::size_t, int>{65536, 1}, {16777216, 2}}) {
    const Decoded decoded = Decode(FarMatchStream(prefix, form, 0xFF), prefix + 4);
    ASSERT_EQ(decoded.result, static_cast<std::int64_t>(prefix + 4));
    const Bytes tail(decoded.out.end() - 4, decoded.out.end());
    EXPECT_EQ(tail, (Bytes{'p', 'q', 'q', 'q'})) << prefix;
  }
}

TEST(DecodeArchiveLz, BlockCopiesEqualAByteByByteCopy) {
  for (std::size_t distance = 1; distance <= 20; ++distance) {
    for (std::size_t length = 4; length <= 70; ++length) {
      Bytes tokens;
      Bytes expected;
      for (std::size_t i = 0; i < distance; ++i) expected.push_back(static_cast<std::uint8_t>(i + 1));
      tokens = expected;
      for (std::size_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
      AppendMatch(tokens, length, 0, distance);
      const Decoded decoded = Decode(Stream(expected.size(), 0xFF, tokens), expected.size());
      ASSERT_EQ(decoded.out, expected) << "distance " << distance << " length " << length;
    }
  }
}

TEST(DecodeArchiveLz, WithoutDestinationGivesTheDecodedSizeOnly) {
  const Bytes stream = Stream(1234, 0xFF, {0xFF});  // its tokens would be refused
  EXPECT_EQ(DecodeArchiveLz(stream.data(), stream.size(), nullptr, 0), 1234);
  EXPECT_EQ(DecodeArchiveLz(stream.data(), 8, nullptr, 0), -1);
}

struct RefusedCase {
  const char* label;
  Bytes stream;
  std::size_t capacity;
};

Bytes WithEncodedSize(Bytes stream, std::uint32_t encodedSize) {
  std::memcpy(stream.data() + 4, &encodedSize, 4);
  return stream;
}

class DecodeRefusedStreams : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(DecodeRefusedStreams, AreRefusedWithinTheirBuffers) {
  const RefusedCase& c = GetParam();
  // Guard bytes behind the destination show any write past its end.
  Bytes out(c.capacity + 16, 0xCD);
  EXPECT_EQ(DecodeArchiveLz(c.stream.data(), c.stream.size(), out.data(), c.capacity), -1);
  for (std::size_t i = c.capacity; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCD);
}

INSTANTIATE_TEST_SUITE_P(
    Malformed, DecodeRefusedStreams,
    ::testing::Values(RefusedCase{"header_cut", Bytes(8, 0), 16},
                      RefusedCase{"encoded_size_below_nine", WithEncodedSize(Stream(0, 0xFF, {}), 8), 16},
                      RefusedCase{"encoded_size_beyond_source", WithEncodedSize(Stream(1, 0xFF, {0x41}), 11), 16},
                      RefusedCase{"decoded_size_beyond_destination", Stream(6, 0xFF, {0x41, 0xFF, 0x08, 0x00}), 5},
                      RefusedCase{"escape_at_end", Stream(2, 0xFF, {0x41, 0xFF}), 2},
                      RefusedCase{"extension_byte_missing", Stream(40, 0xFF, {0x41, 0xFF, 0x0C}), 40},
                      RefusedCase{"distance_bytes_missing", Stream(5, 0xFF, {0x41, 0xFF, 0x01, 0x00}), 5},
                      RefusedCase{"literal_beyond_decoded_size", Stream(1, 0xFF, {0x41, 0x42}), 1},
                      RefusedCase{"match_beyond_decoded_size", Stream(5, 0xFF, {0x41, 0xFF, 0x08, 0x00}), 5},
                      RefusedCase{"match_before_first_byte", Stream(4, 0xFF, {0xFF, 0x00, 0x00}), 4},
                      RefusedCase{"match_one_byte_too_far", Stream(5, 0xFF, {0x41, 0xFF, 0x00, 0x01}), 5},
                      RefusedCase{"repeat_form_without_earlier_match", Stream(5, 0xFF, {0x41, 0xFF, 0x03}), 5},
                      RefusedCase{"stream_ends_short_of_decoded_size", Stream(2, 0xFF, {0x41}), 2}),
    ::testing::PrintToStringParamName());

}  // namespace
