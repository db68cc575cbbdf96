#include "platform/base/drive_root.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace vardel {
namespace {

std::mutex rootMutex;
std::string root = "/";

}  // namespace

std::string DriveRoot() {
  std::lock_guard lock(rootMutex);
  return root;
}

void SetDriveRoot(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::lock_guard lock(rootMutex);
  root = folder.empty() ? "/" : std::move(folder);
}

std::optional<std::string> BelowDriveRoot(std::string_view path) {
  const std::string top = DriveRoot();
  if (top == "/") {
    if (!path.starts_with('/')) return std::nullopt;
    path.remove_prefix(1);
    return std::string(path);
  }
  if (!path.starts_with(top)) return std::nullopt;
  path.remove_prefix(top.size());
  if (path.empty()) return std::string();
  if (path.front() != '/') return std::nullopt;
  return std::string(path.substr(1));
}

std::optional<std::string> WorkingDirectory() {
  const std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), std::free);
  if (!folder) return std::nullopt;
  return std::string(folder.get());
}

std::optional<int> WorkingDirectoryDepth() {
  const std::optional<std::string> folder = WorkingDirectory();
  if (!folder) return std::nullopt;
  const std::optional<std::string> below = BelowDriveRoot(*folder);
  if (!below) return std::nullopt;
  if (below->empty()) return 0;
  return static_cast<int>(std::ranges::count(*below, '/')) + 1;
}

}  // namespace vardel
