// One full frame of the player's scene, drawn on the back screen, beside a
// memcpy of as many pixel bytes as the frame draws. The goal: the frame
// costs at most four times the memcpy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/graphics/image_table.h"
#include "platform/platform.h"

namespace {

using vardel::graphics::Image;

constexpr int kSprites = 20;
constexpr int kSpriteWidth = 200;
constexpr int kSpriteHeight = 400;
constexpr int kPanelHeight = 200;
constexpr int kGlyphs = 60;  // thirty characters, each with its shadow
constexpr int kTextSize = 24;
constexpr double kGoal = 4.0;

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

struct Scene {
  int layers[2];
  int sprites[kSprites];
  int panel;
  std::string text;  // Shift-JIS

  Scene() {
    vardel::StartGraphics();
    SetTextSize(kTextSize);
    SetTextRendering(2);
    SetTextWeight(1);
    SelectDrawTarget(kBackScreen);
    layers[0] = MakeImage(kScreenWidth, kScreenHeight, false, 1);
    layers[1] = MakeImage(kScreenWidth, kScreenHeight, false, 2);
    for (int i = 0; i < kSprites; ++i) sprites[i] = MakeImage(kSpriteWidth, kSpriteHeight, true, 10 + i);
    panel = MakeImage(kScreenWidth, kPanelHeight, true, 3);
    const char* characters[] = {"\x82\xA0", "\x82\xA2", "\x82\xA4", "\x8A\xBF", "\x8E\x9A"};
    for (int i = 0; i < kGlyphs / 2; ++i) text += characters[i % 5];
  }

  // The same order and blends as the player's scene, message window and text.
  void draw() const {
    SetBlend(0, 0);
    DrawRectangle(0, 0, kScreenWidth, kScreenHeight, MakeColour(20, 40, 60), 1);
    SetBlend(1, 255);
    DrawImageAt(0, 0, layers[0], 0);
    SetBlend(1, 160);
    DrawImageAt(0, 0, layers[1], 0);
    for (int i = 0; i < kSprites; ++i) {
      SetBlend(1, 200);
      DrawImageAt(i * 22, (i % 4) * 20, sprites[i], 1);
    }
    SetBlend(1, 100);
    DrawRectangle(0, 0, kScreenWidth, kScreenHeight, MakeColour(200, 100, 50), 1);
    SetBlend(1, 180);
    DrawImageAt(0, kScreenHeight - kPanelHeight, panel, 1);
    SetBlend(0, 0);
    for (std::size_t i = 0; i < text.size(); i += 2) {
      int x = 30 + int(i / 2) % 25 * 22, y = 340 + int(i / 50) * 34;
      std::string character = text.substr(i, 2);
      DrawTextFormatted(x + 12, y + 12, MakeColour(1, 1, 1), "%s", character.c_str());
      DrawTextFormatted(x + 10, y + 10, MakeColour(255, 255, 255), "%s", character.c_str());
    }
  }
};

const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

// Every pixel the frame writes, with a glyph counted as its size-square cell.
std::int64_t FramePixelBytes() {
  std::int64_t screen = std::int64_t{kScreenWidth} * kScreenHeight;
  std::int64_t pixels = screen * 4 + std::int64_t{kSprites} * kSpriteWidth * kSpriteHeight +
                        std::int64_t{kScreenWidth} * kPanelHeight + std::int64_t{kGlyphs} * kTextSize * kTextSize;
  return pixels * 4;
}

void ComposeFrame(benchmark::State& state) {
  const Scene& scene = TheScene();
  for (auto _ : state) {
    scene.draw();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * FramePixelBytes());
}
BENCHMARK(ComposeFrame)->Unit(benchmark::kMicrosecond);

void CopySamePixelBytes(benchmark::State& state) {
  std::vector<char> from(FramePixelBytes(), 1);
  std::vector<char> to(FramePixelBytes(), 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * FramePixelBytes());
}
BENCHMARK(CopySamePixelBytes)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) times[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\nThe frame: a fill, two 640x480 layers (alpha 255 and 160), %d sprites of %dx%d at alpha 200 with\n"
      "transparency, an overlay at alpha 100, a 640x%d panel at alpha 180 and %d glyphs of size %d.\n"
      "\"The same pixel bytes\": 4 bytes for every pixel the frame writes, a glyph counted as its %dx%d\n"
      "cell: %lld bytes, copied by one memcpy between two buffers of that size.\n",
      kSprites, kSpriteWidth, kSpriteHeight, kPanelHeight, kGlyphs, kTextSize, kTextSize, kTextSize,
      static_cast<long long>(FramePixelBytes()));
  auto frame = reporter.times.find("ComposeFrame");
  auto copy = reporter.times.find("CopySamePixelBytes");
  if (frame != reporter.times.end() && copy != reporter.times.end() && copy->second > 0) {
    double ratio = frame->second / copy->second;
    std::printf("frame %.1f us, memcpy %.1f us, ratio %.2f (goal: at most %.0f): %s\n", frame->second, copy->second,
                ratio, kGoal, ratio <= kGoal ? "met" : "NOT met");
  }
  benchmark::Shutdown();
  return 0;
}
