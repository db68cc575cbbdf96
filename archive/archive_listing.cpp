/*
 * Lists folders for the platform's find calls. FileFindFirst resolves a path to an archive and an
 * inner path, or falls back to the platform's file-system search, and hands back a heap record as
 * the handle. Inside an archive, a search holds the upper-cased pattern, the directory record and
 * a position. Positions 0 and, outside the root, 1 are the pseudo entries "." and "..", and the
 * later ones index the directory's entries. NextArchiveListing scans forward to the next matching
 * position, and its callers step past that position after it fills the info record.
 */
#include "archive/archive_listing.h"

#include <cstring>

#include "archive/archive_path.h"
#include "archive/archive_pattern.h"
#include "archive/archive_table.h"
#include "archive/directory_walk.h"
#include "archive/sjis_units.h"

namespace {

constexpr std::size_t kInfoNameBytes = sizeof(FileInfoRecord::name);

// The root lists only "."; any other directory lists "." and ".." before its entries.
int PseudoEntryCount(const std::uint8_t* directory) { return IsArchiveRootDirectory(directory) ? 1 : 2; }

int ListingLength(const ArchiveSearch& search) {
  // Example: a directory outside the root with 3 entries has positions 0 to 4.
  return static_cast<int>(DecodeArchiveDirectoryRecord(search.directory).entryCount) +
         PseudoEntryCount(search.directory);
}

const char* PseudoEntryName(int position) { return position == 0 ? "." : ".."; }

// The entry at a listing position past the pseudo entries, and its name
// record; -1 when the record runs outside the block.
int EntryAt(const ArchiveSearch& search, int position, ArchiveFileEntry* entry, ArchiveNameRecord* name) {
  const ArchiveContext& context = *search.context;
  // Subtracting the pseudo entries gives the entry index, so position 2 outside the root is entry
  // 0.
  const auto index = static_cast<std::uint32_t>(position - PseudoEntryCount(search.directory));
  *entry = DecodeArchiveFileEntry(ArchiveDirectoryEntry(context, search.directory, index), context.header.version);
  return LocateArchiveNameRecord(context.block, context.header.blockSize, entry->nameOffset, name);
}

bool PositionMatches(const ArchiveSearch& search, int position) {
  if (position < PseudoEntryCount(search.directory)) {
    return MatchArchivePattern(PseudoEntryName(position), search.pattern) == 0;
  }
  ArchiveFileEntry entry;
  ArchiveNameRecord name;
  if (EntryAt(search, position, &entry, &name) != 0) return false;
  const auto* key = reinterpret_cast<const char*>(name.keyBytes);
  // Patterns are matched against the record's key bytes, cut at their first zero byte or after
  // wordCount words, not against the display name.
  const std::size_t keyLength = strnlen(key, std::size_t{name.wordCount} * 4);
  return MatchArchivePatternBytes(key, keyLength, search.pattern, std::strlen(search.pattern)) == 0;
}

// The display name up to its zero byte or the end of the block, cut at a
// unit boundary where it would not fit the record's name.
void CopyDisplayName(const ArchiveNameRecord& name, char out[kInfoNameBytes]) {
  const auto* text = reinterpret_cast<const char*>(name.displayName);
  const std::size_t length = strnlen(text, name.displayRoom);
  std::size_t kept = 0;
  while (kept < length) {
    // A lead byte whose trail byte would lie beyond the text counts as a single unit.
    const bool pair = IsSjisLeadByte(static_cast<unsigned char>(text[kept])) && kept + 1 < length;
    const std::size_t unit = pair ? 2 : 1;
    // Keeps one byte for the terminator; a double-byte unit that would straddle the limit is
    // dropped whole.
    if (kept + unit > kInfoNameBytes - 1) break;
    kept += unit;
  }
  std::memcpy(out, text, kept);
  out[kept] = '\0';
}

void FillInfo(const ArchiveSearch& search, int position, FileInfoRecord* info) {
  *info = FileInfoRecord{};
  // Pseudo entries are reported as directories with zero size and dates.
  if (position < PseudoEntryCount(search.directory)) {
    std::strcpy(info->name, PseudoEntryName(position));
    info->directory = 1;
    return;
  }
  ArchiveFileEntry entry;
  ArchiveNameRecord name;
  EntryAt(search, position, &entry, &name);
  CopyDisplayName(name, info->name);
  info->directory = IsArchiveDirectoryEntry(entry) ? 1 : 0;
  info->sizeLow = entry.size;
  ConvertFileTimeToDate(entry.creationTime, &info->creation);
  ConvertFileTimeToDate(entry.lastWriteTime, &info->lastWrite);
}

// The directory that the folder part names, from the current directory,
// which is left as it was; null when there is no such directory.
const std::uint8_t* DirectoryToList(ArchiveContext* context, const char* folder) {
  // An empty folder part lists the current directory itself.
  if (folder[0] == '\0') return context->currentDirectory;
  const std::uint8_t* const start = context->currentDirectory;
  // ChangeArchiveDirectory moves currentDirectory, so its result is read and the old value
  // restored; a listing leaves the archive's current directory unchanged.
  const bool entered = ChangeArchiveDirectory(context, folder) == 0;
  const std::uint8_t* reached = context->currentDirectory;
  context->currentDirectory = start;
  return entered ? reached : nullptr;
}

// The failed handle -1 (and 0) names no listing; every other value is one
// that FileFindFirst handed out.
FindHandleRecord* RecordOf(FindHandle find) {
  return find == -1 || find == 0 ? nullptr : reinterpret_cast<FindHandleRecord*>(find);
}

}  // namespace

FindHandle FileFindFirst(const char* path, FileInfoRecord* info) {
  auto* record = static_cast<FindHandleRecord*>(AllocateMemory(sizeof(FindHandleRecord), __FILE__, __LINE__));
  if (record == nullptr) return -1;
  *record = FindHandleRecord{};
  char innerPath[kNormalizedPathBytes];
  bool found;
  // A path inside an archive holds one reference on its slot until FileFindClose, or only until
  // just below when nothing matches.
  if (FindArchiveForPath(path, &record->slot, nullptr, innerPath) == 0) {
    record->inArchive = 1;
    record->search = FindFirstInArchive(ArchiveContextOf(record->slot), innerPath, info);
    found = record->search != nullptr;
    if (!found) ReleaseArchive(record->slot);
  } else {
    record->plainFind = PlainFileFindFirst(path, info);
    found = record->plainFind != -1;
  }
  // On any failure the record is freed, so a -1 handle holds nothing.
  if (!found) {
    FreeMemory(record);
    return -1;
  }
  return reinterpret_cast<FindHandle>(record);
}

int FileFindNext(FindHandle find, FileInfoRecord* info) {
  FindHandleRecord* record = RecordOf(find);
  if (record == nullptr) return -1;
  return record->inArchive != 0 ? FindNextInArchive(record->search, info) : PlainFileFindNext(record->plainFind, info);
}

int FileFindClose(FindHandle find) {
  FindHandleRecord* record = RecordOf(find);
  if (record == nullptr) return -1;
  if (record->inArchive != 0) {
    FindCloseInArchive(record->search);
    // Drops the reference that FileFindFirst took.
    ReleaseArchive(record->slot);
  } else {
    PlainFileFindClose(record->plainFind);
  }
  FreeMemory(record);
  return 0;
}

ArchiveSearch* FindFirstInArchive(ArchiveContext* context, const char* innerPath, FileInfoRecord* info) {
  auto* search = static_cast<ArchiveSearch*>(AllocateMemory(sizeof(ArchiveSearch), __FILE__, __LINE__));
  if (search == nullptr) return nullptr;
  char name[kNormalizedPathBytes];
  char folder[kNormalizedPathBytes];
  SplitArchivePath(innerPath, name, folder);
  UpperCaseSjisText(name);
  UpperCaseSjisText(folder);
  *search = ArchiveSearch{context, {}, DirectoryToList(context, folder), 0};
  std::strcpy(search->pattern, name);
  if (search->directory == nullptr || NextArchiveListing(search, info) != 0) {
    FreeMemory(search);
    return nullptr;
  }
  // The first match has already been filled in; stepping past it makes the next call start after
  // it.
  ++search->nextPosition;
  return search;
}

int FindNextInArchive(ArchiveSearch* search, FileInfoRecord* info) {
  if (NextArchiveListing(search, info) != 0) return -1;
  ++search->nextPosition;
  return 0;
}

int FindCloseInArchive(ArchiveSearch* search) {
  FreeMemory(search);
  return 0;
}

int NextArchiveListing(ArchiveSearch* search, FileInfoRecord* info) {
  const int length = ListingLength(*search);
  int position = search->nextPosition;
  while (position < length && !PositionMatches(*search, position)) ++position;
  search->nextPosition = position;
  if (position >= length) return -1;
  if (info != nullptr) FillInfo(*search, position, info);
  return 0;
}
