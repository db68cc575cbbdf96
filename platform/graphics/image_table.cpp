#include "platform/graphics/image_table.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_map>

#include "platform/platform.h"

namespace vardel::graphics {
namespace {

struct StoredImage {
  Image image;
  std::unique_ptr<const AlphaRuns> runs;  // once drawn with transparency
};

std::unordered_map<int, StoredImage> images;
int nextHandle = 1;

}  // namespace

int AddImage(Image image) {
  if (nextHandle == INT_MAX) return -1;
  int handle = nextHandle++;
  images.emplace(handle, StoredImage{std::move(image), nullptr});
  return handle;
}

const Image* FindImage(int handle) {
  auto found = images.find(handle);
  return found == images.end() ? nullptr : &found->second.image;
}

const AlphaRuns* FindAlphaRuns(int handle) {
  auto found = images.find(handle);
  if (found == images.end()) return nullptr;
  StoredImage& stored = found->second;
  if (!stored.runs) stored.runs = std::make_unique<const AlphaRuns>(stored.image);
  return stored.runs.get();
}

void ReleaseAllImages() { images.clear(); }

Image CutImage(const Image& image, int x, int y, int width, int height) {
  Image part(width, height, 0);
  for (int row = 0; row < height; ++row) {
    auto from = image.pixels.begin() + std::size_t(y + row) * image.width + x;
    std::copy_n(from, width, part.pixels.begin() + std::size_t(row) * width);
  }
  return part;
}

}  // namespace vardel::graphics

int ReleaseImage(int image, int) { return vardel::graphics::images.erase(image) ? 0 : -1; }
