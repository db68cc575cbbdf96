// Shift-JIS text as the code points that are drawn, and names of the file
// system in Shift-JIS.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/encoding.h"

namespace vardel {
namespace {

TEST(SjisToCodePoints, GivesEachCharacterAndAReplacementForBrokenBytes) {
  struct Case {
    std::string sjis;
    std::u32string points;
  };
  const Case cases[] = {
      {"", U""},
      {"Ab", U"Ab"},
      {"\x82\xA0\x81\x40", U"あ\u3000"},                             // a double-byte character, the full-width space
      {"\xB1", U"\uFF71"},                                           // a half-width katakana byte
      {"\x95\x5C", U"表"},                                           // a second byte that is a backslash
      {"a\x82", U"a\uFFFD"},                                         // a lead byte cut off at the end
      {std::string("\x82\0b", 3), std::u32string(U"\uFFFD\0b", 3)},  // a lead byte before a NUL
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SjisToCodePoints(c.sjis), c.points) << testing::PrintToString(c.sjis);
  }
}

TEST(HostNames, TravelToShiftJisAndBackWhateverTheyHold) {
  struct Case {
    std::string hostName;
    std::string sjis;
  };
  const Case cases[] = {
      {"plain.txt", "plain.txt"},
      {"日本語\\表", "\x93\xFA\x96\x7B\x8C\xEA\\\x95\x5C"},
      {"café", "caf\xF0\x84\xF0\x69"},         // each byte of é, which Shift-JIS lacks
      {"bad\xFF", "bad\xF0\xC0"},              // a byte that is no UTF-8
      {"\x9C", "\xF0\x5C"},                    // an escape whose second byte is a backslash
      {"cut\xE3\x81", "cut\xF0\xA4\xF0\x41"},  // a character cut off at the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostNameToSjis(c.hostName), c.sjis) << testing::PrintToString(c.hostName);
    EXPECT_EQ(SjisToHostName(c.sjis), c.hostName) << testing::PrintToString(c.hostName);
  }
}

}  // namespace
}  // namespace vardel
