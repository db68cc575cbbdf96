#include "fuzz/support/player_run.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "fuzz/support/frame_sampling.h"
#include "fuzz/support/fuzz_backend.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/backend.h"
#include "platform/core/key_codes.h"
#include "platform/platform.h"
#include "scenario/scenario.h"

namespace vardel::fuzz {
namespace {

using Kind = ScriptedAction::Kind;

// Where the pointer goes: a column and a row of these, chosen by the high
// three and the low five bits of a byte. The rows are the middles and the
// edges of every list row, title button and window button, and places
// outside the window.
constexpr int kColumns[8] = {300, 120, 396, 459, 522, 200, 700, 0};
constexpr int kRows[32] = {67,  101, 135, 169, 203, 237, 271, 305, 339, 373, 117, 151, 185, 219, 296, 329,
                           362, 395, 452, 50,  84,  390, 322, 445, 440, 464, -1,  480, 500, 240, 10,  280};
// The keys the player reads, Escape, and a letter (A).
constexpr int kKeys[8] = {kKeyReturn, kKeySpace, kKeyUp, kKeyDown, kKeyLeftCtrl, kKeyRightCtrl, kKeyEscape, 0x1E};
constexpr int kAnswers[3] = {IDOK, IDYES, IDNO};

// After a release the screens need a frame with everything up before the
// next press counts.
constexpr std::int64_t kAfterReleaseMs = 70;
constexpr std::int64_t kWaitStepMs = 8;

class ActionWriter {
 public:
  explicit ActionWriter(std::vector<ScriptedAction>& actions) : actions_(actions) {}

  void add(ScriptedAction action) {
    action.atMs = atMs_;
    actions_.push_back(action);
  }
  void wait(std::int64_t ms) { atMs_ += ms; }
  void move(std::uint8_t where) { add({.kind = Kind::Move, .x = kColumns[where >> 5], .y = kRows[where & 31]}); }
  // Down, held, up, and the pause after.
  void press(Kind down, Kind up, int code) {
    add({.kind = down, .code = code});
    wait(kPressMs);
    add({.kind = up, .code = code});
    wait(kAfterReleaseMs);
  }

 private:
  std::vector<ScriptedAction>& actions_;
  std::int64_t atMs_ = 0;
};

void DecodeAction(ActionWriter& writer, std::uint8_t what, std::uint8_t argument) {
  switch (what % 8) {
    case 0: return writer.wait((argument + 1) * kWaitStepMs);
    case 1: writer.move(argument); return writer.press(Kind::ButtonDown, Kind::ButtonUp, kMouseLeft);
    case 2: writer.move(argument); return writer.press(Kind::ButtonDown, Kind::ButtonUp, kMouseRight);
    case 3: return writer.press(Kind::KeyDown, Kind::KeyUp, kKeys[argument % 8]);
    case 4: return writer.add({.kind = argument % 2 == 0 ? Kind::KeyDown : Kind::KeyUp, .code = kKeyLeftCtrl});
    case 5: return writer.move(argument);
    case 6: return writer.add({.kind = Kind::Answer, .code = kAnswers[argument % 3]});
    default: return writer.add({.kind = Kind::Close});
  }
}

}  // namespace

std::vector<std::string_view> SplitParts(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const std::size_t end = rest.find('\0');
    parts.push_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  parts.push_back(rest);
  return parts;
}

std::vector<ScriptedAction> DecodeActions(std::string_view controls) {
  std::vector<ScriptedAction> actions;
  ActionWriter writer(actions);
  for (std::size_t at = 0; at + 1 < controls.size(); at += 2) {
    DecodeAction(writer, static_cast<std::uint8_t>(controls[at]), static_cast<std::uint8_t>(controls[at + 1]));
  }
  return actions;
}

PlayerRun::PlayerRun(std::string_view controls, RunLimits limits, Start start) {
  EnterScratchFolder();
  InstallBackend(std::make_unique<FuzzBackend>(DecodeActions(controls), limits.virtualMs, limits.frames));
  gPlayer = {};
  RestartFrameSampling();
  if (start == Start::kPlatform && PlatformStart() != 0) std::abort();
}

PlayerRun::~PlayerRun() {
  PlatformShutdown();
  InstallBackend(nullptr);
}

void SetUpPlayer() {
  std::memset(&gResources, 0xFF, sizeof gResources);
  gMusic.soundOn = 1;
  SetTextSize(24);
  SelectDrawTarget(kBackScreen);
  ResetScenarioState();
}

bool LoadScriptText(const char* fileName, std::string_view text) {
  if (!FitsTheScriptStore(text)) return false;
  WriteScratchFile(fileName, text);
  CopyTextToField(gScript.fileName, kFileNameBytes, fileName);
  LoadScript(gScript);
  return true;
}

}  // namespace vardel::fuzz
