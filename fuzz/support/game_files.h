// The fixed resources of a game, small, in the archive "system.dxa" beside
// the folder system/ of the working directory: the player's start loads
// them all, and its screens draw them.
#pragma once

namespace vardel::fuzz {

// Writes system.dxa into the working directory.
void WriteFixedResources();

}  // namespace vardel::fuzz
