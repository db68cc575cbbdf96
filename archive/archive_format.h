// The on-disk form of a resource archive (every byte after unscrambling;
// all numbers little-endian) and the name keys through which every name
// inside an archive is looked up.
//
//   ArchiveHeader (24 bytes at offset 0): "DX", u16 version, u32 block size,
//     u32 data offset, u32 block offset, u32 file table offset and u32
//     directory table offset (both from the start of the block).
//   Header block: the name table at its start, the file table and the
//     directory table at the header's offsets.
//   Name record: u16 word count N, u16 check, N x 4 key bytes, display name.
//   File entry (40 bytes, 44 from version 2): u32 name offset, u32
//     attributes, u64 creation, u64 (unused), u64 last write, u32 data
//     offset, u32 size, and from version 2 u32 compressed size.
//   Directory record (16 bytes): u32 (unused), u32 parent, u32 entry count,
//     u32 first entry (from the start of the file table).
//   Compressed member header (9 bytes): u32 decoded size, u32 encoded size
//     (these 9 bytes included), u8 escape byte.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "archive fields are read in place as little-endian");

inline constexpr std::uint16_t kArchiveSignature = 0x5844;  // "DX"
inline constexpr std::uint16_t kArchiveNewestVersion = 3;
inline constexpr std::uint16_t kArchiveFirstCompressingVersion = 2;
inline constexpr std::size_t kArchiveHeaderSize = 24;
inline constexpr std::size_t kArchiveEntrySizeV0 = 40;
inline constexpr std::size_t kArchiveEntrySizeV2 = 44;
inline constexpr std::size_t kArchiveDirectorySize = 16;
inline constexpr std::size_t kArchiveNameRecordHeadSize = 4;
inline constexpr std::size_t kCompressedMemberHeaderSize = 9;
inline constexpr std::uint32_t kArchiveDirectoryAttribute = 0x10;
inline constexpr std::uint32_t kArchiveNoParent = 0xFFFFFFFF;
inline constexpr std::uint32_t kArchiveStoredMember = 0xFFFFFFFF;

inline std::uint16_t LoadU16(const std::uint8_t* at) {
  std::uint16_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline std::uint32_t LoadU32(const std::uint8_t* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

inline std::uint64_t LoadU64(const std::uint8_t* at) {
  std::uint64_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

struct ArchiveHeader {
  std::uint16_t signature;
  std::uint16_t version;
  std::uint32_t blockSize;
  std::uint32_t dataOffset;
  std::uint32_t blockOffset;
  std::uint32_t fileTableOffset;
  std::uint32_t directoryTableOffset;
};

ArchiveHeader DecodeArchiveHeader(const std::uint8_t bytes[kArchiveHeaderSize]);

// One file table entry, decoded from its place in the header block.
struct ArchiveFileEntry {
  std::uint32_t nameOffset;
  std::uint32_t attributes;
  std::uint64_t creationTime;   // FILETIME
  std::uint64_t lastWriteTime;  // FILETIME
  std::uint32_t dataOffset;
  std::uint32_t size;
  std::uint32_t compressedSize;  // kArchiveStoredMember before version 2
};

ArchiveFileEntry DecodeArchiveFileEntry(const std::uint8_t* at, std::uint16_t version);
std::size_t ArchiveEntrySize(std::uint16_t version);

struct ArchiveDirectoryRecord {
  std::uint32_t parent;
  std::uint32_t entryCount;
  std::uint32_t firstEntry;
};

ArchiveDirectoryRecord DecodeArchiveDirectoryRecord(const std::uint8_t* at);

inline constexpr std::size_t kArchiveNameKeyBytes = 1024;

// The key of one path component: the component with a to z upper-cased
// outside double-byte units, then 1 to 4 zero bytes up to a whole word.
struct ArchiveNameKey {
  std::uint8_t keyBytes[kArchiveNameKeyBytes];
  std::uint16_t check;      // 16-bit sum of the copied bytes
  std::uint16_t wordCount;  // 4-byte words of keyBytes in use
};

// Builds the key of the component that starts at `component`: it ends at the
// terminating zero or at a backslash that is a unit of its own. Stores the
// component's byte count in `consumed` when given. A component longer than
// 1,023 bytes has no key: -1, with the consumed count still stored.
int BuildNameKey(const char* component, ArchiveNameKey* key, std::size_t* consumed = nullptr);

// A name record seen through its bounds: `keyBytes` holds wordCount words,
// `displayName` the bytes up to the end of the block (not necessarily
// zero-terminated inside them).
struct ArchiveNameRecord {
  std::uint16_t wordCount;
  std::uint16_t check;
  const std::uint8_t* keyBytes;
  const std::uint8_t* displayName;
  std::size_t displayRoom;
};

// The record at `offset` of a block of `blockSize` bytes; -1 when its head or
// key bytes run past the block.
int LocateArchiveNameRecord(const std::uint8_t* block, std::uint32_t blockSize, std::uint32_t offset,
                            ArchiveNameRecord* record);

// Word count first, then the check, then the words in order.
bool ArchiveNameMatches(const ArchiveNameRecord& record, const ArchiveNameKey& key);
