#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "corvane/platform/core/SmartReference.h"
#include "corvane/platform/image/Image.h"

namespace cpr {
class FrameBuffer;
}

namespace corvane_test {

// What a test sees of a drawn picture: R, G, B, A floats per pixel, rows
// bottom first. Read from a frame buffer the values are the target's own
// (linear light for a float target, GL's conversion for others); made from
// an 8-bit picture they are its stored bytes over 255.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<float> rgba;

    // A colour slot of a frame buffer of any format.
    static Picture read(const cpr::FrameBuffer& frameBuffer, unsigned slot);
    // An 8-bit B, G, R, A image (what the device reads back); empty for
    // another format.
    static Picture of(const vesk::Image& image);

    const float* at(int x, int y) const { return rgba.data() + (std::size_t(y) * width + x) * 4; }
    // The mean of R, G and B at a pixel.
    float brightness(int x, int y) const;
    // R, G and B at a pixel as bytes (0 to 255), as an 8-bit picture stores them.
    std::array<int, 3> bytes(int x, int y) const;
    // The pixels of which any channel differs from the other picture's by
    // more than the tolerance; every pixel when the sizes differ.
    int differing(const Picture& other, float tolerance) const;
    // The mean difference of R, G and B from the other picture's; 1 when
    // the sizes differ or the pictures are empty.
    double meanDifference(const Picture& other) const;
    // The pixels whose alpha is at least the given one.
    int covered(float alpha) const;
    // As a person would see linear colours on the display: encoded to sRGB
    // bytes, opaque, for writing as a file.
    vesk::SmartReference<vesk::Image> encoded() const;
};

} // namespace corvane_test
