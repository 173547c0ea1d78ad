// The logo as a person sees it over a frame: where it sits in the view
// rectangle, its size, its colours, and that the projection left current
// by the caller does not move it.
#include "corvane/render/WatermarkRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "corvane/platform/core/AppClock.h"
#include "corvane/scene/view/WatermarkRenderOptions.h"
#include "cpr/src/Mat.h"
#include "cpr/src/Render.h"
#include "render/OverlayFixtures.h"
#include "support/DriverRefusal.h"
#include "support/GLCallRecorder.h"
#include "support/LogRecorder.h"
#include "support/NoDeviceRoom.h"

namespace corvane_test {
namespace {

using vesk::WatermarkRender;
using vesk::WatermarkRenderOptions;

// The key under which the test logo replaces the real image, and the name the log records when it
// is read.
constexpr const char* sLogoKey = "data/gui/viewport/watermark.tga";
// The test logo's name part (red) ends where its accent (green) begins.
constexpr int sAccentFrom = 24;

class WatermarkRenderGL : public OverlayGL
{
protected:
    // A view rectangle over the whole target as {x, y, width, height}.
    static constexpr cpr::Rect sWhole = {0, 0, sWidth, sHeight};

    void SetUp() override
    {
        OverlayGL::SetUp();
        useLogo(32, 16);
    }

    // An opaque logo of the given size: the name in red, from column
    // sAccentFrom on the accent in green.
    void useLogo(int width, int height)
    {
        useTexture(sLogoKey, paintedTexture(width, height, [](int x, int) {
                       return x < sAccentFrom ? std::array<uint8_t, 4>{0, 0, 255, 255}
                                              : std::array<uint8_t, 4>{0, 255, 0, 255};
                   }));
    }

    // A frame of the empty scene with the logo over it in the view rectangle.
    Picture drawLogo(const WatermarkRenderOptions& options, const cpr::Rect& view = sWhole)
    {
        render();
        // The logo is drawn into the scene frame buffer just rendered, inside the given view
        // rectangle; the buffer is unbound again before colour() reads the picture.
        cpr::Render::setFrameBuffer(&mRenderer->mBacking.mSceneFrameBuffer);
        cpr::Render::setViewRect(view);
        mRenderer->renderWatermark(options);
        cpr::Render::setFrameBuffer(nullptr);
        return colour();
    }
};

WatermarkRenderOptions at(float x, float y, int32_t shift)
{
    WatermarkRenderOptions options;
    options.mX = x;
    options.mY = y;
    options.mScaleShift = shift;
    // Two-tone is off, so both parts of the logo share one colour unless a case turns it on.
    options.mTwoTone = false;
    return options;
}

Bounds logoBounds(const Picture& picture)
{
    // A lower threshold than the guide test uses, so the logo's faint edges still count.
    return boundsOf(picture, [](const float* rgba) { return rgba[0] + rgba[1] + rgba[2] > 0.01f; });
}

TEST_F(WatermarkRenderGL, SitsWhereTheOptionsSayInTheViewRectangle)
{
    // As {x, y, width, height}: its right edge is x + width = 80, so a 32-pixel logo at its bottom
    // right covers columns 48 to 79 and rows 10 to 25.
    const cpr::Rect inner = {20, 10, 60, 40};
    struct Case
    {
        const char* what;
        cpr::Rect view;
        WatermarkRenderOptions options;
        // Positions fit x = mX × (view width − logo width) and y = mY × (view height − logo
        // height), with each shift halving the logo: at centre, 0.5 × (96 − 32) = 32 and 0.5 × (64
        // − 16) = 24.
        Bounds expected;
    } cases[] = {
        {"bottom right, flush", sWhole, at(1, 0, 0), {64, 0, 95, 15}},
        {"bottom right of a rectangle off the origin", inner, at(1, 0, 0), {48, 10, 79, 25}},
        {"top left", sWhole, at(0, 1, 0), {0, 48, 31, 63}},
        {"centre", sWhole, at(0.5f, 0.5f, 0), {32, 24, 63, 39}},
        {"half size", sWhole, at(1, 0, 1), {80, 0, 95, 7}},
        {"quarter size off the origin", inner, at(1, 0, 2), {72, 10, 79, 13}},
        {"a negative shift counts as none", sWhole, at(1, 0, -3), {64, 0, 95, 15}},
        {"a shift of 32 or more counts as 31, which leaves nothing", sWhole, at(1, 0, 40), sNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(logoBounds(drawLogo(c.options, c.view)), c.expected);
    }
}

TEST_F(WatermarkRenderGL, ALogoOnePixelWideIsNeverShifted)
{
    useLogo(1, 16);
    // A one-pixel logo keeps its full 16-pixel height too, at the view's right-hand column.
    EXPECT_EQ(logoBounds(drawLogo(at(1, 0, 1))), (Bounds{95, 0, 95, 15}));
}

TEST_F(WatermarkRenderGL, ColoursTheNameAndTheAccent)
{
    const float light[4] = {1.0f, 1.0f, 1.0f, 0.7f}, dark[4] = {0.0f, 0.0f, 0.0f, 0.95f};
    // Accents keep an alpha of 0.7 even on the dark logo, whose name uses 0.95.
    const float lightAccent[4] = {1.0f, 0.0f, 0.0625f, 0.7f}, darkAccent[4] = {0.25f, 0.0f, 0.015625f, 0.7f};
    struct Case
    {
        bool dark;
        bool twoTone;
        const float* name;
        const float* accent;
    } cases[] = {
        {false, false, light, light},
        {false, true, light, lightAccent},
        {true, false, dark, dark},
        {true, true, dark, darkAccent},
    };
    constexpr float grey = 0.5f;
    mOptions.mClearColor = vesk::vect(grey, grey, grey, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dark " << c.dark << ", two-tone " << c.twoTone);
        WatermarkRenderOptions options = at(1, 0, 0);
        options.mDark = c.dark;
        options.mTwoTone = c.twoTone;
        const Picture picture = drawLogo(options);
        // Sample points on row 8: column 76, the middle of the name, and column 92, inside the
        // accent.
        const float* name = picture.at(64 + sAccentFrom / 2, 8);
        const float* accent = picture.at(64 + sAccentFrom + 4, 8);
        for (int i = 0; i < 3; ++i) {
            // The expected value is the colour blended over the grey background by its alpha: the
            // light name gives 1 × 0.7 + 0.5 × 0.3 = 0.85.
            EXPECT_NEAR(name[i], c.name[i] * c.name[3] + grey * (1.0f - c.name[3]), 0.01f) << i;
            EXPECT_NEAR(accent[i], c.accent[i] * c.accent[3] + grey * (1.0f - c.accent[3]), 0.01f) << i;
        }
    }
}

TEST_F(WatermarkRenderGL, TheCurrentProjectionDoesNotMoveIt)
{
    // The projection the caller made current is pushed and popped around the draw, so each picture
    // is taken under exactly one projection.
    auto drawUnder = [&](auto loadProjection) {
        cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
        cpr::Mat::push();
        loadProjection();
        cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
        const Picture picture = drawLogo(at(0.25f, 0.75f, 1));
        cpr::Mat::setMode(cpr::Mat::MODE_PROJECTION);
        cpr::Mat::pop();
        cpr::Mat::setMode(cpr::Mat::MODE_MODEL);
        return picture;
    };
    const Picture gui = drawUnder([] { cpr::Mat::loadOrtho(0.0f, float(sWidth), 0.0f, float(sHeight), -1.0f, 1.0f, 0.0f); });
    const Picture camera = drawUnder([] { cpr::Mat::loadPerspectiveInfinite(60.0f, 1.5f, 0.1f, 0.0f); });
    // The half-size 16 by 8 logo: 0.25 × (96 − 16) = 20 and 0.75 × (64 − 8) = 42.
    EXPECT_EQ(logoBounds(gui), (Bounds{20, 42, 35, 49}));
    // The picture drawn under a camera projection must match the one drawn under the GUI
    // projection pixel for pixel.
    EXPECT_TRUE(gui.rgba == camera.rgba);
}

TEST_F(WatermarkRenderGL, ALogoMadeWhileTheDeviceHasNoRoomShowsOnceItHas)
{
    forgetTextures();
    const Picture made = drawLogo(at(1, 0, 0));
    ASSERT_NE(logoBounds(made), sNone);
    {
        // The textures are forgotten while the device has no room; the draw below comes once room
        // is back.
        const NoDeviceRoom noRoom;
        forgetTextures();
    }
    EXPECT_TRUE(drawLogo(at(1, 0, 0)).rgba == made.rgba);
}

// A logo the device refused for memory, by its own check or by the driver,
// waits for room: no frame reads its image again while memory stays short,
// and at the first frame after room was freed it is read once and shows.
TEST_F(WatermarkRenderGL, ALogoRefusedForMemoryIsReadAgainOnlyOnceThereIsRoom)
{
    // One mebibyte, in bytes.
    constexpr int64_t sMiB = int64_t(1) << 20;
    forgetTextures();
    const Picture made = drawLogo(at(1, 0, 0));
    ASSERT_NE(logoBounds(made), sNone);
    const struct
    {
        const char* name;
        int64_t room;
        bool byTheDriver;
    } ways[] = {{"refused by the check", -1, false}, {"refused by the driver", 8 * sMiB, true}};
    const auto logoReads = [](const LogRecorder& log) {
        return std::count(log.lines().begin(), log.lines().end(), std::string("opening image ") + sLogoKey);
    };
    const auto frame = [this] {
        vesk::AppClock::tick(-1.0f);
        return drawLogo(at(1, 0, 0));
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        DeviceRoom room(way.room);
        // Every other image stays cached: the logo is the one texture made.
        vesk::Resource::remove(vesk::Resource::get(sLogoKey));
        mRenderer = nullptr;
        {
            // The driver refusal lasts only while the renderer is built, so only the logo texture
            // made then is refused.
            std::optional<DriverRefusal> refusal;
            if (way.byTheDriver)
                refusal.emplace(DriverRefusal::STEP_TEXTURE);
            mRenderer = new vesk::SceneRender(false);
        }
        // The log starts after the renderer exists, so it counts only reads made by frames.
        const LogRecorder log;
        for (int i = 0; i < 3; ++i)
            frame();
        EXPECT_EQ(logoReads(log), 0) << "read again while memory is short";
        // Frees room; the next frame must read the logo and show it exactly as first made.
        room.leave(400 * sMiB);
        EXPECT_TRUE(frame().rgba == made.rgba);
        for (int i = 0; i < 3; ++i)
            frame();
        // One read in all: the three short frames read nothing, and the frames after the logo
        // shows do not read it again.
        EXPECT_EQ(logoReads(log), 1);
    }
}

TEST_F(WatermarkRenderGL, AMissingLogoDrawsNothing)
{
    const FolderWithoutGUIImages folder;
    forgetTextures();
    render();
    const GLCallRecorder recorder;
    mRenderer->renderWatermark(at(1, 0, 0));
    // Without the logo image, rendering the watermark must issue no draw at all.
    EXPECT_EQ(recorder.count("glDrawArrays"), 0u);
}

} // namespace
} // namespace corvane_test
