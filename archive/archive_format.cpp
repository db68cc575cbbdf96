#include "archive/archive_format.h"

ArchiveHeader DecodeArchiveHeader(const std::uint8_t bytes[kArchiveHeaderSize]) {
  return {LoadU16(bytes),      LoadU16(bytes + 2),  LoadU32(bytes + 4),  LoadU32(bytes + 8),
          LoadU32(bytes + 12), LoadU32(bytes + 16), LoadU32(bytes + 20)};
}

std::size_t ArchiveEntrySize(std::uint16_t version) {
  return version >= kArchiveFirstCompressingVersion ? kArchiveEntrySizeV2 : kArchiveEntrySizeV0;
}

ArchiveFileEntry DecodeArchiveFileEntry(const std::uint8_t* at, std::uint16_t version) {
  const bool hasCompressedSize = version >= kArchiveFirstCompressingVersion;
  return {LoadU32(at),      LoadU32(at + 4),  LoadU64(at + 8),
          LoadU64(at + 24), LoadU32(at + 32), LoadU32(at + 36),
          hasCompressedSize ? LoadU32(at + 40) : kArchiveStoredMember};
}

ArchiveDirectoryRecord DecodeArchiveDirectoryRecord(const std::uint8_t* at) {
  return {LoadU32(at + 4), LoadU32(at + 8), LoadU32(at + 12)};
}

int LocateArchiveNameRecord(const std::uint8_t* block, std::uint32_t blockSize, std::uint32_t offset,
                            ArchiveNameRecord* record) {
  if (std::uint64_t{offset} + kArchiveNameRecordHeadSize > blockSize) return -1;
  const std::uint8_t* at = block + offset;
  const std::uint16_t wordCount = LoadU16(at);
  const std::uint64_t keyEnd = std::uint64_t{offset} + kArchiveNameRecordHeadSize + std::uint64_t{wordCount} * 4;
  if (keyEnd > blockSize) return -1;
  *record = {wordCount, LoadU16(at + 2), at + kArchiveNameRecordHeadSize, block + keyEnd,
             static_cast<std::size_t>(blockSize - keyEnd)};
  return 0;
}
