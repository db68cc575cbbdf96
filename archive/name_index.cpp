#include "archive/name_index.h"

#include <cstring>

#include "archive/directory_walk.h"
#include "archive/little_endian.h"
#include "platform/base/base.h"

// One open-addressing table with linear probing, kept at most half full:
// the names of every directory indexed so far, and a mark for each of those
// directories. A directory is known by its record's offset in the directory
// table, an entry by its offset in the file table.
namespace {

constexpr std::uint32_t kFree = 0xFFFFFFFF;           // no directory record starts there
constexpr std::uint32_t kDirectoryMark = 0xFFFFFFFF;  // no file entry starts there
constexpr std::size_t kFirstSlots = 64;

struct NameSlot {
  std::uint32_t hash;       // of the name, its directory and its kind, or of the marked directory
  std::uint32_t directory;  // kFree for a free slot
  std::uint32_t entry;      // kDirectoryMark for the mark of an indexed directory
};

}  // namespace

struct ArchiveNameIndex {
  NameSlot* slots;
  std::size_t slotCount;  // a power of two, or 0 before the first directory
  std::size_t used;
  std::uint64_t entriesIndexed;  // the indexed directories' entry counts added up
};

namespace {

std::uint64_t Mix(std::uint64_t hash, std::uint64_t value) {
  hash = (hash ^ value) * 0x9E3779B97F4A7C15;
  return hash ^ (hash >> 32);
}

// Over the key words, the directory and the kind: the fields a match compares.
std::uint32_t NameHash(const ArchiveNameRecord& name, std::uint32_t directory, bool isDirectory) {
  std::uint64_t hash = Mix(directory, isDirectory ? 1 : 2);
  for (std::size_t word = 0; word < name.wordCount; ++word) hash = Mix(hash, LoadU32(name.keyBytes + 4 * word));
  return static_cast<std::uint32_t>(hash >> 32);
}

std::uint32_t DirectoryHash(std::uint32_t directory) { return static_cast<std::uint32_t>(Mix(directory, 3) >> 32); }

bool SameName(const ArchiveNameRecord& a, const ArchiveNameRecord& b) {
  return a.wordCount == b.wordCount && a.check == b.check &&
         std::memcmp(a.keyBytes, b.keyBytes, std::size_t{a.wordCount} * 4) == 0;
}

// The key seen as a name record, so that keys and records compare alike.
ArchiveNameRecord RecordOfKey(const ArchiveNameKey& key) {
  return {key.wordCount, key.check, key.keyBytes, nullptr, 0};
}

std::size_t TableEntries(const ArchiveContext& context) {
  return (context.header.blockSize - context.header.fileTableOffset) / ArchiveEntrySize(context.header.version);
}

std::size_t Probe(const ArchiveNameIndex& index, std::size_t at) { return (at + 1) & (index.slotCount - 1); }

void Place(NameSlot* slots, std::size_t slotCount, const NameSlot& slot) {
  std::size_t at = slot.hash & (slotCount - 1);
  while (slots[at].directory != kFree) at = (at + 1) & (slotCount - 1);
  slots[at] = slot;
}

// Room for `count` more slots, moving the slots into a larger table when it
// would be more than half full.
int Reserve(ArchiveNameIndex* index, std::size_t count) {
  const std::size_t wanted = index->used + count;
  if (2 * wanted <= index->slotCount) return 0;
  std::size_t slotCount = kFirstSlots;
  while (slotCount < 2 * wanted) slotCount *= 2;
  auto* slots = static_cast<NameSlot*>(AllocateMemory(slotCount * sizeof(NameSlot), __FILE__, __LINE__));
  if (slots == nullptr) return -1;
  for (std::size_t i = 0; i < slotCount; ++i) slots[i].directory = kFree;
  for (std::size_t i = 0; i < index->slotCount; ++i) {
    if (index->slots[i].directory != kFree) Place(slots, slotCount, index->slots[i]);
  }
  if (index->slots != nullptr) FreeMemory(index->slots);
  index->slots = slots;
  index->slotCount = slotCount;
  return 0;
}

void Add(ArchiveNameIndex* index, const NameSlot& slot) {
  Place(index->slots, index->slotCount, slot);
  ++index->used;
}

bool HoldsDirectory(const ArchiveNameIndex& index, std::uint32_t directory) {
  if (index.slotCount == 0) return false;
  const std::uint32_t hash = DirectoryHash(directory);
  for (std::size_t at = hash & (index.slotCount - 1); index.slots[at].directory != kFree; at = Probe(index, at)) {
    const NameSlot& slot = index.slots[at];
    if (slot.entry == kDirectoryMark && slot.directory == directory) return true;
  }
  return false;
}

// The indexed entry of that directory and kind whose name is `name`, or null.
const std::uint8_t* FindName(const ArchiveContext& context, const ArchiveNameIndex& index, std::uint32_t directory,
                             bool isDirectory, const ArchiveNameRecord& name, std::uint32_t hash) {
  if (index.slotCount == 0) return nullptr;
  for (std::size_t at = hash & (index.slotCount - 1); index.slots[at].directory != kFree; at = Probe(index, at)) {
    const NameSlot& slot = index.slots[at];
    if (slot.hash != hash || slot.directory != directory || slot.entry == kDirectoryMark) continue;
    const std::uint8_t* entryAt = context.fileTable + slot.entry;
    const ArchiveFileEntry entry = DecodeArchiveFileEntry(entryAt, context.header.version);
    ArchiveNameRecord stored;
    if (IsArchiveDirectoryEntry(entry) == isDirectory &&
        LocateArchiveNameRecord(context.block, context.header.blockSize, entry.nameOffset, &stored) == 0 &&
        SameName(stored, name)) {
      return entryAt;
    }
  }
  return nullptr;
}

// Every entry of the directory whose name record lies inside the block, in
// table order; an entry whose name and kind an earlier one already has is
// left out, so that the earlier one stays the one found.
int IndexDirectory(const ArchiveContext& context, ArchiveNameIndex* index, const std::uint8_t* directory,
                   std::uint32_t offset) {
  const std::uint32_t entryCount = DecodeArchiveDirectoryRecord(directory).entryCount;
  if (index->entriesIndexed + entryCount > TableEntries(context)) return -1;
  if (Reserve(index, std::size_t{entryCount} + 1) != 0) return -1;
  for (std::uint32_t i = 0; i < entryCount; ++i) {
    const std::uint8_t* at = ArchiveDirectoryEntry(context, directory, i);
    const ArchiveFileEntry entry = DecodeArchiveFileEntry(at, context.header.version);
    ArchiveNameRecord name;
    if (LocateArchiveNameRecord(context.block, context.header.blockSize, entry.nameOffset, &name) != 0) continue;
    const bool isDirectory = IsArchiveDirectoryEntry(entry);
    const std::uint32_t hash = NameHash(name, offset, isDirectory);
    if (FindName(context, *index, offset, isDirectory, name, hash) != nullptr) continue;
    Add(index, {hash, offset, static_cast<std::uint32_t>(at - context.fileTable)});
  }
  Add(index, {DirectoryHash(offset), offset, kDirectoryMark});
  index->entriesIndexed += entryCount;
  return 0;
}

ArchiveNameIndex* IndexOf(ArchiveContext* context) {
  if (context->nameIndex == nullptr) {
    context->nameIndex = static_cast<ArchiveNameIndex*>(AllocateMemory(sizeof(ArchiveNameIndex), __FILE__, __LINE__));
    if (context->nameIndex != nullptr) *context->nameIndex = ArchiveNameIndex{};
  }
  return context->nameIndex;
}

}  // namespace

int LookUpIndexedName(ArchiveContext* context, const std::uint8_t* directory, const ArchiveNameKey& key,
                      bool wantDirectory, const std::uint8_t** found) {
  ArchiveNameIndex* index = IndexOf(context);
  if (index == nullptr) return -1;
  const auto offset = static_cast<std::uint32_t>(directory - context->directoryTable);
  if (!HoldsDirectory(*index, offset) && IndexDirectory(*context, index, directory, offset) != 0) return -1;
  const ArchiveNameRecord name = RecordOfKey(key);
  *found = key.wordCount == 0
               ? nullptr
               : FindName(*context, *index, offset, wantDirectory, name, NameHash(name, offset, wantDirectory));
  return 0;
}

void FreeArchiveNameIndex(ArchiveNameIndex* index) {
  if (index == nullptr) return;
  if (index->slots != nullptr) FreeMemory(index->slots);
  FreeMemory(index);
}
