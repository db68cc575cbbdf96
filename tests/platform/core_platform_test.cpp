// The core's waits, pump and input over the headless backend.
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>

#include "platform/backend.h"
#include "platform/base/base.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "tests/platform/audio_test_sounds.h"
#include "tests/platform/files_test_folder.h"
#include "tests/platform/test_backends.h"

namespace vardel {
namespace {

class CorePlatform : public testing::Test {
 protected:
  void start(const char* input) {
    // The raw pointer and the trace are taken before the move, since run.backend is empty after
    // it.
    ScriptedBackend run = MakeScriptedBackend(input);
    backend_ = run.backend.get();
    trace_ = run.trace;
    InstallBackend(std::move(run.backend));
    ASSERT_EQ(PlatformStart(), 0);
  }
  // Runs after every test, including ones whose start failed an assertion.
  void TearDown() override { ShutDownPlatform(); }

  HeadlessBackend* backend_ = nullptr;
  std::ostringstream* trace_ = nullptr;
};

TEST_F(CorePlatform, WaitsLetExactlyTheirTimePass) {
  start("");
  // A negative wait counts as zero: no time passes and the wait still returns 0.
  for (const int milliseconds : {250, 1, 0, -40}) {
    const int before = CurrentMilliseconds(0);
    EXPECT_EQ(WaitMilliseconds(milliseconds), 0);
    EXPECT_EQ(CurrentMilliseconds(0) - before, std::max(milliseconds, 0)) << milliseconds;
  }
}

TEST_F(CorePlatform, AWaitEndsWhenTheWindowClosesAndLaterWaitsReturnAtOnce) {
  start("wait 100\nclose");
  EXPECT_EQ(ProcessMessage(), 0);
  // The close scripted at 100 ms ends this wait, so the clock reads 100, not 1000.
  WaitMilliseconds(1000);
  EXPECT_EQ(CurrentMilliseconds(0), 100);
  EXPECT_EQ(ProcessMessage(), -1);
  // Once closed, waits and WaitForNewPress return at once and the clock stays at 100.
  WaitMilliseconds(1000);
  WaitForNewPress();
  EXPECT_EQ(CurrentMilliseconds(0), 100);
  EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(CorePlatform, ProcessMessageIsClosedAfterShutDownAndAShutDownTwiceDoesNoHarm) {
  start("");
  EXPECT_EQ(ProcessMessage(), 0);
  EXPECT_EQ(PlatformShutdown(), 0);
  EXPECT_EQ(ProcessMessage(), -1);
  // A second shutdown still returns 0 and leaves ProcessMessage closed.
  EXPECT_EQ(PlatformShutdown(), 0);
  EXPECT_EQ(ProcessMessage(), -1);
}

TEST_F(CorePlatform, WaitForNewPressWaitsForAReleaseThenForAPress) {
  // SPACE is already held at the start, so the first press cannot end the wait: the release comes
  // at 100 ms and the click at 300 ms.
  start("down SPACE\nwait 100\nup SPACE\nwait 200\nclick 5 5");
  WaitForNewPress();
  EXPECT_EQ(CurrentMilliseconds(0), 300);
  EXPECT_EQ(ReadMouseButtons(), kMouseLeft);
}

TEST_F(CorePlatform, InputReadsTheKeysButtonsAndPointerOfTheMoment) {
  start("move 12 34\ndown RETURN\ndown RCTRL\nrdown");
  ProcessMessage();
  char keys[256] = {};
  ReadAllKeys(keys);
  EXPECT_EQ(keys[kKeyReturn], 1);
  EXPECT_EQ(keys[kKeyRightCtrl], 1);
  EXPECT_EQ(keys[kKeySpace], 0);
  EXPECT_EQ(IsKeyDown(kKeyReturn), 1);
  EXPECT_EQ(IsKeyDown(kKeyLeftCtrl), 0);
  EXPECT_EQ(IsKeyDown(999), 0);
  EXPECT_EQ(ReadMouseButtons(), kMouseRight);
  int x = 0, y = 0;
  ReadPointerPosition(&x, &y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  // Returns only the asked kinds that have something held: keys and mouse here, no pads.
  EXPECT_EQ(AnyInputActive(kInputKeys | kInputPads | kInputMouse), kInputKeys | kInputMouse);
  EXPECT_EQ(AnyInputActive(kInputPads), 0);
}

TEST_F(CorePlatform, LockAndModeKeysDoNotCountAsInput) {
  // These three keys read as down, but AnyInputActive leaves them out.
  start("down 58\ndown 112\ndown 148");
  ProcessMessage();
  EXPECT_EQ(AnyInputActive(kInputKeys | kInputMouse), 0);
  EXPECT_EQ(IsKeyDown(58), 1);
}

TEST_F(CorePlatform, MovePointerToClampsToTheClientArea) {
  start("");
  const struct {
    int x, y, expectedX, expectedY;
  } cases[] = {{130, 250, 130, 250}, {-5, -1, 0, 0}, {641, 481, 640, 480}, {640, 480, 640, 480}};
  for (const auto& c : cases) {
    MovePointerTo(c.x, c.y);
    int x = 0, y = 0;
    ReadPointerPosition(&x, &y);
    EXPECT_EQ(x, c.expectedX) << c.x;
    EXPECT_EQ(y, c.expectedY) << c.y;
  }
}

TEST_F(CorePlatform, CaptionAndMessageBoxAreTracedInUtf8) {
  start("answer no");
  ProcessMessage();
  SetWindowCaption("Vardel\x83X\x83N\x83\x8A\x83v\x83g");  // "Vardelスクリプト" in Shift-JIS
  EXPECT_EQ(backend_->caption(), "Vardelスクリプト");
  // The script's "answer no" answers this box; the next box has no scripted answer, gets the
  // default IDOK and is traced with answered false.
  EXPECT_EQ(MessageBoxA(nullptr, "\x82\xCD\x82\xA2", "\x8A\x6D\x94\x46", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "", "", MB_OK), IDOK);
  EXPECT_EQ(
      trace_->str(),
      "{\"t\":0,\"event\":\"caption\",\"text\":\"Vardelスクリプト\"}\n"
      "{\"t\":0,\"event\":\"messagebox\",\"text\":\"はい\",\"caption\":\"確認\",\"answer\":\"no\",\"answered\":true}\n"
      "{\"t\":0,\"event\":\"messagebox\",\"text\":\"\",\"caption\":\"\",\"answer\":\"ok\",\"answered\":false}\n");
}

TEST_F(CorePlatform, ATypeZeroSoundLastsItsLengthOnTheVirtualClock) {
  TestFolder folder;
  // kMixRate interleaved samples make kMixRate / 2 stereo frames, which is half a second.
  folder.write("half-second.wav", MakeMixRateWav(std::vector<std::int16_t>(kMixRate, 100)));
  start("");
  const int sound = LoadSoundEffect("half-second.wav", 3, -1);
  ASSERT_GE(sound, 0);
  PlaySoundEffect(sound, kPlayWait, 1);
  EXPECT_NEAR(CurrentMilliseconds(0), 500, 2);
}

TEST_F(CorePlatform, ShutDownPutsBackTheWorkingDirectoryOfTheStart) {
  TestFolder folder;
  // Taken before start, so it is the directory the platform records.
  const std::filesystem::path started = std::filesystem::current_path();
  start("");
  std::filesystem::create_directory("elsewhere");
  std::filesystem::current_path("elsewhere");
  PlatformShutdown();
  EXPECT_EQ(std::filesystem::current_path(), started);
}

TEST(InactiveWindow, ProcessMessageWaitsUntilTheWindowIsActiveOrClosed) {
  const struct {
    int inactivePumps, closeAtPump, result, pumps;
  } cases[] = {{0, -1, 0, 1}, {5, -1, 0, 6}, {5, 3, -1, 3}};
  for (const auto& c : cases) {
    TestBackend& window = InstallTestBackend();
    window.inactivePumps = c.inactivePumps;
    window.closeAtPump = c.closeAtPump;
    ASSERT_EQ(PlatformStart(), 0);
    EXPECT_EQ(ProcessMessage(), c.result) << c.inactivePumps;
    EXPECT_EQ(window.pumps, c.pumps) << c.inactivePumps;
    if (c.inactivePumps > 0) {
      // Inactive pumps have to let the clock move, or waiting for activity would not advance.
      EXPECT_GT(window.clockMs, 0) << "time passes between the pumps";
    }
    ShutDownPlatform();
  }
}

TEST(PlatformStart, FailsWhenTheWindowCannotOpen) {
  // The window fails to open, so the start fails, ProcessMessage reports closed and shutdown still
  // succeeds.
  InstallTestBackend().opens = false;
  EXPECT_EQ(PlatformStart(), -1);
  EXPECT_EQ(ProcessMessage(), -1);
  EXPECT_EQ(PlatformShutdown(), 0);
  // Puts the plain file table back for the tests that follow.
  InstallFileFunctions(PlainFileFunctions());
}

TEST(LocalDateTime, IsTheSystemsLocalTime) {
  const std::time_t before = std::time(nullptr);
  LocalDateTime now{};
  ASSERT_EQ(ReadLocalDateTime(&now), 0);
  const std::time_t after = std::time(nullptr);
  std::tm local{};
  local.tm_year = now.year - 1900;
  local.tm_mon = now.month - 1;
  local.tm_mday = now.day;
  local.tm_hour = now.hour;
  local.tm_min = now.minute;
  local.tm_sec = now.second;
  // -1 lets mktime decide whether daylight saving time applies to the date that was read.
  local.tm_isdst = -1;
  const std::time_t read = std::mktime(&local);
  // The reading has one-second resolution, so the bounds include the times taken just before and
  // just after.
  EXPECT_GE(read, before);
  EXPECT_LE(read, after);
  EXPECT_EQ(ReadLocalDateTime(nullptr), -1);
}

}  // namespace
}  // namespace vardel
