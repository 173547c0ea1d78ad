#pragma once

#include <string>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"

namespace corvane_test {

// Reads the window dumps that `xwd` writes: the header's 32-bit fields big
// endian, the window's name, the colour map (skipped) and a ZPixmap image of
// 24 or 32 bits a pixel in the byte order the header names, with a visual
// whose masks give the red, green and blue bits. Anything else (a paletted
// visual, a field out of range, bytes missing) gives an empty reference.
class XwdImage
{
public:
    // An 8-bit BGRA image of the dump, bottom row first like every image
    // here; alpha is 255.
    static vesk::SmartReference<vesk::Image> read(const std::string& bytes);
    static vesk::SmartReference<vesk::Image> readFile(const std::string& path);
};

} // namespace corvane_test
