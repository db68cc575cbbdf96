// Span kernels of the canvas: one row of pixels at a time, four pixels per
// step, with no branch per pixel. Screen pixels are 0x00RRGGBB; source pixels
// are 0xAARRGGBB, the alpha byte read only where a kernel says so. An alpha
// argument runs from 0 (nothing changes) to 255 (an exact copy).
#pragma once

#include <cstdint>

namespace vardel::graphics {

// The colour of each source pixel, its alpha byte dropped.
void CopySpan(std::uint32_t* dst, const std::uint32_t* src, int count);
// Each source colour over the screen at one alpha for the whole span.
void BlendSpan(std::uint32_t* dst, const std::uint32_t* src, int count, int alpha);
// Each source colour over the screen at its own alpha times the given one.
void BlendAlphaSpan(std::uint32_t* dst, const std::uint32_t* src, int count, int alpha);
// One colour over the screen at one alpha.
void FillSpan(std::uint32_t* dst, int count, std::uint32_t colour, int alpha);

}  // namespace vardel::graphics
