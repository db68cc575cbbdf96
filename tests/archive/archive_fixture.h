// Shared ground of the archive tests: a scratch working directory, a clean
// archive module around every test, and archives written by the packer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "archive/archive_context.h"
#include "platform/platform.h"
#include "tools/pack/archive_writer.h"

namespace archive_test {

using Bytes = std::vector<std::uint8_t>;
using vardel::pack::PackEntry;
using vardel::pack::PackFile;
using vardel::pack::PackFolder;
using vardel::pack::PackOptions;

Bytes BytesOf(const std::string& text);
// Bytes that do not repeat in any short stretch, from a fixed seed.
Bytes NoiseBytes(std::size_t count, std::uint32_t seed = 1);

// A fresh folder made the working directory for the test's life.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void write(const std::filesystem::path& relative, const Bytes& bytes) const;
  // Packs the tree into `relative` (scrambled, as the reader finds it).
  void writeArchive(const std::filesystem::path& relative, const PackEntry& root,
                    const PackOptions& options = {}) const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// The working directory as the archive module sees it: Z:\... upper-cased.
std::string NormalizedWorkingDirectory();

// Clears the archive module before each test; afterwards closes every file
// and archive the test left open.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ScratchFolder folder_;
};

// Opens through FileOpen and reads to the end through FileRead; fails the
// test when the open fails.
Bytes ReadWholeFile(const char* path);

// The archive of every-day tests: A.PNG, B.WAV and SUB with 01.DAT and
// DEEP\01.DAT.
PackEntry SampleTree();

// A table case prints as its label, so that test listings read as words and
// ::testing::PrintToStringParamName() names the cases. A test file brings it
// into its unnamed namespace (using archive_test::PrintTo), where the lookup
// of the printer looks.
template <typename Case>
requires requires(const Case& c, std::ostream* os) { *os << c.label; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

// An archive image before scrambling, for tests that damage one field.
class PlainArchive {
 public:
  explicit PlainArchive(const PackEntry& root, const PackOptions& options = {});

  std::uint32_t u32(std::size_t offset) const;
  void setU32(std::size_t offset, std::uint32_t value);
  void setU16(std::size_t offset, std::uint16_t value);

  std::size_t blockOffset() const { return u32(12); }
  std::size_t fileTable() const { return blockOffset() + u32(16); }
  std::size_t directoryTable() const { return blockOffset() + u32(20); }
  // The file table entry at `index`, counting over all directories.
  std::size_t entry(std::size_t index) const;
  std::size_t memberData(std::size_t index) const { return u32(8) + u32(entry(index) + 32); }

  Bytes& bytes() { return bytes_; }
  // Scrambled with the derived key and written into the working directory.
  void write(const ScratchFolder& folder, const std::filesystem::path& relative) const;

 private:
  Bytes bytes_;
  int version_;
};

// One archive opened straight into `context_`, outside the archive table.
class OpenedArchiveTest : public ArchiveTest {
 protected:
  void TearDown() override;
  // Writes the archive and opens it in place of the one open before.
  void open(const PlainArchive& archive);

  ArchiveContext context_{};
};

}  // namespace archive_test
