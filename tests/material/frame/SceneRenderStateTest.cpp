/*
 * Checks the plain data of a scene render. A value-initialised SceneRenderState has null pointers,
 * false flags and zero numbers. Its sky light is held by a counted reference that is released with
 * the record and its copies. Three pass indices give one mask bit each, and SceneRenderOptions
 * starts from fixed defaults.
 */
#include <gtest/gtest.h>

#include "corvane/material/core/MaterialPass.h"
#include "corvane/material/frame/SceneRenderOptions.h"
#include "corvane/material/frame/SceneRenderState.h"

using vesk::SceneRenderOptions;
using vesk::SceneRenderState;

namespace {

// A sky that only counts itself, for the reference the state holds.
class CountedSky : public vesk::SkyLight
{
public:
    // The counter rises on construction and falls on destruction, so the test can see the sky
    // deleted once no reference is left.
    explicit CountedSky(int& alive) : mAlive(alive) { ++mAlive; }
    ~CountedSky() override { --mAlive; }
    uint32_t getType() const override { return vesk::fourCC("SKYB"); }

private:
    int& mAlive;
};

} // namespace

TEST(SceneRenderState, AnEmptyRecordIsAllZero)
{
    // Braces value-initialise the record; every member is expected to be zero, false or null.
    const SceneRenderState state{};
    EXPECT_EQ(state.mOptions, nullptr);
    EXPECT_FALSE(state.mSkyLight);
    EXPECT_EQ(state.mLight, nullptr);
    EXPECT_EQ(state.mFrameBacking, nullptr);
    EXPECT_EQ(state.mReflectionTexture, nullptr);
    EXPECT_EQ(state.mMaskTexture, nullptr);
    EXPECT_EQ(state.mNoiseTexture, nullptr);
    EXPECT_FALSE(state.mPrepassDone);
    for (float component : state.mWireColor)
        EXPECT_EQ(component, 0.0f);
    EXPECT_EQ(state.mRefractiveIndex, 0.0f);
    EXPECT_EQ(state.mObjectBounds.max[0], 0.0f);
    EXPECT_EQ(state.mTangentMethod, 0);
}

TEST(SceneRenderState, TheSkyIsCountedAndReleasedWithTheRecord)
{
    int alive = 0;
    {
        SceneRenderState state{};
        state.mSkyLight = new CountedSky(alive);
        // The copy adds a second reference; both leave scope at the closing brace, bringing alive
        // back to 0. A new sky has brightness 1 and its light matrix starts at 1.
        const SceneRenderState copy = state;
        EXPECT_EQ(state.mSkyLight->getReferenceCount(), 2);
        EXPECT_EQ(state.mSkyLight->mBrightness, 1.0f);
        EXPECT_EQ(state.mSkyLight->mLightMatrix[0], 1.0f);
    }
    EXPECT_EQ(alive, 0);
}

TEST(SceneRenderState, PassMasksUseOneBitPerPass)
{
    // An OR of 7 means the three passes take bits 0, 1 and 2; PASS_EXPORT is index 6.
    const int mask = 1 << vesk::PASS_DEPTH_NORMAL | 1 << vesk::PASS_IMAGE_LIGHT | 1 << vesk::PASS_DIRECT_LIGHT;
    EXPECT_EQ(mask, 7);
    EXPECT_EQ(vesk::PASS_EXPORT, 6);
}

TEST(SceneRenderOptions, DefaultsOfARender)
{
    const SceneRenderOptions options;
    EXPECT_EQ(options.mClearColor.x, 0.05818f);
    EXPECT_EQ(options.mClearColor.w, 1.0f);
    EXPECT_TRUE(options.mDrawSky);
    EXPECT_EQ(options.mRefractiveIndex, 1.003f);
    EXPECT_EQ(options.mWireColor.z, 0.043f);
    EXPECT_EQ(options.mWireColor.w, 0.33f);
    EXPECT_EQ(options.mOcclusionStrength, 1.5f);
    EXPECT_EQ(options.mOcclusionSize, 0.04f);
    EXPECT_FALSE(options.mWireframe || options.mOcclusion || options.mHighResShadows || options.mLocalReflections ||
                 options.mNeedsDepth || options.mSelectionHighlight);
    EXPECT_EQ(options.mExtraWorldMatrix[15], 1.0f);
}
