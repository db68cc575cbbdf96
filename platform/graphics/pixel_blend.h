// Span kernels of the canvas: one row of pixels at a time. Screen pixels are
// 0x00RRGGBB and stay so; source pixels are 0xAARRGGBB, the alpha byte read
// only where a kernel says so. An alpha argument runs from 0 (nothing
// changes) to 255 (an exact copy).
//
// Every kernel gives, for each colour channel, (source * w + screen *
// (256 - w)) >> 8 with a weight w of 0..256: WeightOf(alpha) for one alpha,
// PixelWeight(p, alpha) for a pixel of its own alpha p (an image's alpha
// byte, a glyph's coverage) drawn at an alpha. Weight 0 leaves the screen
// pixel as it was and weight 256 copies the source colour, so a drawing may
// pass over or copy runs of pixels of those weights instead.
#pragma once

#include <cstdint>

namespace vardel::graphics {

// Alpha 0..255 as a weight 0..256, so that 255 copies exactly.
constexpr int WeightOf(int alpha) { return alpha + (alpha >> 7); }
constexpr int PixelWeight(int pixelAlpha, int alpha) {
  const int scaled = pixelAlpha * WeightOf(alpha) >> 8;
  return scaled + (scaled >> 7);
}

// The instruction sets the kernels are built for: the baseline, AVX2 (eight
// pixels a step) and AVX-512 F and BW (sixteen). The best one that the processor
// runs is used from the start; tests may choose another one.
enum class KernelSet { kBaseline, kAvx2, kAvx512 };
bool KernelSetAvailable(KernelSet set);
void UseKernelSet(KernelSet set);  // ignored for a set the processor lacks

// The colour of each source pixel, its alpha byte dropped.
void CopySpan(std::uint32_t* dst, const std::uint32_t* src, int count);
// Each source colour over the screen at one weight 0..256 for the whole span.
void MixSpan(std::uint32_t* dst, const std::uint32_t* src, int count, int weight);
// Each source colour over the screen at one alpha for the whole span.
void BlendSpan(std::uint32_t* dst, const std::uint32_t* src, int count, int alpha);
// Each source colour over the screen at its own alpha times the given one.
void BlendAlphaSpan(std::uint32_t* dst, const std::uint32_t* src, int count, int alpha);
// One colour over the screen at each coverage (0..255) times the alpha: a
// row of a glyph.
void BlendCoverageSpan(std::uint32_t* dst, const std::uint8_t* coverage, int count, std::uint32_t colour, int alpha);
// One colour over the screen at one weight 0..256.
void MixColourSpan(std::uint32_t* dst, int count, std::uint32_t colour, int weight);
// One colour over the screen at one alpha.
void FillSpan(std::uint32_t* dst, int count, std::uint32_t colour, int alpha);

// Not a screen kernel: decoded pixels 0xAARRGGBB, four bytes each in the
// machine's order, as an image keeps them: black (colour 0) becomes 0, the
// transparent colour, and without alpha every other pixel becomes opaque.
void KeySpan(std::uint32_t* dst, const std::uint8_t* src, int count, bool withAlpha);

}  // namespace vardel::graphics
