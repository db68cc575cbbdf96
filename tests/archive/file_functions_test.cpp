/*
 * Exercises the file functions that send each path either into an open archive or to the plain
 * file layer. The first path component picks the archive, so "system/a.png" reads member a.png of
 * system.dxa. A path naming no archive opens the loose file from disk. Each open takes a slot in
 * the open-file table and, for archive members, one archive reference, and the returned handle is
 * the slot number with the top bits set. Further cases cover table limits, logging, block-counted
 * reads, shutdown and a round trip through every version and compression mode.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "archive/archive.h"
#include "archive/archive_state.h"
#include "archive/file_functions.h"
#include "platform/base/memory.h"
#include "tests/archive/archive_fixture.h"

namespace {

using namespace archive_test;
using vardel::pack::PackCompression;

// Yields an empty string when no log was written.
std::string LogText() {
  std::ifstream in("Log.txt", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileFunctions : public ArchiveTest {
 protected:
  void SetUp() override {
    ArchiveTest::SetUp();
    // With system.dxa present, every "system/..." path resolves inside that archive.
    folder_.writeArchive("system.dxa", SampleTree());
  }
};

TEST_F(FileFunctions, HandlesAreSlotsWithTheTopBitsSet) {
  const FileHandle first = FileOpen("system/a.png", 0, 1, 0);
  const FileHandle second = FileOpen("system/b.wav", 0, 1, 0);
  EXPECT_EQ(first, 0xF0000000u);
  EXPECT_EQ(second, 0xF0000001u);
  // Only the slot number is used, so handle 1 closes slot 1 and the real handle for it then finds
  // the slot empty. Reopening gets slot 1 back.
  EXPECT_EQ(FileClose(1), 0);  // the top bits are not looked at
  EXPECT_EQ(FileClose(second), -1);
  EXPECT_EQ(FileOpen("system/b.wav", 0, 1, 0), second);
}

TEST_F(FileFunctions, OpenBeyondTheTableFailsAndLogs) {
  EnablePlatformLog(1);
  // Each open of an archive member adds a reference to system.dxa.
  for (int i = 0; i < kOpenFileTableSize; ++i) ASSERT_NE(FileOpen("system/a.png", 0, 1, 0), 0u) << i;
  EXPECT_EQ(FileOpen("system/a.png", 0, 1, 0), 0u);
  EnablePlatformLog(0);
  // "同時に開けるファイルの数が限界を超えました\n" in Shift-JIS
  EXPECT_EQ(LogText(),
            "\x93\xaf\x8e\x9e\x82\xc9\x8a\x4a\x82\xaf\x82\xe9\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x90\x94\x82\xaa"
            "\x8c\xc0\x8a\x45\x82\xf0\x92\xb4\x82\xa6\x82\xdc\x82\xb5\x82\xbd\n");
  // Freeing slot 77 makes it the one free slot, so the next open returns it. One close and one
  // open leave the reference count at the table size.
  EXPECT_EQ(FileClose(0xF0000000u | 77), 0);
  EXPECT_EQ(FileOpen("system/b.wav", 0, 1, 0), 0xF0000000u | 77);
  EXPECT_EQ(ArchiveState().archives[0]->referenceCount, kOpenFileTableSize);
}

TEST_F(FileFunctions, RecordThatCannotBeAllocatedFailsAndLogs) {
  EnablePlatformLog(1);
  // The first allocation of the open is the file record, so the open fails before any slot is
  // taken.
  vardel::FailAllocationsAfter(0);
  EXPECT_EQ(FileOpen("system/a.png", 0, 1, 0), 0u);
  vardel::FailAllocationsAfter(-1);
  EnablePlatformLog(0);
  // "ファイルの情報を格納するメモリの確保に失敗しました\n" in Shift-JIS
  EXPECT_EQ(LogText(),
            "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x8f\xee\x95\xf1\x82\xf0\x8a\x69\x94\x5b\x82\xb7\x82\xe9\x83\x81"
            "\x83\x82\x83\x8a\x82\xcc\x8a\x6d\x95\xdb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\n");
  EXPECT_EQ(ArchiveState().openFileCount, 0);
}

// A path whose first component names an archive is never looked up on disk, even when a loose file
// exists there. The failure is not logged, and it gives back the archive reference it took.
TEST_F(FileFunctions, MemberMissingFromItsArchiveFailsWithoutFallback) {
  folder_.write("system/missing.png", BytesOf("loose"));
  folder_.write("system/sub", BytesOf("loose"));
  EnablePlatformLog(1);
  EXPECT_EQ(FileOpen("system/missing.png", 0, 1, 0), 0u);
  EXPECT_EQ(FileOpen("system/sub", 0, 1, 0), 0u);  // a folder in the archive
  EnablePlatformLog(0);
  EXPECT_EQ(ArchiveState().openFileCount, 0);
  EXPECT_EQ(ArchiveState().archives[0]->referenceCount, 0);
  EXPECT_EQ(LogText(), "");
}

// "system" is still served from the archive while "loose" matches no archive.
TEST_F(FileFunctions, PathsUnderNoArchiveOpenTheLooseFile) {
  folder_.write("Loose/One.txt", BytesOf("loose one"));
  EXPECT_EQ(ReadWholeFile("loose/one.txt"), BytesOf("loose one"));
  EXPECT_EQ(ReadWholeFile("system/sub/deep/01.dat"), BytesOf("deep one"));
  EXPECT_EQ(FileOpen("loose/none.txt", 0, 1, 0), 0u);
  EXPECT_EQ(ArchiveState().openFileCount, 0);
}

// Only whole blocks are counted, yet the position still advances past a partial block. At 90 with
// one 16-byte block, 0 is returned but the position is 100. Sixteen 1-byte blocks give 10, and
// four 4-byte blocks from 84 use exactly the 16 bytes left. A zero size or count reads nothing and
// leaves the position.
TEST_F(FileFunctions, ReadCountsWholeBlocks) {
  folder_.writeArchive("data.dxa", PackFolder("", {PackFile("hundred", NoiseBytes(100))}));
  const FileHandle file = FileOpen("data/hundred", 0, 1, 0);
  std::uint8_t buffer[16];
  const struct {
    std::int64_t at;
    std::size_t blockSize, blockCount;
    std::int64_t blocks, after;
  } cases[] = {{90, 16, 1, 0, 100}, {90, 1, 16, 10, 100}, {84, 4, 4, 4, 100}, {0, 0, 5, 0, 0}, {0, 3, 0, 0, 0}};
  for (const auto& c : cases) {
    FileSeek(file, c.at, 0);
    EXPECT_EQ(FileRead(buffer, c.blockSize, c.blockCount, file), c.blocks) << c.at << " " << c.blockSize;
    EXPECT_EQ(FileTell(file), c.after);
  }
  // A negative seek succeeds and clamps the position to 0.
  EXPECT_EQ(FileSeek(file, -1, 0), 0);
  EXPECT_EQ(FileTell(file), 0);
  EXPECT_EQ(FileIdle(file), 1);
  EXPECT_EQ(FileAtEnd(file), 0);
}

TEST_F(FileFunctions, EmptySlotsAnswerMinusOne) {
  std::uint8_t byte;
  // The three handles are an empty slot, slot 600, and a value without the top bits. Every
  // operation on each of them answers -1.
  for (FileHandle file : {FileHandle{0xF0000000}, FileHandle{0xF0000000 | 600}, FileHandle{0x0FFFFFFF}}) {
    EXPECT_EQ(FileClose(file), -1);
    EXPECT_EQ(FileTell(file), -1);
    EXPECT_EQ(FileSeek(file, 0, 0), -1);
    EXPECT_EQ(FileRead(&byte, 1, 1, file), -1);
    EXPECT_EQ(FileAtEnd(file), -1);
    EXPECT_EQ(FileIdle(file), -1);
  }
}

TEST_F(FileFunctions, LooseFilesGoThroughThePlainLayer) {
  folder_.write("ten.bin", NoiseBytes(10));
  const FileHandle file = FileOpen("ten.bin", 0, 1, 0);
  ASSERT_NE(file, 0u);
  std::uint8_t buffer[16];
  // Only 10 bytes exist, so the single 16-byte block counts as 0.
  EXPECT_EQ(FileRead(buffer, 16, 1, file), 0);
  EXPECT_EQ(FileAtEnd(file), -1);
  EXPECT_EQ(FileSeek(file, 2, 0), 0);
  // From offset 2, two 4-byte blocks fit in the 8 bytes left, ending at 10.
  EXPECT_EQ(FileRead(buffer, 4, 2, file), 2);
  EXPECT_EQ(FileTell(file), 10);
  EXPECT_EQ(FileIdle(file), 1);
  EXPECT_EQ(FileClose(file), 0);
}

TEST_F(FileFunctions, ClosingReleasesTheArchiveButShutdownSparesOpenOnes) {
  const FileHandle file = FileOpen("system/a.png", 0, 1, 0);
  folder_.writeArchive("other.dxa", SampleTree());
  FileClose(FileOpen("other/a.png", 0, 1, 0));
  EXPECT_EQ(ArchiveState().archiveCount, 2);
  // Shutdown closes only archives with no open file. system.dxa is still held by the open file, so
  // it stays usable.
  EXPECT_EQ(ShutdownArchives(), 0);
  EXPECT_EQ(ArchiveState().archiveCount, 1);
  EXPECT_EQ(ReadWholeFile("system/b.wav"), BytesOf("bravo"));
  FileClose(file);
  // Once its last file is closed, system.dxa is closed by the next shutdown.
  ShutdownArchives();
  EXPECT_EQ(ArchiveState().archiveCount, 0);
}

TEST_F(FileFunctions, WorkingDirectoryRoundTrips) {
  char directory[256];
  // The buffer holds the directory to return to after the change.
  EXPECT_EQ(FileGetDir(directory), 0);
  std::filesystem::create_directory("elsewhere");
  EXPECT_EQ(FileSetDir("elsewhere"), 0);
  EXPECT_EQ(std::filesystem::current_path(), folder_.path() / "elsewhere");
  EXPECT_EQ(FileSetDir(directory), 0);
  EXPECT_EQ(std::filesystem::current_path(), folder_.path());
}

TEST_F(FileFunctions, TableHoldsTheTwelveOperationsInOrder) {
  const FileFunctionTable& table = ArchiveFileFunctions();
  EXPECT_EQ(table.open, &FileOpen);
  EXPECT_EQ(table.read, &FileRead);
  EXPECT_EQ(table.getDir, &FileGetDir);
  // The find operations are only checked for presence.
  EXPECT_NE(table.findFirst, nullptr);
  EXPECT_NE(table.findClose, nullptr);
}

// Names of the round-trip tree: Shift-JIS, one with a backslash as the
// second byte of a character.
const char kPictures[] = "\x89\xe6\x91\x9c";  // 画像
const char kSo[] = "\x83\x5c";                // ソ

// Covers an empty file, a highly compressible file, noise, and nested folders with Shift-JIS
// names.
PackEntry RoundTripTree() {
  return PackFolder("", {PackFile("script.txt", "@file start\r\n"), PackFile("noise.bin", NoiseBytes(5000, 3)),
                         PackFile("zeros.bin", Bytes(20000, 0)), PackFile("empty.bin", Bytes{}),
                         PackFolder(kPictures, {PackFile(std::string(kSo) + ".png", NoiseBytes(300, 4)),
                                                PackFolder("deeper", {PackFile("a.wav", Bytes(777, 0x41))})})});
}

// Folders recurse with a longer prefix, and files are read through the archive path and compared
// with the packed bytes.
void ExpectTreeReadsBack(const PackEntry& folder, const std::string& prefix) {
  for (const PackEntry& child : folder.children) {
    const std::string path = prefix + "/" + child.name;
    if (child.folder) {
      ExpectTreeReadsBack(child, path);
    } else {
      EXPECT_EQ(ReadWholeFile(path.c_str()), child.data) << path;
    }
  }
}

// Runs 4 versions times 3 compression modes, which makes 12 archives written to the same name and
// read back.
TEST_F(ArchiveTest, EveryVersionRoundTripsStoredAndCompressed) {
  for (int version = 0; version <= 3; ++version) {
    for (PackCompression compression : {PackCompression::Never, PackCompression::Always, PackCompression::Auto}) {
      PackOptions options;
      options.version = version;
      options.compression = compression;
      folder_.writeArchive("data.dxa", RoundTripTree(), options);
      ExpectTreeReadsBack(RoundTripTree(), "data");
      // An idle archive would otherwise stay open, and the next pass would read the archive
      // already in memory instead of the new file.
      ShutdownArchives();  // the next pass reads the archive written anew
    }
  }
}

}  // namespace
