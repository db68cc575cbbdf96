// The span kernels and the image drawing built on them, against a plain
// reference of the blend, over random inputs: every alpha, spans of every
// length and position with runs of transparent and opaque pixels, images
// clipped at every edge; on each instruction set the processor runs.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/pixel_blend.h"
#include "tests/platform/graphics_test_support.h"

namespace vardel::graphics {

namespace {

// TearDown selects each available set in this order, so the last available one here stays
// selected.
constexpr KernelSet kEveryKernelSet[] = {KernelSet::kBaseline, KernelSet::kAvx2, KernelSet::kAvx512};

std::string NameOf(KernelSet set) {
  switch (set) {
    // Baseline falls through to the final return, which also names any value outside the three
    // listed.
    case KernelSet::kBaseline: break;
    case KernelSet::kAvx2: return "avx2";
    case KernelSet::kAvx512: return "avx512";
  }
  return "baseline";
}

}  // namespace

// Defined in the graphics namespace so Google Test finds it by argument-dependent lookup and
// prints kernel sets by name.
void PrintTo(KernelSet set, std::ostream* out) { *out << NameOf(set); }

}  // namespace vardel::graphics

namespace vardel::test {
namespace {

using graphics::KernelSet;
using Pixels = std::vector<std::uint32_t>;

// The blend, one channel at a time: (source * w + screen * (256 - w)) >> 8,
// the weight w from 0 (the screen stays) to 256 (the source's colour).
std::uint32_t ReferenceMix(std::uint32_t source, std::uint32_t screen, int weight) {
  // Channels sit at bits 0, 8 and 16, and the result's top byte is always 0. Source 255 over
  // screen 0 at weight 128 gives 32640 / 256 = 127.
  std::uint32_t mixed = 0;
  for (int shift : {0, 8, 16}) {
    int s = int(source >> shift) & 0xFF;
    int d = int(screen >> shift) & 0xFF;
    mixed |= std::uint32_t((s * weight + d * (256 - weight)) / 256) << shift;
  }
  return mixed;
}

// Maps alpha 0..255 onto weights 0..256 so that 255 gives exactly the source: 127 stays 127, 128
// becomes 129, 255 becomes 256.
int ReferenceWeight(int alpha) { return alpha + alpha / 128; }

// A pixel's own alpha drawn at a blend alpha.
int ReferencePixelWeight(int pixelAlpha, int alpha) {
  // The pixel's alpha is scaled by the blend weight, then stretched as ReferenceWeight does: pixel
  // alpha 128 at alpha 255 gives 128 * 256 / 256 = 128, then 129.
  int scaled = pixelAlpha * ReferenceWeight(alpha) / 256;
  return scaled + scaled / 128;
}

class Random {
 public:
  // A fixed seed gives each test the same inputs on every run.
  explicit Random(unsigned seed) : engine_(seed) {}
  // Both bounds are included.
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  // Colours are 24 bits, with no alpha byte.
  std::uint32_t Colour() { return std::uint32_t(Between(0, 0xFFFFFF)); }

  // Alphas in runs: transparent, opaque or of one alpha, long and short, or
  // a different alpha for every pixel.
  std::vector<int> Alphas(int count) {
    // Runs of 1 to 40 pixels: kind 0 transparent, 1 opaque, 2 one random alpha for the run, 3 a
    // new alpha for each pixel; the last run is cut at count.
    std::vector<int> alphas;
    while (int(alphas.size()) < count) {
      int length = Between(1, 40);
      int kind = Between(0, 3);
      int runAlpha = kind == 0 ? 0 : kind == 1 ? 255 : Between(0, 255);
      for (int i = 0; i < length && int(alphas.size()) < count; ++i) {
        alphas.push_back(kind == 3 ? Between(0, 255) : runAlpha);
      }
    }
    return alphas;
  }

  Pixels Screen(int count) {
    Pixels screen(count);
    for (std::uint32_t& pixel : screen) pixel = Colour();
    return screen;
  }

  Pixels Sources(int count) {
    std::vector<int> alphas = Alphas(count);
    Pixels sources(count);
    // The alpha goes in the top byte above a random colour.
    for (int i = 0; i < count; ++i) sources[i] = std::uint32_t(alphas[i]) << 24 | Colour();
    return sources;
  }

 private:
  std::mt19937 engine_;
};

std::vector<KernelSet> AvailableKernelSets() {
  std::vector<KernelSet> sets;
  for (KernelSet set : graphics::kEveryKernelSet) {
    // Only sets the processor runs are kept, so the instantiations below make no tests for the
    // others.
    if (graphics::KernelSetAvailable(set)) sets.push_back(set);
  }
  return sets;
}

class BlendKernels : public testing::TestWithParam<KernelSet> {
 protected:
  void SetUp() override { graphics::UseKernelSet(GetParam()); }
  void TearDown() override {
    for (KernelSet set : AvailableKernelSets()) graphics::UseKernelSet(set);  // the best one again
  }
};

// A span somewhere inside a longer row, so that a kernel that writes outside
// its span is caught; what the reference gives for each pixel of the span.
struct SpanCase {
  // offset lies 0 to 9 pixels into the 80-pixel row, count runs at most to the row's end and may
  // be 0, and coverage holds one byte for each pixel of the row.
  int offset, count;
  Pixels screen, sources;
  std::vector<std::uint8_t> coverage;
};

SpanCase MakeSpan(Random& random) {
  constexpr int kRow = 80;
  SpanCase span{random.Between(0, 9), 0, random.Screen(kRow), random.Sources(kRow), {}};
  // The count is drawn after the offset, so offset + count never passes 80.
  span.count = random.Between(0, kRow - span.offset);
  for (int alpha : random.Alphas(kRow)) span.coverage.push_back(std::uint8_t(alpha));
  return span;
}

// Each call reseeds with 2024, so every kernel sees the same 1,536 spans, six for each of the 256
// alphas. Pixels outside the span must keep the original screen, which catches writes past either
// end.
template <class Kernel, class Expected>
void CheckSpans(const char* what, Kernel kernel, Expected expected) {
  Random random(2024);
  for (int alpha = 0; alpha <= 255; ++alpha) {
    for (int round = 0; round < 6; ++round) {
      SpanCase span = MakeSpan(random);
      Pixels drawn = span.screen;
      // The kernel gets a pointer to the span's first pixel, not to the row.
      kernel(span, drawn.data() + span.offset, alpha);
      for (int i = 0; i < int(drawn.size()); ++i) {
        bool inside = i >= span.offset && i < span.offset + span.count;
        std::uint32_t want = inside ? expected(span, i, alpha) : span.screen[i];
        ASSERT_EQ(drawn[i], want) << what << " alpha " << alpha << " pixel " << i << " of the span from " << span.offset
                                  << ", " << span.count << " long";
      }
    }
  }
}

TEST_P(BlendKernels, CopyDropsTheAlphaByte) {
  // Copying keeps the source colour and clears its alpha byte, whatever alpha is passed.
  CheckSpans(
      "copy",
      [](SpanCase& s, std::uint32_t* dst, int) { graphics::CopySpan(dst, s.sources.data() + s.offset, s.count); },
      [](const SpanCase& s, int i, int) { return s.sources[i] & 0xFFFFFFu; });
}

TEST_P(BlendKernels, BlendAndMixUseOneWeightForTheWholeSpan) {
  // BlendSpan takes the alpha and MixSpan the weight already derived from it, and both must match
  // the same reference.
  auto expected = [](const SpanCase& s, int i, int alpha) {
    return ReferenceMix(s.sources[i], s.screen[i], ReferenceWeight(alpha));
  };
  CheckSpans(
      "blend",
      [](SpanCase& s, std::uint32_t* dst, int alpha) {
        graphics::BlendSpan(dst, s.sources.data() + s.offset, s.count, alpha);
      },
      expected);
  CheckSpans(
      "mix",
      [](SpanCase& s, std::uint32_t* dst, int alpha) {
        graphics::MixSpan(dst, s.sources.data() + s.offset, s.count, ReferenceWeight(alpha));
      },
      expected);
}

TEST_P(BlendKernels, BlendAlphaWeighsEachPixelByItsOwnAlpha) {
  // Each pixel's weight combines its own top byte with the span's alpha.
  CheckSpans(
      "blend alpha",
      [](SpanCase& s, std::uint32_t* dst, int alpha) {
        graphics::BlendAlphaSpan(dst, s.sources.data() + s.offset, s.count, alpha);
      },
      [](const SpanCase& s, int i, int alpha) {
        return ReferenceMix(s.sources[i], s.screen[i], ReferencePixelWeight(int(s.sources[i] >> 24), alpha));
      });
}

TEST_P(BlendKernels, CoverageWeighsOneColourByEachCoverage) {
  constexpr std::uint32_t kColour = 0xAB12F0;
  // The coverage byte stands in for the pixel alpha, and the full top byte passed with the colour
  // must not reach the result.
  CheckSpans(
      "coverage",
      [](SpanCase& s, std::uint32_t* dst, int alpha) {
        graphics::BlendCoverageSpan(dst, s.coverage.data() + s.offset, s.count, 0xFF000000 | kColour, alpha);
      },
      [](const SpanCase& s, int i, int alpha) {
        return ReferenceMix(kColour, s.screen[i], ReferencePixelWeight(s.coverage[i], alpha));
      });
}

TEST_P(BlendKernels, FillAndMixColourMixOneColour) {
  constexpr std::uint32_t kColour = 0x3C7F01;
  // FillSpan derives its weight from alpha 0..255, while MixColourSpan below takes the weight
  // itself.
  CheckSpans(
      "fill", [](SpanCase& s, std::uint32_t* dst, int alpha) { graphics::FillSpan(dst, s.count, kColour, alpha); },
      [](const SpanCase& s, int i, int alpha) { return ReferenceMix(kColour, s.screen[i], ReferenceWeight(alpha)); });
  // Weights 1 to 256, the top byte of the colour ignored.
  CheckSpans(
      "mix colour",
      [](SpanCase& s, std::uint32_t* dst, int alpha) {
        graphics::MixColourSpan(dst, s.count, 0xFF000000 | kColour, alpha + 1);
      },
      [](const SpanCase& s, int i, int alpha) { return ReferenceMix(kColour, s.screen[i], alpha + 1); });
}

TEST_P(BlendKernels, KeyClearsBlackAndKeepsOrFillsTheAlpha) {
  for (bool withAlpha : {true, false}) {
    CheckSpans(
        withAlpha ? "key with alpha" : "key without alpha",
        [withAlpha](SpanCase& s, std::uint32_t* dst, int) {
          // Sources are passed as raw bytes; pure black becomes 0, alpha and all, and other
          // colours keep their alpha or get 0xFF.
          graphics::KeySpan(dst, reinterpret_cast<const std::uint8_t*>(s.sources.data() + s.offset), s.count,
                            withAlpha);
        },
        [withAlpha](const SpanCase& s, int i, int) {
          std::uint32_t colour = s.sources[i] & 0xFFFFFF;
          return colour == 0 ? 0 : (withAlpha ? s.sources[i] & 0xFF000000 : 0xFF000000) | colour;
        });
  }
}

// Decoded pixels of every layout the decoders deliver, whatever the pitch,
// against the channels read one by one from their masks.
struct Layout {
  // Bytes per pixel and each channel's mask; an alpha mask of 0 means the pixel has no alpha.
  int bytes;
  std::uint32_t red, green, blue, alpha;
};

std::uint32_t ReferenceChannel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  // Shift comes from the trailing zeros and width from the bit count. Eight bits or more keep
  // their top eight, and fewer are scaled to 0..255: a 5-bit 16 gives 16 * 255 / 31 = 131, a 1-bit
  // 1 gives 255.
  int shift = std::countr_zero(mask);
  int bits = std::popcount(mask);
  std::uint32_t value = (pixel & mask) >> shift;
  return bits >= 8 ? (value >> (bits - 8)) & 0xFF : value * 255 / ((1u << bits) - 1);
}

std::uint32_t ReferenceImagePixel(const std::uint8_t* bytes, const Layout& layout) {
  std::uint32_t pixel = 0;
  // Bytes are assembled low byte first.
  for (int i = 0; i < layout.bytes; ++i) pixel |= std::uint32_t(bytes[i]) << (8 * i);
  std::uint32_t colour = ReferenceChannel(pixel, layout.red) << 16 | ReferenceChannel(pixel, layout.green) << 8 |
                         ReferenceChannel(pixel, layout.blue);
  // Without an alpha mask the pixel is opaque, and pure black becomes 0 whatever its alpha.
  std::uint32_t alpha = layout.alpha ? ReferenceChannel(pixel, layout.alpha) : 0xFF;
  return colour == 0 ? 0 : alpha << 24 | colour;
}

TEST_P(BlendKernels, DecodedPixelsOfEveryLayoutBecomeTheImagesPixels) {
  const Layout layouts[] = {
      {4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {4, 0xFF0000, 0xFF00, 0xFF, 0}, {3, 0xFF0000, 0xFF00, 0xFF, 0},
      {4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {2, 0xF800, 0x07E0, 0x001F, 0}, {2, 0x7C00, 0x03E0, 0x001F, 0x8000},
      {4, 0xFF000000, 0xFF0000, 0xFF00, 0xFF}, {3, 0xFF0000, 0xFF00, 0xFF, 0},
  };
  Random random(31);
  for (const Layout& layout : layouts) {
    for (int round = 0; round < 40; ++round) {
      int width = random.Between(1, 45), height = random.Between(1, 4);
      // Up to nine padding bytes per row make the pitch differ from width times bytes, and a
      // quarter of the bytes are 0 so that black pixels occur.
      int pitch = width * layout.bytes + random.Between(0, 9);
      std::vector<std::uint8_t> bytes(std::size_t(pitch) * height);
      for (std::uint8_t& byte : bytes) byte = std::uint8_t(random.Between(0, 3) == 0 ? 0 : random.Between(0, 255));
      GraphImage graph{bytes.data(), width, height, pitch, {}};
      ASSERT_TRUE(
          graphics::SetMaskFormat(&graph.format, layout.bytes, layout.red, layout.green, layout.blue, layout.alpha));
      std::optional<graphics::Image> image = graphics::ImageFromGraph(graph);
      ASSERT_TRUE(image);
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const std::uint8_t* pixel = bytes.data() + std::size_t(y) * pitch + std::size_t(x) * layout.bytes;
          ASSERT_EQ(image->at(x, y), ReferenceImagePixel(pixel, layout))
              << layout.bytes << " bytes, red mask " << layout.red << ", at " << x << "," << y;
        }
      }
    }
  }
}

// A channel as a format may hold it, whatever made the format, given to
// each channel of the ARGB format in turn: taken where the conversion can
// read it, refused where it cannot.
TEST(ImageFromGraph, TakesTheChannelsItCanReadAndRefusesTheRest) {
  struct ChannelCase {
    std::uint32_t mask;
    int shift, bits;
    bool taken;
  };
  // A channel is taken while shift plus bits fits in 32: shift 31 with 0 bits fits, shift 25 with
  // 8 bits needs 33 and is refused, and so are negative values.
  const ChannelCase cases[] = {
      {0, 0, 0, true},  // no channel, as the decoders make it
      {0xFF000000, 24, 8, true},
      {0x80000000, 31, 1, true},
      {0, 31, 0, true},
      {0, 32, 0, false},  // no bits, but read at a shift as wide as the pixel
      {0xFF000000, 25, 8, false},
      {0, -1, 0, false},
      {0, 0, -1, false},
      {0, 0, 33, false},
      {0, INT_MAX, 1, false},  // a shift that overflows when the bits are added
  };
  struct Fields {
    std::uint32_t ColourFormat::*mask;
    int ColourFormat::*shift;
    int ColourFormat::*bits;
  };
  // Pointers to members let one loop write each case into red, green, blue and alpha in turn.
  const Fields channels[] = {{&ColourFormat::redMask, &ColourFormat::redShift, &ColourFormat::redBits},
                             {&ColourFormat::greenMask, &ColourFormat::greenShift, &ColourFormat::greenBits},
                             {&ColourFormat::blueMask, &ColourFormat::blueShift, &ColourFormat::blueBits},
                             {&ColourFormat::alphaMask, &ColourFormat::alphaShift, &ColourFormat::alphaBits}};
  Pixels pixels = {0x80FF8040, 0x01020304, 0xFFFFFFFF, 0};
  for (const ChannelCase& c : cases) {
    for (std::size_t channel = 0; channel < std::size(channels); ++channel) {
      // Two rows of two four-byte pixels, hence a pitch of 8; each case starts from the full ARGB
      // format, so only the changed channel can cause a refusal.
      GraphImage graph{pixels.data(), 2, 2, 8, {}};
      graphics::SetArgbFormat(&graph.format);
      graph.format.*channels[channel].mask = c.mask;
      graph.format.*channels[channel].shift = c.shift;
      graph.format.*channels[channel].bits = c.bits;
      EXPECT_EQ(graphics::ImageFromGraph(graph).has_value(), c.taken)
          << "channel " << channel << ": mask " << c.mask << ", shift " << c.shift << ", bits " << c.bits;
    }
  }
}

// Pixels of large released images serve the next images of about their
// size; the new images hold their own pixels only.
TEST(ReleasedImages, LeaveNothingOfThemselvesInTheImagesAfterThem) {
  Random random(9);
  // Each new image, two of them smaller than the released 640x480 white one, must show only its
  // own pixels, with black keyed to 0.
  for (auto [width, height] : {std::pair{640, 480}, std::pair{600, 400}, std::pair{640, 480}, std::pair{320, 240}}) {
    int white = AddArgbImage(640, 480, Pixels(640 * 480, 0xFFFFFFFF));
    ASSERT_EQ(ReleaseImage(white, 0), 0);
    Pixels argb = random.Sources(width * height);
    int image = AddArgbImage(width, height, argb);
    const graphics::Image* made = graphics::FindImage(image);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->pixels.size(), argb.size());
    for (std::size_t i = 0; i < argb.size(); ++i) {
      ASSERT_EQ(made->pixels[i], (argb[i] & 0xFFFFFF) == 0 ? 0 : argb[i]) << width << "x" << height << " at " << i;
    }
    ReleaseImage(image, 0);
  }
}

// An image as the loaders make it (black keyed to alpha 0), from rows of
// alpha runs, some of them flat (one colour), some with black in them.
struct TestImage {
  // handle stays -1 until AddArgbImage returns one.
  int width, height;
  Pixels argb;
  int handle;
};

TestImage MakeImage(Random& random) {
  TestImage image{random.Between(1, 90), random.Between(1, 40), {}, -1};
  for (int y = 0; y < image.height; ++y) {
    std::vector<int> alphas = random.Alphas(image.width);
    bool flat = false;
    std::uint32_t flatColour = 0;
    for (int x = 0; x < image.width; ++x) {
      // A new run starts wherever the alpha changes, each run is flat or not at random, and in
      // runs that are not flat about one pixel in sixteen is black.
      if (x == 0 || alphas[x] != alphas[x - 1]) {
        flat = random.Between(0, 1) == 1;
        flatColour = random.Colour();
      }
      std::uint32_t colour = flat ? flatColour : random.Between(0, 15) == 0 ? 0 : random.Colour();
      image.argb.push_back(std::uint32_t(alphas[x]) << 24 | colour);
    }
  }
  image.handle = AddArgbImage(image.width, image.height, image.argb);
  return image;
}

// What the loaders keep of a pixel: black is transparent.
std::uint32_t Kept(std::uint32_t argb) { return (argb & 0xFFFFFF) == 0 ? 0 : argb; }

class DrawnImages : public BlendKernels {
 protected:
  void SetUp() override {
    // The base SetUp selects the kernel set before the screens are made fresh and the back screen
    // becomes the target.
    BlendKernels::SetUp();
    FreshScreens();
    SelectDrawTarget(kBackScreen);
  }

  // A random screen, drawn, and kept as the reference.
  Pixels PaintRandomScreen(Random& random) {
    Pixels screen = random.Screen(kScreenWidth * kScreenHeight);
    // The drawn copy is made opaque, while the reference keeps only the colour, with the top byte
    // 0 that ReferenceMix also gives, and black as 0.
    Pixels opaque = screen;
    for (std::uint32_t& pixel : opaque) pixel |= 0xFF000000;
    int image = AddArgbImage(kScreenWidth, kScreenHeight, opaque);
    SetBlend(0, 0);
    DrawImageAt(0, 0, image, 0);
    ReleaseImage(image, 0);
    for (std::uint32_t& pixel : screen) pixel = Kept(pixel | 0xFF000000) & 0xFFFFFF;
    return screen;
  }

  static void ExpectScreen(const Pixels& expected, const std::string& what) {
    // The failing position is recovered from the index as x and y.
    for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) {
      ASSERT_EQ(graphics::BackPixels()[i], expected[i])
          << what << " at " << i % kScreenWidth << "," << i / kScreenWidth;
    }
  }
};

TEST_P(DrawnImages, MatchTheReferenceWhereverTheyStandAndWithEveryBlend) {
  Random random(77);
  // All draws stack on one screen and one reference, so each round is checked against everything
  // drawn before it.
  Pixels expected = PaintRandomScreen(random);
  for (int round = 0; round < 150; ++round) {
    TestImage image = MakeImage(random);
    // Positions reach 100 pixels left of the screen, 50 above and 10 past it, so images are
    // clipped at every edge; a quarter of the draws use alpha 255.
    int x = random.Between(-100, kScreenWidth + 10);
    int y = random.Between(-50, kScreenHeight + 10);
    int transparent = random.Between(0, 1);
    int alpha = random.Between(0, 3) == 0 ? 255 : random.Between(0, 255);
    SetBlend(1, alpha);
    ASSERT_EQ(DrawImageAt(x, y, image.handle, transparent), 0);
    for (int row = 0; row < image.height; ++row) {
      for (int column = 0; column < image.width; ++column) {
        int screenX = x + column, screenY = y + row;
        if (screenX < 0 || screenX >= kScreenWidth || screenY < 0 || screenY >= kScreenHeight) continue;
        std::uint32_t pixel = Kept(image.argb[std::size_t(row) * image.width + column]);
        // With transparency each pixel is weighed by its own alpha, and without it one weight from
        // the blend alpha serves every pixel.
        int weight = transparent ? ReferencePixelWeight(int(pixel >> 24), alpha) : ReferenceWeight(alpha);
        std::uint32_t& screen = expected[std::size_t(screenY) * kScreenWidth + screenX];
        screen = ReferenceMix(pixel, screen, weight);
      }
    }
    ExpectScreen(expected, "image " + std::to_string(round) + " at " + std::to_string(x) + "," + std::to_string(y) +
                               (transparent ? " with transparency" : "") + " alpha " + std::to_string(alpha));
    ReleaseImage(image.handle, 0);
  }
}

TEST_P(DrawnImages, StretchedMatchTheReference) {
  Random random(5);
  Pixels expected = PaintRandomScreen(random);
  for (int round = 0; round < 60; ++round) {
    TestImage image = MakeImage(random);
    int x1 = random.Between(-60, kScreenWidth), y1 = random.Between(-60, kScreenHeight);
    // The target is 1 to 120 pixels wide and 1 to 90 high, so images are shrunk or enlarged; x2
    // and y2 themselves lie outside it.
    int x2 = x1 + random.Between(1, 120), y2 = y1 + random.Between(1, 90);
    int transparent = random.Between(0, 1);
    int alpha = random.Between(0, 255);
    SetBlend(1, alpha);
    ASSERT_EQ(DrawImageStretched(x1, y1, x2, y2, image.handle, transparent), 0);
    for (int screenY = std::max(y1, 0); screenY < std::min(y2, kScreenHeight); ++screenY) {
      for (int screenX = std::max(x1, 0); screenX < std::min(x2, kScreenWidth); ++screenX) {
        // Source pixels are picked by rounding down: a 4-pixel-wide image stretched to 8 takes
        // column (screenX - x1) * 4 / 8, so each column appears twice.
        int column = (screenX - x1) * image.width / (x2 - x1);
        int row = (screenY - y1) * image.height / (y2 - y1);
        std::uint32_t pixel = Kept(image.argb[std::size_t(row) * image.width + column]);
        int weight = transparent ? ReferencePixelWeight(int(pixel >> 24), alpha) : ReferenceWeight(alpha);
        std::uint32_t& screen = expected[std::size_t(screenY) * kScreenWidth + screenX];
        screen = ReferenceMix(pixel, screen, weight);
      }
    }
    ExpectScreen(expected, "stretched image " + std::to_string(round));
    ReleaseImage(image.handle, 0);
  }
}

// Only the available sets become parameters, and the name generator yields test names such as
// "avx2" instead of an index.
INSTANTIATE_TEST_SUITE_P(EveryKernelSet, BlendKernels, testing::ValuesIn(AvailableKernelSets()),
                         [](const testing::TestParamInfo<KernelSet>& info) { return graphics::NameOf(info.param); });
// DrawnImages derives from BlendKernels but needs its own instantiation for its tests to run.
INSTANTIATE_TEST_SUITE_P(EveryKernelSet, DrawnImages, testing::ValuesIn(AvailableKernelSets()),
                         [](const testing::TestParamInfo<KernelSet>& info) { return graphics::NameOf(info.param); });

}  // namespace
}  // namespace vardel::test
