// The raw "BGRA" image format: a 16-byte header ("BGRA", u32 depth code
// 0x08080808 or 0x10101010, i32 width, i32 height) and then the rows, top
// first, of blue, green, red and alpha channels of 8 or 16 bits
// (little-endian, only the high byte used).
#pragma once

#include "platform/base/base.h"

// An ImageLoaderTable decoder: 0 with the image filled (32-bit pixels,
// alpha in the high byte; the caller owns the pixels), or -1, with the image
// untouched, when the stream holds no such image or it is damaged. Reads
// only through the stream's read; never seeks.
int DecodeBgraImage(LoaderStream* stream, GraphImage* image);
