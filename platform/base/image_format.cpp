// The true-colour format and the size limits every image decoder keeps to.
#include "platform/base/base.h"

int SetTrueColourFormat(GraphImage* image) {
  image->format = ColourFormat{
      .bitsPerPixel = 24,
      .bytesPerPixel = 3,
      .redBits = 8,
      .redShift = 16,
      .redMask = 0x00FF0000,
      .greenBits = 8,
      .greenShift = 8,
      .greenMask = 0x0000FF00,
      .blueBits = 8,
      .blueShift = 0,
      .blueMask = 0x000000FF,
      .alphaBits = 0,
      .alphaShift = 0,
      .alphaMask = 0,
  };
  return 0;
}

namespace vardel {

bool AcceptableSize(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

}  // namespace vardel
