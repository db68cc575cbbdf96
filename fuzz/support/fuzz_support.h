// What the fuzz targets share: a scratch folder in memory as the working
// directory, the platform on the headless backend for one input, and bytes
// in memory served as files through FileFunctionTable or a LoaderStream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/base.h"
#include "platform/graphics/image_loader.h"
#include "platform/platform.h"

namespace vardel::fuzz {

// A fresh folder in the temporary folder (fuzz/run points TMPDIR into
// /dev/shm, so that nothing reaches the disk) becomes the working directory,
// with an empty system/ in it. Only the first call makes it.
void EnterScratchFolder();
// The file at `name`, relative to the working directory, holds these bytes.
void WriteScratchFile(const char* name, const std::uint8_t* data, std::size_t size);

// The platform started on the headless backend for the object's life: the
// virtual clock starts at 0 and the window closes when it reaches
// `closeAtMs`, so that no input can make the player wait for long. `input`
// is the headless driver's scripted input, one action a line.
class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(std::int64_t closeAtMs, const std::string& input = "");
  ~HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;
};

// A script file with more than 1000 lines ends the process after telling
// the user, as the loader is meant to; a file with fewer line ends cannot
// have them.
bool FitsTheScriptStore(const std::uint8_t* data, std::size_t size);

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

// One decoder of ImageLoaderTable over the bytes, then what it decoded turned
// into the image a handle keeps. A refusal must leave the image untouched.
void DecodeImage(ImageDecoder decoder, const std::string& bytes);

}  // namespace vardel::fuzz
