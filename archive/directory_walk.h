// Resolving an inner path (as 01.DAT or SUB\01.DAT) inside an open archive.
// Lookups start at the context's current directory, the root, and every
// caller leaves it as it found it.
#pragma once

#include <cstdint>

#include "archive/archive_context.h"
#include "archive/name_key.h"

// The directory record at `offset` in the directory table, when the record
// and its run of entries lie inside their tables; else null.
const std::uint8_t* ArchiveDirectoryAt(const ArchiveContext& context, std::uint32_t offset);
const std::uint8_t* ArchiveRootDirectory(const ArchiveContext& context);
bool IsArchiveRootDirectory(const std::uint8_t* directory);

// The entry at `index` of a directory returned by ArchiveDirectoryAt.
const std::uint8_t* ArchiveDirectoryEntry(const ArchiveContext& context, const std::uint8_t* directory,
                                          std::uint32_t index);

// The entry of the file that the inner path names, or null. Each component
// but the last must name a directory inside the one before it; the last is
// looked up among files only, so a directory of the same name never hides
// it. The current directory is the same afterwards.
const std::uint8_t* FindArchiveFileEntry(ArchiveContext* context, const char* innerPath);

// Moves the current directory along a backslash-separated path: 0, or -1
// with the current directory left at the last directory entered. "." stays,
// "\" goes to the root, ".." to the parent (-1 at the root).
int ChangeArchiveDirectory(ArchiveContext* context, const char* path);

// Enters the sub-directory of the current directory that the key names.
int EnterArchiveDirectory(ArchiveContext* context, const ArchiveNameKey& key);
