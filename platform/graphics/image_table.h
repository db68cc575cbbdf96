// The images behind the handles that LoadImageFile and LoadImageTiles give out.
#pragma once

#include "platform/graphics/alpha_runs.h"
#include "platform/graphics/argb_image.h"

namespace vardel::graphics {

// Straight alpha. Wherever the colour is pure black the alpha is 0: black is
// the transparent colour of drawing with transparency.
using Image = ArgbImage;

// An image of that size for a decoder or a cut to fill: its pixels hold
// anything, and the caller writes every one.
Image NewImage(int width, int height);
// A new handle for the image; handle values only grow, so a released value
// never comes back. -1 once the values are used up.
int AddImage(Image image);
// nullptr for -1, released and unknown handles.
const Image* FindImage(int handle);
// The image's runs of one alpha, found on the first call; nullptr as FindImage.
const AlphaRuns* FindAlphaRuns(int handle);
void ReleaseAllImages();

// The part of an image from (x, y) of that size, which must lie inside it.
Image CutImage(const Image& image, int x, int y, int width, int height);

}  // namespace vardel::graphics
