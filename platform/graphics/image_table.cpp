#include "platform/graphics/image_table.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

namespace vardel::graphics {
namespace {

struct StoredImage {
  Image image;
  std::unique_ptr<const AlphaRuns> runs;  // once drawn with transparency
};

std::unordered_map<int, StoredImage> images;
int nextHandle = 1;

// The pixels of large images released lately, for the next images of about
// their size: freed, they would go back to the system, and a new image would
// take every page of them back one fault at a time (a script hides a
// picture and shows the next one).
constexpr std::size_t kSmallestKept = std::size_t{1} << 16;  // pixels; smaller ones reuse the heap at no cost
constexpr std::size_t kMostKept = 4;
std::vector<std::vector<std::uint32_t>> released;

void KeepPixels(std::vector<std::uint32_t> pixels) {
  if (pixels.capacity() < kSmallestKept) return;
  if (released.size() == kMostKept) released.erase(released.begin());
  released.push_back(std::move(pixels));
}

// The smallest kept buffer that holds the pixels without wasting more than
// their own size again.
std::vector<std::uint32_t> TakePixels(std::size_t count) {
  auto fits = [count](const std::vector<std::uint32_t>& kept) {
    return kept.capacity() >= count && kept.capacity() <= 2 * count;
  };
  auto best = released.end();
  for (auto kept = released.begin(); kept != released.end(); ++kept) {
    if (fits(*kept) && (best == released.end() || kept->capacity() < best->capacity())) best = kept;
  }
  if (best == released.end()) return std::vector<std::uint32_t>(count);
  std::vector<std::uint32_t> pixels = std::move(*best);
  released.erase(best);
  pixels.resize(count);
  return pixels;
}

}  // namespace

Image NewImage(int width, int height) {
  Image image;
  image.width = width;
  image.height = height;
  image.pixels = TakePixels(std::size_t(width) * std::size_t(height));
  return image;
}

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

void ReleaseAllImages() {
  images.clear();
  released.clear();
}

Image CutImage(const Image& image, int x, int y, int width, int height) {
  Image part = NewImage(width, height);
  for (int row = 0; row < height; ++row) {
    auto from = image.pixels.begin() + std::size_t(y + row) * image.width + x;
    std::copy_n(from, width, part.pixels.begin() + std::size_t(row) * width);
  }
  return part;
}

}  // namespace vardel::graphics

int ReleaseImage(int image, int) {
  using namespace vardel::graphics;
  auto found = images.find(image);
  if (found == images.end()) return -1;
  KeepPixels(std::move(found->second.image.pixels));
  images.erase(found);
  return 0;
}
