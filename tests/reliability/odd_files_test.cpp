// Whatever stands in the game folder where the player expects a file, it is
// read or refused at once, never waited on: a named pipe (with or without a
// writer that never writes), a device, a folder. Each way the player opens a
// file meets each of them in a child process with a time limit; a reader
// must act as if the file were missing, a writer must refuse and leave the
// thing in place. And a file that grows while it is read still comes to an
// end, after the bytes it held when it was opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/base.h"
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "tests/reliability/child_process.h"
#include "tests/reliability/player_process.h"
#include "tests/scenario/headless_session.h"

namespace vardel::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPromptly{1000};

struct OddFile {
  const char* name;
  // Puts the thing at the path; a descriptor to hold while the test runs, or -1.
  int (*make)(const fs::path& path);
};

const OddFile kOddFiles[] = {
    {"NamedPipe", [](const fs::path& path) { return mkfifo(path.c_str(), 0644) == 0 ? -1 : -2; }},
    // With a writer, opening the pipe does not wait, but reading it does.
    {"NamedPipeWithASilentWriter",
     [](const fs::path& path) {
       return mkfifo(path.c_str(), 0644) == 0 ? open(path.c_str(), O_RDWR | O_CLOEXEC) : -2;
     }},
    {"Device", [](const fs::path& path) { return symlink("/dev/zero", path.c_str()) == 0 ? -1 : -2; }},
    {"Folder", [](const fs::path& path) { return mkdir(path.c_str(), 0755) == 0 ? -1 : -2; }},
};

struct Opening {
  const char* name;
  const char* path;  // where the player expects a file
  // What the player makes of it, on the platform started in the game folder.
  std::string (*open)(HeadlessSession& session);
  // What it must make of an odd file there; empty: what it makes of no file.
  const char* refusal = "";
};

std::string Loaded(int handle) { return handle == -1 ? "none" : "loaded"; }

const Opening kOpenings[] = {
    {"ScriptLoader", "a.txt",
     [](HeadlessSession& session) {
       std::strcpy(gScript.fileName, "a.txt");
       LoadScript(gScript);
       return BoxTexts(session.Trace());
     }},
    {"SystemSaveAtStart", "system/savesystem.sv",
     [](HeadlessSession& session) {
       ReadSystemSave(gSystemSave);
       return BoxTexts(session.Trace());
     }},
    {"SlotLoad", "system/save1.sv",
     [](HeadlessSession& session) {
       LoadFromSlot(gScript, 1, gResume);
       return BoxTexts(session.Trace());
     }},
    {"Image", "system/pic.png", [](HeadlessSession&) { return Loaded(LoadImageFile("system/pic.png", 0)); }},
    {"SoundEffect", "se/beep.wav", [](HeadlessSession&) { return Loaded(LoadSoundEffect("se/beep.wav", 1, 0)); }},
    {"Music", "bgm/theme.wav", [](HeadlessSession&) { return Loaded(PlayMusicFile("bgm/theme.wav", 1)); }},
    // The thing stands where the archive of system/ would: the loose image
    // beside it loads.
    {"ArchiveOfTheFolder", "system.dxa", [](HeadlessSession&) { return Loaded(LoadImageFile("system/loose.png", 0)); }},
    {"PlainFile", "data.bin",
     [](HeadlessSession&) {
       PlainFile* file = PlainFileOpen("data.bin", 0, 1, 0);
       PlainFileClose(file);
       return std::string(file == nullptr ? "none" : "opened");
     }},
    {"Log", "Log.txt",
     [](HeadlessSession&) {
       EnablePlatformLog(1);
       const int written = WriteLog("line\n");
       EnablePlatformLog(0);
       return std::to_string(written);
     },
     "-1"},
    {"SystemSaveWrite", "system/savesystem.sv",
     [](HeadlessSession& session) {
       WriteSystemSave(gSystemSave);
       return BoxTexts(session.Trace());
     },
     "セーブできませんでした\n"},
    {"SlotSave", "system/save1.sv",
     [](HeadlessSession& session) {
       SaveToSlot(gSystemSave, gScript, 1, gChapterTitle);
       return BoxTexts(session.Trace());
     },
     "セーブしますか？\nセーブできませんでした\n"},
};

void PrintTo(const OddFile& odd, std::ostream* out) { *out << odd.name; }
void PrintTo(const Opening& opening, std::ostream* out) { *out << opening.name; }

struct Opened {
  std::string outcome;
  bool timedOut = false;
  std::chrono::milliseconds took{0};
};

// The opening, timed, in a child on the platform started in the folder.
Opened OpenInChild(const GameFolder& folder, const Opening& opening) {
  const ChildOutcome child = RunInChild({.timeLimit = std::chrono::seconds(10)}, [&] {
    HeadlessSession session(folder);
    std::strcpy(gScript.fileName, "a.txt");
    const Clock::time_point start = Clock::now();
    const std::string outcome = opening.open(session);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return std::to_string(took.count()) + "\n" + outcome;
  });
  const std::size_t lineEnd = child.report.find('\n');
  if (child.timedOut || lineEnd == std::string::npos) return {child.report, true};
  return {child.report.substr(lineEnd + 1), false, std::chrono::milliseconds(std::stoll(child.report))};
}

// A game folder with an image beside the place of the archive.
class OddFileGame {
 public:
  OddFileGame() { folder.WriteSolidPicture("system/loose.png", 4, 4, Rgb(10, 20, 30)); }
  std::vector<std::string> Names(const fs::path& inside) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path() / inside)) names.push_back(entry.path().filename());
    std::ranges::sort(names);
    return names;
  }
  GameFolder folder;
};

class OddFiles : public ::testing::TestWithParam<std::tuple<OddFile, Opening>> {};

TEST_P(OddFiles, AreReadOrRefusedAtOnce) {
  const auto& [odd, opening] = GetParam();
  std::string expected = opening.refusal;
  if (expected.empty()) {
    const OddFileGame missing;
    expected = OpenInChild(missing.folder, opening).outcome;
  }
  const OddFileGame game;
  const fs::path path = game.folder.path() / opening.path;
  fs::create_directories(path.parent_path());
  const int held = odd.make(path);
  ASSERT_NE(held, -2) << "could not make the " << odd.name << " at " << path;
  const std::vector<std::string> before = game.Names(fs::path(opening.path).parent_path());
  const fs::file_type type = fs::symlink_status(path).type();

  const Opened opened = OpenInChild(game.folder, opening);
  if (held >= 0) close(held);
  ASSERT_FALSE(opened.timedOut) << "the player waited on it: " << opened.outcome;
  EXPECT_LT(opened.took, kPromptly);
  EXPECT_EQ(opened.outcome, expected);
  EXPECT_EQ(fs::symlink_status(path).type(), type) << "the thing was replaced";
  EXPECT_EQ(game.Names(fs::path(opening.path).parent_path()), before) << "something was left beside it";
}

INSTANTIATE_TEST_SUITE_P(Everywhere, OddFiles,
                         ::testing::Combine(::testing::ValuesIn(kOddFiles), ::testing::ValuesIn(kOpenings)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "As" + std::get<1>(info.param).name;
                         });

// Reading a file that another writer keeps appending to: the readers stop at
// the size it had when it was opened.
struct Reader {
  const char* name;
  // Opens the path, calls `opened`, then reads to the end: the bytes read.
  std::size_t (*read)(const char* path, const std::function<void()>& opened);
};

std::size_t ReadFileTable(const FileFunctionTable& files, const char* path, const std::function<void()>& opened) {
  const FileHandle file = files.open(path, 0, 1, 0);
  if (file == 0) return 0;
  opened();
  std::size_t total = 0;
  char block[700];
  for (std::int64_t got; (got = files.read(block, 1, sizeof block, file)) > 0;) total += std::size_t(got);
  files.close(file);
  return total;
}

const Reader kReaders[] = {
    {"TextStream",
     [](const char* path, const std::function<void()>& opened) {
       TextStream* stream = OpenTextStream(path, "r");
       if (stream == nullptr) return std::size_t{0};
       opened();
       std::size_t total = 0;
       while (ReadTextByte(stream) != -1) ++total;
       CloseTextStream(stream);
       return total;
     }},
    {"PlainFile",
     [](const char* path, const std::function<void()>& opened) {
       return ReadFileTable(PlainFileFunctions(), path, opened);
     }},
    {"FileTable",
     [](const char* path, const std::function<void()>& opened) {
       return ReadFileTable(ActiveFileFunctions(), path, opened);
     }},
};

void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.name; }

// Appends to the file from another thread from the moment it was opened
// until the reading ended.
class Appender {
 public:
  explicit Appender(const fs::path& path) : path_(path) {}
  ~Appender() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  void start() {
    thread_ = std::thread([this] {
      const int file = open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      const std::string block(4096, 'y');
      while (!stop_) {
        if (write(file, block.data(), block.size()) > 0) appended_ = true;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      close(file);
    });
    while (!appended_) std::this_thread::yield();
  }

 private:
  fs::path path_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> appended_{false};
};

class GrowingFile : public ::testing::TestWithParam<Reader> {};

TEST_P(GrowingFile, IsReadUpToTheSizeItHadWhenOpened) {
  constexpr std::size_t kBytes = 1 << 20;
  GameFolder folder;
  folder.WriteFile("grows.txt", std::string(kBytes, 'x'));
  const Reader& reader = GetParam();
  const ChildOutcome child = RunInChild({.timeLimit = std::chrono::seconds(10)}, [&] {
    HeadlessSession session(folder);
    Appender appender(folder.path() / "grows.txt");
    const Clock::time_point start = Clock::now();
    const std::size_t bytes = reader.read("grows.txt", [&] { appender.start(); });
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    return std::to_string(bytes) + (took < kPromptly ? " bytes, promptly" : " bytes, slowly");
  });
  ASSERT_FALSE(child.timedOut) << "the reading never ended";
  EXPECT_EQ(child.report, std::to_string(kBytes) + " bytes, promptly");
}

INSTANTIATE_TEST_SUITE_P(Readers, GrowingFile, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vardel::testing
