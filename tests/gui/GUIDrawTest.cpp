/*
 * Drives GUIDraw against a GL context and checks both the recorded GL calls and the frame-buffer
 * pixels they produce: batching of rectangles into draw calls, the pixel program of each fill
 * mode, nine-slice frames, the scissor stack with its pixel ratio, intersection and overflow
 * handling, premultiplied blending, and the loading and repointing of skin textures. GUIDrawGL
 * brackets every test in beginScene and endScene, so the scissor stack starts with the one level
 * the scene saves. GUISkinGL puts the built-in skin folder back after each test, so that a folder
 * chosen by one test is not seen by the next. Pixels read back in blue, green, red, alpha byte
 * order.
 */
#include "corvane/gui/GUIDraw.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvane/platform/core/ColorSpace.h"
#include "corvane/platform/resource/Resource.h"
#include "cpr/src/CubeTextureData.h"
#include "cpr/src/Render.h"
#include "cpr/src/Texture.h"
#include "cpr/src/TextureData.h"
#include "support/GLCallRecorder.h"
#include "support/GUITest.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"
#include "support/TextureProbe.h"

namespace {

using corvane_test::encodedByte;
using corvane_test::GLCallRecorder;
using corvane_test::LogRecorder;
using corvane_test::TempFolder;
using vesk::GUIDraw;
using vesk::GUIRect;

using Bytes = std::array<uint8_t, 4>;

// Colours as pixel() returns them: blue, green, red, alpha, so red sets the third byte.
constexpr Bytes sRed = {0, 0, 255, 255};
constexpr Bytes sGreen = {0, 255, 0, 255};
constexpr Bytes sBlue = {255, 0, 0, 255};
constexpr Bytes sWhite = {255, 255, 255, 255};

// A rectangle showing its texture once, in the given colour.
GUIRect quad(float x0, float y0, float x1, float y1, float r = 1, float g = 1, float b = 1, float a = 1)
{
    // Texture coordinates 0 to 1 map the texture once over the rectangle, and the colour is the
    // same at all four corners.
    GUIRect rect(x0, y0, x1, y1);
    rect.setTexCoord(0, 0, 1, 1);
    rect.setColor(r, g, b, a);
    return rect;
}

// Queues one rectangle in a batch of its own, so each call ends with its own flush.
void drawQuad(const cpr::Texture* texture, GUIDraw::FillMode mode, const GUIRect& rect)
{
    GUIDraw::begin(texture, mode);
    GUIDraw::rect(rect);
    GUIDraw::end();
}

// Point filtering and clamped wrapping make every sampled pixel an exact texel, with no mixing
// between neighbours or across the edges, which the exact pixel comparisons below rely on.
cpr::TextureDesc pointDesc(uint16_t width, uint16_t height)
{
    cpr::TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.sampler.minifyFilter = desc.sampler.magnifyFilter = desc.sampler.mipFilter = cpr::FILTER_POINT;
    desc.sampler.wrap[0] = desc.sampler.wrap[1] = desc.sampler.wrap[2] = cpr::WRAP_CLAMP;
    return desc;
}

// Base SetUp runs before beginScene, and TearDown ends the scene before the base tears down, so
// every test draws inside one scene; pixel(), sBackground, sWidth and sHeight come from the base.
class GUIDrawGL : public corvane_test::GUITest
{
protected:
    void SetUp() override
    {
        GUITest::SetUp();
        GUIDraw::beginScene();
    }

    void TearDown() override
    {
        GUIDraw::endScene();
        GUITest::TearDown();
    }

    // The scissor currently set on the renderer, as x, y, width and height in pixels.
    static cpr::Rect scissor() { return cpr::Render::getScissorRect(); }
};

TEST_F(GUIDrawGL, TwentyFiveQuadsOfOneTextureTakeTwoDrawCalls)
{
    // Records the GL calls issued while it lives, so the count covers only this test's batches.
    GLCallRecorder recorder;
    // With a null texture and a white colour each quad draws white.
    GUIDraw::begin(nullptr, GUIDraw::FILL_TEXTURE);
    for (int i = 0; i < 25; ++i)
        GUIDraw::rect(quad(float(i * 3), 0, float(i * 3 + 2), 2));
    GUIDraw::end();
    // Nothing queued: no draw.
    GUIDraw::end();
    // The first 24 quads go out as one draw of 24 × 6 = 144 triangle vertices (mode 4 is
    // GL_TRIANGLES), and the 25th as a second draw of 6.
    EXPECT_EQ(recorder.count("glDrawArrays"), 2u);
    EXPECT_NE(std::find(recorder.calls().begin(), recorder.calls().end(), "glDrawArrays(4, 0, 144)"),
              recorder.calls().end());
    EXPECT_NE(std::find(recorder.calls().begin(), recorder.calls().end(), "glDrawArrays(4, 0, 6)"),
              recorder.calls().end());
    // Quad i covers x from 3i up to 3i + 2, so 3i + 1 lies inside it; quads 23 and 24 show that
    // both draws reached the screen.
    for (int i : {0, 23, 24})
        EXPECT_EQ(pixel(i * 3 + 1, 1), sWhite) << "quad " << i;
    // The right edge of quad 0 at x = 2 is exclusive, and quad 1 starts at 3.
    EXPECT_EQ(pixel(2, 1), sBackground) << "the gap between quads";
}

TEST_F(GUIDrawGL, AQuadShowsItsTextureTimesItsColourAtItsModelPosition)
{
    // Red 0.5, green 0.25, blue 1: in read-back order blue is byte 0, green byte 1 and red byte 2.
    drawQuad(nullptr, GUIDraw::FILL_TEXTURE, quad(10, 10, 20, 20, 0.5f, 0.25f, 1, 1));
    const Bytes coloured = pixel(15, 15);
    EXPECT_EQ(coloured[0], 255);
    // encodedByte turns a 0 to 1 value into the byte the frame buffer stores; a tolerance of 1
    // absorbs rounding.
    EXPECT_NEAR(coloured[1], encodedByte(0.25f), 1);
    EXPECT_NEAR(coloured[2], encodedByte(0.5f), 1);
    // The rectangle covers x from 10 up to but not including 20, so 9 and 20 both lie outside it.
    EXPECT_EQ(pixel(9, 15), sBackground);
    EXPECT_EQ(pixel(20, 15), sBackground);
}

TEST_F(GUIDrawGL, EachFillModeHasItsPixelProgram)
{
    // FILL_TEXTURE and FILL_TEXTURE_GAMMA over a mid-grey texel.
    const uint8_t grey[4] = {128, 128, 128, 255};
    cpr::Texture flat;
    // One texel of 128 on every colour channel.
    ASSERT_TRUE(flat.create(pointDesc(1, 1), grey));
    drawQuad(&flat, GUIDraw::FILL_TEXTURE, quad(0, 0, 10, 10));
    drawQuad(&flat, GUIDraw::FILL_TEXTURE_GAMMA, quad(10, 0, 20, 10));
    // 128 / 255 ≈ 0.502; the gamma mode raises the texel to the power 2.2, about 0.22, before
    // output, while the plain mode passes it through.
    const float texel = 128.0f / 255.0f;
    EXPECT_NEAR(pixel(5, 5)[0], encodedByte(texel), 1);
    EXPECT_NEAR(pixel(15, 5)[0], encodedByte(std::pow(texel, 2.2f)), 1);

    // FILL_CUBE_LATLONG: the middle of the rectangle looks along +X, a
    // quarter turn right along +Z, near the top along +Y.
    const Bytes faces[6] = {sRed, {0, 255, 255, 255}, sGreen, {255, 0, 255, 255}, sBlue, {255, 255, 0, 255}};
    cpr::TextureDesc cubeDesc = pointDesc(1, 1);
    cubeDesc.type = cpr::TEXTURE_CUBE;
    cpr::CubeTextureData cubeData;
    for (int f = 0; f < 6; ++f)
        cubeData.faces[f].levels[0] = faces[f].data();
    cpr::Texture cube;
    ASSERT_TRUE(cube.create(cubeDesc, cubeData));
    // The rectangle is 96 wide and 48 tall from y = 16: x = 48 is its middle, x = 72 lies a
    // quarter of the width further right, and y = 63 is its top row.
    drawQuad(&cube, GUIDraw::FILL_CUBE_LATLONG, quad(0, 16, 96, 64));
    EXPECT_EQ(pixel(48, 40), sRed) << "+X";
    EXPECT_EQ(pixel(72, 40), sBlue) << "+Z";
    EXPECT_EQ(pixel(48, 63), sGreen) << "+Y";

    // FILL_VOLUME_SLICE: the middle slice of three.
    const Bytes slices[3] = {sRed, sGreen, sBlue};
    cpr::TextureDesc volumeDesc = pointDesc(1, 1);
    volumeDesc.type = cpr::TEXTURE_3D;
    volumeDesc.depth = 3;
    cpr::Texture volume;
    ASSERT_TRUE(volume.create(volumeDesc, slices[0].data()));
    drawQuad(&volume, GUIDraw::FILL_VOLUME_SLICE, quad(20, 0, 30, 10));
    // The middle of the three one-texel slices is green.
    EXPECT_EQ(pixel(25, 5), sGreen);
}

TEST_F(GUIDrawGL, NineSliceFramesTakeTheSkinsQuartersAtAnySize)
{
    // 4 x 4 texels, rows bottom first: red and green below, blue and white above.
    std::vector<uint8_t> skin;
    // 4 × 4 texels built row by row, bottom row first, with each 2 × 2 quarter a single colour.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            const Bytes& c = row < 2 ? (column < 2 ? sRed : sGreen) : (column < 2 ? sBlue : sWhite);
            skin.insert(skin.end(), c.begin(), c.end());
        }
    cpr::Texture texture;
    // The default GUI texture description, resized to the 4 × 4 skin.
    cpr::TextureDesc desc = GUIDraw::defaultTextureDesc();
    desc.width = desc.height = 4;
    ASSERT_TRUE(texture.create(desc, skin.data()));

    // A 30 × 20 frame without its centre and a 50 × 54 frame with it.
    const struct
    {
        GUIRect rect;
        bool centre;
    } frames[] = {{GUIRect(4, 4, 34, 24), false}, {GUIRect(40, 6, 90, 60), true}};
    for (const auto& frame : frames) {
        GLCallRecorder recorder;
        GUIDraw::begin(&texture, GUIDraw::FILL_TEXTURE);
        GUIDraw::stretchedFrameRect(frame.rect, 4, 4, frame.centre);
        GUIDraw::end();
        // Nine quads make 9 × 6 = 54 vertices, and eight make 48.
        const std::string draw = frame.centre ? "glDrawArrays(4, 0, 54)" : "glDrawArrays(4, 0, 48)";
        EXPECT_NE(std::find(recorder.calls().begin(), recorder.calls().end(), draw), recorder.calls().end())
            << "nine quads with the centre, eight without";
        const int x0 = int(frame.rect.getX0()), y0 = int(frame.rect.getY0());
        // X1 and Y1 are exclusive, so the last pixel inside is one less.
        const int x1 = int(frame.rect.getX1()) - 1, y1 = int(frame.rect.getY1()) - 1;
        const int cx = int(frame.rect.getCenterX()), cy = int(frame.rect.getCenterY());
        // y grows upward: the frame's bottom-left pixel shows the skin's red bottom-left quarter,
        // and the other corners show theirs.
        EXPECT_EQ(pixel(x0, y0), sRed);
        EXPECT_EQ(pixel(x0 + 1, y0 + 1), sRed);
        EXPECT_EQ(pixel(x1, y0), sGreen);
        EXPECT_EQ(pixel(x0, y1), sBlue);
        EXPECT_EQ(pixel(x1, y1), sWhite);
        // Without the centre piece the middle stays background.
        EXPECT_EQ(pixel(cx, cy), frame.centre ? sWhite : sBackground);
        EXPECT_EQ(pixel(x0 - 1, cy), sBackground);
        EXPECT_EQ(pixel(x1 + 1, cy), sBackground);
    }
    // Smaller than the skin: the edges and the centre get negative sizes
    // and are queued all the same.
    const std::vector<std::string> calls = GLCallRecorder::during([&] {
        // during() returns only the calls made inside the lambda.
        GUIDraw::begin(&texture, GUIDraw::FILL_TEXTURE);
        GUIDraw::stretchedFrameRect(GUIRect(4, 40, 6, 42), 4, 4, true);
        GUIDraw::end();
    });
    EXPECT_NE(std::find(calls.begin(), calls.end(), "glDrawArrays(4, 0, 54)"), calls.end());
}

TEST_F(GUIDrawGL, PixelRatioScalesScissorsFromPointsToPixels)
{
    // With a ratio of 2, x, y, width and height all double: {10, 20, 30, 40} becomes {20, 40, 60,
    // 80}.
    GUIDraw::setPixelRatio(2);
    GUIDraw::pushScissor({10, 20, 30, 40}, false);
    EXPECT_EQ(scissor(), (cpr::Rect{20, 40, 60, 80}));
    GUIDraw::popScissor();
    GUIDraw::setPixelRatio(1);
    // After the pop and the ratio reset, the scene's full-frame scissor is back.
    EXPECT_EQ(scissor(), (cpr::Rect{0, 0, sWidth, sHeight}));
}

TEST_F(GUIDrawGL, IntersectedScissorsKeepTheOverlapOnly)
{
    // Each pushed rectangle is cut to the scene's full-frame scissor; the frame buffer is 96 × 64,
    // as the fourth case shows.
    const struct
    {
        cpr::Rect pushed;
        cpr::Rect expected;
    } cases[] = {
        {{10, 10, 20, 20}, {10, 10, 20, 20}},
        // Partly left of and below the frame buffer: the overlap, not nothing.
        {{-10, -10, 30, 30}, {0, 0, 20, 20}},
        {{-10, 5, 30, 10}, {0, 5, 20, 10}},
        {{80, 50, 40, 40}, {80, 50, 16, 14}},
        {{200, 10, 5, 5}, {200, 10, 0, 5}},
        {{-50, -50, 10, 10}, {0, 0, 0, 0}},
    };
    // For example {80, 50, 40, 40} reaches x = 120 and y = 90, which are cut back to 96 and 64 to
    // give width 16 and height 14; {200, 10, 5, 5} lies right of the frame and keeps its x with
    // width 0, and one wholly left of and below the frame becomes all zeros.
    for (const auto& c : cases) {
        GUIDraw::pushScissor(c.pushed, true);
        EXPECT_EQ(scissor(), c.expected) << c.pushed.x << ", " << c.pushed.y;
        GUIDraw::popScissor();
    }
    // A scissor without overlap clips everything.
    GUIDraw::pushScissor({200, 10, 5, 5}, true);
    // A full-frame quad under the empty scissor leaves even the centre untouched.
    drawQuad(nullptr, GUIDraw::FILL_TEXTURE, quad(0, 0, sWidth, sHeight));
    GUIDraw::popScissor();
    EXPECT_EQ(pixel(48, 32), sBackground);
    // One partly below the frame buffer still draws its overlap.
    GUIDraw::pushScissor({-10, -10, 30, 30}, true);
    drawQuad(nullptr, GUIDraw::FILL_TEXTURE, quad(0, 0, sWidth, sHeight));
    GUIDraw::popScissor();
    EXPECT_EQ(pixel(5, 5), sWhite);
    EXPECT_EQ(pixel(25, 5), sBackground);
}

TEST_F(GUIDrawGL, AnOverflowingPushIsRefusedAndItsPopStaysPaired)
{
    // The scissor set by beginScene, which comes back once every level is popped.
    const cpr::Rect outer = scissor();
    LogRecorder log;
    // beginScene saved one level: 15 more fill the stack, the 16th overflows.
    for (int i = 1; i <= 16; ++i)
        GUIDraw::pushScissor({i, i, 50, 40}, false);
    // The 16th push is refused and logged rather than stored beyond the stack.
    EXPECT_TRUE(log.contains("GUIDraw::pushScissor overflow"));
    EXPECT_EQ(scissor(), (cpr::Rect{15, 15, 50, 40})) << "the refused push keeps the scissor in force";
    // Popping the refused level leaves push 15 in force; each later pop then uncovers the level
    // below it.
    GUIDraw::popScissor();
    EXPECT_EQ(scissor(), (cpr::Rect{15, 15, 50, 40})) << "the refused push's pop";
    for (int i = 14; i >= 1; --i) {
        GUIDraw::popScissor();
        EXPECT_EQ(scissor(), (cpr::Rect{i, i, 50, 40}));
    }
    // The last pop of the 15 accepted pushes returns to the scene's scissor.
    GUIDraw::popScissor();
    EXPECT_EQ(scissor(), outer);
}

TEST_F(GUIDrawGL, PushScissorNoneClipsToTheViewAndPopOnEmptyDoesNothing)
{
    GUIDraw::pushScissor({10, 10, 5, 5}, false);
    // A pushed none scissor covers the whole view whatever the level below holds.
    GUIDraw::pushScissorNone();
    EXPECT_EQ(scissor(), (cpr::Rect{0, 0, sWidth, sHeight}));
    GUIDraw::popScissor();
    EXPECT_EQ(scissor(), (cpr::Rect{10, 10, 5, 5}));
    // Back to the scene's own level.
    GUIDraw::popScissor();
    // Unbalanced pops past the scene's own level change nothing.
    GUIDraw::popScissor();
    const cpr::Rect before = scissor();
    GUIDraw::popScissor();
    EXPECT_EQ(scissor(), before);
    GUIDraw::pushScissorNone();
}

TEST_F(GUIDrawGL, SetBlendSwitchesPremultipliedBlendingOnAndOff)
{
    // Premultiplied blending adds the source to (1 − alpha) times the destination, so a colour and
    // alpha of zero add nothing.
    drawQuad(nullptr, GUIDraw::FILL_TEXTURE, quad(0, 0, 10, 10, 0, 0, 0, 0));
    EXPECT_EQ(pixel(5, 5), sBackground) << "a transparent premultiplied colour leaves the picture";
    drawQuad(nullptr, GUIDraw::FILL_TEXTURE, quad(10, 0, 20, 10, 0.5f, 0, 0, 0.5f));
    // Red 0.5 at alpha 0.5 over the background gives 0.5 plus 0.5 times the background red,
    // decoded to linear through the lookup table, then encoded back to a byte; byte 2 is red.
    EXPECT_EQ(pixel(15, 5)[2], encodedByte(0.5f + 0.5f * vesk::ColorSpace::sLinearColorLUT[sBackground[2]]));
    GUIDraw::setBlend(false);
    drawQuad(nullptr, GUIDraw::FILL_TEXTURE, quad(20, 0, 30, 10, 0, 0, 0, 0));
    // With blending off, the zero colour and alpha are written as they are, the alpha byte
    // included.
    EXPECT_EQ(pixel(25, 5), (Bytes{0, 0, 0, 0}));
    // Blending is back on for whatever draws after this test.
    GUIDraw::setBlend(true);
}

class GUISkinGL : public corvane_test::GUITest
{
protected:
    void TearDown() override
    {
        // Puts the built-in skin folder back without repointing loaded skins.
        GUIDraw::setTexturePath("data/gui/control", false);
        GUITest::TearDown();
    }

    // A 2 x 2 skin of one colour.
    static void writeSkin(const std::string& path, const Bytes& color)
    {
        // Four copies of the colour's four bytes, passed to writeTGA as the 2 × 2 image.
        std::vector<uint8_t> texels;
        for (int i = 0; i < 4; ++i)
            texels.insert(texels.end(), color.begin(), color.end());
        corvane_test::writeTGA(path, 2, 2, texels.data());
    }
};

TEST_F(GUISkinGL, AMissingSkinIsLoggedAndStandsInAsOneWhiteTexel)
{
    LogRecorder log;
    const vesk::SmartReference<vesk::TextureResource> missing =
        GUIDraw::createTexture("no-such-skin.tga", GUIDraw::defaultTextureDesc());
    // A failed load still returns a texture, one white texel, and logs the name it could not load.
    ASSERT_TRUE(missing);
    EXPECT_TRUE(log.contains("cannot load GUI skin no-such-skin.tga"));
    EXPECT_EQ(missing->getTexture().getDesc().width, 1);
    EXPECT_EQ(missing->getTexture().getDesc().height, 1);
    EXPECT_EQ(corvane_test::sampleTexture(missing->getTexture(), 0), sWhite);
    // isSkinMissing recognises that texture, and it also counts null as missing.
    EXPECT_TRUE(GUIDraw::isSkinMissing(missing.get()));
    EXPECT_TRUE(GUIDraw::isSkinMissing(nullptr));
}

TEST_F(GUISkinGL, SkinsFallBackToTheBuiltInFolder)
{
    TempFolder folder;
    // Only button.tga exists in the chosen folder, so checkbox.tga has to come from
    // data/gui/control.
    writeSkin(folder.file("button.tga"), sRed);
    GUIDraw::setTexturePath(folder.path().c_str(), false);
    const vesk::SmartReference<vesk::TextureResource> own =
        GUIDraw::createTexture("button.tga", GUIDraw::defaultTextureDesc());
    const vesk::SmartReference<vesk::TextureResource> builtIn =
        GUIDraw::createTexture("checkbox.tga", GUIDraw::defaultTextureDesc());
    ASSERT_TRUE(own && builtIn);
    // getPath gives the file that was loaded, which shows where each name was found.
    EXPECT_EQ(own->getPath(), folder.file("button.tga"));
    EXPECT_EQ(builtIn->getPath(), "data/gui/control/checkbox.tga");
    EXPECT_FALSE(GUIDraw::isSkinMissing(builtIn.get()));
    // defaultTextureDesc makes skins sRGB with point magnification.
    EXPECT_TRUE(own->getTexture().getDesc().sRGB);
    EXPECT_EQ(own->getTexture().getDesc().sampler.magnifyFilter, cpr::FILTER_POINT);
    vesk::Resource::remove(own.get());
}

TEST_F(GUISkinGL, ReskinningRepointsOnlySkinsOfTheOldFolder)
{
    TempFolder root;
    // skinsX and newX begin with the same text as skins and new, which catches a repoint that
    // matches path text rather than the folder.
    for (const char* folder : {"skins", "skinsX", "new", "newX"})
        ASSERT_EQ(mkdir(root.file(folder).c_str(), 0755), 0);
    writeSkin(root.file("skins/a.tga"), sRed);
    writeSkin(root.file("skins/c.tga"), sRed);
    writeSkin(root.file("skinsX/b.tga"), sRed);
    // Green copies: a skin repointed to the new folder turns green, while one left alone stays
    // red.
    writeSkin(root.file("new/a.tga"), sGreen);
    writeSkin(root.file("newX/b.tga"), sGreen);

    GUIDraw::setTexturePath(root.file("skins").c_str(), false);
    const cpr::TextureDesc desc = GUIDraw::defaultTextureDesc();
    const vesk::SmartReference<vesk::TextureResource> a = GUIDraw::createTexture("a.tga", desc);
    const vesk::SmartReference<vesk::TextureResource> c = GUIDraw::createTexture("c.tga", desc);
    // Its path merely contains the old folder's text.
    const vesk::SmartReference<vesk::TextureResource> b =
        vesk::TextureResource::create(root.file("skinsX/b.tga").c_str(), desc, 0);
    ASSERT_TRUE(a && b && c);

    // With true, loaded skins whose files lie in the old folder are repointed to the same names in
    // the new one.
    GUIDraw::setTexturePath(root.file("new").c_str(), true);
    EXPECT_STREQ(GUIDraw::getTexturePath(), root.file("new").c_str());
    EXPECT_EQ(a->getPath(), root.file("new/a.tga"));
    EXPECT_EQ(corvane_test::sampleTexture(a->getTexture(), 0), sGreen);
    // b is left alone, even though swapping the text of its path would find newX/b.tga.
    EXPECT_EQ(b->getPath(), root.file("skinsX/b.tga"));
    EXPECT_EQ(corvane_test::sampleTexture(b->getTexture(), 0), sRed);
    EXPECT_EQ(c->getPath(), root.file("skins/c.tga")) << "a skin the new folder lacks keeps its old file";
    for (const auto* texture : {a.get(), b.get(), c.get()})
        vesk::Resource::remove(texture);
}

TEST_F(GUISkinGL, ALongSkinFolderIsCut)
{
    const std::string longFolder(300, 'f');
    GUIDraw::setTexturePath(longFolder.c_str(), false);
    // A 300-character folder keeps only its first 255 characters.
    EXPECT_EQ(std::string(GUIDraw::getTexturePath()), longFolder.substr(0, 255));
}

} // namespace
