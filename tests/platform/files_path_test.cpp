// Game paths (Windows form or relative, Shift-JIS) on the file system, and
// the working directory in Windows form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/backend.h"
#include "platform/base/base.h"
#include "platform/base/encoding.h"
#include "platform/base/host_path.h"
#include "platform/platform.h"
#include "tests/platform/files_test_folder.h"

namespace vardel {
namespace {

// The Windows form of a file-system path, letters a to z upper-cased
// outside double-byte characters, as the archive lookup hands paths on.
std::string UpperWindowsForm(const std::filesystem::path& path) {
  std::string form = "Z:" + HostNameToSjis(path.string());
  std::ranges::replace(form, '/', '\\');
  for (std::size_t at = 0; at < form.size(); ++at) {
    if (IsSjisLeadByte(static_cast<unsigned char>(form[at]))) {
      ++at;
    } else if (form[at] >= 'a' && form[at] <= 'z') {
      form[at] = static_cast<char>(form[at] - 'a' + 'A');
    }
  }
  return form;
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
  std::string expected = "Z:" + folder.path().string();
  std::ranges::replace(expected, '/', '\\');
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
