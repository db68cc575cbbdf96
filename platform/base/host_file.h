// Regular files of the game folder opened for reading, by a game path.
// Anything else that may stand at a path (a named pipe, a device, a folder)
// is refused without waiting, as a missing file is.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace vardel {

class UniqueDescriptor {
 public:
  UniqueDescriptor() = default;
  explicit UniqueDescriptor(int descriptor) : descriptor_(descriptor) {}
  UniqueDescriptor(UniqueDescriptor&& other) noexcept : descriptor_(other.release()) {}
  UniqueDescriptor& operator=(UniqueDescriptor&& other) noexcept {
    reset(other.release());
    return *this;
  }
  ~UniqueDescriptor() { reset(); }

  int get() const { return descriptor_; }
  explicit operator bool() const { return descriptor_ >= 0; }
  int release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
  }
  void reset(int descriptor = -1) {
    if (descriptor_ >= 0) close(descriptor_);
    descriptor_ = descriptor;
  }

 private:
  int descriptor_ = -1;
};

// A regular file open for reading, with the size it had when it was opened:
// the readers read no further, so a file that grows while it is read still
// comes to an end.
struct GameFile {
  UniqueDescriptor descriptor;
  std::int64_t size = 0;
};

// The regular file that the game path (Windows form or relative, Shift-JIS)
// names; nothing when there is none.
std::optional<GameFile> OpenGameFileForReading(const char* sjisPath);

// Up to `count` bytes from `offset` on; fewer only at the end of the file or
// on an error.
std::size_t ReadAt(int descriptor, void* buffer, std::size_t count, std::int64_t offset);

}  // namespace vardel
