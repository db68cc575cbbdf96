// From what a decoder produced to the image kept behind a handle.
#pragma once

#include <optional>

#include "platform/base/base.h"
#include "platform/graphics/image_table.h"
#include "platform/platform.h"

namespace vardel::graphics {

// Any format of 2, 3 or 4 bytes a pixel with channel masks; nothing for a
// format or size it cannot take. The decoder's buffer stays the caller's.
std::optional<Image> ImageFromGraph(const GraphImage& graph);

}  // namespace vardel::graphics
