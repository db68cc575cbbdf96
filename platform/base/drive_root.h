// The folder that the Windows-form drive stands for. While the platform runs
// it is the game folder (the working directory at the platform's start), held
// open by a descriptor: it stays the drive's root whatever it, or a folder
// above it, is renamed or moved to, and the paths below it are resolved
// relative to it, so they stay short however deep it lies. Otherwise it is
// the file system's root. As no Windows path climbs above its drive, no path
// climbs above it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/file_descriptors.h"

namespace vardel {

// A folder kept open for as long as somebody holds it.
using HeldFolder = std::shared_ptr<const UniqueDescriptor>;

HeldFolder DriveRoot();

// The working directory becomes the drive root; when it cannot be opened the
// root stays as it was and the answer is false.
bool HoldWorkingDirectoryAsDriveRoot();
// The file system's root is the drive root again.
void ReleaseDriveRoot();

// The names of the folders from the drive root down to the working
// directory, none for the root itself; nothing when the working directory
// lies elsewhere or cannot be named.
std::optional<std::vector<std::string>> WorkingDirectoryBelowDriveRoot();

// How many folders the working directory lies below the drive root; nothing
// when it lies elsewhere.
std::optional<int> WorkingDirectoryDepth();

}  // namespace vardel
