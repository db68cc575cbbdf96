// Reading a script file into the line store: spaces vanish, "/*" ends a line
// with a comment, "->" joins the next file line, blank lines take no index.
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "scenario/texts.h"

namespace {

constexpr int kLineEnd = '\n';
constexpr int kMaxLineLength = kLineBytes - 1;

// The line being built. Its length counts every byte it was given, also the
// bytes beyond the 127 that fit the slot (they are dropped), so that "/*" and
// "->" are still recognised on a line that is cut. Beyond the cut, `last` and
// `beforeLast` stand for the bytes that are not stored.
struct LineBuilder {
  char* slot;
  int length;
  int last;
  int beforeLast;
};

int LastByte(const LineBuilder& line) {
  if (line.length == 0) return -1;
  if (line.length <= kMaxLineLength) return static_cast<unsigned char>(line.slot[line.length - 1]);
  return line.last;
}

struct LoaderState {
  TextStream* stream;
  ScriptStore* store;
  int completeLines;
  LineBuilder line;
};

// Where a line beyond the 1000th is built: it may still turn out to be only
// a comment, and only a line that really ends is one too many.
char gLineBeyondTheStore[kLineBytes];

void StartLine(LoaderState& state) {
  state.line = LineBuilder{nullptr, 0, 0, 0};
}

[[noreturn]] void RefuseTooManyLines(LoaderState& state) {
  MessageBoxA(nullptr, kTooManyLinesMessage, kErrorCaption, MB_OK | MB_ICONINFORMATION);
  CloseTextStream(state.stream);
  ExitProcess(1);
}

void StoreByte(LoaderState& state, int byte) {
  LineBuilder& line = state.line;
  if (line.slot == nullptr) {
    bool inStore = state.completeLines < kScriptLines;
    line.slot = inStore ? state.store->lines[state.completeLines] : gLineBeyondTheStore;
  }
  if (line.length < kMaxLineLength) line.slot[line.length] = static_cast<char>(byte);
  ++line.length;
  line.beforeLast = line.last;
  line.last = byte;
}

// Takes back the byte just stored ("/" of "/*", "-" of "->").
void TakeBackByte(LineBuilder& line) {
  --line.length;
  line.last = line.beforeLast;
}

void EndLine(LoaderState& state) {
  if (state.line.length == 0) return;
  if (state.completeLines == kScriptLines) RefuseTooManyLines(state);
  int stored = state.line.length < kMaxLineLength ? state.line.length : kMaxLineLength;
  state.line.slot[stored] = '\0';
  ++state.completeLines;
  StartLine(state);
}

void DiscardRestOfFileLine(TextStream* stream) {
  for (int byte = ReadTextByte(stream); byte >= 0 && byte != kLineEnd; byte = ReadTextByte(stream)) {
  }
}

bool Follows(const LineBuilder& line, int previous) {
  return LastByte(line) == previous;
}

void TakeByte(LoaderState& state, int byte) {
  if (byte == '*' && Follows(state.line, '/')) {
    TakeBackByte(state.line);
    EndLine(state);
    DiscardRestOfFileLine(state.stream);
  } else if (byte == '>' && Follows(state.line, '-')) {
    TakeBackByte(state.line);
    DiscardRestOfFileLine(state.stream);
  } else if (byte == kLineEnd) {
    EndLine(state);
  } else if (byte != ' ') {
    StoreByte(state, byte);
  }
}

}  // namespace

void LoadScript(ScriptStore& store) {
  TextStream* stream = OpenTextStream(store.fileName, "r");
  if (stream == nullptr) {
    MessageBoxA(nullptr, kNoFileMessage, kErrorCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  LoaderState state{stream, &store, 0, {}};
  StartLine(state);
  for (int byte = ReadTextByte(stream); byte >= 0; byte = ReadTextByte(stream)) TakeByte(state, byte);
  EndLine(state);
  CloseTextStream(stream);
}
