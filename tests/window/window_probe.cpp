// window_probe: what the window test sees of the player's window on the X
// display: the picture of its 640 x 480 client area, taken with XGetImage,
// and compared with the headless driver's screenshot of the same moment.
//
//   window_probe await WINDOW REFERENCE.png SECONDS OUT.png [icon]
//       until the window shows the reference; OUT.png is the last picture
//   window_probe await-change WINDOW BASE.png SECONDS [icon]
//       until the window no longer shows the base picture
//   window_probe compare SEEN.png REFERENCE.png [icon]
//
// WINDOW is an X window id (decimal or 0x hex). "icon" leaves the page-wait
// icon out of the comparison: it turns by the clock, and the two runs keep
// different clocks. Everything else must be equal, pixel for pixel.
// Exit status: 0 done, 1 not seen in time (or different), 2 misuse or error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/screenshot.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The page-wait icon's rectangle: 562 <= x < 600, 396 <= y < 460.
constexpr int kIconLeft = 562, kIconRight = 600, kIconTop = 396, kIconBottom = 460;
constexpr auto kPollPeriod = std::chrono::milliseconds(40);

using Picture = std::vector<std::uint32_t>;  // 0x00RRGGBB, row after row

// --- PNG files, as the headless driver writes its screenshots ----------------

std::optional<Picture> ReadPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return std::nullopt;
  if (image.width != kWidth || image.height != kHeight) {
    png_image_free(&image);
    return std::nullopt;
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return std::nullopt;
  Picture picture(kWidth * kHeight);
  for (std::size_t i = 0; i < picture.size(); ++i) {
    picture[i] = std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return picture;
}

bool WritePng(const std::string& path, const Picture& picture) { return vardel::WriteScreenPng(path, picture.data()); }

// --- Comparison --------------------------------------------------------------

struct Difference {
  int pixels = 0;  // pixels that differ
  int left = kWidth, top = kHeight, right = -1, bottom = -1;
  int largest = 0;  // the largest difference of one channel
};

int ChannelDifference(std::uint32_t a, std::uint32_t b) {
  int largest = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int da = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    largest = std::max(largest, da < 0 ? -da : da);
  }
  return largest;
}

bool InsideIcon(int x, int y) { return x >= kIconLeft && x < kIconRight && y >= kIconTop && y < kIconBottom; }

Difference Compare(const Picture& seen, const Picture& reference, bool skipIcon) {
  Difference difference;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (skipIcon && InsideIcon(x, y)) continue;
      const int channel = ChannelDifference(seen[y * kWidth + x], reference[y * kWidth + x]);
      if (channel == 0) continue;
      ++difference.pixels;
      difference.largest = std::max(difference.largest, channel);
      difference.left = std::min(difference.left, x);
      difference.top = std::min(difference.top, y);
      difference.right = std::max(difference.right, x);
      difference.bottom = std::max(difference.bottom, y);
    }
  }
  return difference;
}

void Describe(const Difference& difference) {
  if (difference.pixels == 0) {
    std::fprintf(stderr, "window_probe: the pictures are equal\n");
    return;
  }
  std::fprintf(stderr, "window_probe: %d pixels differ, by up to %d in a channel, within x %d..%d, y %d..%d\n",
               difference.pixels, difference.largest, difference.left, difference.right, difference.top,
               difference.bottom);
}

// --- The X display -------------------------------------------------------------

bool gXFailed = false;

int NoteXError(Display*, XErrorEvent*) {
  gXFailed = true;
  return 0;
}

int ShiftOf(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
  const unsigned long value = (pixel & mask) >> ShiftOf(mask);
  const unsigned long top = mask >> ShiftOf(mask);
  return top == 0 ? 0 : static_cast<std::uint32_t>(value * 255 / top);
}

class WindowGrabber {
 public:
  WindowGrabber() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(NoteXError); }
  ~WindowGrabber() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  WindowGrabber(const WindowGrabber&) = delete;
  WindowGrabber& operator=(const WindowGrabber&) = delete;
  bool open() const { return display_ != nullptr; }

  // The client area as it stands on the display now; none when the window
  // is gone or is not 640 x 480.
  std::optional<Picture> grab(Window window) {
    gXFailed = false;
    XImage* image = XGetImage(display_, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    XSync(display_, False);
    if (image == nullptr || gXFailed) {
      if (image != nullptr) XDestroyImage(image);
      return std::nullopt;
    }
    Picture picture(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        picture[y * kWidth + x] = Channel(pixel, image->red_mask) << 16 | Channel(pixel, image->green_mask) << 8 |
                                  Channel(pixel, image->blue_mask);
      }
    }
    XDestroyImage(image);
    return picture;
  }

 private:
  Display* display_;
};

// --- Commands ----------------------------------------------------------------

struct Arguments {
  std::vector<std::string> words;
  bool skipIcon = false;
};

Arguments Split(int argc, char** argv) {
  Arguments arguments;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "icon") == 0) {
      arguments.skipIcon = true;
    } else {
      arguments.words.emplace_back(argv[i]);
    }
  }
  return arguments;
}

int Misuse(const char* what) {
  std::fprintf(stderr, "window_probe: %s\n", what);
  return 2;
}

// Polls the window until `done` says so of its picture or the time is up;
// the last picture seen is kept in `last`.
template <class Done>
bool PollWindow(WindowGrabber& grabber, Window window, double seconds, Picture& last, Done done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (std::optional<Picture> picture = grabber.grab(window)) {
      last = std::move(*picture);
      if (done(last)) return true;
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(kPollPeriod);
  }
}

int Run(const Arguments& arguments) {
  const std::vector<std::string>& words = arguments.words;
  if (words.empty()) return Misuse("await, await-change or compare?");
  const std::string& command = words[0];
  if (command == "compare") {
    if (words.size() != 3) return Misuse("compare SEEN.png REFERENCE.png [icon]");
    const std::optional<Picture> seen = ReadPng(words[1]), reference = ReadPng(words[2]);
    if (!seen || !reference) return Misuse("cannot read a 640 x 480 PNG");
    const Difference difference = Compare(*seen, *reference, arguments.skipIcon);
    Describe(difference);
    return difference.pixels == 0 ? 0 : 1;
  }

  WindowGrabber grabber;
  if (!grabber.open()) return Misuse("cannot open the X display");
  if (words.size() < 4) return Misuse("a window, a picture and how many seconds, please");
  const Window window = std::stoul(words[1], nullptr, 0);
  const std::optional<Picture> reference = ReadPng(words[2]);
  if (!reference) return Misuse("cannot read the 640 x 480 PNG");
  const double seconds = std::stod(words[3]);
  Picture last;
  if (command == "await") {
    if (words.size() != 5) return Misuse("await WINDOW REFERENCE.png SECONDS OUT.png [icon]");
    const bool seen = PollWindow(grabber, window, seconds, last, [&](const Picture& picture) {
      return Compare(picture, *reference, arguments.skipIcon).pixels == 0;
    });
    if (!last.empty()) WritePng(words[4], last);
    if (!seen && !last.empty()) Describe(Compare(last, *reference, arguments.skipIcon));
    return seen ? 0 : 1;
  }
  if (command == "await-change") {
    return PollWindow(
               grabber, window, seconds, last,
               [&](const Picture& picture) { return Compare(picture, *reference, arguments.skipIcon).pixels != 0; })
               ? 0
               : 1;
  }
  return Misuse("unknown command");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(Split(argc, argv));
  } catch (const std::exception& error) {
    return Misuse(error.what());
  }
}
