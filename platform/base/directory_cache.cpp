#include "platform/base/directory_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/base/encoding.h"

namespace vardel {
namespace {

// A folder's modification time comes from a clock that may be coarse (a tick
// of the kernel, two seconds on FAT) or another machine's (a network share),
// so a change made just after a listing may leave it as it was. A listing is
// therefore kept only when the folder's entries had been left alone for this
// long before it was read; any later change then gives the folder another
// time. (The change time is compared, not waited for: setting a folder's
// times changes it.)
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

std::optional<FolderIdentity> IdentityOf(const std::string& folder) {
  struct stat status;
  if (stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
  return FolderIdentity{status.st_dev, status.st_ino, status.st_mtim, status.st_ctim};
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

std::optional<Listing> ReadListing(const std::string& folder, const FolderIdentity& identity) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return std::nullopt;
  Listing listing{identity, {}};
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") listing.names.emplace_back(Folded(name), name);
  }
  std::ranges::sort(listing.names);
  return listing;
}

bool SettledBefore(const FolderIdentity& identity, std::chrono::system_clock::time_point listed) {
  return identity.modified.tv_sec < std::chrono::system_clock::to_time_t(listed - kSettledFor);
}

class DirectoryCache {
 public:
  FolderEntry find(const std::string& folder, std::string_view name) {
    const std::optional<FolderIdentity> identity = IdentityOf(folder.empty() ? "." : folder);
    if (!identity) return {};
    std::lock_guard lock(mutex_);
    const auto kept = listings_.find(folder);
    if (kept != listings_.end() && kept->second.identity == *identity) return {true, kept->second.find(name)};
    const auto listed = std::chrono::system_clock::now();
    std::optional<Listing> listing = ReadListing(folder.empty() ? "." : folder, *identity);
    if (!listing) return {};
    FolderEntry found{true, listing->find(name)};
    if (SettledBefore(*identity, listed)) keep(folder, std::move(*listing));
    return found;
  }

 private:
  void keep(const std::string& folder, Listing listing) {
    if (listings_.size() >= kMostFoldersKept && !listings_.contains(folder)) listings_.clear();
    listings_.insert_or_assign(folder, std::move(listing));
  }

  std::mutex mutex_;
  std::unordered_map<std::string, Listing> listings_;
};

}  // namespace

FolderEntry FindFolderEntry(const std::string& folder, std::string_view name) {
  static DirectoryCache cache;
  return cache.find(folder, name);
}

}  // namespace vardel
