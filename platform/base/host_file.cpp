#include "platform/base/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/base/host_path.h"

namespace vardel {
namespace {

// A named pipe would wait in open for a writer: nothing is waited for here.
UniqueDescriptor OpenWithoutWaiting(const HostPathLookup& lookup) {
  return UniqueDescriptor(openat(lookup.base(), lookup.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

// The kind of file is told by the descriptor itself, which no rename can
// change behind our back; a regular file is then read as usual.
std::optional<GameFile> AsRegularFile(UniqueDescriptor descriptor) {
  struct stat status;
  if (!descriptor || fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  // O_NONBLOCK is the only status flag it was opened with.
  if (fcntl(descriptor.get(), F_SETFL, 0) != 0) return std::nullopt;
  return GameFile{std::move(descriptor), status.st_size};
}

}  // namespace

std::optional<GameFile> OpenGameFileForReading(const char* sjisPath) {
  if (sjisPath == nullptr) return std::nullopt;
  const HostPathLookup lookup = LookUpHostPath(sjisPath);
  if (lookup.absent) return std::nullopt;
  return AsRegularFile(OpenWithoutWaiting(lookup));
}

std::size_t ReadAt(int descriptor, void* buffer, std::size_t count, std::int64_t offset) {
  auto* bytes = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = pread(descriptor, bytes + done, count - done, offset + static_cast<std::int64_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace vardel
