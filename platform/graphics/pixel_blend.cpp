#include "platform/graphics/pixel_blend.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace vardel::graphics {
namespace {

// The kernels work on sixteen (AVX-512) or eight pixels at a time, one 32-bit
// lane each, and on spans shorter than that on fewer, down to one pixel at a
// time, with the same code: every helper below takes either a vector of
// lanes or a single pixel. Helpers take vectors by reference, so that no
// vector is ever passed in registers between the builds of the same code for
// different instruction sets.
typedef std::uint32_t Pixels __attribute__((vector_size(8 * sizeof(std::uint32_t))));
typedef std::uint32_t WidePixels __attribute__((vector_size(16 * sizeof(std::uint32_t))));

constexpr std::uint32_t kColour = 0x00FFFFFF;
constexpr std::uint32_t kRedBlue = 0x00FF00FF;
constexpr std::uint32_t kGreen = 0x0000FF00;

template <class Lanes>
[[gnu::always_inline]] inline void Load(Lanes& to, const void* from) {
  std::memcpy(&to, from, sizeof to);
}

template <class Lanes>
[[gnu::always_inline]] inline void Store(std::uint32_t* to, const Lanes& from) {
  std::memcpy(to, &from, sizeof from);
}

// Written out byte by byte, which both compilers turn into one widening load.
[[gnu::always_inline]] inline void LoadCoverage(Pixels& to, const std::uint8_t* from) {
  to = Pixels{from[0], from[1], from[2], from[3], from[4], from[5], from[6], from[7]};
}

[[gnu::always_inline]] inline void LoadCoverage(WidePixels& to, const std::uint8_t* from) {
  to = WidePixels{from[0], from[1], from[2],  from[3],  from[4],  from[5],  from[6],  from[7],
                  from[8], from[9], from[10], from[11], from[12], from[13], from[14], from[15]};
}

[[gnu::always_inline]] inline void LoadCoverage(std::uint32_t& to, const std::uint8_t* from) { to = *from; }

// (source * weight + screen * (256 - weight)) >> 8 for each channel: red and
// blue side by side in one lane, green alone in another; no channel's sum
// reaches the next channel's bits, and the screen's top byte stays 0.
template <class Lanes>
[[gnu::always_inline]] inline void Mix(Lanes& screen, const Lanes& source, const Lanes& weight) {
  const Lanes keep = 256 - weight;
  const Lanes redBlue = ((source & kRedBlue) * weight + (screen & kRedBlue) * keep) >> 8;
  const Lanes green = ((source & kGreen) * weight + (screen & kGreen) * keep) >> 8;
  screen = (redBlue & kRedBlue) | (green & kGreen);
}

// Black pixels (colour 0, whatever their alpha byte) become 0.
template <class Lanes>
[[gnu::always_inline]] inline void ClearBlack(Lanes& pixels) {
  pixels &= Lanes((pixels & kColour) != 0);
}
[[gnu::always_inline]] inline void ClearBlack(std::uint32_t& pixel) {
  if ((pixel & kColour) == 0) pixel = 0;
}

// Per-pixel alphas (0..255 a lane) drawn at a weight, as weights: PixelWeight.
template <class Lanes>
[[gnu::always_inline]] inline void ScaleToWeights(Lanes& alphas, std::uint32_t weight) {
  const Lanes scaled = (alphas * weight) >> 8;
  alphas = scaled + (scaled >> 7);
}

// What a kernel does to one group of pixels, sixteen (WidePixels), eight
// (Pixels) or one (std::uint32_t), chosen by a tag: it turns the group's
// screen pixels into the result; `at` is the group's first pixel in the span.
template <class Lanes>
struct GroupOf {};

struct CopyGroups {
  const std::uint32_t* src;
  template <class Lanes>
  [[gnu::always_inline]] void operator()(GroupOf<Lanes>, int at, Lanes& screen) const {
    Load(screen, src + at);
    screen &= kColour;
  }
};

// Each source pixel over the screen at one weight, or at its own alpha
// drawn at that weight.
template <bool kOwnAlpha>
struct SourceGroups {
  const std::uint32_t* src;
  std::uint32_t weight;
  template <class Lanes>
  [[gnu::always_inline]] void operator()(GroupOf<Lanes>, int at, Lanes& screen) const {
    Lanes source;
    Load(source, src + at);
    Lanes weights = Lanes{} + weight;
    if constexpr (kOwnAlpha) {
      weights = source >> 24;
      ScaleToWeights(weights, weight);
    }
    Mix(screen, source, weights);
  }
};

// Glyph rows are short and change from group to group, so every group is
// mixed, without a test that would guess wrong.
struct BlendCoverageGroups {
  const std::uint8_t* coverage;
  std::uint32_t colour;
  std::uint32_t weight;
  template <class Lanes>
  [[gnu::always_inline]] void operator()(GroupOf<Lanes>, int at, Lanes& screen) const {
    Lanes weights;
    LoadCoverage(weights, coverage + at);
    ScaleToWeights(weights, weight);
    Mix(screen, Lanes{} + colour, weights);
  }
};

struct FillGroups {
  std::uint32_t colour;
  std::uint32_t weight;
  template <class Lanes>
  [[gnu::always_inline]] void operator()(GroupOf<Lanes>, int, Lanes& screen) const {
    Mix(screen, Lanes{} + colour, Lanes{} + weight);
  }
};

struct KeyGroups {
  const std::uint8_t* src;
  std::uint32_t opaque;  // the alpha of sources without one
  template <class Lanes>
  [[gnu::always_inline]] void operator()(GroupOf<Lanes>, int at, Lanes& screen) const {
    Load(screen, src + std::size_t(at) * sizeof(std::uint32_t));
    screen |= opaque;
    ClearBlack(screen);
  }
};

// Groups as wide as the lanes over the span; a span that is no multiple of
// the width ends with a group that overlaps the one before it and starts
// from the screen as it was before that group changed it, so every pixel
// comes out as if drawn once. Spans shorter than a group go in narrower
// groups: sixteen pixels, eight, then one at a time.
template <class Lanes, class Groups>
[[gnu::always_inline]] inline void RunGroup(const Groups& groups, std::uint32_t* dst, int at) {
  Lanes screen;
  Load(screen, dst + at);
  groups(GroupOf<Lanes>{}, at, screen);
  Store(dst + at, screen);
}

template <class Lanes, class Groups>
[[gnu::always_inline]] inline void ForEachGroup(std::uint32_t* dst, int count, const Groups& groups) {
  constexpr int kWidth = sizeof(Lanes) / sizeof(std::uint32_t);
  if (count < kWidth) {
    if constexpr (std::is_same_v<Lanes, WidePixels>) {
      ForEachGroup<Pixels>(dst, count, groups);
    } else {
      for (int i = 0; i < count; ++i) RunGroup<std::uint32_t>(groups, dst, i);
    }
    return;
  }
  const int last = count - kWidth;
  Lanes lastScreen;
  Load(lastScreen, dst + last);
  for (int i = 0; i + kWidth <= count; i += kWidth) RunGroup<Lanes>(groups, dst, i);
  if (count % kWidth == 0) return;
  groups(GroupOf<Lanes>{}, last, lastScreen);
  Store(dst + last, lastScreen);
}

// The kernels, in groups of the given lanes; each is built below for every
// instruction set.

template <class Lanes>
[[gnu::always_inline]] inline void CopyAll(std::uint32_t* dst, const std::uint32_t* src, int count) {
  ForEachGroup<Lanes>(dst, count, CopyGroups{src});
}

template <class Lanes>
[[gnu::always_inline]] inline void MixAll(std::uint32_t* dst, const std::uint32_t* src, int count, int weight) {
  ForEachGroup<Lanes>(dst, count, SourceGroups<false>{src, std::uint32_t(weight)});
}

template <class Lanes>
[[gnu::always_inline]] inline void BlendAlphaAll(std::uint32_t* dst, const std::uint32_t* src, int count, int alpha) {
  ForEachGroup<Lanes>(dst, count, SourceGroups<true>{src, std::uint32_t(WeightOf(alpha))});
}

template <class Lanes>
[[gnu::always_inline]] inline void BlendCoverageAll(std::uint32_t* dst, const std::uint8_t* coverage, int count,
                                                    std::uint32_t colour, int alpha) {
  ForEachGroup<Lanes>(dst, count, BlendCoverageGroups{coverage, colour & kColour, std::uint32_t(WeightOf(alpha))});
}

template <class Lanes>
[[gnu::always_inline]] inline void KeyAll(std::uint32_t* dst, const std::uint8_t* src, int count, bool withAlpha) {
  ForEachGroup<Lanes>(dst, count, KeyGroups{src, withAlpha ? 0u : 0xFF000000u});
}

template <class Lanes>
[[gnu::always_inline]] inline void MixColourAll(std::uint32_t* dst, int count, std::uint32_t colour, int weight) {
  ForEachGroup<Lanes>(dst, count, FillGroups{colour & kColour, std::uint32_t(weight)});
}

// One set of entry points per instruction set.
struct Kernels {
  decltype(&CopySpan) copy;
  decltype(&MixSpan) mix;
  decltype(&BlendAlphaSpan) blendAlpha;
  decltype(&BlendCoverageSpan) blendCoverage;
  decltype(&MixColourSpan) mixColour;
  decltype(&KeySpan) key;
};

// The entry points of one set, in a namespace of their own, built for the
// processor that ATTRIBUTES name, in groups of LANES; and the set.
#define VARDEL_KERNEL_SET(NAME, ATTRIBUTES, LANES)                                                                \
  namespace NAME {                                                                                                \
  ATTRIBUTES void Copy(std::uint32_t* d, const std::uint32_t* s, int n) { CopyAll<LANES>(d, s, n); }              \
  ATTRIBUTES void Mix(std::uint32_t* d, const std::uint32_t* s, int n, int w) { MixAll<LANES>(d, s, n, w); }      \
  ATTRIBUTES void BlendAlpha(std::uint32_t* d, const std::uint32_t* s, int n, int a) {                            \
    BlendAlphaAll<LANES>(d, s, n, a);                                                                             \
  }                                                                                                               \
  ATTRIBUTES void BlendCoverage(std::uint32_t* d, const std::uint8_t* c, int n, std::uint32_t k, int a) {         \
    BlendCoverageAll<LANES>(d, c, n, k, a);                                                                       \
  }                                                                                                               \
  ATTRIBUTES void MixColour(std::uint32_t* d, int n, std::uint32_t k, int w) { MixColourAll<LANES>(d, n, k, w); } \
  ATTRIBUTES void Key(std::uint32_t* d, const std::uint8_t* s, int n, bool a) { KeyAll<LANES>(d, s, n, a); }      \
  constexpr Kernels kSet{Copy, Mix, BlendAlpha, BlendCoverage, MixColour, Key};                                   \
  }

VARDEL_KERNEL_SET(baseline, , Pixels)
VARDEL_KERNEL_SET(avx2, [[gnu::target("avx2")]], Pixels)
VARDEL_KERNEL_SET(avx512, [[gnu::target("avx512f,avx512bw")]], WidePixels)
#undef VARDEL_KERNEL_SET

// In the order of KernelSet.
constexpr const Kernels* kSets[] = {&baseline::kSet, &avx2::kSet, &avx512::kSet};

const Kernels* chosen = nullptr;  // the best set the processor runs, unless told otherwise

// Every set in turn, the best last; those the processor lacks are passed over.
[[gnu::cold]] void ChooseBest() {
  for (KernelSet set : {KernelSet::kBaseline, KernelSet::kAvx2, KernelSet::kAvx512}) UseKernelSet(set);
}

const Kernels& Chosen() {
  if (!chosen) ChooseBest();
  return *chosen;
}

}  // namespace

bool KernelSetAvailable(KernelSet set) {
  __builtin_cpu_init();
  switch (set) {
    case KernelSet::kBaseline: return true;
    case KernelSet::kAvx2: return __builtin_cpu_supports("avx2");
    case KernelSet::kAvx512: return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  }
  return false;
}

void UseKernelSet(KernelSet set) {
  if (KernelSetAvailable(set)) chosen = kSets[int(set)];
}

void CopySpan(std::uint32_t* dst, const std::uint32_t* src, int count) { Chosen().copy(dst, src, count); }

void MixSpan(std::uint32_t* dst, const std::uint32_t* src, int count, int weight) {
  Chosen().mix(dst, src, count, weight);
}

void BlendSpan(std::uint32_t* dst, const std::uint32_t* src, int count, int alpha) {
  Chosen().mix(dst, src, count, WeightOf(alpha));
}

void BlendAlphaSpan(std::uint32_t* dst, const std::uint32_t* src, int count, int alpha) {
  Chosen().blendAlpha(dst, src, count, alpha);
}

void BlendCoverageSpan(std::uint32_t* dst, const std::uint8_t* coverage, int count, std::uint32_t colour, int alpha) {
  Chosen().blendCoverage(dst, coverage, count, colour, alpha);
}

void KeySpan(std::uint32_t* dst, const std::uint8_t* src, int count, bool withAlpha) {
  Chosen().key(dst, src, count, withAlpha);
}

void MixColourSpan(std::uint32_t* dst, int count, std::uint32_t colour, int weight) {
  Chosen().mixColour(dst, count, colour, weight);
}

void FillSpan(std::uint32_t* dst, int count, std::uint32_t colour, int alpha) {
  Chosen().mixColour(dst, count, colour, WeightOf(alpha));
}

}  // namespace vardel::graphics
