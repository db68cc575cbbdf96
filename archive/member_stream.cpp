/*
 * Opens one archive member as a cursor and serves reads, seeks and tells over it. A compressed
 * member is read whole at open and decoded into decodedBuffer, and reads copy from there. A stored
 * member is read from the archive file at its data offset plus the position on every read. In
 * asynchronous mode reads are only started, and PollArchiveMember later unscrambles (and decodes)
 * them, so each public call except Open and Poll first waits for the pending read.
 */
#include "archive/member_stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "archive/directory_walk.h"
#include "archive/lz_decode.h"
#include "platform/base/base.h"

namespace {

constexpr unsigned kPendingPollMs = 1;
// The most a compressed member's tokens decode to, by encoded byte: a match
// of at most 8195 bytes takes three of them.
constexpr std::uint64_t kMostDecodedPerEncodedByte = 2732;

bool IsCompressed(const ArchiveMemberStream& stream) {
  // Only versions that compress can hold compressed members; in those, the stored marker in
  // compressedSize still marks a member kept as is.
  return stream.archive->header.version >= kArchiveFirstCompressingVersion &&
         stream.entry.compressedSize != kArchiveStoredMember;
}

std::uint64_t MemberDataOffset(const ArchiveMemberStream& stream) {
  return std::uint64_t{stream.archive->header.dataOffset} + stream.entry.dataOffset;
}

bool DataFitsFile(const ArchiveMemberStream& stream) {
  // The bytes actually held in the file: the compressed size for a compressed member, the plain
  // size otherwise.
  const std::uint32_t stored = IsCompressed(stream) ? stream.entry.compressedSize : stream.entry.size;
  return MemberDataOffset(stream) + stored <= stream.archive->fileSize;
}

void FreeBuffer(std::uint8_t** buffer) {
  if (*buffer != nullptr) FreeMemory(*buffer);
  *buffer = nullptr;
}

// The header must agree with the entry, and the tokens must decode to
// exactly the entry's size.
int DecodeMember(ArchiveMemberStream* stream) {
  const ArchiveFileEntry& entry = stream->entry;
  const std::uint8_t* encoded = stream->pendingBuffer;
  const CompressedMemberHeader header = DecodeCompressedMemberHeader(encoded);
  // Both header sizes must equal the entry's, and the decoder must return exactly entry.size; any
  // other count, -1 included, fails.
  if (header.decodedSize != entry.size || header.encodedSize != entry.compressedSize) return -1;
  return DecodeArchiveLz(encoded, entry.compressedSize, stream->decodedBuffer, entry.size) == entry.size ? 0 : -1;
}

int ReadCompressedBytes(ArchiveMemberStream* stream) {
  PlainFile* file = stream->archive->file;
  const std::uint32_t size = stream->entry.compressedSize;
  if (PlainFileSeek(file, static_cast<std::int64_t>(stream->pendingOffset), 0) != 0) return -1;
  if (stream->asynchronous != 0) {
    // Asynchronous: the still scrambled bytes stay in pendingBuffer until PollArchiveMember
    // unscrambles and decodes them.
    if (PlainFileRead(stream->pendingBuffer, size, 1, file) != 1) return -1;
    stream->pendingState = kArchiveCompressedReadPending;
    return 0;
  }
  const bool decoded =
      ReadArchiveBytes(stream->pendingBuffer, size, file, stream->archive->key) == 0 && DecodeMember(stream) == 0;
  // Freed whether or not decoding worked; on failure the caller frees decodedBuffer.
  FreeBuffer(&stream->pendingBuffer);
  return decoded ? 0 : -1;
}

// A size that the member's tokens cannot reach is refused before a buffer is
// allocated for it: the entry may claim up to 4 GB.
int LoadCompressedMember(ArchiveMemberStream* stream) {
  const ArchiveFileEntry& entry = stream->entry;
  if (entry.compressedSize < kCompressedMemberHeaderSize) return -1;
  const std::uint64_t tokenBytes = entry.compressedSize - kCompressedMemberHeaderSize;
  // Example: compressedSize 12 leaves 3 token bytes, which decode to at most 8,196 bytes, so an
  // entry claiming 10,000 is refused.
  if (entry.size > tokenBytes * kMostDecodedPerEncodedByte) return -1;
  const std::size_t decodedBytes = std::max<std::size_t>(entry.size, 1);
  stream->decodedBuffer = static_cast<std::uint8_t*>(AllocateMemory(decodedBytes, __FILE__, __LINE__));
  stream->pendingBuffer = static_cast<std::uint8_t*>(AllocateMemory(entry.compressedSize, __FILE__, __LINE__));
  stream->pendingOffset = MemberDataOffset(*stream);
  // Any failure frees both buffers; after an asynchronous success pendingBuffer stays owned until
  // the poll frees it.
  if (stream->decodedBuffer == nullptr || stream->pendingBuffer == nullptr || ReadCompressedBytes(stream) != 0) {
    FreeBuffer(&stream->decodedBuffer);
    FreeBuffer(&stream->pendingBuffer);
    return -1;
  }
  return 0;
}

int ReadStoredBytes(ArchiveMemberStream* stream, void* buffer, std::size_t length) {
  PlainFile* file = stream->archive->file;
  stream->pendingOffset = MemberDataOffset(*stream) + static_cast<std::uint64_t>(stream->position);
  const auto offset = static_cast<std::int64_t>(stream->pendingOffset);
  if (PlainFileTell(file) != offset && PlainFileSeek(file, offset, 0) != 0) return -1;
  if (stream->asynchronous == 0) return ReadArchiveBytes(buffer, length, file, stream->archive->key);
  // Asynchronous: the bytes land scrambled in the caller's buffer, and destination, length and the
  // saved pendingOffset tell PollArchiveMember what to unscramble from which key phase.
  if (PlainFileRead(buffer, length, 1, file) != 1) return -1;
  stream->destination = buffer;
  stream->length = static_cast<std::int32_t>(length);
  stream->pendingState = kArchiveDataReadPending;
  return 0;
}

void WaitForPendingRead(ArchiveMemberStream* stream) {
  if (stream->asynchronous == 0) return;
  while (PollArchiveMember(stream) == 0) Sleep(kPendingPollMs);
}

}  // namespace

int OpenArchiveMember(ArchiveMemberStream* stream, ArchiveContext* archive, const char* innerPath, int asynchronous) {
  const std::uint8_t* at = FindArchiveFileEntry(archive, innerPath);
  if (at == nullptr) return -1;
  // *stream is written only after every check and load below has passed.
  ArchiveMemberStream opened{};
  opened.archive = archive;
  opened.entry = DecodeArchiveFileEntry(at, archive->header.version);
  opened.asynchronous = asynchronous != 0 ? 1 : 0;
  if (opened.entry.size > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return -1;
  if (!DataFitsFile(opened)) return -1;
  if (IsCompressed(opened) && LoadCompressedMember(&opened) != 0) return -1;
  *stream = opened;
  return 0;
}

int CloseArchiveMember(ArchiveMemberStream* stream) {
  // Waits first so no asynchronous read is still filling pendingBuffer when it is freed.
  WaitForPendingRead(stream);
  FreeBuffer(&stream->decodedBuffer);
  FreeBuffer(&stream->pendingBuffer);
  *stream = ArchiveMemberStream{};
  return 0;
}

std::size_t ReadArchiveMember(ArchiveMemberStream* stream, void* buffer, std::size_t length) {
  WaitForPendingRead(stream);
  if (stream->endFlag != 0) return 0;
  // Example: with size 10, position 8 and a request for 5, the read yields 2 bytes with the flag
  // still clear; the next read finds 0 left, sets the flag and returns 0 until a seek.
  const auto left = static_cast<std::size_t>(stream->entry.size - static_cast<std::uint32_t>(stream->position));
  if (left == 0) {
    stream->endFlag = 1;
    return 0;
  }
  length = std::min(length, left);
  if (length == 0) return 0;
  if (IsCompressed(*stream)) {
    std::memcpy(buffer, stream->decodedBuffer + stream->position, length);
  } else if (ReadStoredBytes(stream, buffer, length) != 0) {
    return 0;
  }
  stream->endFlag = 0;
  // For an asynchronous stored read, the count is returned before the bytes are unscrambled; the
  // next call waits for them.
  stream->position += static_cast<std::int32_t>(length);
  return length;
}

int SeekArchiveMember(ArchiveMemberStream* stream, std::int64_t offset, int origin) {
  WaitForPendingRead(stream);
  const std::int64_t size = stream->entry.size;
  // Far beyond any member either way; keeps the sum below from overflowing.
  constexpr std::int64_t kReach = std::int64_t{1} << 33;
  // Example: offset -5 from the end (origin 2) of a 100-byte member gives 95; any offset is first
  // held to ±2^33, and the target is then held to 0..size.
  std::int64_t target = std::clamp(offset, -kReach, kReach);
  if (origin == 1) target += stream->position;
  if (origin == 2) target += size;
  stream->position = static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, size));
  stream->endFlag = 0;
  return 0;
}

std::int64_t TellArchiveMember(ArchiveMemberStream* stream) {
  WaitForPendingRead(stream);
  return stream->position;
}

int ArchiveMemberAtEnd(ArchiveMemberStream* stream) {
  WaitForPendingRead(stream);
  return stream->endFlag != 0 ? -1 : 0;
}

// A compressed member that fails to decode after an asynchronous open reads
// as empty from then on.
int PollArchiveMember(ArchiveMemberStream* stream) {
  if (stream->asynchronous == 0 || stream->pendingState == kArchiveNothingPending) return 1;
  if (PlainFileIdle(stream->archive->file) == 0) return 0;
  const ArchiveKey& key = stream->archive->key;
  if (stream->pendingState == kArchiveCompressedReadPending) {
    // Unscrambled from the member's data offset saved at open, then decoded into decodedBuffer.
    ApplyArchiveKey(stream->pendingBuffer, stream->entry.compressedSize, stream->pendingOffset, key);
    if (DecodeMember(stream) != 0) stream->entry.size = 0;
    FreeBuffer(&stream->pendingBuffer);
  } else {
    ApplyArchiveKey(stream->destination, static_cast<std::size_t>(stream->length), stream->pendingOffset, key);
  }
  stream->pendingState = kArchiveNothingPending;
  return 1;
}
