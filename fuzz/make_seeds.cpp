// fuzz_seeds FOLDER: writes the first inputs of every fuzz target into
// FOLDER/<target>/, made with the fixture builders of the tests (images,
// sounds, archives, LZ streams) and from the demo game's scripts, with the
// player's actions that lead into its screens. fuzz/run makes them before
// fuzzing; fuzz/corpus/<target>/ adds the inputs kept by hand.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/encoding.h"
#include "tests/platform/audio_test_sounds.h"
#include "tests/platform/graphics_image_files.h"
#include "tools/pack/archive_writer.h"
#include "tools/pack/lz_encoder.h"

namespace {

namespace fs = std::filesystem;
using namespace vardel;
using namespace vardel::test;
using Bytes = std::vector<std::uint8_t>;

// Each seed is written to FOLDER/<target>/ under a file name built from target and name, and
// `make` is only called in main, once per seed, when it is written.
struct Seed {
  const char* target;
  const char* name;
  std::function<std::string()> make;
};

// Byte-for-byte conversions between the fixture builders' byte vectors and the strings the seeds
// are kept in.
std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A count of zero or less gives the empty string.
std::string Repeat(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

// ---------------------------------------------------------------------------
// Images.

const std::vector<std::uint32_t> kArgbMasks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
// A run of two, a line end, a run of one, the end: of index 1 (8-bit) or 1, 0 (4-bit).
constexpr char kRle8[] = "\x02\x01\0\0\x01\x01\0\x01";
constexpr char kRle4[] = "\x02\x10\0\0\x02\x10\0\x01";
// A run of two pixels, then two pixels as they stand.
constexpr char kTgaRuns[] = "\x81\x01\x02\x03\x04\x01\x05\x06\x07\x08\x09\x0a\x0b\x0c";
// One 4 x 4 block: two colours and their indices; before it DXT5's alpha block.
const std::string kDxtColours("\x00\xf8\x1f\x00\x1b\x6c\xb1\xe4", 8);
constexpr char kDxt5Alpha[] = "\xff\x00\x49\x92\x24\x49\x92\x24";

// Every BMP seed is 2 x 2 pixels, and `rows` is passed through as the pixel data. The header size
// defaults to 40, and the seeds also use 12 and 108.
std::string Bmp(int bitCount, std::uint32_t compression, std::vector<std::uint32_t> palette, const std::string& rows,
                int headerSize = 40, std::vector<std::uint32_t> masks = {}) {
  BmpLayout layout{.headerSize = headerSize, .width = 2, .height = 2, .bitCount = bitCount, .compression = compression};
  layout.palette = std::move(palette);
  layout.masks = std::move(masks);
  return BmpFile(layout, rows);
}

// Every TGA seed is 2 x 2 pixels. A colour map, when one is given, always has two entries, so the
// 6-byte maps of the mapped seeds are two entries of 24 bits.
std::string Tga(int imageType, int depth, const std::string& data, int mapEntryBits = 0, const std::string& map = "") {
  TgaLayout layout{.imageType = imageType, .width = 2, .height = 2, .depth = depth, .descriptor = 0x20};
  layout.mapEntryBits = mapEntryBits;
  layout.map = map;
  layout.mapLength = mapEntryBits == 0 ? 0 : 2;
  return TgaFile(layout, data);
}

// An empty `fourCc` chooses the masked layout, and a named one the FourCC layout. Masks are copied
// in order into `layout.masks`, as many as the caller gives.
std::string Dds(const char* fourCc, int bitCount, std::vector<std::uint32_t> masks, const std::string& data) {
  DdsLayout layout{.formatFlags = fourCc[0] != '\0' ? 0x4u : 0x40u, .bitCount = bitCount};
  if (fourCc[0] != '\0') layout.fourCc = fourCc;
  for (std::size_t i = 0; i < masks.size(); ++i) layout.masks[i] = masks[i];
  return DdsFile(layout, data);
}

// Every PNG seed is 3 x 3 pixels, and `rowBytes` must match width, channels and depth. For
// example, RGB at 8 bits is 3 x 3 = 9 bytes, grey and alpha at 16 bits is 3 x 2 x 2 = 12, and
// 1-bit grey fits its three pixels in one byte. Palette rows use (x + y) % 3, so every index falls
// inside the three-entry palette, and the one alpha entry affects only the first colour.
std::string Png(int colourType, int bitDepth, int rowBytes, bool interlaced = false) {
  PngLayout layout{.width = 3, .height = 3, .colourType = colourType, .bitDepth = bitDepth, .interlaced = interlaced};
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    layout.palette = {0xFF0000, 0x00FF00, 0x0000FF};
    layout.paletteAlpha = {0x80};
  }
  std::vector<std::string> rows;
  for (int y = 0; y < 3; ++y) {
    std::string row;
    for (int x = 0; x < rowBytes; ++x) {
      row.push_back(char(colourType == PNG_COLOR_TYPE_PALETTE ? (x + y) % 3 : 40 * x + y));
    }
    rows.push_back(row);
  }
  return PngFile(layout, rows);
}

// Makes width x height x components samples and keeps the low byte of i * 37. For example, the 17
// x 9 RGB seed gets 459 bytes.
std::string Jpeg(int width, int height, int components) {
  std::string samples;
  for (int i = 0; i < width * height * components; ++i) samples.push_back(char(i * 37));
  return JpegFile(width, height, components, samples);
}

// Writes the four bytes "BGRA", the three header fields, then four channels per pixel. A depth of
// 0x10101010 takes two bytes per channel, so the 16-bit 3 x 1 seed carries 3 x 1 x 4 x 2 = 24 data
// bytes, the same count as the 8-bit 2 x 3 seed.
std::string BgraImage(std::uint32_t depth, int width, int height) {
  std::string file = "BGRA";
  for (std::uint32_t field : {depth, std::uint32_t(width), std::uint32_t(height)}) Put32(&file, field);
  const int channelBytes = depth == 0x10101010 ? 2 : 1;
  for (int i = 0; i < width * height * 4 * channelBytes; ++i) file.push_back(char(i * 29));
  return file;
}

// ---------------------------------------------------------------------------
// Sounds.

std::string Wav(int channels, int rate, int bits, int frames) {
  // The data size is frames x channels x bits / 8, with the division done last. For example, 8
  // frames of 16-bit stereo give 32 bytes.
  std::string data;
  for (int i = 0; i < frames * channels * bits / 8; ++i) data.push_back(char(i * 13));
  return MakeWav(channels, rate, bits, data);
}

std::string WavWithList() {
  const std::string plain = Wav(2, 44100, 16, 4);
  // Keeps the 12-byte RIFF header and opens a LIST chunk right after it, so the chunk comes before
  // the format chunk.
  std::string wav = plain.substr(0, 12) + "LIST";
  PutLittle(wav, 3, 4);
  // The three bytes "abc" are followed by one NUL that pads the chunk to an even length, as RIFF
  // chunks are, and then the plain file's own chunks follow.
  return wav + std::string("abc") + '\0' + plain.substr(12);
}

// Builds interleaved samples, frames x channels of them, as a sine wave of amplitude 0.5.
std::string Vorbis(int channels, int rate, int frames) {
  std::vector<float> samples;
  for (int i = 0; i < frames * channels; ++i) samples.push_back(0.5f * std::sin(float(i) * 0.05f));
  return EncodeVorbis(channels, rate, samples);
}

// ---------------------------------------------------------------------------
// Archives and LZ.

pack::PackEntry SampleTree() {
  using pack::PackFile;
  using pack::PackFolder;
  // The repeated contents, "alpha " x 20 and "deep" x 30 at 120 bytes each, give the LZ encoder
  // matches to find. The Shift-JIS name puts double-byte characters in the archive's name table.
  return PackFolder("", {
                            PackFile("A.png", Repeat("alpha ", 20)),
                            PackFile("B.wav", "bravo"),
                            PackFolder("Sub", {PackFile("01.dat", "sub one"),
                                               PackFolder("Deep", {PackFile("01.dat", Repeat("deep", 30))})}),
                            PackFile(Utf8ToSjis("絵.bmp"), "picture"),
                        });
}

// The error text from BuildArchive is dropped, and the key defaults to Derived.
std::string Archive(int version, pack::PackCompression compression, pack::PackKey key = pack::PackKey::Derived) {
  std::string error;
  return Text(pack::BuildArchive(SampleTree(), {.version = version, .compression = compression, .key = key}, &error));
}

// The escape byte is chosen from the input itself before encoding, and the empty input is encoded
// too.
std::string Lz(const std::string& input) {
  const Bytes bytes = BytesOf(input);
  return Text(pack::EncodeArchiveLz(bytes, pack::ChooseEscapeByte(bytes)));
}

std::string EveryLzForm() {
  std::string input;
  // Since 251 is prime and 7 is coprime to it, bytes 0 to 250 are all different; from byte 251 on,
  // the values of bytes 0 to 48 repeat.
  for (int i = 0; i < 300; ++i) input.push_back(char(i * 7 % 251));
  // The right side is built from the 300-byte original before it is appended. It adds a far repeat
  // of 100 bytes, an overlapping repeat of 50, a run of 600 zeros and the whole start again, for
  // 1,350 bytes in all.
  input += input.substr(0, 100) + input.substr(99, 50) + std::string(600, '\0') + input;
  return input;
}

// ---------------------------------------------------------------------------
// Scripts and saves.

std::string DemoScript(const char* name) {
  // Reads a demo script from the VARDEL_DEMO_SCRIPTS folder in binary mode. A file that cannot be
  // opened gives empty text rather than an error.
  std::ifstream in(fs::path(VARDEL_DEMO_SCRIPTS) / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return Utf8ToSjis(text.str());
}

// Each command word once, with fields at and beyond their ranges.
const char kEveryCommand[] =
    "@h,a.png,1\n@h,b.bmp,3\n@/h,1\n@c,c.png,20\n@c,c.png,0\n@/c,20\n@setc,1,-99999999999,640\n"
    "@alph,2,300\n@alpc,1,-1\n@m,bgm.ogg\n@/m\n@k,se.wav,1\n@k,se.wav\n@w,20\n@t,Name\n@/t\n"
    "@fl,1,+,2147483647\n@fl,10,-,5\n@fl,11,=,1\n@b,1,2,3\n@/b\n@b2,4,5,6,128\n@/b2\n"
    "@titlen,Title\n@startf,next.txt\n@if,1,>,0\ntext -> joined\n@/if\n@if,11,=,0\n@/if\n@file,other.txt\n"
    "@/s\n@g\n@s,1,2,3,4,5\n@titleb\n@e,1\n@l,1\n@sh,3\n@efl,1,+,1\n@efl,10,=,-7 /* comment\n";

// Writes ten label lines, then ten flag lines, each ending in CR LF. For example, SystemSave("",
// "0") is 10 x 2 + 10 x 3 = 50 bytes.
std::string SystemSave(const std::string& label, const std::string& flag) {
  std::string bytes;
  for (int i = 0; i < 10; ++i) bytes += label + "\r\n";
  for (int i = 0; i < 10; ++i) bytes += flag + "\r\n";
  return bytes;
}

// The same slot save is used by the game, screens and resume seeds.
const std::string kSlotSave = "a.txt,40,1,0,0,0,0,0,0,0,0,3,";

// ---------------------------------------------------------------------------
// The player's actions, two bytes each (fuzz/support/player_run.cpp): what,
// then where (the high three bits a column, the low five a row of its
// tables), how long or which.

std::string Act(char what, char argument) { return {what, argument}; }
std::string Click(char where) { return Act(1, where); }
std::string RightClick(char where) { return Act(2, where); }
std::string Press(char key) { return Act(3, key); }
std::string Wait(char steps) { return Act(0, steps); }
std::string AnswerNo() { return Act(6, 2); }

// Places: the rows of the lists (menu, slots) from 0; title buttons; the
// message window's buttons.
constexpr char kListRow = 0x00;
// Read by the encoding above, 0x0E to 0x11 are rows 14 to 17 of column 0.
constexpr char kTitleStart = 0x0E, kTitleLoad = 0x0F, kTitleBonus = 0x10, kTitleExit = 0x11;
// 0x52, 0x72 and 0x92 are row 18 of columns 2, 3 and 4. The char() cast is needed because 0x92
// does not fit a signed char.
constexpr char kSaveButton = 0x52, kLoadButton = 0x72, kHistoryButton = char(0x92);
// 0x1D is row 29 of column 0.
constexpr char kMiddle = 0x1D;
constexpr char kReturn = 0, kSpace = 1, kUp = 2, kDown = 3;

const std::string kHoldCtrl = Act(4, 0);

// Into each screen and a row of it, from the text-line wait.
const std::vector<std::string>& PlayerControls() {
  // Built on the first call, after kHoldCtrl is set up. The seeds take entries 2, 3 and 4 by
  // index, and Copies uses all five.
  static const std::vector<std::string> controls = {
      kHoldCtrl,
      Click(kMiddle) + Click(kMiddle) + RightClick(kMiddle) + Click(kListRow + 2) + Wait(40) + RightClick(kMiddle) +
          Click(kListRow + 3) + Click(kMiddle),
      Click(kSaveButton) + Click(kListRow + 2) + Wait(20) + Click(kLoadButton) + Click(kListRow + 2),
      Click(kHistoryButton) + Press(kUp) + Press(kUp) + Press(kDown) + Press(kSpace),
      RightClick(kMiddle) + Press(kDown) + Press(kDown) + Press(kReturn) + AnswerNo() + Click(kListRow + 4) +
          Press(kUp) + Press(kSpace) + RightClick(kMiddle) + Click(kListRow + 7),
  };
  return controls;
}

// A target's files and its actions, NUL between them.
std::string Parts(std::initializer_list<std::string> parts) {
  // Puts a NUL only between parts, never after the last one, and finds the first part by its
  // address. An empty part still keeps its place, so Parts({"a", "", "b"}) is "a\0\0b", which
  // game_fuzzer reads as no such file.
  std::string joined;
  for (const std::string& part : parts) {
    if (&part != parts.begin()) joined += '\0';
    joined += part;
  }
  return joined;
}

std::string Game(const std::string& systemSave, const std::string& controls) {
  // The parts go in game_fuzzer's order: setup.txt, start.txt, the system save, save1.sv, then the
  // actions. The "exit" seed passes an empty system save so that file is removed.
  return Parts({DemoScript("setup.txt"), DemoScript("start.txt"), systemSave, kSlotSave, controls});
}

// The screen (menu, save, load, history, choice, text-line wait) and the
// line it opens at, then the actions.
std::string Screen(char screen, char line, const std::string& controls) {
  return Parts(
      {DemoScript("lighthouse.txt"), SystemSave("label", "1"), kSlotSave, std::string{screen, line} + controls});
}

const std::vector<Seed>& Seeds() {
  using pack::PackCompression;
  // Built once, on the first call from main.
  static const std::vector<Seed> seeds = {
      {"bmp", "24-bit",
       [] {
         return Bmp(24, 0, {}, Repeat(Bgr({0xFF0000, 0x00FF00}) + "\0\0", 2));
       }},
      {"bmp", "8-bit",
       [] {
         // The explicit length is needed because the literal starts with a NUL; without it the
         // string would be cut at that first NUL and come out empty.
         return Bmp(8, 0, {0x000000, 0xFFFFFF}, Repeat(std::string("\0\x01\0\0", 4), 2));
       }},
      {"bmp", "4-bit",
       [] {
         return Bmp(4, 0, {0x000000, 0xFF00FF}, Repeat(std::string("\x10\0\0\0", 4), 2));
       }},
      {"bmp", "1-bit",
       [] {
         return Bmp(1, 0, {0x000000, 0xFFFFFF}, Repeat(std::string("\x80\0\0\0", 4), 2));
       }},
      {"bmp", "16-bit-bitfields",
       [] {
         // 2 rows x 2 pixels x 2 bytes gives 8 bytes, which already lands on a four-byte row
         // boundary.
         return Bmp(16, 3, {}, std::string(8, '\x5a'), 40, {0xF800, 0x07E0, 0x001F});
       }},
      {"bmp", "32-bit-v4", [] { return Bmp(32, 3, {}, std::string(16, '\x7f'), 108, kArgbMasks); }},
      {"bmp", "rle8",
       [] {
         // sizeof - 1 drops the literal's closing NUL but keeps the NULs inside it, giving 8
         // bytes.
         return Bmp(8, 1, {0x000000, 0xFF0000}, std::string(kRle8, sizeof kRle8 - 1));
       }},
      {"bmp", "rle4",
       [] {
         return Bmp(4, 2, {0x000000, 0x00FF00}, std::string(kRle4, sizeof kRle4 - 1));
       }},
      {"bmp", "os2-header", [] { return Bmp(24, 0, {}, std::string(16, '\x33'), 12); }},
      {"jpeg", "grey", [] { return Jpeg(8, 8, 1); }},
      {"jpeg", "rgb", [] { return Jpeg(17, 9, 3); }},
      {"png", "rgb", [] { return Png(PNG_COLOR_TYPE_RGB, 8, 9); }},
      {"png", "rgba-interlaced", [] { return Png(PNG_COLOR_TYPE_RGBA, 8, 12, true); }},
      {"png", "grey-1-bit", [] { return Png(PNG_COLOR_TYPE_GRAY, 1, 1); }},
      {"png", "palette-alpha", [] { return Png(PNG_COLOR_TYPE_PALETTE, 8, 3); }},
      {"png", "grey-alpha-16-bit", [] { return Png(PNG_COLOR_TYPE_GRAY_ALPHA, 16, 12); }},
      {"tga", "24-bit", [] { return Tga(2, 24, std::string(12, '\x44')); }},
      {"tga", "16-bit", [] { return Tga(2, 16, std::string(8, '\x21')); }},
      {"tga", "mapped", [] { return Tga(1, 8, std::string("\0\x01\x01\0", 4), 24, std::string(6, '\x70')); }},
      {"tga", "grey", [] { return Tga(3, 8, std::string("\x10\x20\x30\x40", 4)); }},
      {"tga", "rle-32-bit", [] { return Tga(10, 32, std::string(kTgaRuns, sizeof kTgaRuns - 1)); }},
      {"tga", "rle-mapped", [] { return Tga(9, 8, std::string("\x83\x01", 2), 24, std::string(6, '\x70')); }},
      {"dds", "32-bit", [] { return Dds("", 32, kArgbMasks, std::string(64, '\x66')); }},
      {"dds", "24-bit",
       [] {
         // Each uncompressed DDS seed carries 16 pixels of data at its size: 64 bytes at 4, 48 at
         // 3, 32 at 2. A zero fourth mask means no alpha mask.
         return Dds("", 24, {0xFF0000, 0xFF00, 0xFF, 0}, std::string(48, '\x66'));
       }},
      {"dds", "16-bit",
       [] {
         return Dds("", 16, {0xF800, 0x07E0, 0x001F, 0}, std::string(32, '\x66'));
       }},
      {"dds", "dxt1", [] { return Dds("DXT1", 0, {}, kDxtColours); }},
      {"dds", "dxt3", [] { return Dds("DXT3", 0, {}, std::string(8, '\xf0') + kDxtColours); }},
      {"dds", "dxt5", [] { return Dds("DXT5", 0, {}, std::string(kDxt5Alpha, 8) + kDxtColours); }},
      {"bgra", "8-bit", [] { return BgraImage(0x08080808, 2, 3); }},
      {"bgra", "16-bit", [] { return BgraImage(0x10101010, 3, 1); }},
      {"wav", "16-bit-stereo", [] { return Wav(2, 44100, 16, 8); }},
      {"wav", "8-bit-mono", [] { return Wav(1, 22050, 8, 16); }},
      {"wav", "chunk-before-format", [] { return WavWithList(); }},
      {"vorbis", "mono", [] { return Vorbis(1, 22050, 3000); }},
      {"vorbis", "stereo", [] { return Vorbis(2, 44100, 2000); }},
      {"archive", "v3", [] { return Archive(3, PackCompression::Auto); }},
      {"archive", "v3-compressed", [] { return Archive(3, PackCompression::Always); }},
      {"archive", "v2-stored", [] { return Archive(2, PackCompression::Never); }},
      {"archive", "v1", [] { return Archive(1, PackCompression::Never); }},
      {"archive", "v0-fallback-key", [] { return Archive(0, PackCompression::Never, pack::PackKey::Fallback); }},
      {"archive_lz", "empty", [] { return Lz(""); }},
      {"archive_lz", "text", [] { return Lz(Repeat("the lighthouse letter ", 12)); }},
      {"archive_lz", "every-form", [] { return Lz(EveryLzForm()); }},
      {"script", "every-command", [] { return std::string(kEveryCommand); }},
      {"script", "setup", [] { return DemoScript("setup.txt"); }},
      {"script", "start", [] { return DemoScript("start.txt"); }},
      {"script", "lighthouse", [] { return DemoScript("lighthouse.txt"); }},
      {"system_save", "empty", [] { return SystemSave("", "0"); }},
      {"system_save", "labelled", [] { return SystemSave(Utf8ToSjis("12/24　第一話「港町」"), "-2147483648"); }},
      {"system_save", "cut-short", [] { return std::string("label\r\nlabel"); }},
      {"slot_save", "saved", [] { return std::string("start.txt,12,0,1,2,3,4,5,6,7,8,9,"); }},
      {"slot_save", "extremes",
       [] { return std::string("lighthouse.txt,999,-2147483648,2147483647,+7,  8,0,0,0,0,0,0,"); }},
      {"game", "start", [] { return Game(SystemSave("", "0"), Click(kTitleStart) + kHoldCtrl); }},
      {"game", "load", [] { return Game(SystemSave("label", "0"), Click(kTitleLoad) + Click(kListRow)); }},
      {"game", "bonus-open", [] { return Game(SystemSave("", "1"), Click(kTitleBonus) + kHoldCtrl); }},
      {"game", "bonus-locked", [] { return Game(SystemSave("", "0"), Click(kTitleBonus) + Click(kTitleExit)); }},
      {"game", "exit", [] { return Game("", Press(kDown) + Press(kDown) + Press(kDown) + Press(kReturn)); }},
      {"screens", "menu", [] { return Screen(0, 30, PlayerControls()[4]); }},
      {"screens", "save", [] { return Screen(1, 30, Click(kListRow + 5) + Click(kListRow + 9) + AnswerNo()); }},
      {"screens", "load", [] { return Screen(2, 30, Press(kDown) + Press(kReturn)); }},
      {"screens", "history", [] { return Screen(3, 60, PlayerControls()[3]); }},
      {"screens", "choice", [] { return Screen(4, 90, Click(kListRow + 11) + kHoldCtrl); }},
      {"screens", "text", [] { return Screen(5, 12, PlayerControls()[2]); }},
      {"archive_path", "member", [] { return std::string("game\\a.png"); }},
      {"archive_path", "deep", [] { return std::string("GAME/SUB/DEEP/01.DAT"); }},
      {"archive_path", "dot-dot", [] { return std::string("./GAME\\SUB\\..\\b.wav"); }},
      {"archive_path", "double-byte", [] { return Utf8ToSjis("game\\絵\\表.bmp"); }},
      {"archive_path", "inner-archive", [] { return std::string("Loose\\Inner\\in.txt"); }},
      {"archive_path", "loose", [] { return std::string("LOOSE/note.txt"); }},
      {"archive_path", "pattern", [] { return std::string("GAME\\SUB\\*.DAT"); }},
      {"archive_path", "drive", [] { return std::string("C:\\x\\..\\GAME\\*"); }},
      {"archive_path", "network", [] { return std::string("\\\\server\\share\\GAME\\A.PNG"); }},
      {"resume", "lighthouse",
       [] {
         // The resume seeds put the slot save first, then the script, then the actions;
         // past-the-end passes an empty actions part.
         return Parts({kSlotSave, DemoScript("lighthouse.txt"), kHoldCtrl});
       }},
      {"resume", "past-the-end",
       [] {
         return Parts({"a.txt,990,0,0,0,0,0,0,0,0,0,0,", kEveryCommand, ""});
       }},
  };
  return seeds;
}

// Where else a seed goes: the scripts to the main loop, with each set of
// actions; the images to the whole chain of decoders; the images and sounds
// packed as archive members, stored and compressed.
std::vector<std::pair<std::string, std::string>> Copies(const std::string& target, const std::string& bytes) {
  static const std::set<std::string> kImages = {"bmp", "jpeg", "png", "tga", "dds", "bgra"};
  // Every seed first goes to its own target.
  std::vector<std::pair<std::string, std::string>> copies = {{target, bytes}};
  if (target == "script") {
    for (std::size_t i = 0; i < PlayerControls().size(); ++i) {
      // Each script is paired with each of the five action sets for main_loop, so the four script
      // seeds give 20 copies.
      copies.emplace_back("main_loop", Parts({bytes, PlayerControls()[i]}));
    }
  }
  if (kImages.contains(target)) copies.emplace_back("image", bytes);
  if (kImages.contains(target) || target == "wav" || target == "vorbis") {
    // This leading byte is member_fuzzer's packing choice. 0 packs the member stored, at version
    // 0, with the Derived key. 7 gives 7 & 1 = 1, compressed, then (7 >> 1) & 3 = 3, version 3,
    // and (7 >> 3) & 1 = 0, Derived.
    copies.emplace_back("member", '\0' + bytes);
    copies.emplace_back("member", '\x07' + bytes);
  }
  return copies;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fuzz_seeds FOLDER\n", stderr);
    // Wrong usage exits with status 2.
    return 2;
  }
  for (const Seed& seed : Seeds()) {
    // The copy number keeps going across targets, so a bmp seed becomes -0 in bmp/, -1 in image/,
    // and -2 and -3 in member/.
    int copy = 0;
    for (const auto& [target, bytes] : Copies(seed.target, seed.make())) {
      const fs::path folder = fs::path(argv[1]) / target;
      // Folders that already exist are left as they are.
      fs::create_directories(folder);
      const std::string name = std::string(seed.target) + "-" + seed.name + "-" + std::to_string(copy++);
      // The temporary stream is written and closed at the end of this statement.
      std::ofstream(folder / name, std::ios::binary) << bytes;
    }
  }
  return 0;
}
