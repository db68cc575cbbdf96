#include "archive/lz_decode.h"

#include <array>
#include <bit>
#include <cstring>

#include "archive/archive_format.h"
#include "archive/little_endian.h"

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
constexpr std::uint64_t kLongestMatch = kMinimumMatch + 31 + 255 * 32;  // 8,195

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

// The fast loop works where every token lies whole in the next 8 input bytes
// and a literal run may store 8 bytes at once, and a match copies in wide
// blocks that may run up to 31 bytes past its end while that stays inside
// the decoded size: bytes written past the output's end are overwritten by
// the tokens that follow. It refuses what the exact decoder refuses; the
// last bytes of the stream go to the exact decoder.
constexpr std::size_t kTokenWindow = 8;
constexpr std::size_t kCopyOvershoot = 32;
constexpr std::uint64_t kEveryByte = 0x0101010101010101;

void StoreWord(std::uint8_t* at, std::uint64_t word) { std::memcpy(at, &word, sizeof word); }

// Literals before the first escape byte among the word's 8 bytes (8 when
// there is none). A byte equal to the escape is a zero byte of word ^ the
// repeated escape; the lowest flagged byte is exact.
std::size_t LiteralsBeforeEscape(std::uint64_t word, std::uint64_t repeatedEscape) {
  const std::uint64_t x = word ^ repeatedEscape;
  const std::uint64_t zeros = (x - kEveryByte) & ~x & (kEveryByte << 7);
  return zeros == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
}

// Each distance below 16 widened to its smallest multiple of 16 or more.
constexpr std::array<std::uint8_t, 16> kWidenedDistance = {0,  16, 16, 18, 16, 20, 18, 21,
                                                           16, 18, 20, 22, 24, 26, 28, 30};

// A byte-by-byte forward copy's result in 16-byte blocks; `out` has
// kCopyOvershoot bytes of room past the match. Below a distance of 16 the
// first 16 bytes repeat the distance's source bytes, read one by one; from
// there the pattern repeats at a multiple of the distance of 16 or more.
void CopyMatchWide(std::uint8_t* out, std::size_t distance, std::size_t length) {
  std::uint8_t* const end = out + length;
  if (distance >= 16) {
    // Most matches are short: two blocks without a test between them.
    std::memcpy(out, out - distance, 16);
    std::memcpy(out + 16, out + 16 - distance, 16);
    out += 32;
  } else {
    const std::uint8_t* source = out - distance;
    for (std::size_t i = 0, j = 0; i < 16; ++i) {
      out[i] = source[j];
      j = j + 1 == distance ? 0 : j + 1;
    }
    out += 16;
    distance = kWidenedDistance[distance];
  }
  while (out < end) {
    std::memcpy(out, out - distance, 16);
    out += 16;
  }
}

int DecodeFast(LzCursor& cursor, std::uint8_t escape) {
  const std::uint64_t repeatedEscape = kEveryByte * escape;
  const std::uint8_t* in = cursor.in;
  const std::uint8_t* const inEnd = cursor.in + cursor.inLeft;
  std::uint8_t* const out = cursor.out;
  std::size_t written = cursor.written;
  const std::size_t outSize = cursor.outSize;
  std::size_t previous = cursor.previousDistance;
  int result = 0;
  while (static_cast<std::size_t>(inEnd - in) >= kTokenWindow) {
    const std::uint64_t token = LoadU64(in);
    if (static_cast<std::uint8_t>(token) != escape) {
      if (outSize - written < 8) break;
      StoreWord(out + written, token);
      const std::size_t literals = LiteralsBeforeEscape(token, repeatedEscape);
      in += literals;
      written += literals;
      continue;
    }
    const auto code = static_cast<std::uint8_t>(token >> 8);
    if (code == escape) {
      if (written == outSize) break;
      out[written++] = escape;
      in += 2;
      continue;
    }
    const unsigned k = code - (code > escape ? 1u : 0u);
    const unsigned extended = (k & kExtensionBit) != 0 ? 1 : 0;
    const std::size_t length =
        (k >> 3) + kMinimumMatch + (extended != 0 ? static_cast<std::size_t>((token >> 16) & 0xFF) * 32 : 0);
    const unsigned form = k & 3;
    const unsigned distanceAt = 2 + extended;
    std::size_t distance;
    if (form == kRepeatForm) {
      if (previous == 0) {
        result = -1;
        break;
      }
      distance = previous + 1;
      in += distanceAt;
    } else {
      const std::uint64_t mask = (std::uint64_t{1} << (8 * (form + 1))) - 1;
      distance = static_cast<std::size_t>((token >> (8 * distanceAt)) & mask) + 1;
      in += distanceAt + form + 1;
    }
    if (distance > written || length > outSize - written) {
      result = -1;
      break;
    }
    if (outSize - written - length >= kCopyOvershoot) {
      CopyMatchWide(out + written, distance, length);
    } else {
      CopyMatch(out + written, distance, length);
    }
    written += length;
    previous = distance;
  }
  cursor.inLeft = static_cast<std::size_t>(inEnd - in);
  cursor.in = in;
  cursor.written = written;
  cursor.previousDistance = previous;
  return result;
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
  if (DecodeFast(cursor, header.escapeByte) != 0) return -1;
  while (cursor.inLeft > 0) {
    if (DecodeToken(cursor, header.escapeByte) != 0) return -1;
  }
  return cursor.written == header.decodedSize ? std::int64_t{header.decodedSize} : -1;
}

bool ArchiveLzSizesPossible(std::uint64_t decodedSize, std::uint64_t encodedSize) {
  if (encodedSize < kCompressedMemberHeaderSize) return false;
  const std::uint64_t tokenBytes = encodedSize - kCompressedMemberHeaderSize;
  return tokenBytes <= 2 * decodedSize && 3 * decodedSize <= tokenBytes * kLongestMatch;
}
