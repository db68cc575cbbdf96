#include "platform/base/directory_cache.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/encoding.h"
#include "platform/base/file_descriptors.h"

namespace vardel {
namespace {

// A folder's times come from a clock that may be coarse (a tick of the
// kernel, a second on some file systems, two on FAT) or another machine's (a
// network share), so a change made just after a listing may leave them as
// they were. A listing is therefore kept only when neither time had moved for
// this long before it was read: any later change then gives the folder
// another change time. The modification time alone would not do, as tools
// set it back (cp -a, rsync -a, tar, touch -r); the change time follows every
// change, the setting of the times included.
constexpr std::chrono::seconds kSettledFor{5};
constexpr std::size_t kMostFoldersKept = 128;

struct FolderIdentity {
  dev_t device;
  ino_t inode;
  timespec modified;
  timespec changed;

  bool operator==(const FolderIdentity& other) const {
    return device == other.device && inode == other.inode && Same(modified, other.modified) &&
           Same(changed, other.changed);
  }
  static bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }
};

std::optional<FolderIdentity> IdentityOf(const struct stat& status) {
  if (!S_ISDIR(status.st_mode)) return std::nullopt;
  return FolderIdentity{status.st_dev, status.st_ino, status.st_mtim, status.st_ctim};
}

std::optional<FolderIdentity> IdentityOf(int base, const char* folder) {
  struct stat status;
  if (fstatat(base, folder, &status, 0) != 0) return std::nullopt;
  return IdentityOf(status);
}

std::string Folded(std::string_view name) {
  std::string folded(name);
  std::ranges::transform(folded, folded.begin(), FoldAsciiCase);
  return folded;
}

// The names in the order of their case-folded form, then of their bytes, so
// that the first of a folded name is the one a lookup hands out.
struct Listing {
  FolderIdentity identity;
  std::vector<std::pair<std::string, std::string>> names;  // folded, as on disk

  std::optional<std::string> find(std::string_view name) const {
    const std::string folded = Folded(name);
    auto match = std::ranges::lower_bound(names, folded, {}, &std::pair<std::string, std::string>::first);
    const auto first = match;
    for (; match != names.end() && match->first == folded; ++match) {
      if (match->second == name) return match->second;
    }
    if (first != names.end() && first->first == folded) return first->second;
    return std::nullopt;
  }
};

// The listing and its identity are read from the one folder opened.
std::optional<Listing> ReadListing(int base, const char* folder) {
  const FolderListing dir = OpenFolderListing(base, folder);
  struct stat status;
  if (!dir || fstat(dirfd(dir.get()), &status) != 0) return std::nullopt;
  const std::optional<FolderIdentity> identity = IdentityOf(status);
  if (!identity) return std::nullopt;
  Listing listing{*identity, {}};
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") listing.names.emplace_back(Folded(name), name);
  }
  std::ranges::sort(listing.names);
  return listing;
}

bool SettledBefore(const FolderIdentity& identity, std::chrono::system_clock::time_point listed) {
  const std::time_t settled = std::chrono::system_clock::to_time_t(listed - kSettledFor);
  return identity.modified.tv_sec < settled && identity.changed.tv_sec < settled;
}

class DirectoryCache {
 public:
  FolderEntry find(int base, const std::string& folder, std::string_view name) {
    const char* path = folder.empty() ? "." : folder.c_str();
    const std::optional<FolderIdentity> identity = IdentityOf(base, path);
    if (!identity) return {};
    const std::string key = std::to_string(base) + ':' + folder;
    std::lock_guard lock(mutex_);
    const auto kept = listings_.find(key);
    if (kept != listings_.end() && kept->second.identity == *identity) return {true, kept->second.find(name)};
    const auto listed = std::chrono::system_clock::now();
    std::optional<Listing> listing = ReadListing(base, path);
    if (!listing) return {};
    FolderEntry found{true, listing->find(name)};
    if (SettledBefore(listing->identity, listed)) keep(key, std::move(*listing));
    return found;
  }

 private:
  void keep(const std::string& key, Listing listing) {
    if (listings_.size() >= kMostFoldersKept && !listings_.contains(key)) listings_.clear();
    listings_.insert_or_assign(key, std::move(listing));
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Listing> listings_;
};

}  // namespace

FolderEntry FindFolderEntry(int base, const std::string& folder, std::string_view name) {
  static DirectoryCache cache;
  return cache.find(base, folder, name);
}

}  // namespace vardel
