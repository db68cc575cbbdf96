// Whole frames of the player, each drawn on the back screen and presented on
// the headless backend, beside a memcpy of the frame's own bytes (640 x 480
// pixels of four bytes): the demo's text-wait frame, drawn by the player's
// own routines, and a heavy synthetic scene.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/paired_ratio.h"
#include "platform/backend.h"
#include "platform/graphics/image_table.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "scenario/records.h"
#include "scenario/scenario.h"

namespace {

using vardel::bench::RatioKind;
using vardel::graphics::Image;

constexpr std::size_t kFrameBytes = std::size_t{kScreenWidth} * kScreenHeight * 4;
constexpr int kTextSize = 24;

// The baseline: one copy of a frame's bytes between two buffers of their own.
class FrameCopy {
 public:
  void operator()() {
    std::memcpy(to_.data(), from_.data(), kFrameBytes);
    benchmark::DoNotOptimize(to_.data());
  }

 private:
  std::vector<char> from_ = std::vector<char>(kFrameBytes, 1);
  std::vector<char> to_ = std::vector<char>(kFrameBytes, 2);
};

// The platform on the headless backend, in the demo game's folder, with the
// player's text settings; the window never closes on its own.
class HeadlessPlatform {
 public:
  HeadlessPlatform() {
    vardel::HeadlessSetup setup;
    setup.closeAtMs = std::numeric_limits<std::int64_t>::max();
    vardel::InstallBackend(std::make_unique<vardel::HeadlessBackend>(std::move(setup)));
    std::filesystem::current_path(VARDEL_DEMO_GAME);
    PlatformStart();
    SetTextSize(kTextSize);
    SetTextRendering(2);
    SetTextWeight(1);
    SelectDrawTarget(kBackScreen);
  }
  ~HeadlessPlatform() { PlatformShutdown(); }
};

// The first line of the demo's first story that waits with a speaker's name
// shown, its scene rebuilt as a slot load would, and the message window's
// images loaded as at start-up. The music stays off: a frame draws no sound.
class DemoTextWait {
 public:
  DemoTextWait() {
    const char* systemImages[7] = {"system/2.dat",  "system/09.dat", "system/10.dat", "system/05.dat",
                                   "system/06.dat", "system/07.dat", "system/08.dat"};
    for (int i = 0; i < 7; ++i) gResources.systemImages[i] = LoadImageFile(systemImages[i], 0);
    LoadImageTiles("system/book.png", 4, 1, 4, 19, 32, gResources.pageIconFrames, 0);
    ResetScenarioState();
    gMusic.soundOn = 0;
    std::strcpy(gScript.fileName, "start.txt");
    LoadScript(gScript);
    for (int line = 0; line < kScriptLines && !text_; ++line) {
      const char* bytes = gScript.lines[line];
      if (bytes[0] == '\0' || bytes[0] == '@') continue;
      gScript.lineIndex = line;
      gResume.resumePending = 1;
      ReplayScene();
      if (gNameBox.visible == 1) text_ = bytes;
    }
  }

  // The text-line wait's frame once the line is typed and nothing is held.
  void operator()() const {
    ClearFrame();
    DrawCurrentScene();
    DrawGameMessageWindow();
    DrawPageIcon(gResources.pageIconFrames);
    int done = 1;
    DrawMessageText(text_, gNameBox, done);
    PresentFrame();
  }

 private:
  const char* text_ = nullptr;
};

// Pixels that change from one to the next, so nothing is uniform; sprites get
// transparent black and every alpha.
int MakeImage(int width, int height, bool withAlpha, std::uint32_t seed) {
  Image image(width, height, 0);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    std::uint32_t colour = (std::uint32_t(i) * 2654435761u + seed) & 0x00FFFFFF;
    std::uint32_t alpha = withAlpha ? std::uint32_t(i % 256) : 0xFF;
    image.pixels[i] = withAlpha && i % 7 == 0 ? 0 : alpha << 24 | colour;
  }
  return vardel::graphics::AddImage(std::move(image));
}

// A fill, two full layers (alpha 255 and 160), twenty translucent 200 x 400
// characters with transparency, an overlay, a 640 x 200 panel and 60 glyphs,
// in the player's order and blends.
class HeavyScene {
 public:
  static constexpr int kSprites = 20;
  static constexpr int kSpriteWidth = 200;
  static constexpr int kSpriteHeight = 400;
  static constexpr int kPanelHeight = 200;
  static constexpr int kGlyphs = 60;  // thirty characters, each with its shadow

  HeavyScene() {
    layers_[0] = MakeImage(kScreenWidth, kScreenHeight, false, 1);
    layers_[1] = MakeImage(kScreenWidth, kScreenHeight, false, 2);
    for (int i = 0; i < kSprites; ++i) sprites_[i] = MakeImage(kSpriteWidth, kSpriteHeight, true, 10 + i);
    panel_ = MakeImage(kScreenWidth, kPanelHeight, true, 3);
    const char* characters[] = {"\x82\xA0", "\x82\xA2", "\x82\xA4", "\x8A\xBF", "\x8E\x9A"};
    for (int i = 0; i < kGlyphs / 2; ++i) text_ += characters[i % 5];
  }

  void operator()() const {
    ClearFrame();
    SetBlend(0, 0);
    DrawRectangle(0, 0, kScreenWidth, kScreenHeight, MakeColour(20, 40, 60), 1);
    SetBlend(1, 255);
    DrawImageAt(0, 0, layers_[0], 0);
    SetBlend(1, 160);
    DrawImageAt(0, 0, layers_[1], 0);
    for (int i = 0; i < kSprites; ++i) {
      SetBlend(1, 200);
      DrawImageAt(i * 22, (i % 4) * 20, sprites_[i], 1);
    }
    SetBlend(1, 100);
    DrawRectangle(0, 0, kScreenWidth, kScreenHeight, MakeColour(200, 100, 50), 1);
    SetBlend(1, 180);
    DrawImageAt(0, kScreenHeight - kPanelHeight, panel_, 1);
    SetBlend(0, 0);
    for (std::size_t i = 0; i < text_.size(); i += 2) {
      int x = 30 + int(i / 2) % 25 * 22, y = 340 + int(i / 50) * 34;
      std::string character = text_.substr(i, 2);
      DrawTextFormatted(x + 12, y + 12, MakeColour(1, 1, 1), "%s", character.c_str());
      DrawTextFormatted(x + 10, y + 10, MakeColour(255, 255, 255), "%s", character.c_str());
    }
    PresentFrame();
  }

 private:
  int layers_[2] = {};
  int sprites_[kSprites] = {};
  int panel_ = -1;
  std::string text_;  // Shift-JIS
};

}  // namespace

int main(int argc, char** argv) {
  HeadlessPlatform platform;
  auto copy = std::make_shared<FrameCopy>();
  auto demo = std::make_shared<DemoTextWait>();
  auto heavy = std::make_shared<HeavyScene>();
  vardel::bench::RegisterPairedRatio(
      "demo text-wait frame, presented / memcpy of its 1228800 bytes", {RatioKind::kCost, 4.0}, [demo] { (*demo)(); },
      [copy] { (*copy)(); });
  vardel::bench::RegisterPairedRatio(
      "heavy scene frame, presented / memcpy of its 1228800 bytes", {RatioKind::kCost, 20.0}, [heavy] { (*heavy)(); },
      [copy] { (*copy)(); });
  return vardel::bench::RunRatioBenchmarks(argc, argv);
}
