// Text-mode streams for scripts and saves. Reading drops every CR and ends
// at a byte 0x1A or at the size the file had when it was opened; writing
// turns each LF into CR LF and replaces the file only once everything was
// written and flushed to the disk.
//
// A file is written under a temporary name beside its final one,
// "NAME.tmpPID-N". A player that ends in the middle of a save leaves its
// temporary behind; the next save of the same file removes every such
// temporary whose player is gone, so at most one per file outlives a crash.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "platform/base/base.h"
#include "platform/base/file_descriptors.h"
#include "platform/base/host_path.h"
#include "platform/platform.h"

namespace {

constexpr int kEndOfFileByte = 0x1A;
// Large enough that the plain file reads it straight from the file, with no
// read-ahead copy between.
constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr std::string_view kTemporaryMark = ".tmp";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
struct PlainFileCloser {
  void operator()(PlainFile* file) const { PlainFileClose(file); }
};

}  // namespace

struct TextStream {
  // Reading.
  std::unique_ptr<PlainFile, PlainFileCloser> source;
  std::array<char, kChunkBytes> chunk;
  std::size_t next = 0;
  std::size_t length = 0;
  bool ended = false;  // the end or a byte 0x1A was met
  // Writing.
  std::unique_ptr<std::FILE, FileCloser> file;
  bool writing = false;
  bool failed = false;              // a byte could not be written
  vardel::UniqueDescriptor folder;  // where the file is written
  std::string temporaryName;
  std::string finalName;
};

namespace {

// The temporaries this process is writing now, which no sweep may take, by
// their folder's identity and their name.
class TemporariesInUse {
 public:
  void add(const std::string& key) {
    std::lock_guard lock(mutex_);
    keys_.insert(key);
  }
  void remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    keys_.erase(key);
  }
  bool contains(const std::string& key) {
    std::lock_guard lock(mutex_);
    return keys_.contains(key);
  }

 private:
  std::mutex mutex_;
  std::set<std::string> keys_;
};

TemporariesInUse& InUse() {
  static TemporariesInUse temporaries;
  return temporaries;
}

std::string TemporaryKey(int folder, std::string_view name) {
  struct stat status {};
  fstat(folder, &status);
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + "/" + std::string(name);
}

bool AllDigits(std::string_view text) { return !text.empty() && text.find_first_not_of("0123456789") == text.npos; }

// The process id in the name of a temporary of `fileName` ("NAME.tmpPID-N"),
// or 0 when the name is no such temporary.
pid_t TemporaryOwner(std::string_view name, std::string_view fileName) {
  if (!name.starts_with(fileName) || !name.substr(fileName.size()).starts_with(kTemporaryMark)) return 0;
  name.remove_prefix(fileName.size() + kTemporaryMark.size());
  const std::size_t dash = name.find('-');
  if (dash == name.npos || !AllDigits(name.substr(0, dash)) || !AllDigits(name.substr(dash + 1))) return 0;
  pid_t owner = 0;
  std::from_chars(name.data(), name.data() + dash, owner);
  return owner;
}

bool OtherProcessRuns(pid_t process) { return process != getpid() && (kill(process, 0) == 0 || errno == EPERM); }

// Removes the temporaries of `finalName` that no running process writes.
void SweepStaleTemporaries(int folder, const std::string& finalName) {
  const vardel::FolderListing dir = vardel::OpenFolderListing(folder, ".");
  if (!dir) return;
  while (const dirent* entry = readdir(dir.get())) {
    const pid_t owner = TemporaryOwner(entry->d_name, finalName);
    if (owner > 0 && !OtherProcessRuns(owner) && !InUse().contains(TemporaryKey(folder, entry->d_name))) {
      unlinkat(folder, entry->d_name, 0);
    }
  }
}

// A new file beside the final one, with the permissions a new file gets.
int CreateTemporaryBeside(TextStream& stream) {
  static std::atomic<unsigned> serial{0};
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    stream.temporaryName =
        stream.finalName + std::string(kTemporaryMark) + std::to_string(getpid()) + "-" + std::to_string(serial++);
    const std::string key = TemporaryKey(stream.folder.get(), stream.temporaryName);
    InUse().add(key);
    const int descriptor =
        openat(stream.folder.get(), stream.temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) return descriptor;
    const int failure = errno;
    InUse().remove(key);
    if (failure != EEXIST) return -1;
  }
  return -1;
}

void DropTemporary(const TextStream& stream) {
  unlinkat(stream.folder.get(), stream.temporaryName.c_str(), 0);
  InUse().remove(TemporaryKey(stream.folder.get(), stream.temporaryName));
}

// Only a regular file is replaced, and it keeps its permissions; one marked
// read-only (no write permission for anyone) is not replaced, whoever runs
// the player. Anything else at the name (a folder, a named pipe, a device)
// stays as it is.
bool MayReplace(const TextStream& stream, mode_t& permissions) {
  struct stat status;
  if (fstatat(stream.folder.get(), stream.finalName.c_str(), &status, 0) != 0) return errno == ENOENT;
  permissions = status.st_mode & 07777;
  return S_ISREG(status.st_mode) && (permissions & 0222) != 0;
}

// The file is written in its folder as it was found when the writing began,
// by its name there.
bool FindFolderAndName(const char* path, TextStream& stream) {
  const vardel::HostPathLookup lookup = vardel::LookUpHostPath(path);
  const std::size_t slash = lookup.path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : lookup.path.substr(0, slash);
  stream.finalName = lookup.path.substr(slash + 1);  // the whole path without a slash
  stream.folder.reset(openat(lookup.base(), folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return static_cast<bool>(stream.folder);
}

TextStream* OpenForWriting(const char* path) {
  auto stream = std::make_unique<TextStream>();
  stream->writing = true;
  mode_t permissions = 0;
  if (!FindFolderAndName(path, *stream) || !MayReplace(*stream, permissions)) return nullptr;
  SweepStaleTemporaries(stream->folder.get(), stream->finalName);
  const int descriptor = CreateTemporaryBeside(*stream);
  if (descriptor < 0) return nullptr;
  if (permissions != 0) fchmod(descriptor, permissions);
  stream->file.reset(fdopen(descriptor, "wb"));
  if (!stream->file) {
    close(descriptor);
    DropTemporary(*stream);
    return nullptr;
  }
  return stream.release();
}

TextStream* OpenForReading(const char* path) {
  PlainFile* source = PlainFileOpen(path, 0, 1, 0);
  if (source == nullptr) return nullptr;
  auto* stream = new TextStream;
  stream->source.reset(source);
  return stream;
}

// True when every byte reached the disk and the file took its final name.
bool FinishWriting(TextStream& stream) {
  std::FILE* file = stream.file.release();
  bool written = !stream.failed && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
  written = std::fclose(file) == 0 && written;
  const int folder = stream.folder.get();
  written = written && renameat(folder, stream.temporaryName.c_str(), folder, stream.finalName.c_str()) == 0;
  if (written) {
    InUse().remove(TemporaryKey(folder, stream.temporaryName));
  } else {
    DropTemporary(stream);
  }
  return written;
}

// The next byte of the file, or -1 at its end.
int NextByte(TextStream& stream) {
  if (stream.next == stream.length) {
    stream.next = 0;
    stream.length = PlainFileRead(stream.chunk.data(), 1, stream.chunk.size(), stream.source.get());
    if (stream.length == 0) return -1;
  }
  return static_cast<unsigned char>(stream.chunk[stream.next++]);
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
    const int byte = NextByte(*stream);
    if (byte == '\r') continue;
    if (byte == -1 || byte == kEndOfFileByte) {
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
