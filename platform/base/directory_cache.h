// Names of the file system's folders, looked up without regard to ASCII case.
// A folder's listing is kept while the folder stays as it was: every lookup
// first checks the folder's identity and times, so an entry that was added,
// removed or renamed since is noticed at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vardel {

struct FolderEntry {
  bool listed = false;              // the folder exists and could be listed
  std::optional<std::string> name;  // the entry found, when one was
};

// The entry named `name` of the folder at `folder` relative to the open folder
// `base` (AT_FDCWD: the working directory; `folder` "": `base` itself):
// `name` itself when the folder holds it, else the entry that equals it but
// for ASCII case (the first in byte order when several do).
FolderEntry FindFolderEntry(int base, const std::string& folder, std::string_view name);

}  // namespace vardel
