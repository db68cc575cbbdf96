// The archive scramble: every byte of an archive file is stored XORed with
// the byte of its 12-byte key at (absolute file offset mod 12). Every read of
// scrambled bytes goes through ReadArchiveBytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kArchiveKeySize = 12;
using ArchiveKey = std::array<std::uint8_t, kArchiveKeySize>;

// The key derived from a key string of 1 to 15 bytes, or from the fill byte
// when `keyString` is null.
void DeriveArchiveKey(const char* keyString, ArchiveKey* key);
ArchiveKey FallbackArchiveKey();

// XORs `length` bytes whose first byte stands at absolute file offset
// `offset`; the same call scrambles and unscrambles.
void ApplyArchiveKey(void* buffer, std::size_t length, std::uint64_t offset, const ArchiveKey& key);

// The instruction sets ApplyArchiveKey's whole-vector loop is built for. The
// best one that the processor runs is used from the start; tests may choose
// another one.
enum class UnscrambleKernel { kBaseline, kAvx2 };
bool UnscrambleKernelAvailable(UnscrambleKernel kernel);
void UseUnscrambleKernel(UnscrambleKernel kernel);  // ignored for one the processor lacks

struct PlainFile;

// Reads `size` bytes at the archive file's current position, which the
// caller has set to `position` (every caller seeks, or knows where the file
// stands, before it reads), waits for the file's reader and unscrambles them
// by their absolute offsets. 0 when all `size` bytes came; -1 when fewer
// did, and the destination is then not to be used.
int ReadArchiveBytes(void* destination, std::size_t size, PlainFile* file, const ArchiveKey& key,
                     std::uint64_t position);
