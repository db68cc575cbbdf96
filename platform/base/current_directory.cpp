// The working directory as a Windows path on drive Z:, whose root is the
// drive root (the game folder while the platform runs).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/base.h"
#include "platform/base/drive_root.h"
#include "platform/base/encoding.h"
#include "platform/base/host_path.h"

namespace {

// Empty when the working directory lies outside the drive root.
std::string WindowsFormOfWorkingDirectory() {
  const std::optional<std::string> folder = vardel::WorkingDirectory();
  const std::optional<std::string> below = folder ? vardel::BelowDriveRoot(*folder) : std::nullopt;
  if (!below) return {};
  std::string sjis = "Z:\\" + vardel::HostNameToSjis(*below);
  // A slash is never the second byte of a double-byte character.
  std::ranges::replace(sjis, '/', '\\');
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
  return chdir(vardel::HostPath(path).c_str()) == 0 ? 1 : 0;
}
