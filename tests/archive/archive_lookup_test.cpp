/*
 * Tests FindArchiveForPath, which maps a relative path to the archive file of its shortest
 * covering folder and to the path inside that archive, both upper-cased with backslashes, taking
 * one reference on the archive found. Tests run in <scratch>\game, so both game/x.dxa and a
 * game.dxa beside that folder can be candidates. A successful lookup fills
 * ArchiveState().lookupCache with the folder prefix and slot, and a later path behind that prefix
 * is answered from the cache without walking. A failure leaves the caller's outputs and every
 * reference count unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_path.h"
#include "archive/archive_state.h"
#include "tests/archive/archive_fixture.h"

namespace {

using namespace archive_test;
using archive_test::PrintTo;

int ReferencesHeld() {
  int total = 0;
  // Sums the references over every table slot, so a leak in any slot shows.
  for (const ArchiveSlot* slot : ArchiveState().archives) total += slot != nullptr ? slot->referenceCount : 0;
  return total;
}

struct Found {
  int result;
  int slot;
  std::string archivePath;
  std::string innerPath;
};

Found Find(const char* path) {
  // The -7 slot and the "untouched" buffers reveal any write made on a failing lookup.
  Found found{0, -7, "", ""};
  char archivePath[kNormalizedPathBytes] = "untouched";
  char innerPath[kNormalizedPathBytes] = "untouched";
  found.result = FindArchiveForPath(path, &found.slot, archivePath, innerPath);
  found.archivePath = archivePath;
  found.innerPath = innerPath;
  return found;
}

// The working directory is <scratch>\game, as C:\Game in the classic layout.
class ArchiveLookup : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    std::filesystem::create_directory(folder_.path() / "game");
    // One level down, so game.dxa in the scratch folder covers the working directory itself; game_
    // is read after the move.
    std::filesystem::current_path(folder_.path() / "game");
    game_ = NormalizedWorkingDirectory();
  }

  std::string game_;
};

TEST_F(ArchiveLookup, FoundArchiveFillsTheCache) {
  folder_.writeArchive("game/system.dxa", SampleTree());
  const Found found = Find("system/sub/01.dat");
  ASSERT_EQ(found.result, 0);
  const ArchiveLookupCache& cache = ArchiveState().lookupCache;
  // The prefix is the working directory plus "\SYSTEM": with game_ "C:\GAME" (7 characters) it is
  // 14.
  EXPECT_EQ(cache.prefixLength, static_cast<int>(game_.size() + std::strlen("\\SYSTEM")));
  EXPECT_EQ(cache.slot, found.slot);
}

TEST_F(ArchiveLookup, CacheIsTriedBeforeAnyWalk) {
  folder_.writeArchive("game/system.dxa", SampleTree());
  ASSERT_EQ(Find("system/a.png").result, 0);
  // From now on a walk would find the shallower archive first.
  folder_.writeArchive("game.dxa", SampleTree());
  // Still SYSTEM.DXA, although a fresh walk would now stop at game.dxa.
  EXPECT_EQ(Find("system/b.wav").archivePath, game_ + "\\SYSTEM.DXA");
  // No separator behind the cached prefix: a walk, which finds game.dxa.
  const Found other = Find("systemx/03.dat");
  EXPECT_EQ(other.archivePath, game_ + ".DXA");
  // Inside game.dxa the path keeps its first folder.
  EXPECT_EQ(other.innerPath, "SYSTEMX\\03.DAT");
}

struct WalkCase {
  const char* label;
  std::vector<const char*> archives;  // written below the scratch folder
  const char* path;
  const char* archiveBehindGame;  // the archive path found, after the game folder
  const char* innerPath;
};

class ArchiveWalks : public ArchiveLookup, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(ArchiveWalks, FindTheArchiveOfTheShortestFolder) {
  // Archive paths are relative to the scratch folder, so "game.dxa" lies beside the working
  // directory.
  for (const char* archive : GetParam().archives) folder_.writeArchive(archive, SampleTree());
  const Found found = Find(GetParam().path);
  ASSERT_EQ(found.result, 0);
  EXPECT_EQ(found.archivePath, game_ + GetParam().archiveBehindGame);
  EXPECT_EQ(found.innerPath, GetParam().innerPath);
  // A successful lookup leaves exactly one reference, which the caller is to release.
  EXPECT_EQ(ReferencesHeld(), 1);
}

// U+30BD is 0x83 0x5C in Shift-JIS: its second byte is a backslash.
INSTANTIATE_TEST_SUITE_P(
    Folders, ArchiveWalks,
    ::testing::Values(
        WalkCase{"folder_archive", {"game/system.dxa"}, "system/sub/01.dat", "\\SYSTEM.DXA", "SUB\\01.DAT"},
        WalkCase{"shortest_prefix_wins", {"game/system.dxa", "game.dxa"}, "system/01.dat", ".DXA", "SYSTEM\\01.DAT"},
        WalkCase{"double_byte_folder_stays_one_component",
                 {"game/\u30BD.dxa"},
                 "\x83\x5C/a.png",
                 "\\\x83\x5C.DXA",
                 "A.PNG"}),
    ::testing::PrintToStringParamName());

TEST_F(ArchiveLookup, NoArchiveLeavesOutputsAndReferencesAlone) {
  folder_.write("game/system/01.dat", BytesOf("loose"));
  // A loose folder on disk, a bare file name, drive-letter paths and a path that starts with two
  // slashes: none yields an archive, and the cache stays empty.
  for (const char* path : {"system/01.dat", "01.dat", "Z:\\X.DAT", "Z:", "//srv/share/f"}) {
    const Found found = Find(path);
    EXPECT_EQ(found.result, -1) << path;
    EXPECT_EQ(found.slot, -7);
    EXPECT_EQ(found.archivePath, "untouched");
    EXPECT_EQ(found.innerPath, "untouched");
  }
  EXPECT_EQ(ReferencesHeld(), 0);
  EXPECT_EQ(ArchiveState().lookupCache.prefixLength, 0);
}

TEST_F(ArchiveLookup, FileNameItselfIsNeverACandidate) {
  folder_.writeArchive("game/a.png.dxa", SampleTree());
  // Only folder prefixes are tried, never the whole path as an archive name.
  EXPECT_EQ(Find("a.png").result, -1);
}

TEST_F(ArchiveLookup, CachedArchiveThatCannotBeHadFailsWithoutAWalk) {
  folder_.writeArchive("game/system.dxa", SampleTree());
  const Found first = Find("system/a.png");
  ASSERT_EQ(first.result, 0);
  ReleaseArchive(first.slot);
  // Releasing and closing idle archives lets the file be deleted while the cache still names
  // SYSTEM.
  CloseIdleArchives();
  std::filesystem::remove(folder_.path() / "game/system.dxa");
  folder_.writeArchive("game.dxa", SampleTree());
  // The cached folder answers alone: its archive is gone and game.dxa, which a walk would find, is
  // not tried.
  EXPECT_EQ(Find("system/a.png").result, -1);
  // A path outside the cached folder walks and replaces the cache.
  EXPECT_EQ(Find("other/x.dat").archivePath, game_ + ".DXA");
  EXPECT_EQ(Find("system/a.png").innerPath, "SYSTEM\\A.PNG");
}

TEST_F(ArchiveLookup, PathsTooLongForTheBuffersHaveNoArchive) {
  folder_.writeArchive("game/system.dxa", SampleTree());
  const std::string tooLong = "system/" + std::string(300, 'x');
  // Three hundred x's behind system/ are meant to overflow the path buffers; the lookup fails
  // whole and takes no reference.
  EXPECT_EQ(Find(tooLong.c_str()).result, -1);
  EXPECT_EQ(ReferencesHeld(), 0);
}

}  // namespace
