// Text-mode streams of scripts and saves.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/platform/files_test_folder.h"

namespace vardel {
namespace {

class TextStreamTest : public ::testing::Test {
 protected:
  std::string ReadAll(const char* path) {
    TextStream* stream = OpenTextStream(path, "r");
    EXPECT_NE(stream, nullptr) << path;
    std::string text;
    for (int byte; (byte = ReadTextByte(stream)) != -1;) text.push_back(static_cast<char>(byte));
    EXPECT_EQ(ReadTextByte(stream), -1);  // the end stays the end
    EXPECT_EQ(CloseTextStream(stream), 0);
    return text;
  }

  // Writes the bytes; the result of the close.
  int WriteAll(const char* path, std::string_view bytes) {
    // Bytes pass through unsigned char so values from 0x80 up arrive as 128 to 255; write errors
    // show only in the close result returned here.
    TextStream* stream = OpenTextStream(path, "w");
    EXPECT_NE(stream, nullptr) << path;
    for (char byte : bytes) WriteTextByte(stream, static_cast<unsigned char>(byte));
    return CloseTextStream(stream);
  }

  // directory_iterator gives no set order, so the names are sorted before comparison.
  std::vector<std::string> SystemFolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path() / "system")) {
      names.push_back(entry.path().filename().string());
    }
    std::ranges::sort(names);
    return names;
  }

  // No temporary file is left behind in the folder.
  void ExpectOnlyFile(const char* name) { EXPECT_EQ(SystemFolderNames(), std::vector<std::string>{name}); }

  TestFolder folder;
};

TEST_F(TextStreamTest, ReadingDropsCarriageReturnsAndStopsAtEndOfFileByte) {
  struct Case {
    std::string file;
    std::string read;
  };
  // Carriage returns are dropped wherever they stand, and byte 0x1A ends the text; the literal is
  // split so the hex escape does not swallow "cd", with length 5 keeping all five bytes.
  const Case cases[] = {
      {"a\r\nb\n", "a\nb\n"},
      {"a\rb\r", "ab"},
      {"\x82\xa0\r\n", "\x82\xa0\n"},
      {std::string("ab\x1A"
                   "cd",
                   5),
       "ab"},
      {"\x1A", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    folder.write("system/file.txt", c.file);
    EXPECT_EQ(ReadAll("system\\file.txt"), c.read) << testing::PrintToString(c.file);
  }
}

TEST_F(TextStreamTest, WritingEndsEachLineWithCarriageReturnAndLineFeed) {
  struct Case {
    std::string written;
    std::string file;
  };
  // Only line feeds gain a carriage return, so "x\r\n" becomes "x\r\r\n", and 0x1A is written like
  // any other byte.
  const Case cases[] = {
      {"a\nb", "a\r\nb"}, {"\n\n", "\r\n\r\n"}, {"x\r\n", "x\r\r\n"}, {"\x82\xa0\x1A", "\x82\xa0\x1A"}, {"", ""},
  };
  std::filesystem::create_directory(folder.path() / "system");
  for (const Case& c : cases) {
    EXPECT_EQ(WriteAll("system\\file.txt", c.written), 0);
    EXPECT_EQ(folder.read("system/file.txt"), c.file) << testing::PrintToString(c.written);
  }
  EXPECT_EQ(WriteAll("system/file.txt", "one\ntwo\n"), 0);
  EXPECT_EQ(ReadAll("system/file.txt"), "one\ntwo\n");
  ExpectOnlyFile("file.txt");
}

TEST_F(TextStreamTest, TheOldFileStaysUntilTheNewOneIsComplete) {
  folder.write("system/save1.sv", "old");
  TextStream* stream = OpenTextStream("SYSTEM\\SAVE1.SV", "w");
  ASSERT_NE(stream, nullptr);
  // Until the close the file still reads "old"; the close puts the new text in place and leaves no
  // temporary beside it.
  for (char byte : std::string("new")) WriteTextByte(stream, byte);
  EXPECT_EQ(folder.read("system/save1.sv"), "old");
  EXPECT_EQ(CloseTextStream(stream), 0);
  EXPECT_EQ(folder.read("system/save1.sv"), "new");
  ExpectOnlyFile("save1.sv");
}

TEST_F(TextStreamTest, AFailedWriteLeavesTheOldFile) {
  folder.write("system/save1.sv", "old");
  // Ignoring SIGXFSZ makes a write past the 16-byte limit fail with an error instead of ending the
  // test process.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &small);
  const int result = WriteAll("system/save1.sv", std::string(100000, 'x'));
  setrlimit(RLIMIT_FSIZE, &saved);
  // The failure surfaces as -1 from the close, the old file stays, and no temporary is left.
  EXPECT_EQ(result, -1);
  EXPECT_EQ(folder.read("system/save1.sv"), "old");
  ExpectOnlyFile("save1.sv");
}

// A process that has ended, whose id names nobody now.
pid_t EndedProcess() {
  // The child exits at once and is waited for, so no live or unreaped process holds its id.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// A player that ends in the middle of a save leaves its temporary behind;
// the next save of that file removes the temporaries whose player is gone,
// and nothing else.
TEST_F(TextStreamTest, ASaveRemovesTheTemporariesThatEndedPlayersLeftOfItsFile) {
  const std::string gone = std::to_string(EndedProcess());
  const std::string self = std::to_string(getpid());
  // Leftovers are named after the file, then "tmp", a process id, "-" and a number; one under this
  // process's own id is swept too.
  const std::vector<std::string> swept = {"save1.sv.tmp" + gone + "-0", "save1.sv.tmp" + self + "-7"};
  // Kept: an id that is not a number or whose process runs, a missing or trailing part after the
  // number, or another file's prefix.
  const std::vector<std::string> kept = {
      "notes.txt",
      "save1.sv.bak",
      "save1.sv.tmp1-0",  // a player that runs: process 1 always does
      "save1.sv.tmpx-0",
      "save1.sv.tmp" + gone,
      "save1.sv.tmp" + gone + "-0.old",
      "save2.sv.tmp" + gone + "-0",  // another file's
      "xsave1.sv.tmp" + gone + "-0",
  };
  for (const std::string& name : swept) folder.write("system/" + name, "left");
  for (const std::string& name : kept) folder.write("system/" + name, "mine");

  TextStream* stream = OpenTextStream("system/save1.sv", "w");
  ASSERT_NE(stream, nullptr);
  // The second writer gets its own temporary and is closed first, empty; the first writer's close
  // comes last, so the file ends as "x".
  TextStream* again = OpenTextStream("system/save1.sv", "w");  // does not take the other's temporary
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(CloseTextStream(again), 0);
  WriteTextByte(stream, 'x');
  EXPECT_EQ(CloseTextStream(stream), 0);

  std::vector<std::string> expected = kept;
  expected.push_back("save1.sv");
  std::ranges::sort(expected);
  EXPECT_EQ(SystemFolderNames(), expected);
  EXPECT_EQ(folder.read("system/save1.sv"), "x");
}

TEST_F(TextStreamTest, AReadOnlyFileIsNotReplacedAndOthersKeepTheirPermissions) {
  folder.write("system/save1.sv", "old");
  const auto file = folder.path() / "system/save1.sv";
  // Without owner write permission the open for writing is refused at once, leaving the file and
  // no temporary.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_EQ(OpenTextStream("system/save1.sv", "w"), nullptr);
  EXPECT_EQ(folder.read("system/save1.sv"), "old");
  ExpectOnlyFile("save1.sv");

  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The replaced file keeps exactly the permissions it had before.
  EXPECT_EQ(WriteAll("system/save1.sv", "new"), 0);
  EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(TextStreamTest, RefusesMissingFilesFoldersAndModes) {
  folder.write("system/file.txt", "x");
  // Refused: reading a missing file or a folder, writing into a missing folder, mode "a" and a
  // null name.
  EXPECT_EQ(OpenTextStream("system/missing.txt", "r"), nullptr);
  EXPECT_EQ(OpenTextStream("system", "r"), nullptr);
  EXPECT_EQ(OpenTextStream("missing/save.sv", "w"), nullptr);
  EXPECT_EQ(OpenTextStream("system/file.txt", "a"), nullptr);
  EXPECT_EQ(OpenTextStream(nullptr, "r"), nullptr);

  TextStream* reading = OpenTextStream("system/file.txt", "r");
  // A reading stream refuses writes, a writing stream refuses reads, and closing null fails, each
  // with -1.
  EXPECT_EQ(WriteTextByte(reading, 'y'), -1);
  CloseTextStream(reading);
  TextStream* writing = OpenTextStream("system/other.txt", "w");
  EXPECT_EQ(ReadTextByte(writing), -1);
  CloseTextStream(writing);
  EXPECT_EQ(CloseTextStream(nullptr), -1);
}

}  // namespace
}  // namespace vardel
