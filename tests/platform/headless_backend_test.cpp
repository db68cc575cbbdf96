/*
 * Drives a HeadlessBackend built from a parsed input script and checks its virtual clock, its live
 * input and its message boxes. Time moves only through sleeps, presented frames and pumps, and a
 * sleep stops early at the next scripted action so that the input read right after it already
 * shows that action. A close, whether from the clock's limit or a close action, only shows once
 * pump is called. Message boxes take queued answers in order and never move the clock.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "tests/platform/test_backends.h"

namespace vardel {
namespace {

TEST(HeadlessClock, SleepStopsAtTheNextActionAndInputIsReadLive) {
  ScriptedBackend run = MakeScriptedBackend("wait 30\ndown RETURN\nwait 50\nup RETURN");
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
  ScriptedBackend run = MakeScriptedBackend("");
  std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight, 0x123456);
  // A front draw (false) changes the visible screen at once but costs no time, while each
  // presented frame (true) moves the clock 16 ms, so two give 32.
  run.backend->show(pixels.data(), false);
  EXPECT_EQ(run.backend->now(), 0);
  EXPECT_EQ(run.backend->visibleScreen()[1000], 0x123456u);
  run.backend->show(pixels.data(), true);
  run.backend->show(pixels.data(), true);
  EXPECT_EQ(run.backend->now(), 32);
}

TEST(HeadlessClock, TheWindowClosesWhenTheClockReachesItsEnd) {
  ScriptedBackend run = MakeScriptedBackend("", 500);
  // The sleep is cut at the 500 ms limit, yet closed stays false until a pump looks at the clock.
  run.backend->sleep(10000);
  EXPECT_EQ(run.backend->now(), 500);
  EXPECT_FALSE(run.backend->closed());
  run.backend->pump();
  EXPECT_TRUE(run.backend->closed());
}

TEST(HeadlessClock, ACloseActionClosesTheWindowAtItsTime) {
  ScriptedBackend run = MakeScriptedBackend("wait 40\nclose");
  run.backend->pump();
  EXPECT_FALSE(run.backend->closed());
  run.backend->sleep(100);
  run.backend->pump();
  EXPECT_TRUE(run.backend->closed());
  EXPECT_EQ(run.backend->now(), 40);
}

TEST(HeadlessClock, APlayerThatNeverWaitsStillSeesTimePass) {
  // Pumps alone must move the clock, or this loop would never reach the 3 ms limit; the
  // 100000-call cap ends the test instead of hanging.
  ScriptedBackend run = MakeScriptedBackend("", 3);
  int calls = 0;
  while (!run.backend->closed() && calls < 100000) {
    run.backend->pump();
    ++calls;
  }
  EXPECT_TRUE(run.backend->closed());
  EXPECT_EQ(run.backend->now(), 3);
}

TEST(HeadlessInput, ButtonsPointerAndKeysFollowTheScript) {
  // The click moves to 5,6, overwriting the move to 700,-3, and holds the left button from 0 to
  // 100; rdown and the key with code 157 follow at 100.
  ScriptedBackend run = MakeScriptedBackend("move 700 -3\nclick 5 6\nrdown\ndown 157");
  HeadlessBackend& backend = *run.backend;
  EXPECT_EQ(MakeScriptedBackend("").backend->input().pointerX, -1);  // the pointer starts outside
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
  const char* name;
  const char* input;
  unsigned style;
  int answer;
  bool answered;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class HeadlessMessageBox : public testing::TestWithParam<BoxCase> {};

TEST_P(HeadlessMessageBox, TakesTheQueuedAnswerElseOkOrYes) {
  ScriptedBackend run = MakeScriptedBackend(GetParam().input);
  run.backend->pump();
  EXPECT_EQ(run.backend->messageBox("text", "caption", GetParam().style), GetParam().answer);
  // The reported event leaves answered at its default, yet the false cases still trace false, so
  // the backend sets that field itself.
  run.backend->report({.kind = EventKind::MessageBox, .answer = "x"});
  const std::string answered = GetParam().answered ? "true" : "false";
  EXPECT_NE(run.trace->str().find("\"answered\":" + answered), std::string::npos) << run.trace->str();
  EXPECT_EQ(run.backend->now(), 0);  // no time passes in a box
}

// A queued answer counts as answered even when it does not fit the box: ok to a question gives
// IDYES and no to an OK box gives IDOK.
INSTANTIATE_TEST_SUITE_P(
    Answers, HeadlessMessageBox,
    testing::Values(BoxCase{"no answer to an OK box", "", MB_OK | MB_ICONINFORMATION, IDOK, false},
                    BoxCase{"no answer to a question", "", MB_YESNO | MB_ICONQUESTION, IDYES, false},
                    BoxCase{"no to a question", "answer no", MB_YESNO | MB_ICONQUESTION, IDNO, true},
                    BoxCase{"yes to a question", "answer yes", MB_YESNO, IDYES, true},
                    BoxCase{"ok to a question", "answer ok", MB_YESNO, IDYES, true},
                    BoxCase{"no to an OK box", "answer no", MB_OK, IDOK, true},
                    // An answer given later than the box is not yet there.
                    BoxCase{"an answer that comes too late", "wait 10\nanswer no", MB_YESNO, IDYES, false}));

// Each box takes the first unused answer; once both are used, the third falls back to IDYES.
TEST(HeadlessMessageBox, AnswersAreTakenInTheirOrder) {
  ScriptedBackend run = MakeScriptedBackend("answer no\nanswer yes");
  run.backend->pump();
  EXPECT_EQ(run.backend->messageBox("", "", MB_YESNO), IDNO);
  EXPECT_EQ(run.backend->messageBox("", "", MB_YESNO), IDYES);
  EXPECT_EQ(run.backend->messageBox("", "", MB_YESNO), IDYES);
}

}  // namespace
}  // namespace vardel
