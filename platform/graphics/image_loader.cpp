/*
 * Lists the image decoders in the order they are tried, so the first decoder to accept a stream
 * decides its format.
 */
#include "platform/graphics/image_loader.h"

#include "archive/bgra_image.h"
#include "platform/graphics/decoders.h"

using namespace vardel::graphics;

ImageDecoder ImageLoaderTable[kImageDecoderCount] = {
    DecodeBmpImage, DecodeJpegImage, DecodePngImage, DecodeBgraImage, DecodeTgaImage, DecodeDdsImage,
};

int LoadImageFromStream(LoaderStream* stream, GraphImage* image) {
  for (ImageDecoder decode : ImageLoaderTable) {
    // A missing entry or a stream that cannot rewind skips that decoder rather than ending the
    // search.
    if (!decode || stream->seek(stream->file, 0, 0) != 0) continue;
    if (decode(stream, image) == 0) return 0;
  }
  return -1;
}
