// One open archive, as every part of the archive module sees it, and the
// slot of the archive table that holds it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/archive_format.h"
#include "archive/scramble.h"

struct PlainFile;
struct ArchiveNameIndex;

inline constexpr std::size_t kArchivePathBytes = 256;

// All zero while closed. The tables point into `block`, which holds
// header.blockSize bytes.
struct ArchiveContext {
  ArchiveHeader header;
  PlainFile* file;
  std::uint8_t* block;
  const std::uint8_t* fileTable;
  const std::uint8_t* directoryTable;
  const std::uint8_t* nameTable;
  const std::uint8_t* currentDirectory;
  ArchiveKey key;
  std::uint64_t fileSize;       // every offset read from the archive is held against it
  ArchiveNameIndex* nameIndex;  // built on the first lookup, freed with the archive
};

// Allocated on its own, so that the context keeps its address while member
// streams and listings point at it.
struct ArchiveSlot {
  int referenceCount;
  ArchiveContext context;
  char archivePath[kArchivePathBytes];
};
