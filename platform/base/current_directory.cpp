// The working directory as a Windows path on drive Z:, whose root is the
// drive root (the game folder while the platform runs).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/base.h"
#include "platform/base/drive_root.h"
#include "platform/base/encoding.h"
#include "platform/base/host_path.h"

namespace {

// Empty when the working directory lies outside the drive root.
std::string WindowsFormOfWorkingDirectory() {
  const std::optional<std::vector<std::string>> below = vardel::WorkingDirectoryBelowDriveRoot();
  if (!below) return {};
  std::string sjis = "Z:";
  if (below->empty()) sjis += '\\';
  for (const std::string& name : *below) sjis += '\\' + vardel::HostNameToSjis(name);
  return sjis;
}

// Said once for each folder: from then on its files are looked for loose.
void SayTooLong(const std::string& folder, unsigned length) {
  static std::mutex sayingMutex;
  static std::string said;
  std::lock_guard lock(sayingMutex);
  if (folder == said) return;
  said = folder;
  std::fprintf(stderr,
               "vardel: the working directory's Windows-form path is %zu bytes long, more than the %u bytes "
               "the file layer takes: archives below it are not looked for\n",
               folder.size(), length - 1);
}

}  // namespace

unsigned GetCurrentDirectoryA(unsigned length, char* buffer) {
  const std::string folder = WindowsFormOfWorkingDirectory();
  if (folder.empty()) return 0;
  const auto size = static_cast<unsigned>(folder.size());
  if (buffer == nullptr || size >= length) {
    if (buffer != nullptr && length > 0) SayTooLong(folder, length);
    return size + 1;
  }
  std::memcpy(buffer, folder.c_str(), size + 1);
  return size;
}

int SetCurrentDirectoryA(const char* path) {
  if (path == nullptr) return 0;
  const vardel::HostPathLookup folder = vardel::LookUpHostPath(path);
  const vardel::UniqueDescriptor opened(openat(folder.base(), folder.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  // A folder held open may have been removed since (the drive root itself):
  // such a folder is entered no more than one that was never there.
  struct stat status;
  if (!opened || fstat(opened.get(), &status) != 0 || status.st_nlink == 0) return 0;
  return fchdir(opened.get()) == 0 ? 1 : 0;
}
