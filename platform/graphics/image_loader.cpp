#include "archive/archive.h"
#include "platform/graphics/decoders.h"
#include "platform/platform.h"

using namespace vardel::graphics;

ImageDecoder ImageLoaderTable[kImageDecoderCount] = {
    DecodeBmpImage, DecodeJpegImage, DecodePngImage, DecodeBgraImage, DecodeTgaImage, DecodeDdsImage,
};

int LoadImageFromStream(LoaderStream* stream, GraphImage* image) {
  for (ImageDecoder decode : ImageLoaderTable) {
    if (!decode || stream->seek(stream->file, 0, 0) != 0) continue;
    if (decode(stream, image) == 0) return 0;
  }
  return -1;
}

int SetTrueColourFormat(GraphImage* image) {
  image->format = ColourFormat{
      .bitsPerPixel = 24,
      .bytesPerPixel = 3,
      .redBits = 8, .redShift = 16, .redMask = 0x00FF0000,
      .greenBits = 8, .greenShift = 8, .greenMask = 0x0000FF00,
      .blueBits = 8, .blueShift = 0, .blueMask = 0x000000FF,
      .alphaBits = 0, .alphaShift = 0, .alphaMask = 0,
  };
  return 0;
}
