// The story's own pictures: backgrounds under bg/ and characters under
// chara/ (transparent around the figure).
#include <cstdint>

#include "tools/demo/drawing.h"
#include "tools/demo/make_demo.h"

namespace vardel::demo {
namespace {

namespace fs = std::filesystem;

// Used both as the lighthouse walls and, in the daytime sea view, as the lamp colour.
constexpr std::uint32_t kWhiteWall = Rgb(236, 232, 222);

// The same scatter of points on every run.
struct Scatter {
  // Fixed seed with a linear congruential step, so each new Scatter repeats the same sequence.
  // Next uses the state's bits from 16 up, modulo below, giving 0..below-1.
  std::uint32_t state = 2024;
  int Next(int below) {
    state = state * 1103515245u + 12345u;
    return int((state >> 16) % std::uint32_t(below));
  }
};

// Sky to row 300 and sea below. Then 60 translucent white streaks, 2 pixels tall and 12..41 wide,
// at rows 310..479, then an island and the lighthouse at x 500.
Picture SeaView(std::uint32_t skyTop, std::uint32_t skyBottom, std::uint32_t seaTop, std::uint32_t seaBottom,
                std::uint32_t lamp) {
  Picture view(640, 480);
  VerticalGradient(view, 0, 300, skyTop, skyBottom);
  VerticalGradient(view, 300, 480, seaTop, seaBottom);
  Scatter scatter;
  for (int i = 0; i < 60; ++i) {
    int x = scatter.Next(640), y = 310 + scatter.Next(170);
    // The Next calls are read in a fixed order, so the same streaks come out on every run.
    FillBox(view, x, y, x + 12 + scatter.Next(30), y + 2, Rgb(255, 255, 255, 90));
  }
  FillEllipse(view, 500, 330, 150, 40, Rgb(70, 62, 60));
  DrawLighthouse(view, 500, 320, 200, kWhiteWall, lamp);
  return view;
}

Picture Town() {
  Picture town(640, 480);
  VerticalGradient(town, 0, 260, Rgb(140, 196, 240), Rgb(220, 236, 250));
  VerticalGradient(town, 260, 480, Rgb(186, 170, 150), Rgb(120, 108, 96));
  const std::uint32_t walls[] = {Rgb(230, 196, 160), Rgb(200, 220, 230), Rgb(240, 226, 190), Rgb(220, 180, 180)};
  for (int house = 0; house < 5; ++house) {
    // Houses are spaced 132 apart from -20, so the first begins off the left edge and Blend clips
    // it; every other house sits 30 lower, and the walls cycle through four colours.
    int left = house * 132 - 20, top = 130 + (house % 2) * 30;
    FillBox(town, left, top, left + 120, 330, walls[house % 4]);
    FillTriangle(town, left - 10, top, left + 130, top, left + 60, top - 60, Rgb(150, 70, 60));
    for (int window = 0; window < 2; ++window) {
      FillBox(town, left + 18 + window * 52, top + 40, left + 50 + window * 52, top + 80, Rgb(90, 130, 170));
    }
    FillBox(town, left + 46, 280, left + 74, 330, Rgb(110, 74, 50));
  }
  return town;
}

Picture Room() {
  Picture room(640, 480);
  VerticalGradient(room, 0, 360, Rgb(200, 176, 140), Rgb(170, 146, 112));
  VerticalGradient(room, 360, 480, Rgb(120, 84, 56), Rgb(90, 60, 40));
  // A frame disc, a glass disc 14 smaller in radius on top of it, and a cross of two bars over
  // both; then a box with a kLamp ellipse on it.
  FillEllipse(room, 320, 170, 110, 110, Rgb(110, 80, 60));
  FillEllipse(room, 320, 170, 96, 96, Rgb(120, 170, 220));
  FillBox(room, 316, 74, 324, 266, Rgb(110, 80, 60));
  FillBox(room, 224, 166, 416, 174, Rgb(110, 80, 60));
  FillBox(room, 60, 300, 220, 320, Rgb(130, 90, 60));
  FillEllipse(room, 140, 290, 14, 18, kLamp);
  return room;
}

Picture Night() {
  Picture night(640, 480);
  VerticalGradient(night, 0, 320, Rgb(8, 12, 40), Rgb(40, 50, 100));
  VerticalGradient(night, 320, 480, Rgb(16, 24, 60), Rgb(6, 10, 30));
  Scatter scatter;
  for (int i = 0; i < 140; ++i) {
    // 140 points of size 1 or 2 with alpha 160..249, all in the top 300 rows.
    int x = scatter.Next(640), y = scatter.Next(300), size = 1 + scatter.Next(2);
    FillBox(night, x, y, x + size, y + size, Rgb(255, 250, 220, 160 + scatter.Next(90)));
  }
  FillEllipse(night, 520, 80, 36, 36, Rgb(250, 244, 210));
  DrawLighthouse(night, 140, 330, 190, Rgb(60, 64, 90), kLamp);
  // The translucent beam starts at the lamp's centre, 330 − 190 − 16 = 124, and widens to the
  // right edge.
  FillTriangle(night, 140, 124, 640, 60, 640, 200, Rgb(250, 220, 140, 70));
  return night;
}

Picture Memory() {
  Picture memory(640, 480);
  VerticalGradient(memory, 0, 480, Rgb(200, 160, 110), Rgb(120, 90, 60));
  FillEllipse(memory, 320, 240, 260, 190, Rgb(240, 210, 160, 120));
  return memory;
}

// The field order here is the order of the braced initialisers in MakeStoryArt.
struct Figure {
  std::uint32_t hair, skin, clothes, accent;
  bool smiling;
  bool longHair;
  bool beard;
};

// The draw order decides what covers what: long hair goes behind everything, then clothes, neck,
// face, hair, eyes, mouth and beard. For a smile, the eyes are 3 high and a skin box hides the
// upper part of a red ellipse, leaving its lower curve from row 128 to 136.
Picture Character(const Figure& figure) {
  Picture body(240, 400, kClear);
  if (figure.longHair) FillRoundedBox(body, 62, 40, 178, 230, 40, figure.hair);
  FillTriangle(body, 120, 150, 30, 400, 210, 400, figure.clothes);
  FillBox(body, 96, 220, 144, 232, figure.accent);
  FillBox(body, 108, 130, 132, 160, figure.skin);
  FillEllipse(body, 120, 95, 52, 60, figure.skin);
  FillEllipse(body, 120, 52, 58, 30, figure.hair);
  FillEllipse(body, 100, 100, 6, figure.smiling ? 3 : 8, Rgb(40, 30, 30));
  FillEllipse(body, 140, 100, 6, figure.smiling ? 3 : 8, Rgb(40, 30, 30));
  if (figure.smiling) {
    FillEllipse(body, 120, 128, 14, 8, Rgb(200, 80, 80));
    FillBox(body, 104, 118, 136, 128, figure.skin);
  } else {
    FillBox(body, 112, 130, 128, 133, Rgb(160, 80, 80));
  }
  if (figure.beard) FillEllipse(body, 120, 140, 40, 26, figure.hair);
  return body;
}

}  // namespace

void MakeStoryArt(const fs::path& game) {
  // Backgrounds are JPEG, which drops alpha; the characters are PNG, so the transparent area
  // around them is kept, since SavePicture picks the format by extension.
  SavePicture(game / "bg/title.jpg",
              SeaView(Rgb(40, 40, 100), Rgb(240, 150, 110), Rgb(60, 60, 110), Rgb(20, 24, 60), kLamp));
  SavePicture(game / "bg/sea.jpg",
              SeaView(Rgb(80, 150, 230), Rgb(200, 230, 250), Rgb(40, 120, 190), Rgb(20, 60, 120), kWhiteWall));
  SavePicture(game / "bg/town.jpg", Town());
  SavePicture(game / "bg/room.jpg", Room());
  SavePicture(game / "bg/night.jpg", Night());
  SavePicture(game / "bg/memory.jpg", Memory());
  const Figure mina{Rgb(90, 50, 30), Rgb(250, 220, 196), Rgb(230, 120, 130), Rgb(250, 240, 240), false, true, false};
  // minaSmiling differs from mina only in its smiling flag, so both pictures match apart from the
  // eyes and mouth.
  Figure minaSmiling = mina;
  minaSmiling.smiling = true;
  const Figure haru{Rgb(200, 200, 204), Rgb(230, 196, 170), Rgb(60, 80, 120), Rgb(200, 170, 80), false, false, true};
  SavePicture(game / "chara/mina.png", Character(mina));
  SavePicture(game / "chara/mina_smile.png", Character(minaSmiling));
  SavePicture(game / "chara/haru.png", Character(haru));
}

}  // namespace vardel::demo
