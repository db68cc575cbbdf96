// The working directory as a Windows path on drive Z:.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/base/base.h"
#include "platform/base/encoding.h"
#include "platform/base/host_path.h"

namespace {

std::string WindowsFormOfWorkingDirectory() {
  const std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), std::free);
  if (!folder) return {};
  std::string sjis = "Z:" + vardel::HostNameToSjis(folder.get());
  // A slash is never the second byte of a double-byte character.
  std::ranges::replace(sjis, '/', '\\');
  return sjis;
}

}  // namespace

unsigned GetCurrentDirectoryA(unsigned length, char* buffer) {
  const std::string folder = WindowsFormOfWorkingDirectory();
  if (folder.empty()) return 0;
  const auto size = static_cast<unsigned>(folder.size());
  if (buffer == nullptr || size >= length) return size + 1;
  std::memcpy(buffer, folder.c_str(), size + 1);
  return size;
}

int SetCurrentDirectoryA(const char* path) {
  if (path == nullptr) return 0;
  return chdir(vardel::HostPath(path).c_str()) == 0 ? 1 : 0;
}
