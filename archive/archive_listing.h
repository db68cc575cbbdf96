// Listings of folders: inside an archive from its directory tables, with
// "." and ".." like a folder of the file system; anywhere else by the
// platform's listing of the file system.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/archive_context.h"
#include "platform/base/base.h"

inline constexpr std::size_t kArchivePatternBytes = 260;

struct ArchiveSearch {
  ArchiveContext* context;
  char pattern[kArchivePatternBytes];  // upper-cased
  const std::uint8_t* directory;       // the directory record listed
  int nextPosition;                    // 0 ".", 1 ".." outside the root, then the entries
};

struct FindHandleRecord {
  int inArchive;
  int slot;  // in-archive listings hold one reference to this archive
  ArchiveSearch* search;
  FindHandle plainFind;
};

// Slots 10 to 12 of FileFunctionTable. FileFindFirst returns the listing's
// handle or -1; info may be null.
FindHandle FileFindFirst(const char* path, FileInfoRecord* info);
int FileFindNext(FindHandle find, FileInfoRecord* info);
int FileFindClose(FindHandle find);

// The inner path's folder part names the directory to list, its last
// component is the pattern. Null when the folder is missing or nothing
// matches.
ArchiveSearch* FindFirstInArchive(ArchiveContext* context, const char* innerPath, FileInfoRecord* info);
int FindNextInArchive(ArchiveSearch* search, FileInfoRecord* info);
int FindCloseInArchive(ArchiveSearch* search);
// The first matching listing position from the next position on: 0 with
// the next position left at it, or -1.
int NextArchiveListing(ArchiveSearch* search, FileInfoRecord* info);
