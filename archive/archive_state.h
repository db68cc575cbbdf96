// Everything the archive module keeps between calls, in one record, so that
// the platform's start can clear it all at once (ResetArchiveState).
#pragma once

#include <cstddef>

#include "archive/archive_table.h"

struct OpenFileRecord;

inline constexpr int kOpenFileTableSize = 512;
inline constexpr std::size_t kArchiveExtensionBytes = 64;
inline constexpr std::size_t kArchiveKeyStringBytes = 16;

// The folder whose archive was found last; empty while prefixLength is 0.
struct ArchiveLookupCache {
  int slot;                             // a hint only
  char archivePath[kArchivePathBytes];  // the folder prefix, ".", the extension
  int prefixLength;                     // bytes of the folder prefix
};

struct ArchiveModuleState {
  ArchiveSlot* archives[kArchiveTableSize];
  int archiveCount;
  OpenFileRecord* openFiles[kOpenFileTableSize];
  int openFileCount;
  char extension[kArchiveExtensionBytes];  // used when extensionLength is not 0; else "DXA"
  int extensionLength;
  int keyStringSet;  // 1: archive keys come from keyString, not from the fill byte
  char keyString[kArchiveKeyStringBytes];
  ArchiveLookupCache lookupCache;
};

ArchiveModuleState& ArchiveState();

// The lowest index of a table whose entry is empty, or -1.
template <typename Entry, std::size_t kSize>
int FirstEmptyEntry(Entry* const (&entries)[kSize]) {
  for (std::size_t i = 0; i < kSize; ++i) {
    if (entries[i] == nullptr) return static_cast<int>(i);
  }
  return -1;
}
