// Paths as the game names them (Windows form or relative, Shift-JIS) and the
// file system's own paths (UTF-8, slashes).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vardel {

struct GamePath {
  bool absolute = false;                // a drive letter or a leading separator: from the drive root
  std::vector<std::string> components;  // the file system's names, empty components left out
};

// A drive letter stands for the drive root, a backslash for a slash.
GamePath ParseGamePath(std::string_view sjisPath);

// Both resolve "." and ".." as Windows does, by the names alone: ".." takes
// the name before it away, and never climbs above the drive root (an
// absolute path starts there; a relative one, from the working directory,
// climbs no higher than the root either). A relative path stays relative.
//
// Each name that exists as written is kept; one that does not is matched
// against its folder's entries without regard to ASCII case; one that
// matches nothing stays as written, so the result also names a file that is
// yet to be created.
struct HostPathLookup {
  std::string path;
  bool absent = false;  // the last name's folder was listed and holds no such entry
};
HostPathLookup LookUpHostPath(const GamePath& path);
inline std::string ResolveHostPath(const GamePath& path) { return LookUpHostPath(path).path; }

inline std::string HostPath(std::string_view sjisPath) { return ResolveHostPath(ParseGamePath(sjisPath)); }

}  // namespace vardel
