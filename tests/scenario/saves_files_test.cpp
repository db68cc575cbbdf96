// The system save and the slot saves, byte for byte: what is written, what
// is read back, and what a damaged file, a missing folder or a No leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenario/screens_game.h"

namespace vardel::testing {
namespace {

using vardel::testing::PrintTo;

namespace fs = std::filesystem;

// Every system save check reads and writes this path inside the game folder.
constexpr char kSystemSavePath[] = "system/savesystem.sv";

// Labels are stored as Shift-JIS bytes, so every expected label goes through Utf8ToSjis.
std::string Sjis(const std::string& utf8) { return Utf8ToSjis(utf8); }

std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// Twenty lines, each with CR LF.
std::string SystemSaveBytes(const std::vector<std::string>& labels, const std::vector<std::string>& flags) {
  std::string bytes;
  // Missing labels become empty lines and missing flags become "0" lines. With nothing given, the
  // result is 10 * 2 + 10 * 3 = 50 bytes.
  for (int i = 0; i < 10; ++i) bytes += (i < int(labels.size()) ? labels[i] : "") + "\r\n";
  for (int i = 0; i < 10; ++i) bytes += (i < int(flags.size()) ? flags[i] : "0") + "\r\n";
  return bytes;
}

// Nothing but the saves themselves is left in system/ (no temporary files).
std::vector<std::string> SystemFolder(const GameFolder& folder) {
  std::vector<std::string> names;
  // Tone files (.wav) are written by the test sessions and are skipped. Any other file that is not
  // a .sv save is reported as "unexpected", which catches leftover temporary files.
  for (const auto& entry : fs::directory_iterator(folder.path() / "system")) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".sv")) {
      names.push_back(name);
    } else if (!name.ends_with(".wav")) {
      names.push_back("unexpected " + name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// --- Writing the system save ------------------------------------------------

TEST(SystemSaveWriteTest, EmptySaveIsFiftyBytes) {
  ScreensSession screens;
  WriteSystemSave(gSystemSave);
  const std::string bytes = screens.folder.ReadFile(kSystemSavePath);
  // Ten bare line ends (20 bytes) and ten "0" lines (30 bytes) make 50.
  EXPECT_EQ(bytes.size(), 50u);
  EXPECT_EQ(bytes, Repeat("\r\n", 10) + Repeat("0\r\n", 10));
  EXPECT_EQ(screens.Heard(), "");
}

TEST(SystemSaveWriteTest, LabelsThenFlagsInDecimal) {
  ScreensSession screens;
  std::strcpy(gSystemSave.slotLabels[0], Sjis("3/9　だいいっしょう").c_str());
  // "%d" must be written literally, not treated as a format.
  std::strcpy(gSystemSave.slotLabels[9], "12/25%d");
  // INT_MIN and INT_MAX check that every flag is written in full as signed decimal.
  const int flags[10] = {-7, INT_MIN, INT_MAX, 0, 10, 0, 0, 0, 0, 1};
  std::memcpy(gSystemSave.endingFlags, flags, sizeof flags);
  WriteSystemSave(gSystemSave);
  EXPECT_EQ(screens.folder.ReadFile(kSystemSavePath),
            SystemSaveBytes({Sjis("3/9　だいいっしょう"), "", "", "", "", "", "", "", "", "12/25%d"},
                            {"-7", "-2147483648", "2147483647", "0", "10", "0", "0", "0", "0", "1"}));
}

TEST(SystemSaveWriteTest, WithoutTheSystemFolderReportsAndCreatesNothing) {
  ScreensSession screens;
  fs::remove_all(screens.folder.path() / "system");
  WriteSystemSave(gSystemSave);
  // Without system/, the write shows the failure box and does not create the folder.
  EXPECT_EQ(screens.Heard(), "messagebox セーブできませんでした\n");
  EXPECT_FALSE(fs::exists(screens.folder.path() / "system"));
}

// --- Reading the system save ------------------------------------------------

struct ReadCase {
  const char* name;
  std::string file;
  // Slots past the end of the list are expected to be empty.
  std::vector<std::string> labels;  // Shift-JIS, slots 1 to 10 (missing ones empty)
  std::vector<int> flags;           // 1 to 10 (missing ones 0)
};

const std::string kFullLabel = Sjis("3/9　だいいっしょう");

// Worked numbers: in TwelveLinesSetTwoFlags, the labels take 3 + 9 * 2 = 21 bytes and two flag
// lines add 6, so 27 bytes end right after the second flag's line end. In
// LastFlagWithoutItsLineEnd, 20 + 9 * 3 = 47, so byte 48 is the lone "9", which has no line end
// and so stays 0. In LongLabelIsCutBetweenCharacters, 32 two-byte characters make 64 bytes; the
// 32nd would cross byte 63, so only 31 (62 bytes) are kept. In LongFlagLine, only 15 of the 17
// bytes are read, all zeros.
const ReadCase kReadCases[] = {
    {"WrittenFormReadsBack",
     SystemSaveBytes({kFullLabel, "b"}, {"-7", "-2147483648", "2147483647", "+5", " 6"}),
     {kFullLabel, "b"},
     {-7, INT_MIN, INT_MAX, 5, 6}},
    {"LineFeedsAlone", "a\nb\n\n\n\n\n\n\n\n\n1\n2\n", {"a", "b"}, {1, 2}},
    {"TwelveLinesSetTwoFlags", SystemSaveBytes({"a"}, {"1", "2"}).substr(0, 10 * 2 + 1 + 6), {"a"}, {1, 2}},
    {"LastFlagWithoutItsLineEndStaysZero",
     SystemSaveBytes({}, {"1", "1", "1", "1", "1", "1", "1", "1", "1", "9"}).substr(0, 48),
     {},
     {1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
    {"LinesAfterTheTwentiethAreIgnored", SystemSaveBytes({}, {}) + "x\r\n5\r\n", {}, {}},
    {"LabelCutByTheEndKeepsItsBytes", "abc", {"abc"}, {}},
    {"LongLabelIsCutToSixtyThreeBytes", Repeat("a", 70) + "\r\nb\r\n", {Repeat("a", 63), "b"}, {}},
    {"LongLabelIsCutBetweenCharacters", Repeat(Sjis("あ"), 32) + "\r\nb\r\n", {Repeat(Sjis("あ"), 31), "b"}, {}},
    {"LongFlagLineIsCutToFifteenBytes", Repeat("\r\n", 10) + Repeat("0", 15) + "42\r\n3\r\n", {}, {0, 3}},
    {"ByteOneAEndsTheFile", std::string("a\r\n\x1A") + "b\r\n", {"a"}, {}},
};

class SystemSaveReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SystemSaveReadTest, FillsLabelsAndFlags) {
  const ReadCase& read = GetParam();
  ScreensSession screens;
  screens.folder.WriteFile(kSystemSavePath, read.file);
  // ReadSystemSave fills the record in gSystemSave. Any slot or flag not reached by the file must
  // stay empty or 0.
  ReadSystemSave(gSystemSave);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(gSystemSave.slotLabels[i], i < int(read.labels.size()) ? read.labels[i] : "") << "label " << i + 1;
    EXPECT_EQ(gSystemSave.endingFlags[i], i < int(read.flags.size()) ? read.flags[i] : 0) << "flag " << i + 1;
  }
  // A readable file, even a damaged one, raises no message.
  EXPECT_EQ(screens.Heard(), "");
}

INSTANTIATE_TEST_SUITE_P(Files, SystemSaveReadTest, ::testing::ValuesIn(kReadCases),
                         ::testing::PrintToStringParamName());

TEST(SystemSaveReadTest, MissingFileIsReportedAndLeavesTheRecordEmpty) {
  ScreensSession screens;
  ReadSystemSave(gSystemSave);
  const std::vector<TraceEvent> events = ParseTrace(screens.session.Trace());
  // A missing file gives exactly one traced event, the error box, and leaves the labels empty.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Field("text"), "ファイルがありません");
  EXPECT_EQ(events[0].Field("caption"), "エラー");
  EXPECT_EQ(gSystemSave.slotLabels[0][0], '\0');
}

// --- Saving to a slot -------------------------------------------------------

// Fills the store as a game at line 57 of "a.txt" with scenario flag 3 at
// -12, and the chapter title.
void PrepareGame(const std::string& chapterTitle) {
  std::strcpy(gScript.fileName, "a.txt");
  gScript.lineIndex = 57;
  gScript.flags[2] = -12;
  std::strcpy(gChapterTitle.text, Sjis(chapterTitle).c_str());
}

// The record written for PrepareGame: file name, line index, then scenario flags 1 to 10, with a
// comma after each field. Flag 3 (-12) is the fifth field.
const std::string kSlotRecord = "a.txt,57,0,0,-12,0,0,0,0,0,0,0,";

TEST(SaveToSlotTest, WritesTheSlotRecordAndRelabelsOnlyItsSlot) {
  ScreensSession screens;
  // An older slot 2 record has to be replaced in full.
  screens.folder.WriteFile("system/save2.sv", "old.txt,1,0,0,0,0,0,0,0,0,0,0,");
  std::strcpy(gSystemSave.slotLabels[0], "one");
  std::strcpy(gSystemSave.slotLabels[1], "two");
  gSystemSave.endingFlags[4] = 3;
  PrepareGame("だいにしょう");
  SaveToSlot(gSystemSave, gScript, 2, gChapterTitle);
  // The new label is today's date, two separator bytes, then the chapter title, all in Shift-JIS.
  const std::string label = Sjis(Today() + "　だいにしょう");
  EXPECT_EQ(screens.folder.ReadFile("system/save2.sv"), kSlotRecord);
  // Only label 2 changes. Label 1 and ending flag 5 (3) are written back unchanged.
  EXPECT_EQ(screens.folder.ReadFile(kSystemSavePath), SystemSaveBytes({"one", label}, {"0", "0", "0", "0", "3"}));
  EXPECT_EQ(gSystemSave.slotLabels[1], label);
  EXPECT_EQ(screens.Heard(), "messagebox セーブしますか？\nmessagebox セーブ完了！\n");
  // No temporary files are left next to the two saves.
  EXPECT_EQ(SystemFolder(screens.folder), (std::vector<std::string>{"save2.sv", "savesystem.sv"}));
}

TEST(SaveToSlotTest, SlotTenAndTheSmallestNumbers) {
  ScreensSession screens;
  std::strcpy(gScript.fileName, "z.txt");
  gScript.lineIndex = 0;
  gScript.flags[0] = INT_MIN;
  gScript.flags[9] = INT_MAX;
  SaveToSlot(gSystemSave, gScript, 10, gChapterTitle);
  // Slot 10 goes to save10.sv. Flag 1 and flag 10 at the int limits are written in full decimal.
  EXPECT_EQ(screens.folder.ReadFile("system/save10.sv"), "z.txt,0,-2147483648,0,0,0,0,0,0,0,0,2147483647,");
}

TEST(SaveToSlotTest, LabelEndsInTheFullWidthSpaceWithoutAChapterTitle) {
  ScreensSession screens;
  PrepareGame("");
  SaveToSlot(gSystemSave, gScript, 1, gChapterTitle);
  // With an empty title, the label is only the date and the two separator bytes.
  EXPECT_EQ(gSystemSave.slotLabels[0], Today() + "\x81\x40");
}

TEST(SaveToSlotTest, LongChapterTitleIsCutBetweenCharacters) {
  ScreensSession screens;
  // 31 two-byte characters plus "x" come to 63 bytes, more than fit after the date.
  PrepareGame(Repeat("あ", 31) + "x");
  SaveToSlot(gSystemSave, gScript, 1, gChapterTitle);
  const std::string date = Today() + "\x81\x40";
  // A label holds at most 63 bytes, so only whole two-byte characters fit after the date and
  // separator. If date plus separator took 12 bytes, (63 - 12) / 2 = 25 characters would fit.
  const int characters = (63 - int(date.size())) / 2;
  EXPECT_EQ(gSystemSave.slotLabels[0], date + Repeat(Sjis("あ"), characters));
}

TEST(SaveToSlotTest, NoChangesNothing) {
  // The input answers the confirm box with No.
  ScreensSession screens("answer no");
  screens.folder.WriteFile(kSystemSavePath, kEmptySystemSave);
  PrepareGame("だいにしょう");
  SaveToSlot(gSystemSave, gScript, 1, gChapterTitle);
  // Only the question is shown. No label, system save or slot file changes.
  EXPECT_EQ(screens.Heard(), "messagebox セーブしますか？\n");
  EXPECT_EQ(gSystemSave.slotLabels[0][0], '\0');
  EXPECT_EQ(screens.folder.ReadFile(kSystemSavePath), kEmptySystemSave);
  EXPECT_EQ(SystemFolder(screens.folder), (std::vector<std::string>{"savesystem.sv"}));
}

// A save that cannot be written is reported as such, and the files of the
// earlier save stay as they were.
struct FailureCase {
  const char* name;
  const char* blocked;  // a folder standing where this file would go
  const char* fileName;
  // True only when the slot file was written but the system save could not be.
  bool relabelled;  // the slot file was written, the system save not
};

// Saving is blocked by a directory standing at a file's path, by a name of 16 bytes (over the 15
// that a slot load accepts), or by a comma, which would split the record's name field.
const FailureCase kFailureCases[] = {
    {"SlotFileCannotBeReplaced", "system/save1.sv", "a.txt", false},
    {"SystemSaveCannotBeReplaced", "system/savesystem.sv", "a.txt", true},
    {"FileNameTooLongForASlot", nullptr, "abcdefghijkl.txt", false},
    {"FileNameWithAComma", nullptr, "a,b.txt", false},
};

class SaveFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SaveFailureTest, ReportsTheFailureAndKeepsTheEarlierSave) {
  const FailureCase& failure = GetParam();
  ScreensSession screens;
  const std::string oldSystem = SystemSaveBytes({"old"}, {});
  const std::string oldSlot = "old.txt,3,0,0,0,0,0,0,0,0,0,0,";
  const std::string blocked = failure.blocked != nullptr ? failure.blocked : "";
  // The directory takes the place of a file that the save has to replace.
  if (!blocked.empty()) fs::create_directories(screens.folder.path() / blocked);
  if (blocked != kSystemSavePath) screens.folder.WriteFile(kSystemSavePath, oldSystem);
  // The old files are written, except at the blocked path.
  if (blocked != "system/save1.sv") screens.folder.WriteFile("system/save1.sv", oldSlot);
  std::strcpy(gSystemSave.slotLabels[0], "old");
  PrepareGame("だいにしょう");
  std::strcpy(gScript.fileName, failure.fileName);
  SaveToSlot(gSystemSave, gScript, 1, gChapterTitle);
  EXPECT_EQ(screens.Heard(), "messagebox セーブしますか？\nmessagebox セーブできませんでした\n");
  // When the system save fails after the slot file is written, the in-memory label still changes.
  EXPECT_EQ(std::string(gSystemSave.slotLabels[0]) != "old", failure.relabelled);
  if (failure.relabelled) {
    EXPECT_EQ(screens.folder.ReadFile("system/save1.sv"), kSlotRecord);
  } else {
    // If a directory stands at save1.sv there is no old slot file to compare.
    if (blocked.empty()) {
      EXPECT_EQ(screens.folder.ReadFile("system/save1.sv"), oldSlot);
    }
    EXPECT_EQ(screens.folder.ReadFile(kSystemSavePath), oldSystem);
  }
  // Even after a failure, no temporary or other stray files remain in system/.
  for (const std::string& name : SystemFolder(screens.folder)) EXPECT_FALSE(name.starts_with("unexpected")) << name;
}

INSTANTIATE_TEST_SUITE_P(Failures, SaveFailureTest, ::testing::ValuesIn(kFailureCases),
                         ::testing::PrintToStringParamName());

TEST(SaveToSlotTest, WithoutTheSystemFolderReportsAndKeepsTheLabel) {
  ScreensSession screens;
  fs::remove_all(screens.folder.path() / "system");
  PrepareGame("だいにしょう");
  // The save reports failure, leaves label 4 empty, and does not create system/.
  SaveToSlot(gSystemSave, gScript, 4, gChapterTitle);
  EXPECT_EQ(screens.Heard(), "messagebox セーブしますか？\nmessagebox セーブできませんでした\n");
  EXPECT_EQ(gSystemSave.slotLabels[3][0], '\0');
  EXPECT_FALSE(fs::exists(screens.folder.path() / "system"));
}

// --- Loading from a slot ----------------------------------------------------

// The store before a load: "x.txt" at line 5 with every flag 1.
void PrepareStore() {
  std::strcpy(gScript.fileName, "x.txt");
  gScript.lineIndex = 5;
  for (int& flag : gScript.flags) flag = 1;
  // gResume and the system save labels and flags also get non-default values, so any change by a
  // refused load shows.
  gResume = {0, 7};
  std::strcpy(gSystemSave.slotLabels[0], "label");
  gSystemSave.endingFlags[0] = 4;
}

struct LoadCase {
  const char* name;
  // The file name, line index and the two flags are what the load should leave behind.
  const char* file;  // nullptr: no slot file
  const char* fileName;
  int lineIndex;
  int flag1;
  int flag10;
};

// FieldsReadAsDecimal: " +0012" reads as 12, "2147483648" becomes INT_MAX, "x" and empty fields
// read as 0, and the last field is -1. A name of exactly 15 bytes and line index 999 are still
// accepted.
const LoadCase kGoodLoads[] = {
    {"WrittenForm", "a.txt,57,-3,0,0,0,0,0,0,0,0,9,", "a.txt", 57, -3, 9},
    {"LineEndAfterTheLastComma", "a.txt,57,-3,0,0,0,0,0,0,0,0,9,\r\nrest", "a.txt", 57, -3, 9},
    {"FifteenByteNameAndTheLastLine", "abcdefghijk.txt,999,0,0,0,0,0,0,0,0,0,0,", "abcdefghijk.txt", 999, 0, 0},
    {"FieldsReadAsDecimal", "a.txt, +0012,2147483648,x,,,,,,,,-1,", "a.txt", 12, INT_MAX, -1},
};

class LoadFromSlotTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadFromSlotTest, ReadsTheRecordAndArmsTheResume) {
  const LoadCase& load = GetParam();
  ScreensSession screens;
  screens.folder.WriteFile("system/save3.sv", load.file);
  PrepareStore();
  // A good load copies the record into gScript and arms the resume (pending 1, cursor 0). It
  // leaves the system save alone.
  LoadFromSlot(gScript, 3, gResume);
  EXPECT_STREQ(gScript.fileName, load.fileName);
  EXPECT_EQ(gScript.lineIndex, load.lineIndex);
  EXPECT_EQ(gScript.flags[0], load.flag1);
  // Flag 2 was 1 before the load. Here it must take the record's 0.
  EXPECT_EQ(gScript.flags[1], 0);
  EXPECT_EQ(gScript.flags[9], load.flag10);
  EXPECT_EQ(gResume.resumePending, 1);
  EXPECT_EQ(gResume.replayCursor, 0);
  EXPECT_STREQ(gSystemSave.slotLabels[0], "label");
  EXPECT_EQ(gSystemSave.endingFlags[0], 4);
  EXPECT_EQ(screens.Heard(), "messagebox ロードしますか？\nmessagebox ロード完了！\n");
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFromSlotTest, ::testing::ValuesIn(kGoodLoads), ::testing::PrintToStringParamName());

// Refused files: a record missing its final comma or with too few fields, a name or number field
// longer than 15 bytes, and a line index outside 0 to 999.
const LoadCase kRefusedLoads[] = {
    {"Missing", nullptr, "", 0, 0, 0},
    {"Empty", "", "", 0, 0, 0},
    {"ElevenFields", "a.txt,57,0,0,0,0,0,0,0,0,0,0", "", 0, 0, 0},
    {"TwoFields", "a.txt,57,", "", 0, 0, 0},
    {"NameOverFifteenBytes", "abcdefghijkl.txt,1,0,0,0,0,0,0,0,0,0,0,", "", 0, 0, 0},
    {"NumberOverFifteenBytes", "a.txt,0000000000000001,0,0,0,0,0,0,0,0,0,0,", "", 0, 0, 0},
    {"LineIndexBelowZero", "a.txt,-1,0,0,0,0,0,0,0,0,0,0,", "", 0, 0, 0},
    {"LineIndexAboveTheStore", "a.txt,1000,0,0,0,0,0,0,0,0,0,0,", "", 0, 0, 0},
};

class RefusedLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(RefusedLoadTest, DamagedSlotIsRefusedAndChangesNothing) {
  const LoadCase& load = GetParam();
  ScreensSession screens;
  if (load.file != nullptr) screens.folder.WriteFile("system/save3.sv", load.file);
  PrepareStore();
  LoadFromSlot(gScript, 3, gResume);
  EXPECT_STREQ(gScript.fileName, "x.txt");
  EXPECT_EQ(gScript.lineIndex, 5);
  // A refused load must leave every flag at the 1 that PrepareStore set.
  for (int flag : gScript.flags) EXPECT_EQ(flag, 1);
  EXPECT_EQ(gResume.resumePending, 0);
  EXPECT_EQ(gResume.replayCursor, 7);
  EXPECT_EQ(screens.Heard(), "messagebox ロードしますか？\nmessagebox データがありません\n");
  const std::vector<TraceEvent> boxes = ParseTrace(screens.session.Trace());
  // The "no data" box carries the load confirm caption.
  EXPECT_EQ(boxes.back().Field("caption"), "ロード確認");
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedLoadTest, ::testing::ValuesIn(kRefusedLoads),
                         ::testing::PrintToStringParamName());

TEST(LoadFromSlotNoTest, NoChangesNothing) {
  ScreensSession screens("answer no");
  // The slot holds a valid record, so only the No answer keeps the store as it was.
  screens.folder.WriteFile("system/save3.sv", kSlotRecord);
  PrepareStore();
  LoadFromSlot(gScript, 3, gResume);
  EXPECT_STREQ(gScript.fileName, "x.txt");
  EXPECT_EQ(gScript.lineIndex, 5);
  EXPECT_EQ(gResume.resumePending, 0);
  // After No, only the question is shown.
  EXPECT_EQ(screens.Heard(), "messagebox ロードしますか？\n");
}

}  // namespace
}  // namespace vardel::testing
