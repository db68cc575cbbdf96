// The name index of an open archive: for each directory looked into, a hash
// of its entries' names, built on its first lookup, through which a name is
// found at once however many entries the directory holds. It gives exactly
// the entry that a walk of the directory in table order finds first.
#pragma once

#include <cstdint>

#include "archive/archive_context.h"
#include "archive/name_key.h"

struct ArchiveNameIndex;

// Looks the key up among the files (or the directories) of `directory`, a
// record that ArchiveDirectoryAt accepted: 0 with `found` set to the first
// matching entry in table order, or null when none matches; -1 when the
// directory cannot be indexed (its memory cannot be had, or the directories
// indexed so far together hold as many entries as the whole file table,
// which only overlapping runs of a damaged archive reach), and the caller
// walks the directory itself.
int LookUpIndexedName(ArchiveContext* context, const std::uint8_t* directory, const ArchiveNameKey& key,
                      bool wantDirectory, const std::uint8_t** found);

// Frees the index with its archive; null is allowed.
void FreeArchiveNameIndex(ArchiveNameIndex* index);
