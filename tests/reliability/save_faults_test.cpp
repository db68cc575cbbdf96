// Saves that cannot be written, on the platform started in a child process:
// a read-only system/ folder and a file-size limit (reached at once, or in
// the middle of the file), which the platform turns into failed writes.
// Each is told to the user, and the earlier saves stay as they were, with
// nothing left beside them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/encoding.h"
#include "scenario/scenario.h"
#include "tests/reliability/child_process.h"
#include "tests/reliability/player_process.h"
#include "tests/scenario/headless_session.h"

namespace vardel::testing {
namespace {

namespace fs = std::filesystem;

const std::string kOldSystemSave = [] {
  std::string bytes = "old label\r\n";
  for (int i = 1; i < 10; ++i) bytes += "\r\n";
  for (int i = 0; i < 10; ++i) bytes += "1\r\n";
  return bytes;
}();
const std::string kOldSlotSave = "old.txt,3,0,0,0,0,0,0,0,0,0,0,";

struct Obstacle {
  const char* name;
  ChildLimits limits;
  fs::perms systemFolder = fs::perms::all;
};

const Obstacle kObstacles[] = {
    {"ReadOnlySystemFolder",
     {.fileSizeLimit = std::nullopt, .unprivileged = true},
     fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
         fs::perms::others_read | fs::perms::others_exec},
    {"FileSizeLimit", {.fileSizeLimit = 0}},
    {"FileSizeLimitInTheMiddleOfTheFile", {.fileSizeLimit = 20}},
};

struct SaveKind {
  const char* name;
  void (*save)();
  const char* boxes;  // the message boxes' texts, in order
};

const SaveKind kSaveKinds[] = {
    {"SystemSave", [] { WriteSystemSave(gSystemSave); }, "セーブできませんでした\n"},
    {"SlotSave", [] { SaveToSlot(gSystemSave, gScript, 3, gChapterTitle); },
     "セーブしますか？\nセーブできませんでした\n"},
};

void PrintTo(const Obstacle& obstacle, std::ostream* out) { *out << obstacle.name; }
void PrintTo(const SaveKind& kind, std::ostream* out) { *out << kind.name; }

std::vector<std::string> SystemFolderNames(const GameFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path() / "system")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The save, in a child process behind the obstacle, on the headless
// platform; what the user was shown comes back.
std::string SaveBehind(const GameFolder& folder, const Obstacle& obstacle, const SaveKind& kind) {
  const ChildOutcome outcome = RunInChild(obstacle.limits, [&] {
    HeadlessSession session(folder);
    std::strcpy(gScript.fileName, "new.txt");
    gScript.lineIndex = 7;
    std::strcpy(gSystemSave.slotLabels[0], "old label");
    kind.save();
    return session.Trace();
  });
  if (!outcome.ran) return "(not run)";
  EXPECT_EQ(outcome.status, 0);
  return BoxTexts(outcome.report);
}

class SaveFaults : public ::testing::TestWithParam<std::tuple<Obstacle, SaveKind>> {};

TEST_P(SaveFaults, AreReportedAndKeepTheEarlierSaves) {
  const auto& [obstacle, kind] = GetParam();
  GameFolder folder;
  folder.WriteFile("system/savesystem.sv", kOldSystemSave);
  folder.WriteFile("system/save3.sv", kOldSlotSave);
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(folder.path() / "system", obstacle.systemFolder);
  const std::string shown = SaveBehind(folder, obstacle, kind);
  fs::permissions(folder.path() / "system", fs::perms::all);
  ASSERT_NE(shown, "(not run)") << "the child could not take on the limits";
  EXPECT_EQ(shown, kind.boxes);
  EXPECT_EQ(folder.ReadFile("system/savesystem.sv"), kOldSystemSave);
  EXPECT_EQ(folder.ReadFile("system/save3.sv"), kOldSlotSave);
  EXPECT_EQ(SystemFolderNames(folder), (std::vector<std::string>{"save3.sv", "savesystem.sv"}));
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveFaults,
                         ::testing::Combine(::testing::ValuesIn(kObstacles), ::testing::ValuesIn(kSaveKinds)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace vardel::testing
