/*
 * Checks lookups and directory changes inside one opened archive built from WalkTree.
 * FindArchiveFileEntry resolves a backslash path from the context's current directory and returns
 * the file entry or null, then puts the current directory back. ChangeArchiveDirectory moves the
 * current directory along a path and stays at the last directory entered when a step fails.
 * Damaged cases show that a bad offset refuses only the member it touches.
 */
#include <gtest/gtest.h>

#include <string>

#include "archive/directory_walk.h"
#include "tests/archive/archive_fixture.h"

namespace {

using namespace archive_test;
using archive_test::PrintTo;

// The content is 'x' repeated, so only the size matters.
PackEntry Sized(const char* name, std::size_t size) { return PackFile(name, std::string(size, 'x')); }

// Every file has a size of its own, so that a found entry tells which it is.
// "\x83\x5C" is a double-byte character whose second byte is a backslash.
PackEntry WalkTree() {
  // The tree holds a file and a folder with the same name, and two files with the same name. It
  // also mixes letter case between "Sub" and "SUB".
  return PackFolder("", {
                            Sized("01.DAT", 1),
                            PackFolder("Sub", {Sized("01.dat", 6), PackFolder("Deep", {Sized("01.DAT", 7)}),
                                               PackFolder("BOTH", {Sized("IN.DAT", 10)}), Sized("BOTH", 11)}),
                            Sized("NOPE", 2),
                            PackFolder("NAME", {Sized("X.DAT", 8)}),
                            Sized("NAME", 3),
                            Sized("DUP", 4),
                            Sized("DUP", 5),
                            PackFolder("\x83\x5C", {Sized("\x83\x5C.DAT", 9)}),
                        });
}

class DirectoryWalk : public OpenedArchiveTest {
 protected:
  void SetUp() override {
    OpenedArchiveTest::SetUp();
    open(PlainArchive(WalkTree()));
  }
  // The size of the entry found, or -1.
  long sizeFound(const char* innerPath) {
    // The entry is decoded only for its size, and a null entry counts as not found.
    const std::uint8_t* entry = FindArchiveFileEntry(&context_, innerPath);
    return entry != nullptr ? static_cast<long>(DecodeArchiveFileEntry(entry, 3).size) : -1;
  }
  const std::uint8_t* root() const { return ArchiveRootDirectory(context_); }
};

TEST_F(DirectoryWalk, FindsFilesOnlyAndRestoresTheCurrentDirectory) {
  // Names compare without regard to case. A folder is never returned as a file, and a file cannot
  // be stepped through. "NAME" finds the file, while "NAME\X.DAT" enters the folder. Of the two
  // "DUP" entries the first is found. A leading or doubled backslash starts again at the root, so
  // "SUB\\01.DAT" finds the root file of size 1.
  const std::pair<const char*, long> cases[] = {
      {"01.DAT", 1},        {"01.dat", 1},
      {"SUB\\01.DAT", 6},   {"sub\\deep\\01.dat", 7},
      {"SUB", -1},          {"SUB\\DEEP", -1},
      {"NOPE\\01.DAT", -1}, {"01.DAT\\X", -1},
      {"NAME\\X.DAT", 8},   {"NAME", 3},
      {"DUP", 4},           {"\x83\x5C\\\x83\x5C.DAT", 9},
      {"MISSING", -1},      {"", -1},
      {"SUB\\", -1},        {"\\01.DAT", 1},
      {"SUB\\\\01.DAT", 1}, {"SUB\\MISSING\\X", -1},
      {"SUB\\BOTH", 11},    {"SUB\\BOTH\\IN.DAT", 10},
  };
  for (const auto& [path, size] : cases) {
    EXPECT_EQ(sizeFound(path), size) << path;
    // Each lookup, found or not, must leave the current directory at the root.
    EXPECT_EQ(context_.currentDirectory, root()) << path;
  }
}

TEST_F(DirectoryWalk, LookupsStartAtTheCurrentDirectory) {
  // After the change, relative lookups start in SUB.
  ASSERT_EQ(ChangeArchiveDirectory(&context_, "SUB"), 0);
  const std::uint8_t* sub = context_.currentDirectory;
  EXPECT_EQ(sizeFound("01.DAT"), 6);
  EXPECT_EQ(sizeFound("DEEP\\01.DAT"), 7);
  EXPECT_EQ(context_.currentDirectory, sub);
}

TEST_F(DirectoryWalk, ChangeDirectoryMovesAlongThePath) {
  // The root has no parent, so ".." is refused and the current directory stays at the root.
  EXPECT_EQ(ChangeArchiveDirectory(&context_, ".."), -1);
  EXPECT_EQ(context_.currentDirectory, root());

  // A trailing backslash is accepted when changing directory.
  ASSERT_EQ(ChangeArchiveDirectory(&context_, "SUB\\DEEP\\"), 0);
  const std::uint8_t* deep = context_.currentDirectory;
  EXPECT_NE(deep, root());
  EXPECT_EQ(ChangeArchiveDirectory(&context_, "."), 0);
  EXPECT_EQ(context_.currentDirectory, deep);
  EXPECT_EQ(ChangeArchiveDirectory(&context_, ".."), 0);
  const std::uint8_t* sub = context_.currentDirectory;
  EXPECT_EQ(ChangeArchiveDirectory(&context_, ".."), 0);
  EXPECT_EQ(context_.currentDirectory, root());

  ChangeArchiveDirectory(&context_, "SUB\\DEEP");
  EXPECT_EQ(ChangeArchiveDirectory(&context_, "\\"), 0);
  EXPECT_EQ(context_.currentDirectory, root());

  // NOPE is a file, so the walk stops after entering SUB.
  EXPECT_EQ(ChangeArchiveDirectory(&context_, "SUB\\NOPE\\DEEP"), -1);
  EXPECT_EQ(context_.currentDirectory, sub);  // the last directory entered
  EXPECT_EQ(ChangeArchiveDirectory(&context_, "\\SUB"), 0);
  EXPECT_EQ(context_.currentDirectory, sub);
  EXPECT_EQ(ChangeArchiveDirectory(&context_, "NOPE"), -1);
  EXPECT_EQ(context_.currentDirectory, sub);
}

struct DamagedLookup {
  const char* label;
  void (*damage)(PlainArchive&);
  // Names a path the damage makes unfindable, paired with one that must still resolve.
  const char* refused;  // no longer found
  const char* kept;     // still found
};

class DamagedLookups : public DirectoryWalk, public ::testing::WithParamInterface<DamagedLookup> {
 protected:
  // Skips DirectoryWalk::SetUp so that only the damaged archive is opened, not the intact one as
  // well.
  void SetUp() override {
    OpenedArchiveTest::SetUp();
    PlainArchive archive(WalkTree());
    GetParam().damage(archive);
    open(archive);
  }
};

TEST_P(DamagedLookups, RefuseTheMemberAndSpareTheRest) {
  EXPECT_EQ(sizeFound(GetParam().refused), -1);
  EXPECT_NE(sizeFound(GetParam().kept), -1);
  EXPECT_EQ(context_.currentDirectory, root());
}

// Each change touches one file entry or one directory record, and the kept path confirms the rest
// of the tables still resolve.
INSTANTIATE_TEST_SUITE_P(
    Tables, DamagedLookups,
    ::testing::Values(DamagedLookup{"name_offset_outside_the_block",
                                    [](PlainArchive& a) { a.setU32(a.entry(0), 0xFFFFFF00); }, "01.DAT", "NOPE"},
                      DamagedLookup{"name_words_outside_the_block",
                                    [](PlainArchive& a) { a.setU16(a.blockOffset() + a.u32(a.entry(0)), 0xFFFF); },
                                    "01.DAT", "NOPE"},
                      DamagedLookup{"directory_record_outside_its_table",
                                    [](PlainArchive& a) { a.setU32(a.entry(1) + 32, 0x00FFFFF0); }, "SUB\\01.DAT",
                                    "NOPE"},
                      DamagedLookup{"directory_entries_outside_the_file_table",
                                    [](PlainArchive& a) { a.setU32(a.directoryTable() + 16 + 12, 0x7FFFFFF0); },
                                    "SUB\\01.DAT", "NAME\\X.DAT"}),
    ::testing::PrintToStringParamName());

TEST_F(DirectoryWalk, ParentOutsideItsTableRefusesDotDot) {
  PlainArchive archive(WalkTree());
  // Corrupts only the parent field, so entering SUB still works.
  archive.setU32(archive.directoryTable() + 16 + 4, 0x00FFFFF0);
  open(archive);
  ASSERT_EQ(ChangeArchiveDirectory(&context_, "SUB"), 0);
  const std::uint8_t* sub = context_.currentDirectory;
  // The bad parent is refused, and the current directory stays in SUB.
  EXPECT_EQ(ChangeArchiveDirectory(&context_, ".."), -1);
  EXPECT_EQ(context_.currentDirectory, sub);
}

}  // namespace
