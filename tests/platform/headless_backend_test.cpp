#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace vardel {
namespace {

struct ScriptedBackend {
  std::unique_ptr<HeadlessBackend> backend;
  std::ostringstream* trace;
};

ScriptedBackend MakeBackend(const char* input, std::int64_t closeAtMs = 100000) {
  InputScript script = ParseInputScript(input);
  EXPECT_EQ(script.error, "");
  auto trace = std::make_unique<std::ostringstream>();
  std::ostringstream* traceView = trace.get();
  auto backend = std::make_unique<HeadlessBackend>(
      HeadlessSetup{.actions = std::move(script.actions), .closeAtMs = closeAtMs, .trace = std::move(trace)});
  return {std::move(backend), traceView};
}

TEST(HeadlessClock, SleepStopsAtTheNextActionAndInputIsReadLive) {
  ScriptedBackend run = MakeBackend("wait 30\ndown RETURN\nwait 50\nup RETURN");
  HeadlessBackend& backend = *run.backend;
  EXPECT_EQ(backend.input().keys[kKeyReturn], 0);
  const struct {
    int sleep;
    std::int64_t now;
    int returnDown;
  } steps[] = {{1000, 30, 1}, {20, 50, 1}, {1000, 80, 0}, {1000, 1080, 0}};
  for (const auto& step : steps) {
    backend.sleep(step.sleep);
    EXPECT_EQ(backend.now(), step.now);
    EXPECT_EQ(backend.input().keys[kKeyReturn], step.returnDown) << step.now;
  }
}

TEST(HeadlessClock, APresentedFrameTakes16MsAndAFrontDrawNothing) {
  ScriptedBackend run = MakeBackend("");
  std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight, 0x123456);
  run.backend->show(pixels.data(), false);
  EXPECT_EQ(run.backend->now(), 0);
  EXPECT_EQ(run.backend->visibleScreen()[1000], 0x123456u);
  run.backend->show(pixels.data(), true);
  run.backend->show(pixels.data(), true);
  EXPECT_EQ(run.backend->now(), 32);
}

TEST(HeadlessClock, TheWindowClosesWhenTheClockReachesItsEnd) {
  ScriptedBackend run = MakeBackend("", 500);
  run.backend->sleep(10000);
  EXPECT_EQ(run.backend->now(), 500);
  EXPECT_FALSE(run.backend->closed());
  run.backend->pump();
  EXPECT_TRUE(run.backend->closed());
}

TEST(HeadlessClock, ACloseActionClosesTheWindowAtItsTime) {
  ScriptedBackend run = MakeBackend("wait 40\nclose");
  run.backend->pump();
  EXPECT_FALSE(run.backend->closed());
  run.backend->sleep(100);
  run.backend->pump();
  EXPECT_TRUE(run.backend->closed());
  EXPECT_EQ(run.backend->now(), 40);
}

TEST(HeadlessClock, APlayerThatNeverWaitsStillSeesTimePass) {
  ScriptedBackend run = MakeBackend("", 3);
  int calls = 0;
  while (!run.backend->closed() && calls < 100000) {
    run.backend->pump();
    ++calls;
  }
  EXPECT_TRUE(run.backend->closed());
  EXPECT_EQ(run.backend->now(), 3);
}

TEST(HeadlessInput, ButtonsPointerAndKeysFollowTheScript) {
  ScriptedBackend run = MakeBackend("move 700 -3\nclick 5 6\nrdown\ndown 157");
  HeadlessBackend& backend = *run.backend;
  EXPECT_EQ(MakeBackend("").backend->input().pointerX, -1);  // the pointer starts outside
  EXPECT_EQ(backend.input().pointerX, 5);
  EXPECT_EQ(backend.input().pointerY, 6);
  EXPECT_EQ(backend.input().mouseButtons, kMouseLeft);
  backend.sleep(100);
  EXPECT_EQ(backend.input().mouseButtons, kMouseRight);
  EXPECT_EQ(backend.input().keys[kKeyRightCtrl], 1);
  backend.movePointer(640, 0);
  EXPECT_EQ(backend.input().pointerX, 640);
}

struct BoxCase {
  const char* input;
  unsigned style;
  int answer;
  bool answered;
};

class HeadlessMessageBox : public testing::TestWithParam<BoxCase> {};

TEST_P(HeadlessMessageBox, TakesTheQueuedAnswerElseOkOrYes) {
  ScriptedBackend run = MakeBackend(GetParam().input);
  run.backend->pump();
  EXPECT_EQ(run.backend->messageBox("text", "caption", GetParam().style), GetParam().answer);
  run.backend->report({.kind = EventKind::MessageBox, .answer = "x"});
  const std::string answered = GetParam().answered ? "true" : "false";
  EXPECT_NE(run.trace->str().find("\"answered\":" + answered), std::string::npos) << run.trace->str();
  EXPECT_EQ(run.backend->now(), 0);  // no time passes in a box
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HeadlessMessageBox,
    testing::Values(BoxCase{"", MB_OK | MB_ICONINFORMATION, IDOK, false},
                    BoxCase{"", MB_YESNO | MB_ICONQUESTION, IDYES, false},
                    BoxCase{"answer no", MB_YESNO | MB_ICONQUESTION, IDNO, true},
                    BoxCase{"answer yes", MB_YESNO, IDYES, true},
                    BoxCase{"answer ok", MB_YESNO, IDYES, true},
                    BoxCase{"answer no", MB_OK, IDOK, true},
                    // An answer given later than the box is not yet there.
                    BoxCase{"wait 10\nanswer no", MB_YESNO, IDYES, false}));

TEST(HeadlessMessageBox, AnswersAreTakenInTheirOrder) {
  ScriptedBackend run = MakeBackend("answer no\nanswer yes");
  run.backend->pump();
  EXPECT_EQ(run.backend->messageBox("", "", MB_YESNO), IDNO);
  EXPECT_EQ(run.backend->messageBox("", "", MB_YESNO), IDYES);
  EXPECT_EQ(run.backend->messageBox("", "", MB_YESNO), IDYES);
}

}  // namespace
}  // namespace vardel
