// Screenshots of the headless driver.
#pragma once

#include <cstdint>
#include <filesystem>

namespace vardel {

// Writes 640 x 480 pixels (0x00RRGGBB) as an 8-bit RGB PNG file; false when
// the file cannot be written.
bool WriteScreenPng(const std::filesystem::path& path, const std::uint32_t* pixels);

}  // namespace vardel
