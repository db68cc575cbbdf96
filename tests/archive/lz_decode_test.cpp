/*
 * Tests the archive LZ decoder with hand-built streams: a 9-byte header (decoded size and encoded
 * size, both 4-byte little-endian, then the escape byte) followed by tokens. Fixed cases pin each
 * token form and each refusal, and a byte-at-a-time reference decoder states the rule. Seeded
 * random streams, valid and damaged, must give the same result and bytes from both decoders
 * without any write past the destination. ArchiveLzSizesPossible must accept the sparsest and
 * densest valid streams and refuse sizes beyond them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>

#include "archive/lz_decode.h"
#include "tests/archive/archive_fixture.h"

namespace {

using archive_test::Bytes;
using archive_test::NoiseBytes;
using archive_test::PrintTo;

// Writes the low four bytes of value, least significant first, the order in which the header
// fields are read.
void PutU32(Bytes& out, std::size_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The encoded size counts the 9 header bytes plus the tokens, so an empty token list gives 9.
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
  // Length 37 gives code 33: its low five bits, 1, go into bits 3 to 7, the extended flag is 4,
  // and 33 >> 5 = 1 is the extension byte, the 0x0C, 0x01 of the extension_byte case. Forms 0 to 2
  // then write form + 1 bytes of distance - 1, least significant first; form 3 writes none.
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
  // Capacity equals the expected size exactly, so a decoder that needed any slack would fail here.
  const Decoded decoded = Decode(Stream(c.expected.size(), c.escape, c.tokens), c.expected.size());
  EXPECT_EQ(decoded.result, static_cast<std::int64_t>(c.expected.size()));
  EXPECT_EQ(decoded.out, c.expected);
}

// Code 0x08 gives length 1 + 4 = 5 and distance byte 0 gives distance 1, so five copies of the one
// 'A' follow it. With escape 0x00, code byte 0x09 stands above the escape and is read as 8, length
// 5 at distance 3. In the last case each repeat-form code 0x03 reuses the previous distance plus
// one: 3, then 4, then 5.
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
  // Distance-1 matches of at most 8195 bytes, the longest a token gives, copy 'q' forward; a
  // remainder under 4 bytes, too short for a match, goes in as literals.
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
  // Form + 1 distance bytes of 0xFF give 0xFFFF + 1 = 65536 for form 1 and 0xFFFFFF + 1 = 16777216
  // for form 2, so with prefix equal to that distance the match copies from the 'p' at position 0.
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
  // Distances 1 to 20 against lengths 4 to 70 cover copies that overlap themselves and ones that
  // do not; expected is built one byte at a time from distance back.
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
  // With no destination and capacity 0 the header's decoded size comes back without the tokens
  // being decoded; 8 bytes hold no full header, so the result is -1.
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

// match_one_byte_too_far asks for distance 2 after one written byte; distance_bytes_missing uses
// form 1, which needs two distance bytes, but has one; encoded_size_beyond_source claims 11 bytes
// for a 10-byte stream.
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

// The decoding rule and every refusal, a byte at a time: what the decoder's
// wide copies and its fast token loop must agree with.
std::int64_t ReferenceDecode(const Bytes& source, std::size_t capacity, Bytes& out) {
  if (source.size() < 9) return -1;
  // The top byte is widened before the shift by 24, since a byte promoted to int and shifted into
  // its sign bit would overflow.
  const std::size_t decodedSize = source[0] | source[1] << 8 | source[2] << 16 | std::size_t{source[3]} << 24;
  const std::size_t encodedSize = source[4] | source[5] << 8 | source[6] << 16 | std::size_t{source[7]} << 24;
  const std::uint8_t escape = source[8];
  if (encodedSize < 9 || encodedSize > source.size() || decodedSize > capacity) return -1;
  out.assign(decodedSize, 0);
  std::size_t at = 9;
  std::size_t written = 0;
  std::size_t previous = 0;
  while (at < encodedSize) {
    const std::uint8_t byte = source[at++];
    // An escape followed by another escape is one literal escape byte; an escape in the last
    // position falls through and is refused as a match with no code byte.
    if (byte != escape || (at < encodedSize && source[at] == escape)) {
      if (byte == escape) ++at;
      if (written == decodedSize) return -1;
      out[written++] = byte;
      continue;
    }
    if (at == encodedSize) return -1;
    // No code byte can equal the escape, so codes above it are stored one higher: with escape
    // 0x00, byte 0x09 means code 8, and codes run from 0 to 254.
    const unsigned code = source[at] > escape ? source[at] - 1u : source[at];
    ++at;
    // Bits 3 to 7 give the length, bit 2 asks for an extension byte worth 32 each, and bits 0 to 1
    // pick the distance form; the longest match is 31 + 255 * 32 + 4 = 8195.
    std::size_t length = code >> 3;
    if ((code & 4) != 0) {
      if (at == encodedSize) return -1;
      length += std::size_t{source[at++]} * 32;
    }
    length += 4;
    std::size_t distance = 0;
    // Form 3 carries no distance bytes and takes the last match's distance plus one, so it needs
    // an earlier match.
    if ((code & 3) == 3) {
      if (previous == 0) return -1;
      distance = previous + 1;
    } else {
      for (unsigned i = 0; i <= (code & 3); ++i) {
        if (at == encodedSize) return -1;
        distance |= std::size_t{source[at++]} << (8 * i);
      }
      // Distances are stored minus one, so forms 0, 1 and 2 reach 256, 65536 and 16777216 bytes
      // back.
      distance += 1;
    }
    if (distance > written || length > decodedSize - written) return -1;
    // Copying one byte at a time lets a match overlap itself: distance 1 repeats the last byte
    // length times.
    for (std::size_t i = 0; i < length; ++i, ++written) out[written] = out[written - distance];
    previous = distance;
  }
  // Tokens that end early leave written short of the decoded size and are refused.
  return written == decodedSize ? static_cast<std::int64_t>(decodedSize) : -1;
}

// What a damaged random stream holds at one random point.
enum class Flaw { kNone, kReachBeforeFirstByte, kRepeatBeforeAnyMatch };

// Streams of random tokens of every form: literals, escaped literals, and
// matches with each distance form, with and without the extension byte,
// short distances that overlap their own copy, and lengths up to the
// longest. `forms` counts the match forms used. A flaw, when asked for,
// stands among valid tokens, where the decoder's fast loop meets it.
class RandomStreams {
 public:
  explicit RandomStreams(std::uint32_t seed) : random_(seed) {}

  Bytes next(std::size_t outputBudget, std::array<std::size_t, 4>& forms, Flaw flaw = Flaw::kNone) {
    const auto escape = static_cast<std::uint8_t>(pick(256));
    const std::size_t flawAt = pick(static_cast<std::uint32_t>(outputBudget + 1));
    Bytes tokens;
    std::size_t written = 0;
    std::size_t previous = 0;
    while (written < outputBudget) {
      if (flaw != Flaw::kNone && written >= flawAt) {
        // Picks the smallest form whose distance bytes can hold written + 1, one byte before the
        // first: below 256 written bytes one byte holds it. A repeat flaw uses form 3 before any
        // match has set a previous distance.
        const unsigned form = flaw == Flaw::kRepeatBeforeAnyMatch ? 3 : written < 256 ? 0 : written < 65536 ? 1 : 2;
        const std::size_t length = 4 + pick(20);
        if (putMatch(tokens, escape, length, form, written + 1)) written += length;
        flaw = Flaw::kNone;
        continue;
      }
      // Before a repeat-form flaw, no match.
      if (pick(10) < 3 || written == 0 || flaw == Flaw::kRepeatBeforeAnyMatch) {
        const auto byte = static_cast<std::uint8_t>(pick(256));
        tokens.push_back(byte);
        // A literal equal to the escape is written twice, the escaped-literal form.
        if (byte == escape) tokens.push_back(escape);
        ++written;
        continue;
      }
      const std::size_t length = std::min<std::size_t>(MatchLength(), 8195);
      const unsigned form = pick(4);
      const std::size_t distance = form == 3 ? previous + 1 : std::min(MatchDistance(written, form), written);
      // A repeat with no earlier match, a distance past the written bytes, or a match with no code
      // byte is dropped and the loop draws again.
      if ((form == 3 && previous == 0) || distance > written || !putMatch(tokens, escape, length, form, distance)) {
        continue;
      }
      ++forms[form];
      written += length;
      previous = distance;
    }
    return Stream(written, escape, tokens);
  }

  std::uint32_t pick(std::uint32_t bound) { return static_cast<std::uint32_t>(random_() % bound); }

 private:
  // false when no code byte stands for the match.
  bool putMatch(Bytes& tokens, std::uint8_t escape, std::size_t length, unsigned form, std::size_t distance) {
    const auto lengthCode = static_cast<unsigned>(length - 4);
    // One match in eight takes the extension byte even when it adds 0, so zero extensions are
    // covered too.
    const bool extended = lengthCode >= 32 || pick(8) == 0;
    const unsigned k = (lengthCode & 31) << 3 | (extended ? 4 : 0) | form;
    if (k == 255) return false;  // the escape byte leaves 255 codes
    tokens.push_back(escape);
    // The inverse of the decoder's reduction: codes at or above the escape are stored one higher.
    tokens.push_back(static_cast<std::uint8_t>(k >= escape ? k + 1 : k));
    if (extended) tokens.push_back(static_cast<std::uint8_t>(lengthCode >> 5));
    for (unsigned i = 0; form != 3 && i <= form; ++i) {
      tokens.push_back(static_cast<std::uint8_t>((distance - 1) >> (8 * i)));
    }
    return true;
  }
  std::size_t MatchLength() {
    const std::uint32_t kind = pick(8);
    if (kind < 5) return 4 + pick(16);
    if (kind < 7) return 4 + pick(100);
    return 4 + pick(8192);
  }
  std::size_t MatchDistance(std::size_t written, unsigned form) {
    // The farthest this form's distance bytes reach, capped at the bytes written; one draw in
    // three keeps the distance within 20, so many copies overlap themselves.
    const std::size_t widest = std::size_t{1} << (8 * (form + 1));
    const std::size_t reach = std::min(widest, written);
    return pick(3) == 0 ? 1 + pick(static_cast<std::uint32_t>(std::min<std::size_t>(reach, 20)))
                        : 1 + pick(static_cast<std::uint32_t>(reach));
  }

  std::mt19937 random_;
};

// Decodes with the decoder and the reference; both must agree on the result
// and, when it is the decoded size, on every byte, and the decoder must not
// write past `capacity`.
void ExpectSameAsReference(const Bytes& stream, std::size_t capacity, const char* what) {
  Bytes expected;
  const std::int64_t expectedResult = ReferenceDecode(stream, capacity, expected);
  Bytes out(capacity + 32, 0xCD);
  const std::int64_t result = DecodeArchiveLz(stream.data(), stream.size(), out.data(), capacity);
  ASSERT_EQ(result, expectedResult) << what;
  for (std::size_t i = capacity; i < out.size(); ++i) ASSERT_EQ(out[i], 0xCD) << what << ": wrote past the destination";
  if (result >= 0) {
    ASSERT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << what;
  }
}

// The wide copies run past a match's end: a match followed by few bytes
// must still write nothing past the decoded size.
TEST(DecodeArchiveLz, MatchesNearTheEndWriteNothingPastTheDecodedSize) {
  for (std::size_t tail = 0; tail <= 64; ++tail) {
    for (std::size_t distance : {1, 3, 15, 16, 40}) {
      for (std::size_t length : {4, 5, 17, 33, 40}) {
        Bytes tokens = NoiseBytes(40, static_cast<std::uint32_t>(tail));
        for (std::uint8_t& byte : tokens) byte &= 0x7F;  // no escape byte among the literals
        AppendMatch(tokens, length, 0, distance);
        tokens.insert(tokens.end(), tail, 0x41);
        const Bytes stream = Stream(40 + length + tail, 0xFF, tokens);
        ExpectSameAsReference(stream, 40 + length + tail, "near the end");
      }
    }
  }
}

TEST(DecodeArchiveLz, RandomStreamsOfEveryTokenFormEqualTheReference) {
  RandomStreams streams(11);
  std::array<std::size_t, 4> forms{};
  for (int round = 0; round < 400; ++round) {
    // Every tenth round is long, 40000 to 79999 bytes, so far distances and long matches show up;
    // the rest stay under 600.
    const std::size_t budget = round % 10 == 0 ? 40000 + streams.pick(40000) : streams.pick(600);
    const Bytes stream = streams.next(budget, forms);
    // All sizes here stay below 2^24, so the first three header bytes give the whole decoded size.
    ExpectSameAsReference(stream, stream[0] | stream[1] << 8 | stream[2] << 16, "valid");
    Bytes expected;
    ASSERT_GE(ReferenceDecode(stream, 1 << 20, expected), 0) << "the generator made a bad stream";
    EXPECT_TRUE(ArchiveLzSizesPossible(expected.size(), stream.size()));
  }
  for (std::size_t count : forms) EXPECT_GT(count, 100u);
}

TEST(DecodeArchiveLz, DamagedRandomStreamsAreRefusedAsTheReferenceRefusesThem) {
  RandomStreams streams(12);
  std::array<std::size_t, 4> forms{};
  for (int round = 0; round < 2000; ++round) {
    const auto flaw = static_cast<Flaw>(streams.pick(3));
    Bytes stream = streams.next(streams.pick(round % 20 == 0 ? 30000 : 300), forms, flaw);
    std::size_t capacity = stream[0] | stream[1] << 8 | stream[2] << 16;
    switch (flaw == Flaw::kNone ? streams.pick(4) : 4) {
      case 0:  // a byte of the tokens changed
        if (stream.size() > 9)
          stream[9 + streams.pick(static_cast<std::uint32_t>(stream.size() - 9))] =
              static_cast<std::uint8_t>(streams.pick(256));
        break;
      case 1:  // the tokens cut short
        // The header's encoded size is rewritten to the new length, so the cut falls among the
        // tokens rather than failing the header check.
        stream.resize(9 + streams.pick(static_cast<std::uint32_t>(stream.size() - 8)));
        stream[4] = static_cast<std::uint8_t>(stream.size());
        stream[5] = static_cast<std::uint8_t>(stream.size() >> 8);
        stream[6] = static_cast<std::uint8_t>(stream.size() >> 16);
        break;
      case 2:  // a wrong decoded size
        capacity += 8;
        stream[0] = static_cast<std::uint8_t>(stream[0] + streams.pick(16) - 8);
        break;
      case 3:  // a smaller destination
        capacity -= std::min<std::size_t>(capacity, streams.pick(20));
        break;
      default:  // the flaw alone
        break;
    }
    ExpectSameAsReference(stream, capacity, "damaged");
  }
}

// The streams that stretch each size bound the most: escaped literals alone
// (two bytes each), and after one literal and one match, nothing but
// repeat-form matches of the longest length a 3-byte token can give.
TEST(ArchiveLzSizesPossible, HoldsForTheSparsestAndDensestStreams) {
  const Bytes escaped = Stream(50, 0x41, Bytes(100, 0x41));
  Bytes dense = {0x41};
  AppendMatch(dense, 8195, 0, 1);
  // 0xF7 is the largest repeat-form code with the extension flag: length bits of 31 would make
  // code 255.
  for (int i = 0; i < 100; ++i) {
    dense.insert(dense.end(), {0xFF, 0xF7, 0xFF});  // length 30 + 255 * 32 + 4, the previous distance plus 1
  }
  const std::size_t denseSize = 1 + 8195 + 100 * 8194;
  for (const Bytes& stream : {escaped, Stream(denseSize, 0xFF, dense)}) {
    const std::size_t decodedSize = stream[0] | stream[1] << 8 | stream[2] << 16;
    ASSERT_EQ(Decode(stream, decodedSize).result, static_cast<std::int64_t>(decodedSize));
    EXPECT_TRUE(ArchiveLzSizesPossible(decodedSize, stream.size()));
  }
  // Fifty escaped literals take 100 token bytes, so a claim of 49 decoded bytes is too few for
  // them.
  EXPECT_FALSE(ArchiveLzSizesPossible(49, escaped.size()));
  EXPECT_FALSE(ArchiveLzSizesPossible(3 * denseSize, dense.size() + 9));
  EXPECT_FALSE(ArchiveLzSizesPossible(0, 8));
  EXPECT_TRUE(ArchiveLzSizesPossible(0, 9));
}

}  // namespace
