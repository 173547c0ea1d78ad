#pragma once

#include <string>

#include "corvane/platform/image/Image.h"

namespace corvane_test {

// A file written by another program, in tests/platform/image/files (its
// README says which program made each and how).
std::string otherProgramFile(const char* name);

// Checks that the image shows the picture every such file holds (the
// 3 x 2 source.ppm beside them): top row red, green, blue; bottom row white,
// (128, 64, 32), black. 8-bit images are compared as B, G, R, A bytes,
// float images as those bytes / 255 within the tolerance (in steps of
// 1 / 255); alpha must be opaque.
void expectSourcePicture(const vesk::SmartReference<vesk::Image>& image, float tolerance = 0.0f);

} // namespace corvane_test
