// A game folder at any depth plays its archives: the game folder is the root
// of the Windows-form drive, held open, so the paths that the archive lookup
// builds stay short however long the folder's own path is, even past the
// longest path the file system takes whole.
#include <gtest/gtest.h>
#include <limits.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/reliability/player_process.h"
#include "tests/scenario/game_folder.h"
#include "tools/pack/archive_writer.h"

namespace vardel::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kRed = 0xC81E1E;

std::vector<std::uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names of the folders below `top` that make its path at least `bytes`
// long, in Japanese and ASCII, ending in the game folder.
std::vector<std::string> FoldersAtLeast(const fs::path& top, std::size_t bytes) {
  std::vector<std::string> names;
  for (std::size_t length = top.string().size(); length < bytes;) {
    names.push_back("深い階層のフォルダ-" + std::to_string(names.size()) + "-with-a-rather-long-name");
    length += names.back().size() + 1;
  }
  names.emplace_back("game");
  return names;
}

// Made and entered one by one, as no single path may be that long.
void MakeAndEnter(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    fs::create_directory(name);
    fs::current_path(name);
  }
}

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Depth {
  const char* name;
  std::size_t bytes;
};

const Depth kDepths[] = {
    {"Shallow", 0}, {"FourHundredBytes", 400}, {"NineHundredBytes", 900}, {"BeyondPathMax", PATH_MAX + 800}};

void PrintTo(const Depth& depth, std::ostream* out) { *out << depth.name; }

class GameFolderDepth : public ::testing::TestWithParam<Depth> {};

// The title's background comes from bg.dxa alone. The player starts in the
// game folder, its working directory.
TEST_P(GameFolderDepth, PlaysItsArchives) {
  GameFolder scratch;
  scratch.WriteSolidPicture("red.png", 640, 480, Rgb(0xC8, 0x1E, 0x1E));
  std::string error;
  const auto archive = pack::BuildArchive(
      pack::PackFolder("", {pack::PackFile("title.png", Bytes(scratch.path() / "red.png"))}), {}, &error);
  ASSERT_FALSE(archive.empty()) << error;
  std::string systemSave;
  for (int line = 0; line < 10; ++line) systemSave += "\r\n";
  for (int line = 0; line < 10; ++line) systemSave += "0\r\n";

  const fs::path top = scratch.path() / "at";
  fs::create_directory(top);
  fs::current_path(top);
  const std::vector<std::string> folders = FoldersAtLeast(top, GetParam().bytes);
  MakeAndEnter(folders);
  WriteBytes("bg.dxa", archive);
  std::ofstream("setup.txt", std::ios::binary) << "@h,bg/title.png,1\r\n@startf,start.txt\r\n@@\r\nbonus.txt\r\n";
  fs::create_directory("system");
  std::ofstream("system/savesystem.sv", std::ios::binary) << systemSave;

  const PlayerRun run =
      RunPlayer(".", {.input = "wait 4600\nshot title", .maxMs = 5000, .shots = scratch.path() / "shots"});
  fs::current_path(scratch.path());
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  const Screenshot shot = ReadScreenshot(scratch.path() / "shots/title.png");
  ASSERT_TRUE(shot.valid());
  EXPECT_EQ(shot.at(20, 20), kRed);
}

INSTANTIATE_TEST_SUITE_P(Anywhere, GameFolderDepth, ::testing::ValuesIn(kDepths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vardel::testing
