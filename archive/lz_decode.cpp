#include "archive/lz_decode.h"

#include <cstring>

#include "archive/archive_format.h"

// Token stream, after the 9-byte header (decoded size D, encoded size E,
// escape byte M):
//   a byte other than M      a literal
//   M M                      one literal byte M
//   M k [x] [d0 [d1 [d2]]]   a match; k is reduced by one when above M, then
//                            length = (k >> 3) + (bit 2 ? x * 32 : 0) + 4 and
//                            k & 3 picks the distance: 1, 2 or 3 little-endian
//                            bytes plus 1, or (form 3) the previous match's
//                            distance plus 1.
namespace {

constexpr int kRepeatForm = 3;
constexpr unsigned kExtensionBit = 4;
constexpr std::size_t kMinimumMatch = 4;

struct LzCursor {
  const std::uint8_t* in;
  std::size_t inLeft;
  std::uint8_t* out;
  std::size_t written;
  std::size_t outSize;
  std::size_t previousDistance;  // 0 until the first match
};

int TakeByte(LzCursor& cursor, std::uint8_t* byte) {
  if (cursor.inLeft == 0) return -1;
  *byte = *cursor.in++;
  --cursor.inLeft;
  return 0;
}

int TakeNumber(LzCursor& cursor, int byteCount, std::size_t* number) {
  *number = 0;
  for (int i = 0; i < byteCount; ++i) {
    std::uint8_t byte;
    if (TakeByte(cursor, &byte) != 0) return -1;
    *number |= std::size_t{byte} << (8 * i);
  }
  return 0;
}

int PutLiteral(LzCursor& cursor, std::uint8_t byte) {
  if (cursor.written == cursor.outSize) return -1;
  cursor.out[cursor.written++] = byte;
  return 0;
}

// Equals a byte-by-byte forward copy, done as block copies whose source and
// destination never overlap: the block doubles while the repeated pattern
// grows, and the rest comes in one piece from as far back as the last block.
void CopyMatch(std::uint8_t* out, std::size_t distance, std::size_t length) {
  std::size_t block = distance;
  while (block < length) {
    std::memcpy(out, out - block, block);
    out += block;
    length -= block;
    block *= 2;
  }
  std::memcpy(out, out - block, length);
}

int DecodeMatch(LzCursor& cursor, unsigned code) {
  std::size_t length = code >> 3;
  if ((code & kExtensionBit) != 0) {
    std::uint8_t extension;
    if (TakeByte(cursor, &extension) != 0) return -1;
    length += std::size_t{extension} * 32;
  }
  length += kMinimumMatch;
  const int form = static_cast<int>(code & 3);
  std::size_t distance;
  if (form == kRepeatForm) {
    if (cursor.previousDistance == 0) return -1;
    distance = cursor.previousDistance + 1;
  } else {
    if (TakeNumber(cursor, form + 1, &distance) != 0) return -1;
    distance += 1;
  }
  if (distance > cursor.written || length > cursor.outSize - cursor.written) return -1;
  CopyMatch(cursor.out + cursor.written, distance, length);
  cursor.written += length;
  cursor.previousDistance = distance;
  return 0;
}

int DecodeToken(LzCursor& cursor, std::uint8_t escape) {
  std::uint8_t byte;
  if (TakeByte(cursor, &byte) != 0) return -1;
  if (byte != escape) return PutLiteral(cursor, byte);
  std::uint8_t code;
  if (TakeByte(cursor, &code) != 0) return -1;
  if (code == escape) return PutLiteral(cursor, escape);
  return DecodeMatch(cursor, code > escape ? code - 1u : code);
}

}  // namespace

std::int64_t DecodeArchiveLz(const std::uint8_t* source, std::size_t sourceSize, std::uint8_t* destination,
                             std::size_t destinationSize) {
  if (sourceSize < kCompressedMemberHeaderSize) return -1;
  const CompressedMemberHeader header = DecodeCompressedMemberHeader(source);
  if (destination == nullptr) return header.decodedSize;
  if (header.encodedSize < kCompressedMemberHeaderSize || header.encodedSize > sourceSize ||
      header.decodedSize > destinationSize) {
    return -1;
  }
  LzCursor cursor{source + kCompressedMemberHeaderSize,
                  header.encodedSize - kCompressedMemberHeaderSize,
                  destination,
                  0,
                  header.decodedSize,
                  0};
  while (cursor.inLeft > 0) {
    if (DecodeToken(cursor, header.escapeByte) != 0) return -1;
  }
  return cursor.written == header.decodedSize ? std::int64_t{header.decodedSize} : -1;
}
