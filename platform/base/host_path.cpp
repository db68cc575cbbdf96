#include "platform/base/host_path.h"

#include <algorithm>
#include <span>

#include "platform/base/directory_cache.h"
#include "platform/base/drive_root.h"
#include "platform/base/encoding.h"

namespace vardel {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  if (folder.back() == '/') return folder + std::string(name);
  return folder + "/" + std::string(name);
}

// Where the path starts and the names that follow, "." and ".." applied.
struct Route {
  std::string start;  // the drive root; or "", "..", "../.." from the working directory
  std::vector<std::string_view> names;
};

Route RouteOf(const GamePath& path) {
  Route route;
  int climbs = 0;
  for (const std::string& component : path.components) {
    if (component == ".") continue;
    if (component != "..") {
      route.names.emplace_back(component);
    } else if (!route.names.empty()) {
      route.names.pop_back();
    } else {
      ++climbs;
    }
  }
  if (path.absolute) {
    route.start = DriveRoot();
  } else if (climbs > 0) {
    const std::optional<int> depth = WorkingDirectoryDepth();
    if (depth) climbs = std::min(climbs, *depth);
    for (int climb = 0; climb < climbs; ++climb) route.start = Join(route.start, "..");
  }
  return route;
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

// The folders as written are tried first, as they nearly always are; only
// when they are not there is each looked for in turn.
HostPathLookup LookUpHostPath(const GamePath& path) {
  const Route route = RouteOf(path);
  if (route.names.empty()) return {route.start.empty() ? "." : route.start};
  const std::string_view last = route.names.back();
  const auto folders = std::span(route.names).first(route.names.size() - 1);
  std::string folder = route.start;
  for (std::string_view name : folders) folder = Join(folder, name);
  FolderEntry entry = FindFolderEntry(folder, last);
  if (!entry.listed) {
    folder = route.start;
    for (std::string_view name : folders) {
      folder = Join(folder, FindFolderEntry(folder, name).name.value_or(std::string(name)));
    }
    entry = FindFolderEntry(folder, last);
  }
  return {Join(folder, entry.name.value_or(std::string(last))), entry.listed && !entry.name};
}

}  // namespace vardel
