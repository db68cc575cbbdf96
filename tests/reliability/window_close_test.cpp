// The window closed in the middle of every screen and every wait, through
// the headless driver on small game folders: the player ends with status 0
// soon after, does nothing more meanwhile, and never asks anything of a
// window that is gone.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/input_script.h"
#include "tests/scenario/game_folder.h"

namespace vardel::testing {
namespace {

// The title's logo fades (about 4.1 s with the jingle) look at no window:
// a window closed meanwhile is noticed once they are over. A fade to black
// or white draws its 51 frames all the same (about 0.8 s), without its waits.
constexpr std::int64_t kLogoMs = 4500;
constexpr std::int64_t kFadeMs = 1000;
// Any other screen or wait ends within a few frames of the close.
constexpr std::int64_t kFewFramesMs = 200;

const char kTitleReady[] = "wait 5000\n";
const char kStart[] = "wait 5000\nclick 300 296";
const char kTextShown[] = "wait 1500\n";  // a short text line typed, the wait begun

struct CloseCase {
  const char* name;
  const char* scenario;  // a.txt after the marker line; nullptr: the title screen alone
  const char* input;     // before the close: from the marker, or from the start
  std::int64_t lingerMs = kFewFramesMs;
};

const CloseCase kCloseCases[] = {
    {"TitleLogoFadingIn", nullptr, "wait 1000", kLogoMs},
    {"TitleLogoFadingOut", nullptr, "wait 3000", kLogoMs},
    {"TitleButtons", nullptr, kTitleReady},
    {"FadeToWhiteAfterStart", nullptr, "wait 5000\nclick 300 296\nwait 300", kFadeMs},
    {"TitleLoadScreen", nullptr, "wait 5000\nclick 300 329\nwait 500"},
    {"LogoAgainAfterARefusedBonus", nullptr, "wait 5000\nclick 300 362\nwait 1000", kLogoMs},
    {"TypingAText", "あいうえおかきくけこさしすせそたちつてとなにぬねの\n", "wait 300"},
    {"TextLineWait", "あ\n", kTextShown},
    {"SkippingWithCtrl", "あ\nい\nう\nえ\nお\n", "down LCTRL\nwait 130"},
    {"ScriptWait", "@w,60000\n", "wait 1000"},
    {"WaitForASound", "@k,long.ogg,1\n", "wait 1000"},
    {"Fade", "@e,1\n", "wait 100", kFadeMs},
    {"SceneWithoutTheWindow", "@l,1\n", "wait 500"},
    {"Shake", "@c,chr.png,1\n@sh,1\n", "wait 30"},
    {"ScriptSwitch", "@file,b.txt\n", "wait 20"},
    {"BackToTheTitle", "@titleb\n", "wait 300", kFadeMs + kLogoMs},
    {"ChoiceScreen", "@s,いち,に\n@1\n@/s\n@2\n@/s\n@g\n", "wait 500"},
    {"MenuFromACancelledChoice", "@s,いち,に\n@1\n@/s\n@2\n@/s\n@g\n", "wait 500\nrclick 200 150\nwait 500"},
    {"HistoryFromTheChoice", "あ\n@s,いち,に\n@1\n@/s\n@2\n@/s\n@g\n",
     "wait 1500\nclick 300 300\nwait 800\nclick 500 450\nwait 500"},
    {"SystemMenu", "あ\n", "wait 1500\nrclick 200 150\nwait 500"},
    {"HiddenWindow", "あ\n", "wait 1500\nrclick 200 150\nwait 500\nclick 130 164\nwait 500"},
    {"SaveScreenFromTheMenu", "あ\n", "wait 1500\nrclick 200 150\nwait 500\nclick 130 60\nwait 500"},
    {"SaveScreen", "あ\n", "wait 1500\nclick 380 450\nwait 500"},
    {"LoadScreen", "あ\n", "wait 1500\nclick 450 450\nwait 500"},
    {"HistoryScreen", "あ\n", "wait 1500\nclick 500 450\nwait 500"},
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

void WriteGame(const GameFolder& folder, const CloseCase& c) {
  folder.WriteBootScript("a.txt");
  folder.WriteScript("a.txt", std::string("@titlen,here\n") + (c.scenario != nullptr ? c.scenario : ""));
  folder.WriteScript("b.txt", "@w,60000\n");
  folder.WriteTone("system/soft.wav", 100);
  for (const char* effect : {"system/cancel.wav", "system/enter1.wav", "system/enter2.wav"}) {
    folder.WriteTone(effect, 50);
  }
  folder.WriteTone("long.ogg", 20000);
  folder.WriteSolidPicture("chr.png", 40, 40, 0xFF0000);
}

// The run, and the virtual time of its close.
struct ClosedRun {
  DriverRun run;
  std::int64_t closedAtMs;
};

ClosedRun RunAndClose(const GameFolder& folder, const CloseCase& c) {
  const std::string input = std::string(c.input) + "\nclose";
  if (c.scenario == nullptr) return {RunDriver(folder, input), ParseInputScript(input).endMs};
  DriverRun run = RunFromMarker(folder, kStart, "here", input);
  return {run, EventTime(run, "caption", "here") + ParseInputScript(input).endMs};
}

class WindowClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(WindowClose, EndsThePlayerSoonAfter) {
  const CloseCase& c = GetParam();
  GameFolder folder;
  WriteGame(folder, c);
  const ClosedRun closed = RunAndClose(folder, c);
  EXPECT_EQ(closed.run.status, 0) << closed.run.Summary();
  const std::vector<TraceEvent> exits = closed.run.Events("exit");
  ASSERT_EQ(exits.size(), 1u) << closed.run.Summary();
  EXPECT_LE(exits[0].t, closed.closedAtMs + c.lingerMs) << "closed at " << closed.closedAtMs;
  // Only what must run its course (a fade, the logo with its jingle) goes
  // on after the close, and nothing asks the user anything.
  const bool quiet = c.lingerMs == kFewFramesMs;
  for (const TraceEvent& event : closed.run.events) {
    if (event.t <= closed.closedAtMs || event.event == "exit") continue;
    EXPECT_FALSE(quiet) << event.line;
    EXPECT_NE(event.event, "messagebox") << event.line;
  }
}

INSTANTIATE_TEST_SUITE_P(Everywhere, WindowClose, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vardel::testing
