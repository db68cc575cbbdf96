/*
 * Checks MatchArchivePattern and SplitArchivePath against tables of byte strings. A pattern match
 * returns 0 and a mismatch returns -1. A split writes the part after the last separator as the
 * name and the part before it as the directory.
 */
#include <gtest/gtest.h>

#include "archive/archive_path.h"
#include "archive/archive_pattern.h"

namespace {

struct PatternCase {
  const char* name;
  const char* pattern;
  bool matches;
};

TEST(MatchArchivePattern, FollowsTheStarAndQuestionMarkRules) {
  // A star takes name bytes only up to the first byte equal to the next pattern byte, and it does
  // not backtrack. For "ABA" against "*A", the star takes nothing, the 'A' matches, and "BA" is
  // left unmatched. For "A.B.TXT" against "*.TXT", the star stops at the first dot. The same rule
  // makes "*?" look for a literal '?'.
  const PatternCase cases[] = {
      {"A.PNG", "*", true},
      {"A.PNG", "*.PNG", true},
      {"A.PNG", "**.PNG", true},
      {"A.PNG", "?.PNG", true},
      {"A.PNG", "??.PNG", false},
      {"\x83\x5C.PNG", "??.PNG", true},
      {"\x83\x5C.PNG", "?.PNG", false},
      {"\x83\x5C.PNG", "\x83\x5C.PNG", true},
      {"\x83\x5D", "\x83\x5C", false},
      {"A.B.TXT", "*.TXT", false},
      {"AB", "A*B", true},
      {".", "*", true},
      {"..", "*", true},
      {"ABC", "ABC*", true},
      {".", "*.*", true},
      {"ABA", "*A", false},
      {"BA", "*A", true},
      {"ABC", "ABC", true},
      {"ABC", "AB", false},
      {"AB", "ABC", false},
      {"", "", true},
      {"", "*", true},
      {"", "?", false},
      {"A?", "*?", true},
      {"AB", "*?", false},
      {"A\x83", "A\x83", true},
      {"AB", "A\x83", false},
      {"A\x83", "A?", true},
      {"A", "A\x83\x40", false},
      {"A\x83", "A\x83\x40", false},
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(MatchArchivePattern(c.name, c.pattern), c.matches ? 0 : -1) << c.name << " ~ " << c.pattern;
  }
}

// Backslash, slash and colon all split, but a 0x5C byte that follows 0x83 stays part of the name.
// So "\x83\x5C*" is one name with an empty directory.
TEST(SplitArchivePath, SplitsAtTheLastSeparatorUnit) {
  const struct {
    const char* path;
    const char* name;
    const char* directory;
  } cases[] = {{"SUB\\*", "*", "SUB"},         {"*", "*", ""},       {"A/B:C", "C", "A/B"},
               {"\x83\x5C*", "\x83\x5C*", ""}, {"SUB\\", "", "SUB"}, {"A\\\x83\x5C\\B", "B", "A\\\x83\x5C"}};
  for (const auto& c : cases) {
    char name[kNormalizedPathBytes];
    char directory[kNormalizedPathBytes];
    EXPECT_EQ(SplitArchivePath(c.path, name, directory), 0);
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(directory, c.directory) << c.path;
  }
  // Both output buffers may be null, and the call still succeeds.
  EXPECT_EQ(SplitArchivePath("A\\B", nullptr, nullptr), 0);
}

}  // namespace
