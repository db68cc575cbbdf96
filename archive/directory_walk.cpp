/*
 * Resolves paths inside an open archive by moving context->currentDirectory through directory
 * records. A directory record names a run of entries in the file table. ArchiveDirectoryAt
 * bounds-checks a record and its run before any entry is read. Lookups go through the name index
 * when it answers and otherwise scan the run. Path walks move currentDirectory as they go, so
 * FindArchiveFileEntry saves it before the walk and restores it afterwards.
 */
#include "archive/directory_walk.h"

#include <cstring>

#include "archive/name_index.h"
#include "archive/sjis_units.h"

namespace {

std::uint64_t DirectoryTableSize(const ArchiveContext& context) {
  // Both tables run from their offset to the end of the decoded block, so each table's size is
  // blockSize minus its offset.
  return context.header.blockSize - context.header.directoryTableOffset;
}

std::uint64_t FileTableSize(const ArchiveContext& context) {
  return context.header.blockSize - context.header.fileTableOffset;
}

// The first entry of the directory, in table order, whose kind is wanted and
// whose name record matches the key; entries with damaged name records never
// match.
const std::uint8_t* ScanForKey(const ArchiveContext& context, const std::uint8_t* directory, const ArchiveNameKey& key,
                               bool wantDirectory) {
  const ArchiveDirectoryRecord record = DecodeArchiveDirectoryRecord(directory);
  for (std::uint32_t i = 0; i < record.entryCount; ++i) {
    const std::uint8_t* at = ArchiveDirectoryEntry(context, directory, i);
    const ArchiveFileEntry entry = DecodeArchiveFileEntry(at, context.header.version);
    // Files and directories share one entry run. The kind filter lets a file and a directory with
    // the same name both exist.
    if (IsArchiveDirectoryEntry(entry) != wantDirectory) continue;
    ArchiveNameRecord name;
    // A name record that cannot be located skips only this entry; the scan goes on.
    if (LocateArchiveNameRecord(context.block, context.header.blockSize, entry.nameOffset, &name) != 0) continue;
    if (ArchiveNameMatches(name, key)) return at;
  }
  return nullptr;
}

// Through the name index; by a walk of the directory where it has no index.
const std::uint8_t* LookUpKey(ArchiveContext* context, const std::uint8_t* directory, const ArchiveNameKey& key,
                              bool wantDirectory) {
  const std::uint8_t* found;
  // Any nonzero result falls back to the scan, and `found` is read only when the result is 0.
  if (LookUpIndexedName(context, directory, key, wantDirectory, &found) == 0) return found;
  return ScanForKey(*context, directory, key, wantDirectory);
}

// The last backslash of the path that is a unit of its own, or null.
const char* LastBackslash(const char* path) {
  const char* last = nullptr;
  for (std::size_t unit; (unit = SjisUnitLength(path)) != 0; path += unit) {
    // Only a one-byte unit counts. A byte with the backslash value inside a longer unit belongs to
    // another character.
    if (unit == 1 && *path == '\\') last = path;
  }
  return last;
}

// Enters each component from `path` up to `end` in turn; an empty component
// before a backslash (a leading backslash, or two in a row) goes to the root.
int WalkComponents(ArchiveContext* context, const char* path, const char* end) {
  for (const char* at = path;; ++at) {
    ArchiveNameKey key;
    std::size_t used;
    const int built = BuildNameKey(at, &key, &used);
    // After the component, `at` points at its separator, and the loop's ++at steps past it. For
    // example, ChangeArchiveDirectory on "A\B" (end = path+3) enters A, moves to "B", enters B,
    // and returns once `at` reaches end.
    at += used;
    if (used == 0 && *at == '\\') {
      context->currentDirectory = ArchiveRootDirectory(*context);
    } else if (built != 0 || EnterArchiveDirectory(context, key) != 0) {
      return -1;
    }
    if (at >= end) return 0;
  }
}

int EnterParentDirectory(ArchiveContext* context) {
  const std::uint32_t parent = DecodeArchiveDirectoryRecord(context->currentDirectory).parent;
  // The root's parent is kArchiveNoParent, so ".." at the root fails and leaves the current
  // directory as it was.
  if (parent == kArchiveNoParent) return -1;
  const std::uint8_t* record = ArchiveDirectoryAt(*context, parent);
  if (record == nullptr) return -1;
  context->currentDirectory = record;
  return 0;
}

}  // namespace

const std::uint8_t* ArchiveDirectoryAt(const ArchiveContext& context, std::uint32_t offset) {
  // The sum is widened to 64 bits so that an offset near the 32-bit limit cannot wrap past the
  // check.
  if (std::uint64_t{offset} + kArchiveDirectorySize > DirectoryTableSize(context)) return nullptr;
  const std::uint8_t* directory = context.directoryTable + offset;
  const ArchiveDirectoryRecord record = DecodeArchiveDirectoryRecord(directory);
  // The run must end inside the file table. For example, firstEntry 0x40 with 3 entries of 0x20
  // bytes needs a file table of at least 0xA0 bytes.
  const std::uint64_t runEnd =
      std::uint64_t{record.firstEntry} + std::uint64_t{record.entryCount} * ArchiveEntrySize(context.header.version);
  return runEnd <= FileTableSize(context) ? directory : nullptr;
}

// The root record sits at offset 0 of the directory table.
const std::uint8_t* ArchiveRootDirectory(const ArchiveContext& context) { return context.directoryTable; }

bool IsArchiveRootDirectory(const std::uint8_t* directory) {
  return DecodeArchiveDirectoryRecord(directory).parent == kArchiveNoParent;
}

const std::uint8_t* ArchiveDirectoryEntry(const ArchiveContext& context, const std::uint8_t* directory,
                                          std::uint32_t index) {
  const std::uint32_t first = DecodeArchiveDirectoryRecord(directory).firstEntry;
  // Callers pass an index below the entryCount of a directory obtained from ArchiveDirectoryAt,
  // which checked the whole run.
  return context.fileTable + first + std::size_t{index} * ArchiveEntrySize(context.header.version);
}

const std::uint8_t* FindArchiveFileEntry(ArchiveContext* context, const char* innerPath) {
  const std::uint8_t* const start = context->currentDirectory;
  const char* lastBackslash = LastBackslash(innerPath);
  const char* name = lastBackslash != nullptr ? lastBackslash + 1 : innerPath;
  const std::uint8_t* found = nullptr;
  ArchiveNameKey key;
  // With no backslash, the name is looked up directly in the current directory. A failed walk or a
  // name that builds no key leaves `found` null.
  if ((lastBackslash == nullptr || WalkComponents(context, innerPath, lastBackslash) == 0) &&
      BuildNameKey(name, &key) == 0) {
    found = LookUpKey(context, context->currentDirectory, key, false);
  }
  // This restore runs on success and failure alike, because WalkComponents moves the current
  // directory as it goes.
  context->currentDirectory = start;
  return found;
}

int ChangeArchiveDirectory(ArchiveContext* context, const char* path) {
  if (std::strcmp(path, ".") == 0) return 0;
  if (std::strcmp(path, "\\") == 0) {
    context->currentDirectory = ArchiveRootDirectory(*context);
    return 0;
  }
  if (std::strcmp(path, "..") == 0) return EnterParentDirectory(context);
  // A single backslash at the end closes the walk.
  const char* end = path + std::strlen(path);
  // Only one trailing backslash is trimmed, so "SUB\" walks like "SUB". A lone "\" was already
  // handled above.
  if (end > path && LastBackslash(path) == end - 1) --end;
  return WalkComponents(context, path, end);
}

int EnterArchiveDirectory(ArchiveContext* context, const ArchiveNameKey& key) {
  const std::uint8_t* entry = LookUpKey(context, context->currentDirectory, key, true);
  if (entry == nullptr) return -1;
  // For a directory entry, dataOffset is its record's offset in the directory table, and
  // ArchiveDirectoryAt checks it again.
  const std::uint32_t offset = DecodeArchiveFileEntry(entry, context->header.version).dataOffset;
  const std::uint8_t* directory = ArchiveDirectoryAt(*context, offset);
  if (directory == nullptr) return -1;
  context->currentDirectory = directory;
  return 0;
}
