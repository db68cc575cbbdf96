#include "platform/backend.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/font.h"
#include "platform/graphics/glyph_cache.h"
#include "platform/graphics/image_table.h"

namespace vardel {

// Without a font the screens still draw, so only text is lost.
bool StartGraphics() {
  graphics::ResetCanvas();
  graphics::OpenDefaultFont();
  return true;
}

void StopGraphics() {
  graphics::ReleaseAllImages();
  graphics::ClearGlyphCache();
  graphics::CloseDefaultFont();
}

}  // namespace vardel
