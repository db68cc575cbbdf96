// The demo game as the build made it: every resource its scripts name is
// there, its scripts use all thirty commands, and it starts and plays its
// first lines without a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "scenario/scenario.h"
#include "tests/scenario/game_folder.h"

namespace vardel::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kDemo = VARDEL_DEMO_GAME;
const char* const kScripts[] = {"setup.txt", "start.txt", "lighthouse.txt", "bonus.txt"};

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The command lines of a script as the loader stores them.
std::vector<std::string> CommandLines(const std::string& name) {
  std::vector<std::string> commands;
  std::istringstream lines(ReadBytes(kDemo / name));
  for (std::string line; std::getline(lines, line);) {
    line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    line = line.substr(0, line.find("/*"));
    if (!line.empty() && line[0] == '@') commands.push_back(line);
  }
  return commands;
}

TEST(DemoGameTest, EveryResourceItsScriptsNameIsThere) {
  for (const char* script : kScripts) {
    ASSERT_TRUE(fs::exists(kDemo / script)) << script;
    for (const std::string& line : CommandLines(script)) {
      char fields[5][128];
      SplitCommandFields(line.c_str(), &fields[0][0], 5, 128);
      std::string word = fields[0];
      bool namesAFile =
          word == "@h" || word == "@c" || word == "@m" || word == "@k" || word == "@file" || word == "@startf";
      if (namesAFile) {
        EXPECT_TRUE(fs::exists(kDemo / fields[1])) << script << ": " << line;
      }
    }
  }
  for (const char* fixed : {"system/2.dat", "system/23.dat", "system/book.png", "system/logo4.jpg", "system/wak1.jpg",
                            "system/soft.wav", "system/enter2.wav", "system/savesystem.sv"}) {
    EXPECT_TRUE(fs::exists(kDemo / fixed)) << fixed;
  }
}

TEST(DemoGameTest, ScriptsUseAllThirtyCommands) {
  std::set<std::string> used;
  for (const char* script : kScripts) {
    for (const std::string& line : CommandLines(script)) used.insert(line.substr(0, line.find(',')));
  }
  for (const char* word : {"@h",  "@/h",  "@setc", "@c",  "@/c", "@alph",   "@alpc", "@m",   "@/m",     "@k",
                           "@w",  "@t",   "@/t",   "@fl", "@b",  "@/b",     "@b2",   "@/b2", "@titlen", "@startf",
                           "@if", "@/if", "@file", "@/s", "@s",  "@titleb", "@e",    "@l",   "@sh",     "@efl"}) {
    EXPECT_EQ(used.count(word), 1u) << word;
  }
}

// The demo as built, with loose files, and packed into archives with its
// saves left loose.
struct DemoBuild {
  const char* name;
  fs::path folder;
};

void PrintTo(const DemoBuild& build, std::ostream* out) { *out << build.name; }

const DemoBuild kDemoBuilds[] = {{"Loose", kDemo}, {"Archived", VARDEL_ARCHIVED_DEMO_GAME}};

class DemoBuildTest : public ::testing::TestWithParam<DemoBuild> {
 protected:
  void SetUp() override {
    fs::copy(GetParam().folder, folder_.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  GameFolder folder_;
};

// The boot script sets the title's caption once the logo and its jingle are over.
constexpr char kToTheFirstLines[] = "wait 200\nclick 300 295\nwait 5000\nclick 300 200\nwait 2000\n";

TEST_P(DemoBuildTest, StartsAndPlaysItsFirstLines) {
  DriverRun run = RunFromMarker(folder_, "", "灯台の手紙", std::string(kToTheFirstLines) + "click 300 200\nwait 2000");
  EXPECT_TRUE(run.Events("messagebox").empty()) << run.Summary();
  EXPECT_GE(EventTime(run, "music", "bgm/town.ogg"), 0) << run.Summary();
  EXPECT_GE(EventTime(run, "sound", "se/bell.wav"), 0) << run.Summary();
}

// A save made through the message window's save button lands loose in
// system/ and loads back through its load button.
TEST_P(DemoBuildTest, SavesAndLoadsBack) {
  DriverRun run = RunFromMarker(folder_, "", "灯台の手紙",
                                std::string(kToTheFirstLines) +
                                    "click 380 450\nwait 1000\nclick 200 60\nwait 1500\n"
                                    "click 450 450\nwait 1000\nclick 200 60\nwait 1500\nclose");
  std::string boxes;
  for (const TraceEvent& box : run.Events("messagebox")) boxes += box.Field("text") + "\n";
  EXPECT_EQ(boxes, "セーブしますか？\nセーブ完了！\nロードしますか？\nロード完了！\n") << run.Summary();
  EXPECT_EQ(folder_.ReadFile("system/save1.sv").rfind("start.txt,", 0), 0u) << folder_.ReadFile("system/save1.sv");
  EXPECT_EQ(run.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoBuildTest, ::testing::ValuesIn(kDemoBuilds),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vardel::testing
