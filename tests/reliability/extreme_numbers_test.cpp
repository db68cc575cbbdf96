// Script numbers at the ends of the int range, through the whole game: every
// command that takes a number, and what the main loop does with it (the
// shake moves a character by 15 pixels, flags add up), must neither break
// nor stop the game.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/scenario/game_folder.h"

namespace vardel::testing {
namespace {

const char kExtremes[] =
    "@titlen,begun\n"
    "@c,chr.png,1\n"
    "@h,bg.png,1\n"
    "@setc,1,2147483647,-2147483648\n"
    "@sh,1\n"
    "@setc,1,-2147483648,2147483647\n"
    "@sh,1\n"
    "@setc,1,99999999999,-99999999999\n"
    "@sh,1\n"
    "@alpc,1,2147483647\n"
    "@alph,1,-2147483648\n"
    "@b,2147483647,-2147483648,99999\n"
    "@b2,-1,256,2147483647,-2147483648\n"
    "@l,0\n"
    "@w,-2147483648\n"
    "@fl,1,+,2147483647\n"
    "@fl,1,+,2147483647\n"
    "@fl,1,-,-2147483648\n"
    "@if,1,>,2147483647\n"
    "@/if\n"
    "@efl,1,+,2147483647\n"
    "@efl,1,+,2147483647\n"
    "@if,11,<,-2147483648\n"
    "@/if\n"
    "@titlen,ended\n";

TEST(ExtremeNumbers, NeitherBreakNorStopTheGame) {
  GameFolder folder;
  folder.WriteBootScript("a.txt");
  folder.WriteScript("a.txt", kExtremes);
  folder.WriteSolidPicture("chr.png", 40, 40, 0xFF0000);
  folder.WriteSolidPicture("bg.png", 640, 480, 0x0000FF);
  const DriverRun run = RunDriver(folder, "wait 5000\nclick 300 296\nwait 8000\nclose");
  EXPECT_EQ(run.status, 0) << run.Summary();
  EXPECT_GE(EventTime(run, "caption", "ended"), EventTime(run, "caption", "begun")) << run.Summary();
  EXPECT_GE(EventTime(run, "caption", "begun"), 0) << run.Summary();
}

}  // namespace
}  // namespace vardel::testing
