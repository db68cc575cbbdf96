// Text-mode streams for scripts and saves. Reading drops every CR and ends
// at a byte 0x1A; writing turns each LF into CR LF and replaces the file
// only once everything was written and flushed to the disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/host_file.h"
#include "platform/base/host_path.h"
#include "platform/platform.h"

struct TextStream {
  vardel::UniqueFile file;
  bool writing = false;
  bool failed = false;  // writing: a byte could not be written
  bool ended = false;   // reading: the end or a byte 0x1A was met
  std::string temporaryPath;
  std::string finalPath;
};

namespace {

constexpr int kEndOfFileByte = 0x1A;

// A new file beside `finalPath`, with the permissions a new file gets.
int CreateTemporaryBeside(const std::string& finalPath, std::string& temporaryPath) {
  static std::atomic<unsigned> serial{0};
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temporaryPath = finalPath + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    const int descriptor = open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

// A file that exists keeps its permissions; one marked read-only (no write
// permission for anyone) is not replaced, whoever runs the player.
bool MayReplace(const std::string& finalPath, mode_t& permissions) {
  struct stat status;
  if (stat(finalPath.c_str(), &status) != 0) return errno == ENOENT;
  permissions = status.st_mode & 07777;
  return (permissions & 0222) != 0;
}

TextStream* OpenForWriting(const char* path) {
  auto stream = std::make_unique<TextStream>();
  stream->writing = true;
  stream->finalPath = vardel::HostPath(path);
  mode_t permissions = 0;
  if (!MayReplace(stream->finalPath, permissions)) return nullptr;
  const int descriptor = CreateTemporaryBeside(stream->finalPath, stream->temporaryPath);
  if (descriptor < 0) return nullptr;
  if (permissions != 0) fchmod(descriptor, permissions);
  stream->file.reset(fdopen(descriptor, "wb"));
  if (!stream->file) {
    close(descriptor);
    unlink(stream->temporaryPath.c_str());
    return nullptr;
  }
  return stream.release();
}

TextStream* OpenForReading(const char* path) {
  vardel::UniqueFile file = vardel::OpenGameFileForReading(path);
  if (!file) return nullptr;
  auto* stream = new TextStream;
  stream->file = std::move(file);
  return stream;
}

// True when every byte reached the disk and the file took its final name.
bool FinishWriting(TextStream& stream) {
  std::FILE* file = stream.file.release();
  bool written = !stream.failed && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  written = std::fclose(file) == 0 && written;
  if (written && std::rename(stream.temporaryPath.c_str(), stream.finalPath.c_str()) == 0) return true;
  unlink(stream.temporaryPath.c_str());
  return false;
}

}  // namespace

TextStream* OpenTextStream(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  const std::string_view kind = mode;
  if (kind == "r") return OpenForReading(path);
  if (kind == "w") return OpenForWriting(path);
  return nullptr;
}

int ReadTextByte(TextStream* stream) {
  if (stream == nullptr || stream->writing || stream->ended) return -1;
  for (;;) {
    const int byte = std::getc(stream->file.get());
    if (byte == '\r') continue;
    if (byte == EOF || byte == kEndOfFileByte) {
      stream->ended = true;
      return -1;
    }
    return byte;
  }
}

int WriteTextByte(TextStream* stream, int byte) {
  if (stream == nullptr || !stream->writing) return -1;
  std::FILE* file = stream->file.get();
  if ((byte == '\n' && std::putc('\r', file) == EOF) || std::putc(byte, file) == EOF) stream->failed = true;
  return stream->failed ? -1 : 0;
}

int CloseTextStream(TextStream* stream) {
  if (stream == nullptr) return -1;
  const std::unique_ptr<TextStream> owned(stream);
  if (!stream->writing) return 0;
  return FinishWriting(*stream) ? 0 : -1;
}
