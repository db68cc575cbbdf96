// The folder that the Windows-form drive stands for. While the platform runs
// it is the game folder (the working directory at the platform's start), so
// that the game folder reads as "Z:\" and the Windows-form paths built from it
// stay short wherever the game folder lies; otherwise it is the file system's
// root. As no Windows path climbs above its drive, no path climbs above it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vardel {

std::string DriveRoot();  // an absolute path, "/" or without a slash at its end
void SetDriveRoot(std::string folder);

// The part of an absolute path below the drive root: "" for the root itself,
// "a/b" for a folder two below it; nothing when the path lies elsewhere.
std::optional<std::string> BelowDriveRoot(std::string_view path);

// The working directory as an absolute path; nothing when it has none.
std::optional<std::string> WorkingDirectory();

// How many folders the working directory lies below the drive root; nothing
// when it lies outside it.
std::optional<int> WorkingDirectoryDepth();

}  // namespace vardel
