// The file layer beside the C library's streams, on one game folder: a
// loose file opened, read whole and closed through the archive-aware
// operations that the platform installs (so every open first looks for the
// archives that the path could lie in), and plain reads of a large file at
// an odd offset, as stored archive members are read.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/paired_ratio.h"
#include "platform/backend.h"
#include "platform/base/base.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;
using vardel::bench::RatioGoal;
using vardel::bench::RatioKind;

constexpr std::size_t kLooseFileBytes = 16 * 1024;
constexpr std::size_t kLooseReadBytes = 4 * 1024;
constexpr std::size_t kLargeFileBytes = 1024 * 1024 + 4096;
constexpr std::int64_t kOddOffset = 17;

void WriteFile(const fs::path& path, std::size_t bytes) {
  fs::create_directories(path.parent_path());
  const std::string content(bytes, 'x');
  std::ofstream(path, std::ios::binary).write(content.data(), static_cast<std::streamsize>(content.size()));
}

// A game folder as the player finds it: scripts at the top, resources in a
// few folders, no archives; its folders were last changed a while ago. The
// platform runs in it for the whole program.
class GameFolder {
 public:
  GameFolder() {
    char pattern[] = "/tmp/vardel-file-bench-XXXXXX";
    root_ = mkdtemp(pattern);
    for (const char* folder : {"system", "bg", "chara", "se", "bgm"}) {
      for (int i = 0; i < 20; ++i) WriteFile(root_ / folder / ("f" + std::to_string(i) + ".dat"), 100);
    }
    WriteFile(root_ / "setup.txt", 100);
    WriteFile(root_ / "chara/c01.png", kLooseFileBytes);
    WriteFile(root_ / "data/large.bin", kLargeFileBytes);
    WaitUntilSettled();
    fs::current_path(root_);
    vardel::InstallBackend(std::make_unique<vardel::HeadlessBackend>(vardel::HeadlessSetup{}));
    PlatformStart();
  }
  ~GameFolder() {
    PlatformShutdown();
    fs::current_path("/");
    fs::remove_all(root_);
  }

 private:
  // The player keeps a folder's listing only once neither of its times has
  // moved for a few seconds, and the change time cannot be set back: the
  // folders are left alone until then.
  void WaitUntilSettled() const {
    constexpr time_t kSettledSeconds = 7;
    time_t newest = ChangeTime(root_);
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (entry.is_directory()) newest = std::max(newest, ChangeTime(entry.path()));
    }
    while (time(nullptr) - newest < kSettledSeconds) sleep(1);
  }

  static time_t ChangeTime(const fs::path& folder) {
    struct stat status {};
    stat(folder.c_str(), &status);
    return status.st_ctim.tv_sec;
  }

  fs::path root_;
};

std::vector<char>& Buffer() {
  static std::vector<char> buffer(64 * 1024);
  return buffer;
}

void ReadLooseFileThroughTheTable() {
  const FileFunctionTable& files = vardel::ActiveFileFunctions();
  const FileHandle file = files.open("chara/c01.png", 0, 1, 0);
  while (files.read(Buffer().data(), 1, kLooseReadBytes, file) > 0) {
  }
  files.close(file);
}

void ReadLooseFileThroughStdio() {
  std::FILE* file = std::fopen("chara/c01.png", "rb");
  while (std::fread(Buffer().data(), 1, kLooseReadBytes, file) > 0) {
  }
  std::fclose(file);
}

// The large file, open once on each side, read from the odd offset on.
void ReadPlain(PlainFile* file, std::size_t total, std::size_t step) {
  PlainFileSeek(file, kOddOffset, 0);
  for (std::size_t done = 0; done < total; done += step) PlainFileRead(Buffer().data(), step, 1, file);
}

void ReadStdio(std::FILE* file, std::size_t total, std::size_t step) {
  std::fseek(file, kOddOffset, SEEK_SET);
  for (std::size_t done = 0; done < total; done += step) std::fread(Buffer().data(), step, 1, file);
}

void RegisterPlainRead(const std::string& what, std::size_t total, std::size_t step) {
  static PlainFile* plain = PlainFileOpen("data/large.bin", 0, 1, 0);
  static std::FILE* stdio = std::fopen("data/large.bin", "rb");
  vardel::bench::RegisterPairedRatio(
      what, RatioGoal{RatioKind::kSpeed, 0.8}, [=] { ReadPlain(plain, total, step); },
      [=] { ReadStdio(stdio, total, step); });
}

}  // namespace

int main(int argc, char** argv) {
  const GameFolder folder;
  vardel::bench::RegisterPairedRatio("loose file 16 KiB, FileOpen/FileRead/FileClose vs fopen/fread/fclose",
                                     RatioGoal{RatioKind::kSpeed, 0.5}, ReadLooseFileThroughTheTable,
                                     ReadLooseFileThroughStdio);
  RegisterPlainRead("plain read 1 MiB in 64 KiB reads at an odd offset vs fread", 1024 * 1024, 64 * 1024);
  RegisterPlainRead("plain read 64 KiB in 4 KiB reads at an odd offset vs fread", 64 * 1024, 4 * 1024);
  return vardel::bench::RunRatioBenchmarks(argc, argv);
}
