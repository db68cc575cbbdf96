// The archive reader's speed, each figure a ratio of paired runs against a
// baseline doing the same work in the same program: the unscramble against
// memcpy, LZ decoding against zlib's inflate on four kinds of game data,
// member reads against stdio reads of the same bytes and against decoding
// alone, and member lookup in a huge folder against a small one.
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_table.h"
#include "archive/directory_walk.h"
#include "archive/file_functions.h"
#include "archive/lz_decode.h"
#include "archive/scramble.h"
#include "bench/paired_ratio.h"
#include "platform/base/base.h"
#include "tools/pack/archive_writer.h"
#include "tools/pack/lz_encoder.h"

namespace {

using vardel::bench::RatioKind;
using vardel::bench::RegisterPairedRatio;
using Bytes = std::vector<std::uint8_t>;

// kMiB is 1,048,576 bytes and kKiB is 1,024; they size the data sets and the read pieces below.
constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kKiB = std::size_t{1} << 10;
constexpr double kPi = 3.14159265358979;

// A fixed-seed generator, so that every run measures the same bytes.
class Noise {
 public:
  // The seed is multiplied and offset before the first step, because an xorshift state of zero
  // maps to zero on every step.
  explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  // One xorshift step: three shift-and-xor passes over the 32-bit state, and the new state is also
  // the value returned.
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Gives a value in [0, bound) by remainder, so bound must be above zero.
  std::uint32_t below(std::uint32_t bound) { return next() % bound; }

 private:
  std::uint32_t state_;
};

// Narration in Shift-JIS: words of kana and kanji drawn from a vocabulary
// with a few frequent ones, in sentences and lines.
Bytes TextData(std::size_t size) {
  // The seeds are 1 here, 3 for the image and 4 for the WAV data, so each kind of data draws its
  // own fixed sequence.
  Noise noise(1);
  // Builds 400 words of one to four double-byte units; about one unit in three comes from the
  // kanji range and the rest from the kana one.
  std::vector<std::string> words(400);
  for (std::string& word : words) {
    const std::uint32_t length = 1 + noise.below(4);
    for (std::uint32_t i = 0; i < length; ++i) {
      const bool kanji = noise.below(3) == 0;
      word += static_cast<char>(kanji ? 0x88 + noise.below(0x10) : 0x82);
      word += static_cast<char>(kanji ? 0x40 + noise.below(0xBC) : 0x9F + noise.below(0x53));
    }
  }
  Bytes text;
  while (text.size() < size) {
    const std::uint32_t pick = noise.below(words.size());
    // pick is taken modulo a second draw between 1 and 400, and small moduli push the index toward
    // the start: pick 250 with a modulus of 10 gives words[0].
    const std::string& word = words[pick % (1 + noise.below(words.size()))];  // favours the first words
    text.insert(text.end(), word.begin(), word.end());
    // One word in sixteen is followed by a full stop, one by a comma and one by a line break; the
    // other thirteen get nothing.
    const std::uint32_t mark = noise.below(16);
    if (mark == 0) text.insert(text.end(), {0x81, 0x42});  // 。
    if (mark == 1) text.insert(text.end(), {0x81, 0x41});  // 、
    if (mark == 2) text.insert(text.end(), {'\r', '\n'});
  }
  // Trims to exactly size bytes, so the last word, or even its last double-byte unit, can be cut
  // short.
  text.resize(size);
  return text;
}

// Scenario command lines, repeating near and far as scripts do.
Bytes ScriptData(std::size_t size) {
  Bytes data;
  for (unsigned line = 0; data.size() < size; ++line) {
    const std::string text =
        "@c 3,chara" + std::to_string(line * 7919 % 97) + ".png," + std::to_string(line % 640) + ",0\r\n";
    data.insert(data.end(), text.begin(), text.end());
  }
  data.resize(size);
  return data;
}

// A 32-bit character picture: a transparent field around a shaded figure
// with a little grain, as drawn art compresses.
Bytes ImageData(std::size_t size) {
  Noise noise(3);
  // A row is 512 pixels of four bytes, 2048 bytes, so 1 MiB is exactly 512 rows; y % side repeats
  // the picture for larger sizes.
  const std::size_t side = 512;
  Bytes pixels;
  for (std::size_t y = 0; pixels.size() < size; ++y) {
    for (std::size_t x = 0; x < side; ++x) {
      const long dx = static_cast<long>(x) - 256;
      const long dy = static_cast<long>(y % side) - 300;
      // The figure is an ellipse centred at (256, 300). At dy = 0 it covers |dx| < 200, and at dx
      // = 0 it covers |dy| up to 244.
      const bool inside = dx * dx / 2 + dy * dy / 3 < 20000;
      if (!inside) {
        pixels.insert(pixels.end(), {0, 0, 0, 0});
        continue;
      }
      // The shade rises by one every four steps of x + y and wraps past 255 in the cast; one pixel
      // in eight adds grain of 0 to 2.
      const auto shade = static_cast<std::uint8_t>((x + y) / 4 + (noise.below(8) == 0 ? noise.below(3) : 0));
      pixels.insert(pixels.end(), {shade, static_cast<std::uint8_t>(shade / 2 + 40), 200, 255});
    }
  }
  pixels.resize(size);
  return pixels;
}

// 16-bit stereo PCM at 44.1 kHz: two tones and a little hiss.
Bytes WavData(std::size_t size) {
  Noise noise(4);
  Bytes pcm;
  for (std::size_t frame = 0; pcm.size() < size; ++frame) {
    // Each frame holds one sample per channel, four bytes in all.
    const double t = static_cast<double>(frame) / 44100.0;
    for (int channel = 0; channel < 2; ++channel) {
      // The right channel's second tone is one radian ahead of the left's. The peak of 9000 plus
      // the hiss stays inside the int16 range.
      const double tone = 6000 * std::sin(2 * kPi * 440 * t) + 3000 * std::sin(2 * kPi * 660 * t + channel);
      const auto sample = static_cast<std::int16_t>(tone + static_cast<double>(noise.below(64)) - 32);
      // Little-endian: the low byte first, then the high byte.
      pcm.push_back(static_cast<std::uint8_t>(sample));
      pcm.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
    }
  }
  pcm.resize(size);
  return pcm;
}

// The escape byte is chosen from the data being encoded, so each data set gets its own.
Bytes EncodeLz(const Bytes& data) { return vardel::pack::EncodeArchiveLz(data, vardel::pack::ChooseEscapeByte(data)); }

void CheckOrDie(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "archive_bench: %s\n", what);
  std::exit(1);
}

// The key comes from DeriveArchiveKey with a null argument. Both sides touch the same size bytes,
// and the lambdas hold the shared buffers, so the buffers outlive this function.
void RegisterUnscramble(const std::string& what, std::size_t size, double goal) {
  ArchiveKey key;
  DeriveArchiveKey(nullptr, &key);
  auto buffer = std::make_shared<Bytes>(size, 0x5A);
  auto copy = std::make_shared<Bytes>(size);
  RegisterPairedRatio(
      what, {RatioKind::kSpeed, goal}, [=] { ApplyArchiveKey(buffer->data(), size, 5, key); },
      [=] { std::memcpy(copy->data(), buffer->data(), size); });
}

// Both encodings of the same data are built once, outside the timing, with zlib at level 6.
void RegisterLzAgainstInflate(const std::string& kind, const Bytes& data) {
  auto encoded = std::make_shared<Bytes>(EncodeLz(data));
  uLongf deflatedSize = compressBound(data.size());
  auto deflated = std::make_shared<Bytes>(deflatedSize);
  CheckOrDie(compress2(deflated->data(), &deflatedSize, data.data(), data.size(), 6) == Z_OK, "deflate failed");
  deflated->resize(deflatedSize);
  auto out = std::make_shared<Bytes>(data.size());
  // The round trip is checked before registration, because the timed lambda ignores
  // DecodeArchiveLz's result.
  CheckOrDie(DecodeArchiveLz(encoded->data(), encoded->size(), out->data(), out->size()) ==
                     static_cast<std::int64_t>(data.size()) &&
                 *out == data,
             "LZ round trip failed");
  // Speed goal 3.0 means decoding may take at most a third of inflate's time.
  RegisterPairedRatio(
      "DecodeArchiveLz vs zlib inflate, " + kind, {RatioKind::kSpeed, 3.0},
      [=] { DecodeArchiveLz(encoded->data(), encoded->size(), out->data(), out->size()); },
      [=] {
        // uncompress reads the space available from size and overwrites it with the length
        // produced, so size is reset before every run.
        uLongf size = out->size();
        uncompress(out->data(), &size, deflated->data(), deflated->size());
      });
}

// A scratch working directory for the whole run, holding the archive of the
// member rows, the same bytes as loose files, and the lookup archive.
class Scratch {
 public:
  // Moves the working directory into the new folder, so the relative names used later resolve
  // there. The archive state is reset before any archive opens.
  Scratch() {
    char pattern[] = "/tmp/vardel-bench-XXXXXX";
    folder_ = mkdtemp(pattern);
    std::filesystem::current_path(folder_);
    ResetArchiveState();
  }
  // Archives are shut down before the folder they were read from is removed.
  ~Scratch() {
    ShutdownArchives();
    std::filesystem::remove_all(folder_);
  }
  void write(const char* name, const Bytes& bytes) const {
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path folder_;
};

vardel::pack::PackEntry Member(const char* name, Bytes data, vardel::pack::PackCompression compression) {
  vardel::pack::PackEntry entry = vardel::pack::PackFile(name, std::move(data));
  entry.compression = compression;
  return entry;
}

void WriteArchive(const Scratch& scratch, const char* name, const vardel::pack::PackEntry& root) {
  std::string error;
  // An empty image means the build failed, and error holds the reason.
  const Bytes image = vardel::pack::BuildArchive(root, {}, &error);
  CheckOrDie(!image.empty(), error.c_str());
  scratch.write(name, image);
}

// Reads the whole file in reads of the buffer's size through the file
// operations; returns the bytes read.
std::size_t ReadThroughFileOperations(const char* path, Bytes& buffer) {
  // The loop stops at the first read that returns zero or below.
  const FileHandle file = FileOpen(path, 0, 1, 0);
  CheckOrDie(file != 0, "member did not open");
  std::size_t total = 0;
  for (std::int64_t got; (got = FileRead(buffer.data(), 1, buffer.size(), file)) > 0;)
    total += static_cast<std::size_t>(got);
  FileClose(file);
  return total;
}

// Reads the member whole, once, and dies unless it holds `data`.
void CheckMember(const char* path, const Bytes& data) {
  // The buffer is one byte longer than the data. A correct member fills it with one read of
  // data.size() bytes, and the next read returns 0. A longer member pushes the total past
  // data.size() and fails the size check.
  Bytes whole(data.size() + 1);
  CheckOrDie(ReadThroughFileOperations(path, whole) == data.size(), "member has the wrong size");
  whole.resize(data.size());
  CheckOrDie(whole == data, "member has the wrong bytes");
}

void ReadThroughStdio(const char* path, Bytes& buffer) {
  std::FILE* file = std::fopen(path, "rb");
  CheckOrDie(file != nullptr, "loose file did not open");
  // Reads until fread returns 0; the bytes are not counted, just as the archive side's total goes
  // unused in timing.
  while (std::fread(buffer.data(), 1, buffer.size(), file) > 0) {
  }
  std::fclose(file);
}

void RegisterStoredRead(const Scratch& scratch, const std::string& what, std::size_t size, std::size_t piece) {
  using vardel::pack::PackCompression;
  // The size goes into the names, so the two stored rows write separate files, for example
  // stored65536.dxa, stored65536/m and stored65536.loose.
  const std::string name = "stored" + std::to_string(size);
  const Bytes data = ScriptData(size);
  WriteArchive(scratch, (name + ".dxa").c_str(),
               vardel::pack::PackFolder("", {Member("m", data, PackCompression::Never)}));
  scratch.write((name + ".loose").c_str(), data);
  auto buffer = std::make_shared<Bytes>(piece);
  // The member is reached through a folder named after the archive without its .dxa extension.
  const std::string member = name + "/m";
  const std::string loose = name + ".loose";
  CheckMember(member.c_str(), data);
  // Speed goal 0.8 means a member read may take up to 1.25 times the stdio read of the same bytes.
  RegisterPairedRatio(
      what, {RatioKind::kSpeed, 0.8}, [=] { ReadThroughFileOperations(member.c_str(), *buffer); },
      [=] { ReadThroughStdio(loose.c_str(), *buffer); });
}

void RegisterCompressedRead(const Scratch& scratch) {
  using vardel::pack::PackCompression;
  const Bytes data = ScriptData(kMiB);
  WriteArchive(scratch, "packed.dxa", vardel::pack::PackFolder("", {Member("m", data, PackCompression::Always)}));
  auto encoded = std::make_shared<Bytes>(EncodeLz(data));
  auto out = std::make_shared<Bytes>(data.size());
  auto buffer = std::make_shared<Bytes>(64 * kKiB);
  CheckMember("packed/m", data);
  // The baseline decodes an encoding of the same 1 MiB, so the ratio shows what the file
  // operations add to decoding alone. Goal 0.9 allows about 1.11 times the decode's time.
  RegisterPairedRatio(
      "compressed 1 MiB member read in 64 KiB reads vs DecodeArchiveLz alone", {RatioKind::kSpeed, 0.9},
      [=] { ReadThroughFileOperations("packed/m", *buffer); },
      [=] { DecodeArchiveLz(encoded->data(), encoded->size(), out->data(), out->size()); });
}

std::string MemberName(std::size_t index) {
  char name[16];
  // F, six digits and .DAT fit the 16 bytes for any index up to 999,999; index 42 gives
  // F000042.DAT.
  std::snprintf(name, sizeof name, "F%06zu.DAT", index);
  return name;
}

vardel::pack::PackEntry NumberedFolder(const char* name, std::size_t count) {
  std::vector<vardel::pack::PackEntry> members;
  members.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    members.push_back(Member(MemberName(i).c_str(), Bytes{1}, vardel::pack::PackCompression::Never));
  }
  return vardel::pack::PackFolder(name, std::move(members));
}

// The same number of lookups on each side, spread evenly over each folder.
std::vector<std::string> SpreadPaths(const char* folder, std::size_t count, std::size_t lookups) {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < lookups; ++i)
    paths.push_back(std::string(folder) + "\\" + MemberName(i * count / lookups + count / lookups - 1));
  return paths;
}

// Every timed lookup is also checked, so a miss ends the run instead of timing a failed search.
void LookUpAll(ArchiveContext* context, const std::vector<std::string>& paths) {
  for (const std::string& path : paths)
    CheckOrDie(FindArchiveFileEntry(context, path.c_str()) != nullptr, "lookup failed");
}

void RegisterLookup(const Scratch& scratch) {
  constexpr std::size_t kLarge = 100000;
  constexpr std::size_t kSmall = 100;
  WriteArchive(scratch, "lookup.dxa",
               vardel::pack::PackFolder("", {NumberedFolder("LARGE", kLarge), NumberedFolder("SMALL", kSmall)}));
  // The deleter closes the archive before freeing the context. The lambdas copy this pointer, so
  // the archive stays open as long as the registered functions exist.
  std::shared_ptr<ArchiveContext> context(new ArchiveContext{}, [](ArchiveContext* opened) {
    CloseArchiveFile(opened);
    delete opened;
  });
  CheckOrDie(OpenArchiveFile(context.get(), "lookup.dxa", nullptr) == 0, "lookup archive did not open");
  const auto large = SpreadPaths("LARGE", kLarge, kSmall);
  const auto small = SpreadPaths("SMALL", kSmall, kSmall);
  // Cost goal 3.0 means 100 lookups in the large folder may cost at most three times 100 in the
  // small one.
  RegisterPairedRatio(
      "member lookup in a folder of 100,000 vs one of 100", {RatioKind::kCost, 3.0},
      [=] { LookUpAll(context.get(), large); }, [=] { LookUpAll(context.get(), small); });
}

}  // namespace

int main(int argc, char** argv) {
  // Static, so the scratch folder becomes the working directory before any archive is written, and
  // it is removed only at program exit, after every benchmark has run.
  static const Scratch scratch;
  RegisterUnscramble("ApplyArchiveKey vs memcpy, 1 MiB in cache", kMiB, 1.0);
  RegisterUnscramble("ApplyArchiveKey vs memcpy, 64 MiB", 64 * kMiB, 0.9);
  RegisterLzAgainstInflate("text", TextData(kMiB));
  RegisterLzAgainstInflate("script lines", ScriptData(kMiB));
  RegisterLzAgainstInflate("images", ImageData(kMiB));
  RegisterLzAgainstInflate("WAV", WavData(kMiB));
  RegisterStoredRead(scratch, "stored 1 MiB member in 64 KiB reads vs fopen/fread/fclose", kMiB, 64 * kKiB);
  RegisterStoredRead(scratch, "stored 64 KiB member in 4 KiB reads vs fopen/fread/fclose", 64 * kKiB, 4 * kKiB);
  RegisterCompressedRead(scratch);
  RegisterLookup(scratch);
  return vardel::bench::RunRatioBenchmarks(argc, argv);
}
