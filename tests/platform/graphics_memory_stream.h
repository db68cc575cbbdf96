// A LoaderStream over bytes in memory, with the file layer's rules: whole
// blocks only, and a block that does not fit sets the end flag.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/base/base.h"
#include "platform/graphics/image_convert.h"
#include "platform/graphics/image_loader.h"
#include "platform/platform.h"

namespace vardel::test {

struct MemoryFile {
  std::string bytes;
  std::size_t position = 0;
  bool ended = false;

  static MemoryFile* Of(FileHandle handle) { return reinterpret_cast<MemoryFile*>(handle); }

  static std::int64_t Tell(FileHandle handle) { return std::int64_t(Of(handle)->position); }

  static int Seek(FileHandle handle, std::int64_t offset, int origin) {
    MemoryFile* file = Of(handle);
    std::int64_t base = origin == 0 ? 0 : origin == 1 ? std::int64_t(file->position) : std::int64_t(file->bytes.size());
    std::int64_t target = base + offset;
    if (target < 0 || target > std::int64_t(file->bytes.size())) return -1;
    file->position = std::size_t(target);
    file->ended = false;
    return 0;
  }

  static std::int64_t Read(void* buffer, std::size_t size, std::size_t count, FileHandle handle) {
    MemoryFile* file = Of(handle);
    if (size == 0) return 0;
    std::size_t blocks = std::min(count, (file->bytes.size() - file->position) / size);
    if (blocks > 0) std::memcpy(buffer, file->bytes.data() + file->position, blocks * size);
    file->position += blocks * size;
    file->ended = blocks < count;
    return std::int64_t(blocks);
  }

  static int AtEnd(FileHandle handle) { return Of(handle)->ended ? -1 : 0; }
  static int Idle(FileHandle) { return 1; }
  static int Close(FileHandle) { return 0; }

  LoaderStream stream() { return {reinterpret_cast<FileHandle>(this), Tell, Seek, Read, AtEnd, Idle, Close}; }
};

// The file decoded through the loader table and kept the way a handle keeps it.
inline std::optional<graphics::Image> DecodeBytes(const std::string& bytes) {
  MemoryFile file{bytes};
  LoaderStream stream = file.stream();
  GraphImage graph{};
  if (LoadImageFromStream(&stream, &graph) != 0) return std::nullopt;
  std::optional<graphics::Image> image = graphics::ImageFromGraph(graph);
  FreeMemory(graph.pixels);
  return image;
}

}  // namespace vardel::test
