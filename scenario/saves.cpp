// The system save "system/savesystem.sv" (ten slot labels, then ten ending
// flags, a line each) and the slot saves "system/save1.sv" to
// "system/save10.sv" (script file name, line index and the ten scenario
// flags, each followed by a comma, without a line end).
//
// Every file is written beside its final name and replaces it only once it
// was written whole, so a failed save leaves the earlier files as they were.
#include <cstdio>

#include "platform/platform.h"
#include "scenario/scenario.h"
#include "scenario/screen_frame.h"
#include "scenario/texts.h"

namespace {

constexpr char kSystemSavePath[] = "system/savesystem.sv";
constexpr int kSlotFields = 2 + kScenarioFlags;  // file name, line index, flags
constexpr int kSlotFieldBytes = 16;              // a field holds at most 15 bytes
constexpr int kNumberBytes = 16;                 // a flag line holds at most 15 bytes
constexpr char kFullWidthSpace[] = "\x81\x40";
constexpr unsigned kQuestionStyle = MB_YESNO | MB_ICONQUESTION;
constexpr unsigned kReportStyle = MB_OK | MB_ICONINFORMATION;

struct SlotPath {
  char text[32];
};

SlotPath SlotSavePath(int slot) {
  SlotPath path;
  std::snprintf(path.text, sizeof path.text, "system/save%d.sv", slot);
  return path;
}

struct Decimal {
  char text[12];  // the smallest int takes 11 characters
};

Decimal FormatDecimal(int value) {
  Decimal number;
  std::snprintf(number.text, sizeof number.text, "%d", value);
  return number;
}

bool WriteText(TextStream* stream, const char* text) {
  for (; *text != '\0'; ++text) {
    if (WriteTextByte(stream, static_cast<unsigned char>(*text)) != 0) return false;
  }
  return true;
}

// Closing commits the file only when every write before it succeeded.
bool FinishWrite(TextStream* stream, bool written) {
  const bool closed = CloseTextStream(stream) == 0;
  return written && closed;
}

bool WriteSystemSaveFile(const SystemSave& systemSave) {
  TextStream* stream = OpenTextStream(kSystemSavePath, "w");
  if (stream == nullptr) return false;
  bool written = true;
  for (const char* label : systemSave.slotLabels) {
    written = written && WriteText(stream, label) && WriteText(stream, "\n");
  }
  for (int flag : systemSave.endingFlags) {
    written = written && WriteText(stream, FormatDecimal(flag).text) && WriteText(stream, "\n");
  }
  return FinishWrite(stream, written);
}

bool WriteSlotField(TextStream* stream, const char* text) { return WriteText(stream, text) && WriteText(stream, ","); }

bool WriteSlotFile(const ScriptStore& store, int slot) {
  TextStream* stream = OpenTextStream(SlotSavePath(slot).text, "w");
  if (stream == nullptr) return false;
  bool written = WriteSlotField(stream, store.fileName) && WriteSlotField(stream, FormatDecimal(store.lineIndex).text);
  for (int flag : store.flags) written = written && WriteSlotField(stream, FormatDecimal(flag).text);
  return FinishWrite(stream, written);
}

// Up to the line's LF, keeping what fits and dropping the rest; false when
// the file ended first (the bytes read are kept all the same).
bool ReadLine(TextStream* stream, char (&line)[kLineBytes]) {
  int column = 0;
  for (int byte = ReadTextByte(stream); byte != -1; byte = ReadTextByte(stream)) {
    if (byte == '\n') {
      line[column] = '\0';
      return true;
    }
    if (column < kLineBytes - 1) line[column++] = static_cast<char>(byte);
  }
  line[column] = '\0';
  return false;
}

// Lines too long for their buffer are cut to it. A label line that the end
// of the file cuts off keeps its bytes; a flag line without its line end is
// not converted; lines missing at the end leave their labels and flags as
// they were.
void ReadSystemSaveLines(TextStream* stream, SystemSave& systemSave) {
  char line[kLineBytes];
  for (char* label : systemSave.slotLabels) {
    const bool complete = ReadLine(stream, line);
    CopyTextToField(label, kLabelBytes, line);
    if (!complete) return;
  }
  for (int& flag : systemSave.endingFlags) {
    if (!ReadLine(stream, line)) return;
    char number[kNumberBytes];
    CopyTextToField(number, kNumberBytes, line);
    flag = ParseDecimal(number);
  }
}

struct SlotRecord {
  char fields[kSlotFields][kSlotFieldBytes];
};

// Twelve comma-terminated fields; the rest of the file is never read. False
// when the file ends first or a field is longer than 15 bytes.
bool ReadSlotRecord(TextStream* stream, SlotRecord& record) {
  for (char* field : record.fields) {
    int column = 0;
    for (int byte = ReadTextByte(stream); byte != ','; byte = ReadTextByte(stream)) {
      if (byte == -1 || column == kSlotFieldBytes - 1) return false;
      field[column++] = static_cast<char>(byte);
    }
    field[column] = '\0';
  }
  return true;
}

bool ReadSlotFile(int slot, SlotRecord& record) {
  TextStream* stream = OpenTextStream(SlotSavePath(slot).text, "r");
  if (stream == nullptr) return false;
  const bool complete = ReadSlotRecord(stream, record);
  CloseTextStream(stream);
  return complete;
}

bool LineIndexInStore(const SlotRecord& record) {
  const int lineIndex = ParseDecimal(record.fields[1]);
  return lineIndex >= 0 && lineIndex < kScriptLines;
}

void ApplySlotRecord(const SlotRecord& record, ScriptStore& store) {
  CopyTextToField(store.fileName, kFileNameBytes, record.fields[0]);
  store.lineIndex = ParseDecimal(record.fields[1]);
  for (int i = 0; i < kScenarioFlags; ++i) store.flags[i] = ParseDecimal(record.fields[2 + i]);
}

// A slot keeps at most 15 bytes of the file name and reads it up to the
// first comma: a longer name, or one with a comma, could not be loaded.
bool FileNameFitsSlot(const char* fileName) {
  int length = 0;
  for (; fileName[length] != '\0'; ++length) {
    if (fileName[length] == ',') return false;
  }
  return length < kSlotFieldBytes;
}

// "M/D", a full-width space, then the chapter title, cut to fit the label.
void MakeSlotLabel(const ChapterTitle& chapterTitle, char (&label)[kLabelBytes]) {
  LocalDateTime now{};
  ReadLocalDateTime(&now);
  char text[2 * kLabelBytes];
  std::snprintf(text, sizeof text, "%d/%d%s%s", now.month, now.day, kFullWidthSpace, chapterTitle.text);
  CopyTextToField(label, kLabelBytes, text);
}

// The chosen row turns black while the files are written.
void BlackOutSlotRow(int slot) {
  SetBlend(1, 255);
  FillRow(kSlotList, slot - 1, MakeColour(0, 0, 0));
  PresentFrame();
}

bool Ask(const char* question, const char* caption) {
  return MessageBoxA(nullptr, question, caption, kQuestionStyle) == IDYES;
}

void Report(const char* text, const char* caption) { MessageBoxA(nullptr, text, caption, kReportStyle); }

bool ValidSlot(int slot) { return slot >= 1 && slot <= kSaveSlots; }

}  // namespace

void ReadSystemSave(SystemSave& systemSave) {
  TextStream* stream = OpenTextStream(kSystemSavePath, "r");
  if (stream == nullptr) {
    Report(kNoFileMessage, kErrorCaption);
    return;
  }
  ReadSystemSaveLines(stream, systemSave);
  CloseTextStream(stream);
}

void WriteSystemSave(const SystemSave& systemSave) {
  if (!WriteSystemSaveFile(systemSave)) Report(kSaveFailedMessage, kErrorCaption);
}

// The slot file is written first: when it fails, the system save keeps the
// slot's old label. When the slot file was written but the system save was
// not, the label changes in memory only and the next save writes it.
void SaveToSlot(SystemSave& systemSave, const ScriptStore& store, int slot, const ChapterTitle& chapterTitle) {
  if (!ValidSlot(slot) || !Ask(kSaveQuestion, kSaveCaption)) return;
  BlackOutSlotRow(slot);
  char label[kLabelBytes];
  MakeSlotLabel(chapterTitle, label);
  if (!FileNameFitsSlot(store.fileName) || !WriteSlotFile(store, slot)) {
    Report(kSaveFailedMessage, kErrorCaption);
    return;
  }
  CopyTextToField(systemSave.slotLabels[slot - 1], kLabelBytes, label);
  if (!WriteSystemSaveFile(systemSave)) {
    Report(kSaveFailedMessage, kErrorCaption);
    return;
  }
  Report(kSaveDoneMessage, kSaveCaption);
}

// A missing, cut-off or damaged slot file (a field over 15 bytes, a line
// index outside the store) is refused and changes nothing.
void LoadFromSlot(ScriptStore& store, int slot, ResumeState& resume) {
  if (!ValidSlot(slot) || !Ask(kLoadQuestion, kLoadCaption)) return;
  SlotRecord record;
  if (!ReadSlotFile(slot, record) || !LineIndexInStore(record)) {
    Report(kNoSlotDataMessage, kLoadCaption);
    return;
  }
  ApplySlotRecord(record, store);
  resume.resumePending = 1;
  resume.replayCursor = 0;
  Report(kLoadDoneMessage, kLoadCaption);
}
