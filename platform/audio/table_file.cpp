/*
 * Wraps a handle from the file-function table active at construction, and takes the platform lock
 * on every call. A null path or a failed open leaves handle 0, and then reads give 0, seeks fail
 * and tell gives -1.
 */
#include "platform/audio/table_file.h"

#include <mutex>

#include "platform/backend.h"

namespace vardel {

TableFile::TableFile(const char* path) {
  std::lock_guard lock(PlatformLock());
  files_ = ActiveFileFunctions();
  if (path != nullptr) handle_ = files_.open(path, 0, 1, 0);
}

TableFile::~TableFile() { close(); }

std::size_t TableFile::read(void* buffer, std::size_t bytes) {
  std::lock_guard lock(PlatformLock());
  if (!isOpen()) return 0;
  const std::int64_t read = files_.read(buffer, 1, bytes, handle_);
  return read > 0 ? static_cast<std::size_t>(read) : 0;
}

bool TableFile::seek(std::int64_t offset, int origin) {
  std::lock_guard lock(PlatformLock());
  return isOpen() && files_.seek(handle_, offset, origin) == 0;
}

std::int64_t TableFile::tell() {
  std::lock_guard lock(PlatformLock());
  return isOpen() ? files_.tell(handle_) : -1;
}

// The size is measured by seeking to the end and then back, so later reads go on where they were;
// -1 if any step fails.
std::int64_t TableFile::size() {
  std::lock_guard lock(PlatformLock());
  const std::int64_t position = tell();
  if (position < 0 || !seek(0, 2)) return -1;
  const std::int64_t end = tell();
  return seek(position, 0) ? end : -1;
}

void TableFile::close() {
  std::lock_guard lock(PlatformLock());
  if (isOpen()) files_.close(handle_);
  // Setting the handle to 0 makes a second close, as from the destructor, do nothing.
  handle_ = 0;
}

}  // namespace vardel
