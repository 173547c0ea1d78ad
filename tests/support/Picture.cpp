/*
 * Turns drawn output into float R, G, B, A arrays that tests can compare. `read` pulls a frame
 * buffer's colour slot through GL, `of` unpacks an 8-bit B, G, R, A image, and the query methods
 * walk the array four floats per pixel. `encoded` goes the other way, from linear floats to sRGB
 * bytes. The width and height must match the vector's size, since `at` indexes without checks.
 */
#include "support/Picture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "corvane/platform/core/ColorSpace.h"
#include "cpr/src/FrameBuffer.h"
#include "cpr/src/PixelFormat.h"
#include "cpr/src/Render.h"

namespace corvane_test {

Picture Picture::read(const cpr::FrameBuffer& frameBuffer, unsigned slot)
{
    Picture picture;
    picture.width = frameBuffer.getWidth();
    picture.height = frameBuffer.getHeight();
    picture.rgba.resize(size_t(picture.width) * picture.height * 4);
    // A buffer with no pixels, for example 0 wide, returns here before anything is bound.
    if (picture.rgba.empty())
        return picture;
    // GL converts any colour format to floats; the device copies only in
    // the target's own layout.
    cpr::Render::setFrameBuffer(&frameBuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0 + slot);
    // Asking for GL_RGBA and GL_FLOAT fills the vector in its own layout, four floats per pixel.
    glReadPixels(0, 0, picture.width, picture.height, GL_RGBA, GL_FLOAT, picture.rgba.data());
    // The read buffer is put back to slot 0 before unbinding, so the frame buffer is not left
    // reading another slot.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    cpr::Render::setFrameBuffer(nullptr);
    return picture;
}

Picture Picture::of(const vesk::Image& image)
{
    Picture picture;
    // Any other format leaves a 0 by 0 picture.
    if (image.desc.format != cpr::PIXEL_FORMAT_BGRA8)
        return picture;
    const vesk::Image::Plane& plane = *image.getPlane(0, 0);
    picture.width = int(plane.width);
    picture.height = int(plane.height);
    picture.rgba.resize(size_t(picture.width) * picture.height * 4);
    // Offsets into the plane's bytes match offsets into `rgba`, so rows are read as packed with no
    // padding between them.
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        // Output channel c comes from source byte sFromBGRA[c]: bytes (10, 20, 30, 255) give R =
        // 30/255, G = 20/255, B = 10/255 and A = 1.
        static constexpr int sFromBGRA[4] = {2, 1, 0, 3};
        for (int c = 0; c < 4; ++c)
            picture.rgba[i + c] = float(plane.data[i + sFromBGRA[c]]) / 255.0f;
    }
    return picture;
}

float Picture::brightness(int x, int y) const
{
    const float* pixel = at(x, y);
    // This is an unweighted mean, and alpha is not read.
    return (pixel[0] + pixel[1] + pixel[2]) / 3.0f;
}

std::array<int, 3> Picture::bytes(int x, int y) const
{
    const float* pixel = at(x, y);
    std::array<int, 3> rgb;
    for (int c = 0; c < 3; ++c)
        rgb[size_t(c)] = int(std::lround(std::clamp(pixel[c], 0.0f, 1.0f) * 255.0f));
    return rgb;
}

int Picture::differing(const Picture& other, float tolerance) const
{
    if (other.width != width || other.height != height)
        return width * height;
    int count = 0;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        bool differs = false;
        for (size_t c = 0; c < 4; ++c)
            differs = differs || std::fabs(rgba[i + c] - other.rgba[i + c]) > tolerance;
        count += differs;
    }
    return count;
}

double Picture::meanDifference(const Picture& other) const
{
    if (other.width != width || other.height != height || rgba.empty())
        return 1.0;
    double total = 0.0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            total += std::fabs(double(rgba[i + c]) - double(other.rgba[i + c]));
    // Alpha is left out, so 2 pixels give 6 samples to divide by.
    return total / double(rgba.size() / 4 * 3);
}

int Picture::covered(float alpha) const
{
    int count = 0;
    // Starting at index 3 and stepping by 4 visits only the alpha floats.
    for (size_t i = 3; i < rgba.size(); i += 4)
        count += rgba[i] >= alpha;
    return count;
}

vesk::SmartReference<vesk::Image> Picture::encoded() const
{
    const vesk::SmartReference<vesk::Image> image =
        vesk::Image::create(vesk::ImageDesc(uint32_t(width), uint32_t(height), cpr::PIXEL_FORMAT_BGRA8));
    if (!image)
        return image;
    uint8_t* out = image->getPlane(0, 0)->data;
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        float rgb[3];
        vesk::ColorSpace::linearTosRGB(rgb, &rgba[i * 4]);
        for (int c = 0; c < 3; ++c)
            out[i * 4 + 2 - c] = uint8_t(std::lround(std::clamp(rgb[c], 0.0f, 1.0f) * 255.0f));
        out[i * 4 + 3] = 255;
    }
    return image;
}

} // namespace corvane_test
