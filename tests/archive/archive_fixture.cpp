/*
 * Gives the archive tests their shared helpers: byte builders, a scratch directory that becomes
 * the working directory, fixtures that reset the archive module, and packer-built archive images.
 * ScratchFolder switches the working directory in its constructor and restores it in its
 * destructor before deleting the folder, so ArchiveTest's folder_ member brackets every test.
 * Archives are built by the packer and scrambled before they are written, so the module under test
 * reads them in the form the header calls "as the reader finds it". PlainArchive keeps the
 * unscrambled image so a test can damage one field. OpenedArchiveTest opens such an image straight
 * into its own context and closes it before the shared teardown runs.
 */
#include "tests/archive/archive_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "archive/archive.h"
#include "archive/archive_state.h"
#include "archive/archive_table.h"
#include "archive/file_functions.h"

namespace archive_test {

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes NoiseBytes(std::size_t count, std::uint32_t seed) {
  // mt19937 is fully specified by the standard, so a given seed yields the same bytes on every
  // run; each byte keeps the low eight bits of one draw.
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

// previous_ is captured before the directory changes, so the destructor can go back to it.
ScratchFolder::ScratchFolder() : previous_(std::filesystem::current_path()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vardel-archive-XXXXXX").string();
  // mkdtemp rewrites the six X's in place and creates the folder; without a folder no test can
  // run, hence the abort.
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
  std::filesystem::current_path(path_);
}

ScratchFolder::~ScratchFolder() {
  // The working directory is left first, so the process no longer stands inside the folder being
  // removed; the error_code overload keeps the destructor from throwing.
  std::filesystem::current_path(previous_);
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::write(const std::filesystem::path& relative, const Bytes& bytes) const {
  const std::filesystem::path full = path_ / relative;
  // Parent folders are created, so nested paths such as "loose/one.txt" need no setup; trunc
  // replaces any earlier file.
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScratchFolder::writeArchive(const std::filesystem::path& relative, const PackEntry& root,
                                 const PackOptions& options) const {
  std::string error;
  const Bytes image = vardel::pack::BuildArchive(root, options, &error);
  // ASSERT in a void helper returns only from this helper; the calling test goes on, with the
  // failure recorded.
  ASSERT_FALSE(image.empty()) << error;
  write(relative, image);
}

std::string NormalizedWorkingDirectory() {
  char directory[260];
  GetCurrentDirectoryA(sizeof directory, directory);
  std::string text = directory;
  for (char& c : text) {
    // Only ASCII letters are shifted, so bytes of double-byte names pass unchanged: "z:\tmp\game"
    // becomes "Z:\TMP\GAME".
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  }
  return text;
}

void ArchiveTest::SetUp() { ResetArchiveState(); }

void ArchiveTest::TearDown() {
  ArchiveModuleState& state = ArchiveState();
  // An open file's handle is its table slot with kFileHandleTag set.
  for (int slot = 0; slot < kOpenFileTableSize; ++slot) {
    if (state.openFiles[slot] != nullptr) FileClose(static_cast<FileHandle>(slot) | kFileHandleTag);
  }
  for (ArchiveSlot* slot : state.archives) {
    // Zeroing the counts lets ShutdownArchives drop archives that a listing or lookup left
    // referenced.
    if (slot != nullptr) slot->referenceCount = 0;
  }
  ShutdownArchives();
  ResetArchiveState();
}

Bytes ReadWholeFile(const char* path) {
  const FileHandle file = FileOpen(path, 0, 1, 0);
  EXPECT_NE(file, 0u) << path;
  Bytes bytes;
  if (file == 0) return bytes;
  std::uint8_t chunk[1000];
  // The loop stops on the first read that returns 0 or less; a 2500-byte file arrives as 1000,
  // 1000 and 500.
  for (std::int64_t got; (got = FileRead(chunk, 1, sizeof chunk, file)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  FileClose(file);
  return bytes;
}

PackEntry SampleTree() {
  return PackFolder(
      "", {
              PackFile("A.png", "alpha"),
              PackFile("B.wav", "bravo"),
              PackFolder("Sub", {PackFile("01.dat", "sub one"), PackFolder("Deep", {PackFile("01.dat", "deep one")})}),
          });
}

// version_ is kept because entry() sizes table entries by it.
PlainArchive::PlainArchive(const PackEntry& root, const PackOptions& options) : version_(options.version) {
  std::string error;
  bytes_ = vardel::pack::BuildPlainArchive(root, options, &error);
  EXPECT_FALSE(bytes_.empty()) << error;
}

std::uint32_t PlainArchive::u32(std::size_t offset) const {
  std::uint32_t value;
  std::memcpy(&value, bytes_.data() + offset, 4);
  return value;
}

void PlainArchive::setU32(std::size_t offset, std::uint32_t value) { std::memcpy(bytes_.data() + offset, &value, 4); }

void PlainArchive::setU16(std::size_t offset, std::uint16_t value) { std::memcpy(bytes_.data() + offset, &value, 2); }

// Entries are 44 bytes from version 2 on, 40 before; index 3 of a version 2 image sits at
// fileTable() + 132.
std::size_t PlainArchive::entry(std::size_t index) const { return fileTable() + index * (version_ >= 2 ? 44 : 40); }

void PlainArchive::write(const ScratchFolder& folder, const std::filesystem::path& relative) const {
  // The copy is scrambled, so the plain image stays editable for later writes.
  Bytes scrambled = bytes_;
  vardel::pack::ScrambleArchive(scrambled, vardel::pack::PackKey::Derived);
  folder.write(relative, scrambled);
}

void OpenedArchiveTest::TearDown() {
  CloseArchiveFile(&context_);
  ArchiveTest::TearDown();
}

void OpenedArchiveTest::open(const PlainArchive& archive) {
  // Whatever the context held is closed before opened.dxa is overwritten and reopened.
  CloseArchiveFile(&context_);
  archive.write(folder_, "opened.dxa");
  ASSERT_EQ(OpenArchiveFile(&context_, "opened.dxa", nullptr), 0);
}

}  // namespace archive_test
