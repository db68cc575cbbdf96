// A game saved through the message window and loaded back, from the game
// and from the title: the files on disk, and the scene that the load
// rebuilds before the saved line is shown again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/scenario/screens_game.h"

namespace vardel::testing {
namespace {

// A background, a character at (100, 100), music and a flag before the
// first text line (index 6); the character and the music go before the
// second.
const char kStory[] =
    "@titlen,だいいっしょう\n"
    "@h,bg.png,1\n"
    "@c,chr.png,1\n"
    "@setc,1,100,100\n"
    "@m,bgm.ogg\n"
    "@fl,3,=,7\n"
    "ひとつめ\n"
    "@/c,1\n"
    "@/m\n"
    "ふたつめ\n";

constexpr std::uint32_t kBackground = 0x0000FF;
constexpr std::uint32_t kCharacter = 0xFF0000;
const std::string kSavedRecord = "a.txt,6,0,0,7,0,0,0,0,0,0,0,";

void WriteStory(const GameFolder& folder) {
  WriteScreensGame(folder, kStory);
  folder.WriteSolidPicture("bg.png", 640, 480, Rgb(0, 0, 255));
  folder.WriteSolidPicture("chr.png", 50, 50, Rgb(255, 0, 0));
  folder.WriteTone("bgm.ogg", 50);
}

// What the trace holds from the load's report on.
std::string AfterTheLoad(const DriverRun& run) {
  const std::string all = SummaryOf(run.events, {"messagebox", "caption", "music", "music-stop"});
  const std::string done = "messagebox ロード完了！\n";
  const size_t at = all.find(done);
  return at == std::string::npos ? "no load in:\n" + all : all.substr(at + done.size());
}

const std::string kStart = "wait " + std::to_string(kTitleReadyMs) + "\nclick 300 296\nwait 4000\n";
constexpr char kSaveButton[] = "380 450";
constexpr char kLoadButton[] = "450 450";

TEST(SaveRoundTripTest, LoadResumesTheSavedLineWithItsSceneRebuilt) {
  GameFolder folder;
  WriteStory(folder);
  DriverRun run = RunDriver(folder, kStart + "click " + kSaveButton +
                                        "\nwait 1000\nclick 200 60\nwait 1500\n"
                                        "click 300 300\nwait 1500\nshot before\nclick " +
                                        kLoadButton + "\nwait 1000\nclick 200 60\nwait 1500\nshot after\nclose");
  EXPECT_EQ(folder.ReadFile("system/save1.sv"), kSavedRecord);
  std::string expectedSystem = Utf8ToSjis(Today() + "　だいいっしょう") + "\r\n";
  for (int i = 1; i < 10; ++i) expectedSystem += "\r\n";
  for (int i = 0; i < 10; ++i) expectedSystem += "0\r\n";
  EXPECT_EQ(folder.ReadFile("system/savesystem.sv"), expectedSystem);
  EXPECT_EQ(AfterTheLoad(run), "caption だいいっしょう\nmusic-stop\nmusic bgm.ogg\n");
  const Screenshot before = run.Shot("before");
  const Screenshot after = run.Shot("after");
  ASSERT_TRUE(before.valid() && after.valid());
  EXPECT_TRUE(NearColour(before.at(120, 120), kBackground));
  EXPECT_TRUE(NearColour(after.at(120, 120), kCharacter));
  EXPECT_TRUE(NearColour(after.at(400, 100), kBackground));
}

TEST(SaveRoundTripTest, LoadFromTheTitle) {
  GameFolder folder;
  WriteStory(folder);
  folder.WriteFile("system/save1.sv", kSavedRecord);
  DriverRun run = RunDriver(folder, "wait " + std::to_string(kTitleReadyMs) +
                                        "\nclick 300 329\nwait 1000\n"
                                        "move 200 60\nwait 200\nclick 200 60\nwait 1500\nshot after\nclose");
  EXPECT_EQ(AfterTheLoad(run), "caption だいいっしょう\nmusic-stop\nmusic bgm.ogg\n");
  const Screenshot after = run.Shot("after");
  ASSERT_TRUE(after.valid());
  EXPECT_TRUE(NearColour(after.at(120, 120), kCharacter));
  EXPECT_EQ(folder.ReadFile("system/save1.sv"), kSavedRecord);
}

// Damaged saves are refused with a message; the game goes on and the
// files stay as they were.
TEST(SaveRoundTripTest, DamagedFilesNeverStopTheGame) {
  GameFolder folder;
  WriteStory(folder);
  const std::string damagedSystem = "\xFF\xFF\xFF\x1A" + std::string(300, 'a');
  const std::string damagedSlot = "a.txt,6,0,0,7,0";
  folder.WriteFile("system/savesystem.sv", damagedSystem);
  folder.WriteFile("system/save1.sv", damagedSlot);
  DriverRun run = RunDriver(
      folder,
      "wait " + std::to_string(kTitleReadyMs) +
          "\nclick 300 329\nwait 1000\n"
          "move 200 60\nwait 200\nclick 200 60\nwait 1000\nrclick 300 300\nwait 500\nclick 300 296\nwait 4000\nclose");
  EXPECT_EQ(SummaryOf(run.events, {"messagebox", "sound", "music", "exit"}),
            "messagebox ロードしますか？\nmessagebox データがありません\nmusic bgm.ogg\nexit 0\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(folder.ReadFile("system/savesystem.sv"), damagedSystem);
  EXPECT_EQ(folder.ReadFile("system/save1.sv"), damagedSlot);
}

// Without system/ nothing can be saved: the player says so and goes on.
TEST(SaveRoundTripTest, SaveWithoutTheSystemFolderIsReportedAndTheGameGoesOn) {
  GameFolder folder;
  WriteScreensGame(folder, "いち\n@k,after.wav\nに\n");
  folder.WriteTone("after.wav", 50);
  std::filesystem::remove_all(folder.path() / "system");
  DriverRun run = RunDriver(folder, kStart + "click " + kSaveButton +
                                        "\nwait 1000\nclick 200 60\nwait 1500\n"
                                        "click 300 300\nwait 1500\nclose");
  EXPECT_EQ(SummaryOf(run.events, {"messagebox", "sound"}),
            "messagebox ファイルがありません\nmessagebox セーブしますか？\nmessagebox セーブできませんでした\n"
            "sound after.wav\n");
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "system"));
}

}  // namespace
}  // namespace vardel::testing
