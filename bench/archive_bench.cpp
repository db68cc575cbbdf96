// The archive reader's throughput: LZ decoding of a compressed member, and
// whole-member reads through the file operations, stored and compressed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "archive/file_functions.h"
#include "archive/lz_decode.h"
#include "platform/base/base.h"
#include "tools/pack/archive_writer.h"
#include "tools/pack/lz_encoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::size_t kMemberSize = 1 << 20;

// Script-like text with repeats near and far, as game data compresses.
Bytes SampleData() {
  Bytes data;
  for (unsigned line = 0; data.size() < kMemberSize; ++line) {
    const std::string text =
        "@c 3,chara" + std::to_string(line * 7919 % 97) + ".png," + std::to_string(line % 640) + ",0\r\n";
    data.insert(data.end(), text.begin(), text.end());
  }
  data.resize(kMemberSize);
  return data;
}

void DecodeLz(benchmark::State& state) {
  const Bytes data = SampleData();
  const Bytes encoded = vardel::pack::EncodeArchiveLz(data, vardel::pack::ChooseEscapeByte(data));
  Bytes out(data.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(DecodeArchiveLz(encoded.data(), encoded.size(), out.data(), out.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}
BENCHMARK(DecodeLz);

// An archive with the sample as a stored and as a compressed member, in a
// scratch working directory for the whole run.
class ScratchArchive {
 public:
  ScratchArchive() {
    char pattern[] = "/tmp/vardel-bench-XXXXXX";
    folder_ = mkdtemp(pattern);
    std::filesystem::current_path(folder_);
    using namespace vardel::pack;
    PackEntry stored = PackFile("stored.bin", SampleData());
    stored.compression = PackCompression::Never;
    PackEntry packed = PackFile("packed.bin", SampleData());
    packed.compression = PackCompression::Always;
    std::string error;
    const Bytes image = BuildArchive(PackFolder("", {stored, packed}), {}, &error);
    std::ofstream("data.dxa", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    ResetArchiveState();
  }
  ~ScratchArchive() {
    ShutdownArchives();
    std::filesystem::remove_all(folder_);
  }

 private:
  std::filesystem::path folder_;
};

void ReadMember(benchmark::State& state, const char* path) {
  static ScratchArchive archive;
  Bytes buffer(64 * 1024);
  for (auto _ : state) {
    const FileHandle file = FileOpen(path, 0, 1, 0);
    while (FileRead(buffer.data(), 1, buffer.size(), file) > 0) {
    }
    FileClose(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kMemberSize));
}
BENCHMARK_CAPTURE(ReadMember, Stored, "data/stored.bin");
BENCHMARK_CAPTURE(ReadMember, Compressed, "data/packed.bin");

}  // namespace

BENCHMARK_MAIN();
