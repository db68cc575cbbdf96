// Reading a script file into the line store: spaces vanish, "/*" ends a line
// with a comment, "->" joins the next file line, blank lines take no index.
#include "platform/platform.h"
#include "scenario/scenario.h"
#include "scenario/texts.h"

namespace {

constexpr int kLineEnd = '\n';
constexpr int kMaxLineLength = kLineBytes - 1;

// The line being built, in the slot of the next line index. Its length counts
// every byte it was given, also the bytes beyond the 127 that fit the slot
// (they are dropped), so that "/*" and "->" are still recognised on a line
// that is cut.
//
// Only a "-" or a "/" is ever taken back, and taking back a "/" ends the
// line, so take-backs in a row only ever uncover a run of hyphens. The line's
// last byte is therefore known, stored or cut, from the run of hyphens at its
// end and the last byte before that run.
struct LineBuilder {
  int length;
  int trailingHyphens;
  int lastBeforeHyphens;  // 0 while the line holds nothing but hyphens

  int Last() const { return trailingHyphens > 0 ? '-' : lastBeforeHyphens; }
};

struct LoaderState {
  TextStream* stream;
  ScriptStore* store;
  int completeLines;
  LineBuilder line;
};

char* LineSlot(LoaderState& state) { return state.store->lines[state.completeLines]; }

// Any byte that would begin a 1001st line, the "/" of a comment or the "-"
// of a join among them, refuses the file.
[[noreturn]] void RefuseTooManyLines(LoaderState& state) {
  MessageBoxA(nullptr, kTooManyLinesMessage, kErrorCaption, MB_OK | MB_ICONINFORMATION);
  CloseTextStream(state.stream);
  ExitProcess(1);
}

void StoreByte(LoaderState& state, int byte) {
  if (state.completeLines == kScriptLines) RefuseTooManyLines(state);
  LineBuilder& line = state.line;
  if (line.length < kMaxLineLength) LineSlot(state)[line.length] = static_cast<char>(byte);
  ++line.length;
  if (byte == '-') {
    ++line.trailingHyphens;
  } else {
    line.trailingHyphens = 0;
    line.lastBeforeHyphens = byte;
  }
}

// Takes back the "-" of a join just recognised; the "/" of a comment is only
// taken back as its line ends.
void TakeBackHyphen(LineBuilder& line) {
  --line.length;
  --line.trailingHyphens;
}

void EndLine(LoaderState& state) {
  if (state.line.length > 0) {
    int stored = state.line.length < kMaxLineLength ? state.line.length : kMaxLineLength;
    LineSlot(state)[stored] = '\0';
    ++state.completeLines;
  }
  state.line = LineBuilder{};
}

void DiscardRestOfFileLine(TextStream* stream) {
  for (int byte = ReadTextByte(stream); byte >= 0 && byte != kLineEnd; byte = ReadTextByte(stream)) {
  }
}

bool Follows(const LineBuilder& line, int previous) { return line.length > 0 && line.Last() == previous; }

void TakeByte(LoaderState& state, int byte) {
  if (byte == '*' && Follows(state.line, '/')) {
    --state.line.length;
    EndLine(state);
    DiscardRestOfFileLine(state.stream);
  } else if (byte == '>' && Follows(state.line, '-')) {
    TakeBackHyphen(state.line);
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
  for (int byte = ReadTextByte(stream); byte >= 0; byte = ReadTextByte(stream)) TakeByte(state, byte);
  EndLine(state);
  CloseTextStream(stream);
}
