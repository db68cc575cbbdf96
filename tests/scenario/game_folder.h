// Whole-game tests: a throwaway game folder with Shift-JIS scripts and
// generated images and sounds, a run of vardel-headless in it with scripted
// input, and what came back: the exit status, the trace and the screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/demo/asset_writers.h"

namespace vardel::testing {

using assets::Picture;
using assets::Rgb;

// A folder under the system's temporary folder, with an empty system/, removed
// when the object goes.
class GameFolder {
 public:
  GameFolder();
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // A script from UTF-8 text ("\n" line ends), written in Shift-JIS with CR LF.
  void WriteScript(const std::string& name, const std::string& utf8Text) const;
  // Bytes as they stand.
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  // The format follows the extension: .bmp, .jpg, anything else PNG.
  void WritePicture(const std::string& name, const Picture& picture) const;
  void WriteSolidPicture(const std::string& name, int width, int height, std::uint32_t colour) const;
  // A short tone: .ogg Ogg Vorbis, anything else WAV.
  void WriteTone(const std::string& name, int milliseconds) const;
  // "setup.txt" running `bootLines`, naming `firstScenario` as the first
  // scenario and "bonus.txt" as the bonus one, and an empty system save, so
  // that the start shows no message.
  void WriteBootScript(const std::string& firstScenario, const std::string& bootLines = "") const;

 private:
  std::filesystem::path path_;
};

// One line of the driver's trace: {"t":..,"event":"..",...}.
struct TraceEvent {
  std::int64_t t = 0;
  std::string event;
  std::string line;  // the whole JSON line
  // A field's value as written: a string unquoted and unescaped, a number or
  // a word as it stands; empty when absent.
  std::string Field(const std::string& key) const;
};

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
  bool valid() const { return width > 0; }
  std::uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

Screenshot ReadScreenshot(const std::filesystem::path& png);

struct DriverRun {
  int status = -1;
  std::vector<TraceEvent> events;
  std::filesystem::path shotDirectory;

  Screenshot Shot(const std::string& name) const { return ReadScreenshot(shotDirectory / (name + ".png")); }
  std::vector<TraceEvent> Events(const std::string& kind) const;
  // The trace events of these kinds, as "kind path-or-text" lines, in order.
  std::string Summary() const;
};

// Runs vardel-headless in the folder with the input script (driver syntax,
// one action a line). maxMs > 0 closes the window at that virtual time.
DriverRun RunDriver(const GameFolder& folder, const std::string& input, std::int64_t maxMs = 0);

// Input that waits through the title's logo (about 4.1 s without a jingle)
// and clicks its start button; the scenario's first line runs after the
// fade to white.
extern const char* const kStartFromTitle;

// Runs the driver with `beforeInput`, then `afterInput` from the moment the
// trace first shows the caption `marker` (a scenario line "@titlen,MARKER"):
// a first run finds that moment on the virtual clock, a second run, with the
// whole input, is returned.
DriverRun RunFromMarker(const GameFolder& folder, const std::string& beforeInput, const std::string& marker,
                        const std::string& afterInput);
// The time of the first event of that kind whose path or text is `detail`; -1 when none.
std::int64_t EventTime(const DriverRun& run, const std::string& kind, const std::string& detail);

// Colour distance per channel, for comparing with blended or scaled pixels.
bool NearColour(std::uint32_t pixel, std::uint32_t expected, int tolerance = 3);

}  // namespace vardel::testing
