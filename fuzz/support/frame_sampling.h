// The player's targets draw one frame in a few (see frame_sampling.cpp).
#pragma once

namespace vardel::fuzz {

// The next frame presented is drawn, and the count starts from it: each
// input draws the same frames whatever ran before it.
void RestartFrameSampling();

}  // namespace vardel::fuzz
