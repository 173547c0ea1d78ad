// The head-mounted-display service: the fixed answers of a standard headset
// on this platform, which has no headset, and the formulas over a headset's
// own answers through a device layer made here.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <string>

#include "corvane/render/Oculus.h"
#include "corvane/render/OculusDevice.h"
#include "support/FakeHeadset.h"
#include "support/LogRecorder.h"
#include "support/MathExpect.h"

namespace vesk {
namespace {

using corvane_test::FakeHeadset;
using corvane_test::floatsNear;
using corvane_test::LogRecorder;

// The exact line logged when no headset is found; tests count it, so its wording must match.
const std::string sNoHeadset = "Could not obtain Oculus Rift device! Is your headset connected properly?";

const float sIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// TearDown undoes the two global states the tests change, the activation and the device finder, so
// every test starts without a headset.
class OculusTest : public testing::Test
{
protected:
    void TearDown() override
    {
        Oculus::deactivate();
        OculusDevice::setFinder(nullptr);
    }
};

class OculusWithHeadset : public OculusTest
{
protected:
    // The fake finder is set before activate so that activation finds a headset, and no log line
    // may be written.
    void SetUp() override
    {
        OculusDevice::setFinder(&FakeHeadset::find);
        LogRecorder log;
        ASSERT_TRUE(Oculus::activate());
        EXPECT_TRUE(log.lines().empty());
    }
};

// With no finder set, activate fails and logs; every query then answers from the standard
// headset's fixed values.
TEST_F(OculusTest, WithoutAHeadsetTheStandardHeadsetAnswers)
{
    LogRecorder log;
    EXPECT_FALSE(Oculus::activate());
    EXPECT_FALSE(Oculus::active());
    EXPECT_TRUE(log.contains(sNoHeadset));

    OculusInfo info;
    Oculus::getStereoInfo(info, 1280, 800);
    // The eye is 1097 x 1371 for a 1280 x 800 screen, not half the screen width as with the fake
    // headset.
    EXPECT_EQ(info.mEyeWidth, 1097u);
    EXPECT_EQ(info.mEyeHeight, 1371u);
    EXPECT_FLOAT_EQ(info.mFov, 125.87f);
    EXPECT_FLOAT_EQ(info.mProjectionOffset[0], 0.15197f);
    EXPECT_FLOAT_EQ(info.mProjectionOffset[1], -0.15197f);
    EXPECT_TRUE(floatsNear(info.mOrientation, sIdentity, 16, 0.0f));

    // r is the eye's width over its height, which the y terms of Scale and ScaleIn use; ScaleIn[1]
    // is 2 / r.
    const float r = 1097.0f / 1371.0f;
    // Mirrored about 0.5: 0.575988 + 0.424012 = 1.
    const float lensCenterX[2] = {0.575988f, 0.424012f};
    for (int eye = 0; eye < 2; ++eye) {
        const OculusInfo::EyeParams& params = info.mEye[eye];
        const float lensCenter[2] = {lensCenterX[eye], 0.5f};
        const float screenCenter[2] = {0.5f, 0.5f};
        const float scale[2] = {0.29161322f, 0.5f * r / 1.7146f};
        const float scaleIn[2] = {2.0f, 2.0f / r};
        const float warp[4] = {1.0f, 0.22f, 0.24f, 0.0f};
        const float aberration[4] = {0.996f, -0.004f, 1.014f, 0.0f};
        EXPECT_TRUE(floatsNear(params.LensCenter, lensCenter, 2, 1e-6f)) << eye;
        EXPECT_TRUE(floatsNear(params.ScreenCenter, screenCenter, 2, 0.0f)) << eye;
        EXPECT_TRUE(floatsNear(params.Scale, scale, 2, 1e-6f)) << eye;
        EXPECT_TRUE(floatsNear(params.ScaleIn, scaleIn, 2, 1e-5f)) << eye;
        EXPECT_TRUE(floatsNear(params.HmdWarpParam, warp, 4, 0.0f)) << eye;
        EXPECT_TRUE(floatsNear(params.ChromAbParam, aberration, 4, 0.0f)) << eye;
    }

    unsigned width = 0, height = 0;
    // Without a headset the render size is the requested one. getDisplayRect returns false but
    // sets x and y to 0, with width and height reading 1280 x 800.
    Oculus::getRenderResolution(1280, 800, width, height);
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 800u);
    int x = -1, y = -1;
    EXPECT_FALSE(Oculus::getDisplayRect(x, y, width, height));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 800u);
}

// Scale[1] scales with the eye aspect and ScaleIn[1] divides by it, so both are checked where a
// side is 0 or the sizes reach UINT_MAX; the largest case expects the eye height at UINT32_MAX.
TEST_F(OculusTest, EyeSizesAtTheEdgesStayFiniteAndWithin32Bits)
{
    const struct {
        unsigned width, height;
        uint32_t eyeWidth, eyeHeight;
    } cases[] = {
        {0, 0, 0, 0},
        {1, 1, 0, 1},
        {1280, 0, 1097, 0},
        {UINT_MAX, UINT_MAX, 3682075462u, UINT32_MAX},
    };
    for (const auto& test : cases) {
        OculusInfo info;
        Oculus::getStereoInfo(info, test.width, test.height);
        EXPECT_EQ(info.mEyeWidth, test.eyeWidth) << test.width;
        EXPECT_EQ(info.mEyeHeight, test.eyeHeight) << test.height;
        for (const OculusInfo::EyeParams& params : info.mEye) {
            EXPECT_TRUE(std::isfinite(params.Scale[1])) << test.width << " x " << test.height;
            EXPECT_TRUE(std::isfinite(params.ScaleIn[1])) << test.width << " x " << test.height;
        }
    }
}

// A second activate without a deactivate between writes no second line; after deactivate the next
// activate logs again, making 2.
TEST_F(OculusTest, TheMissingHeadsetIsLoggedOncePerActivation)
{
    LogRecorder log;
    Oculus::activate();
    Oculus::activate();
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), sNoHeadset), 1);
    Oculus::deactivate();
    Oculus::activate();
    EXPECT_EQ(std::count(log.lines().begin(), log.lines().end(), sNoHeadset), 2);
}

TEST_F(OculusTest, DeactivateWithoutActivateDoesNothing)
{
    LogRecorder log;
    Oculus::deactivate();
    EXPECT_FALSE(Oculus::active());
    EXPECT_TRUE(log.lines().empty());
}

// A finder set after a failed activate is not used by a repeated activate; only after deactivate
// does activate look again and find the headset.
TEST_F(OculusTest, AHeadsetPluggedInIsFoundAtTheNextActivation)
{
    Oculus::activate();
    OculusDevice::setFinder(&FakeHeadset::find);
    EXPECT_FALSE(Oculus::activate());
    Oculus::deactivate();
    EXPECT_TRUE(Oculus::activate());
    EXPECT_TRUE(Oculus::active());
}

// The fake headset scales by 1.5: 101 x 1.5 = 151.5 and 57 x 1.5 = 85.5. The requested size is
// what the headset receives as its viewport.
TEST_F(OculusWithHeadset, TheRenderSizeIsScaledUpByTheDistortionScale)
{
    unsigned width = 0, height = 0;
    Oculus::getRenderResolution(101, 57, width, height);
    EXPECT_EQ(width, 152u); // 151.5 rounded up
    EXPECT_EQ(height, 86u); // 85.5 rounded up
    EXPECT_EQ(FakeHeadset::sViewport[0], 101u);
    EXPECT_EQ(FakeHeadset::sViewport[1], 57u);
}

TEST_F(OculusWithHeadset, TheStereoInfoFollowsTheHeadsetsAnswers)
{
    OculusInfo info;
    Oculus::getStereoInfo(info, 1280, 800);
    EXPECT_EQ(info.mEyeWidth, 960u); // 1920 / 2
    EXPECT_EQ(info.mEyeHeight, 1200u);
    EXPECT_FLOAT_EQ(info.mFov, 110.0f);
    // 4 x (0.25 x 0.125 - 0.5 x 0.05) / 0.125
    EXPECT_NEAR(info.mProjectionOffset[0], 0.2f, 1e-6f);
    EXPECT_NEAR(info.mProjectionOffset[1], -0.2f, 1e-6f);
    EXPECT_TRUE(floatsNear(info.mOrientation, FakeHeadset::sTilt, 16, 0.0f));

    // With r = 0.8, Scale[1] is 0.4 x 0.8 = 0.32 and ScaleIn[1] is 2 / 0.8 = 2.5.
    const float r = 960.0f / 1200.0f;
    const float lensCenterX[2] = {0.55f, 0.45f};
    for (int eye = 0; eye < 2; ++eye) {
        const OculusInfo::EyeParams& params = info.mEye[eye];
        const float lensCenter[2] = {lensCenterX[eye], 0.5f};
        const float scale[2] = {0.4f, 0.4f * r};
        const float scaleIn[2] = {2.0f, 2.0f / r};
        // 0.2 + eye gives 0.2 and 1.2, so a mix-up between the eyes shows.
        const float warp[4] = {1.0f, 0.2f + eye, 0.3f, 0.0f};
        const float aberration[4] = {0.99f, -0.01f, 1.01f, 0.02f};
        EXPECT_TRUE(floatsNear(params.LensCenter, lensCenter, 2, 1e-6f)) << eye;
        EXPECT_TRUE(floatsNear(params.Scale, scale, 2, 1e-6f)) << eye;
        EXPECT_TRUE(floatsNear(params.ScaleIn, scaleIn, 2, 1e-6f)) << eye;
        EXPECT_TRUE(floatsNear(params.HmdWarpParam, warp, 4, 0.0f)) << eye;
        EXPECT_TRUE(floatsNear(params.ChromAbParam, aberration, 4, 0.0f)) << eye;
    }
}

// The headset's screen comes back at (1600, -20) at 1920 x 1080; a negative y is kept as given.
TEST_F(OculusWithHeadset, TheDisplayRectIsTheHeadsetsScreen)
{
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
    EXPECT_TRUE(Oculus::getDisplayRect(x, y, width, height));
    EXPECT_EQ(x, 1600);
    EXPECT_EQ(y, -20);
    EXPECT_EQ(width, 1920u);
    EXPECT_EQ(height, 1080u);
}

} // namespace
} // namespace vesk
