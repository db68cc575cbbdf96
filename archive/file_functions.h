// The archive-aware file operations that the platform installs in its
// FileFunctionTable: a path under a folder that has an archive is served from
// the archive, any other path by the platform's plain file layer, opened by
// the path exactly as the caller gave it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/member_stream.h"
#include "platform/base/base.h"

struct OpenFileRecord {
  int inArchive;
  PlainFile* plainFile;        // loose files
  int archiveSlot;             // members: holds one reference to the archive
  ArchiveMemberStream stream;  // members
};

// Handles are the OpenFileTable slot with the top four bits set, so that 0
// means failure.
inline constexpr FileHandle kFileHandleTag = 0xF0000000;
inline constexpr FileHandle kFileHandleSlotMask = 0x0FFFFFFF;

FileHandle FileOpen(const char* path, int cacheFlag, int unused, int asynchronous);
int FileClose(FileHandle file);
std::int64_t FileTell(FileHandle file);
int FileSeek(FileHandle file, std::int64_t offset, int origin);
std::int64_t FileRead(void* buffer, std::size_t blockSize, std::size_t blockCount, FileHandle file);
int FileAtEnd(FileHandle file);
int FileIdle(FileHandle file);
int FileSetDir(const char* path);
int FileGetDir(char* buffer);
