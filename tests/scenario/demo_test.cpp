// The demo game as the build made it: every resource its scripts name is
// there, its scripts use all thirty commands, and it starts and plays its
// first lines without a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
      bool namesAFile = word == "@h" || word == "@c" || word == "@m" || word == "@k" || word == "@file" ||
                        word == "@startf";
      if (namesAFile) {
        EXPECT_TRUE(fs::exists(kDemo / fields[1])) << script << ": " << line;
      }
    }
  }
  for (const char* fixed : {"system/2.dat", "system/23.dat", "system/book.png", "system/logo4.jpg",
                            "system/wak1.jpg", "system/soft.wav", "system/enter2.wav", "system/savesystem.sv"}) {
    EXPECT_TRUE(fs::exists(kDemo / fixed)) << fixed;
  }
}

TEST(DemoGameTest, ScriptsUseAllThirtyCommands) {
  std::set<std::string> used;
  for (const char* script : kScripts) {
    for (const std::string& line : CommandLines(script)) used.insert(line.substr(0, line.find(',')));
  }
  for (const char* word : {"@h", "@/h", "@setc", "@c", "@/c", "@alph", "@alpc", "@m", "@/m", "@k",
                           "@w", "@t", "@/t", "@fl", "@b", "@/b", "@b2", "@/b2", "@titlen", "@startf",
                           "@if", "@/if", "@file", "@/s", "@s", "@titleb", "@e", "@l", "@sh", "@efl"}) {
    EXPECT_EQ(used.count(word), 1u) << word;
  }
}

TEST(DemoGameTest, StartsAndPlaysItsFirstLines) {
  GameFolder folder;
  fs::copy(kDemo, folder.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // The boot script sets the title's caption once the logo and its jingle are over.
  DriverRun run = RunFromMarker(folder, "", "灯台の手紙",
                                "wait 200\nclick 300 295\nwait 5000\nclick 300 200\nwait 2000\nclick 300 200\nwait 2000");
  EXPECT_TRUE(run.Events("messagebox").empty()) << run.Summary();
  EXPECT_GE(EventTime(run, "music", "bgm/town.ogg"), 0) << run.Summary();
  EXPECT_GE(EventTime(run, "sound", "se/bell.wav"), 0) << run.Summary();
}

}  // namespace
}  // namespace vardel::testing
