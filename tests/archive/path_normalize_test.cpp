/*
 * Tests NormalizeArchivePath, which turns a relative, drive-relative, rooted or network path into
 * an absolute, upper-cased, backslash-separated form with "." and ".." resolved. Relative paths
 * are resolved against the normalised working directory the fixture provides. Table cases go
 * through Expand, which puts that directory in place of a leading "@". The fixed tests cover a
 * null path, the filesystem root as working directory, and the 255-byte limit.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "archive/archive_path.h"
#include "tests/archive/archive_fixture.h"

namespace {

using archive_test::ArchiveTest;
using archive_test::NormalizedWorkingDirectory;
using archive_test::PrintTo;

struct NormalizeCase {
  const char* label;
  const char* path;
  std::string expected;  // "@" stands for the normalised working directory
};

std::string Expand(const std::string& expected) {
  // Only a leading "@" is replaced, and "@" alone gives the directory itself, as the empty-path
  // case needs.
  return expected.starts_with("@") ? NormalizedWorkingDirectory() + expected.substr(1) : expected;
}

class NormalizeCases : public ArchiveTest, public ::testing::WithParamInterface<NormalizeCase> {};

TEST_P(NormalizeCases, GiveTheCanonicalAbsolutePath) {
  const NormalizeCase& c = GetParam();
  char out[kNormalizedPathBytes];
  ASSERT_EQ(NormalizeArchivePath(c.path, out), 0);
  EXPECT_EQ(std::string(out), Expand(c.expected));
}

// A rooted path without a drive takes Z:, the same drive the filesystem root normalises to. A
// slash followed by a backslash is no network prefix. ".." never climbs above the drive or above
// the two backslashes of a network path. A second byte equal to a backslash or a lower-case letter
// inside a double-byte pair is kept as it is.
INSTANTIATE_TEST_SUITE_P(
    Paths, NormalizeCases,
    ::testing::Values(NormalizeCase{"relative", "system/01.dat", "@\\SYSTEM\\01.DAT"},
                      NormalizeCase{"dots_resolved", "c:/game/./system/../bgm/a.ogg", "C:\\GAME\\BGM\\A.OGG"},
                      NormalizeCase{"leading_backslash_takes_the_drive", "\\x.png", "Z:\\X.PNG"},
                      NormalizeCase{"leading_slash_takes_the_drive", "/x.png", "Z:\\X.PNG"},
                      NormalizeCase{"drive_relative_form", "d:x.png", "D:\\X.PNG"},
                      NormalizeCase{"network_slashes", "//srv/share/f", "\\\\SRV\\SHARE\\F"},
                      NormalizeCase{"network_backslashes", "\\\\srv\\share\\f", "\\\\SRV\\SHARE\\F"},
                      NormalizeCase{"mixed_pair_is_no_network_path", "/\\srv", "Z:\\SRV"},
                      NormalizeCase{"trailing_separator_dropped", "system/", "@\\SYSTEM"},
                      NormalizeCase{"doubled_separators_skipped", "a//b\\\\c", "@\\A\\B\\C"},
                      NormalizeCase{"final_dot_dot", "C:\\A\\B\\..", "C:\\A"},
                      NormalizeCase{"final_dot", "C:\\A\\.", "C:\\A"},
                      NormalizeCase{"dot_dot_keeps_the_drive", "C:\\..", "C:"},
                      NormalizeCase{"dot_dots_keep_the_drive", "C:\\..\\..\\x", "C:\\X"},
                      NormalizeCase{"double_byte_second_byte_backslash", "C:\\\x83\x5C\\\x83\x5C.dat",
                                    "C:\\\x83\x5C\\\x83\x5C.DAT"},
                      NormalizeCase{"double_byte_second_byte_lower_case",
                                    "c:\\\x83\x61"
                                    "b",
                                    "C:\\\x83\x61"
                                    "B"},
                      NormalizeCase{"lone_lead_byte_at_the_end", "c:\\a\x83", "C:\\A\x83"},
                      NormalizeCase{"network_dot_dot_keeps_the_leading_backslash", "//srv/../../x", "\\\\X"},
                      NormalizeCase{"empty_is_the_working_directory", "", "@"}),
    ::testing::PrintToStringParamName());

TEST_F(ArchiveTest, NormalizeNullPathGivesTheWorkingDirectory) {
  char out[kNormalizedPathBytes];
  ASSERT_EQ(NormalizeArchivePath(nullptr, out), 0);
  EXPECT_EQ(std::string(out), NormalizedWorkingDirectory());
}

TEST_F(ArchiveTest, NormalizeCutsTheRootsTrailingBackslash) {
  // With "/" as the working directory, the base becomes "Z:\", and its trailing backslash must not
  // double up with the one that joins "A".
  ASSERT_EQ(chdir("/"), 0);
  char out[kNormalizedPathBytes];
  NormalizeArchivePath("a\\b", out);
  EXPECT_STREQ(out, "Z:\\A\\B");
  // This puts back the folder the fixture made the working directory, so later tests resolve
  // against it again.
  ASSERT_EQ(chdir(folder_.path().c_str()), 0);
}

TEST_F(ArchiveTest, NormalizeRefusesResultsLongerThan255Bytes) {
  char out[kNormalizedPathBytes];
  // 3 + 252 = 255 bytes is the longest result accepted, so kNormalizedPathBytes holds at least
  // that plus the terminator.
  const std::string fits = "C:\\" + std::string(252, 'a');
  ASSERT_EQ(NormalizeArchivePath(fits.c_str(), out), 0);
  EXPECT_EQ(std::strlen(out), 255u);
  const std::string tooLong = fits + "a";
  EXPECT_EQ(NormalizeArchivePath(tooLong.c_str(), out), -1);
  // A refused path leaves the output as an empty string.
  EXPECT_STREQ(out, "");
  // This path would shorten to C:\B, but the 300-byte component goes past the limit before ".."
  // removes it, so it is refused.
  const std::string longOnTheWay = "C:\\" + std::string(300, 'a') + "\\..\\b";
  EXPECT_EQ(NormalizeArchivePath(longOnTheWay.c_str(), out), -1);
}

}  // namespace
