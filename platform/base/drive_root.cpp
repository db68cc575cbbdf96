#include "platform/base/drive_root.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string_view>

namespace vardel {
namespace {

struct FolderId {
  dev_t device;
  ino_t inode;
  bool operator==(const FolderId&) const = default;
};

std::optional<FolderId> IdOf(int descriptor) {
  struct stat status;
  if (fstat(descriptor, &status) != 0) return std::nullopt;
  return FolderId{status.st_dev, status.st_ino};
}

UniqueDescriptor OpenFolder(int base, const char* path) {
  return UniqueDescriptor(openat(base, path, O_PATH | O_DIRECTORY | O_CLOEXEC));
}

struct Root {
  HeldFolder folder;
  std::optional<FolderId> id;
  bool fileSystemRoot = true;
};

Root RootAt(UniqueDescriptor folder, bool fileSystemRoot) {
  const std::optional<FolderId> id = IdOf(folder.get());
  return {std::make_shared<const UniqueDescriptor>(std::move(folder)), id, fileSystemRoot};
}

std::mutex rootMutex;

Root& CurrentRoot() {
  static Root root = RootAt(OpenFolder(AT_FDCWD, "/"), true);
  return root;
}

Root CopyOfRoot() {
  std::lock_guard lock(rootMutex);
  return CurrentRoot();
}

void SetRoot(Root root) {
  std::lock_guard lock(rootMutex);
  CurrentRoot() = std::move(root);
}

// Climbs from the working directory towards the file system's root, handing
// each folder's parent and the folder to `step`, until the drive root is
// reached (true) or `step` refuses (false). Folders are told apart by their
// identity alone, so no rename or depth can mislead the climb.
bool ClimbToDriveRoot(const FolderId& root, const std::function<bool(int parent, const FolderId& child)>& step) {
  struct stat status;
  if (stat(".", &status) == 0 && FolderId{status.st_dev, status.st_ino} == root) return true;
  UniqueDescriptor here = OpenFolder(AT_FDCWD, ".");
  std::optional<FolderId> id = IdOf(here.get());
  while (id && *id != root) {
    UniqueDescriptor parent = OpenFolder(here.get(), "..");
    const std::optional<FolderId> parentId = IdOf(parent.get());
    if (!parentId || *parentId == *id || !step(parent.get(), *id)) return false;
    here = std::move(parent);
    id = parentId;
  }
  return id.has_value();
}

bool IsFolder(int parent, const char* name, const FolderId& folder) {
  struct stat status;
  return fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) == 0 && FolderId{status.st_dev, status.st_ino} == folder;
}

// The name under which `parent` holds `child`. An entry's inode number in a
// listing is that of the folder beneath a mount point, so when none matches,
// every entry is looked at.
std::optional<std::string> NameOfChild(int parent, const FolderId& child) {
  const FolderListing dir = OpenFolderListing(parent, ".");
  if (!dir) return std::nullopt;
  for (const bool byInode : {true, false}) {
    rewinddir(dir.get());
    while (const dirent* entry = readdir(dir.get())) {
      const std::string_view name = entry->d_name;
      if (name == "." || name == ".." || (byInode && entry->d_ino != child.inode)) continue;
      if (IsFolder(parent, entry->d_name, child)) return std::string(name);
    }
  }
  return std::nullopt;
}

// How many folders the working directory lies below `root`.
std::optional<int> DepthBelow(const FolderId& root) {
  int depth = 0;
  const bool below = ClimbToDriveRoot(root, [&](int, const FolderId&) {
    ++depth;
    return true;
  });
  if (!below) return std::nullopt;
  return depth;
}

// Below the file system's root the kernel names the working directory.
std::optional<std::vector<std::string>> NamesFromTheFileSystemRoot() {
  const std::unique_ptr<char, decltype(&std::free)> folder(getcwd(nullptr, 0), std::free);
  if (!folder || folder.get()[0] != '/') return std::nullopt;
  std::vector<std::string> names;
  std::string_view rest = folder.get();
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('/'), rest.size());
    if (end > 0) names.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return names;
}

}  // namespace

HeldFolder DriveRoot() { return CopyOfRoot().folder; }

bool HoldWorkingDirectoryAsDriveRoot() {
  UniqueDescriptor folder = OpenFolder(AT_FDCWD, ".");
  if (!folder) return false;
  SetRoot(RootAt(std::move(folder), false));
  return true;
}

void ReleaseDriveRoot() { SetRoot(RootAt(OpenFolder(AT_FDCWD, "/"), true)); }

std::optional<int> WorkingDirectoryDepth() {
  const Root root = CopyOfRoot();
  if (!root.id) return std::nullopt;
  return DepthBelow(*root.id);
}

std::optional<std::vector<std::string>> WorkingDirectoryBelowDriveRoot() {
  const Root root = CopyOfRoot();
  if (root.fileSystemRoot) return NamesFromTheFileSystemRoot();
  if (!root.id) return std::nullopt;
  // Names are looked for only once the root is known to lie above.
  const std::optional<int> depth = DepthBelow(*root.id);
  if (!depth) return std::nullopt;
  std::vector<std::string> names;
  if (*depth == 0) return names;
  const bool named = ClimbToDriveRoot(*root.id, [&](int parent, const FolderId& child) {
    std::optional<std::string> name = NameOfChild(parent, child);
    if (name) names.push_back(std::move(*name));
    return name.has_value();
  });
  if (!named) return std::nullopt;
  std::ranges::reverse(names);
  return names;
}

}  // namespace vardel
