// The plain file layer: loose files of the file system, read synchronously.
#include <sys/stat.h>

#include <algorithm>

#include "platform/base/base.h"
#include "platform/base/host_file.h"

struct PlainFile {
  vardel::UniqueFile stream;
  bool atEnd = false;
};

namespace {

std::int64_t FileSize(std::FILE* stream) {
  struct stat info;
  return fstat(fileno(stream), &info) == 0 ? info.st_size : 0;
}

int SeekOrigin(int origin) {
  switch (origin) {
    case 0: return SEEK_SET;
    case 1: return SEEK_CUR;
    case 2: return SEEK_END;
    default: return -1;
  }
}

}  // namespace

// The cache, block-read and asynchronous flags change nothing: every read is
// done when the call returns.
PlainFile* PlainFileOpen(const char* path, int /*cacheFlag*/, int /*blockRead*/, int /*asyncFlag*/) {
  vardel::UniqueFile stream = vardel::OpenGameFileForReading(path);
  if (!stream) return nullptr;
  return new PlainFile{std::move(stream)};
}

int PlainFileClose(PlainFile* file) {
  if (file == nullptr) return -1;
  delete file;
  return 0;
}

std::int64_t PlainFileTell(PlainFile* file) {
  if (file == nullptr) return -1;
  return ftello(file->stream.get());
}

int PlainFileSeek(PlainFile* file, std::int64_t offset, int origin) {
  const int whence = SeekOrigin(origin);
  if (file == nullptr || whence < 0 || fseeko(file->stream.get(), offset, whence) != 0) return -1;
  file->atEnd = false;
  return 0;
}

std::size_t PlainFileRead(void* buffer, std::size_t blockSize, std::size_t blockCount, PlainFile* file) {
  if (file == nullptr || buffer == nullptr || blockSize == 0 || blockCount == 0) return 0;
  std::FILE* stream = file->stream.get();
  const std::int64_t position = ftello(stream);
  if (position < 0) return 0;
  const std::int64_t left = std::max<std::int64_t>(FileSize(stream) - position, 0);
  const std::size_t fitting = std::min(blockCount, static_cast<std::size_t>(left) / blockSize);
  const std::size_t blocks = std::fread(buffer, blockSize, fitting, stream);
  // A block cut short (the file shrank, or a read error) is given back.
  if (blocks < fitting) fseeko(stream, position + static_cast<std::int64_t>(blocks * blockSize), SEEK_SET);
  if (blocks < blockCount) file->atEnd = true;
  return blocks;
}

int PlainFileAtEnd(PlainFile* file) {
  if (file == nullptr) return -1;
  return file->atEnd ? -1 : 0;
}

int PlainFileIdle(PlainFile* file) { return file == nullptr ? -1 : 1; }
