/*
 * Tests ImageBox in two ways: a frame driver feeds mouse strokes and reads back the normalized
 * sample location and the desired size, and a render fixture draws the box over the whole buffer
 * and reads the middle pixel or the recorded GL calls. Textures are built by hand with one texel
 * per face or slice and point filtering, so each drawn pixel can be compared to a known byte
 * value.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "corvane/gui/GUI.h"
#include "corvane/gui/GUIDraw.h"
#include "corvane/gui/ImageBox.h"
#include "support/CallbackCounter.h"
#include "support/GLCallRecorder.h"
#include "support/GUIFrameTest.h"
#include "support/GUITest.h"

using corvane_test::CallbackCounter;
using corvane_test::encodedByte;
using corvane_test::GLCallRecorder;
using vesk::Control;
using vesk::GUIRect;
using vesk::ImageBox;
using vesk::SmartReference;
using vesk::TextureResource;

namespace {

using corvane_test::LEFT;
using Bytes = std::array<uint8_t, 4>;

// Point filtering for minify, magnify and mip keeps a sampled pixel equal to one texel, with no
// blending between neighbours. Width and height stay 1, so depth alone sets the slice count.
cpr::TextureDesc pointDescOfType(uint8_t type, uint16_t depth)
{
    cpr::TextureDesc desc;
    desc.width = 1;
    desc.height = 1;
    desc.depth = depth;
    desc.type = type;
    desc.sampler.minifyFilter = desc.sampler.magnifyFilter = desc.sampler.mipFilter = cpr::FILTER_POINT;
    return desc;
}

// A texture of one texel per face or slice, of the given B, G, R, A bytes.
SmartReference<TextureResource> texture(uint8_t type, const std::vector<Bytes>& texels)
{
    // Only a volume takes one slice per texel, so {red, green, blue} gives depth 3. 2D and cube
    // textures stay one texel deep.
    const cpr::TextureDesc desc = pointDescOfType(type, type == cpr::TEXTURE_3D ? uint16_t(texels.size()) : 1);
    SmartReference<TextureResource> made = TextureResource::create(desc, SmartReference<vesk::Image>(), 0);
    // A failed create hands back the empty reference without uploading anything.
    if (!made)
        return made;
    // A cube reads six entries, one per face, so the vector must hold at least six; face 0 takes
    // the first entry.
    if (type == cpr::TEXTURE_CUBE) {
        cpr::CubeTextureData faces;
        for (int f = 0; f < 6; ++f)
            faces.faces[f].levels[0] = texels[f].data();
        made->getTexture().create(desc, faces);
    } else {
        // For a volume the upload starts at the first element and reads on through the vector's
        // contiguous storage, four bytes per slice.
        made->getTexture().create(desc, texels[0].data());
    }
    return made;
}

} // namespace

class ImageBoxTest : public corvane_test::GUIFrameTest
{
};

TEST_F(ImageBoxTest, SamplesAreClampedToTheBoxWithAndWithoutDragSamples)
{
    SmartReference<Control> root = new Control;
    root->setBounds(GUIRect(0, 0, 500, 400));
    SmartReference<ImageBox> box = new ImageBox(false);
    box->setBounds(GUIRect(10, 10, 110, 60));
    root->add(box);
    vesk::GUI::setRoot(root);
    CallbackCounter counter;
    std::vector<std::array<float, 2>> samples;
    // Runs on each box callback, so samples holds one pair per event in the order the events
    // fired.
    counter.action = [&]() { samples.push_back({box->getLastSampleLocation()[0], box->getLastSampleLocation()[1]}); };
    counter.listen(box->mCallback);

    // The box is 100 by 50 from (10, 10). The press at (60, 35) gives (50/100, 25/50) = (0.5,
    // 0.5). The move to x 200 clamps x to 1, and (0, 0) lies below and left of the box, so both
    // axes clamp to 0.
    mDriver.stroke(LEFT, {{60, 35}, {200, 35}, {0, 0}});
    const std::vector<std::array<float, 2>> dragged = {{0.5f, 0.5f}, {1, 0.5f}, {0, 0}};
    EXPECT_EQ(samples, dragged) << "the press, then every move";

    samples.clear();
    box->setDragSamples(false);
    // With drag samples off, the press at (35, 20) still samples (25/100, 10/50) = (0.25, 0.2).
    // The move to (200, 35) adds nothing, and neither does the right-button press after it.
    mDriver.stroke(LEFT, {{35, 20}, {200, 35}});
    mDriver.stroke(Control::MOUSE_BUTTON_RIGHT, {{60, 35}});
    const std::vector<std::array<float, 2>> pressed = {{0.25f, 0.2f}};
    EXPECT_EQ(samples, pressed) << "the press only";

    // With zero width and height the sample comes out as 0 rather than a division by the empty
    // size.
    box->setBounds(GUIRect(10, 10, 10, 10));
    box->updateSampleLoc(20, 20);
    EXPECT_EQ(box->getLastSampleLocation()[0], 0.0f) << "a box of no size";
}

TEST_F(ImageBoxTest, TheDesiredSizeIsTheImagesOrTheCurrentSize)
{
    SmartReference<ImageBox> box = new ImageBox(true);
    box->setBounds(GUIRect(0, 0, 30, 40));
    float width = 0, height = 0;
    bool stretchWidth = true, stretchHeight = true;
    // Without an image the box asks for its current 30 by 40; the stretch flags are not checked
    // here.
    box->getDesiredSize(width, height, stretchWidth, stretchHeight);
    EXPECT_EQ(width, 30.0f);
    EXPECT_EQ(height, 40.0f);
    // Once an image is set, the desired size is the image's own size (10 by 20 for this knob
    // texture), and neither axis stretches.
    box->setImage(vesk::GUIDraw::createTexture("sliderknob.tga", vesk::GUIDraw::defaultTextureDesc()));
    box->getDesiredSize(width, height, stretchWidth, stretchHeight);
    EXPECT_EQ(width, 10.0f);
    EXPECT_EQ(height, 20.0f);
    EXPECT_FALSE(stretchWidth || stretchHeight);
}

class ImageBoxDrawTest : public corvane_test::GUITest
{
protected:
    // The box over the whole buffer, unframed, drawn once; the GL calls.
    std::vector<std::string> draw(ImageBox& box)
    {
        // A 96 by 64 box with no frame puts the image under every pixel, so (48, 32) is a texel
        // sample.
        box.setBounds(GUIRect(0, 0, 96, 64));
        box.setDrawFrame(false);
        // The box itself becomes the root, so each draw replaces the previous root.
        vesk::GUI::setRoot(SmartReference<Control>(&box));
        // Returns only the calls made during this one draw.
        return GLCallRecorder::during([]() { vesk::GUI::draw(); });
    }
};

// Each texture type gets its own pixel program: a 2D image as it is or
// gamma raised, a cube as a panorama (its middle looks along +X), a volume
// as its middle slice.
TEST_F(ImageBoxDrawTest, TheFillModeFollowsTheTextureType)
{
    const Bytes red = {0, 0, 255, 255}, green = {0, 255, 0, 255}, blue = {255, 0, 0, 255};
    const Bytes grey = {128, 128, 128, 255};
    // 128 / 255 is the grey texel as a fraction. encodedByte turns an expected fraction back into
    // a byte, and a tolerance of 1 absorbs rounding.
    const float texel = 128.0f / 255.0f;
    SmartReference<ImageBox> box = new ImageBox(false);

    box->setImage(texture(cpr::TEXTURE_2D, {grey}));
    draw(*box);
    EXPECT_NEAR(pixel(48, 32)[0], encodedByte(texel), 1);
    box->setsRGBDisplay(true);
    draw(*box);
    // sRGB display raises the texel to the power 2.2 before writing it, which is about 0.22 for
    // this grey.
    EXPECT_NEAR(pixel(48, 32)[0], encodedByte(std::pow(texel, 2.2f)), 1);

    // Only the first face is red, so a red middle shows that this face alone fills the centre.
    box->setImage(texture(cpr::TEXTURE_CUBE, {red, green, green, green, green, green}));
    draw(*box);
    EXPECT_EQ(pixel(48, 32), red);

    // The three slices are red, green and blue; the middle one, green, is what shows.
    box->setImage(texture(cpr::TEXTURE_3D, {red, green, blue}));
    draw(*box);
    EXPECT_EQ(pixel(48, 32), green);

    box->setImage(SmartReference<TextureResource>());
    // sRGB is switched off again so the white is compared unaltered.
    box->setsRGBDisplay(false);
    draw(*box);
    EXPECT_EQ(pixel(48, 32), Bytes({255, 255, 255, 255})) << "white without an image";
}

TEST_F(ImageBoxDrawTest, BlendingIsOffUnlessAlphaBlendIsOn)
{
    const Bytes halfRed = {0, 0, 255, 128};
    SmartReference<ImageBox> box = new ImageBox(false);
    box->setImage(texture(cpr::TEXTURE_2D, {halfRed}));
    // Counts one specific disable call in a draw; the test needs this count to drop by exactly one
    // when alpha blending is on.
    auto blendOff = [](const std::vector<std::string>& calls) {
        return std::count(calls.begin(), calls.end(), "glDisable(3042)");
    };
    const auto unblended = blendOff(draw(*box));
    // Index 2 is the red byte in B, G, R, A order. A full 255 means the half alpha was not blended
    // with the background.
    EXPECT_EQ(pixel(48, 32)[2], 255) << "the texel as it is";
    box->setAlphaBlend(true);
    EXPECT_EQ(blendOff(draw(*box)), unblended - 1) << "the scene's own switch only";
}
