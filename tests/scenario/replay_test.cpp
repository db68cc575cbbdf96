// The resume replay after a slot load from the title screen: the scene
// commands before the saved line run again in file order, whatever block
// they stand in, and nothing else does.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenario/game_folder.h"

namespace vardel::testing {
namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

// The title's load button, then slot 1 of the load screen; the question
// takes its default answer, yes.
const char* const kLoadSlotOne = "wait 4400\nclick 300 330\nwait 300\nclick 300 67";

const char* const kScenario =
    "@titlen,begin\n"
    "@if,1,=,99\n"
    "@h,blue.png,1\n"
    "@/if\n"
    "@c,red.png,1\n"
    "@setc,1,100,100\n"
    "@k,se.wav\n"
    "@m,bgm.ogg\n"
    "@titlen,chapter\n"
    "あいう\n"
    "@titlen,after\n";

class ReplayTest : public ::testing::Test {
 protected:
  ReplayTest() {
    folder_.WriteBootScript("game.txt");
    folder_.WriteScript("game.txt", kScenario);
    folder_.WriteSolidPicture("blue.png", 640, 480, Rgb(0, 0, 255));
    folder_.WriteSolidPicture("red.png", 40, 40, Rgb(255, 0, 0));
    folder_.WriteTone("se.wav", 100);
    folder_.WriteTone("bgm.ogg", 500);
  }

  void WriteSlotOne(int lineIndex) {
    folder_.WriteFile("system/save1.sv", "game.txt," + std::to_string(lineIndex) + ",0,0,0,0,0,0,0,0,0,0,");
  }

  GameFolder folder_;
};

TEST_F(ReplayTest, RebuildsTheSceneUpToTheSavedLine) {
  WriteSlotOne(9);
  DriverRun run = RunDriver(folder_, std::string(kLoadSlotOne) + "\nwait 1500\nshot resumed");
  std::int64_t loaded = EventTime(run, "messagebox", "ロード完了！");
  ASSERT_GE(loaded, 0) << run.Summary();
  EXPECT_GE(EventTime(run, "caption", "begin"), loaded) << run.Summary();  // "@titlen" is replayed too
  EXPECT_GE(EventTime(run, "music", "bgm.ogg"), loaded) << run.Summary();
  EXPECT_GE(EventTime(run, "caption", "chapter"), EventTime(run, "caption", "begin")) << run.Summary();
  EXPECT_EQ(EventTime(run, "sound", "se.wav"), -1) << run.Summary();
  EXPECT_EQ(EventTime(run, "caption", "after"), -1) << run.Summary();
  Screenshot resumed = run.Shot("resumed");
  ASSERT_TRUE(resumed.valid());
  EXPECT_EQ(resumed.at(300, 50), kBlue);  // the layer inside the false condition block
  EXPECT_EQ(resumed.at(110, 110), kRed);  // the slot with its replayed place
  EXPECT_EQ(resumed.at(95, 110), kBlue);
}

TEST_F(ReplayTest, SlotSavedAtLineZeroStartsFromTheFirstLine) {
  WriteSlotOne(0);
  DriverRun run = RunDriver(folder_, std::string(kLoadSlotOne) + "\nwait 1500");
  std::int64_t loaded = EventTime(run, "messagebox", "ロード完了！");
  ASSERT_GE(loaded, 0) << run.Summary();
  EXPECT_GE(EventTime(run, "caption", "begin"), loaded) << run.Summary();
  EXPECT_GE(EventTime(run, "sound", "se.wav"), loaded) << run.Summary();
}

}  // namespace
}  // namespace vardel::testing
