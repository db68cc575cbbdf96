// What the tests of the screens and saves share: a game folder with the four
// sound effects and the title's buttons, an in-process session whose fixed
// resources hold those effects, and short summaries of what the player did.
#pragma once

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/encoding.h"
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "tests/scenario/headless_session.h"

namespace vardel::testing {

// A table case prints as its name, so that test listings read as words and
// ::testing::PrintToStringParamName() names the cases. A test file brings it
// into its unnamed namespace (using vardel::testing::PrintTo), where the
// lookup of the printer looks.
template <typename Case>
requires requires(const Case& c, std::ostream* os) { *os << c.name; }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

inline constexpr char kJingle[] = "effect system/soft.wav";
inline constexpr char kCancel[] = "effect system/cancel.wav";
inline constexpr char kEnter1[] = "effect system/enter1.wav";
inline constexpr char kEnter2[] = "effect system/enter2.wav";

// The title's buttons, normal and hovered, as systemImages 14 to 21 load
// them: bonus, exit, load, start.
struct TitleButtonPictures {
  const char* normal;
  const char* hovered;
  std::uint32_t normalColour;
  std::uint32_t hoveredColour;
};

inline constexpr TitleButtonPictures kTitleButtonPictures[] = {
    {"system/18.dat", "system/19.dat", Rgb(255, 0, 0), Rgb(0, 255, 0)},      // start
    {"system/16.dat", "system/17.dat", Rgb(0, 0, 255), Rgb(255, 255, 0)},    // load
    {"system/12.dat", "system/13.dat", Rgb(0, 255, 255), Rgb(255, 0, 255)},  // bonus
    {"system/14.dat", "system/15.dat", Rgb(255, 255, 255), Rgb(128, 0, 0)},  // exit
};

// A boot script naming "a.txt" first and "bonus.txt" as the bonus.
inline constexpr char kSetupScript[] = "@startf,a.txt\n@@\nbonus.txt\n";

// The title's logo, jingle and second fade are over by then.
inline constexpr int kTitleReadyMs = 5000;

inline void WriteEffects(const GameFolder& folder) {
  folder.WriteTone("system/soft.wav", 100);
  for (const char* name : {"system/cancel.wav", "system/enter1.wav", "system/enter2.wav"}) {
    folder.WriteTone(name, 50);
  }
}

inline void WriteTitleButtons(const GameFolder& folder) {
  for (const TitleButtonPictures& button : kTitleButtonPictures) {
    folder.WriteSolidPicture(button.normal, 183, 33, button.normalColour);
    folder.WriteSolidPicture(button.hovered, 183, 33, button.hoveredColour);
  }
}

// A system save with every label empty and every flag 0.
inline const std::string kEmptySystemSave = [] {
  std::string bytes;
  for (int i = 0; i < 10; ++i) bytes += "\r\n";
  for (int i = 0; i < 10; ++i) bytes += "0\r\n";
  return bytes;
}();

// A whole game: effects, title buttons, an empty system save, the boot
// script and "a.txt".
inline void WriteScreensGame(const GameFolder& folder, const std::string& scenario,
                             const std::string& setup = kSetupScript) {
  WriteEffects(folder);
  folder.WriteFile("system/savesystem.sv", kEmptySystemSave);
  WriteTitleButtons(folder);
  folder.WriteScript("setup.txt", setup);
  folder.WriteScript("a.txt", scenario);
}

// "M/D" of today, as the slot labels write it.
inline std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday);
}

// "kind path-or-text" lines of the events of these kinds, in order.
inline std::string SummaryOf(const std::vector<TraceEvent>& events, const std::vector<std::string>& kinds) {
  DriverRun run;
  for (const TraceEvent& event : events) {
    for (const std::string& kind : kinds) {
      if (event.event == kind) run.events.push_back(event);
    }
  }
  return run.Summary();
}

inline std::vector<TraceEvent> ParseTrace(const std::string& text) {
  std::vector<TraceEvent> events;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    TraceEvent event;
    event.line = line;
    event.event = event.Field("event");
    event.t = std::atoll(event.Field("t").c_str());
    events.push_back(event);
  }
  return events;
}

// What the player let the user hear and read: effects, sounds, music and
// message boxes.
inline std::string Heard(const std::vector<TraceEvent>& events) {
  return SummaryOf(events, {"effect", "sound", "music", "music-stop", "messagebox"});
}

// The player's parts called in this process on the headless platform, with
// the four effects loaded, every other fixed image missing and sound on.
// `input` is driver input; the window closes at `closeAtMs`.
class ScreensSession {
 public:
  explicit ScreensSession(const std::string& input = "", std::int64_t closeAtMs = 20000)
      : prepared_(folder), session(folder, input, closeAtMs) {
    std::memset(&gResources, 0xFF, sizeof gResources);  // every handle -1
    const char* paths[] = {"system/soft.wav", "system/cancel.wav", "system/enter1.wav", "system/enter2.wav"};
    for (int i = 0; i < 4; ++i) gResources.effects[i] = LoadSoundEffect(paths[i], 3, -1);
    for (LayerSlot& layer : gLayers) layer.image = -1;
    for (ActorSlot& actor : gActors) actor.image = -1;
    gMusic.soundOn = 1;
    ProcessMessage();  // the input due at the start takes effect
  }

  // The lines (UTF-8) into the store, in Shift-JIS; the line index on `index`.
  static void SetScript(const std::vector<std::string>& lines, int index) {
    for (char* line : gScript.lines) line[0] = '\0';
    for (size_t i = 0; i < lines.size(); ++i) std::strcpy(gScript.lines[i], Utf8ToSjis(lines[i]).c_str());
    gScript.lineIndex = index;
  }

  std::string Heard() const { return testing::Heard(ParseTrace(session.Trace())); }

  GameFolder folder;

 private:
  struct Prepared {
    explicit Prepared(const GameFolder& folder) { WriteEffects(folder); }
  } prepared_;

 public:
  HeadlessSession session;
};

}  // namespace vardel::testing
