// The archive's own LZ coding of compressed members.
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes the unscrambled compressed form of a member (`sourceSize` bytes,
// beginning with its 9-byte header) into `destination`, which holds
// `destinationSize` bytes. Returns the decoded size from the header; with no
// destination, returns it at once and decodes nothing.
//
// Returns -1, having read and written nothing outside the two buffers, for a
// malformed stream: a header that does not fit the source, an encoded size
// below 9 or beyond the source, a decoded size beyond the destination, a
// token cut off by the end of the stream, a literal or match beyond the
// decoded size, a match reaching back before the first output byte, a
// repeat-distance match with no match before it, or a stream that ends
// before the decoded size is reached.
std::int64_t DecodeArchiveLz(const std::uint8_t* source, std::size_t sourceSize, std::uint8_t* destination,
                             std::size_t destinationSize);

// Whether a token stream of `encodedSize` bytes, its header included, can
// decode to `decodedSize` bytes at all: a decoded byte costs at most two
// bytes of the stream (an escaped literal), and a byte of the stream yields
// at most 8,195 / 3 decoded bytes (the longest match in a 3-byte token).
bool ArchiveLzSizesPossible(std::uint64_t decodedSize, std::uint64_t encodedSize);
