// Listings of the file system's folders, with the names in Shift-JIS.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/base.h"
#include "platform/base/encoding.h"
#include "platform/base/file_descriptors.h"
#include "platform/base/host_path.h"
#include "platform/base/name_pattern.h"

namespace {

// Holds every matching entry, gathered at find-first; next indexes the one to hand out. The
// FindHandle is a pointer to it.
struct PlainListing {
  std::vector<FileInfoRecord> entries;
  std::size_t next = 0;
};

constexpr std::int64_t kFileTimeTicksPerSecond = 10'000'000;
constexpr std::int64_t kFileTimeSecondsBeforeUnix = 11'644'473'600;  // 1601-01-01 to 1970-01-01

FileDateRecord LocalDate(std::int64_t unixSeconds) {
  const std::time_t seconds = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  // When the time cannot be converted, the date is all zero.
  if (localtime_r(&seconds, &local) == nullptr) return {};
  // tm counts years from 1900 and months from 0, so both are shifted to calendar numbers.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// Cut to the record's 259 bytes without splitting a double-byte character.
void SetName(FileInfoRecord& info, std::string_view sjisName) {
  // Stops before any character whose end would reach sizeof info.name, so one byte is always left
  // for the terminating NUL.
  std::size_t length = 0;
  while (length < sjisName.size()) {
    const std::size_t next = length + (vardel::IsSjisLeadByte(static_cast<unsigned char>(sjisName[length])) ? 2 : 1);
    if (next >= sizeof info.name) break;
    length = next;
  }
  std::memcpy(info.name, sjisName.data(), length);
  info.name[length] = '\0';
}

bool Describe(int folder, const char* hostName, std::string_view sjisName, FileInfoRecord& info) {
  struct statx status;
  // With flags 0 a symbolic link is followed and described by its target; an entry statx cannot
  // describe is left out of the listing.
  if (statx(folder, hostName, 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) return false;
  info = {};
  SetName(info, sjisName);
  info.directory = S_ISDIR(status.stx_mode) ? 1 : 0;
  // The 64-bit size is split into 32-bit halves.
  info.sizeLow = static_cast<std::uint32_t>(status.stx_size);
  info.sizeHigh = static_cast<std::uint32_t>(status.stx_size >> 32);
  info.lastWrite = LocalDate(status.stx_mtime.tv_sec);
  // The birth time is used where the file system reports it; otherwise the modification time
  // stands in for the creation date.
  const bool knowsBirth = (status.stx_mask & STATX_BTIME) != 0;
  info.creation = LocalDate(knowsBirth ? status.stx_btime.tv_sec : status.stx_mtime.tv_sec);
  return true;
}

// Takes the path by value, drops its last component (the name pattern) and looks up the folder;
// with no folder left, LookUpHostPath yields ".".
vardel::FolderListing OpenFolderOf(vardel::GamePath path) {
  path.components.pop_back();
  const vardel::HostPathLookup folder = vardel::LookUpHostPath(path);
  return vardel::OpenFolderListing(folder.base(), folder.path.c_str());
}

// The entries of the path's folder whose names match its last component.
std::vector<FileInfoRecord> MatchingEntries(const char* path) {
  const vardel::GamePath gamePath = vardel::ParseGamePath(path);
  if (gamePath.components.empty()) return {};
  // The pattern and each entry name are compared in Shift-JIS, so a double-byte character counts
  // as one for '?'.
  const std::string pattern = vardel::HostNameToSjis(gamePath.components.back());
  const vardel::FolderListing dir = OpenFolderOf(gamePath);
  if (!dir) return {};
  std::vector<FileInfoRecord> entries;
  // readdir also returns "." and "..", which "*.*" matches, so they are listed like any other
  // entry.
  while (const dirent* entry = readdir(dir.get())) {
    const std::string sjisName = vardel::HostNameToSjis(entry->d_name);
    FileInfoRecord info;
    if (vardel::MatchesPattern(sjisName, pattern) && Describe(dirfd(dir.get()), entry->d_name, sjisName, info)) {
      entries.push_back(info);
    }
  }
  // Sorted by the bytes of the Shift-JIS name, so the order does not depend on readdir's order.
  std::ranges::sort(entries, {}, [](const FileInfoRecord& info) { return std::string_view(info.name); });
  return entries;
}

PlainListing* AsListing(FindHandle find) { return reinterpret_cast<PlainListing*>(find); }

}  // namespace

// Returns -1 for a null path or no match. Otherwise the first entry is already in info, so the
// first FindNext call gives the second.
FindHandle PlainFileFindFirst(const char* path, FileInfoRecord* info) {
  if (path == nullptr) return -1;
  auto listing = std::make_unique<PlainListing>();
  listing->entries = MatchingEntries(path);
  if (listing->entries.empty()) return -1;
  // Ownership passes to the handle only after the empty check; an early return frees the listing
  // through the unique_ptr.
  const FindHandle find = reinterpret_cast<FindHandle>(listing.release());
  PlainFileFindNext(find, info);
  return find;
}

int PlainFileFindNext(FindHandle find, FileInfoRecord* info) {
  PlainListing* listing = AsListing(find);
  // Returns -1 once every entry has been handed out. A null info still advances next, skipping an
  // entry.
  if (find == -1 || listing->next == listing->entries.size()) return -1;
  if (info != nullptr) *info = listing->entries[listing->next];
  ++listing->next;
  return 0;
}

// The listing lives until this call, so every handle from FindFirst must be closed exactly once.
int PlainFileFindClose(FindHandle find) {
  if (find == -1) return -1;
  delete AsListing(find);
  return 0;
}

// fileTime counts 100-nanosecond ticks; for example, 116444736000000000 gives 11644473600 seconds,
// minus the offset, 0: the Unix epoch, in local time.
int ConvertFileTimeToDate(std::uint64_t fileTime, FileDateRecord* date) {
  if (date == nullptr) return -1;
  *date = LocalDate(static_cast<std::int64_t>(fileTime / kFileTimeTicksPerSecond) - kFileTimeSecondsBeforeUnix);
  return 0;
}
