/*
 * Tests reading single members of an opened archive through ArchiveMemberStream: open by path,
 * read, seek, tell, end flag, poll and close. A fixture packs a small tree of stored, compressed,
 * empty and nested entries and opens it. The tests check clamped seeks, interleaved reads of two
 * members, decoded reads of a compressed member, reads that finish on poll, failed opens that
 * leave the stream untouched, and the refusal of damaged entries or impossible sizes before any
 * allocation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "archive/member_stream.h"
#include "platform/base/memory.h"
#include "tests/archive/archive_fixture.h"

namespace {

using namespace archive_test;
using archive_test::PrintTo;
using vardel::pack::PackCompression;

// Repetitive text gives the encoder repeats to find; it is cut to exactly size bytes.
Bytes TextBytes(std::size_t size) {
  Bytes text;
  while (text.size() < size) {
    const std::string line = "the page turns " + std::to_string(text.size() % 7) + "\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  text.resize(size);
  return text;
}

PackEntry Compressed(const char* name, Bytes data) {
  PackEntry entry = PackFile(name, std::move(data));
  entry.compression = PackCompression::Always;
  return entry;
}

// Entries in table order: 0 HUNDRED, 1 OTHER, 2 PACKED, 3 EMPTY, 4 DIR.
PackEntry MemberTree() {
  return PackFolder("", {PackFile("HUNDRED", NoiseBytes(100, 7)), PackFile("OTHER", NoiseBytes(50, 8)),
                         Compressed("PACKED", TextBytes(3000)), PackFile("EMPTY", Bytes{}),
                         PackFolder("DIR", {PackFile("INNER", "x")})});
}

class MemberStream : public OpenedArchiveTest {
 protected:
  void SetUp() override {
    OpenedArchiveTest::SetUp();
    PackOptions options;
    // Never for the archive, yet PACKED sets Always for itself and is still opened with a decoded
    // buffer below.
    options.compression = PackCompression::Never;
    open(PlainArchive(MemberTree(), options));
  }
  void TearDown() override {
    CloseArchiveMember(&stream_);
    OpenedArchiveTest::TearDown();
  }
  Bytes readAll(ArchiveMemberStream* stream, std::size_t chunk = 37) {
    Bytes all;
    Bytes buffer(chunk);
    // Reads until a read returns 0; the default chunk of 37 divides none of 100, 50 or 3000, so
    // the last read is short.
    for (std::size_t got; (got = ReadArchiveMember(stream, buffer.data(), chunk)) > 0;) {
      all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<long>(got));
    }
    return all;
  }

  ArchiveMemberStream stream_{};
};

TEST_F(MemberStream, EndFlagIsSetOnlyByAReadAtTheEnd) {
  ASSERT_EQ(OpenArchiveMember(&stream_, &context_, "HUNDRED", 0), 0);
  std::uint8_t buffer[60];
  EXPECT_EQ(ReadArchiveMember(&stream_, buffer, 0), 0u);
  EXPECT_EQ(ArchiveMemberAtEnd(&stream_), 0);
  EXPECT_EQ(ReadArchiveMember(&stream_, buffer, 60), 60u);
  // A read cut short at the end still leaves the flag clear; only the next read, which returns 0,
  // sets it to -1.
  EXPECT_EQ(ReadArchiveMember(&stream_, buffer, 60), 40u);
  EXPECT_EQ(ArchiveMemberAtEnd(&stream_), 0);
  EXPECT_EQ(ReadArchiveMember(&stream_, buffer, 60), 0u);
  EXPECT_EQ(ArchiveMemberAtEnd(&stream_), -1);
  EXPECT_EQ(ReadArchiveMember(&stream_, buffer, 60), 0u);
  // Seeking clears the flag again, and reading restarts at the member's first byte.
  EXPECT_EQ(SeekArchiveMember(&stream_, 0, 0), 0);
  EXPECT_EQ(ArchiveMemberAtEnd(&stream_), 0);
  ASSERT_EQ(ReadArchiveMember(&stream_, buffer, 4), 4u);
  const Bytes start = NoiseBytes(100, 7);
  EXPECT_EQ(Bytes(buffer, buffer + 4), Bytes(start.begin(), start.begin() + 4));
}

TEST_F(MemberStream, SeeksClampToTheMember) {
  ASSERT_EQ(OpenArchiveMember(&stream_, &context_, "HUNDRED", 0), 0);
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();
  const struct {
    std::int64_t from, offset;
    int origin;
    std::int64_t expected;
  } cases[] = {{0, 500, 0, 100}, {3, -5, 1, 0},      {0, -10, 2, 90},    {50, 5, 7, 5},
               {3, 4, 1, 7},     {0, kMost, 1, 100}, {99, kLeast, 2, 0}, {10, -1, 0, 0}};
  // Origin 0 counts from the start, 1 from the current position and 2 from the end; results clamp
  // to 0..100 with no overflow at the int64 limits, and origin 7 lands where a seek from the start
  // would.
  for (const auto& c : cases) {
    SeekArchiveMember(&stream_, c.from, 0);
    EXPECT_EQ(SeekArchiveMember(&stream_, c.offset, c.origin), 0);
    EXPECT_EQ(TellArchiveMember(&stream_), c.expected) << c.offset << " from " << c.from << " origin " << c.origin;
  }
}

TEST_F(MemberStream, MembersOfOneArchiveReadAlternately) {
  ArchiveMemberStream other{};
  ASSERT_EQ(OpenArchiveMember(&stream_, &context_, "HUNDRED", 0), 0);
  ASSERT_EQ(OpenArchiveMember(&other, &context_, "OTHER", 0), 0);
  Bytes first;
  Bytes second;
  std::uint8_t buffer[7];
  // Each 7-byte read of HUNDRED is paired with a 3-byte read of OTHER from the same context, so
  // neither stream's position disturbs the other.
  for (std::size_t got; (got = ReadArchiveMember(&stream_, buffer, 7)) > 0;) {
    first.insert(first.end(), buffer, buffer + got);
    got = ReadArchiveMember(&other, buffer, 3);
    second.insert(second.end(), buffer, buffer + got);
  }
  EXPECT_EQ(first, NoiseBytes(100, 7));
  const Bytes other50 = NoiseBytes(50, 8);
  EXPECT_EQ(second, Bytes(other50.begin(), other50.begin() + 45));  // 15 reads of 3 alongside
  CloseArchiveMember(&other);
}

TEST_F(MemberStream, FailedOpenLeavesTheStreamAsItWas) {
  for (const char* path : {"DIR", "MISSING", "DIR\\MISSING", "HUNDRED\\X"}) {
    ArchiveMemberStream untouched;
    // A 0x5A pattern in every byte shows any field a failed open writes.
    std::memset(&untouched, 0x5A, sizeof untouched);
    ArchiveMemberStream stream = untouched;
    EXPECT_EQ(OpenArchiveMember(&stream, &context_, path, 0), -1) << path;
    EXPECT_EQ(std::memcmp(&stream, &untouched, sizeof stream), 0) << path;
  }
}

TEST_F(MemberStream, EmptyMemberEndsAtOnce) {
  ASSERT_EQ(OpenArchiveMember(&stream_, &context_, "EMPTY", 0), 0);
  std::uint8_t byte;
  EXPECT_EQ(ReadArchiveMember(&stream_, &byte, 1), 0u);
  EXPECT_EQ(ArchiveMemberAtEnd(&stream_), -1);
}

TEST_F(MemberStream, CompressedMemberIsServedDecoded) {
  ASSERT_EQ(OpenArchiveMember(&stream_, &context_, "PACKED", 0), 0);
  EXPECT_NE(stream_.decodedBuffer, nullptr);
  EXPECT_EQ(stream_.pendingBuffer, nullptr);
  const Bytes text = TextBytes(3000);
  EXPECT_EQ(readAll(&stream_, 1000), text);
  // A seek 16 back from the end works within the decoded bytes.
  SeekArchiveMember(&stream_, -16, 2);
  EXPECT_EQ(readAll(&stream_), Bytes(text.end() - 16, text.end()));
}

TEST_F(MemberStream, AsynchronousReadsCompleteOnPoll) {
  for (const char* name : {"HUNDRED", "PACKED"}) {
    ArchiveMemberStream stream{};
    // Opened with 1 as the last argument, the read still reports all 10 bytes, and one poll
    // returning 1 leaves nothing pending with the bytes in place.
    ASSERT_EQ(OpenArchiveMember(&stream, &context_, name, 1), 0);
    Bytes buffer(10);
    ASSERT_EQ(ReadArchiveMember(&stream, buffer.data(), 10), 10u);
    EXPECT_EQ(PollArchiveMember(&stream), 1);
    EXPECT_EQ(stream.pendingState, kArchiveNothingPending);
    const Bytes expected = std::string(name) == "PACKED" ? TextBytes(3000) : NoiseBytes(100, 7);
    EXPECT_EQ(buffer, Bytes(expected.begin(), expected.begin() + 10)) << name;
    CloseArchiveMember(&stream);
  }
}

TEST_F(MemberStream, VersionsBeforeTwoStoreEveryMember) {
  for (int version : {0, 1}) {
    PackOptions options;
    options.version = version;
    open(PlainArchive(MemberTree(), options));
    ASSERT_EQ(OpenArchiveMember(&stream_, &context_, "PACKED", 0), 0) << version;
    // No decoded buffer: under these versions the member is stored as is, despite its Always.
    EXPECT_EQ(stream_.decodedBuffer, nullptr);
    EXPECT_EQ(readAll(&stream_), TextBytes(3000));
    CloseArchiveMember(&stream_);
  }
}

TEST_F(MemberStream, FailedAllocationsRefuseACompressedOpen) {
  for (int allowed : {0, 1}) {  // the decoded buffer, then the compressed one
    // With 0 and then 1 allocation allowed, the open fails at its first and then its second
    // allocation; -1 lifts the limit before the next round.
    vardel::FailAllocationsAfter(allowed);
    EXPECT_EQ(OpenArchiveMember(&stream_, &context_, "PACKED", 0), -1) << allowed;
    vardel::FailAllocationsAfter(-1);
  }
}

// A member's tokens decode to at most 8195 bytes for each three of them: a
// size beyond that is refused before anything is allocated for it, however
// large (up to 2 GB) the entry claims it is. SPARE's open needs the two allocations that
// are left.
TEST_F(MemberStream, ImpossibleDecodedSizeIsRefusedBeforeAnyAllocation) {
  PlainArchive archive(PackFolder("", {Compressed("PACKED", TextBytes(3000)), Compressed("SPARE", TextBytes(500))}));
  const std::uint32_t encoded = archive.u32(archive.entry(0) + 40);
  // One step past the 8195-per-three-token-bytes bound for this entry: for 309 encoded bytes, (309
  // - 9) / 3 * 8195 + 8196 = 827696.
  const std::uint32_t impossible = (encoded - 9) / 3 * 8195 + 8196;
  for (std::uint32_t claimed : {impossible, 0x7FFFFFF0u}) {
    // The entry and the stream header get the same claim, so only the size bound is left to refuse
    // it.
    archive.setU32(archive.entry(0) + 36, claimed);
    archive.setU32(archive.memberData(0), claimed);
    open(archive);
    vardel::FailAllocationsAfter(2);
    EXPECT_EQ(OpenArchiveMember(&stream_, &context_, "PACKED", 0), -1) << claimed;
    EXPECT_EQ(OpenArchiveMember(&stream_, &context_, "SPARE", 0), 0) << claimed;
    vardel::FailAllocationsAfter(-1);
    CloseArchiveMember(&stream_);
  }
}

struct DamagedMember {
  const char* label;
  void (*damage)(PlainArchive&);
  const char* name;
};

class DamagedMembers : public MemberStream, public ::testing::WithParamInterface<DamagedMember> {
 protected:
  void SetUp() override {
    // Calls the base SetUp directly, skipping MemberStream's, so only the damaged archive is
    // opened.
    OpenedArchiveTest::SetUp();
    PlainArchive archive(MemberTree());
    GetParam().damage(archive);
    open(archive);
  }
};

TEST_P(DamagedMembers, AreRefusedAtOpen) {
  EXPECT_EQ(OpenArchiveMember(&stream_, &context_, GetParam().name, 0), -1);
  // OTHER still opens, so a damaged entry spoils only its own open.
  EXPECT_EQ(OpenArchiveMember(&stream_, &context_, "OTHER", 0), 0);
}

constexpr std::size_t kPacked = 2;

// Offset 36 of an entry holds the size that must match the LZ header's first field, and offset 40
// the length that must match its second; memberData points at that header.
INSTANTIATE_TEST_SUITE_P(
    Members, DamagedMembers,
    ::testing::Values(DamagedMember{"stored_data_past_the_file",
                                    [](PlainArchive& a) { a.setU32(a.entry(0) + 36, 0x10000000); }, "HUNDRED"},
                      DamagedMember{"data_offset_past_the_file",
                                    [](PlainArchive& a) { a.setU32(a.entry(0) + 32, 0x7FFFFFFF); }, "HUNDRED"},
                      DamagedMember{"size_beyond_32_bit_positions",
                                    [](PlainArchive& a) { a.setU32(a.entry(0) + 36, 0x80000000); }, "HUNDRED"},
                      DamagedMember{"compressed_size_below_its_header",
                                    [](PlainArchive& a) { a.setU32(a.entry(kPacked) + 40, 8); }, "PACKED"},
                      DamagedMember{"header_disagrees_on_decoded_size",
                                    [](PlainArchive& a) { a.setU32(a.memberData(kPacked), 2999); }, "PACKED"},
                      DamagedMember{"entry_disagrees_on_decoded_size",
                                    [](PlainArchive& a) { a.setU32(a.entry(kPacked) + 36, 3001); }, "PACKED"},
                      DamagedMember{"tokens_cut_short",
                                    [](PlainArchive& a) {
                                      // Both the entry and the header drop the last token byte, so
                                      // they still agree and the short tokens themselves are
                                      // refused.
                                      const std::uint32_t cut = a.u32(a.entry(kPacked) + 40) - 1;
                                      a.setU32(a.entry(kPacked) + 40, cut);
                                      a.setU32(a.memberData(kPacked) + 4, cut);
                                    },
                                    "PACKED"}),
    ::testing::PrintToStringParamName());

}  // namespace
