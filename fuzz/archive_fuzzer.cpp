// An archive image as the file GAME.DXA of the working directory (in
// memory, under fuzz/run): every folder of it listed, every file found opened
// (at once and asynchronously), read to the end in uneven pieces, sought and
// closed, and a few fixed paths looked up. Afterwards no file or archive may
// still be held.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "archive/archive_listing.h"
#include "archive/file_functions.h"
#include "fuzz/support/fuzz_support.h"

namespace {

constexpr int kMostDepth = 4;
constexpr int kMostFiles = 64;
constexpr std::size_t kPieceBytes[] = {1, 7, 4096};

void ReadToTheEnd(FileHandle file) {
  std::uint8_t buffer[4096];
  for (int piece = 0; FileRead(buffer, kPieceBytes[piece % 3], 1, file) == 1; ++piece) {
  }
  FileAtEnd(file);
}

void ExerciseFile(const std::string& path, int asynchronous) {
  const FileHandle file = FileOpen(path.c_str(), 0, 1, asynchronous);
  if (file == 0) return;
  while (FileIdle(file) == 0) {
  }
  ReadToTheEnd(file);
  FileSeek(file, -3, 2);
  FileTell(file);
  ReadToTheEnd(file);
  FileSeek(file, 1, 0);
  std::uint8_t byte;
  FileRead(&byte, 1, 1, file);
  FileClose(file);
}

bool IsPseudoEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

void Visit(const std::string& folder, int depth, int& filesLeft) {
  FileInfoRecord info;
  const FindHandle find = FileFindFirst((folder + "\\*").c_str(), &info);
  if (find == -1) return;
  do {
    if (filesLeft == 0) break;
    const std::string path = folder + "\\" + info.name;
    if (info.directory == 0) {
      --filesLeft;
      ExerciseFile(path, 0);
      ExerciseFile(path, 1);
    } else if (!IsPseudoEntry(info.name) && depth < kMostDepth) {
      Visit(path, depth + 1, filesLeft);
    }
  } while (FileFindNext(find, &info) == 0);
  FileFindClose(find);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vardel::fuzz::EnterScratchFolder();
  vardel::fuzz::WriteScratchFile("GAME.DXA", vardel::fuzz::AsBytes(data, size));
  int filesLeft = kMostFiles;
  Visit("GAME", 0, filesLeft);
  for (const char* path : {"game\\a.png", "GAME\\SUB\\DEEP\\01.DAT", "GAME\\SUB\\..\\B.WAV", "GAME\\NONE"}) {
    ExerciseFile(path, 0);
  }
  const FindHandle find = FileFindFirst("GAME\\SUB\\*.DAT", nullptr);
  if (find != -1) FileFindClose(find);
  vardel::fuzz::CloseArchivesHoldingNothing();
  return 0;
}
