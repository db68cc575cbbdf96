// The platform's image loader: its decoders, tried in order.
#pragma once

#include "platform/base/base.h"

constexpr int kImageDecoderCount = 6;  // BMP, JPEG, PNG, BGRA, TGA, DDS
extern ImageDecoder ImageLoaderTable[kImageDecoderCount];

// Tries each decoder of the table in order on the stream rewound to its start.
int LoadImageFromStream(LoaderStream* stream, GraphImage* image);
