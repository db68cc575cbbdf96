// The plain file layer: loose files of the file system, read synchronously
// through their descriptor at a position of our own. The size is the one the
// file had when it was opened: reads stop there, and a seek from the end
// counts from there. Small reads are served from a read-ahead of the bytes
// that follow; large ones go straight into the caller's buffer.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/base/base.h"
#include "platform/base/host_file.h"

namespace {

constexpr std::size_t kReadAheadBytes = 16 * 1024;
constexpr std::size_t kSmallReadBytes = kReadAheadBytes / 2;

// Bytes [start, start + length) of the file.
struct ReadAhead {
  std::unique_ptr<char[]> bytes;
  std::int64_t start = 0;
  std::size_t length = 0;

  bool holds(std::int64_t position, std::size_t count) const {
    return position >= start &&
           position - start + static_cast<std::int64_t>(count) <= static_cast<std::int64_t>(length);
  }
};

}  // namespace

struct PlainFile {
  vardel::GameFile file;
  std::int64_t position = 0;
  bool atEnd = false;
  ReadAhead ahead;
};

namespace {

std::size_t ReadThroughReadAhead(PlainFile& file, char* destination, std::size_t count) {
  ReadAhead& ahead = file.ahead;
  if (!ahead.holds(file.position, count)) {
    if (!ahead.bytes) ahead.bytes = std::make_unique<char[]>(kReadAheadBytes);
    const auto left = static_cast<std::size_t>(file.file.size - file.position);
    ahead.start = file.position;
    ahead.length =
        vardel::ReadAt(file.file.descriptor.get(), ahead.bytes.get(), std::min(kReadAheadBytes, left), file.position);
  }
  const auto offset = static_cast<std::size_t>(file.position - ahead.start);
  const std::size_t available = std::min(count, ahead.length > offset ? ahead.length - offset : 0);
  std::memcpy(destination, ahead.bytes.get() + offset, available);
  return available;
}

// Up to `count` bytes from the position on, which lie before the end.
std::size_t ReadFromPosition(PlainFile& file, void* destination, std::size_t count) {
  if (count == 0) return 0;
  if (count >= kSmallReadBytes) return vardel::ReadAt(file.file.descriptor.get(), destination, count, file.position);
  return ReadThroughReadAhead(file, static_cast<char*>(destination), count);
}

std::int64_t SeekBase(const PlainFile& file, int origin) {
  switch (origin) {
    case 0: return 0;
    case 1: return file.position;
    case 2: return file.file.size;
    default: return -1;
  }
}

}  // namespace

// The cache, block-read and asynchronous flags change nothing: every read is
// done when the call returns.
PlainFile* PlainFileOpen(const char* path, int /*cacheFlag*/, int /*blockRead*/, int /*asyncFlag*/) {
  std::optional<vardel::GameFile> file = vardel::OpenGameFileForReading(path);
  if (!file) return nullptr;
  return new PlainFile{std::move(*file), 0, false, {}};
}

int PlainFileClose(PlainFile* file) {
  if (file == nullptr) return -1;
  delete file;
  return 0;
}

std::int64_t PlainFileTell(PlainFile* file) { return file == nullptr ? -1 : file->position; }

int PlainFileSeek(PlainFile* file, std::int64_t offset, int origin) {
  if (file == nullptr) return -1;
  const std::int64_t base = SeekBase(*file, origin);
  if (base < 0 || offset < -base || offset > std::numeric_limits<std::int64_t>::max() - base) return -1;
  file->position = base + offset;
  file->atEnd = false;
  return 0;
}

std::size_t PlainFileRead(void* buffer, std::size_t blockSize, std::size_t blockCount, PlainFile* file) {
  if (file == nullptr || buffer == nullptr || blockSize == 0 || blockCount == 0) return 0;
  const std::int64_t left = std::max<std::int64_t>(file->file.size - file->position, 0);
  const std::size_t fitting = std::min(blockCount, static_cast<std::size_t>(left) / blockSize);
  // A block cut short (the file shrank, or a read error) is not counted, and
  // the position stays before it.
  const std::size_t blocks = ReadFromPosition(*file, buffer, fitting * blockSize) / blockSize;
  file->position += static_cast<std::int64_t>(blocks * blockSize);
  if (blocks < blockCount) file->atEnd = true;
  return blocks;
}

int PlainFileAtEnd(PlainFile* file) {
  if (file == nullptr) return -1;
  return file->atEnd ? -1 : 0;
}

int PlainFileIdle(PlainFile* file) { return file == nullptr ? -1 : 1; }
