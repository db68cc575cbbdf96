/*
 * Turns a game path into a file-system path in two steps. ParseGamePath converts the name, splits
 * it into components and notes whether it starts at the drive root. LookUpHostPath first reduces
 * "." and ".." through RouteOf, then matches the remaining names against folder listings. The
 * result keeps the drive-root folder held so that its path can be used relative to it.
 */
#include "platform/base/host_path.h"

#include <algorithm>
#include <span>

#include "platform/base/directory_cache.h"
#include "platform/base/drive_root.h"
#include "platform/base/encoding.h"

namespace vardel {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// An empty folder yields the name alone, so a route from the working directory gets no leading
// slash.
std::string Join(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return folder + "/" + std::string(name);
}

// Where the path starts and the names that follow, "." and ".." applied.
struct Route {
  HeldFolder root;    // none: from the working directory
  std::string start;  // "", or "..", "../.." from the working directory
  std::vector<std::string_view> names;
};

Route RouteOf(const GamePath& path) {
  Route route;
  // Counts each ".." that has no name left to remove; for example, "a/../../b" leaves names [b]
  // and one climb.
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
  // On an absolute path the leftover climbs are dropped, so the route stays at the drive root.
  if (path.absolute) {
    route.root = DriveRoot();
  } else if (climbs > 0) {
    // Caps climbs at the working directory's depth below the root, and at 0 when that depth is
    // unknown; at depth 1, "../../x" starts from "..".
    climbs = std::min(climbs, WorkingDirectoryDepth().value_or(0));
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
  // Any drive letter leads to the same root; the "X:" is removed, so a following slash is seen as
  // the separator.
  if (rest.size() >= 2 && IsAsciiLetter(rest[0]) && rest[1] == ':') {
    path.absolute = true;
    rest.remove_prefix(2);
  }
  if (!rest.empty() && rest.front() == '/') path.absolute = true;
  while (!rest.empty()) {
    // When no slash is left, find gives npos and min turns it into the end of the rest.
    const std::size_t end = std::min(rest.find('/'), rest.size());
    // Empty components, as from "a//b" or a trailing slash, are skipped.
    if (end > 0) path.components.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return path;
}

// The folders as written are tried first, as they nearly always are; only
// when they are not there is each looked for in turn.
HostPathLookup LookUpHostPath(const GamePath& path) {
  Route route = RouteOf(path);
  // With no names left, the result is the start folder itself: "." or the run of "..".
  HostPathLookup found{std::move(route.root), route.start.empty() ? "." : route.start};
  if (route.names.empty()) return found;
  const int base = found.base();
  const std::string_view last = route.names.back();
  const auto folders = std::span(route.names).first(route.names.size() - 1);
  std::string folder = route.start;
  for (std::string_view name : folders) folder = Join(folder, name);
  // A single listing of the last name's folder as written; FindFolderEntry's listed flag tells
  // whether that folder could be listed at all.
  FolderEntry entry = FindFolderEntry(base, folder, last);
  if (!entry.listed) {
    folder = route.start;
    for (std::string_view name : folders) {
      // A folder name that matches no entry keeps its spelling, so a later folder is still looked
      // for under it.
      folder = Join(folder, FindFolderEntry(base, folder, name).name.value_or(std::string(name)));
    }
    entry = FindFolderEntry(base, folder, last);
  }
  found.path = Join(folder, entry.name.value_or(std::string(last)));
  // Set only when the folder was listed and held no match; an unlistable folder leaves absent
  // false.
  found.absent = entry.listed && !entry.name;
  return found;
}

}  // namespace vardel
