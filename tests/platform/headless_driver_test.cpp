// vardel-headless end to end, over a stand-in player (fixtures/driver) that
// writes what it saw to "seen.txt" in its game folder.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/files_test_folder.h"

namespace {

namespace fs = std::filesystem;
using vardel::TestFolder;

// The driver's exit status, or -1 when it did not exit normally, with what it wrote to standard
// output and standard error.
struct Outcome {
  int status;
  std::string out, err;
};

// Wraps text in single quotes for the shell and turns each quote inside into '\'' (close, escaped
// quote, reopen), so an argument with spaces or quotes reaches the driver as one word.
std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Runs the driver with the test folder as its working directory.
Outcome RunDriver(const TestFolder& folder, const std::vector<std::string>& arguments) {
  // VARDEL_FIXTURE_DRIVER is a path fixed at build time; the cd makes relative arguments such as
  // game and input.txt resolve inside the test folder.
  std::string command = "cd " + Quoted(folder.path()) + " && " + Quoted(VARDEL_FIXTURE_DRIVER);
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  command += " >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  // WEXITSTATUS keeps only the low 8 bits of the status, so a player ending with -1 shows here as
  // 255.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, folder.read("stdout.txt"), folder.read("stderr.txt")};
}

// Decodes a PNG with libpng's simplified API into one 0xRRGGBB value per pixel. A file that cannot
// be opened or decoded gives an empty vector, which the callers' size assertions then catch.
std::vector<std::uint32_t> ReadPng(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint32_t> pixels;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return pixels;
  // Asking for RGB has libpng convert whatever format the file stores, so each pixel below is
  // exactly three bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for rows packed without padding, matching the buffer size that
  // PNG_IMAGE_SIZE gave.
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0) {
    // The i + 2 bound keeps a partial last triple from being read; for example, bytes 00 FF 00
    // give 0x00FF00.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) pixels.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  }
  return pixels;
}

// --help must exit with 0 and name every option, the answer words and the 100 ms that press, click
// and rclick hold.
TEST(HeadlessDriver, HelpTellsTheOptionsActionsAndHoldTimes) {
  TestFolder folder;
  const Outcome outcome = RunDriver(folder, {"--help"});
  EXPECT_EQ(outcome.status, 0);
  for (const char* part : {"--dir GAMEDIR", "--input FILE", "--shots DIR", "--trace FILE", "--max-ms N",
                           "answer yes|no|ok", "press, click and rclick take their 100 ms"}) {
    EXPECT_NE(outcome.out.find(part), std::string::npos) << part;
  }
}

struct RefusalCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* input;  // written as input.txt
  const char* error;
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class HeadlessDriverRefuses : public testing::TestWithParam<RefusalCase> {};

// Every refusal exits with 2 before the player starts, which is why seen.txt must not exist. The
// empty fixture.txt makes the game folder exist, so only the named fault applies.
TEST_P(HeadlessDriverRefuses, WithStatus2AndTheReason) {
  TestFolder folder;
  folder.write("input.txt", GetParam().input);
  folder.write("game/fixture.txt", "");
  const Outcome outcome = RunDriver(folder, GetParam().arguments);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find(GetParam().error), std::string::npos) << outcome.err;
  EXPECT_FALSE(fs::exists(folder.path() / "game/seen.txt"));  // the player never ran
}

// Parser errors come back prefixed with the input file's name. A shot line without --shots is
// refused before the run, not when the shot's time comes.
INSTANTIATE_TEST_SUITE_P(
    Arguments, HeadlessDriverRefuses,
    testing::Values(
        RefusalCase{"no game folder", {}, "", "--dir GAMEDIR is needed"},
        RefusalCase{"an option without its value", {"--dir"}, "", "--dir needs a value"},
        RefusalCase{"an unknown option", {"--dir", "game", "--speed", "2"}, "", "unknown option --speed"},
        RefusalCase{
            "a time limit that is no number", {"--dir", "game", "--max-ms", "soon"}, "", "--max-ms takes milliseconds"},
        RefusalCase{"a negative time limit", {"--dir", "game", "--max-ms", "-1"}, "", "--max-ms takes milliseconds"},
        RefusalCase{"a missing game folder", {"--dir", "no-such-game"}, "", "cannot enter no-such-game"},
        RefusalCase{"a missing input file", {"--dir", "game", "--input", "missing.txt"}, "", "cannot read missing.txt"},
        RefusalCase{"an unknown input action",
                    {"--dir", "game", "--input", "input.txt"},
                    "wait 1\nfly 2 3\n",
                    "input.txt: line 2: unknown action \"fly\""},
        RefusalCase{"shots without their folder",
                    {"--dir", "game", "--input", "input.txt"},
                    "shot title\n",
                    "give --shots DIR"}));

// Times: Return is held from 0 to 50, the click holds the left button from
// 150 to 250; each present takes 16 ms.
TEST(HeadlessDriver, RunsThePlayerOnScriptedInputWithShotsAndATrace) {
  TestFolder folder;
  folder.write("game/fixture.txt",
               "caption Vardel\x83X\x83N\x83\x8A\x83v\x83g\n"
               "present ff0000\n"
               "input\n"
               "newpress\n"
               "input\n"
               "box 36 \x82\xCD\x82\xA2\n"
               "box 64 done\n"
               "front 00ff00\n"
               "wait 100\n"
               "present 0000ff\n"
               "untilclosed\n");
  // Script times: the answer, the move and Return down are at 0, and Return goes up at 50. The
  // click moves to 320,240 at 150 and holds the left button until 250, so shot green is taken at
  // 250 and shot blue at 350.
  folder.write("input.txt",
               "answer no\nmove 100 200\ndown RETURN\nwait 50\nup RETURN\nwait 100\n"
               "click 320 240  # ends at 250\nshot green\nwait 100\nshot blue\n");
  const Outcome outcome =
      RunDriver(folder, {"--dir", "game", "--input", "input.txt", "--shots", "shots", "--trace", "trace.jsonl"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // The first present ends at 16 with Return still held (code 28) and the pointer at 100,200.
  // Nothing is seen again until the click at 150, when Return is up and the left button (1) is
  // down. The first box takes the queued no, IDNO being 7, and the second finds none left and gets
  // IDOK, 1; neither box moves the clock.
  EXPECT_EQ(folder.read("game/seen.txt"),
            "16 input keys=28 buttons=0 pointer=100,200 any=1\n"
            "150 pressed\n"
            "150 input keys= buttons=1 pointer=320,240 any=4\n"
            "150 box 7\n"
            "150 box 1\n"
            "10350 closed\n");
  // With no --max-ms the run closes 10000 ms after the script's last action at 350, hence 10350.
  // The exit line carries the player's status 0, and the second box is traced as unanswered.
  EXPECT_EQ(folder.read("trace.jsonl"),
            "{\"t\":0,\"event\":\"caption\",\"text\":\"Vardelスクリプト\"}\n"
            "{\"t\":150,\"event\":\"messagebox\",\"text\":\"はい\",\"caption\":\"fixture\",\"answer\":\"no\","
            "\"answered\":true}\n"
            "{\"t\":150,\"event\":\"messagebox\",\"text\":\"done\",\"caption\":\"fixture\",\"answer\":\"ok\","
            "\"answered\":false}\n"
            "{\"t\":10350,\"event\":\"exit\",\"status\":0}\n");
  // At 250 the screen still shows the green front draw made at 150, and at 350 the blue frame
  // presented at 250. Each shot must be a full 640x480 image of that one colour.
  const struct {
    const char* file;
    std::uint32_t colour;
  } shots[] = {{"shots/green.png", 0x00FF00}, {"shots/blue.png", 0x0000FF}};
  for (const auto& shot : shots) {
    const std::vector<std::uint32_t> pixels = ReadPng(folder.path() / shot.file);
    ASSERT_EQ(pixels.size(), 640u * 480u) << shot.file;
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), shot.colour), 640 * 480) << shot.file;
  }
}

// A drawing loop that only presents frames (each 16 ms), neither waiting nor
// reading input, as the title's logo fades do: a shot taken within it shows
// the frame on the screen at the shot's time.
TEST(HeadlessDriver, ShotsKeepTheirTimeWhileOnlyFramesArePresented) {
  TestFolder folder;
  folder.write("game/fixture.txt", "present ff0000\npresent 0000ff\npresent 00ff00\npresent ffffff\nuntilclosed\n");
  // The four presents put red up at 0, blue at 16, green at 32 and white at 48, so a shot at 20
  // must find blue rather than the last frame drawn.
  folder.write("input.txt", "wait 20\nshot second\n");
  const Outcome outcome = RunDriver(folder, {"--dir", "game", "--input", "input.txt", "--shots", "shots"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  const std::vector<std::uint32_t> pixels = ReadPng(folder.path() / "shots/second.png");
  ASSERT_EQ(pixels.size(), 640u * 480u);
  EXPECT_EQ(pixels[0], 0x0000FFu) << "the frame presented at 16 ms";
}

struct EndCase {
  const char* name;
  const char* fixture;
  const char* input;
  std::vector<std::string> extraArguments;
  int status;
  const char* seen;
  const char* lastTraceLine;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class HeadlessDriverEnds : public testing::TestWithParam<EndCase> {};

TEST_P(HeadlessDriverEnds, WithThePlayersStatusAndTraceIt) {
  TestFolder folder;
  folder.write("game/fixture.txt", GetParam().fixture);
  folder.write("input.txt", GetParam().input);
  // Every case reads input.txt and writes a trace, even when the script is empty; extraArguments
  // are appended after these.
  std::vector<std::string> arguments = {"--dir", "game", "--input", "input.txt", "--trace", "trace.jsonl"};
  arguments.insert(arguments.end(), GetParam().extraArguments.begin(), GetParam().extraArguments.end());
  const Outcome outcome = RunDriver(folder, arguments);
  EXPECT_EQ(outcome.status, GetParam().status) << outcome.err;
  EXPECT_EQ(folder.read("game/seen.txt"), GetParam().seen);
  const std::string trace = folder.read("trace.jsonl");
  ASSERT_FALSE(trace.empty());
  // The trace ends with a newline, so searching back from the second-last byte finds the newline
  // before the last line. With a single line, rfind gives npos and npos + 1 wraps to 0, which
  // keeps the whole trace.
  EXPECT_EQ(trace.substr(trace.rfind('\n', trace.size() - 2) + 1), GetParam().lastTraceLine);
}

// An empty script closes at the default 10000. A close action or a smaller --max-ms comes first,
// whichever is earlier, and a player that never waits still closes at its limit. A player that
// ends itself passes its status on; -1 reaches the shell as 255 but is traced as -1.
INSTANTIATE_TEST_SUITE_P(Runs, HeadlessDriverEnds,
                         testing::Values(EndCase{"closed at the default limit",
                                                 "untilclosed\n",
                                                 "",
                                                 {},
                                                 0,
                                                 "10000 closed\n",
                                                 "{\"t\":10000,\"event\":\"exit\",\"status\":0}\n"},
                                         EndCase{"closed by the input",
                                                 "untilclosed\n",
                                                 "wait 70\nclose\n",
                                                 {},
                                                 0,
                                                 "70 closed\n",
                                                 "{\"t\":70,\"event\":\"exit\",\"status\":0}\n"},
                                         EndCase{"closed at the given limit",
                                                 "untilclosed\n",
                                                 "wait 70\nclose\n",
                                                 {"--max-ms", "30"},
                                                 0,
                                                 "30 closed\n",
                                                 "{\"t\":30,\"event\":\"exit\",\"status\":0}\n"},
                                         EndCase{"a player that never waits, at the limit",
                                                 "spin\n",
                                                 "",
                                                 {"--max-ms", "40"},
                                                 0,
                                                 "40 closed\n",
                                                 "{\"t\":40,\"event\":\"exit\",\"status\":0}\n"},
                                         EndCase{"the process ended with status 3",
                                                 "wait 20\nexit 3\n",
                                                 "",
                                                 {},
                                                 3,
                                                 "",
                                                 "{\"t\":20,\"event\":\"exit\",\"status\":3}\n"},
                                         EndCase{"the player returning -1",
                                                 "shutdown\nreturn -1\n",
                                                 "",
                                                 {},
                                                 255,
                                                 "0 process -1\n",
                                                 "{\"t\":0,\"event\":\"exit\",\"status\":-1}\n"}));

}  // namespace
