// File descriptors and folder listings that are closed when their owner goes.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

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

using FolderListing = std::unique_ptr<DIR, int (*)(DIR*)>;

// The folder at `path` relative to the open folder `base`, opened for
// listing; empty when it is no folder or cannot be read. Whatever else stands
// there is not waited on.
inline FolderListing OpenFolderListing(int base, const char* path) {
  UniqueDescriptor opened(openat(base, path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
  FolderListing listing(opened ? fdopendir(opened.get()) : nullptr, closedir);
  if (listing) opened.release();
  return listing;
}

}  // namespace vardel
