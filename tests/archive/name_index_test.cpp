#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/directory_walk.h"
#include "platform/base/base.h"
#include "platform/base/memory.h"
#include "tests/archive/archive_fixture.h"

namespace {

using namespace archive_test;

// Every file has a size of its own, so that a found entry tells which it is.
PackEntry Sized(const std::string& name, std::size_t size) { return PackFile(name, std::string(size, 'x')); }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
  return text;
}

class NameIndex : public OpenedArchiveTest {
 protected:
  // The size of the file found, or -1.
  long sizeFound(const std::string& innerPath) {
    const std::uint8_t* entry = FindArchiveFileEntry(&context_, innerPath.c_str());
    return entry != nullptr ? static_cast<long>(DecodeArchiveFileEntry(entry, 3).size) : -1;
  }
};

// A folder of 2,000 files and 30 folders whose names, in mixed letter case,
// come from 50 names, so that most names stand many times, as files and as
// folders; each folder holds one file F. Whatever the index, a name finds
// the first file, and a folder path the first folder, of that name in table
// order.
struct CrowdedFolder {
  std::vector<std::string> pool;
  PackEntry root = PackFolder("", {});
  std::vector<std::pair<std::string, long>> expected;  // path, size of the file it finds (-1: none)

  CrowdedFolder() {
    std::mt19937 random(21);
    for (int i = 0; i < 50; ++i) pool.push_back("Name" + std::to_string(i) + (i % 2 != 0 ? "b" : "B"));
    auto pick = [&] {
      std::string name = pool[random() % pool.size()];
      if (random() % 2 == 0) name = Upper(name);
      return name;
    };
    for (std::size_t i = 0; i < 2000; ++i) root.children.push_back(Sized(pick(), i + 1));
    for (std::size_t j = 0; j < 30; ++j) {
      root.children.insert(root.children.begin() + static_cast<long>(random() % root.children.size()),
                           PackFolder(pick(), {Sized("F", 5000 + j)}));
    }
    for (const std::string& name : pool) {
      expected.emplace_back(name, FirstSize(Upper(name), false));
      expected.emplace_back(name + "\\F", FirstSize(Upper(name), true));
    }
    expected.emplace_back("NAME50B", -1);
    expected.emplace_back("F", -1);
  }

  // The first child of that name and kind in table order: a file's size, a
  // folder's file F's size.
  long FirstSize(const std::string& upperName, bool folder) const {
    for (const PackEntry& child : root.children) {
      if (child.folder != folder || Upper(child.name) != upperName) continue;
      return static_cast<long>(folder ? child.children[0].data.size() : child.data.size());
    }
    return -1;
  }
};

TEST_F(NameIndex, FindsTheFirstEntryInTableOrderInACrowdedFolder) {
  const CrowdedFolder crowded;
  PackOptions options;
  options.compression = vardel::pack::PackCompression::Never;
  for (int allocationsAllowed : {-1, 0}) {  // with the index, and where it cannot be had
    open(PlainArchive(crowded.root, options));
    vardel::FailAllocationsAfter(allocationsAllowed);
    for (int pass = 0; pass < 2; ++pass) {  // building the index, then using it
      for (const auto& [path, size] : crowded.expected) {
        EXPECT_EQ(sizeFound(path), size) << path << " allocations " << allocationsAllowed;
        EXPECT_EQ(sizeFound(Upper(path)), size) << path;
      }
    }
    vardel::FailAllocationsAfter(-1);
  }
}

TEST_F(NameIndex, PassesOverADamagedEntryForALaterOneOfTheSameName) {
  PlainArchive archive(PackFolder("", {Sized("DUP", 1), Sized("DUP", 2), Sized("OTHER", 3)}));
  archive.setU32(archive.entry(0), 0xFFFFFF00);  // its name record lies outside the block
  open(archive);
  EXPECT_EQ(sizeFound("DUP"), 2);
  EXPECT_EQ(sizeFound("OTHER"), 3);
}

// Directory runs that overlap, as only a damaged archive has them: SUB's run
// made to start at the root's entries. Within the file table's entry count
// the overlap is indexed, beyond it the run is walked; either way the first
// A in SUB's run is the root's.
TEST_F(NameIndex, OverlappingDirectoryRunsFindWhatAWalkFinds) {
  for (std::uint32_t subEntries : {1u, 3u}) {
    PlainArchive archive(PackFolder("", {Sized("A", 1), PackFolder("SUB", {Sized("A", 2)})}));
    const std::size_t subRecord = archive.directoryTable() + 16;
    archive.setU32(subRecord + 8, subEntries);
    archive.setU32(subRecord + 12, 0);
    open(archive);
    EXPECT_EQ(sizeFound("A"), 1) << subEntries;
    EXPECT_EQ(sizeFound("SUB\\A"), 1) << subEntries;
    EXPECT_EQ(sizeFound("SUB\\SUB\\A"), subEntries == 3 ? 1 : -1) << subEntries;
  }
}

// Two hundred folders whose runs all cover the root's first 40 entries: the
// index already holds as many names as the file table has entries once the
// root is indexed, so looking into the folders walks them and allocates
// nothing more.
TEST_F(NameIndex, OverlappingRunsDoNotGrowTheIndexBeyondTheFileTable) {
  std::vector<PackEntry> folders;
  for (int k = 0; k < 200; ++k) folders.push_back(PackFolder("D" + std::to_string(k), {}));
  PlainArchive archive(PackFolder("", folders));
  for (std::size_t k = 1; k <= 200; ++k) {
    archive.setU32(archive.directoryTable() + 16 * k + 8, 40);
    archive.setU32(archive.directoryTable() + 16 * k + 12, 0);
  }
  open(archive);
  EXPECT_EQ(sizeFound("NONE"), -1);  // indexes the root
  vardel::FailAllocationsAfter(1);
  for (int k = 0; k < 200; ++k) EXPECT_EQ(sizeFound("D" + std::to_string(k) + "\\NONE"), -1);
  void* probe = AllocateMemory(1, __FILE__, __LINE__);
  vardel::FailAllocationsAfter(-1);
  EXPECT_NE(probe, nullptr) << "the lookups allocated";
  if (probe != nullptr) FreeMemory(probe);
}

}  // namespace
