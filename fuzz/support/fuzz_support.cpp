#include "fuzz/support/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "archive/archive.h"
#include "archive/archive_state.h"
#include "platform/graphics/image_convert.h"
#include "scenario/records.h"
#include "tests/platform/graphics_memory_stream.h"

namespace vardel::fuzz {
namespace {

namespace fs = std::filesystem;
using test::MemoryFile;

struct ScratchFolder {
  fs::path path;
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "vardel-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
    fs::create_directory(path / "system");
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// The files that the player writes itself (the saves, the only files in
// system/); the targets write theirs afresh for every input.
void RemoveTheSaves() {
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator("system")) fs::remove_all(entry.path(), ignored);
}

std::string memoryBytes;

FileHandle OpenMemory(const char*, int, int, int) { return reinterpret_cast<FileHandle>(new MemoryFile{memoryBytes}); }

int CloseMemory(FileHandle file) {
  delete MemoryFile::Of(file);
  return 0;
}

int NoFolder(const char*) { return 0; }
int NoFolderName(char* buffer) {
  buffer[0] = '\0';
  return 0;
}
FindHandle FindNothing(const char*, FileInfoRecord*) { return -1; }
int FindNoMore(FindHandle, FileInfoRecord*) { return -1; }
int CloseNoFind(FindHandle) { return -1; }

constexpr FileFunctionTable kMemoryTable = {
    OpenMemory,       CloseMemory, MemoryFile::Tell, MemoryFile::Seek, MemoryFile::Read, MemoryFile::AtEnd,
    MemoryFile::Idle, NoFolder,    NoFolderName,     FindNothing,      FindNoMore,       CloseNoFind,
};

}  // namespace

void EnterScratchFolder() {
  static const ScratchFolder folder;
  fs::current_path(folder.path);
  RemoveTheSaves();
}

void WriteScratchFile(const char* name, std::string_view bytes) {
  const int file = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0 || write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  close(file);
}

void RemoveScratchFile(const char* name) { std::remove(name); }

void MakeScratchFolder(const char* name) { fs::create_directory(name); }

bool FitsTheScriptStore(std::string_view text) { return std::ranges::count(text, '\n') < kScriptLines; }

MemoryFiles::MemoryFiles(const std::uint8_t* data, std::size_t size) : previous_(ActiveFileFunctions()) {
  memoryBytes.assign(reinterpret_cast<const char*>(data), size);
  InstallFileFunctions(kMemoryTable);
}

MemoryFiles::~MemoryFiles() { InstallFileFunctions(previous_); }

void CloseArchivesHoldingNothing() {
  ShutdownArchives();
  const ArchiveModuleState& state = ArchiveState();
  if (state.openFileCount != 0 || state.archiveCount != 0) __builtin_trap();
}

void DecodeImage(ImageDecoder decoder, const std::string& bytes) {
  MemoryFile file{bytes};
  LoaderStream stream = file.stream();
  GraphImage image{};
  if (decoder(&stream, &image) != 0) {
    if (image.pixels != nullptr || image.width != 0 || image.height != 0) __builtin_trap();
    return;
  }
  graphics::ImageFromGraph(image);
  FreeMemory(image.pixels);
}

}  // namespace vardel::fuzz

// The platform opens its font at every start, through fontconfig and
// FreeType, and closes it at every shut-down: most of what a start costs.
// The targets start the platform for every input; linked with
// -Wl,--wrap=<CloseDefaultFont>, they leave the font open after the first
// start instead, so that later starts find it open. The font is only read.
// With it stay the glyphs rendered from it (-Wl,--wrap=<ClearGlyphCache>),
// which depend on nothing else: an input draws the same text either way.
extern "C" void __wrap__ZN6vardel8graphics16CloseDefaultFontEv() {}
extern "C" void __wrap__ZN6vardel8graphics15ClearGlyphCacheEv() {}
