#include "platform/graphics/pixel_blend.h"

#include <cstring>

namespace vardel::graphics {
namespace {

// Four pixels as sixteen bytes (blue, green, red, alpha each), and half of
// them widened to one 16-bit lane per byte so that products fit.
typedef std::uint8_t Bytes __attribute__((vector_size(16)));
typedef std::uint16_t Lanes __attribute__((vector_size(16)));

constexpr int kStep = 4;
constexpr Lanes kColourLanes = {0xFFFF, 0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0};

Bytes Load(const std::uint32_t* pixels) {
  Bytes bytes;
  std::memcpy(&bytes, pixels, sizeof bytes);
  return bytes;
}

void Store(std::uint32_t* pixels, Bytes bytes) { std::memcpy(pixels, &bytes, sizeof bytes); }

Lanes LowHalf(Bytes bytes) {
  return reinterpret_cast<Lanes>(
      __builtin_shufflevector(bytes, Bytes{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}

Lanes HighHalf(Bytes bytes) {
  return reinterpret_cast<Lanes>(
      __builtin_shufflevector(bytes, Bytes{}, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31));
}

Bytes Narrow(Lanes low, Lanes high) {
  return __builtin_shufflevector(reinterpret_cast<Bytes>(low), reinterpret_cast<Bytes>(high), 0, 2, 4, 6, 8, 10, 12, 14,
                                 16, 18, 20, 22, 24, 26, 28, 30);
}

// Alpha 0..255 as a weight 0..256, so that 255 copies exactly.
std::uint16_t WeightOf(int alpha) { return static_cast<std::uint16_t>(alpha + (alpha >> 7)); }

Lanes Splat(std::uint16_t value) { return Lanes{} + value; }

// src * weight + dst * (256 - weight), per lane; the alpha lanes of the
// weight are 0, so the screen's top byte stays 0.
Lanes Mix(Lanes src, Lanes dst, Lanes weight) { return (src * weight + dst * (256 - weight)) >> 8; }

// The weight of each pixel of a half: its alpha lane times the span's weight.
Lanes PixelWeights(Lanes half, std::uint16_t spanWeight) {
  Lanes alpha = __builtin_shufflevector(half, half, 3, 3, 3, 3, 7, 7, 7, 7);
  Lanes scaled = (alpha * spanWeight) >> 8;
  return (scaled + (scaled >> 7)) & kColourLanes;
}

// Runs step(source bytes, screen bytes) -> screen bytes over the span, the
// last pixels through a small buffer.
template <class Step>
void ForEachStep(std::uint32_t* dst, const std::uint32_t* src, int count, Step step) {
  int i = 0;
  for (; i + kStep <= count; i += kStep) Store(dst + i, step(Load(src + i), Load(dst + i)));
  int rest = count - i;
  if (rest <= 0) return;
  std::uint32_t srcTail[kStep] = {};
  std::uint32_t dstTail[kStep] = {};
  std::memcpy(srcTail, src + i, rest * sizeof *src);
  std::memcpy(dstTail, dst + i, rest * sizeof *dst);
  Store(dstTail, step(Load(srcTail), Load(dstTail)));
  std::memcpy(dst + i, dstTail, rest * sizeof *dst);
}

}  // namespace

void CopySpan(std::uint32_t* dst, const std::uint32_t* src, int count) {
  for (int i = 0; i < count; ++i) dst[i] = src[i] & 0x00FFFFFF;
}

void BlendSpan(std::uint32_t* dst, const std::uint32_t* src, int count, int alpha) {
  Lanes weight = Splat(WeightOf(alpha)) & kColourLanes;
  ForEachStep(dst, src, count, [weight](Bytes s, Bytes d) {
    return Narrow(Mix(LowHalf(s), LowHalf(d), weight), Mix(HighHalf(s), HighHalf(d), weight));
  });
}

void BlendAlphaSpan(std::uint32_t* dst, const std::uint32_t* src, int count, int alpha) {
  std::uint16_t spanWeight = WeightOf(alpha);
  ForEachStep(dst, src, count, [spanWeight](Bytes s, Bytes d) {
    Lanes low = LowHalf(s);
    Lanes high = HighHalf(s);
    return Narrow(Mix(low, LowHalf(d), PixelWeights(low, spanWeight)),
                  Mix(high, HighHalf(d), PixelWeights(high, spanWeight)));
  });
}

void FillSpan(std::uint32_t* dst, int count, std::uint32_t colour, int alpha) {
  Lanes weight = Splat(WeightOf(alpha)) & kColourLanes;
  std::uint32_t colours[kStep] = {colour, colour, colour, colour};
  Lanes source = LowHalf(Load(colours)) * weight;
  Lanes keep = 256 - weight;
  ForEachStep(dst, dst, count, [source, keep](Bytes, Bytes d) {
    return Narrow((source + LowHalf(d) * keep) >> 8, (source + HighHalf(d) * keep) >> 8);
  });
}

}  // namespace vardel::graphics
