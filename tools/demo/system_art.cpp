// The player's fixed images under system/: the message window and its
// buttons, the headings, the title buttons, the choice panel, the fade
// images, the logo and the page icon.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/demo/drawing.h"
#include "tools/demo/make_demo.h"

namespace vardel::demo {
namespace {

namespace fs = std::filesystem;

// Palette shared by the pictures below.
constexpr std::uint32_t kNight = Rgb(24, 34, 78);
constexpr std::uint32_t kSea = Rgb(52, 98, 160);
constexpr std::uint32_t kFoam = Rgb(226, 238, 250);
constexpr std::uint32_t kInk = Rgb(20, 24, 40);

// Every label drawing goes through this check: a false result ends the whole run with status 1
// instead of saving a picture without its text.
void RequireLabel(bool drawn) {
  if (drawn) return;
  std::fputs("make_demo: no font to draw the labels with\n", stderr);
  std::exit(1);
}

// Transparent around a rounded box: black would be transparent too, so no
// drawn pixel is pure black.
Picture MessagePanel() {
  // A name tab at the top left (16..236 x 6..46) sits above the main text box (8..632 x 50..196);
  // each is filled and then framed.
  Picture panel(640, 200, kClear);
  FillRoundedBox(panel, 16, 6, 236, 46, 10, Rgb(40, 56, 120, 235));
  FrameBox(panel, 16, 6, 236, 46, 2, Rgb(140, 170, 230));
  FillRoundedBox(panel, 8, 50, 632, 196, 14, Rgb(18, 26, 64, 230));
  FrameBox(panel, 12, 54, 628, 192, 2, Rgb(120, 150, 220));
  return panel;
}

Picture WindowButton(const std::string& label, bool hovered) {
  Picture button(60, 24, kClear);
  // The hovered state swaps to a light fill, a light frame and dark text; the normal state is a
  // dark fill with light text.
  FillRoundedBox(button, 0, 0, 60, 24, 6, hovered ? Rgb(150, 190, 250) : Rgb(46, 66, 140));
  FrameBox(button, 2, 2, 58, 22, 1, hovered ? kFoam : Rgb(120, 150, 220));
  RequireLabel(DrawCentredLabel(button, 0, 0, 60, 24, label, 14, hovered ? kInk : kFoam, Rgb(8, 8, 16)));
  return button;
}

Picture Heading(const std::string& label) {
  Picture heading(420, 40, kClear);
  FillRoundedBox(heading, 0, 4, 420, 36, 16, Rgb(30, 44, 100, 230));
  // A 2-pixel kLamp rule across rows 32..34, under the label.
  FillBox(heading, 24, 32, 396, 34, kLamp);
  RequireLabel(DrawCentredLabel(heading, 0, 2, 420, 36, label, 24, kFoam, Rgb(8, 8, 16)));
  return heading;
}

Picture TitleButton(const std::string& label, bool hovered) {
  Picture button(183, 33, kClear);
  FillRoundedBox(button, 2, 2, 181, 31, 12, hovered ? Rgb(250, 226, 150) : Rgb(30, 44, 100, 220));
  RequireLabel(DrawCentredLabel(button, 0, 0, 183, 33, label, 20, hovered ? kInk : kFoam, Rgb(8, 8, 16)));
  return button;
}

Picture ChoicePanel(std::uint32_t top, std::uint32_t bottom) {
  // The gradient covers all 120 rows, and a 3-pixel kLamp frame is drawn over it.
  Picture panel(420, 120);
  VerticalGradient(panel, 0, 120, top, bottom);
  FrameBox(panel, 0, 0, 420, 120, 3, kLamp);
  return panel;
}

// Shown on white, so the logo's own ground is white as well.
Picture Logo() {
  Picture logo(460, 220, Rgb(255, 255, 255));
  FillEllipse(logo, 110, 150, 90, 40, Rgb(210, 228, 246));
  DrawLighthouse(logo, 110, 170, 110, kNight, kLamp);
  // A translucent triangle widening to the right, drawn before the name so the text lies over it.
  FillTriangle(logo, 130, 70, 300, 40, 300, 100, Rgb(250, 220, 140, 140));
  RequireLabel(DrawLabel(logo, 190, 96, "Vardel", 64, kNight));
  RequireLabel(DrawLabel(logo, 196, 170, "灯台工房", 24, kSea));
  return logo;
}

// Four frames of 19 x 32, one below the other: a book whose page turns.
Picture PageIcon() {
  Picture book(19, 128, kClear);
  for (int frame = 0; frame < 4; ++frame) {
    // Each frame is drawn at a 32-row offset: frame 2 starts at row 64.
    int top = frame * 32;
    FillBox(book, 2, top + 18, 17, top + 30, Rgb(120, 70, 40));
    FillBox(book, 3, top + 17, 16, top + 28, kFoam);
    // lift is 4, 8, 12 and 16 over the frames; the page tip points right on even frames and left
    // on odd ones, and the circle above grows from radius 3 to 4 on odd frames.
    int lift = 4 + frame * 4;
    FillTriangle(book, 9, top + 27, 9 + (frame % 2 == 0 ? 7 : -7), top + 27 - lift, 9, top + 17 - lift / 2, kLamp);
    FillEllipse(book, 9, top + 6, 3 + frame % 2, 3 + frame % 2, Rgb(250, 240, 180));
  }
  return book;
}

Picture Unused(std::uint32_t colour) {
  // A 32 x 32 square of the given colour inside a 2-pixel kFoam frame.
  Picture picture(32, 32, colour);
  FrameBox(picture, 0, 0, 32, 32, 2, kFoam);
  return picture;
}

}  // namespace

void MakeSystemArt(const fs::path& game) {
  const fs::path system = game / "system";
  // Each picture is saved under a fixed numbered name in system/.
  SavePicture(system / "2.dat", MessagePanel());
  struct ButtonFiles {
    const char* normal;
    const char* hovered;
    const char* label;
  };
  // Each button writes a normal picture and a hovered picture under its paired names.
  const ButtonFiles windowButtons[] = {
      {"09.dat", "10.dat", "セーブ"}, {"05.dat", "06.dat", "ロード"}, {"07.dat", "08.dat", "履歴"}};
  for (const ButtonFiles& button : windowButtons) {
    SavePicture(system / button.normal, WindowButton(button.label, false));
    SavePicture(system / button.hovered, WindowButton(button.label, true));
  }
  SavePicture(system / "11.dat", Heading("セーブ"));
  SavePicture(system / "23.dat", Heading("ロード"));
  SavePicture(system / "22.dat", Heading("システム"));
  // Normal pictures go to n.dat and hovered ones to n+1.dat: 12 and 13, 14 and 15, 16 and 17, 18
  // and 19.
  const std::pair<int, const char*> titleButtons[] = {
      {12, "おまけ"}, {14, "おわる"}, {16, "つづきから"}, {18, "はじめから"}};
  for (const auto& [normal, label] : titleButtons) {
    SavePicture(system / (std::to_string(normal) + ".dat"), TitleButton(label, false));
    SavePicture(system / (std::to_string(normal + 1) + ".dat"), TitleButton(label, true));
  }
  // All six names get the same framed kSea square.
  const char* unused[] = {"01.dat", "02.dat", "03.dat", "04.dat", "20.dat", "21.dat"};
  for (const char* name : unused) SavePicture(system / name, Unused(kSea));
  SavePicture(system / "wak1.jpg", ChoicePanel(Rgb(250, 244, 226), Rgb(236, 210, 160)));
  SavePicture(system / "wak2.jpg", ChoicePanel(Rgb(226, 236, 250), Rgb(160, 190, 236)));
  // Full 640 x 480 frames of a single colour.
  SavePicture(system / "black.jpg", Picture(640, 480, Rgb(0, 0, 0)));
  SavePicture(system / "white.jpg", Picture(640, 480, Rgb(255, 255, 255)));
  SavePicture(system / "logo4.jpg", Logo());
  SavePicture(system / "book.png", PageIcon());
}

}  // namespace vardel::demo
