// The plain file layer: whole-block reads, seeks, listings, and the file
// table that holds it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/backend.h"
#include "platform/base/base.h"
#include "platform/base/encoding.h"
#include "platform/base/memory.h"
#include "platform/platform.h"
#include "tests/platform/files_test_folder.h"

namespace vardel {
namespace {

// The deleter lets OpenPlainFile close its file through PlainFileClose whenever a test leaves
// scope, including the early return of a failed ASSERT.
struct PlainFileCloser {
  void operator()(PlainFile* file) const { PlainFileClose(file); }
};
using OpenPlainFile = std::unique_ptr<PlainFile, PlainFileCloser>;

class PlainFileTest : public ::testing::Test {
 protected:
  // The folder member is built before this body runs, so the ten bytes "0123456789" land in the
  // fresh working folder that every test of this fixture reads.
  PlainFileTest() { folder.write("data/digits.bin", "0123456789"); }
  // The name differs in case and uses backslashes, so each test opening through here also relies
  // on the open still finding "data/digits.bin".
  OpenPlainFile open() { return OpenPlainFile(PlainFileOpen("DATA\\Digits.BIN", 0, 1, 0)); }
  TestFolder folder;
};

TEST_F(PlainFileTest, ReadsWholeBlocksOnly) {
  struct Case {
    std::int64_t start;
    std::size_t blockSize, blockCount;
    std::size_t blocks;
    const char* bytes;
    std::int64_t after;
    int atEnd;
  };
  // Worked case {0, 3, 4}: four blocks of three need 12 bytes but only 10 exist, so three blocks
  // come back, the position stops at 9 with "9" unread, and the end is set. A zero size or a zero
  // count reads nothing and leaves the end clear.
  const Case cases[] = {
      {0, 4, 2, 2, "01234567", 8, 0},    {8, 4, 1, 0, "", 8, -1},  // the block does not fit: nothing is read
      {0, 5, 2, 2, "0123456789", 10, 0},                           // reaching the end exactly is no end yet
      {10, 1, 1, 0, "", 10, -1},         {0, 3, 4, 3, "012345678", 9, -1}, {0, 1, 16, 10, "0123456789", 10, -1},
      {0, 16, 1, 0, "", 0, -1},          {2, 0, 5, 0, "", 2, 0},           {2, 5, 0, 0, "", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << ", " << c.blockCount << " x " << c.blockSize);
    OpenPlainFile file = open();
    ASSERT_TRUE(file);
    ASSERT_EQ(PlainFileSeek(file.get(), c.start, 0), 0);
    std::string buffer(32, '\0');
    EXPECT_EQ(PlainFileRead(buffer.data(), c.blockSize, c.blockCount, file.get()), c.blocks);
    // Only the bytes of the whole blocks returned are compared.
    EXPECT_EQ(buffer.substr(0, c.blocks * c.blockSize), c.bytes);
    EXPECT_EQ(PlainFileTell(file.get()), c.after);
    EXPECT_EQ(PlainFileAtEnd(file.get()), c.atEnd);
  }
}

TEST_F(PlainFileTest, SeeksFromStartCurrentAndEnd) {
  OpenPlainFile file = open();
  ASSERT_TRUE(file);
  char byte;
  EXPECT_EQ(PlainFileRead(&byte, 16, 1, file.get()), 0u);
  EXPECT_EQ(PlainFileAtEnd(file.get()), -1);
  EXPECT_EQ(PlainFileSeek(file.get(), 3, 0), 0);
  EXPECT_EQ(PlainFileAtEnd(file.get()), 0);  // a seek clears the end
  EXPECT_EQ(PlainFileTell(file.get()), 3);
  // Origin 0 counts from the start, 1 from the current position and 2 from the end: 3 plus 2 gives
  // 5, and 10 less 1 gives 9.
  EXPECT_EQ(PlainFileSeek(file.get(), 2, 1), 0);
  EXPECT_EQ(PlainFileTell(file.get()), 5);
  EXPECT_EQ(PlainFileSeek(file.get(), -1, 2), 0);
  EXPECT_EQ(PlainFileTell(file.get()), 9);
  EXPECT_EQ(PlainFileRead(&byte, 1, 1, file.get()), 1u);
  EXPECT_EQ(byte, '9');
  EXPECT_EQ(PlainFileSeek(file.get(), -20, 0), -1);
  EXPECT_EQ(PlainFileSeek(file.get(), 0, 7), -1);
  // A position past what the offset type holds is refused, not wrapped.
  EXPECT_EQ(PlainFileSeek(file.get(), std::numeric_limits<std::int64_t>::max(), 2), -1);
  // The refused seeks leave the position where the one-byte read put it, just past the last byte.
  EXPECT_EQ(PlainFileTell(file.get()), 10);
  EXPECT_EQ(PlainFileIdle(file.get()), 1);
}

TEST_F(PlainFileTest, OpensOnlyExistingRegularFiles) {
  // Opened with last argument 1, the file still returns its block at once and reports idle.
  OpenPlainFile asynchronous(PlainFileOpen("data/digits.bin", 0, 1, 1));
  ASSERT_TRUE(asynchronous);
  char bytes[4];
  EXPECT_EQ(PlainFileRead(bytes, 4, 1, asynchronous.get()), 1u);  // done at once all the same
  EXPECT_EQ(PlainFileIdle(asynchronous.get()), 1);
  EXPECT_EQ(PlainFileOpen("data/missing.bin", 0, 1, 0), nullptr);
  EXPECT_EQ(PlainFileOpen("data", 0, 1, 0), nullptr);
  EXPECT_EQ(PlainFileOpen(nullptr, 0, 1, 0), nullptr);
}

// Reads of every size, small ones served ahead and large ones straight from
// the file, after seeks back and forth: always the file's bytes, whole
// blocks only, as a model of the rules tells.
TEST_F(PlainFileTest, ReadsGiveTheFileBytesWhateverTheSizesAndSeeks) {
  std::string bytes(200'000, '\0');
  std::mt19937 random(3);
  for (char& byte : bytes) byte = static_cast<char>(random());
  folder.write("data/noise.bin", bytes);
  OpenPlainFile file(PlainFileOpen("data/noise.bin", 0, 1, 0));
  ASSERT_TRUE(file);
  const auto size = static_cast<std::int64_t>(bytes.size());
  std::int64_t position = 0;
  bool atEnd = false;  // until a seek
  std::string buffer(70'000, '\0');
  for (int step = 0; step < 2000; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step << " at " << position);
    if (random() % 4 == 0) {
      // Seeks may go up to 100 bytes past the end, where reads return no blocks.
      position = static_cast<std::int64_t>(random() % (bytes.size() + 100));
      ASSERT_EQ(PlainFileSeek(file.get(), position, 0), 0);
      atEnd = false;
    }
    // One read in three uses blocks of 1 to 16 bytes and the rest blocks of up to 20,000, so small
    // and large reads mix with the seeks.
    const std::size_t blockSize = random() % 3 == 0 ? 1 + random() % 16 : 1 + random() % 20'000;
    // blockCount is at most 70,000 / blockSize, so the request always fits the buffer.
    const std::size_t blockCount = 1 + random() % (buffer.size() / blockSize);
    // The model clamps what is left at 0 past the end and counts whole blocks only: 100 bytes left
    // in 30-byte blocks gives 3.
    const std::int64_t left = std::max<std::int64_t>(size - position, 0);
    const std::size_t blocks = std::min<std::size_t>(blockCount, static_cast<std::size_t>(left) / blockSize);
    ASSERT_EQ(PlainFileRead(buffer.data(), blockSize, blockCount, file.get()), blocks);
    ASSERT_EQ(buffer.substr(0, blocks * blockSize),
              bytes.substr(static_cast<std::size_t>(std::min(position, size)), blocks * blockSize));
    position += static_cast<std::int64_t>(blocks * blockSize);
    ASSERT_EQ(PlainFileTell(file.get()), position);
    // Once a short read sets the end, it stays set until the next seek.
    atEnd = atEnd || blocks < blockCount;
    ASSERT_EQ(PlainFileAtEnd(file.get()), atEnd ? -1 : 0);
  }
}

// The size is the one the file had when it was opened: a file that grew is
// read up to there, and a seek from the end counts from there; a file that
// shrank ends where it now ends, a block cut short not counted.
TEST_F(PlainFileTest, ReadsStopAtTheSizeAtOpenAndWhereAShrunkFileEnds) {
  OpenPlainFile grown = open();
  ASSERT_TRUE(grown);
  // Rewriting the file to 16 bytes after the open leaves the size the open saw at ten.
  folder.write("data/digits.bin", "0123456789abcdef");
  EXPECT_EQ(PlainFileSeek(grown.get(), -2, 2), 0);
  EXPECT_EQ(PlainFileTell(grown.get()), 8);
  char bytes[16];
  // Only the two bytes before the size at open come back, not the six added ones.
  EXPECT_EQ(PlainFileRead(bytes, 1, 16, grown.get()), 2u);
  EXPECT_EQ(std::string(bytes, 2), "89");
  EXPECT_EQ(PlainFileAtEnd(grown.get()), -1);

  OpenPlainFile shrunk = open();
  ASSERT_TRUE(shrunk);
  // After truncating to seven bytes, four blocks of three yield two, "012345"; the seventh byte is
  // a block cut short, so the position stays at 6.
  ASSERT_EQ(truncate("data/digits.bin", 7), 0);
  EXPECT_EQ(PlainFileRead(bytes, 3, 4, shrunk.get()), 2u);
  EXPECT_EQ(std::string(bytes, 6), "012345");
  EXPECT_EQ(PlainFileTell(shrunk.get()), 6);
  EXPECT_EQ(PlainFileAtEnd(shrunk.get()), -1);
  EXPECT_EQ(PlainFileRead(bytes, 12'000, 1, shrunk.get()), 0u);  // a large read, straight from the file
  EXPECT_EQ(PlainFileTell(shrunk.get()), 6);
}

TEST_F(PlainFileTest, TheFileTableHoldsThePlainSetUntilAnotherIsInstalled) {
  FileFunctionTable& active = ActiveFileFunctions();
  EXPECT_EQ(active.read, PlainFileFunctions().read);
  const FileHandle file = active.open("Data\\DIGITS.bin", 0, 1, 0);
  ASSERT_NE(file, 0u);
  char bytes[3];
  // From 4, one block of three reads "456"; the next asks for two blocks with three bytes left, so
  // one comes back and the end is set.
  EXPECT_EQ(active.seek(file, 4, 0), 0);
  EXPECT_EQ(active.read(bytes, 3, 1, file), 1);
  EXPECT_EQ(std::string(bytes, 3), "456");
  EXPECT_EQ(active.tell(file), 7);
  EXPECT_EQ(active.read(bytes, 3, 2, file), 1);
  EXPECT_EQ(active.atEnd(file), -1);
  EXPECT_EQ(active.idle(file), 1);
  EXPECT_EQ(active.close(file), 0);
  EXPECT_EQ(active.open("data\\missing", 0, 1, 0), 0u);

  // A copy of the plain table with only open replaced; once installed, every call through
  // ActiveFileFunctions uses it.
  FileFunctionTable other = PlainFileFunctions();
  other.open = [](const char*, int, int, int) -> FileHandle { return 42; };
  InstallFileFunctions(other);
  EXPECT_EQ(ActiveFileFunctions().open("anything", 0, 1, 0), 42u);
  // The plain set is put back so later tests see it; "anything" does not exist, so its open
  // returns 0.
  InstallFileFunctions(PlainFileFunctions());
  EXPECT_EQ(ActiveFileFunctions().open("anything", 0, 1, 0), 0u);
}

class ListingTest : public ::testing::Test {
 protected:
  ListingTest() {
    for (const char* name : {"a.png", "b.PNG", "bb.png", "日.png"}) folder.write(std::string("list/") + name, "x");
    folder.write("list/c.wav", "12345");
    std::filesystem::create_directory(folder.path() / "list/sub");
  }

  // Every name that a listing of the path hands out, in its order.
  static std::vector<std::string> List(const std::string& path) {
    // Names come back through SjisToUtf8 for comparison with UTF-8 literals; -1 from the first
    // call means nothing matched and nothing needs closing.
    std::vector<std::string> names;
    FileInfoRecord info;
    const FindHandle find = PlainFileFindFirst(path.c_str(), &info);
    if (find == -1) return names;
    do {
      names.push_back(SjisToUtf8(info.name));
    } while (PlainFileFindNext(find, &info) == 0);
    // One more call checks that an exhausted listing keeps returning -1.
    EXPECT_EQ(PlainFileFindNext(find, &info), -1);  // exhausted for good
    EXPECT_EQ(PlainFileFindClose(find), 0);
    return names;
  }

  TestFolder folder;
};

using Names = std::vector<std::string>;

TEST_F(ListingTest, PatternsSelectTheNames) {
  const Names everything = {".", "..", "a.png", "b.PNG", "bb.png", "c.wav", "sub", "日.png"};
  struct Case {
    const char* pattern;
    Names names;
  };
  // "*.*" also matches names without a dot, such as "sub"; matching ignores case, so "?.PNG" takes
  // "a.png" and "*b*g" takes "b.PNG".
  const Case cases[] = {
      {"*", everything},
      {"*.*", everything},
      {"*.png", {"a.png", "b.PNG", "bb.png", "日.png"}},
      {"?.PNG", {"a.png", "b.PNG", "日.png"}},  // a double-byte character is one
      {"??.png", {"bb.png"}},
      {"B*", {"b.PNG", "bb.png"}},
      {"*b*g", {"b.PNG", "bb.png"}},
      {"c.wav", {"c.wav"}},
      {"x*", {}},
  };
  for (const Case& c : cases) {
    // The folder is named "LIST" with a backslash, so listings resolve case and separator as opens
    // do.
    EXPECT_EQ(List(Utf8ToSjis(std::string("LIST\\") + c.pattern)), c.names) << c.pattern;
  }
  EXPECT_EQ(List("missing\\*"), Names{});
}

// The local time zone, for the length of a test.
class ScopedTimeZone {
 public:
  // The previous TZ is kept for the destructor; tzset makes local-time conversions use the new
  // zone.
  explicit ScopedTimeZone(const char* zone) {
    if (const char* current = std::getenv("TZ")) saved_ = current;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

auto Fields(const FileDateRecord& date) {
  return std::tuple(date.year, date.month, date.day, date.hour, date.minute, date.second);
}

TEST_F(ListingTest, EntriesTellKindSizeAndLocalDates) {
  // In the POSIX form "JST-9", local time is nine hours ahead of UTC.
  const ScopedTimeZone japan("JST-9");
  const timespec utc20010203040506[2] = {{981173106, 0}, {981173106, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, "list/c.wav", utc20010203040506, 0), 0);

  FileInfoRecord info;
  const FindHandle find = PlainFileFindFirst("list\\c.*", &info);
  ASSERT_NE(find, -1);
  EXPECT_STREQ(info.name, "c.wav");
  EXPECT_EQ(info.directory, 0u);
  EXPECT_EQ(info.sizeLow, 5u);
  EXPECT_EQ(info.sizeHigh, 0u);
  // The hour 04 in the variable's name plus nine gives 13, since the last-write date is local.
  EXPECT_EQ(Fields(info.lastWrite), std::tuple(2001, 2, 3, 13, 5, 6));
  PlainFileFindClose(find);

  const FindHandle upper = PlainFileFindFirst("list\\SUB", &info);
  ASSERT_NE(upper, -1);
  EXPECT_EQ(info.directory, 1u);
  PlainFileFindClose(upper);
  // A null record is accepted, and the pattern names one entry, so the next call already reports
  // -1.
  const FindHandle sub = PlainFileFindFirst("list\\sub", nullptr);  // no record: the listing only moves on
  ASSERT_NE(sub, -1);
  EXPECT_EQ(PlainFileFindNext(sub, &info), -1);
  PlainFileFindClose(sub);
}

TEST(FileTimes, ConvertToLocalDates) {
  const ScopedTimeZone japan("JST-9");
  FileDateRecord date;
  // The inputs differ by 9,467,822,450,000,000, at ten million per second 946,782,245 seconds
  // after the 1970 instant, the UTC time in the comment, shown nine hours later locally.
  EXPECT_EQ(ConvertFileTimeToDate(125'912'558'450'000'000ull, &date), 0);  // 2000-01-02 03:04:05 UTC
  EXPECT_EQ(Fields(date), std::tuple(2000, 1, 2, 12, 4, 5));
  EXPECT_EQ(ConvertFileTimeToDate(116'444'736'000'000'000ull, &date), 0);  // 1970-01-01 00:00:00 UTC
  EXPECT_EQ(Fields(date), std::tuple(1970, 1, 1, 9, 0, 0));
  EXPECT_EQ(ConvertFileTimeToDate(0, nullptr), -1);
}

TEST(PlatformMemory, AllocationsFailAfterTheGivenCount) {
  // With a count of 1 the first allocation succeeds and every later one returns null, until -1
  // ends the failures.
  FailAllocationsAfter(1);
  void* first = AllocateMemory(16, "", 0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(AllocateMemory(16, "", 0), nullptr);
  EXPECT_EQ(AllocateMemory(16, "", 0), nullptr);
  FailAllocationsAfter(-1);
  void* again = AllocateMemory(0, "", 0);
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(FreeMemory(first), 0);
  EXPECT_EQ(FreeMemory(again), 0);
}

TEST(PlatformLog, WritesOnlyWhileSwitchedOn) {
  TestFolder folder;
  // While the log is off, a write still returns 0 but no Log.txt appears in the working folder.
  EXPECT_EQ(WriteLog("unseen\n"), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Log.txt"));
  EnablePlatformLog(1);
  WriteLog("one\n");
  WriteLog("two\n");
  EnablePlatformLog(0);
  WriteLog("three\n");
  EXPECT_EQ(folder.read("Log.txt"), "one\ntwo\n");
}

}  // namespace
}  // namespace vardel
