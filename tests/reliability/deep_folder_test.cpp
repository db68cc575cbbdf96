// A game folder at any depth plays its archives: the game folder is the root
// of the Windows-form drive, so the paths that the archive lookup builds stay
// short however long the folder's own path is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

// A folder whose absolute path is at least `bytes` long, in Japanese and
// ASCII names.
fs::path FolderAtLeast(fs::path folder, std::size_t bytes) {
  for (int level = 0; folder.string().size() < bytes; ++level) {
    folder /= "深い階層のフォルダ-" + std::to_string(level) + "-with-a-rather-long-name";
  }
  return folder / "game";
}

struct Depth {
  const char* name;
  std::size_t bytes;
};

const Depth kDepths[] = {{"Shallow", 0}, {"FourHundredBytes", 400}, {"NineHundredBytes", 900}};

void PrintTo(const Depth& depth, std::ostream* out) { *out << depth.name; }

class GameFolderDepth : public ::testing::TestWithParam<Depth> {};

// The title's background comes from bg.dxa alone.
TEST_P(GameFolderDepth, PlaysItsArchives) {
  GameFolder scratch;
  const fs::path game = FolderAtLeast(scratch.path() / "at", GetParam().bytes);
  fs::create_directories(game / "system");
  ASSERT_GE(fs::absolute(game).string().size(), GetParam().bytes);
  scratch.WriteSolidPicture("red.png", 640, 480, Rgb(0xC8, 0x1E, 0x1E));
  std::string error;
  const auto archive = pack::BuildArchive(
      pack::PackFolder("", {pack::PackFile("title.png", Bytes(scratch.path() / "red.png"))}), {}, &error);
  ASSERT_FALSE(archive.empty()) << error;
  std::ofstream(game / "bg.dxa", std::ios::binary)
      .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  std::ofstream(game / "setup.txt", std::ios::binary)
      << "@h,bg/title.png,1\r\n@startf,start.txt\r\n@@\r\nbonus.txt\r\n";
  std::string systemSave;
  for (int line = 0; line < 10; ++line) systemSave += "\r\n";
  for (int line = 0; line < 10; ++line) systemSave += "0\r\n";
  std::ofstream(game / "system/savesystem.sv", std::ios::binary) << systemSave;

  const PlayerRun run =
      RunPlayer(game, {.input = "wait 4600\nshot title", .maxMs = 5000, .shots = scratch.path() / "shots"});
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
