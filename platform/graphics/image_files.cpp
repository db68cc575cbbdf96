/*
 * Loads image files into the image table. DecodeImageFile opens the file through the active file
 * functions, runs the decoder table over it and converts the result. LoadImageTiles cuts one
 * decoded image into a grid of handles.
 */
#include <algorithm>
#include <mutex>
#include <optional>

#include "platform/backend.h"
#include "platform/graphics/decoder_support.h"
#include "platform/graphics/image_convert.h"
#include "platform/graphics/image_loader.h"
#include "platform/graphics/image_table.h"
#include "platform/platform.h"

namespace vardel::graphics {
namespace {

// Opens the file through the active file operations and decodes it by its
// content. Music streams read files from another thread, hence the lock.
std::optional<Image> DecodeImageFile(const char* path) {
  if (!path) return std::nullopt;
  std::lock_guard lock(PlatformLock());
  FileFunctionTable& files = ActiveFileFunctions();
  FileHandle file = files.open(path, 0, 1, 0);
  if (file == 0) return std::nullopt;
  LoaderStream stream{file, files.tell, files.seek, files.read, files.atEnd, files.idle, files.close};
  GraphImage graph{};
  int result = LoadImageFromStream(&stream, &graph);
  // The file is closed whether or not decoding succeeded.
  files.close(file);
  if (result != 0) return std::nullopt;
  // Owning the decoder's buffer here frees it when the function returns, after ImageFromGraph has
  // converted it.
  PixelBuffer owned(static_cast<std::uint8_t*>(graph.pixels));
  return ImageFromGraph(graph);
}

bool TilesFit(const Image& image, int count, int across, int down, int width, int height) {
  // Products are taken in 64 bits so they cannot overflow; the grid must hold count tiles and fit
  // inside the image.
  return count > 0 && across > 0 && down > 0 && width > 0 && height > 0 && count <= std::int64_t{across} * down &&
         std::int64_t{across} * width <= image.width && std::int64_t{down} * height <= image.height;
}

}  // namespace
}  // namespace vardel::graphics

using namespace vardel::graphics;

int LoadImageFile(const char* path, int) {
  std::optional<Image> image = DecodeImageFile(path);
  // AddImage itself may return -1 when no handle is left.
  return image ? AddImage(std::move(*image)) : -1;
}

int LoadImageTiles(const char* path, int count, int across, int down, int width, int height, int* handles, int) {
  if (!handles || count <= 0) return -1;
  std::optional<Image> image = DecodeImageFile(path);
  if (!image || !TilesFit(*image, count, across, down, width, height)) {
    // On failure every requested handle slot is set to -1.
    std::fill_n(handles, count, -1);
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    // Tiles run left to right, then down: with across 4 and width 32, tile 5 starts at x 32 and at
    // y one tile height.
    handles[i] = AddImage(CutImage(*image, i % across * width, i / across * height, width, height));
  }
  return 0;
}
