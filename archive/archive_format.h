// The on-disk form of a resource archive, every byte after unscrambling:
// the ArchiveHeader at offset 0, the data area where the members' bytes lie,
// and the header block, which holds the name table at its start and the file
// and directory tables at the header's offsets. The records below are the
// decoded forms; archive_format.cpp alone knows where their fields lie.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::uint16_t kArchiveSignature = 0x5844;  // "DX"
inline constexpr std::uint16_t kArchiveNewestVersion = 3;
inline constexpr std::uint16_t kArchiveFirstCompressingVersion = 2;
inline constexpr std::size_t kArchiveHeaderSize = 24;
inline constexpr std::size_t kArchiveDirectorySize = 16;
inline constexpr std::size_t kCompressedMemberHeaderSize = 9;
inline constexpr std::uint32_t kArchiveDirectoryAttribute = 0x10;
inline constexpr std::uint32_t kArchiveNoParent = 0xFFFFFFFF;
inline constexpr std::uint32_t kArchiveStoredMember = 0xFFFFFFFF;

struct ArchiveHeader {
  std::uint16_t signature;
  std::uint16_t version;
  std::uint32_t blockSize;
  std::uint32_t dataOffset;            // absolute, of the data area
  std::uint32_t blockOffset;           // absolute, of the header block
  std::uint32_t fileTableOffset;       // from the start of the block
  std::uint32_t directoryTableOffset;  // from the start of the block
};

ArchiveHeader DecodeArchiveHeader(const std::uint8_t bytes[kArchiveHeaderSize]);

// One file table entry, decoded from its place in the header block.
struct ArchiveFileEntry {
  std::uint32_t nameOffset;  // of its name record, from the start of the block
  std::uint32_t attributes;
  std::uint64_t creationTime;   // FILETIME
  std::uint64_t lastWriteTime;  // FILETIME
  // A file's bytes from the start of the data area; a directory's record
  // from the start of the directory table.
  std::uint32_t dataOffset;
  std::uint32_t size;
  std::uint32_t compressedSize;  // kArchiveStoredMember before version 2
};

ArchiveFileEntry DecodeArchiveFileEntry(const std::uint8_t* at, std::uint16_t version);
// The bytes of one file table entry: 40, and 44 from version 2.
std::size_t ArchiveEntrySize(std::uint16_t version);
bool IsArchiveDirectoryEntry(const ArchiveFileEntry& entry);

struct ArchiveDirectoryRecord {
  std::uint32_t parent;  // its record's offset in the directory table; kArchiveNoParent at the root
  std::uint32_t entryCount;
  std::uint32_t firstEntry;  // from the start of the file table
};

ArchiveDirectoryRecord DecodeArchiveDirectoryRecord(const std::uint8_t* at);

// The first bytes of a compressed member's stored data.
struct CompressedMemberHeader {
  std::uint32_t decodedSize;
  std::uint32_t encodedSize;  // these bytes included
  std::uint8_t escapeByte;
};

CompressedMemberHeader DecodeCompressedMemberHeader(const std::uint8_t bytes[kCompressedMemberHeaderSize]);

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
