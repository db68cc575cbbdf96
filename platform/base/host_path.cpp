#include "platform/base/host_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/base/encoding.h"

namespace vardel {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return FoldAsciiCase(x) == FoldAsciiCase(y); });
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// The entry of `folder` that equals `name` but for ASCII case; the first in
// byte order when several do.
std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view entryName = entry->d_name;
    if (EqualIgnoringAsciiCase(entryName, name) && (!best || entryName < *best)) best = std::string(entryName);
  }
  return best;
}

}  // namespace

GamePath ParseGamePath(std::string_view sjisPath) {
  std::string hostPath = SjisToHostName(sjisPath);
  std::ranges::replace(hostPath, '\\', '/');
  std::string_view rest = hostPath;
  GamePath path;
  if (rest.size() >= 2 && IsAsciiLetter(rest[0]) && rest[1] == ':') {
    path.absolute = true;
    rest.remove_prefix(2);
  }
  if (!rest.empty() && rest.front() == '/') path.absolute = true;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('/'), rest.size());
    if (end > 0) path.components.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return path;
}

std::string ResolveHostPath(const GamePath& path) {
  std::string resolved = path.absolute ? "/" : "";
  for (const std::string& component : path.components) {
    const std::string asWritten = Join(resolved, component);
    if (component == "." || component == ".." || Exists(asWritten)) {
      resolved = asWritten;
    } else {
      resolved = Join(resolved, FindIgnoringCase(resolved, component).value_or(component));
    }
  }
  return resolved;
}

}  // namespace vardel
