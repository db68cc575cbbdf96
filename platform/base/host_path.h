// Paths as the game names them (Windows form or relative, Shift-JIS) and the
// file system's own paths (UTF-8, slashes).
#pragma once

#include <fcntl.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/drive_root.h"

namespace vardel {

struct GamePath {
  bool absolute = false;                // a drive letter or a leading separator: from the drive root
  std::vector<std::string> components;  // the file system's names, empty components left out
};

// A drive letter stands for the drive root, a backslash for a slash.
GamePath ParseGamePath(std::string_view sjisPath);

// Where a game path leads on the file system: a path relative to the drive
// root, held open while the path is used, or to the working directory.
//
// "." and ".." are resolved as Windows does, by the names alone: ".." takes
// the name before it away, and never climbs above the drive root (an
// absolute path starts there; a relative one, from the working directory,
// climbs no higher than the root either, and not at all from a working
// directory outside it). A relative path stays relative.
//
// Each name that exists as written is kept; one that does not is matched
// against its folder's entries without regard to ASCII case; one that
// matches nothing stays as written, so the result also names a file that is
// yet to be created.
struct HostPathLookup {
  HeldFolder root;      // none: from the working directory
  std::string path;     // "." for the folder itself
  bool absent = false;  // the last name's folder was listed and holds no such entry

  int base() const { return root ? root->get() : AT_FDCWD; }
};
HostPathLookup LookUpHostPath(const GamePath& path);
inline HostPathLookup LookUpHostPath(std::string_view sjisPath) { return LookUpHostPath(ParseGamePath(sjisPath)); }

}  // namespace vardel
