// What the fuzz targets share: a scratch folder in memory as the working
// directory, and bytes in memory served as files through FileFunctionTable
// or a LoaderStream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/base.h"
#include "platform/graphics/image_loader.h"
#include "platform/platform.h"

namespace vardel::fuzz {

// A folder in the temporary folder (fuzz/run points TMPDIR at /dev/shm,
// so that nothing reaches the disk) becomes the working directory, with a
// folder system/ in it and none of the saves that an earlier input left.
// Only the first call makes it; a target writes its own files afresh for
// every input.
void EnterScratchFolder();
// The file at `name`, relative to the working directory, holds these bytes.
void WriteScratchFile(const char* name, std::string_view bytes);
// No file at `name`.
void RemoveScratchFile(const char* name);
// A folder at `name`.
void MakeScratchFolder(const char* name);

// A script file with more than 1000 lines ends the process after telling
// the user, as the loader is meant to; a file with fewer line ends cannot
// have them.
bool FitsTheScriptStore(std::string_view text);

// The input as the bytes of a file.
inline std::string_view AsBytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// For the object's life FileFunctionTable opens every path as a copy of
// these bytes; the table in place before comes back afterwards.
class MemoryFiles {
 public:
  MemoryFiles(const std::uint8_t* data, std::size_t size);
  ~MemoryFiles();
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

 private:
  FileFunctionTable previous_;
};

// The platform's shut-down of the archive module, after which no file or
// archive may still be held: traps when one is.
void CloseArchivesHoldingNothing();

// One decoder of ImageLoaderTable over the bytes, then what it decoded turned
// into the image a handle keeps. A refusal must leave the image untouched.
void DecodeImage(ImageDecoder decoder, const std::string& bytes);

}  // namespace vardel::fuzz
