// The archive reader under failure: every allocation on the way from an
// archive to the bytes, the listing and a decoded image refused in turn, and
// archives cut short, deleted or replaced while their members are open.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_listing.h"
#include "archive/archive_state.h"
#include "archive/file_functions.h"
#include "platform/base/memory.h"
#include "platform/graphics/image_loader.h"
#include "tests/archive/archive_fixture.h"

namespace {

using namespace archive_test;
using vardel::pack::PackCompression;

// The bytes a read delivers, once it is done (an asynchronous read is done
// when the file is idle).
std::int64_t ReadPiece(FileHandle file, std::uint8_t* piece, std::size_t size) {
  const std::int64_t got = FileRead(piece, 1, size, file);
  while (FileIdle(file) == 0) {
  }
  return got;
}

// The rest of the file in pieces of 700 bytes, after the bytes given.
Bytes ReadRest(FileHandle file, Bytes bytes = {}) {
  std::uint8_t piece[700];
  for (std::int64_t got; (got = ReadPiece(file, piece, sizeof piece)) > 0;) {
    bytes.insert(bytes.end(), piece, piece + got);
  }
  return bytes;
}

// The bytes of the file through FileOpen and FileRead; nothing when the open
// fails.
std::optional<Bytes> ReadThrough(const char* path, int asynchronous) {
  const FileHandle file = FileOpen(path, 0, 1, asynchronous);
  if (file == 0) return std::nullopt;
  Bytes bytes = ReadRest(file);
  FileClose(file);
  return bytes;
}

// The names the listing gives, joined by spaces; nothing when it fails.
std::optional<Bytes> ListNames(const char* pattern) {
  FileInfoRecord info;
  const FindHandle find = FileFindFirst(pattern, &info);
  if (find == -1) return std::nullopt;
  std::string names = info.name;
  while (FileFindNext(find, &info) == 0) names += std::string(" ") + info.name;
  FileFindClose(find);
  return BytesOf(names);
}

// The pixels the platform's image loader decodes from the file.
std::optional<Bytes> DecodePixels(const char* path) {
  const FileHandle file = FileOpen(path, 0, 1, 0);
  if (file == 0) return std::nullopt;
  LoaderStream stream{file, FileTell, FileSeek, FileRead, FileAtEnd, FileIdle, FileClose};
  GraphImage image{};
  const int result = LoadImageFromStream(&stream, &image);
  FileClose(file);
  if (result != 0) return std::nullopt;
  const auto* pixels = static_cast<const std::uint8_t*>(image.pixels);
  Bytes bytes(pixels, pixels + std::size_t(image.pitch) * image.height);
  FreeMemory(image.pixels);
  return bytes;
}

Bytes BgraFile(const Bytes& pixels) {
  Bytes file = BytesOf("BGRA");
  for (std::uint32_t field : {0x08080808u, 2u, 1u}) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(field >> (8 * i)));
  }
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

Bytes Repeated(const Bytes& part, int times) {
  Bytes whole;
  for (int i = 0; i < times; ++i) whole.insert(whole.end(), part.begin(), part.end());
  return whole;
}

const Bytes kPacked = Repeated(NoiseBytes(50), 40);
const Bytes kStored = NoiseBytes(5000, 7);
const Bytes kPixels = {1, 2, 3, 4, 5, 6, 7, 8};

PackEntry Compressed(PackEntry file) {
  file.compression = PackCompression::Always;
  return file;
}

PackEntry Stored(PackEntry file) {
  file.compression = PackCompression::Never;
  return file;
}

// Every road by which the player reads from archives, with what it must give.
struct Road {
  const char* name;
  std::function<std::optional<Bytes>()> take;
  Bytes expected;
};

const std::vector<Road>& Roads() {
  static const std::vector<Road> roads = {
      {"compressed member", [] { return ReadThrough("game\\packed.txt", 0); }, kPacked},
      {"stored member, asynchronous", [] { return ReadThrough("game\\sub\\stored.bin", 1); }, kStored},
      {"compressed member, asynchronous", [] { return ReadThrough("game\\packed.txt", 1); }, kPacked},
      {"listing", [] { return ListNames("game\\sub\\*"); }, BytesOf(". .. stored.bin image.bgra")},
      {"image", [] { return DecodePixels("game\\sub\\image.bgra"); }, kPixels},
  };
  return roads;
}

class ArchiveFaults : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    const PackEntry sub = PackFolder(
        "sub", {Stored(PackFile("stored.bin", kStored)), Compressed(PackFile("image.bgra", BgraFile(kPixels)))});
    folder_.writeArchive("game.dxa", PackFolder("", {Compressed(PackFile("packed.txt", kPacked)), sub}));
    folder_.writeArchive("more.dxa", PackFolder("", {PackFile("one.txt", "one")}));  // to put in its place
  }

  // Nothing held once the archives are shut down.
  static void ExpectNothingHeld(const std::string& when) {
    ShutdownArchives();
    EXPECT_EQ(ArchiveState().openFileCount, 0) << when;
    EXPECT_EQ(ArchiveState().archiveCount, 0) << when;
  }
};

// True when the budget is used up: an allocation since it was set may have
// been refused.
bool BudgetRanOut() {
  void* probe = AllocateMemory(1, __FILE__, __LINE__);
  if (probe != nullptr) FreeMemory(probe);
  return probe == nullptr;
}

TEST_F(ArchiveFaults, EveryAllocationThatFailsIsRefusedCleanly) {
  for (const Road& road : Roads()) {
    bool ranOut = true;
    for (int allowed = 0; ranOut; ++allowed) {
      vardel::FailAllocationsAfter(allowed);
      const std::optional<Bytes> taken = road.take();
      ranOut = BudgetRanOut();
      vardel::FailAllocationsAfter(-1);
      EXPECT_TRUE(ranOut ? !taken || *taken == road.expected : taken == road.expected)
          << road.name << ", " << allowed << " allowed";
      ExpectNothingHeld(std::string(road.name) + ", " + std::to_string(allowed) + " allowed");
      EXPECT_EQ(road.take(), road.expected) << road.name << " afterwards";
    }
  }
}

// What happens to the archive file while members of it are open. A file
// rewritten in place holds other bytes at the same places, which no reader
// can tell from its own: only that nothing breaks is asked of it.
struct FileChange {
  const char* name;
  void (*change)(const std::filesystem::path& archive);
  bool ownBytesOnly = true;
};

namespace fs = std::filesystem;

void CutTo(const fs::path& archive, std::uintmax_t size) { fs::resize_file(archive, size); }

const FileChange kFileChanges[] = {
    {"CutInsideTheStoredMember", [](const fs::path& a) { CutTo(a, fs::file_size(a) - 3000); }},
    {"CutBeforeTheMembers", [](const fs::path& a) { CutTo(a, 100); }},
    {"Emptied", [](const fs::path& a) { CutTo(a, 0); }},
    {"Deleted", [](const fs::path& a) { fs::remove(a); }},
    {"ReplacedByAnother", [](const fs::path& a) { fs::rename(a.parent_path() / "more.dxa", a); }},
    {"RewrittenInPlace",
     [](const fs::path& a) { fs::copy_file(a.parent_path() / "more.dxa", a, fs::copy_options::overwrite_existing); },
     false},
};

void PrintTo(const FileChange& change, std::ostream* out) { *out << change.name; }

// A prefix of the right bytes, or nothing: never other bytes.
::testing::AssertionResult PrefixOf(const Bytes& part, const Bytes& whole) {
  if (part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin())) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << part.size() << " bytes that are not the member's first bytes";
}

class ChangedArchives : public ArchiveFaults, public ::testing::WithParamInterface<std::tuple<FileChange, int>> {};

TEST_P(ChangedArchives, OpenMembersGiveTheirOwnBytesOrNone) {
  const auto& [change, asynchronous] = GetParam();
  const FileHandle stored = FileOpen("game\\sub\\stored.bin", 0, 1, asynchronous);
  const FileHandle packed = FileOpen("game\\packed.txt", 0, 1, asynchronous);
  ASSERT_NE(stored, 0u);
  ASSERT_NE(packed, 0u);
  std::uint8_t first[100];
  ASSERT_EQ(ReadPiece(stored, first, sizeof first), 100);
  change.change(folder_.path() / "game.dxa");

  const Bytes storedBytes = ReadRest(stored, Bytes(first, first + 100));
  const Bytes packedBytes = ReadRest(packed);
  const std::optional<Bytes> reopened = ReadThrough("game\\sub\\stored.bin", asynchronous);
  const std::optional<Bytes> image = ReadThrough("game\\sub\\image.bgra", asynchronous);
  if (change.ownBytesOnly) {
    EXPECT_TRUE(PrefixOf(storedBytes, kStored));
    EXPECT_EQ(packedBytes, kPacked) << "decoded at the open";
    EXPECT_TRUE(PrefixOf(reopened.value_or(Bytes{}), kStored));
    EXPECT_TRUE(PrefixOf(image.value_or(Bytes{}), BgraFile(kPixels)));
  }
  FileClose(stored);
  FileClose(packed);
  ExpectNothingHeld(change.name);
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangedArchives,
                         ::testing::Combine(::testing::ValuesIn(kFileChanges), ::testing::Values(0, 1)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) != 0 ? "Asynchronous" : "");
                         });

}  // namespace
