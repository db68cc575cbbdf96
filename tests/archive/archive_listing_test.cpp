/*
 * Checks directory listing through FileFindFirst, FileFindNext and FileFindClose over a system.dxa
 * that each test writes in SetUp: entry order and the "." and ".." entries, patterns without
 * regard to letter case, the fields of the info record, refusals after a failed search, and the
 * reference an open listing holds on its archive. Once a path under system/ has been looked up,
 * the archive sits in slot 0 of the module's table, the slot References reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_listing.h"
#include "archive/archive_state.h"
#include "archive/archive_table.h"
#include "platform/base/memory.h"
#include "tests/archive/archive_fixture.h"

namespace {

using namespace archive_test;

constexpr std::uint64_t kNewYear2020 = 132223104000000000;  // 2020-01-01 00:00 UTC

// Every top-level child gets the same timestamps so the info record's dates can be checked against
// one converted value; the long file is added after the loop and keeps none.
PackEntry ListedTree() {
  PackEntry tree = SampleTree();
  for (PackEntry& child : tree.children) child.creationTime = child.lastWriteTime = kNewYear2020;
  std::string longName;
  for (int i = 0; i < 150; ++i) longName += "\x82\xa0";  // あ: 300 bytes, cut at a whole character
  tree.children.push_back(PackFile(longName, "long"));
  return tree;
}

// -1 tells an archive never opened apart from one open with no holder (0).
int References() { return ArchiveState().archives[0] != nullptr ? ArchiveState().archives[0]->referenceCount : -1; }

class ArchiveListing : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    folder_.writeArchive("system.dxa", ListedTree());
  }

  // Every name the listing hands out, in order.
  static std::vector<std::string> List(const char* path) {
    std::vector<std::string> names;
    FileInfoRecord info;
    const FindHandle find = FileFindFirst(path, &info);
    // A -1 handle means nothing matched, and the list stays empty.
    if (find == -1) return names;
    do {
      names.emplace_back(info.name);
    } while (FileFindNext(find, &info) == 0);
    // Past the last entry FileFindNext keeps returning -1, and closing still succeeds.
    EXPECT_EQ(FileFindNext(find, &info), -1);
    EXPECT_EQ(FileFindClose(find), 0);
    return names;
  }
};

using Names = std::vector<std::string>;

TEST_F(ArchiveListing, ListsInTableOrderWithDotEntries) {
  // Subfolders list "." and ".."; the root lists "." only. The fifth root name is the long file,
  // left out of the comparison. After List has closed its handle no reference remains.
  EXPECT_EQ(List("system/sub/*"), (Names{".", "..", "01.dat", "Deep"}));
  const Names root = List("system/*");
  ASSERT_EQ(root.size(), 5u);
  EXPECT_EQ(Names(root.begin(), root.begin() + 4), (Names{".", "A.png", "B.wav", "Sub"}));
  EXPECT_EQ(References(), 0);
}

TEST_F(ArchiveListing, PatternsMatchWithoutRegardToLetterCase) {
  EXPECT_EQ(List("system/*.PNG"), (Names{"A.png"}));
  EXPECT_EQ(List("system/*.png"), (Names{"A.png"}));
  EXPECT_EQ(List("system/a.png"), (Names{"A.png"}));
  // "?" takes a single character, so only the one-letter stems match; "Sub" and the long name do
  // not.
  EXPECT_EQ(List("system/?.*"), (Names{"A.png", "B.wav"}));
  EXPECT_EQ(List("system/sub/deep/*.*"), (Names{".", "..", "01.dat"}));
}

TEST_F(ArchiveListing, FillsTheInfoRecord) {
  FileInfoRecord info;
  const FindHandle find = FileFindFirst("system/*", &info);
  ASSERT_NE(find, -1);
  // The "." entry is a directory with size 0 and an empty date (year 0).
  EXPECT_STREQ(info.name, ".");
  EXPECT_EQ(info.directory, 1u);
  EXPECT_EQ(info.sizeLow, 0u);
  EXPECT_EQ(info.lastWrite.year, 0);
  ASSERT_EQ(FileFindNext(find, &info), 0);
  EXPECT_STREQ(info.name, "A.png");
  EXPECT_EQ(info.directory, 0u);
  EXPECT_EQ(info.sizeLow, 5u);
  EXPECT_EQ(info.sizeHigh, 0u);
  FileDateRecord expected;
  ConvertFileTimeToDate(kNewYear2020, &expected);
  EXPECT_EQ(info.creation.year, expected.year);
  EXPECT_EQ(info.lastWrite.day, expected.day);
  EXPECT_EQ(info.lastWrite.hour, expected.hour);
  // Skips B.wav.
  FileFindNext(find, &info);
  ASSERT_EQ(FileFindNext(find, &info), 0);
  EXPECT_STREQ(info.name, "Sub");
  EXPECT_EQ(info.directory, 1u);
  ASSERT_EQ(FileFindNext(find, &info), 0);
  EXPECT_EQ(std::string(info.name).size(), 258u);  // 129 whole characters of 150
  FileFindClose(find);
}

// A null record still uses up an entry: "." from FileFindFirst and A.png from the first
// FileFindNext, so the next record filled is B.wav.
TEST_F(ArchiveListing, NullInfoStillAdvances) {
  const FindHandle find = FileFindFirst("system/*", nullptr);
  ASSERT_NE(find, -1);
  FileInfoRecord info;
  ASSERT_EQ(FileFindNext(find, nullptr), 0);
  ASSERT_EQ(FileFindNext(find, &info), 0);
  EXPECT_STREQ(info.name, "B.wav");
  FileFindClose(find);
}

TEST_F(ArchiveListing, FailedListingsHoldNothing) {
  ASSERT_EQ(List("system/a.png").size(), 1u);  // the archive is open now
  const ArchiveContext* context = ArchiveContextOf(0);
  // The current directory pointer is kept to show failed searches leave it where it was.
  const std::uint8_t* current = context->currentDirectory;
  folder_.write("system/nope/x.png", BytesOf("loose"));
  // A folder missing from the archive, a pattern matching nothing, and a listing inside a file.
  for (const char* path : {"system/nope/*", "system/*.xyz", "system/a.png/*"}) {
    const FindHandle find = FileFindFirst(path, nullptr);
    EXPECT_EQ(find, -1) << path;
    EXPECT_EQ(FileFindNext(find, nullptr), -1);  // the failed handle is refused, as by the plain set
    EXPECT_EQ(FileFindClose(find), -1);
    EXPECT_EQ(References(), 0);
    EXPECT_EQ(context->currentDirectory, current);
  }
  for (int allowed : {0, 1}) {  // the handle record, then the search
    vardel::FailAllocationsAfter(allowed);
    EXPECT_EQ(FileFindFirst("system/*", nullptr), -1);
    // -1 lifts the allocation limit again before anything else runs.
    vardel::FailAllocationsAfter(-1);
    EXPECT_EQ(References(), 0);
  }
}

TEST_F(ArchiveListing, OpenListingHoldsItsArchive) {
  const FindHandle find = FileFindFirst("system/*", nullptr);
  EXPECT_EQ(References(), 1);
  // Shutdown leaves an archive that a listing still holds: it stays counted until FileFindClose
  // releases it.
  ShutdownArchives();
  EXPECT_EQ(ArchiveState().archiveCount, 1);
  FileFindClose(find);
  EXPECT_EQ(References(), 0);
}

TEST_F(ArchiveListing, FoldersWithoutAnArchiveListTheFileSystem) {
  folder_.write("loose/one.txt", BytesOf("1"));
  folder_.write("loose/two.txt", BytesOf("2"));
  Names names = List("loose/*.txt");
  // Listings from the file system come in no set order, hence the sort.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Names{"one.txt", "two.txt"}));
  EXPECT_EQ(FileFindFirst("absent/*", nullptr), -1);
}

}  // namespace
