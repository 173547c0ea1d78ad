#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cpr/src/FrameBuffer.h"
#include "cpr/src/Texture.h"
#include "support/GLTest.h"

namespace corvane_test {

// The fixture of tests that draw through the GUI renderer: the renderer is
// initialised once per process, and each test draws into a frame buffer of
// its own (an sRGB texture, so blending happens in linear light and pixels
// read back encoded, as on the display) with a projection of one point per
// pixel, origin bottom left, cleared to sBackground. When a test fails (or
// CORVANE_KEEP_PICTURES is set), its picture is written as a PNG beside the
// test log (Testing/Temporary).
// Afterwards the GUI lets go of the tree the test drew.
class GUITest : public GLTest
{
protected:
    static constexpr int sWidth = 96;
    static constexpr int sHeight = 64;
    // Opaque dark grey, as B, G, R, A bytes.
    static constexpr std::array<uint8_t, 4> sBackground = {40, 40, 40, 255};

    void SetUp() override;
    void TearDown() override;

    // The B, G, R, A bytes at a pixel of the frame buffer.
    static std::array<uint8_t, 4> pixel(int x, int y);

private:
    void writePicture();

    cpr::Texture mColor;
    cpr::FrameBuffer mFrameBuffer;
};

// A linear colour channel as the sRGB byte the frame buffer stores.
uint8_t encodedByte(float linear);

// A BGRA8 TGA file of width x height texels of the given B, G, R, A bytes,
// rows bottom first.
void writeTGA(const std::string& path, int width, int height, const uint8_t* texels);

} // namespace corvane_test
