#include "fuzz/support/fuzz_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/backend.h"
#include "platform/graphics/image_convert.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/input_script.h"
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
    fs::current_path(path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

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

void EnterScratchFolder() { static ScratchFolder folder; }

void WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

HeadlessPlatform::HeadlessPlatform(std::int64_t closeAtMs, const std::string& input) {
  InstallBackend(std::make_unique<HeadlessBackend>(
      HeadlessSetup{.actions = ParseInputScript(input).actions, .closeAtMs = closeAtMs}));
  if (PlatformStart() != 0) std::abort();
}

HeadlessPlatform::~HeadlessPlatform() { PlatformShutdown(); }

bool FitsTheScriptStore(const std::uint8_t* data, std::size_t size) {
  return std::count(data, data + size, '\n') < kScriptLines;
}

MemoryFiles::MemoryFiles(const std::uint8_t* data, std::size_t size) : previous_(ActiveFileFunctions()) {
  memoryBytes.assign(reinterpret_cast<const char*>(data), size);
  InstallFileFunctions(kMemoryTable);
}

MemoryFiles::~MemoryFiles() { InstallFileFunctions(previous_); }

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
