// The program's start: a platform that cannot start, and a game folder
// without any of the fixed resources.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "tests/scenario/headless_session.h"

namespace vardel::testing {
namespace {

// A backend whose window never opens; it counts what the player asks of it.
class RefusingBackend final : public Backend {
 public:
  int messageBoxes = 0;
  int captions = 0;

  bool open(const WindowSettings&) override { return false; }
  void close() override {}
  bool audioOpened() const override { return false; }
  void pump() override {}
  bool closed() const override { return true; }
  bool active() const override { return false; }
  std::int64_t now() override { return 0; }
  void sleep(int) override {}
  void show(const std::uint32_t*, bool) override {}
  InputState input() override { return {}; }
  void movePointer(int, int) override {}
  void setCaption(const std::string&) override { ++captions; }
  int messageBox(const std::string&, const std::string&, unsigned) override {
    ++messageBoxes;
    return IDOK;
  }
};

TEST(StartupTest, PlatformThatCannotStartEndsTheProgramWithMinusOneAndNoMessage) {
  ClearPlayerRecords();
  auto backend = std::make_unique<RefusingBackend>();
  RefusingBackend& refusing = *backend;
  InstallBackend(std::move(backend));
  char commandLine[] = "";
  EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 1), -1);
  EXPECT_EQ(refusing.messageBoxes, 0);
  EXPECT_EQ(refusing.captions, 0);           // the scenario state was never reset
  EXPECT_EQ(gResources.systemImages[0], 0);  // nothing was loaded, not even as -1
  EXPECT_EQ(gMusic.soundOn, 0);
  PlatformShutdown();
}

// Only "setup.txt" and the first scenario are there: no image, sound or
// system save under system/. The title opens, and closing its window ends
// the program without entering the game.
TEST(StartupTest, WithoutFixedResourcesOnlyTheMissingSystemSaveIsReported) {
  GameFolder folder;
  folder.WriteScript("setup.txt", "@titlen,boot\n@startf,game.txt\n@@\nbonus.txt\n");
  folder.WriteScript("game.txt", "@titlen,game\nあ\n");
  DriverRun run = RunDriver(folder, "wait 6000\nclose");
  EXPECT_EQ(run.status, 0);
  const auto boxes = run.Events("messagebox");
  ASSERT_EQ(boxes.size(), 1u) << run.Summary();
  EXPECT_EQ(boxes[0].Field("text"), "ファイルがありません");
  EXPECT_GE(EventTime(run, "caption", "boot"), 0) << run.Summary();  // the title screen ran the boot script
  EXPECT_EQ(EventTime(run, "caption", "game"), -1) << run.Summary();
}

}  // namespace
}  // namespace vardel::testing
