// The resume replay after a slot load: 1000 script lines holding 200 image
// loads ("@h" and "@c"), replayed up to the last line, beside the same 200
// loads made directly. The replay should add no more than 10 % to them:
// see the counters direct_ms, replay_ms and overhead_pct.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/screenshot.h"
#include "platform/platform.h"
#include "scenario/scenario.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kImageFiles = 20;
constexpr int kLoadEvery = 5;  // 200 loads in 1000 lines

struct ImageLoad {
  std::string path;
  bool layer;
  int slot;
};

// The game folder, the platform on the headless backend and the script.
struct ReplayGame {
  fs::path folder;
  std::vector<ImageLoad> loads;

  ReplayGame() : folder(fs::temp_directory_path() / ("vardel-replay-bench-" + std::to_string(getpid()))) {
    fs::create_directories(folder / "bg");
    fs::create_directories(folder / "chara");
    // Full-screen pictures, written with the driver's screenshot writer.
    std::vector<std::uint32_t> pixels(kScreenWidth * kScreenHeight);
    for (int i = 0; i < kImageFiles; ++i) {
      for (std::size_t p = 0; p < pixels.size(); ++p) pixels[p] = std::uint32_t(i * 10) << 16 | std::uint32_t(p % 256);
      vardel::WriteScreenPng(folder / ("bg/" + std::to_string(i) + ".png"), pixels.data());
      vardel::WriteScreenPng(folder / ("chara/" + std::to_string(i) + ".png"), pixels.data());
    }
    vardel::InstallBackend(std::make_unique<vardel::HeadlessBackend>(vardel::HeadlessSetup{}));
    fs::current_path(folder);
    PlatformStart();
    FillScript();
  }

  ~ReplayGame() {
    PlatformShutdown();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(folder);
  }

  // Every fifth line loads an image, alternating layers and slots; the rest
  // are text, names and sounds, which the replay passes over.
  void FillScript() {
    const char* others[] = {"text of the story", "@t,name", "@k,se.wav", "@fl,1,+,1"};
    for (int line = 0; line < kScriptLines; ++line) {
      std::string text = others[line % 4];
      if (line % kLoadEvery == 0) {
        int n = line / kLoadEvery;
        bool layer = n % 2 == 0;
        ImageLoad load{(layer ? "bg/" : "chara/") + std::to_string(n % kImageFiles) + ".png", layer,
                       1 + (n / 2) % (layer ? kLayers : kActors)};
        text = (load.layer ? "@h," : "@c,") + load.path + "," + std::to_string(load.slot);
        loads.push_back(load);
      }
      std::strcpy(gScript.lines[line], text.c_str());
    }
  }

  // The same loads, each releasing the image that its layer or slot held.
  void LoadDirectly(std::vector<int>& held) const {
    for (const ImageLoad& load : loads) {
      int& image = held[(load.layer ? 0 : kLayers) + load.slot - 1];
      ReleaseImage(image, 0);
      image = LoadImageFile(load.path.c_str(), 0);
    }
  }
};

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

void BM_ResumeReplayBesideDirectLoads(benchmark::State& state) {
  static ReplayGame game;
  std::vector<int> held(kLayers + kActors, -1);
  double direct = 0;
  double replay = 0;
  for (auto _ : state) {
    Clock::time_point start = Clock::now();
    game.LoadDirectly(held);
    Clock::time_point loaded = Clock::now();
    gScript.lineIndex = kScriptLines - 1;
    gResume = ResumeState{1, 0};
    ReplayScene();
    Clock::time_point replayed = Clock::now();
    direct += Milliseconds(loaded - start);
    replay += Milliseconds(replayed - loaded);
    state.SetIterationTime(std::chrono::duration<double>(replayed - loaded).count());
  }
  double iterations = static_cast<double>(state.iterations());
  state.counters["direct_ms"] = direct / iterations;
  state.counters["replay_ms"] = replay / iterations;
  state.counters["overhead_pct"] = 100.0 * (replay - direct) / direct;
}
BENCHMARK(BM_ResumeReplayBesideDirectLoads)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
