// The resume replay after a slot load, over each of the demo's stories up to
// its last line, beside the image loads of its "@h" and "@c" lines made
// directly, each releasing the image that its layer or slot held. The replay
// also restarts the music of every "@m" it meets, as the player does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/paired_ratio.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "scenario/records.h"
#include "scenario/scenario.h"

namespace {

using vardel::bench::RatioKind;

// 200 timed runs of each side, in rounds of the default batch.
constexpr int kRounds = 200 / vardel::bench::kDefaultBatch;
constexpr int kFieldBytes = 128;

// The platform on the headless backend in the demo game's folder, sound on.
class HeadlessPlatform {
 public:
  HeadlessPlatform() {
    vardel::InstallBackend(std::make_unique<vardel::HeadlessBackend>(vardel::HeadlessSetup{}));
    std::filesystem::current_path(VARDEL_DEMO_GAME);
    PlatformStart();
    ResetScenarioState();
    gMusic.soundOn = 1;
  }
  ~HeadlessPlatform() { PlatformShutdown(); }
};

struct ImageLoad {
  std::string path;
  std::string slot;  // "h1", "c5", ...
};

class Story {
 public:
  // Read into an empty store, as "@file" reads a script.
  explicit Story(const char* fileName) {
    for (char* line : gScript.lines) line[0] = '\0';
    std::strcpy(gScript.fileName, fileName);
    LoadScript(gScript);
    lines_ = std::make_unique<ScriptStore>(gScript);
    for (int line = 0; line < kScriptLines; ++line) {
      if (lines_->lines[line][0] != '\0') end_ = line;
      if (auto load = ImageLoadOf(lines_->lines[line])) loads_.push_back(*load);
    }
  }

  // What a slot load at the story's last line replays.
  void Replay() const {
    std::memcpy(gScript.lines, lines_->lines, sizeof gScript.lines);
    gScript.lineIndex = end_;
    gResume = ResumeState{1, 0};
    ReplayScene();
  }

  void LoadDirectly() {
    for (const ImageLoad& load : loads_) {
      int& image = held_[load.slot];
      ReleaseImage(image, 0);
      image = LoadImageFile(load.path.c_str(), 0);
    }
  }

 private:
  static std::optional<ImageLoad> ImageLoadOf(const char* line) {
    char fields[5][kFieldBytes];
    SplitCommandFields(line, &fields[0][0], 5, kFieldBytes);
    const std::string word = fields[0];
    if (word != "@h" && word != "@c") return std::nullopt;
    return ImageLoad{fields[1], word.substr(1) + fields[2]};
  }

  std::unique_ptr<ScriptStore> lines_;
  int end_ = 0;
  std::vector<ImageLoad> loads_;
  std::map<std::string, int> held_;
};

}  // namespace

int main(int argc, char** argv) {
  HeadlessPlatform platform;
  for (const char* fileName : {"start.txt", "lighthouse.txt"}) {
    auto story = std::make_shared<Story>(fileName);
    vardel::bench::RegisterPairedRatio(
        std::string("resume replay of ") + fileName + " / its image loads made directly", {RatioKind::kCost, 1.1},
        [story] { story->Replay(); }, [story] { story->LoadDirectly(); }, kRounds);
  }
  return vardel::bench::RunRatioBenchmarks(argc, argv);
}
