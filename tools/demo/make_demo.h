// The parts of the demo generator: each writes its share of the game folder.
#pragma once

#include <filesystem>

#include "tools/demo/asset_writers.h"

namespace vardel::demo {

// Writes the picture in the format its extension names (.png, .bmp, .jpg;
// .dat as PNG) and ends the program when it cannot.
void SavePicture(const std::filesystem::path& path, const assets::Picture& picture);
void SaveSound(const std::filesystem::path& path, const assets::Sound& sound);  // .wav or .ogg

void MakeSystemArt(const std::filesystem::path& game);
void MakeStoryArt(const std::filesystem::path& game);
void MakeSounds(const std::filesystem::path& game);
void WriteFirstSystemSave(const std::filesystem::path& game);

}  // namespace vardel::demo
