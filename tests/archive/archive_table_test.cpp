/*
 * Drives the shared archive table through AcquireArchive, ReleaseArchive and CloseIdleArchives.
 * Each acquisition of a path adds one reference to a single open archive. A release that brings
 * the count to zero leaves the archive open but idle. Idle archives are closed only by
 * CloseIdleArchives or when a full table needs room. Further cases cover slot choice, hints,
 * failed allocations, and headers that OpenArchiveFile must refuse.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "archive/archive_state.h"
#include "archive/archive_table.h"
#include "platform/base/memory.h"
#include "tests/archive/archive_fixture.h"

namespace {

using namespace archive_test;
using archive_test::PrintTo;

// Reads the count directly from the shared state, so the slot must hold an open archive.
int ReferenceCount(int slot) { return ArchiveState().archives[slot]->referenceCount; }

class ArchiveTable : public ArchiveTest {
 protected:
  // Archive files a0.dxa, a1.dxa ... in the working directory.
  void writeArchives(int count) {
    std::string error;
    // One archive image is built once and written under each name, so every file holds the same
    // tree.
    const Bytes image = vardel::pack::BuildArchive(SampleTree(), {}, &error);
    for (int i = 0; i < count; ++i) folder_.write(name(i), image);
  }

  static std::string name(int i) { return "a" + std::to_string(i) + ".dxa"; }
  static int acquire(int i, int hint = -1) { return AcquireArchive(name(i).c_str(), hint); }
};

TEST_F(ArchiveTable, SamePathSharesOneOpenArchive) {
  writeArchives(1);
  const int slot = acquire(0);
  ASSERT_GE(slot, 0);
  // With the file gone, the second acquisition can only succeed by reusing the archive already
  // open in this slot.
  std::filesystem::remove(folder_.path() / name(0));  // the second acquisition reads nothing
  EXPECT_EQ(acquire(0), slot);
  EXPECT_EQ(ReferenceCount(slot), 2);
  EXPECT_EQ(ReleaseArchive(slot), 0);
  EXPECT_EQ(ReleaseArchive(slot), 0);
  // The count is already zero, so a third release is refused, yet the archive is not closed.
  EXPECT_EQ(ReleaseArchive(slot), -1);
  EXPECT_EQ(ArchiveState().archiveCount, 1);  // idle, still open
  EXPECT_EQ(acquire(0), slot);
  // An out-of-range or empty slot is refused rather than touched.
  EXPECT_EQ(ReleaseArchive(7), -1);
  EXPECT_EQ(ReleaseArchive(-1), -1);
}

TEST_F(ArchiveTable, HintIsOnlyTrustedForItsOwnPath) {
  writeArchives(2);
  const int first = acquire(0);
  const int second = acquire(1);
  // A hint naming another path's slot is ignored, and so are hints 300 and 9999, which fall back
  // to the search. Counting the acquisitions gives first = 1 + 3 = 4 and second = 1 + 1 = 2.
  EXPECT_EQ(acquire(1, first), second);
  EXPECT_EQ(acquire(0, first), first);
  EXPECT_EQ(acquire(0, 300), first);
  EXPECT_EQ(acquire(0, 9999), first);
  EXPECT_EQ(ReferenceCount(first), 4);
  EXPECT_EQ(ReferenceCount(second), 2);
}

struct SlotChoiceCase {
  const char* label;
  std::vector<int> closed;  // of the first four archives, acquired into slots 0 to 3
  int expected;
};

class SlotChoice : public ArchiveTable, public ::testing::WithParamInterface<SlotChoiceCase> {};

// The cases show the choice. With {2} closed, slot 2 lies before the occupied slot 3 and is taken.
// With {3} closed, nothing is free below the last occupied slot 2, so slot 3 is used. With {0,1,3}
// closed, slot 1 is the free slot just below occupied slot 2.
TEST_P(SlotChoice, NewArchiveTakesTheLastFreeEntryBeforeTheLastOccupied) {
  writeArchives(5);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(acquire(i), i);
  for (int i : GetParam().closed) ReleaseArchive(i);
  // Releasing alone leaves the archives idle in their slots, so they must be closed here to free
  // the entries.
  CloseIdleArchives();
  EXPECT_EQ(acquire(4), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Entries, SlotChoice,
                         ::testing::Values(SlotChoiceCase{"gap_in_the_middle", {2}, 2},
                                           SlotChoiceCase{"no_gap", {3}, 3},
                                           SlotChoiceCase{"two_free_before_the_last", {0, 1, 3}, 1}),
                         ::testing::PrintToStringParamName());

TEST_F(ArchiveTable, FullTableClosesIdleArchivesOrRefuses) {
  writeArchives(kArchiveTableSize + 1);
  for (int i = 0; i < kArchiveTableSize; ++i) ASSERT_EQ(acquire(i), i);
  // Every slot still holds a reference, so nothing can be closed and the open is refused.
  EXPECT_EQ(acquire(kArchiveTableSize), -1);
  EXPECT_EQ(ArchiveState().archiveCount, kArchiveTableSize);

  // Slots 300 and 5 become idle. The full table closes both, dropping the count by two before the
  // new archive adds one back, and slot 300 stays empty.
  ReleaseArchive(300);
  ReleaseArchive(5);
  EXPECT_EQ(acquire(kArchiveTableSize), 5);
  EXPECT_EQ(ArchiveState().archiveCount, kArchiveTableSize - 1);
  EXPECT_EQ(ArchiveState().archives[300], nullptr);
}

// A failed open leaves nothing in the table, so the next acquisition reads the disk again.
TEST_F(ArchiveTable, MissingFileIsTriedAgainEachTime) {
  EXPECT_EQ(acquire(0), -1);
  writeArchives(1);
  EXPECT_GE(acquire(0), 0);
}

TEST_F(ArchiveTable, FallbackKeyIsKeptForEveryRead) {
  PackOptions options;
  options.key = vardel::pack::PackKey::Fallback;
  folder_.writeArchive("fallback.dxa", SampleTree(), options);
  const int slot = AcquireArchive("fallback.dxa", -1);
  ASSERT_GE(slot, 0);
  // The context keeps the fallback key the archive was packed with, not a key derived at each
  // read.
  EXPECT_EQ(ArchiveContextOf(slot)->key, FallbackArchiveKey());
}

TEST_F(ArchiveTable, PathLongerThanTheSlotIsRefused) {
  EXPECT_EQ(AcquireArchive(std::string(256, 'a').c_str(), -1), -1);
}

TEST_F(ArchiveTable, FailedAllocationsRefuseTheOpenAndKeepNothing) {
  writeArchives(1);
  // In both cases the count stays at zero, and a later acquisition with no limit lands in slot 0.
  for (int allowed : {0, 1}) {  // the header block, then the slot
    vardel::FailAllocationsAfter(allowed);
    EXPECT_EQ(acquire(0), -1) << allowed;
    vardel::FailAllocationsAfter(-1);
    EXPECT_EQ(ArchiveState().archiveCount, 0);
  }
  EXPECT_EQ(acquire(0), 0);
}

TEST_F(ArchiveTable, OpenArchiveFileRefusesAContextThatIsOpen) {
  writeArchives(1);
  ArchiveContext context{};
  ASSERT_EQ(OpenArchiveFile(&context, "a0.dxa", nullptr), 0);
  // A context whose file is set is refused. Closing clears the file, and a second close on the
  // cleared context still returns 0.
  EXPECT_EQ(OpenArchiveFile(&context, "a0.dxa", nullptr), -1);
  EXPECT_EQ(CloseArchiveFile(&context), 0);
  EXPECT_EQ(context.file, nullptr);
  EXPECT_EQ(CloseArchiveFile(&context), 0);
}

struct DamageCase {
  const char* label;
  // Alters the packed bytes before they are written to disk.
  void (*damage)(PlainArchive&);
};

class DamagedHeaders : public ArchiveTest, public ::testing::WithParamInterface<DamageCase> {};

// A refused header must leave the context's file unset and the archive table empty.
TEST_P(DamagedHeaders, AreRefusedAtOpen) {
  PlainArchive archive(SampleTree());
  GetParam().damage(archive);
  archive.write(folder_, "bad.dxa");
  ArchiveContext context{};
  EXPECT_EQ(OpenArchiveFile(&context, "bad.dxa", nullptr), -1);
  EXPECT_EQ(context.file, nullptr);
  EXPECT_EQ(AcquireArchive("bad.dxa", -1), -1);
  EXPECT_EQ(ArchiveState().archiveCount, 0);
}

// Each case changes one header field, one table value or the file length so that it disagrees with
// the rest. Version 4 is refused while VersionsZeroToThreeOpen accepts 0 to 3.
INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedHeaders,
    ::testing::Values(DamageCase{"signature", [](PlainArchive& a) { a.bytes()[1] = 'Y'; }},
                      DamageCase{"version_four", [](PlainArchive& a) { a.setU16(2, 4); }},
                      DamageCase{"shorter_than_the_header", [](PlainArchive& a) { a.bytes().resize(20); }},
                      DamageCase{"block_past_the_end", [](PlainArchive& a) { a.setU32(4, a.u32(4) + 1); }},
                      DamageCase{"block_offset_past_the_end", [](PlainArchive& a) { a.setU32(12, 0xFFFFFFF0); }},
                      DamageCase{"data_offset_past_the_end", [](PlainArchive& a) { a.setU32(8, 0x7FFFFFFF); }},
                      DamageCase{"file_table_outside_the_block", [](PlainArchive& a) { a.setU32(16, a.u32(4) + 1); }},
                      DamageCase{"no_room_for_the_root", [](PlainArchive& a) { a.setU32(20, a.u32(4) - 8); }},
                      DamageCase{"root_entries_outside_the_file_table",
                                 [](PlainArchive& a) { a.setU32(a.directoryTable() + 8, 0x10000000); }},
                      DamageCase{"truncated_block", [](PlainArchive& a) { a.bytes().pop_back(); }}),
    ::testing::PrintToStringParamName());

TEST_F(ArchiveTest, VersionsZeroToThreeOpen) {
  for (int version = 0; version <= 3; ++version) {
    PackOptions options;
    options.version = version;
    folder_.writeArchive("v.dxa", SampleTree(), options);
    ArchiveContext context{};
    ASSERT_EQ(OpenArchiveFile(&context, "v.dxa", nullptr), 0) << version;
    // The header records the version it was packed with.
    EXPECT_EQ(context.header.version, version);
    CloseArchiveFile(&context);
  }
}

}  // namespace
