/*
 * Packs folders from disk with the pack tool and checks the result: a packed folder reads back
 * through the archive once the source folder is moved away, a folder tree is read sorted by name
 * with contents and write times, and a name with no Shift-JIS form, a missing source (which leaves
 * no output file), a bad version or bad entry names are refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/archive/archive_fixture.h"
#include "tools/pack/folder_packer.h"

namespace {

using namespace archive_test;

TEST_F(ArchiveTest, PackedFolderReadsBackUnderShiftJisNames) {
  folder_.write("assets/\u753b\u50cf/\u30bd.png", NoiseBytes(400));  // 画像/ソ.png
  folder_.write("assets/b.txt", BytesOf("bee"));
  folder_.write("assets/a.txt", BytesOf("ay"));
  std::filesystem::create_directory(folder_.path() / "assets/empty");
  std::string error;
  ASSERT_TRUE(vardel::pack::PackFolderToFile("assets", "assets.dxa", {}, &error)) << error;
  // Moving the source away means the reads below can only be served from assets.dxa, not from the
  // folder on disk.
  std::filesystem::rename(folder_.path() / "assets", folder_.path() / "moved");

  EXPECT_EQ(ReadWholeFile("assets/\x89\xe6\x91\x9c/\x83\x5c.png"), NoiseBytes(400));
  // Written as b.txt and read as B.TXT, so a lookup in upper case still finds it.
  EXPECT_EQ(ReadWholeFile("assets/B.TXT"), BytesOf("bee"));
  EXPECT_EQ(ReadWholeFile("assets/a.txt"), BytesOf("ay"));
}

TEST_F(ArchiveTest, FolderTreeIsReadInNameOrder) {
  // Written in the order b, a, c so the sorted result differs from the write order.
  folder_.write("tree/b", BytesOf("2"));
  folder_.write("tree/a", BytesOf("1"));
  folder_.write("tree/c/d", BytesOf("3"));
  PackEntry root;
  std::string error;
  ASSERT_TRUE(vardel::pack::ReadFolderTree("tree", &root, &error)) << error;
  ASSERT_EQ(root.children.size(), 3u);
  EXPECT_EQ(root.children[0].name, "a");
  EXPECT_EQ(root.children[1].name, "b");
  EXPECT_TRUE(root.children[2].folder);
  EXPECT_EQ(root.children[2].children[0].data, BytesOf("3"));
  EXPECT_GT(root.children[0].lastWriteTime, 116444736000000000u);  // after 1970
}

TEST_F(ArchiveTest, PackerRefusesWhatTheArchiveCannotHold) {
  folder_.write("emoji/\U0001F600.png", BytesOf("x"));
  std::string error;
  EXPECT_FALSE(vardel::pack::PackFolderToFile("emoji", "emoji.dxa", {}, &error));
  EXPECT_NE(error.find("Shift-JIS"), std::string::npos);
  EXPECT_FALSE(vardel::pack::PackFolderToFile("absent", "absent.dxa", {}, &error));
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "absent.dxa"));

  PackOptions badVersion;
  badVersion.version = 4;
  EXPECT_TRUE(vardel::pack::BuildArchive(SampleTree(), badVersion, &error).empty());
  EXPECT_TRUE(vardel::pack::BuildArchive(PackFolder("", {PackFile("a\\b", "x")}), {}, &error).empty());
  EXPECT_TRUE(vardel::pack::BuildArchive(PackFolder("", {PackFile("", "x")}), {}, &error).empty());
}

}  // namespace
