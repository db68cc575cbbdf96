// One image decoder of ImageLoaderTable over the input, or the whole chain of
// them (LoadImageFromStream). VARDEL_FUZZ_DECODER names it: each is a target
// of its own, with its own seeds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "archive/bgra_image.h"
#include "fuzz/support/fuzz_support.h"
#include "platform/graphics/decoders.h"
#include "platform/graphics/image_loader.h"

using namespace vardel::graphics;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vardel::fuzz::DecodeImage(VARDEL_FUZZ_DECODER, std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
