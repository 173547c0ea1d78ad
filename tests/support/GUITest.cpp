/*
 * Sets up and tears down GUI drawing tests and offers helpers for expected pixels. SetUp binds an
 * sRGB colour target cleared to the background, with a one-unit-per-pixel projection, so pixel()
 * and the failure picture read back exactly what the GUI drew. TearDown saves that picture before
 * the GUI tree and the frame buffer are let go. encodedByte and writeTGA give expected values and
 * input files in the same byte form the frame buffer stores.
 */
#include "support/GUITest.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/image/Image.h"
#include "corvane/platform/image/ImageLoader.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "support/DeviceObjects.h"
#include "support/FailurePicture.h"

namespace corvane_test {

void GUITest::SetUp()
{
    GLTest::SetUp();
    ASSERT_TRUE(vesk::GUIDraw::init());
    vesk::GUIDraw::setPixelRatio(1);
    cpr::TextureDesc desc = renderTargetDesc(sWidth, sHeight);
    desc.sRGB = true;
    makeTexture(mColor, desc);
    ASSERT_TRUE(mFrameBuffer.create(textureFrameBufferDesc({{cpr::FRAME_BUFFER_COLOR0, &mColor}})));
    cpr::Render::setFrameBuffer(&mFrameBuffer);
    // The clear colour is given in linear light; the sRGB target encodes it on store, so the
    // cleared pixels read back near sBackground's bytes.
    const float grey = vesk::ColorSpace::sLinearColorLUT[sBackground[0]];
    cpr::Render::setClearColor(grey, grey, grey, 1.0f);
    cpr::Render::clear(cpr::CLEAR_COLOR);
    cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
    // Spans 0 to sWidth by 0 to sHeight, so one unit is one pixel and y grows up from the bottom
    // edge.
    cpr::Mat::loadOrtho(0.0f, float(sWidth), 0.0f, float(sHeight), -1.0f, 1.0f, 0.0f);
    cpr::Mat::setMode(cpr::Mat::MODE_VIEW);
    cpr::Mat::loadIdentity();
    cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
    cpr::Mat::loadIdentity();
}

void GUITest::TearDown()
{
    // The picture is read while the test's frame buffer is still bound, before the GUI reset and
    // the unbinding below.
    if (mColor.valid(false) && failurePictureWanted())
        writePicture();
    // A tree a test drew goes, with its skins, while the device is there.
    vesk::GUI::reset();
    cpr::Render::setFrameBuffer(nullptr);
    GLTest::TearDown();
}

std::array<uint8_t, 4> GUITest::pixel(int x, int y)
{
    std::array<uint8_t, 4> bytes = {};
    // Reads from whatever frame buffer is bound, which is the test's own from SetUp until TearDown
    // unbinds it.
    cpr::Render::copyFrameBufferToMemory(bytes.data(), {x, y, 1, 1}, cpr::FRAME_BUFFER_COLOR0);
    return bytes;
}

void GUITest::writePicture()
{
    const vesk::SmartReference<vesk::Image> picture =
        vesk::Image::create(vesk::ImageDesc(sWidth, sHeight, cpr::PIXEL_FORMAT_BGRA8));
    // With no image there is no picture; the test's result is not touched.
    if (!picture)
        return;
    cpr::Render::copyFrameBufferToMemory(picture->getPlane(0, 0)->data, {0, 0, sWidth, sHeight},
                                         cpr::FRAME_BUFFER_COLOR0);
    writeFailurePicture(picture);
}

uint8_t encodedByte(float linear)
{
    float rgb[3] = {linear, linear, linear};
    vesk::ColorSpace::linearTosRGB(rgb, rgb);
    // Clamped to 0..1 before scaling, so 1.2 gives 255 and -0.1 gives 0.
    return uint8_t(std::lround(std::fmin(std::fmax(rgb[0], 0.0f), 1.0f) * 255.0f));
}

void writeTGA(const std::string& path, int width, int height, const uint8_t* texels)
{
    const vesk::SmartReference<vesk::Image> image =
        vesk::Image::create(vesk::ImageDesc(uint32_t(width), uint32_t(height), cpr::PIXEL_FORMAT_BGRA8));
    // ASSERT_TRUE returns from this void function on failure, failing the test without writing a
    // file.
    ASSERT_TRUE(image);
    // Copies width * height * 4 bytes as given, so rows keep the caller's order.
    std::copy(texels, texels + size_t(width) * height * 4, image->getPlane(0, 0)->data);
    ASSERT_TRUE(vesk::ImageLoader::writeFile(image, path.c_str()));
}

} // namespace corvane_test
