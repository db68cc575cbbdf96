/*
 * Builds throwaway game folders for whole-game tests and runs the headless driver program against
 * them. A GameFolder owns a uniquely named temporary folder, fills it with Shift-JIS CR LF
 * scripts, raw files, generated pictures and tones, and removes it on destruction. RunDriver
 * writes the input into a fresh _run subfolder, launches the driver through the shell and turns
 * the JSON-lines trace it leaves into TraceEvents, which Events, Summary and EventTime search by
 * kind and field. RunFromMarker runs the driver twice: once to learn when a caption appears on the
 * virtual clock, then again with a wait that reaches that moment before the follow-up input.
 */
#include "tests/scenario/game_folder.h"

#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/base/encoding.h"
#include "platform/headless/input_script.h"

namespace vardel::testing {
namespace {

namespace fs = std::filesystem;

// The process id keeps parallel test processes apart and the atomic counter keeps folders of one
// process apart; a leftover folder of the same name is wiped first, and system/ is made because
// the game reads its saves there.
fs::path UniqueTemporaryFolder() {
  static std::atomic<int> counter{0};
  fs::path path =
      fs::temp_directory_path() / ("vardel-game-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(path);
  fs::create_directories(path / "system");
  return path;
}

// Puts a CR before every LF, so "a\nb" becomes "a\r\nb"; input that already has CR LF would come
// out with two CRs.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Single quotes keep a path with spaces as one shell argument in RunDriver's command line.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The value after "key": in a JSON line of the trace.
std::string JsonField(const std::string& line, const std::string& key) {
  std::string needle = "\"" + key + "\":";
  size_t at = line.find(needle);
  if (at == std::string::npos) return "";
  at += needle.size();
  if (line[at] != '"') {
    size_t end = line.find_first_of(",}", at);
    return line.substr(at, end - at);
  }
  std::string value;
  for (++at; at < line.size() && line[at] != '"'; ++at) {
    if (line[at] == '\\') ++at;
    value += line[at];
  }
  return value;
}

// Blank lines are skipped; a line without "t" gets time 0 because atoll reads an empty string as
// 0, and a missing trace file yields no events.
std::vector<TraceEvent> ReadTrace(const fs::path& path) {
  std::vector<TraceEvent> events;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    TraceEvent event;
    event.line = line;
    event.t = std::atoll(JsonField(line, "t").c_str());
    event.event = JsonField(line, "event");
    events.push_back(event);
  }
  return events;
}

}  // namespace

GameFolder::GameFolder() : path_(UniqueTemporaryFolder()) {}

// The error_code overload keeps a failed removal from throwing out of the destructor.
GameFolder::~GameFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void GameFolder::WriteScript(const std::string& name, const std::string& utf8Text) const {
  WriteFile(name, WithCrLf(Utf8ToSjis(utf8Text)));
}

// The scenario script ends with the @startf line, then "@@" and the bonus script's name. The
// system save, already CR LF, is ten empty lines then ten "0" lines, written raw so it is not
// converted again.
void GameFolder::WriteBootScript(const std::string& firstScenario, const std::string& bootLines) const {
  WriteScript("setup.txt", bootLines + "@startf," + firstScenario + "\n@@\nbonus.txt\n");
  std::string systemSave;
  for (int line = 0; line < 10; ++line) systemSave += "\r\n";
  for (int line = 0; line < 10; ++line) systemSave += "0\r\n";
  WriteFile("system/savesystem.sv", systemSave);
}

void GameFolder::WriteFile(const std::string& name, const std::string& bytes) const {
  fs::path file = path_ / name;
  // Parent folders are made so names such as "bgm/town.ogg" work in an empty folder.
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string GameFolder::ReadFile(const std::string& name) const {
  // A missing file gives an empty string, since the stream's buffer yields nothing.
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void GameFolder::WritePicture(const std::string& name, const Picture& picture) const {
  fs::path file = path_ / name;
  fs::create_directories(file.parent_path());
  std::string extension = file.extension().string();
  if (extension == ".bmp") {
    assets::WriteBmp(file, picture);
  } else if (extension == ".jpg") {
    assets::WriteJpeg(file, picture);
  } else {
    assets::WritePng(file, picture);
  }
}

void GameFolder::WriteSolidPicture(const std::string& name, int width, int height, std::uint32_t colour) const {
  WritePicture(name, Picture(width, height, colour));
}

void GameFolder::WriteTone(const std::string& name, int milliseconds) const {
  assets::Sound sound;
  // Rate is multiplied before dividing so short tones keep their length, e.g. a 44100 Hz rate and
  // 50 ms give 2205 samples.
  sound.samples.resize(std::size_t(sound.rate) * milliseconds / 1000);
  for (size_t i = 0; i < sound.samples.size(); ++i) {
    // A 440 Hz sine at amplitude 8000, well inside the 16-bit sample range.
    sound.samples[i] = static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / sound.rate));
  }
  fs::path file = path_ / name;
  fs::create_directories(file.parent_path());
  if (file.extension() == ".ogg") {
    assets::WriteOggVorbis(file, sound);
  } else {
    assets::WriteWav(file, sound);
  }
}

std::string TraceEvent::Field(const std::string& key) const { return JsonField(line, key); }

// Any failure to open or decode returns a Screenshot with width 0, so valid() reports false.
// PNG_FORMAT_BGRA stores bytes B, G, R, A, which read as a little-endian 32-bit word give
// 0xAARRGGBB, and the mask then leaves 0x00RRGGBB.
Screenshot ReadScreenshot(const fs::path& png) {
  Screenshot shot;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, png.c_str()) == 0) return shot;
  image.format = PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> pixels(std::size_t(image.width) * image.height);
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) return shot;
  for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFFu;
  shot.width = static_cast<int>(image.width);
  shot.height = static_cast<int>(image.height);
  shot.pixels = std::move(pixels);
  return shot;
}

std::vector<TraceEvent> DriverRun::Events(const std::string& kind) const {
  std::vector<TraceEvent> matching;
  for (const TraceEvent& event : events) {
    if (event.event == kind) matching.push_back(event);
  }
  return matching;
}

std::string DriverRun::Summary() const {
  std::string summary;
  for (const TraceEvent& event : events) {
    std::string detail = event.Field("path");
    if (detail.empty()) detail = event.Field("text");
    if (detail.empty()) detail = event.Field("status");
    summary += event.event + (detail.empty() ? "" : " " + detail) + "\n";
  }
  return summary;
}

DriverRun RunDriver(const GameFolder& folder, const std::string& input, std::int64_t maxMs) {
  DriverRun run;
  fs::path work = folder.path() / "_run";
  fs::remove_all(work);
  fs::create_directories(work);
  run.shotDirectory = work / "shots";
  // The trailing newline ends the last action line.
  std::ofstream(work / "input.txt") << input << '\n';
  std::string command = std::string(VARDEL_HEADLESS_DRIVER) + " --dir " + Quoted(folder.path()) + " --input " +
                        Quoted(work / "input.txt") + " --shots " + Quoted(run.shotDirectory) + " --trace " +
                        Quoted(work / "trace.jsonl");
  if (maxMs > 0) command += " --max-ms " + std::to_string(maxMs);
  // An exit code is kept only when the process exited normally; a death by signal becomes -1.
  int status = std::system(command.c_str());
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.events = ReadTrace(work / "trace.jsonl");
  return run;
}

const char* const kStartFromTitle = "wait 4400\nclick 300 295";

std::int64_t EventTime(const DriverRun& run, const std::string& kind, const std::string& detail) {
  // Events are scanned in trace order, so the earliest match wins; path and text are both tried.
  for (const TraceEvent& event : run.events) {
    if (event.event == kind && (event.Field("path") == detail || event.Field("text") == detail)) return event.t;
  }
  return -1;
}

DriverRun RunFromMarker(const GameFolder& folder, const std::string& beforeInput, const std::string& marker,
                        const std::string& afterInput) {
  // The probe run plays only beforeInput, and the wait it reveals works only if the second run
  // reaches the caption at the same virtual time.
  DriverRun probe = RunDriver(folder, beforeInput);
  std::int64_t markerTime = EventTime(probe, "caption", marker);
  std::int64_t inputEnd = ParseInputScript(beforeInput).endMs;
  // Also returns the probe when the caption came before beforeInput ended, because the wait would
  // be negative. Example: caption at 5200, input ending at 4400, gives "wait 800" before
  // afterInput.
  if (markerTime < inputEnd) return probe;  // no marker: the caller's expectations fail on this run
  return RunDriver(folder, beforeInput + "\nwait " + std::to_string(markerTime - inputEnd) + "\n" + afterInput);
}

bool NearColour(std::uint32_t pixel, std::uint32_t expected, int tolerance) {
  // Shifts 0, 8 and 16 check blue, green and red; the top byte is ignored. 0x102030 against
  // 0x112233 differs by 3, 2 and 1, so it passes tolerance 3.
  for (int shift = 0; shift <= 16; shift += 8) {
    int difference = int((pixel >> shift) & 0xFF) - int((expected >> shift) & 0xFF);
    if (std::abs(difference) > tolerance) return false;
  }
  return true;
}

}  // namespace vardel::testing
