// The platform's base: what both the platform above it and the archive
// reader stand on. The file layer through which every resource is opened and
// read (FileFunctionTable and the plain files of the file system under it),
// the Windows-form working directory and calls, the allocator and the log,
// and the image decoders' stream and picture records with their size limits.
// The scenario player never calls it: its seam is platform/platform.h.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// The file layer. Every resource is opened and read through FileFunctionTable.
using FileHandle = std::uintptr_t;  // 0: the open failed
using FindHandle = std::intptr_t;   // -1: nothing found

struct FileDateRecord {
  int year, month, day, hour, minute, second;  // local time
};

struct FileInfoRecord {
  char name[260];
  std::uint32_t directory;
  std::uint32_t sizeLow;
  std::uint32_t sizeHigh;
  FileDateRecord creation;
  FileDateRecord lastWrite;
};

struct FileFunctionTable {
  FileHandle (*open)(const char* path, int cacheFlag, int unused, int asyncFlag);
  int (*close)(FileHandle file);
  std::int64_t (*tell)(FileHandle file);
  int (*seek)(FileHandle file, std::int64_t offset, int origin);  // 0 start, 1 current, 2 end
  std::int64_t (*read)(void* buffer, std::size_t blockSize, std::size_t blockCount, FileHandle file);
  int (*atEnd)(FileHandle file);
  int (*idle)(FileHandle file);
  int (*setDir)(const char* path);
  int (*getDir)(char* buffer);
  FindHandle (*findFirst)(const char* path, FileInfoRecord* info);
  int (*findNext)(FindHandle find, FileInfoRecord* info);
  int (*findClose)(FindHandle find);
};

// The plain file layer: loose files of the file system, by Windows-form or
// relative paths (drive letter, backslashes, Shift-JIS names, any ASCII case).
// Only regular files open, and nothing else at a path is waited on: a named
// pipe, a device or a folder is no file. A file's size is the one it had when
// it was opened: reads stop there and a seek from the end counts from there.
struct PlainFile;
PlainFile* PlainFileOpen(const char* path, int cacheFlag, int blockRead, int asyncFlag);
int PlainFileClose(PlainFile* file);
std::int64_t PlainFileTell(PlainFile* file);
int PlainFileSeek(PlainFile* file, std::int64_t offset, int origin);
// Whole blocks only: a block that does not fit before the end is not read,
// sets the end flag and is not counted; nor is a block cut short because the
// file shrank, and the position stays before it.
std::size_t PlainFileRead(void* buffer, std::size_t blockSize, std::size_t blockCount, PlainFile* file);
int PlainFileAtEnd(PlainFile* file);  // -1 once a read found the end, else 0
int PlainFileIdle(PlainFile* file);   // 1 when no read is pending
FindHandle PlainFileFindFirst(const char* path, FileInfoRecord* info);
int PlainFileFindNext(FindHandle find, FileInfoRecord* info);
int PlainFileFindClose(FindHandle find);
int ConvertFileTimeToDate(std::uint64_t fileTime, FileDateRecord* date);  // FILETIME (UTC) to local

void* AllocateMemory(std::size_t size, const char* sourceName, int line);  // uncleared, or nullptr
int FreeMemory(void* block);
int WriteLog(const char* text);  // nothing is written while the log is off

namespace vardel {

// The file operations in use: the plain-file set until the platform's start
// installs the archive set.
FileFunctionTable& ActiveFileFunctions();
void InstallFileFunctions(const FileFunctionTable& table);
const FileFunctionTable& PlainFileFunctions();

// The log is off until switched on.
void SwitchLog(bool on);

// At the platform's start: the working directory becomes the root of the
// Windows-form drive (GetCurrentDirectoryA reads "Z:\" there, and "Z:\..."
// paths lie below it), held open, so that it stays the root wherever it is
// renamed or moved to while the platform runs; and a write beyond the
// file-size limit fails as a write instead of ending the process. At its
// shut-down: the file system's root is the drive's root again.
void StartFileLayer();
void StopFileLayer();

}  // namespace vardel

// ---------------------------------------------------------------------------
// Windows, in our own form.
// The working directory as a Windows path on drive Z: in Shift-JIS, below the
// drive's root: the game folder while the platform runs (its sub-folder bg
// is Z:\bg), the file system's root otherwise (/home/a/game is
// Z:\home\a\game). Returns the length written, the size needed when the
// buffer is too small, or 0 when the working directory lies outside the root.
unsigned GetCurrentDirectoryA(unsigned length, char* buffer);
int SetCurrentDirectoryA(const char* path);  // non-zero on success
int lstrlenA(const char* text);
void Sleep(unsigned milliseconds);

// ---------------------------------------------------------------------------
// Image decoding: what every decoder of the platform's image loader reads
// from and fills.
struct LoaderStream {
  FileHandle file;
  std::int64_t (*tell)(FileHandle file);
  int (*seek)(FileHandle file, std::int64_t offset, int origin);
  std::int64_t (*read)(void* buffer, std::size_t blockSize, std::size_t blockCount, FileHandle file);
  int (*atEnd)(FileHandle file);
  int (*idle)(FileHandle file);
  int (*close)(FileHandle file);
};

struct ColourFormat {
  int bitsPerPixel, bytesPerPixel;
  int redBits, redShift;
  std::uint32_t redMask;
  int greenBits, greenShift;
  std::uint32_t greenMask;
  int blueBits, blueShift;
  std::uint32_t blueMask;
  int alphaBits, alphaShift;
  std::uint32_t alphaMask;
};

// A decoded image; the pixel buffer comes from AllocateMemory and belongs to
// the caller.
struct GraphImage {
  void* pixels;
  int width, height, pitch;
  ColourFormat format;
};

// 0 decoded, -1 not this format or damaged. Reads only through the stream.
using ImageDecoder = int (*)(LoaderStream* stream, GraphImage* image);

int SetTrueColourFormat(GraphImage* image);  // 24-bit RGB, no alpha

namespace vardel {

// No image is larger than this; larger claims are damage.
constexpr int kMaxImageSide = 16384;
constexpr std::int64_t kMaxImagePixels = std::int64_t{1} << 26;

bool AcceptableSize(std::int64_t width, std::int64_t height);

}  // namespace vardel
