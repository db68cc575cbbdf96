// Game paths (Windows form or relative, Shift-JIS) on the file system, and
// the working directory in Windows form.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/backend.h"
#include "platform/base/base.h"
#include "platform/base/encoding.h"
#include "platform/base/host_path.h"
#include "platform/platform.h"
#include "tests/platform/files_test_folder.h"

namespace vardel {
namespace {

// The Windows form of a file-system path while drive Z: stands for the
// file system's root.
std::string WindowsForm(const std::filesystem::path& path) {
  std::string form = "Z:" + HostNameToSjis(path.string());
  std::ranges::replace(form, '/', '\\');
  return form;
}

// The same, letters a to z upper-cased outside double-byte characters, as the
// archive lookup hands paths on.
std::string UpperWindowsForm(const std::filesystem::path& path) {
  std::string form = WindowsForm(path);
  for (std::size_t at = 0; at < form.size(); ++at) {
    if (IsSjisLeadByte(static_cast<unsigned char>(form[at]))) {
      ++at;
    } else if (form[at] >= 'a' && form[at] <= 'z') {
      form[at] = static_cast<char>(form[at] - 'a' + 'A');
    }
  }
  return form;
}

// Where a game path leads: "/PATH" below the drive root, "PATH" from the
// working directory.
std::string HostPath(std::string_view sjisPath) {
  const HostPathLookup lookup = LookUpHostPath(sjisPath);
  if (!lookup.root) return lookup.path;
  return lookup.path == "." ? "/" : "/" + lookup.path;
}

class GamePathTest : public ::testing::Test {
 protected:
  GamePathTest() {
    for (const char* file : {"system/bg01.jpg", "Music/Theme.ogg", "日本語/ファイル.txt", "表/a.txt", "twins/Name.txt",
                             "twins/name.txt"}) {
      folder.write(file, "x");
    }
  }
  TestFolder folder;
};

TEST_F(GamePathTest, RelativePathsFindTheirFilesWhateverTheCase) {
  struct Case {
    const char* gamePath;  // UTF-8 here, Shift-JIS when passed
    const char* hostPath;
  };
  const Case cases[] = {
      {"system\\bg01.jpg", "system/bg01.jpg"},
      {"System\\BG01.JPG", "system/bg01.jpg"},
      {"SYSTEM/Bg01.Jpg", "system/bg01.jpg"},
      {"system\\\\.\\bg01.jpg", "system/bg01.jpg"},
      {"music\\..\\System\\.\\BG01.JPG", "system/bg01.jpg"},
      {"music\\theme.OGG", "Music/Theme.ogg"},
      {"日本語\\ファイル.TXT", "日本語/ファイル.txt"},
      {"表\\A.TXT", "表/a.txt"},  // the second byte of 表 is a backslash
      {"twins\\name.txt", "twins/name.txt"},
      {"twins\\Name.txt", "twins/Name.txt"},
      {"twins\\NAME.TXT", "twins/Name.txt"},
      // Names to be created keep the case they are written in.
      {"SYSTEM\\New.sv", "system/New.sv"},
      {"nowhere\\x", "nowhere/x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostPath(Utf8ToSjis(c.gamePath)), c.hostPath) << c.gamePath;
  }
}

TEST_F(GamePathTest, DriveLettersAndLeadingSeparatorsStandForTheRoot) {
  const std::string file = (folder.path() / "system/bg01.jpg").string();
  EXPECT_EQ(HostPath(UpperWindowsForm(folder.path() / "SYSTEM/BG01.JPG")), file);
  std::string otherDrive = UpperWindowsForm(folder.path() / "system/bg01.jpg");
  otherDrive[0] = 'c';
  EXPECT_EQ(HostPath(otherDrive), file);
  EXPECT_EQ(HostPath(otherDrive.substr(2)), file);
  EXPECT_EQ(HostPath("Z:"), "/");
  EXPECT_EQ(HostPath("Z:\\"), "/");
}

TEST_F(GamePathTest, WorkingDirectoryReadsAsAWindowsPathOnDriveZ) {
  const std::string expected = WindowsForm(folder.path());
  char buffer[4096];
  ASSERT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), expected.size());
  EXPECT_EQ(std::string(buffer), expected);

  char small[4] = "abc";
  EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), expected.size() + 1);
  EXPECT_STREQ(small, "abc");
}

TEST_F(GamePathTest, SetCurrentDirectoryTakesGamePaths) {
  char start[4096];
  GetCurrentDirectoryA(sizeof start, start);

  ASSERT_NE(SetCurrentDirectoryA(Utf8ToSjis("日本語").c_str()), 0);
  EXPECT_EQ(std::filesystem::current_path(), folder.path() / "日本語");
  char inside[4096];
  GetCurrentDirectoryA(sizeof inside, inside);
  EXPECT_EQ(std::string(inside), std::string(start) + "\\" + Utf8ToSjis("日本語"));

  ASSERT_NE(SetCurrentDirectoryA(UpperWindowsForm(folder.path() / "music").c_str()), 0);
  EXPECT_EQ(std::filesystem::current_path(), folder.path() / "Music");
  EXPECT_EQ(SetCurrentDirectoryA("missing"), 0);
  EXPECT_EQ(std::filesystem::current_path(), folder.path() / "Music");

  // The file table's folder slots: what get gives, set takes back.
  const FileFunctionTable& files = PlainFileFunctions();
  EXPECT_EQ(files.setDir(start), 0);
  char saved[256];
  EXPECT_EQ(files.getDir(saved), 0);
  EXPECT_EQ(files.setDir(saved), 0);
  EXPECT_EQ(std::filesystem::current_path(), folder.path());
}

// Folder listings are kept while the folder stays as it was: whatever
// changes in it is found by the very next lookup, on file systems whose
// clocks tick differently.
struct Place {
  const char* name;
  const char* folder;  // none: the temporary folder
};

void PrintTo(const Place& place, std::ostream* out) { *out << place.name; }

const Place kPlaces[] = {{"TemporaryFolder", nullptr}, {"SharedMemory", "/dev/shm"}};

class FolderChanges : public ::testing::TestWithParam<Place> {
 protected:
  // The folder's modification time a day back, always the same, as a
  // folder left alone since, or given back its old time by a copying tool.
  void settle(const char* name) const {
    const timespec times[2] = {dayAgo_, dayAgo_};
    ASSERT_EQ(utimensat(AT_FDCWD, (folder.path() / name).c_str(), times, 0), 0);
  }

  TestFolder folder{GetParam().folder ? std::filesystem::path(GetParam().folder)
                                      : std::filesystem::temp_directory_path()};

 private:
  timespec dayAgo_{time(nullptr) - 24 * 60 * 60, 0};
};

// Lookups in data/, which holds Old.txt, and other/, which holds Fresh.txt,
// both settled as `settle` leaves them; then Old.txt is renamed, and other/,
// with its times, takes the place of data/.
void ExpectChangesNoticed(const TestFolder& folder, const std::function<void()>& settle) {
  folder.write("data/Old.txt", "x");
  folder.write("other/Fresh.txt", "x");
  settle();
  EXPECT_EQ(HostPath("data\\OLD.TXT"), "data/Old.txt");
  EXPECT_EQ(HostPath("data\\OLD.TXT"), "data/Old.txt");
  EXPECT_EQ(HostPath("other\\FRESH.TXT"), "other/Fresh.txt");

  std::filesystem::rename(folder.path() / "data/Old.txt", folder.path() / "data/Other.txt");
  EXPECT_EQ(HostPath("data\\OLD.TXT"), "data/OLD.TXT");
  EXPECT_EQ(HostPath("data\\OTHER.TXT"), "data/Other.txt");

  std::filesystem::rename(folder.path() / "data", folder.path() / "before");
  std::filesystem::rename(folder.path() / "other", folder.path() / "data");
  EXPECT_EQ(HostPath("data\\FRESH.TXT"), "data/Fresh.txt");
  EXPECT_EQ(HostPath("data\\OTHER.TXT"), "data/OTHER.TXT");
}

TEST_P(FolderChanges, AreNoticedInASettledFolder) {
  ExpectChangesNoticed(folder, [&] {
    settle("data");
    settle("other");
  });
}

// A folder's time may not move between two changes close together, so a
// listing of a folder changed a moment ago is not kept.
TEST_P(FolderChanges, AreNoticedRightAfterALookup) {
  std::filesystem::create_directory(folder.path() / "fresh");
  for (int i = 0; i < 200; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    const std::string asAsked = "fresh\\F" + std::to_string(i) + ".TXT";
    EXPECT_EQ(HostPath(asAsked), "fresh/F" + std::to_string(i) + ".TXT");
    folder.write("fresh/" + name, "x");
    EXPECT_EQ(HostPath(asAsked), "fresh/" + name);
  }
}

// A change after a lookup, then the folder's modification time set back as
// it was: the change time, which nobody sets back, moved.
TEST_P(FolderChanges, AreNoticedWhenTheModificationTimeIsSetBack) {
  folder.write("data/Old.txt", "x");
  for (int i = 0; i < 200; ++i) {
    const std::string asAsked = "data\\N" + std::to_string(i) + ".TXT";
    settle("data");
    EXPECT_EQ(HostPath(asAsked), "data/N" + std::to_string(i) + ".TXT");
    folder.write("data/n" + std::to_string(i) + ".txt", "x");
    settle("data");
    EXPECT_EQ(HostPath(asAsked), "data/n" + std::to_string(i) + ".txt");
  }
}

// Two changes, each followed by a lookup, all within one tick of the clock
// that times the folder, which then shows the same change time throughout.
TEST_P(FolderChanges, TwoChangesWithinATickAreBothNoticed) {
  folder.write("pictures/X.PNG", "x");
  for (int i = 0; i < 200; ++i) {
    folder.write("pictures/x.png", "x");
    settle("pictures");
    EXPECT_EQ(HostPath("pictures\\x.png"), "pictures/x.png");
    std::filesystem::remove(folder.path() / "pictures/x.png");
    settle("pictures");
    EXPECT_EQ(HostPath("pictures\\x.png"), "pictures/X.PNG");
  }
}

INSTANTIATE_TEST_SUITE_P(OnEachFileSystem, FolderChanges, ::testing::ValuesIn(kPlaces),
                         [](const auto& info) { return std::string(info.param.name); });

// Once a folder has been left alone for a while its listing is kept, and
// checked at each lookup against the folder as it is.
TEST_F(GamePathTest, KeptListingsOfSettledFoldersNoticeChanges) {
  const auto waitUntilSettled = [&] {
    struct stat data {};
    struct stat other {};
    ASSERT_EQ(stat((folder.path() / "data").c_str(), &data), 0);
    ASSERT_EQ(stat((folder.path() / "other").c_str(), &other), 0);
    const time_t settled = std::max(data.st_ctim.tv_sec, other.st_ctim.tv_sec) + 7;
    for (const time_t deadline = time(nullptr) + 30; time(nullptr) < settled && time(nullptr) < deadline;) {
      usleep(100'000);
    }
    ASSERT_GE(time(nullptr), settled) << "the folders settle";
  };
  ExpectChangesNoticed(folder, waitUntilSettled);
}

// The file layer's start roots drive Z: at the working directory, the game
// folder; its stop roots it at the file system's root again.
class GameFolderAsDriveRoot : public GamePathTest {
 protected:
  GameFolderAsDriveRoot() { StartFileLayer(); }
  ~GameFolderAsDriveRoot() override { StopFileLayer(); }

  static std::string WorkingDirectoryInWindowsForm() {
    char buffer[4096] = "untouched";
    return GetCurrentDirectoryA(sizeof buffer, buffer) == 0 ? "(none)" : buffer;
  }
};

TEST_F(GameFolderAsDriveRoot, WindowsPathsLieBelowTheGameFolder) {
  EXPECT_EQ(WorkingDirectoryInWindowsForm(), "Z:\\");
  const std::string file = "/system/bg01.jpg";
  for (const char* path : {"Z:\\SYSTEM\\BG01.JPG", "c:\\system\\bg01.jpg", "\\System\\bg01.jpg", "Z:system\\bg01.jpg",
                           "Z:\\..\\..\\system\\bg01.jpg", "Z:\\Music\\..\\..\\system\\bg01.jpg"}) {
    EXPECT_EQ(HostPath(path), file) << path;
  }
  EXPECT_EQ(HostPath("Z:\\"), "/");

  ASSERT_NE(SetCurrentDirectoryA("MUSIC"), 0);
  EXPECT_EQ(WorkingDirectoryInWindowsForm(), "Z:\\Music");
  EXPECT_EQ(HostPath("..\\system\\BG01.jpg"), "../system/bg01.jpg");
  EXPECT_EQ(HostPath("..\\..\\..\\system\\BG01.jpg"), "../system/bg01.jpg");  // no higher than the root
  EXPECT_EQ(HostPath("Z:\\"), "/");
  ASSERT_NE(SetCurrentDirectoryA("..\\..\\.."), 0);
  EXPECT_EQ(std::filesystem::current_path(), folder.path());

  // A working directory outside the game folder has no Windows form, and
  // nothing climbs from it.
  std::filesystem::current_path(folder.path().parent_path());
  EXPECT_EQ(WorkingDirectoryInWindowsForm(), "(none)");
  EXPECT_EQ(HostPath("..\\..\\etc\\passwd"), "etc/passwd");
  std::filesystem::current_path(folder.path());

  StopFileLayer();
  EXPECT_EQ(WorkingDirectoryInWindowsForm(), WindowsForm(folder.path()));
  StartFileLayer();
}

// The working directory is placed below the game folder by identity, so a
// folder between them that is renamed reads by its new name.
TEST_F(GameFolderAsDriveRoot, NamesTheWorkingDirectoryAsItIsNow) {
  ASSERT_NE(SetCurrentDirectoryA(Utf8ToSjis("日本語").c_str()), 0);
  EXPECT_EQ(WorkingDirectoryInWindowsForm(), "Z:\\" + Utf8ToSjis("日本語"));
  std::filesystem::rename(folder.path() / "日本語", folder.path() / "別名");
  EXPECT_EQ(WorkingDirectoryInWindowsForm(), "Z:\\" + Utf8ToSjis("別名"));
  EXPECT_EQ(HostPath("..\\..\\..\\system\\BG01.JPG"), "../system/bg01.jpg");
  EXPECT_EQ(HostPath(Utf8ToSjis("Z:\\..\\..\\別名\\ファイル.TXT")), "/別名/ファイル.txt");
  ASSERT_NE(SetCurrentDirectoryA("Z:\\"), 0);
  EXPECT_EQ(std::filesystem::current_path(), folder.path());
}

// A game folder removed while the platform runs is entered no more, as the
// platform's shut-down would, putting back the working directory of its
// start.
TEST_F(GamePathTest, ARemovedGameFolderIsNotEntered) {
  std::filesystem::create_directory(folder.path() / "gone");
  std::filesystem::current_path(folder.path() / "gone");
  StartFileLayer();
  std::filesystem::current_path(folder.path());
  std::filesystem::remove(folder.path() / "gone");
  EXPECT_EQ(SetCurrentDirectoryA("Z:\\"), 0);
  EXPECT_EQ(std::filesystem::current_path(), folder.path());
  StopFileLayer();
}

// Only a working directory far below the game folder is too long to name;
// that is said on standard error, once for that folder.
TEST_F(GameFolderAsDriveRoot, AWorkingDirectoryTooLongToNameIsSaidOnce) {
  std::filesystem::path deep = folder.path();
  for (int level = 0; level < 8; ++level) deep /= std::string(40, static_cast<char>('a' + level));
  std::filesystem::create_directories(deep);
  std::filesystem::current_path(deep);
  char buffer[260] = "untouched";
  testing::internal::CaptureStderr();
  EXPECT_GT(GetCurrentDirectoryA(sizeof buffer, buffer), sizeof buffer);
  EXPECT_GT(GetCurrentDirectoryA(sizeof buffer, buffer), sizeof buffer);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(said,
            "vardel: the working directory's Windows-form path is 330 bytes long, more than the 259 bytes the file "
            "layer takes: archives below it are not looked for\n");
  std::filesystem::current_path(folder.path());
}

TEST_F(GamePathTest, FoldersThatShiftJisCannotNameAreStillReached) {
  struct Case {
    std::string name;     // on the file system
    const char* pattern;  // a listing that finds it
  };
  const Case cases[] = {
      {"café", "caf*"},     // é has no Shift-JIS form
      {"bad\xFF", "bad*"},  // a name that is no UTF-8 at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.name));
    folder.write(c.name + "/note.txt", "x");
    std::filesystem::current_path(folder.path() / c.name);
    char windowsForm[4096];
    ASSERT_GT(GetCurrentDirectoryA(sizeof windowsForm, windowsForm), 0u);
    std::filesystem::current_path(folder.path());
    ASSERT_NE(SetCurrentDirectoryA(windowsForm), 0);
    EXPECT_EQ(std::filesystem::current_path(), folder.path() / c.name);
    std::filesystem::current_path(folder.path());

    PlainFile* file = PlainFileOpen(UpperWindowsForm(folder.path() / c.name / "note.txt").c_str(), 0, 1, 1);
    EXPECT_NE(file, nullptr) << "the archive lookup's form of the path opens";
    PlainFileClose(file);
    FileInfoRecord info;
    const FindHandle find = PlainFileFindFirst(c.pattern, &info);
    ASSERT_NE(find, -1);
    PlainFileFindClose(find);
    file = PlainFileOpen((std::string(info.name) + "\\note.txt").c_str(), 0, 1, 1);
    EXPECT_NE(file, nullptr) << "the listed name opens";
    PlainFileClose(file);
  }
}

}  // namespace
}  // namespace vardel
