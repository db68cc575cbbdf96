// The scene, the message window's buttons, the page icon and the fades,
// checked by the pixels they leave on the screen.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "scenario/scenario.h"
#include "tests/scenario/headless_session.h"

namespace vardel::testing {
namespace {

constexpr std::uint32_t kRed = Rgb(255, 0, 0);
constexpr std::uint32_t kGreen = Rgb(0, 255, 0);
constexpr std::uint32_t kBlue = Rgb(0, 0, 255);
constexpr std::uint32_t kWhite = Rgb(255, 255, 255);

// Keeps only the low 24 bits, so a colour made by Rgb can be compared with a pixel read back by
// Shown whatever either puts in the top byte.
std::uint32_t Opaque(std::uint32_t colour) { return colour & 0x00FFFFFFu; }

class SceneTest : public ::testing::Test {
 protected:
  // session_ is built on folder_, so folder_ must stay declared before it: members are constructed
  // in declaration order.
  SceneTest() : session_(folder_) {}

  // Writes a one-colour picture into the test folder and loads it by that name, returning the
  // handle that the scene globals take.
  int Image(const std::string& name, int width, int height, std::uint32_t colour) {
    folder_.WriteSolidPicture(name, width, height, colour);
    return LoadImageFile(name.c_str(), 0);
  }

  // The scene of the records alone, presented, after a blend that the scene
  // must not depend on.
  void ShowScene() {
    ClearFrame();
    SetBlend(1, 140);
    DrawCurrentScene();
    PresentFrame();
  }

  GameFolder folder_;
  HeadlessSession session_;
};

TEST_F(SceneTest, FillShowsAtFullStrengthWhateverTheBlendBefore) {
  // A red fill with its visibility field at 1: both corners come back red, so it covers the whole
  // 640 x 480 frame at full strength in spite of the SetBlend(1, 140) in ShowScene.
  gTint = {255, 0, 0, 1, 0, 0};
  ShowScene();
  EXPECT_EQ(session_.Shown(0, 0), Opaque(kRed));
  EXPECT_EQ(session_.Shown(639, 479), Opaque(kRed));
}

TEST_F(SceneTest, OnlyExactlyOneShowsAnElement) {
  // Every element has 2 where the shown ones have 1, so the fill, the layer and the actor all stay
  // hidden and the pixel reads black (0).
  gTint = {255, 0, 0, 2, 2, 255};
  gLayers[0] = {Image("bg.png", 640, 480, kGreen), 2, 255};
  gActors[0] = {Image("a.png", 10, 10, kBlue), 2, 255, 0, 0};
  ShowScene();
  EXPECT_EQ(session_.Shown(5, 5), 0u);
}

TEST_F(SceneTest, OverlayColourIsTheFillColourToo) {
  // Fill and overlay share the one colour, so blue at alpha 128 over the blue fill still reads
  // pure blue.
  gTint = {0, 0, 255, 1, 1, 128};  // "@b,255,0,0" then "@b2,0,0,255,128"
  ShowScene();
  EXPECT_EQ(session_.Shown(320, 240), Opaque(kBlue));
}

TEST_F(SceneTest, LayersThenActorsInOrderThenOverlay) {
  gLayers[0] = {Image("bg1.png", 640, 480, kGreen), 1, 255};
  gLayers[1] = {Image("bg2.png", 100, 100, kRed), 1, 255};
  gActors[0] = {Image("a1.png", 50, 50, kWhite), 1, 255, 20, 20};
  gActors[19] = {Image("a20.png", 50, 50, kBlue), 1, 255, 40, 40};
  // Placed 100 pixels left of the screen: its 120 columns span x -100 to 19, so (19, 205) is its
  // last visible column and (20, 205) shows the green layer beneath.
  gActors[5] = {Image("edge.png", 120, 10, kWhite), 1, 255, -100, 200};
  ShowScene();
  EXPECT_EQ(session_.Shown(200, 200), Opaque(kGreen));
  // The smaller red layer 1 is drawn over layer 0.
  EXPECT_EQ(session_.Shown(5, 5), Opaque(kRed));
  // (25, 25) lies inside actor slot 0 (20 to 69) but before slot 19 starts at 40.
  EXPECT_EQ(session_.Shown(25, 25), Opaque(kWhite));
  EXPECT_EQ(session_.Shown(45, 45), Opaque(kBlue));  // slot 20 over slot 1
  EXPECT_EQ(session_.Shown(19, 205), Opaque(kWhite));
  EXPECT_EQ(session_.Shown(20, 205), Opaque(kGreen));
  // With the fill off and an overlay of black at 255, the overlay goes over the layers and actors,
  // so even the top actor reads black.
  gTint = {0, 0, 0, 0, 1, 255};
  ShowScene();
  EXPECT_EQ(session_.Shown(45, 45), 0u);
}

TEST_F(SceneTest, LayerAndActorAlphaBlend) {
  gLayers[0] = {Image("white.png", 640, 480, kWhite), 1, 128};
  gActors[0] = {Image("red.png", 10, 10, kRed), 1, 0, 0, 0};
  ShowScene();
  // White at alpha 128 over the cleared black gives about 128 per channel; the red actor at alpha
  // 0 adds nothing; 2 is the tolerance.
  EXPECT_TRUE(NearColour(session_.Shown(5, 5), Rgb(128, 128, 128), 2)) << std::hex << session_.Shown(5, 5);
}

TEST(WindowButtonAtTest, ZonesAreOpenRectangles) {
  constexpr WindowButton kNone = WindowButton::kNone;
  constexpr WindowButton kSave = WindowButton::kSave;
  constexpr WindowButton kLoad = WindowButton::kLoad;
  constexpr WindowButton kHistory = WindowButton::kHistory;
  struct Point {
    int x, y;
    WindowButton button;
  };
  // Each pair brackets an edge: save spans x 367 to 425, load starts at 430, history spans 500 to
  // 551, and rows 441 to 463 are inside, so 366, 426, 429, 552, 440 and 464 fall outside.
  const Point points[] = {
      {366, 450, kNone},    {367, 441, kSave}, {425, 463, kSave}, {426, 450, kNone},
      {429, 450, kNone},    {430, 450, kLoad}, {488, 450, kLoad}, {500, 450, kHistory},
      {551, 450, kHistory}, {552, 450, kNone}, {500, 440, kNone}, {500, 464, kNone},
  };
  for (const Point& point : points) {
    EXPECT_EQ(WindowButtonAt(point.x, point.y), point.button) << point.x << "," << point.y;
  }
}

TEST_F(SceneTest, MessageWindowShowsTheHoveredButton) {
  // Normal pictures are red and hovered ones green, so the colour read back tells which of each
  // pair was drawn.
  const int buttons[6] = {Image("sn.png", 60, 24, kRed), Image("sh.png", 60, 24, kGreen),
                          Image("ln.png", 60, 24, kRed), Image("lh.png", 60, 24, kGreen),
                          Image("hn.png", 60, 24, kRed), Image("hh.png", 60, 24, kGreen)};
  int panel = Image("panel.png", 640, 100, kWhite);  // above the buttons
  // The first pointer is on the save zone's corner, the second one column left of it.
  const std::pair<int, int> pointers[] = {{367, 441}, {366, 450}};
  for (const auto& [x, y] : pointers) {
    MovePointerTo(x, y);
    ClearFrame();
    DrawMessageWindow(panel, buttons);
    PresentFrame();
    // Panel and buttons at alpha 180 over black.
    EXPECT_TRUE(NearColour(session_.Shown(10, 300), Rgb(180, 180, 180)));
    std::uint32_t save = session_.Shown(380, 450);
    EXPECT_TRUE(NearColour(save, x == 367 ? Rgb(0, 180, 0) : Rgb(180, 0, 0))) << std::hex << save;
    // The history button is never hovered, so it stays red at alpha 180.
    EXPECT_TRUE(NearColour(session_.Shown(500, 450), Rgb(180, 0, 0)));
  }
}

TEST_F(SceneTest, PageIconFrameFollowsTheElapsedTime) {
  const std::uint32_t colours[4] = {kRed, kGreen, kBlue, kWhite};
  Picture book(19, 128);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 19; ++x) book.at(x, y) = colours[y / 32];
  }
  folder_.WritePicture("book.png", book);
  int frames[4];
  LoadImageTiles("book.png", 4, 1, 4, 19, 32, frames, 0);
  ASSERT_GE(frames[3], 0);
  // Draws only the icon on a cleared frame and reads (580, 428) inside it, returning the band (0
  // to 3) whose colour is there, or -1.
  auto frameShown = [&] {
    ClearFrame();
    SetBlend(0, 0);
    DrawPageIcon(frames);
    PresentFrame();
    for (int k = 0; k < 4; ++k) {
      if (session_.Shown(580, 428) == Opaque(colours[k])) return k;
    }
    return -1;
  };
  // The cycle runs for the whole program: a call 9 s after any earlier one
  // starts a new cycle, from which the table counts.
  frameShown();
  WaitMilliseconds(9000);
  std::int64_t start = session_.now();
  ASSERT_EQ(frameShown(), 0);
  const std::pair<int, int> table[] = {{999, 0},  {1000, 1}, {2000, 2}, {3000, 3},
                                       {4500, 1}, {6000, 2}, {7000, 3}, {8500, 1}};
  for (const auto& [elapsed, frame] : table) {
    // Presenting advances the clock, so each wait is the gap left to the target time counted from
    // start, not a fixed step.
    WaitMilliseconds(static_cast<int>(start + elapsed - session_.now()));
    EXPECT_EQ(frameShown(), frame) << elapsed;
  }
  // The last call was at about 8.5 s; this one comes 30 s after start, more than 9 s later, so the
  // cycle restarts at frame 0.
  WaitMilliseconds(static_cast<int>(start + 30000 - session_.now()));
  start = session_.now();
  EXPECT_EQ(frameShown(), 0);  // and a new cycle
  WaitMilliseconds(static_cast<int>(start + 1000 - session_.now()));
  EXPECT_EQ(frameShown(), 1);
  // The icon's rectangle: 19 x 32 at twice its size from (562, 396) to (600, 460).
  EXPECT_EQ(session_.Shown(562, 396), Opaque(kGreen));
  EXPECT_EQ(session_.Shown(599, 459), Opaque(kGreen));
  // One column right of and one row below the icon is left black.
  EXPECT_EQ(session_.Shown(600, 459), 0u);
  EXPECT_EQ(session_.Shown(599, 460), 0u);
}

// The virtual time one PresentFrame costs, so the fade timings can be written in terms of it.
std::int64_t TimeOfOnePresent(HeadlessSession& session) {
  std::int64_t before = session.now();
  PresentFrame();
  return session.now() - before;
}

TEST_F(SceneTest, FadeCoversTheSceneInFiftyOneStepsAndHolds) {
  gResources.blackImage = Image("black.png", 32, 32, Rgb(0, 0, 0));
  gResources.whiteImage = Image("white.png", 32, 32, kWhite);
  gTint = {255, 255, 255, 1, 0, 0};
  std::int64_t present = TimeOfOnePresent(session_);
  std::int64_t before = session_.now();
  FadeToImage('1');
  // Each of the 51 steps costs one present plus a 10 ms wait, and the last step is held for 1200
  // ms more.
  EXPECT_EQ(session_.now() - before, 51 * (present + 10) + 1200);
  EXPECT_TRUE(NearColour(session_.Shown(320, 240), Rgb(5, 5, 5), 1));  // alpha 250, not 255
  gTint = {0, 0, 0, 1, 0, 0};
  // Each of '0', '2' and 'x' leaves white at alpha 250 over the black fill, about 250 per channel.
  for (char which : {'0', '2', 'x'}) {
    FadeToImage(which);
    EXPECT_TRUE(NearColour(session_.Shown(320, 240), Rgb(250, 250, 250), 1)) << which;
  }
}

// Once the window is closed the waits return at once: the fade still draws
// its 51 steps, but holds none of them.
TEST(FadeClosedWindowTest, DrawsItsStepsWithoutWaiting) {
  GameFolder folder;
  folder.WriteSolidPicture("black.png", 32, 32, Rgb(0, 0, 0));
  HeadlessSession session(folder, "", 10);
  gResources.blackImage = LoadImageFile("black.png", 0);
  gTint = {255, 255, 255, 1, 0, 0};
  // The 20 ms wait must leave the window closed, which a non-zero ProcessMessage confirms, before
  // the fade is timed.
  WaitMilliseconds(20);
  ASSERT_NE(ProcessMessage(), 0);
  std::int64_t present = TimeOfOnePresent(session);
  std::int64_t before = session.now();
  FadeToImage('1');
  // Only the 51 presents cost time: neither the 10 ms step waits nor the 1200 ms hold.
  EXPECT_EQ(session.now() - before, 51 * present);
  EXPECT_TRUE(NearColour(session.Shown(320, 240), Rgb(5, 5, 5), 1));
}

}  // namespace
}  // namespace vardel::testing
