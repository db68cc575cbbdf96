// The shipped player's saves where the disk refuses them: under a file-size
// limit (reached at once or in the middle of the file) and on a file system
// that is really full, a tmpfs mounted in a mount namespace of the test's
// own. The player reports the failure and goes on, the earlier saves stay as
// they were and nothing is left beside them. And a player killed again and
// again in the middle of its saves leaves no damaged save and no growing
// debris.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tests/reliability/child_process.h"
#include "tests/reliability/player_process.h"
#include "tests/scenario/game_folder.h"

namespace vardel::testing {
namespace {

namespace fs = std::filesystem;

std::string SystemSave(const char* firstLabel, int firstFlag) {
  std::string bytes = std::string(firstLabel) + "\r\n";
  for (int i = 1; i < 10; ++i) bytes += "\r\n";
  bytes += std::to_string(firstFlag) + "\r\n";
  for (int i = 1; i < 10; ++i) bytes += "0\r\n";
  return bytes;
}

const std::string kOldSystemSave = SystemSave("old label", 0);
const std::string kOldSlotSave = "old.txt,3,0,0,0,0,0,0,0,0,0,0,";
constexpr std::int64_t kPlayMs = 20'000;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::ranges::sort(names);
  return names;
}

// Fills the file system that holds `folder` to the last byte.
void FillUp(const fs::path& folder) {
  const int filler = open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  const std::string block(4096, 'f');
  while (write(filler, block.data(), block.size()) > 0) {
  }
  while (write(filler, "f", 1) > 0) {
  }
  close(filler);
}

struct Obstacle {
  const char* name;
  std::optional<std::uint64_t> fileSizeLimit;
  bool fullDisk = false;
};

const Obstacle kObstacles[] = {
    {"FileSizeLimitReachedAtOnce", 0},
    {"FileSizeLimitReachedInTheMiddleOfTheFile", 20},
    {"NoSpaceLeft", std::nullopt, true},
};

struct SaveKind {
  const char* name;
  const char* scenario;
  const char* input;  // after the title's start button
  const char* boxes;
};

// "after" shows that the player went on past the failed save.
const SaveKind kSaveKinds[] = {
    {"SystemSave", "@titlen,before\n@efl,1,=,1\n@titlen,after\nあ\n", "", "セーブできませんでした\n"},
    {"SlotSave", "@titlen,before\nあ\n@titlen,after\nい\n",
     "wait 3000\nclick 380 450\nwait 1000\nclick 200 60\nwait 1500\nclick 300 200\n",
     "セーブしますか？\nセーブできませんでした\n"},
};

void PrintTo(const Obstacle& obstacle, std::ostream* out) { *out << obstacle.name; }
void PrintTo(const SaveKind& kind, std::ostream* out) { *out << kind.name; }

// What the run showed, as one text: how it ended, whether it went on, and
// the message boxes.
std::string Outcome(const PlayerRun& run) {
  return "status " + std::to_string(run.status) + ", signal " + std::to_string(run.signal) +
         (run.HasCaption("after") ? ", went on\n" : ", stopped\n") + run.Boxes();
}

class PlayerSaveFaults : public ::testing::TestWithParam<std::tuple<Obstacle, SaveKind>> {};

// The player runs in a child that first puts the obstacle in place; the
// system folder is copied out afterwards, as the tmpfs is seen in the child
// alone.
TEST_P(PlayerSaveFaults, AreReportedAndLeaveTheEarlierSavesAlone) {
  const Obstacle& obstacle = std::get<0>(GetParam());
  const SaveKind& kind = std::get<1>(GetParam());
  GameFolder folder;
  folder.WriteBootScript("start.txt");
  folder.WriteScript("start.txt", kind.scenario);
  const fs::path system = folder.path() / "system";
  const fs::path observed = folder.path() / "observed";
  const ChildOutcome outcome = RunInChild({}, [&] {
    if (obstacle.fullDisk) {
      if (std::string failed = MountPrivateTmpfs(system, 64 * 1024); !failed.empty()) {
        return "no private tmpfs (neither as root nor in a user namespace): " + failed;
      }
    }
    folder.WriteFile("system/savesystem.sv", kOldSystemSave);
    folder.WriteFile("system/save1.sv", kOldSlotSave);
    if (obstacle.fullDisk) FillUp(system);
    PlayerOptions options{.input = std::string(kStartFromTitle) + "\n" + kind.input, .maxMs = kPlayMs};
    options.fileSizeLimit = obstacle.fileSizeLimit;
    const PlayerRun run = RunPlayer(folder.path(), options);
    fs::copy(system, observed);
    return Outcome(run);
  });
  ASSERT_TRUE(outcome.ran && !outcome.timedOut) << outcome.report;
  EXPECT_EQ(outcome.report, std::string("status 0, signal 0, went on\n") + kind.boxes);
  EXPECT_EQ(folder.ReadFile("observed/savesystem.sv"), kOldSystemSave);
  EXPECT_EQ(folder.ReadFile("observed/save1.sv"), kOldSlotSave);
  std::vector<std::string> expected = {"save1.sv", "savesystem.sv"};
  if (obstacle.fullDisk) expected.insert(expected.begin(), "filler");
  EXPECT_EQ(Names(observed), expected);
}

INSTANTIATE_TEST_SUITE_P(Saves, PlayerSaveFaults,
                         ::testing::Combine(::testing::ValuesIn(kObstacles), ::testing::ValuesIn(kSaveKinds)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// The player writes the system save over and over; each run is killed a
// moment after the saving began. Whatever the moment, the save is the old
// one or the new one, whole, and at most one temporary outlives a kill: the
// next save removes the one before.
TEST(PlayerKilledWhileSaving, LeavesNoDamagedSaveAndNoGrowingDebris) {
  constexpr int kKills = 25;
  GameFolder folder;
  folder.WriteBootScript("start.txt");
  folder.WriteFile("system/savesystem.sv", kOldSystemSave);
  folder.WriteScript("start.txt", "@titlen,saving\n@file,loop.txt\n");
  folder.WriteScript("loop.txt", "@efl,1,=,1\n@file,loop.txt\n");
  const std::string newSystemSave = SystemSave("old label", 1);
  std::mt19937 random(7);
  int killsThatLeftATemporary = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    PlayerOptions options{.input = kStartFromTitle, .killAfterCaption = "saving"};
    options.killDelay = std::chrono::microseconds(random() % 20'000);
    const PlayerRun run = RunPlayer(folder.path(), options);
    ASSERT_TRUE(run.sawCaption && run.signal == SIGKILL) << run.errors;
    const std::string save = folder.ReadFile("system/savesystem.sv");
    EXPECT_TRUE(save == kOldSystemSave || save == newSystemSave) << save;
    const std::vector<std::string> names = Names(folder.path() / "system");
    ASSERT_LE(names.size(), 2u) << ::testing::PrintToString(names);
    killsThatLeftATemporary += names.size() == 2 ? 1 : 0;
  }
  EXPECT_GT(killsThatLeftATemporary, 0) << "no kill fell in the middle of a save";

  folder.WriteScript("start.txt", "@efl,1,=,1\n@titlen,after\nあ\n");
  const PlayerRun last = RunPlayer(folder.path(), {.input = kStartFromTitle, .maxMs = kPlayMs});
  EXPECT_EQ(Outcome(last), "status 0, signal 0, went on\n");
  EXPECT_EQ(Names(folder.path() / "system"), std::vector<std::string>{"savesystem.sv"});
  EXPECT_EQ(folder.ReadFile("system/savesystem.sv"), newSystemSave);
}

}  // namespace
}  // namespace vardel::testing
