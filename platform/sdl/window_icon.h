// The window icon of resource 101, drawn in code.
#pragma once

#include <SDL.h>

#include <memory>

namespace vardel {

constexpr int kPlayerIconResource = 101;

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePointer = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The icon of a resource number; none for a number without an icon.
SurfacePointer MakeWindowIcon(int resourceId);

}  // namespace vardel
