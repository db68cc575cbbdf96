// The read cursor over one file stored inside an open archive. A compressed
// member is read, unscrambled and decoded whole at open and then served from
// memory; a stored member is read on demand at its absolute offset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/archive_context.h"
#include "archive/archive_format.h"
#include "platform/base/base.h"

// The most a compressed member may decode to, and the most its stored form
// may hold: the largest image the platform accepts (vardel::kMaxImagePixels
// pixels of 4 bytes) with room for its file's header. A member that claims
// more is refused at open before anything is allocated for it; stored
// members are read piece by piece and need no such bound.
inline constexpr std::uint32_t kArchiveMostMemberBytes =
    static_cast<std::uint32_t>(vardel::kMaxImagePixels * 4 + 64 * 1024);

enum ArchivePendingState : std::int32_t {
  kArchiveNothingPending = 0,
  kArchiveCompressedReadPending = 1,
  kArchiveDataReadPending = 2,
};

// All zero while closed.
struct ArchiveMemberStream {
  ArchiveContext* archive;      // borrowed from its ArchiveSlot
  ArchiveFileEntry entry;       // the member's entry, as found at open
  std::uint8_t* decodedBuffer;  // compressed members: entry.size bytes; owned
  std::uint8_t* pendingBuffer;  // the compressed bytes of an asynchronous open; owned
  std::uint32_t endFlag;        // 1 after a read found the position at the end
  std::int32_t position;        // 0 to entry.size
  std::uint32_t asynchronous;
  std::int32_t pendingState;
  std::uint64_t pendingOffset;  // absolute archive offset of the last stored read or the compressed data
  void* destination;            // the caller's buffer of a pending data read
  std::int32_t length;          // its byte count
};

// 0 opened; -1 when the archive has no such file, the entry's data lies
// outside the archive file, the member is too large for 32-bit positions,
// or (compressed) its sizes pass kArchiveMostMemberBytes or cannot belong
// to one token stream, its buffers cannot be had, its bytes cannot be read
// or they do not decode to the entry's size. The stream is untouched on -1.
int OpenArchiveMember(ArchiveMemberStream* stream, ArchiveContext* archive, const char* innerPath, int asynchronous);
int CloseArchiveMember(ArchiveMemberStream* stream);
// Bytes delivered; 0 at the end (setting the end flag) or when the archive
// file could not deliver them.
std::size_t ReadArchiveMember(ArchiveMemberStream* stream, void* buffer, std::size_t length);
int SeekArchiveMember(ArchiveMemberStream* stream, std::int64_t offset, int origin);  // clamps; 0
std::int64_t TellArchiveMember(ArchiveMemberStream* stream);
int ArchiveMemberAtEnd(ArchiveMemberStream* stream);  // -1 when the end flag is set, else 0
int PollArchiveMember(ArchiveMemberStream* stream);   // 1 nothing pending, 0 a read on its way
