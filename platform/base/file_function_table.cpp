// FileFunctionTable: the operations through which every resource is opened
// and read. It holds the plain-file set until another set is installed.
#include "platform/base/base.h"

namespace {

// Each wrapper casts the handle back to the PlainFile pointer that Open cast it from, so these
// functions only take handles that this set's Open returned.
PlainFile* AsPlain(FileHandle file) { return reinterpret_cast<PlainFile*>(file); }

FileHandle Open(const char* path, int cacheFlag, int unused, int asyncFlag) {
  return reinterpret_cast<FileHandle>(PlainFileOpen(path, cacheFlag, unused, asyncFlag));
}
int Close(FileHandle file) { return PlainFileClose(AsPlain(file)); }
std::int64_t Tell(FileHandle file) { return PlainFileTell(AsPlain(file)); }
int Seek(FileHandle file, std::int64_t offset, int origin) { return PlainFileSeek(AsPlain(file), offset, origin); }
std::int64_t Read(void* buffer, std::size_t blockSize, std::size_t blockCount, FileHandle file) {
  return static_cast<std::int64_t>(PlainFileRead(buffer, blockSize, blockCount, AsPlain(file)));
}
int AtEnd(FileHandle file) { return PlainFileAtEnd(AsPlain(file)); }
int Idle(FileHandle file) { return PlainFileIdle(AsPlain(file)); }
// Both directory calls return 0 whatever the system call did, since the result of
// SetCurrentDirectoryA and GetCurrentDirectoryA is dropped.
int SetDir(const char* path) {
  SetCurrentDirectoryA(path);
  return 0;
}
int GetDir(char* buffer) {
  // GetCurrentDirectoryA may write up to 256 bytes, so the caller's buffer must hold at least that
  // many.
  constexpr unsigned kFolderBufferSize = 256;
  GetCurrentDirectoryA(kFolderBufferSize, buffer);
  return 0;
}

// Aggregate initialisation is positional, so this order must follow the member order of
// FileFunctionTable.
constexpr FileFunctionTable kPlainSet = {
    Open,
    Close,
    Tell,
    Seek,
    Read,
    AtEnd,
    Idle,
    SetDir,
    GetDir,
    PlainFileFindFirst,
    PlainFileFindNext,
    PlainFileFindClose,
};

// A modifiable copy: InstallFileFunctions overwrites it, while kPlainSet stays unchanged and
// reachable through PlainFileFunctions.
FileFunctionTable activeSet = kPlainSet;

}  // namespace

namespace vardel {

// Callers get a reference, so they see a set installed after the call.
FileFunctionTable& ActiveFileFunctions() { return activeSet; }

void InstallFileFunctions(const FileFunctionTable& table) { activeSet = table; }

const FileFunctionTable& PlainFileFunctions() { return kPlainSet; }

}  // namespace vardel
