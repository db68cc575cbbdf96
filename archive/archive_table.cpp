/*
 * Keeps the table of open archives. Each occupied entry is a separately allocated slot holding a
 * reference count, its path and the opened context. AcquireArchive finds a slot by hint or by path
 * and takes a reference, or opens the archive into a free entry, first closing idle archives when
 * the table is full. ReleaseArchive drops a reference, and CloseIdleArchives frees slots whose
 * count is zero. Opening measures the file, checks the header under the derived key or the
 * fallback key, then reads the whole header block and points the tables into it.
 */
#include "archive/archive_table.h"

#include <cstring>

#include "archive/archive_state.h"
#include "archive/directory_walk.h"
#include "archive/name_index.h"
#include "platform/base/base.h"

namespace {

bool ValidSlotIndex(int index) { return index >= 0 && index < kArchiveTableSize; }

bool HoldsPath(const ArchiveSlot* slot, const char* path) {
  return slot != nullptr && std::strcmp(slot->archivePath, path) == 0;
}

int TakeReference(int index) {
  ++ArchiveState().archives[index]->referenceCount;
  return index;
}

// Looks for the path among the occupied entries, stopping after the last of
// them; `lastFree` receives the last free entry passed, or -1.
int ScanForPath(const char* path, int* lastFree) {
  const ArchiveModuleState& state = ArchiveState();
  *lastFree = -1;
  int passed = 0;
  // The scan stops once every occupied entry counted by archiveCount has been passed, so free
  // entries after the last one are never seen.
  for (int i = 0; i < kArchiveTableSize && passed < state.archiveCount; ++i) {
    const ArchiveSlot* slot = state.archives[i];
    if (slot == nullptr) {
      *lastFree = i;
      continue;
    }
    ++passed;
    if (HoldsPath(slot, path)) return i;
  }
  return -1;
}

int OpenIntoEntry(int index, const char* path) {
  ArchiveModuleState& state = ArchiveState();
  ArchiveContext context{};
  if (OpenArchiveFile(&context, path, state.keyStringSet != 0 ? state.keyString : nullptr) != 0) return -1;
  auto* slot = static_cast<ArchiveSlot*>(AllocateMemory(sizeof(ArchiveSlot), __FILE__, __LINE__));
  if (slot == nullptr) {
    CloseArchiveFile(&context);
    return -1;
  }
  slot->referenceCount = 1;
  slot->context = context;
  std::memset(slot->archivePath, 0, sizeof slot->archivePath);
  std::strcpy(slot->archivePath, path);
  state.archives[index] = slot;
  ++state.archiveCount;
  return index;
}

int MeasureFile(ArchiveContext* context) {
  // Seeking to the end (origin 2) and telling gives the size, then the file is sought back to the
  // start (origin 0); every header offset is checked against this size.
  if (PlainFileSeek(context->file, 0, 2) != 0) return -1;
  const std::int64_t size = PlainFileTell(context->file);
  if (size < 0 || PlainFileSeek(context->file, 0, 0) != 0) return -1;
  context->fileSize = static_cast<std::uint64_t>(size);
  return 0;
}

int ReadSignedHeader(ArchiveContext* context) {
  std::uint8_t bytes[kArchiveHeaderSize];
  if (PlainFileSeek(context->file, 0, 0) != 0) return -1;
  if (ReadArchiveBytes(bytes, sizeof bytes, context->file, context->key, 0) != 0) return -1;
  context->header = DecodeArchiveHeader(bytes);
  return context->header.signature == kArchiveSignature ? 0 : -1;
}

// The derived key first; an archive whose signature appears only under the
// fallback key keeps the fallback key for every read.
int ReadHeader(ArchiveContext* context) {
  if (ReadSignedHeader(context) == 0) return 0;
  context->key = FallbackArchiveKey();
  return ReadSignedHeader(context);
}

// The block lies inside the file, the data area starts inside it, and both
// tables start inside the block with room for the root directory record.
bool HeaderFitsFile(const ArchiveContext& context) {
  const ArchiveHeader& header = context.header;
  // Sums are widened to 64 bits so that offset plus size cannot wrap; for example, blockOffset
  // 0xFFFFFFF0 plus blockSize 0x20 gives 0x100000010, which exceeds any file of 4 GiB or less.
  return header.version <= kArchiveNewestVersion &&
         std::uint64_t{header.blockOffset} + header.blockSize <= context.fileSize &&
         header.dataOffset <= context.fileSize && header.fileTableOffset <= header.blockSize &&
         std::uint64_t{header.directoryTableOffset} + kArchiveDirectorySize <= header.blockSize;
}

int ReadHeaderBlock(ArchiveContext* context) {
  const ArchiveHeader& header = context->header;
  context->block = static_cast<std::uint8_t*>(AllocateMemory(header.blockSize, __FILE__, __LINE__));
  if (context->block == nullptr) return -1;
  if (PlainFileSeek(context->file, header.blockOffset, 0) != 0) return -1;
  if (ReadArchiveBytes(context->block, header.blockSize, context->file, context->key, header.blockOffset) != 0) {
    return -1;
  }
  context->nameTable = context->block;
  context->fileTable = context->block + header.fileTableOffset;
  context->directoryTable = context->block + header.directoryTableOffset;
  // Directory record 0 is the root and becomes the current directory; a null record fails the
  // open.
  context->currentDirectory = ArchiveDirectoryAt(*context, 0);
  return context->currentDirectory != nullptr ? 0 : -1;
}

}  // namespace

int AcquireArchive(const char* path, int hint) {
  if (strnlen(path, kArchivePathBytes) == kArchivePathBytes) return -1;
  ArchiveModuleState& state = ArchiveState();
  // The hint counts only while that entry still holds the same path.
  if (ValidSlotIndex(hint) && HoldsPath(state.archives[hint], path)) return TakeReference(hint);
  int lastFree;
  const int found = ScanForPath(path, &lastFree);
  if (found >= 0) return TakeReference(found);
  // A full table first closes unreferenced archives; if none were idle, acquiring fails.
  if (state.archiveCount == kArchiveTableSize) {
    CloseIdleArchives();
    if (state.archiveCount == kArchiveTableSize) return -1;
  }
  // Prefers the last free entry the scan passed; when it passed none, the first empty entry of the
  // whole table is used.
  return OpenIntoEntry(lastFree >= 0 ? lastFree : FirstEmptyEntry(state.archives), path);
}

int ReleaseArchive(int slot) {
  if (!ValidSlotIndex(slot)) return -1;
  ArchiveSlot* entry = ArchiveState().archives[slot];
  // A count already at zero is not lowered, so an extra release returns -1.
  if (entry == nullptr || entry->referenceCount == 0) return -1;
  --entry->referenceCount;
  return 0;
}

void CloseIdleArchives() {
  ArchiveModuleState& state = ArchiveState();
  // The count is taken before the loop: freeing lowers archiveCount, but the loop must still pass
  // every entry that was occupied when it began.
  const int occupied = state.archiveCount;
  int passed = 0;
  for (int i = 0; i < kArchiveTableSize && passed < occupied; ++i) {
    ArchiveSlot* slot = state.archives[i];
    if (slot == nullptr) continue;
    ++passed;
    if (slot->referenceCount != 0) continue;
    CloseArchiveFile(&slot->context);
    FreeMemory(slot);
    state.archives[i] = nullptr;
    --state.archiveCount;
  }
}

ArchiveContext* ArchiveContextOf(int slot) {
  if (!ValidSlotIndex(slot) || ArchiveState().archives[slot] == nullptr) return nullptr;
  return &ArchiveState().archives[slot]->context;
}

int OpenArchiveFile(ArchiveContext* context, const char* path, const char* keyString) {
  if (context->file != nullptr) return -1;
  // Work happens on a local context, so the caller's context is written only on success; on
  // failure, CloseArchiveFile frees the partial file and block.
  ArchiveContext opening{};
  opening.file = PlainFileOpen(path, 0, 1, 1);
  if (opening.file == nullptr) return -1;
  DeriveArchiveKey(keyString, &opening.key);
  if (MeasureFile(&opening) != 0 || ReadHeader(&opening) != 0 || !HeaderFitsFile(opening) ||
      ReadHeaderBlock(&opening) != 0) {
    CloseArchiveFile(&opening);
    return -1;
  }
  *context = opening;
  return 0;
}

int CloseArchiveFile(ArchiveContext* context) {
  if (context->file == nullptr) return 0;
  PlainFileClose(context->file);
  if (context->block != nullptr) FreeMemory(context->block);
  FreeArchiveNameIndex(context->nameIndex);
  *context = ArchiveContext{};
  return 0;
}
