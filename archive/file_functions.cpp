/*
 * Implements the FileFunctionTable operations over a fixed table of OpenFileRecord pointers in
 * ArchiveState. FileOpen finds a free slot and allocates a record. It then lets OpenIntoRecord
 * route the path to an archive member or a loose file, and returns the slot with kFileHandleTag
 * set. Every other operation maps the handle back through RecordOf and dispatches on inArchive.
 * FileClose also drops the archive reference, frees the record and empties its slot.
 */
#include "archive/file_functions.h"

#include <limits>

#include "archive/archive_path.h"
#include "archive/archive_state.h"
#include "archive/archive_table.h"

namespace {

// "同時に開けるファイルの数が限界を超えました\n"
constexpr char kTooManyFilesLog[] =
    "\x93\xaf\x8e\x9e\x82\xc9\x8a\x4a\x82\xaf\x82\xe9\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x90\x94\x82\xaa"
    "\x8c\xc0\x8a\x45\x82\xf0\x92\xb4\x82\xa6\x82\xdc\x82\xb5\x82\xbd\n";
// "ファイルの情報を格納するメモリの確保に失敗しました\n"
constexpr char kNoRecordMemoryLog[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x8f\xee\x95\xf1\x82\xf0\x8a\x69\x94\x5b\x82\xb7\x82\xe9\x83\x81"
    "\x83\x82\x83\x8a\x82\xcc\x8a\x6d\x95\xdb\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\n";

constexpr unsigned kDirectoryBufferBytes = 256;

// The record behind a handle; null for an empty slot or a slot beyond the
// table, which no handle handed out ever names.
OpenFileRecord* RecordOf(FileHandle file) {
  // The tag bits are masked off, so handle 0xF0000003 names slot 3.
  const FileHandle slot = file & kFileHandleSlotMask;
  return slot < kOpenFileTableSize ? ArchiveState().openFiles[slot] : nullptr;
}

// Once an archive holds the path, a member it lacks fails the open: the
// loose file is not tried.
int OpenIntoRecord(OpenFileRecord* record, const char* path, int cacheFlag, int asynchronous) {
  char innerPath[kNormalizedPathBytes];
  // On success this writes the archive slot and the path inside it. The slot carries a reference,
  // which is released below when the member cannot be opened.
  if (FindArchiveForPath(path, &record->archiveSlot, nullptr, innerPath) == 0) {
    record->inArchive = 1;
    ArchiveContext* archive = ArchiveContextOf(record->archiveSlot);
    if (OpenArchiveMember(&record->stream, archive, innerPath, asynchronous) == 0) return 0;
    ReleaseArchive(record->archiveSlot);
    return -1;
  }
  record->inArchive = 0;
  record->plainFile = PlainFileOpen(path, cacheFlag, 1, asynchronous);
  return record->plainFile != nullptr ? 0 : -1;
}

// Bytes a read of blockCount blocks asks for, saturated at what a size_t holds.
std::size_t RequestedBytes(std::size_t blockSize, std::size_t blockCount) {
  // The zero test avoids dividing by zero. For example, a block size of 2^40 times 2^30 blocks on
  // a 64-bit size_t becomes the largest size_t rather than a wrapped small value.
  if (blockCount != 0 && blockSize > std::numeric_limits<std::size_t>::max() / blockCount) {
    return std::numeric_limits<std::size_t>::max();
  }
  return blockSize * blockCount;
}

}  // namespace

FileHandle FileOpen(const char* path, int cacheFlag, int unused, int asynchronous) {
  (void)unused;
  ArchiveModuleState& state = ArchiveState();
  // The count is checked before FirstEmptyEntry, so that search runs only while at least one slot
  // is empty.
  if (state.openFileCount == kOpenFileTableSize) {
    WriteLog(kTooManyFilesLog);
    return 0;
  }
  const int slot = FirstEmptyEntry(state.openFiles);
  auto* record = static_cast<OpenFileRecord*>(AllocateMemory(sizeof(OpenFileRecord), __FILE__, __LINE__));
  if (record == nullptr) {
    WriteLog(kNoRecordMemoryLog);
    return 0;
  }
  // On failure the record is freed and neither the slot nor the count changes.
  if (OpenIntoRecord(record, path, cacheFlag, asynchronous) != 0) {
    FreeMemory(record);
    return 0;
  }
  // The slot is filled only after a successful open, and openFileCount counts filled slots for the
  // full check above.
  state.openFiles[slot] = record;
  ++state.openFileCount;
  return static_cast<FileHandle>(slot) | kFileHandleTag;
}

int FileClose(FileHandle file) {
  OpenFileRecord* record = RecordOf(file);
  if (record == nullptr) return -1;
  if (record->inArchive != 0) {
    ReleaseArchive(record->archiveSlot);
    CloseArchiveMember(&record->stream);
  } else {
    PlainFileClose(record->plainFile);
  }
  FreeMemory(record);
  ArchiveModuleState& state = ArchiveState();
  // The slot is taken from the handle itself, the same one RecordOf resolved.
  state.openFiles[file & kFileHandleSlotMask] = nullptr;
  --state.openFileCount;
  return 0;
}

std::int64_t FileTell(FileHandle file) {
  OpenFileRecord* record = RecordOf(file);
  if (record == nullptr) return -1;
  return record->inArchive != 0 ? TellArchiveMember(&record->stream) : PlainFileTell(record->plainFile);
}

int FileSeek(FileHandle file, std::int64_t offset, int origin) {
  OpenFileRecord* record = RecordOf(file);
  if (record == nullptr) return -1;
  return record->inArchive != 0 ? SeekArchiveMember(&record->stream, offset, origin)
                                : PlainFileSeek(record->plainFile, offset, origin);
}

// Whole blocks, for members as for loose files; the bytes of a last partial
// block of a member are still delivered and passed over.
std::int64_t FileRead(void* buffer, std::size_t blockSize, std::size_t blockCount, FileHandle file) {
  OpenFileRecord* record = RecordOf(file);
  if (record == nullptr) return -1;
  if (record->inArchive == 0) {
    return static_cast<std::int64_t>(PlainFileRead(buffer, blockSize, blockCount, record->plainFile));
  }
  const std::size_t delivered = ReadArchiveMember(&record->stream, buffer, RequestedBytes(blockSize, blockCount));
  // For example, 3 blocks of 4 bytes with 10 bytes delivered reports 2 blocks. A blockSize of 0
  // reports 0 rather than dividing.
  return blockSize == 0 ? 0 : static_cast<std::int64_t>(delivered / blockSize);
}

int FileAtEnd(FileHandle file) {
  OpenFileRecord* record = RecordOf(file);
  if (record == nullptr) return -1;
  return record->inArchive != 0 ? ArchiveMemberAtEnd(&record->stream) : PlainFileAtEnd(record->plainFile);
}

int FileIdle(FileHandle file) {
  OpenFileRecord* record = RecordOf(file);
  if (record == nullptr) return -1;
  return record->inArchive != 0 ? PollArchiveMember(&record->stream) : PlainFileIdle(record->plainFile);
}

int FileSetDir(const char* path) {
  // Returns 0 whatever SetCurrentDirectoryA reports.
  SetCurrentDirectoryA(path);
  return 0;
}

int FileGetDir(char* buffer) {
  // The caller's buffer must hold at least kDirectoryBufferBytes bytes.
  GetCurrentDirectoryA(kDirectoryBufferBytes, buffer);
  return 0;
}
