// A fresh folder, in the temporary folder unless said otherwise, that is the
// working directory while a test runs.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace vardel {

class TestFolder {
 public:
  explicit TestFolder(const std::filesystem::path& under = std::filesystem::temp_directory_path())
      : previous_(std::filesystem::current_path()) {
    std::string pattern = (under / "vardel-test-XXXXXX").string();
    path_ = std::filesystem::canonical(mkdtemp(pattern.data()));
    std::filesystem::current_path(path_);
  }
  ~TestFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes a file below the folder (UTF-8 name), making its parent folders.
  void write(const std::filesystem::path& relative, std::string_view bytes) const {
    const std::filesystem::path file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::string read(const std::filesystem::path& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace vardel
