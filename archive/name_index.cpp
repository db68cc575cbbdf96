#include "archive/name_index.h"

#include <cstring>

#include "archive/directory_walk.h"
#include "archive/little_endian.h"
#include "platform/base/base.h"

// Two open-addressing tables with linear probing, each kept at most half
// full: the names of every directory indexed so far, and the set of those
// directories. A directory is known by its record's offset in the directory
// table, an entry by its offset in the file table.
namespace {

constexpr std::uint32_t kFree = 0xFFFFFFFF;  // no directory record starts there
constexpr std::size_t kFirstNameSlots = 64;
constexpr std::size_t kFirstDirectorySlots = 16;

struct NameSlot {
  std::uint32_t hash;       // of the name, its directory and its kind; its low bits pick the slot
  std::uint32_t directory;  // kFree for a free slot
  std::uint32_t entry;
};

}  // namespace

struct ArchiveNameIndex {
  NameSlot* names;
  std::size_t nameSlots;  // a power of two, or 0 before the first directory
  std::size_t nameCount;
  std::uint32_t* directories;  // kFree for a free slot
  std::size_t directorySlots;
  std::size_t directoryCount;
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

std::size_t SlotsFor(std::size_t count, std::size_t first) {
  std::size_t slots = first;
  while (slots < 2 * count) slots *= 2;
  return slots;
}

template <typename Slot>
Slot* AllocateFreeSlots(std::size_t count, void (*clear)(Slot&)) {
  auto* slots = static_cast<Slot*>(AllocateMemory(count * sizeof(Slot), __FILE__, __LINE__));
  if (slots == nullptr) return nullptr;
  for (std::size_t i = 0; i < count; ++i) clear(slots[i]);
  return slots;
}

void PlaceName(NameSlot* names, std::size_t slots, const NameSlot& name) {
  std::size_t at = name.hash & (slots - 1);
  while (names[at].directory != kFree) at = (at + 1) & (slots - 1);
  names[at] = name;
}

void PlaceDirectory(std::uint32_t* directories, std::size_t slots, std::uint32_t directory) {
  std::size_t at = DirectoryHash(directory) & (slots - 1);
  while (directories[at] != kFree) at = (at + 1) & (slots - 1);
  directories[at] = directory;
}

// Room for `count` names in all, moving the names into larger tables when
// they would be more than half full.
int ReserveNames(ArchiveNameIndex* index, std::size_t count) {
  if (2 * count <= index->nameSlots) return 0;
  const std::size_t slots = SlotsFor(count, kFirstNameSlots);
  NameSlot* names = AllocateFreeSlots<NameSlot>(slots, [](NameSlot& slot) { slot.directory = kFree; });
  if (names == nullptr) return -1;
  for (std::size_t i = 0; i < index->nameSlots; ++i) {
    if (index->names[i].directory != kFree) PlaceName(names, slots, index->names[i]);
  }
  if (index->names != nullptr) FreeMemory(index->names);
  index->names = names;
  index->nameSlots = slots;
  return 0;
}

int ReserveDirectory(ArchiveNameIndex* index) {
  if (2 * (index->directoryCount + 1) <= index->directorySlots) return 0;
  const std::size_t slots = SlotsFor(index->directoryCount + 1, kFirstDirectorySlots);
  std::uint32_t* directories = AllocateFreeSlots<std::uint32_t>(slots, [](std::uint32_t& slot) { slot = kFree; });
  if (directories == nullptr) return -1;
  for (std::size_t i = 0; i < index->directorySlots; ++i) {
    if (index->directories[i] != kFree) PlaceDirectory(directories, slots, index->directories[i]);
  }
  if (index->directories != nullptr) FreeMemory(index->directories);
  index->directories = directories;
  index->directorySlots = slots;
  return 0;
}

bool HoldsDirectory(const ArchiveNameIndex& index, std::uint32_t directory) {
  if (index.directorySlots == 0) return false;
  for (std::size_t at = DirectoryHash(directory) & (index.directorySlots - 1); index.directories[at] != kFree;
       at = (at + 1) & (index.directorySlots - 1)) {
    if (index.directories[at] == directory) return true;
  }
  return false;
}

// The indexed entry of that directory and kind whose name is `name`, or null.
const std::uint8_t* FindName(const ArchiveContext& context, const ArchiveNameIndex& index, std::uint32_t directory,
                             bool isDirectory, const ArchiveNameRecord& name, std::uint32_t hash) {
  if (index.nameSlots == 0) return nullptr;
  for (std::size_t at = hash & (index.nameSlots - 1); index.names[at].directory != kFree;
       at = (at + 1) & (index.nameSlots - 1)) {
    const NameSlot& slot = index.names[at];
    if (slot.hash != hash || slot.directory != directory) continue;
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
  if (ReserveNames(index, index->nameCount + entryCount) != 0 || ReserveDirectory(index) != 0) return -1;
  for (std::uint32_t i = 0; i < entryCount; ++i) {
    const std::uint8_t* at = ArchiveDirectoryEntry(context, directory, i);
    const ArchiveFileEntry entry = DecodeArchiveFileEntry(at, context.header.version);
    ArchiveNameRecord name;
    if (LocateArchiveNameRecord(context.block, context.header.blockSize, entry.nameOffset, &name) != 0) continue;
    const bool isDirectory = IsArchiveDirectoryEntry(entry);
    const std::uint32_t hash = NameHash(name, offset, isDirectory);
    if (FindName(context, *index, offset, isDirectory, name, hash) != nullptr) continue;
    PlaceName(index->names, index->nameSlots, {hash, offset, static_cast<std::uint32_t>(at - context.fileTable)});
    ++index->nameCount;
  }
  PlaceDirectory(index->directories, index->directorySlots, offset);
  ++index->directoryCount;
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
  if (index->names != nullptr) FreeMemory(index->names);
  if (index->directories != nullptr) FreeMemory(index->directories);
  FreeMemory(index);
}
