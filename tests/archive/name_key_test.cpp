/*
 * Tests BuildNameKey, which turns one path component into an upper-cased, zero-padded key with a
 * word count and a 16-bit byte sum, and tests the record lookup and match built on it. The
 * parameterised cases pin down which bytes are copied and how many input bytes are consumed.
 * RecordOf lays a key out as a stored record (head, key words, then the name), so Matches can
 * drive LocateArchiveNameRecord and ArchiveNameMatches together. The bounds tests check that a
 * record running past its block is not located.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archive/archive_format.h"
#include "archive/name_key.h"
#include "tests/archive/archive_fixture.h"

namespace {

using archive_test::PrintTo;

struct KeyCase {
  const char* label;
  std::string component;
  std::string copied;  // the key bytes before their zero padding
  // Input bytes read; this stops before a backslash that ends the component.
  std::size_t consumed;
};

// Adds the bytes as unsigned values, wrapping at 16 bits, which gives the check a key must carry;
// for "ABC" that is 65 + 66 + 67 = 198.
std::uint16_t SumOf(const std::string& bytes) {
  std::uint16_t sum = 0;
  for (char c : bytes) sum = static_cast<std::uint16_t>(sum + static_cast<std::uint8_t>(c));
  return sum;
}

class BuildNameKeyCases : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BuildNameKeyCases, CopiesUpperCasesPadsAndCounts) {
  const KeyCase& c = GetParam();
  ArchiveNameKey key;
  // Filling the key with 0xEE first means any zero found in the padding check below was written by
  // the builder.
  std::memset(key.keyBytes, 0xEE, sizeof key.keyBytes);
  // No case expects 99, so a count left unset fails the check.
  std::size_t consumed = 99;
  ASSERT_EQ(BuildNameKey(c.component.c_str(), &key, &consumed), 0);
  EXPECT_EQ(consumed, c.consumed);
  // The word count is one more than the number of whole words copied: 3 bytes give 1 word and 4
  // bytes give 2, so a key always ends in at least one zero byte, and an empty component still
  // gets one word.
  EXPECT_EQ(key.wordCount, c.copied.size() / 4 + 1);
  EXPECT_EQ(key.check, SumOf(c.copied));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.keyBytes), c.copied.size()), c.copied);
  for (std::size_t i = c.copied.size(); i < std::size_t{key.wordCount} * 4; ++i) EXPECT_EQ(key.keyBytes[i], 0) << i;
}

// A backslash ends the component unless it is the second byte of a double-byte pair, and that
// second byte is kept as it is rather than upper-cased. A lead byte at the very end is copied
// alone, and the high single bytes in the seventh case do not pair, so the q after them is
// upper-cased.
INSTANTIATE_TEST_SUITE_P(
    NameKeys, BuildNameKeyCases,
    ::testing::Values(KeyCase{"lower", "abc", "ABC", 3}, KeyCase{"upper", "ABC", "ABC", 3},
                      KeyCase{"four_bytes_get_a_zero_word", "abcd", "ABCD", 4}, KeyCase{"empty", "", "", 0},
                      KeyCase{"backslash_ends", "a\\b", "A", 1}, KeyCase{"leading_backslash", "\\b", "", 0},
                      KeyCase{"double_byte_with_backslash_second", "\x83\x5Cz", "\x83\x5CZ", 3},
                      KeyCase{"double_byte_keeps_lower_second", "\x83\x61", "\x83\x61", 2},
                      KeyCase{"katakana_and_high_singles", "\xB1\x80\xA0\xFD\xFE\xFFq", "\xB1\x80\xA0\xFD\xFE\xFFQ", 7},
                      KeyCase{"lone_lead_byte_at_end", "ab\x83", "AB\x83", 3}),
    ::testing::PrintToStringParamName());

TEST(BuildNameKey, AbcHasTheDocumentedCheck) {
  ArchiveNameKey key;
  BuildNameKey("abc", &key);
  // 0x00C6 is 198, the sum of 'A', 'B' and 'C'.
  EXPECT_EQ(key.check, 0x00C6);
  EXPECT_EQ(key.wordCount, 1);
}

TEST(BuildNameKey, LongestComponentFitsAndOneMoreIsRefused) {
  ArchiveNameKey key;
  std::size_t consumed = 0;
  const std::string longest(1023, 'x');
  EXPECT_EQ(BuildNameKey(longest.c_str(), &key, &consumed), 0);
  // 1023 / 4 = 255 whole words, plus one, gives 256; the last word holds three x bytes and the
  // zero at index 1023.
  EXPECT_EQ(key.wordCount, 256);
  EXPECT_EQ(key.keyBytes[1023], 0);

  const std::string tooLong = std::string(1024, 'x') + "\\rest";
  // When a component is refused, consumed still reports the 1024 bytes read, and the key is left
  // with no words.
  EXPECT_EQ(BuildNameKey(tooLong.c_str(), &key, &consumed), -1);
  EXPECT_EQ(consumed, 1024u);
  EXPECT_EQ(key.wordCount, 0);
}

// A record laid out as the archive stores it.
std::string RecordOf(const char* name) {
  ArchiveNameKey key;
  BuildNameKey(name, &key);
  // The 4-byte head holds the word count in byte 0, leaves byte 1 zero, and stores the check
  // little-endian in bytes 2 and 3.
  std::string record(4, '\0');
  record[0] = static_cast<char>(key.wordCount);
  record[2] = static_cast<char>(key.check & 0xFF);
  record[3] = static_cast<char>(key.check >> 8);
  record.append(reinterpret_cast<const char*>(key.keyBytes), std::size_t{key.wordCount} * 4);
  // The name and its terminator follow the key words.
  return record + name + '\0';
}

bool Matches(const std::string& block, const char* name) {
  ArchiveNameRecord record;
  // The record is read at offset 0 of the block; a record that cannot be located counts as no
  // match.
  if (LocateArchiveNameRecord(reinterpret_cast<const std::uint8_t*>(block.data()),
                              static_cast<std::uint32_t>(block.size()), 0, &record) != 0) {
    return false;
  }
  ArchiveNameKey key;
  BuildNameKey(name, &key);
  return ArchiveNameMatches(record, key);
}

TEST(ArchiveNameMatch, EqualNamesMatchWhateverTheirAsciiCase) {
  EXPECT_TRUE(Matches(RecordOf("abc"), "ABC"));
  EXPECT_TRUE(Matches(RecordOf("ABC"), "abc"));
  EXPECT_TRUE(Matches(RecordOf("\x83\x61x"), "\x83\x61X"));
  EXPECT_FALSE(Matches(RecordOf("\x83\x61"), "\x83\x41"));
  EXPECT_FALSE(Matches(RecordOf("abc"), "abcd"));
  EXPECT_FALSE(Matches(RecordOf("abcd"), "abc"));
  EXPECT_FALSE(Matches(RecordOf("acb"), "abc"));  // same length and sum, other bytes
}

TEST(ArchiveNameMatch, RecordsRunningPastTheBlockAreNotLocated) {
  const std::string record = RecordOf("abcdefgh");
  ArchiveNameRecord located;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.data());
  // An 8-byte name takes 3 key words (12 bytes), so a block of 4 + 11 bytes cuts the last word.
  EXPECT_EQ(LocateArchiveNameRecord(bytes, 4 + 11, 0, &located), -1);  // key words cut
  EXPECT_EQ(LocateArchiveNameRecord(bytes, 3, 0, &located), -1);       // head cut
  // An offset near 2^32 is refused instead of wrapping around to the start of the block.
  EXPECT_EQ(LocateArchiveNameRecord(bytes, 16, 0xFFFFFFFE, &located), -1);
  // A block that ends right after the key words still locates the record, with no room left for
  // the name.
  ASSERT_EQ(LocateArchiveNameRecord(bytes, 4 + 12, 0, &located), 0);
  EXPECT_EQ(located.displayRoom, 0u);
}

}  // namespace
