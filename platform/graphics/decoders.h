// The image decoders of ImageLoaderTable. Each reads only through the
// stream, returns 0 with the GraphImage filled (pixels from AllocateMemory)
// or -1, leaving the GraphImage as it was, when the data is not its format
// or is damaged.
#pragma once

#include "platform/base/base.h"
#include "platform/platform.h"

namespace vardel::graphics {

int DecodeBmpImage(LoaderStream* stream, GraphImage* image);
int DecodeJpegImage(LoaderStream* stream, GraphImage* image);
int DecodePngImage(LoaderStream* stream, GraphImage* image);
int DecodeTgaImage(LoaderStream* stream, GraphImage* image);
int DecodeDdsImage(LoaderStream* stream, GraphImage* image);

}  // namespace vardel::graphics
