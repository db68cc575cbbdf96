// Where the fields lie (all numbers little-endian):
//
//   ArchiveHeader (24 bytes): "DX", u16 version, u32 block size, u32 data
//     offset, u32 block offset, u32 file table offset, u32 directory table
//     offset.
//   File entry (40 bytes, 44 from version 2): u32 name offset, u32
//     attributes, u64 creation, u64 (unused), u64 last write, u32 data
//     offset, u32 size, and from version 2 u32 compressed size.
//   Directory record (16 bytes): u32 (unused), u32 parent, u32 entry count,
//     u32 first entry.
//   Compressed member header (9 bytes): u32 decoded size, u32 encoded size,
//     u8 escape byte.
//   Name record: u16 word count N, u16 check, N x 4 key bytes, display name.
#include "archive/archive_format.h"

#include "archive/little_endian.h"

namespace {

constexpr std::size_t kEntrySizeBeforeCompression = 40;
constexpr std::size_t kEntrySizeWithCompression = 44;
constexpr std::size_t kNameRecordHeadSize = 4;

bool HasCompressedSize(std::uint16_t version) { return version >= kArchiveFirstCompressingVersion; }

}  // namespace

ArchiveHeader DecodeArchiveHeader(const std::uint8_t bytes[kArchiveHeaderSize]) {
  return {LoadU16(bytes),      LoadU16(bytes + 2),  LoadU32(bytes + 4), LoadU32(bytes + 8),
          LoadU32(bytes + 12), LoadU32(bytes + 16), LoadU32(bytes + 20)};
}

std::size_t ArchiveEntrySize(std::uint16_t version) {
  return HasCompressedSize(version) ? kEntrySizeWithCompression : kEntrySizeBeforeCompression;
}

ArchiveFileEntry DecodeArchiveFileEntry(const std::uint8_t* at, std::uint16_t version) {
  return {LoadU32(at),
          LoadU32(at + 4),
          LoadU64(at + 8),
          LoadU64(at + 24),
          LoadU32(at + 32),
          LoadU32(at + 36),
          HasCompressedSize(version) ? LoadU32(at + 40) : kArchiveStoredMember};
}

bool IsArchiveDirectoryEntry(const ArchiveFileEntry& entry) {
  return (entry.attributes & kArchiveDirectoryAttribute) != 0;
}

ArchiveDirectoryRecord DecodeArchiveDirectoryRecord(const std::uint8_t* at) {
  return {LoadU32(at + 4), LoadU32(at + 8), LoadU32(at + 12)};
}

CompressedMemberHeader DecodeCompressedMemberHeader(const std::uint8_t bytes[kCompressedMemberHeaderSize]) {
  return {LoadU32(bytes), LoadU32(bytes + 4), bytes[8]};
}

int LocateArchiveNameRecord(const std::uint8_t* block, std::uint32_t blockSize, std::uint32_t offset,
                            ArchiveNameRecord* record) {
  if (std::uint64_t{offset} + kNameRecordHeadSize > blockSize) return -1;
  const std::uint8_t* at = block + offset;
  const std::uint16_t wordCount = LoadU16(at);
  const std::uint64_t keyEnd = std::uint64_t{offset} + kNameRecordHeadSize + std::uint64_t{wordCount} * 4;
  if (keyEnd > blockSize) return -1;
  *record = {wordCount, LoadU16(at + 2), at + kNameRecordHeadSize, block + keyEnd,
             static_cast<std::size_t>(blockSize - keyEnd)};
  return 0;
}
