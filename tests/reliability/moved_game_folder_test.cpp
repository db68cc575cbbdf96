// The game folder is held by itself, not by its name: the archived demo,
// renamed or moved with a folder above it while the player runs, goes on
// showing its pictures, its saves land in the folder where it now lies, and
// nothing climbs out of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/base/base.h"
#include "platform/headless/virtual_clock_backend.h"
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "tests/reliability/child_process.h"
#include "tests/scenario/game_folder.h"
#include "tests/scenario/headless_session.h"

namespace vardel::testing {
namespace {

namespace fs = std::filesystem;

using Frame = std::vector<std::uint32_t>;
using Steps = std::map<std::string, std::function<void()>>;

// The player on a virtual clock whose "shot NAME" actions keep the frame on
// the screen under that name and then run the test's step of that name,
// between two frames of the player.
class SteppedBackend final : public VirtualClockBackend {
 public:
  SteppedBackend(const std::string& input, Steps steps)
      : VirtualClockBackend(ParseInputScript(input).actions, kCloseAtMs, kIdleCallsPerMs), steps_(std::move(steps)) {}

  void show(const std::uint32_t* pixels, bool waitVerticalBlank) override {
    visible_.assign(pixels, pixels + kScreenWidth * kScreenHeight);
    frameShown(waitVerticalBlank);
  }
  void report(const PlatformEvent& event) override { events.emplace_back(clockMs(), event); }

  std::map<std::string, Frame> frames;
  std::vector<std::pair<std::int64_t, PlatformEvent>> events;

 private:
  static constexpr std::int64_t kCloseAtMs = 60'000;
  static constexpr int kIdleCallsPerMs = 1000;

  void shoot(const ScriptedAction& action) override {
    frames[action.name] = visible_;
    if (const auto step = steps_.find(action.name); step != steps_.end()) step->second();
  }

  Steps steps_;
  Frame visible_;
};

struct Played {
  std::map<std::string, Frame> frames;
  std::vector<std::pair<std::int64_t, PlatformEvent>> events;

  std::int64_t TimeOf(EventKind kind, const std::string& text) const {
    for (const auto& [t, event] : events) {
      if (event.kind == kind && event.text == text) return t;
    }
    return -1;
  }
  std::string Boxes() const {
    std::string boxes;
    for (const auto& [t, event] : events) {
      if (event.kind == EventKind::MessageBox) boxes += event.text + "\n";
    }
    return boxes;
  }
};

// The whole player, started in `game`, in this process.
Played Play(const fs::path& game, const std::string& input, Steps steps = {}) {
  ClearPlayerRecords();
  auto installed = std::make_unique<SteppedBackend>(input, std::move(steps));
  SteppedBackend& backend = *installed;
  InstallBackend(std::move(installed));
  fs::current_path(game);
  char commandLine[] = "";
  EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), 0);
  InstallFileFunctions(PlainFileFunctions());
  fs::current_path(fs::temp_directory_path());
  return {std::move(backend.frames), std::move(backend.events)};
}

// The title's caption, shown once its logo and jingle are over.
constexpr char kTitleCaption[] = "灯台の手紙";

// From the title: start, the first scene, then a save through the message
// window's save button into the first slot.
constexpr char kFromTheTitle[] =
    "shot moved\n"
    "wait 200\nclick 300 295\nwait 5000\nclick 300 200\nwait 2000\n"
    "shot scene\n"
    "click 380 450\nwait 1000\nclick 200 60\nwait 1500\n"
    "shot climb\nclose\n";

bool Opens(const char* path) {
  PlainFile* file = PlainFileOpen(path, 0, 1, 0);
  PlainFileClose(file);
  return file != nullptr;
}

// From the game folder's deepest folder, ".." climbs no higher than the game
// folder, whatever lies above it.
void ClimbFromTheDeepestFolder() {
  ASSERT_NE(SetCurrentDirectoryA("deep\\er\\est"), 0);
  char folder[260] = "";
  EXPECT_EQ(std::string(folder, GetCurrentDirectoryA(sizeof folder, folder)), "Z:\\deep\\er\\est");
  EXPECT_TRUE(Opens("..\\..\\..\\..\\..\\setup.txt"));
  EXPECT_FALSE(Opens("..\\..\\..\\..\\escape.png"));
  EXPECT_FALSE(Opens("Z:\\..\\escape.png"));
  EXPECT_FALSE(Opens("..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\etc\\passwd"));
  const int escaped = LoadImageFile("..\\..\\..\\..\\escape.png", 0);
  EXPECT_EQ(escaped, -1);
  const int logo = LoadImageFile("..\\..\\..\\system\\logo4.jpg", 0);
  EXPECT_NE(logo, -1) << "an archived picture, by a path that climbs to the game folder";
  ReleaseImage(logo, 0);
  EXPECT_NE(SetCurrentDirectoryA("Z:\\"), 0);
}

struct Move {
  const char* name;
  const char* from;  // below the scratch folder
  const char* to;
  const char* game;  // where the game folder lies once moved
};

void PrintTo(const Move& move, std::ostream* out) { *out << move.name; }

const Move kMoves[] = {
    {"GameFolderRenamed", "above/game", "above/moved", "above/moved"},
    {"FolderAboveMoved", "above", "elsewhere", "elsewhere/game"},
};

class MovedGameFolder : public ::testing::TestWithParam<Move> {
 protected:
  // The archived demo in above/game, a picture beside it and folders below.
  fs::path MakeGame(const char* name) const {
    const fs::path top = scratch_.path() / name;
    fs::create_directories(top / "above/game/deep/er/est");
    fs::copy(VARDEL_ARCHIVED_DEMO_GAME, top / "above/game", fs::copy_options::recursive);
    scratch_.WriteSolidPicture(std::string(name) + "/above/escape.png", 640, 480, Rgb(0xFF, 0x00, 0xFF));
    return top;
  }

  GameFolder scratch_;
};

TEST_P(MovedGameFolder, GoesOnPlayingInItsNewPlace) {
  const fs::path still = MakeGame("still");
  const std::int64_t title = Play(still / "above/game", "wait 8000\nclose").TimeOf(EventKind::Caption, kTitleCaption);
  ASSERT_GT(title, 0);
  const std::string input = "wait " + std::to_string(title) + "\n" + kFromTheTitle;
  const Played unmoved = Play(still / "above/game", input, {{"climb", ClimbFromTheDeepestFolder}});

  const fs::path moving = MakeGame("moving");
  const Move& move = GetParam();
  const Played moved = Play(
      moving / "above/game", input,
      {{"moved", [&] { fs::rename(moving / move.from, moving / move.to); }}, {"climb", ClimbFromTheDeepestFolder}});

  ASSERT_TRUE(fs::exists(moving / move.game / "setup.txt"));
  EXPECT_EQ(moved.Boxes(), "セーブしますか？\nセーブ完了！\n");
  EXPECT_EQ(moved.Boxes(), unmoved.Boxes());
  ASSERT_EQ(moved.frames.count("scene"), 1u);
  EXPECT_TRUE(moved.frames.at("scene") == unmoved.frames.at("scene")) << "the first scene as drawn unmoved";
  const std::string saved = scratch_.ReadFile("moving/" + std::string(move.game) + "/system/save1.sv");
  EXPECT_EQ(saved.rfind("start.txt,", 0), 0u) << saved;
}

// A folder of the game that is a mount point, whose entry in its parent's
// listing bears the number of the folder beneath the mount, is named too.
TEST(GameFolderMountPoint, NamesAWorkingDirectoryOnAFileSystemOfItsOwn) {
  GameFolder game;
  game.WriteFile("setup.txt", "x");
  fs::create_directory(game.path() / "mounted");
  const ChildOutcome outcome = RunInChild({}, [&]() -> std::string {
    if (std::string failed = MountPrivateTmpfs(game.path() / "mounted", 64 * 1024); !failed.empty()) {
      return "no private tmpfs (neither as root nor in a user namespace): " + failed;
    }
    game.WriteFile("mounted/inner.txt", "x");
    fs::current_path(game.path());
    StartFileLayer();
    std::string report;
    if (SetCurrentDirectoryA("MOUNTED") == 0) report += "not entered; ";
    char folder[260] = "";
    const std::string named(folder, GetCurrentDirectoryA(sizeof folder, folder));
    if (named != "Z:\\mounted") report += "named \"" + named + "\"; ";
    if (!Opens("..\\..\\setup.txt") || !Opens("Z:\\MOUNTED\\INNER.TXT")) report += "files not found; ";
    StopFileLayer();
    return report;
  });
  ASSERT_TRUE(outcome.ran) << outcome.report;
  EXPECT_EQ(outcome.report, "");
}

INSTANTIATE_TEST_SUITE_P(WhileItPlays, MovedGameFolder, ::testing::ValuesIn(kMoves),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vardel::testing
